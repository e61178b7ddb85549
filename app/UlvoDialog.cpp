/*
 * Sets up the two dialog bases in the same order: the constructor registers the help command, then
 * OnInitDialog runs the framework's own set-up, the handler's Initialize and the accelerators.
 * Painting and help pass through virtual methods, which a derived dialog can replace. The two
 * classes are siblings, not base and derived, so a change to the shared behaviour has to be made
 * in both.
 */
#include "app/UlvoDialog.h"

#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QPainter>

// The extern declaration in the header gives this constant external linkage; without it the const
// pointer would be private to this source.
const char* const kDialogInitFailedText = "Failed to initialize dialog.";

KORVANA_IMPLEMENT_DYNAMIC(CUlvoDialog, CDialog)
KORVANA_IMPLEMENT_DYNAMIC(CUlvoResizeDialog, CDialog)

// ---- CUlvoDialog -------------------------------------------------------------

CUlvoDialog::CUlvoDialog() : mfc::CDialog(0, nullptr), CUlvoDialogHandler(0, 0)
{
    BuildMessageMap();
}

CUlvoDialog::CUlvoDialog(int templateId, int pictureId, QWidget* parent)
    : mfc::CDialog(templateId, parent), CUlvoDialogHandler(templateId, pictureId)
{
    BuildMessageMap();
}

CUlvoDialog::CUlvoDialog(int templateId, QWidget* parent) : CUlvoDialog(templateId, 0, parent) {}

void CUlvoDialog::BuildMessageMap()
{
    BeginMessageMap();
    // The lambda calls the virtual method, so a derived dialog's OnContextHelp is the one that
    // runs.
    OnCommand(ID_HELP_CONTEXT, [this]() { OnContextHelp(); });
}

bool CUlvoDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    const bool initialized = Initialize();
    InstallAccelerators(this, Qt::WindowShortcut);
    // A failed Initialize is reported but does not end the dialog: the accelerators are already in
    // place and the method still answers true.
    if (!initialized) {
        mfc::AfxMessageBox(kDialogInitFailedText, mfc::MB_ICONERROR, this);
    }
    return true;
}

void CUlvoDialog::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CUlvoDialog::OnPaint()
{
    // Qt allows painting on a widget only during its paint event, so OnPaint is to be reached
    // through paintEvent alone.
    QPainter painter(this);
    DrawPicture(&painter);
}

void CUlvoDialog::OnContextHelp()
{
    ShowHelp();
}

// ---- CUlvoResizeDialog -------------------------------------------------------

CUlvoResizeDialog::CUlvoResizeDialog() : mfc::CDialog(0, nullptr), CUlvoDialogHandler(0, 0)
{
    BuildMessageMap();
}

CUlvoResizeDialog::CUlvoResizeDialog(int templateId, int pictureId, QWidget* parent)
    : mfc::CDialog(templateId, parent), CUlvoDialogHandler(templateId, pictureId)
{
    BuildMessageMap();
}

CUlvoResizeDialog::CUlvoResizeDialog(int templateId, QWidget* parent)
    : CUlvoResizeDialog(templateId, 0, parent)
{
}

void CUlvoResizeDialog::BuildMessageMap()
{
    BeginMessageMap();
    OnCommand(ID_HELP_CONTEXT, [this]() { OnContextHelp(); });
}

bool CUlvoResizeDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    const bool initialized = Initialize();
    InstallAccelerators(this, Qt::WindowShortcut);
    if (initialized) {
        m_resizable = true;
        setSizeGripEnabled(true);
        // Lifts both size limits, since a fixed size is nothing but an equal minimum and maximum.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        mfc::AfxMessageBox(kDialogInitFailedText, mfc::MB_ICONERROR, this);
        // The template's own border: the size stays as laid out.
        setFixedSize(sizeHint());
    }
    return true;
}

void CUlvoResizeDialog::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CUlvoResizeDialog::OnPaint()
{
    QPainter painter(this);
    DrawPicture(&painter);
}

void CUlvoResizeDialog::OnContextHelp()
{
    ShowHelp();
}

/*
 * Asks whether a statement goes to a file or to the clipboard. The base class builds the two radio
 * buttons and exchanges them with m_choice; the derived classes supply only a template id and a
 * prompt. The caller passes in the starting choice and reads the result with GetChoice.
 */
#include "labeldialogs/ExportStmtDialogs.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Any choice other than 0 becomes 1, so one of the two buttons is always selected at the start.
// The prompt is kept as a pointer, not copied, so it must live as long as the dialog; the derived
// classes pass literals.
CExportStmtDialog::CExportStmtDialog(int templateId, const char* prompt, int choice, QWidget* parent)
    : CUlvoDialog(templateId, parent), m_prompt(prompt), m_choice(choice == 0 ? 0 : 1)
{
}

void CExportStmtDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(m_prompt), this));
    // The order matters: the exchange numbers the buttons of the group from this one, so file is 0
    // and clipboard 1.
    auto* file = new QRadioButton(QStringLiteral("Export to &File"), this);
    KORVANA_SET_ID(file, IDC_EXPORT_TO_FILE);
    auto* clipboard = new QRadioButton(QStringLiteral("Export to &Clipboard"), this);
    KORVANA_SET_ID(clipboard, IDC_EXPORT_TO_CLIPBOARD);
    layout->addWidget(file);
    layout->addWidget(clipboard);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 160, 0).width());
}

void CExportStmtDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Radio(dx, IDC_EXPORT_TO_FILE, m_choice);
}

CExportIngredientStmtDialog::CExportIngredientStmtDialog(int choice, QWidget* parent)
    : CExportStmtDialog(IDD_EXPORT_INGREDIENT_STMT, "Export ingredient statement to:", choice, parent)
{
}

CExportAllergenStmtDialog::CExportAllergenStmtDialog(int choice, QWidget* parent)
    : CExportStmtDialog(IDD_EXPORT_ALLERGEN_STMT, "Export allergen statement to:", choice, parent)
{
}

int& CExportAllergenStmtDialog::RunTarget()
{
    // Returned by reference so that callers can assign the new target; it lasts until the program
    // ends.
    static int target = 0;
    return target;
}

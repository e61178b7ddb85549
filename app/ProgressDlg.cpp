/*
 * Shows the progress of work that runs on the same thread as the window. The operation pushes
 * captions, sets texts and steps the bar, and it must poll for a cancel, because input is handled
 * during that poll. A click on Cancel only sets a flag; ConfirmCancel turns the flag into a
 * confirmed answer or withdraws it. The shared holder counts nested users so that they all report
 * to one dialog.
 */
#include "app/ProgressDlg.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

const char* const kConfirmCancelText = "Are you sure you want to cancel?";

namespace {
// Kept outside the dialog, so the answer can still be read after the dialog has been deleted.
bool g_cancelConfirmed = false;
}

bool IsCancelConfirmed()
{
    return g_cancelConfirmed;
}

void SetCancelConfirmed(bool confirmed)
{
    g_cancelConfirmed = confirmed;
}

CProgressDlg::CProgressDlg(const std::string& caption, QWidget* parent) : mfc::CDialog(IDD_PROGRESS, parent)
{
    setWindowTitle(QString::fromStdString(caption));
    // No close box: only Cancel asks to stop.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // IsCancelled lets the application handle its events while the operation
    // runs; the other windows must not take input meanwhile (a command that
    // closes the document being loaded), so the dialog blocks them all while
    // it is shown and only its own Cancel reaches the user.
    setWindowModality(Qt::ApplicationModal);
    // The window flags and the modality are set before this call because Qt applies modality when
    // a window is shown, and changing the flags of a visible window hides it.
    Create(IDD_PROGRESS, parent);
    CenterWindow();
    if (QWidget* ok = GetDlgItem(mfc::IDOK)) {
        ok->hide();
    }
    setFocus();
    // Paints at once, since the operation may run for a while before any events are handled.
    repaint();
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setMinimumWidth(320);
    // Room for a step and the item it works on, one line each.
    m_label->setMinimumHeight(2 * m_label->fontMetrics().lineSpacing());
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    KORVANA_SET_ID(m_label, IDC_PROGRESS_TEXT);
    layout->addWidget(m_label);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    KORVANA_SET_ID(m_bar, IDC_PROGRESS_BAR);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    mfc::SetDlgCtrlID(ok, mfc::IDOK, "IDOK");
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Keeps Enter from choosing Cancel as the default button.
    m_cancelButton->setAutoDefault(false);
    mfc::SetDlgCtrlID(m_cancelButton, mfc::IDCANCEL, "IDCANCEL");
    buttons->addWidget(ok);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

bool CProgressDlg::OnInitDialog()
{
    SetCancelConfirmed(false);
    return mfc::CDialog::OnInitDialog();
}

void CProgressDlg::OnCancel()
{
    // The base class's OnCancel is not called here, so the operation can finish its current step
    // and notice the request at its next poll.
    m_cancelled = 1;
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    // The window only goes with its owner; closing asks to cancel.
    m_cancelled = 1;
    event->ignore();
}

void CProgressDlg::ShowCancelButton(bool show)
{
    m_showCancel = show ? 1 : 0;
    if (m_cancelButton != nullptr) {
        m_cancelButton->setVisible(show);
    }
}

void CProgressDlg::SetText(std::string text)
{
    // With four or more captions pushed, the text is dropped and the label keeps what it showed
    // before. With "Load" and "Foods" pushed, the text "Milk" is shown as "Load\Foods\Milk".
    if (m_depth >= m_captionLevels) {
        return;
    }
    std::string composed;
    const std::size_t shown =
        std::min<std::size_t>(m_captions.size(), static_cast<std::size_t>(m_captionLevels));
    for (std::size_t i = 0; i < shown; ++i) {
        composed += m_captions[i] + "\\";
    }
    composed += text;
    m_text = composed;
    if (m_label != nullptr) {
        m_label->setText(QString::fromStdString(m_text));
        // A longer text makes the window grow rather than be cut.
        if (m_label->sizeHint().height() > m_label->height() ||
            m_label->sizeHint().width() > m_label->width())
            adjustSize();
        m_label->repaint();
    }
}

bool CProgressDlg::IsCancelled()
{
    // Handles waiting events for up to 10 milliseconds, and this is where a click on Cancel
    // reaches OnCancel. Other handlers of the application can run here too, so callers must be
    // ready for that.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return m_cancelled != 0;
}

bool CProgressDlg::ConfirmCancel(std::string text)
{
    SetText(std::move(text));
    const bool cancelled = IsCancelled();
    // Once a cancel has been confirmed the question is not asked again, and outer operations that
    // poll later get true directly.
    if (!cancelled || IsCancelConfirmed()) {
        return cancelled;
    }
    if (mfc::AfxMessageBox(kConfirmCancelText, mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES) {
        // Answering No withdraws the request, so the next poll reports false unless Cancel is
        // pressed again.
        m_cancelled = 0;
        return false;
    }
    SetCancelConfirmed(true);
    // Calls the base class directly, because this class's own override would only set the flag
    // again.
    mfc::CDialog::OnCancel();
    return true;
}

void CProgressDlg::SetRange(int low, int high, int step)
{
    // The first call wins for the dialog's whole life, so a nested operation cannot reset the bar
    // of the outer one.
    if (m_rangeNotSet == 0) {
        return;
    }
    // The bar's range is 16-bit.
    const auto clamp16 = [](int v) { return std::clamp(v, -32768, 32767); };
    m_bar->setRange(clamp16(low), clamp16(high));
    m_bar->setValue(clamp16(low));
    // The step travels with the bar as a dynamic property, which Step reads back; until a range
    // has been set, Step uses 10.
    m_bar->setProperty("korvanaStep", step);
    m_rangeNotSet = 0;
}

void CProgressDlg::Step()
{
    // Work nested under more than one caption does not move the bar.
    if (m_depth > 1) {
        return;
    }
    const int step = m_bar->property("korvanaStep").isValid() ? m_bar->property("korvanaStep").toInt() : 10;
    int value = m_bar->value() + step;
    // With the range 0 to 100 and step 10, a bar at 95 reaches 105 and goes on at 5. A value of
    // exactly 100 stays there.
    if (value > m_bar->maximum()) {
        // The bar wraps around as the system's does.
        value = m_bar->minimum() + (value - m_bar->maximum());
    }
    m_bar->setValue(value);
}

void CProgressDlg::PushText(std::string caption)
{
    // The depth must match the number of captions, so PushText and PopText change both together.
    m_captions.push_back(std::move(caption));
    ++m_depth;
}

void CProgressDlg::PopText(std::string)
{
    // A pop without a matching push does nothing; the argument is not used.
    if (m_depth > 0) {
        m_captions.pop_back();
        --m_depth;
    }
}

CSharedProgressDialog::~CSharedProgressDialog()
{
    delete m_dialog;
}

CProgressDlg* CSharedProgressDialog::Begin(const std::string& caption)
{
    // Only the call that creates the dialog uses its caption; nested calls keep the first title.
    if (m_dialog == nullptr) {
        m_dialog = new CProgressDlg(caption, nullptr);
    }
    ++m_count;
    return m_dialog;
}

void CSharedProgressDialog::End()
{
    // The last End deletes the dialog, and pointers obtained from Begin or Get are then invalid.
    // An End without a Begin deletes null, which has no effect, and leaves the count at 0.
    if (m_count < 2) {
        delete m_dialog;
        m_dialog = nullptr;
        m_count = 0;
    } else {
        --m_count;
    }
}

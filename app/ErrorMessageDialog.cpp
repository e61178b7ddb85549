#include "app/ErrorMessageDialog.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

CErrorMessageDialog::CErrorMessageDialog(QWidget* parent) : mfc::CDialog(IDD_ERROR_MESSAGE, parent) {}

CErrorMessageDialog::CErrorMessageDialog(const std::string& message, const std::string& reason,
                                         const std::string& details, QWidget* parent)
    : mfc::CDialog(IDD_ERROR_MESSAGE, parent), m_message(message), m_reason(reason), m_details(details)
{
}

void CErrorMessageDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Message"));
    auto place = [this](QWidget* control, int id, const char* name, int x, int y, int w, int h) {
        mfc::SetDlgCtrlID(control, id, name);
        control->setGeometry(mfc::MapDialogRect(this, x, y, w, h));
    };
    auto readOnlyEdit = [this]() {
        auto* edit = new QPlainTextEdit(this);
        edit->setReadOnly(true);
        edit->setFrameShape(QFrame::NoFrame);
        return edit;
    };
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    place(ok, mfc::IDOK, "IDOK", 251, 7, 50, 14);
    auto* detailsButton = new QPushButton(QStringLiteral("&Details"), this);
    detailsButton->setAutoDefault(false);
    place(detailsButton, IDC_ERROR_DETAILS_BUTTON, "IDC_ERROR_DETAILS_BUTTON", 251, 24, 50, 14);
    auto* icon = new QLabel(this);
    place(icon, IDC_ERROR_ICON, "IDC_ERROR_ICON", 7, 7, 21, 20);
    QFont headlineFont = font();
    headlineFont.setPointSizeF(headlineFont.pointSizeF() * 1.3);
    headlineFont.setBold(true);
    QPlainTextEdit* message = readOnlyEdit();
    message->setFont(headlineFont);
    place(message, IDC_ERROR_MESSAGE, "IDC_ERROR_MESSAGE", 35, 7, 210, 28);
    place(new QLabel(QStringLiteral("Reason:"), this), IDC_ERROR_REASON_LABEL, "IDC_ERROR_REASON_LABEL", 35,
          38, 60, 8);
    place(readOnlyEdit(), IDC_ERROR_REASON, "IDC_ERROR_REASON", 35, 48, 210, 20);
    auto* collapsedLine = new QFrame(this);
    collapsedLine->setFrameShape(QFrame::HLine);
    collapsedLine->hide();
    place(collapsedLine, IDC_ERROR_COLLAPSED_LINE, "IDC_ERROR_COLLAPSED_LINE", 0, 71, 308, 1);
    place(new QLabel(QStringLiteral("Details:"), this), IDC_ERROR_DETAILS_LABEL, "IDC_ERROR_DETAILS_LABEL", 7,
          76, 60, 8);
    place(readOnlyEdit(), IDC_ERROR_DETAILS, "IDC_ERROR_DETAILS", 7, 86, 294, 36);
    auto* expandedLine = new QFrame(this);
    expandedLine->setFrameShape(QFrame::HLine);
    expandedLine->hide();
    place(expandedLine, IDC_ERROR_EXPANDED_LINE, "IDC_ERROR_EXPANDED_LINE", 0, 125, 308, 1);
    const QRect whole = mfc::MapDialogRect(this, 0, 0, 308, 127);
    resize(whole.width(), whole.height());

    BeginMessageMap();
    OnCommand(IDC_ERROR_DETAILS_BUTTON, [this]() { OnDetails(); });
}

bool CErrorMessageDialog::OnInitDialog()
{
    std::string title = LoadResourceString(IDS_APPLICATION_TITLE);
    if (title.empty()) {
        title = GetModuleBaseName();
    }
    setWindowTitle(QString::fromStdString(title + " Status Message"));
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_ERROR_ICON))) {
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    }
    GetDlgItem(IDC_ERROR_REASON_LABEL)->setVisible(!m_reason.empty());
    const bool hasDetails = !m_details.empty();
    GetDlgItem(IDC_ERROR_DETAILS_LABEL)->setVisible(hasDetails);
    GetDlgItem(IDC_ERROR_DETAILS_BUTTON)->setVisible(hasDetails);
    if (!hasDetails) {
        m_detailsShown = 0;
    }
    Resize();
    return mfc::CDialog::OnInitDialog();
}

void CErrorMessageDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_ERROR_MESSAGE, m_message);
    mfc::DDX_Text(dx, IDC_ERROR_REASON, m_reason);
    mfc::DDX_Text(dx, IDC_ERROR_DETAILS, m_details);
}

void CErrorMessageDialog::OnDetails()
{
    m_detailsShown = m_detailsShown != 0 ? 0 : 1;
    Resize();
}

void CErrorMessageDialog::Resize()
{
    QWidget* line = GetDlgItem(m_detailsShown != 0 ? IDC_ERROR_EXPANDED_LINE : IDC_ERROR_COLLAPSED_LINE);
    if (line != nullptr) {
        setFixedHeight(line->geometry().top());
    }
}

CErrorDisplayInstallation::CErrorDisplayInstallation()
{
    GetApplicationServices().GetErrorHandler().SetDisplay([this](const CErrorMessage& texts) {
        if (!m_dialog) {
            m_dialog = std::make_unique<CErrorMessageDialog>(QApplication::activeWindow());
        }
        m_dialog->m_message = texts.headline;
        m_dialog->m_reason = texts.message;
        m_dialog->m_details = texts.details;
        m_dialog->DoModal();
    });
}

CErrorDisplayInstallation::~CErrorDisplayInstallation()
{
    GetApplicationServices().GetErrorHandler().SetDisplay({});
}

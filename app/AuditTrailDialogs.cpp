/*
 * Formats the dates of audit lists, collects the comment for a new audit entry and shows a label's
 * existing entries. The comment dialog prepares its entry and heading on construction, and takes
 * over the typed text only when OK passes the length check. The list dialog keeps just a reference
 * to the label and reads its name and entries on opening, so the label must outlive that call. In
 * both, CreateControls must have run before OnInitDialog fills the widgets, whose pointers start
 * out null.
 */
#include "app/AuditTrailDialogs.h"

#include "app/UlvoApp.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/text/DateText.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

std::string CAppAuditList::GetDateFormat() const
{
    CUlvoApp* app = GetUlvoApp();
    // Without an application object or its preferences the month-first format is used, which
    // writes the last day of 2026 as 12/31/2026.
    if (app != nullptr && app->GetPreferences() != nullptr)
        return app->GetPreferences()->GetDateFormat();
    return "%m/%d/%Y";
}

std::string CAppAuditList::FormatDateTime(const SYSTEMTIME& localTime, const std::string& format) const
{
    return FormatDate(localTime, format);
}

// ---- New Audit Entry ----------------------------------------------------------------------

CAuditTrailDialog::CAuditTrailDialog(CBaseFoodInterface& item, QWidget* parent)
    : CUlvoDialog(IDD_AUDIT_TRAIL, parent), m_item(item)
{
    CUlvoApp* app = GetUlvoApp();
    // The owner and date go into m_entry first and the heading is built from them, so both name
    // the same user and the same moment. Reading the clock a second time could give a different
    // one.
    m_entry.SetKey(item.GetKey());
    m_entry.SetOwnerName(app != nullptr ? app->GetLogonUserName() : std::string());
    m_entry.SetModifyDate(CurrentUtcSystemTime());
    m_entry.SetStored(false);
    m_heading = item.GetAuditHandler().BuildHeaderText(m_entry.GetOwnerName(), m_entry.GetModifyDate());
}

void CAuditTrailDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("New Audit Entry"));
    auto* layout = new QVBoxLayout(this);
    m_headingLabel = new QLabel(this);
    mfc::SetDlgCtrlID(m_headingLabel, IDC_AUDIT_TRAIL_HEADING, "IDC_AUDIT_TRAIL_HEADING");
    m_headingLabel->setWordWrap(true);
    auto* prompt = new QLabel(QStringLiteral("&New Comment:"), this);
    m_edit = new QPlainTextEdit(this);
    mfc::SetDlgCtrlID(m_edit, IDC_AUDIT_TRAIL_COMMENT, "IDC_AUDIT_TRAIL_COMMENT");
    prompt->setBuddy(m_edit);
    // 400 by 119 dialog units: a wide box of about five lines.
    const QFontMetrics metrics = fontMetrics();
    m_edit->setMinimumSize(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 5);
    layout->addWidget(m_headingLabel);
    layout->addWidget(prompt);
    layout->addWidget(m_edit, 1);
    layout->addLayout(mfc::MakeOkCancelRow(this));
}

bool CAuditTrailDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_headingLabel->setText(QString::fromStdString(m_heading));
    m_edit->setPlainText(QString::fromStdString(m_comment));
    m_edit->setFocus();
    // False tells the framework that the focus is already set, as in MFC.
    return false;
}

void CAuditTrailDialog::OnOK()
{
    const QString text = m_edit->toPlainText();
    // The limit counts UTF-16 units: 400 pass, 401 are refused, with the dialog left open and
    // m_comment unchanged. The string kept is UTF-8 and can be longer, as 400 letters "é" take 800
    // bytes.
    if (text.size() > kMaxCommentLength) {
        mfc::AfxMessageBox("Please enter no more than 400 characters.", mfc::MB_ICONWARNING, this);
        m_edit->setFocus();
        return;
    }
    m_comment = text.toStdString();
    CUlvoDialog::OnOK();
}

// ---- Advanced Label Audits ----------------------------------------------------------------

CLabelViewAuditTrailDialog::CLabelViewAuditTrailDialog(CBaseFoodInterface& label, QWidget* parent)
    : CUlvoDialog(IDD_LABEL_AUDIT_TRAIL, parent), m_label(label)
{
}

void CLabelViewAuditTrailDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Advanced Label Audits"));
    auto* layout = new QVBoxLayout(this);
    m_name = new QLabel(this);
    mfc::SetDlgCtrlID(m_name, IDC_LABEL_AUDIT_TRAIL_NAME, "IDC_LABEL_AUDIT_TRAIL_NAME");
    m_list = new QTreeWidget(this);
    mfc::SetDlgCtrlID(m_list, IDC_LABEL_AUDIT_TRAIL_LIST, "IDC_LABEL_AUDIT_TRAIL_LIST");
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {QStringLiteral("Date Time"), QStringLiteral("Owner"), QStringLiteral("Comment")});
    const int character = fontMetrics().averageCharWidth();
    // Room for a whole date and time.
    m_list->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("12/31/2026 12:00 PM")) +
                                  character * 4);
    m_list->setColumnWidth(1, character * 20);
    m_list->setMinimumSize(character * 90, fontMetrics().lineSpacing() * 12);
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_name);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Close carries IDOK and its click goes through OnOK, so it ends the dialog as an OK button
    // would.
    mfc::SetDlgCtrlID(close, mfc::IDOK, "IDOK");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    row->addWidget(close);
    layout->addLayout(row);
}

bool CLabelViewAuditTrailDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_name->setText(QString::fromStdString(m_label.GetName()));
    m_list->clear();
    CAuditHandler& audits = m_label.GetAuditHandler();
    for (int i = 0; i < audits.GetAuditCount(); ++i) {
        // A fresh entry for each index keeps one row's fields from carrying over into the next.
        CAuditItem entry;
        audits.GetAuditItem(entry, i);
        // Giving m_list as the parent appends the row and hands it to the tree, so rows keep list
        // order and are not deleted here.
        new QTreeWidgetItem(m_list, {QString::fromStdString(entry.GetDateText()),
                                     QString::fromStdString(entry.GetOwnerName()),
                                     QString::fromStdString(entry.GetComment())});
    }
    m_list->setFocus();
    return false;
}

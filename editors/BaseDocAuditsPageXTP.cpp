/*
 * Lists the audit entries of the item that the parent sheet edits. OnInitDialog sets up the
 * columns, and each activation then goes through RefreshPage to FillRecords, which asks
 * GetBaseFood for the item and lets the list rebuild its rows. The page keeps no copy of the
 * entries and writes nothing back to the item.
 */
#include "editors/BaseDocAuditsPageXTP.h"

#include "reports/framework/ReportHandler.h"

#include "app/UlvoPropertySheetXTP.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QVBoxLayout>

namespace {

struct AuditColumn
{
    const char* caption;
    int width;
    bool autoSize;
};

// The order must match the three texts that FillRecords adds to each record, because a column
// finds its text by index: 0 the date, 1 the owner, 2 the comment.
const AuditColumn kAuditColumns[] = {
    {"Date Time", 110, true},
    {"Owner", 75, false},
    {"Comment", 250, false},
};

} // namespace

CAuditItemsListReportCtrl::CAuditItemsListReportCtrl(QWidget* parent) : CXTPReportControl(parent) {}

bool CAuditItemsListReportCtrl::SetupColumns()
{
    GetReportHeader()->SetAutoColumnSizing(false);
    GetPaintManager()->SetGridStyle(false, toolkit::kGridSolid);
    // Makes a repeated call replace the columns instead of adding a second set.
    GetColumns()->Clear();
    int index = 0;
    for (const AuditColumn& entry : kAuditColumns) {
        // The nothrow form returns null when memory runs out, which is what the check below relies
        // on; plain new would throw past it.
        auto* column = new (std::nothrow) CXTPReportColumn(index++, QString::fromUtf8(entry.caption),
                                                           entry.width, entry.autoSize, -1, false);
        if (column == nullptr) {
            mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_ICONERROR);
            return false;
        }
        column->SetAlignment(toolkit::kAlignLeft);
        column->SetHeaderAlignment(toolkit::kAlignLeft);
        column->SetEditable(false);
        AddColumn(column);
    }
    return true;
}

// The old rows go before the item is checked, and Populate runs in both cases, so a null item
// leaves an empty list and not the rows of an earlier one.
void CAuditItemsListReportCtrl::FillRecords(CBaseFoodInterface* item)
{
    ResetContent(false);
    if (item != nullptr) {
        const CAuditHandler& audits = item->GetAuditHandler();
        for (int i = 0; i < audits.GetAuditCount(); ++i) {
            CAuditItem entry;
            audits.GetAuditItem(entry, i);
            auto* record = new CXTPReportRecord;
            for (const std::string& text : {entry.GetDateText(), entry.GetOwnerName(), entry.GetComment()})
                record->AddItem(new CXTPReportRecordItemText(QString::fromStdString(text)))
                    ->SetEditable(false);
            AddRecord(record);
        }
    }
    Populate();
}

CBaseDocAuditsPageXTP::CBaseDocAuditsPageXTP(bool /*preview*/, bool /*newItem*/)
    : CUlvoPropertyPageXTP(IDD_DOC_AUDITS_PAGE, 0)
{
    SetCaption("Audits");
}

// Gives null when the page has no parent sheet or one of another type, since dynamic_cast yields
// null for both; the list is then empty.
CBaseFoodInterface* CBaseDocAuditsPageXTP::GetBaseFood() const
{
    auto* sheet = dynamic_cast<CBaseFoodPropertySheetXTP*>(GetParentSheet());
    return sheet != nullptr ? sheet->GetItem() : nullptr;
}

void CBaseDocAuditsPageXTP::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    m_list = new CAuditItemsListReportCtrl(this);
    KORVANA_SET_ID(m_list, IDC_DOC_AUDITS_LIST);
    layout->addWidget(m_list, 1);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 230, 190);
    // The page may shrink to half the mapped size. The division drops fractions, so a mapped width
    // of 345 pixels would give 172.
    setMinimumSize(size.width() / 2, size.height() / 2);
}

bool CBaseDocAuditsPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_list->SetupColumns();
    m_list->setFocus();
    return false;
}

bool CBaseDocAuditsPageXTP::OnSetActive()
{
    RefreshPage();
    return CUlvoPropertyPageXTP::OnSetActive();
}

// m_list is null until CreateControls has run, so a call before initialization fills nothing and
// still reports success.
bool CBaseDocAuditsPageXTP::RefreshPage()
{
    if (IsInitialized())
        FillRecords();
    return true;
}

void CBaseDocAuditsPageXTP::FillRecords()
{
    m_list->FillRecords(GetBaseFood());
}

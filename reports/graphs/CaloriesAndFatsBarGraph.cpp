/*
 * Builds and draws a report table with two halves side by side, each made of a name, a percent and
 * a bar column, and hosts it in a view. The view attaches a handler to its report control and then
 * asks it for a refresh with the columns hint. UpdateColumns creates the columns for the handler's
 * side, and UpdateRecords fills five rows through them, using nutrient keys that the share and
 * colour methods also take. Two drawers, each with its own scale, paint the bars and their
 * headers. Column positions are those of the full seven-column graph, so a single half adds
 * FirstColumn() to its own index.
 */
#include "reports/graphs/CaloriesAndFatsBarGraph.h"

#include "app/UlvoView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/SourceOfCalories.h"
#include "settings/Preferences.h"

#include <new>
#include <vector>

KORVANA_IMPLEMENT_DYNAMIC(CCaloriesAndFatsBarGraphReportView, CReportsReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeCaloriesAndFatsBarGraphReportView, CCaloriesAndFatsBarGraphReportView)

namespace {

// Positions in the full graph: 0 to 2 are name, percent and bar of total calories, 3 is the
// separator, and 4 to 6 are name, percent and bar of fat. They must follow the order of the array
// in UpdateColumns.
constexpr int kTotalBarColumn = 2;
constexpr int kFatBarColumn = 6;

// The rows: a source of total calories beside a source of calories from fat.
constexpr std::pair<int, int> kRows[] = {{1, 18}, {2, 19}, {17, 20}, {111, 21}, {-1, 17}};

} // namespace

void CCaloriesAndFatsBarGraphReportHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CBargraphReportControlHandler::Attach(control, document, view);
    // Each scale is divided into five intervals: steps of 10 percent up to 50 for total calories,
    // and steps of 6 percent up to 30 for fat.
    m_total.SetMaximum(50);
    m_total.SetIntervalCount(5);
    m_fat.SetMaximum(30);
    m_fat.SetIntervalCount(5);
}

// The pointer arrives as void*, so the caller must have passed a CDocument pointer; nothing here
// can check it. The result is 1 only when the document handler holds a document afterwards.
int CCaloriesAndFatsBarGraphReportHandler::SetDocument(void* document)
{
    CReportDocumentHandler* handler = GetDocumentHandler();
    if (handler == nullptr)
        return 0;
    handler->SetDocument(static_cast<mfc::CDocument*>(document));
    return handler->HasDocument() ? 1 : 0;
}

double CCaloriesAndFatsBarGraphReportHandler::GetSourceOfTotalCaloriesPercent(int nutrientKey)
{
    // Other keys leave before any shares are worked out, among them the -1 of the last row, which
    // has no source on the left. Past this test only 111 can reach the default branch.
    if (nutrientKey != 1 && nutrientKey != 2 && nutrientKey != 17 && nutrientKey != 111)
        return -1;
    const SourceOfTotalCalories shares = GetSourceOfTotalCalories(GetSourceItem());
    switch (nutrientKey) {
    case 1:
        return shares.protein;
    case 2:
        return shares.carbohydrate;
    case 17:
        return shares.fat;
    default:
        return shares.alcohol;
    }
}

double CCaloriesAndFatsBarGraphReportHandler::GetSourceOfCaloriesFromFatPercent(int nutrientKey)
{
    // Only 17 to 21 pass, so the default branch below stands for 17, which on this side means the
    // remaining fat and not total fat.
    if (nutrientKey < 17 || nutrientKey > 21)
        return 0;
    const SourceOfCaloriesFromFat shares = GetSourceOfCaloriesFromFat(GetSourceItem());
    switch (nutrientKey) {
    case 18:
        return shares.saturated;
    case 19:
        return shares.monounsaturated;
    case 20:
        return shares.polyunsaturated;
    case 21:
        return shares.trans;
    default:
        return shares.other;
    }
}

// The second member numbers the sources in row order from 0; an unknown key gives white and -1.
std::pair<ReportColor, int>
CCaloriesAndFatsBarGraphReportHandler::GetSourceOfTotalCaloriesColor(int nutrientKey)
{
    const CPreferences& prefs = ReportPreferences();
    switch (nutrientKey) {
    case 1:
        return {prefs.ProteinColor, 0};
    case 2:
        return {prefs.CarbohydratesColor, 1};
    case 17:
        return {prefs.FatTotalColor, 2};
    case 111:
        return {prefs.AlcoholColor, 3};
    default:
        return {kReportWhite, -1};
    }
}

// Key 17 gets the colour for other fat here, while GetSourceOfTotalCaloriesColor gives it the
// total fat colour. Its number is 4 because it fills the last row.
std::pair<ReportColor, int>
CCaloriesAndFatsBarGraphReportHandler::GetSourceOfCaloriesFromFatColor(int nutrientKey)
{
    const CPreferences& prefs = ReportPreferences();
    switch (nutrientKey) {
    case 18:
        return {prefs.SatFatColor, 0};
    case 19:
        return {prefs.MonoFatColor, 1};
    case 20:
        return {prefs.PolyFatColor, 2};
    case 21:
        return {prefs.TransFattyAcidsColor, 3};
    case 17:
        return {prefs.OtherColor, 4};
    default:
        return {kReportWhite, -1};
    }
}

void CCaloriesAndFatsBarGraphReportHandler::UpdateColumns(CXTPReportControl* control)
{
    // The control's columns and the handler's column properties are cleared together, so that the
    // indexes of both start again from 0.
    control->GetColumns()->Clear();
    CColumnHandler* columns = GetColumnHandler();
    columns->RemoveAll();
    ISourceOfCaloriesReport& report = *this;
    const std::pair<IColumnProperties*, bool> made[] = {
        {new (std::nothrow) CNutrientListSourceOfTotalCalsNameColumnProperties(0), false},
        {new (std::nothrow) CNutrientListSourceOfTotalCalsPercentColumnProperties(report), false},
        {new (std::nothrow) CSourceOfTotalCalsPercentBarGraphColumnProperties(report), true},
        {new (std::nothrow) CSeparatorColumnProperties, false},
        {new (std::nothrow) CNutrientListSourceOfCalsFromFatNameColumnProperties(0), false},
        {new (std::nothrow) CNutrientListSourceOfCalsFromFatPercentColumnProperties(report), false},
        {new (std::nothrow) CSourceOfCalsFromFatPercentBarGraphColumnProperties(report), true}};
    // The range is half open: 0 to 7 for both sides, 0 to 3 for total calories and 4 to 7 for fat.
    // All seven objects were created above, so those outside the range are deleted before any are
    // added.
    const auto first = static_cast<std::size_t>(FirstColumn());
    const auto end = static_cast<std::size_t>(EndColumn());
    for (std::size_t i = 0; i < std::size(made); ++i) {
        if (i < first || i >= end)
            delete made[i].first;
    }
    for (std::size_t i = first; i < end; ++i) {
        // A failed allocation and a refused column end the same way: this column and the ones
        // after it are deleted, a message is shown, and the columns already added stay. Deleting a
        // null entry does nothing.
        if (made[i].first == nullptr ||
            columns->AddColumn(control, made[i].first, made[i].second, false, false, false) < 0) {
            for (std::size_t j = i; j < end; ++j)
                delete made[j].first;
            mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
            return;
        }
    }
}

void CCaloriesAndFatsBarGraphReportHandler::UpdateRecords(CXTPReportControl* control)
{
    // Needs the columns from UpdateColumns, since each record gets one item per existing column
    // and the column itself fills it.
    control->ResetContent(false);
    for (const auto& [left, right] : kRows) {
        auto* record = new CXTPReportRecord;
        for (int i = 0; i < GetColumnCount(); ++i) {
            auto* item = new CXTPReportRecordItemText;
            // Full-graph positions below 3 take the left key, later ones the right key. In the fat
            // half the first column is 0 + 4 = 4, so it takes the right key. The separator has no
            // key and fails this cast.
            if (auto* column = dynamic_cast<CNutrientListColumnProperties*>(GetColumnProperties(i)))
                column->FillRecordItem(i + FirstColumn() < 3 ? left : right, item, false);
            else if (auto* separator = dynamic_cast<CSeparatorColumnProperties*>(GetColumnProperties(i)))
                separator->FillSeparatorItem(item, false);
            record->AddItem(item);
        }
        control->AddRecord(record);
    }
}

int CCaloriesAndFatsBarGraphReportHandler::FirstColumn() const
{
    // The fat half starts two columns before its bar, at 6 - 2 = 4, which leaves out the
    // separator.
    return m_side == Side::kCaloriesFromFat ? kFatBarColumn - 2 : 0;
}

int CCaloriesAndFatsBarGraphReportHandler::EndColumn() const
{
    return m_side == Side::kTotalCalories ? kTotalBarColumn + 1 : kFatBarColumn + 1;
}

CBarGraphReportColItemBarDrawer*
CCaloriesAndFatsBarGraphReportHandler::DrawerOf(const CXTPReportColumn* column)
{
    if (column == nullptr)
        return nullptr;
    // The fat bars keep their own scale in the fat half too, so the printed
    // half and the window's graph agree.
    const int index = column->GetItemIndex() + FirstColumn();
    // The count test makes sure the left half was added up to its bar column.
    if (index == kTotalBarColumn && GetColumnCount() > kTotalBarColumn)
        return &m_total;
    // The sum is 7 for the full graph (0 + 7) and for the fat half (4 + 3). If UpdateColumns
    // stopped early it is smaller, and no fat drawer is returned.
    if (index == kFatBarColumn && FirstColumn() + GetColumnCount() == kFatBarColumn + 1)
        return &m_fat;
    return nullptr;
}

void CCaloriesAndFatsBarGraphReportHandler::DrawColumnHeader(QPainter* painter, CXTPReportColumn* column,
                                                             const QRect& rect,
                                                             CXTPReportPaintManager& manager)
{
    if (CBarGraphReportColItemBarDrawer* drawer = DrawerOf(column))
        drawer->DrawScale(painter, rect, manager.GetCaptionFont(), true);
}

bool CCaloriesAndFatsBarGraphReportHandler::DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args,
                                                            XTP_REPORTRECORDITEM_METRICS&)
{
    // Columns without a bar return false, which tells the caller that nothing was drawn here.
    CBarGraphReportColItemBarDrawer* drawer = DrawerOf(args.column);
    if (drawer == nullptr)
        return false;
    drawer->DrawCell(args);
    return true;
}

std::string CCaloriesAndFatsBarGraphReportHandler::GetReportText(char separator)
{
    return GetColumnHandler()->GetCaptionLine(separator) + "\r\n" +
           CUlvoView::GetReportControlText(GetReportControl(), separator, 0, GetColumnCount(), 0);
}

std::string CCaloriesAndFatsBarGraphReportHandler::GetTitledReportText(char separator)
{
    return "Calories and Fats Bar Graph:\r\n" + GetReportText(separator) + "\r\n\r\n";
}

// ---------------------------------------------------------------- views

CCaloriesAndFatsBarGraphReportView::CCaloriesAndFatsBarGraphReportView()
{
    // The map is begun before the export commands are added to it. Both lambdas keep this view's
    // pointer, and the commands are enabled regardless of the report's content.
    BeginMessageMap();
    AddGraphExportCommands(
        [this](int id, std::function<void()> handler) { OnCommand(id, std::move(handler)); },
        [this](int id) { OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(true); }); }, *this);
}

CBaseFoodInterface* CCaloriesAndFatsBarGraphReportView::GetAnalysisBaseFood()
{
    CCaloriesAndFatsBarGraphReportHandler* handler = GetReportHandler();
    return handler != nullptr ? handler->GetItem() : nullptr;
}

void CCaloriesAndFatsBarGraphReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    // The base class returns no handler, so each use is checked. The handler is attached to the
    // control and document before the base initial update runs, and the refresh follows once that
    // is done.
    if (CCaloriesAndFatsBarGraphReportHandler* handler = GetReportHandler()) {
        handler->SetPrintView(this);
        handler->Attach(GetReportControl(), GetDocument(), this);
    }
    CReportsReportControlView::OnInitialUpdate();
    if (CCaloriesAndFatsBarGraphReportHandler* handler = GetReportHandler())
        handler->RefreshReport(GetReportControl(), kUpdateColumnsHint);
    UpdateFrameTitle(this);
}

void CCaloriesAndFatsBarGraphReportView::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    // The columns hint is added to whatever hint arrives, so each update asks for the columns as
    // well as the rows.
    if (CCaloriesAndFatsBarGraphReportHandler* handler = GetReportHandler())
        handler->RefreshReport(GetReportControl(), static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    UpdateFrameTitle(this);
}

void CCaloriesAndFatsBarGraphReportView::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    // A modified document titled Soup gives "Calories and Fats Bar Graph: Soup *".
    if (frame != nullptr && GetDocument() != nullptr)
        frame->SetWindowText("Calories and Fats Bar Graph: " + GetDocument()->GetTitle() +
                             (GetDocument()->IsModified() ? " *" : ""));
}

std::string CCaloriesAndFatsBarGraphReportView::GetReportText(char separator)
{
    CCaloriesAndFatsBarGraphReportHandler* handler = GetReportHandler();
    return handler != nullptr ? handler->GetReportText(separator) : std::string();
}

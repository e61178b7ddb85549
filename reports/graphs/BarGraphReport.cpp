/*
 * Fills a report control with one row per nutrient and paints its last column as a bar chart. The
 * view attaches its handler to the control and asks it for a refresh; UpdateColumns builds the
 * columns from the preferences and UpdateRecords adds cells to match them, so the columns have to
 * exist first. While painting, the header and cell callbacks pass the last column to m_drawer. The
 * recipe handler supplies the numbers, with -1 where there is no recipe. After a refresh the view
 * also updates the option form and the frame title, which depend on the same preferences.
 */
#include "reports/graphs/BarGraphReport.h"

#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/graphs/BarGraphReportWindow.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QPainter>

#include <memory>
#include <new>

KORVANA_IMPLEMENT_DYNAMIC(CBarGraphReportView, CReportsReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeBarGraphReportView, CBarGraphReportView)

namespace {

constexpr double kScaleMaximum = 120;
constexpr int kScaleIntervals = 6;

bool IsBarColumn(const CBarGraphReportHandler& handler, const CXTPReportColumn* column)
{
    if (column == nullptr)
        return false;
    const int index = column->GetItemIndex();
    // With the three optional columns shown there are 5 columns and the bar is index 4; with none
    // there are 2 and it is index 1. The lower bound keeps a lone name column from being drawn as
    // a bar.
    return index >= 1 && index == handler.GetColumnCount() - 1;
}

} // namespace

// ---------------------------------------------------------------- handler

void CBarGraphReportHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CBargraphReportControlHandler::Attach(control, document, view);
    m_drawer.SetMaximum(kScaleMaximum);
    m_drawer.SetIntervalCount(kScaleIntervals);
}

int CBarGraphReportHandler::SetDocument(void* document)
{
    CReportDocumentHandler* handler = GetDocumentHandler();
    if (handler == nullptr)
        return 0;
    // The pointer arrives untyped and is cast without a check, so callers must pass a
    // mfc::CDocument pointer.
    handler->SetDocument(static_cast<mfc::CDocument*>(document));
    return handler->HasDocument() ? 1 : 0;
}

bool CBarGraphReportHandler::IsDietAdequacyAvailable() const
{
    CUlvoApp* app = GetUlvoApp();
    // The application's feature and the report kind must both allow it. The base kind answers
    // false, and the recipe handler does not override that.
    return app != nullptr && app->IsFeatureAvailable(7) && SupportsDietAdequacy();
}

std::vector<int> CBarGraphReportHandler::NutrientKeys()
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return CRecipeItemsReportHandler::NutrientKeys();
    const bool byCategory = ReportPreferences().ShowNutrientCategories == 1;
    const CLongVector keys = app->GetNutrientsToView().GetNutrientKeys(byCategory, nullptr);
    std::vector<int> result;
    for (int i = 0; i < keys.GetCount(); ++i)
        result.push_back(keys.GetAt(i));
    // An empty choice falls back to the same default list as a missing application, so the report
    // does not come up without rows on that account.
    return result.empty() ? CRecipeItemsReportHandler::NutrientKeys() : result;
}

void CBarGraphReportHandler::UpdateColumns(CXTPReportControl* control)
{
    // The control's columns and the handler's column properties are two lists addressed by the
    // same index, so both are emptied together.
    control->GetColumns()->Clear();
    CColumnHandler* columns = GetColumnHandler();
    columns->RemoveAll();
    const CPreferences& prefs = ReportPreferences();
    std::vector<IColumnProperties*> made;
    // The order of these calls is the order on screen. The bar column has to be added last,
    // because IsBarColumn finds it by position.
    made.push_back(new (std::nothrow) CNutrientListNameColumnProperties(1));
    if (prefs.ShowValueCol)
        made.push_back(CreateValueColumn());
    if (prefs.ShowRcmdCol)
        made.push_back(new (std::nothrow) CNutrientListRecommendationColumnProperties(*this));
    if (prefs.ShowPercentRcmdCol)
        made.push_back(new (std::nothrow) CNutrientListPercentRecommendationColumnProperties(*this));
    made.push_back(CreateBarColumn());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const bool last = i + 1 == made.size();
        // A null entry is an allocation that failed above, since the nothrow form of new answers
        // null instead of throwing.
        if (made[i] == nullptr || columns->AddColumn(control, made[i], last, false, false, !last) < 0) {
            // Columns before i have been handed over and are not deleted here. Entry i and those
            // after it still belong to this method; deleting a null entry does nothing.
            for (std::size_t j = i; j < made.size(); ++j)
                delete made[j];
            mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
            return;
        }
    }
}

IColumnProperties* CBarGraphReportHandler::CreateBarColumn()
{
    return new (std::nothrow) CDietAdequacyBarGraphColumnProperties(*this);
}

void CBarGraphReportHandler::UpdateRecords(CXTPReportControl* control)
{
    control->ResetContent(false);
    for (const int key : NutrientKeys()) {
        auto* record = new CXTPReportRecord;
        const bool category = IsNutrientCategoryKey(key);
        for (int i = 0; i < GetColumnCount(); ++i) {
            auto* item = new CXTPReportRecordItemText;
            // A column of another type leaves its item unfilled, yet the item is still added so
            // that item and column indexes stay in step. The flag is set for a category row in the
            // columns after the name.
            if (auto* column = dynamic_cast<CNutrientListColumnProperties*>(GetColumnProperties(i)))
                column->FillRecordItem(key, item, category && i > 0);
            record->AddItem(item);
        }
        control->AddRecord(record);
    }
}

void CBarGraphReportHandler::DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect,
                                              CXTPReportPaintManager& manager)
{
    // Besides painting the captions, this stores the grid that DrawCell uses for the rows below.
    if (IsBarColumn(*this, column))
        m_drawer.DrawScale(painter, rect, manager.GetCaptionFont(), true);
}

bool CBarGraphReportHandler::DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args,
                                             XTP_REPORTRECORDITEM_METRICS&)
{
    // The answer tells the caller whether the cell was painted here; false leaves the other
    // columns to it.
    if (!IsBarColumn(*this, args.column))
        return false;
    m_drawer.DrawCell(args);
    return true;
}

std::string CBarGraphReportHandler::GetReportText(char separator)
{
    std::string text = GetColumnHandler()->GetCaptionLine(separator) + "\r\n";
    text += CUlvoView::GetReportControlText(GetReportControl(), separator, 0, GetColumnCount(), 0);
    return text;
}

std::string CBarGraphReportHandler::GetTitledReportText(char separator)
{
    return "Bar Graph Report\r\n" + GetReportText(separator) + "\r\n\r\n";
}

// ---------------------------------------------------------------- recipe handler

double CRecipeBarGraphReportHandler::GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete)
{
    CBaseFoodInterface* recipe = GetRecipe();
    // The two output flags are not written on this path, so callers should initialise them.
    if (recipe == nullptr)
        return -1;
    return recipe->GetDefaultNutrientValue(nutrientKey, 1, &storedValue, &incomplete);
}

double CRecipeBarGraphReportHandler::GetDefaultNutrientValue(int nutrientKey, bool& storedValue)
{
    bool incomplete = false;
    return GetNutrientValue(nutrientKey, storedValue, incomplete);
}

double CRecipeBarGraphReportHandler::GetRecommendation(int nutrientKey)
{
    CBaseFoodInterface* recipe = GetRecipe();
    CFoodlist* foodlist = recipe != nullptr ? recipe->GetFoodlist() : nullptr;
    // A recipe without a food list also answers -1.
    return foodlist != nullptr ? foodlist->GetCompareValue(nutrientKey) : -1;
}

IColumnProperties* CRecipeBarGraphReportHandler::CreateValueColumn()
{
    return new (std::nothrow) CNutrientListPerServingColumnProperties(*this);
}

bool RecipeHasCompare(CBaseFoodInterface* recipe)
{
    // The cast gives null for a null pointer and for a food that is not a CRecipe, so both answer
    // false. The kind is required by the call but not used.
    auto* asRecipe = dynamic_cast<CRecipe*>(recipe);
    int kind = 0;
    return asRecipe != nullptr && asRecipe->GetCompareType(kind);
}

// ---------------------------------------------------------------- views

void AddGraphExportCommands(const std::function<void(int, std::function<void()>)>& onCommand,
                            const std::function<void(int)>& enable, CUlvoView& view)
{
    // The handlers hold the view by reference, so they must not be run after it is gone.
    onCommand(ID_EXPORT_REPORT_TO_FILE, [&view] { view.ExportReportToFile(0); });
    onCommand(ID_EXPORT_REPORT_TO_CLIPBOARD, [&view] { view.ExportReportToClipboard(); });
    // The food is looked up when the command runs. Registration happens in the view's constructor,
    // where a virtual call would not yet reach a derived class.
    onCommand(ID_EXPORT_ANALYSIS, [&view] { view.ExportAnalysis(view.GetAnalysisBaseFood()); });
    for (const int id : {ID_EXPORT_REPORT_TO_FILE, ID_EXPORT_REPORT_TO_CLIPBOARD, ID_EXPORT_ANALYSIS})
        enable(id);
}

CBarGraphReportView::CBarGraphReportView()
{
    BeginMessageMap();
    AddGraphExportCommands(
        [this](int id, std::function<void()> handler) { OnCommand(id, std::move(handler)); },
        [this](int id) { OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(true); }); }, *this);
}

CBaseFoodInterface* CBarGraphReportView::GetAnalysisBaseFood()
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    // A document of another type, or none, gives null.
    return document != nullptr ? document->GetBaseFood() : nullptr;
}

void CBarGraphReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    if (CBarGraphReportHandler* handler = GetReportHandler()) {
        handler->SetPrintView(this);
        // Attaching sets the drawer's maximum and interval count, so it comes before the refresh
        // below.
        handler->Attach(GetReportControl(), GetDocument(), this);
    }
    CReportsReportControlView::OnInitialUpdate();
    if (CBarGraphReportHandler* handler = GetReportHandler())
        handler->RefreshReport(GetReportControl(), kUpdateColumnsHint);
    if (auto* frame = dynamic_cast<CBarGraphReportChildFrame*>(GetParentFrame())) {
        // Passing the view first lets the frame build the form for it; the form can still be null
        // afterwards, hence the test.
        frame->ShowOptions(this);
        if (CBarGraphReportFormView* form = frame->GetFormView())
            form->OnUpdate();
    }
    UpdateFrameTitle(this);
}

void CBarGraphReportView::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    // The column flag is added to whatever hint arrives, so a call with hint 0 also rebuilds the
    // columns from the current preferences.
    if (CBarGraphReportHandler* handler = GetReportHandler())
        handler->RefreshReport(GetReportControl(), static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    if (auto* frame = dynamic_cast<CBarGraphReportChildFrame*>(GetParentFrame())) {
        if (CBarGraphReportFormView* form = frame->GetFormView())
            form->OnUpdate();
    }
    UpdateFrameTitle(this);
}

void CBarGraphReportView::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr || GetDocument() == nullptr)
        return;
    std::string title = "Bar Graph - RDA/AI: " + GetDocument()->GetTitle();
    if (ReportPreferences().ShowDietAdequacy == 1 && GetReportHandler() != nullptr &&
        GetReportHandler()->IsDietAdequacyAvailable()) {
        const std::string from = " - RDA/AI";
        // The search cannot fail, and it finds the fixed prefix ahead of the document's own title:
        // "Bar Graph - RDA/AI: Lunch" becomes "Bar Graph - Diet Adequacy Report: Lunch".
        title.replace(title.find(from), from.size(), " - Diet Adequacy Report");
    }
    frame->SetWindowText(title + (GetDocument()->IsModified() ? " *" : ""));
}

std::string CBarGraphReportView::GetReportText(char separator)
{
    CBarGraphReportHandler* handler = GetReportHandler();
    // The base view has no handler of its own, so it exports an empty text.
    return handler != nullptr ? handler->GetReportText(separator) : std::string();
}

std::string CRecipeBarGraphReportView::GetSubjectText()
{
    CBaseFoodInterface* recipe = m_handler.GetRecipe();
    return recipe != nullptr ? recipe->GetNameOfKind(0) : std::string();
}

std::string CRecipeBarGraphReportView::GetComparisonText()
{
    CBaseFoodInterface* recipe = m_handler.GetRecipe();
    CFoodlist* foodlist = recipe != nullptr ? recipe->GetFoodlist() : nullptr;
    // Without a recipe or food list the name is empty, and the pane title ends after "compared
    // to".
    return foodlist != nullptr ? foodlist->GetCompareName() : std::string();
}

/*
 * Lays nutrients out in side-by-side groups of columns, for ingredients, recipes and persons, and
 * exports the table as text. A handler does the work: UpdateColumns adds the columns of each group
 * with a separator between groups, then UpdateRecords deals the nutrient keys into them, so both
 * must see the same keys, settings and switches, columns first. The handler's subclasses choose a
 * group's columns and fetch the values. A view shows a handler in a window, while a section places
 * one in the recipe report and widens its columns for paper.
 */
#include "reports/lists/MultiColumnReport.h"

#include "app/ItemDocuments.h"
#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/NutrientFormatOption.h"
#include "persons/Person.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "printing/export/ReportTextExport.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/lists/MultiColumnReportWindow.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

KORVANA_IMPLEMENT_DYNAMIC(CMultiColumnReportView, CReportsReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeMultiColumnReportView, CMultiColumnReportView)

namespace {

constexpr int kServingMeasure = 31;
constexpr int kWholeItemMeasure = 99;
// One mask for the ingredient's and the recipe's value requests, so both treat yield and losses
// alike.
constexpr int kYieldAndLosses =
    CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
// The width in screen pixels (96 per inch) of the text as a 1200-dpi
// printer draws it.
int PrintedTextWidth(const QFont& font, const QString& text)
{
    // Made once and never drawn on: the one-pixel image only lends its resolution to the font
    // metrics. 1200 dots per inch divided by 0.0254 metres per inch is 47244 dots per metre.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(47244); // 1200 dpi
        image.setDotsPerMeterY(47244);
        return image;
    }();
    // Rounded up so that the text is never wider than the result: 2500 printer dots are exactly
    // 200 pixels, and 2501 dots give 201.
    return static_cast<int>(std::ceil(QFontMetricsF(font, &device).horizontalAdvance(text) * 96.0 / 1200.0));
}

// The caption format of the report's window.
constexpr const char* kTitlePrefix = "Multi Column: ";

} // namespace

CMultiColumnLayout GetMultiColumnLayout(int keyCount, int groupSetting)
{
    CMultiColumnLayout layout;
    // Without keys or groups the layout is returned as constructed, before the division below
    // could divide by zero.
    if (keyCount <= 0 || groupSetting <= 0)
        return layout;
    // Capped by the keys, so 2 keys under a setting of 5 make 2 groups of one row. The row count
    // is rounded up so that no key is left over: 23 keys in 3 groups give (23 + 2) / 3 = 8 rows,
    // filled 8, 8 and 7.
    layout.groups = std::min(keyCount, groupSetting);
    layout.rowsPerGroup = (keyCount + layout.groups - 1) / layout.groups;
    return layout;
}

// ---------------------------------------------------------------- handler base

CMultiColumnReportHandler::CMultiColumnReportHandler(std::uint32_t flags) : m_flags(flags) {}

bool CMultiColumnReportHandler::IsShown(std::uint32_t bit) const
{
    // Flags other than the special value are a plain bit mask and leave the preferences out of it.
    // With the special value each call reads the preferences again, so a changed setting counts at
    // the next refresh.
    if (m_flags != kMultiColumnSwitchesFromPreferences)
        return (m_flags & bit) != 0;
    const CPreferences& prefs = ReportPreferences();
    switch (bit) {
    case kMultiColumnPerServing:
        return prefs.ShowPerServingCol == 1;
    case kMultiColumnPer100g:
        return prefs.ShowPer100gCol == 1;
    case kMultiColumnRecommendation:
        return prefs.ShowRecommendationCol == 1;
    // Stands for the percent recommendation, and answers the same for a bit not listed above.
    default:
        return prefs.ShowPercentRecommendationCol == 1;
    }
}

void CMultiColumnReportHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CReportControlHandler::Attach(control, document, view);
    // The subclasses read their recipe, person or ingredient through a document handler, so it is
    // given the document too. The cast from void is unchecked: the caller has to pass what was a
    // pointer to mfc::CDocument, not to a derived class.
    if (CReportDocumentHandler* handler = GetReportDocumentHandler())
        handler->SetDocument(static_cast<mfc::CDocument*>(document));
}

std::vector<int> CMultiColumnReportHandler::GetNutrientKeys() const
{
    const std::vector<int> excluded = GetExcludedNutrientKeys();
    std::vector<int> keys;
    // Keys set on the handler take the place of the user's selection.
    if (m_keys) {
        keys = *m_keys;
    } else {
        CLongVector selected;
        // With categories on, the keys may include category headings, which become rows without
        // being nutrients.
        const bool byCategory = ReportPreferences().ShowNutrientCategories == 1;
        if (CUlvoApp* app = GetUlvoApp())
            selected = app->GetNutrientsToView().GetNutrientKeys(byCategory, nullptr);
        else
            selected = GetApplicationNutrientsToView();
        for (int i = 0; i < selected.GetCount(); ++i)
            keys.push_back(selected.GetAt(i));
    }
    // The exclusions apply to both sources. The keys that remain keep their order, which is the
    // order of the rows.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&excluded](int key) {
                                  return std::find(excluded.begin(), excluded.end(), key) != excluded.end();
                              }),
               keys.end());
    return keys;
}

// Takes over the column: a successful add leaves it with the column handler, a refused one is
// deleted here. Callers can therefore pass a new object directly and must not use it after false.
// Null means the allocation failed and shows a message, while a refusal returns false without one.
bool CMultiColumnReportHandler::AddGroupColumn(CXTPReportControl* control, IColumnProperties* column,
                                               bool autoSize)
{
    if (column == nullptr) {
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
        return false;
    }
    if (GetColumnHandler()->AddColumn(control, column, autoSize, false, false, true) < 0) {
        delete column;
        return false;
    }
    return true;
}

// The amount comes before the percentage. True means that nothing failed, which includes the case
// where both are switched off and nothing was added.
bool CMultiColumnReportHandler::AddRecommendationColumns(CXTPReportControl* control)
{
    if (IsRecommendationShown() &&
        !AddGroupColumn(control, new (std::nothrow) CNutrientListRecommendationColumnProperties(*this),
                        false))
        return false;
    if (IsPercentRecommendationShown() &&
        !AddGroupColumn(control, new (std::nothrow) CNutrientListPercentRecommendationColumnProperties(*this),
                        false))
        return false;
    return true;
}

// Adds the name column, the only one in a group that sizes itself. The overrides call this first,
// so the name leads each group.
bool CMultiColumnReportHandler::AddGroupColumns(CXTPReportControl* control)
{
    return AddGroupColumn(control, new (std::nothrow) CNutrientListNameColumnProperties(1), true);
}

// The columns of one group without its separator. This must agree with what the kind's
// AddGroupColumns adds, or UpdateRecords would step to the wrong column for the next group. A kind
// without serving columns starts from 2, name and value. With both serving columns, a source and
// only the percentage shown, the count is 1 + 1 + 1 + 0 + 1 = 4.
int CMultiColumnReportHandler::GetGroupColumnCount(bool hasSource)
{
    int count = 2;
    if (ShowsServingColumns())
        count = 1 + (IsPerServingShown() ? 1 : 0) + (IsPer100gShown() ? 1 : 0);
    if (hasSource)
        count += (IsRecommendationShown() ? 1 : 0) + (IsPercentRecommendationShown() ? 1 : 0);
    return count;
}

void CMultiColumnReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    // Stays 0 when there is only one group.
    m_columnsPerGroup = 0;
    const CMultiColumnLayout layout =
        GetMultiColumnLayout(static_cast<int>(GetNutrientKeys().size()), ReportPreferences().ReportColCount);
    // An empty report: the rows of an earlier build go with the columns (the
    // update road builds no records without columns).
    if (layout.groups == 0)
        control->ResetContent(false);
    for (int group = 0; group < layout.groups; ++group) {
        if (group > 0) {
            // At this point the first group is complete and no separator has been added, so the
            // column count is the width of one group alone. The section passes it on to the
            // printer.
            if (group == 1)
                m_columnsPerGroup = control->GetColumns()->GetCount();
            auto* separator = new (std::nothrow) CSeparatorColumnProperties;
            if (separator == nullptr) {
                mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
                return;
            }
            if (GetColumnHandler()->AddColumn(control, separator, false, false, false, true) < 0) {
                // Separators bypass AddGroupColumn, so a refused one has to be deleted and
                // reported here.
                delete separator;
                mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
                return;
            }
        }
        // A failure ends the build but leaves the columns added so far in place.
        if (!AddGroupColumns(control))
            return;
    }
}

void CMultiColumnReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    control->ResetContent(false);
    const std::vector<int> keys = GetNutrientKeys();
    const int n = static_cast<int>(keys.size());
    const int groupSetting = ReportPreferences().ReportColCount;
    const CMultiColumnLayout layout = GetMultiColumnLayout(n, groupSetting);
    if (layout.groups == 0)
        return;
    std::vector<CXTPReportRecord*> rows;
    // All rows are made before any is filled, because the filling goes group by group and comes
    // back to each row for later groups.
    for (int r = 0; r < layout.rowsPerGroup; ++r) {
        rows.push_back(new CXTPReportRecord);
        control->AddRecord(rows.back());
    }
    // Column-major: the list runs down the first group, then on at the top
    // of the next.
    const int perGroup = GetGroupColumnCount(HasRecommendationSource());
    // Cells stop at the columns that really exist, which may be fewer than planned when the column
    // build ended early.
    const int columnCount = GetColumnCount();
    int keyIndex = 0;
    int offset = 0;
    for (int group = 0; group < groupSetting && keyIndex < n; ++group) {
        // Groups after the first start with a separator, one column more. With 3 columns per
        // group, the first covers columns 0 to 2, the second 3 to 6 and the third 7 to 10.
        const int lead = group > 0 ? 1 : 0;
        for (int row = 0; row < layout.rowsPerGroup && keyIndex < n; ++row, ++keyIndex) {
            const int key = keys[static_cast<std::size_t>(keyIndex)];
            for (int c = offset; c < offset + lead + perGroup && c < columnCount; ++c) {
                auto* item = new CXTPReportRecordItemText;
                // True for a category's cells to the right of its name. The separator, at offset,
                // and the name, at offset + lead, are not flagged.
                const bool heading = IsNutrientCategoryKey(key) && c > offset + lead;
                IColumnProperties* column = GetColumnProperties(c);
                if (auto* separator = dynamic_cast<CSeparatorColumnProperties*>(column))
                    separator->FillSeparatorItem(item, heading);
                else if (auto* nutrient = dynamic_cast<CNutrientListColumnProperties*>(column))
                    nutrient->FillRecordItem(key, item, heading);
                // Items are placed by order of adding, so the groups must be filled from left to
                // right. Rows below the end of a short last group simply hold fewer items.
                rows[static_cast<std::size_t>(row)]->AddItem(item);
            }
        }
        offset += perGroup + lead;
    }
}

std::string CMultiColumnReportHandler::GetExportText(char separator)
{
    // The rows are read back from the control, so columns and records have to be up to date before
    // this is called.
    std::string text = GetExportTitle() + "\r\n" + GetColumnHandler()->GetCaptionLine(separator) + "\r\n";
    text += CUlvoView::GetReportControlText(GetReportControl(), separator, 0, GetColumnCount(), 0);
    return text + "\r\n\r\n";
}

// ---------------------------------------------------------------- kinds

CFoodlist* CFoodlistDocumentMultiColumnReportHandler::GetFoodlist()
{
    CReportFoodlistDocumentHandler* handler = GetFoodlistDocumentHandler();
    return handler != nullptr ? handler->GetItem() : nullptr;
}

bool CIngredientMultiColumnReportHandler::AddGroupColumns(CXTPReportControl* control)
{
    // The value column is not even allocated when the name column failed.
    return CMultiColumnReportHandler::AddGroupColumns(control) &&
           AddGroupColumn(control, new (std::nothrow) CNutrientListValueColumnProperties(*this), false);
}

double CIngredientMultiColumnReportHandler::GetNutrientValue(int nutrientKey, bool& storedValue,
                                                             bool& incomplete)
{
    CBaseFoodInterface* ingredient = m_document.GetIngredient();
    // Here -1 means that there is nothing to ask, and the two flags keep what the caller put in
    // them.
    if (ingredient == nullptr)
        return -1;
    // The request carries the options in and the findings out: whether the value was stored and
    // whether it is incomplete can be read from it only after the call.
    CNutrientFormatOption request(1.0, kWholeItemMeasure, kYieldAndLosses,
                                  CNutrientFormatOption::kStoredElseComputed);
    const double value = ingredient->GetNutrientValue(nutrientKey, request);
    storedValue = request.IsStoredValue();
    incomplete = request.Incomplete;
    return value;
}

double CIngredientMultiColumnReportHandler::GetDefaultNutrientValue(int nutrientKey, bool& storedValue)
{
    CBaseFoodInterface* ingredient = m_document.GetIngredient();
    return ingredient != nullptr ? ingredient->GetDefaultNutrientValue(nutrientKey, 1, &storedValue, nullptr)
                                 : -1;
}

// The order of the calls is the order of the columns: name, per serving, per 100 g, then the
// recommendation columns.
bool CRecipeMultiColumnReportHandler::AddGroupColumns(CXTPReportControl* control)
{
    if (!CMultiColumnReportHandler::AddGroupColumns(control))
        return false;
    if (IsPerServingShown() &&
        !AddGroupColumn(control, new (std::nothrow) CNutrientListPerServingColumnProperties(*this), false))
        return false;
    if (IsPer100gShown() &&
        !AddGroupColumn(
            control, new (std::nothrow) CNutrientListPer100gColumnProperties(m_document.GetRecipe(), *this),
            false))
        return false;
    // No source is not a failure: the recommendation columns are just left out. UpdateRecords
    // passes the same test to GetGroupColumnCount, which keeps count and columns in step.
    return !HasRecommendationSource() || AddRecommendationColumns(control);
}

bool CRecipeMultiColumnReportHandler::HasRecommendationSource()
{
    auto* recipe = dynamic_cast<CRecipe*>(m_document.GetRecipe());
    int kind = 0;
    // Only the returned bool matters here; kind is filled for the sake of the call.
    return recipe != nullptr && recipe->GetCompareType(kind);
}

bool CRecipeMultiColumnReportHandler::EnsureRecommendationSource(const std::string& columnName)
{
    if (HasRecommendationSource())
        return true;
    // The user is asked only when there is no source yet, and an answer other than Yes leaves the
    // recipe as it is.
    if (mfc::AfxMessageBox("You must select a profile to add the " + columnName +
                               ". Would you like to select a profile?",
                           mfc::MB_YESNO | mfc::MB_ICONQUESTION) != mfc::IDYES)
        return false;
    CRecipeDoc* document = m_document.GetRecipeDocument();
    CUlvoApp* app = GetUlvoApp();
    if (document == nullptr || app == nullptr || !app->SelectProfile(*document))
        return false;
    // Asks the recipe once more instead of assuming success, so true means that a source is really
    // there after the selection.
    return HasRecommendationSource();
}

std::string CRecipeMultiColumnReportHandler::GetRecommendationSourceName()
{
    CFoodlist* foodlist = GetFoodlist();
    if (foodlist == nullptr || !HasRecommendationSource())
        return "None Selected";
    return foodlist->GetCompareName();
}

double CRecipeMultiColumnReportHandler::GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete)
{
    CBaseFoodInterface* recipe = m_document.GetRecipe();
    if (recipe == nullptr)
        return -1;
    // The same request as the ingredient's, but for the serving measure instead of the whole item.
    CNutrientFormatOption request(1.0, kServingMeasure, kYieldAndLosses,
                                  CNutrientFormatOption::kStoredElseComputed);
    const double value = recipe->GetNutrientValue(nutrientKey, request);
    storedValue = request.IsStoredValue();
    incomplete = request.Incomplete;
    return value;
}

double CRecipeMultiColumnReportHandler::GetDefaultNutrientValue(int nutrientKey, bool& storedValue)
{
    CFoodlist* foodlist = GetFoodlist();
    return foodlist != nullptr ? foodlist->GetDefaultNutrientValue(nutrientKey, 1, &storedValue, nullptr)
                               : -1;
}

double CRecipeMultiColumnReportHandler::GetRecommendation(int nutrientKey)
{
    CFoodlist* foodlist = GetFoodlist();
    return foodlist != nullptr ? foodlist->GetCompareValue(nutrientKey) : -1;
}

bool CPersonMultiColumnReportHandler::AddGroupColumns(CXTPReportControl* control)
{
    if (!CMultiColumnReportHandler::AddGroupColumns(control) ||
        !AddGroupColumn(control, new (std::nothrow) CNutrientListValueColumnProperties(*this), false))
        return false;
    // As with the recipe, a missing source leaves out the recommendation columns and still counts
    // as success.
    return !HasRecommendationSource() || AddRecommendationColumns(control);
}

bool CPersonMultiColumnReportHandler::HasRecommendationSource()
{
    auto* person = dynamic_cast<CPerson*>(m_document.GetPerson());
    // A person who does not pass Validate is no source, so the recommendation columns stay away
    // until then.
    return person != nullptr && person->Validate();
}

std::string CPersonMultiColumnReportHandler::GetRecommendationSourceName()
{
    // The name is taken from the document, not from the person object, and is empty when the
    // document is of another kind.
    auto* document = dynamic_cast<CBaseFoodDocument*>(m_document.GetDocument());
    return document != nullptr ? document->GetItemName() : std::string();
}

double CPersonMultiColumnReportHandler::GetNutrientValue(int nutrientKey, bool& storedValue, bool&)
{
    CFoodlist* diet = GetFoodlist();
    if (diet == nullptr)
        return -1;
    storedValue = false;
    // A diet without items gives -1 instead of an average over nothing. The average is reported as
    // not stored, and the incomplete flag is left untouched.
    return diet->GetFoodlistItemCount() > 0 ? diet->GetAverageNutrientValue(nutrientKey, 1) : -1;
}

double CPersonMultiColumnReportHandler::GetDefaultNutrientValue(int nutrientKey, bool&)
{
    CFoodlist* diet = GetFoodlist();
    return diet != nullptr ? diet->GetAverageNutrientValue(nutrientKey, 1) : -1;
}

double CPersonMultiColumnReportHandler::GetRecommendation(int nutrientKey)
{
    auto* person = dynamic_cast<CPerson*>(m_document.GetPerson());
    return person != nullptr ? person->GetRecommendationValue(nutrientKey, CPerson::kOverrideOrCalculated)
                             : -1;
}

bool CRecommendationsReportHandler::AddGroupColumns(CXTPReportControl* control)
{
    // Calls the base version, so there is no value column, and adds the recommendation directly
    // instead of through AddRecommendationColumns, so the switch for that column has no say.
    return CMultiColumnReportHandler::AddGroupColumns(control) &&
           AddGroupColumn(control, new (std::nothrow) CNutrientListRecommendationColumnProperties(*this),
                          false);
}

// ---------------------------------------------------------------- views

CMultiColumnReportView::CMultiColumnReportView()
{
    // The report as text to a file or the clipboard, and the analysis of its item.
    BeginMessageMap();
    // Exporting the report is enabled at all times, while the analysis below needs a food to work
    // on.
    const auto always = [](mfc::CCmdUI* ui) { ui->Enable(true); };
    OnCommand(shell::ID_EXPORT_REPORT_TO_FILE_MENU, [this] { ExportReportToFile(GetDocumentType()); });
    OnUpdateCommandUI(shell::ID_EXPORT_REPORT_TO_FILE_MENU, always);
    OnCommand(shell::ID_EXPORT_REPORT_TO_CLIPBOARD_MENU, [this] { ExportReportToClipboard(); });
    OnUpdateCommandUI(shell::ID_EXPORT_REPORT_TO_CLIPBOARD_MENU, always);
    // The food is asked for when the command runs, not while this constructor does, so an override
    // in a derived view takes effect.
    OnCommand(ID_EXPORT_ANALYSIS, [this] { ExportAnalysis(GetAnalysisBaseFood()); });
    OnUpdateCommandUI(ID_EXPORT_ANALYSIS,
                      [this](mfc::CCmdUI* ui) { ui->Enable(GetAnalysisBaseFood() != nullptr); });
}

// This and the four functions after it pass a question on to the handler. A view whose
// GetMultiColumnHandler returns null answers false or an empty string.
bool CMultiColumnReportView::ShowsServingColumns()
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    return handler != nullptr && handler->ShowsServingColumns();
}

bool CMultiColumnReportView::ShowsRecommendationControls()
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    return handler != nullptr && handler->ShowsRecommendationControls();
}

bool CMultiColumnReportView::HasRecommendationSource()
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    return handler != nullptr && handler->HasRecommendationSource();
}

std::string CMultiColumnReportView::GetRecommendationSourceName()
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    return handler != nullptr ? handler->GetRecommendationSourceName() : std::string();
}

bool CMultiColumnReportView::EnsureRecommendationSource(const std::string& columnName)
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    return handler != nullptr && handler->EnsureRecommendationSource(columnName);
}

void CMultiColumnReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    if (CMultiColumnReportHandler* handler = GetMultiColumnHandler()) {
        handler->SetPrintView(this);
        // Done before the base's initial update and the first refresh, so the handler knows its
        // control and document by the time they run.
        handler->Attach(GetReportControl(), GetDocument(), this);
    }
    CReportsReportControlView::OnInitialUpdate();
    if (CMultiColumnReportHandler* handler = GetMultiColumnHandler())
        handler->RefreshReport(GetReportControl(), kUpdateColumnsHint);
    // The options appear only in this kind of frame; in another one the report works without them.
    if (auto* frame = dynamic_cast<CMultiColumnReportChildFrame*>(GetParentFrame()))
        frame->ShowOptions(this);
    UpdateFrameTitle(this);
}

void CMultiColumnReportView::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    // There may be no option form, and the report is rebuilt either way.
    if (m_form != nullptr)
        m_form->OnUpdate();
    // The columns flag is added to whatever hint came in, because a change of keys, switches or
    // recommendation source changes which columns exist, not just their values.
    if (CMultiColumnReportHandler* handler = GetMultiColumnHandler())
        handler->RefreshReport(GetReportControl(), static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    UpdateFrameTitle(this);
}

void CMultiColumnReportView::SetupReportControl()
{
    // The base sets the control up first, so the setting below has the last word.
    CReportsReportControlView::SetupReportControl();
    // The groups keep their widths; the report scrolls sideways instead.
    if (CReportControl* control = GetReportControl())
        control->GetReportHeader()->SetAutoColumnSizing(false);
}

void CMultiColumnReportView::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr && GetDocument() != nullptr)
        frame->SetWindowText(kTitlePrefix + GetDocument()->GetTitle() +
                             (GetDocument()->IsModified() ? " *" : ""));
}

bool CMultiColumnReportView::IsColumnBreak(int column, bool breakAllowed)
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    // The range is checked before the properties are fetched, so an index outside the columns is
    // simply no break.
    if (!breakAllowed || handler == nullptr || column < 0 || column >= handler->GetColumnCount())
        return false;
    // Only a separator is a place to break, which keeps the columns of a group together.
    return handler->GetColumnProperties(column)->IsSeparator();
}

std::string CMultiColumnReportView::GetReportText(char separator)
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    return handler != nullptr ? handler->GetExportText(separator) : std::string();
}

CBaseFoodInterface* CMultiColumnReportView::GetAnalysisBaseFood()
{
    CMultiColumnReportHandler* handler = GetMultiColumnHandler();
    return handler != nullptr ? handler->GetFoodlist() : nullptr;
}

// With this value the window follows the user's column settings rather than a fixed set.
CRecipeMultiColumnReportView::CRecipeMultiColumnReportView() : m_handler(kMultiColumnSwitchesFromPreferences)
{
}

// ---------------------------------------------------------------- section

CRecipeMultiColumnReportSection::CRecipeMultiColumnReportSection(CDocumentReportHandler* handler)
    : CRecipeMultiColumnReportSection(
          handler, kRecipeMultiColumnSection, "Multi-Column",
          std::make_unique<CRecipeMultiColumnReportHandler>(kMultiColumnSwitchesFromPreferences))
{
}

CRecipeMultiColumnReportSection::CRecipeMultiColumnReportSection(
    CDocumentReportHandler* handler, int id, const std::string& title,
    std::unique_ptr<CRecipeMultiColumnReportHandler> multiColumn)
    : CReportControlSection(handler, id, title, 0, true, true), m_handler(std::move(multiColumn))
{
}

bool CRecipeMultiColumnReportSection::IsSelected(int)
{
    // Goes by GetId, so the section derived from this one is looked up under its own id.
    return ReportPreferences().GetSelectedReportSectionIds(2).HasKey(GetId());
}

void CRecipeMultiColumnReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        // The groups keep their widths, as in the report's window: squeezed
        // to the control's width they cut the nutrients' names on paper.
        control->GetReportHeader()->SetAutoColumnSizing(false);
        control->ShowHeader(true);
    }
}

void CRecipeMultiColumnReportSection::AttachDocument()
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    // Attaches only when the handler does not yet hold this control, so the repeated calls from
    // the update functions cost nothing. There is no view to pass on this path.
    if (handler != nullptr && GetReportControl() != nullptr &&
        m_handler->GetReportControl() != GetReportControl())
        m_handler->Attach(GetReportControl(), handler->GetDocument(), nullptr);
}

void CRecipeMultiColumnReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                    QWidget* view)
{
    // Attached without comparing controls, since the document and view for printing may differ
    // from the earlier ones even when the control is the same.
    if (GetReportControl() != nullptr)
        m_handler->Attach(GetReportControl(), document, view);
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

void CRecipeMultiColumnReportSection::UpdateColumns()
{
    AttachDocument();
    // Has to run before the group width is read, because that width is worked out during this
    // call.
    m_handler->UpdateColumns(GetReportControl());
    // Printed pages break between groups, never inside one.
    GetReportsPrinter().SetColumnGroup(m_handler->GetColumnsPerGroup());
}

void CRecipeMultiColumnReportSection::UpdateRecords()
{
    AttachDocument();
    CReportControl* control = GetReportControl();
    // The records go in before the fitting at the end, which measures their texts.
    m_handler->UpdateRecords(control);
    if (control == nullptr)
        return;
    FitColumnsToPrintedTexts(*control, *m_handler, 0);
}

// Widens columns until their longest text fits at the printer's resolution. Captions are measured
// in bold and cells in the plain text font, and the widest of them decides.
void FitColumnsToPrintedTexts(CReportControl& control, const CReportControlHandler& handler, int extraTenths)
{
    constexpr int kPadding = 12;
    QFont bold = control.GetPaintManager()->GetCaptionFont();
    bold.setBold(true);
    const QFont plain = control.GetPaintManager()->GetTextFont();
    CXTPReportColumns* columns = control.GetColumns();
    CXTPReportRecords* records = control.GetRecords();
    for (int c = 0; c < columns->GetCount(); ++c) {
        const IColumnProperties* properties = handler.GetColumnProperties(c);
        // Separators have no text to fit and keep their width.
        if (properties != nullptr && properties->IsSeparator())
            continue;
        CXTPReportColumn* column = columns->GetAt(c);
        int text = PrintedTextWidth(bold, column->GetCaption());
        for (int r = 0; r < records->GetCount(); ++r) {
            // Rows can hold fewer items than there are columns, as below the end of a short last
            // group.
            if (c < records->GetAt(r)->GetItemCount())
                text = std::max(text,
                                PrintedTextWidth(plain, records->GetAt(r)->GetItem(c)->GetCaption(nullptr)));
        }
        // The extra is a number of tenths of the text's width, in whole pixels, and the padding
        // counts for both sides. A text of 85 pixels with 2 extra tenths gives 85 + 17 + 24 = 126.
        const int width = text + text * extraTenths / 10 + 2 * kPadding;
        // Columns only grow; one that is already wide enough is left alone.
        if (width > column->GetWidth())
            column->SetWidth(width);
    }
}

std::string CRecipeMultiColumnReportSection::GetExportText(int)
{
    return m_handler->GetExportText('\t');
}

// Differs from its base in id, title and handler, and in the export below. Updating, fitting and
// printing are inherited.
CRecipeNutrientsMultiColumnReportSection::CRecipeNutrientsMultiColumnReportSection(
    CDocumentReportHandler* handler)
    : CRecipeMultiColumnReportSection(handler, kRecipeNutrientsMultiColumnSection, "Nutrients",
                                      std::make_unique<CRecipeNutrientsReportHandler>())
{
}

std::string CRecipeNutrientsMultiColumnReportSection::GetExportText(int)
{
    auto* report = dynamic_cast<CRecipeItemsReportHandler*>(GetDocumentReportHandler());
    // The export works from the recipe itself instead of the filled control, so it needs a recipe
    // items report with a recipe in it. Otherwise the text is empty.
    CBaseFoodInterface* recipe = report != nullptr ? report->GetRecipeDocumentHandler().GetRecipe() : nullptr;
    if (recipe == nullptr)
        return {};
    // The headings of the categories are rows of the table, not nutrients.
    std::vector<int> keys = GetMultiColumnHandler().GetNutrientKeys();
    keys.erase(std::remove_if(keys.begin(), keys.end(), IsNutrientCategoryKey), keys.end());
    return CExportRecipeReport(*recipe, &ReportPreferences()).GetNutrientsText(keys, '\t');
}

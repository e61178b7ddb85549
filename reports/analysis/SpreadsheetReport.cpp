/*
 * Builds the spreadsheet report of a recipe or of a person's diet log: a grid with foods as rows
 * and name, quantity, measure and nutrients as columns. A section attaches its handler to the grid
 * control and passes column and record updates on to it. The two handlers share column building,
 * summary rows and text export, and differ in the item, analysis values and recommendations they
 * supply. Columns have to be built before records, because a row gets its cells by walking the
 * handler's columns. Food rows are computed from clones that the handler keeps, so the document's
 * own data is not rescaled.
 */
#include "reports/analysis/SpreadsheetReport.h"

#include "app/UlvoApp.h"
#include "app/UlvoView.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ItemHelpers.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/StandardProfile.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "persons/Person.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/FoodlistReport.h"
#include "reports/framework/RecipeItemsReport.h"
#include "settings/Preferences.h"

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kGramMeasure = 8;
constexpr int kServingMeasure = 31;
constexpr int kWholeItemMeasure = 99;
// The row of the document's own item (a serving of the recipe, the diet
// log): no foodlist item has it.
constexpr int kDocumentRowKey = -1;
// The low byte is red: 0xC6 is 198, 0x0C is 12 and 0x21 is 33.
constexpr ReportColor kNoDataTotalColor = 0x210CC6; // RGB(198, 12, 33)
// Stands in the unit of a yield adjustment where a measure key would be, so it must be tested
// before the unit is looked up as a measure.
constexpr int kPercentUnit = -2;
constexpr int kLossType = 0;
constexpr int kTargetType = 1;
// Name, quantity and measure take columns 0 to 2. An adjustment row adds those three cells by hand
// and starts its nutrient loop here.
constexpr int kFirstNutrientColumn = 3;
constexpr const char* kWholeRecipeTotalTitle = "Total (Whole Recipe)";

// Gives null both for a missing recipe and for a label option of another type, so callers need a
// single test.
const CLabelOptionStore* LabelRules(CBaseFoodInterface* recipe)
{
    return recipe != nullptr ? dynamic_cast<const CLabelOptionStore*>(recipe->GetLabelOption()) : nullptr;
}

// The nutrients whose lines the recipe's panel prints: the recipe seen as a
// label decides, as the panel does (its chosen voluntary nutrients, the
// country's own lines, significance), not the rows the country's table could
// hold.
std::set<int> LabelNutrients(CBaseFoodInterface* recipe, const std::vector<int>& keys)
{
    std::set<int> printed;
    // Without label rules the set stays empty. No column is then marked as on the label, and a
    // report limited to label nutrients loses all its nutrient columns.
    if (recipe == nullptr || LabelRules(recipe) == nullptr)
        return printed;
    CFoodlistAnalysisScope scope;
    CLabelProxy label(recipe->GetKey(), 1, CLabelProxy::kDataType, recipe);
    // The rows are rebuilt before the loop asks for the declared texts of each nutrient.
    label.RebuildNutrientRows();
    for (const int key : keys) {
        std::string amount;
        std::string percent;
        // Just the success of the call counts here; the two texts are thrown away.
        if (label.GetDeclaredNutrientTexts(key, 0, amount, percent))
            printed.insert(key);
    }
    return printed;
}

// A record of the handler's columns for the item; the first cell's text is
// replaced by the title when one is given.
CXTPReportRecord* ItemRecord(CReportControlHandler& handler, CFoodlistItem& item, bool keepCaptions,
                             const std::string& title)
{
    // The caller must hand the returned record to the control, as nothing here keeps it.
    auto* record = new CXTPReportRecord;
    for (int c = 0; c < handler.GetColumnCount(); ++c) {
        auto* cell = new CXTPReportRecordItemText;
        // The cell is added even when its column cannot fill it, so that a cell's index stays
        // equal to its column's index.
        record->AddItem(cell);
        // The first cell never keeps its caption, whatever the caller asks for.
        if (auto* column = dynamic_cast<CFoodlistColumnProperties*>(handler.GetColumnProperties(c)))
            column->FillRecordItem(item, cell, keepCaptions && c > 0);
    }
    // Runs after the fill so that the title wins over the item's name. The static_cast holds
    // because every cell of this record was created above as a text item.
    if (!title.empty() && record->GetItemCount() > 0)
        static_cast<CXTPReportRecordItemText*>(record->GetItem(0))->SetValue(QString::fromStdString(title));
    return record;
}

// Turns bare line feeds into CR LF, leaves existing pairs alone and ends the last row. For example
// "a\nb" becomes "a\r\nb\r\n", while an empty text stays empty, so a grid without rows adds no
// blank line here.
std::string Crlf(const std::string& rows)
{
    std::string out;
    for (const char c : rows) {
        if (c == '\n' && (out.empty() || out.back() != '\r'))
            out += '\r';
        out += c;
    }
    if (!out.empty() && out.back() != '\n')
        out += "\r\n";
    return out;
}

} // namespace

// A key that matches no standard profile, such as the -1 passed for a comparison with a person,
// gives the plain title without parentheses.
std::string PercentRecommendationTitle(int compareKey)
{
    std::string title = "% Recommendation";
    if (const CStandardProfile* profile = FindStandardProfile(compareKey))
        title += std::string(" (") + profile->name + ")";
    return title;
}

// The kind indexes the title table directly, so the table's order must follow the CYield kinds.
// Kind 1 with type 0 gives "Fat Adjustment: Loss"; a kind outside 0 to 2 or an unknown type gives
// an empty title.
std::string YieldAdjustmentRowTitle(int kind, int type)
{
    static const char* const kinds[] = {"Moisture Adjustment", "Fat Adjustment", "Processing Adjustment"};
    if (kind < 0 || kind > 2 || (type != kLossType && type != kTargetType))
        return {};
    return std::string(kinds[kind]) + (type == kLossType ? ": Loss" : ": Target");
}

CSpreadsheetReportControl::CSpreadsheetReportControl() : CReportControl(nullptr)
{
    SetRowCompareFunc(&CReportControl::CompareRows);
    setAcceptDrops(false);
}

// ---------------------------------------------------------------- both kinds

CReportControl* CSpreadsheetReportHandler::CreateReportControl(int)
{
    return new CSpreadsheetReportControl;
}

// The document arrives as a void pointer and is cast straight back to mfc::CDocument. Callers must
// therefore pass a pointer of exactly that type, since a void pointer carries no information to
// adjust it from another class.
void CSpreadsheetReportHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CReportControlHandler::Attach(control, document, view);
    if (CReportFoodlistDocumentHandler* handler = GetDocumentHandler())
        handler->SetDocument(static_cast<mfc::CDocument*>(document));
}

// Takes the first list that is not empty: the keys set on this handler, then the user's choice in
// the application, then the default keys of the recipe items report.
std::vector<int> CSpreadsheetReportHandler::NutrientsToView() const
{
    std::vector<int> chosen = m_nutrientKeys;
    if (chosen.empty()) {
        // The nutrients the user chose to view, in their stored order.
        if (CUlvoApp* app = GetUlvoApp()) {
            const CLongVector keys = app->GetNutrientsToView().GetNutrientKeys(false, nullptr);
            for (int i = 0; i < keys.GetCount(); ++i)
                chosen.push_back(keys.GetAt(i));
        }
    }
    if (chosen.empty())
        chosen = CRecipeItemsReportHandler::NutrientKeys();
    // Category keys are dropped after the fallbacks have run. A choice made up of categories alone
    // therefore gives an empty list and does not fall back to the defaults.
    std::vector<int> keys;
    for (const int key : chosen) {
        if (!IsNutrientCategoryKey(key))
            keys.push_back(key);
    }
    return keys;
}

void CSpreadsheetReportHandler::UpdateColumns(CXTPReportControl* control)
{
    std::vector<IColumnProperties*> columns;
    for (const int entry : {kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure}) {
        // An entry without a column is skipped, so the number of leading columns can vary. That is
        // why rows find their first nutrient column by counting back from the end.
        if (CFoodlistColumnProperties* column = CreateFoodlistDisplayColumn(entry, GetItem()))
            columns.push_back(column);
    }
    const bool labelRounded = IsLabelRounded();
    const std::vector<int> keys = GetNutrientKeys();
    // Worked out once for all keys, because it builds a complete label. Without label rounding the
    // set is empty and every column is marked as not on the label.
    const std::set<int> printed = labelRounded ? LabelNutrients(GetItem(), keys) : std::set<int>();
    for (const int key : keys) {
        const bool onLabel = printed.count(key) != 0;
        auto* column = new CFoodlistNutrientAmtColumnProperties(key, labelRounded, onLabel);
        // Label rounding is relative to a food, so the column is given the document's item and not
        // the report's copy.
        if (labelRounded)
            column->SetLabelFood(GetItem());
        columns.push_back(column);
    }
    RebuildColumns(*this, control, std::move(columns), true);
}

// Divides the analysis value by the recommendation: 30 against 60 shows 50. The test for a
// recommendation above 0 also prevents a division by zero, and the test on the value rejects the
// -1 that stands for missing, while a true 0 still shows as 0 percent.
void CSpreadsheetReportHandler::AddPercentRecommendationRow(CXTPReportControl* control,
                                                            const std::string& title)
{
    AddSummaryRow(control, title, [this](int key) {
        const double value = GetAnalysisValue(key);
        const double recommended = GetRecommendationValue(key);
        // A missing value or recommendation leaves the cell empty.
        if (recommended > 0 && value >= 0)
            return FormatNutrientValueText(value / recommended * 100.0, -1, false);
        return std::string();
    });
}

// Appends a top-level row with the title in the first cell, blanks up to the nutrients and the
// callback's text under each nutrient. The callback runs before this method returns, so it may
// capture locals of the caller.
void CSpreadsheetReportHandler::AddSummaryRow(CXTPReportControl* control, const std::string& title,
                                              const std::function<std::string(int nutrientKey)>& nutrientText)
{
    // One more than the rows already present, so each appended row gets a higher priority than the
    // one before: after 2 records this row gets 3.
    const int priority = control->GetRecords()->GetCount() + 1;
    auto* record = new CXTPReportRecord;
    const std::vector<int> keys = GetNutrientKeys();
    // With 8 columns and 5 keys the nutrients start at column 3, and column 4 takes keys[1]. This
    // holds only while the keys are the same list the columns were built from; a changed nutrient
    // choice needs new columns before new rows.
    const int firstNutrientColumn = GetColumnCount() - static_cast<int>(keys.size());
    for (int c = 0; c < GetColumnCount(); ++c) {
        std::string text;
        if (c == 0)
            text = title;
        else if (c >= firstNutrientColumn)
            text = nutrientText(keys[static_cast<std::size_t>(c - firstNutrientColumn)]);
        auto* cell = new CXTPReportRecordItemText(QString::fromStdString(text));
        cell->SetSortPriority(priority);
        record->AddItem(cell);
    }
    control->AddRecord(record);
}

// ---------------------------------------------------------------- recipe

CRecipeSpreadsheetReportHandler::CRecipeSpreadsheetReportHandler(bool labelRounded)
    : m_labelRounded(labelRounded)
{
}

CRecipeSpreadsheetReportHandler::~CRecipeSpreadsheetReportHandler() = default;

// Narrows the user's nutrients to those the label prints, but just in label mode and with that
// preference on. The order is kept. Columns and rows both call this, which keeps their keys in
// step.
std::vector<int> CRecipeSpreadsheetReportHandler::GetNutrientKeys() const
{
    std::vector<int> keys = NutrientsToView();
    if (m_labelRounded && ReportPreferences().ShowLabelNutrientsOnly != 0) {
        const std::set<int> printed = LabelNutrients(GetItem(), keys);
        std::erase_if(keys, [&printed](int key) { return printed.count(key) == 0; });
    }
    return keys;
}

// Without a recipe the result is -1, which the percent row treats as missing and leaves blank.
double CRecipeSpreadsheetReportHandler::GetAnalysisValue(int nutrientKey) const
{
    CBaseFoodInterface* recipe = GetItem();
    return recipe != nullptr ? recipe->GetDefaultNutrientValue(nutrientKey, 1, nullptr, nullptr) : -1.0;
}

double CRecipeSpreadsheetReportHandler::GetRecommendationValue(int nutrientKey) const
{
    auto* recipe = dynamic_cast<CRecipe*>(GetItem());
    return recipe != nullptr ? recipe->GetCompareValueFromSource(nutrientKey, 1) : -1.0;
}

// Rebuilds all rows: the serving with its ingredients and yield adjustments beneath it, then the
// whole-recipe total, then the percent row. A failed copy or a document without a recipe leaves
// the grid empty.
void CRecipeSpreadsheetReportHandler::UpdateRecords(CXTPReportControl* control)
{
    // The old rows go first, then each item before the food it was made from, the reverse of the
    // order in which they were created.
    control->ResetContent(false);
    m_reportItem.reset();
    m_reportFood.reset();
    m_totalItem.reset();
    m_totalFood.reset();
    CBaseFoodInterface* recipe = GetItem();
    auto* asRecipe = dynamic_cast<CRecipe*>(recipe);
    if (recipe == nullptr || asRecipe == nullptr)
        return;
    CFoodlistAnalysisScope scope;
    // The report works on a copy: the rows scale it to one serving, and the
    // document's recipe stays as it is.
    m_reportFood = recipe->Clone();
    if (!m_reportFood)
        return;
    // Scales the copy to the raw weight of one serving, in grams. This has to happen before the
    // amount is set to one serving below.
    m_reportItem = CreateRecipeItemForFood(asRecipe->GetRawServingWeight(), kGramMeasure, *m_reportFood);
    if (!m_reportItem)
        return;
    // The copy holds the raw ingredients of one serving now. Its row asks
    // for that serving, so that the cooked yield and the losses count once
    // (the raw grams would be read as grams of the finished recipe).
    CBaseFoodMeasure serving;
    // A copy without a serving measure is asked for as one whole item instead; the copy already
    // holds just one serving, so the quantity is 1 either way.
    m_reportItem->SetAmount(CMeasuredQuantity(
        1.0, m_reportFood->GetMeasureByKey(kServingMeasure, serving) ? kServingMeasure : kWholeItemMeasure));
    // The recipe's row shows one serving; its items show what each brings
    // to that serving.
    CXTPReportRecord* recipeRecord = ItemRecord(*this, *m_reportItem, false, {});
    // The serving's item is new at every rebuild: its row is found again
    // by a key of its own, so that it stays as the user left it.
    if (recipeRecord->GetItemCount() > 0)
        recipeRecord->GetItem(0)->SetItemData(kDocumentRowKey);
    // The recipe's row joins the control before its ingredients are added beneath it.
    control->AddRecord(recipeRecord);
    if (CFoodlist* items = m_reportItem->GetFoodlist()) {
        CFoodlistReport::AddFoodlistRows(*this, control, recipeRecord, *items, false, nullptr);
        recipeRecord->SetExpanded(true);
    }
    // The unrounded report always has these rows; in label mode one preference governs both the
    // adjustments and the total. The adjustments come after the ingredients because they take
    // their position from the number of children already there.
    if (!m_labelRounded || ReportPreferences().ShowTotalRow != 0) {
        for (const int kind : {CYield::kMoisture, CYield::kFat, CYield::kProcessing})
            AddAdjustmentRow(recipeRecord, kind);
        AddTotalRow(control);
    }
    // Filled by GetCompareType, which the condition calls last. If it returns false the recipe is
    // compared with nothing and the row is left out.
    int compareKind = 0;
    if ((!m_labelRounded || ReportPreferences().ShowPercentRecommendationRow != 0) &&
        asRecipe->GetCompareType(compareKind)) {
        // A person compared with is named by no standard profile.
        AddPercentRecommendationRow(control,
                                    PercentRecommendationTitle(compareKind == CCompare::kStandardProfile
                                                                   ? asRecipe->GetCompareItemKey().GetKey()
                                                                   : -1));
    }
}

// Adds a child row below the recipe with the adjustment's title, amount and unit, then what it
// takes from each nutrient. It reads m_reportItem, so that item must already be scaled to one
// serving.
void CRecipeSpreadsheetReportHandler::AddAdjustmentRow(CXTPReportRecord* parent, int kind)
{
    // The serving's copy: its losses are the recipe's, on one serving.
    auto* recipe = m_reportItem != nullptr ? dynamic_cast<CRecipe*>(m_reportItem->GetFood()) : nullptr;
    if (recipe == nullptr)
        return;
    int type = -1;
    double amount = -1;
    int unit = 0;
    if (!recipe->GetYieldAdjustmentValues(kind, type, amount, unit))
        return;
    // A loss of nothing changes nothing; a target of 0 still is one.
    if (!((type == kLossType && amount > 0) || (type == kTargetType && amount >= 0)))
        return;
    // Places the row after its siblings: with 4 ingredients the first adjustment gets 5 and the
    // next 6.
    const int priority = parent->GetChilds()->GetCount() + 1;
    const CPreferences& preferences = ReportPreferences();
    const QColor text = ToQColor(preferences.YieldAdjustmentTextColor);
    const QColor background = ToQColor(preferences.YieldAdjustmentBackgroundColor);
    auto* record = new CXTPReportRecord;
    // Appends one cell per call, so the order of the calls is the order of the columns.
    const auto add = [&](const std::string& caption) {
        auto* cell = new CXTPReportRecordItemText(QString::fromStdString(caption));
        cell->SetSortPriority(priority);
        cell->SetTextColor(text);
        cell->SetBackgroundColor(background);
        record->AddItem(cell);
    };
    add(YieldAdjustmentRowTitle(kind, type));
    add(FormatNumberText(amount, -1, false));
    add(unit == kPercentUnit ? std::string("Percent") : GetMeasureName(unit));
    const std::vector<int> keys = GetNutrientKeys();
    const int firstNutrientColumn = GetColumnCount() - static_cast<int>(keys.size());
    // Continues after the three cells added above. A column that lies before the first nutrient
    // still gets an empty cell, which keeps later amounts under their own headings.
    for (int c = kFirstNutrientColumn; c < GetColumnCount(); ++c) {
        std::string caption;
        if (c >= firstNutrientColumn) {
            const int key = keys[static_cast<std::size_t>(c - firstNutrientColumn)];
            // The serving's amount before any loss, cooked yield applied.
            CNutrientFormatOption whole(1.0, kWholeItemMeasure, CNutrientFormatOption::kApplyCookedYield,
                                        CNutrientFormatOption::kStoredElseComputed);
            const double value = m_reportItem->GetNutrientValue(key, whole);
            const double fraction = kind == CYield::kMoisture ? recipe->GetMoistureLossFraction(key)
                                    : kind == CYield::kFat    ? recipe->GetFatLossFraction(key)
                                                              : recipe->GetProcessingLossFraction(key);
            // An amount of 12 with a fraction of 0.25 loses 3, shown after a minus sign. Both
            // factors are tested as well as the product, because two negative ones, say -1 for
            // missing and -0.2, would multiply to a positive loss.
            const double lost = value * fraction;
            if (value > 0 && fraction > 0 && lost > 0)
                caption = "- " + FormatNumberText(std::fabs(lost), -1, false);
        }
        add(caption);
    }
    parent->GetChilds()->Add(record);
}

// Expects that UpdateRecords has already checked the recipe and cleared the previous total.
void CRecipeSpreadsheetReportHandler::AddTotalRow(CXTPReportControl* control)
{
    // The serving's copy is scaled to one serving: the whole recipe is a
    // copy of its own.
    CBaseFoodInterface* recipe = GetItem();
    m_totalFood = recipe->Clone();
    if (m_totalFood)
        m_totalItem = CreateRecipeItemForFood(1.0, kWholeItemMeasure, *m_totalFood);
    // Also covers a failed clone: UpdateRecords has reset m_totalItem, so it is still null when no
    // new item was made.
    if (!m_totalItem)
        return;
    const int priority = control->GetRecords()->GetCount() + 1;
    // The rows above give one serving; this one the whole recipe, and says so.
    CXTPReportRecord* record = ItemRecord(*this, *m_totalItem, false, kWholeRecipeTotalTitle);
    const QString noData = QString::fromStdString(ReportPreferences().NoDataString);
    for (int c = 0; c < record->GetItemCount(); ++c) {
        CXTPReportRecordItem* cell = record->GetItem(c);
        cell->SetSortPriority(priority);
        // Missing data is recognised by the displayed text, so this has to run after the record is
        // filled. The title cell is passed over.
        if (c > 0 && cell->GetCaption(nullptr) == noData)
            cell->SetTextColor(ToQColor(kNoDataTotalColor));
        cell->SetBackgroundColor(ToQColor(kReportWhite));
    }
    control->AddRecord(record);
}

// Writes the title, a line of column captions, the rows and a closing blank line. Captions are
// escaped here for the given separator and a double quote. Without a control the result is the
// title followed by blank lines.
std::string CSpreadsheetReportHandler::GetTitledReportText(char separator)
{
    CXTPReportControl* control = GetReportControl();
    std::string text = "Spreadsheet\r\n";
    if (control == nullptr)
        return text + "\r\n\r\n";
    const int columns = control->GetColumns()->GetCount();
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            text += separator;
        text += DelimitedField(control->GetColumns()->GetAt(c)->GetCaption().toStdString(), separator, '"');
    }
    text += "\r\n";
    text += Crlf(CUlvoView::GetReportControlText(control, separator, 0, columns, 0));
    return text + "\r\n";
}

// ---------------------------------------------------------------- person

CPersonSpreadsheetReportHandler::CPersonSpreadsheetReportHandler() = default;

CPersonSpreadsheetReportHandler::~CPersonSpreadsheetReportHandler() = default;

// Null when the document holds no person; the methods below test for it.
CPerson* CPersonSpreadsheetReportHandler::GetPerson() const
{
    return dynamic_cast<CPerson*>(m_document.GetPerson());
}

// Hands out the diet log as the report's item, which lets the shared column code treat it like a
// recipe.
CBaseFoodInterface* CPersonSpreadsheetReportHandler::GetItem() const
{
    CPerson* person = GetPerson();
    return person != nullptr ? person->GetDietLog() : nullptr;
}

// Here -1 has two meanings: as a result it marks a missing value, as the day argument it asks for
// the average.
double CPersonSpreadsheetReportHandler::GetAnalysisValue(int nutrientKey) const
{
    CPerson* person = GetPerson();
    if (person == nullptr)
        return -1;
    // A day index outside the log asks for the average per included day.
    CNutrientFormatOption request(1.0, kWholeItemMeasure, CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    return person->GetDailyIntakeValue(nutrientKey, -1, request);
}

double CPersonSpreadsheetReportHandler::GetRecommendationValue(int nutrientKey) const
{
    CPerson* person = GetPerson();
    return person != nullptr ? person->GetRecommendationValue(nutrientKey, CPerson::kOverrideOrCalculated)
                             : -1.0;
}

// True from two included intakes upward. The same test decides whether the average row is added.
bool CPersonSpreadsheetReportHandler::KeepItemCaptions() const
{
    CPerson* person = GetPerson();
    return person != nullptr && person->GetIncludedIntakeCount() > 1;
}

// Rebuilds the log's row with its items, then the average and percent rows. The percent row reads
// the person's own log through GetAnalysisValue, while the average comes from the copy.
void CPersonSpreadsheetReportHandler::UpdateRecords(CXTPReportControl* control)
{
    control->ResetContent(false);
    m_reportItem.reset();
    m_reportFood.reset();
    auto* log = dynamic_cast<CFoodlist*>(GetItem());
    if (log == nullptr)
        return;
    CFoodlistAnalysisScope scope;
    // The report works on a copy of the whole log; the person's stays as it is.
    m_reportFood = log->Clone();
    // The cast of a null clone is null too, so the one test below covers a failed copy as well.
    auto* copy = dynamic_cast<CFoodlist*>(m_reportFood.get());
    if (copy == nullptr)
        return;
    m_reportItem = CreateListItemForFoodlist(1.0, kWholeItemMeasure, *copy);
    if (!m_reportItem)
        return;
    CFoodlistReport::AddItem(*this, control, m_reportItem.get(), true, false, -1, nullptr);
    // The log's item is new at every rebuild: its row is found again by a
    // key of its own, so that it stays as the user left it.
    if (control->GetRecords()->GetCount() > 0) {
        // The control was emptied at the start, so record 0 is the log's own row.
        CXTPReportRecord* logRecord = control->GetRecords()->GetAt(0);
        if (logRecord->GetItemCount() > 0)
            logRecord->GetItem(0)->SetItemData(kDocumentRowKey);
        logRecord->SetExpanded(true);
    }
    if (KeepItemCaptions())
        AddAverageRow(control);
    AddPercentRecommendationRow(control, "% Recommendation");
}

// Needs m_reportItem to be set, as the callback reads it without a test. A missing average, -1,
// leaves the cell blank, while an average of 0 is shown.
void CPersonSpreadsheetReportHandler::AddAverageRow(CXTPReportControl* control)
{
    AddSummaryRow(control, "Average", [this](int key) {
        const double value =
            m_reportItem->GetAverageNutrientValue(key, CNutrientFormatOption::kStoredElseComputed);
        return value > -1 ? FormatNutrientValueText(value, -1, false) : std::string();
    });
}

// ---------------------------------------------------------------- sections

CSpreadsheetReportSection::CSpreadsheetReportSection(CDocumentReportHandler* handler, int id,
                                                     std::string title)
    : CReportControlSection(handler, id, std::move(title), 1, true, true)
{
}

// The user's selection is stored per document type, so without a handler there is nothing to look
// up and the section counts as not selected.
bool CSpreadsheetReportSection::IsSelected(int)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    return handler != nullptr &&
           ReportPreferences().GetSelectedReportSectionIds(handler->GetDocumentType()).HasKey(GetId());
}

void CSpreadsheetReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl())
        control->ShowHeader(true);
}

// Does nothing once the handler is on this control, so both update methods can call it each time.
// It passes no view, and the test keeps it from replacing the view that BeginPrinting supplied for
// the same control.
void CSpreadsheetReportSection::AttachDocument()
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    CSpreadsheetReportHandler& spreadsheet = GetSpreadsheetReportHandler();
    if (handler != nullptr && GetReportControl() != nullptr &&
        spreadsheet.GetReportControl() != GetReportControl())
        spreadsheet.Attach(GetReportControl(), handler->GetDocument(), nullptr);
}

// Attaches unconditionally, unlike AttachDocument, so that the handler has the document and view
// of this print job before the base class starts.
void CSpreadsheetReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                              QWidget* view)
{
    if (GetReportControl() != nullptr)
        GetSpreadsheetReportHandler().Attach(GetReportControl(), document, view);
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

// A refresh replaces the records, and with them the rows the user opened or closed. With a tree
// view control the expansion is copied from that control afterwards; otherwise it is saved before
// and restored after.
void CSpreadsheetReportSection::Refresh(std::uint32_t hint)
{
    CReportControl* control = GetReportControl();
    if (m_treeViewControl != nullptr) {
        CReportControlSection::Refresh(hint);
        MirrorExpandedRows(m_tree, m_treeViewControl, control);
        return;
    }
    // The state has to be taken before the base refresh, while the old rows exist. A token of -1
    // means there were no rows, so the new ones keep their default expansion.
    const int token =
        control != nullptr && control->GetRows()->GetCount() > 0 ? m_tree.SaveTreeState(control) : -1;
    CReportControlSection::Refresh(hint);
    if (token != -1)
        m_tree.RestoreTreeState(control, token);
}

void CSpreadsheetReportSection::UpdateColumns()
{
    AttachDocument();
    if (CReportControl* control = GetReportControl())
        GetSpreadsheetReportHandler().UpdateColumns(control);
}

// Relies on the columns being in place already, since rows get one cell per handler column.
void CSpreadsheetReportSection::UpdateRecords()
{
    AttachDocument();
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    GetSpreadsheetReportHandler().UpdateRecords(control);
    // Comes last because the widths depend on the texts of the new rows.
    FitColumnsToTexts(*control);
}

// Exports with tabs between the fields and ignores its argument.
std::string CSpreadsheetReportSection::GetExportText(int)
{
    return GetSpreadsheetReportHandler().GetTitledReportText('\t');
}

CPersonSpreadsheetReportSection::CPersonSpreadsheetReportSection(CDocumentReportHandler* handler)
    : CSpreadsheetReportSection(handler, kPersonSpreadsheetSection, "Spreadsheet")
{
}

#include "reports/analysis/SpreadsheetReport.h"

#include "app/UlvoApp.h"
#include "app/UlvoView.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ItemHelpers.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/StandardProfile.h"
#include "foundation/text/DisplayText.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/FoodlistReport.h"
#include "reports/framework/RecipeItemsReport.h"
#include "settings/Preferences.h"

namespace {

constexpr int kGramMeasure = 8;
constexpr int kWholeItemMeasure = 99;
// No foodlist item has it.
constexpr int kRecipeRowKey = -1;
constexpr ReportColor kNoDataTotalColor = 0x210CC6; // RGB(198, 12, 33)

const CLabelOptionStore* LabelRules(CBaseFoodInterface* recipe)
{
    return recipe != nullptr ? dynamic_cast<const CLabelOptionStore*>(recipe->GetLabelOption()) : nullptr;
}

bool IsOnLabel(CBaseFoodInterface* recipe, int nutrientKey)
{
    const CLabelOptionStore* rules = LabelRules(recipe);
    return rules != nullptr && rules->HasNutrientRow(nutrientKey);
}

// A record of the handler's columns for the item; the first cell's text is
// replaced by the title when one is given.
CXTPReportRecord* ItemRecord(CReportControlHandler& handler, CFoodlistItem& item, bool keepCaptions,
                             const std::string& title)
{
    auto* record = new CXTPReportRecord;
    for (int c = 0; c < handler.GetColumnCount(); ++c) {
        auto* cell = new CXTPReportRecordItemText;
        record->AddItem(cell);
        if (auto* column = dynamic_cast<CFoodlistColumnProperties*>(handler.GetColumnProperties(c)))
            column->FillRecordItem(item, cell, keepCaptions && c > 0);
    }
    if (!title.empty() && record->GetItemCount() > 0)
        static_cast<CXTPReportRecordItemText*>(record->GetItem(0))->SetValue(QString::fromStdString(title));
    return record;
}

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

std::string PercentRecommendationTitle(int compareKey)
{
    std::string title = "% Recommendation";
    if (const CStandardProfile* profile = FindStandardProfile(compareKey))
        title += std::string(" (") + profile->name + ")";
    return title;
}

CSpreadsheetReportControl::CSpreadsheetReportControl() : CReportControl(nullptr)
{
    SetRowCompareFunc(&CReportControl::CompareRows);
    setAcceptDrops(false);
}

CRecipeSpreadsheetReportHandler::CRecipeSpreadsheetReportHandler(bool labelRounded)
    : m_labelRounded(labelRounded)
{
}

CRecipeSpreadsheetReportHandler::~CRecipeSpreadsheetReportHandler() = default;

CReportControl* CRecipeSpreadsheetReportHandler::CreateReportControl(int)
{
    return new CSpreadsheetReportControl;
}

void CRecipeSpreadsheetReportHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CReportControlHandler::Attach(control, document, view);
    m_document.SetDocument(static_cast<mfc::CDocument*>(document));
}

std::vector<int> CRecipeSpreadsheetReportHandler::GetNutrientKeys() const
{
    std::vector<int> keys;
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

    for (const int key : chosen) {
        if (IsNutrientCategoryKey(key))
            continue;
        if (m_labelRounded && ReportPreferences().ShowLabelNutrientsOnly != 0 && !IsOnLabel(GetItem(), key))
            continue;
        keys.push_back(key);
    }
    return keys;
}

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

void CRecipeSpreadsheetReportHandler::UpdateColumns(CXTPReportControl* control)
{
    std::vector<IColumnProperties*> columns;
    for (const int entry : {kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure}) {
        if (CFoodlistColumnProperties* column = CreateFoodlistDisplayColumn(entry, GetItem()))
            columns.push_back(column);
    }
    for (const int key : GetNutrientKeys()) {
        const bool onLabel = m_labelRounded && IsOnLabel(GetItem(), key);
        auto* column = new CFoodlistNutrientAmtColumnProperties(key, m_labelRounded, onLabel);
        if (m_labelRounded)
            column->SetLabelFood(GetItem());
        columns.push_back(column);
    }
    RebuildColumns(*this, control, std::move(columns), true);
}

void CRecipeSpreadsheetReportHandler::UpdateRecords(CXTPReportControl* control)
{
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
    m_reportItem = CreateRecipeItemForFood(asRecipe->GetRawServingWeight(), kGramMeasure, *m_reportFood);
    if (!m_reportItem)
        return;
    // The recipe's row shows one serving; its items show what each brings
    // to that serving.
    CXTPReportRecord* recipeRecord = ItemRecord(*this, *m_reportItem, false, {});
    // The serving's item is new at every rebuild: its row is found again
    // by a key of its own, so that it stays as the user left it.
    if (recipeRecord->GetItemCount() > 0)
        recipeRecord->GetItem(0)->SetItemData(kRecipeRowKey);
    control->AddRecord(recipeRecord);
    if (CFoodlist* items = m_reportItem->GetFoodlist()) {
        CFoodlistReport::AddFoodlistRows(*this, control, recipeRecord, *items, false, nullptr);
        recipeRecord->SetExpanded(true);
    }
    if (!m_labelRounded || ReportPreferences().ShowTotalRow != 0)
        AddTotalRow(control);
    if (!m_labelRounded || ReportPreferences().ShowPercentRecommendationRow != 0)
        AddPercentRecommendationRow(control);
}

void CRecipeSpreadsheetReportHandler::AddTotalRow(CXTPReportControl* control)
{
    // The serving's copy is scaled to one serving: the whole recipe is a
    // copy of its own.
    CBaseFoodInterface* recipe = GetItem();
    m_totalFood = recipe->Clone();
    if (m_totalFood)
        m_totalItem = CreateRecipeItemForFood(1.0, kWholeItemMeasure, *m_totalFood);
    if (!m_totalItem)
        return;
    const int priority = control->GetRecords()->GetCount() + 1;
    CXTPReportRecord* record = ItemRecord(*this, *m_totalItem, false, "Total");
    const QString noData = QString::fromStdString(ReportPreferences().NoDataString);
    for (int c = 0; c < record->GetItemCount(); ++c) {
        CXTPReportRecordItem* cell = record->GetItem(c);
        cell->SetSortPriority(priority);
        if (c > 0 && cell->GetCaption(nullptr) == noData)
            cell->SetTextColor(ToQColor(kNoDataTotalColor));
        cell->SetBackgroundColor(ToQColor(kReportWhite));
    }
    control->AddRecord(record);
}

void CRecipeSpreadsheetReportHandler::AddPercentRecommendationRow(CXTPReportControl* control)
{
    auto* recipe = dynamic_cast<CRecipe*>(GetItem());
    int kind = 0;
    if (recipe == nullptr || !recipe->GetCompareType(kind))
        return;
    const int priority = control->GetRecords()->GetCount() + 1;
    auto* record = new CXTPReportRecord;
    const std::vector<int> keys = GetNutrientKeys();
    const int firstNutrientColumn = GetColumnCount() - static_cast<int>(keys.size());
    for (int c = 0; c < GetColumnCount(); ++c) {
        std::string text;
        if (c == 0) {
            // A person compared with is named by no standard profile.
            text = PercentRecommendationTitle(
                kind == CCompare::kStandardProfile ? recipe->GetCompareItemKey().GetKey() : -1);
        } else if (c >= firstNutrientColumn) {
            const int key = keys[static_cast<std::size_t>(c - firstNutrientColumn)];
            const double value = GetAnalysisValue(key);
            const double recommended = GetRecommendationValue(key);
            // A missing value or recommendation leaves the cell empty.
            if (recommended > 0 && value >= 0)
                text = FormatNutrientValueText(value / recommended * 100.0, -1, false);
        }
        auto* cell = new CXTPReportRecordItemText(QString::fromStdString(text));
        cell->SetSortPriority(priority);
        record->AddItem(cell);
    }
    control->AddRecord(record);
}

std::string CRecipeSpreadsheetReportHandler::GetTitledReportText(char separator)
{
    CXTPReportControl* control = GetReportControl();
    std::string text = "Spreadsheet\r\n";
    if (control == nullptr)
        return text + "\r\n\r\n";
    const int columns = control->GetColumns()->GetCount();
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            text += separator;
        text += control->GetColumns()->GetAt(c)->GetCaption().toStdString();
    }
    text += "\r\n";
    text += Crlf(CUlvoView::GetReportControlText(control, separator, 0, columns, 0));
    return text + "\r\n";
}

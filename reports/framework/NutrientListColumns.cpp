/*
 * Turns a nutrient key into what one report cell shows: a text, its colours or a bar. A text
 * column's FillRecordItem makes a cell object for the key, applies its properties to the record
 * item and deletes it; a bar column keeps the cell, because the record item then points to it.
 * Apart from the per-100g cell, which is given its value when made, the cells ask the report
 * afresh each time they are read. A value of -1 means missing, and a key of -1 means a row without
 * a nutrient.
 */
#include "reports/framework/NutrientListColumns.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/text/DisplayText.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <memory>

namespace {

constexpr int kGramMeasure = 8;
// Fat, total lipid.
constexpr int kTotalFatKey = 17;
// Both flags travel in one request, so the per-100g figure has cooked yield and losses applied
// together.
constexpr int kYieldAndLosses =
    CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;

const CPreferences& Prefs()
{
    return ReportPreferences();
}

} // namespace

// The key alone decides the heading look, so a category row needs no value for its colours to be
// chosen.
bool CNutrientListColumnItemProperties::IsHeading() const
{
    return IsNutrientCategoryKey(m_nutrientKey);
}

// The cell lives only for this call: the unique_ptr deletes it on return, so the record item must
// not be left pointing to it. When no cell is made the record item stays as it was.
void CNutrientListColumnProperties::FillRecordItem(int nutrientKey, CXTPReportRecordItemText* recordItem,
                                                   bool keepCaptions)
{
    std::unique_ptr<IColumnItemProperties> cell(CreateItemProperties(nutrientKey));
    if (cell) {
        ApplyItemProperties(recordItem, *cell, keepCaptions);
    }
}

// ---------------------------------------------------------------- name

std::string CNutrientListNameColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_NUTRIENTS);
}

// Only unit option 1 asks for names with units; every other value gives the bare name.
std::string CNutrientListNameColumnItemProperties::GetText() const
{
    if (GetNutrientKey() == -1) {
        return {};
    }
    return vdk::GetNutrientDisplayName(GetNutrientKey(), m_unitOption == 1, nullptr);
}

// The replacement name is fixed and carries no unit, even with unit option 1. Other keys, -1
// included, take the inherited path.
std::string CSourceOfCalsFromFatNameColumnItemProperties::GetText() const
{
    return GetNutrientKey() == kTotalFatKey ? "Other Fat" : CNutrientListNameColumnItemProperties::GetText();
}

ReportColor CNutrientListNameColumnItemProperties::GetTextColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingTextColor, Prefs().MultiColNutrientTextColor);
}

ReportColor CNutrientListNameColumnItemProperties::GetBackColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingBkgrndColor, Prefs().MultiColNutrientBkgrndColor);
}

// ---------------------------------------------------------------- value cells

bool CNutrientListProviderColumnItemProperties::IsFlagged() const
{
    // Only the mark is wanted here; the returned value is dropped.
    bool stored = false;
    m_provider.GetDefaultNutrientValue(GetNutrientKey(), stored);
    return stored;
}

std::string CNutrientListValueColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_NUTRIENT_VALUE);
}

std::string CNutrientListValueColumnItemProperties::GetText() const
{
    bool stored = false;
    bool incomplete = false;
    const double value = Provider().GetNutrientValue(GetNutrientKey(), stored, incomplete);
    std::string text;
    // The prefix marks a total that some items could not contribute to: an incomplete 12 reads as
    // more than 12. A missing value (-1) and a value from the food's own stored list never get it.
    if (Prefs().FlagMissingValues && value != -1 && incomplete && !stored) {
        text = "> ";
    }
    return text + FormatNutrientValueText(value, -1, false);
}

ReportColor CNutrientListValueColumnItemProperties::GetTextColor() const
{
    // Headings are tested first, so a category row is never drawn as flagged. The flag comes from
    // the default-measure value, while the text comes from the value on the report's basis.
    if (IsHeading()) {
        return Prefs().MultiColCategoryHeadingTextColor;
    }
    return IsFlagged() ? kFlaggedTextColor : Prefs().MultiColPerSvgTextColor;
}

// A flagged row changes its text colour only; the background follows the ordinary
// heading-or-column choice.
ReportColor CNutrientListValueColumnItemProperties::GetBackColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingBkgrndColor, Prefs().MultiColPerSvgBkgrndColor);
}

std::string CNutrientListRecommendationColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_RECOMMENDATION);
}

std::string CNutrientListRecommendationColumnItemProperties::GetText() const
{
    // The -1 of a report without a recommendation goes to the formatter unchanged, so the look of
    // such a row is decided there.
    return FormatNumberText(Provider().GetRecommendation(GetNutrientKey()), -1, false);
}

ReportColor CNutrientListRecommendationColumnItemProperties::GetTextColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingTextColor, Prefs().MultiColRecommdValuesTextColor);
}

ReportColor CNutrientListRecommendationColumnItemProperties::GetBackColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingBkgrndColor, Prefs().MultiColRecommdValuesBkgrndColor);
}

std::string CNutrientListPercentRecommendationColumnProperties::GetCaption() const
{
    return LoadResourceString(IDS_COLUMN_PERCENT_RECOMMENDATION);
}

std::string CNutrientListPercentRecommendationColumnItemProperties::GetText() const
{
    const double recommendation = Provider().GetRecommendation(GetNutrientKey());
    bool stored = false;
    const double value = Provider().GetDefaultNutrientValue(GetNutrientKey(), stored);
    // Written as a negated comparison so that 0, the -1 for no recommendation and a NaN are all
    // refused before they become the base of the percentage. With 30 against 60 the cell shows 50
    // percent.
    if (value == -1 || !(recommendation > 0)) {
        return {};
    }
    return FormatPercentText(value, recommendation, -1, false, true);
}

ReportColor CNutrientListPercentRecommendationColumnItemProperties::GetTextColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingTextColor, Prefs().MultiColRecommdPercentTextColor);
}

ReportColor CNutrientListPercentRecommendationColumnItemProperties::GetBackColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingBkgrndColor, Prefs().MultiColRecommdPercentBkgrndColor);
}

// The value is computed once, while the cell is made, and stored in it. Without a food it stays
// -1, the missing value. The caller owns the returned cell.
IColumnItemProperties* CNutrientListPer100gColumnProperties::CreateItemProperties(int nutrientKey)
{
    double value = -1;
    bool incomplete = false;
    if (m_food != nullptr) {
        CNutrientFormatOption request(100, kGramMeasure, kYieldAndLosses,
                                      CNutrientFormatOption::kStoredElseComputed);
        value = m_food->GetNutrientValue(nutrientKey, request);
        // GetNutrientValue reports gaps through the request object, so the mark can be read only
        // after the call and from the same object.
        incomplete = request.Incomplete;
    }
    return new CNutrientListPer100gColumnItemProperties(nutrientKey, Provider(), value, incomplete);
}

std::string CNutrientListPer100gColumnItemProperties::GetText() const
{
    std::string text;
    // Here the incomplete mark alone earns the prefix; the cell carries no stored-value mark to
    // weigh against it.
    if (Prefs().FlagMissingValues && m_value != -1 && m_incomplete) {
        text = "> ";
    }
    return text + FormatNutrientValueText(m_value, -1, false);
}

ReportColor CNutrientListPer100gColumnItemProperties::GetTextColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingTextColor, Prefs().MultiColPer100gTextColor);
}

ReportColor CNutrientListPer100gColumnItemProperties::GetBackColor() const
{
    return RowColor(Prefs().MultiColCategoryHeadingBkgrndColor, Prefs().MultiColPer100gBkgrndColor);
}

std::string CNutrientListSourceOfCalsPercentColumnItemProperties::GetText() const
{
    if (GetNutrientKey() == -1) {
        return {};
    }
    const double percent = m_fromFat ? m_report.GetSourceOfCaloriesFromFatPercent(GetNutrientKey())
                                     : m_report.GetSourceOfTotalCaloriesPercent(GetNutrientKey());
    // The share is already a percentage, so it is formatted against 100: 35 stays 35 percent. An
    // unknown share (negative) leaves the cell empty, while a true 0 is still shown.
    return percent >= 0 ? FormatPercentText(percent, 100, -1, false, true) : std::string();
}

// ---------------------------------------------------------------- bars

void CNutrientListBarGraphColumnProperties::FillRecordItem(int nutrientKey,
                                                           CXTPReportRecordItemText* recordItem,
                                                           bool keepCaptions)
{
    std::unique_ptr<IColumnItemProperties> cell(CreateItemProperties(nutrientKey));
    // A null cell and a cell without the bar interface both end here, with the record item
    // untouched and the cell deleted.
    auto* bar = dynamic_cast<IBarGraphColumnItemProperties*>(cell.get());
    if (bar == nullptr) {
        return;
    }
    ApplyItemProperties(recordItem, *cell, keepCaptions);
    // The stored address is that of the bar interface, which can differ from the cell's own
    // address under multiple inheritance. Whoever reads the item data must cast it back to
    // IBarGraphColumnItemProperties.
    recordItem->SetItemData(reinterpret_cast<std::intptr_t>(bar));
    // Ownership passes to the column's bars. Without the release the cell would be deleted on
    // return and the item data would dangle.
    cell.release();
    m_bars.AddBarItem(bar);
}

double CBarGraphReportBarGraphColumnItemProperties::GetBarPercent() const
{
    const int key = GetNutrientKey();
    if (IsNutrientCategoryKey(key)) {
        return 0;
    }
    INutrientListRecommendationReport& provider = m_report.GetValueProvider();
    bool stored = false;
    const double value = provider.GetDefaultNutrientValue(key, stored);
    const double recommendation = provider.GetRecommendation(key);
    // 45 against 60 gives 75, and 90 against 60 gives 150, as nothing caps the result here.
    // Missing or zero values, and a recommendation that is not positive, give 0.
    return recommendation > 0 && value > 0 ? value / recommendation * 100.0 : 0.0;
}

bool CBarGraphReportBarGraphColumnItemProperties::ShowsAdequacy() const
{
    return m_report.ShowsDietAdequacy() && Prefs().ShowDietAdequacy == 1;
}

double CBarGraphReportBarGraphColumnItemProperties::GetAdequacyPercent() const
{
    if (!ShowsAdequacy()) {
        return 0;
    }
    const double adequacy = m_report.GetDietAdequacyValue(GetNutrientKey());
    const double recommendation = m_report.GetValueProvider().GetRecommendation(GetNutrientKey());
    // Scaled to the recommendation like the bar itself, so the two percentages can be compared: an
    // adequacy of 45 against 60 lies at 75.
    return adequacy >= 0 && recommendation > 0 ? adequacy * 100.0 / recommendation : 0.0;
}

std::pair<ReportColor, int> CBarGraphReportBarGraphColumnItemProperties::GetBarColor() const
{
    const int key = GetNutrientKey();
    // Energy and the carbohydrate totals have no adequacy to measure against.
    const bool exempt = key == 0 || key == 2 || key == 129 || key == 1004 || key == 1005 || key == 1015;
    if (ShowsAdequacy() && !exempt) {
        const double percent = GetBarPercent();
        const double adequacy = GetAdequacyPercent();
        if (percent >= 0) {
            // The adequacy test must come before the test against 100. With adequacy at 75, a bar
            // of 50 gets index 5, one of 80 index 3 and one of 100 index 1; if adequacy lies at
            // 120, a bar of 110 still gets index 5.
            if (percent < adequacy) {
                return {kFlaggedTextColor, 5};
            }
            if (percent < 100) {
                return {0x00FFFF, 3};
            }
            return {0x39A218, 1};
        }
    }
    // Used for the exempt keys and whenever adequacy is not shown.
    return {0xC60000, 4};
}

double CSourceOfCalsPercentBarGraphColumnItemProperties::GetBarPercent() const
{
    if (GetNutrientKey() == -1) {
        // Negative rather than 0, so a row without a nutrient differs from a source with no share.
        // The report's own negative for unknown is passed on as well.
        return -1;
    }
    return m_fromFat ? m_report.GetSourceOfCaloriesFromFatPercent(GetNutrientKey())
                     : m_report.GetSourceOfTotalCaloriesPercent(GetNutrientKey());
}

std::pair<ReportColor, int> CSourceOfCalsPercentBarGraphColumnItemProperties::GetBarColor() const
{
    if (GetNutrientKey() == -1) {
        // A row without a nutrient is white with index -1, and the report is not asked about it.
        return {kReportWhite, -1};
    }
    return m_fromFat ? m_report.GetSourceOfCaloriesFromFatColor(GetNutrientKey())
                     : m_report.GetSourceOfTotalCaloriesColor(GetNutrientKey());
}

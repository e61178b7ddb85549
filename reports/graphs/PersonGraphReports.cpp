/*
 * Supplies a person's data to the shared bar graph, pie chart, single-nutrient and MyPlate reports
 * by overriding their hooks. The bar graph and MyPlate handlers ask the document's person for
 * daily intake and recommendations, and answer -1 when there is no person. The pie chart and the
 * single-nutrient report work on the person's food list instead. For the bars, percentages pass
 * through DietAdequacyColor, which turns them into a colour and a verdict. The methods fetch the
 * person or the list again at each call and keep no result between calls.
 */
#include "reports/graphs/PersonGraphReports.h"

#include "app/ItemDocuments.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ItemHelpers.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "persons/Person.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/ColumnProperties.h"
#include "settings/Preferences.h"

#include <new>

KORVANA_IMPLEMENT_DYNCREATE(CPersonBarGraphReportView, CBarGraphReportView)
KORVANA_IMPLEMENT_DYNCREATE(CPersonCaloriesAndFatsBarGraphReportView, CCaloriesAndFatsBarGraphReportView)
KORVANA_IMPLEMENT_DYNCREATE(CPersonCaloriesAndFatsPieChartView, CRecipeCaloriesAndFatsPieChartView)
KORVANA_IMPLEMENT_DYNCREATE(CPersonSingleNutrientReportView, CSingleNutrientReportView)
KORVANA_IMPLEMENT_DYNCREATE(CPersonMyPyramidReportView, CMyPyramidReportView)

namespace {

// ReportColor holds red in the lowest byte and blue in the highest, the reverse of the usual web
// order: 0x39A218 is blue 0x39 (57), green 0xA2 (162) and red 0x18 (24).
constexpr ReportColor kNoAssessmentBlue = 0xC60000;  // RGB(0, 0, 198)
constexpr ReportColor kAdequateGreen = 0x39A218;     // RGB(24, 162, 57)
constexpr ReportColor kImprovementYellow = 0x00FFFF; // RGB(255, 255, 0)
constexpr ReportColor kInadequateRed = kFlaggedTextColor;
constexpr int kWholeItemMeasure = 99;
constexpr int kLabelAdultUS = 100;
constexpr int kLabelAdultCanada = 4700;

// Energy and the carbohydrate totals.
bool IsNeverAssessed(int key)
{
    return key == 0 || key == 2 || key == 129 || key == 1004 || key == 1005 || key == 1015;
}

// The fats, cholesterol and sodium: what matters is staying below the amount.
bool IsToLimit(int key)
{
    return key == 17 || key == 18 || key == 19 || key == 20 || key == 22 || key == 60;
}

} // namespace

// The order of the tests decides the result: a nutrient that is never assessed stays blue whatever
// its amounts, and a known requirement takes precedence over the limit rule. Both percentages must
// be on the same scale, where 100 is the full recommendation.
std::pair<ReportColor, int> DietAdequacyColor(int nutrientKey, double percent, double requirementPercent)
{
    // A negative percent means there is no value to judge, so it must not fall through and be
    // rated as a very low intake.
    if (IsNeverAssessed(nutrientKey) || percent < 0)
        return {kNoAssessmentBlue, kNoAssessment};
    // With a requirement of 80, an intake of 70 is red, 90 is yellow and 100 is green. A
    // requirement of 100 or more leaves no yellow band: at 120, an intake of 110 is red and 120 is
    // green.
    if (requirementPercent > 0) {
        if (percent < requirementPercent)
            return {kInadequateRed, kNeedsImprovement};
        if (percent < 100)
            return {kImprovementYellow, kProbablyNeedsImprovement};
        return {kAdequateGreen, kLikelyAdequate};
    }
    // Exactly 100 counts as adequate both here and below. For a nutrient to limit, 101 is already
    // red.
    if (IsToLimit(nutrientKey))
        return percent <= 100 ? std::pair{kAdequateGreen, static_cast<int>(kLikelyAdequate)}
                              : std::pair{kInadequateRed, static_cast<int>(kNeedsImprovement)};
    // Without a requirement, an intake below 100 cannot be called inadequate, so 99 gives the
    // neutral blue and no assessment instead of red.
    return percent >= 100 ? std::pair{kAdequateGreen, static_cast<int>(kLikelyAdequate)}
                          : std::pair{kNoAssessmentBlue, static_cast<int>(kNoAssessment)};
}

// When adequacy is not shown, all bars get the same blue and the percentages are not looked at.
std::pair<ReportColor, int> CPersonDietAdequacyBarGraphColumnItemProperties::GetBarColor() const
{
    if (!ShowsAdequacy())
        return {kNoAssessmentBlue, kNoAssessment};
    return DietAdequacyColor(GetNutrientKey(), GetBarPercent(), GetAdequacyPercent());
}

// The cast gives null both for a missing person and for an object of another type, so callers need
// just one null test.
CPerson* PersonOf(CReportPersonDocumentHandler& handler)
{
    return dynamic_cast<CPerson*>(handler.GetPerson());
}

// ---------------------------------------------------------------- bar graph

double CPersonBarGraphReportHandler::GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete)
{
    CPerson* person = GetPerson();
    storedValue = false;
    // This return leaves incomplete as the caller set it, so a caller that reads the flag has to
    // initialise it first.
    if (person == nullptr)
        return -1;
    CNutrientFormatOption request(1, kWholeItemMeasure, 0, CNutrientFormatOption::kStoredElseComputed);
    const double value = person->GetDailyIntakeValue(nutrientKey, -1, request);
    // Read after the intake call, so that whatever the call records in the request reaches the
    // caller.
    incomplete = request.Incomplete;
    return value;
}

double CPersonBarGraphReportHandler::GetDefaultNutrientValue(int nutrientKey, bool& storedValue)
{
    bool incomplete = false;
    return GetNutrientValue(nutrientKey, storedValue, incomplete);
}

double CPersonBarGraphReportHandler::GetRecommendation(int nutrientKey)
{
    CPerson* person = GetPerson();
    return person != nullptr ? person->GetRecommendationValue(nutrientKey, CPerson::kOverrideOrCalculated)
                             : -1;
}

double CPersonBarGraphReportHandler::GetEARValue(int nutrientKey)
{
    CPerson* person = GetPerson();
    return person != nullptr ? person->GetEARValue(nutrientKey) : -1;
}

// Like CreateBarColumn, gives null instead of throwing when the allocation fails. The column works
// on this handler through a reference, so the handler must outlive it.
IColumnProperties* CPersonBarGraphReportHandler::CreateValueColumn()
{
    return new (std::nothrow) CNutrientListValueColumnProperties(*this);
}

IColumnProperties* CPersonBarGraphReportHandler::CreateBarColumn()
{
    return new (std::nothrow) CPersonDietAdequacyBarGraphColumnProperties(*this);
}

std::string CPersonBarGraphReportView::GetSubjectText()
{
    CPerson* person = m_handler.GetPerson();
    if (person == nullptr)
        return {};
    CFoodlist* diet = person->GetFoodlist();
    // One included item, none, or no list at all falls through to the person's name; an average is
    // announced from two items on.
    if (diet != nullptr && diet->GetIncludedItemCount() >= 2)
        return "Average of selected days";
    return person->GetNameOfKind(0);
}

std::string CPersonBarGraphReportView::GetComparisonText()
{
    auto* document = dynamic_cast<CBaseFoodDocument*>(GetDocument());
    return document != nullptr ? document->GetItemName() : std::string();
}

// ---------------------------------------------------------------- pie charts

CBaseFoodInterface* CPersonCaloriesAndFatsPieChartView::GetChartedItem() const
{
    // The base class finds the person; the chart needs the foods, so this goes one step further to
    // the food list, which may be null.
    CBaseFoodInterface* person = CRecipeCaloriesAndFatsPieChartView::GetChartedItem();
    return person != nullptr ? person->GetFoodlist() : nullptr;
}

// ---------------------------------------------------------------- single nutrient

std::unique_ptr<CFoodlistItem>
CPersonSingleNutrientReportHandler::CreateAnalysisItem(std::unique_ptr<CBaseFoodInterface>& copy)
{
    CFoodlist* diet = m_document.GetFoodlist();
    if (diet == nullptr)
        return nullptr;
    // The item is built on a clone that the caller owns through copy, not on the person's own
    // list. If the cast fails, copy stays filled although the result is null, so success is judged
    // by the result.
    copy = diet->Clone();
    auto* log = dynamic_cast<CFoodlist*>(copy.get());
    if (log == nullptr)
        return nullptr;
    return CreateListItemForFoodlist(1, kWholeItemMeasure, *log);
}

std::unique_ptr<CFoodlistItem>
CPersonSingleNutrientReportHandler::CreateTotalItem(std::unique_ptr<CBaseFoodInterface>& copy)
{
    // The analysis item already stands for the whole log.
    return CreateAnalysisItem(copy);
}

// Appends an average row, but just for two or more included items, since the average of a single
// one would repeat its amount.
void CPersonSingleNutrientReportHandler::AddSummaryRows(CXTPReportControl* control,
                                                        CFoodlistItem& analysisItem)
{
    CFoodlist* diet = m_document.GetFoodlist();
    if (diet == nullptr || diet->GetIncludedItemCount() <= 1)
        return;
    // Each column gets a text cell first, which is what makes the casts to the text item type
    // below valid.
    auto* record = new CXTPReportRecord;
    for (int c = 0; c < GetColumnCount(); ++c)
        record->AddItem(new CXTPReportRecordItemText);
    static_cast<CXTPReportRecordItemText*>(record->GetItem(0))->SetValue(QStringLiteral("Average"));
    const double average = analysisItem.GetAverageNutrientValue(GetNutrientKey(), 1);
    constexpr int kAmountColumn = 3;
    // An average of -1 or less leaves the amount cell blank, so that a missing value is not shown
    // as a number. The count test covers a layout with too few columns.
    if (average > -1 && record->GetItemCount() > kAmountColumn)
        static_cast<CXTPReportRecordItemText*>(record->GetItem(kAmountColumn))
            ->SetValue(QString::fromStdString(FormatNutrientValueText(average, -1, false)));
    // Counted before the record is added: with 7 rows present, each cell gets priority 8, the same
    // number whichever column is sorted.
    const int priority = control->GetRecords()->GetCount() + 1;
    for (int c = 0; c < record->GetItemCount(); ++c) {
        record->GetItem(c)->SetSortPriority(priority);
        record->GetItem(c)->SetBackgroundColor(Qt::white);
    }
    control->AddRecord(record);
}

// ---------------------------------------------------------------- MyPlate

std::vector<std::string> BuildPersonProfileLines(const CPerson& person, bool metric, int decimals)
{
    // The lines have a fixed order: gender, age, height, weight, activity level, BMI. There are
    // six in both unit systems, so a reader may rely on their positions.
    const CPersonProfile& profile = person.GetProfile();
    std::vector<std::string> lines;
    lines.push_back(vdk::GetGenderInfo(profile.GetGender().GetRawValue()).GetName());
    lines.push_back(profile.GetAge().GetYearsText() + " Yrs.");
    std::string first;
    std::string second;
    // The metric height comes from the second part alone, while the other form uses both, as in "5
    // ft. 7 in.".
    if (metric) {
        profile.GetHeight().GetTextParts(1, first, second);
        lines.push_back(second + " cm");
    } else {
        profile.GetHeight().GetTextParts(0, first, second);
        lines.push_back(first + " ft. " + second + " in.");
    }
    lines.push_back(FormatNumberText(profile.GetCurrentWeight().Get(metric ? 1 : 0), decimals, false) +
                    (metric ? " kg" : " lb."));
    lines.push_back(vdk::GetActivityLevelInfo(profile.GetActivityLevel().GetValue()).GetName());
    const double bmi = profile.GetBMI();
    // A BMI of -1 keeps its label with nothing after it, so the number of lines does not change.
    lines.push_back("BMI: " + (bmi == -1 ? std::string() : FormatNumberText(bmi, decimals, false)));
    return lines;
}

double CPersonMyPyramidReportHandler::GetCalorieLevel(std::vector<std::string>* profileLines)
{
    CPerson* person = PersonOf(m_document);
    if (person == nullptr)
        return -1;
    // Filled before the level is worked out, so the caller gets the profile texts even when the
    // result is -1.
    if (profileLines != nullptr) {
        const CPreferences& prefs = ReportPreferences();
        *profileLines =
            BuildPersonProfileLines(*person, prefs.StandardOfMeasure == 1, prefs.NumberOfDecimals);
    }
    double level = person->GetRecommendationValue(0, CPerson::kOverrideOrCalculated);
    const int standard = person->GetProfile().GetStandardProfileKey();
    // The 2000 replaces only a missing or zero recommendation of these two profiles; a
    // recommendation of 1800 is kept. For other profiles, zero or less ends as -1.
    if (level <= 0 && (standard == kLabelAdultUS || standard == kLabelAdultCanada))
        level = 2000;
    return level > 0 ? level : -1;
}

// Uses the same request as the bar graph, so both reports start from the same daily intake. A
// negative result marks the group as not measured, which is different from an intake of 0.
double CPersonMyPyramidReportHandler::GetIntake(int nutrientKey)
{
    CPerson* person = PersonOf(m_document);
    if (person == nullptr)
        return -1;
    CNutrientFormatOption request(1, kWholeItemMeasure, 0, CNutrientFormatOption::kStoredElseComputed);
    return person->GetDailyIntakeValue(nutrientKey, -1, request);
}

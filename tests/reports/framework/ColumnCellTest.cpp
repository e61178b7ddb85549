// The shared fill step, the separator, and the cells of the nutrient-list,
// exercise-list and clinical-list columns: texts, colours and item data as
// the user's settings and the rows ask.

#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "persons/BaseExercise.h"
#include "persons/ExerciseDay.h"
#include "persons/ExerciseListItem.h"
#include "persons/ExerciseLog.h"
#include "persons/PersonTrackingItem.h"
#include "reports/framework/ClinicalListColumns.h"
#include "reports/framework/ExerciseListColumns.h"
#include "reports/framework/ExerciseListReport.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/NutrientListColumns.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using reports_test::ReportPreferencesScope;

namespace {

std::string Text(const CXTPReportRecordItemText& item)
{
    return item.GetValue().toStdString();
}

// A cell that answers what it was given.
class FixedCell : public CColumnItemProperties
{
public:
    FixedCell(std::string text, ReportColor text_color, ReportColor back)
        : m_text(std::move(text)), m_textColor(text_color), m_back(back)
    {
    }
    std::string GetText() const override { return m_text; }
    ReportColor GetTextColor() const override { return m_textColor; }
    ReportColor GetBackColor() const override { return m_back; }
    // Returning false means the cell has no font of its own. When it has one, lfHeight is the one
    // member written here, so the rest of the LOGFONT stays as the caller passed it.
    bool GetFont(LOGFONT& font) const override
    {
        if (m_fontHeight == 0) {
            return false;
        }
        font.lfHeight = m_fontHeight;
        return true;
    }
    int m_fontHeight = 0;

private:
    std::string m_text;
    ReportColor m_textColor;
    ReportColor m_back;
};

// The smallest concrete column: the three overrides return fixed values, and the using declaration
// makes ApplyItemProperties public here, so the tests can call the fill step directly without a
// report or a row.
class ApplyingColumn : public CColumnProperties
{
public:
    std::string GetCaption() const override { return "c"; }
    int GetWidth() const override { return 10; }
    int GetAlignment() const override { return 0; }
    using CColumnProperties::ApplyItemProperties;
};

// The three fills share one column on purpose. Text belongs to the item and is written once,
// colours are written on each fill here, and the font belongs to the column, which holds on to the
// first one it is given. A new column per fill would hide that last rule.
TEST(ColumnFill, TextGoesOnlyIntoEmptyItemsWhileColoursAndTheFirstFontAlwaysApply)
{
    ApplyingColumn column;
    CXTPReportRecordItemText item;
    // ReportColor keeps red in its lowest byte, so 0x0000FF is expected as QColor(255, 0, 0) and,
    // further down, 0xFF0000 as QColor(0, 0, 255). Swapping the byte order in the conversion would
    // break these checks.
    column.ApplyItemProperties(&item, FixedCell("first", 0x0000FF, 0x00FF00), false);
    EXPECT_EQ(Text(item), "first");
    EXPECT_EQ(item.GetTextColor(), QColor(255, 0, 0));
    EXPECT_EQ(item.GetBackgroundColor(), QColor(0, 255, 0));
    EXPECT_FALSE(item.GetFont().has_value());

    // A second fill with another text changes the colours only.
    FixedCell second("second", 0xFF0000, 0x000000);
    // A negative lfHeight gives the character height in its magnitude, so -20 has to arrive as a
    // pixel size of 20.
    second.m_fontHeight = -20;
    column.ApplyItemProperties(&item, second, false);
    EXPECT_EQ(Text(item), "first");
    EXPECT_EQ(item.GetTextColor(), QColor(0, 0, 255));
    ASSERT_TRUE(item.GetFont().has_value());
    EXPECT_EQ(item.GetFont()->pixelSize(), 20);

    // Keep-captions: colours but no text; later cells reuse the column's first font.
    CXTPReportRecordItemText kept;
    FixedCell third("third", 0x00FF00, 0x0000FF);
    // This height differs from the second cell's, so the result shows which font was used: 20 is
    // the one the column already holds, 40 would mean the new cell had replaced it.
    third.m_fontHeight = -40;
    column.ApplyItemProperties(&kept, third, true);
    EXPECT_EQ(Text(kept), "");
    EXPECT_EQ(kept.GetBackgroundColor(), QColor(255, 0, 0));
    EXPECT_EQ(kept.GetFont()->pixelSize(), 20);
}

TEST(ColumnFill, SeparatorCellsAreEmptyAndWhiteOnWhite)
{
    CSeparatorColumnProperties separator;
    EXPECT_TRUE(separator.IsSeparator());
    EXPECT_EQ(separator.GetWidth(), 10);
    // Both values of the flag must give the same cell. The separator has no text to hold back, and
    // its white colours do not depend on the flag.
    for (bool keep : {false, true}) {
        CXTPReportRecordItemText item;
        separator.FillSeparatorItem(&item, keep);
        EXPECT_EQ(Text(item), "");
        EXPECT_EQ(item.GetTextColor(), QColor(255, 255, 255));
        EXPECT_EQ(item.GetBackgroundColor(), QColor(255, 255, 255));
    }
}

// ---------------------------------------------------------------- nutrient list

struct ProviderValue
{
    double value = -1;
    bool stored = false;
    bool incomplete = false;
    double recommendation = -1;
    double adequacy = -1;
};

// One object plays both report roles and answers from one map, so a bar graph column and a value
// column see the same numbers. The map is public, and tests change it between fills to move the
// columns from one case to the next.
class FakeReport : public INutrientListRecommendationReport, public INutrientListBarGraphReport
{
public:
    double GetNutrientValue(int key, bool& stored, bool& incomplete) override
    {
        // operator[] adds a default entry for a key that was not set, so an unknown nutrient
        // answers -1 with both flags false instead of failing.
        stored = values[key].stored;
        incomplete = values[key].incomplete;
        return values[key].value;
    }
    double GetDefaultNutrientValue(int key, bool& stored) override
    {
        stored = values[key].stored;
        return values[key].value;
    }
    double GetRecommendation(int key) override { return values[key].recommendation; }
    // The bar graph side gets its values and recommendations through this provider. Returning the
    // object itself leads those calls back to the same map that holds the adequacy values.
    INutrientListRecommendationReport& GetValueProvider() override { return *this; }
    bool ShowsDietAdequacy() const override { return person; }
    double GetDietAdequacyValue(int key) override { return values[key].adequacy; }

    std::map<int, ProviderValue> values;
    bool person = true;
};

constexpr int kProtein = 1;
constexpr int kEnergy = 0;
constexpr int kHeading = 60001;

// The "> " mark needs three things together: an incomplete value, the switch on, and a value that
// is not stored. A stored value takes the flagged text colour instead, and a missing one shows
// "--" without a mark even though its incomplete flag is set.
TEST(NutrientListCells, ValueTextsMarkIncompleteValuesUnlessStored)
{
    ReportPreferencesScope scope;
    FakeReport report;
    CNutrientListValueColumnProperties column(report);
    const struct
    {
        const char* name;
        ProviderValue given;
        int flag;
        const char* text;
        ReportColor textColor;
    } cases[] = {
        {"complete", {12.34, false, false}, 1, "12.3", 0},
        {"incomplete", {12.34, false, true}, 1, "> 12.3", 0},
        {"incomplete, switch off", {12.34, false, true}, 0, "12.3", 0},
        {"stored carries no mark", {5, true, true}, 1, "5.0", kFlaggedTextColor},
        {"missing", {-1, false, true}, 1, "--", 0},
    };
    scope.preferences.MultiColPerSvgTextColor = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The column was built before this entry existed and is reused for all cases, so it has to
        // ask the report again on each fill. Keeping a value from an earlier fill would make the
        // later cases fail.
        report.values[kProtein] = c.given;
        scope.preferences.FlagMissingValues = c.flag;
        // A new item is needed for each case, because the fill step writes text only into an empty
        // item and a reused one would keep the first case's text.
        CXTPReportRecordItemText item;
        column.FillRecordItem(kProtein, &item, false);
        EXPECT_EQ(Text(item), c.text);
        EXPECT_EQ(FromQColor(item.GetTextColor()), c.textColor);
    }
}

TEST(NutrientListCells, HeadingRowsTakeTheHeadingColoursAndRecommendationsNeedAReport)
{
    ReportPreferencesScope scope;
    scope.preferences.MultiColCategoryHeadingTextColor = 0x112233;
    scope.preferences.MultiColCategoryHeadingBkgrndColor = 0x445566;
    scope.preferences.MultiColRecommdValuesBkgrndColor = 0x778899;
    FakeReport report;
    // A value of 25 against a recommendation of 50 gives the expected "50.0%" in the percent
    // column and "50.0" in the recommendation column. Adequacy is left at its default.
    report.values[kProtein] = {25, false, false, 50};
    report.values[kHeading] = {};
    CNutrientListRecommendationColumnProperties recommendation(report);
    CNutrientListPercentRecommendationColumnProperties percent(report);
    CNutrientListValueColumnProperties value(report);

    CXTPReportRecordItemText cell;
    percent.FillRecordItem(kProtein, &cell, false);
    EXPECT_EQ(Text(cell), "50.0%");
    CXTPReportRecordItemText rcmd;
    recommendation.FillRecordItem(kProtein, &rcmd, false);
    EXPECT_EQ(Text(rcmd), "50.0");
    EXPECT_EQ(FromQColor(rcmd.GetBackgroundColor()), 0x778899u);

    // The heading colours win over a column's own. The recommendation column has just painted a
    // nutrient row with 0x778899, yet its heading cell must have 0x445566 like the other two.
    for (CNutrientListColumnProperties* column :
         std::initializer_list<CNutrientListColumnProperties*>{&recommendation, &percent, &value}) {
        CXTPReportRecordItemText heading;
        column->FillRecordItem(kHeading, &heading, false);
        EXPECT_EQ(FromQColor(heading.GetTextColor()), 0x112233u);
        EXPECT_EQ(FromQColor(heading.GetBackgroundColor()), 0x445566u);
    }
    // An ingredient report has no recommendations: empty cells.
    report.values[kProtein].recommendation = -1;
    CXTPReportRecordItemText none;
    percent.FillRecordItem(kProtein, &none, false);
    CXTPReportRecordItemText noneRcmd;
    recommendation.FillRecordItem(kProtein, &noneRcmd, false);
    EXPECT_EQ(Text(none), "");
    EXPECT_EQ(Text(noneRcmd), "");
}

// Adequacy is compared before the 100 percent line: a bar below its adequacy is red, otherwise it
// is yellow under 100 and green from 100 up. That is why 100 percent with an adequacy of 110 is
// red. Energy, a report without a person and a switched-off setting skip the bands and give blue.
TEST(NutrientListCells, AdequacyBandsColourThePersonsBars)
{
    ReportPreferencesScope scope;
    scope.preferences.ShowDietAdequacy = 1;
    FakeReport report;
    const ReportColor red = 0x210CC6;
    const ReportColor yellow = 0x00FFFF;
    const ReportColor green = 0x39A218;
    const ReportColor blue = 0xC60000;
    const struct
    {
        const char* name;
        int key;
        double percent;
        double adequacy;
        bool person;
        int showAdequacy;
        ReportColor color;
        int style;
    } cases[] = {
        {"below its adequacy", kProtein, 80, 90, true, 1, red, 5},
        {"above adequacy, below 100", kProtein, 95, 90, true, 1, yellow, 3},
        {"at 100", kProtein, 100, 90, true, 1, green, 1},
        {"above 100 and adequacy", kProtein, 120, 90, true, 1, green, 1},
        {"100 but adequacy higher", kProtein, 100, 110, true, 1, red, 5},
        {"energy stays blue", kEnergy, 80, 90, true, 1, blue, 4},
        {"a recipe report", kProtein, 80, 90, false, 1, blue, 4},
        {"adequacy switched off", kProtein, 80, 90, true, 0, blue, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report.person = c.person;
        scope.preferences.ShowDietAdequacy = c.showAdequacy;
        // With a recommendation of 50, half of a percentage is the matching amount. For 80 and 90
        // the value is 40 and the adequacy 45, and 40 / 50 gives the 80 percent that the bar must
        // report. The adequacy is stored as an amount too, not as a percentage.
        report.values[c.key] = {c.percent / 2, false, false, 50, c.adequacy / 2};
        // The bar is made after the report and the settings are in place for the case, so the
        // checks hold whether it reads them when built or when asked.
        CBarGraphReportBarGraphColumnItemProperties bar(c.key, report);
        EXPECT_DOUBLE_EQ(bar.GetBarPercent(), c.percent);
        EXPECT_EQ(bar.GetBarColor(), std::make_pair(c.color, c.style));
    }
    // A heading has no bar; the fill keeps each bar with its column and
    // leaves it in the record item.
    CDietAdequacyBarGraphColumnProperties column(report);
    // The heading gets real numbers, 10 against 5, which would make a bar of 200 percent. The
    // expected 0 therefore comes from the row being a heading and not from missing data.
    report.values[kHeading] = {10, false, false, 5};
    CXTPReportRecordItemText heading;
    column.FillRecordItem(kHeading, &heading, false);
    IBarGraphColumnItemProperties* bar = GetBarItem(&heading);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetNutrientKey(), kHeading);
    EXPECT_EQ(bar->GetBarPercent(), 0);
    CXTPReportRecordItemText second;
    column.FillRecordItem(kProtein, &second, false);
    // Two fills leave two bars, so the heading's zero-length bar is counted as well. The items are
    // declared after the column and go away before it, so the column's bars outlive the items that
    // use them.
    EXPECT_EQ(column.GetBars().GetBarCount(), 2);
}

// ---------------------------------------------------------------- exercise list

TEST(ExerciseListCells, FormatMinutesWritesHoursAndTwoDigitsOfMinutes)
{
    // Hours are the whole part of minutes / 60 and the remainder is padded to two digits: 75 gives
    // 1 and 15, 9 gives 0 and "09". Hours are not padded or limited to one digit, as 600 shows,
    // and -1 gives an empty text.
    for (const auto& [minutes, text] : std::initializer_list<std::pair<int, const char*>>{
             {75, "1:15"}, {9, "0:09"}, {120, "2:00"}, {61, "1:01"}, {0, "0:00"}, {600, "10:00"}, {-1, ""}}) {
        EXPECT_EQ(FormatMinutes(minutes), text) << minutes;
    }
}

TEST(ExerciseListCells, DurationsAndCaloriesAndTheRowColoursOfEachKind)
{
    ReportPreferencesScope scope;
    scope.preferences.ActivityTextColor = 0x010203;
    scope.preferences.ActivityBackgroundColor = 0x040506;
    scope.preferences.ExerciseDayTextColor = 0x070809;
    scope.preferences.ExerciseDayBackgroundColor = 0x0A0B0C;
    CExerciseListItemDurationColumnProperties duration;
    EXPECT_EQ(duration.GetCaption(), "Duration");
    // The column differs from FormatMinutes at zero: FormatMinutes(0) writes "0:00", while a row
    // with a duration of 0 has an empty cell.
    for (const auto& [minutes, text] : std::initializer_list<std::pair<int, const char*>>{
             {75, "1:15"}, {9, "0:09"}, {120, "2:00"}, {60, "1:00"}, {61, "1:01"}, {0, ""}, {-1, ""}}) {
        SCOPED_TRACE(minutes);
        CExerciseDayItem item(CItemKey(2'000'100, 1, CActivity::kDataType));
        auto activity = std::make_unique<CActivity>(CItemKey(2'000'100, 1, CActivity::kDataType));
        activity->SetMETs(4);
        // The item takes ownership of the activity. The object also decides the row's colours:
        // with an activity set the cell uses the activity colours, and without one, as in the last
        // part of this test, the row counts as not loaded.
        item.SetReferencedObject(std::move(activity));
        item.SetDuration(minutes);
        CXTPReportRecordItemText cell;
        duration.FillRecordItem(item, &cell, false);
        EXPECT_EQ(Text(cell), text);
        EXPECT_EQ(cell.GetItemData(), item.GetPrimaryKey());
        EXPECT_EQ(FromQColor(cell.GetBackgroundColor()), 0x040506u);
    }

    // An activity of 4 METs for 30 minutes at 1.5 kcal per minute at rest.
    CExerciseDayItem activityRow(CItemKey(2'000'100, 1, CActivity::kDataType));
    auto activity = std::make_unique<CActivity>(CItemKey(2'000'100, 1, CActivity::kDataType));
    activity->SetMETs(4);
    activity->SetName("Cycling");
    activityRow.SetReferencedObject(std::move(activity));
    activityRow.SetDuration(30);
    // The rate at rest is handed to the calorie columns and not kept in the row, so the expected
    // texts below must be worked out with the same rate.
    const double rate = 1.5;
    CExerciseListItemMetsColumnProperties mets;
    CExerciseListItemREECaloriesColumnProperties resting(rate);
    CExerciseListItemActivityCaloriesColumnProperties net(rate);
    CExerciseListItemTotalCaloriesColumnProperties total(rate);
    CExerciseListItemNameColumnProperties name;
    EXPECT_TRUE(name.IsTreeColumn());
    EXPECT_EQ(name.GetCaption(), "Item Name");
    // The calorie texts are built from the row's own methods, so these cases check that each
    // column asks for the right figure and formats it with one decimal. They do not check the
    // calorie formula itself.
    const struct
    {
        CExerciseListColumnProperties* column;
        std::string text;
    } cells[] = {
        {&name, "Cycling"},
        {&mets, "4.0"},
        {&resting, FormatNumberText(activityRow.GetRestingCalories(rate), 1, false)},
        {&net, FormatNumberText(activityRow.GetNetCalories(rate), 1, false)},
        {&total, FormatNumberText(activityRow.GetTotalCalories(rate), 1, false)},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column->GetCaption());
        CXTPReportRecordItemText cell;
        c.column->FillRecordItem(activityRow, &cell, false);
        EXPECT_EQ(Text(cell), c.text);
        EXPECT_EQ(FromQColor(cell.GetTextColor()), 0x010203u);
    }
    // If total and resting calories were equal, the table above could not tell one column from the
    // other, so the figures must differ in the expected direction.
    EXPECT_GT(activityRow.GetTotalCalories(rate), activityRow.GetRestingCalories(rate));

    // An exercise day has the day colours; an item that could not be loaded
    // is black on the not-loaded colour with no-data calorie texts.
    CExerciseLogItem dayRow(CItemKey(2'000'200, 1, CExerciseDay::kDataType));
    dayRow.SetReferencedObject(
        std::make_unique<CExerciseDay>(CItemKey(2'000'200, 1, CExerciseDay::kDataType)));
    CXTPReportRecordItemText day;
    name.FillRecordItem(dayRow, &day, false);
    EXPECT_EQ(FromQColor(day.GetTextColor()), 0x070809u);
    EXPECT_EQ(FromQColor(day.GetBackgroundColor()), 0x0A0B0Cu);

    // No referenced object is set, which is what makes this row a not-loaded one. The total column
    // must cope with that and write "--" rather than a number.
    CExerciseDayItem missing(CItemKey(2'000'300, 1, CActivity::kDataType));
    CXTPReportRecordItemText missingCalories;
    total.FillRecordItem(missing, &missingCalories, false);
    EXPECT_EQ(Text(missingCalories), "--");
    EXPECT_EQ(FromQColor(missingCalories.GetTextColor()), 0u);
    EXPECT_EQ(FromQColor(missingCalories.GetBackgroundColor()), 0xBEBEDCu);
}

// ---------------------------------------------------------------- clinical list

TEST(ClinicalListCells, UnitsDatesAndMissingValues)
{
    ReportPreferencesScope scope;
    scope.preferences.NumberOfDecimals = 2;
    CPersonTrackingItem entry;
    SYSTEMTIME date{};
    date.wYear = 2024;
    date.wMonth = 3;
    date.wDay = 5;
    entry.SetCreateDate(date);
    entry.SetWeight(70);
    entry.SetBPSystolic(120);
    // A reading of -1 means not measured and must give an empty cell. Albumin is never set on this
    // entry and is expected to be empty as well.
    entry.SetBPDiastolic(-1);
    entry.SetHgbA1c(5.25);

    // The same 70 kg is shown as 70.00 or, at about 2.2046 lb per kg, as 154.32, and the unit in
    // the caption changes with the setting. NumberOfDecimals applies to weight and HgbA1c, while
    // the systolic pressure stays a whole number.
    const struct
    {
        int entry;
        int standard;
        const char* caption;
        const char* text;
    } cases[] = {
        {kClinicalColumnWeight, 1, "Weight (kg)", "70.00"},
        {kClinicalColumnWeight, 0, "Weight (lb)", "154.32"},
        {kClinicalColumnWeight, 7, "Weight (lb)", "0"},
        {kClinicalColumnBPSystolic, 1, "BP - Systolic (mmHg)", "120"},
        {kClinicalColumnBPDiastolic, 1, "BP - Diastolic (mmHg)", ""},
        {8, 1, "HgbA1c (%)", "5.25"},
        {9, 1, "Albumin (g/dl)", ""},
        {kClinicalColumnModifyDate, 1, "Modify Date", "03/05/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The setting has to be in place before the column is made and asked for its caption,
        // since both the caption and the converted text depend on it.
        scope.preferences.StandardOfMeasure = c.standard;
        std::unique_ptr<CClinicalListColumnProperties> column(CreateClinicalDisplayColumn(c.entry));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetCaption(), c.caption);
        CXTPReportRecordItemText cell;
        column->FillRecordItem(entry, &cell);
        EXPECT_EQ(Text(cell), c.text);
        // The item data is the entry's date packed as year, month and day: 2024 is 0x07E8,
        // followed by 03 and 05. Packed this way, a later date is a larger number. It is the same
        // in all columns because it comes from the entry, not from the shown value.
        EXPECT_EQ(cell.GetItemData(), 0x07E80305);
    }
    EXPECT_EQ(CClinicalListCreatinineColumnProperties().GetWidth(), 100);
    // An entry number without a column gives null, so a caller has to check the result before
    // using it.
    EXPECT_EQ(CreateClinicalDisplayColumn(28), nullptr);
}

} // namespace

namespace {

// The exercise report's columns on a handler of their own.
class ExerciseColumnsHandler : public CReportControlHandler
{
public:
    explicit ExerciseColumnsHandler(bool keepCaptions) : m_keep(keepCaptions) {}
    bool KeepItemCaptions() const override { return m_keep; }
    void UpdateColumns(CXTPReportControl* control) override
    {
        // The order of this list fixes the item positions the row test reads: 0 is the name, 1 the
        // duration and 2 the total calories. Adding or moving a column means changing those
        // indexes too.
        RebuildColumns(*this, control,
                       {new CExerciseListItemNameColumnProperties,
                        new CExerciseListItemDurationColumnProperties,
                        new CExerciseListItemTotalCaloriesColumnProperties(1.5)},
                       true);
    }
    // Empty because the test adds the rows itself by calling FillRecords with its own log.
    void UpdateRecords(CXTPReportControl*) override {}

private:
    bool m_keep;
};

// Builds a loaded activity row. The item and its activity share one item key, while the short key
// becomes the primary key, which the cells later carry as item data.
std::unique_ptr<CExerciseListItem> ActivityItem(long key, const char* name, int minutes)
{
    auto item = std::make_unique<CExerciseDayItem>(CItemKey(2'000'000 + key, 1, CActivity::kDataType));
    auto activity = std::make_unique<CActivity>(CItemKey(2'000'000 + key, 1, CActivity::kDataType));
    activity->SetMETs(5);
    activity->SetName(name);
    item->SetReferencedObject(std::move(activity));
    item->SetPrimaryKey(key);
    item->SetDuration(minutes);
    return item;
}

} // namespace

TEST(ExerciseListReportRows, DaysShowTheirActivitiesBelowThemNumberedDepthFirst)
{
    ReportPreferencesScope scope;
    // A log of two days: a run and a swim on the first, a walk on the second.
    CExerciseLog log(CItemKey(2'000'900, 1, CExerciseLog::kDataType));
    std::vector<const char*> names;
    for (const auto& [dayKey, activities] :
         std::initializer_list<std::pair<long, std::vector<std::pair<const char*, int>>>>{
             {50, {{"Running", 30}, {"Swimming", 45}}}, {60, {{"Walking", 9}}}}) {
        auto day = std::make_unique<CExerciseDay>(CItemKey(2'000'000 + dayKey, 1, CExerciseDay::kDataType));
        day->SetKey(dayKey);
        // Activities are numbered on from their day: day 50 gets 51 for running and 52 for
        // swimming, day 60 gets 61 for walking. The day's own row uses ten times the day key, 500
        // or 600, so no two rows share a primary key.
        long key = dayKey;
        for (const auto& [name, minutes] : activities)
            ASSERT_TRUE(day->AddItem(ActivityItem(++key, name, minutes), 0, -1));
        auto dayItem =
            std::make_unique<CExerciseLogItem>(CItemKey(2'000'000 + dayKey, 1, CExerciseDay::kDataType));
        dayItem->SetReferencedObject(std::move(day));
        dayItem->SetPrimaryKey(dayKey * 10);
        ASSERT_TRUE(log.AddItem(std::move(dayItem), 0, -1));
    }
    ASSERT_EQ(log.GetItemCount(), 2);

    // Both passes fill from the same log, so the display orders of the first pass are still there
    // in the second. The checks hold twice only if FillRecords starts its numbering from 0 again.
    for (const bool keepCaptions : {false, true}) {
        SCOPED_TRACE(keepCaptions);
        CXTPReportControl control;
        ExerciseColumnsHandler handler(keepCaptions);
        handler.Attach(&control, nullptr, nullptr);
        // The columns must exist before the rows are filled, because a record gets one cell per
        // column. The three items checked on the swim row come from this.
        handler.UpdateColumns(&control);
        ASSERT_TRUE(CExerciseListReport::FillRecords(handler, &control, nullptr, log));
        // The counter covers child rows too: two days and three activities make 5. It belongs to
        // the class and not to a report object, so a second fill must not count on from the first.
        EXPECT_EQ(CExerciseListReport::GetRowCounter(), 5);
        ASSERT_EQ(control.GetRecords()->GetCount(), 2);
        CXTPReportRecord* first = control.GetRecords()->GetAt(0);
        ASSERT_EQ(first->GetChilds()->GetCount(), 2);
        ASSERT_EQ(control.GetRecords()->GetAt(1)->GetChilds()->GetCount(), 1);
        CXTPReportRecord* swim = first->GetChilds()->GetAt(1);
        ASSERT_EQ(swim->GetItemCount(), 3);
        EXPECT_EQ(swim->GetItem(0)->GetCaption(nullptr).toStdString(), "Swimming");
        // Child rows always show their texts; top-level rows only their name
        // when the handler keeps captions.
        EXPECT_EQ(swim->GetItem(1)->GetCaption(nullptr).toStdString(), "0:45");
        // No duration is set on the day's row, so its text is the sum of its activities: 30 + 45 =
        // 75 minutes, shown as 1:15.
        const std::string dayDuration = first->GetItem(1)->GetCaption(nullptr).toStdString();
        EXPECT_EQ(dayDuration, keepCaptions ? "" : "1:15");
        // 52 is the primary key of the swim's item, the second activity of day 50. Child cells
        // thus lead back to their own row and not to the day above them.
        EXPECT_EQ(swim->GetItem(2)->GetItemData(), 52);
        // Rows numbered in the order they were made: day, run, swim, day, walk.
        EXPECT_EQ(log.GetItem(0)->GetDisplayOrder(), 0);
        EXPECT_EQ(log.GetItem(1)->GetDisplayOrder(), 3);
        // A log item's referenced object is a list only when it is a day, so the cast is checked
        // before its items are read. The walk is the last row made and has number 4.
        auto* secondDay = dynamic_cast<CExerciseList*>(log.GetItem(1)->GetReferencedObject());
        ASSERT_NE(secondDay, nullptr);
        EXPECT_EQ(secondDay->GetItem(0)->GetDisplayOrder(), 4);
    }
    // An item that refers to no list has no rows to add below it.
    CXTPReportControl control;
    ExerciseColumnsHandler handler(false);
    auto* record = new CXTPReportRecord;
    control.AddRecord(record);
    std::unique_ptr<CExerciseListItem> walk = ActivityItem(99, "Walking", 20);
    // The walk does have a referenced object, but it is an activity and not a list, so the call
    // must return false. The handler has no columns at this point, and the call has to manage
    // without them.
    EXPECT_FALSE(CExerciseListReport::AddSubListRecords(handler, &control, record, *walk));
}

// The graph reports of a person built in code over the fixture database's
// foods: the bar graph's values are the diet log's average per counted day
// against the person's own recommendations, coloured by diet adequacy with
// the requirement marked; the calories graphs read the diet log as they read
// a recipe of the same foods; the single-nutrient tree adds up to the log
// and averages over the counted days; MyPlate takes the pattern of the
// person's energy and shows the person's profile.

#include "app/ItemDocuments.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/CompareValueLookups.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "printing/MyPyramidInfo.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/graphs/PersonGraphReports.h"
#include "reports/graphs/PersonGraphSections.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/reports/graphs/PrintedFonts.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Nutrient keys. The same numbers go to the report handlers, to the person's overrides and to the
// foods' own values in Eaten, so one key must mean one nutrient in all three places.
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kFat = 17;
constexpr int kCalcium = 47;

// Turns a ReportColor into the type that image pixels are read as, so that a colour worked out by
// the report and a colour found in a picture can be compared directly.
QColor Colour(ReportColor color)
{
    return ToQColor(color);
}

// The braces zero the fields that are not set below. Noon keeps the time well away from either
// edge of the day.
SYSTEMTIME Day(int day)
{
    SYSTEMTIME date{};
    date.wYear = 2026;
    date.wMonth = 3;
    date.wDay = static_cast<WORD>(day);
    date.wHour = 12;
    return date;
}

} // namespace

TEST(DietAdequacy, ColoursFollowTheRequirementAndTheNutrientsToLimit)
{
    const QColor red(198, 12, 33), yellow(255, 255, 0), green(24, 162, 57), blue(0, 0, 198);
    // Colour and code go together in these rows: red is 5, yellow 3, green 1 and blue 4. The rows
    // at exactly 100 percent pin the boundary: it is adequate both for a nutrient to reach and for
    // one to limit, where 101 already turns red.
    const struct
    {
        int key;
        double percent;
        double requirement; // percent of the recommendation; 0: none
        QColor color;
        int code;
    } cases[] = {
        // A requirement at 60 percent of the recommendation.
        {kCalcium, 50, 60, red, 5},
        {kCalcium, 80, 60, yellow, 3},
        {kCalcium, 100, 60, green, 1},
        {kCalcium, 140, 60, green, 1},
        // No requirement: adequate from 100 percent, else not assessed.
        {kCalcium, 80, 0, blue, 4},
        {kCalcium, 100, 0, green, 1},
        // The nutrients to limit: adequate up to 100 percent, too much above.
        {60, 150, 0, red, 5},
        {60, 100, 0, green, 1},
        {60, 40, 0, green, 1},
        {kFat, 101, 0, red, 5},
        {22, 90, 0, green, 1},
        // Energy and the carbohydrate totals are never assessed.
        {kEnergy, 50, 60, blue, 4},
        {kEnergy, 150, 0, blue, 4},
        {2, 30, 60, blue, 4},
        {1004, 130, 0, blue, 4},
    };
    for (const auto& c : cases) {
        const auto [color, code] = DietAdequacyColor(c.key, c.percent, c.requirement);
        EXPECT_EQ(Colour(color), c.color) << c.key << " at " << c.percent;
        EXPECT_EQ(code, c.code) << c.key << " at " << c.percent;
    }
}

// Builds one person with a two-day diet log inside a document. The document owns the person, and
// the person's log holds the days, so the raw pointers kept here are good only until the document
// is reset in TearDown.
class PersonGraphs : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base class only returns from the base SetUp, so it has to be asked for
        // here before the database is used. TearDown still runs after a skip, which is why it
        // tests prefs.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        // Both this call and RegisterKinds change state that outlives the test. What they return
        // is kept so that TearDown can put the earlier state back.
        lookups = InstallCompareValueLookups();
        kinds = CPersonDietLog::RegisterKinds();
        // Made after the lookups and kinds have been saved: a non-null prefs therefore tells
        // TearDown that there is something to restore. Creating it earlier would break that
        // signal.
        prefs = std::make_unique<ReportPreferencesScope>();
        auto made = std::make_unique<CPerson>(CItemKey(2'000'400, 1, CPerson::kDataType));
        ASSERT_TRUE(made->CreateLists());
        made->SetFirstName("Ann");
        made->SetLastName("Lee");
        // A woman of 30, 165 cm and 60 kg, lightly active.
        made->GetProfile().Set(-1, 30, 165, 60, 1, 1, 0);
        // Taken before the person moves into the document below. The move hands over ownership but
        // leaves the object where it is, so the pointer stays usable afterwards.
        person = made.get();
        CFoodlistItem* first = person->AddDay("Day 1", Day(2));
        CFoodlistItem* second = person->AddDay("Day 2", Day(3));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The order matters: the first number of each entry in foods is an index into this vector,
        // and the tests switch the second day on and off as days[1].
        days = {first, second};
        for (const auto& [day, food, grams] : foods) {
            AddFood(*days[static_cast<std::size_t>(day)], food, grams);
            // A failed ASSERT inside AddFood leaves only AddFood. Without this check the setup
            // would go on with an incomplete log and the sums would fail for a misleading reason.
            ASSERT_FALSE(HasFatalFailure());
        }
        document = std::make_unique<CPersonDoc>();
        // A document in the MFC manner deletes itself when its last view is removed. Here the
        // unique_ptr owns it and several tests remove their views, so that must be off or the
        // document would be freed twice.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(made));
        document->SetTitle("Ann Lee");
    }
    void TearDown() override
    {
        // The person goes first, while the registered kinds, the lookups and the store that its
        // foods were loaded from are still in place.
        document.reset();
        if (prefs != nullptr) {
            prefs.reset();
            CPersonDietLog::RestoreKinds(kinds);
            SetCompareValueLookups(lookups);
        }
        stored.Close();
        BackendTest::TearDown();
    }
    void AddFood(CFoodlistItem& day, int key, double grams)
    {
        // A food of a meal, as the diet window adds one.
        std::unique_ptr<CFoodlistItem> item = CPersonMealItemFactory().CreateNewItem();
        ASSERT_NE(item, nullptr);
        std::unique_ptr<CBaseFoodInterface> food = stored.Load(key, 1);
        ASSERT_NE(food, nullptr);
        // The keys are read from the food before the next line moves it away; after that the local
        // pointer is null.
        item->SetItemKey(food->GetKey(), food->GetItemKey().GetYieldKey(), 1);
        item->SetFood(std::move(food));
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        item->SetMealType(1);
        // This ties the food to its day: the item carries the key of the day, and AddDietLogItem
        // is not told the day in any other way.
        item->SetIntakeKey(day.GetKey());
        ASSERT_TRUE(person->AddDietLogItem(item, 0, -1));
    }
    // What the foods of the counted days bring, each food read on its own.
    double Eaten(int key, bool secondDayCounted = true) const
    {
        double sum = 0;
        for (const auto& [day, food, grams] : foods) {
            if (day == 1 && !secondDayCounted)
                continue;
            std::unique_ptr<CBaseFoodInterface> loaded = stored.Load(food, 1);
            CNutrientFormatOption request(grams, kGram, 0, CNutrientFormatOption::kStoredElseComputed);
            sum += loaded->GetNutrientValueForWeight(key, grams, request);
        }
        return sum;
    }
    // A recipe of the same foods and amounts.
    std::unique_ptr<CRecipeDoc> SameFoodsAsARecipe() const
    {
        std::vector<std::pair<int, double>> items;
        for (const auto& [day, food, grams] : foods)
            items.emplace_back(food, grams);
        auto recipe = std::make_unique<CRecipeDoc>();
        recipe->m_bAutoDelete = false;
        recipe->SetBaseFood(stored.Make("Same foods", items, 100));
        return recipe;
    }

    // Day index, food and grams.
    const std::vector<std::tuple<int, int, double>> foods = {
        {0, kApple, 200}, {0, kButter, 20}, {0, kMilk, 250}, {1, kAlmonds, 30}, {1, kMilk, 250}};
    StoredRecipes stored;
    CCompareValueLookups lookups;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CPersonDoc> document;
    CPerson* person = nullptr;
    std::vector<CFoodlistItem*> days;
    CReportControl control{nullptr};
};

TEST_P(PersonGraphs, TheBarGraphIsTheDailyAverageOfTheCountedDaysAgainstThePersonsRecommendation)
{
    // A round override makes the expected percentage independent of the calculated recommendation:
    // 30 g of protein over two days is 15 g a day, or 30 percent of 50.
    ASSERT_TRUE(person->SetRecommendationOverride(kProtein, 50, 0));
    CPersonBarGraphReportHandler handler;
    handler.Attach(&control, document.get(), nullptr);
    handler.RefreshReport(&control, kUpdateColumnsHint);
    // Name, value, recommendation, percent and the bars.
    ASSERT_EQ(handler.GetColumnCount(), 5);
    EXPECT_EQ(control.GetRecords()->GetCount(),
              static_cast<int>(CBarGraphReportHandler::NutrientKeys().size()));

    const struct
    {
        const char* name;
        bool secondDayCounted;
        double days;
    } cases[] = {{"both days", true, 2}, {"the first day only", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler is not refreshed after this change. Its values and the bar's percentage must
        // follow the counted days at the moment they are asked for.
        days[1]->SetIncludedInAnalysis(c.secondDayCounted);
        // Starts as true so that the false expected below has to come from the handler: an average
        // over days is not a stored value. The name hides the fixture's store in this block, but
        // Eaten still uses the member.
        bool stored = true;
        for (const int key : {kProtein, kFat, kCalcium}) {
            const double eaten = Eaten(key, c.secondDayCounted);
            ASSERT_GT(eaten, 0) << key;
            EXPECT_NEAR(handler.GetDefaultNutrientValue(key, stored), eaten / c.days, 1e-6 * eaten) << key;
            EXPECT_FALSE(stored);
        }
        EXPECT_DOUBLE_EQ(handler.GetRecommendation(kProtein), 50);
        CPersonDietAdequacyBarGraphColumnItemProperties bar(kProtein, handler);
        EXPECT_NEAR(bar.GetBarPercent(), Eaten(kProtein, c.secondDayCounted) / c.days / 50 * 100, 1e-6);
    }
    // The calcium checks below are meant for the full log, so the day that the last case took out
    // is counted again.
    days[1]->SetIncludedInAnalysis(true);

    // The requirement comes from the person's profile, below the recommendation.
    const double calcium = handler.GetRecommendation(kCalcium);
    const double requirement = handler.GetEARValue(kCalcium);
    ASSERT_GT(calcium, 0);
    ASSERT_GT(requirement, 0);
    // With the requirement below the recommendation, its mark lies between 0 and 100 percent,
    // which leaves room for a range that meets the requirement but not the recommendation.
    ASSERT_LT(requirement, calcium);
    CPersonDietAdequacyBarGraphColumnItemProperties calciumBar(kCalcium, handler);
    // One bar object serves both passes, so the preference has to be read on each call. Switched
    // off, the requirement percentage is 0 and the bar takes the fixed blue with code 4, whatever
    // its value.
    for (const int shown : {0, 1}) {
        prefs->preferences.ShowDietAdequacy = shown;
        const auto [color, code] = calciumBar.GetBarColor();
        const double percent = calciumBar.GetBarPercent();
        EXPECT_NEAR(calciumBar.GetAdequacyPercent(), shown ? requirement / calcium * 100 : 0, 1e-9);
        const auto expected = shown ? DietAdequacyColor(kCalcium, percent, requirement / calcium * 100)
                                    : std::pair<ReportColor, int>{0xC60000, 4};
        EXPECT_EQ(color, expected.first) << shown;
        EXPECT_EQ(code, expected.second) << shown;
    }
}

TEST_P(PersonGraphs, DietAdequacyBarsTakeTheirColourAndMarkTheRequirementInTheirTrack)
{
    prefs->preferences.ShowDietAdequacy = 1;
    CPersonBarGraphReportHandler handler;
    handler.Attach(&control, document.get(), nullptr);
    CBarGraphReportViewColItemBarDrawer& drawer = handler.GetDrawer();
    // 0 to 120 over 240 pixels from x 20.
    for (int i = 0; i <= 6; ++i)
        drawer.SetGridX(i, 20 + i * 40);
    CPersonDietAdequacyBarGraphColumnItemProperties bar(kCalcium, handler);
    const double percent = bar.GetBarPercent();
    const double requirement = bar.GetAdequacyPercent();
    ASSERT_GT(percent, 0);
    ASSERT_GT(requirement, 0);
    const QColor color = Colour(bar.GetBarColor().first);
    EXPECT_EQ(color, Colour(DietAdequacyColor(kCalcium, percent, requirement).first));

    QImage image(300, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    CXTPReportColumn column(4, QStringLiteral("bars"), 280);
    CXTPReportRecordItemText item;
    // The item carries only an address as an integer, so the pointer is converted to the interface
    // first: the interface part of the object may lie at another address than the object itself.
    // The bar must live until the cell is drawn.
    item.SetItemData(reinterpret_cast<std::intptr_t>(static_cast<IBarGraphColumnItemProperties*>(&bar)));
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        XTP_REPORTRECORDITEM_DRAWARGS args;
        args.painter = &painter;
        args.column = &column;
        args.item = &item;
        args.rect = QRect(0, 0, 300, 40);
        drawer.DrawCell(args);
    }
    const int length = drawer.GetBarLength(percent);
    // The next check samples the middle of the bar. A bar of only a few pixels would put that
    // sample on its edge or outside it.
    ASSERT_GT(length, 6);
    EXPECT_EQ(image.pixelColor(22 + length / 2, 20), color);
    // The requirement: a black mark three pixels wide across the bar's height.
    const int mark = 20 + drawer.GetBarLength(requirement);
    for (const int x : {mark - 1, mark, mark + 1})
        EXPECT_EQ(image.pixelColor(x, 20), QColor(Qt::black)) << x;
    EXPECT_NE(image.pixelColor(mark - 3, 20), QColor(Qt::black));
    // The track is framed up to the last interval, past the bar's end.
    EXPECT_EQ(image.pixelColor(drawer.GetGridX(5) + 10, 13), QColor(125, 125, 125));
    // Pictures are written only when the environment variable names a folder; no check depends on
    // them.
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        image.save(shots + QStringLiteral("/person-diet-adequacy-bar.png"));
}

TEST_P(PersonGraphs, CaloriesComeFromTheDietLogAsFromARecipeOfTheSameFoods)
{
    std::unique_ptr<CRecipeDoc> recipe = SameFoodsAsARecipe();
    CPersonCaloriesAndFatsBarGraphReportHandler personal;
    CRecipeCaloriesAndFatsBarGraphReportHandler cooked;
    // Each handler gets a control of its own, since both stay attached while their shares are
    // compared.
    CReportControl other{nullptr};
    personal.Attach(&control, document.get(), nullptr);
    cooked.Attach(&other, recipe.get(), nullptr);
    EXPECT_EQ(personal.GetItem(), person);
    double total = 0;
    // These four keys are the sources that make up all calories, hence the sum of 100. A share is
    // a ratio, so dividing the log by its days would not change it, and the recipe can be compared
    // without scaling.
    for (const int key : {1, 2, 17, 111}) {
        const double share = personal.GetSourceOfTotalCaloriesPercent(key);
        EXPECT_NEAR(share, cooked.GetSourceOfTotalCaloriesPercent(key), 1e-6) << key;
        total += share;
    }
    EXPECT_NEAR(total, 100, 1e-6);
    // Rules out that the fat comparisons agree merely because both sides are zero.
    EXPECT_GT(personal.GetSourceOfTotalCaloriesPercent(17), 0);
    for (const int key : {18, 19, 20, 21, 17})
        EXPECT_NEAR(personal.GetSourceOfCaloriesFromFatPercent(key),
                    cooked.GetSourceOfCaloriesFromFatPercent(key), 1e-6)
            << key;

    // The pie charts of the person's window hold the same shares.
    CPersonCaloriesAndFatsPieChartView view;
    document->AddView(&view);
    // Called directly to fill the charts; the view is never shown. Slices follow the key order
    // used above, so slice 2 of the calories is key 17 and slice 0 of the fats is key 18.
    view.OnUpdate(nullptr, 0, nullptr);
    document->RemoveView(&view);
    ASSERT_EQ(view.GetCaloriesGraph()->GetSlices().size(), 4u);
    EXPECT_NEAR(view.GetCaloriesGraph()->GetSlices()[2].value, personal.GetSourceOfTotalCaloriesPercent(17),
                1e-6);
    EXPECT_NEAR(view.GetFatsGraph()->GetSlices()[0].value, personal.GetSourceOfCaloriesFromFatPercent(18),
                1e-6);
    EXPECT_EQ(view.GetReportSectionId(), 17);
}

TEST_P(PersonGraphs, TheSingleNutrientTreeAddsUpToTheLogAndAveragesOverTheCountedDays)
{
    CPersonSingleNutrientReportHandler handler;
    handler.Attach(&control, document.get(), nullptr);
    const struct
    {
        const char* name;
        bool secondDayCounted;
        bool average;
    } cases[] = {{"both days", true, true}, {"one day", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        days[1]->SetIncludedInAnalysis(c.secondDayCounted);
        // The tree's rows are built by the refresh, so it has to be repeated after the counted
        // days change.
        handler.RefreshForNutrient(&control, kProtein, kUpdateColumnsHint);
        ASSERT_EQ(handler.GetColumnCount(), 6);
        const double total = handler.GetTotalNutrientValue(kProtein);
        EXPECT_NEAR(total, Eaten(kProtein, c.secondDayCounted), 1e-6 * total);
        // The log, "Total", and "Average" with two counted days.
        ASSERT_EQ(control.GetRecords()->GetCount(), c.average ? 3 : 2);
        CXTPReportRecord* log = control.GetRecords()->GetAt(0);
        EXPECT_EQ(log->GetChilds()->GetCount(), c.secondDayCounted ? 2 : 1) << "the counted days";
        // Column 5, the last of the six, holds the bar. The log row is measured against itself and
        // so fills 100 percent, while its child rows split that among the counted days.
        EXPECT_NEAR(GetBarItem(log->GetItem(5))->GetBarPercent(), 100, 1e-6);
        // The days' shares add up to the whole log.
        double shares = 0;
        for (int d = 0; d < log->GetChilds()->GetCount(); ++d)
            shares += GetBarItem(log->GetChilds()->GetAt(d)->GetItem(5))->GetBarPercent();
        EXPECT_NEAR(shares, 100, 1e-6);
        EXPECT_EQ(control.GetRecords()->GetAt(1)->GetItem(0)->GetCaption(nullptr), QStringLiteral("Total"));
        if (c.average) {
            CXTPReportRecord* average = control.GetRecords()->GetAt(2);
            EXPECT_EQ(average->GetItem(0)->GetCaption(nullptr), QStringLiteral("Average"));
            EXPECT_TRUE(average->GetItem(1)->GetCaption(nullptr).isEmpty());
            // The average is the total divided by the two counted days, compared as formatted text
            // because the cell shows text.
            EXPECT_EQ(average->GetItem(3)->GetCaption(nullptr).toStdString(),
                      FormatNutrientValueText(total / 2, -1, false));
            EXPECT_GT(average->GetItem(0)->GetSortPriority(),
                      control.GetRecords()->GetAt(1)->GetItem(0)->GetSortPriority());
        }
    }
    days[1]->SetIncludedInAnalysis(true);
}

TEST_P(PersonGraphs, MyPlateTakesThePatternOfThePersonsEnergyAndShowsTheProfile)
{
    const double calculated = person->GetRecommendationValue(kEnergy, CPerson::kCalculatedOnly);
    ASSERT_GT(calculated, 0);
    std::string calculatedPattern;
    // The expectation for the case without an override, taken from the energy calculated for this
    // profile rather than written down as a number.
    const int calculatedIndex = CMyPyramidInfo::GetCaloriePattern(calculated, calculatedPattern);
    // Neither override is a pattern's exact level, and both go to the higher one: 2750 takes 2800
    // and 1100 takes 1200.
    const struct
    {
        double energy; // the user's override; 0: the calculated energy
        std::string pattern;
        int index;
    } cases[] = {{2750, "2800 Calories Pattern", 9},
                 {1100, "1200 Calories Pattern", 1},
                 {0, calculatedPattern, calculatedIndex}};
    CPersonMyPyramidReportHandler handler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Clears what the previous case set. Without it the last case would still see 1100 and not
        // the calculated energy.
        person->ClearRecommendationOverrides();
        if (c.energy > 0) {
            ASSERT_TRUE(person->SetRecommendationOverride(kEnergy, c.energy, 0));
        }
        // Attached anew for each case so that the handler picks up the changed energy.
        handler.Attach(&control, document.get(), nullptr);
        EXPECT_EQ(handler.GetPatternText(), c.pattern);
        EXPECT_EQ(handler.GetPatternIndex(), c.index);
        EXPECT_DOUBLE_EQ(handler.GetGroupValues(1).recommended, CMyPyramidInfo::GetPatternAmount(1, c.index));
        const std::vector<std::string>& lines = handler.GetProfileLines();
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1], "30 Yrs.");
        // 165 cm is 64.96 inches, so the text drops the fraction: 64 inches give 5 ft. 4 in.,
        // where rounding would give 5 ft. 5 in.
        EXPECT_EQ(lines[2], "5 ft. 4 in.");
        // 60 kg over 1.65 m squared is 22.04. Only the start of the line is compared, which leaves
        // the decimals and what follows them open.
        EXPECT_EQ(lines[5].rfind("BMI: 22", 0), 0u) << lines[5];
    }
    // Without a profile that gives energy there is no pattern to show.
    person->ClearRecommendationOverrides();
    person->GetProfile().Set(-1, 0, 0, 0, 1, 1, 0);
    // The checks apply only when the emptied profile really yields no energy. A negative
    // recommended amount then stands for none, which keeps it apart from a recommendation of zero.
    if (person->GetRecommendationValue(kEnergy, CPerson::kOverrideOrCalculated) <= 0) {
        handler.Attach(&control, document.get(), nullptr);
        EXPECT_EQ(handler.GetPatternText(), "No calorie level");
        EXPECT_LT(handler.GetGroupValues(1).recommended, 0);
    }
}

// Pixels of the colour.
int CountOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

TEST_P(PersonGraphs, TheBarGraphWindowSaysWhoseDaysItShowsAndColoursItsBarsByAdequacy)
{
    CPersonBarGraphReportView view;
    // The view lives on the stack, so Qt must not delete it when it is closed.
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    document->AddView(&view);
    view.resize(900, 700);
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetReportSectionId(), 16);
    EXPECT_EQ(view.GetPaneTitle(), "Average of selected days compared to Ann Lee");
    // The title is asked for again without an update, so it has to be worked out from the counted
    // days on each call. With one day left it names the person instead of an average.
    days[1]->SetIncludedInAnalysis(false);
    EXPECT_EQ(view.GetPaneTitle(), "Ann Lee compared to Ann Lee");
    days[1]->SetIncludedInAnalysis(true);

    const QColor green(24, 162, 57), yellow(255, 255, 0), red(198, 12, 33), blue(0, 0, 198);
    // The first paint lays the scale out that the cells are drawn on.
    view.show();
    view.grab();
    for (const int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        prefs->preferences.ShowDietAdequacy = shown;
        // The changed preference reaches the window through this update; the grab below then
        // paints the bars in their new colours.
        view.OnUpdate(nullptr, 0, nullptr);
        view.show();
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
            image.save(shots + QStringLiteral("/person-bar-graph-%1.png").arg(shown));
        // Without diet adequacy every bar is blue; with it the bars that can
        // be assessed take the legend's colours.
        EXPECT_GT(CountOf(image, blue), 0);
        const int assessed = CountOf(image, green) + CountOf(image, yellow) + CountOf(image, red);
        // Checks both directions: the legend's colours must appear with diet adequacy on, and not
        // a single such pixel may appear with it off.
        EXPECT_EQ(assessed > 0, shown == 1) << assessed;
    }
    view.hide();
    // The document outlives this local view and must not keep a pointer to it.
    document->RemoveView(&view);
}

TEST_P(PersonGraphs, EachPersonWindowStandsForItsSectionAndGivesItsReportAsText)
{
    prefs->preferences.ShowNutrientCategories = 0;
    std::vector<std::unique_ptr<QWidget>> owned;
    // Sets up a window as the program would and hands it to the owned list, which deletes it at
    // the end of the test. The plain view pointer that comes back is borrowed.
    const auto open = [&](auto* view) {
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        owned.emplace_back(view);
        document->AddView(view);
        view->resize(900, 600);
        view->OnInitialUpdate();
        view->OnUpdate(nullptr, 0, nullptr);
        return static_cast<mfc::CView*>(view);
    };
    struct Case
    {
        mfc::CView* view;
        int section;
        const char* expected; // in the window's text
        bool analysesThePerson;
    };
    const Case cases[] = {
        {open(new CPersonBarGraphReportView), 16, "Value\tRcmd\t% Rcmd", true},
        {open(new CPersonCaloriesAndFatsBarGraphReportView), 18, "Source of Total Calories", true},
        {open(new CPersonSingleNutrientReportView), 15, "Total", true},
        {open(new CPersonMyPyramidReportView), 21, "Percent of Rec.", true},
        {open(new CPersonCaloriesAndFatsPieChartView), 17, "Source of Calories from Fat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // A cast across the class hierarchy: the table stores plain views, and the report text
        // comes from another base of the same object.
        auto* report = dynamic_cast<CUlvoView*>(c.view);
        ASSERT_NE(report, nullptr);
        const std::string text = report->GetReportText('\t');
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // The pie chart window is not a report control view, so its section number has to be read
        // through its own class.
        if (auto* print = dynamic_cast<CReportsReportControlView*>(c.view))
            EXPECT_EQ(print->GetReportSectionId(), c.section);
        else
            EXPECT_EQ(dynamic_cast<CPersonCaloriesAndFatsPieChartView*>(c.view)->GetReportSectionId(),
                      c.section);
        EXPECT_EQ(report->GetAnalysisBaseFood() == person, c.analysesThePerson);
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            // The first paint lays out the scales the bars are drawn on.
            auto* widget = dynamic_cast<QWidget*>(c.view);
            widget->grab();
            widget->grab().save(shots + QStringLiteral("/person-window-%1.png").arg(c.section));
        }
    }
    // Printing the calories window prints its halves.
    CLongVector ids;
    // Entry 1 is the calories window. It stands for section 18 on screen but puts 19 and 20 in the
    // print list in its place, in that order.
    dynamic_cast<CReportsReportControlView*>(cases[1].view)->AddSectionIds(ids);
    ASSERT_EQ(ids.GetCount(), 2);
    EXPECT_EQ(ids.GetAt(0), 19);
    EXPECT_EQ(ids.GetAt(1), 20);
    // Views leave the document before the owned list deletes them at the end of the test.
    for (const Case& c : cases)
        document->RemoveView(c.view);
}

// The person's document report as far as its graph sections go.
class PersonGraphReport : public CDocumentReportHandler
{
public:
    explicit PersonGraphReport(mfc::CDocument* document) { m_document.SetDocument(document); }
    int GetDocumentType() const override { return 3; }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CReportSection* CreateSection(int id) override { return CreatePersonGraphReportSection(id, this); }

private:
    CReportPersonDocumentHandler m_document;
};

TEST_P(PersonGraphs, ThePrintedSectionsTextsAreInTheReportFontAndFitTheirCells)
{
    prefs->preferences.ShowNutrientCategories = 0;
    // The two fonts differ in family, size and style flags, so a section that used a fixed font
    // could not pass with both.
    const CFontSetting fonts[] = {{"DejaVu Serif", 14, 0, 1}, {"Liberation Mono", 8, 0, 0}};
    const struct
    {
        int id;
        const char* title;
        const char* row; // a text of the rows beside the bars
    } sections[] = {{graphs::kPersonBarGraphSection, "Bar Graph", "Protein (g)"},
                    {graphs::kPersonCaloriesAndFatsSection, "Calories and Fats Bar Graph", "Total Fat"},
                    {graphs::kPersonMyPlateSection, "MyPlate", "Grains Intake"}};
    for (const auto& font : fonts) {
        prefs->preferences.ReportFont = font;
        for (const auto& section : sections) {
            SCOPED_TRACE(font.FaceName + " " + section.title);
            // A new report for each section and font, created after the preference is set, so that
            // nothing from an earlier font is carried over.
            PersonGraphReport report(document.get());
            QWidget parent;
            CLongVector ids;
            ids.Add(section.id);
            CRecordingDC dc(8.5, 11, 300);
            graphs_test::PrintSections(report, &parent, ids, dc);
            graphs_test::ExpectPrintedInTheReportFont(dc, font, section.title, section.row);
        }
    }
}

// Parameterised tests run only once their suite is instantiated; this line does that for the tests
// above.
KORVANA_ON_BOTH_BACKENDS(PersonGraphs);

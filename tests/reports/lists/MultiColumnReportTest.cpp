// The multi-column report of a recipe: how the nutrients spread over the
// column groups, which columns a group has for each set of switches, the
// cells against the recipe's own analysis, the option pane writing the
// user's settings, the profile question, the text export and the recipe
// report's Multi-Column section.

#include "reports/lists/MultiColumnReport.h"
#include "app/ItemDocuments.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/CompareValueLookups.h"
#include "persons/Person.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/lists/MultiColumnReportWindow.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Checks how a list of nutrient keys becomes a grid of repeated column groups, first as bare
// arithmetic, then over a person built in memory, and last over a stored recipe. A handler takes
// the keys, is attached to a control and a document, and fills the control on refresh, reading the
// column count and switches from the shared preferences. The recipe tests reach it by itself
// through Build, in a window with its option pane through OpenView, and inside the sections of the
// recipe report. Preferences, keys and comparison therefore have to be set before the refresh that
// should show them.
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kCarbohydrate = 2;
constexpr int kFat = 17;
constexpr int kSaturated = 18;
constexpr int kCholesterol = 22;
constexpr int kSodium = 60;
// Stands for a category heading: it takes a place in the grid like a nutrient, but the amount
// cells beside it stay empty.
constexpr int kFirstCategory = 60001;

TEST(MultiColumnLayout, KeysRunDownEachGroupOfAtMostTheSetting)
{
    const struct
    {
        // Groups are the smaller of the key count and the setting, and rows are the keys divided
        // by the groups, rounded up: 10 keys at a setting of 3 give 3 groups of 4 rows, and 2 keys
        // at 6 give 2 groups of 1. With no keys or a setting of 0 both numbers are 0.
        int keys, setting, groups, rows;
    } cases[] = {{10, 3, 3, 4}, {2, 6, 2, 1}, {0, 3, 0, 0}, {5, 0, 0, 0},
                 {7, 1, 1, 7},  {6, 6, 6, 1}, {13, 6, 6, 3}};
    for (const auto& c : cases) {
        const CMultiColumnLayout layout = GetMultiColumnLayout(c.keys, c.setting);
        EXPECT_EQ(layout.groups, c.groups) << c.keys << " keys, setting " << c.setting;
        EXPECT_EQ(layout.rowsPerGroup, c.rows) << c.keys << " keys, setting " << c.setting;
    }
}

TEST(PersonMultiColumn, AnIncompleteProfileHasNoRecommendationsAndAnEmptyDietNoValues)
{
    ReportPreferencesScope prefs;
    prefs.preferences.ReportColCount = 1;
    prefs.preferences.ShowRecommendationCol = 1;
    prefs.preferences.ShowPercentRecommendationCol = 1;
    CPersonDoc document;
    document.m_bAutoDelete = false;
    auto made = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
    made->CreateLists();
    made->SetFirstName("Anna");
    made->SetLastName("Berg");
    document.SetBaseFood(std::move(made));
    // Both handlers below are attached to this one control in turn, so the captions and records of
    // the second must replace those of the first and not add to them.
    CReportControl control(nullptr);
    auto captions = [&control] {
        std::vector<std::string> texts;
        for (int c = 0; c < control.GetColumns()->GetCount(); ++c)
            texts.push_back(control.GetColumns()->GetAt(c)->GetCaption().toStdString());
        return texts;
    };

    // The person's profile is incomplete: the value column only, whatever
    // the switches say; the diet has no days, so no values.
    CPersonMultiColumnReportHandler person(kMultiColumnSwitchesFromPreferences);
    person.SetNutrientKeys(std::vector<int>{kEnergy, kFat});
    person.Attach(&control, &document, nullptr);
    person.RefreshReport(&control, kUpdateColumnsHint);
    EXPECT_FALSE(person.HasRecommendationSource());
    // The caption is asked of the column class, so the test does not fix its wording, only that it
    // is the one column beside the names.
    const std::string value = CNutrientListValueColumnProperties(person).GetCaption();
    EXPECT_EQ(captions(), (std::vector<std::string>{"Nutrients", value}));
    // The name column is counted too: names and values make 2.
    EXPECT_EQ(person.GetGroupColumnCount(person.HasRecommendationSource()), 2);
    bool stored = true, incomplete = false;
    // Minus one stands for no value at all, which keeps it apart from a real amount of 0.
    EXPECT_EQ(person.GetNutrientValue(kEnergy, stored, incomplete), -1);
    EXPECT_EQ(person.GetRecommendationSourceName(), "Anna Berg");
    EXPECT_EQ(person.GetReportSectionId(), 14);

    // The recommendations: the nutrient and its amount, the weight keys left out.
    CRecommendationsReportHandler recommendations;
    // Four keys go in, but 1000 and 1001 are weight keys and are dropped, so two keys and two rows
    // are expected below.
    recommendations.SetNutrientKeys(std::vector<int>{kEnergy, 1000, 1001, kFat});
    recommendations.Attach(&control, &document, nullptr);
    recommendations.RefreshReport(&control, kUpdateColumnsHint);
    EXPECT_EQ(captions(), (std::vector<std::string>{"Nutrients", "Rcmd"}));
    EXPECT_EQ(recommendations.GetNutrientKeys(), (std::vector<int>{kEnergy, kFat}));
    EXPECT_EQ(control.GetRecords()->GetCount(), 2);
    EXPECT_FALSE(recommendations.ShowsRecommendationControls());
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with these lines. Later tests use the same form.
    EXPECT_EQ(recommendations.GetExportText('\t').rfind("Recommendations\r\nNutrients\tRcmd\r\n", 0), 0u);
}

} // namespace

// Holds an unsaved recipe of apples and butter in a document, and two ways of showing it: a
// handler that fills the fixture's own control, or a view with an option pane and a control of its
// own. A test looks at the first through Cell and Captions, and at the second through ViewControl
// and Control.
class RecipeMultiColumn : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        // The result is kept because TearDown passes it to SetCompareValueLookups.
        lookups = InstallCompareValueLookups();
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> recipe = stored.Make("Buttered apples", {{kApple, 300}, {kButter, 20}}, 160);
        ASSERT_NE(recipe, nullptr);
        document = std::make_unique<CRecipeDoc>();
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(recipe));
    }
    void TearDown() override
    {
        // A test's handler may hold a reference to a local variable of the test body, which is
        // gone by now, so it is removed before anything else can raise a message box.
        mfc::SetMessageBoxHandler({});
        // The pane and the view hold pointers to each other and the view is attached to the
        // document, so they are taken down from the outside in, with the document last.
        form.reset();
        view.reset();
        handler.reset();
        document.reset();
        // prefs is created just after lookups is filled. If it is null, SetUp stopped at the skip
        // and lookups is still empty, so installing it would wipe out the lookups in use.
        if (prefs != nullptr)
            SetCompareValueLookups(lookups);
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    CRecipe& Recipe() { return *dynamic_cast<CRecipe*>(document->GetBaseFood()); }
    // Men of 19 to 30, as the recipe sheet's Compare To page sets it.
    void Compare()
    {
        // The profile alone does not switch the comparison on; the kind is set with it, and a test
        // sets the kind back to 0 to drop the comparison.
        Recipe().SetCompareProfile(CItemKey(800, 1, 5));
        Recipe().SetCompareKind(1);
    }
    std::string CompareName() { return Recipe().GetFoodlist()->GetCompareName(); }
    CRecipeMultiColumnReportHandler& Build(std::vector<int> keys, std::uint32_t flags = 0x10000000)
    {
        // Each call makes a new handler over the same control, so a test can change a setting and
        // call Build again to see its effect. The keys must be in place before the refresh, which
        // lays out the grid from them.
        handler = std::make_unique<CRecipeMultiColumnReportHandler>(flags);
        handler->SetNutrientKeys(std::move(keys));
        handler->Attach(&control, document.get(), nullptr);
        handler->RefreshReport(&control, kUpdateColumnsHint);
        return *handler;
    }
    std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (int c = 0; c < control.GetColumns()->GetCount(); ++c)
            captions.push_back(control.GetColumns()->GetAt(c)->GetCaption().toStdString());
        return captions;
    }
    std::string Cell(int row, int column)
    {
        return control.GetRecords()->GetAt(row)->GetItem(column)->GetCaption(nullptr).toStdString();
    }
    // The window's view with its option pane linked, as the frame links them.
    void OpenView(std::vector<int> keys)
    {
        // The order counts: the keys come first, then the document, then the links between view
        // and pane, and only then the initial updates, which build the report and fill the pane.
        // ReportColCount has to be set before this call for the spin box to start from it.
        view = std::make_unique<CRecipeMultiColumnReportView>();
        view->GetMultiColumnHandler()->SetNutrientKeys(std::move(keys));
        document->AddView(view.get());
        form = std::make_unique<CMultiColumnReportFormView>();
        form->SetReportView(view.get());
        view->SetFormView(form.get());
        view->OnInitialUpdate();
        form->OnInitialUpdate();
    }
    template <typename Widget>
    Widget* Control(int id) const
    {
        // The pane's widgets carry their resource id, written as a decimal number, as object name.
        // findChild gives null when no widget has that name and type.
        return form->findChild<Widget*>(QString::number(id));
    }
    CReportControl& ViewControl() const { return *view->GetReportControl(); }

    StoredRecipes stored;
    CCompareValueLookups lookups;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    // Serves only the handlers that tests attach themselves; a view has its own control. It is
    // declared before handler and so outlives it when the fixture is destroyed.
    CReportControl control{nullptr};
    std::unique_ptr<CRecipeMultiColumnReportHandler> handler;
    std::unique_ptr<CRecipeMultiColumnReportView> view;
    std::unique_ptr<CMultiColumnReportFormView> form;
};

TEST_P(RecipeMultiColumn, TenKeysInThreeGroupsRunDownEachGroupWithTheRecipesValues)
{
    // Ten keys in three groups need 4 rows, since 10 / 3 is rounded up. The groups then hold 4, 4
    // and 2 keys.
    prefs->preferences.ReportColCount = 3;
    const std::vector<int> keys = {
        kFirstCategory, kEnergy, kProtein, kCarbohydrate, kFat, kSaturated, kCholesterol, kSodium, 21, 19};
    CRecipeMultiColumnReportHandler& report = Build(keys);
    // No comparison: name, Per Serving, Per 100g in each group, a separator
    // before the second and third.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Nutrients", "Per Serving", "Per 100g", "", "Nutrients",
                                                    "Per Serving", "Per 100g", "", "Nutrients", "Per Serving",
                                                    "Per 100g"}));
    EXPECT_EQ(report.GetColumnsPerGroup(), 3);
    CXTPReportRecords* records = control.GetRecords();
    ASSERT_EQ(records->GetCount(), 4);
    // Rows 1 and 2 reach into the third group; rows 3 and 4 end after the second.
    const int items[] = {11, 11, 7, 7};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(records->GetAt(row)->GetItemCount(), items[row]) << row;

    // The category heading: its name, the other cells of its group empty in the heading colours.
    EXPECT_FALSE(Cell(0, 0).empty());
    const QColor heading = ToQColor(prefs->preferences.MultiColCategoryHeadingBkgrndColor);
    for (const int column : {1, 2}) {
        EXPECT_EQ(Cell(0, column), "");
        EXPECT_EQ(records->GetAt(0)->GetItem(column)->GetBackgroundColor(), heading);
    }
    // Column-major: key i stands in group i / 4, row i % 4.
    CBaseFoodInterface& recipe = Recipe();
    // Starts at 1 because key 0 is the heading, which has no amounts to compare.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        const int row = static_cast<int>(i % 4);
        // The factor is 4 because a group is 3 columns wide and a separator follows it. Key 5,
        // kSaturated, is in row 1 from column 4 on; key 9 is in row 1 from column 8 on.
        const int first = static_cast<int>(i / 4) * 4;
        EXPECT_EQ(Cell(row, first), vdk::GetNutrientDisplayName(keys[i], true, nullptr));
        // The expected text comes from the recipe itself, for 1 serving here and for 100 grams
        // below, so the test checks that each cell has the right key and basis and does not depend
        // on the food data.
        CNutrientFormatOption serving(1.0, kServing, 6, CNutrientFormatOption::kStoredElseComputed);
        EXPECT_EQ(Cell(row, first + 1),
                  FormatNutrientValueText(recipe.GetNutrientValue(keys[i], serving), -1, false));
        CNutrientFormatOption hundred(100, kGram, 6, CNutrientFormatOption::kStoredElseComputed);
        EXPECT_EQ(Cell(row, first + 2),
                  FormatNutrientValueText(recipe.GetNutrientValue(keys[i], hundred), -1, false));
    }
    EXPECT_EQ(Cell(1, 1), FormatNutrientValueText(
                              recipe.GetDefaultNutrientValue(kEnergy, 1, nullptr, nullptr), -1, false));

    // Two keys and six groups: two groups of one row, none empty.
    prefs->preferences.ReportColCount = 6;
    Build({kEnergy, kFat});
    // Two groups of 3 columns and one separator make 7, so the second nutrient's name is in column
    // 4.
    EXPECT_EQ(Captions().size(), 7u);
    ASSERT_EQ(control.GetRecords()->GetCount(), 1);
    EXPECT_EQ(Cell(0, 4), vdk::GetNutrientDisplayName(kFat, true, nullptr));

    // No nutrients, or no groups: an empty report.
    Build({});
    EXPECT_EQ(control.GetColumns()->GetCount(), 0);
    EXPECT_EQ(control.GetRecords()->GetCount(), 0);
    prefs->preferences.ReportColCount = 0;
    Build({kEnergy});
    EXPECT_EQ(control.GetColumns()->GetCount(), 0);
    EXPECT_EQ(control.GetRecords()->GetCount(), 0);
}

TEST_P(RecipeMultiColumn, AGroupsColumnsFollowTheSwitchesAndTheComparison)
{
    prefs->preferences.ReportColCount = 2;
    const struct
    {
        // The switches are necessary but not sufficient for the two recommendation columns: the
        // first two cases have the same switches and differ only in the comparison. The name
        // column has no switch and remains even when all four are off.
        int perServing, per100g, recommendation, percent;
        bool compared;
        std::vector<std::string> group;
    } cases[] = {
        {1, 1, 1, 1, false, {"Nutrients", "Per Serving", "Per 100g"}},
        {1, 1, 1, 1, true, {"Nutrients", "Per Serving", "Per 100g", "Rcmd", "% Rcmd"}},
        {0, 1, 0, 1, true, {"Nutrients", "Per 100g", "% Rcmd"}},
        {1, 0, 1, 0, true, {"Nutrients", "Per Serving", "Rcmd"}},
        {0, 0, 0, 0, true, {"Nutrients"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group.size());
        prefs->preferences.ShowPerServingCol = c.perServing;
        prefs->preferences.ShowPer100gCol = c.per100g;
        prefs->preferences.ShowRecommendationCol = c.recommendation;
        prefs->preferences.ShowPercentRecommendationCol = c.percent;
        if (c.compared)
            Compare();
        else
            Recipe().SetCompareKind(0);
        // Three keys at a setting of 2 give two groups, enough to see that the second repeats the
        // columns of the first.
        CRecipeMultiColumnReportHandler& report = Build({kEnergy, kFat, kSodium});
        std::vector<std::string> expected = c.group;
        // The separator between the groups is a column with an empty caption.
        expected.emplace_back();
        expected.insert(expected.end(), c.group.begin(), c.group.end());
        EXPECT_EQ(Captions(), expected);
        // The first count is worked out from the switches and the source, the second is what the
        // built report used; they have to agree.
        EXPECT_EQ(report.GetGroupColumnCount(report.HasRecommendationSource()),
                  static_cast<int>(c.group.size()));
        EXPECT_EQ(report.GetColumnsPerGroup(), static_cast<int>(c.group.size()));
        EXPECT_EQ(report.GetRecommendationSourceName(), c.compared ? CompareName() : "None Selected");
    }
    // The recipe report's Nutrients: name and Per Serving whatever the settings say.
    prefs->preferences.ShowPer100gCol = 1;
    prefs->preferences.ShowRecommendationCol = 1;
    // The last case above left the comparison on and ShowPerServingCol at 0. Per Serving still
    // appears here and no other amount column does, so this handler follows neither the switches
    // nor the comparison.
    CRecipeNutrientsReportHandler nutrients;
    nutrients.SetNutrientKeys(std::vector<int>{kEnergy});
    nutrients.Attach(&control, document.get(), nullptr);
    nutrients.RefreshReport(&control, kUpdateColumnsHint);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Nutrients", "Per Serving"}));
}

TEST_P(RecipeMultiColumn, RecommendationCellsAreTheProfilesAmountsAndTheirPercent)
{
    // The comparison must be on before Build, or the two recommendation columns would be left out
    // and cells 3 and 4 would not exist.
    Compare();
    prefs->preferences.ReportColCount = 1;
    prefs->preferences.ShowRecommendationCol = 1;
    prefs->preferences.ShowPercentRecommendationCol = 1;
    Build({kEnergy, kFat});
    ASSERT_EQ(Captions(),
              (std::vector<std::string>{"Nutrients", "Per Serving", "Per 100g", "Rcmd", "% Rcmd"}));
    CFoodlist* foodlist = Recipe().GetFoodlist();
    for (int row = 0; row < 2; ++row) {
        const int key = row == 0 ? kEnergy : kFat;
        const double reference = foodlist->GetCompareValue(key);
        // The percentage divides by this amount, so a profile without one for the nutrient would
        // make the checks below meaningless.
        ASSERT_GT(reference, 0) << key;
        EXPECT_EQ(Cell(row, 3), FormatNumberText(reference, -1, false));
        // The percentage relates one serving to the profile's amount, not 100 grams.
        const double value = Recipe().GetDefaultNutrientValue(key, 1, nullptr, nullptr);
        EXPECT_EQ(Cell(row, 4), FormatPercentText(value, reference, -1, false, true));
    }
    // The text export: title, captions, the rows, two line breaks.
    const std::string text = handler->GetExportText('\t');
    EXPECT_EQ(text.rfind("Multi-Column\r\nNutrients\tPer Serving\tPer 100g\tRcmd\t% Rcmd\r\n" + Cell(0, 0) +
                             "\t" + Cell(0, 1) + "\t",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
    // The second row is looked for as a whole, so its five cells must stand together in column
    // order with single tabs between them.
    EXPECT_NE(
        text.find(Cell(1, 0) + "\t" + Cell(1, 1) + "\t" + Cell(1, 2) + "\t" + Cell(1, 3) + "\t" + Cell(1, 4)),
        std::string::npos);
}

TEST_P(RecipeMultiColumn, TheOptionPaneStoresEachChangeAndRebuildsTheReport)
{
    prefs->preferences.ReportColCount = 2;
    OpenView({kEnergy, kProtein, kFat, kSodium});
    // Two groups of name, Per Serving and Per 100g with one separator: 2 * 3 + 1.
    EXPECT_EQ(ViewControl().GetColumns()->GetCount(), 7);
    auto* spin = Control<QSpinBox>(IDC_MULTICOL_COUNT_SPIN);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 2);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 6);
    // The serving switches are shown for a recipe; without a comparison the
    // recommendation controls are not.
    EXPECT_FALSE(Control<QCheckBox>(IDC_MULTICOL_PER_SERVING)->isHidden());
    // isHidden reads the widget's own state. isVisible would also depend on the windows around it
    // being shown, which this test does not do.
    EXPECT_TRUE(Control<QCheckBox>(IDC_MULTICOL_RECOMMENDATION)->isHidden());
    EXPECT_TRUE(Control<QLabel>(IDC_MULTICOL_SOURCE_NAME)->isHidden());

    // Setting the value fires the same signal as a user's change, so the preference and the grid
    // must both follow without a further call. Four keys in four groups leave a single row.
    spin->setValue(4);
    EXPECT_EQ(prefs->preferences.ReportColCount, 4);
    EXPECT_EQ(ViewControl().GetColumns()->GetCount(), 4 * 3 + 3);
    EXPECT_EQ(ViewControl().GetRecords()->GetCount(), 1);
    // QSpinBox pulls a value beyond its range to the nearest end, so 7 becomes 6 and the setting
    // goes from 4 to 6.
    spin->setValue(7); // beyond the range: nothing changes
    EXPECT_EQ(prefs->preferences.ReportColCount, 6);
    spin->setValue(6);
    // In the same way 0 becomes 1, so the pane cannot store a count that would empty the report.
    // The column counts below are those of this single group.
    spin->setValue(0);
    EXPECT_EQ(prefs->preferences.ReportColCount, 1);

    // The box starts ticked, so a click turns the column off and leaves the name and Per Serving.
    Control<QCheckBox>(IDC_MULTICOL_PER_100G)->click();
    EXPECT_EQ(prefs->preferences.ShowPer100gCol, 0);
    EXPECT_EQ(ViewControl().GetColumns()->GetCount(), 2);
    Control<QCheckBox>(IDC_MULTICOL_PER_SERVING)->click();
    EXPECT_EQ(prefs->preferences.ShowPerServingCol, 0);
    EXPECT_EQ(ViewControl().GetColumns()->GetCount(), 1);

    // With a comparison the recommendation controls show the profile.
    Compare();
    // Compare changes only the recipe. The report and the pane learn of it through this update,
    // which brings the recommendation controls out.
    view->UpdateReport(static_cast<long>(kUpdateColumnsHint));
    auto* recommendation = Control<QCheckBox>(IDC_MULTICOL_RECOMMENDATION);
    EXPECT_FALSE(recommendation->isHidden());
    EXPECT_EQ(Control<QLabel>(IDC_MULTICOL_SOURCE_NAME)->text().toStdString(), CompareName());
    EXPECT_NE(CompareName(), "None Selected");
    recommendation->click();
    EXPECT_EQ(prefs->preferences.ShowRecommendationCol, 1);
    // Both serving columns were switched off above, so the name and Rcmd are all that is left.
    EXPECT_EQ(ViewControl().GetColumns()->GetCount(), 2);
    EXPECT_EQ(ViewControl().GetColumns()->GetAt(1)->GetCaption(), QStringLiteral("Rcmd"));
    // The window's text is the report's export.
    EXPECT_EQ(view->GetReportText('\t').rfind("Multi-Column\r\nNutrients\tRcmd\r\n", 0), 0u);
    EXPECT_EQ(view->GetAnalysisBaseFood(), Recipe().GetFoodlist());
}

TEST_P(RecipeMultiColumn, DecliningTheProfileQuestionLeavesTheRecommendationsOff)
{
    OpenView({kEnergy});
    std::vector<std::string> asked;
    // Answers No in place of the user and records each question. It refers to the local asked, so
    // it must not be called after this test body ends; TearDown removes it first.
    mfc::SetMessageBoxHandler([&asked](mfc::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return mfc::IDNO;
    });
    const int columns = ViewControl().GetColumns()->GetCount();
    // The pane hides the boxes without a comparison; the view is asked as a
    // click on them would ask it.
    EXPECT_FALSE(view->EnsureRecommendationSource("Recommendation Column"));
    EXPECT_FALSE(view->EnsureRecommendationSource("Percent Recommendation Column"));
    EXPECT_EQ(asked,
              (std::vector<std::string>{
                  "You must select a profile to add the Recommendation Column. Would you like to "
                  "select a profile?",
                  "You must select a profile to add the Percent Recommendation Column. Would you like to "
                  "select a profile?"}));
    // Declining must leave both the stored switch and the grid as they were before the question.
    EXPECT_EQ(prefs->preferences.ShowRecommendationCol, 0);
    EXPECT_EQ(ViewControl().GetColumns()->GetCount(), columns);
    // With a comparison nothing is asked.
    Compare();
    EXPECT_TRUE(view->EnsureRecommendationSource("Recommendation Column"));
    // Still the two questions from before: with a profile chosen the call returns true without a
    // message box.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_P(RecipeMultiColumn, TheRecipeReportsSectionPrintsItsGroupsWhole)
{
    CRecipeItemsReportView items;
    // The view is a local variable, so it has to be taken off the document at the end of the test.
    // Otherwise the document would keep a pointer to a destroyed view until TearDown.
    document->AddView(&items);
    dynamic_cast<CRecipeItemsReportHandler*>(items.GetDocumentReportHandler())
        ->GetRecipeDocumentHandler()
        .SetDocument(document.get());
    prefs->preferences.ReportColCount = 3;
    // The section looks itself up in the stored section choice, so its id is put into both the
    // ordered and the selected list before IsSelected is asked.
    CLongVector selected;
    selected.Add(kRecipeMultiColumnSection);
    CReportSectionChoice choice;
    choice.Ordered = selected;
    choice.Selected = selected;
    prefs->preferences.SetReportSectionList(2, 1, choice);
    CRecipeMultiColumnReportSection section(items.GetDocumentReportHandler());
    EXPECT_TRUE(section.IsSelected(0));
    section.GetMultiColumnHandler().SetNutrientKeys(std::vector<int>{kEnergy, kProtein, kFat, kSodium});
    section.SetReportControl(new CReportControl(&section.GetMultiColumnHandler()));
    section.SetupReportControl();
    section.Update(kUpdateColumnsHint);
    CReportControl& shown = *section.GetReportControl();
    // Three groups of 3 columns and the 2 separators between them make 11. Four keys in three
    // groups need 2 rows.
    EXPECT_EQ(shown.GetColumns()->GetCount(), 3 * 3 + 2);
    EXPECT_EQ(shown.GetRecords()->GetCount(), 2);
    EXPECT_EQ(section.GetMultiColumnHandler().GetColumnsPerGroup(), 3);
    // The separator's empty caption is exported like the others, which gives the two tabs in a row
    // before the second group.
    EXPECT_EQ(
        section.GetExportText(0).rfind("Multi-Column\r\nNutrients\tPer Serving\tPer 100g\t\tNutrients", 0),
        0u);
    document->RemoveView(&items);
}

TEST_P(RecipeMultiColumn, TheRecipeReportsNutrientsSectionHasOneServingColumnPerGroup)
{
    CRecipeItemsReportView items;
    document->AddView(&items);
    dynamic_cast<CRecipeItemsReportHandler*>(items.GetDocumentReportHandler())
        ->GetRecipeDocumentHandler()
        .SetDocument(document.get());
    // The multi-column window's switches do not reach this section.
    prefs->preferences.ReportColCount = 2;
    // These switches and the comparison would add three columns to each group of the multi-column
    // window; here a group must stay at two.
    prefs->preferences.ShowPer100gCol = 1;
    prefs->preferences.ShowRecommendationCol = 1;
    Compare();
    CRecipeNutrientsMultiColumnReportSection section(items.GetDocumentReportHandler());
    EXPECT_EQ(section.GetId(), 34);
    EXPECT_EQ(section.GetTitle(), "Nutrients");
    // The second round leaves a choice without this section. The update below still fills the
    // grid, so building does not depend on being selected.
    for (const auto& [selected, expected] : std::vector<std::pair<int, bool>>{{34, true}, {49, false}}) {
        CLongVector ids;
        ids.Add(selected);
        CReportSectionChoice choice;
        choice.Ordered = ids;
        choice.Selected = ids;
        prefs->preferences.SetReportSectionList(2, 1, choice);
        EXPECT_EQ(section.IsSelected(0), expected) << selected;
    }
    section.GetMultiColumnHandler().SetNutrientKeys(
        std::vector<int>{kFirstCategory, kEnergy, kProtein, kFat});
    section.SetReportControl(new CReportControl(&section.GetMultiColumnHandler()));
    section.SetupReportControl();
    section.BeginPrinting(nullptr, document.get(), 0, &items);
    section.Update(kUpdateColumnsHint);
    CReportControl& shown = *section.GetReportControl();
    std::vector<std::string> captions;
    for (int c = 0; c < shown.GetColumns()->GetCount(); ++c)
        captions.push_back(shown.GetColumns()->GetAt(c)->GetCaption().toStdString());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"Nutrients", "Per Serving", "", "Nutrients", "Per Serving"}));
    ASSERT_EQ(shown.GetRecords()->GetCount(), 2);
    // Column-major: the heading and energy in the first group, protein and
    // fat in the second, each with one serving's amount.
    CBaseFoodInterface& recipe = Recipe();
    const auto cell = [&shown](int row, int column) {
        return shown.GetRecords()->GetAt(row)->GetItem(column)->GetCaption(nullptr).toStdString();
    };
    const struct
    {
        // A group is 2 columns wide and a separator follows, so the second group starts at column
        // 3. Fat is the fourth key, index 3, and with 2 rows per group it stands in group 1, row
        // 1.
        int row, column, key;
    } cells[] = {{1, 0, kEnergy}, {0, 3, kProtein}, {1, 3, kFat}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(cell(c.row, c.column), vdk::GetNutrientDisplayName(c.key, true, nullptr));
        CNutrientFormatOption serving(1.0, kServing, 6, CNutrientFormatOption::kStoredElseComputed);
        EXPECT_EQ(cell(c.row, c.column + 1),
                  FormatNutrientValueText(recipe.GetNutrientValue(c.key, serving), -1, false));
    }
    // The export is the recipe's Nutrients block: the nutrients without the
    // category heading.
    const std::string text = section.GetExportText(0);
    EXPECT_EQ(text.rfind("Nutrients\r\n", 0), 0u) << text;
    for (const int key : {kEnergy, kProtein, kFat})
        EXPECT_NE(text.find(vdk::GetNutrientInfo(key).GetName() + "\t"), std::string::npos) << key << text;
    // An empty text is found at position 0 of any string, so with an empty heading the next check
    // would fail for a reason that has nothing to do with the export.
    ASSERT_FALSE(cell(0, 0).empty());
    EXPECT_EQ(text.find(cell(0, 0)), std::string::npos) << text;
    // Needed before items goes out of scope, since the fixture's document lives on until TearDown.
    document->RemoveView(&items);
}

KORVANA_ON_BOTH_BACKENDS(RecipeMultiColumn);

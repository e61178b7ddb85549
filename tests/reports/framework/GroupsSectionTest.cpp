// The groups section of a document report lists the item's groups by name
// from the database: allergen groups left out, a group that is gone named by
// its key, and no database access for an item in no groups. The yields
// section lists the item's yields with the measure names of the database.

#include "app/ItemDocuments.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "labelgen/core/LabelProxy.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// The tests build single report sections directly on a recipe document and compare their text
// lines with expected lists. A stub report supplies the document and its type, while the fixture
// supplies a database connection and a preferences scope that holds the chosen sections and the
// cost flag. Data runs from the groups or yields of a CRecipe through the document into
// BuildLines, and comes out of GetLines. Both tests run on both database backends.
class RecipeReport : public CDocumentReportHandler
{
public:
    int GetDocumentType() const override { return type; }
    // 2 is the type of a recipe document; the yields cases set 1 for an ingredient before they
    // build the handler.
    int type = 2;
    CReportDocumentHandler* GetDocumentHandler() override { return &document; }
    CReportSection* CreateSection(int) override { return nullptr; }
    CReportDocumentHandler document;
};

class GroupsSection : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is asked for again before
        // a connection is opened.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp too, when there is no preferences scope and nothing
        // was opened.
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    // Stores a group under the key -1, which stands for a new one, and returns the key the object
    // holds after saving.
    int NewGroup(const std::string& name, int type)
    {
        CBaseFoodGroupInfo group(-1, name, false, type);
        std::string error;
        EXPECT_EQ(group.SaveToDB(stored.conn, error), 0) << error;
        return group.GetKey();
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
};

TEST_P(GroupsSection, NamesTheGroupsWithoutAllergenGroups)
{
    const int bakery = NewGroup("Bakery", 1);
    const int milk = NewGroup("Milk allergen", CBaseFoodGroupInfo::kAllergenGroupType);
    const int sweets = NewGroup("Sweets", 1);
    // No stored group has this key, so the section has no name to show and writes "Undefined
    // Group: 1999999".
    constexpr int kGone = 1999999;
    ASSERT_GT(bakery, 0);

    CRecipeDoc document;
    // The document is a local variable, so it must not delete itself.
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::make_unique<CRecipe>(-1, 1, CRecipe::kDataType));
    RecipeReport report;
    report.document.SetDocument(&document);
    CGroupsReportHandler handler(&report);
    handler.SetConnection(stored.conn);

    // The width is large enough to keep all names on one line.
    handler.BuildLines(100000);
    EXPECT_TRUE(handler.GetLines().empty()) << "an item in no groups";

    CLongVector groups;
    // Four keys go in and three names come out in the same order: only the allergen group drops
    // out.
    for (const int key : {bakery, milk, kGone, sweets})
        groups.Add(key);
    document.GetBaseFood()->SetGroups(groups);
    handler.BuildLines(100000);
    EXPECT_EQ(handler.GetLines(), (std::vector<std::string>{"Bakery, Undefined Group: 1999999, Sweets"}));
    // Narrow: one entry per line where it does not fit.
    handler.BuildLines(1);
    EXPECT_GT(handler.GetLines().size(), 1U);
}

// The yields section: one fact per line, costs only for an ingredient with
// costs shown and their section chosen, measures without a weight left out.
TEST_P(GroupsSection, YieldsMeasuresAndCostsFollowTheChosenParts)
{
    _RecordsetPtr rs = stored.conn->Query(L"SELECT MeasureKey FROM UMeasureInfo WHERE Type = 3");
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t household = 0;
    rs->GetValue(L"MeasureKey").ToInt64(household);

    CRecipeDoc document;
    document.m_bAutoDelete = false;
    auto food = std::make_unique<CRecipe>(-1, 1, CRecipe::kDataType);
    food->SetName("Oat flakes");
    food->SetPropertyList(new CBaseFoodPropertyList);
    auto own = std::make_unique<CBaseFoodProperty>();
    own->SetYieldKey(1);
    // The food takes the yield over here, so it is filled through GetPropertyAt(0) and no longer
    // through own.
    ASSERT_TRUE(food->AddProperty(own));
    CBaseFoodProperty* yield = food->GetPropertyAt(0);
    yield->SetCookedYield(CCookedYield(90, 0));
    yield->AddMeasure(1, 3, 240, true, false);
    // A weight of -1 means none is known, so this measure has no line in the expected text.
    yield->AddMeasure(1, static_cast<int>(household), -1, true, false);
    CCost cost;
    // 2.5 for 1 of measure 3 becomes "2.5 per 1.0 cup".
    cost.Set(1, 3, 2.5);
    yield->SetCost(cost);
    document.SetBaseFood(std::move(food));

    // Each part ends with an empty line, so the parts can be joined without a separator.
    const std::vector<std::string> yields = {"    Total Yield: 90%",
                                             "        Cooked Yield: 90%",
                                             "        % Refuse: 0%",
                                             "",
                                             "    Measures:",
                                             "        1 cup = 240 g",
                                             ""};
    const std::vector<std::string> costs = {"    Cost: 2.5 per 1.0 cup", ""};
    struct Case
    {
        const char* name;
        int documentType;
        std::vector<int> selected;
        int showCost;
        bool withYields, withCosts;
    };
    // Section 73 brings the yields of an ingredient and 35 those of a recipe; 74 brings costs, but
    // only for type 1 with ShowCost set.
    const std::vector<Case> cases = {
        {"ingredient, both parts", 1, {73, 74}, 1, true, true},
        {"ingredient, costs off", 1, {73, 74}, 0, true, false},
        {"ingredient, costs only", 1, {74}, 1, false, true},
        {"recipe never shows costs", 2, {35, 74}, 1, true, false},
        {"nothing chosen", 2, {}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->preferences.ShowCost = c.showCost;
        CReportSectionChoice choice;
        for (const int id : {35, 73, 74}) {
            choice.Ordered.Add(id);
            if (std::find(c.selected.begin(), c.selected.end(), id) != c.selected.end())
                choice.Selected.Add(id);
        }
        // The choice is stored for both values of the second argument, so the result does not hang
        // on which one the handler reads.
        prefs->preferences.SetReportSectionList(c.documentType, 1, choice);
        prefs->preferences.SetReportSectionList(c.documentType, 0, choice);
        RecipeReport report;
        report.type = c.documentType;
        report.document.SetDocument(&document);
        CYieldsMeasuresCostsReportHandler handler(&report);
        handler.BuildLines();
        // The name and an empty line stand first even when no part is chosen.
        std::vector<std::string> expected = {"Oat flakes", ""};
        if (c.withYields)
            expected.insert(expected.end(), yields.begin(), yields.end());
        if (c.withCosts)
            expected.insert(expected.end(), costs.begin(), costs.end());
        EXPECT_EQ(handler.GetLines(), expected);
    }
}

KORVANA_ON_BOTH_BACKENDS(GroupsSection);

} // namespace

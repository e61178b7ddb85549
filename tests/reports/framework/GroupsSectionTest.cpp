// The groups section of a document report lists the item's groups by name
// from the database: allergen groups left out, a group that is gone named by
// its key, and no database access for an item in no groups.

#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "labelgen/core/LabelProxy.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

class RecipeReport : public CDocumentReportHandler
{
public:
    int GetDocumentType() const override { return 2; }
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
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
    }
    void TearDown() override
    {
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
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
    constexpr int kGone = 1999999;
    ASSERT_GT(bakery, 0);

    CRecipeDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::make_unique<CRecipe>(-1, 1, CRecipe::kDataType));
    RecipeReport report;
    report.document.SetDocument(&document);
    CGroupsReportHandler handler(&report);
    handler.SetConnection(stored.conn);

    handler.BuildLines(100000);
    EXPECT_TRUE(handler.GetLines().empty()) << "an item in no groups";

    CLongVector groups;
    for (const int key : {bakery, milk, kGone, sweets})
        groups.Add(key);
    document.GetBaseFood()->SetGroups(groups);
    handler.BuildLines(100000);
    EXPECT_EQ(handler.GetLines(), (std::vector<std::string>{"Bakery, Undefined Group: 1999999, Sweets"}));
    // Narrow: one entry per line where it does not fit.
    handler.BuildLines(1);
    EXPECT_GT(handler.GetLines().size(), 1U);
}

KORVANA_ON_BOTH_BACKENDS(GroupsSection);

} // namespace

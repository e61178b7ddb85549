// The recipe report's Ingredients by Percent Weight section over a stored
// recipe: the percentage and ingredient columns, one row per entry of the
// recipe's list, empty cells past its end, and the section's text block.

#include "reports/lists/IngredientsByPercentWeightReport.h"
#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "labelgen/core/LabelProxy.h"
#include "reports/framework/RecipeItemsReport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

// Saves a recipe to the test database, loads it back and builds the percent-weight section over
// it, then compares the cells and the text export with shares worked out from the item weights.
// Open links the document, the recipe window's view and the section in that order, and Rows reads
// the finished control back as plain text. The view is a fixture member and not a heap object, so
// TearDown has to take it off the document before the document goes.
class IngredientsByPercentWeightSection : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The base SetUp may skip the test. GoogleTest still calls TearDown then, which is why it
        // checks document for null before using it.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
    }
    void TearDown() override
    {
        // The section goes first because it was built on the report handler that items supplies,
        // and that handler was given the document.
        section.reset();
        if (document != nullptr)
            document->RemoveView(&items);
        document.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    // The section of a document of the recipe, saved and loaded back, built.
    CRecipeIngredientsByPercentWeightReportSection&
    Open(const std::vector<std::pair<int, double>>& recipeItems)
    {
        std::unique_ptr<CRecipe> recipe = stored.Make("Apple bowl", recipeItems, 100);
        document = std::make_unique<CRecipeDoc>();
        // The unique_ptr owns the document. With the MFC default of true, removing the last view
        // would make the document delete itself, and the reset in TearDown would free it a second
        // time.
        document->m_bAutoDelete = false;
        document->SetBaseFood(stored.SaveAndLoad(*recipe));
        document->AddView(&items);
        items.GetRecipeHandler().GetRecipeDocumentHandler().SetDocument(document.get());
        section = std::make_unique<CRecipeIngredientsByPercentWeightReportSection>(
            items.GetDocumentReportHandler());
        section->SetReportControl(new CReportControl(section->GetReportHandler()));
        section->SetupReportControl();
        // The hint asks for the columns to be built as well as the rows. A later change that
        // touches only the row texts gets by with Update(0).
        section->Update(kUpdateColumnsHint);
        return *section;
    }
    std::vector<std::vector<std::string>> Rows() const
    {
        std::vector<std::vector<std::string>> rows;
        CXTPReportRecords* records = section->GetReportControl()->GetRecords();
        for (int r = 0; r < records->GetCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < records->GetAt(r)->GetItemCount(); ++c)
                row.push_back(records->GetAt(r)->GetItem(c)->GetCaption(nullptr).toStdString());
            rows.push_back(row);
        }
        return rows;
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    // The recipe's window, whose document report the section belongs to.
    class CItemsView : public CRecipeItemsReportView
    {
    public:
        CRecipeItemsReportHandler& GetRecipeHandler()
        {
            return *dynamic_cast<CRecipeItemsReportHandler*>(GetDocumentReportHandler());
        }
    } items;
    std::unique_ptr<CRecipeIngredientsByPercentWeightReportSection> section;
};

TEST_P(IngredientsByPercentWeightSection, ThreeHundredAndOneHundredGramsAreSeventyFiveAndTwentyFivePercent)
{
    // Milk is given first but sugar weighs more: 300 / 400 is 75 percent and 100 / 400 is 25, so
    // the rows are expected from heaviest to lightest and not in the order of the recipe.
    CRecipeIngredientsByPercentWeightReportSection& shown = Open({{kMilk, 100}, {kSugar, 300}});
    CReportControl& control = *shown.GetReportControl();
    ASSERT_EQ(control.GetColumns()->GetCount(), 2);
    EXPECT_EQ(control.GetColumns()->GetAt(0)->GetCaption(), QStringLiteral("Percentage"));
    EXPECT_EQ(control.GetColumns()->GetAt(1)->GetCaption(), QStringLiteral("Ingredient"));
    const std::vector<std::vector<std::string>> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "75.000000");
    EXPECT_EQ(rows[1][0], "25.000000");
    EXPECT_NE(rows[0][1].find("ugar"), std::string::npos) << rows[0][1];
    EXPECT_NE(rows[1][1].find("ilk"), std::string::npos) << rows[1][1];
    EXPECT_EQ(control.GetRecords()->GetAt(0)->GetItem(0)->GetBackgroundColor(), QColor(Qt::white));

    // A row past the list: empty cells.
    CIngredientsByPercentWeightReportHandler& handler =
        *dynamic_cast<CIngredientsByPercentWeightReportHandler*>(shown.GetReportHandler());
    for (int c = 0; c < 2; ++c) {
        auto* column =
            dynamic_cast<IIngredientsByPercentWeightListColumnProperties*>(handler.GetColumnProperties(c));
        ASSERT_NE(column, nullptr);
        // Rows count from 0, so with two entries index 2 is the first one past the end.
        std::unique_ptr<IColumnItemProperties> cell(column->CreateItemProperties(2));
        EXPECT_EQ(cell->GetText(), "");
    }

    // The text block: name, tab, percent, in the list's order.
    EXPECT_EQ(shown.GetExportText(0), "Ingredients By Percent Weight\r\n" + rows[0][1] + "\t75.000000\r\n" +
                                          rows[1][1] + "\t25.000000\r\n\r\n\r\n");

    // Capitals when the statement is forced to upper case.
    prefs->preferences.IngredientStmtForceUpperCase = 1;
    shown.Update(0);
    const std::vector<std::vector<std::string>> upper = Rows();
    ASSERT_EQ(upper.size(), 2u);
    EXPECT_EQ(QString::fromStdString(upper[0][1]).toUpper().toStdString(), upper[0][1]);
    // Without this line the check above would also pass for a name that had been in capitals all
    // along.
    EXPECT_NE(upper[0][1], rows[0][1]);
}

TEST_P(IngredientsByPercentWeightSection, ASubRecipesIngredientsStandUnderItIndented)
{
    // The sub-recipe is saved first, because the outer recipe's list refers to it by its key,
    // negated. Open is not used in this test, since the statement style must be set before the
    // outer recipe is saved.
    std::unique_ptr<CRecipe> sub = stored.Make("Sweet milk", {{kMilk, 60}, {kSugar, 20}}, 80);
    ASSERT_NE(stored.SaveAndLoad(*sub), nullptr);
    std::unique_ptr<CRecipe> recipe = stored.Make("Apple bowl", {{kApple, 120}, {-sub->GetKey(), 80}}, 100);
    // Named with its ingredients: the statement shows the sub-recipe as a group.
    for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = recipe->GetFoodlistItem(i);
        if (item->GetItemDataType() == CRecipe::kDataType)
            item->SetIngredientStatementStyle(3);
    }
    document = std::make_unique<CRecipeDoc>();
    document->m_bAutoDelete = false;
    document->SetBaseFood(stored.SaveAndLoad(*recipe));
    document->AddView(&items);
    items.GetRecipeHandler().GetRecipeDocumentHandler().SetDocument(document.get());
    section =
        std::make_unique<CRecipeIngredientsByPercentWeightReportSection>(items.GetDocumentReportHandler());
    section->SetReportControl(new CReportControl(section->GetReportHandler()));
    section->Update(kUpdateColumnsHint);
    const std::vector<std::vector<std::string>> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    // The apples are 120 of 200, or 60 percent, and the sub-recipe 80 of 200, or 40. Within it
    // milk has 60 / 80 of the 40, which is 30, and sugar 20 / 80, which is 10. These two rows
    // split the 40 and add nothing to the total.
    EXPECT_EQ(rows[0][0], "60.000000");
    EXPECT_EQ(rows[1][0], "40.000000");
    EXPECT_EQ(rows[1][1], "Sweet milk");
    // Shares of the whole recipe, five blanks in.
    EXPECT_EQ(rows[2][0], "     30.000000");
    EXPECT_EQ(rows[3][0], "     10.000000");
    // A search fixed to position 0 tests the start of the text; with the next line it sets the
    // indent at exactly five blanks.
    EXPECT_EQ(rows[2][1].rfind("     ", 0), 0u);
    EXPECT_NE(rows[2][1][5], ' ');
}

TEST_P(IngredientsByPercentWeightSection, ARecipeWithoutItemsHasNoRowsAndIsNotPrinted)
{
    CRecipeIngredientsByPercentWeightReportSection& shown = Open({});
    EXPECT_EQ(shown.GetReportControl()->GetRecords()->GetCount(), 0);
    EXPECT_FALSE(shown.HasContent());
    // The title line and the two closing line breaks remain, the same frame that a filled section
    // puts round its rows.
    EXPECT_EQ(shown.GetExportText(0), "Ingredients By Percent Weight\r\n\r\n\r\n");
}

// GoogleTest runs a TEST_P body only for a suite that is instantiated with parameters, so another
// fixture of this kind needs such a line of its own.
KORVANA_ON_BOTH_BACKENDS(IngredientsByPercentWeightSection);

// The "Items" page of a previewed recipe: its headline lines and the tree of
// the items included in the analysis, sub-recipes opened below their items.

#include "EditorFixture.h"

#include "editors/RecipeItemsPage.h"
#include "platform/mfc/PropertySheet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>

#include <memory>

using namespace editors_test;

namespace {

// Places a recipe on the items page inside a property sheet and reads back its labels and its
// tree. Host builds the page, then the sheet that holds a plain pointer to it, and Rows flattens
// the tree into pairs of depth and name. The sheet therefore has to be destroyed before the page,
// both in TearDown and before a second call of Host. Preferences are set before hosting, so that
// the new page is filled under them.
class RecipeItemsPage : public EditorDatabase
{
protected:
    // Assigning page destroys the one from an earlier call, so the old sheet has to be reset
    // before calling this again.
    CRecipeItemsPage& Host(CRecipe* recipe)
    {
        page = std::make_unique<CRecipeItemsPage>(true);
        page->SetBaseFood(recipe);
        sheet = std::make_unique<mfc::CPropertySheet>("Preview");
        sheet->AddPage(page.get());
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(sheet->Create());
        return *page;
    }
    void TearDown() override
    {
        sheet.reset();
        page.reset();
        EditorDatabase::TearDown();
    }
    std::vector<std::pair<int, QString>> Rows()
    {
        std::vector<std::pair<int, QString>> rows;
        CXTPReportRows* shown = page->GetTree()->GetRows();
        for (int i = 0; i < shown->GetCount(); ++i) {
            CXTPReportRow* row = shown->GetAt(i);
            // Column 0 holds the name. A depth of 0 is an item of the recipe itself, 1 an item of
            // a sub-recipe.
            rows.emplace_back(row->GetTreeDepth(), row->GetRecord()->GetItem(0)->GetCaption(nullptr));
        }
        return rows;
    }
    std::unique_ptr<CRecipeItemsPage> page;
    std::unique_ptr<mfc::CPropertySheet> sheet;
};

TEST_P(RecipeItemsPage, TheTreeListsIncludedItemsWithSubRecipesOpened)
{
    std::unique_ptr<CRecipe> base = stored.Make("Shortbread base", {{kFlour, 150}, {kButter, 100}}, 50);
    // The base is saved first because the slice below refers to it by its key. The minus sign on
    // that key marks the item as a recipe.
    stored.SaveAndLoad(*base);
    std::unique_ptr<CRecipe> recipe =
        stored.Make("Millionaire slice", {{-base->GetKey(), 250}, {kSugar, 80}, {kMilk, 100}}, 60);
    // Item 2 is the milk. Without it four rows remain: the base, its flour and butter below it,
    // and the sugar.
    recipe->GetFoodlistItem(2)->SetIncludedInAnalysis(false);
    Host(recipe.get());
    EXPECT_EQ(Find<QLabel>(page.get(), "IDC_RECIPE_ITEMS_NAME")->text(), QStringLiteral("Millionaire slice"));
    EXPECT_FALSE(Find<QLabel>(page.get(), "IDC_RECIPE_ITEMS_SERVINGS")->text().isEmpty());
    EXPECT_FALSE(Find<QLabel>(page.get(), "IDC_RECIPE_ITEMS_WEIGHT")->text().isEmpty());
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::make_pair(0, QStringLiteral("Shortbread base")));
    EXPECT_EQ(rows[1].first, 1);
    EXPECT_EQ(rows[2].first, 1);
    EXPECT_EQ(rows[3], std::make_pair(0, QStringLiteral("Sugars, granulated")));
    EXPECT_EQ(page->GetTree()->GetColumns()->GetCount(), 3);

    // Quantity and measure read whole, captions too; the name takes the rest.
    sheet->resize(640, 480);
    sheet->show();
    // Lets the pending resize and layout events run, since the column widths are measured right
    // after.
    QApplication::processEvents();
    CPreviewRecipeFoodlistTreeReportCtrl* tree = page->GetTree();
    const QFontMetrics cells(tree->font());
    // The header can have a font of its own, so captions and cells are measured separately.
    const QFontMetrics captions(tree->header()->font());
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        const int width = tree->header()->sectionSize(c);
        total += width;
        // The name column may be cut short. It is left out of the text checks but its width still
        // counts towards the total.
        if (c == 0)
            continue;
        EXPECT_GE(width, captions.horizontalAdvance(tree->GetColumns()->GetAt(c)->GetCaption())) << c;
        for (int i = 0; i < tree->GetRows()->GetCount(); ++i) {
            const QString text = tree->GetRows()->GetAt(i)->GetRecord()->GetItem(c)->GetCaption(nullptr);
            EXPECT_GE(width, cells.horizontalAdvance(text)) << text.toStdString();
        }
    }
    // Two pixels of slack are allowed between the columns and the visible width.
    EXPECT_GE(total, tree->viewport()->width() - 2) << "the columns fill the list";
    sheet->hide();
}

TEST_P(RecipeItemsPage, ExcludedItemsLeaveAnEmptyTreeAndTheCostLineFollowsThePreference)
{
    std::unique_ptr<CRecipe> recipe = stored.Make("Sweet milk", {{kSugar, 20}, {kMilk, 200}}, 110);
    CCost price;
    price.Set(1, 31, 0.80);
    // The price belongs to the recipe itself, so excluding its items does not take the cost away.
    recipe->GetPropertyAt(0)->SetCost(price);
    for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i)
        recipe->GetFoodlistItem(i)->SetIncludedInAnalysis(false);
    preferences.ShowCost = 0;
    Host(recipe.get());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Find<QLabel>(page.get(), "IDC_RECIPE_ITEMS_NAME")->text(), QStringLiteral("Sweet milk"));
    EXPECT_TRUE(Find<QLabel>(page.get(), "IDC_RECIPE_ITEMS_COST")->text().isEmpty());
    sheet.reset();
    // Set while no page is hosted, and the next call of Host builds the page that shows the cost.
    preferences.ShowCost = 1;
    Host(recipe.get());
    EXPECT_TRUE(Find<QLabel>(page.get(), "IDC_RECIPE_ITEMS_COST")->text().contains(QStringLiteral("0.80")));
}

KORVANA_ON_SQLITE(RecipeItemsPage);

} // namespace

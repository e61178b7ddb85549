// The content sections of a recipe's report: each is made by the report
// with its title and print settings, shows the recipe's texts in its control
// and exports the exporter's block; the selection rules of the sections
// that do not simply follow their own id; the HACCP lines; the items with
// their statement names; the printed PDF holds the sections' texts. The
// recipe window: its frame with the form, notes and legend panes, and the
// statement reports run on a recipe the caller gives.

#include "reports/analysis/RecipeSections.h"
#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/ProgressDlg.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/Yield.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/types/SelectionCriteria.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/MessageBox.h"
#include "printing/PrintProgress.h"
#include "printing/export/ReportTextExport.h"
#include "refdata/lookups/GroupTrees.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/analysis/RecipeReportWindow.h"
#include "reports/framework/FoodlistDocumentPanes.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportContextMenus.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/graphs/GraphReportSections.h"
#include "reports/graphs/SingleNutrientReport.h"
#include "reports/lists/MultiColumnReport.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/ProgressWindowWatch.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Builds the id list the preferences take, in the order given. That order matters where the list
// is the order of the sections.
CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// The label kinds the statement sections are printed for, with the
// languages each label prints, in its order.
struct LabelKind
{
    const char* name;
    // Makes a new options object at each call, because the recipe is handed the one it gets; a
    // shared object could not be given to several recipes.
    std::function<CLabelOptionStore*()> options;
    bool bilingual;
    // Language 1 is English, 2 French and 3 Spanish. The order is the one in which the label
    // prints them.
    std::vector<int> languages;
};

// Mexico has Spanish before English, so a check of the order cannot pass by simply going up the
// language numbers.
const LabelKind kLabelKinds[] = {
    {"United States, English", [] { return new CLabelOptionUSAdult; }, false, {1}},
    {"United States, English and Spanish", [] { return new CLabelOptionUSAdult; }, true, {1, 3}},
    {"Canada, English and French", [] { return new CLabelOptionCanadaAdult; }, true, {1, 2}},
    {"Mexico, Spanish and English", [] { return new CLabelOptionMXAdult; }, true, {3, 1}},
};

// An ingredient statement typed in each language: language, alternative name, text.
const std::tuple<int, std::string, std::string> kTypedStatements[] = {
    {1, "Apple milk pie", "Apples, milk"},
    {2, "Tarte", "Pommes, lait"},
    {3, "Pastel", "Manzanas, leche"},
};

} // namespace

// Holds one recipe, saved and loaded again, in a document with an open recipe report view. Tests
// change the recipe through Recipe() and the choice of sections through Select(), then get a
// filled section from Section() or print the whole report from the view.
class RecipeSections : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // 200 g and 100 g in servings of 100 g: three servings, so one serving of an item is a
        // third of its amount.
        std::unique_ptr<CRecipe> recipe = stored.Make("Thirds pie", {{kApple, 200}, {kMilk, 100}}, 100);
        recipe->SetNotes("Keep chilled after baking.");
        recipe->SetPreparationTime("20 min");
        recipe->SetCookTime("45 min");
        recipe->SetCookTemperature("180 C");
        recipe->SetCookMethod("Bake");
        recipe->SetPanSize("9 inch");
        recipe->SetPreparationInstructions("Slice the apples, pour the milk over them and bake.");
        // The tests run on what the database gives back, so the texts set above must have survived
        // being stored.
        std::unique_ptr<CBaseFoodInterface> loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        // The statement is a copy; the change counts only once it is set back. It is made after
        // loading and so exists in memory only.
        CIngredientStatementInfo statement = loaded->GetIngredientStatementInfo();
        statement.SetAltName("Apple milk pie", 1);
        loaded->SetIngredientStatementInfo(statement);
        document = std::make_unique<CRecipeDoc>();
        // The fixture owns the document. With auto-delete on, it would delete itself once its last
        // view was removed.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(loaded));
        view = std::make_unique<CRecipeReportView>();
        document->AddView(view.get());
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The view goes first, as it shows the document, and the store is closed only when nothing
        // loaded from it is left.
        view.reset();
        document.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    // Refers into the document, so it must not be called before SetUp has filled it or after the
    // document has gone.
    CRecipe& Recipe() { return *dynamic_cast<CRecipe*>(document->GetBaseFood()); }
    // The recipe's label options of the kind (the document goes with the test).
    void SetLabelKind(const LabelKind& kind)
    {
        // The options are complete before the recipe gets them; after SetLabelOption this pointer
        // is not used again.
        CLabelOptionStore* options = kind.options();
        options->SetBilingual(kind.bilingual);
        Recipe().SetLabelOption(options);
        // Checks the premise of the language tests: the label prints exactly these languages in
        // this order. A failure leaves only this helper and is still recorded against the test.
        ASSERT_EQ(LabelPrintedLanguages(Recipe()), kind.languages) << kind.name;
    }
    // The recipe's ingredient statement typed in every language: the foods'
    // descriptions a built one prints are asked about before a print.
    void TypeTheStatementInEveryLanguage()
    {
        // Changes a copy and sets it back. The static flag at the end is what makes the typed
        // texts print; without it the statement would be built from the foods, and the print would
        // stop to ask about their names.
        CIngredientStatementInfo statement = Recipe().GetIngredientStatementInfo();
        statement.SetLanguageData(1, true, "Apple milk pie", "Apples, milk");
        statement.SetLanguageData(2, true, "Tarte aux pommes", "Pommes, lait");
        statement.SetLanguageData(3, true, "Pay de manzana", "Manzanas, leche");
        Recipe().SetIngredientStatementInfo(statement);
        Recipe().SetUseStaticIngredientStatement(true);
    }
    void Select(std::initializer_list<int> ids)
    {
        CReportSectionChoice choice;
        // The order is the same for every test; only the selection changes. An id outside 31 to
        // 45, such as 49, can still be selected, because the selection is a list of its own.
        choice.Ordered = Ids({31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45});
        choice.Selected = Ids(ids);
        prefs->preferences.SetReportSectionList(2, 1, choice);
    }
    // The report's section of the id, made and filled as a print run does.
    CReportControlSection& Section(int id)
    {
        CDocumentReportHandler& handler = *view->GetDocumentReportHandler();
        // A section already made is used again, so calling this twice for one id refills the same
        // section, and a reference from an earlier call stays good.
        CReportSection* section = handler.GetSectionList().FindSection(id);
        if (section == nullptr)
            section = handler.GetSectionList().CreateSectionControls(id, handler, view.get());
        EXPECT_NE(section, nullptr) << id;
        // The order is that of a print: BeginPrinting hands the section its document, then Refresh
        // with the columns hint rebuilds columns and rows. Tests that change the recipe or the
        // preferences call Section() again to see the effect.
        section->BeginPrinting(nullptr, document.get(), 0, view.get());
        section->Refresh(kUpdateColumnsHint);
        return *dynamic_cast<CReportControlSection*>(section);
    }
    // One string for each top-level row, its cells joined by a bar, as in "20 min|45 min|180
    // C|Bake|9 inch". Child rows are not visited.
    static std::vector<std::string> Rows(CReportControl& control)
    {
        std::vector<std::string> rows;
        for (int r = 0; r < control.GetRecords()->GetCount(); ++r) {
            std::string row;
            CXTPReportRecord* record = control.GetRecords()->GetAt(r);
            for (int c = 0; c < record->GetItemCount(); ++c)
                row += (c > 0 ? "|" : "") + record->GetItem(c)->GetCaption(nullptr).toStdString();
            rows.push_back(row);
        }
        return rows;
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeReportView> view;
};

// Goes through the content sections by id and checks what the printer asks of each: title,
// repeated columns, captions, frame, selection, rows and exported text.
TEST_P(RecipeSections, EachSectionHasItsTitleSettingsContentAndExportBlock)
{
    // 38 is left out on purpose and is still expected to be selected, because it follows 37.
    Select({35, 36, 37, 39, 40, 41, 42, 43, 44});
    // The audit section counts as selected only while the audit trail is shown.
    prefs->preferences.ShowAuditTrail = 1;
    const struct
    {
        int id;
        const char* title;
        int repeated;
        bool captions;
        const char* exportTitle; // empty: the section exports nothing
        const char* shown;       // a text one of its rows holds; empty: no rows
    } cases[] = {
        {35, "Yields and Measures", 0, false, "Yields And Measures\r\n", "Thirds pie"},
        {36, "Groups", 0, false, "Groups\r\n", ""},
        {37, "Preparation Method", 0, true, "Preparation Method\r\n", "20 min|45 min|180 C|Bake|9 inch"},
        {38, "Preparation Method Instructions", 0, false, "",
         "Slice the apples, pour the milk over them and bake."},
        {39, "Notes", 0, false, "Notes\r\n", "Keep chilled after baking."},
        {40, "HACCP", 0, false, "HACCPs\r\n", ""},
        {41, "Audit", 0, false, "Audit\r\n", ""},
        {42, "Ingredient Statement", 0, false, "Ingredient Statement", "English Alt. Name: Apple milk pie"},
        {43, "Allergen Statement", 0, false, "Allergen Statement", ""},
        {44, "Nutrient Content Claims", 0, false, "Nutrient Content Claims\r\n", ""},
    };
    // One report serves all ids, and its sections stay in its list from one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CReportControlSection& section = Section(c.id);
        EXPECT_EQ(section.GetTitle(), c.title);
        EXPECT_EQ(section.GetRepeatedColumns(), c.repeated);
        EXPECT_EQ(section.PrintsCaptions(), c.captions);
        EXPECT_TRUE(section.PrintsFrame());
        EXPECT_TRUE(section.IsSelected(0));
        ASSERT_NE(section.GetReportControl(), nullptr);
        const std::vector<std::string> rows = Rows(*section.GetReportControl());
        // Only groups and HACCP must have no rows here. For the audit, allergen and claims
        // sections an empty text means that nothing is claimed about their rows.
        if (*c.shown == '\0') {
            if (c.id == 36 || c.id == 40) {
                EXPECT_TRUE(rows.empty());
            }
        } else {
            // The text may be part of a row, so every row is searched for it and none has to be
            // equal to it.
            bool found = false;
            for (const std::string& row : rows)
                found = found || row.find(c.shown) != std::string::npos;
            EXPECT_TRUE(found) << testing::PrintToString(rows);
        }
        // A title has to open the text, which may go on in any way. Only for 38, the instructions,
        // must the whole text be empty.
        const std::string text = section.GetExportText(0);
        if (*c.exportTitle == '\0')
            EXPECT_EQ(text, "");
        else
            EXPECT_EQ(text.rfind(c.exportTitle, 0), 0u) << text;
    }
}

TEST_P(RecipeSections, TheInformationBlockListsTheRecipesNamesServingsWeightCostAndLosses)
{
    // 200 g of apple and 100 g of milk in servings of 100 g: 300 g, three
    // servings. A cost of 1.50 per 100 g makes 4.50, 1.50 a serving. The
    // weights are in the preferences' measure, grams here (whose
    // abbreviation the test's measure table leaves empty), with one decimal.
    Select({31});
    // The two blanks before "per" surround the empty gram abbreviation, and the weight line ends
    // in two blanks for the same reason. A measure table with abbreviations would change both
    // lines.
    const std::string servings = "Number of Servings: 3  (100  per serving)";
    const std::string weight = "Weight: 300.0  ";
    // The later calls of Section(31) refill this same section, so the block is followed through
    // all the cases without being made again.
    CReportControlSection& bare = Section(31);
    // The title is a single blank: the block prints without a heading but does not have an empty
    // title.
    EXPECT_EQ(bare.GetTitle(), " ");
    EXPECT_EQ(bare.GetRepeatedColumns(), 0);
    EXPECT_FALSE(bare.PrintsCaptions());
    EXPECT_FALSE(bare.PrintsFrame());
    EXPECT_TRUE(bare.IsSelected(0));
    ASSERT_NE(bare.GetReportControl(), nullptr);
    EXPECT_TRUE(bare.GetReportControl()->isHeaderHidden());

    // The exported block is the printed one under the recipe's name: one
    // rule for both, a line without a value left out of each.
    const auto expectExported = [&](const std::vector<std::string>& rows) {
        // The text has a fixed heading and the recipe's name, then a line for each printed row,
        // then two empty lines.
        std::string expected = "Recipe Info\r\n" + Recipe().GetNameOfKind(0) + "\r\n";
        for (const std::string& row : rows)
            expected += row + "\r\n";
        EXPECT_EQ(Section(31).GetExportText(0), expected + "\r\n\r\n");
    };

    // Without names, codes, cost or losses the block starts with the
    // servings; with costs shown and none worked out the cost line is empty.
    const struct
    {
        int showCost;
        std::vector<std::string> rows;
    } bareCases[] = {{0, {servings, weight}}, {1, {servings, weight, ""}}};
    for (const auto& c : bareCases) {
        SCOPED_TRACE(c.showCost);
        prefs->preferences.ShowCost = c.showCost;
        // Section(31) is called after the preference is set, because the rows are worked out when
        // the section is filled.
        EXPECT_EQ(Rows(*Section(31).GetReportControl()), c.rows);
        expectExported(c.rows);
    }

    Recipe().SetCommonName("Apple and milk pie");
    Recipe().SetUserCode("TP-300");
    CCost cost;
    cost.Set(100, kGram, 1.5);
    // The cost is kept with the recipe's current property, so there has to be one.
    ASSERT_NE(Recipe().GetCurrentProperty(), nullptr);
    Recipe().GetCurrentProperty()->SetCost(cost);
    // Both losses are percentages, and each gets a line of its own after the cost.
    Recipe().SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure, false);
    Recipe().SetYieldAdjustment(CYield::kFat, CYield::kAmountLost, 5, CYield::kPercentMeasure, false);
    // The losses add lines but leave the servings and weight lines of the block as they were, 3
    // and 300.0, so the same two strings serve here too.
    const struct
    {
        int showCost;
        std::vector<std::string> rows;
    } fullCases[] = {
        {0,
         {"Common Name: Apple and milk pie", "User Code: TP-300", servings, weight, "Moisture Loss: 10%",
          "Fat Loss: 5%"}},
        {1,
         {"Common Name: Apple and milk pie", "User Code: TP-300", servings, weight,
          "Cost: 4.5 (1.5 per serving)", "Moisture Loss: 10%", "Fat Loss: 5%"}},
    };
    for (const auto& c : fullCases) {
        SCOPED_TRACE(c.showCost);
        prefs->preferences.ShowCost = c.showCost;
        EXPECT_EQ(Rows(*Section(31).GetReportControl()), c.rows);
        expectExported(c.rows);
    }
    // Takes both losses off the recipe again, as the other tests that set them do.
    Recipe().ClearYieldAdjustments();
}

// Compares whole selections with the answer of one section, for the ids whose answer depends on
// more than being in the list.
TEST_P(RecipeSections, SectionsThatDoNotFollowTheirOwnSelection)
{
    const struct
    {
        std::vector<int> selected;
        int auditTrail;
        int id;
        bool expected;
    } cases[] = {
        // The instructions print with the method.
        {{37}, 0, 38, true},
        {{38}, 0, 38, false},
        // The audit trail only while it is shown.
        {{41}, 1, 41, true},
        {{41}, 0, 41, false},
        {{}, 1, 41, false},
        // The items with statement names only in a run that prepared them.
        {{33}, 0, 33, false},
        {{35}, 0, 35, true},
        {{}, 0, 35, false},
        {{42, 43}, 0, 42, true},
        {{42, 43}, 0, 43, true},
        {{}, 0, 43, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " audit " << c.auditTrail);
        // The order here holds just the ids of the cases, and only the selected list differs from
        // one case to the next.
        CReportSectionChoice choice;
        choice.Ordered = Ids({33, 35, 37, 38, 41, 42, 43});
        for (const int id : c.selected)
            choice.Selected.Add(id);
        prefs->preferences.SetReportSectionList(2, 1, choice);
        prefs->preferences.ShowAuditTrail = c.auditTrail;
        // A bare section without controls is enough, as IsSelected is asked before anything is
        // shown. It is new for each case, so an items section (33) has not been prepared by a run
        // and answers no even though its id is selected.
        std::unique_ptr<CReportSection> section(view->GetDocumentReportHandler()->CreateSection(c.id));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->IsSelected(0), c.expected);
    }
}

TEST_P(RecipeSections, RecipeItemsShowTheStatementNameColumnsTheLanguagesAskFor)
{
    // Four columns are there in any case, and each language shown adds a name and a text: 4 + 2 +
    // 2 = 8 with both.
    const struct
    {
        int french;
        int spanish;
        int columns;
    } cases[] = {{0, 0, 4}, {1, 0, 6}, {0, 1, 6}, {1, 1, 8}};
    auto& section = dynamic_cast<CRecipeItemsReportSection&>(Section(33));
    // No selection was made in this test, and none would help: this section counts as selected
    // only between SetColumnKeys and ClearPrepared.
    EXPECT_FALSE(section.IsSelected(0));
    // Nothing to show before a run gives it its columns.
    EXPECT_EQ(section.GetReportControl()->GetColumns()->GetCount(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.french << c.spanish);
        // The languages are set first because RecipeItemsSectionColumnKeys takes no argument and
        // answers for the preferences of the moment.
        prefs->preferences.ShowFrench = c.french;
        prefs->preferences.ShowSpanish = c.spanish;
        section.SetColumnKeys(RecipeItemsSectionColumnKeys());
        EXPECT_TRUE(section.IsSelected(0));
        section.Refresh(kUpdateColumnsHint);
        CReportControl& control = *section.GetReportControl();
        ASSERT_EQ(control.GetColumns()->GetCount(), c.columns);
        // One row each for the apple and the milk, however many columns there are.
        EXPECT_EQ(control.GetRecords()->GetCount(), 2);
        std::vector<std::string> captions;
        for (int i = 0; i < control.GetColumns()->GetCount(); ++i)
            captions.push_back(control.GetColumns()->GetAt(i)->GetCaption().toStdString());
        EXPECT_EQ(captions[2], "Alternate Name");
        EXPECT_EQ(captions[3], "Alternate Text");
        // French comes straight after the four fixed columns and Spanish closes the row. With both
        // shown, columns 4 and 5 are French and 6 and 7 Spanish.
        if (c.french != 0) {
            EXPECT_EQ(captions[4], "French Name");
        }
        if (c.spanish != 0) {
            EXPECT_EQ(captions.back(), "Spanish Text");
        }
        const std::string text = section.GetExportText(0);
        EXPECT_EQ(text.rfind("Recipe Items\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("Apples, raw, with skin"), std::string::npos) << text;
        // Ends the prepared state, so the section is unselected again, and the next case has to
        // prepare it anew.
        section.ClearPrepared();
        EXPECT_FALSE(section.IsSelected(0));
    }
}

TEST_P(RecipeSections, HACCPLinesAreHeadingsWithTheirPointsOrNothingWithoutAConnection)
{
    // Stores one heading, Cooking, with two points under it. The names lie in one table, the
    // entries in a second that refers to them, and the tree table puts both points below the
    // heading.
    stored.conn->ExecuteScript(LR"(
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100001, 'Cooking');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100002, 'Bake until golden');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100003, 'Cool below 5 C within two hours');
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100010, TRUE, 1, 2100001);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100011, FALSE, 1, 2100002);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100012, FALSE, 1, 2100003);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (2100010, 2100011);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (2100010, 2100012);
    )");
    // Only the two points are selected. The heading is expected as the first line all the same,
    // found through the tree.
    Recipe().SetHACCPHeadingLevel(1);
    Recipe().GetSelectedHACCPsList().Add(2100011);
    Recipe().GetSelectedHACCPsList().Add(2100012);
    Select({40});

    // Without a connection: the error, and no lines.
    std::vector<std::string> shown;
    // Errors are collected for the one call below and the display is emptied straight after it,
    // because the lambda refers to a local vector.
    GetApplicationServices().GetErrorHandler().SetDisplay(
        [&](const CErrorMessage& texts) { shown.push_back(texts.message); });
    // Section() already runs BeginPrinting, where the lines are read. No connection has been set,
    // so the error comes from this call.
    auto& section = dynamic_cast<CRecipeHACCPReportSection&>(Section(40));
    GetApplicationServices().GetErrorHandler().SetDisplay({});
    EXPECT_EQ(shown, std::vector<std::string>{"Failed to open the database connection."});
    EXPECT_TRUE(section.GetHACCPHandler().GetLines().empty());
    EXPECT_FALSE(section.HasContent());

    // A connection set now does not fill the lines by itself: BeginPrinting reads them again and
    // Refresh then puts them in the table.
    section.GetHACCPHandler().SetConnection(stored.conn);
    section.BeginPrinting(nullptr, document.get(), 0, view.get());
    section.Refresh(kUpdateColumnsHint);
    const std::vector<std::string> lines = section.GetHACCPHandler().GetLines();
    // The heading and its two points. Of the heading only the name is checked; the points are
    // checked whole, with four blanks and a dash in front.
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Cooking"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "    -Bake until golden");
    EXPECT_EQ(lines[2], "    -Cool below 5 C within two hours");
    // The table shows the handler's lines one to one, in a single cell each.
    EXPECT_EQ(Rows(*section.GetReportControl()), lines);
}

TEST_P(RecipeSections, AScaledItemQuantityUsesTheUsersDecimals)
{
    // One serving is a third of the recipe: the items' quantities are thirds.
    prefs->preferences.NumberOfDecimals = 1;
    // Made by hand and not through Section(), so it also needs the control a report would give it;
    // Update works on that control.
    auto section = std::make_unique<CRecipeSpreadsheetReportSection>(view->GetDocumentReportHandler(), false);
    section->SetReportControl(view->GetDocumentReportHandler()->CreateReportControl(section->GetId()));
    section->Update(kUpdateColumnsHint);
    // The first top row is the recipe and its items are the child rows below it.
    CXTPReportRecords* items = section->GetReportControl()->GetRecords()->GetAt(0)->GetChilds();
    ASSERT_EQ(items->GetCount(), 2);
    // 200 / 3 = 66.67 and 100 / 3 = 33.33, cut to the one decimal set in the preferences before
    // the update.
    EXPECT_EQ(items->GetAt(0)->GetItem(1)->GetCaption(nullptr).toStdString(), "66.7");
    EXPECT_EQ(items->GetAt(1)->GetItem(1)->GetCaption(nullptr).toStdString(), "33.3");
}

TEST_P(RecipeSections, ThePrintedReportHoldsTheSectionsTexts)
{
    // With typed statements the print has nothing to ask. Built from the foods, the statement
    // would bring up a question, and the check for no messages would fail.
    TypeTheStatementInEveryLanguage();
    // 38 is not selected; its text is looked for below because it prints along with 37.
    Select({31, 35, 37, 39, 42});
    // The losses print on lines of their own in the information block.
    Recipe().SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure, false);
    Recipe().SetYieldAdjustment(CYield::kFat, CYield::kAmountLost, 5, CYield::kPercentMeasure, false);
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("recipe.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    // The result is kept so that the handlers can be emptied before the ASSERT below may leave the
    // test. They refer to locals of this test and would outlive them.
    const bool printed = view->PrintReportToPDF();
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    mfc::SetMessageBoxHandler({});
    Recipe().ClearYieldAdjustments();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(messages.empty()) << messages.front();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished();
    // Line ends and runs of blanks become single blanks. This is why the servings line is looked
    // for with one blank on each side of 100-per-serving's gap, while the table itself holds two.
    const QString pages = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char* expected :
         {"Number of Servings: 3 (100 per serving)", "Weight: 300.0", "Moisture Loss: 10% Fat Loss: 5%",
          "Yields and Measures", "Preparation Method", "Cook Temperature", "180 C", "9 inch",
          "Preparation Method Instructions", "Slice the apples, pour the milk over them and bake.", "Notes",
          "Keep chilled after baking.", "Ingredient Statement", "English Alt. Name: Apple milk pie"}) {
        EXPECT_TRUE(pages.contains(QString::fromUtf8(expected))) << expected << "\n" << pages.toStdString();
    }

    // Each caption of the preparation method's header prints whole inside
    // its column: a caption wider than its column runs into the next one,
    // and the page's words then join across the columns ("TimeCook").
    QProcess boxes;
    // With -bbox the tool writes every word with the corners of its box, which shows overlaps that
    // the plain text can only hint at.
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    boxes.waitForFinished();
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    // Captures left, top and right edge and the word; the bottom edge is matched but not kept. The
    // raw string needs its own delimiter because the pattern itself contains a closing parenthesis
    // followed by a quote.
    static const QRegularExpression wordPattern(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    struct Word
    {
        double left;
        double top;
        double right;
        QString text;
    };
    std::vector<Word> words;
    // The captures are numbered from 1, as 0 is the whole match, and go into the fields in the
    // order left, top, right, text.
    for (const QRegularExpressionMatch& m : wordPattern.globalMatch(html))
        words.push_back(
            {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4)});
    // "Preparation" also begins the titles of two sections, so the word after it decides. It need
    // only start with "Tim", so a header joined to "TimeCook" is still found and fails the
    // comparison below, where the text shows why. The test against the last word keeps the look
    // ahead inside the vector.
    const auto header = std::find_if(words.begin(), words.end(), [&](const Word& w) {
        return w.text == QStringLiteral("Preparation") && &w != &words.back() &&
               (&w + 1)->text.startsWith(QStringLiteral("Tim"));
    });
    ASSERT_NE(header, words.end()) << html.toStdString();
    std::vector<Word> line;
    // Words whose tops are less than half a point apart stand on the header's line.
    for (const Word& w : words) {
        if (std::abs(w.top - header->top) < 0.5)
            line.push_back(w);
    }
    // Sorted by left edge, so that neighbours in the list are neighbours on the page, whatever
    // order the tool wrote them in.
    std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
    QStringList captions;
    for (std::size_t i = 0; i < line.size(); ++i) {
        captions.append(line[i].text);
        if (i + 1 < line.size()) {
            // Each word must end before the next begins; the last one has no neighbour to compare
            // with.
            EXPECT_LT(line[i].right, line[i + 1].left) << line[i].text.toStdString();
        }
    }
    // Compares the words joined by single blanks, so two that ran together would appear as one and
    // not match.
    EXPECT_EQ(captions.join(QLatin1Char(' ')).toStdString(),
              "Preparation Time Cook Time Cook Temperature Cook Method Pan Size");
}

// What a print has to say (a section skipped for want of a profile) is said
// once the PDF is written and closed: the file is whole while the message
// waits for OK.
TEST_P(RecipeSections, MessagesOfAPrintWaitUntilItsFileIsWhole)
{
    CReportSectionChoice choice;
    choice.Ordered = Ids({31, 35, 51, 56});
    choice.Selected = Ids({31, 35, 51, 56});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    int kind = 0;
    // The test rests on this: with a profile the sections that need one would print, and there
    // would be no message to wait for. The kind itself is not used.
    ASSERT_FALSE(Recipe().GetCompareType(kind)) << "the recipe must have no comparison profile";
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("recipe.pdf"));
    // Each message with the end of the file as it stands while it waits.
    std::map<std::string, QByteArray> messages;
    // Reads the file at the moment each message comes up. The last five characters are kept, as
    // many as the end mark has, or "none" when the file cannot be opened. The messages are keyed
    // by text, so each can be looked up below.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        QFile file(pdf);
        messages[request.text] = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().right(5) : "none";
        return mfc::IDOK;
    });
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    // Every section ticked: the dialog says that the bar graph needs a
    // profile and leaves it out; My Plate is said to be skipped as it prints.
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        // Clicked only when it is not ticked yet, since a click on a ticked box would clear it.
        auto* all = window.findChild<QCheckBox*>(QStringLiteral("IDC_PRD_SELECT_ALL"));
        if (all != nullptr && !all->isChecked())
            all->click();
        window.OnOK();
        return window.result();
    });
    // The result is held until the handlers are emptied, as the ASSERT on it may leave the test.
    const bool printed = view->PrintReportToPDF();
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    mfc::SetMessageBoxHandler({});
    ASSERT_TRUE(printed);
    // A PDF ends with its trailer and the end-of-file mark.
    const auto skipped =
        messages.find("You must select a profile to view the My Plate report. Skipping report.");
    // Checked before the iterator is used: without the message there is no entry to read.
    ASSERT_NE(skipped, messages.end());
    EXPECT_EQ(skipped->second, QByteArray("%%EOF"));
}

// The report's print shows the program's progress window once it runs for a
// moment; Cancel, once confirmed, stops it and leaves no file behind.
TEST_P(RecipeSections, APrintShowsItsProgressAndCancelLeavesNoFile)
{
    // Typed statements keep the question about the foods' names out of the way, so the print goes
    // straight on to its pages.
    TypeTheStatementInEveryLanguage();
    Select({31, 35, 37, 39, 42});
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("recipe.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    // The helper gets the file that must not be left, the text to expect in the progress window,
    // and the print as a callable, so that it can watch and cancel the print while it runs.
    korvana::test::ExpectPrintShowsProgressAndCancelLeavesNoFile(
        pdf, "Printing page 1", [&]() -> std::optional<bool> { return view->PrintReportToPDF(); });
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
}

TEST_P(RecipeSections, TheAnalysisSectionsAreTheirReportsOwnSections)
{
    // The multi-column and single-nutrient sections are made by the reports
    // that own those analyses, with their titles and their own selection.
    CDocumentReportHandler& report = *view->GetDocumentReportHandler();
    struct Case
    {
        int id;
        const char* title;
        bool multiColumn;
    };
    for (const Case& c : {Case{49, "Multi-Column", true}, Case{50, "Single Nutrient", false}}) {
        SCOPED_TRACE(c.id);
        // Neither id is in the order that Select() writes, only in its selection, and that is
        // enough for IsSelected.
        Select({c.id});
        // A list of its own for each case, so the report's own list does not take in these
        // sections.
        CReportSectionList list;
        CReportSection* section = list.CreateSectionControls(c.id, report, view.get());
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetId(), c.id);
        EXPECT_EQ(section->GetTitle(), c.title);
        // Each case checks both kinds, so a section must be the one expected and must not be the
        // other.
        EXPECT_EQ(dynamic_cast<CRecipeMultiColumnReportSection*>(section) != nullptr, c.multiColumn);
        EXPECT_EQ(dynamic_cast<CRecipeSingleNutrientReportSection*>(section) != nullptr, !c.multiColumn);
        EXPECT_TRUE(section->IsSelected(0));
        // The existing section is asked again under another selection and must now answer no: it
        // follows the preferences and not the state at its creation.
        Select({37});
        EXPECT_FALSE(section->IsSelected(0));
    }
}

TEST_P(RecipeSections, TheItemSectionsControlsCarryTheRecipeMenu)
{
    CDocumentReportHandler& report = *view->GetDocumentReportHandler();
    for (const int id : {32, 33}) {
        SCOPED_TRACE(id);
        // The report hands over a control that the caller owns; no section is involved.
        std::unique_ptr<CReportControl> control(report.CreateReportControl(id));
        ASSERT_NE(dynamic_cast<CRecipeReportControl*>(control.get()), nullptr);
        EXPECT_EQ(control->GetContextMenuId(), 258);
    }
    // The groups section stands for the others: its control is not of the recipe kind and so does
    // not bring the recipe's menu.
    std::unique_ptr<CReportControl> other(report.CreateReportControl(36));
    EXPECT_EQ(dynamic_cast<CRecipeReportControl*>(other.get()), nullptr);
    // The single-nutrient section's rows come from the recipe: a foodlist
    // table (menu 259) nothing is pasted into.
    std::unique_ptr<CReportControl> single(report.CreateReportControl(50));
    auto* singleNutrient = dynamic_cast<CSingleNutrientReportControl*>(single.get());
    ASSERT_NE(singleNutrient, nullptr);
    EXPECT_EQ(singleNutrient->GetContextMenuId(), 259);
    EXPECT_FALSE(singleNutrient->CanPaste());
    // The commands in order, separators after Paste, Open Item, Export
    // Report and Collapse All.
    std::vector<int> commands;
    // Separators are entries too, with the id 0, so they count in the positions.
    const std::vector<ReportMenuEntry> entries = ReportContextMenuEntries(258);
    for (const ReportMenuEntry& entry : entries)
        commands.push_back(entry.id);
    EXPECT_EQ(commands, (std::vector<int>{57635, 57634, 57637, 0, 32930, 32929, 32855, 32856, 32852, 32853, 0,
                                          32849, 0, 32963, 32964, 0, 32993, 33240}));
    // Position 9, counted from zero with the separator at 3 included, is command 32853. The tab
    // divides the label from its shortcut.
    EXPECT_EQ(entries[9].text, "&Open Item...\tF12");
}

// Sets one adjustment at a time and compares the line it gives, then two together to see their
// order.
TEST_P(RecipeSections, YieldAdjustmentLinesNameEachActiveAdjustment)
{
    const struct
    {
        // Kind of loss, way of stating it, amount and measure, in the order SetYieldAdjustment
        // takes them.
        int type;
        int adjustmentClass;
        double value;
        int measure;
        // The whole text, with its line end. A percentage follows a colon and has the sign after
        // it; an amount in grams follows a blank, with the measure's name after it.
        const char* line;
    } cases[] = {
        {CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure, "Moisture Loss: 10%\n"},
        {CYield::kMoisture, CYield::kTargetPercent, 12.5, CYield::kPercentMeasure,
         "Moisture Target: 12.5%\n"},
        {CYield::kFat, CYield::kAmountLost, 5, CYield::kPercentMeasure, "Fat Loss: 5%\n"},
        {CYield::kProcessing, CYield::kAmountLost, 20, kGram, "Processing Loss 20 gram\n"},
    };
    // A recipe without adjustments gives an empty text and no empty line.
    EXPECT_EQ(GetRecipeYieldAdjustmentsText(Recipe()), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared before each case, since adjustments of different kinds stand side by side and an
        // earlier one would add its line.
        Recipe().ClearYieldAdjustments();
        // Zero means that the adjustment was accepted. Without this check a refused one would show
        // up only as a missing line.
        ASSERT_EQ(Recipe().SetYieldAdjustment(c.type, c.adjustmentClass, c.value, c.measure, false), 0);
        EXPECT_EQ(GetRecipeYieldAdjustmentsText(Recipe()), c.line);
    }
    Recipe().ClearYieldAdjustments();
    Recipe().SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure, false);
    Recipe().SetYieldAdjustment(CYield::kFat, CYield::kAmountLost, 5, CYield::kPercentMeasure, false);
    // One line for each adjustment, moisture before fat.
    EXPECT_EQ(GetRecipeYieldAdjustmentsText(Recipe()), "Moisture Loss: 10%\nFat Loss: 5%\n");
    Recipe().ClearYieldAdjustments();
}

namespace {

// The lines a legend field shows, each as wide as its text.
std::vector<qreal> LegendLineWidths(const QPlainTextEdit& legend)
{
    // Goes through the lines as laid out and not as stored: a block wrapped onto two lines gives
    // two widths. The field must have been laid out at its present size before the call.
    std::vector<qreal> widths;
    for (QTextBlock block = legend.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            widths.push_back(layout->lineAt(i).naturalTextWidth());
    }
    return widths;
}

} // namespace

// The function-key legend of the recipe window shows all its lines whole,
// wide or narrowed to the window's smallest size: none is cut at the
// field's edges, the pane is tall enough for every line, and no key is lost.
TEST_P(RecipeSections, TheFunctionKeyLegendShowsItsLinesWholeWideOrNarrowed)
{
    // Set before the frame is loaded, so that the panes are open from the start.
    prefs->preferences.ShowNotes = 1;
    prefs->preferences.ShowFunctionKeysLegend = 1;
    CRecipeReportChildFrame frame;
    mfc::CCreateContext context;
    // The context names the view class, and LoadFrame makes the view from it; the test then
    // fetches it as the active view.
    context.m_pNewViewClass = KORVANA_RUNTIME_CLASS(CRecipeReportView);
    ASSERT_TRUE(frame.LoadFrame(0, &context));
    auto* window = dynamic_cast<CRecipeReportView*>(frame.GetActiveView());
    ASSERT_NE(window, nullptr);
    // The document now has two views, the fixture's and this one. The view has to be on the
    // document before its first update, as that is where it gets the recipe.
    document->AddView(window);
    window->OnInitialUpdate();
    frame.resize(1000, 700);
    frame.show();
    // Sizes mean little before the window is shown, so the measuring starts only once it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* legend = frame.findChild<CFunctionKeyLegend*>(QStringLiteral("1239"));
    ASSERT_NE(legend, nullptr);
    // The text as the program holds it, to compare with what the field shows. The local name hides
    // the fixture's store for the rest of this test.
    const QString stored = QString::fromUtf8(CRecipeFunctionKeysPane::LegendText());
    const QStringList keys = legend->GetEntries();
    // Ten entries, checked by number and by the first and last, so the comparison below has a
    // known full list to go by.
    ASSERT_EQ(keys.size(), 10);
    EXPECT_EQ(keys.front(), QStringLiteral("F1 - Help"));
    EXPECT_EQ(keys.back(), QStringLiteral("F12 - Open Ingredient"));
    // From wide to narrow: a comfortable width, the smallest size named for the window, then the
    // least width the frame itself reports.
    for (const QSize size : {QSize(1000, 700), QSize(640, 480), QSize(frame.minimumWidth(), 480)}) {
        SCOPED_TRACE(size.width());
        frame.resize(size);
        // A resize spreads through the frame, its panes and the field by events, and handling one
        // can post another, so several rounds go by before measuring.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        if (size.width() == 1000) {
            EXPECT_EQ(legend->toPlainText(), stored) << "as stored where its lines fit";
        }
        // Two or more blanks, a tab or a line end divide the keys. A single blank does not, so "F1
        // - Help" stays in one piece however the lines were rearranged.
        QStringList shown = legend->toPlainText().split(QRegularExpression(QStringLiteral("\\s{2,}|\\t|\\n")),
                                                        Qt::SkipEmptyParts);
        for (QString& key : shown)
            key = key.trimmed();
        EXPECT_EQ(shown, keys) << "every key, in order";
        const std::vector<qreal> widths = LegendLineWidths(*legend);
        // Text starts this far inside the field, so the margin counts along with each line's width
        // and with the height of them all.
        const int margin = static_cast<int>(legend->document()->documentMargin());
        for (const qreal width : widths)
            EXPECT_LE(width + margin, legend->viewport()->width()) << "a line cut at the field's edge";
        // The height all lines need: five lines of 16 pixels with a margin of 4, for example, take
        // 84.
        const int needed = static_cast<int>(widths.size()) * legend->fontMetrics().lineSpacing() + margin;
        EXPECT_LE(needed, legend->viewport()->height()) << "a line cut at the field's bottom";
        // The field lies whole inside its pane.
        QWidget* pane = frame.GetDockingPaneManager()->FindPane(13123)->GetDockWidget();
        // The field's rectangle in the pane's coordinates; the checks above measure only inside
        // the field and would not notice a field cut off by its pane.
        const QRect inPane(legend->mapTo(pane, QPoint(0, 0)), legend->size());
        EXPECT_TRUE(pane->rect().contains(inPane))
            << inPane.y() << "+" << inPane.height() << " in " << pane->height();
    }
    // Only with the variable set is a picture saved, to the folder it names. The frame then still
    // has the last, narrowest size, and the result of the test does not depend on it.
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        frame.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-legend-narrow.png"));
}

// Follows one window from opening through typing, searching and editing notes to a change of
// preferences. The later parts build on the state the earlier ones leave.
TEST_P(RecipeSections, TheWindowShowsTheFormNotesAndLegendPanesAsThePreferencesSay)
{
    // Everything optional is switched on first, so the end of the test can switch it off and see
    // it go.
    prefs->preferences.ShowNotes = 1;
    prefs->preferences.ShowFunctionKeysLegend = 1;
    prefs->preferences.ShowCost = 1;
    Recipe().SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure, false);
    CRecipeReportChildFrame frame;
    mfc::CCreateContext context;
    context.m_pNewViewClass = KORVANA_RUNTIME_CLASS(CRecipeReportView);
    ASSERT_TRUE(frame.LoadFrame(0, &context));
    auto* window = dynamic_cast<CRecipeReportView*>(frame.GetActiveView());
    ASSERT_NE(window, nullptr);
    // The view is added beside the fixture's own and works on the same recipe, so Recipe() shows
    // what is edited in this window.
    document->AddView(window);
    window->OnInitialUpdate();
    frame.show();
    EXPECT_GE(frame.minimumWidth(), 640);
    EXPECT_GE(frame.minimumHeight(), 480);
    CXTPDockingPaneManager& panes = *frame.GetDockingPaneManager();
    // 13124 holds the form, 13122 the notes and 13123 the function keys. All three must be open
    // and have a child window in them.
    for (const int id : {13124, 13122, 13123}) {
        SCOPED_TRACE(id);
        ASSERT_NE(panes.FindPane(id), nullptr);
        EXPECT_TRUE(panes.FindPane(id)->IsOpen());
        EXPECT_NE(panes.FindPane(id)->GetChild(), nullptr);
    }
    EXPECT_EQ(panes.FindPane(13124)->GetOptions(), 47);
    EXPECT_EQ(panes.FindPane(13122)->GetTitle(), QStringLiteral("Notes:"));
    EXPECT_EQ(panes.FindPane(13123)->GetTitle(), QStringLiteral("Function Keys:"));
    CRecipeReportFormView* form = frame.GetFormView();
    ASSERT_NE(form, nullptr);
    // The view and the frame must hand out the same form and not one each.
    EXPECT_EQ(window->GetFormView(), form);
    EXPECT_EQ(panes.FindPane(13124)->GetTitle(), QStringLiteral("Name: Thirds pie"));
    // The window's caption is the recipe's name in the view's caption format
    // ("Recipe: %1"), the modified mark after it.
    EXPECT_EQ(window->GetTitleTextId(), 58447);
    EXPECT_EQ(mfc::LoadString(window->GetTitleTextId()), "Recipe: %1");
    EXPECT_EQ(frame.windowTitle().toStdString(),
              mfc::FormatResourceString(window->GetTitleTextId(), "Thirds pie"));
    // The flag is followed by an explicit title update here, and the mark is then expected in the
    // caption. Both are undone before the test goes on.
    document->SetModifiedFlag(true);
    window->UpdateFrameTitle(window);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Recipe: Thirds pie *"));
    document->SetModifiedFlag(false);
    window->UpdateFrameTitle(window);
    // The moisture loss takes a tenth of the 300 g: 2.7 servings of 100 g.
    EXPECT_TRUE(form->GetServingsLabel()->text().startsWith(QStringLiteral("Number of Servings: 2.7")))
        << form->GetServingsLabel()->text().toStdString();
    EXPECT_TRUE(form->GetWeightLabel()->text().startsWith(QStringLiteral("Weight: ")))
        << form->GetWeightLabel()->text().toStdString();
    // The label shows the adjustment without the line end that the text function puts after each
    // line.
    EXPECT_EQ(form->GetAdjustmentsLabel()->text(), QStringLiteral("Moisture Loss: 10%"));
    // The edit fields are found by their control numbers, which serve as object names.
    auto* notes = frame.findChild<QPlainTextEdit*>(QStringLiteral("1117"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Keep chilled after baking."));
    auto* legend = frame.findChild<QPlainTextEdit*>(QStringLiteral("1239"));
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->toPlainText().contains(QStringLiteral("F12 - Open Ingredient")));

    // Typing makes Enter search; after Edit Recipe it no longer does.
    auto* search = form->findChild<QLineEdit*>(QStringLiteral("1235"));
    ASSERT_NE(search, nullptr);
    // The focus is set first, because key events are sent as to a user typing in this box.
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("apple"));
    EXPECT_TRUE(form->IsSearchDefault());
    EXPECT_EQ(form->GetSearchText(), "apple");
    // The quick-search keys in the box search for what it holds, as they do
    // from the item list (F4 by name, F7 among recipes).
    std::vector<std::pair<std::string, int>> searched;
    CFoodlistDocumentReportHandler& handler = window->GetItemsEditHandler();
    // Stands in for the selection dialog: it notes the text and the mode it was opened with and
    // answers that the user cancelled, so no food is added to the recipe.
    handler.SetSelector([&](const std::string& text, const CSelectionCriteria& criteria, CItemKey&) {
        searched.emplace_back(text, criteria.GetMode());
        return false; // cancelled
    });
    QTest::keyClick(search, Qt::Key_F4);
    QTest::keyClick(search, Qt::Key_F7);
    handler.SetSelector({});
    // F4 opens the search in mode 1 and F7 in mode 0, both with the text from the box, in the
    // order the keys were pressed.
    EXPECT_EQ(searched, (std::vector<std::pair<std::string, int>>{{"apple", 1}, {"apple", 0}}));
    form->OnEditRecipe();
    EXPECT_FALSE(form->IsSearchDefault());
    form->ClearSearchText();
    EXPECT_EQ(form->GetSearchText(), "");

    // Notes typed in the pane are the recipe's.
    document->SetModifiedFlag(false);
    // Changing the field is enough, with no save or loss of focus needed: the recipe has the text
    // and the document counts as modified. The flag was cleared just before, so it can only come
    // from this change.
    notes->setPlainText(QStringLiteral("Serve warm."));
    EXPECT_EQ(Recipe().GetNotes(), "Serve warm.");
    EXPECT_TRUE(document->IsModified());

    // The panes and lines follow the preferences at the next update.
    prefs->preferences.ShowNotes = 0;
    prefs->preferences.ShowFunctionKeysLegend = 0;
    prefs->preferences.ShowCost = 0;
    Recipe().ClearYieldAdjustments();
    // With no view named as the sender, the update goes to every view of the document.
    document->UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(panes.FindPane(13122)->IsClosed());
    EXPECT_TRUE(panes.FindPane(13123)->IsClosed());
    EXPECT_TRUE(form->GetCostLabel()->text().isEmpty());
    EXPECT_TRUE(form->GetAdjustmentsLabel()->text().isEmpty());
    EXPECT_EQ(panes.FindPane(13124)->GetTitle(), QStringLiteral("Thirds pie"));
    // Only the notes are switched on again, and the legend stays closed: each pane follows its own
    // preference.
    prefs->preferences.ShowNotes = 1;
    document->UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(panes.FindPane(13122)->IsOpen());
    EXPECT_TRUE(panes.FindPane(13123)->IsClosed());
    // The frame is a local and goes at the end of the test, while the document lives on until
    // TearDown, so the view is taken off its list first.
    document->RemoveView(window);
}

// Asks for the statement report of a recipe other than the document's, and checks both the text
// and that the document has its own recipe back afterwards.
TEST_P(RecipeSections, TheIngredientStatementTextIsTheIncludedSectionsOfTheGivenRecipe)
{
    // Salmon is in neither item of the document's recipe, so its name in the text can only come
    // from this one.
    std::unique_ptr<CRecipe> other = stored.Make("Salmon plate", {{kSalmon, 150}}, 150);
    const struct
    {
        // Three switches of the preferences, each for one part of the report, and the beginnings
        // of the parts expected, in their order.
        int items;
        int byWeight;
        int statement;
        std::vector<std::string> blocks;
    } cases[] = {
        {0, 0, 0, {}},
        {1, 0, 0, {"Recipe Items\r\n"}},
        {0, 1, 0, {"Ingredients By Percent Weight\r\nFish, salmon"}},
        {0, 0, 1, {"Ingredient Statement"}},
        {1, 1, 1, {"Recipe Items\r\n", "Ingredients By Percent Weight\r\n", "Ingredient Statement"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << c.byWeight << c.statement);
        prefs->preferences.IncludeIngredientStmtRecipeItems = c.items;
        prefs->preferences.IncludeIngredientStmtIngredientStmt = c.statement;
        prefs->preferences.IncludeIngredientStmtIngredientsByWgt = c.byWeight;
        const std::string text = view->GetIngredientStatementReportText(*other);
        // Each search starts where the last block was found, so the blocks must also come in the
        // order listed.
        std::size_t at = 0;
        for (const std::string& block : c.blocks) {
            at = text.find(block, at);
            ASSERT_NE(at, std::string::npos) << text;
        }
        if (c.blocks.empty()) {
            EXPECT_EQ(text, "");
        }
        if (c.items != 0) {
            EXPECT_NE(text.find("Fish, salmon"), std::string::npos) << text;
            // Apples belong to the document's recipe; their name here would mean that the wrong
            // recipe was read.
            EXPECT_EQ(text.find("Apples"), std::string::npos) << text;
        }
        // The document's recipe is its own again, and the items section
        // prints only when a run prepares it.
        EXPECT_EQ(Recipe().GetName(), "Thirds pie");
        EXPECT_EQ(Recipe().GetFoodlist()->GetFoodlistItemCount(), 2);
        // The items section exists only once a run has needed it. When it does, it must have been
        // put back to unprepared, or it would appear in the next ordinary report.
        CReportSection* items = view->GetDocumentReportHandler()->GetSectionList().FindSection(33);
        if (items != nullptr) {
            EXPECT_FALSE(items->IsSelected(0));
        }
    }
    // Searching backwards from position 0 can find the title only at the very start.
    EXPECT_NE(view->GetAllergenStatementReportText(*other).rfind("Allergen Statement", 0), std::string::npos);
}

TEST_P(RecipeSections, TheIngredientStatementPrintOffersItsSectionsAndLeavesTheSelection)
{
    TypeTheStatementInEveryLanguage();
    // The user's own choice for the ordinary report. It shares no section with the statement
    // report, so a mix-up would show in the dialog or in the PDF.
    Select({31, 34});
    prefs->preferences.IncludeIngredientStmtRecipeItems = 1;
    prefs->preferences.IncludeIngredientStmtIngredientsByWgt = 0;
    prefs->preferences.IncludeIngredientStmtIngredientStmt = 1;
    // A copy taken before the run, to compare with the preferences after it.
    const CLongVector before = prefs->preferences.GetSelectedReportSectionIds(2);
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("statement.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    std::vector<std::string> listed;
    // Writes down each section offered, with a plus sign when it is ticked, before pressing OK.
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        auto* list = window.findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString() +
                             (list->item(row)->checkState() == Qt::Checked ? "+" : ""));
        window.OnOK();
        return window.result();
    });
    // The handlers are emptied before the result is checked, because they refer to the vectors
    // above.
    const bool printed = view->PrintIngredientStatementReport(Recipe(), true);
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    mfc::SetMessageBoxHandler({});
    ASSERT_TRUE(printed);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // In the order of the user's section list.
    EXPECT_EQ(listed, (std::vector<std::string>{"Recipe Items+", "Ingredient Statement+",
                                                "Ingredients by Percent Weight"}));
    const CLongVector after = prefs->preferences.GetSelectedReportSectionIds(2);
    // Equal counts and both ids present mean that the stored choice is the same as before.
    EXPECT_TRUE(after.GetCount() == before.GetCount() && after.HasKey(31) && after.HasKey(34));
    // The choice made for this run alone is gone as well, so the next report goes by the
    // preferences again.
    EXPECT_TRUE(view->GetSelectedSectionIds()->GetCount() == 0);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished();
    const QString pages = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char* expected : {"Recipe Items", "Alternate Name", "Apples, raw, with skin",
                                 "Ingredient Statement", "English Alt. Name: Apple milk pie"})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(expected))) << expected << "\n" << pages.toStdString();
    // Block 31 is in the user's selection; its servings line must not get into this print.
    EXPECT_FALSE(pages.contains(QStringLiteral("Number of Servings"))) << pages.toStdString();
}

// The report's Ingredient Statement section prints the statement the label
// prints, in the languages the label prints, whatever languages the
// settings show: one built from foods without statement names of their own
// prints their database descriptions (under "INGRÉDIENTS: " on a label that
// prints French), which is asked about once before the report prints, and
// No writes no file; one the user typed in each language prints without a
// word. A US label, which prints English alone, printed and asked about the
// French too.
TEST_P(RecipeSections, AStatementTheLabelMarksIsAskedAboutBeforeTheReportPrints)
{
    Select({42});
    // The settings show both further languages throughout, so a language missing from the print
    // can only be the label's doing.
    prefs->preferences.ShowFrench = 1;
    prefs->preferences.ShowSpanish = 1;
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("recipe.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    // A copy of the statement as SetUp left it. Each round starts from it, and it is put back at
    // the end.
    const CIngredientStatementInfo before = Recipe().GetIngredientStatementInfo();
    // Four labels, each with a statement built from the foods and with a typed one: eight prints.
    for (const LabelKind& kind : kLabelKinds) {
        SetLabelKind(kind);
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (typed ? ", typed in each language" : ", built from the foods"));
            // The typed texts are set in both rounds. Only the static flag decides whether they
            // print, so the built round also shows that they are left alone without it.
            CIngredientStatementInfo statement = before;
            for (const auto& [language, name, text] : kTypedStatements)
                statement.SetLanguageData(language, true, name, text);
            Recipe().SetIngredientStatementInfo(statement);
            Recipe().SetUseStaticIngredientStatement(typed);
            // Removes the file of the round before, so that the check for a file speaks of this
            // print.
            QFile::remove(pdf);
            std::vector<std::string> asked;
            // Answers No to everything and keeps the texts. In the typed rounds nothing may be
            // asked, so this answer does not come into play there.
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                asked.push_back(request.text);
                return mfc::IDNO;
            });
            const bool printed = view->PrintReportToPDF();
            mfc::SetMessageBoxHandler({});
            if (typed) {
                EXPECT_TRUE(printed);
                EXPECT_EQ(asked, std::vector<std::string>{});
                // The blocks of the languages the label prints, in its order, and no other.
                QProcess text;
                text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
                text.waitForFinished();
                const QString pages = QString::fromUtf8(text.readAllStandardOutput()).simplified();
                qsizetype last = -1;
                for (const auto& [language, name, typedText] : kTypedStatements) {
                    // Whether this label prints the language; the name line and the text must both
                    // be there or both be missing accordingly.
                    const bool labelPrints = std::find(kind.languages.begin(), kind.languages.end(),
                                                       language) != kind.languages.end();
                    for (const std::string& part : {GetLanguageName(language) + " Alt. Name: " + name, typedText})
                        EXPECT_EQ(pages.contains(QString::fromStdString(part)), labelPrints)
                            << part << "\n"
                            << pages.toStdString();
                }
                // The blocks must follow one another in the label's order. A block not found gives
                // -1, which is not greater than the starting -1 either, so a missing first block
                // fails too.
                for (const int language : kind.languages) {
                    const qsizetype at =
                        pages.indexOf(QString::fromStdString(GetLanguageName(language) + " Alt. Name: "));
                    EXPECT_GT(at, last) << GetLanguageName(language);
                    last = at;
                }
                continue;
            }
            EXPECT_FALSE(printed);
            // The question is read by its position from here on, so there must be one.
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked[0].rfind("The Ingredient Statement section prints names its foods do not give:\n", 0),
                      0u)
                << asked[0];
            // All three languages are checked in each round: those of the label must be named in
            // the question and the others must not.
            for (int language = 1; language <= 3; ++language) {
                const bool labelPrints =
                    std::find(kind.languages.begin(), kind.languages.end(), language) != kind.languages.end();
                // The food's database description is quoted for each language, since the food
                // gives no statement name of its own.
                EXPECT_EQ(asked[0].find("The " + GetLanguageName(language) +
                                        " ingredient statement prints \"Apples, raw, with skin\"") !=
                              std::string::npos,
                          labelPrints)
                    << asked[0];
            }
            EXPECT_TRUE(asked[0].ends_with("\n\nPrint anyway?")) << asked[0];
            // Then only the word that nothing was written.
            EXPECT_EQ(asked.size(), 2u);
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
    // Puts the recipe back to its own statement, built from the foods, and empties the dialogs
    // whose lambdas refer to this test.
    Recipe().SetIngredientStatementInfo(before);
    Recipe().SetUseStaticIngredientStatement(false);
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
}

// The report's text goes out by Export Report to File and to Clipboard too:
// a statement section that puts out what the label marks is asked about
// once before the file dialog or the clipboard; No puts nothing out, Yes
// the whole text (with nothing asked again), and a statement typed in each
// language goes out without a word, in the languages the label prints.
TEST_P(RecipeSections, AStatementTheLabelMarksIsAskedAboutBeforeTheReportsTextGoesOut)
{
    // The program builds statements from the foods as it starts.
    const CRecipe::IngredientStatementBuilder previousBuilder = InstallIngredientStatementBuilder();
    // The statement section alone, so that the question and the text have a single source.
    Select({42});
    prefs->preferences.ShowFrench = 1;
    prefs->preferences.ShowSpanish = 1;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("recipe.txt"));
    // Counts how often the file dialog opens. After a No it must still be 0, which shows that the
    // question comes before the dialog.
    int fileDialogs = 0;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        ++fileDialogs;
        shown.selectFile(file);
        return mfc::IDOK;
    });
    // Each round sets up its statement from this copy, so none carries over what an earlier round
    // changed.
    const CIngredientStatementInfo before = Recipe().GetIngredientStatementInfo();
    const struct
    {
        const char* way;
        int command;
        // The end of the question names what is about to happen, so it differs between file and
        // clipboard.
        const char* question;
    } ways[] = {{"to file", ID_EXPORT_REPORT_TO_FILE, "\n\nExport anyway?"},
                {"to clipboard", ID_EXPORT_REPORT_TO_CLIPBOARD, "\n\nCopy anyway?"}};
    // Two ways, four labels, built or typed, No or Yes: 32 rounds, each from a fresh file,
    // clipboard and statement.
    for (const auto& way : ways) {
        for (const LabelKind& kind : kLabelKinds) {
            SetLabelKind(kind);
            const auto labelPrints = [&kind](int language) {
                return std::find(kind.languages.begin(), kind.languages.end(), language) != kind.languages.end();
            };
            for (const bool typed : {false, true}) {
                for (const int answer : {mfc::IDNO, mfc::IDYES}) {
                    SCOPED_TRACE(std::string(way.way) + ", " + kind.name + (typed ? ", typed" : ", built") +
                                 (answer == mfc::IDYES ? ", Yes" : ", No"));
                    CIngredientStatementInfo statement = before;
                    for (const auto& [language, name, text] : kTypedStatements)
                        statement.SetLanguageData(language, true, name, text);
                    Recipe().SetIngredientStatementInfo(statement);
                    Recipe().SetUseStaticIngredientStatement(typed);
                    QFile::remove(file);
                    // A mark in the clipboard: if it is still there afterwards, nothing was
                    // copied.
                    QApplication::clipboard()->setText(QStringLiteral("before"));
                    fileDialogs = 0;
                    std::vector<std::string> asked;
                    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                        asked.push_back(request.text);
                        // The low four bits of the style hold the set of buttons. Only a Yes/No
                        // box gets the round's answer; a plain notice is closed with OK.
                        return (request.style & 0xFu) == mfc::MB_YESNO ? answer : mfc::IDOK;
                    });
                    // Runs the command as the menu would, through the view's command routing, and
                    // not by calling an export function.
                    view->OnCmdMsg(way.command, mfc::CmdMsg::Execute, nullptr);
                    mfc::SetMessageBoxHandler({});
                    const bool toFile = way.command == ID_EXPORT_REPORT_TO_FILE;
                    QString out;
                    // The text stays empty when no file was written or the clipboard still holds
                    // the mark, so both ways are judged alike below.
                    if (toFile) {
                        QFile written(file);
                        if (written.open(QIODevice::ReadOnly))
                            out = QString::fromUtf8(written.readAll());
                    } else if (QApplication::clipboard()->text() != QStringLiteral("before")) {
                        out = QApplication::clipboard()->text();
                    }
                    // A finished file export says so in a message, a copy to the clipboard says
                    // nothing. This is what may follow the question, or come alone when nothing is
                    // asked.
                    const std::vector<std::string> done =
                        toFile ? std::vector<std::string>{"Export completed successfully"}
                               : std::vector<std::string>{};
                    if (typed) {
                        // With typed texts No and Yes come to the same result, as no question is
                        // there to take the answer.
                        EXPECT_EQ(asked, done);
                        // The text says the languages the label prints, and no other.
                        for (const auto& [language, name, text] : kTypedStatements)
                            EXPECT_EQ(out.contains(QString::fromStdString(text)), labelPrints(language))
                                << text << "\n"
                                << out.toStdString();
                        continue;
                    }
                    ASSERT_FALSE(asked.empty());
                    EXPECT_EQ(asked[0].rfind(
                                  "The Ingredient Statement section prints names its foods do not give:\n", 0),
                              0u)
                        << asked[0];
                    for (int language = 1; language <= 3; ++language)
                        EXPECT_EQ(asked[0].find("The " + GetLanguageName(language) +
                                                " ingredient statement prints \"Apples, raw, with skin\"") !=
                                      std::string::npos,
                                  labelPrints(language))
                            << asked[0];
                    // The beginning and the end of the question are checked apart, and the names
                    // in between language by language.
                    EXPECT_TRUE(asked[0].ends_with(way.question)) << asked[0];
                    // The question is taken off the list, so what is left is what was said after
                    // the answer.
                    asked.erase(asked.begin());
                    if (answer == mfc::IDNO) {
                        // After No there is no further message, no file dialog and no text.
                        EXPECT_EQ(asked, std::vector<std::string>{});
                        EXPECT_EQ(fileDialogs, 0);
                        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
                    } else {
                        // After Yes only the notice of success may follow, so a question asked a
                        // second time would fail here.
                        EXPECT_EQ(asked, done);
                        EXPECT_EQ(fileDialogs, toFile ? 1 : 0);
                        EXPECT_TRUE(out.contains(QStringLiteral("Apples, raw, with skin"))) << out.toStdString();
                    }
                }
            }
        }
    }
    Recipe().SetIngredientStatementInfo(before);
    Recipe().SetUseStaticIngredientStatement(false);
    // The clipboard is shared with the tests that follow, so the last copied text is not left in
    // it.
    QApplication::clipboard()->clear();
    SetFileDialogRunner({});
    // The builder is installed for the whole program and not for this recipe, so the one from
    // before is put back.
    CRecipe::InstallIngredientStatementBuilder(previousBuilder);
}

// The Allergen Statement section's question, for every writer of the French
// sentence of a recipe that holds milk: one of the program's form for other
// allergens than the recipe has now names the one its allergens give; one the
// user typed without the milk names the milk; each sentence once with its own
// full stop. One the user typed naming the milk is not asked about, and on a
// label that prints English alone none is, nor put out.
TEST_P(RecipeSections, TheAllergenStatementSectionsQuestionNamesTheSentenceItsAllergensGive)
{
    // The allergen groups are read from the database, because the expected question names the
    // allergen in both languages, "Milk (Lait)". The loaded tree is shared and is cleared at the
    // end.
    std::string error;
    ASSERT_TRUE(vdk::LoadPrimaryAllergenGroup(Connect(), CLongVector("5"), error, nullptr)) << error;
    Select({43});
    prefs->preferences.ShowFrench = 1;
    prefs->preferences.ShowSpanish = 0;
    // The recipe's statements, its static flag and the clipboard are kept so that the end of the
    // test can restore them.
    const CAllergenStatementInfo before = Recipe().GetAllergenStatementInfo();
    const bool staticBefore = Recipe().GetUseStaticAllergenStatement();
    Recipe().SetGroupFlag(401, true); // Milk
    const QString clipboardBefore = QApplication::clipboard()->text();
    const struct
    {
        const char* name;
        // The French sentence that the recipe holds in this case; the English one is the same in
        // all of them.
        const char* french;
        // Who wrote the sentence. The question differs with it: a sentence of unknown origin is
        // set against the one the allergens give, a typed one is only asked whether it names the
        // milk.
        CASData::Origin origin;
        std::vector<std::string> said; // in the question, in order; none: not asked
    } writers[] = {
        {"no one knows whose",
         "Contient Œufs.",
         CASData::kOriginUnknown,
         {"\"Contient Œufs.\"", "which give \"Contient Lait.\"\n\nCopy anyway?"}},
        {"typed without the milk",
         "Contient des œufs.",
         CASData::kTypedText,
         {"\"Contient des œufs.\", which does not name Milk (Lait), which the recipe holds.\n\nCopy "
          "anyway?"}},
        {"typed naming the milk", "Contient du lait.", CASData::kTypedText, {}},
    };
    // The French sentence is the label's on a label that prints French
    // alone; one that prints English alone asks about none of them.
    for (const LabelKind& kind : kLabelKinds) {
        // Labels that print Spanish are passed over, as the cases have no Spanish sentence. The US
        // English label and the Canadian one remain.
        if (std::find(kind.languages.begin(), kind.languages.end(), 3) != kind.languages.end())
            continue;
        SetLabelKind(kind);
        // Of the two labels left, only the Canadian one has two languages, so the count tells
        // whether French is printed.
        const bool french = kind.languages.size() == 2;
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(kind.name) + ", " + writer.name);
            // Starts from empty statements in each round and sets English and French only, so
            // nothing of the case before is left.
            CAllergenStatementInfo statements;
            statements.SetAllergenStatement("Contains Milk.", 1);
            statements.SetAllergenStatement(writer.french, 2);
            statements.SetOrigins(2, writer.origin, CASData::kOriginUnknown);
            Recipe().SetAllergenStatementInfo(statements);
            // With the static flag the stored sentences are what goes out, and not sentences
            // worked out from the allergens.
            Recipe().SetUseStaticAllergenStatement(true);
            std::vector<std::string> asked;
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                asked.push_back(request.text);
                return mfc::IDNO;
            });
            // Copying to the clipboard brings the question without a file or a dialog; this is why
            // it ends in "Copy anyway?".
            view->OnCmdMsg(ID_EXPORT_REPORT_TO_CLIPBOARD, mfc::CmdMsg::Execute, nullptr);
            mfc::SetMessageBoxHandler({});
            // No question is due when the typed sentence names the milk or the label does not
            // print French. The text must then be in the clipboard, with the French sentence only
            // on the label that prints it.
            if (writer.said.empty() || !french) {
                EXPECT_EQ(asked, std::vector<std::string>{});
                const QString copied = QApplication::clipboard()->text();
                EXPECT_TRUE(copied.contains(QStringLiteral("Contains Milk."))) << copied.toStdString();
                EXPECT_EQ(copied.contains(QString::fromUtf8(writer.french)), french) << copied.toStdString();
                continue;
            }
            // One question in all: after No the copy ends without another word.
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(
                asked[0].rfind(
                    "The Allergen Statement section prints what the recipe's allergens do not give now:\n", 0),
                0u)
                << asked[0];
            for (const std::string& part : writer.said)
                EXPECT_NE(asked[0].find(part), std::string::npos) << part << " in " << asked[0];
            // A quoted sentence brings its own full stop inside the quotes, so a second one
            // straight after the closing quote would be one too many.
            EXPECT_EQ(asked[0].find(".\"."), std::string::npos) << asked[0];
        }
    }
    // Undoes what was changed in the recipe and, more important for other tests, clears the shared
    // allergen tree and gives the clipboard its earlier text.
    Recipe().SetAllergenStatementInfo(before);
    Recipe().SetUseStaticAllergenStatement(staticBefore);
    Recipe().SetGroupFlag(401, false);
    vdk::ClearAllergenGroupTree();
    QApplication::clipboard()->setText(clipboardBefore);
}

// Runs each of the tests above on both database backends; the fixture connects to the one whose
// turn it is.
KORVANA_ON_BOTH_BACKENDS(RecipeSections);

// The line sections of a document report: the update road that rebuilds
// the one text column only for exactly the column hint, one row per line,
// and the allergen statement text of stored and made statements.

#include "foodmodel/Recipe.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "tests/reports/framework/ReportPreferencesScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using reports_test::ReportPreferencesScope;

namespace {

class NoDocument : public CDocumentReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &document; }
    CReportSection* CreateSection(int) override { return nullptr; }
    CReportDocumentHandler document;
};

class FixedParagraph : public CParagraphReportHandler
{
public:
    using CParagraphReportHandler::CParagraphReportHandler;
    std::vector<std::string>& GetLines() override { return lines; }
    void UpdateColumns(CXTPReportControl* control) override
    {
        ++columnRebuilds;
        CParagraphReportHandler::UpdateColumns(control);
    }
    std::vector<std::string> lines;
    int columnRebuilds = 0;
};

std::vector<std::string> Cells(CXTPReportControl& control)
{
    std::vector<std::string> cells;
    for (int i = 0; i < control.GetRecords()->GetCount(); ++i)
        cells.push_back(control.GetRecords()->GetAt(i)->GetItem(0)->GetCaption(nullptr).toStdString());
    return cells;
}

} // namespace

TEST(ParagraphSections, OnlyTheExactColumnHintRebuildsTheColumn)
{
    ReportPreferencesScope prefs;
    NoDocument document;
    FixedParagraph handler(&document);
    CXTPReportControl control;
    handler.Attach(&control, nullptr, nullptr);
    handler.lines = {"Sugar, butter,", "milk."};
    struct Case
    {
        std::uint32_t hint;
        int columnRebuilds;
    };
    int expectedRebuilds = 0;
    for (const Case c : {Case{kUpdateColumnsHint, 1}, Case{kUpdateColumnsHint | 1U, 0}, Case{0, 0},
                         Case{kFoodlistItemEditHint, 0}}) {
        SCOPED_TRACE(c.hint);
        handler.Update(c.hint);
        expectedRebuilds += c.columnRebuilds;
        EXPECT_EQ(handler.columnRebuilds, expectedRebuilds);
        EXPECT_EQ(control.GetColumns()->GetCount(), 1);
        EXPECT_EQ(Cells(control), handler.lines);
    }
    // No lines: no column and no rows.
    handler.lines.clear();
    handler.Update(kUpdateColumnsHint);
    EXPECT_EQ(control.GetColumns()->GetCount(), 0);
    EXPECT_EQ(control.GetRecords()->GetCount(), 0);
}

TEST(ParagraphSections, AllergenStatementTextOfStoredAndMadeStatements)
{
    struct Case
    {
        const char* name;
        bool storedMain, storedAdditional, french, spanish, upperCase;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"French off, Spanish on", true, true, false, true, false,
         "Contains milk.\r\nContiene leche.\r\n\r\nMay contain nuts."},
        {"both languages", true, true, true, true, false,
         "Contains milk.\r\nContient lait.\r\nContiene leche.\r\n\r\nMay contain nuts.\r\nPeut contenir "
         "noix."},
        {"upper case", true, true, false, false, true, "CONTAINS MILK.\r\n\r\nMAY CONTAIN NUTS."},
        // Made statements of a recipe without items are empty: no blank line.
        {"stored main only", true, false, false, false, false, "Contains milk."},
        {"nothing stored", false, false, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportPreferencesScope prefs;
        prefs.preferences.ShowFrench = c.french ? 1 : 0;
        prefs.preferences.ShowSpanish = c.spanish ? 1 : 0;
        prefs.preferences.AllergenStmtForceUpperCase = c.upperCase ? 1 : 0;
        CRecipe recipe(-1, 1, CRecipe::kDataType);
        CAllergenStatementInfo stored;
        stored.SetAllergenStatement("Contains milk.|May contain nuts.", 1);
        stored.SetAllergenStatement("Contient lait.|Peut contenir noix.", 2);
        // No "|": the whole text is the main statement, no additional one.
        stored.SetAllergenStatement("Contiene leche.", 3);
        recipe.SetAllergenStatementInfo(stored);
        recipe.SetUseStaticAllergenStatement(c.storedMain);
        recipe.SetUseStaticAdditionalAllergenStatement(c.storedAdditional);
        EXPECT_EQ(BuildAllergenStatementsText(recipe), c.expected);
    }
}

TEST(ParagraphSections, IngredientStatementBlocksFollowTheLanguageSwitches)
{
    ReportPreferencesScope prefs;
    prefs.preferences.ShowFrench = 0;
    prefs.preferences.ShowSpanish = 1;
    CRecipe recipe(-1, 1, CRecipe::kDataType);
    CIngredientStatementInfo info = recipe.GetIngredientStatementInfo();
    info.SetAltName("Apple bowl", 1);
    info.SetAltName("Bol de pommes", 2);
    info.SetAltName("Tazon de manzana", 3);
    recipe.SetIngredientStatementInfo(info);
    std::string english;
    std::string spanish;
    recipe.GetIngredientStatementText(english, 1, false, false, false, true);
    recipe.GetIngredientStatementText(spanish, 3, false, false, false, true);
    EXPECT_EQ(CIngredientStatementReportHandler::BuildStatementText(recipe),
              "English Alt. Name: Apple bowl\r\n" + english +
                  "\r\n\r\nSpanish Alt. Name: Tazon de manzana\r\n" + spanish);
}

// The recipe report's Nutrients section is the multi-column kind with one
// serving column per group, not the report framework's plain table, while
// the Multi-Column section stays the window's own kind; printed, it shows
// its groups with the nutrients' names and one serving's amounts.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelgen/core/LabelProxy.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/lists/MultiColumnReport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace reports_test;

namespace {

// Asks the report for bare sections, with no document or database. The two ids share the
// multi-column base, so both casts to it succeed, and what tells them apart is the derived section
// and its handler.
TEST(RecipeReportNutrientsSection, TheReportMakesTheServingColumnKindFor34)
{
    CRecipeReportHandler report;
    struct Case
    {
        int id;
        const char* title;
        bool nutrientsKind;
        int handlerSection;
    };
    for (const Case& c : {Case{34, "Nutrients", true, 34}, Case{49, "Multi-Column", false, 49}}) {
        SCOPED_TRACE(c.id);
        // CreateSection hands over a new object, which the caller must free.
        std::unique_ptr<CReportSection> section(report.CreateSection(c.id));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetId(), c.id);
        EXPECT_EQ(section->GetTitle(), c.title);
        EXPECT_EQ(dynamic_cast<CRecipeNutrientsMultiColumnReportSection*>(section.get()) != nullptr,
                  c.nutrientsKind);
        // For neither id may the framework's plain nutrients table come back.
        EXPECT_EQ(dynamic_cast<CRecipeNutrientsReportSection*>(section.get()), nullptr);
        auto* multiColumn = dynamic_cast<CRecipeMultiColumnReportSection*>(section.get());
        ASSERT_NE(multiColumn, nullptr);
        // The handler answers with its section's own id: 34 for Nutrients, not the 49 of the
        // window's kind that it derives from.
        EXPECT_EQ(multiColumn->GetMultiColumnHandler().GetReportSectionId(), c.handlerSection);
        // Only the per-serving column, whatever the window's switches say.
        EXPECT_EQ(dynamic_cast<CRecipeNutrientsReportHandler*>(&multiColumn->GetMultiColumnHandler()) !=
                      nullptr,
                  c.nutrientsKind);
        if (c.nutrientsKind) {
            EXPECT_TRUE(multiColumn->GetMultiColumnHandler().IsPerServingShown());
            EXPECT_FALSE(multiColumn->GetMultiColumnHandler().IsPer100gShown());
            EXPECT_FALSE(multiColumn->GetMultiColumnHandler().IsRecommendationShown());
        }
    }
}

} // namespace

class RecipeReportNutrientsPrint : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // 300 g of apples and 20 g of butter in servings of 160 g make two servings, so one
        // serving's amounts are half the recipe's and cannot be mistaken for the whole.
        std::unique_ptr<CRecipe> recipe = stored.Make("Buttered apples", {{kApple, 300}, {kButter, 20}}, 160);
        ASSERT_NE(recipe, nullptr);
        document = std::make_unique<CRecipeDoc>();
        // The unique_ptr owns the document, so it must not delete itself when its view goes.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(recipe));
        view = std::make_unique<CRecipeReportView>();
        document->AddView(view.get());
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The runners are emptied here and not in the test, so they go even when an ASSERT leaves
        // it early. Their lambdas refer to locals of the test that no longer exist by now.
        CPrintReportDialog::SetRunner({});
        SetFileDialogRunner({});
        mfc::SetMessageBoxHandler({});
        view.reset();
        document.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeReportView> view;
};

TEST_P(RecipeReportNutrientsPrint, ThePrintedSectionShowsEachGroupsNutrientsWithOneServing)
{
    CLongVector ids;
    // The Nutrients section is the only one ordered and selected, so the PDF's text comes from no
    // other section.
    ids.Add(34);
    CReportSectionChoice choice;
    choice.Ordered = ids;
    choice.Selected = ids;
    prefs->preferences.SetReportSectionList(2, 1, choice);
    prefs->preferences.ReportColCount = 2;
    // The section made as the window makes it, with the nutrients to view
    // given (energy, protein, total fat, sodium under a category heading).
    CDocumentReportHandler& report = *view->GetDocumentReportHandler();
    // Made ahead of the print, so that it can be given its nutrients. The print finds it in the
    // report's list and uses it, as the FindSection check after the print confirms.
    auto* section = dynamic_cast<CRecipeNutrientsMultiColumnReportSection*>(
        report.GetSectionList().CreateSectionControls(34, report, view.get()));
    ASSERT_NE(section, nullptr);
    // The keys that have an amount to look up. 60001, given to the section in front of them, is
    // the category heading and has none.
    const std::vector<int> keys = {0, 1, 17, 60};
    section->GetMultiColumnHandler().SetNutrientKeys(std::vector<int>{60001, 0, 1, 17, 60});
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("nutrients.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    // Presses OK in the print dialog without changing the sections it offers.
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    ASSERT_TRUE(view->PrintReportToPDF());
    // messages.front() is evaluated only when the check fails, that is, when there is a message to
    // show.
    EXPECT_TRUE(messages.empty()) << messages.front();

    EXPECT_EQ(report.GetSectionList().FindSection(34), section);
    QProcess text;
    // The -layout option keeps what stands side by side on the page on one line of text, so a
    // nutrient's name is followed by its amount. The last argument sends the text to standard
    // output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QStringLiteral("Nutrients"))) << pages.toStdString();
    // Two groups, each with its own Per Serving column.
    EXPECT_EQ(pages.count(QStringLiteral("Per Serving")), 2) << pages.toStdString();
    EXPECT_FALSE(pages.contains(QStringLiteral("Per 100g"))) << pages.toStdString();
    // Runs of blanks between the columns shrink to one, to match the single blank between name and
    // amount in the expected row.
    const QString simplified = pages.simplified();
    for (const int key : keys) {
        SCOPED_TRACE(key);
        // The expected amount is asked of the recipe itself for one serving and formatted as text,
        // so the test holds no fixed numbers from the database.
        CNutrientFormatOption serving(1.0, kServing, 6, CNutrientFormatOption::kStoredElseComputed);
        const std::string amount =
            FormatNutrientValueText(document->GetBaseFood()->GetNutrientValue(key, serving), -1, false);
        const QString row =
            QString::fromStdString(vdk::GetNutrientDisplayName(key, true, nullptr) + " " + amount);
        EXPECT_TRUE(simplified.contains(row)) << row.toStdString() << "\n" << pages.toStdString();
    }
}

// Runs the parameterized print test once on each backend; the plain test at the top needs none.
KORVANA_ON_BOTH_BACKENDS(RecipeReportNutrientsPrint);

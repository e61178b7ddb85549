// The recipe card of a stored recipe on the real display: the report view
// shows the card with the nutrition-facts panel of the recipe's label,
// prints it to PDF, and the recipe's texts are in the file.

#include "GuiShots.h"

#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/IconTheme.h"
#include "printing/additional/AdditionalReports.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AdditionalReportJourney : public StoredRecipeDatabase
{
};

TEST_P(AdditionalReportJourney, RecipeCardWithItsPanelPrintedToPdf)
{
    if (!conn_)
        GTEST_SKIP();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    toolkit::InstallIconTheme();
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    std::unique_ptr<CRecipe> recipe = StoreButterRecipe("Butter Shortbread");
    ASSERT_NE(recipe, nullptr);
    recipe->SetNotes("Chill the dough before cutting.");
    CPreferences prefs;
    prefs.AdditionalRptsHdrShowBitmap = 0;
    prefs.AdditionalRptsHdrShowText = 1;
    prefs.AdditionalRptsHdrText = "Test Kitchen";
    CAdditionalReportRequest request;
    request.Connection = conn_;
    request.Recipe = recipe.get();
    request.OwnerId = 3;
    request.Preferences = &prefs;
    request.DocumentTitle = recipe->GetName();
    request.NutrientKeys = {0, 17, 1, 60}; // calories, total fat, protein, sodium
    QTemporaryDir folder;
    {
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReport(":/reports/AdditionalReports/Recipe/RecipeCard.xml", request);
        ASSERT_NE(view, nullptr);
        view->resize(1000, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QTest::qWait(200);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("RecipeCard: Butter Shortbread"));
        const QImage shot = GrabFromScreen(view.get());
        ASSERT_FALSE(shot.isNull());
        // The page with the panel's black rules and texts is on the screen.
        EXPECT_GT(DarkPixels(shot, shot.rect()), 2000);
        ExpectControlsInside(view.get());
        SaveShot(view.get(), QStringLiteral("additional-report-recipe-card"));

        const std::string pdf = folder.filePath(QStringLiteral("card.pdf")).toStdString();
        std::string error;
        ASSERT_TRUE(view->ExportPdf(pdf, error)) << error;
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected : {"Recipe Card", "Butter Shortbread", "Test Kitchen", "Chill the dough",
                                     "Total Fat (g)", "Sodium (mg)", "% DV", "Label"})
            EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            QFile::remove(QDir(shots).filePath(QStringLiteral("recipe-card.pdf")));
            QFile::copy(QString::fromStdString(pdf), QDir(shots).filePath(QStringLiteral("recipe-card.pdf")));
        }
    }
    mfc::SetMessageBoxHandler({});
    request.Connection.reset();
    EXPECT_EQ(messages, std::vector<std::string>{});
}

KORVANA_ON_BOTH_BACKENDS(AdditionalReportJourney);

} // namespace

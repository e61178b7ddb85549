// The recipe card of a stored recipe on the real display: the report view
// shows the card with the nutrition-facts panel of the recipe's label, and
// its Print button, once the user answers the question about the servings
// per container the recipe does not state, prints it to PDF; the recipe's
// texts are in the file.

#include "GuiShots.h"

#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/toolkit/IconTheme.h"
#include "printing/additional/AdditionalReports.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class AdditionalReportJourney : public StoredRecipeDatabase
{
};

TEST_P(AdditionalReportJourney, RecipeCardWithItsPanelPrintedToPdf)
{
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
            OpenAdditionalReport(":/reports/AdditionalReports/Recipe/Nutrition Card.xml", request);
        ASSERT_NE(view, nullptr);
        view->resize(1000, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QTest::qWait(200);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Nutrition Card: Butter Shortbread"));
        const QImage shot = GrabFromScreen(view.get());
        ASSERT_FALSE(shot.isNull());
        // The page with the panel's black rules and texts is on the screen.
        EXPECT_GT(DarkPixels(shot, shot.rect()), 2000);
        ExpectControlsInside(view.get());
        SaveShot(view.get(), QStringLiteral("additional-report-recipe-card"));

        // The viewer's Print button; the user chooses a PDF file in the
        // print dialog.
        auto* print = view->findChild<QToolButton*>(QStringLiteral("reportPrint"));
        ASSERT_NE(print, nullptr);
        const std::string pdf = folder.filePath(QStringLiteral("card.pdf")).toStdString();
        int dialogs = 0;
        mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
            ++dialogs;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromStdString(pdf));
            return mfc::IDOK;
        });
        // The recipe states no servings per container: the print asks first,
        // in the program's own message box. No prints nothing; Yes prints.
        mfc::SetMessageBoxHandler({});
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
            QString question;
            QTimer answering;
            answering.setInterval(50);
            QObject::connect(&answering, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr || !box->isVisible())
                    return;
                answering.stop();
                QTest::qWait(150);
                if (answer == QMessageBox::Yes) {
                    SaveShot(box, QStringLiteral("recipe-card-print-caption-question"));
                    ExpectControlsInside(box);
                }
                question = box->text();
                QTest::mouseClick(box->button(answer), Qt::LeftButton);
            });
            answering.start();
            QTest::mouseClick(print, Qt::LeftButton);
            answering.stop();
            EXPECT_TRUE(question.startsWith(
                QStringLiteral("The label's panel prints a caption without its value:\n"
                               "\"Servings Per Container\" is printed without its value")))
                << question.toStdString();
            EXPECT_TRUE(question.contains(QStringLiteral("Type the number in Label > Settings")))
                << question.toStdString();
            EXPECT_TRUE(question.endsWith(QStringLiteral("Print anyway?"))) << question.toStdString();
            EXPECT_EQ(dialogs, answer == QMessageBox::Yes ? 1 : 0);
            EXPECT_EQ(QFile::exists(QString::fromStdString(pdf)), answer == QMessageBox::Yes);
        }
        mfc::SetPrintDialogRunner({});
        mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected : {"Nutrition Card", "Butter Shortbread", "Test Kitchen", "Chill the dough",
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

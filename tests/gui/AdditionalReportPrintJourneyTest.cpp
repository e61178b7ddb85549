// The bar graph of a stored recipe the user's way on the real display: the
// "Formatting" dialog shows while the report is prepared, the recipe has no
// profile so the user is asked for one and chooses it, the report view shows
// the graph, the viewer's Print button opens the print dialog on the
// application's printer, the user picks a PDF file there, and the recipe's
// texts are in the file; Export Analysis writes the recipe's analysis.

#include "GuiShots.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/CompareValueLookups.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/IconTheme.h"
#include "printing/additional/AdditionalReports.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class AdditionalReportPrintJourney : public StoredRecipeDatabase
{
};

QWidget* VisibleWindow(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    }
    return nullptr;
}

TEST_P(AdditionalReportPrintJourney, BarGraphAsksForAProfileAndPrintsToTheChosenPdf)
{
    if (!conn_)
        GTEST_SKIP();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    toolkit::InstallIconTheme();
    const auto previousKinds = CPersonDietLog::RegisterKinds();
    // As the program does at start-up: a compared person answers its values.
    const CCompareValueLookups previousLookups = InstallCompareValueLookups();
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDYES;
    });
    std::unique_ptr<CRecipe> stored = StoreButterRecipe("Butter Shortbread");
    ASSERT_NE(stored, nullptr);
    // The recipe's document, which the report view joins.
    CRecipeDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(stored));
    auto* recipe = dynamic_cast<CRecipe*>(document.GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    CPreferences prefs;
    prefs.AdditionalRptsHdrShowBitmap = 0;
    prefs.AdditionalRptsHdrShowText = 1;
    prefs.AdditionalRptsHdrText = "Test Kitchen";
    CAdditionalReportRequest request;
    request.Connection = conn_;
    request.Recipe = recipe;
    request.OwnerId = 3;
    request.Preferences = &prefs;
    request.DocumentTitle = recipe->GetName();
    request.NutrientKeys = {0, 17, 1, 60}; // calories, total fat, protein, sodium
    // The editor the user confirms: the recipe is compared with Anna.
    request.SelectProfile = [recipe] {
        auto anna = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
        anna->CreateLists();
        anna->MakeUserItem();
        anna->SetFirstName("Anna");
        anna->GetProfile().Set(-1, 30.7, 170, 62.5, 1, 2, 0);
        recipe->SetComparePerson(std::move(anna));
        return true;
    };
    CAdditionalReportView::SetDefaultPrinterSource([] { return CReportPrinterChoice{}; });
    QTemporaryDir folder;
    {
        // The "Formatting" dialog while the report is prepared.
        bool formattingShown = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = VisibleWindow(QStringLiteral("Formatting"));
            ASSERT_NE(dialog, nullptr);
            formattingShown = true;
            // What the user sees a moment later.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            QTest::qWait(100);
            // Drawn: light with dark text, not an unpainted black window.
            const QImage drawn = GrabFromScreen(dialog);
            const int dark = DarkPixels(drawn, drawn.rect());
            EXPECT_GT(dark, 20);
            EXPECT_LT(dark, drawn.width() * drawn.height() / 2);
            ExpectControlsInside(dialog);
            SaveShot(dialog, QStringLiteral("additional-report-formatting"));
        });
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReportWithProgress(":/reports/AdditionalReports/Recipe/BarGraph.xml", request);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(formattingShown);
        EXPECT_EQ(VisibleWindow(QStringLiteral("Formatting")), nullptr);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"You must select a profile to view the Bar Graph report. "
                                           "Would you like to select a profile?"});
        messages.clear();
        document.AddView(view.get());
        view->resize(1000, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QTest::qWait(200);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("BarGraph: Butter Shortbread"));
        const QImage shot = GrabFromScreen(view.get());
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(DarkPixels(shot, shot.rect()), 2000);
        ExpectControlsInside(view.get());
        SaveShot(view.get(), QStringLiteral("additional-report-bar-graph"));

        // Print: the system's print dialog; the user chooses a PDF file.
        const QString pdf = folder.filePath(QStringLiteral("bar-graph.pdf"));
        bool dialogDriven = false;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            poll.stop();
            ExpectControlsInside(dialog);
            SaveShot(dialog, QStringLiteral("additional-report-print-dialog"));
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            const int pdfEntry =
                printers != nullptr ? printers->findText(QStringLiteral("PDF"), Qt::MatchContains) : -1;
            if (pdfEntry < 0 || file == nullptr || buttons == nullptr) {
                ADD_FAILURE() << "the print dialog offers no PDF file";
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(pdfEntry);
            file->setText(pdf);
            dialogDriven = true;
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        poll.start();
        auto* print = view->findChild<QToolButton*>(QStringLiteral("reportPrint"));
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(dialogDriven);
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected :
             {"Profile Comparison", "Butter Shortbread", "Test Kitchen", "Total Fat (g)", "% of Profile"})
            EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                       << content.toStdString();
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            QFile::remove(QDir(shots).filePath(QStringLiteral("bar-graph.pdf")));
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("bar-graph.pdf")));
        }

        // Export Analysis of the recipe into the file the user names.
        const QString analysis = folder.filePath(QStringLiteral("analysis.txt"));
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(analysis);
            return mfc::IDOK;
        });
        ASSERT_TRUE(mfc::RouteCommand(view.get(), ID_EXPORT_ANALYSIS));
        SetFileDialogRunner({});
        QFile written(analysis);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("Butter Shortbread"));
        document.RemoveView(view.get());
    }
    CAdditionalReportView::SetDefaultPrinterSource({});
    mfc::SetMessageBoxHandler({});
    CPersonDietLog::RestoreKinds(previousKinds);
    SetCompareValueLookups(previousLookups);
    request.Connection.reset();
    EXPECT_EQ(messages, std::vector<std::string>{});
}

KORVANA_ON_BOTH_BACKENDS(AdditionalReportPrintJourney);

} // namespace

// A person's graph reports on a real display: a person built in code (the
// program opens no person documents from its menus) with a day of two stored
// foods is shown in the person's window; from there the report commands open
// the bar graph (the person's average against the person's recommendations,
// with its option pane), the calories-and-fats bar graph and pie charts, the
// single-nutrient tree and MyPlate, each in a window of its own; asked again,
// a command brings its window forward. The bar graph is printed to PDF.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "persons/Person.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/graphs/BarGraphReportWindow.h"
#include "reports/graphs/GraphReportCommands.h"
#include "reports/graphs/PersonGraphReports.h"
#include "reports/items/PersonReportView.h"
#include "resources/resource.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Builds a person in memory, puts it into a document and opens the person's window, then takes the
// graph commands through a table of id, title, view type and shot name. Each round starts from the
// person's window, because a command is routed through the active window. The frames are collected
// in table order, so the first is the bar graph, which is then printed through runners that answer
// the file and print dialogs. The text of the PDF is read back with pdftotext. At the end the
// report windows close before the person's window, and the connection is released before the
// program exits.
TEST(PersonGraphsJourney, ThePersonsGraphReportsOpenFromItsWindowAndTheBarGraphPrintsToPdf)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    // Added before InitInstance, and owned by the program from here on.
    app.AddCommandTarget(std::make_unique<CGraphReportCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1100);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    // The lowest and highest keys give two foods that surely exist, without tying the test to
    // particular ones. The check that last is greater than first makes them two different foods.
    const long first = QueryKey(
        connection, L"SELECT MIN(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey < 2000000");
    const long last = QueryKey(
        connection, L"SELECT MAX(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey < 2000000");
    ASSERT_GT(first, 0);
    ASSERT_GT(last, first);

    // Asks for a command's state by the update route a menu uses, without running the command.
    const auto enabled = [frame](int id) {
        mfc::CCmdUI ui(id);
        mfc::UpdateCommandUI(frame, ui);
        return ui.IsEnabled();
    };
    // No person window is open yet, so there is nothing to graph. The same question is asked again
    // in the loop, where the answer must be yes.
    EXPECT_FALSE(enabled(graphs::ID_REPORT_BAR_GRAPH));

    auto* document = new CPersonDoc;
    {
        // This person is never saved: the key is set by hand, and the reports work from the object
        // in the document.
        auto person = std::make_unique<CPerson>(CItemKey(2'000'101, 1, CPerson::kDataType));
        // The lists must exist before days and foods are added to them.
        ASSERT_TRUE(person->CreateLists());
        person->SetFirstName("Anna");
        person->SetLastName("Berg");
        person->GetProfile().Set(-1, 30, 177, 70, 0, 1, 0);
        // The braces zero the fields that are not set below, such as minutes and seconds.
        SYSTEMTIME date{};
        date.wYear = 2026;
        date.wMonth = 3;
        date.wDay = 2;
        date.wHour = 12;
        CFoodlistItem* day = person->AddDay("Day 1", date);
        ASSERT_NE(day, nullptr);
        for (const long key : {first, last}) {
            CBaseFoodInterfaceFactory factory;
            int status = -1;
            std::unique_ptr<CBaseFoodInterface> food = factory.AllocAndLoadFromDB(
                CItemKey(static_cast<int>(key), 1, 1), false, connection, status, nullptr);
            ASSERT_EQ(status, 0) << factory.GetErrorText();
            std::unique_ptr<CFoodlistItem> item = CPersonMealItemFactory().CreateNewItem();
            // The key is copied from the food before the next line moves the food away; in the
            // other order food would be null here.
            item->SetItemKey(food->GetKey(), food->GetItemKey().GetYieldKey(), 1);
            item->SetFood(std::move(food));
            item->SetAmount(CMeasuredQuantity(150, 8));
            item->SetMealType(1);
            // Ties the item to its day through the day's key, so the day has to be added first.
            item->SetIntakeKey(day->GetKey());
            ASSERT_TRUE(person->AddDietLogItem(item, 0, -1));
        }
        // The document takes the finished person, and the local pointer is empty afterwards.
        document->SetBaseFood(std::move(person));
    }
    document->SetTitle("Anna Berg");
    CPersonReportView* personView = OpenPersonReport(*document);
    ASSERT_NE(personView, nullptr);
    QTest::qWait(300);
    // Remembered now, because the report windows opened below become the active ones.
    mfc::CMDIChildWnd* personFrame = frame->MDIGetActive();

    // Each command opens its window over the person; asked again from that
    // window it brings the same window forward, restored when minimised.
    const struct
    {
        int id;
        const char* title;
        // A view class cannot be stored in a table, so each row carries a function that tests for
        // its own class.
        std::function<bool(mfc::CView*)> isKind;
        const char* shot;
    } reports[] = {
        {graphs::ID_REPORT_BAR_GRAPH, "Bar Graph - RDA/AI: Anna Berg",
         [](mfc::CView* view) { return dynamic_cast<CPersonBarGraphReportView*>(view) != nullptr; },
         "person-bar-graph"},
        {graphs::ID_REPORT_CALORIES_AND_FATS_BAR_GRAPH, "Calories and Fats Bar Graph: Anna Berg",
         [](mfc::CView* view) {
             return dynamic_cast<CPersonCaloriesAndFatsBarGraphReportView*>(view) != nullptr;
         },
         "person-calories-and-fats"},
        {graphs::ID_REPORT_CALORIES_AND_FATS_PIE_CHART, "Calories and Fats Pie Chart: Anna Berg",
         [](mfc::CView* view) { return dynamic_cast<CPersonCaloriesAndFatsPieChartView*>(view) != nullptr; },
         "person-pie-charts"},
        {graphs::ID_REPORT_SINGLE_NUTRIENT, "Single Nutrient: Anna Berg",
         [](mfc::CView* view) { return dynamic_cast<CPersonSingleNutrientReportView*>(view) != nullptr; },
         "person-single-nutrient"},
        {graphs::ID_REPORT_MYPLATE, "MyPlate: Anna Berg",
         [](mfc::CView* view) { return dynamic_cast<CPersonMyPyramidReportView*>(view) != nullptr; },
         "person-myplate"},
    };
    // Kept in table order: the front is the bar graph, and the windows are closed from the back.
    std::vector<mfc::CMDIChildWnd*> opened;
    for (const auto& report : reports) {
        SCOPED_TRACE(report.title);
        // The previous round leaves its report window in front, so the person's window is
        // activated again to make the command start from there.
        personFrame->ActivateFrame(true);
        QTest::qWait(100);
        EXPECT_TRUE(enabled(report.id));
        ASSERT_TRUE(mfc::RouteCommand(frame, report.id));
        QTest::qWait(300);
        mfc::CView* view = frame->GetActiveView();
        ASSERT_TRUE(report.isKind(view));
        EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QString::fromUtf8(report.title));
        ASSERT_TRUE(mfc::RouteCommand(frame, report.id));
        // The same view pointer shows that the existing window was used; a second window would
        // have brought a view of its own.
        EXPECT_EQ(frame->GetActiveView(), view);
        // Asked again while its window is minimised, the window comes back.
        frame->MDIGetActive()->showMinimized();
        QTest::qWait(100);
        ASSERT_TRUE(mfc::RouteCommand(frame, report.id));
        EXPECT_EQ(frame->GetActiveView(), view);
        EXPECT_FALSE(frame->MDIGetActive()->isMinimized());
        frame->MDIGetActive()->setGeometry(0, 0, 900, 640);
        QTest::qWait(200);
        SaveShot(frame, QString::fromUtf8(report.shot));
        opened.push_back(frame->MDIGetActive());
    }

    // The bar graph's pane says whose day it shows; printed to PDF, the
    // person's rows and bars reach the page.
    auto* barFrame = dynamic_cast<CBarGraphReportChildFrame*>(opened.front());
    ASSERT_NE(barFrame, nullptr);
    barFrame->ActivateFrame(true);
    QTest::qWait(200);
    auto* bars = dynamic_cast<CPersonBarGraphReportView*>(frame->GetActiveView());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->GetPaneTitle(), "Anna Berg compared to Anna Berg");
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("person-bar-graph.pdf"));
    // Takes the place of the user in the file dialog: it picks the target file and reports OK. It
    // holds a reference to pdf, so it is removed once printing is done.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    // Confirms the print dialog with the settings it opens with.
    CPrintReportDialog::SetRunner([](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    // Goes to the bar graph, which was activated above, and needs both runners in place. Its
    // return value is not looked at; the existence of the file is the proof that it printed.
    mfc::RouteCommand(frame, 32804);
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // Needs the pdftotext program on the path; if it cannot start, waitForFinished returns false
    // and the test stops. The layout option keeps the columns in position, and the final dash
    // sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"Bar Graph", "Nutrients", "Value", "Rcmd", "% Rcmd"})
        EXPECT_TRUE(pages.contains(QString::fromUtf8(expected))) << expected << "\n" << pages.toStdString();
    // The PDF disappears with its temporary folder, so a copy is kept when the variable names a
    // folder. QFile::copy does not overwrite, so a PDF from an earlier run stays as it is.
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/person-bar-graph.pdf"));

    // Newest first, with the person's window after all the reports that show its person.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        (*it)->close();
        // Lets the events of the close run before the next window goes.
        QTest::qWait(100);
    }
    personFrame->close();
    QTest::qWait(200);
    connection.reset();
    ExitJourneyProgram(app, frame);
}

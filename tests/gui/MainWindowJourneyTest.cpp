// The program's first minutes on a real display: it starts on a fresh
// database and shows its main window with menus, toolbars, status bar and
// task panel; a second start brings the first forward and ends; closing
// stores the window's placement and the next start restores it.

#include "tests/app/AppEnvironment.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/SplashDialogs.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "platform/help/Help.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/toolkit/CommandBars.h"
#include "tests/gui/GuiShots.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Pixels of the grab that differ from the colour at its top left corner.
int PaintedPixels(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y) != background ? 1 : 0;
    }
    return painted;
}

QImage Grab(QWidget* window)
{
    QTest::qWait(100);
    return window->screen()->grabWindow(window->winId()).toImage();
}

void CloseThroughTheMenu(CKorvanaApp& app)
{
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    EXPECT_FALSE(window->isVisible());
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

TEST(MainWindowJourney, StartsShowsItsWindowRaisesItForASecondStartAndKeepsItsPlacement)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    const QRect placed(90, 80, 1000, 700);
    {
        CKorvanaApp app;
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;
        auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

        // Menus, both toolbars with their icons, the status bar and the task panel.
        QStringList titles;
        for (QAction* action : frame->menuBar()->actions())
            titles << action->text();
        // The main menu; a document window brings its own.
        EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Database", "&Nutrients to View", "&Tools",
                                       "&Window", "&Help"}));
        const QList<QToolBar*> toolBars = frame->findChildren<QToolBar*>();
        ASSERT_EQ(toolBars.size(), 2);
        for (QToolBar* bar : toolBars) {
            EXPECT_TRUE(bar->isVisible()) << bar->windowTitle().toStdString();
            for (QAction* action : bar->actions()) {
                if (action->isSeparator())
                    continue;
                // A split button draws its own icon.
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
                const QIcon icon =
                    button != nullptr && action->icon().isNull() ? button->icon() : action->icon();
                EXPECT_FALSE(icon.isNull()) << action->text().toStdString();
            }
        }
        EXPECT_EQ(toolBars[0]->geometry().top(), toolBars[1]->geometry().top());
        EXPECT_TRUE(frame->statusBar()->isVisible());
        EXPECT_TRUE(frame->GetTaskPanelBar()->isVisible());
        EXPECT_EQ(frame->dockWidgetArea(frame->GetTaskPanelBar()), Qt::LeftDockWidgetArea);

        // The File menu as the user opens it: Exit, Open from File and Print
        // Setup can be chosen (the commands of the parts not installed here
        // are greyed: the command table of the application's tests).
        QMenu* file = frame->menuBar()->actions().front()->menu();
        ASSERT_NE(file, nullptr);
        file->popup(frame->mapToGlobal(QPoint(10, 30)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
        QStringList enabled;
        for (QAction* action : file->actions()) {
            if (action->isEnabled() && !action->isSeparator() && action->menu() == nullptr)
                enabled << action->text();
        }
        EXPECT_TRUE(enabled.contains(QStringLiteral("E&xit"))) << enabled.join(u',').toStdString();
        EXPECT_TRUE(enabled.contains(QStringLiteral("Open from F&ile...")))
            << enabled.join(u',').toStdString();
        EXPECT_TRUE(enabled.contains(QStringLiteral("P&rint Setup..."))) << enabled.join(u',').toStdString();
        file->close();

        const QImage shot = Grab(frame);
        shot.save(QStringLiteral("/tmp/korvana-main-window.png"));
        EXPECT_GT(PaintedPixels(shot), shot.width() * shot.height() / 20);

        // A second start finds this one, brings it forward and ends without a window.
        frame->showMinimized();
        QTest::qWait(200);
        QProcess second;
        second.start(QString::fromStdString(korvana::test::ProgramPath()), {});
        ASSERT_TRUE(second.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_FALSE(second.readAllStandardOutput().contains("started"));
        QTRY_VERIFY_WITH_TIMEOUT(!frame->isMinimized() && frame->isVisible(), 5000);

        frame->setGeometry(placed);
        QTRY_COMPARE_WITH_TIMEOUT(frame->geometry(), placed, 5000);
        CloseThroughTheMenu(app);
    }
    {
        CKorvanaApp app;
        ASSERT_TRUE(app.InitInstance());
        QWidget* frame = app.GetMainWidget();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        EXPECT_EQ(frame->geometry().size(), placed.size());
        CloseThroughTheMenu(app);
    }
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
}

TEST(MainWindowJourney, DroppedExchangeFilesOpenOthersAreRefusedAndShiftF1HelpsWithTheWindowUnderThePointer)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    // What the user drags from the desktop: a recipe saved to a file, and a
    // text file that is no item.
    const QString soup = QString::fromStdString(env.Path("Garden Soup.qvx"));
    const QString notes = QString::fromStdString(env.Path("shopping notes.txt"));
    const std::map<QString, QByteArray> files = {
        {soup,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" programVersion=\"9.4.0\">"
         "<recipe description=\"Garden Soup\" primaryKey=\"2000950\"><Yield yieldKey=\"1\" "
         "cookedYield=\"100\" percentRefuse=\"0\"><measure quantity=\"1\" measureKey=\"31\" "
         "gramWeight=\"250\"/></Yield></recipe></data>\n"},
        {notes, "carrots, leeks\n"}};
    for (const auto& [path, content] : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    CKorvanaApp app;
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_TRUE(frame->acceptDrops());

    // The drag crosses the window and is let go over its middle.
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(soup), QUrl::fromLocalFile(notes)});
    const QPoint middle = frame->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(middle, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // The recipe opens in a window of its own; the text file is named in a message.
    QTRY_VERIFY_WITH_TIMEOUT(frame->MDIGetActive() != nullptr, 10000);
    EXPECT_EQ(app.CountOpenDocuments(), 1);
    EXPECT_TRUE(frame->MDIGetActive()->windowTitle().contains(QStringLiteral("Garden Soup")))
        << frame->MDIGetActive()->windowTitle().toStdString();
    ASSERT_EQ(env.messages.size(), 1U);
    EXPECT_NE(env.messages.front().find("This file cannot be opened here"), std::string::npos);
    EXPECT_NE(env.messages.front().find("shopping notes.txt"), std::string::npos);
    EXPECT_EQ(env.messages.front().find("Garden Soup"), std::string::npos);
    QTest::qWait(200);
    SaveShot(frame, QStringLiteral("main-window-dropped-recipe"));

    // The pointer rests on the task panel and the user presses Shift+F1:
    // the panel has no topic of its own, so help opens at the contents.
    QWidget* panel = frame->GetTaskPanelBar();
    const QPoint pointer = QCursor::pos();
    QCursor::setPos(panel->mapToGlobal(panel->rect().center()));
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), panel->mapToGlobal(panel->rect().center()), 2000);
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : frame;
    QTest::keyClick(focus, Qt::Key_F1, Qt::ShiftModifier);
    help::CHelpWindow* helpWindow = help::GetHelpWindow();
    ASSERT_NE(helpWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow));
    EXPECT_EQ(helpWindow->GetShownTopic(), 0);
    EXPECT_TRUE(helpWindow->GetTopicText().contains(QStringLiteral("Shift+F1")));
    QTest::qWait(200);
    SaveShot(helpWindow, QStringLiteral("help-from-shift-f1"));
    helpWindow->close();
    QCursor::setPos(pointer);

    env.messageAnswer = mfc::IDNO;
    CloseThroughTheMenu(app);
}

} // namespace

TEST(MainWindowJourney, TheSplashIsCentredAndExitShowsItOnlyOnceTheDocumentsHaveClosed)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallItemEditors(app);
    const auto shownSplash = []() -> QWidget* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CSplashDialog*>(window) != nullptr && window->isVisible())
                return window;
        }
        return nullptr;
    };
    const auto centred = [](QWidget* window) {
        const QRect screen = window->screen()->availableGeometry();
        const QRect placed = window->frameGeometry();
        EXPECT_LE(std::abs(placed.center().x() - screen.center().x()), 1)
            << placed.x() << " of " << screen.width() << ", " << placed.width() << "x" << placed.height()
            << " " << window->size().width() << "x" << window->size().height();
        EXPECT_LE(std::abs(placed.center().y() - screen.center().y()), 1)
            << placed.y() << " of " << screen.height();
    };
    // The splash of the start, as the program lets it paint.
    bool seenAtStart = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* splash = shownSplash()) {
            seenAtStart = true;
            centred(splash);
        }
    });
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    EXPECT_TRUE(seenAtStart);
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

    // The splash, as the program shows it, stands in the middle of the screen.
    app.ShowSplashScreen();
    QWidget* splash = shownSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    QTest::qWait(100);
    centred(splash);
    SaveShot(splash, QStringLiteral("splash"));
    app.CloseSplashScreen();
    EXPECT_EQ(shownSplash(), nullptr);

    // File > Exit with a changed document: the question comes without the
    // splash behind it, and Cancel keeps the program as it was.
    // A new recipe: its sheet's OK opens it.
    env.dialogAction = [](mfc::CDialog& dialog) {
        if (auto* sheet = dynamic_cast<mfc::CPropertySheet*>(&dialog))
            sheet->PressButton(mfc::PSBTN_OK);
    };
    CBaseFoodDocument* document = app.NewDocumentOfType(2);
    env.dialogAction = nullptr;
    ASSERT_NE(document, nullptr);
    // A long name in the task panel's Documents is cut to the panel, which
    // keeps its width; the document window stays inside the main window.
    QWidget* panel = frame->GetTaskPanelBar();
    // The width the panel takes for the recipe's reports, under its own name.
    frame->UpdateTaskPanel(document->GetDocumentType(), true);
    QTest::qWait(200);
    const int panelWidth = panel->width();
    const std::string longName =
        "Slow-roasted apple, cinnamon and brown butter crumble with vanilla bean custard and toasted oats";
    document->SetTitle(longName);
    frame->UpdateTaskPanel(document->GetDocumentType(), true);
    QTest::qWait(200);
    EXPECT_EQ(panel->width(), panelWidth);
    QWidget* area = frame->MDIClient()->viewport();
    EXPECT_LE(frame->MDIGetActive()->geometry().right(), area->width() - 1);
    SaveShot(frame, QStringLiteral("task-panel-long-name"));
    for (QToolButton* link : frame->GetTaskPanel()->findChildren<QToolButton*>()) {
        if (link->isVisible()) {
            const QRect shown(link->mapTo(frame->GetTaskPanel()->viewport(), QPoint(0, 0)), link->size());
            EXPECT_TRUE(frame->GetTaskPanel()->viewport()->rect().contains(shown))
                << link->text().toStdString();
        }
    }
    document->SetModifiedFlag(true);
    std::vector<bool> splashAtQuestion;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        splashAtQuestion.push_back(shownSplash() != nullptr);
        return env.messageAnswer;
    });
    env.messages.clear();
    env.messageAnswer = mfc::IDCANCEL;
    mfc::RouteCommand(frame, shell::ID_APP_EXIT);
    QTest::qWait(100);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].rfind("Save changes", 0), 0u) << env.messages[0];
    EXPECT_EQ(splashAtQuestion, std::vector<bool>{false});
    EXPECT_EQ(shownSplash(), nullptr) << "Cancel leaves no splash";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(app.GetSplash(), nullptr);

    env.messageAnswer = mfc::IDNO;
    CloseThroughTheMenu(app);
}

// Database > Check My Data > Weight Components on the program's own database,
// on a real X server: the run lists the user's foods whose weight does not
// add up, a second run cancelled from its progress dialog keeps what it found
// so far, and Close keeps the tolerance.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/FramePlacement.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ProgressDlg.h"
#include "app/UlvoMainFrame.h"
#include "editors/CheckComponentsDialog.h"
#include "editors/CheckDataCommands.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/dataaccess/Connections.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kFailingFoods = 12;

QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu() != nullptr)
            if (QAction* inner = FindAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// Presses the Cancel of the first progress dialog that shows, once.
void CancelTheProgressWhenShown()
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressDlg*>(window);
            if (progress != nullptr && progress->isVisible()) {
                poll->stop();
                poll->deleteLater();
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL")),
                                  Qt::LeftButton);
                return;
            }
        }
    });
    poll->start(1);
}

TEST(CheckMyDataJourney, FromTheDatabaseMenuWithProgressAndCancel)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CCheckDataCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = daxLayer::GetConnection(0);
    // The user's foods: bars of 150 g whose components add up to 100 g, and
    // one that adds up.
    CBaseFoodInterfaceFactory factory;
    for (int i = 0; i <= kFailingFoods; ++i) {
        std::unique_ptr<CBaseFoodInterface> bar = factory.CreateNew(1);
        bar->SetName(i == 0 ? "Honest bar" : "Heavy bar " + std::to_string(i));
        bar->SetNutrientListWeight(i == 0 ? 100 : 150);
        for (const auto& [key, value] :
             {std::pair{1, 10.0}, {23, 90.0}, {17, 0.0}, {2, 0.0}, {111, 0.0}, {24, 0.0}})
            bar->SetNutrientValue(key, value);
        std::string error;
        ASSERT_EQ(bar->SaveToDB(connection, error), 0) << error;
    }
    app.GetPreferences()->MissingDataIsZeroWeight = 0;
    env.messageAnswer = mfc::IDYES;
    // Kept last on a wider screen: the window still opens whole on this one.
    const QRect screen = frame->screen()->availableGeometry();
    {
        QWidget elsewhere;
        elsewhere.setGeometry(screen.right() - 47, screen.top() + 100, 600, 400);
        app.WriteProfileString("Check Components", "Window Placement", GetPlacementText(&elsewhere));
    }

    int found = 0;
    int foundBeforeCancel = -1;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        auto* check = dynamic_cast<CCheckWeightComponentDlg*>(&dialog);
        ASSERT_NE(check, nullptr) << dialog.GetDialogTemplateId();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(100);
        EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().x() << " on a screen " << screen.width() << " wide";
        auto* run = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
        QTest::mouseClick(run, Qt::LeftButton);
        found = check->GetList()->topLevelItemCount();
        QTest::qWait(100);
        SaveShot(&dialog, QStringLiteral("check-my-data-weight"));
        ExpectControlsInside(&dialog);

        CancelTheProgressWhenShown();
        QTest::mouseClick(run, Qt::LeftButton);
        foundBeforeCancel = check->GetList()->topLevelItemCount();
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("IDC_CHECK_EXPORT"))->isEnabled() ==
                    (foundBeforeCancel > 0));
        auto* tolerance = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_CHECK_TOLERANCE"));
        // A run that finds nothing says so instead of showing an empty list.
        tolerance->selectAll();
        QTest::keyClicks(tolerance, QStringLiteral("100"));
        QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_EQ(check->GetList()->topLevelItemCount(), 0);
        EXPECT_TRUE(check->GetOutcome()->isVisible());
        EXPECT_EQ(check->GetOutcome()->text(),
                  QStringLiteral("Every item checked (%1) is within the tolerance of 100 %.")
                      .arg(kFailingFoods + 1));
        QTest::qWait(300);
        SaveShot(&dialog, QStringLiteral("check-my-data-weight-none"));
        // The edit takes a whole percent, as the hint beside it says: a
        // decimal point is refused, and a run names the percent it used.
        tolerance->selectAll();
        QTest::keyClicks(tolerance, QStringLiteral("0.5"));
        EXPECT_EQ(tolerance->text(), QStringLiteral("05"));
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("ToleranceHint"))->isVisible());
        QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_EQ(check->GetList()->topLevelItemCount(), kFailingFoods) << "checked at 5 %";
        EXPECT_FALSE(check->GetOutcome()->isVisible());
        tolerance->selectAll();
        QTest::keyClicks(tolerance, QStringLiteral("8"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    };

    // Database > Check My Data > Weight Components..., as the user opens it.
    QMenu* database = nullptr;
    for (QAction* action : frame->menuBar()->actions())
        if (action->text() == QStringLiteral("&Database"))
            database = action->menu();
    ASSERT_NE(database, nullptr);
    QAction* entry = FindAction(database, QStringLiteral("&Weight Components..."));
    ASSERT_NE(entry, nullptr);
    database->popup(frame->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(database));
    EXPECT_TRUE(entry->isEnabled());
    database->close();
    entry->trigger();

    EXPECT_EQ(env.dialogs, (std::vector<int>{IDD_CHECK_COMPONENTS}));
    EXPECT_EQ(found, kFailingFoods) << "every heavy bar, not the honest one";
    EXPECT_GE(foundBeforeCancel, 0);
    EXPECT_LT(foundBeforeCancel, kFailingFoods) << "the cancelled run stopped early";
    EXPECT_NE(std::find(env.messages.begin(), env.messages.end(), kConfirmCancelText), env.messages.end());
    EXPECT_EQ(app.GetPreferences()->CheckDataTolerence, 8);
    EXPECT_FALSE(app.GetProfileString("Check Components", "Window Placement", "").empty())
        << "the placement is kept for the next opening";
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;

    connection.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace

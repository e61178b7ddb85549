// Saving and the task panel on a real display: the user opens a stored
// recipe, changes its name on its edit sheet, saves it from the Standard
// toolbar with an audit entry, closes it, opens it again from the File menu's
// recent files and finds the new name and the audit entry; then opens the
// recipe card from the task panel's additional reports, and a second click
// brings the same window forward. The report group's Configure window puts
// one report under "More..." and moves another to the top; Information and
// Help are looked at too.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/support/SourceTree.h"

#include "app/AuditTrailDialogs.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "platform/help/Help.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/CommandBars.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/graphs/GraphReportCommands.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

long QueryLong(_ConnectionPtr connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Execute(sql, nullptr, 0);
    std::int64_t value = -1;
    if (rs != nullptr && !rs->GetEndOfFile())
        rs->GetValue(L"N").ToInt64(value);
    return static_cast<long>(value);
}

// Shows a dialog the runner drives, so that it can be looked at.
void Look(mfc::CDialog& dialog, const QString& shot)
{
    dialog.show();
    if (QTest::qWaitForWindowExposed(&dialog)) {
        QTest::qWait(100);
        ExpectControlsInside(&dialog);
        SaveShot(&dialog, shot);
    }
}

class SaveAndTaskPanelJourney : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CUlvoMainFrame::SetAdditionalReportRunner({});
        connection.reset();
        if (frame != nullptr) {
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
        // The sheet remembers the page it was left on for the program's run.
        ForgetLastActivePages();
    }

    CBaseFoodDocument* ActiveDocument() const
    {
        return dynamic_cast<CBaseFoodDocument*>(frame->GetActiveDocument());
    }

    void ClickTaskPanel(int groupId, const QString& caption)
    {
        CXTPTaskPanelGroup* group = frame->GetTaskPanel()->FindGroup(groupId);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            if (group->GetAt(i)->GetCaption() == caption) {
                frame->GetTaskPanel()->ClickItem(group->GetAt(i));
                QTest::qWait(200);
                return;
            }
        }
        ADD_FAILURE() << caption.toStdString() << " is not in the task panel";
    }

    // The caption the main window has with the child in front: the program's
    // title and the document's, or the child's caption in brackets while the
    // child is maximised.
    static QString FollowedCaption(mfc::CMDIChildWnd* child)
    {
        if (child->isMaximized())
            return QStringLiteral("Korvana Pro - [%1]").arg(child->windowTitle());
        return QStringLiteral("Korvana Pro - %1")
            .arg(QString::fromStdString(child->GetActiveDocument()->GetTitle()));
    }

    // The main window's caption once it has settled (at most two seconds).
    QString CaptionSettlesAt(const QString& expected) const
    {
        for (int waited = 0; waited < 2000 && frame->windowTitle() != expected; waited += 50)
            QTest::qWait(50);
        return frame->windowTitle();
    }

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

TEST_F(SaveAndTaskPanelJourney, SaveWithAnAuditEntryReopenAndOpenAReportFromTheTaskPanel)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InstallAdditionalReports(app);
    InstallItemEditors(app);
    // The graph windows: their reports join the panel's "Reports" group.
    app.AddCommandTarget(std::make_unique<CGraphReportCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    connection = app.OpenDatabaseConnection(0);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    env.messages.clear();
    const long key = QueryLong(
        connection,
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(key, 0);
    // The user keeps an audit trail.
    app.GetPreferences()->ShowAuditTrail = 1;

    CBaseFoodDocument* document = app.OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    QTest::qWait(200);
    // The new name, typed on the first page of the recipe's edit sheet (Edit
    // Recipe, the command of the recipe window's button).
    int sheets = 0;
    env.dialogAction = [&sheets](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ++sheets;
        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_INFO_PAGE));
        auto* name = sheet->GetActivePage()->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Apple butter"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Apple butter, spiced"));
        Look(dialog, QStringLiteral("recipe-sheet-renamed"));
        QTest::mouseClick(sheet->GetButton(mfc::PSBTN_OK), Qt::LeftButton);
    };
    mfc::RouteCommand(frame, ID_EDIT_RECIPE);
    QTest::qWait(200);
    EXPECT_EQ(sheets, 1);
    env.dialogs.clear();
    EXPECT_EQ(document->GetItemName(), "Apple butter, spiced");
    EXPECT_TRUE(document->IsModified());

    // Save on the Standard toolbar: the audit entry is asked for.
    QToolButton* save = nullptr;
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->objectName() == QStringLiteral("CommandBarControl%1").arg(ID_FILE_SAVE))
                save = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
    }
    ASSERT_NE(save, nullptr);
    frame->GetCommandBars()->UpdateCommandBars();
    EXPECT_TRUE(save->isEnabled());
    env.dialogAction = [](mfc::CDialog& dialog) {
        ASSERT_EQ(dialog.GetDialogTemplateId(), IDD_AUDIT_TRAIL);
        dialog.SetDlgItemText(IDC_AUDIT_TRAIL_COMMENT, "Spiced for the autumn menu");
        Look(dialog, QStringLiteral("new-audit-entry"));
        dialog.OnOK();
    };
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_EQ(env.dialogs, std::vector<int>{IDD_AUDIT_TRAIL});
    EXPECT_EQ(env.messages, std::vector<std::string>{"Recipe saved successfully."});
    EXPECT_FALSE(document->IsModified());
    frame->GetCommandBars()->UpdateCommandBars();
    EXPECT_FALSE(save->isEnabled());

    // Closed, and opened again from the recent files of the File menu.
    env.messages.clear();
    EXPECT_TRUE(frame->MDIGetActive()->close());
    QTest::qWait(200);
    EXPECT_TRUE(frame->GetChildFrames().empty());
    QMenu* file = nullptr;
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() == QStringLiteral("&File"))
            file = action->menu();
    }
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QTest::qWait(50);
    QAction* recent = nullptr;
    for (QAction* action : file->actions()) {
        if (action->text() == QStringLiteral("&1 Apple butter, spiced"))
            recent = action;
    }
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    QTest::qWait(200);
    document = ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetItemName(), "Apple butter, spiced");
    CAuditHandler& audits = document->GetBaseFood()->GetAuditHandler();
    ASSERT_EQ(audits.GetAuditCount(), 1);
    CAuditItem entry;
    audits.GetAuditItem(entry, 0);
    EXPECT_EQ(entry.GetComment(), "Spiced for the autumn menu");
    EXPECT_EQ(entry.GetOwnerName(), app.GetLogonUserName());
    // The list a label's audit command shows, here over the recipe's entries.
    env.dialogAction = [](mfc::CDialog& dialog) {
        Look(dialog, QStringLiteral("advanced-label-audits"));
        dialog.OnOK();
    };
    {
        CLabelViewAuditTrailDialog list(*document->GetBaseFood(), frame);
        list.DoModal();
        ASSERT_EQ(list.GetList()->topLevelItemCount(), 1);
        EXPECT_EQ(list.GetList()->topLevelItem(0)->text(2), QStringLiteral("Spiced for the autumn menu"));
    }
    env.dialogs.clear();

    // The task panel offers the recipe's additional reports: the recipe card
    // opens in a window of the recipe, and a second click brings it forward.
    ASSERT_NE(frame->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup), nullptr);
    mfc::CMDIChildWnd* recipeWindow = frame->MDIGetActive();
    ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("Nutrition Card"));
    ASSERT_EQ(frame->GetChildFrames().size(), 2u);
    mfc::CMDIChildWnd* card = frame->MDIGetActive();
    ASSERT_NE(card, recipeWindow);
    EXPECT_EQ(card->GetActiveDocument(), document);
    QTest::qWait(300);
    SaveShot(frame, QStringLiteral("task-panel-recipe-card"));
    // The main window's caption follows the window in front: the report's
    // while it is, the recipe's when that comes forward again.
    EXPECT_EQ(CaptionSettlesAt(FollowedCaption(card)), FollowedCaption(card));
    EXPECT_FALSE(frame->windowTitle().startsWith(QStringLiteral("Nutrition Card")));
    recipeWindow->ActivateFrame(true);
    QTest::qWait(100);
    EXPECT_EQ(frame->MDIGetActive(), recipeWindow);
    EXPECT_EQ(CaptionSettlesAt(FollowedCaption(recipeWindow)), FollowedCaption(recipeWindow));
    EXPECT_FALSE(frame->windowTitle().contains(QStringLiteral("Nutrition Card")));
    ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("Nutrition Card"));
    EXPECT_EQ(frame->GetChildFrames().size(), 2u);
    EXPECT_EQ(frame->MDIGetActive(), card);

    // The group's Configure window, Information, and the help of the main window.
    env.dialogs.clear();
    // Configure: the recipe card goes under "More..." and Spreadsheet moves
    // to the top; OK shows the panel that way.
    env.dialogAction = [](mfc::CDialog& dialog) {
        auto* show = dialog.findChild<QListWidget*>(QStringLiteral("IDC_TASK_PANEL_SHOW_LIST"));
        ASSERT_NE(show, nullptr);
        auto click = [&dialog](const char* button) {
            auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(found, nullptr) << button;
            QTest::mouseClick(found, Qt::LeftButton);
        };
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QList<QListWidgetItem*> card =
            show->findItems(QStringLiteral("Nutrition Card"), Qt::MatchExactly);
        ASSERT_EQ(card.size(), 1);
        show->setCurrentItem(card.front());
        click("IDC_TASK_PANEL_PUT_IN_MORE");
        const QList<QListWidgetItem*> sheet =
            show->findItems(QStringLiteral("Recipe Spreadsheet"), Qt::MatchExactly);
        ASSERT_EQ(sheet.size(), 1);
        show->setCurrentItem(sheet.front());
        while (show->currentRow() > 0)
            click("IDC_TASK_PANEL_MOVE_UP");
        Look(dialog, QStringLiteral("configure-task-panel-reports"));
        // Hovering an entry shows its name (no preview pictures here).
        const QRect first = show->visualItemRect(show->item(0));
        QTest::mouseMove(show->viewport(), first.center());
        // A loaded machine may show the tip late, or hide it again at a
        // stray event before it is read: the hover is asked again until the
        // tip stands, within a limit.
        const auto tipShown = [&] {
            if (!QToolTip::isVisible()) {
                QHelpEvent hover(QEvent::ToolTip, first.center(),
                                 show->viewport()->mapToGlobal(first.center()));
                QApplication::sendEvent(show->viewport(), &hover);
            }
            return QToolTip::isVisible();
        };
        EXPECT_TRUE(QTest::qWaitFor(tipShown, 5000));
        EXPECT_EQ(QToolTip::text().contains(QStringLiteral(">Recipe Spreadsheet<")), true)
            << QToolTip::text().toStdString();
        SaveShot(&dialog, QStringLiteral("configure-task-panel-reports-tooltip"));
        QToolTip::hideText();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("Configure..."));
    EXPECT_EQ(env.dialogs, std::vector<int>{IDD_SELECT_TASK_PANEL_ITEMS});
    CXTPTaskPanelGroup* udid = frame->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup);
    ASSERT_NE(udid, nullptr);
    EXPECT_EQ(udid->GetAt(0)->GetCaption(), QStringLiteral("Recipe Spreadsheet"));
    std::vector<QString> captions;
    for (int i = 0; i < udid->GetItemCount(); ++i)
        captions.push_back(udid->GetAt(i)->GetCaption());
    EXPECT_EQ(std::count(captions.begin(), captions.end(), QStringLiteral("Nutrition Card")), 0);
    EXPECT_EQ(captions.at(captions.size() - 2), QStringLiteral("More..."));
    EXPECT_EQ(
        app.GetPreferences()->ShowRecipeReportsPlusListString.rfind("/Recipe/Recipe Spreadsheet.xml,", 0), 0u)
        << app.GetPreferences()->ShowRecipeReportsPlusListString;
    // The program's reports whose windows exist, in the table's order.
    CXTPTaskPanelGroup* reports = frame->GetTaskPanel()->FindGroup(CTaskPanel::kReportsGroup);
    ASSERT_NE(reports, nullptr);
    std::vector<QString> own;
    for (int i = 0; i < reports->GetItemCount(); ++i)
        own.push_back(reports->GetAt(i)->GetCaption());
    EXPECT_EQ(QStringList(own.begin(), own.end()).join(QLatin1Char('|')).toStdString(),
              "Single Nutrient|Bar Graph|Calories and Fats Pie Chart|Calories and Fats Bar "
              "Graph|MyPlate|Configure...");
    QTest::qWait(200);
    SaveShot(frame, QStringLiteral("task-panel-configured"));
    // Every link reads whole: the bar is as wide as its longest caption.
    for (QToolButton* button : frame->GetTaskPanel()->findChildren<QToolButton*>()) {
        if (button->isVisible()) {
            const QRect shown(button->mapTo(frame->GetTaskPanel()->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(frame->GetTaskPanel()->viewport()->rect().contains(shown))
                << button->text().toStdString();
        }
    }
    // Hovering a report link shows its name (no preview pictures here).
    QToolButton* link = nullptr;
    for (QToolButton* button : frame->GetTaskPanel()->findChildren<QToolButton*>()) {
        if (button->text() == QStringLiteral("Analysis") && button->isVisible())
            link = button;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->toolTip().contains(QStringLiteral(">Analysis<"))) << link->toolTip().toStdString();
    // Shown as the link's hover shows it, for the picture.
    QToolTip::showText(link->mapToGlobal(link->rect().center()), link->toolTip(), link);
    QTest::qWait(300);
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty()) {
        const QPoint corner = frame->GetTaskPanel()->mapToGlobal(QPoint(0, 0));
        frame->screen()
            ->grabWindow(0, corner.x(), corner.y(), frame->GetTaskPanel()->width() + 200,
                         frame->GetTaskPanel()->height())
            .save(QDir(folder).filePath(QStringLiteral("task-panel-link-tooltip.png")));
    }
    QToolTip::hideText();
    env.dialogAction = [](mfc::CDialog& dialog) {
        Look(dialog, QStringLiteral("information"));
        dialog.OnOK();
    };
    mfc::RouteCommand(frame, shell::ID_INFORMATION);
    EXPECT_EQ(env.dialogs, (std::vector<int>{IDD_SELECT_TASK_PANEL_ITEMS, IDD_INFORMATION}));
    mfc::RouteCommand(frame, shell::ID_HELP_TOPICS);
    help::CHelpWindow* helpWindow = help::GetHelpWindow();
    ASSERT_NE(helpWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow));
    QTest::qWait(100);
    EXPECT_GT(DarkPixels(GrabFromScreen(helpWindow), helpWindow->rect()), 500);
    // Help opens whole on the screen, beside the main window where there is room.
    const QRect screen = frame->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(helpWindow->geometry()))
        << helpWindow->geometry().x() << "," << helpWindow->geometry().y() << " "
        << helpWindow->geometry().width() << "x" << helpWindow->geometry().height();
    const QRect main = frame->frameGeometry();
    if (screen.right() - main.right() >= helpWindow->frameGeometry().width() ||
        main.left() - screen.left() >= helpWindow->frameGeometry().width()) {
        EXPECT_FALSE(main.intersects(helpWindow->frameGeometry()));
    }
    SaveShot(helpWindow, QStringLiteral("help-window"));
}

} // namespace

// Saving and the task panel on a real display: the user opens a stored
// recipe, changes its name, saves it from the Standard toolbar with an audit
// entry, closes it, opens it again from the File menu's recent files and
// finds the new name and the audit entry; then opens the recipe card from the
// task panel's additional reports, and a second click brings the same window
// forward. Help and the report group's Configure window are looked at too.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/AdditionalReportsInstallation.h"
#include "app/AuditTrailDialogs.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "platform/help/Help.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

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

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

TEST_F(SaveAndTaskPanelJourney, SaveWithAnAuditEntryReopenAndOpenAReportFromTheTaskPanel)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InstallAdditionalReports(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    connection = app.OpenDatabaseConnection(0);
    ASSERT_TRUE(ImportTextFile(KORVANA_SOURCE_DIR "/tests/fixtures/exchange/recipes.txt", connection,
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
    // The new name; the recipe's edit sheet is where the user will type it.
    document->GetBaseFood()->SetName("Apple butter, spiced");
    document->SetModifiedFlag(true);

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
    ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("RecipeCard"));
    ASSERT_EQ(frame->GetChildFrames().size(), 2u);
    mfc::CMDIChildWnd* card = frame->MDIGetActive();
    ASSERT_NE(card, recipeWindow);
    EXPECT_EQ(card->GetActiveDocument(), document);
    QTest::qWait(300);
    SaveShot(frame, QStringLiteral("task-panel-recipe-card"));
    recipeWindow->ActivateFrame(true);
    QTest::qWait(100);
    EXPECT_EQ(frame->MDIGetActive(), recipeWindow);
    ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("RecipeCard"));
    EXPECT_EQ(frame->GetChildFrames().size(), 2u);
    EXPECT_EQ(frame->MDIGetActive(), card);

    // The group's Configure window, Information, and the help of the main window.
    env.dialogs.clear();
    env.dialogAction = [](mfc::CDialog& dialog) {
        EXPECT_NE(dialog.findChild<QListWidget*>(QStringLiteral("IDC_TASK_PANEL_SHOW_LIST")),
                  nullptr);
        Look(dialog, QStringLiteral("configure-task-panel-reports"));
        dialog.OnCancel();
    };
    ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("Configure..."));
    EXPECT_EQ(env.dialogs, std::vector<int>{IDD_SELECT_TASK_PANEL_ITEMS});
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
    SaveShot(helpWindow, QStringLiteral("help-window"));
}

} // namespace

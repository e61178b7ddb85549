// The task panel's report lists as the user configures them: OK in
// "Configure Reports to Show" keeps the choice in the user's settings, which
// are stored when the program ends and read back when it starts again.

#include "tests/app/StartedApp.h"

#include "app/ReportsGroups.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "platform/mfc/CmdTarget.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const CMenuDataList& list)
{
    std::vector<std::string> names;
    for (const CMenuData* entry : list.Entries())
        names.push_back(entry->m_name);
    return names;
}

// Stands for the report windows the program installs: the task panel offers
// only the reports a window handles.
class CRecipeReportWindows : public mfc::CCmdTarget
{
public:
    CRecipeReportWindows()
    {
        BeginMessageMap();
        for (int id = 10040; id <= 10080; ++id)
            OnCommand(id, [] {});
    }
};

class ReportListStorage : public korvana::test::StartedApp
{
protected:
    CUlvoMainFrame* Frame() { return dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow()); }

    void OfferReports()
    {
        app_->AddCommandTarget(std::make_unique<CRecipeReportWindows>());
        ASSERT_NE(Frame(), nullptr);
        Frame()->ReloadReportsGroups();
    }

    // The program ends as the user closes it and starts again on the same
    // database and settings folder.
    void Restart()
    {
        env_->messageAnswer = mfc::IDNO;
        if (QWidget* window = app_->GetMainWidget()) {
            window->close();
            QApplication::processEvents();
            delete window;
            app_->m_pMainWnd = nullptr;
        }
        app_->ExitInstance();
        app_ = std::make_unique<korvana::test::CStartedTestApp>();
        app_->connection = Database().ConnectionString();
        ASSERT_TRUE(app_->InitInstance());
        OfferReports();
    }

    static void Click(mfc::CDialog& dialog, const char* name)
    {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_P(ReportListStorage, TheConfiguredReportsAreShownAgainAfterARestart)
{
    OfferReports();
    ASSERT_NE(OpenRecipe(RecipeKey(L"Pasta, Large")), nullptr);
    CUlvoMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    frame->UpdateTaskPanel(2, true);
    CReportsGroups* groups = frame->GetCurrentReportsGroups();
    ASSERT_NE(groups, nullptr);
    const std::vector<std::string> before = Names(groups->GetOriginal().GetShownList());
    ASSERT_GE(before.size(), 3u);
    ASSERT_EQ(groups->GetOriginal().GetHiddenCount(), 0);

    // The first report goes to More; the new first one moves down a place.
    env_->dialogAction = [](mfc::CDialog& dialog) {
        Click(dialog, "IDC_TASK_PANEL_PUT_IN_MORE");
        auto* shown = dialog.findChild<QListWidget*>(QStringLiteral("IDC_TASK_PANEL_SHOW_LIST"));
        ASSERT_NE(shown, nullptr);
        shown->setCurrentRow(0);
        Click(dialog, "IDC_TASK_PANEL_MOVE_DOWN");
        Click(dialog, "IDOK");
    };
    frame->ConfigureReportGroup(CTaskPanel::kReportsConfigureCommand);
    env_->dialogAction = {};
    std::vector<std::string> expected(before.begin() + 1, before.end());
    std::swap(expected[0], expected[1]);
    EXPECT_EQ(Names(frame->GetCurrentReportsGroups()->GetOriginal().GetShownList()), expected);

    Restart();
    ASSERT_FALSE(HasFatalFailure());
    frame = Frame();
    ASSERT_NE(frame, nullptr);
    CReportsGroups* again = frame->GetReportsGroups(2);
    ASSERT_NE(again, nullptr);
    // What is shown and what is in More come back; the shown reports stand
    // in their table order again, as a stored list of this group is read.
    EXPECT_EQ(Names(again->GetOriginal().GetShownList()),
              std::vector<std::string>(before.begin() + 1, before.end()));
    EXPECT_EQ(Names(again->GetOriginal().GetHiddenList()), std::vector<std::string>{before.front()});
    EXPECT_TRUE(env_->errors.empty());
}

} // namespace

KORVANA_ON_BOTH_BACKENDS(ReportListStorage);

// Window > Windows...: the list of open windows, Activate and Close
// Window(s); and the names under which the recent-file list shows its entries.

#include "ShellTestSupport.h"

#include "app/UlvoApp.h"
#include "app/WindowWindowsDialog.h"
#include "platform/mfc/Frames.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

class WindowsDialogTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        frame = std::make_unique<mfc::CMDIFrameWnd>();
        frame->resize(800, 600);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        ShellTest::TearDown();
    }
    mfc::CMDIChildWnd* AddWindow(const char* title)
    {
        auto* child = new mfc::CMDIChildWnd;
        child->setWidget(new QLabel(QString::fromLatin1(title)));
        child->setWindowTitle(QString::fromLatin1(title));
        frame->AddChildFrame(child);
        child->show();
        return child;
    }
    static QStringList Lines(const QListWidget& list)
    {
        QStringList lines;
        for (int row = 0; row < list.count(); ++row)
            lines << list.item(row)->text();
        return lines;
    }
    // Runs the dialog with the step; its result.
    int Run(const std::function<void(CWindowWindowsDialog&)>& step)
    {
        CWindowWindowsDialog dialog(nullptr, frame.get());
        mfc::SetDialogRunner([&dialog, &step](mfc::CDialog&) { step(dialog); });
        return dialog.DoModal();
    }
    std::unique_ptr<mfc::CMDIFrameWnd> frame;
};

TEST_F(WindowsDialogTest, ButtonsFollowTheSelectionAndClosingKeepsTheRest)
{
    AddWindow("Recipe: Apple pie");
    mfc::CMDIChildWnd* butter = AddWindow("Ingredient: Butter");
    AddWindow("Recipe: Bread");
    const struct
    {
        std::vector<int> rows;
        bool activate, closeWindows;
    } cases[] = {
        {{}, false, false},
        {{1}, true, true},
        {{0, 2}, false, true},
        {{0, 1, 2}, false, true},
    };
    const int result = Run([&](CWindowWindowsDialog& dialog) {
        QListWidget* list = dialog.GetList();
        EXPECT_EQ(list->objectName(), "IDC_WINDOWS_LIST");
        EXPECT_EQ(Lines(*list), (QStringList{"Recipe: Apple pie", "Ingredient: Butter", "Recipe: Bread"}));
        auto* activate = dialog.findChild<QPushButton*>("IDOK");
        auto* closeWindows = dialog.findChild<QPushButton*>("IDC_WINDOWS_CLOSE_WINDOWS");
        for (const auto& c : cases) {
            list->clearSelection();
            for (int row : c.rows)
                list->item(row)->setSelected(true);
            EXPECT_EQ(activate->isEnabled(), c.activate) << c.rows.size();
            EXPECT_EQ(closeWindows->isEnabled(), c.closeWindows) << c.rows.size();
        }
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        closeWindows->click();
        EXPECT_EQ(Lines(*list), QStringList{"Ingredient: Butter"});
        EXPECT_FALSE(closeWindows->isEnabled()) << "nothing is selected after the refill";
        EXPECT_TRUE(dialog.isVisible());
        list->setCurrentRow(0);
        activate->click();
    });
    EXPECT_EQ(result, mfc::IDOK);
    EXPECT_EQ(frame->GetChildFrames().size(), 1u);
    EXPECT_EQ(frame->MDIGetActive(), butter);
}

TEST_F(WindowsDialogTest, TheDialogEndsWhenNoWindowIsLeft)
{
    EXPECT_EQ(Run([](CWindowWindowsDialog& dialog) { EXPECT_EQ(dialog.GetList()->count(), 0); }), mfc::IDOK);

    mfc::CMDIChildWnd* first = AddWindow("Recipe: Apple pie");
    AddWindow("Recipe: Bread");
    first->ActivateFrame(true);
    const int result = Run([](CWindowWindowsDialog& dialog) {
        dialog.GetList()->selectAll();
        dialog.findChild<QPushButton*>("IDC_WINDOWS_CLOSE_WINDOWS")->click();
    });
    EXPECT_EQ(result, mfc::IDOK);
    EXPECT_TRUE(frame->GetChildFrames().empty());
}

TEST(RecentFileNames, DatabaseItemsShowTheirNameAndFilesTheirFileName)
{
    const struct
    {
        const char* entry;
        const char* shown;
    } cases[] = {
        {"Apple Pie|2000000|1|2.rec", "Apple Pie"},
        {"Butter, salted|1001|1|1.ing", "Butter, salted"},
        {"/home/cook/Apple Pie|2000000|1|2.rec", "Apple Pie"},
        {"/home/cook/exchange/pies.qvx|2000000|1|2 FROM DISK.rec", "pies.qvx"},
        {"/home/cook/exchange/new.qvx|-1|1|2 NEW FROM DISK.rec", "new.qvx"},
        {"A recipe with a name longer than thirty|2000001|1|2.rec", "A recipe with a name longer..."},
        {"Exactly thirty characters long|2000002|1|2.rec", "Exactly thirty characters long"},
        {"Pie %7C crust 50%25 %2F 2|2000003|1|2.rec", "Pie | crust 50% / 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUlvoApp::RecentFileDisplayName(c.entry), c.shown) << c.entry;
}

} // namespace

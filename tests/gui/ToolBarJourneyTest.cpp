// The main window's toolbar on the real display: buttons show the theme's
// icons with the menu text (without its shortcut) as their tooltip, and the
// toolbar can be rebuilt again and again without piling up actions.

#include "GuiShots.h"

#include "platform/mfc/Frames.h"
#include "platform/toolkit/CommandBars.h"
#include "platform/toolkit/IconTheme.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// These ids tie the parts together: the menu text, the icon, the toolbar button and the command
// handler of one command all meet under the same number.
constexpr int kNew = 57600;
constexpr int kOpen = 57601;
constexpr int kSave = 57603;
constexpr int kPrint = 57607;
constexpr int kNewRecipe = 32777;

// The main window: records the commands it runs.
class MainFrame : public mfc::CMDIFrameWnd
{
public:
    MainFrame()
    {
        // Only Save and New get handlers, as these are the two buttons the test clicks; each run
        // appends its id, so the order of the clicks can be checked too.
        OnCommand(kSave, [this] { ran.push_back(kSave); });
        OnCommand(kNew, [this] { ran.push_back(kNew); });
    }
    std::vector<int> ran;
};

TEST(ToolBarJourney, ButtonsShowThemedIconsAndTheirTextAsTooltip)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The icon theme and its search paths are global to the process, so they are kept here and put
    // back at the end.
    const QString themeBefore = QIcon::themeName();
    const QStringList searchBefore = QIcon::themeSearchPaths();
    ASSERT_TRUE(toolkit::InstallIconTheme());

    // Declared outside the inner block so that the command bars, which hold pointers to the frame,
    // are destroyed first.
    MainFrame frame;
    {
        CXTPCommandBars bars(&frame, &frame);
        // The tooltips checked below come from these texts: "&Open...\tCtrl+O" must end up as
        // "Open", without the ampersand, the dots and the part after the tab.
        bars.SetMenuDefinition(128, {{0,
                                      "&File",
                                      {{kNew, "&New\tCtrl+N"},
                                       {kOpen, "&Open...\tCtrl+O"},
                                       {kSave, "&Save\tCtrl+S"},
                                       {kPrint, "&Print...\tCtrl+P"}}}});
        bars.SetMenuDefinition(kNew, {{kNewRecipe, "&Recipe"}});
        bars.SetToolBarDefinition(128, {kNew, kOpen, kSave, 0, kPrint});
        // Set before the toolbar is added, so that it is in place when the controls are created.
        // The bToolBar test leaves the File menu's New entry, which has the same id, as it is.
        bars.SetCreateControlHandler([](XTP_COMMANDBARS_CREATECONTROL& request) {
            if (request.bToolBar && request.nID == kNew) {
                request.controlType = toolkit::xtpControlSplitButtonPopup;
                return true;
            }
            return false;
        });
        const std::pair<int, const char*> icons[] = {{kNew, "document-new"},
                                                     {kOpen, "document-open"},
                                                     {kSave, "document-save"},
                                                     {kPrint, "document-print"}};
        for (const auto& [id, name] : icons) {
            bars.GetImageManager()->SetIconName(QString::fromLatin1(name), id);
        }
        bars.SetMenu("Menu Bar", 128);
        CXTPCommandBar* standard = bars.Add("Standard", toolkit::xtpBarTop, 128);
        frame.resize(500, 200);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QTest::qWait(100);

        const QImage shot = GrabFromScreen(&frame);
        SaveShot(&frame, QStringLiteral("toolbar"));
        const std::pair<int, const char*> tips[] = {
            {kNew, "New"}, {kOpen, "Open"}, {kSave, "Save"}, {kPrint, "Print"}};
        for (const auto& [id, tip] : tips) {
            QToolButton* button = standard->GetControls()->FindControl(id)->GetToolButton();
            ASSERT_NE(button, nullptr) << tip;
            EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip));
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << tip;
            EXPECT_FALSE(button->icon().isNull()) << tip;
            // An icon that is not null may still not be painted, so the button's own area of the
            // screenshot must hold more than 10 dark pixels.
            EXPECT_GT(DarkPixels(shot, QRect(button->mapTo(&frame, QPoint(0, 0)), button->size())), 10)
                << tip << ": the icon is drawn";
        }

        // The user works on while the bars are rebuilt (a document opens and
        // closes); the toolbar keeps as many actions as it shows.
        auto* toolBar = qobject_cast<QToolBar*>(standard->GetWidget());
        // Objects given to deleteLater stay children until their deferred delete is handled, so
        // those events are sent first; otherwise replaced actions would still be counted.
        const auto actions = [toolBar] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return toolBar->findChildren<QAction*>().size();
        };
        const auto before = actions();
        // One action left behind per rebuild would make the count before + 50.
        for (int i = 0; i < 50; ++i) {
            standard->Rebuild();
        }
        EXPECT_EQ(actions(), before);
        // Looked up again, because a rebuild may have replaced the buttons found earlier.
        QToolButton* save = standard->GetControls()->FindControl(kSave)->GetToolButton();
        QTest::mouseClick(save, Qt::LeftButton);
        QToolButton* newButton = standard->GetControls()->FindControl(kNew)->GetToolButton();
        // The click lands 4 pixels from the left edge, to hit the split button's command part and
        // not its arrow.
        QTest::mouseClick(newButton, Qt::LeftButton, {}, QPoint(4, newButton->height() / 2));
        // Comparing the whole list also shows that each click ran its command exactly once after
        // all the rebuilds.
        EXPECT_EQ(frame.ran, (std::vector<int>{kSave, kNew}));
    }
    QIcon::setThemeName(themeBefore);
    QIcon::setThemeSearchPaths(searchBefore);
}

} // namespace

/*
 * Drives a docking pane manager over a real, exposed main window and compares the manager's
 * answers with the state of the QDockWidget behind a pane. The fixture's notify handler plays the
 * application: it logs the action with the pane's id and, on a show request, attaches a text edit
 * to the pane. A pane therefore has no child until it is first shown. The tests then change
 * options, hide, close and destroy panes and read the log back.
 */
#include "platform/toolkit/DockingPanes.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

namespace {

using namespace toolkit;

constexpr int kNotesPane = 10;
constexpr int kKeysPane = 11;
// Not closable, not hideable, not floatable, not dockable.
constexpr int kFixedOptions = 39;

class DockingPanesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame.setCentralWidget(new QPlainTextEdit(&frame));
        frame.resize(500, 400);
        panes.SetNotifyHandler([this](XTPDockingPaneAction action, CXTPDockingPane* pane) {
            events.emplace_back(action, pane->GetID());
            if (action == xtpPaneShowWindow) {
                auto* text = new QPlainTextEdit();
                text->setObjectName(QStringLiteral("PaneText%1").arg(pane->GetID()));
                pane->Attach(text);
            }
            return 1L;
        });
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // Declared before panes because the manager is built with this window's address. Members are
    // built in order and destroyed in reverse, so the frame outlives the manager.
    QMainWindow frame;
    CXTPDockingPaneManager panes{&frame};
    std::vector<std::pair<XTPDockingPaneAction, int>> events;
};

TEST_F(DockingPanesTest, PaneAsksForItsWindowWhenShownAndKeepsItsState)
{
    CXTPDockingPane* notes = panes.CreatePane(kNotesPane, 110, xtpPaneDockBottom);
    notes->SetTitle("Notes:");
    notes->SetOptions(kFixedOptions);
    // A second request for an id already in use returns the existing pane and ignores the new size
    // and side, so the dock area checked below is still the bottom.
    EXPECT_EQ(panes.CreatePane(kNotesPane, 50, xtpPaneDockTop), notes);
    EXPECT_EQ(panes.FindPane(kNotesPane), notes);
    EXPECT_EQ(frame.dockWidgetArea(notes->GetDockWidget()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(notes->GetDockWidget()->windowTitle(), "Notes:");
    EXPECT_EQ(notes->GetDockWidget()->features(), QDockWidget::NoDockWidgetFeatures);

    panes.ShowPane(kNotesPane);
    ASSERT_NE(notes->GetChild(), nullptr);
    EXPECT_EQ(notes->GetDockWidget()->widget(), notes->GetChild());
    EXPECT_TRUE(notes->IsOpen());
    EXPECT_TRUE(notes->GetDockWidget()->isVisible());
    EXPECT_FALSE(panes.IsPaneClosed(kNotesPane));
    QWidget* child = notes->GetChild();

    // This pane may not be hidden, nor closed from its title bar.
    EXPECT_FALSE(panes.HidePane(notes));
    EXPECT_FALSE(notes->GetDockWidget()->close());
    EXPECT_TRUE(notes->IsOpen());

    // The program closes it; showing it again keeps its window.
    panes.ClosePane(kNotesPane);
    EXPECT_TRUE(panes.IsPaneClosed(kNotesPane));
    EXPECT_FALSE(notes->GetDockWidget()->isVisible());
    panes.ShowPane(notes);
    EXPECT_EQ(notes->GetChild(), child);
    EXPECT_TRUE(notes->IsOpen());
    // Two entries only: the refused hide and close report nothing, and the second ShowPane asks
    // for no window because the child is still attached.
    const std::vector<std::pair<XTPDockingPaneAction, int>> expected = {{xtpPaneShowWindow, kNotesPane},
                                                                        {xtpPaneClosed, kNotesPane}};
    EXPECT_EQ(events, expected);
    // An id that was never created counts as closed.
    EXPECT_TRUE(panes.IsPaneClosed(999));
}

TEST_F(DockingPanesTest, ClosablePaneClosesFromItsTitleBarAndHidesWithoutClosing)
{
    // The 60000 asked for is far beyond the 400 high frame, so the height checks below show the
    // request being cut to what fits.
    CXTPDockingPane* keys = panes.CreatePane(kKeysPane, 60000, xtpPaneDockTop);
    keys->SetTitle("Function Keys:");
    keys->SetOptions(kFixedOptions & ~xtpPaneNoCloseable & ~xtpPaneNoHideable);
    EXPECT_TRUE(keys->GetDockWidget()->features().testFlag(QDockWidget::DockWidgetClosable));
    EXPECT_FALSE(keys->GetDockWidget()->features().testFlag(QDockWidget::DockWidgetFloatable));
    panes.ShowPane(kKeysPane);
    // As much room as the frame can give, and no more.
    EXPECT_GT(keys->GetDockWidget()->height(), 100);
    EXPECT_LT(keys->GetDockWidget()->height(), frame.height());

    // Hidden and closed are separate states: a hidden pane must not be reported as closed.
    EXPECT_TRUE(panes.HidePane(keys));
    EXPECT_TRUE(keys->IsHidden());
    EXPECT_FALSE(keys->IsClosed());
    EXPECT_FALSE(panes.IsPaneClosed(kKeysPane));
    panes.ShowPane(kKeysPane);
    EXPECT_TRUE(keys->IsOpen());

    EXPECT_TRUE(keys->GetDockWidget()->close());
    EXPECT_TRUE(panes.IsPaneClosed(kKeysPane));
    EXPECT_EQ(events.back(), std::make_pair(xtpPaneClosed, kKeysPane));

    // A pane without a caption shows no title bar, and its dock, filled or
    // not yet, asks for no negative room (Qt refuses it with a warning).
    keys->SetOptions(xtpPaneNoCaption);
    // A null titleBarWidget() means Qt draws its own title bar, so a pane without a caption needs
    // a replacement widget, and getting the caption back means returning to null.
    ASSERT_NE(keys->GetDockWidget()->titleBarWidget(), nullptr);
    CXTPDockingPane* empty = panes.CreatePane(kNotesPane, 40, xtpPaneDockTop);
    empty->SetOptions(xtpPaneNoCaption);
    EXPECT_GE(empty->GetDockWidget()->layout()->minimumSize().height(), 0);
    panes.DestroyPane(empty);
    keys->SetOptions(0);
    EXPECT_EQ(keys->GetDockWidget()->titleBarWidget(), nullptr);

    panes.DestroyPane(keys);
    EXPECT_EQ(panes.FindPane(kKeysPane), nullptr);
    EXPECT_EQ(panes.GetPaneCount(), 0);
}

} // namespace

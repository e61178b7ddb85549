// A property grid in a laid-out window on the real display: the captions are
// readable from the first show, and a divider the user drags stays where it
// was put when the window is resized.

#include "GuiShots.h"

#include "platform/toolkit/PropertyGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Measures the caption column three times: on first show, after a drag and after a resize. The
// divider is expected to hold a share of the width, not a pixel position.
TEST(PropertyGridJourney, CaptionsAreReadableOnFirstShowAndTheDraggedDividerStays)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Label properties"));
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new CXTPPropertyGrid(&window);
    layout->addWidget(grid);
    CXTPPropertyGridItem* category = grid->AddCategory("Serving");
    category->AddChildItem(new CXTPPropertyGridItem("Serving size text", "1 bar (40 g)"));
    category->AddChildItem(new CXTPPropertyGridItem("Servings per container", "6"));
    category->AddChildItem(new CXTPPropertyGridItem("Household measure", "1 bar"));
    window.resize(460, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Gives the layout time to settle, since the measurements below depend on the viewport's final
    // width.
    QTest::qWait(100);

    QTreeView* view = grid->GetView();
    QWidget* viewport = view->viewport();
    // Asks the header afresh on each call, so the same helper serves before and after the drag and
    // the resize.
    const auto caption = [view] { return view->header()->sectionSize(0); };
    EXPECT_NEAR(caption(), viewport->width() / 2, 1) << "the caption column on first show";
    // The longest of the three captions must fit with 30 pixels to spare beyond its bare text
    // width.
    const QFontMetrics metrics(view->font());
    EXPECT_GT(caption(), metrics.horizontalAdvance(QStringLiteral("Servings per container")) + 30)
        << "the longest caption fits";
    SaveShot(&window, QStringLiteral("property-grid"));

    // The drag happens inside the rows, not on a header: the height is that of the category row,
    // and the press lands on the boundary between the two columns.
    const int y = view->visualRect(view->model()->index(0, 0)).center().y();
    // Two thirds is well away from the initial half, so a divider that never moved cannot pass. In
    // a viewport 450 pixels wide it goes from 225 to 300.
    const int target = viewport->width() * 2 / 3;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(caption(), y));
    QTest::mouseMove(viewport, QPoint(target, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(target, y));
    EXPECT_NEAR(caption(), target, 1);

    window.resize(700, 300);
    QTest::qWait(100);
    // Compared with the new viewport width: a divider left at its old pixel position would fail.
    // The extra pixel of tolerance covers rounding in both the drag and the resize.
    EXPECT_NEAR(caption(), viewport->width() * 2 / 3, 2) << "the dragged share survives a resize";
}

// One click on a value opens its editor; a number out of its range stays in
// the editor and the reason shows beneath it.
TEST(PropertyGridJourney, OneClickEditsAndARefusedNumberSaysWhy)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Label properties"));
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new CXTPPropertyGrid(&window);
    layout->addWidget(grid);
    CXTPPropertyGridItem* category = grid->AddCategory("Nutrition Facts");
    category->AddChildItem(new CXTPPropertyGridItem("Serving size text", "1 bar (40 g)"));
    auto* size = new CXTPPropertyGridItemNumber("Font size", 14);
    category->AddChildItem(size);
    // The starting value 14 lies inside this range and the 72 typed later lies above it. The
    // refusal text checked below quotes the same two bounds.
    size->AddSpinButton(6, 24);
    window.resize(460, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);

    QTreeView* view = grid->GetView();
    // Second item of the first category, value column.
    const QModelIndex sizeRow = view->model()->index(1, 1, view->model()->index(0, 0));
    const QRect cell = view->visualRect(sizeRow);
    // Ten pixels in from the cell's left edge, to keep clear of the divider that a press on the
    // boundary would drag.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    QTest::qWait(100);
    auto* spin = view->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr) << "one click opens the editor";
    // Selected so that the typed digits replace the 14 instead of joining it.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("72"));
    QTest::keyClick(spin, Qt::Key_Return);
    QTest::qWait(300);
    // A refusal has three parts: the item keeps its old number, the tip gives the reason, and the
    // editor keeps the typed text for correction. The last needs an editor that lets 72 be typed
    // at all, which a plain QSpinBox with a maximum of 24 would not.
    EXPECT_EQ(size->GetNumber(), 14);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Enter a whole number from 6 to 24."));
    EXPECT_EQ(spin->cleanText(), QStringLiteral("72"));
    // The tip is a window of its own, so the screen is grabbed instead of the widget, with 40
    // pixels more below for a tip that hangs under the window.
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty()) {
        const QPoint corner = window.mapToGlobal(QPoint(0, 0));
        window.screen()
            ->grabWindow(0, corner.x(), corner.y(), window.width(), window.height() + 40)
            .save(QDir(folder).filePath(QStringLiteral("property-grid-refused.png")));
    }
    // The tip belongs to the whole application and could outlast this window, so it is hidden
    // here; Escape then leaves the editor without taking the 72.
    QToolTip::hideText();
    QTest::keyClick(spin, Qt::Key_Escape);
}

// Keys in an open list cell stay in it: Down moves the cell's choice without
// taking it or closing the cell, so the next Down does not reach the page
// list beside the grid; Enter takes the choice.
TEST(PropertyGridJourney, ArrowsInAnOpenListCellStayInIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Label Settings"));
    auto* layout = new QHBoxLayout(&window);
    auto* pages = new QListWidget(&window);
    pages->addItems(
        {QStringLiteral("General"), QStringLiteral("Supplement Facts"), QStringLiteral("Claims")});
    // The middle row, so a stray arrow key in either direction would visibly change the page.
    pages->setCurrentRow(1);
    layout->addWidget(pages);
    auto* grid = new CXTPPropertyGrid(&window);
    layout->addWidget(grid, 1);
    CXTPPropertyGridItem* category = grid->AddCategory("Supplement Facts");
    auto* style = new CXTPPropertyGridItemEnum("Column style", 0);
    category->AddChildItem(style);
    for (const char* choice : {"Standard", "Split", "Linear"})
        style->GetConstraints()->AddConstraint(QString::fromLatin1(choice));
    // Chosen once the choices exist, so that index 0 stands for "Standard".
    style->SetEnum(0);
    category->Expand();
    window.resize(560, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);

    ASSERT_TRUE(grid->EditItem(style));
    QTest::qWait(50);
    // A QPointer turns null if the grid destroys the editor, so the loop can detect a closed cell
    // without touching a dead object.
    QPointer<QComboBox> combo = grid->GetView()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    // Three presses over three choices: the third finds the list at its end and must neither wrap
    // round nor pass on to the page list.
    for (const char* expected : {"Split", "Linear", "Linear"}) {
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::qWait(20);
        ASSERT_FALSE(combo.isNull()) << expected << ": the cell stays open";
        EXPECT_TRUE(combo->isVisible()) << expected;
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(expected));
        EXPECT_EQ(style->GetValue(), QStringLiteral("Standard")) << "nothing taken before Enter";
        EXPECT_EQ(pages->currentRow(), 1) << "the page stays";
    }
    // Up goes from "Linear" back to "Split", which differs from both the starting value and the
    // last one shown, so only a choice taken by Enter can satisfy the check. The combo may be gone
    // after that, so the item is read instead.
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(style->GetValue(), QStringLiteral("Split"));
    EXPECT_EQ(pages->currentRow(), 1);
}

} // namespace

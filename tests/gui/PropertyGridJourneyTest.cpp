// A property grid in a laid-out window on the real display: the captions are
// readable from the first show, and a divider the user drags stays where it
// was put when the window is resized.

#include "GuiShots.h"

#include "platform/toolkit/PropertyGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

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
    QTest::qWait(100);

    QTreeView* view = grid->GetView();
    QWidget* viewport = view->viewport();
    const auto caption = [view] { return view->header()->sectionSize(0); };
    EXPECT_NEAR(caption(), viewport->width() / 2, 1) << "the caption column on first show";
    const QFontMetrics metrics(view->font());
    EXPECT_GT(caption(), metrics.horizontalAdvance(QStringLiteral("Servings per container")) + 30)
        << "the longest caption fits";
    SaveShot(&window, QStringLiteral("property-grid"));

    const int y = view->visualRect(view->model()->index(0, 0)).center().y();
    const int target = viewport->width() * 2 / 3;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(caption(), y));
    QTest::mouseMove(viewport, QPoint(target, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(target, y));
    EXPECT_NEAR(caption(), target, 1);

    window.resize(700, 300);
    QTest::qWait(100);
    EXPECT_NEAR(caption(), viewport->width() * 2 / 3, 2) << "the dragged share survives a resize";
}

} // namespace

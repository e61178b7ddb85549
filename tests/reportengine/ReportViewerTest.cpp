#include "platform/reportengine/ReportViewer.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace reportengine;

namespace {

// Three report header sections, each taller than half a page, make three
// pages without any data.
const char* const kThreePages = R"(<report name="Pages" pageWidth="12240" pageHeight="15840" margin="720">
  <area kind="detail">
    <section height="9000"><text name="One" left="0" top="0" width="3000" height="300">first</text></section>
    <section height="9000"><text name="Two" left="0" top="0" width="3000" height="300">second</text></section>
    <section height="9000"><text name="Three" left="0" top="0" width="3000" height="300">third</text></section>
  </area>
</report>)";

TEST(ReportViewer, NavigatesBetweenItsFirstAndLastPageAndZooms)
{
    std::string error;
    auto report = CReport::FromText(kThreePages, "Pages.xml", error);
    ASSERT_TRUE(report) << error;
    CReportViewer viewer(*report);
    viewer.resize(800, 600);
    viewer.show();
    ASSERT_EQ(viewer.GetPageCount(), 3);
    std::vector<int> shown;
    viewer.SetPageChangedHandler([&shown](int page) { shown.push_back(page); });
    auto* first = viewer.findChild<QToolButton*>(QStringLiteral("reportFirstPage"));
    auto* next = viewer.findChild<QToolButton*>(QStringLiteral("reportNextPage"));
    auto* last = viewer.findChild<QToolButton*>(QStringLiteral("reportLastPage"));
    auto* label = viewer.findChild<QLabel*>(QStringLiteral("reportPageLabel"));
    ASSERT_TRUE(first && next && last && label);
    EXPECT_FALSE(first->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Page 3 of 3"));
    viewer.ShowPage(7); // beyond the end stays on the last page
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));

    auto* page = viewer.findChild<QLabel*>(QStringLiteral("reportPage"));
    const int width = page->pixmap().width();
    viewer.SetZoom(200);
    EXPECT_NEAR(page->pixmap().width(), 2 * width, 2);
    EXPECT_EQ(viewer.findChild<QComboBox*>(QStringLiteral("reportZoom"))->currentText(),
              QStringLiteral("200%"));

    // Fewer pages after a refresh: the viewer moves to the last one left.
    QTest::mouseClick(last, Qt::LeftButton);
    report->FindArea(kDetailArea)->Sections[2]->Suppress = true;
    viewer.Refresh();
    EXPECT_EQ(viewer.GetPageCount(), 2);
    EXPECT_EQ(viewer.GetPage(), 1);
}

} // namespace

// The pie renderer on a picture: where each slice ends on the circle, which
// colour lies where clockwise from 12 o'clock, the full disc of one slice,
// the legend alone beyond eight slices and the rows every legend reserves.

#include "reports/graphs/PieChartRenderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307;

// Restores the program-wide largest slice count the test changed.
class PieChart : public ::testing::Test
{
protected:
    void SetUp() override { CMultiGraphPieChartRenderer::ResetLargestSliceCount(); }
    void TearDown() override { CMultiGraphPieChartRenderer::ResetLargestSliceCount(); }

    // Lays out and draws the slices in a 300 x 300 picture; answers Draw's result.
    bool Render(const std::vector<PieSlice>& slices, bool legend)
    {
        image = QImage(300, 300, QImage::Format_RGB32);
        image.fill(Qt::gray);
        renderer.SetSlices(&slices);
        renderer.SetDecimals(1);
        renderer.HideLegend(!legend);
        QPainter painter(&image);
        EXPECT_TRUE(renderer.Layout(&painter, QRect(0, 0, 300, 300)));
        return renderer.Draw(&painter);
    }
    // The colour at the clockwise angle (a share of the circle) from 12 o'clock, halfway out.
    QColor ColorAt(double share) const
    {
        const QRect pie = renderer.GetPieRect();
        const double r = pie.width() / 4.0;
        const QPointF c = QRectF(pie).center();
        return image.pixelColor(
            QPointF(c.x() + r * std::sin(share * kTwoPi), c.y() - r * std::cos(share * kTwoPi)).toPoint());
    }

    CMultiGraphPieChartRenderer renderer;
    QImage image;
};

TEST_F(PieChart, SlicesFollowTheListClockwiseFromTwelveEachSweepingItsShare)
{
    const std::vector<PieSlice> slices = {{24.24, QStringLiteral("Protein"), Qt::red, 0},
                                          {48.48, QStringLiteral("Carbohydrate"), Qt::green, 1},
                                          {27.27, QStringLiteral("Fat"), Qt::blue, 2},
                                          {0, QStringLiteral("Alcohol"), Qt::yellow, 3}};
    ASSERT_TRUE(Render(slices, false));
    const QRect pie = renderer.GetPieRect();
    EXPECT_EQ(pie.width(), pie.height());
    const double r = pie.width() / 2.0;
    const int cx = pie.left() + pie.width() / 2, cy = pie.top() + pie.height() / 2;
    // Each slice's boundary is where it begins, counterclockwise from 12 o'clock by
    // the shares of the slices from it to the last.
    const double total = 24.24 + 48.48 + 27.27;
    const double reach[] = {total, 48.48 + 27.27, 27.27};
    for (int i = 0; i < 3; ++i) {
        const double a = reach[i] / total * kTwoPi;
        const QPoint point = renderer.GetBoundaryPoint(i);
        EXPECT_NEAR(point.x(), cx - r * std::sin(a), 1.01) << i;
        EXPECT_NEAR(point.y(), cy - r * std::cos(a), 1.01) << i;
    }
    EXPECT_EQ(renderer.GetBoundaryPoint(3), QPoint(-1, -1));
    const struct
    {
        double share;
        QColor color;
    } probes[] = {{0.02, Qt::red},   {0.22, Qt::red},  {0.27, Qt::green},
                  {0.70, Qt::green}, {0.76, Qt::blue}, {0.98, Qt::blue}};
    for (const auto& p : probes)
        EXPECT_EQ(ColorAt(p.share), p.color) << p.share;
    // With the legend, to be looked at.
    ASSERT_TRUE(Render(slices, true));
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        image.save(QString::fromLocal8Bit(shots) + QStringLiteral("/pie-chart.png"));
}

TEST_F(PieChart, OneSliceIsTheWholeDisc)
{
    const std::vector<PieSlice> slices = {{3, QStringLiteral("All"), Qt::red, 0}};
    ASSERT_TRUE(Render(slices, true));
    for (const double share : {0.01, 0.25, 0.5, 0.75, 0.99})
        EXPECT_EQ(ColorAt(share), QColor(Qt::red)) << share;
}

TEST_F(PieChart, MoreThanEightSlicesGetTheLegendOnlyAndEveryLegendReservesTheirRows)
{
    std::vector<PieSlice> many;
    for (int i = 0; i < 9; ++i)
        many.push_back({10, QStringLiteral("Slice %1").arg(i), QColor(20 * i, 0, 200), i});
    EXPECT_FALSE(Render(many, true));
    EXPECT_EQ(ColorAt(0.1), QColor(Qt::white)) << "no pie";
    const QRect legend = renderer.GetLegendRect();
    // The first row's colour square.
    EXPECT_EQ(image.pixelColor(legend.left() + 5, legend.top() + 6), QColor(0, 0, 200));
    EXPECT_EQ(CMultiGraphPieChartRenderer::GetLargestSliceCount(), 9);

    // A graph of two slices laid out afterwards keeps rows for nine.
    const std::vector<PieSlice> two = {{1, QStringLiteral("A"), Qt::red, 0},
                                       {1, QStringLiteral("B"), Qt::blue, 1}};
    EXPECT_TRUE(Render(two, true));
    EXPECT_EQ(renderer.GetLegendRect().height(), legend.height());
    EXPECT_GT(renderer.GetPieRect().top(), renderer.GetLegendRect().bottom());
}

} // namespace

// The journeys rely on a window that the X server really maps and paints:
// when this fails, every other journey's failure says nothing about the program.

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(XServer, WindowIsMappedAndPaintedOnTheRealDisplay)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Korvana"), &window);
    layout->addWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A grab of the window's screen area is read back from the X server: the
    // label's text must have left dark pixels on the light window background.
    QTest::qWait(50);
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 100) {
                ++dark;
            }
        }
    }
    EXPECT_GT(dark, 10);
}

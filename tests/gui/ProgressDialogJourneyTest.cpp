// A long load on the real display: while the progress dialog shows, a click
// on the main window's "Close document" does nothing, and the dialog's own
// Cancel is what stops the load.

#include "GuiShots.h"

#include "app/ProgressDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A click as the window system delivers it, arriving while the load lets the
// application handle its events.
void ClickLater(QWidget* button)
{
    QTimer::singleShot(0, button, [button] {
        QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(button->window(), button->rect().center()));
    });
}

TEST(ProgressDialogJourney, ACommandOfTheMainWindowCannotRunDuringALoad)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget main;
    main.setWindowTitle(QStringLiteral("Korvana"));
    auto* closeDocument = new QPushButton(QStringLiteral("Close document"), &main);
    closeDocument->setGeometry(10, 10, 160, 30);
    int closed = 0;
    QObject::connect(closeDocument, &QPushButton::clicked, [&closed] { ++closed; });
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    CProgressDlg progress("Loading recipes");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    progress.SetRange(0, 100, 10);
    int steps = 0;
    for (; steps < 200; ++steps) {
        if (steps == 3) {
            ClickLater(closeDocument);
        }
        if (steps == 20) {
            ClickLater(progress.findChild<QPushButton*>(QStringLiteral("IDCANCEL")));
        }
        progress.SetText("Recipe " + std::to_string(steps));
        if (progress.IsCancelled()) {
            break;
        }
        progress.Step();
    }
    EXPECT_EQ(closed, 0) << "Close document ran in the middle of the load";
    EXPECT_LE(steps, 25) << "the dialog's Cancel stopped the load";
    SaveShot(&progress, QStringLiteral("progress-dialog"));
}

} // namespace

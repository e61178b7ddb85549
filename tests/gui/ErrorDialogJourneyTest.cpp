// The error dialog as the user meets it: a failure is reported while a window
// is active, that window closes, and the next failure is reported again.

#include "GuiShots.h"

#include "app/ErrorMessageDialog.h"
#include "foundation/services/ApplicationServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Waits (inside the dialog's own modal loop) for the error dialog to be on
// screen, hands it to the check and presses its OK button; a dialog that never
// comes leaves the loop after a few seconds.
void AnswerErrorDialog(const std::function<void(CErrorMessageDialog&)>& check)
{
    auto* poll = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, check] {
        auto* dialog = dynamic_cast<CErrorMessageDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || !QTest::qWaitForWindowExposed(dialog)) {
            if (started->elapsed() > 5000) {
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        check(*dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    poll->start(20);
}

TEST(ErrorDialogJourney, AReportAfterTheActiveWindowClosedIsShownAgain)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const CErrorDisplayInstallation installation;
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();

    auto document = std::make_unique<QWidget>();
    document->setWindowTitle(QStringLiteral("Recipe"));
    document->resize(400, 300);
    document->show();
    document->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(document.get()));

    std::vector<std::string> headlines;
    int expandedHeight = 0;
    int collapsedHeight = 0;
    AnswerErrorDialog([&](CErrorMessageDialog& dialog) {
        headlines.push_back(dialog.findChild<QPlainTextEdit*>(QStringLiteral("IDC_ERROR_MESSAGE"))
                                ->toPlainText()
                                .toStdString());
        collapsedHeight = dialog.height();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDC_ERROR_DETAILS_BUTTON")),
                          Qt::LeftButton);
        QTest::qWait(100);
        expandedHeight = dialog.height();
        ExpectControlsInside(&dialog);
        const QImage shot = GrabFromScreen(&dialog);
        auto* details = dialog.findChild<QPlainTextEdit*>(QStringLiteral("IDC_ERROR_DETAILS"));
        EXPECT_TRUE(details->isVisible());
        EXPECT_GT(DarkPixels(shot, QRect(details->mapTo(&dialog, QPoint(0, 0)), details->size())), 20)
            << "the details are drawn";
        SaveShot(&dialog, QStringLiteral("error-dialog"));
    });
    handler.SetFailedAction("open recipe document.");
    handler.AddText("The recipe is being edited by another user.");
    handler.AddDetails("CRecipe::LoadFromDB; the row is locked (SQLITE_BUSY)");
    handler.DisplayError(1);
    EXPECT_GT(expandedHeight, collapsedHeight);

    // The window that was active at the first report goes away.
    document->close();
    document.reset();
    QApplication::processEvents();

    AnswerErrorDialog([&](CErrorMessageDialog& dialog) {
        headlines.push_back(dialog.findChild<QPlainTextEdit*>(QStringLiteral("IDC_ERROR_MESSAGE"))
                                ->toPlainText()
                                .toStdString());
    });
    handler.SetFailedAction("save label.");
    handler.DisplayError(1);
    EXPECT_EQ(headlines,
              (std::vector<std::string>{"Failed to open recipe document.", "Failed to save label."}));
    handler.ClearAll();
}

} // namespace

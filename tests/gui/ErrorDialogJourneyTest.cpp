// The error dialog as the user meets it: a failure is reported while a window
// is active, that window closes, and the next failure is reported again.

#include "GuiShots.h"

#include "app/ErrorMessageDialog.h"
#include "foundation/services/ApplicationServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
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

// The refusal of Database > Delete for an item another holds (the server's
// session named with its login, program, process and address; the database
// file another program holds) is read whole in its reason area: nothing of it
// scrolls out of sight, and its last line, "Nothing of it was deleted.", is
// drawn. Before, the reason area stayed two lines high and cut that line.
TEST(ErrorDialogJourney, TheWholeReasonOfARefusedDeleteIsShown)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const CErrorDisplayInstallation installation;
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();
    struct Case
    {
        const char* shot;
        const char* reason;
    };
    const Case cases[] = {
        {"delete-refused-held-row",
         "Recipe \"Apple butter with cinnamon and cloves\" was not deleted: the session of the login "
         "\"maria.hernandez\" (psql, process 48213, from 192.168.10.24) held the item for longer than the "
         "delete may wait (20 s). Delete it again once it has let go.\nNothing of it was deleted."},
        {"delete-refused-held-file",
         "Recipe \"Apple butter\" was not deleted: another program held the database file for longer than "
         "the delete may wait. Delete it again in a moment.\nNothing of it was deleted."},
        {"delete-refused-short", "Recipe \"Apple butter\" was not deleted.\nNothing of it was deleted."},
    };
    for (const Case& c : cases) {
        bool checked = false;
        AnswerErrorDialog([&](CErrorMessageDialog& dialog) {
            checked = true;
            auto* reason = dialog.findChild<QPlainTextEdit*>(QStringLiteral("IDC_ERROR_REASON"));
            ASSERT_NE(reason, nullptr);
            EXPECT_EQ(reason->toPlainText().toStdString(), c.reason);
            // Every line of the reason lies in the area: none to scroll to.
            EXPECT_EQ(reason->verticalScrollBar()->maximum(), 0) << c.shot;
            // The first and the last line, where the area draws them.
            QTextCursor at(reason->document());
            EXPECT_GE(reason->cursorRect(at).top(), 0) << c.shot;
            at.movePosition(QTextCursor::End);
            EXPECT_LE(reason->cursorRect(at).bottom(), reason->viewport()->height()) << c.shot;
            ExpectControlsInside(&dialog);
            SaveShot(&dialog, QString::fromLatin1(c.shot));
        });
        handler.SetFailedAction("Delete document");
        handler.AddText(c.reason);
        handler.AddDetails("ERROR: canceling statement due to statement timeout");
        handler.DisplayError(1);
        EXPECT_TRUE(checked) << c.shot;
    }
    handler.ClearAll();
}

} // namespace

// Printing a recipe's report to PDF when it cannot be written or is stopped,
// on a real display, through the recipe window's File menu: a first print
// writes its file whole; a second onto a path that cannot be written (a path
// under a regular file: no user, the superuser neither, can write it) is
// refused at once with the file named, and the next print's file dialog
// opens in the folder of the last good file; a third over the good file is
// cancelled from its progress window and leaves that file byte for byte,
// saying so. Every message box is a real one, answered by a click.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuClicks.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/ProgressDlg.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintFile.h"
#include "printing/PrintProgress.h"
#include "reports/analysis/RecipeReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

void PressButton(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the windows a print opens, as a user would: the print dialog's
// OK, Cancel in the print's progress window (when asked to), Yes or OK in
// each message box; each box's text is kept and its picture saved once.
class PrintFailureResponder
{
public:
    PrintFailureResponder()
    {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    std::vector<std::string> said;
    int printDialogs = 0;
    // Cancel in the next print's progress window, pressed as soon as it is
    // up: the window may show for a moment only, so it is looked for at every
    // turn of the event loop until then.
    void CancelNextPrint()
    {
        cancelPrinting_ = true;
        timer_.setInterval(0);
    }

private:
    void Look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressDlg*>(window);
            if (progress == nullptr || !progress->isVisible() || !cancelPrinting_)
                continue;
            if (auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))) {
                cancelPrinting_ = false;
                timer_.setInterval(100);
                PressButton(cancel);
                return;
            }
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const std::string text = box->text().toStdString();
            if (!said.empty() && said.back() == text && box == last_.data())
                return;
            last_ = box;
            said.push_back(text);
            const QString shot = text.find("is not writable") != std::string::npos
                                     ? "print-failure-not-writable"
                                 : text.find("was cancelled") != std::string::npos ? "print-failure-cancelled"
                                                                                   : QString();
            if (!shot.isEmpty() && shots_.insert(shot.toStdString()).second) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                QTest::qWait(100);
                ExpectControlsInside(box);
                SaveShot(box, shot);
            }
            QAbstractButton* answer = box->button(QMessageBox::Yes);
            if (answer == nullptr)
                answer = box->button(QMessageBox::Ok);
            if (answer != nullptr)
                PressButton(answer);
            return;
        }
        // A QPointer: the next print's dialog may be made where the last one was.
        if (modal->objectName() == QStringLiteral("IDD_PRINT_REPORT_SECTIONS") && modal != lastDialog_.data()) {
            lastDialog_ = modal;
            ++printDialogs;
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("IDOK")))
                PressButton(ok);
        }
    }
    QTimer timer_;
    bool cancelPrinting_ = false;
    QPointer<QWidget> last_;
    QPointer<QWidget> lastDialog_;
    std::set<std::string> shots_;
};

TEST(PrintFailureJourney, PrintToPdfSaysAFileItCannotWriteAndACancelKeepsTheOldFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1200, 900);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(static_cast<int>(recipe), 1, 2)}, 2), 1);
    QTest::qWait(300);

    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good"));
    ASSERT_TRUE(QDir().mkpath(good));
    const QString goodPdf = good + QStringLiteral("/Apple butter.pdf");
    QFile plain(folder.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString badPdf = folder.filePath(QStringLiteral("plain.txt/Apple butter.pdf"));

    // The file dialog: the path typed for each run; the folder it opened in.
    std::vector<QString> typed;
    std::vector<QString> openedIn;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        openedIn.push_back(QDir(shown.directory()).absolutePath());
        if (typed.empty())
            return mfc::IDCANCEL;
        shown.selectFile(typed.front());
        typed.erase(typed.begin());
        return mfc::IDOK;
    });
    // Real message boxes, answered by the responder.
    mfc::SetMessageBoxHandler({});
    const int printMoment = CPrintProgress::SetMoment(0);
    PrintFailureResponder responder;
    const auto printToPdf = [&] {
        ClickMenuEntry(frame, QStringLiteral("&File"), QStringLiteral("Prin&t to PDF..."));
        QTest::qWait(500);
    };

    // A whole print: the file, and its folder kept.
    typed = {goodPdf};
    ASSERT_NO_FATAL_FAILURE(printToPdf());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(goodPdf); }, 10000));
    QTest::qWait(300);
    const QByteArray written = ReadBytes(goodPdf);
    EXPECT_TRUE(written.startsWith("%PDF"));
    EXPECT_EQ(responder.printDialogs, 1);
    EXPECT_TRUE(responder.said.empty()) << responder.said.front();

    // A path that cannot be written: said at once, with its name; the
    // dialog asked again opens in the last good folder, and the user gives up.
    typed = {badPdf};
    openedIn.clear();
    ASSERT_NO_FATAL_FAILURE(printToPdf());
    QTest::qWait(300);
    EXPECT_EQ(responder.said, std::vector<std::string>{mfc::NotWritableText(badPdf.toStdString())});
    // Asked again, the dialog keeps the name typed, to be mended.
    ASSERT_EQ(openedIn.size(), 2u);
    EXPECT_EQ(openedIn[0], QDir(good).absolutePath());
    EXPECT_EQ(responder.printDialogs, 1) << "nothing printed";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("good"), QStringLiteral("plain.txt")}));

    // Over the good file, cancelled while printing: the file is as it was,
    // and the message says so.
    responder.said.clear();
    responder.CancelNextPrint();
    typed = {goodPdf};
    openedIn.clear();
    ASSERT_NO_FATAL_FAILURE(printToPdf());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !responder.said.empty() &&
                   responder.said.back().find("was cancelled") != std::string::npos;
        },
        10000))
        << ::testing::PrintToString(responder.said);
    QTest::qWait(300);
    EXPECT_EQ(ReadBytes(goodPdf), written);
    // The next print's dialog opens in the last good folder, not the refused one.
    ASSERT_FALSE(openedIn.empty());
    EXPECT_EQ(openedIn[0], QDir(good).absolutePath());
    EXPECT_EQ(responder.said, (std::vector<std::string>{
                                  goodPdf.toStdString() + " already exists.\nDo you want to replace it?",
                                  kConfirmCancelText, mfc::CancelledPrintText(goodPdf.toStdString(), true)}));
    EXPECT_EQ(QDir(good).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Apple butter.pdf")});

    CPrintProgress::SetMoment(printMoment);
    SetCancelConfirmed(false);
    SetFileDialogRunner({});
    env.messageAnswer = mfc::IDNO;
    mfc::SetMessageBoxHandler([&env](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        return env.messageAnswer;
    });
    app.CloseAllDocuments();
    if (QWidget* window = app.GetMainWidget()) {
        window->close();
        delete window;
    }
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace

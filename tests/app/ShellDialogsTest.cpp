// The progress dialog, the error dialog and the don't-show-again boxes, list
// reordering by drag and drop, frame placements in their stored text.

#include "ShellTestSupport.h"

#include "app/ControlHelpers.h"
#include "app/ErrorMessageDialog.h"
#include "app/FramePlacement.h"
#include "app/ListDragDrop.h"
#include "app/ProgressDlg.h"
#include "app/StopShowDialogs.h"
#include "foundation/services/ApplicationServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// ---- Progress ------------------------------------------------------------------

TEST_F(ShellTest, ProgressDialogCancelsALongOperationOnceConfirmed)
{
    // The dialog, the shared cancel flag and the loop work together: a click queued on Cancel is
    // picked up inside ConfirmCancel, which asks and returns true once the answer is Yes. The No
    // at item 10 lets the loop go on, and the Yes at item 20 ends it.
    CProgressDlg progress("Rebuilding");
    // The flag is read through a free function and not from the dialog, so it outlives a single
    // object. It has to be false before the loop and is read again after a second dialog is built.
    EXPECT_FALSE(IsCancelConfirmed());
    EXPECT_FALSE(Find<QPushButton>(&progress, "IDOK")->isVisible());
    progress.SetRange(0, 100, 1);
    int steps = 0;
    int cancelRequests = 0;
    answer = mfc::IDNO;
    for (int i = 0; i < 1000; ++i) {
        // A zero timer fires when events are next handled. The loop handles none itself, so the
        // click arrives from within one of the calls on the dialog, as it does while a real
        // operation holds the thread.
        if (i == 10 || i == 20) {
            // The user presses Cancel while the operation runs.
            QTimer::singleShot(0, Find<QPushButton>(&progress, "IDCANCEL"), &QPushButton::click);
        }
        // The answer changes before ConfirmCancel handles the second click. The click of item 10
        // therefore meets No and that of item 20 meets Yes.
        if (i == 20) {
            answer = mfc::IDYES;
        }
        // The break comes before Step, so the confirmed item is not counted: items 0 to 19 give 20
        // steps, and with a step of 1 the bar stands at 20.
        if (progress.ConfirmCancel("Item " + std::to_string(i))) {
            break;
        }
        // This runs after ConfirmCancel returned false, so at item 10 it sees the state just after
        // the No. A request left pending there would be counted.
        if (progress.WasCancelled()) {
            ++cancelRequests;
        }
        progress.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 20) << "the first request was withdrawn, the second confirmed";
    EXPECT_EQ(messages, (std::vector<std::string>{kConfirmCancelText, kConfirmCancelText}));
    EXPECT_EQ(cancelRequests, 0) << "a withdrawn cancel is forgotten";
    EXPECT_TRUE(IsCancelConfirmed());
    EXPECT_EQ(progress.GetProgressBar()->value(), 20);
    // No click is queued for this call. It returns true from the kept confirmation, and the
    // message count staying at 2 shows that no further box was asked.
    EXPECT_TRUE(progress.ConfirmCancel("again")) << "a confirmed cancel is not asked again";
    EXPECT_EQ(messages.size(), 2u);

    CProgressDlg next("Next");
    EXPECT_FALSE(IsCancelConfirmed()) << "every new dialog asks again";
}

TEST_F(ShellTest, ProgressTextsNestAndTheOuterRangeHolds)
{
    CProgressDlg progress("Loading");
    // The first range fixes both the maximum of 50 and the step of 5. With the second one in
    // force, a single Step would move the bar by 100 and the value checked below would differ.
    progress.SetRange(0, 50, 5);
    progress.SetRange(0, 1000, 100);
    EXPECT_EQ(progress.GetProgressBar()->maximum(), 50) << "a second range changes nothing";
    progress.PushText("A");
    // One text is pushed here, so this Step moves the bar from 0 to 5. The Step after the push of
    // "B" runs one level deeper and adds nothing, which leaves 5 and not 10.
    progress.Step();
    progress.PushText("B");
    progress.Step();
    EXPECT_EQ(progress.GetProgressBar()->value(), 5) << "steps below the first level do not move the bar";
    // SetText fills the place after the pushed texts without adding a level: with "A" and "B"
    // pushed, "C" becomes the third part of the path.
    progress.SetText("C");
    EXPECT_EQ(progress.GetStatusText(), "A\\B\\C");
    EXPECT_EQ(Find<QLabel>(&progress, "IDC_PROGRESS_TEXT")->text(), "A\\B\\C");
    progress.PushText("D");
    progress.PushText("E");
    // Four texts are pushed by now (A, B, D, E), so the text set here is too deep to be shown, and
    // the label keeps the path from before the two pushes.
    progress.SetText("deep");
    EXPECT_EQ(progress.GetStatusText(), "A\\B\\C") << "depth 4 shows nothing new";
    progress.PushText("F");
    // Five texts are pushed at this point. Two pops take off F and E and leave A, B and D, so the
    // "x" set next is shown as the fourth part. Levels too deep to show still count, or the pops
    // would not come out even.
    progress.PopText();
    progress.PopText();
    progress.SetText("x");
    EXPECT_EQ(progress.GetStatusText(), "A\\B\\D\\x");
    progress.OnOK();
    progress.OnCancel();
    EXPECT_TRUE(progress.isVisible()) << "neither Enter nor Cancel closes it";

    // Begin and End are counted in pairs. The inner Begin hands back the outer dialog, the first
    // End leaves it in place, and the second brings the count to zero, after which Get returns
    // null. Each Begin needs its own End.
    CSharedProgressDialog shared;
    CProgressDlg* outer = shared.Begin("Outer");
    EXPECT_EQ(shared.Begin("Inner"), outer);
    shared.End();
    EXPECT_EQ(shared.Get(), outer);
    shared.End();
    EXPECT_EQ(shared.Get(), nullptr);
}

TEST_F(ShellTest, OnlyTheProgressDialogTakesInputWhileAnOperationRuns)
{
    // The main window's command that must not run in the middle of a load.
    QWidget main;
    // The button is a child of the window, which deletes it at the end of the test, so the raw
    // pointer needs no delete.
    auto* closeDocument = new QPushButton(QStringLiteral("Close document"), &main);
    closeDocument->setGeometry(10, 10, 160, 30);
    int closed = 0;
    QObject::connect(closeDocument, &QPushButton::clicked, [&closed] { ++closed; });
    main.resize(300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // A click as the window system delivers it, arriving while the operation
    // lets the application handle its events.
    const auto clickLater = [](QWidget* button) {
        // The button is the timer's context object, so the callback is dropped if the button is
        // destroyed first. The click goes to the QWindow and not to the widget, because Qt checks
        // for a blocking modal window on that path; a click sent straight to the button would get
        // round the check this test is about. Its position must therefore be in window
        // coordinates.
        QTimer::singleShot(0, button, [button] {
            QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(button->window(), button->rect().center()));
        });
    };
    CProgressDlg progress("Loading");
    // The dialog has to be on screen before the click is queued, so that the click meets a window
    // that is already blocked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    clickLater(closeDocument);
    // IsCancelled lets the waiting events run. Several turns are given so that a count of zero
    // means the click was held back and not that it had yet to arrive.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(progress.IsCancelled());
    }
    EXPECT_EQ(closed, 0) << "the main window's command did not run during the load";

    clickLater(Find<QPushButton>(&progress, "IDCANCEL"));
    bool cancelled = false;
    // The loop stops at the first true and keeps it in the variable, so the result does not depend
    // on what a later call would return.
    for (int i = 0; i < 5 && !cancelled; ++i) {
        cancelled = progress.IsCancelled();
    }
    EXPECT_TRUE(cancelled) << "the dialog's own Cancel still reaches it";
}

// ---- Error dialog ----------------------------------------------------------------

class ErrorDialogTest : public ShellTest
{
protected:
    // The error handler belongs to the application services and outlives the test. Texts or
    // details left in it would turn up in the first report of the next test.
    void TearDown() override
    {
        GetApplicationServices().GetErrorHandler().ClearAll();
        ShellTest::TearDown();
    }
    // What one report looked like, copied as plain values while the dialog is open, since the
    // dialog's controls change with the next report and are hidden once it closes.
    struct Seen
    {
        std::string caption, message, reason, details;
        bool reasonLabel, detailsButton, detailsShown;
        int height;
    };
    std::vector<Seen> seen;
    bool pressDetails = false;

    // Puts a function in the place of the dialog's modal loop, so it must be called before the
    // first report. The function reads pressDetails anew for each dialog, so a test can change it
    // between two reports.
    void Run()
    {
        mfc::SetDialogRunner([this](mfc::CDialog& d) {
            // The press comes before the recording, so that the height and the visible details in
            // the record are those of the expanded dialog.
            if (pressDetails) {
                QTest::mouseClick(Find<QPushButton>(&d, "IDC_ERROR_DETAILS_BUTTON"), Qt::LeftButton);
            }
            // The values follow the order of the fields in Seen. isHidden tells whether the
            // control itself was hidden, while isVisible also needs its parents to be on screen,
            // so the last flag holds just while the dialog is shown.
            seen.push_back({d.windowTitle().toStdString(),
                            Find<QPlainTextEdit>(&d, "IDC_ERROR_MESSAGE")->toPlainText().toStdString(),
                            Find<QPlainTextEdit>(&d, "IDC_ERROR_REASON")->toPlainText().toStdString(),
                            Find<QPlainTextEdit>(&d, "IDC_ERROR_DETAILS")->toPlainText().toStdString(),
                            !Find<QLabel>(&d, "IDC_ERROR_REASON_LABEL")->isHidden(),
                            !Find<QPushButton>(&d, "IDC_ERROR_DETAILS_BUTTON")->isHidden(),
                            Find<QPlainTextEdit>(&d, "IDC_ERROR_DETAILS")->isVisible(), d.height()});
            // Whatever is shown lies inside the dialog.
            for (QWidget* control : d.findChildren<QWidget*>()) {
                if (control->isVisible()) {
                    EXPECT_TRUE(d.rect().contains(control->geometry()))
                        << control->objectName().toStdString();
                }
            }
            // OK is pressed last: once the dialog is closed, the details would count as not
            // visible whatever their state was.
            QTest::mouseClick(Find<QPushButton>(&d, "IDOK"), Qt::LeftButton);
        });
    }
};

TEST_F(ErrorDialogTest, ReportsShowInTheDialogAndDetailsStayOpen)
{
    // A named local, so that the link between the handler and the dialog lasts for all reports of
    // the test. A temporary would be gone at the end of this statement.
    const CErrorDisplayInstallation installation;
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();
    Run();

    handler.SetFailedAction("load document");
    handler.DisplayError(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Korvana Pro Status Message");
    EXPECT_EQ(seen[0].message, "Failed to load document");
    // A headline alone is never shown without a reason.
    EXPECT_TRUE(seen[0].reasonLabel);
    EXPECT_EQ(seen[0].reason, "The program did not record the reason.");
    EXPECT_FALSE(seen[0].detailsButton);
    EXPECT_FALSE(seen[0].detailsShown) << "without details: collapsed";

    handler.SetFailedAction("save document");
    handler.AddText("The item is locked.");
    handler.AddDetails("CLabel::SaveToDB;\tline\n2");
    pressDetails = true;
    handler.DisplayError(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].reason, "The item is locked.");
    EXPECT_EQ(seen[1].details, "CLabel::SaveToDB; line 2");
    EXPECT_TRUE(seen[1].reasonLabel);
    EXPECT_TRUE(seen[1].detailsButton);
    EXPECT_TRUE(seen[1].detailsShown) << "expanded by the Details button";
    EXPECT_GT(seen[1].height, seen[0].height);

    // Nothing is pressed for the third report, so the expanded state can come just from the report
    // before it. The equal height shows that the dialog did not grow a second time.
    pressDetails = false;
    handler.SetFailedAction("open recipe document.");
    handler.AddDetails("again");
    handler.DisplayError(1);
    EXPECT_TRUE(seen[2].detailsShown) << "the next report with details opens expanded";
    EXPECT_EQ(seen[2].height, seen[1].height);

    // Two reports follow here: one without details, which collapses the dialog, and one with
    // details, which then opens collapsed. The same pair of calls without the first report would
    // give an expanded dialog, as in the third report.
    handler.SetFailedAction("open recipe document.");
    handler.DisplayError(1);
    handler.SetFailedAction("open recipe document.");
    handler.AddDetails("once more");
    handler.DisplayError(1);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[4].detailsShown) << "a report without details reset it";
    EXPECT_EQ(seen[4].height, seen[0].height);

    // Mode 4 shows no dialog, unlike the mode 1 used above, so the number of records stays at 5.
    handler.SetFailedAction("nothing");
    handler.DisplayError(4);
    EXPECT_EQ(seen.size(), 5u) << "silent modes show nothing";
    // The dialog still exists after its last report. It is kept between reports and not built for
    // each one.
    ASSERT_NE(installation.GetDialog(), nullptr);
}

TEST_F(ErrorDialogTest, ReportAfterTheActiveWindowClosedShowsTheDialogAgain)
{
    const CErrorDisplayInstallation installation;
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();
    Run();
    // The window is held by pointer so that it can be destroyed in the middle of the test, between
    // the two reports.
    auto window = std::make_unique<QWidget>();
    window->show();
    window->activateWindow();
    // Activation is carried out by the window system and may take a moment. Without the wait the
    // first report could find no active window, and the case under test would not arise.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(QApplication::activeWindow(), window.get());

    handler.SetFailedAction("load document");
    handler.DisplayError(1);
    window->close();
    // Qt deletes a parent's children along with it. A dialog still belonging to this window would
    // be destroyed here, and the second report has to show one all the same.
    window.reset();
    handler.SetFailedAction("save document");
    handler.DisplayError(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, "Failed to save document");
    // No window is active at the second report, so the dialog stands without a parent.
    EXPECT_EQ(installation.GetDialog()->parentWidget(), nullptr);
}

// A reason of a few sentences (a save through an outage says what was not
// saved, why and where the changes are) is shown whole, not its first two
// lines with a scroll bar.
TEST_F(ErrorDialogTest, AReasonOfSeveralSentencesIsShownWhole)
{
    const CErrorDisplayInstallation installation;
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();
    // The start value of -1 fails the check for 0 at the end, so the test cannot pass if the
    // dialog was never shown or never exposed.
    int hidden = -1;
    std::string shown;
    mfc::SetDialogRunner([&](mfc::CDialog& d) {
        // The text has to be laid out at its real width before the scroll range means anything,
        // hence the show and the wait.
        d.show();
        if (QTest::qWaitForWindowExposed(&d)) {
            auto* reason = Find<QPlainTextEdit>(&d, "IDC_ERROR_REASON");
            shown = reason->toPlainText().toStdString();
            // A QPlainTextEdit scrolls by lines, so the maximum of its scroll bar is the number of
            // lines that do not fit. At 0 the whole reason is visible.
            hidden = reason->verticalScrollBar()->maximum();
        }
        QTest::mouseClick(Find<QPushButton>(&d, "IDOK"), Qt::LeftButton);
    });
    handler.SetFailedAction("save document");
    handler.AddText(
        "Recipe \"Apple butter, spiced\" was not saved: the database server cannot be reached (it may "
        "be stopped, or the network to it down).\nYour changes are still in this window. Save again "
        "once the server is back, or keep the changes in a file with File > Save to File.");
    handler.AddDetails("connection lost");
    handler.DisplayError(1);
    EXPECT_NE(shown.find("File > Save to File."), std::string::npos) << shown;
    EXPECT_EQ(hidden, 0) << "lines of the reason below the box";
}

// ---- Don't-show-again boxes -------------------------------------------------------

class StopShowTest : public ShellTest
{
protected:
    // The stopped messages are kept in the application services, not in a dialog. A question
    // stopped in one test would otherwise be answered unshown in the next.
    void TearDown() override
    {
        GetApplicationServices().GetStoppedMessages().clear();
        ShellTest::TearDown();
    }
};

TEST_F(StopShowTest, TickedBoxesAreRememberedByTheirFirstLine)
{
    const CStopShowDialogsInstallation installation;
    // The program's name, as the program sets it (the test program's own
    // file name would pass for it otherwise).
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Korvana"));
    // The destructor puts the old name back however the test is left, so that later tests see the
    // name they expect.
    struct NameReset
    {
        QString name;
        ~NameReset() { QCoreApplication::setApplicationName(name); }
    } nameReset{testName};
    int shown = 0;
    struct Step
    {
        bool tick;
        const char* button;
    };
    // The runner holds this by reference and reads it when a box opens, so it must be set before
    // the call that shows the box.
    Step next{false, "IDNO"};
    mfc::SetDialogRunner([&](mfc::CDialog& d) {
        ++shown;
        EXPECT_FALSE(Find<QCheckBox>(&d, "IDC_DONT_SHOW_AGAIN")->isChecked());
        // Titled as the program's other message boxes, on the window the
        // window manager is given; no minimise or maximise button.
        ASSERT_NE(d.windowHandle(), nullptr);
        EXPECT_EQ(d.windowHandle()->title(), QStringLiteral("Korvana"));
        EXPECT_FALSE(d.windowHandle()->flags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(d.windowHandle()->flags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(d.windowHandle()->flags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "sized to its text, not resizable";
        // A picture of the box is saved when the environment variable names a folder. Without it
        // this step does nothing and the checks are the same.
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            d.grab().save(folder + QStringLiteral("/stop-show-box.png"));
        if (next.tick) {
            Find<QCheckBox>(&d, "IDC_DONT_SHOW_AGAIN")->click();
        }
        QTest::mouseClick(Find<QPushButton>(&d, next.button), Qt::LeftButton);
    });

    const std::string question = "Replace the label?\nIt was changed.";
    EXPECT_EQ(ShowStopShowYesNoMessage(question), mfc::IDNO);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(GetApplicationServices().GetStoppedMessages().empty());

    next = {true, "IDNO"};
    // The tick takes effect from the next call on: this box was shown, so the No pressed in it
    // still counts. The text kept is the part before the first line break, which is why the next
    // question, with another second line, matches it.
    EXPECT_EQ(ShowStopShowYesNoMessage(question), mfc::IDNO);
    EXPECT_EQ(GetApplicationServices().GetStoppedMessages(), std::vector<std::string>{"Replace the label?"});
    EXPECT_EQ(ShowStopShowYesNoMessage("Replace the label?\nSomething else."), mfc::IDYES)
        << "a stopped question is answered Yes unshown";
    EXPECT_EQ(shown, 2);

    next = {true, "IDOK"};
    // A text of one line is its own key. The first call shows the third box and stops it, and the
    // second call shows none, so the count is 3 and not 4.
    ShowStopShowInfoMessage("The file was saved.");
    ShowStopShowInfoMessage("The file was saved.");
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(GetApplicationServices().GetStoppedMessages().back(), "The file was saved.");
}

// ---- Drag and drop in lists ----------------------------------------------------

class RecordingOwner : public IReorderableListOwner
{
public:
    // Notes the current row at the moment of the call, so a test sees both how often the list
    // reported a move and which row was selected by then.
    void OnListNotify(QListWidget* list) override { rows.push_back(list->currentRow()); }
    std::vector<int> rows;
};

std::vector<int> Keys(const CReorderableListBox& list)
{
    std::vector<int> keys;
    for (int row = 0; row < list.count(); ++row) {
        keys.push_back(list.GetRowKey(row));
    }
    return keys;
}

// A drag loop that drops at a point of the list.
class ScriptedDropTarget : public CTextListItemOleDropTarget
{
public:
    QPoint dropAt;

protected:
    // Stands in for the system's drag loop and makes the calls in the order of a real drag: enter,
    // over, drop. dropAt must be set before the drag starts, because the whole loop runs within
    // that call.
    int RunDragLoop() override
    {
        OnDragEnter(dropAt - QPoint(0, 3));
        OnDragOver(dropAt);
        return OnDrop(dropAt, DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
};

class ScriptedList : public CReorderableListBox
{
public:
    // The base receives the target before the member is set. The member keeps the derived type, so
    // that dropAt can be reached through the list.
    ScriptedList(IReorderableListOwner* owner, ScriptedDropTarget* target)
        : CReorderableListBox(owner, target, nullptr), target(target)
    {
    }
    ScriptedDropTarget* target;
};

TEST(ListDragDropTest, RowsMoveBelowTheRowTheyAreDroppedOn)
{
    // A newRow of -1 means that nothing moves and the owner hears nothing. Moving down, 0 to 2
    // first closes the gap, so the row ends at index 2, below the old third row; moving up, 4 to 0
    // ends at index 1. A target equal to the row count (3 to 5) means the end of the list.
    struct Case
    {
        int from;
        int to;
        std::vector<int> order;
        int newRow;
    };
    const Case cases[] = {
        {0, 2, {1, 2, 0, 3, 4}, 2},                                // dropped on the third row
        {0, 3, {1, 2, 3, 0, 4}, 3},                                // on the fourth row
        {1, 2, {0, 2, 1, 3, 4}, 2},                                // on the row below it
        {3, 5, {0, 1, 2, 4, 3}, 4},                                // below the last row
        {4, 0, {0, 4, 1, 2, 3}, 1},   {2, 2, {0, 1, 2, 3, 4}, -1}, // on itself
        {2, -1, {0, 1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        RecordingOwner owner;
        CReorderableListBox list(&owner);
        for (int key = 0; key < 5; ++key) {
            list.AddRow("Row " + std::to_string(key), key);
        }
        list.GetDropTarget()->MoveItem(c.from, c.to);
        EXPECT_EQ(Keys(list), c.order) << c.from << " to " << c.to;
        // A move is reported to the owner once, with the new row current. A drop that changes
        // nothing must leave the record empty.
        EXPECT_EQ(owner.rows, c.newRow < 0 ? std::vector<int>{} : std::vector<int>{c.newRow});
        EXPECT_EQ(list.item(c.order[0] == 0 ? 0 : 0)->text().toStdString(),
                  "Row " + std::to_string(c.order[0]))
            << "texts travel with their keys";
    }
}

TEST(ListDragDropTest, DragsStartPastFivePixelsAndDropThroughTheLoop)
{
    RecordingOwner owner;
    auto* target = new ScriptedDropTarget;
    ScriptedList list(&owner, target);
    list.resize(200, 300);
    list.show();
    for (int key = 0; key < 5; ++key) {
        // The keys start at 10, so a row number mistaken for a key would show in the results.
        list.AddRow("Row " + std::to_string(key), 10 + key);
    }
    const int rowHeight = list.visualItemRect(list.item(0)).height();
    const QPoint row0(20, rowHeight / 2);
    EXPECT_EQ(target->ItemFromPoint(row0), 0);
    // One pixel below three row heights lies in the fourth row, index 3. A point left of the list
    // belongs to no row and gives -1, which is not the same as the point below the rows.
    EXPECT_EQ(target->ItemFromPoint(QPoint(20, rowHeight * 3 + 1)), 3);
    EXPECT_EQ(target->ItemFromPoint(QPoint(20, rowHeight * 7)), 5) << "below the rows: the row count";
    EXPECT_EQ(target->ItemFromPoint(QPoint(-5, 5)), -1);

    int effect = 0;
    target->SetDragStartPoint(0, row0);
    // The distance is taken for each axis alone: (5, 5) is about 7 pixels away along the diagonal
    // and still does not start a drag, while 6 pixels straight down do.
    EXPECT_FALSE(target->IsDragStarted(row0 + QPoint(5, 5), effect)) << "5 pixels is not enough";
    target->dropAt = QPoint(20, rowHeight * 3 + 2);
    // This call runs the scripted loop to its end, so the move is complete when it returns. The
    // drop point lies in row 3, and key 10 goes from row 0 to below key 13.
    EXPECT_TRUE(target->IsDragStarted(row0 + QPoint(0, 6), effect));
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_EQ(Keys(list), (std::vector<int>{11, 12, 13, 10, 14}));
    EXPECT_EQ(list.currentRow(), 3);

    // A press with Ctrl held arms nothing.
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::ControlModifier, row0);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::ControlModifier, row0);
    // Twenty pixels would be enough for an armed press. The false also shows that the start point
    // of the finished drag was not kept.
    EXPECT_FALSE(target->IsDragStarted(row0 + QPoint(0, 20), effect));
}

TEST(ListDragDropTest, TheTopBandScrollsUntilTheFirstRow)
{
    RecordingOwner owner;
    CReorderableListBox list(&owner);
    for (int key = 0; key < 40; ++key) {
        list.AddRow("Row " + std::to_string(key), key);
    }
    list.resize(150, 120);
    list.show();
    // Starting two rows down leaves room for exactly two steps. The ticks are called by hand and
    // the test handles no events, so the real timer cannot add steps of its own.
    list.verticalScrollBar()->setValue(2);
    CListItemOleDropTarget* target = list.GetDropTarget();
    target->OnDragEnter(QPoint(10, 60));
    target->OnDragScroll(QPoint(10, 5));
    ASSERT_TRUE(target->IsScrollTimerRunning());
    target->OnScrollTimer(QPoint(10, 5));
    EXPECT_EQ(list.verticalScrollBar()->value(), 1);
    target->OnScrollTimer(QPoint(10, 5));
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    // Reaching the first row does not stop the timer yet. The next tick finds nothing left to
    // scroll and stops it.
    EXPECT_TRUE(target->IsScrollTimerRunning());
    target->OnScrollTimer(QPoint(10, 5));
    EXPECT_FALSE(target->IsScrollTimerRunning()) << "at the first row the timer stops";

    // Five pixels above the lower edge is in the bottom band, which starts the timer again. The
    // tick at height 60, in the middle of the list, then ends it.
    target->OnDragScroll(QPoint(10, list.viewport()->height() - 5));
    ASSERT_TRUE(target->IsScrollTimerRunning());
    target->OnScrollTimer(QPoint(10, 60));
    EXPECT_FALSE(target->IsScrollTimerRunning()) << "outside the bands the timer stops";
}

// ---- Placements ----------------------------------------------------------------

TEST(FramePlacementTest, PlacementTextRoundTrips)
{
    QWidget window;
    window.setGeometry(30, 40, 320, 240);
    window.show();
    const std::string text = GetPlacementText(&window);
    CWindowPlacement stored;
    ASSERT_TRUE(PlacementFromText(text, stored));
    EXPECT_EQ(stored.normal.right - stored.normal.left, 320);
    EXPECT_EQ(stored.showCmd, 1);
    // Writing the parsed placement again has to give the same text, so nothing is lost or rounded
    // on the way through the stored form.
    EXPECT_EQ(PlacementToText(stored), text);

    QWidget restored;
    ASSERT_TRUE(SetPlacementFromText(&restored, text));
    EXPECT_EQ(restored.geometry(), window.geometry());
    EXPECT_EQ(GetPlacementText(&restored), text);
    // This text is too short to be a placement. It is refused as a whole, and the window keeps the
    // geometry it had.
    EXPECT_FALSE(SetPlacementFromText(&restored, "0 44 -1 -1"));
    EXPECT_EQ(restored.geometry(), window.geometry());
}

} // namespace

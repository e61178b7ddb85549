// The window framework: command routing and update states, documents with
// views and hints, dialogs with data exchange, property sheets, placements.

#include "platform/mfc/Accelerators.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/GuardedApplication.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/ReadOnlyLook.h"
#include "platform/mfc/TextLimit.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using mfc::CDocument;
using mfc::CMDIChildWnd;
using mfc::CView;
using mfc::CWinApp;

namespace {

// Shared log of the whole file: a handler under test appends its own name here, so a test can read
// which handlers ran, in what order and how often. It outlives a single test, so the FrameworkTest
// fixture empties it before and after its run, and tests that route several commands clear it
// between them.
std::vector<std::string> g_handled;

void Handled(const std::string& who)
{
    g_handled.push_back(who);
}

// Command ids of the routing table.
enum : int
{
    // The ids are split by who answers them. The first five have a single owner along the route,
    // kBothMapsCommand is registered by the base and by the derived application, and
    // kNobodyCommand must stay without a handler, because several tests count on it finding none.
    kViewCommand = 100,
    kDocumentCommand = 101,
    kChildFrameCommand = 102,
    kMainFrameCommand = 103,
    kBaseAppCommand = 104,
    kBothMapsCommand = 105,
    kNobodyCommand = 106,
    // The command handler for this id is in BaseApp and its update handler in TestView, so the
    // view can grey a command that it does not carry out itself.
    kViewDisablesCommand = 107,
    // The reverse arrangement: TestView carries out the command while ProductApp holds an update
    // handler that does nothing.
    kQuietUpdateCommand = 108,
    kDocumentUpdateCommand = 109,
};

class TestDocument : public CDocument
{
    // Together with KORVANA_IMPLEMENT_DYNCREATE below, this gives the class the runtime class
    // object that KORVANA_RUNTIME_CLASS names. The template in SetUp is given such objects instead
    // of instances, so the document, frame and view are made by the framework and not by the
    // tests.
    KORVANA_DECLARE_DYNAMIC(TestDocument)
public:
    TestDocument()
    {
        OnCommand(kDocumentCommand, [] { Handled("document"); });
        // Sets a check mark without touching the enabled state.
        // UpdateStatesAutoDisableAndQuietHandlers reads the 1 back through GetCheck to see that
        // the document's update handler was reached.
        OnUpdateCommandUI(kDocumentUpdateCommand, [](mfc::CCmdUI* ui) { ui->SetCheck(1); });
    }
};
KORVANA_IMPLEMENT_DYNCREATE(TestDocument, CDocument)

class TestView : public CView
{
    KORVANA_DECLARE_DYNAMIC(TestView)
public:
    TestView()
    {
        OnCommand(kViewCommand, [] { Handled("view"); });
        OnCommand(kQuietUpdateCommand, [] { Handled("view"); });
        OnUpdateCommandUI(kViewDisablesCommand, [](mfc::CCmdUI* ui) { ui->Enable(false); });
    }
    // Keeps the sender and the hint of each update instead of drawing anything, so that
    // TwoViewsOfADocumentReceiveHints can count updates and compare their origin. The sender is
    // stored as a plain pointer, which is only good while that view exists.
    void OnUpdate(CView* sender, long hint, mfc::CObject*) override { hints.push_back({sender, hint}); }
    std::vector<std::pair<CView*, long>> hints;
};
KORVANA_IMPLEMENT_DYNCREATE(TestView, CView)

class TestChildFrame : public CMDIChildWnd
{
    KORVANA_DECLARE_DYNAMIC(TestChildFrame)
public:
    TestChildFrame()
    {
        OnCommand(kChildFrameCommand, [] { Handled("child frame"); });
    }
};
KORVANA_IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)

class TestMainFrame : public mfc::CMDIFrameWnd
{
public:
    TestMainFrame()
    {
        OnCommand(kMainFrameCommand, [] { Handled("main frame"); });
    }
};

// The constructors of BaseApp and ProductApp each open a map of their own with BeginMessageMap
// before they register handlers. The derived map answers first: kBothMapsCommand gives
// "application product" and not "application base", while kBaseAppCommand, missing from the
// derived map, is still found in the base map.
class BaseApp : public CWinApp
{
public:
    BaseApp()
    {
        BeginMessageMap();
        OnCommand(kBaseAppCommand, [] { Handled("application"); });
        OnCommand(kBothMapsCommand, [] { Handled("application base"); });
        OnCommand(kViewDisablesCommand, [] { Handled("application"); });
    }
};

class ProductApp : public BaseApp
{
public:
    ProductApp()
    {
        // Needed before the registrations below, so that they land in a map of ProductApp and
        // stand in front of those of BaseApp without replacing them.
        BeginMessageMap();
        OnCommand(kBothMapsCommand, [] { Handled("application product"); });
        // Does nothing: the state the command had stays.
        OnUpdateCommandUI(kQuietUpdateCommand, [](mfc::CCmdUI*) {});
    }
};

// Seven fields parted by line breaks. The second is empty, which is why GetDocString returns false
// for docName, and the fifth, ".tst", is what filterExt gives and what paths are matched against
// in TemplatesAreChosenByExtension. Adding or dropping a line break would shift each later field.
const char* const kDocString = "Test\n\nTest\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document";

// An application with a main frame and one open document.
class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_handled.clear();
        // Set before the document is opened. The tests start their routes at mainFrame and expect
        // them to reach the child frame, document and view that OpenDocumentFile creates below.
        app.m_pMainWnd = &mainFrame;
        docTemplate = new mfc::CMultiDocTemplate(1, kDocString, KORVANA_RUNTIME_CLASS(TestDocument),
                                                 KORVANA_RUNTIME_CLASS(TestChildFrame),
                                                 KORVANA_RUNTIME_CLASS(TestView));
        app.AddDocTemplate(docTemplate);
        // The extension .tst selects the template added just above, which then supplies the
        // document, its frame and its view. Nothing here writes such a file; the tests use the
        // path for the title "recipe.tst" and the path name.
        document = app.OpenDocumentFile("/tmp/recipe.tst");
        ASSERT_NE(document, nullptr);
    }

    void TearDown() override { g_handled.clear(); }

    // Members are destroyed in reverse order of declaration, so mainFrame goes before app. The two
    // pointers below own nothing: docTemplate was handed to app, and document can disappear during
    // a test when its last frame closes.
    ProductApp app;
    TestMainFrame mainFrame;
    mfc::CDocTemplate* docTemplate = nullptr;
    CDocument* document = nullptr;
};

// The route starts at the main frame and still has to reach the active view first, then the
// document, the frames and the application. Each id is expected to leave exactly one entry in the
// log, which also shows that the route stops at the first handler that answers.
TEST_F(FrameworkTest, CommandsTravelViewDocumentFramesApplication)
{
    struct Case
    {
        int id;
        const char* handler;
    };
    const Case cases[] = {
        {kViewCommand, "view"},
        {kDocumentCommand, "document"},
        {kChildFrameCommand, "child frame"},
        {kMainFrameCommand, "main frame"},
        {kBaseAppCommand, "application"},
        {kBothMapsCommand, "application product"},
    };
    for (const Case& c : cases) {
        g_handled.clear();
        EXPECT_TRUE(mfc::RouteCommand(&mainFrame, c.id)) << c.id;
        ASSERT_EQ(g_handled.size(), 1u) << c.id;
        EXPECT_EQ(g_handled[0], c.handler) << c.id;
    }
    g_handled.clear();
    // With no handler along the route, RouteCommand returns false, and the empty log shows that
    // nothing ran on the way.
    EXPECT_FALSE(mfc::RouteCommand(&mainFrame, kNobodyCommand));
    EXPECT_TRUE(g_handled.empty());
}

// A window folder above the application adds its commands as a target of its
// own: it is asked before the application's maps, so its handler and state win
// over a command the application greys until that folder is there.
class AddedTarget : public mfc::CCmdTarget
{
public:
    // Takes two ids that others answer as well: kBothMapsCommand competes with both maps of the
    // application, and kQuietUpdateCommand with ProductApp's update handler. It registers no
    // update handler, so an enabled state can come just from the presence of its command.
    AddedTarget()
    {
        BeginMessageMap();
        OnCommand(kBothMapsCommand, [] { Handled("added target"); });
        OnCommand(kQuietUpdateCommand, [] { Handled("added target"); });
    }
};

TEST_F(FrameworkTest, CommandTargetsAddedToTheApplicationAnswerBeforeItsMaps)
{
    // The unique_ptr moves ownership of the target to the application, so the test keeps no
    // pointer to it.
    app.AddCommandTarget(std::make_unique<AddedTarget>());
    EXPECT_TRUE(mfc::RouteCommand(&mainFrame, kBothMapsCommand));
    // AddedTarget does not know this id, so the route must go on past it to the application's own
    // maps. That gives the second entry, "application", in the log.
    EXPECT_TRUE(mfc::RouteCommand(&mainFrame, kBaseAppCommand));
    EXPECT_EQ(g_handled, (std::vector<std::string>{"added target", "application"}));
    // The application's do-nothing update handler no longer decides.
    QAction action;
    // Starts disabled so that the result tells something: without the added target the same id
    // keeps its disabled state, as the table in UpdateStatesAutoDisableAndQuietHandlers shows, and
    // here it has to become enabled.
    action.setEnabled(false);
    mfc::CCmdUI ui(kQuietUpdateCommand, &action);
    mfc::UpdateCommandUI(&mainFrame, ui);
    EXPECT_TRUE(action.isEnabled());
    // A view's own handler still comes first on the route.
    g_handled.clear();
    EXPECT_TRUE(mfc::RouteCommand(&mainFrame, kViewCommand));
    EXPECT_EQ(g_handled, std::vector<std::string>{"view"});
}

TEST_F(FrameworkTest, UpdateStatesAutoDisableAndQuietHandlers)
{
    // A row gives the state of the action before the update and the state expected after it. The
    // starting state is chosen opposite to the expected one wherever the update should change it,
    // so a skipped update would fail the row.
    struct Case
    {
        int id;
        bool enabledBefore;
        bool enabledAfter;
    };
    const Case cases[] = {
        {kViewCommand, false, true},         // a handler exists: enabled
        {kBaseAppCommand, false, true},      // found at the end of the route
        {kNobodyCommand, true, false},       // nobody handles it: disabled
        {kViewDisablesCommand, true, false}, // the view's update handler wins over the app's command
        {kQuietUpdateCommand, false, false}, // a do-nothing update handler leaves the state
        {kQuietUpdateCommand, true, true},
    };
    // The quiet id appears twice, starting from false and from true. One row alone could not tell
    // a state left as it was from a state that was always set to the same value.
    for (const Case& c : cases) {
        QAction action;
        action.setEnabled(c.enabledBefore);
        mfc::CCmdUI ui(c.id, &action);
        mfc::UpdateCommandUI(&mainFrame, ui);
        EXPECT_EQ(action.isEnabled(), c.enabledAfter) << c.id << " before " << c.enabledBefore;
        // The same state is read from the CCmdUI as well as from the action it was built on, so
        // the two must agree after the update.
        EXPECT_EQ(ui.IsEnabled(), c.enabledAfter) << c.id;
    }
    // Built without an action: the check state is then held by the CCmdUI itself and can be read
    // back from it.
    mfc::CCmdUI checked(kDocumentUpdateCommand);
    mfc::UpdateCommandUI(&mainFrame, checked);
    EXPECT_EQ(checked.GetCheck(), 1);
}

TEST_F(FrameworkTest, ConnectedActionsAndPostedCommands)
{
    QAction action;
    // ConnectCommand ties the action to an id, not to a handler. Triggering it sends the id along
    // the route from mainFrame, which is why the entry is "main frame".
    mainFrame.ConnectCommand(&action, kMainFrameCommand);
    action.trigger();
    ASSERT_EQ(g_handled, std::vector<std::string>{"main frame"});

    g_handled.clear();
    QAction nobody;
    mainFrame.ConnectCommand(&nobody, kNobodyCommand);
    // Brings the states of the connected actions up to date in one call. The action without a
    // handler is greyed and the one that mainFrame handles stays enabled.
    mainFrame.UpdateCommandActions();
    EXPECT_FALSE(nobody.isEnabled());
    EXPECT_TRUE(action.isEnabled());

    // PostCommand returns before the handler has run, so the log must still be empty on the next
    // line. processEvents then delivers the posted command, and it takes the same route as a
    // direct one.
    mainFrame.PostCommand(kChildFrameCommand);
    EXPECT_TRUE(g_handled.empty()) << "a posted command runs after the current event";
    QCoreApplication::processEvents();
    EXPECT_EQ(g_handled, std::vector<std::string>{"child frame"});
}

// A command whose handler throws is told to the failure handler and the
// route returns; an update handler that throws greys its command quietly.
class ThrowingTarget : public mfc::CCmdTarget
{
public:
    // Covers the ways a handler can fail: id 1 throws an exception that carries a text, id 2
    // throws an int that has none, and id 3 has a harmless command whose update handler throws.
    ThrowingTarget()
    {
        OnCommand(1, [] { throw std::runtime_error("the disk is full"); });
        OnCommand(2, [] { throw 42; });
        OnCommand(3, [] {});
        OnUpdateCommandUI(3, [](mfc::CCmdUI*) { throw std::runtime_error("no state"); });
    }
};

TEST(CommandFailures, AThrownFailureIsToldAndTheRouteGoesOn)
{
    std::vector<std::string> told;
    // The failure handler is set for the whole process and holds references to locals of this
    // test. It must be replaced before those locals go, which the last SetFailureHandler({}) does.
    mfc::SetFailureHandler([&told](const std::string& failure) { told.push_back(failure); });
    ThrowingTarget target;
    // RouteCommand returns true although the handler threw: the command found its handler and
    // counts as handled, whether or not that handler finished.
    EXPECT_TRUE(mfc::RouteCommand(&target, 1));
    EXPECT_TRUE(mfc::RouteCommand(&target, 2));
    // An exception derived from std::exception is reported with its own text. The thrown 42 offers
    // no text, so a fixed sentence stands in its place.
    EXPECT_EQ(told, (std::vector<std::string>{"the disk is full", "A failure of an unknown kind."}));
    // A command posted to run after the current event: the failure would
    // otherwise leave the event loop.
    told.clear();
    // Both guard and target are still alive when processEvents below runs the posted command.
    QObject guard;
    mfc::PostCommand(&guard, &target, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, std::vector<std::string>{"the disk is full"});

    told.clear();
    mfc::CCmdUI ui(3);
    mfc::UpdateCommandUI(&target, ui);
    // Id 3 does have a command handler, which alone would leave it enabled, so the disabled state
    // comes from the throwing update handler. The empty list shows that a failure during an update
    // is not reported; states are refreshed often, and a message each time would be in the way.
    EXPECT_FALSE(ui.IsEnabled());
    EXPECT_TRUE(told.empty());

    // A failure while one is being told goes to the standard error stream
    // only (a window failing at each paint would stack messages).
    told.clear();
    // This handler causes a new failure while it reports one. Id 1 fails and is told, the handler
    // routes id 2, which fails too, and that second failure must not reach the handler again.
    // Otherwise each report would start the next without end; the list therefore holds a single
    // entry.
    mfc::SetFailureHandler([&told, &target](const std::string& failure) {
        told.push_back(failure);
        mfc::RouteCommand(&target, 2);
    });
    EXPECT_TRUE(mfc::RouteCommand(&target, 1));
    EXPECT_EQ(told, std::vector<std::string>{"the disk is full"});

    // A handler that fails itself, and none at all: the route still returns.
    mfc::SetFailureHandler([](const std::string&) { throw std::runtime_error("no display"); });
    EXPECT_TRUE(mfc::RouteCommand(&target, 1));
    // An empty function removes the handler. A failing command must still return true to its
    // caller, and the test leaves no handler behind that refers to its locals.
    mfc::SetFailureHandler({});
    EXPECT_TRUE(mfc::RouteCommand(&target, 1));
}

// A button whose click handler fails, as a window's handler fails when the
// database goes away under it.
class FailingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Throws straight out of a Qt event handler, once with a text and once, for keys, as a plain
    // int, so that both forms of the report are met on this path too.
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("the server cannot be reached"); }
    void keyPressEvent(QKeyEvent*) override { throw 7; }
};

TEST(CommandFailures, WhatAnEventHandlerThrowsIsToldAndTheWindowKeepsItsWork)
{
    // The tests run under the program's own application object, so the
    // journeys meet the catch the program has.
    ASSERT_NE(dynamic_cast<mfc::CGuardedApplication*>(QCoreApplication::instance()), nullptr);
    std::vector<std::string> told;
    mfc::SetFailureHandler([&told](const std::string& failure) { told.push_back(failure); });

    // The window is a local and the parent of the edit, the button and the layout, so these are
    // deleted with it and need no delete of their own.
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new FailingButton("Save", &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    window.show();
    QTest::keyClicks(edit, "changed recipe");

    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    // A timer's work fails after the handler that started it has returned.
    QTimer::singleShot(0, [] { throw std::runtime_error("a report could not be read"); });
    // Runs the event loop long enough for the zero timer to fire. Its failure comes after the
    // mouse and key failures, which gives the order of the list below.
    QTest::qWait(20);

    EXPECT_EQ(told, (std::vector<std::string>{"the server cannot be reached", "A failure of an unknown kind.",
                                              "a report could not be read"}));
    // The loop goes on: the window and what was typed into it are as they were.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(edit->text(), "changed recipe");
    // Typing once more after three failures checks that events are still delivered to the window,
    // not merely that the old text survived.
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(edit->text(), "changed recipe!");
    mfc::SetFailureHandler({});
}

// Follows one document with two views through its life: the initial update, a hint from one view
// to the other, and the closing of both frames. The steps build on each other, and the pointers to
// frames and views are used only while their window is open.
TEST_F(FrameworkTest, TwoViewsOfADocumentReceiveHints)
{
    EXPECT_EQ(document->GetTitle(), "recipe.tst");
    EXPECT_EQ(document->GetPathName(), "/tmp/recipe.tst");
    ASSERT_EQ(document->GetViews().size(), 1u);
    auto* first = dynamic_cast<TestView*>(document->GetViews()[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->hints.size(), 1u) << "the initial update";
    EXPECT_EQ(first->hints[0].second, 0);

    // Adds a second frame with its own view to the same document. CreateNewFrame alone is not the
    // whole opening; InitialUpdateFrame follows it, as it does in MFC, to give the new view its
    // first update.
    CMDIChildWnd* secondFrame = docTemplate->CreateNewFrame(document);
    ASSERT_NE(secondFrame, nullptr);
    docTemplate->InitialUpdateFrame(secondFrame, document);
    ASSERT_EQ(document->GetViews().size(), 2u);
    auto* second = dynamic_cast<TestView*>(document->GetViews()[1]);
    // Both views have recorded updates from being opened. They are cleared so that the counts
    // below come from UpdateAllViews alone.
    first->hints.clear();
    second->hints.clear();

    document->UpdateAllViews(first, 0x10000000);
    EXPECT_TRUE(first->hints.empty()) << "the sender is not told";
    ASSERT_EQ(second->hints.size(), 1u);
    // The other view receives the sender's pointer and the hint value unchanged, so it can tell
    // who made the change and what kind it was.
    EXPECT_EQ(second->hints[0].first, first);
    EXPECT_EQ(second->hints[0].second, 0x10000000);

    // Closing one frame keeps the document; closing the last one closes it.
    ASSERT_TRUE(secondFrame->close());
    // A closed frame is deleted later, by a deferred delete event. Qt holds such events back for
    // the event loop, so they are sent by hand here; the counts of documents and views below are
    // only right once the frame is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(docTemplate->GetDocuments().size(), 1u);
    ASSERT_EQ(document->GetViews().size(), 1u);
    // Looked up through the first view, which is still open at this point. After this frame has
    // been closed, first and firstFrame must not be used again.
    auto* firstFrame = dynamic_cast<CMDIChildWnd*>(first->GetParentFrame());
    ASSERT_NE(firstFrame, nullptr);
    ASSERT_TRUE(firstFrame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The template lists no document any more, because the last frame took the document with it.
    // The fixture's document pointer is not usable from here on.
    EXPECT_TRUE(docTemplate->GetDocuments().empty());
}

TEST_F(FrameworkTest, TemplatesAreChosenByExtension)
{
    // The path ends in ".TST" and the template holds ".tst", so the match ignores upper and lower
    // case. A path that no template claims gives a null pointer, and OpenDocumentFile then opens
    // nothing and returns null too.
    EXPECT_EQ(app.FindTemplateForPath("/x/Apple Pie.TST"), docTemplate);
    EXPECT_EQ(app.FindTemplateForPath("/x/Apple Pie.rec"), nullptr);
    EXPECT_EQ(app.OpenDocumentFile("/x/notes.txt"), nullptr);
    std::string ext;
    EXPECT_TRUE(docTemplate->GetDocString(ext, mfc::CDocTemplate::filterExt));
    EXPECT_EQ(ext, ".tst");
    EXPECT_FALSE(docTemplate->GetDocString(ext, mfc::CDocTemplate::docName)) << "an empty field";
    // Looks the class up by its name as text, which works because KORVANA_IMPLEMENT_DYNCREATE
    // makes the class known under that name.
    EXPECT_STREQ(mfc::CRuntimeClass::FromName("TestView")->m_lpszClassName, "TestView");
    // IsKindOf is true for the object's own class and for a base class, and false for a class
    // outside its line of bases.
    EXPECT_TRUE(document->IsKindOf(KORVANA_RUNTIME_CLASS(TestDocument)));
    EXPECT_TRUE(document->IsKindOf(&CDocument::classCDocument));
    EXPECT_FALSE(document->IsKindOf(KORVANA_RUNTIME_CLASS(TestView)));
}

// ---- Dialogs -------------------------------------------------------------------

enum : int
{
    IDC_NAME = 1001,
    IDC_COUNT = 1002,
    IDC_WEIGHT = 1003,
    IDC_ORGANIC = 1004,
    // The three radio buttons have consecutive ids. DDX_Radio is given just the first of them and
    // works with a position in the group, so 0 is Small, 1 is Medium and 2 is Large.
    IDC_SMALL = 1005,
    IDC_MEDIUM = 1006,
    IDC_LARGE = 1007,
};

// The public members hold the values, the controls show them, and DoDataExchange copies between
// the two. The defaults are chosen so that the tests can recognise them in the controls: size 2,
// for example, must appear as a checked Large button.
class ValuesDialog : public mfc::CDialog
{
public:
    std::string name = "Apple";
    int count = 3;
    double weight = 1.5;
    int organic = 1;
    int size = 2;

protected:
    void CreateControls() override
    {
        auto* layout = new QVBoxLayout(this);
        // Gives a control both its number and its name. The tests find controls by the name
        // through Find, while GetDlgItem and the DDX calls use the number, so the two must be set
        // together.
        auto add = [this, layout](QWidget* w, int id, const char* idName) {
            mfc::SetDlgCtrlID(w, id, idName);
            layout->addWidget(w);
        };
        add(new QLineEdit(this), IDC_NAME, "IDC_NAME");
        add(new QLineEdit(this), IDC_COUNT, "IDC_COUNT");
        add(new QLineEdit(this), IDC_WEIGHT, "IDC_WEIGHT");
        add(new QCheckBox(QStringLiteral("Organic"), this), IDC_ORGANIC, "IDC_ORGANIC");
        add(new QRadioButton(QStringLiteral("Small"), this), IDC_SMALL, "IDC_SMALL");
        add(new QRadioButton(QStringLiteral("Medium"), this), IDC_MEDIUM, "IDC_MEDIUM");
        add(new QRadioButton(QStringLiteral("Large"), this), IDC_LARGE, "IDC_LARGE");
        add(new QPushButton(QStringLiteral("OK"), this), mfc::IDOK, "IDOK");
        add(new QPushButton(QStringLiteral("Cancel"), this), mfc::IDCANCEL, "IDCANCEL");
    }
    // The same calls serve both directions: dx says whether members go to the controls or controls
    // to the members. A DDV check stands directly after the DDX call of the value it checks, as
    // MFC asks, so that a refused value can be tied to its control.
    void DoDataExchange(mfc::CDataExchange* dx) override
    {
        mfc::DDX_Text(dx, IDC_NAME, name);
        // Limits the field itself and not merely the value read from it: the 12 characters of
        // "Clementines!" set in the test come out as the 10 of "Clementine".
        mfc::DDV_MaxChars(dx, name, 10);
        mfc::DDX_Text(dx, IDC_COUNT, count);
        mfc::DDV_MinMaxInt(dx, count, 0, 100);
        mfc::DDX_Text(dx, IDC_WEIGHT, weight);
        mfc::DDX_Check(dx, IDC_ORGANIC, organic);
        mfc::DDX_Radio(dx, IDC_SMALL, size);
    }
};

// Installs a dialog runner and a message-box recorder for one test.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recorder replaces the visible box and answers IDOK to whatever is asked, even a yes
        // or no question. It captures this, so TearDown has to remove it before the fixture is
        // destroyed.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
    }
    void TearDown() override
    {
        // The runner and the message box handler are global. Left in place, they would be called
        // by later tests with references to objects that no longer exist.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
    }
    std::vector<std::string> messages;
};

// Returns null when the dialog has no child of that type and name. Callers that use the result at
// once rely on the control having been created under exactly that name by SetDlgCtrlID.
template <class T>
T* Find(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(DialogTest, ModalDialogExchangesDataBothWays)
{
    ValuesDialog dialog;
    // The runner takes the place of the user while DoModal is in progress. When it is called, the
    // controls exist and have been filled from the members, so it can first check them and then
    // change them.
    mfc::SetDialogRunner([](mfc::CDialog& d) {
        // Members reached the controls.
        EXPECT_EQ(Find<QLineEdit>(&d, "IDC_NAME")->text(), "Apple");
        EXPECT_EQ(Find<QLineEdit>(&d, "IDC_COUNT")->text(), "3");
        EXPECT_EQ(Find<QLineEdit>(&d, "IDC_WEIGHT")->text(), "1.5");
        EXPECT_TRUE(Find<QCheckBox>(&d, "IDC_ORGANIC")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(&d, "IDC_LARGE")->isChecked());
        EXPECT_EQ(d.GetDlgItem(IDC_MEDIUM), Find<QRadioButton>(&d, "IDC_MEDIUM"));
        // The user changes them and presses OK.
        QLineEdit* name = Find<QLineEdit>(&d, "IDC_NAME");
        name->clear();
        QTest::keyClicks(name, "Pear");
        Find<QLineEdit>(&d, "IDC_COUNT")->setText("12");
        Find<QLineEdit>(&d, "IDC_WEIGHT")->setText("0.25");
        // Setting the text in code is bound by the maximum length just as typing is. The line
        // after the check puts "Pear" back, since that is the name expected at the end.
        Find<QLineEdit>(&d, "IDC_NAME")->setText("Clementines!");
        EXPECT_EQ(Find<QLineEdit>(&d, "IDC_NAME")->text(), "Clementine") << "the length limit holds";
        Find<QLineEdit>(&d, "IDC_NAME")->setText("Pear");
        Find<QCheckBox>(&d, "IDC_ORGANIC")->click();
        Find<QRadioButton>(&d, "IDC_SMALL")->click();
        // Pressing OK runs the exchange in the other direction and ends the dialog. The members
        // are compared after DoModal returns: the text "12" has become the number 12, the cleared
        // check box 0 and the Small button position 0.
        QTest::mouseClick(Find<QPushButton>(&d, "IDOK"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(dialog.name, "Pear");
    EXPECT_EQ(dialog.count, 12);
    EXPECT_DOUBLE_EQ(dialog.weight, 0.25);
    EXPECT_EQ(dialog.organic, 0);
    EXPECT_EQ(dialog.size, 0);
    EXPECT_TRUE(messages.empty());
}

// A dialog of few controls is as wide as its caption needs, so that the
// title bar shows it whole.
TEST_F(DialogTest, TheCaptionFitsTheDialogWhole)
{
    class SmallDialog : public mfc::CDialog
    {
    public:
        SmallDialog() : mfc::CDialog(0) {}
        void CreateControls() override
        {
            auto* column = new QVBoxLayout(this);
            column->addWidget(new QLineEdit(this));
        }
    };
    for (const char* title : {"Enter username and password",
                              "A much longer caption than a dialog of a single field is wide by itself"}) {
        SCOPED_TRACE(title);
        SmallDialog dialog;
        dialog.setWindowTitle(QString::fromLatin1(title));
        int shownWidth = 0;
        // The width is read inside the runner, while the dialog is laid out, and the dialog then
        // ends itself with EndDialog as no button exists to press.
        mfc::SetDialogRunner([&](mfc::CDialog& d) {
            shownWidth = d.width();
            d.EndDialog(mfc::IDOK);
        });
        dialog.DoModal();
        // The caption is measured in the bold form of the dialog's own font, so the dialog must be
        // wider than that and not merely than the plain text.
        QFont bold = dialog.font();
        bold.setBold(true);
        const int caption = QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(title));
        EXPECT_GT(shownWidth, caption);
    }
}

// What a box shows of any text: a NUL byte (from a setting) is written out
// and the text goes on after it; a value of 100,000 characters is shortened,
// its whole behind Details.
TEST(MessageBoxText, ControlCharactersAreWrittenOutAndLongValuesShortened)
{
    mfc::MessageBoxRequest shown;
    // Copies the request as the box would have received it. ShowMessageBox prepares the text and
    // the details before it calls the handler, so the copy holds the shortened and written-out
    // form.
    mfc::SetMessageBoxHandler([&shown](mfc::MessageBoxRequest& request) {
        shown = request;
        return mfc::IDOK;
    });
    const std::string huge(100000, 'x');
    std::string manyWords;
    // Makes 16,890 characters: 10 words of 6, 90 of 7, 900 of 8 and 1000 of 9, counting the space
    // after each. That is far above the 4,200 checked below, so texts built from it must be
    // shortened. Unlike the 100,000 equal letters, they offer spaces to cut at.
    for (int i = 0; i < 2000; ++i)
        manyWords += "word" + std::to_string(i) + " ";
    const struct
    {
        // The full message, a piece that must appear in what is shown, and whether the message has
        // to be shortened. The last two rows use the same text with different pieces, so that the
        // start of a middle part and the closing question are both checked.
        std::string text;
        std::string says;
        bool shortened;
    } cases[] = {
        {"The database file \"a" + std::string(1, '\0') + "b.db\" does not exist.",
         "\"a\\0b.db\" does not exist.", false},
        {"Line one\nLine\ttwo", "Line one\nLine\ttwo", false},
        {"The database file \"" + huge + "\" does not exist.", "\" does not exist.", true},
        {manyWords, "word0 word1 ", true},
        // A question after long parts keeps each part's beginning and the
        // question itself.
        {"Part one:\n" + manyWords + "\n\nPart two:\n" + manyWords +
             "\n\nPart three: short.\n\nPrint anyway?",
         "\n\nPart two:\nword0 ", true},
        {"Part one:\n" + manyWords + "\n\nPart two:\n" + manyWords +
             "\n\nPart three: short.\n\nPrint anyway?",
         "\n\nPart three: short.\n\nPrint anyway?", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        mfc::MessageBoxRequest request;
        request.text = c.text;
        request.details = "server words";
        mfc::ShowMessageBox(request);
        EXPECT_NE(shown.text.find(c.says), std::string::npos) << shown.text.substr(0, 300);
        // A NUL byte must not survive in the shown text, since code that takes it as the end of a
        // string would drop the rest of the sentence. It appears as a backslash and a zero
        // instead.
        EXPECT_EQ(shown.text.find('\0'), std::string::npos);
        EXPECT_LT(shown.text.size(), 4200u);
        EXPECT_NE(shown.details.find("server words"), std::string::npos);
        // When the text was shortened, the details hold the whole original as well as the words
        // given by the caller. Otherwise they are exactly the caller's words, with nothing added.
        if (c.shortened)
            EXPECT_NE(shown.details.find(c.text), std::string::npos) << "the whole behind Details";
        else
            EXPECT_EQ(shown.details, "server words");
    }
    mfc::SetMessageBoxHandler({});
}

// Held messages: those that only inform wait, in their order, until the
// outermost hold ends; a question is asked at once and answered.
TEST_F(DialogTest, HeldMessagesWaitForTheOutermostHoldAndQuestionsDoNot)
{
    {
        // A hold lasts as long as its object is in scope, and holds can be nested. The inner one
        // ends first here and releases nothing; the waiting messages appear when outer is
        // destroyed.
        mfc::CHeldMessages outer;
        mfc::AfxMessageBox("Section skipped.", mfc::MB_OK | mfc::MB_ICONINFORMATION);
        {
            mfc::CHeldMessages inner;
            mfc::AfxMessageBox("Page cannot hold everything.", mfc::MB_OK);
            // The question reaches the handler at once, since the caller needs its answer to go
            // on. The answer is IDOK because the recorder of the fixture gives that to everything.
            EXPECT_EQ(mfc::AfxMessageBox("Cancel?", mfc::MB_YESNO | mfc::MB_ICONQUESTION), mfc::IDOK);
        }
        EXPECT_EQ(messages, std::vector<std::string>{"Cancel?"});
    }
    // The question comes first although it was asked last. The two informing messages follow in
    // the order they were made, regardless of which hold was in force at the time.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Cancel?", "Section skipped.", "Page cannot hold everything."}));
    mfc::AfxMessageBox("Not held.");
    EXPECT_EQ(messages.back(), "Not held.");
}

TEST_F(DialogTest, FailedExchangeKeepsTheDialogOpen)
{
    struct Case
    {
        const char* control;
        const char* text;
        const char* message;
    };
    // One row for text that is no integer, one for an integer just past the limit of 100, and one
    // for text that is no number. The messages differ between a failed conversion by DDX_Text and
    // a failed range check by DDV_MinMaxInt.
    const Case cases[] = {
        {"IDC_COUNT", "twelve", "Please enter an integer."},
        {"IDC_COUNT", "101", "Please enter an integer between 0 and 100."},
        {"IDC_WEIGHT", "1,5x", "Please enter a number."},
    };
    for (const Case& c : cases) {
        messages.clear();
        ValuesDialog dialog;
        mfc::SetDialogRunner([&c](mfc::CDialog& d) {
            Find<QLineEdit>(&d, c.control)->setText(QString::fromLatin1(c.text));
            QTest::mouseClick(Find<QPushButton>(&d, "IDOK"), Qt::LeftButton);
            // A modal result of -1 means that the dialog has not ended. The refused exchange has
            // also put the keyboard in the field at fault, so the user can correct it straight
            // away.
            EXPECT_EQ(d.GetModalResult(), -1) << c.text << ": still open";
            EXPECT_EQ(d.focusWidget(), Find<QLineEdit>(&d, c.control)) << c.text;
        });
        // The runner returns with the dialog still open after the refused OK, and DoModal then
        // gives IDCANCEL. Exactly one message must have been shown for the one bad field.
        EXPECT_EQ(dialog.DoModal(), mfc::IDCANCEL) << c.text;
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(dialog.name, "Apple");
    }
}

// ---- Property sheets -----------------------------------------------------------

class StepPage : public mfc::CPropertyPage
{
public:
    // The title is built from the id. Whether the page may be left is held in a member that a test
    // can change while the sheet is open, which lets one page refuse and later agree.
    explicit StepPage(int id, bool valid = true)
        : mfc::CPropertyPage(id, "Step " + std::to_string(id)), valid(valid)
    {
    }
    // The sheet asks this before it changes the page and before OK is carried out. False keeps the
    // page in front and the sheet open.
    bool OnKillActive() override { return valid; }
    bool OnApply() override
    {
        // Counted rather than flagged, so that a page applied twice would show up as well as one
        // that was never applied.
        ++applied;
        return true;
    }
    bool valid;
    int applied = 0;
};

TEST(PropertySheetTest, PagesAreLeftOnlyWhenValidAndApplyOnOk)
{
    mfc::CPropertySheet sheet("Sheet");
    // The pages are locals declared after the sheet, so they are destroyed before it. AddPage
    // receives their addresses, and the pages have to stay alive while the sheet runs.
    StepPage first(10), second(20), third(30);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(first.IsWindowCreated());
        EXPECT_FALSE(second.IsWindowCreated()) << "pages are built when first shown";
        // Goes from the first page straight to the third. The second is skipped and remains
        // unbuilt, which is what later keeps it from being applied.
        EXPECT_TRUE(sheet.SetActivePageById(30));
        EXPECT_FALSE(second.IsWindowCreated());
        third.valid = false;
        EXPECT_FALSE(sheet.SetActivePage(0));
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        // OK passes through the same question as a page change. The third page refuses, so the
        // sheet has no result yet; once valid is true again, the second press ends it with IDOK.
        sheet.PressButton(mfc::PSBTN_OK);
        EXPECT_EQ(sheet.GetModalResult(), -1);
        third.valid = true;
        sheet.PressButton(mfc::PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), mfc::IDOK);
    mfc::SetDialogRunner({});
    EXPECT_EQ(first.applied, 1);
    EXPECT_EQ(second.applied, 0) << "a page never shown is not applied";
    EXPECT_EQ(third.applied, 1);
}

// A click on another page's title that the shown page refuses to leave (its
// data not valid) leaves the shown page's title highlighted: the mouse's own
// selection came after the refusal and highlighted the page not shown.
TEST(PropertySheetTest, ARefusedPageChangeByMouseHighlightsThePageShown)
{
    for (const auto navigator :
         {mfc::CPropertySheet::Navigator::List, mfc::CPropertySheet::Navigator::Tree}) {
        SCOPED_TRACE(navigator == mfc::CPropertySheet::Navigator::List ? "list" : "tree");
        mfc::CPropertySheet sheet("Sheet");
        sheet.SetNavigator(navigator, 120);
        // The first page refuses from the start, so the first click below meets a refusal.
        StepPage first(10, false), second(20);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            sheet.show();
            // The click needs real positions: visualRect gives the row's place only after the view
            // has been laid out, so the sheet is shown and waited for first.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
            // The list and the tree are both item views, so this one search finds either
            // navigator.
            auto* view = sheet.findChild<QAbstractItemView*>();
            ASSERT_NE(view, nullptr);
            const auto highlighted = [view] {
                std::vector<int> rows;
                for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
                    rows.push_back(index.row());
                return rows;
            };
            const QModelIndex other = view->model()->index(1, 0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
            // Gives events queued by the click time to run. Checking at once could miss a later
            // change of the highlighted row, which is the very thing under test.
            QTest::qWait(50);
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            // Current row and selected rows are separate in a Qt item view and can disagree, so
            // both are checked against the page that is shown.
            EXPECT_EQ(view->currentIndex().row(), 0);
            EXPECT_EQ(highlighted(), std::vector<int>{0});
            // Valid now, the same click goes to the page and highlights it.
            first.valid = true;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(other).center());
            QTest::qWait(50);
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            EXPECT_EQ(highlighted(), std::vector<int>{1});
            sheet.PressButton(mfc::PSBTN_CANCEL);
        });
        sheet.DoModal();
        mfc::SetDialogRunner({});
    }
}

TEST(PropertySheetTest, TheNavigatorWidensToShowTheLongestTitleWhole)
{
    for (const auto navigator :
         {mfc::CPropertySheet::Navigator::List, mfc::CPropertySheet::Navigator::Tree}) {
        mfc::CPropertySheet sheet("Sheet");
        // Asks for a width of 60, which the long title does not fit into. The navigator therefore
        // has to exceed the width it was given.
        sheet.SetNavigator(navigator, 60);
        StepPage shortTitle(10);
        mfc::CPropertyPage longTitle(20, "Supplement Dietary Ingredients");
        sheet.AddPage(&shortTitle);
        sheet.AddPage(&longTitle);
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            QAbstractItemView* view = sheet.findChild<QListWidget*>();
            if (view == nullptr) {
                view = sheet.findChild<QTreeWidget*>();
            }
            ASSERT_NE(view, nullptr);
            const int textWidth =
                view->fontMetrics().horizontalAdvance(QStringLiteral("Supplement Dietary Ingredients"));
            // The frame takes room on both sides, so it is subtracted twice to get the width left
            // for the text. The minimum width is checked and not the current one, because the
            // layout cannot shrink the view below it.
            EXPECT_GT(view->minimumWidth() - 2 * view->frameWidth(), textWidth) << "the title is cut";
            sheet.PressButton(mfc::PSBTN_CANCEL);
        });
        sheet.DoModal();
        mfc::SetDialogRunner({});
    }
}

// A page of two fields after a disabled button; it may put the keyboard in
// its second field itself.
class FieldsPage : public mfc::CPropertyPage
{
public:
    explicit FieldsPage(bool chooseSecond) : mfc::CPropertyPage(40, "Fields"), chooseSecond(chooseSecond) {}
    // Builds the controls when the page is first shown, not in the constructor. Until then first
    // and second are null, so the tests read them inside the dialog runner, after the page has
    // been created.
    bool OnInitDialog() override
    {
        auto* layout = new QVBoxLayout(this);
        auto* off = new QPushButton(QStringLiteral("Off"), this);
        // A disabled button cannot take the keyboard. As it stands first on the page, the sheet
        // has to pass over it to find the first usable field.
        off->setEnabled(false);
        layout->addWidget(off);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(second);
        // A page that sets the focus itself must keep its choice, so the sheet may pick the first
        // field only when the page has not chosen one.
        if (chooseSecond)
            second->setFocus();
        return true;
    }
    bool chooseSecond;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

// A sheet opens with the keyboard in its page's first field, not in the page
// list, so that what the user types goes into the page and Enter is OK.
TEST(PropertySheetTest, TheKeyboardStartsInThePagesFirstFieldAndEnterIsOk)
{
    for (const bool chooseSecond : {false, true}) {
        SCOPED_TRACE(chooseSecond ? "the page chooses" : "the first field");
        mfc::CPropertySheet sheet("Sheet");
        sheet.SetNavigator(mfc::CPropertySheet::Navigator::List, 80);
        FieldsPage page(chooseSecond);
        StepPage other(20);
        sheet.AddPage(&page);
        sheet.AddPage(&other);
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            // Read inside the runner because the fields do not exist before the page is built,
            // which the assertion below confirms.
            QWidget* expected = chooseSecond ? page.second : page.first;
            ASSERT_NE(expected, nullptr);
            // The sheet's focusWidget names the child that holds or would receive the keyboard, so
            // the check does not depend on the sheet being the active window.
            EXPECT_EQ(sheet.focusWidget(), expected);
            QTest::keyClicks(sheet.focusWidget(), QStringLiteral("Shortbread"));
            // Return in the field ends the sheet as OK would, which DoModal reports as IDOK. The
            // text typed before it must still be in the field afterwards.
            QTest::keyClick(sheet.focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(sheet.DoModal(), mfc::IDOK);
        mfc::SetDialogRunner({});
        EXPECT_EQ((chooseSecond ? page.second : page.first)->text(), QStringLiteral("Shortbread"));
    }
    // Escape in a page's field is the sheet's Cancel.
    mfc::CPropertySheet sheet("Sheet");
    FieldsPage page(false);
    sheet.AddPage(&page);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        QTest::keyClick(sheet.focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(sheet.GetModalResult(), mfc::IDCANCEL);
        // Escape must end the sheet as a whole and not hide the page inside it. isVisibleTo asks
        // whether the page would show if the sheet did, so it gives a useful answer even with the
        // sheet itself hidden.
        EXPECT_TRUE(page.isVisibleTo(&sheet));
    });
    sheet.DoModal();
    mfc::SetDialogRunner({});
}

// Ctrl+Tab and Ctrl+Page Down page forward, with Shift or Page Up back, round
// at the ends, from a page's field, with a list of pages or tabs; a page that
// refuses to be left stays.
TEST(PropertySheetTest, CtrlTabAndCtrlPageKeysGoThroughThePagesRound)
{
    for (const auto navigator :
         {mfc::CPropertySheet::Navigator::List, mfc::CPropertySheet::Navigator::Tabs}) {
        SCOPED_TRACE(navigator == mfc::CPropertySheet::Navigator::List ? "list" : "tabs");
        mfc::CPropertySheet sheet("Sheet");
        sheet.SetNavigator(navigator, 80);
        FieldsPage fields(false);
        StepPage second(20), third(30);
        sheet.AddPage(&fields);
        sheet.AddPage(&second);
        sheet.AddPage(&third);
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            ASSERT_NE(sheet.focusWidget(), nullptr);
            // The rows run in order and each starts from the page the last one reached: 0, then 1,
            // 2, round to 0, back round to 2, then 1 and 0. Both directions thus pass an end or
            // stop at the first page. Qt delivers Tab with Shift as Key_Backtab, hence that key in
            // the fourth row.
            const struct
            {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                int expected;
            } presses[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                           {Qt::Key_PageDown, Qt::ControlModifier, 2},
                           {Qt::Key_Tab, Qt::ControlModifier, 0},
                           {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
                           {Qt::Key_PageUp, Qt::ControlModifier, 1},
                           {Qt::Key_PageUp, Qt::ControlModifier, 0}};
            for (const auto& press : presses) {
                // StepPage has no controls of its own, so after a change to such a page there may
                // be no child with the keyboard. The key is then sent to the sheet itself, which
                // must handle it as well.
                QWidget* target = sheet.focusWidget() != nullptr ? sheet.focusWidget() : &sheet;
                QTest::keyClick(target, press.key, press.modifiers);
                EXPECT_EQ(sheet.GetActiveIndex(), press.expected) << "key " << press.key;
            }
            // A page that refuses to be left keeps the keyboard's page too.
            sheet.SetActivePage(2);
            third.valid = false;
            QTest::keyClick(&sheet, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(sheet.GetActiveIndex(), 2);
            third.valid = true;
            sheet.PressButton(mfc::PSBTN_CANCEL);
        });
        sheet.DoModal();
        mfc::SetDialogRunner({});
    }
}

// A sheet set inside another window is a part of it: Escape in its page and
// its own OK or Cancel leave it shown; inside a dialog Escape is that
// dialog's Cancel, inside a document's window it closes nothing.
TEST(PropertySheetTest, ASheetSetInAnotherWindowStaysAndLeavesEscapeToThatWindow)
{
    for (const bool inDialog : {false, true}) {
        SCOPED_TRACE(inDialog ? "in a dialog" : "in a window");
        mfc::CDialog dialog;
        QWidget window;
        // Both hosts are made in each round, but the sheet is placed in just one of them. The
        // sheet is created as its child and added to its layout, and never gets a DoModal call of
        // its own.
        QWidget* host = inDialog ? static_cast<QWidget*>(&dialog) : &window;
        auto* layout = new QVBoxLayout(host);
        mfc::CPropertySheet sheet("Sheet", host);
        FieldsPage page(false);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create(0, host));
        layout->addWidget(&sheet);
        bool ended = false;
        // Called through dialog.DoModal in the first branch below. The round with the plain window
        // runs no modal dialog, so it sends its keys directly.
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            ASSERT_TRUE(sheet.isVisible());
            page.first->setFocus();
            QTest::keyClick(page.first, Qt::Key_Escape);
            // The dialog has been closed by Escape at this point, so isVisible would be false for
            // its children whatever had happened to them. isVisibleTo leaves the dialog's own
            // state out and shows whether the sheet or the page was hidden by itself.
            EXPECT_TRUE(sheet.isVisibleTo(&dialog)) << "Escape took the sheet away";
            EXPECT_TRUE(page.isVisibleTo(&dialog));
            // Remembered for the check after DoModal. It also proves that the runner was called,
            // since ended would otherwise keep its starting value of false.
            ended = !dialog.isVisible();
            EXPECT_EQ(dialog.GetModalResult(), mfc::IDCANCEL) << "Escape is not the dialog's Cancel";
        });
        if (inDialog) {
            dialog.DoModal();
            EXPECT_TRUE(ended);
        } else {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            page.first->setFocus();
            QTest::keyClick(page.first, Qt::Key_Escape);
            EXPECT_TRUE(sheet.isVisible()) << "Escape took the sheet away";
            EXPECT_TRUE(page.isVisible());
            // The sheet's own buttons end nothing either.
            sheet.PressButton(mfc::PSBTN_CANCEL);
            EXPECT_TRUE(sheet.isVisible());
            sheet.PressButton(mfc::PSBTN_OK);
            EXPECT_TRUE(sheet.isVisible());
        }
        mfc::SetDialogRunner({});
        sheet.RemovePage(&page);
        // A Qt parent deletes the children it still has, and this sheet is a local. It is taken
        // out of its host so that it has one owner, the scope, and the page is removed from the
        // sheet before that.
        sheet.setParent(nullptr);
    }
}

// A message box whose text is short is still wide enough for its own title.
TEST(MessageBoxTest, ANarrowBoxShowsItsTitleWhole)
{
    // With no handler set, ShowMessageBox opens a real box, which this test needs in order to
    // measure it.
    mfc::SetMessageBoxHandler({});
    const QString title = QStringLiteral("Korvana Pro - Database Administration");
    int width = 0;
    int needed = 0;
    // ShowMessageBox blocks until the box is closed, so the measuring has to be started
    // beforehand. The zero timer fires within the box's own event loop, finds the box as the
    // active modal widget, and closes it so that the call can return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::qWait(50);
        width = box->width();
        needed = box->fontMetrics().horizontalAdvance(title);
        box->close();
    });
    mfc::MessageBoxRequest request;
    request.caption = title.toStdString();
    request.text = "Done.";
    request.style = mfc::MB_OK;
    mfc::ShowMessageBox(request);
    // Stays 0 if the timer's work did not reach the measurement, so this guards the comparison
    // below from passing with nothing measured. That comparison asks for four line heights beyond
    // the title's own width.
    EXPECT_GT(needed, 0);
    EXPECT_GE(width, needed + QFontMetrics(QApplication::font()).height() * 4) << "the title is cut";
}

// A box whose text is taller than the screen (the print question of a
// recipe of 200 items) fits the screen: its text, unchanged, scrolls, and its
// buttons and check box are on the screen, where a click answers. A short
// text is shown as it was, without a scrolling area. The box ran off the
// bottom of the screen, its buttons out of reach.
TEST(MessageBoxTest, ATextTallerThanTheScreenScrollsAndTheButtonsStayOnIt)
{
    mfc::SetMessageBoxHandler({});
    std::string tall = "The ingredient statement prints names its foods do not give:";
    // One line for each of 150 items between an opening sentence and a closing question, so the
    // text has more than 150 lines.
    for (int i = 1; i <= 150; ++i)
        tall += "\nItem " + std::to_string(i) + " has no name.";
    tall += "\n\nPrint anyway?";
    const struct
    {
        const char* name;
        std::string text;
        std::string checkText;
        bool scrolls;
    } cases[] = {
        {"short", "Print anyway?", "", false},
        {"taller than the screen", tall, "", true},
        {"taller than the screen, with a check box", tall, "Do not ask again", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The available area leaves out parts of the screen taken by panels or docks, so a box
        // inside it is not covered by them.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::qWait(50);
            // Saves a picture of the box when the environment variable names a folder, and changes
            // nothing in the checks. Both tall cases write the same file name, so the later one,
            // with the check box, remains.
            if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty() && c.scrolls)
                box->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/message-box-tall.png"));
            // Zero-width spaces (U+200B) are removed before the comparison. They take no room on
            // the screen, so a text that differs by them alone reads the same to the user.
            EXPECT_EQ(box->text().remove(QChar(0x200B)).toStdString(), c.text) << "the text is unchanged";
            EXPECT_EQ(box->findChild<QScrollArea*>() != nullptr, c.scrolls);
            EXPECT_TRUE(area.contains(box->frameGeometry()))
                << box->frameGeometry().height() << " in " << area.height();
            QWidgetList parts;
            for (QAbstractButton* button : box->buttons())
                parts.push_back(button);
            if (box->checkBox() != nullptr)
                parts.push_back(box->checkBox());
            // The style gives two buttons, Yes and No. A case with a check text adds the check box
            // as a third part, and its absence is checked by the same count.
            EXPECT_EQ(parts.size(), c.checkText.empty() ? 2 : 3);
            for (QWidget* part : parts) {
                // A part's own geometry is relative to its parent, so it is turned into screen
                // coordinates before it is compared with the screen's area.
                const QRect onScreen(part->mapToGlobal(QPoint(0, 0)), part->size());
                EXPECT_TRUE(part->isVisible());
                EXPECT_TRUE(area.contains(onScreen)) << part->metaObject()->className();
            }
            // The click goes 5 pixels from the left edge at half the height, onto the box's mark.
            // A check box can be stretched wider than its label, and a click in the middle could
            // then fall where it does not respond.
            if (box->checkBox() != nullptr)
                QTest::mouseClick(box->checkBox(), Qt::LeftButton, {},
                                  QPoint(5, box->checkBox()->height() / 2));
            // Read before the click on No, because that click closes the box.
            checked = box->checkBox() != nullptr && box->checkBox()->isChecked();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        mfc::MessageBoxRequest request;
        request.caption = "Korvana";
        request.text = c.text;
        request.checkText = c.checkText;
        request.style = mfc::MB_YESNO | mfc::MB_ICONQUESTION;
        EXPECT_EQ(mfc::ShowMessageBox(request), mfc::IDNO) << "the No button answers";
        // The state of the check box comes back in the request that was passed in, so the caller
        // sees it next to the returned button id.
        EXPECT_EQ(request.checked, !c.checkText.empty());
        EXPECT_EQ(checked, !c.checkText.empty());
    }
}

// ---- Window placement ----------------------------------------------------------

TEST(WindowPlacementTest, ReadingAndRestoringGivesTheSameWindow)
{
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    window.show();
    const mfc::WINDOWPLACEMENT placement = mfc::GetWindowPlacement(&window);
    EXPECT_EQ(placement.showCmd, mfc::SW_SHOWNORMAL);
    // The right and bottom values lie just past the window, so their difference is the width and
    // the height themselves. QRect::right() is one less than that, which matters where rectangles
    // are converted.
    EXPECT_EQ(placement.right - placement.left, 300);
    EXPECT_EQ(placement.bottom - placement.top, 200);

    QWidget other;
    ASSERT_TRUE(mfc::SetWindowPlacement(&other, placement));
    EXPECT_EQ(other.geometry(), window.geometry());
    // Reading back from the second window must give the same placement in all its fields, so
    // storing and restoring repeatedly does not make a window drift.
    EXPECT_EQ(mfc::GetWindowPlacement(&other), placement);

    mfc::WINDOWPLACEMENT maximised = placement;
    maximised.showCmd = mfc::SW_SHOWMAXIMIZED;
    ASSERT_TRUE(mfc::SetWindowPlacement(&other, maximised));
    EXPECT_TRUE(other.isMaximized());
    // A maximised window covers the screen, yet the placement still reports the 300 by 200
    // rectangle it returns to. Storing the maximised size instead would lose the size to restore.
    EXPECT_EQ(mfc::GetWindowPlacement(&other), maximised) << "the normal rectangle is kept while maximised";

    mfc::WINDOWPLACEMENT reversed = placement;
    // One less than left makes the width negative. Such a placement is refused with false instead
    // of being corrected.
    reversed.right = reversed.left - 1;
    EXPECT_FALSE(mfc::SetWindowPlacement(&other, reversed));
}

TEST(WindowPlacementTest, AStoredPlacementOpensInsideTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Limited to the screen so that the first three rectangles can fit on a small one as well,
    // where only their position has to be corrected.
    const int w = std::min(300, area.width());
    const int h = std::min(200, area.height());
    // Stored on a wider screen, beyond each edge, and larger than the screen.
    const QRect stored[] = {
        QRect(area.right() - 47, area.top() + 10, w, h),
        QRect(area.left() - 500, area.top() - 400, w, h),
        QRect(area.left() + 10, area.bottom() + 100, w, h),
        QRect(area.left() - 10, area.top() - 10, area.width() * 2, area.height() * 2),
    };
    for (const QRect& rect : stored) {
        SCOPED_TRACE(::testing::Message()
                     << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height());
        QWidget window;
        mfc::WINDOWPLACEMENT placement;
        placement.left = rect.left();
        placement.top = rect.top();
        // Computed from the left and the width, since QRect::right() would give one pixel less and
        // the window would shrink by that much.
        placement.right = rect.left() + rect.width();
        placement.bottom = rect.top() + rect.height();
        placement.showCmd = mfc::SW_SHOWNORMAL;
        ASSERT_TRUE(mfc::SetWindowPlacement(&window, placement));
        // frameGeometry includes the title bar and borders where the platform draws them, so those
        // must lie on the screen too, not merely the content.
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
        // Moved whole, unless it is larger than the screen.
        if (rect.width() < area.width() - 20 && rect.height() < area.height() - 20) {
            // The 20 pixels in the condition leave room for the frame around the content. A window
            // that fits with them must keep its stored size and be moved only.
            EXPECT_EQ(window.size(), rect.size());
        }
    }
    // A window inside another that is shown stands inside it, moved whole
    // while it fits (stored under a larger main window, its bottom stood
    // off the screen).
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    // The parent is 400 by 300. A left of -20 is moved to 0. A top of 250 with height 120 would
    // end at 370, so the top becomes 300 - 120 = 180. A height of 500 is cut to 300 and the top
    // set to 0. The last one fits and stays as it was.
    const struct
    {
        QRect stored;
        QRect placed;
    } inside[] = {{QRect(-20, 5, 100, 100), QRect(0, 5, 100, 100)},
                  {QRect(30, 250, 200, 120), QRect(30, 180, 200, 120)},
                  {QRect(10, 10, 120, 500), QRect(10, 0, 120, 300)},
                  {QRect(20, 30, 100, 100), QRect(20, 30, 100, 100)}};
    for (const auto& c : inside) {
        QWidget child(&parent);
        mfc::WINDOWPLACEMENT inner;
        inner.left = c.stored.left();
        inner.top = c.stored.top();
        inner.right = c.stored.left() + c.stored.width();
        inner.bottom = c.stored.top() + c.stored.height();
        ASSERT_TRUE(mfc::SetWindowPlacement(&child, inner));
        EXPECT_EQ(child.geometry(), c.placed) << c.stored.y();
    }
}

// ---- Where a new window opens ---------------------------------------------------

TEST(ChildFramePlacement, ANewWindowIsCascadedAndGrowsToShowItsContentWholeInsideTheArea)
{
    mfc::CMDIFrameWnd frame;
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // Child windows are placed in the coordinates of the viewport, so the area starts at 0, 0 and
    // takes just the viewport's size, not the size of the whole frame.
    const QRect area(QPoint(0, 0), frame.MDIClient()->viewport()->size());
    // Opens a child window whose content cannot be narrower than the given width. The child is
    // handed to the frame before it has content, so its first size cannot take the content into
    // account and has to be corrected afterwards.
    const auto open = [&frame](int minimumWidth) {
        auto* child = new mfc::CMDIChildWnd;
        frame.AddChildFrame(child);
        // The content comes after the placement, as a report window's panes do.
        auto* content = new QWidget;
        auto* wide = new QWidget(content);
        wide->setMinimumSize(minimumWidth, 50);
        (new QVBoxLayout(content))->addWidget(wide);
        child->setWidget(content);
        child->show();
        // Lets the pending layout and resize events run, so that the sizes read by the checks are
        // the final ones.
        QTest::qWait(20);
        return child;
    };
    mfc::CMDIChildWnd* first = open(100);
    // Leaves at most 40 pixels to spare. With an area 1000 wide the content asks for 960, so a
    // window that has been moved right by the cascade has to grow and still end inside the area.
    mfc::CMDIChildWnd* second = open(area.width() - 40);
    EXPECT_NE(second->pos(), first->pos()) << "cascaded, not on top of the first";
    EXPECT_GE(second->width(), area.width() - 40) << "as wide as its content";
    EXPECT_TRUE(area.contains(second->geometry()));
    // Asks for twice the width that exists. The content's wish gives way to the area here, and the
    // window ends up exactly as wide as the area.
    mfc::CMDIChildWnd* third = open(area.width() * 2);
    EXPECT_EQ(third->width(), area.width()) << "never wider than the area";
    EXPECT_TRUE(area.contains(third->geometry()));
    EXPECT_LT(first->width(), area.width() - 40) << "a window its content fits keeps the cascade's size";
}

} // namespace

// ---- The main window's caption -----------------------------------------------

TEST_F(FrameworkTest, MainCaptionFollowsTheActiveChildFrame)
{
    // Deferred deletes are sent by hand, then the ordinary events run, since processEvents does
    // not by itself carry out such deletes here. Repeated because handling one round can post the
    // next.
    auto settle = [] {
        // Closed frames go as the event loop deletes them.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    mainFrame.resize(800, 600);
    mainFrame.show();
    mainFrame.SetTitle("Program");
    CDocument* second = app.OpenDocumentFile("/tmp/sauce.tst");
    ASSERT_NE(second, nullptr);
    auto frameOf = [](CDocument* doc) {
        return dynamic_cast<CMDIChildWnd*>(doc->GetViews().front()->GetParentFrame());
    };
    CMDIChildWnd* first = frameOf(document);
    CMDIChildWnd* other = frameOf(second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    // The window texts are made different from the document titles "recipe.tst" and "sauce.tst",
    // so the caption shows which of the two it was built from.
    first->SetWindowText("Recipe: recipe");
    other->SetWindowText("Recipe: sauce");

    struct Step
    {
        const char* name;
        std::function<void()> act;
        QString caption;
    };
    // The steps share one main window and must keep their order: the renaming is seen in the
    // caption because the window is still maximised from the step before. A normal child adds its
    // document's title after the program's, a maximised one its own window text in brackets, and
    // with no child left the program's title stands alone.
    const std::vector<Step> steps = {
        {"first in front", [&] { first->ActivateFrame(); }, "Program - recipe.tst"},
        {"other in front", [&] { other->ActivateFrame(); }, "Program - sauce.tst"},
        {"maximised", [&] { other->showMaximized(); }, "Program - [Recipe: sauce]"},
        {"maximised, renamed", [&] { other->SetWindowText("Recipe: sauce *"); },
         "Program - [Recipe: sauce *]"},
        {"restored", [&] { other->showNormal(); }, "Program - sauce.tst"},
        {"back to the first", [&] { first->ActivateFrame(); }, "Program - recipe.tst"},
        {"all closed",
         [&] {
             // Closes both documents with their frames. The pointers document, second, first and
             // other are not used after this step, which has to remain the last.
             second->OnCloseDocument();
             document->OnCloseDocument();
         },
         "Program"},
    };
    for (const Step& step : steps) {
        step.act();
        settle();
        EXPECT_EQ(mainFrame.windowTitle().toStdString(), step.caption.toStdString()) << step.name;
    }
    mainFrame.hide();
}

// ---- Accelerators of templates -------------------------------------------------

TEST_F(FrameworkTest, ActiveTemplateAcceleratorsReplaceTheMainWindows)
{
    constexpr int kMainTable = 900;
    // Ctrl+D is in both tables with different commands. The entry in the log, "document" or
    // "application", therefore tells which table was used.
    mfc::RegisterAcceleratorTable(kMainTable,
                                  {{QKeyCombination(Qt::ControlModifier, Qt::Key_M), kMainFrameCommand},
                                   {QKeyCombination(Qt::ControlModifier, Qt::Key_D), kBaseAppCommand}});
    // Registered under the template's own resource id, which is how the main frame finds the table
    // while a document of that template is active.
    mfc::RegisterAcceleratorTable(docTemplate->GetResourceId(),
                                  {{QKeyCombination(Qt::ControlModifier, Qt::Key_D), kDocumentCommand},
                                   {QKeyCombination(Qt::ControlModifier, Qt::Key_N), kNobodyCommand}});
    mainFrame.LoadAccelTable(kMainTable);
    CView* view = document->GetViews().front();
    // An edit inside the view stands for a control the user is typing in. The keys are sent to it,
    // so they have to be caught on their way before it sees them.
    auto* edit = new QLineEdit(view);

    EXPECT_EQ(mainFrame.GetActiveAccelTableId(), docTemplate->GetResourceId());
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(g_handled, std::vector<std::string>{"document"}) << "the document's template table is in force";
    QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
    // Ctrl+M is found in the main table alone and Ctrl+N leads to the id nobody handles. Neither
    // adds to the log, so its size remains 1 from Ctrl+D.
    QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(g_handled.size(), 1u) << "the main table is not consulted; a disabled command does not run";
    EXPECT_TRUE(edit->text().isEmpty()) << "translated keys never reach the control";

    // Without a table for the template, the main window's own table applies again, and Ctrl+M now
    // reaches "main frame" from the same field.
    mfc::UnregisterAcceleratorTable(docTemplate->GetResourceId());
    EXPECT_EQ(mainFrame.GetActiveAccelTableId(), kMainTable);
    QTest::keyClick(edit, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(g_handled.back(), "main frame");
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), "x") << "other keys reach the control";
    // The tables are registered for the whole process, so they are removed to keep later tests
    // from meeting them.
    mfc::UnregisterAcceleratorTable(kMainTable);
}

// A field that cannot be typed into is drawn on the window's colour, not the
// white of one that takes typing, through every change of its state and of
// the program's colours.
TEST(ReadOnlyFieldLook, AReadOnlyFieldLooksSoAndAnEditableOneDoesNot)
{
    mfc::InstallReadOnlyFieldLook();
    // Kept for comparison and to put back at the end, because the palette set below applies to the
    // whole application.
    const QPalette own = QApplication::palette();
    QWidget window;
    auto* line = new QLineEdit(&window);
    auto* text = new QPlainTextEdit(&window);
    line->setReadOnly(true);
    text->setReadOnly(true);
    window.show();
    QApplication::processEvents();
    const auto base = [](QWidget* field) { return field->palette().color(QPalette::Active, QPalette::Base); };
    const QColor windowColour = own.color(QPalette::Active, QPalette::Window);
    // The checks compare the window colour with the field colour and would prove nothing if the
    // two were equal, so the test stops in that case.
    ASSERT_NE(windowColour, own.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(base(line), windowColour);
    EXPECT_EQ(base(text), windowColour);
    line->setReadOnly(false);
    EXPECT_EQ(base(line), own.color(QPalette::Active, QPalette::Base)) << "an editable field is white again";
    // Colours of another look: the read-only field follows them.
    QPalette skin = own;
    skin.setColor(QPalette::Window, QColor(0x20, 0x30, 0x40));
    skin.setColor(QPalette::Base, QColor(0x50, 0x60, 0x70));
    QApplication::setPalette(skin);
    QApplication::processEvents();
    EXPECT_EQ(base(text), QColor(0x20, 0x30, 0x40));
    EXPECT_EQ(base(line), QColor(0x50, 0x60, 0x70));
    QApplication::setPalette(own);
}

// A whole-number field refuses "." aloud and says what it takes: "0.01"
// typed into a tolerance became "001" without a word.
TEST(FieldRules, ACharacterTheRuleDropsBeepsAndTheTipSaysWhatTheFieldTakes)
{
    mfc::InstallTextLimitSignals();
    QWidget window;
    auto* tolerance = new QLineEdit(&window);
    // The validator has the field as its parent and is deleted with it. Its range, 0 to 100, is
    // also what the tip below puts into words.
    tolerance->setValidator(new QIntValidator(0, 100, tolerance));
    window.show();
    tolerance->setFocus();
    // The counter runs on through the whole process, so the test compares it with its value from
    // before the typing and not with a fixed number.
    const int before = mfc::BeepsSoFar();
    // The characters go in one by one. "0" is taken, "." is refused with a beep, and "0" and "1"
    // are taken, which leaves "001" and one beep more than before.
    QTest::keyClicks(tolerance, QStringLiteral("0.01"));
    EXPECT_EQ(mfc::BeepsSoFar(), before + 1) << "the dot, and only the dot";
    EXPECT_EQ(tolerance->text(), QStringLiteral("001"));
    EXPECT_EQ(mfc::TextLimitToolTip(tolerance), QStringLiteral("A whole number from 0 to 100."));
}

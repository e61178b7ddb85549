// The application's services outside the documents: the search for callers
// without a search window, the walk over menus, moves of the main window
// passed to the views, the printer labels are measured for, and the volume's
// number.

#include "tests/app/AppEnvironment.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/MainWindowHelpAndDrops.h"
#include "app/ReportsMenuExport.h"
#include "app/UlvoDialog.h"
#include "app/UlvoMainFrame.h"
#include "app/UlvoView.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/ProxyBaseFood.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/gdi/DC.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMoveEvent>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs the application object against a small fixture database, a private settings folder and
// recorders in place of message boxes, and checks what its services answer. The AppServices tests
// take it through InitInstance and a real main window, while the printer and label tests only
// construct it and call it directly. CServicesApp replaces the start-up steps that would look for
// another instance, show a splash screen or choose a database. The printer finder, the print
// dialog runner and the help display are set from outside for the whole program, so whoever sets
// one also puts it back.
class CServicesApp : public CKorvanaApp
{
public:
    // Has to be filled before InitInstance, because ConnectToDatabase below passes it on as it
    // stands.
    std::wstring connection;
    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    // Ignores its argument. Only a result of 1 from ConnectWithString counts as connected; every
    // other number becomes false.
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

// Counts the move events a widget receives and keeps the last position.
class MoveRecorder : public QObject
{
public:
    int moves = 0;
    QPoint last;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move) {
            ++moves;
            // pos() is the new position carried by the event, not the old one.
            last = static_cast<QMoveEvent*>(event)->pos();
        }
        // False lets the event go on to the widget, so the recorder watches a view without
        // changing what it does.
        return false;
    }
};

// A PDF printer on US Letter with quarter-inch margins at 1200 dots per inch.
std::unique_ptr<QPrinter> LetterPdfPrinter(const QString& file, QPageLayout::Orientation orientation)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Writing to a PDF file makes the tests independent of the printers installed on the machine.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(1200);
    // The orientation decides which side counts as the width: 8.5 inches upright is 10200 dots, 11
    // inches in landscape is 13200. The print setup test tells the two layouts apart by these
    // numbers.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), orientation,
                                       QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    return printer;
}

} // namespace

class AppServices : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The return inside the base class ends only the base's own SetUp, so a skip has to be
        // asked for again here. env_ and app_ then stay null, which TearDown allows for.
        if (IsSkipped())
            return;
        conn_ = Connect();
        // The tables must be in place before the application starts, since it opens this same
        // database through its own connection string.
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        // Comes after the environment, which has by then pointed the settings folder at its own,
        // and before InitInstance, which needs the file at start-up.
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CServicesApp>();
        app_->connection = Database().ConnectionString();
        // On failure the first recorded message box is printed, as it is likely to hold the reason
        // the start was refused.
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        // Errors reported during the start are dropped so that a test sees its own. The messages
        // are kept, so a test that counts them without clearing first also relies on a start
        // without message boxes.
        env_->errors.clear();
    }
    void TearDown() override
    {
        // Also reached after a skipped or failed SetUp, so each part is checked before it is used.
        if (app_ != nullptr) {
            // Any question the closing window asks from here on is answered with No.
            env_->messageAnswer = mfc::IDNO;
            if (QWidget* window = app_->GetMainWidget()) {
                window->close();
                // Lets the work queued by the close run while the window and the application still
                // exist.
                QApplication::processEvents();
                delete window;
                // The window has just been deleted, so the application must not find the old
                // pointer during ExitInstance.
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        // The environment goes after the application, because it takes away the folders, handlers
        // and variables the application has been running with. The connection follows, ahead of
        // the base class's own clean-up.
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }
    // Returns the primary key of the row with this UlvoCode, or -1 if there is none. Callers test
    // for a result above 0 before they use it as a key.
    long MakerFoodKey(int makerCode)
    {
        _RecordsetPtr rs =
            conn_->Execute(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = " +
                               std::to_wstring(makerCode),
                           nullptr, 0);
        if (rs == nullptr || rs->GetEndOfFile())
            return -1;
        std::int64_t value = -1;
        rs->GetValue(L"N").ToInt64(value);
        return static_cast<long>(value);
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CServicesApp> app_;
};

// Sends requests straight to SearchItems and compares three separate results: the return value,
// the error text and the items found. The first two rows look for the same word among different
// kinds of item. Butter is an ingredient and not a recipe, so the second search succeeds without
// finding it.
TEST_P(AppServices, SearchItemsFindsByNameAndKeepsTheSearchsReason)
{
    struct Case
    {
        int mode;
        int kinds;
        std::string text;
        // Kept apart from findsButter because a search without a match still answers true; false
        // means that the request itself could not be carried out, as with 12a.
        bool answer;
        bool findsButter;
        std::string error;
    } cases[] = {
        {0, kSearchIngredients, "butter", true, true, ""},
        {0, kSearchRecipes, "butter", true, false, ""},
        {2, kSearchIngredients, "12a", false, false, "12a is not a valid Ulvo code "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.mode) + " " + std::to_string(c.kinds));
        // A new list and request for each row, so neither hits nor an error text carry over from
        // the row before.
        CProxyBaseFoodList found;
        CItemSearchRequest request;
        request.searchMode = c.mode;
        request.itemKindBits = c.kinds;
        request.name = c.text;
        request.connection = conn_;
        request.results = &found;
        EXPECT_EQ(app_->SearchItems(request), c.answer);
        EXPECT_EQ(request.errorMessage, c.error);
        bool butter = false;
        for (int i = 0; i < found.GetCount(); ++i) {
            CProxyBaseFood proxy;
            ASSERT_TRUE(found.GetAt(i, proxy));
            // One hit is enough, and later names cannot undo it. Case is ignored because the
            // stored names may be capitalised, as in "Butter, salted".
            butter =
                butter || QString::fromStdString(proxy.GetName()).contains("butter", Qt::CaseInsensitive);
        }
        EXPECT_EQ(butter, c.findsButter);
    }
    // Has neither a connection nor a list for the results. The search must refuse it and say why.
    CItemSearchRequest unconnected;
    unconnected.name = "butter";
    EXPECT_FALSE(app_->SearchItems(unconnected));
    EXPECT_FALSE(unconnected.errorMessage.empty());
}

// Opens two documents, hangs a recorder on each of their views and then sends move events to the
// frames. The first event goes to the main window and must reach every view once; the second goes
// to one document window and must reach its active view alone.
TEST_P(AppServices, MovesOfTheMainWindowReachEveryViewOfEveryDocument)
{
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(butter, 0);
    std::vector<long> keys = {butter};
    // Tries the codes 1002 to 1099 until a second food turns up. A code missing from the fixture
    // data gives -1 and is passed over, so the test does not depend on which codes are present.
    for (int code = 1002; code < 1100 && keys.size() < 2; ++code)
        if (const long key = MakerFoodKey(code); key > 0)
            keys.push_back(key);
    ASSERT_EQ(keys.size(), 2U);
    // Keyed by view so that the active one can be picked out later. The recorders are held by
    // pointer because a QObject can be neither copied nor moved.
    std::map<mfc::CView*, std::unique_ptr<MoveRecorder>> recorders;
    for (const long key : keys) {
        CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 1));
        ASSERT_NE(document, nullptr);
        for (mfc::CView* view : document->GetViews()) {
            auto recorder = std::make_unique<MoveRecorder>();
            view->installEventFilter(recorder.get());
            recorders[view] = std::move(recorder);
        }
    }
    ASSERT_GE(recorders.size(), 2U);
    // The main window moved as the system tells it.
    QMoveEvent moved(QPoint(40, 55), QPoint(0, 0));
    // sendEvent delivers before it returns, so the counts can be read at once. The window itself
    // stays where it is; only the notice of a move is sent.
    QApplication::sendEvent(app_->GetMainWidget(), &moved);
    for (auto& [view, recorder] : recorders) {
        // Exactly one: a stray move after the recorder was installed, or a view told twice, would
        // show here.
        EXPECT_EQ(recorder->moves, 1);
        EXPECT_EQ(recorder->last, QPoint(40, 55));
    }
    // A document window's move reaches its active view only.
    mfc::CView* active = app_->GetActiveView();
    ASSERT_NE(active, nullptr);
    auto* childFrame = dynamic_cast<CChildFrame*>(active->GetParentFrame());
    ASSERT_NE(childFrame, nullptr);
    QMoveEvent childMoved(QPoint(7, 9), QPoint(0, 0));
    QApplication::sendEvent(childFrame, &childMoved);
    for (auto& [view, recorder] : recorders) {
        // The counts run on from the first event, so the active view stands at 2 and the others
        // stay at 1.
        EXPECT_EQ(recorder->moves, view == active ? 2 : 1);
        if (view == active) {
            EXPECT_EQ(recorder->last, QPoint(7, 9));
        }
        view->removeEventFilter(recorder.get());
    }
}

// Asks for commands that sit in different menus and checks the answer in two ways. The returned
// bar and position must lead to a control with the command's number, and the bar must be the popup
// of the control with the expected caption.
TEST_P(AppServices, FindMenuItemSearchesSubmenusDepthFirst)
{
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    CXTPCommandBar* menuBar = frame->GetCommandBars()->GetMenuBar();
    ASSERT_NE(menuBar, nullptr);
    struct Case
    {
        int command;
        const char* menu; // the caption of the control that opens the holding menu
    } cases[] = {
        {shell::ID_HELP_TOPICS, "&Help"},
        {shell::ID_DATABASE_MODIFY, "&Database"},
        {shell::ID_DELETE_RECIPE, "&Delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        int position = -1;
        // position comes back as the index within the returned bar, not within the menu bar where
        // the search began.
        CXTPCommandBar* holder = CUlvoApp::FindMenuItem(menuBar, c.command, position);
        ASSERT_NE(holder, nullptr);
        ASSERT_GE(position, 0);
        EXPECT_EQ(holder->GetControls()->GetAt(position)->GetID(), c.command);
        // The holder is the popup of the control with the caption.
        CXTPControl* opener = nullptr;
        // A std::function rather than auto, since the lambda has to call itself by name. Setting
        // opener ends the loops at every level.
        std::function<void(CXTPCommandBar*)> walk = [&](CXTPCommandBar* bar) {
            for (int i = 0; i < bar->GetControls()->GetCount() && opener == nullptr; ++i) {
                CXTPControl* control = bar->GetControls()->GetAt(i);
                if (control->GetCommandBar() == holder)
                    opener = control;
                else if (control->GetCommandBar() != nullptr)
                    walk(control->GetCommandBar());
            }
        };
        walk(menuBar);
        ASSERT_NE(opener, nullptr);
        EXPECT_EQ(opener->GetCaption(), QString::fromLatin1(c.menu));
    }
    int position = 7;
    // Number 1 belongs to no menu entry, and the next line passes no bar at all. Both give null;
    // what position holds afterwards is not checked.
    EXPECT_EQ(CUlvoApp::FindMenuItem(menuBar, 1, position), nullptr);
    EXPECT_EQ(CUlvoApp::FindMenuItem(nullptr, shell::ID_HELP_TOPICS, position), nullptr);
}

// Drops a recipe file, a text file and a folder on the main window in one go, with the drag and
// drop events Qt would send. The recipe must open as a document and the other two must be named in
// a single message. Later calls go to OpenDroppedFiles directly to check its count and its wording
// for one file.
TEST_P(AppServices, FilesDroppedOnTheMainWindowOpenExchangeFilesAndOthersAreRefused)
{
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(butter, 0);
    // The recipe's one ingredient carries the key just looked up, so it refers to a food that
    // exists in this database.
    const std::string recipe =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" programVersion=\"9.4.0\">"
        "<recipe description=\"Dropped Soup\" primaryKey=\"2000901\"><Yield yieldKey=\"1\" "
        "cookedYield=\"100\" "
        "percentRefuse=\"0\"><measure quantity=\"1\" measureKey=\"31\" gramWeight=\"250\"/></Yield>"
        "<RecipeItem ItemName=\"Butter, salted\" itemKey=\"" +
        std::to_string(butter) +
        "\" itemYieldKey=\"1\" itemDataType=\"1\" itemQuantity=\"10\" itemMeasureKey=\"8\"/>"
        "</recipe></data>\n";
    const QString soup = QString::fromStdString(env_->Path("soup.qvx"));
    const QString notes = QString::fromStdString(env_->Path("notes.txt"));
    for (const auto& [path, text] : {std::pair{soup, recipe}, std::pair{notes, std::string("notes")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    // The environment has already created this folder, so the drop includes a path that exists but
    // is not a file.
    const QString folder = QString::fromStdString(env_->Path("program"));

    QWidget* window = app_->GetMainWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->acceptDrops());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(soup), QUrl::fromLocalFile(notes), QUrl::fromLocalFile(folder)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    // The drag is accepted although two of the three paths cannot be opened; the sorting out comes
    // with the drop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The files open once the drop has finished.
    EXPECT_EQ(app_->CountOpenDocuments(), 0);
    // Runs the opening that the drop handler left for the event loop. Without this the count would
    // still be 0.
    QApplication::processEvents();

    ASSERT_EQ(app_->CountOpenDocuments(), 1);
    auto* document = dynamic_cast<CBaseFoodDocument*>(app_->GetOpenDocuments().front());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetItemName(), "Dropped Soup");
    // One message for both refused paths, so the user has one box to close however many files were
    // dropped.
    ASSERT_EQ(env_->messages.size(), 1U);
    const QString message = QString::fromStdString(env_->messages.front());
    EXPECT_TRUE(message.contains("These files cannot be opened here")) << env_->messages.front();
    EXPECT_TRUE(message.contains("notes.txt"));
    EXPECT_TRUE(message.contains("program"));
    EXPECT_FALSE(message.contains("soup.qvx"));

    // The same file dropped again brings its window forward; a lone refused
    // file is named alone.
    env_->messages.clear();
    // Returns 1 although no new document appears: a file that is already open counts as handled.
    EXPECT_EQ(shellwindow::OpenDroppedFiles({soup}), 1);
    EXPECT_EQ(app_->CountOpenDocuments(), 1);
    EXPECT_TRUE(env_->messages.empty());
    EXPECT_EQ(shellwindow::OpenDroppedFiles({notes}), 0);
    ASSERT_EQ(env_->messages.size(), 1U);
    // rfind with a start of 0 can match only at the beginning, so this checks how the message
    // starts. The wording is singular here, unlike the one for two paths above.
    EXPECT_EQ(env_->messages.front().rfind("This file cannot be opened here", 0), 0U);

    // Text that is not a file (a web address) is refused, not opened.
    QMimeData address;
    // The address ends like a recipe file, so a check of the ending alone would let it through.
    address.setUrls({QUrl("https://example.org/a.qvx")});
    EXPECT_FALSE(shellwindow::IsOpenableDroppedFile(address.urls().front().toString()));
}

// Records the topic numbers that would be shown and asks for help at two points on the screen,
// first by passing the point and then through the menu command, which has to find the pointer
// itself. A dialog answers with its template number, the main window's status bar with 0.
TEST_P(AppServices, ContextHelpShowsTheTopicOfTheWindowUnderThePointer)
{
    std::vector<int> topics;
    // The display writes into a local vector, which is why the last line of the test sets it back
    // to an empty one.
    CUlvoDialogHandler::SetHelpDisplay([&](int contextId) { topics.push_back(contextId); });
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    // The frame ends at x = 400 and the dialog begins at 450, so neither covers the other and each
    // point belongs to one window.
    frame->setGeometry(0, 0, 400, 300);
    constexpr int kTemplate = 1596;
    CUlvoDialog dialog(kTemplate);
    dialog.setGeometry(450, 100, 200, 150);
    dialog.show();
    // A window just shown may not be on the screen yet, and a look-up by screen position needs it
    // there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint overDialog = dialog.mapToGlobal(QPoint(100, 75));
    const QPoint overStatusBar = frame->statusBar()->mapToGlobal(frame->statusBar()->rect().center());

    struct Case
    {
        QPoint at;
        int topic;
    } cases[] = {{overDialog, kTemplate}, {overStatusBar, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        topics.clear();
        shellwindow::ShowContextHelpAt(c.at, frame);
        EXPECT_EQ(topics, std::vector<int>{c.topic});
    }
    // The main window's context-help command asks the window under the pointer.
    const QPoint pointer = QCursor::pos();
    QCursor::setPos(overDialog);
    // Some platforms do not let a program move the pointer. Stopping here tells that case from a
    // wrong topic.
    ASSERT_EQ(QCursor::pos(), overDialog);
    topics.clear();
    EXPECT_TRUE(mfc::RouteCommand(frame, ID_HELP_CONTEXT));
    EXPECT_EQ(topics, std::vector<int>{kTemplate});
    // Puts the pointer back where the user or the next test had it.
    QCursor::setPos(pointer);
    dialog.hide();
    CUlvoDialogHandler::SetHelpDisplay({});
}

// Builds a Reports menu with the export entry in two forms, a plain command and a popup with
// destinations, and checks that one of them shows at a time. Which one depends on whether the
// active view is the first of its document.
TEST_P(AppServices, TheReportsMenuShowsTheExportThatFitsTheActiveView)
{
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    // A Reports menu as the document windows hold it.
    CXTPControls* menu =
        frame->GetCommandBars()->GetMenuBar()->GetControls()->GetAt(0)->GetCommandBar()->GetControls();
    // Borrows the first popup of the real menu bar and empties it, so that just the entries added
    // below are at work.
    menu->RemoveAll();
    menu->Add(toolkit::xtpControlButton, shell::ID_REPORTS_PLACEHOLDER, QStringLiteral("[Reports]"));
    CXTPControl* dialog = menu->Add(toolkit::xtpControlButton, shellmenus::ID_EXPORT_REPORT_DIALOG,
                                    QStringLiteral("E&xport Report..."));
    CXTPControl* popup = menu->Add(toolkit::xtpControlPopup, 0, QStringLiteral("E&xport Report"));
    popup->GetCommandBar()->GetControls()->Add(toolkit::xtpControlButton, ID_EXPORT_REPORT_TO_FILE,
                                               QStringLiteral("To &File..."));
    popup->GetCommandBar()->GetControls()->Add(toolkit::xtpControlButton, ID_EXPORT_REPORT_TO_CLIPBOARD,
                                               QStringLiteral("To &Clipboard..."));

    const long butter = MakerFoodKey(1001);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
    ASSERT_NE(document, nullptr);
    mfc::CView* first = document->GetViews().front();
    mfc::CView second;
    document->AddView(&second);
    EXPECT_TRUE(shellmenus::IsFirstViewOfItsDocument(first));
    EXPECT_FALSE(shellmenus::IsFirstViewOfItsDocument(&second));
    EXPECT_FALSE(shellmenus::IsFirstViewOfItsDocument(nullptr));
    // second is a local view while the document lives on until TearDown, so it has to be taken off
    // the list before the test ends.
    document->RemoveView(&second);

    // Goes back to true at the end, to show that an entry hidden in one round is shown again in
    // the next.
    for (const bool firstView : {true, false, true}) {
        SCOPED_TRACE(firstView);
        shellmenus::ShowReportExportEntries(*menu, firstView);
        EXPECT_EQ(dialog->IsVisible(), firstView);
        EXPECT_EQ(popup->IsVisible(), !firstView);
        // Whichever form is visible must open the group, or the separator would disappear along
        // with the hidden one.
        EXPECT_TRUE((firstView ? dialog : popup)->GetBeginGroup());
    }
    // The menu as it opens: the active window is the document's first view.
    popup->SetVisible(true);
    // The loop left the popup hidden, so the line above shows it again. Otherwise this call could
    // do nothing and the checks below would still pass.
    frame->FillReportsMenu(*menu);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_FALSE(popup->IsVisible());
}

// Asks the frame which kind of control it would create for a toolbar button. Export becomes a
// split button as long as m_directExport is 0, while the New and Open commands are split even when
// it is 1.
TEST_P(AppServices, TheExportButtonDropsDownItsDestinationsUnlessExportIsDirect)
{
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    CXTPCommandBar* standard = nullptr;
    for (int i = 0; i < frame->GetCommandBars()->GetCount(); ++i) {
        CXTPCommandBar* bar = frame->GetCommandBars()->GetAt(i);
        // The type has to be checked as well as the number, so that a bar of another kind with the
        // same number is not taken for the toolbar.
        if (bar->GetType() == toolkit::xtpBarTypeNormal && bar->GetBarID() == app_->GetMainMenuId())
            standard = bar;
    }
    ASSERT_NE(standard, nullptr);
    struct Case
    {
        int command;
        int directExport;
        bool split;
    } cases[] = {{shell::ID_EXPORT_REPORT, 0, true},
                 {shell::ID_EXPORT_REPORT, 1, false},
                 {shell::ID_FILE_NEW, 1, true},
                 {shell::ID_FILE_OPEN, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.directExport));
        app_->m_directExport = c.directExport;
        XTP_COMMANDBARS_CREATECONTROL request;
        request.nID = c.command;
        request.bToolBar = true;
        request.pCommandBar = standard;
        // The return value and the control type must agree: true goes with a split button, and
        // false leaves the request with some other type.
        EXPECT_EQ(frame->OnCreateControl(request), c.split);
        EXPECT_EQ(request.controlType == toolkit::xtpControlSplitButtonPopup, c.split);
    }
    app_->m_directExport = 0;
}

KORVANA_ON_BOTH_BACKENDS(AppServices);

// ---- The printer labels are measured for ------------------------------------------------------------

class MeasuringPrinter : public ::testing::Test
{
protected:
    // InitInstance is not called, so these tests have no database and no main window, and nothing
    // has been measured yet.
    void SetUp() override { app_ = std::make_unique<CServicesApp>(); }
    void TearDown() override
    {
        // The finder and the runner are not part of app_ and would outlast it. They hold
        // references to this fixture or to a test's locals, so both are cleared here.
        CUlvoApp::SetDefaultPrinterFinder({});
        mfc::SetPrintDialogRunner({});
        app_.reset();
        // Print Setup changed the program's printer.
        mfc::ResetAppPrinter();
    }
    QString PdfPath() const { return QString::fromStdString(env_.Path("printer.pdf")); }

    // Declared ahead of app_, so it is built first and destroyed last.
    CAppEnvironment env_;
    std::unique_ptr<CServicesApp> app_;
};

TEST_F(MeasuringPrinter, TheDefaultPrintersPageGivesTheMetrics)
{
    CUlvoApp::SetDefaultPrinterFinder([this] { return LetterPdfPrinter(PdfPath(), QPageLayout::Portrait); });
    double dpiX = 0, dpiY = 0, horzRes = 0, vertRes = 0, widthInches = 0, heightInches = 0;
    SIZE paper{};
    POINT offset{};
    // The first two arguments are a label's size in dots. At 1200 dots per inch, 2400 gives 2.0
    // inches and 600 gives 0.5.
    app_->GetPrinterPageMetrics(2400, 600, dpiX, dpiY, horzRes, vertRes, paper, offset, widthInches,
                                heightInches);
    EXPECT_TRUE(env_.messages.empty());
    ASSERT_NE(app_->GetMeasuringDC(), nullptr);
    EXPECT_TRUE(app_->GetMeasuringDC()->IsPrinting());
    EXPECT_DOUBLE_EQ(dpiX, 1200);
    EXPECT_DOUBLE_EQ(dpiY, 1200);
    // 8.5 and 11 inches at 1200 dots per inch.
    EXPECT_EQ(paper.cx, 10200);
    EXPECT_EQ(paper.cy, 13200);
    // A quarter-inch margin is 300 dots. Taken from both sides it leaves 10200 - 600 = 9600 across
    // and 13200 - 600 = 12600 down.
    EXPECT_EQ(offset.x, 300);
    EXPECT_EQ(offset.y, 300);
    EXPECT_DOUBLE_EQ(horzRes, 9600);
    EXPECT_DOUBLE_EQ(vertRes, 12600);
    EXPECT_DOUBLE_EQ(widthInches, 2.0);
    EXPECT_DOUBLE_EQ(heightInches, 0.5);
}

// With no default printer, the user gets one message and then the print setup. Cancel falls back
// on the screen for measuring, and OK uses the chosen printer. The same application goes through
// both rows, so a cancelled setup must not stop the next call from asking again.
TEST_F(MeasuringPrinter, WithoutAPrinterTheUserIsToldAndMayChooseOne)
{
    CUlvoApp::SetDefaultPrinterFinder([] { return std::unique_ptr<QPrinter>(); });
    struct Case
    {
        int answer;
        bool printing;
    } cases[] = {{mfc::IDCANCEL, false}, {mfc::IDOK, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        env_.messages.clear();
        int setups = 0;
        mfc::SetPrintDialogRunner([&](mfc::CPrintDialog& dialog, QPrinter* printer) {
            ++setups;
            EXPECT_TRUE(dialog.IsPrintSetupOnly());
            // Makes the offered printer one that can start without a device behind it.
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(PdfPath());
            return c.answer;
        });
        // The environment answers the message box with IDOK, and the setup follows.
        app_->PrepareMeasuringDC();
        ASSERT_EQ(env_.messages.size(), 1U);
        EXPECT_EQ(env_.messages.front(), LoadResourceString(IDS_NO_DEFAULT_PRINTER));
        EXPECT_EQ(setups, 1);
        // There must be something to measure with even after Cancel; IsPrinting tells the screen
        // from a printer.
        ASSERT_NE(app_->GetMeasuringDC(), nullptr);
        EXPECT_EQ(app_->GetMeasuringDC()->IsPrinting(), c.printing);
        double dpiX = 0, dpiY = 0, horzRes = 0, vertRes = 0, widthInches = 0, heightInches = 0;
        SIZE paper{};
        POINT offset{};
        app_->GetPrinterPageMetrics(100, 100, dpiX, dpiY, horzRes, vertRes, paper, offset, widthInches,
                                    heightInches);
        // The resolution depends on the screen or printer at hand, so no fixed number can be
        // expected. The width check at the end divides by whatever was measured.
        EXPECT_GT(dpiX, 0);
        if (!c.printing) {
            // The screen has no paper: its printable size stands for it.
            EXPECT_EQ(paper.cx, static_cast<int>(horzRes));
            EXPECT_EQ(paper.cy, static_cast<int>(vertRes));
            EXPECT_EQ(offset.x, 0);
            EXPECT_EQ(offset.y, 0);
        }
        EXPECT_DOUBLE_EQ(widthInches, 100 / dpiX);
    }
}

// A view laid out for the printer, counting how often it measured again.
class CPrinterMeasuredView : public mfc::CView, public CUlvoView
{
public:
    CPrinterMeasuredView() : CUlvoView(-1, false) {}
    std::string GetReportText(char) override { return {}; }
    void UpdateView() override {}
    // Counts the call in place of a new layout, which lets the test see who was told.
    void RefreshForPrinter() override { ++refreshes; }
    int refreshes = 0;
};

// Takes one application through four print setups in a row, each starting from what the one before
// left behind, and then checks on separate documents which views are told to measure again. The
// order of the rows matters: Cancel comes first, while there is still no measuring DC to be found.
TEST_F(MeasuringPrinter, PrintSetupMeasuresTheChosenPrinterAndTheOpenViewsFollow)
{
    CUlvoApp::SetDefaultPrinterFinder([this] { return LetterPdfPrinter(PdfPath(), QPageLayout::Portrait); });
    int changes = 0;
    app_->SetPrinterChangedHandler([&changes] { ++changes; });
    const struct
    {
        int answer;
        QPageLayout::Orientation orientation;
        // -1 marks the row that expects no measuring DC at all.
        int paperWidth;
        // The running total, not the changes of one row. It rises from 1 to 2 though the same
        // layout is chosen again, so each accepted setup counts as a change.
        int changes;
    } cases[] = {
        // Cancel measures nothing (the default printer stays unmeasured).
        {mfc::IDCANCEL, QPageLayout::Landscape, -1, 0},
        {mfc::IDOK, QPageLayout::Landscape, 13200, 1},
        // The dialog starts on the printer chosen before.
        {mfc::IDOK, QPageLayout::Landscape, 13200, 2},
        {mfc::IDOK, QPageLayout::Portrait, 10200, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changes);
        QPageLayout::Orientation shown = QPageLayout::Portrait;
        mfc::SetPrintDialogRunner([&](mfc::CPrintDialog& dialog, QPrinter* printer) {
            EXPECT_TRUE(dialog.IsPrintSetupOnly());
            // Read before the next line turns the page, so it holds the layout the dialog opened
            // with.
            shown = printer->pageLayout().orientation();
            printer->setPageOrientation(c.orientation);
            return c.answer;
        });
        app_->OnFilePrintSetup();
        EXPECT_EQ(changes, c.changes);
        if (c.changes == 2) {
            // The default printer is upright, so landscape can only have come from the choice made
            // in the row before.
            EXPECT_EQ(shown, QPageLayout::Landscape);
        }
        if (c.paperWidth < 0) {
            EXPECT_EQ(app_->GetMeasuringDC(), nullptr);
            continue;
        }
        ASSERT_NE(app_->GetMeasuringDC(), nullptr);
        EXPECT_EQ(app_->GetMeasuringDC()->GetDeviceCaps(gdi::PHYSICALWIDTH), c.paperWidth);
        // The program's printer, which every print job starts from, is the chosen one.
        EXPECT_EQ(mfc::AppPrinter().pageLayout().orientation(), c.orientation);
        EXPECT_EQ(mfc::AppPrinter().pageLayout().pageSize().id(), QPageSize::Letter);
    }

    // Every view of every document measures again; others are left alone.
    mfc::CDocument first;
    mfc::CDocument second;
    // These documents live on the stack. With m_bAutoDelete on, removing the last view would make
    // the document delete itself.
    first.m_bAutoDelete = second.m_bAutoDelete = false;
    CPrinterMeasuredView a;
    CPrinterMeasuredView b;
    // Not a CUlvoView, so it has no RefreshForPrinter to call and must be passed over without
    // harm.
    mfc::CView plain;
    first.AddView(&a);
    first.AddView(&plain);
    second.AddView(&b);
    RefreshViewsForPrinter({&first, &second});
    EXPECT_EQ(a.refreshes, 1);
    EXPECT_EQ(b.refreshes, 1);
    first.RemoveView(&a);
    first.RemoveView(&plain);
    second.RemoveView(&b);
}

TEST_F(MeasuringPrinter, DeviceNamesOfTheDefaultPrinter)
{
    // Marker values: when no printer is found the call must answer false and leave all four as
    // they were, hence "dvp" and true below.
    std::string driver = "d", device = "v", port = "p";
    bool landscape = true;
    CUlvoApp::SetDefaultPrinterFinder([] { return std::unique_ptr<QPrinter>(); });
    EXPECT_FALSE(app_->GetPrinterDeviceNames(driver, device, port, landscape));
    EXPECT_EQ(driver + device + port, "dvp");
    EXPECT_TRUE(landscape);
    for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        CUlvoApp::SetDefaultPrinterFinder([&] { return LetterPdfPrinter(PdfPath(), orientation); });
        ASSERT_TRUE(app_->GetPrinterDeviceNames(driver, device, port, landscape));
        EXPECT_EQ(driver, "PDF");
        // For a printer that writes to a file, the port is the path of that file.
        EXPECT_EQ(port, PdfPath().toStdString());
        EXPECT_EQ(landscape, orientation == QPageLayout::Landscape);
    }
}

// ---- Label settings ------------------------------------------------------------------------------

TEST(AppLabelSettings, TheCommandRunsTheInstalledSettingsUnderTheWaitCursor)
{
    CAppEnvironment env;
    CServicesApp app;
    EXPECT_FALSE(app.UsesRecipeLabel());
    // Were this 3 passed on after all, it would show up in the list of calls checked at the end.
    EXPECT_FALSE(app.ShowLabelSettings(3)); // nothing installed: nothing opens
    std::vector<int> asked;
    bool waiting = false;
    bool accept = true;
    app.SetLabelSettingsRunner([&](int objectToShow) {
        asked.push_back(objectToShow);
        // The cursor has to be looked at from inside the runner, since it is put back by the time
        // ShowLabelSettings returns.
        waiting = QApplication::overrideCursor() != nullptr &&
                  QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return accept;
    });
    EXPECT_TRUE(app.ShowLabelSettings(7));
    EXPECT_TRUE(waiting);
    accept = false;
    // The menu command passes 0 as the object to show. The runner refuses this time, and the wait
    // cursor must be gone all the same.
    app.OnLabelSettings();
    EXPECT_EQ(asked, (std::vector<int>{7, 0}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- The volume's number ------------------------------------------------------------------------------

TEST(VolumeSerialNumber, OneVolumeOneNumberAndNoneForAMissingPath)
{
    CAppEnvironment env;
    const std::string folder = env.Path("program");
    const std::string file = folder + "/marker.txt";
    QFile marker(QString::fromStdString(file));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const DWORD number = CUlvoApp::GetVolumeSerialNumber(folder);
    // 0 is kept for failure, as the missing path below shows, so a volume that exists must give
    // something else.
    EXPECT_NE(number, 0U);
    // A file gives the number of the volume it lies on, the same as its folder.
    EXPECT_EQ(CUlvoApp::GetVolumeSerialNumber(file), number);
    EXPECT_EQ(CUlvoApp::GetVolumeSerialNumber(folder), number);
    // Without an argument the current folder is meant.
    EXPECT_EQ(CUlvoApp::GetVolumeSerialNumber(),
              CUlvoApp::GetVolumeSerialNumber(QDir::currentPath().toStdString()));
    EXPECT_EQ(CUlvoApp::GetVolumeSerialNumber(folder + "/no such folder/x"), 0U);
    // Another file system (the kernel's process table) has another number.
    EXPECT_NE(CUlvoApp::GetVolumeSerialNumber("/proc/self"), number);
}

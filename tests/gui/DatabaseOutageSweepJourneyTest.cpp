// The program put together as its executable puts it together, with a
// changed recipe, ingredient and label open, loses its database while it
// runs: on PostgreSQL the server stops (one of the test's own); on SQLite the
// file is moved away and a folder stands in its place, which every user,
// root included, meets as a database that cannot be opened. With a window of
// each kind in front, every entry of the task panel and every command of the
// menus runs, each message answered as a user would (Cancel, No, OK; every
// dialog cancelled): the program keeps running and every window its changes
// after each one, and no message shows the database's own texts (a socket
// path, an SQL state, "ADO Errors", a negative error number). When the
// database is back, each window saves and what is stored is what it shows.
//
// The first step is the way the program once ended at once: a save during
// the outage, OK on its message, then Task Panel > Recipe/Formula.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/WholeProgram.h"
#include "tests/gui/XServerProbe.h"
#include "tests/support/HoldingProxy.h"
#include "tests/support/OwnPostgresServer.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/BaseFoodGroupsPageXTP.h"
#include "app/DocumentMenus.h"
#include "app/ErrorMessageDialog.h"
#include "app/GroupTreeCtrls.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ServerWaitWindow.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "editors/AllergensPage.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/dataaccess/Connections.h"
#include "labelmodel/label/LabelInterface.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/toolkit/CommandBars.h"
#include "platform/toolkit/TaskPanel.h"
#include "program/ProgramInstallation.h"
#include "refdata/lookups/GroupTrees.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/ReportHandler.h"
#include "reports/items/IngredientReport.h"
#include "resources/resource.h"
#include "searchui/SelectBaseFoodDialog.h"
#include "searchui/SelectDocumentDlg.h"
#include "settings/Preferences.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace outage_sweep {

using korvana::test::Backend;

class CSweepApp : public CKorvanaApp
{
public:
    std::wstring connection;

    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    // Without a connection string, as the program connects: from its settings.
    bool ConnectToDatabase(bool allowServerStart) override
    {
        return connection.empty() ? CKorvanaApp::ConnectToDatabase(allowServerStart)
                                  : ConnectWithString(connection, false) == 1;
    }
};

// What a message may not show: the database's own texts, which tell the
// user nothing they can act on.
std::string ForbiddenIn(const std::string& text)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("\\.s\\.PGSQL|socket")),
        // A server's port after its name ("host:57933") is no state code.
        QRegularExpression(QStringLiteral("SQLSTATE|(?<![:\\w])(08|57|53|58|XX)[0-9A-Z]{3}\\b")),
        QRegularExpression(QStringLiteral("ADO Errors")),
        QRegularExpression(QStringLiteral("(^|[^\\w.-])-\\d")),
    };
    const QString shown = QString::fromStdString(text);
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(shown);
        if (match.hasMatch())
            return match.captured(0).toStdString();
    }
    return {};
}

// The command id of a menu-bar entry (its control's object name), 0 for none.
int CommandOf(const QAction* action)
{
    static const QString prefix = QStringLiteral("CommandBarControl");
    const QString name = action->objectName();
    return name.startsWith(prefix) ? name.mid(prefix.size()).toInt() : 0;
}

// The commands that neither read the database nor leave the windows open:
// they end the program or close its windows, change the program's mode, or
// go to the internet.
bool LeftOut(int id)
{
    static const std::set<int> left = {shell::ID_APP_EXIT,      shell::ID_CLOSE_DOCUMENT,
                                       shell::ID_CLOSE_ALL,     shell::ID_ADVANCED_LABELS_MODE,
                                       shell::ID_VISIT_WEBSITE, shell::ID_CHECK_FOR_UPDATES};
    return left.count(id) != 0;
}

struct Entry
{
    int id;
    QString path;
};

// Every command of the menu bar as the menus show it now (each menu filled
// as opening it fills it), in menu order.
void CollectEntries(QMenu* menu, const QString& path, std::vector<Entry>& entries, int depth = 0)
{
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString where = path + QStringLiteral(" > ") + QString(action->text()).remove(QLatin1Char('&'));
        if (action->menu() != nullptr) {
            if (depth < 4)
                CollectEntries(action->menu(), where, entries, depth + 1);
        } else if (const int id = CommandOf(action); id != 0 && !LeftOut(id)) {
            entries.push_back({id, where});
        }
    }
}

// The menu entry of the command as the menus show it now, or null.
QAction* FindEntry(QMenu* menu, int id, int depth = 0)
{
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            if (depth < 4)
                if (QAction* found = FindEntry(action->menu(), id, depth + 1))
                    return found;
        } else if (CommandOf(action) == id && action->isVisible()) {
            return action;
        }
    }
    return nullptr;
}

// One window the sweep keeps open, and what its change was.
struct Changed
{
    std::string kind;
    QPointer<QWidget> window;
    CBaseFoodDocument* document = nullptr;
    long key = 0;
    std::string name;
    std::string userCode;
};

class DatabaseOutageSweepJourney : public korvana::test::BackendTest
{
protected:
    static void SetUpTestSuite() { server_ = new korvana::test::OwnPostgresServer(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (GetParam() == Backend::PostgreSQL)
            KORVANA_REQUIRE_OWN_SERVER(server_);
        // As the program starts: every connection of the interface thread,
        // the test's own included, waits off it.
        wait_.emplace();
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        // Each message is answered as the user who cannot do anything about
        // the database does: Cancel where there is one, else No, else OK.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            shown_.push_back("message: " + request.text);
            const unsigned buttons = request.style & 0x0Fu;
            if (closing_)
                return buttons == mfc::MB_OK ? mfc::IDOK : mfc::IDNO;
            if (buttons == mfc::MB_OKCANCEL || buttons == mfc::MB_YESNOCANCEL)
                return mfc::IDCANCEL;
            if (buttons == mfc::MB_YESNO)
                return mfc::IDNO;
            return mfc::IDOK;
        });
        app_ = std::make_unique<CSweepApp>();
        app_->connection = Database().ConnectionString();
        InstallProgram(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (shown_.empty() ? "" : shown_.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        // The recipes of the text fixture (the import reads the program's
        // reference lists, loaded by the start).
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        pasta_ = QueryKey(conn_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = "
                                 L"'Pasta, Large'");
        ASSERT_GT(pasta_, 0);
        shown_.clear();
        env_->errors.clear();
    }

    void TearDown() override
    {
        watch_.stop();
        if (server_ != nullptr)
            server_->Thaw();
        if (app_ != nullptr) {
            Restore();
            closing_ = true;
            env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
            if (QWidget* window = app_->GetMainWidget()) {
                app_->CloseAllDocuments();
                window->close();
                QApplication::processEvents();
                delete window;
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->close();
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
        wait_.reset();
    }

    // The database goes away under the program.
    void TakeAway()
    {
        // The test's own connection goes first: on SQLite the program would
        // share its open file.
        conn_.reset();
        if (GetParam() == Backend::PostgreSQL) {
            ASSERT_TRUE(server_->Stop()) << server_->Problem();
        } else {
            file_ = QString::fromStdWString(
                ado::ConnectionString::Parse(Database().ConnectionString()).GetOr(L"Data Source", L""));
            ASSERT_FALSE(file_.isEmpty());
            ASSERT_TRUE(QFile::rename(file_, file_ + QStringLiteral(".away")));
            ASSERT_TRUE(QDir().mkdir(file_));
        }
        away_ = true;
    }

    // The database back as it was.
    void Restore()
    {
        if (!away_)
            return;
        away_ = false;
        if (GetParam() == Backend::PostgreSQL) {
            EXPECT_TRUE(server_->Start()) << server_->Problem();
        } else {
            EXPECT_TRUE(QDir().rmdir(file_));
            EXPECT_TRUE(QFile::rename(file_ + QStringLiteral(".away"), file_));
        }
        conn_ = Connect();
    }

    // Every text the user was shown since the last look, each checked.
    void CheckShown(const std::string& step)
    {
        for (const CErrorMessage& error : env_->errors) {
            shown_.push_back("error: " + error.headline + " / " + error.message);
            lastError_ = error;
        }
        env_->errors.clear();
        for (const std::string& text : shown_) {
            const std::string bad = ForbiddenIn(text);
            EXPECT_TRUE(bad.empty()) << step << ": \"" << bad << "\" in " << text;
        }
        seen_.insert(seen_.end(), shown_.begin(), shown_.end());
        shown_.clear();
    }

    // The error dialog of the last report as the user sees it (with its
    // details open), for a look when the journeys keep their pictures.
    void ShootLastError(const QString& name)
    {
        if (qEnvironmentVariable("KORVANA_GUI_SHOTS").isEmpty() || lastError_.headline.empty())
            return;
        CErrorMessageDialog dialog(lastError_.headline, lastError_.message, lastError_.details);
        const auto kept = env_->dialogAction;
        env_->dialogAction = [&dialog, &name](mfc::CDialog&) {
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog)) {
                dialog.OnDetails();
                QTest::qWait(200);
                ExpectControlsInside(&dialog);
                SaveShot(&dialog, name);
            }
            dialog.OnOK();
        };
        dialog.DoModal();
        env_->dialogAction = kept;
    }

    // The program runs on, and every window kept its change.
    void CheckAlive(const std::string& step)
    {
        ASSERT_FALSE(frame_.isNull()) << step;
        ASSERT_TRUE(frame_->isVisible()) << step;
        const std::vector<mfc::CDocument*> open = app_->GetOpenDocuments();
        for (const Changed& changed : changed_) {
            ASSERT_FALSE(changed.window.isNull()) << step << ": the " << changed.kind << "'s window is gone";
            ASSERT_NE(std::find(open.begin(), open.end(), changed.document), open.end()) << step;
            EXPECT_TRUE(changed.document->IsModified()) << step << ": " << changed.kind;
            EXPECT_EQ(changed.document->GetItemName(), changed.name) << step;
        }
    }

    // Closes the windows a command opened (reports, previews), answering No
    // to any question about them.
    void CloseNewWindows(const std::set<QWidget*>& before)
    {
        closing_ = true;
        for (mfc::CDocument* document : app_->GetOpenDocuments()) {
            for (mfc::CView* view : document->GetViews()) {
                QWidget* child =
                    view->GetParentFrame() != nullptr ? view->GetParentFrame()->GetFrameWidget() : nullptr;
                if (child != nullptr && before.count(child) == 0)
                    child->close();
            }
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closing_ = false;
    }

    std::set<QWidget*> ChildWindows() const
    {
        std::set<QWidget*> windows;
        for (mfc::CDocument* document : app_->GetOpenDocuments())
            for (mfc::CView* view : document->GetViews())
                if (view->GetParentFrame() != nullptr)
                    windows.insert(view->GetParentFrame()->GetFrameWidget());
        return windows;
    }

    void Activate(const Changed& changed)
    {
        auto* child =
            dynamic_cast<mfc::CMDIChildWnd*>(changed.document->GetViews().front()->GetParentFrame());
        ASSERT_NE(child, nullptr);
        frame_->MDIActivate(child);
        QApplication::processEvents();
    }

    // A window of the kind with its change; the ingredient and the label are
    // made new and stored first.
    void OpenChanged(const std::string& kind, int dataType, const std::string& name,
                     CBaseFoodDocument* recipe)
    {
        CBaseFoodDocument* document = nullptr;
        if (dataType == 2) {
            const long key = QueryKey(conn_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND "
                                             L"Description = 'Apple butter'");
            ASSERT_GT(key, 0);
            document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
        } else {
            // The new item's name, and an ingredient's weight, on the sheet
            // or in the name dialog a new item opens with.
            env_->dialogAction = [name](mfc::CDialog& dialog) {
                if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
                    dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, name);
                if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME")))
                    edit->setText(QString::fromStdString(name));
                if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY")))
                    edit->setText(QStringLiteral("100"));
                dialog.OnOK();
            };
            env_->dialogs.clear();
            document = app_->NewDocumentOfType(dataType);
            std::string why;
            for (int id : env_->dialogs)
                why += " dialog " + std::to_string(id);
            for (const std::string& text : shown_)
                why += " | " + text;
            for (const CErrorMessage& error : env_->errors)
                why += " | " + error.headline + ": " + error.message + " " + error.details;
            ASSERT_NE(document, nullptr) << why;
            if (dataType == 1) {
                EXPECT_TRUE(document->GetBaseFood()->SetNutrientListWeight(100));
            }
            if (auto* label = dynamic_cast<CLabelInterface*>(document->GetBaseFood()))
                label->AddFoodItem(*recipe->GetBaseFood());
            ASSERT_TRUE(document->SaveItem());
            env_->dialogAction = {};
        }
        ASSERT_NE(document, nullptr);
        Changed changed;
        changed.kind = kind;
        changed.document = document;
        changed.window = document->GetViews().front()->GetParentFrame()->GetFrameWidget();
        changed.key = document->GetBaseFood()->GetKey();
        changed.name = document->GetItemName() + ", changed";
        changed.userCode = "SWEEP-" + std::to_string(dataType);
        document->GetBaseFood()->SetName(changed.name);
        document->GetBaseFood()->SetUserCode(changed.userCode);
        if (CFoodlist* list =
                document->GetBaseFood()->IsFoodlist() ? document->GetBaseFood()->GetFoodlist() : nullptr;
            list != nullptr && list->GetFoodlistItemCount() > 0)
            list->GetFoodlistItem(0)->SetAmountQuantity(7.25);
        document->SetModifiedFlag(true);
        changed_.push_back(changed);
    }

    void ClickTaskPanel(CXTPTaskPanelGroupItem* item) { frame_->GetTaskPanel()->ClickItem(item); }

    // Every link of the task panel as it is now: the group and the caption.
    std::vector<std::pair<int, QString>> TaskPanelLinks() const
    {
        std::vector<std::pair<int, QString>> links;
        CXTPTaskPanel* panel = frame_->GetTaskPanel();
        for (int g = 0; g < panel->GetGroupCount(); ++g)
            for (int i = 0; i < panel->GetAt(g)->GetItemCount(); ++i)
                links.emplace_back(panel->GetAt(g)->GetID(), panel->GetAt(g)->GetAt(i)->GetCaption());
        return links;
    }

    CXTPTaskPanelGroupItem* FindLink(int group, const QString& caption) const
    {
        CXTPTaskPanelGroup* found = frame_->GetTaskPanel()->FindGroup(group);
        for (int i = 0; found != nullptr && i < found->GetItemCount(); ++i)
            if (found->GetAt(i)->GetCaption() == caption)
                return found->GetAt(i);
        return nullptr;
    }

    // Runs one step of the sweep and checks what it left; the texts the
    // user was shown.
    std::vector<std::string> Step(const std::string& name, const std::function<void()>& run)
    {
        const std::set<QWidget*> before = ChildWindows();
        lastError_ = {};
        run();
        QApplication::processEvents();
        const std::size_t from = seen_.size();
        CheckShown(name);
        CheckAlive(name);
        CloseNewWindows(before);
        ++steps_;
        return {seen_.begin() + static_cast<std::ptrdiff_t>(from), seen_.end()};
    }

    // Closes whatever real modal window comes up (a file or print dialog the
    // program shows itself), as Cancel does, and keeps its texts.
    void WatchModalWindows()
    {
        watch_.setInterval(50);
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            std::string texts = "window: " + dialog->windowTitle().toStdString();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                texts += " | " + label->text().toStdString();
            shown_.push_back(texts);
            dialog->reject();
        });
        watch_.start();
    }

    // Each window saves, and what is stored is what it shows.
    void SaveEachAndCheckStored()
    {
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        for (const Changed& changed : changed_) {
            SCOPED_TRACE(changed.kind);
            Activate(changed);
            env_->errors.clear();
            mfc::RouteCommand(frame_, shell::ID_FILE_SAVE);
            ASSERT_TRUE(env_->errors.empty())
                << env_->errors.front().message << " / " << env_->errors.front().details;
            EXPECT_FALSE(changed.document->IsModified());
            EXPECT_EQ(changed.document->GetBaseFood()->GetKey(), changed.key);
            EXPECT_EQ(QueryKey(conn_, L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                                          std::to_wstring(changed.key) + L" AND Description = '" +
                                          QString::fromStdString(changed.name).toStdWString() + L"'"),
                      1);
            EXPECT_EQ(QueryKey(conn_, L"SELECT COUNT(*) AS N FROM BaseFoodUserCode WHERE PrimaryKey = " +
                                          std::to_wstring(changed.key) + L" AND UserCode = '" +
                                          QString::fromStdString(changed.userCode).toStdWString() + L"'"),
                      1);
            CFoodlist* list = changed.document->GetBaseFood()->IsFoodlist()
                                  ? changed.document->GetBaseFood()->GetFoodlist()
                                  : nullptr;
            if (list != nullptr && list->GetFoodlistItemCount() > 0 && changed.kind == "recipe") {
                EXPECT_EQ(QueryKey(conn_, L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = " +
                                              std::to_wstring(changed.key) + L" AND Quantity = 7.25"),
                          1);
            }
        }
    }

    // The test's database through the proxy, as connection-string parts.
    std::vector<std::pair<std::wstring, std::wstring>>
    PartsThroughProxy(const korvana::test::HoldingProxy& proxy) const
    {
        std::vector<std::pair<std::wstring, std::wstring>> parts;
        const ado::ConnectionString direct = ado::ConnectionString::Parse(Database().ConnectionString());
        for (const auto& [key, value] : direct.Values())
            if (key != L"server" && key != L"port")
                parts.emplace_back(key, value);
        parts.emplace_back(L"server", L"127.0.0.1");
        parts.emplace_back(L"port", std::to_wstring(proxy.Port()));
        return parts;
    }

    // The program idles as it does between two commands: its event loop
    // waits for what comes next.
    static void Idle(int milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    static inline korvana::test::OwnPostgresServer* server_ = nullptr;
    _ConnectionPtr conn_;
    std::optional<CServerWaitInstallation> wait_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CSweepApp> app_;
    WholeProgramRunnersReset runners_;
    QPointer<CUlvoMainFrame> frame_;
    std::vector<Changed> changed_;
    std::vector<std::string> shown_;
    std::vector<std::string> seen_;
    CErrorMessage lastError_;
    bool closing_ = false;
    bool away_ = false;
    QString file_;
    QTimer watch_;
    int steps_ = 0;
    long pasta_ = 0;
};

TEST_P(DatabaseOutageSweepJourney, EveryCommandWhileTheDatabaseIsAwayKeepsTheProgramAndItsWindows)
{
    app_->GetPreferences()->ShowAuditTrail = 0;
    OpenChanged("recipe", 2, "", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    OpenChanged("ingredient", 1, "Oat flour", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    OpenChanged("label", 18, "Oat Bar Label", changed_.front().document);
    ASSERT_FALSE(HasFatalFailure());
    CheckShown("opening");
    // Whatever the database's own texts are, the messages never show them.
    env_->dialogAction = [this](mfc::CDialog& dialog) {
        std::string texts = "dialog: " + dialog.windowTitle().toStdString();
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts += " | " + label->text().toStdString();
        shown_.push_back(texts);
        dialog.OnCancel();
    };
    WatchModalWindows();
    TakeAway();
    ASSERT_FALSE(HasFatalFailure());
    const QString engine = QString::fromStdString(BackendName(GetParam()));
    // Whether the step told the user that the database cannot be used now.
    const auto saysUnavailable = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("cannot be reached") != std::string::npos ||
                   text.find("cannot be opened") != std::string::npos;
        });
    };

    // The first work after the outage meets it in the middle of a statement
    // on PostgreSQL: an item chosen in a list shown before it opens.
    std::vector<std::string> said =
        Step("Open an item", [&] { app_->OpenSelectedItems({CItemKey(static_cast<int>(pasta_), 1, 2)}, 2); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ShootLastError(QStringLiteral("outage-open-item-") + engine);

    // Save (its message said), OK, then Task Panel > Recipe/Formula.
    Activate(changed_.front());
    said = Step("Save", [&] { mfc::RouteCommand(frame_, shell::ID_FILE_SAVE); });
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_NE(said.front().find("was not saved"), std::string::npos) << said.front();
    CXTPTaskPanelGroupItem* recipes = FindLink(CTaskPanel::kOpenGroup, QStringLiteral("Recipe/Formula"));
    ASSERT_NE(recipes, nullptr);
    said = Step("Task Panel > Recipe/Formula", [&] { ClickTaskPanel(recipes); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ShootLastError(QStringLiteral("outage-open-dialog-") + engine);

    // Back and away again, the program connected in between: Enter on an
    // item of the recipe and OK in its dialog is the first work to meet it.
    Restore();
    ASSERT_NE(app_->OpenDatabaseConnection(0), nullptr);
    conn_.reset();
    TakeAway();
    ASSERT_FALSE(HasFatalFailure());
    Activate(changed_.front());
    auto* view = dynamic_cast<CRecipeReportView*>(frame_->GetActiveView());
    ASSERT_NE(view, nullptr);
    CReportControl* list = view->GetReportControl();
    ASSERT_GT(list->GetRows()->GetCount(), 0);
    const QRect cell = list->GetCellRect(list->GetRows()->GetAt(0), list->GetColumns()->GetAt(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // The window's coming forward looks, quietly, at what other copies
    // stored, and meets the outage before the dialog does when the machine
    // is slow: here always, so that the dialog meets a database already
    // known to be away.
    QTest::qWait(500);
    const auto cancelling = env_->dialogAction;
    int modifyDialogs = 0;
    env_->dialogAction = [&modifyDialogs](mfc::CDialog& dialog) {
        ++modifyDialogs;
        dialog.OnOK();
    };
    said = Step("Enter on a recipe item", [&] { QTest::keyClick(list, Qt::Key_Return); });
    env_->dialogAction = cancelling;
    EXPECT_EQ(modifyDialogs, 1);
    ASSERT_FALSE(HasFatalFailure());
    // OK keeps the item as the window has it, and says it could not be read again.
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ShootLastError(QStringLiteral("outage-modify-item-") + engine);

    // The commands that once answered the outage with an empty list or with
    // silence say it, and show no rows from before it.
    Activate(changed_.front());
    said = Step("Database > Modify", [&] { mfc::RouteCommand(frame_, shell::ID_DATABASE_MODIFY); });
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ASSERT_FALSE(HasFatalFailure());
    Activate(changed_.front());
    QAction* analysis = nullptr;
    for (QAction* title : frame_->menuBar()->actions())
        if (title->menu() != nullptr &&
            QString(title->text()).remove(QLatin1Char('&')) == QStringLiteral("Reports")) {
            emit title->menu()->aboutToShow();
            for (QAction* action : title->menu()->actions())
                if (QString(action->text()).remove(QLatin1Char('&')) == QStringLiteral("Analysis"))
                    analysis = action;
        }
    ASSERT_NE(analysis, nullptr);
    said = Step("Reports > Analysis", [&] { analysis->trigger(); });
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ASSERT_FALSE(HasFatalFailure());
    Activate(changed_.front());
    int pickers = 0;
    bool clicked = false;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        if (dialog.GetDialogTemplateId() == IDD_SELECT_LIST_ITEM) {
            ++pickers;
        } else if (auto* select = dialog.findChild<QPushButton*>(QStringLiteral("IDC_INFO_SELECT_PRODUCT"))) {
            clicked = true;
            select->click();
        }
        dialog.OnCancel();
    };
    said = Step("Edit Recipe > Product > Select", [&] { mfc::RouteCommand(frame_, ID_EDIT_RECIPE); });
    env_->dialogAction = cancelling;
    EXPECT_TRUE(clicked);
    EXPECT_EQ(pickers, 0) << "the product list was shown without the database";
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ASSERT_FALSE(HasFatalFailure());
    Activate(changed_.front());
    int rowsAfter = -1;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("IDC_SELECT_SEARCH"));
        if (auto* select = dynamic_cast<CSelectBaseFoodDialog*>(&dialog);
            select != nullptr && edit != nullptr && button != nullptr) {
            edit->setText(QStringLiteral("pasta"));
            QTest::mouseClick(button, Qt::LeftButton);
            rowsAfter = select->GetTreeControl()->GetRows()->GetCount();
        }
        dialog.OnCancel();
    };
    said = Step("Open Recipe > Search", [&] { mfc::RouteCommand(frame_, shell::ID_OPEN_RECIPE); });
    env_->dialogAction = cancelling;
    // The dialog whose first list cannot be read is not shown at all.
    EXPECT_EQ(rowsAfter, -1) << "the Open dialog showed the outage as an empty list";
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    for (const std::string& text : said)
        EXPECT_EQ(text.find("No Items Found"), std::string::npos) << text;
    ASSERT_FALSE(HasFatalFailure());

    // Every entry of the task panel and every command of the menus, with
    // each window in front.
    for (const Changed& front : changed_) {
        Activate(front);
        const std::string where = "with the " + front.kind + " in front: ";
        for (const auto& [group, caption] : TaskPanelLinks()) {
            Step(where + "Task Panel > " + caption.toStdString(), [&] {
                if (CXTPTaskPanelGroupItem* link = FindLink(group, caption))
                    ClickTaskPanel(link);
            });
            ASSERT_FALSE(HasFatalFailure());
            Activate(front);
        }
        std::vector<Entry> entries;
        for (QAction* title : frame_->menuBar()->actions())
            if (title->menu() != nullptr && title->isVisible())
                CollectEntries(title->menu(), QString(title->text()).remove(QLatin1Char('&')), entries);
        ASSERT_GT(entries.size(), 40u);
        for (const Entry& entry : entries) {
            Step(where + entry.path.toStdString(), [&] {
                for (QAction* title : frame_->menuBar()->actions()) {
                    QAction* action = title->menu() != nullptr ? FindEntry(title->menu(), entry.id) : nullptr;
                    if (action != nullptr) {
                        if (action->isEnabled())
                            action->trigger();
                        return;
                    }
                }
            });
            ASSERT_FALSE(HasFatalFailure());
            Activate(front);
        }
    }
    std::printf("The sweep ran %d steps; the user was shown %zu texts.\n", steps_, seen_.size());

    // The database back: each window saves, and what is stored is what it shows.
    watch_.stop();
    Restore();
    SaveEachAndCheckStored();
}

// Every page of the ingredient window, of the recipe's Edit Recipe sheet and
// of the label's settings shown while the database is away, each for the
// first time: a tree the page could not read is said as the outage and shown
// as unread, never as an empty tree, and offers nothing to change; the
// pickers of Search and Replace and of F8 in the recipe are not shown empty
// after the outage is said. Once the database is back, the pages read their
// trees when shown, and each window saves what it shows, its groups kept.
TEST_P(DatabaseOutageSweepJourney, EveryPageWhileTheDatabaseIsAwaySaysWhatItCouldNotReadAndReadsItWhenBack)
{
    app_->GetPreferences()->ShowAuditTrail = 0;
    OpenChanged("recipe", 2, "", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    OpenChanged("ingredient", 1, "Oat flour", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    OpenChanged("label", 18, "Oat Bar Label", changed_.front().document);
    ASSERT_FALSE(HasFatalFailure());
    // The ingredient holds a group an unread page must not take from it.
    constexpr int kIngredientsGroup = 12;
    CLongVector groups;
    groups.Add(kIngredientsGroup);
    changed_[1].document->GetBaseFood()->SetGroups(groups);
    // The program's group tree is read again, as at the first Groups page of a session.
    vdk::ClearPrimaryBasefoodGroup(true);
    CheckShown("opening");
    const auto cancelling = [this](mfc::CDialog& dialog) {
        std::string texts = "dialog: " + dialog.windowTitle().toStdString();
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts += " | " + label->text().toStdString();
        shown_.push_back(texts);
        dialog.OnCancel();
    };
    env_->dialogAction = cancelling;
    WatchModalWindows();
    TakeAway();
    ASSERT_FALSE(HasFatalFailure());
    const QString engine = QString::fromStdString(BackendName(GetParam()));
    const auto saysUnavailable = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("cannot be reached") != std::string::npos ||
                   text.find("cannot be opened") != std::string::npos;
        });
    };
    const auto saysSecurity = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("security settings") != std::string::npos;
        });
    };
    // A page whose tree could not be read shows that in place of the tree.
    const auto unreadShown = [](mfc::CPropertyPage* page) {
        for (const char* name : {"groupsUnread", "allergensUnread"})
            if (auto* unread = page->findChild<QWidget*>(QString::fromLatin1(name)); unread != nullptr)
                return unread->isVisible();
        return false;
    };
    const auto isTreePage = [](mfc::CPropertyPage* page) {
        return dynamic_cast<CBaseFoodGroupsPageXTP*>(page) != nullptr ||
               dynamic_cast<CAllergensGroupsPageXTP*>(page) != nullptr;
    };
    const auto treeRead = [](mfc::CPropertyPage* page) {
        if (auto* groupsPage = dynamic_cast<CBaseFoodGroupsPageXTP*>(page))
            return groupsPage->IsTreeRead();
        if (auto* allergensPage = dynamic_cast<CAllergensGroupsPageXTP*>(page))
            return allergensPage->IsTreeRead();
        return true;
    };

    // The ingredient window, page by page.
    Activate(changed_[1]);
    CIngredientReportFormView* form = nullptr;
    for (mfc::CView* view : changed_[1].document->GetViews())
        if (auto* found = dynamic_cast<CIngredientReportFormView*>(view))
            form = found;
    ASSERT_NE(form, nullptr);
    mfc::CPropertySheet* sheet = form->GetSheet();
    ASSERT_NE(sheet, nullptr);
    // The Info page shows the changed name and code, as after the user typed it and
    // left the page: leaving it asks the database nothing more.
    if (auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"))) {
        name->setText(QString::fromStdString(changed_[1].name));
    }
    if (auto* code = sheet->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_USER_CODE"))) {
        code->setText(QString::fromStdString(changed_[1].userCode));
    }
    int treePages = 0;
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        mfc::CPropertyPage* page = sheet->GetPage(i);
        const std::string name = "Ingredient > " + page->GetCaption();
        bool shown = false;
        const std::vector<std::string> said = Step(name, [&] { shown = sheet->SetActivePage(i); });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(shown) << name << ": " << ::testing::PrintToString(said);
        if (!isTreePage(page))
            continue;
        ++treePages;
        EXPECT_TRUE(saysUnavailable(said)) << name << ": " << ::testing::PrintToString(said);
        EXPECT_FALSE(treeRead(page)) << name;
        EXPECT_TRUE(unreadShown(page)) << name;
        if (auto* clear = page->findChild<QPushButton*>(QStringLiteral("IDC_ALLERGENS_CLEAR"))) {
            EXPECT_FALSE(clear->isEnabled()) << name;
        }
        SaveShot(form->window(), QStringLiteral("outage-ingredient-page-%1-").arg(i) + engine);
        ShootLastError(QStringLiteral("outage-ingredient-page-%1-message-").arg(i) + engine);
    }
    EXPECT_EQ(treePages, 2);

    // The recipe's Edit Recipe sheet and the label's settings, page by page.
    const auto visitPages = [&](const char* what, std::vector<std::string>& unread) {
        return [&, what](mfc::CDialog& dialog) {
            if (auto* pages = dynamic_cast<mfc::CPropertySheet*>(&dialog)) {
                dialog.show();
                static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
                for (int i = 0; i < pages->GetPageCount(); ++i) {
                    pages->SetActivePage(i);
                    QApplication::processEvents();
                    mfc::CPropertyPage* page = pages->GetPage(i);
                    if (isTreePage(page)) {
                        EXPECT_FALSE(treeRead(page)) << what << " > " << page->GetCaption();
                        EXPECT_TRUE(unreadShown(page)) << what << " > " << page->GetCaption();
                        unread.push_back(page->GetCaption());
                        SaveShot(&dialog,
                                 QStringLiteral("outage-%1-page-%2-").arg(QLatin1String(what)).arg(i) +
                                     engine);
                    }
                }
            }
            cancelling(dialog);
        };
    };
    std::vector<std::string> recipeUnread;
    Activate(changed_[0]);
    env_->dialogAction = visitPages("edit-recipe", recipeUnread);
    std::vector<std::string> said = Step("Edit Recipe", [&] { mfc::RouteCommand(frame_, ID_EDIT_RECIPE); });
    env_->dialogAction = cancelling;
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    EXPECT_FALSE(saysSecurity(said)) << ::testing::PrintToString(said);
    EXPECT_EQ(recipeUnread, std::vector<std::string>{"Groups"});
    ShootLastError(QStringLiteral("outage-edit-recipe-") + engine);
    std::vector<std::string> labelUnread;
    Activate(changed_[2]);
    env_->dialogAction = visitPages("label-settings", labelUnread);
    said = Step("Label > Settings", [&] { mfc::RouteCommand(frame_, shell::ID_LABEL_MENU_SETTINGS); });
    env_->dialogAction = cancelling;
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(saysSecurity(said)) << ::testing::PrintToString(said);

    // The pickers of Search and Replace > Search... and of F8 in the recipe.
    int pickers = 0;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        if (dynamic_cast<CSelectRecipeOrIngredientDialog*>(&dialog) != nullptr)
            ++pickers;
        else if (auto* search = dialog.findChild<QPushButton*>(QStringLiteral("IDC_SNR_SEARCH")))
            search->click();
        cancelling(dialog);
    };
    Activate(changed_[0]);
    said = Step("Database > Search and Replace > Search...",
                [&] { mfc::RouteCommand(frame_, shell::ID_SEARCH_AND_REPLACE); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ShootLastError(QStringLiteral("outage-search-and-replace-") + engine);
    Activate(changed_[0]);
    said = Step("F8 in the recipe", [&] { mfc::RouteCommand(frame_, ID_SELECT_NAME_OR_CODE); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(saysUnavailable(said)) << ::testing::PrintToString(said);
    ShootLastError(QStringLiteral("outage-f8-") + engine);
    EXPECT_EQ(pickers, 0) << "a picker was shown empty after the outage";
    env_->dialogAction = cancelling;

    // The database back: shown again, the pages read their trees.
    watch_.stop();
    Restore();
    Activate(changed_[1]);
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        mfc::CPropertyPage* page = sheet->GetPage(i);
        if (!isTreePage(page))
            continue;
        sheet->SetActivePage(0);
        sheet->SetActivePage(i);
        QApplication::processEvents();
        EXPECT_TRUE(treeRead(page)) << page->GetCaption();
        EXPECT_FALSE(unreadShown(page)) << page->GetCaption();
        if (auto* groupsPage = dynamic_cast<CBaseFoodGroupsPageXTP*>(page)) {
            EXPECT_TRUE(groupsPage->GetTree()->IsKeyChecked(kIngredientsGroup));
        }
        SaveShot(form->window(), QStringLiteral("outage-ingredient-page-%1-back-").arg(i) + engine);
    }
    CheckShown("back");
    SaveEachAndCheckStored();
    EXPECT_EQ(QueryKey(conn_, L"SELECT COUNT(*) AS N FROM BaseFoodGroup WHERE PrimaryKey = " +
                                  std::to_wstring(changed_[1].key) + L" AND GroupKey = " +
                                  std::to_wstring(kIngredientsGroup)),
              1);
}

// Only a server's processes can stop answering.
class DatabaseOutageSweepJourneyOnAServer : public DatabaseOutageSweepJourney
{
};
KORVANA_ON_SERVER_ONLY(DatabaseOutageSweepJourneyOnAServer);

// A server that stops answering (its processes stopped, as on a hung host)
// holds no command past its limit: with the windows changed, a save, an open
// from the task panel and a search in the Open dialog each end within the
// limits with the outage message, and the windows keep their changes. Once
// the server answers again, each window saves what it shows.
TEST_P(DatabaseOutageSweepJourneyOnAServer, AServerThatStopsAnsweringEndsEachCommandWithinItsLimit)
{
    // Short limits, so that the journey takes seconds: the searches' command
    // timeout from the settings, the other statements' from the data layer
    // (apart, so that a search held by the other limit shows).
    constexpr long kCommandSeconds = 6;
    constexpr long kSearchSeconds = 2;
    struct Limits
    {
        ado::WaitLimits kept = ado::GetWaitLimits();
        ~Limits() { ado::SetWaitLimits(kept); }
    } limits;
    constexpr long kConnectSeconds = 3;
    ado::SetWaitLimits({kConnectSeconds, kCommandSeconds, limits.kept.graceSeconds});
    app_->GetPreferences()->CommandTimeout = static_cast<int>(kSearchSeconds);
    app_->GetPreferences()->ShowAuditTrail = 0;
    OpenChanged("recipe", 2, "", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    OpenChanged("label", 18, "Oat Bar Label", changed_.front().document);
    ASSERT_FALSE(HasFatalFailure());
    CheckShown("opening");
    conn_.reset();
    ASSERT_TRUE(server_->Freeze()) << server_->Problem();
    // Said as out of reach, or (a save) as the named server that did not
    // answer within its seconds.
    const auto saysUnreachable = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("cannot be reached") != std::string::npos ||
                   (text.find("the database server \"") != std::string::npos &&
                    text.find("\" did not answer within the ") != std::string::npos);
        });
    };
    // A command waits at most for one statement's limit and one attempt to
    // connect again (each later attempt the command makes fails at once).
    const double bound =
        static_cast<double>(kCommandSeconds + limits.kept.graceSeconds + kConnectSeconds) + 2.0;
    // A search on a connection that is open waits for its own command
    // timeout and the grace, and for nothing else.
    const double searchBound = static_cast<double>(kSearchSeconds + limits.kept.graceSeconds) + 1.5;
    const auto timed = [&](const std::string& name, const std::function<void()>& run, double bound) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> said = Step(name, run);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s with the server not answering ended after %.1f s (bound %.1f s).\n", name.c_str(),
                    seconds, bound);
        EXPECT_LE(seconds, bound) << name;
        EXPECT_TRUE(saysUnreachable(said)) << name << ": " << ::testing::PrintToString(said);
        return said;
    };

    Activate(changed_.front());
    const std::vector<std::string> saved = timed(
        "Save", [&] { mfc::RouteCommand(frame_, shell::ID_FILE_SAVE); }, bound);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(std::any_of(saved.begin(), saved.end(), [](const std::string& text) {
        return text.find("was not saved") != std::string::npos;
    })) << ::testing::PrintToString(saved);

    // Each command meets the server afresh: once the program has waited for
    // the user, attempts to connect wait again.
    const auto afresh = [&] { Idle(100); };
    CXTPTaskPanelGroupItem* recipes = FindLink(CTaskPanel::kOpenGroup, QStringLiteral("Recipe/Formula"));
    ASSERT_NE(recipes, nullptr);
    // The Open dialog whose list cannot be read is not shown: an empty list
    // would read as a database with nothing in it.
    bool opened = false;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        opened = true;
        dialog.OnCancel();
    };
    afresh();
    timed(
        "Task Panel > Recipe/Formula", [&] { ClickTaskPanel(recipes); }, bound);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(opened) << "the Open dialog showed the outage as an empty list";

    // Edit Recipe... on the server that does not answer, its group tree not
    // read yet in this start: the outage, said once within the limit, and
    // the sheet's Groups page unread rather than empty.
    vdk::ClearPrimaryBasefoodGroup(true);
    bool groupsUnread = false;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        if (auto* pages = dynamic_cast<mfc::CPropertySheet*>(&dialog)) {
            for (int i = 0; i < pages->GetPageCount(); ++i)
                if (auto* groups = dynamic_cast<CBaseFoodGroupsPageXTP*>(pages->GetPage(i))) {
                    pages->SetActivePage(i);
                    groupsUnread = groupsUnread || !groups->IsTreeRead();
                }
        }
        dialog.OnCancel();
    };
    afresh();
    const std::vector<std::string> edited = timed(
        "Edit Recipe", [&] { mfc::RouteCommand(frame_, ID_EDIT_RECIPE); }, bound);
    ASSERT_FALSE(HasFatalFailure());
    for (const std::string& text : edited)
        EXPECT_EQ(text.find("security settings"), std::string::npos) << text;
    EXPECT_EQ(edited.size(), 1u) << ::testing::PrintToString(edited);
    EXPECT_TRUE(groupsUnread);
    ShootLastError(QStringLiteral("hung-server-edit-recipe"));

    // A search typed into the Open dialog and run with its button, the server
    // stopping once the dialog has opened on its list.
    ASSERT_TRUE(server_->Thaw());
    Idle(100);
    std::vector<std::string> searched;
    int rowsAfter = -1;
    std::string totalAfter;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("IDC_SELECT_SEARCH"));
        auto* select = dynamic_cast<CSelectBaseFoodDialog*>(&dialog);
        if (edit != nullptr && button != nullptr && select != nullptr) {
            QApplication::processEvents();
            CheckShown("the Open dialog opening");
            EXPECT_TRUE(server_->Freeze()) << server_->Problem();
            edit->setText(QStringLiteral("pasta"));
            afresh();
            searched = timed(
                "A search in the Open dialog", [&] { QTest::mouseClick(button, Qt::LeftButton); },
                searchBound);
            rowsAfter = select->GetTreeControl()->GetRows()->GetCount();
            totalAfter = select->GetTotalText();
        }
        dialog.OnCancel();
    };
    Step("Task Panel > Recipe/Formula, a search", [&] { ClickTaskPanel(recipes); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(searched.empty());
    // The outage is never shown as an empty result.
    for (const std::string& text : searched)
        EXPECT_EQ(text.find("No Items Found"), std::string::npos) << text;
    EXPECT_EQ(rowsAfter, 0);
    EXPECT_EQ(totalAfter.find("Total Items"), std::string::npos) << totalAfter;
    ShootLastError(QStringLiteral("hung-server-search"));

    // The server answers again: the next command is served.
    ASSERT_TRUE(server_->Thaw());
    Idle(100);
    conn_ = Connect();
    SaveEachAndCheckStored();
}

// What the interface thread draws while it waits: the paints of the main
// window after a moment, and the waiting window's first paint and text.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget* frame, const std::chrono::steady_clock::time_point& start)
        : frame_(frame), start_(start)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    // Paints of the main window from then on are counted.
    std::atomic<bool> countFrame{false};
    int framePaints = 0;
    int waitingPaints = 0;
    double firstWaitingPaint = -1;
    QRect waitingGeometry;
    QString waitingTitle;
    QString waitingText;
    QString firstWaitingText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || widget == nullptr)
            return false;
        QWidget* window = widget->window();
        if (window == frame_ && countFrame)
            ++framePaints;
        if (window->objectName() == QStringLiteral("ServerWaitWindow")) {
            if (waitingPaints++ == 0)
                firstWaitingPaint =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
            waitingGeometry = window->frameGeometry();
            waitingTitle = window->windowTitle();
            if (auto* message = window->findChild<QLabel*>(QStringLiteral("ServerWaitMessage"))) {
                waitingText = message->text();
                if (firstWaitingText.isEmpty())
                    firstWaitingText = waitingText;
            }
        }
        return false;
    }

private:
    QWidget* frame_;
    std::chrono::steady_clock::time_point start_;
};

// While a save waits on a server that stopped answering, the program's
// windows go on: within two seconds the waiting window is shown and drawn
// over the document, the window manager's ping is answered at once, and the
// main window, resized by the window manager, is drawn at its new size; the
// save still ends within its limit with the outage message, and once the
// server answers the window saves what it shows.
TEST_P(DatabaseOutageSweepJourneyOnAServer,
       TheWindowsPaintAndAnswerWhileASaveWaitsOnAServerThatStopsAnswering)
{
    constexpr long kCommandSeconds = 5;
    constexpr long kConnectSeconds = 3;
    struct Limits
    {
        ado::WaitLimits kept = ado::GetWaitLimits();
        ~Limits() { ado::SetWaitLimits(kept); }
    } limits;
    ado::SetWaitLimits({kConnectSeconds, kCommandSeconds, limits.kept.graceSeconds});
    app_->GetPreferences()->ShowAuditTrail = 0;
    OpenChanged("recipe", 2, "", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    CheckShown("opening");
    korvana::test::XServerProbe probe;
    ASSERT_TRUE(probe.Connected());
    const unsigned long frameWindow = frame_->winId();
    const QSize resized = frame_->size() - QSize(60, 40);
    // The ping as a window manager sends it, answered while the program idles.
    double idle = -1;
    std::thread idlePing([&] { idle = probe.Ping(frameWindow, 2.0); });
    const auto idleStart = std::chrono::steady_clock::now();
    while (idle < 0 && std::chrono::steady_clock::now() - idleStart < std::chrono::seconds(2))
        QTest::qWait(10);
    idlePing.join();
    ASSERT_GE(idle, 0.0) << "a ping goes unanswered even while the program idles";
    conn_.reset();
    ASSERT_TRUE(server_->Freeze()) << server_->Problem();

    const auto start = std::chrono::steady_clock::now();
    PaintWatch watch(frame_, start);
    double pinged = -1;
    QImage screen;
    std::thread windowManager([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1400));
        pinged = probe.Ping(frameWindow, 0.5);
        watch.countFrame = true;
        probe.Resize(frameWindow, resized.width(), resized.height());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        screen = probe.GrabScreen();
    });
    const std::vector<std::string> said =
        Step("Save", [&] { mfc::RouteCommand(frame_, shell::ID_FILE_SAVE); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    windowManager.join();
    ASSERT_FALSE(HasFatalFailure());

    const double bound =
        static_cast<double>(kCommandSeconds + limits.kept.graceSeconds + kConnectSeconds) + 2.0;
    std::printf("The save with the server not answering ended after %.1f s (bound %.1f s); the ping was "
                "answered after %.3f s, the waiting window drawn after %.2f s.\n",
                seconds, bound, pinged, watch.firstWaitingPaint);
    EXPECT_LE(seconds, bound);
    EXPECT_GE(seconds, 2.0) << "the save did not wait: nothing was measured";
    // A server that took the connection and went silent is said so, by its
    // name: "cannot be reached" is for one that refused it.
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& text) {
        return text.find("the database server \"") != std::string::npos &&
               text.find("\" did not answer within the " + std::to_string(kCommandSeconds) + " seconds") !=
                   std::string::npos &&
               text.find("cannot be reached") == std::string::npos;
    })) << ::testing::PrintToString(said);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& text) {
        return text.find("was not saved") != std::string::npos;
    })) << ::testing::PrintToString(said);

    EXPECT_GE(pinged, 0.0) << "the window manager's ping went unanswered";
    EXPECT_LE(pinged, 0.3);
    EXPECT_GT(watch.waitingPaints, 0);
    EXPECT_GE(watch.firstWaitingPaint, ado::kAnnounceWaitAfterSeconds);
    EXPECT_LE(watch.firstWaitingPaint, 2.0);
    EXPECT_EQ(watch.waitingTitle, QStringLiteral("Waiting for the database server\u2026"));
    EXPECT_TRUE(watch.waitingText.contains(QStringLiteral("has not answered for")))
        << watch.waitingText.toStdString();
    EXPECT_TRUE(watch.waitingText.contains(QStringLiteral("The program waits for it to")))
        << watch.waitingText.toStdString();
    EXPECT_GT(watch.framePaints, 0) << "the main window was not drawn again during the wait";
    EXPECT_EQ(frame_->size(), resized);
    // The screen as the server showed it during the wait: the waiting
    // window's texts and the main window's (menus, the document) are drawn.
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(DarkPixels(screen, watch.waitingGeometry), 200);
    const QRect frameArea(frame_->geometry().topLeft(), resized);
    EXPECT_GT(DarkPixels(screen, frameArea) - DarkPixels(screen, watch.waitingGeometry), 500);
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        screen.save(QDir(folder).filePath(QStringLiteral("server-wait-window.png")));
    }
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), QStringLiteral("ServerWaitWindow")) << "the waiting window stayed";

    // The server answers again: the user's next Ctrl+S, a second later,
    // tries it again and stores, within a few seconds.
    ASSERT_TRUE(server_->Thaw());
    Idle(1000);
    Activate(changed_.front());
    ASSERT_FALSE(HasFatalFailure());
    env_->errors.clear();
    const auto again = std::chrono::steady_clock::now();
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    const double savedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();
    std::printf("The save a second after the server answered again ended after %.1f s.\n", savedAfter);
    EXPECT_LE(savedAfter, 5.0);
    EXPECT_TRUE(env_->errors.empty())
        << env_->errors.front().message << " / " << env_->errors.front().details;
    EXPECT_FALSE(changed_.front().document->IsModified());
    conn_ = Connect();
    EXPECT_EQ(QueryKey(conn_, L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                                  std::to_wstring(changed_.front().key) + L" AND Description = '" +
                                  QString::fromStdString(changed_.front().name).toStdWString() + L"'"),
              1);
}

// A server that takes the connection and then stops answering at a moment
// of the conversation (before the login, after it, at the driver's set-up
// statement inside the opening, at the command's first statement, at the
// commit): a save and an open from the task panel each end within their
// limits with the outage message, and the window keeps its change, which it
// saves once the server answers.
TEST_P(DatabaseOutageSweepJourneyOnAServer, ASaveAndAnOpenEndWithinTheirLimitsWhereverTheServerFallsSilent)
{
    constexpr long kCommandSeconds = 2;
    constexpr long kConnectSeconds = 3;
    struct Limits
    {
        ado::WaitLimits kept = ado::GetWaitLimits();
        std::wstring slot = daxLayer::GetConnectionString(0);
        ~Limits()
        {
            ado::SetWaitLimits(kept);
            daxLayer::SetConnectionString(0, slot);
        }
    } limits;
    ado::SetWaitLimits({kConnectSeconds, kCommandSeconds, limits.kept.graceSeconds});
    app_->GetPreferences()->CommandTimeout = static_cast<int>(kCommandSeconds);
    app_->GetPreferences()->ShowAuditTrail = 0;
    OpenChanged("recipe", 2, "", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    CXTPTaskPanelGroupItem* recipes = FindLink(CTaskPanel::kOpenGroup, QStringLiteral("Recipe/Formula"));
    ASSERT_NE(recipes, nullptr);
    env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
    // One statement's limit and one attempt to connect (each later attempt
    // of the command fails at once).
    const double bound =
        static_cast<double>(kCommandSeconds + limits.kept.graceSeconds + kConnectSeconds) + 2.0;
    using Phase = korvana::test::HoldingProxy::Phase;
    struct Case
    {
        const char* name;
        Phase phase;
        bool save; // else the open
    };
    const Case cases[] = {
        {"Save, held after the handshake", Phase::AfterHandshake, true},
        {"Save, held after the login", Phase::AfterAuthentication, true},
        {"Save, held at the driver's set-up statement", Phase::AtFirstSetUpStatement, true},
        {"Save, held at its first statement", Phase::AtFirstCommandStatement, true},
        {"Save, held at the commit", Phase::AtCommit, true},
        {"Open, held after the handshake", Phase::AfterHandshake, false},
        {"Open, held at the driver's set-up statement", Phase::AtFirstSetUpStatement, false},
        {"Open, held at its first statement", Phase::AtFirstCommandStatement, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A proxy of its own: a server the program has not met silent yet.
        auto proxy = std::make_unique<korvana::test::HoldingProxy>(server_->Port());
        ASSERT_GT(proxy->Port(), 0);
        proxy->HoldAt(c.phase);
        // The window comes forward while the server still answers: what its
        // coming forward reads (what other sessions stored meanwhile) is read
        // before the server falls silent, and the command below meets it.
        Activate(changed_.front());
        ASSERT_FALSE(HasFatalFailure());
        QTest::qWait(100);
        ASSERT_EQ(daxLayer::SetConnectionString(0, ado::ConnectionString::Compose(PartsThroughProxy(*proxy))),
                  1);
        const auto start = std::chrono::steady_clock::now();
        const PaintWatch watch(frame_, start);
        const std::vector<std::string> said = Step(c.name, [&] {
            if (c.save)
                mfc::RouteCommand(frame_, shell::ID_FILE_SAVE);
            else
                ClickTaskPanel(recipes);
        });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_FALSE(HasFatalFailure());
        std::printf("%s: ended after %.1f s (bound %.1f s).\n", c.name, seconds, bound);
        EXPECT_TRUE(proxy->Triggered());
        EXPECT_LE(seconds, bound);
        // The program painted while it waited, the opening of the connection
        // included: the waiting window was drawn.
        EXPECT_GT(watch.waitingPaints, 0);
        // A save names the server that took the connection and went silent,
        // and that it did not answer: it was reached.
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&c](const std::string& text) {
            return c.save ? text.find("the database server \"") != std::string::npos &&
                                text.find("\" did not answer within the ") != std::string::npos &&
                                text.find("cannot be reached") == std::string::npos
                          : text.find("cannot be reached") != std::string::npos;
        })) << ::testing::PrintToString(said);
        if (c.save) {
            EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& text) {
                return text.find("was not saved") != std::string::npos;
            })) << ::testing::PrintToString(said);
            // Behind Details only the database's own words: no sentence of
            // a layer, no list of the driver's, no bare result number.
            for (const char* layer :
                 {"Failed to read", "dax ", "ADO Errors", "GetRecordsetPtr", "-2147467259", "Unknown error"})
                EXPECT_EQ(lastError_.details.find(layer), std::string::npos) << lastError_.details;
        }
        EXPECT_TRUE(changed_.front().document->IsModified());
        daxLayer::SetConnectionString(0, limits.slot);
        proxy.reset();
        Idle(50);
    }
    conn_ = Connect();
    SaveEachAndCheckStored();
}

// The program itself, started with nobody at the screen on a server that
// takes the connection and then stops answering at a moment of it, ends
// within its limits (its start, and the exit that follows it) and says the
// server cannot be reached, never by an abort.
TEST_P(DatabaseOutageSweepJourneyOnAServer, AStartOnAServerThatFallsSilentEndsWithinItsLimits)
{
    using korvana::test::HoldingProxy;
    using Phase = HoldingProxy::Phase;
    const std::pair<Phase, const char*> phases[] = {
        {Phase::AfterHandshake, "after the handshake"},
        {Phase::AfterAuthentication, "after the login"},
        {Phase::AtFirstSetUpStatement, "at the driver's set-up statement"},
        {Phase::AtFirstCommandStatement, "at the start's first statement"},
        {Phase::InsideFetch, "inside a fetch of many rows"},
        {Phase::AtCommit, "at a commit"},
    };
    // The settings' command timeout: a statement waits it and the grace of
    // 3 seconds, a connection attempt it alone.
    constexpr int kCommandTimeout = 2;
    constexpr double kBound = 25;
    struct Run
    {
        const char* name;
        Phase phase;
        std::unique_ptr<HoldingProxy> proxy;
        std::unique_ptr<QTemporaryDir> home;
        std::unique_ptr<QProcess> process;
        QElapsedTimer clock;
        double seconds = -1;
    };
    std::vector<Run> runs;
    for (const auto& [phase, name] : phases) {
        Run run;
        run.name = name;
        run.phase = phase;
        run.proxy = std::make_unique<HoldingProxy>(server_->Port());
        ASSERT_GT(run.proxy->Port(), 0);
        run.proxy->HoldAt(phase);
        run.home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(run.home->isValid());
        ASSERT_TRUE(QDir().mkpath(run.home->filePath(QStringLiteral("config/Korvana"))));
        // The server as the settings name it, logged in to as the user the
        // environment names (the test server's own, who needs no password).
        std::wstring database;
        std::wstring user;
        for (const auto& [key, value] : PartsThroughProxy(*run.proxy)) {
            if (key == L"database")
                database = value;
            else if (key == L"user id")
                user = value;
        }
        {
            QFile ini(run.home->filePath(QStringLiteral("config/Korvana/KorvanaSQL.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[DatabaseConnection]\nProvider=PostgreSQL\nServerName=127.0.0.1:%1\n"
                                     "DatabaseName=%2\nCommandTimeout=%3\n")
                          .arg(run.proxy->Port())
                          .arg(QString::fromStdWString(database))
                          .arg(kCommandTimeout)
                          .toUtf8());
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), run.home->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), run.home->filePath(QStringLiteral("data")));
        if (!user.empty())
            environment.insert(QStringLiteral("PGUSER"), QString::fromStdWString(user));
        run.process = std::make_unique<QProcess>();
        run.process->setProcessEnvironment(environment);
        run.process->start(QString::fromStdString(korvana::test::ProgramPath()),
                           {QStringLiteral("--unattended"), QStringLiteral("--quit-after-start")});
        ASSERT_TRUE(run.process->waitForStarted(30000)) << name;
        run.clock.start();
        runs.push_back(std::move(run));
    }
    // Each timed from its start to its own end.
    QElapsedTimer overall;
    overall.start();
    for (bool running = true; running && overall.elapsed() < static_cast<qint64>(kBound * 2000);) {
        running = false;
        for (Run& run : runs) {
            if (run.seconds >= 0)
                continue;
            if (run.process->state() == QProcess::NotRunning || run.process->waitForFinished(5))
                run.seconds = static_cast<double>(run.clock.elapsed()) / 1000.0;
            else
                running = true;
        }
    }
    for (Run& run : runs) {
        SCOPED_TRACE(run.name);
        if (run.seconds < 0) {
            run.seconds = static_cast<double>(run.clock.elapsed()) / 1000.0;
            run.process->kill();
            run.process->waitForFinished();
        }
        const std::string errors = run.process->readAllStandardError().toStdString() + "\n(exit " +
                                   std::to_string(run.process->exitCode()) + ") " +
                                   run.process->readAllStandardOutput().toStdString();
        std::printf("The start held %s ended after %.1f s.\n", run.name, run.seconds);
        EXPECT_TRUE(run.proxy->Triggered()) << errors;
        EXPECT_LT(run.seconds, kBound) << errors;
        // Within one wait's limit, the program's start and end besides.
        const bool opening = run.phase == Phase::AfterHandshake || run.phase == Phase::AfterAuthentication ||
                             run.phase == Phase::AtFirstSetUpStatement;
        EXPECT_LT(run.seconds, (opening ? kCommandTimeout : kCommandTimeout + 3) + 6.0) << errors;
        EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(errors.find("terminate called"), std::string::npos) << errors;
        EXPECT_NE(errors.find("cannot be reached"), std::string::npos) << errors;
    }
}

// The statements of a start to hold at: the first of each kind (the same
// words but for the values and the names the driver gives its prepared
// statements; the schema's look-ups apart for each table), counting from 1.
std::vector<QString> KindsOf(const std::vector<std::string>& texts)
{
    static const QRegularExpression prepared(QStringLiteral("^PREPARE (\\w+) AS (.*)$"));
    static const QRegularExpression run(QStringLiteral("^(EXECUTE|DEALLOCATE) (\\w+)(.*)$"));
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    std::map<QString, QString> statements;
    std::vector<QString> kinds;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString text = QString::fromStdString(texts[i]);
        QString kind = text;
        if (const QRegularExpressionMatch match = prepared.match(text); match.hasMatch()) {
            statements[match.captured(1)] = match.captured(2);
            kind = QStringLiteral("PREPARE ") + match.captured(2);
        } else if (const QRegularExpressionMatch match = run.match(text); match.hasMatch()) {
            kind = match.captured(1) + QLatin1Char(' ') + statements[match.captured(2)];
            if (kind.contains(QLatin1String("to_regclass")) || kind.contains(QLatin1String("attname")) ||
                kind.contains(QLatin1String("has_table_privilege")))
                kind += match.captured(3);
        }
        kind.replace(digits, QStringLiteral("#"));
        kinds.push_back(kind);
    }
    return kinds;
}

std::vector<int> FirstOfEachKind(const std::vector<std::string>& texts)
{
    std::set<QString> seen;
    std::vector<int> first;
    const std::vector<QString> kinds = KindsOf(texts);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (seen.insert(kinds[i]).second)
            first.push_back(static_cast<int>(i + 1));
    return first;
}

// What the start through a proxy is given: its settings, in a home of its
// own, and the proxy's server as the settings name it.
struct ProxiedStart
{
    std::unique_ptr<korvana::test::HoldingProxy> proxy;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    double seconds = -1;
    int held = 0;
};

// Whether the text names a function of the data layers ("LoadUserSettings",
// "SelectFromTable").
bool LayerFunctionIn(const std::string& text)
{
    static const QRegularExpression function(
        QStringLiteral("\\b(Load|Save|Get|Select|Clear|Read)[A-Z][a-z]\\w*"));
    return function.match(QString::fromStdString(text)).hasMatch();
}

// Starts the program as its executable with the settings of [DatabaseConnection]
// in a home of its own (PGUSER the login, when given).
void LaunchProgram(ProxiedStart& run, const QString& settings, const QString& login,
                   const QStringList& arguments)
{
    run.home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(run.home->isValid());
    ASSERT_TRUE(QDir().mkpath(run.home->filePath(QStringLiteral("config/Korvana"))));
    QFile ini(run.home->filePath(QStringLiteral("config/Korvana/KorvanaSQL.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write((QStringLiteral("[DatabaseConnection]\n") + settings).toUtf8());
    ini.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), run.home->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), run.home->filePath(QStringLiteral("data")));
    if (!login.isEmpty())
        environment.insert(QStringLiteral("PGUSER"), login);
    run.process = std::make_unique<QProcess>();
    run.process->setProcessEnvironment(environment);
    run.process->start(QString::fromStdString(korvana::test::ProgramPath()), arguments);
    ASSERT_TRUE(run.process->waitForStarted(30000));
    run.clock.start();
}

// The start of the program held at every one of its statements in turn
// (from that statement on the server answers nothing): either it holds
// every table it needs and says it started, or it stops in one sentence
// that names what could not be read, the server and its time limit, and
// exits with a failure; never the data layer's texts, and never "started"
// after a table it needs was not read.
TEST_P(DatabaseOutageSweepJourneyOnAServer, AStartHeldAtAnyOfItsStatementsStopsInWordsOrHasItsTables)
{
    using korvana::test::HoldingProxy;
    constexpr int kCommandTimeout = 1;
    const auto launch = [&](ProxiedStart& run, const QStringList& arguments) {
        run.proxy = std::make_unique<HoldingProxy>(server_->Port());
        ASSERT_GT(run.proxy->Port(), 0);
        std::wstring database;
        std::wstring user;
        for (const auto& [key, value] : PartsThroughProxy(*run.proxy)) {
            if (key == L"database")
                database = value;
            else if (key == L"user id")
                user = value;
        }
        LaunchProgram(run,
                      QStringLiteral("Provider=PostgreSQL\nServerName=127.0.0.1:%1\nDatabaseName=%2\n"
                                     "CommandTimeout=%3\n")
                          .arg(run.proxy->Port())
                          .arg(QString::fromStdWString(database))
                          .arg(kCommandTimeout),
                      QString::fromStdWString(user), arguments);
    };
    const auto outputOf = [](QProcess& process) {
        return "[stdout] " + process.readAllStandardOutput().toStdString() + "\n[stderr] " +
               process.readAllStandardError().toStdString();
    };

    // The statements of a whole start: counted up to the moment it says it
    // started (the second start, which finds its owner already there).
    std::vector<std::string> texts;
    for (int pass = 0; pass < 2; ++pass) {
        ProxiedStart reference;
        launch(reference, {QStringLiteral("--unattended")});
        std::string out;
        for (QElapsedTimer waited; out.find("started.") == std::string::npos;) {
            if (!waited.isValid())
                waited.start();
            ASSERT_LT(waited.elapsed(), 60000) << out;
            ASSERT_EQ(reference.process->state(), QProcess::Running) << out << outputOf(*reference.process);
            reference.process->waitForReadyRead(100);
            out += reference.process->readAllStandardOutput().toStdString();
        }
        texts = reference.proxy->StatementTexts();
        reference.process->terminate();
        ASSERT_TRUE(reference.process->waitForFinished(30000));
    }
    ASSERT_GT(texts.size(), 5U);
    const std::vector<int> held = FirstOfEachKind(texts);
    std::printf("A start sends %zu statements of %zu kinds.\n", texts.size(), held.size());

    // A few at a time: each waits out its limit, and the machine may have two cores.
    constexpr int kAtOnce = 6;
    const double bound = kCommandTimeout + 3 + 12.0;
    for (std::size_t first = 0; first < held.size(); first += kAtOnce) {
        std::vector<ProxiedStart> runs(std::min<std::size_t>(kAtOnce, held.size() - first));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            runs[i].held = held[first + i];
            launch(runs[i], {QStringLiteral("--unattended"), QStringLiteral("--quit-after-start")});
            runs[i].proxy->HoldAtStatement(runs[i].held);
        }
        // Each timed to its own end, not to when the one before it was
        // waited for.
        for (bool running = true; running;) {
            running = false;
            for (ProxiedStart& run : runs) {
                if (run.seconds >= 0)
                    continue;
                if (run.process->state() == QProcess::NotRunning || run.process->waitForFinished(5)) {
                    run.seconds = static_cast<double>(run.clock.elapsed()) / 1000.0;
                } else if (run.clock.elapsed() >= static_cast<qint64>(bound * 1000)) {
                    run.process->kill();
                    run.process->waitForFinished();
                    run.seconds = static_cast<double>(run.clock.elapsed()) / 1000.0;
                } else {
                    running = true;
                }
            }
        }
        for (ProxiedStart& run : runs) {
            SCOPED_TRACE("held from statement " + std::to_string(run.held));
            const std::string out = run.process->readAllStandardOutput().toStdString();
            const std::string server = "127.0.0.1:" + std::to_string(run.proxy->Port());
            // The server's port is no code of the database's.
            const std::string err = QString::fromStdString(run.process->readAllStandardError().toStdString())
                                        .replace(QString::fromStdString(server), QStringLiteral("SERVER"))
                                        .toStdString();
            const std::string all = "statement: " + texts[static_cast<std::size_t>(run.held - 1)] + "\n" +
                                    out + err + "\n(exit " + std::to_string(run.process->exitCode()) + ")";
            const bool started = out.find("started.") != std::string::npos;
            const std::size_t message = err.find("[message] ");
            std::printf("Held from statement %d (%s): %s after %.1f s (exit %d)%s%s\n", run.held,
                        texts[static_cast<std::size_t>(run.held - 1)].substr(0, 60).c_str(),
                        started ? "started" : "stopped", run.seconds, run.process->exitCode(),
                        message == std::string::npos ? "" : ": ",
                        message == std::string::npos
                            ? ""
                            : err.substr(message + 10, err.find('\n', message) - message - 10).c_str());
            EXPECT_LT(run.seconds, bound) << all;
            EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << all;
            for (const char* layer : {"dax", "ADO Errors", "Unknown error", "SelectFromTable",
                                      "LoadUserSettings", "GetRecordsetPtr", "-2147467259"})
                EXPECT_EQ(err.find(layer), std::string::npos) << layer << "\n" << all;
            EXPECT_FALSE(LayerFunctionIn(err)) << all;
            EXPECT_EQ(ForbiddenIn(err), "") << all;
            if (!run.proxy->Triggered()) {
                // The statements of this start ended before the one held.
                EXPECT_TRUE(started) << all;
                continue;
            }
            if (started) {
                // What could be done without is said once, in words; the
                // rest was read.
                EXPECT_EQ(run.process->exitCode(), 0) << all;
                continue;
            }
            EXPECT_NE(run.process->exitCode(), 0) << all;
            // One sentence: what was not read, from where, and what to do.
            const std::size_t said = err.find("[message] ");
            // Every held statement is read, whatever one of them said.
            if (said == std::string::npos) {
                ADD_FAILURE() << "no message ends the start:\n" << all;
                continue;
            }
            EXPECT_EQ(err.find("[message] ", said + 1), std::string::npos) << all;
            EXPECT_EQ(err.find("[error] "), std::string::npos) << all;
            EXPECT_NE(err.find("The program cannot start."), std::string::npos) << all;
            EXPECT_NE(err.find("server \"SERVER\""), std::string::npos) << all;
            // Once the connection is there, what could not be read and the
            // limit that ran out; before, that the server did not answer.
            if (err.find("Failed to connect to the database") == std::string::npos) {
                EXPECT_NE(err.find(" could not be "), std::string::npos) << all;
                EXPECT_NE(err.find("within the 1 second allowed (CommandTimeout"), std::string::npos) << all;
            } else {
                // The limit the connection had, as the settings gave it.
                EXPECT_NE(err.find("did not answer within the 2 seconds allowed (CommandTimeout=1 in the "
                                   "settings; a connection is given 2 seconds at least)"),
                          std::string::npos)
                    << all;
            }
        }
    }
}

// A table the start cannot read though the database answers (gone, or
// renamed by another program): a table the program needs ends the start in
// one sentence naming it; one it can do without is said once, in words, and
// the start goes on to its end.
TEST_P(DatabaseOutageSweepJourney, AStartWithoutOneOfItsTablesStopsOrGoesOnInWords)
{
    struct Case
    {
        const wchar_t* table;
        const char* what;
        bool needed;
        // For a table the start and the close only clear: what is said
        // instead of "could not be read".
        const char* sentence = nullptr;
    };
    const Case cases[] = {
        {L"UMeasureInfo", "measure list", true},
        {L"UNutrientInfo", "nutrient list", true},
        {L"UFieldInfo", "field information", true},
        {L"UYieldInfo", "yield list", true},
        {L"UPreferences", "user settings", true},
        {L"UClaimNutrientInfo", "nutrient content claims", false},
        {L"FatFormulatorItems", "fat blends", false},
        {L"UGenderInfo", "gender list", false},
        {L"ReportLabel", "report data", false, "report data could not be removed from the database"},
        {L"Locking", "record locks", false, "The record locks of this workstation's last session could not"},
    };
    const ado::ConnectionString direct = ado::ConnectionString::Parse(Database().ConnectionString());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.table).toStdString());
        const std::wstring table(c.table);
        conn_->Execute(L"ALTER TABLE " + table + L" RENAME TO " + table + L"Gone");
        ProxiedStart run;
        std::unique_ptr<korvana::test::HoldingProxy> proxy;
        if (GetParam() == Backend::PostgreSQL) {
            proxy = std::make_unique<korvana::test::HoldingProxy>(server_->Port());
            LaunchProgram(run,
                          QStringLiteral("Provider=PostgreSQL\nServerName=127.0.0.1:%1\nDatabaseName=%2\n")
                              .arg(proxy->Port())
                              .arg(QString::fromStdWString(direct.GetOr(L"database", L""))),
                          QString::fromStdWString(direct.GetOr(L"user id", L"")),
                          {QStringLiteral("--unattended"), QStringLiteral("--quit-after-start")});
        } else {
            LaunchProgram(run,
                          QStringLiteral("Provider=SQLite\nDatabaseName=%1\n")
                              .arg(QString::fromStdWString(direct.GetOr(L"data source", L""))),
                          QString(), {QStringLiteral("--unattended"), QStringLiteral("--quit-after-start")});
        }
        const bool ended = run.process->waitForFinished(60000);
        if (!ended)
            run.process->kill();
        run.process->waitForFinished();
        conn_->Execute(L"ALTER TABLE " + table + L"Gone RENAME TO " + table);
        ASSERT_TRUE(ended);
        const std::string out = run.process->readAllStandardOutput().toStdString();
        const std::string err = run.process->readAllStandardError().toStdString();
        const std::string all = out + err + "\n(exit " + std::to_string(run.process->exitCode()) + ")";
        for (const char* layer : {"dax", "ADO Errors", "Unknown error", "SelectFromTable", "LoadUserSettings",
                                  "GetRecordsetPtr", "-2147467259", "Persist::", "unspecified reason"})
            EXPECT_EQ(err.find(layer), std::string::npos) << layer << "\n" << all;
        EXPECT_FALSE(LayerFunctionIn(err)) << all;
        if (c.sentence != nullptr) {
            EXPECT_EQ(run.process->exitCode(), 0) << all;
            EXPECT_NE(out.find("started."), std::string::npos) << all;
            EXPECT_NE(err.find(c.sentence), std::string::npos) << all;
            EXPECT_EQ(err.find("[message]"), std::string::npos) << all;
            continue;
        }
        const std::string named = "The " + std::string(c.what) + " could not be read from the database";
        const std::size_t said = err.find(named);
        std::printf("Without %ls (exit %d): %s\n", c.table, run.process->exitCode(),
                    said == std::string::npos ? "" : err.substr(said, err.find('\n', said) - said).c_str());
        ASSERT_NE(said, std::string::npos) << all;
        EXPECT_EQ(err.find(named, said + 1), std::string::npos) << all;
        if (c.needed) {
            EXPECT_NE(run.process->exitCode(), 0) << all;
            EXPECT_EQ(out.find("started."), std::string::npos) << all;
            EXPECT_NE(err.find("The program cannot start.  " + named), std::string::npos) << all;
            EXPECT_EQ(err.find("[error]"), std::string::npos) << all;
        } else {
            EXPECT_EQ(run.process->exitCode(), 0) << all;
            EXPECT_NE(out.find("started."), std::string::npos) << all;
            EXPECT_NE(err.find("Korvana goes on without"), std::string::npos) << all;
            EXPECT_EQ(err.find("[message]"), std::string::npos) << all;
        }
    }
}

// The sweep's check finds the texts the program once showed, and lets
// plain words (dates and ranges included) pass.
// File > Exit while the server does not answer, with an item open (its lock
// to free) and the settings to keep: every wait of the close counts against
// one statement's limit in all. Before, each wait had a limit of its own, and
// the close took 11.5 s against the 8 s of one statement.
TEST_P(DatabaseOutageSweepJourneyOnAServer, AnExitWhileTheServerDoesNotAnswerWaitsOneLimitInAll)
{
    constexpr long kCommandSeconds = 4;
    struct Limits
    {
        ado::WaitLimits kept = ado::GetWaitLimits();
        ~Limits() { ado::SetWaitLimits(kept); }
    } limits;
    ado::SetWaitLimits({3, kCommandSeconds, limits.kept.graceSeconds});
    OpenChanged("recipe", 2, "", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    // Nothing to ask: the recipe is as stored.
    changed_.front().document->SetModifiedFlag(false);
    conn_.reset();
    ASSERT_TRUE(server_->Freeze()) << server_->Problem();
    closing_ = true;
    const auto start = std::chrono::steady_clock::now();
    frame_->close();
    QApplication::processEvents();
    app_->ExitInstance();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double bound = static_cast<double>(kCommandSeconds + limits.kept.graceSeconds) + 1.0;
    std::printf("File > Exit with the server not answering ended after %.1f s (bound %.1f s).\n", seconds,
                bound);
    EXPECT_LE(seconds, bound);
    EXPECT_GE(seconds, 1.0) << "the close did not wait: nothing was measured";
    CheckShown("the exit");
    ASSERT_TRUE(server_->Thaw()) << server_->Problem();
    delete frame_.data();
    app_->m_pMainWnd = nullptr;
    app_.reset();
}

// File > Exit with two changed windows while the server does not answer:
// the first window's check that its item is still in the database waits one
// limit, saying what it waits for; the second window's question comes at
// once, as the server has already failed to answer in this close. Before,
// each window's check waited a full limit before its question (about 45 s
// for two windows at the default limit).
TEST_P(DatabaseOutageSweepJourneyOnAServer, AFileExitAsksEachWindowsQuestionWaitingForTheServerOnceInAll)
{
    constexpr long kCommandSeconds = 4;
    struct Limits
    {
        ado::WaitLimits kept = ado::GetWaitLimits();
        ~Limits() { ado::SetWaitLimits(kept); }
    } limits;
    ado::SetWaitLimits({3, kCommandSeconds, limits.kept.graceSeconds});
    OpenChanged("recipe", 2, "", nullptr);
    OpenChanged("ingredient", 1, "Sweep Oat Flakes", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    CheckShown("opening");
    conn_.reset();
    ASSERT_TRUE(server_->Freeze()) << server_->Problem();
    const auto start = std::chrono::steady_clock::now();
    PaintWatch watch(frame_, start);
    // The questions' moments; the first is answered No, the second Cancel,
    // which keeps every window open with its change.
    std::vector<double> asked;
    std::vector<double> answered;
    // After the close, the boxes are answered as the fixture answers them.
    bool measuring = true;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        shown_.push_back("message: " + request.text);
        const unsigned buttons = request.style & 0x0Fu;
        if (!measuring || request.text.rfind("Save changes to ", 0) != 0) {
            if (closing_)
                return buttons == mfc::MB_OK ? mfc::IDOK : mfc::IDNO;
            if (buttons == mfc::MB_OKCANCEL || buttons == mfc::MB_YESNOCANCEL)
                return mfc::IDCANCEL;
            return buttons == mfc::MB_YESNO ? mfc::IDNO : mfc::IDOK;
        }
        asked.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The box's own loop runs while the user reads it, as a real box's
        // does: what the user does in it is a command of its own, after
        // which the data layer tries a silent server again.
        QEventLoop reading;
        QTimer::singleShot(300, &reading, &QEventLoop::quit);
        reading.exec();
        // The next window's question is timed from the answer.
        answered.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return asked.size() == 1 ? mfc::IDNO : mfc::IDCANCEL;
    });
    // The waiting window as the screen shows it, for a look when the
    // journeys keep their pictures.
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    QImage screen;
    std::thread shooter;
    if (!folder.isEmpty())
        shooter = std::thread([&screen] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            korvana::test::XServerProbe probe;
            if (probe.Connected())
                screen = probe.GrabScreen();
        });
    const int left = app_->CloseAllDocuments(true);
    if (shooter.joinable())
        shooter.join();
    if (!screen.isNull()) {
        QDir().mkpath(folder);
        screen.copy(watch.waitingGeometry.adjusted(-10, -10, 10, 10))
            .save(QDir(folder).filePath(QStringLiteral("exit-check-wait-window.png")));
    }
    measuring = false;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(asked.size(), 2u) << ::testing::PrintToString(shown_);
    std::printf("File > Exit of two changed windows with the server not answering: the first question came "
                "after %.1f s, the second %.1f s after the first was answered; the close was cancelled after "
                "%.1f s.\n",
                asked[0], asked[1] - answered[0], seconds);
    EXPECT_EQ(left, 2);
    const double limit = static_cast<double>(kCommandSeconds + limits.kept.graceSeconds);
    EXPECT_GE(asked[0], 1.0) << "the first check did not wait: nothing was measured";
    EXPECT_LE(asked[0], limit + 1.0);
    // The second window's question at once after the first's answer.
    EXPECT_LE(asked[1] - answered[0], 0.5);
    // The wait says what it is: the check before the question, not a query.
    EXPECT_GT(watch.waitingPaints, 0);
    EXPECT_TRUE(watch.firstWaitingText.contains(QStringLiteral("is still in the database, before it asks "
                                                               "whether to save its changes")))
        << watch.firstWaitingText.toStdString();
    EXPECT_FALSE(watch.firstWaitingText.contains(QStringLiteral("to answer a query")))
        << watch.firstWaitingText.toStdString();
    std::printf("The wait before the first question said: %s\nThe last wait said: %s\n",
                watch.firstWaitingText.toStdString().c_str(), watch.waitingText.toStdString().c_str());
    measuring = false;
    CheckShown("the exit");
    ASSERT_TRUE(server_->Thaw()) << server_->Problem();
}

// File > Exit of a window run, the server falling silent at each kind of
// statement of the close in turn (from the first after the start to the
// last of the disconnect, and at every commit): the close ends within its
// one limit, and what it could not keep is said once, in the program's
// words, naming the server and what it did. Before, a hold at the commit of
// the report data's removal said "No transaction was begun on this
// connection." in a box of its own.
TEST_P(DatabaseOutageSweepJourneyOnAServer,
       AFileExitHeldAtAnyOfItsCloseStatementsSaysOnceWhatItLostInItsLimit)
{
    constexpr long kCommandSeconds = 1;
    struct Limits
    {
        ado::WaitLimits kept = ado::GetWaitLimits();
        std::wstring slot = daxLayer::GetConnectionString(0);
        ~Limits()
        {
            ado::SetWaitLimits(kept);
            daxLayer::SetConnectionString(0, slot);
        }
    } limits;
    // The fixture's own program goes first: each run below is one of its own.
    closing_ = true;
    if (QWidget* window = app_->GetMainWidget()) {
        window->close();
        QApplication::processEvents();
        delete window;
        app_->m_pMainWnd = nullptr;
    }
    app_->ExitInstance();
    app_.reset();
    closing_ = false;
    ado::SetWaitLimits({2, kCommandSeconds, limits.kept.graceSeconds});
    // The login the settings leave to the environment: the test server's.
    struct Login
    {
        QByteArray kept = qgetenv("PGUSER");
        bool was = qEnvironmentVariableIsSet("PGUSER");
        ~Login()
        {
            if (was)
                qputenv("PGUSER", kept);
            else
                qunsetenv("PGUSER");
        }
    } login;
    const ado::ConnectionString direct = ado::ConnectionString::Parse(Database().ConnectionString());
    if (const std::wstring user = direct.GetOr(L"user id", L""); !user.empty())
        qputenv("PGUSER", QString::fromStdWString(user).toUtf8());
    const std::string database = QString::fromStdWString(direct.GetOr(L"database", L"")).toStdString();
    const double limit = static_cast<double>(kCommandSeconds + limits.kept.graceSeconds);

    struct Run
    {
        std::vector<std::string> texts; // every statement the run sent
        std::size_t started = 0;        // how many of them the start sent
        bool triggered = false;
        double seconds = 0; // File > Exit to the close's end
        std::vector<std::string> said;
        std::string server;
    };
    // A window run: the program started through a proxy of its own, then
    // File > Exit from its menu, held from the statement given (0: not).
    const auto runOnce = [&](int heldFrom, Run& run) {
        korvana::test::HoldingProxy proxy(server_->Port());
        ASSERT_GT(proxy.Port(), 0);
        run.server = "127.0.0.1:" + std::to_string(proxy.Port());
        // The settings name the server, as a user's do, so that what the
        // close says names it as the program does.
        env_->WriteIni({{"Provider", "PostgreSQL"},
                        {"ServerName", run.server},
                        {"DatabaseName", database},
                        {"CommandTimeout", std::to_string(kCommandSeconds)}});
        auto app = std::make_unique<CSweepApp>();
        InstallProgram(*app);
        shown_.clear();
        env_->errors.clear();
        ASSERT_TRUE(app->InitInstance()) << ::testing::PrintToString(shown_);
        auto* frame = dynamic_cast<CUlvoMainFrame*>(app->GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        Idle(300);
        run.started = static_cast<std::size_t>(proxy.Statements());
        if (heldFrom > 0)
            proxy.HoldAtStatement(heldFrom);
        QAction* exit = nullptr;
        for (QAction* title : frame->menuBar()->actions())
            if (title->menu() != nullptr && QString(title->text()).remove(QLatin1Char('&')) == u"File") {
                emit title->menu()->aboutToShow();
                exit = FindEntry(title->menu(), shell::ID_APP_EXIT);
            }
        ASSERT_NE(exit, nullptr);
        closing_ = true;
        QElapsedTimer clock;
        clock.start();
        exit->trigger();
        QApplication::processEvents();
        app->ExitInstance();
        run.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        closing_ = false;
        delete frame;
        app->m_pMainWnd = nullptr;
        app.reset();
        for (const CErrorMessage& error : env_->errors)
            shown_.push_back("error: " + error.headline + " / " + error.message + " / " + error.details);
        env_->errors.clear();
        run.said = shown_;
        shown_.clear();
        run.triggered = proxy.Triggered();
        run.texts = proxy.StatementTexts();
    };

    Run reference;
    runOnce(0, reference);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(reference.said.empty()) << ::testing::PrintToString(reference.said);
    ASSERT_LT(reference.started, reference.texts.size()) << "the close sent nothing";
    const std::vector<std::string> close(
        reference.texts.begin() + static_cast<std::ptrdiff_t>(reference.started), reference.texts.end());
    // The kinds as the close's statements are: what its executions run was
    // prepared in the start.
    std::vector<std::string> named;
    for (std::size_t i = 0; i < reference.started; ++i)
        if (reference.texts[i].rfind("PREPARE ", 0) == 0)
            named.push_back(reference.texts[i]);
    const int before = static_cast<int>(named.size());
    named.insert(named.end(), close.begin(), close.end());
    // The disconnect's deallocations are one kind, whatever each lets go
    // of: its first and its last.
    std::vector<int> held;
    bool deallocation = false;
    for (const int first : FirstOfEachKind(named)) {
        const bool deallocates = named[static_cast<std::size_t>(first - 1)].rfind("DEALLOCATE", 0) == 0;
        if (first > before && !(deallocates && deallocation))
            held.push_back(first - before);
        deallocation = deallocation || deallocates;
    }
    if (close.back().rfind("DEALLOCATE", 0) == 0)
        held.push_back(static_cast<int>(close.size()));
    // A commit is of the writer it ends (the settings, the report data's
    // removal): the first after each kind of write. The settings commit each
    // row on its own, one case for all of them.
    const std::vector<QString> kinds = KindsOf(named);
    std::set<QString> committed;
    QString lastWrite;
    for (std::size_t i = static_cast<std::size_t>(before); i < kinds.size(); ++i) {
        if (kinds[i] == u"COMMIT") {
            if (committed.insert(lastWrite).second)
                held.push_back(static_cast<int>(i + 1) - before);
        } else if (kinds[i] != u"BEGIN") {
            lastWrite = kinds[i];
        }
    }
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::printf("File > Exit sends %zu statements; held at %zu of them.\n", close.size(), held.size());
    for (const int at : held) {
        const int statement = static_cast<int>(reference.started) + at;
        Run run;
        runOnce(statement, run);
        ASSERT_FALSE(HasFatalFailure());
        const std::string text =
            static_cast<std::size_t>(statement) <= run.texts.size() ? run.texts[statement - 1] : "(none)";
        const std::string all = "held from " + text.substr(0, 80) + " after " + std::to_string(run.seconds) +
                                " s:\n" + ::testing::PrintToString(run.said);
        SCOPED_TRACE(all);
        std::printf("File > Exit held from %s: %.1f s, %zu message(s)\n", text.substr(0, 60).c_str(),
                    run.seconds, run.said.size());
        EXPECT_LE(run.seconds, limit + 1.5);
        std::string joined;
        for (const std::string& said : run.said)
            joined += said + "\n";
        for (const char* layer : {"No transaction", "dax ", "ADO Errors", "Unknown error", "-2147467259",
                                  "CPersist", "SavePreference", "unspecified reason", "GetRecordsetPtr"})
            EXPECT_EQ(joined.find(layer), std::string::npos) << layer;
        if (!run.triggered || run.said.empty()) {
            // Nothing lost: only the disconnect, which keeps nothing, may
            // fail without a word.
            EXPECT_TRUE(!run.triggered || text.rfind("DEALLOCATE", 0) == 0)
                << "a close that lost something said nothing";
            continue;
        }
        EXPECT_EQ(run.said.size(), 1u);
        EXPECT_NE(joined.find("Not kept: "), std::string::npos);
        EXPECT_NE(joined.find("\"" + run.server + "\""), std::string::npos);
        EXPECT_NE(joined.find("did not answer within"), std::string::npos);
    }
}

// The system's request to end (a logout) while the server does not answer:
// the closing writes give up within the few seconds a logout waits, whatever
// the statements' own limit.
TEST_P(DatabaseOutageSweepJourneyOnAServer, AnEndTheSystemAsksForWhileTheServerDoesNotAnswerTakesSeconds)
{
    struct Limits
    {
        ado::WaitLimits kept = ado::GetWaitLimits();
        ~Limits() { ado::SetWaitLimits(kept); }
    } limits;
    ado::SetWaitLimits({10, 20, limits.kept.graceSeconds});
    OpenChanged("recipe", 2, "", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    conn_.reset();
    ASSERT_TRUE(server_->Freeze()) << server_->Problem();
    closing_ = true;
    const auto start = std::chrono::steady_clock::now();
    // Inside the loop, as the program takes the request: the end ends the
    // loops that run.
    QTimer::singleShot(0, frame_.data(), [this] { app_->EndWithoutAsking(); });
    QApplication::exec();
    app_->CloseForTheSystem();
    QApplication::processEvents();
    app_->ExitInstance();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("The system's end with the server not answering took %.1f s.\n", seconds);
    EXPECT_LE(seconds, 5.0);
    ASSERT_TRUE(server_->Thaw()) << server_->Problem();
    delete frame_.data();
    app_->m_pMainWnd = nullptr;
    app_.reset();
}

TEST(DatabaseOutageSweepTexts, TheDatabasesOwnTextsAreFoundAndPlainWordsPass)
{
    for (const char* own :
         {"connection to server on socket \"/tmp/k/.s.PGSQL.40823\" failed", "ADO Errors: 1",
          "unable to open database file -2147467259", "SQLSTATE 57P01", "terminating connection (57P01)"})
        EXPECT_FALSE(ForbiddenIn(own).empty()) << own;
    for (const char* plain : {"The database server cannot be reached: it may be stopped.",
                              "Recipe \"Apple butter, changed\" was not saved", "Created: 03-02-2024",
                              "Target % Fat must be between 0 and 100.", "Gluten-free oat bar"})
        EXPECT_TRUE(ForbiddenIn(plain).empty()) << plain;
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseOutageSweepJourney,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace outage_sweep

// The system's request to end (SIGTERM at a logout or from `kill`, SIGHUP,
// SIGINT) on a real display, taken as the program's executable takes it:
// with a window of every kind open (a recipe with its report, its label view
// and a graph; an ingredient; an advanced label; a person), changed or not,
// with a modal dialog or a property sheet over them, or while a save waits on
// a database another holder keeps locked. Each time the program ends within
// a few seconds asking nothing, names every window whose changes were not
// saved, keeps its window placement and leaves no item locked; once it is
// over, messages are shown to the user again. The ingredient's typing not yet
// taken into the item once asked "Save changes to Ingredient: …?" of nobody
// and kept the program running.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/gui/WholeProgram.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ServerWaitWindow.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/persist/RecordLocks.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelview/LabelViewCommands.h"
#include "persons/Person.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/SystemEnd.h"
#include "platform/toolkit/TaskPanel.h"
#include "platform/win/WorkstationIdentity.h"
#include "program/EndSignals.h"
#include "program/ProgramInstallation.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/PersonReportView.h"
#include "resources/resource.h"
#include "settings/PreferenceFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace system_end {

constexpr int kIngredient = 1;
constexpr int kRecipe = 2;
constexpr int kLabel = 18;

class CEndApp : public CKorvanaApp
{
public:
    std::wstring connection;

    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

enum class State
{
    Unchanged,
    Changed,
    ModalDialog,
    PropertySheet,
    ServerWait
};

const char* StateName(State state)
{
    switch (state) {
    case State::Unchanged:
        return "unchanged";
    case State::Changed:
        return "changed";
    case State::ModalDialog:
        return "a modal dialog open";
    case State::PropertySheet:
        return "a property sheet open";
    case State::ServerWait:
        return "during a wait on the database";
    }
    return "";
}

class SystemEndJourney : public korvana::test::BackendTest
{
public:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // As the program starts: its statements wait off the interface thread.
        wait_.emplace();
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        // The user's label of the recipe, made and stored as the user makes
        // it, in a first start.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        keys_[kRecipe] = QueryKey(
            conn_,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        keys_[kIngredient] = QueryKey(
            conn_,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND Description = 'Butter, salted'");
        ASSERT_GT(keys_[kRecipe], 0);
        ASSERT_GT(keys_[kIngredient], 0);
        env_->dialogAction = [](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
                dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Leaving label");
            dialog.OnOK();
        };
        CBaseFoodDocument* recipe =
            app_->OpenDocumentByKey(CItemKey(static_cast<int>(keys_[kRecipe]), 1, kRecipe));
        ASSERT_NE(recipe, nullptr);
        CBaseFoodDocument* label = app_->NewDocumentOfType(kLabel);
        ASSERT_NE(label, nullptr);
        auto* labelItem = dynamic_cast<CLabelInterface*>(label->GetBaseFood());
        ASSERT_NE(labelItem, nullptr);
        labelItem->AddFoodItem(*recipe->GetBaseFood());
        ASSERT_TRUE(label->SaveItem());
        keys_[kLabel] = label->GetBaseFood()->GetKey();
        for (const auto& [kind, key] : keys_)
            ASSERT_GT(key, 0) << "kind " << kind;
        ASSERT_NO_FATAL_FAILURE(Stop());
    }

    void TearDown() override
    {
        if (app_ != nullptr)
            Stop();
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
        wait_.reset();
    }

    void Start()
    {
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        env_->messageAnswer = mfc::IDOK;
        app_ = std::make_unique<CEndApp>();
        app_->connection = Database().ConnectionString();
        if (!lockSession_.empty())
            app_->SetLockSession(lockSession_);
        InstallProgram(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    }

    // The program's end as a journey's: what is open closes without a question.
    void Stop()
    {
        env_->messageAnswer = mfc::IDNO;
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
        if (QWidget* window = app_->GetMainWidget()) {
            app_->CloseAllDocuments();
            window->close();
            QApplication::processEvents();
            delete window;
        }
        app_->m_pMainWnd = nullptr;
        app_->ExitInstance();
        app_.reset();
    }

    CBaseFoodDocument* Document(int dataType) const
    {
        for (mfc::CDocument* open : app_->GetOpenDocuments())
            if (auto* document = dynamic_cast<CBaseFoodDocument*>(open);
                document != nullptr && document->GetBaseFood() != nullptr &&
                document->GetBaseFood()->GetDataType() == dataType)
                return document;
        return nullptr;
    }

    void Activate(CBaseFoodDocument* document)
    {
        auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
        ASSERT_NE(child, nullptr);
        frame_->MDIActivate(child);
        QTest::qWait(50);
    }

    void ClickTaskPanel(const QString& caption)
    {
        CXTPTaskPanelGroup* group = frame_->GetTaskPanel()->FindGroup(CTaskPanel::kReportsGroup);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            if (group->GetAt(i)->GetCaption() == caption) {
                frame_->GetTaskPanel()->ClickItem(group->GetAt(i));
                QTest::qWait(100);
                return;
            }
        }
        FAIL() << caption.toStdString() << " is not in the task panel";
    }

    // Every kind of window open: the recipe with its report, its label view
    // and a graph; the ingredient, the advanced label and the person.
    void OpenEveryKind()
    {
        CBaseFoodDocument* recipe =
            app_->OpenDocumentByKey(CItemKey(static_cast<int>(keys_[kRecipe]), 1, kRecipe));
        ASSERT_NE(recipe, nullptr);
        ASSERT_NO_FATAL_FAILURE(Activate(recipe));
        ASSERT_TRUE(mfc::RouteCommand(frame_, labelview::ID_VIEW_RECIPE_LABEL));
        ASSERT_NO_FATAL_FAILURE(Activate(recipe));
        ASSERT_NO_FATAL_FAILURE(ClickTaskPanel(QStringLiteral("Single Nutrient")));
        ASSERT_NE(app_->OpenDocumentByKey(CItemKey(static_cast<int>(keys_[kLabel]), 1, kLabel)), nullptr);
        // A person's window, which shows a document of its own.
        person_ = new CPersonDoc;
        auto person = std::make_unique<CPerson>(CItemKey(2'000'150, 1, CPerson::kDataType));
        ASSERT_TRUE(person->CreateLists());
        person->SetFirstName("Anna");
        person->SetLastName("Berg");
        person->GetProfile().Set(-1, 30, 177, 70, 0, 1, 0);
        person_->SetBaseFood(std::move(person));
        person_->SetTitle("Anna Berg");
        ASSERT_NE(OpenPersonReport(*person_), nullptr);
        // The ingredient opens as the Open dialog opens it, its window last, in front.
        ASSERT_EQ(app_->OpenSelectedItems({CItemKey(static_cast<int>(keys_[kIngredient]), 1, kIngredient)},
                                          kIngredient),
                  1);
        QTest::qWait(200);
        ASSERT_EQ(app_->CountOpenDocuments(), 3);
        QStringList shown;
        for (QMdiSubWindow* window : frame_->MDIClient()->subWindowList())
            shown << window->windowTitle();
        EXPECT_GE(shown.size(), 6) << shown.join(QStringLiteral(" | ")).toStdString();
    }

    // The ingredient's Name typed and left in its field, as a user leaves it;
    // the other items changed.
    void ChangeEveryKind()
    {
        CBaseFoodDocument* ingredient = Document(kIngredient);
        ASSERT_NE(ingredient, nullptr);
        CIngredientReportFormView* form = nullptr;
        for (mfc::CView* view : ingredient->GetViews())
            if (auto* found = dynamic_cast<CIngredientReportFormView*>(view))
                form = found;
        ASSERT_NE(form, nullptr);
        ASSERT_NO_FATAL_FAILURE(Activate(ingredient));
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
        form->GetSheet()->SetActivePage(0);
        QTest::qWait(50);
        auto* name = form->GetSheet()->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"));
        ASSERT_NE(name, nullptr);
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(5, name->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 2000));
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral(" typed"));
        ASSERT_TRUE(ingredient->HasPendingEdits());
        for (const int kind : {kRecipe, kLabel}) {
            CBaseFoodDocument* document = Document(kind);
            ASSERT_NE(document, nullptr);
            document->SetModifiedFlag(true);
        }
        person_->SetModifiedFlag(true);
    }

    bool IsLocked(long key) const
    {
        CLockedRecordInfo request;
        request.Key = key;
        bool locked = false;
        EXPECT_EQ(CPersist::GetItemLock(conn_, request, locked), 0);
        return locked;
    }

    long StoredWidth() const
    {
        CWindowPlacement stored;
        std::string error;
        const long owner = app_ != nullptr ? app_->GetOwnerId(conn_, true) : 0;
        if (CPreferenceFile::GetPlacementPreference(conn_, owner, "CUlvoMainFramePlacement", stored, error) !=
            1)
            return -1;
        return stored.normal.right - stored.normal.left;
    }

    // Another program holds the database for a moment: the items' table on a
    // server, the whole file on SQLite.
    std::thread HoldTheDatabase(std::atomic<bool>& holding, int milliseconds) const
    {
        const std::wstring text = Database().ConnectionString();
        const bool server = GetParam() == korvana::test::Backend::PostgreSQL;
        return std::thread([text, server, &holding, milliseconds] {
            try {
                _ConnectionPtr other = ado::Connection::Create();
                other->Open(text);
                other->BeginTrans();
                if (server)
                    other->Execute(L"LOCK TABLE BaseFoodName IN EXCLUSIVE MODE", nullptr, 0);
                else
                    other->Execute(L"UPDATE BaseFoodName SET Description = Description WHERE PrimaryKey = 0",
                                   nullptr, 0);
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
                other->CommitTrans();
                other->Close();
            } catch (...) {
            }
            holding = true;
        });
    }

    // Another program holds the recipe until released: its row (SELECT ...
    // FOR UPDATE) on a server, the whole file (BEGIN EXCLUSIVE) on SQLite.
    std::thread HoldTheRecipe(std::atomic<bool>& holding, std::atomic<bool>& release) const
    {
        const std::wstring text = Database().ConnectionString();
        const bool server = GetParam() == korvana::test::Backend::PostgreSQL;
        const long key = keys_.at(kRecipe);
        return std::thread([text, server, key, &holding, &release] {
            try {
                _ConnectionPtr other = ado::Connection::Create();
                other->Open(text);
                if (server) {
                    other->BeginTrans();
                    _RecordsetPtr row =
                        other->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey = ? FOR UPDATE",
                                     {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
                    row->Close();
                } else {
                    other->Execute(L"BEGIN EXCLUSIVE", nullptr, 0);
                }
                holding = true;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (server)
                    other->CommitTrans();
                else
                    other->Execute(L"COMMIT", nullptr, 0);
                other->Close();
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
            holding = true;
        });
    }

    std::optional<CServerWaitInstallation> wait_;
    std::string lockSession_;
    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CEndApp> app_;
    QPointer<CUlvoMainFrame> frame_;
    std::map<int, long> keys_;
    CPersonDoc* person_ = nullptr;
    WholeProgramRunnersReset runners_;
};

struct Row
{
    State state;
    int signal;
};

TEST_P(SystemEndJourney, EverySignalEndsTheProgramFromEveryWindowAskingNothing)
{
    // Every signal with changed windows; each further state with one of
    // them in turn (the three come through one handler).
    const std::vector<Row> rows = {
        {State::Changed, SIGTERM},    {State::Changed, SIGHUP},     {State::Changed, SIGINT},
        {State::Unchanged, SIGTERM},  {State::ModalDialog, SIGHUP}, {State::PropertySheet, SIGINT},
        {State::ServerWait, SIGTERM},
    };
    int width = 900;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(StateName(row.state)) + ", signal " + std::to_string(row.signal));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(OpenEveryKind());
        const bool changed = row.state != State::Unchanged;
        if (changed) {
            ASSERT_NO_FATAL_FAILURE(ChangeEveryKind());
        }
        for (const auto& [kind, key] : keys_)
            ASSERT_TRUE(IsLocked(key)) << "kind " << kind;
        std::map<int, std::string> titles;
        for (const auto& [kind, key] : keys_)
            titles[kind] = Document(kind)->GetTitle();
        titles[CPerson::kDataType] = person_->GetTitle();
        frame_->showNormal();
        frame_->setGeometry(60, 70, ++width, 700);
        QTest::qWait(50);
        // Nobody is there: a question that reached the user would be left
        // unanswered, which Cancel stands for here.
        env_->messages.clear();
        env_->messageAnswer = mfc::IDCANCEL;
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.exec(); };
        const pid_t self = ::getpid();
        const int signal = row.signal;
        const auto send = [self, signal] { ::kill(self, signal); };
        std::atomic<bool> holding = false;
        std::thread holder;
        bool timedOut = false;
        QElapsedTimer ending;
        std::string said;
        {
            korvana::test::CapturedErrors errors;
            const CEndSignals endSignals([this](int) { app_->EndWithoutAsking(); });
            QTimer::singleShot(0, frame_, [&] {
                switch (row.state) {
                case State::ModalDialog:
                    // A new recipe's name asked in its dialog.
                    QTimer::singleShot(300, frame_, send);
                    mfc::RouteCommand(frame_, shell::ID_NEW_RECIPE);
                    break;
                case State::PropertySheet:
                    Activate(Document(kRecipe));
                    QTimer::singleShot(300, frame_, send);
                    mfc::RouteCommand(frame_, ID_EDIT_RECIPE);
                    break;
                case State::ServerWait: {
                    // The recipe's save waits on the holder; the signal comes
                    // in the middle of the wait.
                    env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
                    holder = HoldTheDatabase(holding, 1500);
                    while (!holding)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    std::thread([send] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(600));
                        send();
                    }).detach();
                    Activate(Document(kRecipe));
                    mfc::RouteCommand(frame_, shell::ID_FILE_SAVE);
                    break;
                }
                default:
                    send();
                    break;
                }
            });
            // A limit of the row's own, gone with it.
            QTimer safety;
            safety.setSingleShot(true);
            QObject::connect(&safety, &QTimer::timeout, [&] {
                timedOut = true;
                QApplication::quit();
            });
            safety.start(8000);
            ending.start();
            QApplication::exec();
            // As the executable's main does once its loop has returned.
            app_->CloseForTheSystem();
            const qint64 elapsed = ending.elapsed();
            if (holder.joinable())
                holder.join();
            said = errors.Text();
            EXPECT_FALSE(timedOut) << "the program did not end\n" << said;
            EXPECT_LT(elapsed, 5000) << said;
            EXPECT_EQ(said.find("Save changes"), std::string::npos) << said;
            // What the save said before the end was taken is the user's.
            for (const std::string& message : env_->messages)
                if (row.state != State::ServerWait || message != "Recipe saved successfully.")
                    ADD_FAILURE() << "asked the user: " << message;
            const std::string named = "were not saved: ";
            if (changed) {
                const std::size_t list = said.find(named);
                ASSERT_NE(list, std::string::npos) << said;
                for (const auto& [kind, title] : titles) {
                    // The save the wait held may have stored the recipe.
                    if (row.state == State::ServerWait && kind == kRecipe)
                        continue;
                    EXPECT_NE(said.find("\"" + title + "\"", list), std::string::npos) << title << "\n"
                                                                                       << said;
                }
            } else {
                EXPECT_EQ(said.find(named), std::string::npos) << said;
            }
        }
        // The close as main's: what is put away at the end.
        app_->ExitInstance();
        EXPECT_EQ(app_->CountOpenDocuments(), 0);
        // A file another program still holds takes none of the closing
        // writes, each tried once: what it did not take is said, and the
        // next copy that meets a lock left so frees it.
        const bool fileHeld = row.state == State::ServerWait && GetParam() == korvana::test::Backend::SQLite;
        for (const auto& [kind, key] : keys_) {
            if (!fileHeld) {
                EXPECT_FALSE(IsLocked(key)) << "kind " << kind;
            } else if (IsLocked(key)) {
                EXPECT_NE(said.find("\" stays marked as in use: another program holds the database file."),
                          std::string::npos)
                    << "kind " << kind << "\n"
                    << said;
            }
        }
        if (!fileHeld) {
            EXPECT_EQ(StoredWidth(), width);
        }
        // A program that goes on shows its messages to the user again.
        EXPECT_FALSE(mfc::IsEndingForTheSystem());
        env_->messages.clear();
        mfc::AfxMessageBox("After the end");
        EXPECT_EQ(env_->messages, std::vector<std::string>{"After the end"});
        delete frame_.data();
        app_->m_pMainWnd = nullptr;
        app_.reset();
        if (HasFatalFailure())
            return;
    }
}

// A logout while Ctrl+S waits on what another program holds (the whole
// database file on SQLite, the recipe's row on a server) and goes on holding:
// the save gives up at once, each closing write is tried once, what could not
// be written is named on the error stream, and the program ends within a few
// seconds. The recipe's lock is freed by the close, or, where the held file
// took no write, by the next copy that looks at it, with the words other
// users get. Before, the end took 58 s on SQLite (every closing write waited
// for the file again) and left the lock, and 11.7 s on a server.
TEST_P(SystemEndJourney, AnEndWhileASaveWaitsOnAHolderEndsWithinSecondsAndFreesTheLock)
{
    // This copy's run ends when the sleeper does: the next copy to look at
    // the item can tell that its lock is left over.
    QProcess run;
    run.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(run.waitForStarted());
    struct EndRun
    {
        QProcess& process;
        ~EndRun()
        {
            process.kill();
            process.waitForFinished();
        }
    } endRun{run};
    lockSession_ = win::ProgramRunIdOf(static_cast<long>(run.processId()));
    ASSERT_FALSE(lockSession_.empty());
    ASSERT_NO_FATAL_FAILURE(Start());
    CBaseFoodDocument* recipe =
        app_->OpenDocumentByKey(CItemKey(static_cast<int>(keys_[kRecipe]), 1, kRecipe));
    ASSERT_NE(recipe, nullptr);
    const std::string title = recipe->GetTitle();
    ASSERT_TRUE(IsLocked(keys_[kRecipe]));
    recipe->SetModifiedFlag(true);
    env_->messages.clear();
    env_->messageAnswer = mfc::IDCANCEL;
    env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
    std::atomic<bool> holding = false;
    std::atomic<bool> release = false;
    std::thread holder = HoldTheRecipe(holding, release);
    struct Release
    {
        std::atomic<bool>& release;
        std::thread& holder;
        ~Release()
        {
            release = true;
            if (holder.joinable())
                holder.join();
        }
    } releaseAtTheEnd{release, holder};
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NO_FATAL_FAILURE(Activate(recipe));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    const pid_t self = ::getpid();
    bool timedOut = false;
    qint64 elapsed = 0;
    std::string said;
    {
        korvana::test::CapturedErrors errors;
        const CEndSignals endSignals([this](int) { app_->EndWithoutAsking(); });
        QElapsedTimer ending;
        QTimer::singleShot(0, frame_, [&] {
            // The signal comes while the save waits.
            std::thread([self] {
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                ::kill(self, SIGTERM);
            }).detach();
            ending.start();
            mfc::RouteCommand(frame_, shell::ID_FILE_SAVE);
        });
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            timedOut = true;
            QApplication::quit();
        });
        safety.start(30000);
        QApplication::exec();
        app_->CloseForTheSystem();
        app_->ExitInstance();
        elapsed = ending.elapsed();
        EXPECT_EQ(app_->CountOpenDocuments(), 0);
        // What the windows and documents say as they go is read too.
        delete frame_.data();
        app_->m_pMainWnd = nullptr;
        app_.reset();
        said = errors.Text();
    }
    EXPECT_FALSE(timedOut) << said;
    EXPECT_LT(elapsed, 5000) << said;
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    // The recipe's changes are named as not saved.
    EXPECT_NE(said.find("were not saved: \"" + title + "\""), std::string::npos) << said;
    // A lock left is said once, by the item's name (a document's destructor
    // tried it again and said it of an item named "").
    const std::string left = "\" stays marked as in use";
    const std::size_t first = said.find(left);
    if (first != std::string::npos) {
        EXPECT_EQ(said.find(left, first + 1), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("The item \"\""), std::string::npos) << said;
    // The holder lets go; this copy's run is over.
    release = true;
    holder.join();
    run.kill();
    run.waitForFinished();
    CLockedRecordInfo request;
    request.Key = keys_[kRecipe];
    bool locked = true;
    ASSERT_EQ(CPersist::GetItemLock(conn_, request, locked), 0);
    EXPECT_FALSE(locked);
    if (GetParam() == korvana::test::Backend::PostgreSQL) {
        // Only the row was held: the close freed the lock itself.
        EXPECT_EQ(request.FreedHolder, "") << said;
    } else {
        // The held file took no write: the lock was left, and the next look
        // at it freed it.
        EXPECT_NE(request.FreedHolder, "") << said;
        EXPECT_EQ(CPersist::DescribeFreedLock(request, title), request.FreedHolder +
                                                                   "'s copy ended without closing \"" +
                                                                   title + "\": the item is free again.");
        // What the close could not free it said it could not.
        EXPECT_NE(said.find("The item \"" + title +
                            "\" stays marked as in use: another program holds the database file. The next "
                            "copy of Korvana that opens it frees it, as this copy has ended."),
                  std::string::npos)
            << said;
    }
    lockSession_.clear();
}

// What the waiting window says while Ctrl+S waits on what another holds: the
// row, held by another session the server names, or the database file, held
// by another program. Before, a row another session held was said as "The
// database server has not answered for 3 s", though the server answered.
TEST_P(SystemEndJourney, TheWaitingWindowSaysWhatTheSaveWaitsFor)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CBaseFoodDocument* recipe =
        app_->OpenDocumentByKey(CItemKey(static_cast<int>(keys_[kRecipe]), 1, kRecipe));
    ASSERT_NE(recipe, nullptr);
    recipe->SetModifiedFlag(true);
    env_->messages.clear();
    env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
    std::atomic<bool> holding = false;
    std::atomic<bool> release = false;
    std::thread holder = HoldTheRecipe(holding, release);
    struct Release
    {
        std::atomic<bool>& release;
        std::thread& holder;
        ~Release()
        {
            release = true;
            if (holder.joinable())
                holder.join();
        }
    } releaseAtTheEnd{release, holder};
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NO_FATAL_FAILURE(Activate(recipe));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    // The window's text as it is painted, and its picture, once it has said
    // what holds the save up; the holder lets go two seconds later.
    struct Watch : QObject
    {
        QString text;
        QPixmap picture;
        int said = 0;
        std::atomic<bool>* release = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() != QEvent::Paint || widget == nullptr ||
                widget->window()->objectName() != QStringLiteral("ServerWaitWindow"))
                return false;
            if (auto* label = widget->window()->findChild<QLabel*>(QStringLiteral("ServerWaitMessage")))
                text = label->text();
            // The screen's pixels a few paints after the text (a grab of the
            // widget would paint it again inside its paint).
            if (picture.isNull() && !text.contains(QStringLiteral("has not answered")) && ++said == 10) {
                QWidget* window = widget->window();
                picture = window->screen()->grabWindow(window->winId());
                std::thread([flag = release] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
                    *flag = true;
                }).detach();
            }
            return false;
        }
    } watch;
    watch.release = &release;
    qApp->installEventFilter(&watch);
    Press(Qt::Key_S, Qt::ControlModifier);
    qApp->removeEventFilter(&watch);
    release = true;
    holder.join();
    const bool server = GetParam() == korvana::test::Backend::PostgreSQL;
    const QString expected =
        server ? QStringLiteral("The database server answers, but another session holds what "
                                "this needs: the session of the login \"")
               : QStringLiteral("Another program holds the database file (it is writing to "
                                "it). The program has waited ");
    EXPECT_TRUE(watch.text.startsWith(expected)) << watch.text.toStdString();
    if (server) {
        EXPECT_TRUE(watch.text.contains(QRegularExpression(QStringLiteral("\\(([^)]*, )?process \\d+"))))
            << watch.text.toStdString();
        EXPECT_TRUE(
            watch.text.contains(QStringLiteral("If it is not let go, the program stops waiting within ")))
            << watch.text.toStdString();
    }
    // The holder let go before the limit: the save stored.
    EXPECT_FALSE(recipe->IsModified());
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        !folder.isEmpty() && !watch.picture.isNull()) {
        QDir().mkpath(folder);
        watch.picture.save(folder + QStringLiteral("/waiting-on-a-holder-") +
                           QString::fromStdString(korvana::test::BackendName(GetParam())) +
                           QStringLiteral(".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SystemEndJourney,
                         ::testing::Values(korvana::test::Backend::SQLite,
                                           korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);

// Two requests to end that come together (Ctrl+C, then the TERM of a
// `timeout`): the second ends the program at once from its handler, and says
// first the windows whose changes go unsaved, as the close for a single
// request does; the status is the first request's. Before, it named no
// window. Each row runs in a process of its own, which the second signal
// ends.
TEST(EndSignals, ASecondRequestNamesTheUnsavedWindowsAndExitsWithTheFirstsStatus)
{
    const std::string named =
        "Korvana was asked by the system to end (a logout, or a request to end it). The "
        "changes not saved in these windows were not saved: \"Recipe: Bread\".\n";
    const struct
    {
        int first;
        int second;
        std::string words;
        int status;
    } rows[] = {{SIGINT, SIGTERM, named, 130},
                {SIGHUP, SIGTERM, named, 129},
                {SIGTERM, SIGINT, named, 143},
                {SIGINT, SIGHUP, std::string(), 130},
                {SIGTERM, SIGTERM, named, 143}};
    for (const auto& row : rows) {
        SCOPED_TRACE("signals " + std::to_string(row.first) + ", " + std::to_string(row.second));
        int pipe[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipe[1], STDERR_FILENO);
            ::close(pipe[0]);
            {
                const CEndSignals requests([](int) {});
                // Set twice: the handler says the last words whole.
                CEndSignals::SetWordsForAnEndAtOnce("Korvana: earlier words\n");
                CEndSignals::SetWordsForAnEndAtOnce(row.words);
                ::raise(row.first);
                ::raise(row.second);
            }
            // The second request did not end the process.
            ::_exit(77);
        }
        ::close(pipe[1]);
        std::string said;
        char buffer[512];
        for (ssize_t got = 0; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(got));
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << said;
        EXPECT_EQ(WEXITSTATUS(status), row.status) << said;
        const std::string atOnce = "Korvana: ended at once on a second request to end.";
        EXPECT_EQ(said.substr(0, row.words.size() + atOnce.size()), row.words + atOnce) << said;
        EXPECT_EQ(said.find("earlier words"), std::string::npos) << said;
    }
}

} // namespace system_end

// The import loop on both backends: the matching policies with every answer
// of the replace question, update records, access, maker's items, user codes
// and what a failure in the middle of an element leaves behind.

#include "exchange/ImportPolicy.h"
#include "exchange/XMLGroupPaths.h"
#include "exchange/XMLImportExport.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/services/LogonUserName.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/text/DateText.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/SelectionCriteria.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/ProcedureCatalogue.h"
#include "platform/ado/ServerWait.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "search/SearchParameters.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/foundation/SecurityFixture.h"
#include "tests/refdata/RefdataFixture.h"
#include "tests/support/HoldingProxy.h"
#include "tests/support/OwnPostgresServer.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/ScopedProcedure.h"
#include "tests/support/ShippedRows.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <tuple>

using korvana::test::BackendTest;

namespace {

constexpr int kFat = 17;
constexpr long kFileKey = 3100001;

CNutrientInfo Nutrient(int key, const std::string& name)
{
    CNutrientInfo info;
    info.SetNutrientKey(key);
    info.SetName(name);
    info.SetAbbreviatedName(name.substr(0, 4));
    info.SetUnitOfMeasure("g");
    info.SetPrimaryGroup(CNutrientInfo::kNoCategory);
    return info;
}

// One element of a file: an ingredient (or recipe) with the attributes the
// case changes.
struct FileItem
{
    std::string name;
    long key = kFileKey;
    double fat = 50;
    std::string modifyDate; // "%m/%d/%Y", empty for none
    std::string userCode;
    bool update = false;
};

FileItem Item(std::string name, long key, double fat = 50, std::string modifyDate = "",
              std::string userCode = "", bool update = false)
{
    return FileItem{std::move(name), key, fat, std::move(modifyDate), std::move(userCode), update};
}

class XMLImport : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i)
            nutrients_.push_back(vdk::GetNutrientInfoAt(i));
        conn = Connect();
        korvana::db::BuildDatabase(conn, {}, DataFolder());
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();
        measures_.Install(conn);
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousLabelKind_ = CLabel::RegisterKind();
        for (const auto& [key, name] : std::vector<std::pair<int, std::string>>{
                 {0, "Energy"}, {kFat, "Total fat"}, {23, "Moisture"}, {203, "Protein"}, {1001, "Weight"}})
            vdk::AddNutrientInfo(Nutrient(key, name));
        CImportCallbacks callbacks;
        callbacks.replaceQuestion = [this](const std::string& database, const std::string& imported) {
            questions.emplace_back(database, imported);
            if (answers.empty())
                return static_cast<int>(kReplaceNo);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        callbacks.message = [this](const std::string& text) { messages.push_back(text); };
        callbacks.summary = [this](const CImportCounters&, const std::string& log) {
            summaries.push_back(log);
        };
        previousCallbacks_ = CImportCallbacks::Install(std::move(callbacks));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        if (conn) {
            CImportCallbacks::Install(std::move(previousCallbacks_));
            CLabelOption::InstallMaker(std::move(previousMaker_));
            CBaseFoodInterfaceFactory::RegisterKind(CLabel::kDataType, previousLabelKind_);
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            StoredMeasures::Uninstall();
            refdata_test::ClearProgramWideLists();
            // The import reloads the nutrient table from the test's database.
            vdk::ClearNutrientInfoList();
            for (const CNutrientInfo& nutrient : nutrients_)
                vdk::AddNutrientInfo(nutrient);
        }
        conn.reset();
        BackendTest::TearDown();
    }

    // The folder the test's database is built from.
    virtual std::string DataFolder() { return korvana::test::SourcePath("/tests/fixtures/database"); }

    int SaveIngredient(const std::string& name, double fat, const std::string& userCode = "")
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(CIngredient::kDataType);
        made->SetName(name);
        made->SetNutrientListWeight(100);
        made->SetNutrientValue(kFat, fat);
        made->SetUserCode(userCode);
        std::string error;
        EXPECT_EQ(made->SaveToDB(conn, error), 0) << error;
        return made->GetKey();
    }

    // A recipe of the stored ingredients, 100 g of each, with a serving
    // size the user added (as the text import makes it).
    int SaveRecipe(const std::string& name, const std::vector<int>& ingredients)
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto& recipe = dynamic_cast<CRecipe&>(*made);
        recipe.SetName(name);
        CXMLBaseFood::GiveNewItemLabelDefaults(recipe);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe.AddProperty(yield);
        recipe.GetPropertyByYieldKey(1)->AddMeasure(1, 31, 250, true, true);
        CBaseFoodInterfaceFactory factory;
        for (int key : ingredients) {
            int status = -1;
            std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(
                factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, conn, status, nullptr));
            EXPECT_NE(item, nullptr);
            if (!item)
                return -1;
            item->SetAmount(CMeasuredQuantity(100, 8));
            EXPECT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
        }
        std::string error;
        EXPECT_EQ(recipe.SaveToDB(conn, error), 0) << error;
        return recipe.GetKey();
    }

    double StoredFat(long key)
    {
        _RecordsetPtr rs =
            conn->Query(L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = ? "
                        L"AND NutrientKey = ?",
                        {ado::Variant::FromI4(key), ado::Variant::FromI4(kFat)});
        double value = -1;
        if (!rs->GetEndOfFile())
            rs->GetValue(L"NutrientValue").ToDouble(value);
        return value;
    }

    long Count(const std::wstring& sql, std::vector<ado::Variant> params = {})
    {
        std::int64_t n = -1;
        conn->Query(sql, params)->GetValue(L"N").ToInt64(n);
        return static_cast<long>(n);
    }

    long CountNamed(const std::string& name)
    {
        return Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = ?",
                     {ado::Variant::FromUtf8(name)});
    }

    // Writes the items as ingredient elements into a file; edit may change
    // the elements (the root's children) before the file is written.
    std::string WriteFile(const std::vector<FileItem>& items,
                          const std::function<void(CXMLDataNode& root)>& edit = {})
    {
        CXMLImportExport writer;
        CXMLBaseFood* handler = writer.GetFactory().GetHandler(CIngredient::kDataType, conn);
        for (const FileItem& entry : items) {
            auto food = CBaseFoodInterfaceFactory().CreateNew(CIngredient::kDataType);
            food->SetKey(static_cast<int>(entry.key));
            food->SetTemporaryKey(false);
            food->SetNutrientRefNum(static_cast<int>(entry.key));
            food->SetName(entry.name);
            food->SetNutrientListWeight(100);
            food->SetNutrientValue(kFat, entry.fat);
            food->SetUserCode(entry.userCode);
            std::string error;
            EXPECT_TRUE(handler->AppendItemNode(*food, writer.GetRoot(), error)) << error;
            CXMLDataNode& element = *writer.GetRoot().Children().back();
            // An empty attribute is an absent one.
            element.SetAttribute("modifyDate", entry.modifyDate);
            if (entry.update)
                element.SetAttribute("recordType", "update");
        }
        if (edit)
            edit(writer.GetRoot());
        const std::string path = folder.path().toStdString() + "/items" + std::to_string(files_++) + ".qvx";
        EXPECT_TRUE(writer.WriteFile(path));
        return path;
    }

    bool Import(const std::string& path, int policy)
    {
        log.clear();
        return ImportXMLFile(path, conn, policy, CXMLImportTypes(), nullptr, &counters, &log);
    }

    bool Logged(const std::string& line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    _ConnectionPtr conn;
    QTemporaryDir folder;
    std::deque<int> answers;
    std::vector<std::pair<std::string, std::string>> questions;
    std::vector<std::string> messages;
    std::vector<std::string> summaries;
    CImportCounters counters;
    std::vector<std::string> log;

private:
    StoredMeasures measures_;
    std::vector<CNutrientInfo> nutrients_;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CBaseFoodInterfaceFactory::KindConstructor previousLabelKind_;
    CImportCallbacks previousCallbacks_;
    int files_ = 0;
};

// Two stored ingredients and a file holding both under other keys with other
// values: what each policy and answer leaves.
TEST_P(XMLImport, PoliciesAndAnswers)
{
    struct Case
    {
        const char* what;
        int policy;
        std::vector<int> answers;
        std::string fileDate;
        bool firstReplaced;
        bool secondReplaced;
        std::size_t questions;
        // False when the import was stopped.
        bool result;
        // The file's items carry the stored items' keys under other names.
        bool keysCollide = false;
    };
    const std::vector<Case> cases{
        {"replace", kImportReplace, {}, "", true, true, 0, true},
        {"leave", kImportLeave, {}, "", false, false, 0, true},
        {"most recent, file newer", kImportMostRecent, {}, "12/31/2999", true, true, 0, true},
        {"most recent, file older", kImportMostRecent, {}, "01/01/1990", false, false, 0, true},
        {"most recent, no date", kImportMostRecent, {}, "", false, false, 0, true},
        {"ask: yes, no", kImportAsk, {kReplaceYes, kReplaceNo}, "", true, false, 2, true},
        {"ask: no, yes", kImportAsk, {kReplaceNo, kReplaceYes}, "", false, true, 2, true},
        {"ask: yes to all", kImportAsk, {kReplaceYesToAll}, "", true, true, 1, true},
        {"ask: no to all", kImportAsk, {kReplaceNoToAll}, "", false, false, 1, true},
        {"replace, keys of other items", kImportReplace, {}, "", false, false, 0, true, true},
        {"ask: yes, cancel", kImportAsk, {kReplaceYes, kReplaceCancel}, "", true, false, 2, false},
        {"ask: cancel", kImportAsk, {kReplaceCancel}, "", false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string first = std::string("Oat drink ") + c.what;
        const std::string second = std::string("Rye flour ") + c.what;
        const int firstKey = SaveIngredient(first, 1);
        const int secondKey = SaveIngredient(second, 2);
        const std::string path = c.keysCollide ? WriteFile({Item("New " + first, firstKey, 10, c.fileDate),
                                                            Item("New " + second, secondKey, 20, c.fileDate)})
                                               : WriteFile({Item(first, kFileKey, 10, c.fileDate),
                                                            Item(second, kFileKey + 1, 20, c.fileDate)});
        answers.assign(c.answers.begin(), c.answers.end());
        questions.clear();
        EXPECT_EQ(Import(path, c.policy), c.result);
        EXPECT_EQ(questions.size(), c.questions);
        // Every item of the file is counted once, a stopped import's too.
        EXPECT_EQ(counters.processed, 2);
        EXPECT_EQ(counters.imported + counters.updated + counters.skipped + counters.failed, 2);
        // A replaced item was there before the import: it counts as updated, not imported.
        EXPECT_EQ(counters.imported, c.keysCollide ? 2 : 0);
        EXPECT_EQ(counters.updated, long(c.firstReplaced) + long(c.secondReplaced));
        if (c.keysCollide) {
            // No match: both come in as new items beside the stored ones.
            EXPECT_EQ(CountNamed("New " + first), 1);
            EXPECT_EQ(CountNamed("New " + second), 1);
        }
        EXPECT_EQ(counters.failed, 0);
        // A replaced item keeps its stored key: nothing comes in under the file's.
        EXPECT_DOUBLE_EQ(StoredFat(firstKey), c.firstReplaced ? 10 : 1);
        EXPECT_DOUBLE_EQ(StoredFat(secondKey), c.secondReplaced ? 20 : 2);
        EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey IN (?, ?)",
                        {ado::Variant::FromI4(kFileKey), ado::Variant::FromI4(kFileKey + 1)}),
                  0);
        EXPECT_EQ(CountNamed(first), 1);
        if (!c.firstReplaced && c.result && !c.keysCollide) {
            EXPECT_TRUE(Logged(first + " : Skipped; existing item of this name (or primary key)."));
        }
        // A stopped import says where it stopped, last.
        const std::string stopped =
            c.firstReplaced
                ? "The import was stopped at " + second +
                      ": that item was not imported (counted as "
                      "skipped)."
                : "The import was stopped at " + first +
                      ": that item and the 1 item after it were not imported (counted as skipped).";
        EXPECT_EQ(!log.empty() && log.back() == stopped, !c.result) << ::testing::PrintToString(log);
    }
    // The question names both items with their dates.
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0].second, "Oat drink ask: cancel\nlast modified not available.");
    EXPECT_EQ(questions[0].first.rfind("Oat drink ask: cancel\nlast modified ", 0), 0u);
}

// An item a window holds, or another user has open, is left as it is under
// every policy that could replace it, and the log says why; the other
// items of the file are replaced as usual.
TEST_P(XMLImport, ItemsOpenInAWindowOrInUseElsewhereAreSkippedAndNamed)
{
    struct Case
    {
        const char* what;
        int policy;
        EOpenItemState window;    // what the windows answer for the first item
        const char* lockHolder;   // another user's lock on it, or null
        const char* expectedLine; // after "<name> : Skipped; "
    };
    const Case cases[] = {
        {"changed window, replace", kImportReplace, kItemOpenChanged, nullptr,
         "it is open in a window with unsaved changes."},
        {"unchanged window, replace", kImportReplace, kItemOpen, nullptr, "it is open in a window."},
        {"changed window, newer file", kImportMostRecent, kItemOpenChanged, nullptr,
         "it is open in a window with unsaved changes."},
        {"another user's lock", kImportReplace, kItemNotOpen, "OTHER\\someone",
         "it is in use by another user (OTHER\\someone)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string first = std::string("Open oats ") + c.what;
        const std::string second = std::string("Free rye ") + c.what;
        const int firstKey = SaveIngredient(first, 1);
        const int secondKey = SaveIngredient(second, 2);
        if (c.lockHolder != nullptr)
            conn->Execute(
                L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (?, ?, ?, 1)",
                {ado::Variant::FromI4(firstKey), ado::Variant::FromUtf8(c.lockHolder),
                 ado::Variant::FromUtf8("elsewhere")});
        CImportCallbacks callbacks = CImportCallbacks::Get();
        std::vector<long> asked;
        callbacks.openItem = [&](long key, int dataType) {
            asked.push_back(key);
            EXPECT_EQ(dataType, CIngredient::kDataType);
            return key == firstKey ? c.window : kItemNotOpen;
        };
        const CImportCallbacks before = CImportCallbacks::Install(callbacks);
        const std::string path = WriteFile(
            {Item(first, kFileKey, 10, "12/31/2999"), Item(second, kFileKey + 1, 20, "12/31/2999")});
        EXPECT_TRUE(Import(path, c.policy)) << ::testing::PrintToString(log);
        CImportCallbacks::Install(before);
        EXPECT_TRUE(Logged(first + " : Skipped; " + c.expectedLine)) << ::testing::PrintToString(log);
        EXPECT_EQ(counters.skipped, 1);
        EXPECT_EQ(counters.updated, 1);
        EXPECT_EQ(counters.failed, 0);
        EXPECT_DOUBLE_EQ(StoredFat(firstKey), 1);
        EXPECT_DOUBLE_EQ(StoredFat(secondKey), 20);
        EXPECT_NE(std::find(asked.begin(), asked.end(), firstKey), asked.end());
        conn->Execute(L"DELETE FROM Locking", {});
    }
    // Under "leave" nothing is replaced: no window is asked about.
    const int kept = SaveIngredient("Kept oats", 1);
    CImportCallbacks callbacks = CImportCallbacks::Get();
    bool asked = false;
    callbacks.openItem = [&](long, int) {
        asked = true;
        return kItemOpenChanged;
    };
    const CImportCallbacks before = CImportCallbacks::Install(callbacks);
    EXPECT_TRUE(Import(WriteFile({Item("Kept oats", kFileKey, 10)}), kImportLeave));
    CImportCallbacks::Install(before);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(Logged("Kept oats : Skipped; existing item of this name (or primary key)."));
    EXPECT_DOUBLE_EQ(StoredFat(kept), 1);
}

// Another writer (a second import, a save) stores the item a moment after
// the import looked for it and found none: the import meets that item as if
// it had been there before, replaced or left by the policy, and reports no
// error of its own; the item is stored once.
TEST_P(XMLImport, AnItemAnotherWriterStoresMeanwhileIsTheItemTheImportMeets)
{
    const struct
    {
        int policy;
        double fat; // the stored item's afterwards: the file's 10, or the other writer's 5
    } cases[] = {{kImportReplace, 10}, {kImportLeave, 5}};
    const ado::ProcedureDefinition original =
        *ado::ProcedureCatalogue::Instance().Find(L"spRET_SEARCH_DupeNameCheck");
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        const std::string name = "Raced oats " + std::to_string(++round);
        const std::string path = WriteFile({Item(name, -1, 10)});
        int othersKey = -1;
        ado::ProcedureDefinition stand = original;
        stand.body = [&](ado::ProcedureCall& call) {
            _RecordsetPtr answer = original.body(call);
            // The import's first look, before its transaction: the other
            // writer stores the item right after it.
            if (othersKey < 0 && !ado::IsInTransaction(call.GetConnection()) &&
                call.InString(L"@strName") == win::Utf8ToWide(name)) {
                othersKey = 0;
                othersKey = SaveIngredient(name, 5);
            }
            return answer;
        };
        {
            const korvana::test::ScopedProcedure raced(stand);
            EXPECT_TRUE(Import(path, c.policy)) << ::testing::PrintToString(log);
        }
        ASSERT_GT(othersKey, 0);
        EXPECT_EQ(counters.failed, 0) << ::testing::PrintToString(log);
        EXPECT_EQ(CountNamed(name), 1);
        EXPECT_DOUBLE_EQ(StoredFat(othersKey), c.fat);
    }
}

// An item a killed copy of the program left locked: the import that replaces
// it frees the lock and says so with the line every writer says; before, the
// lock went without a word.
TEST_P(XMLImport, AReplacedItemsLockOfACopyThatEndedIsFreedWithALine)
{
    const int stored = SaveIngredient("Oats left open", 3);
    const std::string host = win::GetWorkstationName();
    conn->Execute(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, SessionId, LoginName) "
                  L"VALUES (?, 'OTHER\\kua', ?, 1, ?, 'kua')",
                  {ado::Variant::FromI4(stored), ado::Variant::FromUtf8(host),
                   ado::Variant::FromUtf8(host + "|a-boot-before-this-one|7|7")});
    const std::string path = WriteFile({Item("Oats left open", stored, 30)});
    EXPECT_TRUE(Import(path, kImportReplace)) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged("kua's copy ended without closing \"Oats left open\": the item is free again."))
        << ::testing::PrintToString(log);
    EXPECT_DOUBLE_EQ(StoredFat(stored), 30);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM Locking"), 0);
}

// Replacing imports whose statements wait one second at most for what
// another holds.
class ShortWaitXMLImport : public XMLImport
{
protected:
    void SetUp() override
    {
        ado::SetWaitLimits({kept_.connectSeconds, 1, kept_.graceSeconds});
        XMLImport::SetUp();
    }
    void TearDown() override
    {
        XMLImport::TearDown();
        ado::SetWaitLimits(kept_);
    }
    const ado::WaitLimits kept_ = ado::GetWaitLimits();
};

// A replacing import of an item whose row another session holds (SELECT ...
// FOR UPDATE in an open transaction; on a database file, another program
// holding the file for writing) says who held it and the limit, as a failed
// save does, with no waiting window to have asked the server (as in
// korvana-db import). Before: "Error: unable to delete existing item." and
// no more, then "... another session held it" without the session's login,
// program and process.
TEST_P(ShortWaitXMLImport, AnItemHeldElsewhereIsNotReplacedAndTheLineSaysWhoHeldItAndTheLimit)
{
    ASSERT_EQ(ado::GetWaitPresenter(), nullptr);
    const int stored = SaveIngredient("Oats held elsewhere", 3);
    const bool server = GetParam() == korvana::test::Backend::PostgreSQL;
    std::atomic<bool> holding = false;
    std::atomic<bool> release = false;
    std::string holderLogin;
    std::string holderPid;
    std::thread holder([&, text = Database().ConnectionString()] {
        try {
            _ConnectionPtr other = ado::Connection::Create();
            other->Open(text);
            if (server) {
                _RecordsetPtr who =
                    other->Query(L"SELECT current_user::text AS Login, pg_backend_pid()::text AS Pid", {});
                holderLogin = win::WideToUtf8(who->GetValue(L"Login").String());
                holderPid = win::WideToUtf8(who->GetValue(L"Pid").String());
                who->Close();
                other->BeginTrans();
                other
                    ->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey = ? FOR UPDATE",
                            {ado::Variant::FromI4(stored)})
                    ->Close();
            } else {
                other->Execute(L"BEGIN IMMEDIATE", nullptr, 0);
            }
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
    const std::string path = WriteFile({Item("Oats held elsewhere", stored, 30)});
    Import(path, kImportReplace);
    release = true;
    holder.join();
    const std::string program = QCoreApplication::applicationName().toStdString();
    const std::string said =
        server ? "Oats held elsewhere : Error: the item was not replaced: the session of the "
                 "login \"" +
                     holderLogin + "\" (" + program + ", process " + holderPid +
                     ") held it for longer than the import may wait (1 s). Import it again "
                     "once it has let go. The stored item is kept as it was."
               : "Oats held elsewhere : Error: the item was not imported: another program "
                 "held the database file for longer than the import may wait. Import it "
                 "again in a moment.";
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(said) != std::string::npos;
    })) << ::testing::PrintToString(log);
    for (const std::string& line : log)
        EXPECT_EQ(line.find("unable to delete existing item"), std::string::npos) << line;
    EXPECT_DOUBLE_EQ(StoredFat(stored), 3);
}

KORVANA_ON_BOTH_BACKENDS(ShortWaitXMLImport);

TEST_P(XMLImport, UpdateRecords)
{
    const int stored = SaveIngredient("Stored oats", 3);
    const int locked = SaveIngredient("Locked oats", 4);
    const int held = SaveIngredient("Held oats", 6);
    for (const int key : {locked, held})
        conn->Execute(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (?, ?, ?, 1)",
            {ado::Variant::FromI4(key), ado::Variant::FromUtf8("OTHER\\someone"),
             ado::Variant::FromUtf8("elsewhere")});
    const std::string path = WriteFile(
        {Item("Stored oats", stored, 30, "", "", true), Item("Not there", 3999999, 40, "", "", true),
         Item("Locked oats", locked, 40, "", "", true), Item("Held oats", held, 6, "", "", true)});
    // Update records apply whatever the policy, even "leave".
    EXPECT_FALSE(Import(path, kImportLeave));
    EXPECT_EQ(counters.updated, 1);
    EXPECT_EQ(counters.failed, 2);
    // A record the stored item already is needs no lock: another user's
    // lock on it is no failure.
    EXPECT_EQ(counters.skipped, 1);
    EXPECT_TRUE(Logged("Held oats : Already in the database as the file has it; nothing to update."))
        << ::testing::PrintToString(log);
    EXPECT_DOUBLE_EQ(StoredFat(stored), 30);
    EXPECT_DOUBLE_EQ(StoredFat(locked), 4);
    EXPECT_TRUE(Logged("Update failed: Unable to find item 3999999."));
    // The refusal names who holds the item.
    EXPECT_TRUE(Logged("Locked oats : Update failed; it is in use by another user (OTHER\\someone)."))
        << ::testing::PrintToString(log);
    EXPECT_EQ(CountNamed("Not there"), 0);
    // The lock taken for the update is given back; the other user's stay.
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM Locking"), 2);
}

// Two items of one file with one user code, and one whose code a stored item
// holds: the code stays with the item that has it, and the log says which
// item that is, in words. Before, the second item of the file failed with
// "0x80040E2F Failed to update user code field".
TEST_P(XMLImport, AUserCodeAnotherItemHoldsIsRemovedNamingThatItem)
{
    SaveIngredient("Stored coded", 1, "S-1");
    const std::string path = WriteFile({Item("First coded", kFileKey, 5, "", "D-1"),
                                        Item("Second coded", kFileKey + 1, 6, "", " D-1 "),
                                        Item("Third coded", kFileKey + 2, 7, "", "S-1")});
    EXPECT_TRUE(Import(path, kImportReplace)) << ::testing::PrintToString(log);
    EXPECT_EQ(counters.failed, 0);
    EXPECT_EQ(counters.imported, 3);
    EXPECT_TRUE(Logged("Second coded : Duplicate user code 'D-1' was removed: \"First coded\" holds it"))
        << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged("Third coded : Duplicate user code 'S-1' was removed: \"Stored coded\" holds it"))
        << ::testing::PrintToString(log);
    for (const auto& [code, holder] : {std::pair{L"D-1", L"First coded"}, std::pair{L"S-1", L"Stored coded"}})
        EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodUserCode u JOIN BaseFoodName n ON n.PrimaryKey = "
                        L"u.PrimaryKey WHERE u.UserCode = ? AND n.Description = ?",
                        {ado::Variant::FromString(code), ado::Variant::FromString(holder)}),
                  1);
}

TEST_P(XMLImport, RefusalsAndUserCodes)
{
    // A recipe of the name an ingredient of the file carries.
    auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    made->SetName("Porridge");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    made->AddProperty(yield);
    made->GetPropertyByYieldKey(1)->AddMeasure(1, 31, 250, false, false);
    std::string error;
    ASSERT_EQ(made->SaveToDB(conn, error), 0) << error;
    SaveIngredient("Coded", 1, "C-1");
    // A maker's food of the fixture's data.
    _RecordsetPtr rs =
        conn->Query(L"SELECT PrimaryKey, Description FROM BaseFoodName WHERE PrimaryKey < 2000000 "
                    L"ORDER BY PrimaryKey");
    ASSERT_FALSE(rs->GetEndOfFile());
    std::string makerName;
    std::int64_t makerKey = 0;
    rs->GetValue(L"PrimaryKey").ToInt64(makerKey);
    makerName = win::WideToUtf8(rs->GetValue(L"Description").String());
    const std::int64_t makerRows =
        Count(L"SELECT COUNT(*) AS N FROM BaseFoodNutrientData WHERE NutrientRefNum = ?",
              {ado::Variant::FromI4(static_cast<std::int32_t>(makerKey))});

    const std::string path = WriteFile({Item("Porridge", kFileKey), Item(makerName, kFileKey + 1),
                                        Item("New with code", kFileKey + 2, 5, "", "C-1")});
    EXPECT_FALSE(Import(path, kImportReplace));
    EXPECT_EQ(counters.failed, 2);
    EXPECT_EQ(counters.imported, 1);
    EXPECT_TRUE(Logged("Porridge : Error: duplicates name of a different item type."));
    EXPECT_TRUE(
        Logged(makerName + " : Error: the database item is one of the maker's items and is never replaced."));
    EXPECT_TRUE(Logged("New with code : Duplicate user code 'C-1' was removed: \"Coded\" holds it"));
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodUserCode WHERE UserCode = 'C-1'"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodNutrientData WHERE NutrientRefNum = ?",
                    {ado::Variant::FromI4(static_cast<std::int32_t>(makerKey))}),
              makerRows);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Porridge'"),
              1);
    EXPECT_EQ(summaries.size(), 1u);

    // A file of nothing the import takes.
    CXMLImportExport writer;
    writer.GetRoot().AddChild(std::make_unique<CXMLDataNode>("person"));
    const std::string empty = (folder.path() + "/persons.qvx").toStdString();
    ASSERT_TRUE(writer.WriteFile(empty));
    messages.clear();
    EXPECT_TRUE(Import(empty, kImportReplace));
    EXPECT_EQ(messages, std::vector<std::string>{"No items found in file " + empty + "."});
    // A well-formed file that is no exchange file (a web page) imports
    // nothing and fails with the reason.
    const std::string page = (folder.path() + "/page.xml").toStdString();
    std::ofstream(page) << "<?xml version=\"1.0\"?>\n<html><body><p>Recipes</p></body></html>\n";
    messages.clear();
    EXPECT_FALSE(Import(page, kImportReplace));
    const std::string reason =
        "Error reading " + page + ": it is not an exchange file (its root element is <html>, not <data>).";
    EXPECT_EQ(messages, std::vector<std::string>{reason});
    EXPECT_EQ(log, std::vector<std::string>{reason});
    messages.clear();
    EXPECT_FALSE(Import(folder.path().toStdString() + "/missing.qvx", kImportReplace));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "Error reading " + folder.path().toStdString() + "/missing.qvx. File does not exist.");
}

// Every row of the user items' tables, keys included, as sorted texts. The
// dates travel as dates only and are left out.
std::vector<std::string> UserRows(const _ConnectionPtr& connection)
{
    static const std::vector<std::pair<std::wstring, std::wstring>> kTables{
        {L"BaseFoodName", L"PrimaryKey"},    {L"BaseFoodNutrientData", L"NutrientRefNum"},
        {L"BaseFoodMeasure", L"PrimaryKey"}, {L"BaseFoodCookedYield", L"PrimaryKey"},
        {L"BaseFoodCost", L"PrimaryKey"},    {L"BaseFoodUserCode", L"PrimaryKey"},
        {L"BaseFoodMemo", L"PrimaryKey"},    {L"Recipe", L"RecipeKey"},
        {L"RecipeItem", L"RecipeKey"},       {L"RecipeYieldAdjustment", L"PrimaryKey"},
        {L"BaseFoodGroup", L"PrimaryKey"}};
    std::vector<std::string> rows;
    for (const auto& [table, key] : kTables) {
        _RecordsetPtr rs =
            connection->Query(L"SELECT * FROM " + table + L" WHERE " + key + L" >= 2000000", {});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row = win::WideToUtf8(table) + ":";
            ado::Fields* fields = rs->GetFields();
            for (long i = 0; i < fields->GetCount(); ++i) {
                std::string name = win::WideToUtf8(fields->GetItem(i)->GetName());
                for (char& c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Row keys of the tables themselves do not travel.
                if (name == "rowid" || name == "recipeitemkey" || name == "createdate" ||
                    name == "modifydate")
                    continue;
                const ado::Variant value = fields->GetItem(i)->GetValue();
                double number = 0;
                std::string text;
                if (value.Type() == ado::VT_BSTR)
                    text = win::WideToUtf8(value.String());
                else if (value.ToDouble(number))
                    text = std::to_string(number);
                row += " " + name + "=" + text;
            }
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A file as a comparable text: elements with their attributes in order,
// the keys that are local to a database (user nutrient keys, group keys,
// supplement row keys) replaced by what they stand for.
std::string CanonicalFile(const std::string& path)
{
    CXMLImportExport reader;
    EXPECT_TRUE(reader.LoadFile(path, {"//nutrientNode", "//recipe", "//ingredient", "//label"}));
    std::map<std::string, std::string> userNutrients;
    for (const auto& child : reader.GetRoot().Children())
        if (child->GetName() == "nutrientNode")
            for (const auto& entry : child->Children())
                userNutrients[entry->GetAttribute("nutrientKey")] =
                    "user:" + entry->GetAttribute("fullName") + "/" + entry->GetAttribute("unitOfMeasure");
    // A database's table lists all its user nutrients: those no item of the
    // file uses say nothing of the items.
    std::set<std::string> used;
    std::function<void(const CXMLDataNode&)> collect = [&](const CXMLDataNode& node) {
        if (node.GetName() != "nutrient")
            used.insert(node.GetAttribute("nutrientId"));
        for (const auto& child : node.Children())
            collect(*child);
    };
    collect(reader.GetRoot());
    std::function<std::string(const CXMLDataNode&, int)> dump = [&](const CXMLDataNode& node, int depth) {
        std::string text = std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.GetName();
        for (const auto& [name, value] : node.Attributes()) {
            std::string shown = value;
            if (name == "groupID" || name == "supplementItemKey")
                shown = "*";
            else if (const auto found = userNutrients.find(value);
                     found != userNutrients.end() &&
                     (name == "nutrientId" || name == "nutrientKey" || name == "supplementIdentifierKey"))
                shown = found->second;
            text += " " + name + "=" + shown;
        }
        if (!node.GetText().empty())
            text += " text=" + node.GetText();
        text += "\n";
        std::vector<std::string> children;
        for (const auto& child : node.Children())
            if (child->GetName() != "nutrient" || used.count(child->GetAttribute("nutrientKey")) > 0)
                children.push_back(dump(*child, depth + 1));
        // The nutrient table lists its nutrients in key order, which differs
        // between databases.
        if (node.GetName() == "nutrientNode")
            std::sort(children.begin(), children.end());
        for (const std::string& child : children)
            text += child;
        return text;
    };
    std::string text;
    for (const auto& child : reader.GetRoot().Children())
        text += dump(*child, 0);
    return text;
}

// Export All of one database, imported into another that holds an
// unrelated user nutrient under the key of one of the file's, and exported
// again: the stored rows and the two files are alike. The items carry an
// ingredient statement, a nested group of their own, a user nutrient and a
// label with options and a supplement element.
TEST_P(XMLImport, ExportAllReimportedIntoAnEmptyDatabase)
{
    CNutrientInfo glucan = Nutrient(2000001, "Beta-glucan");
    glucan.SetIsUserCreated(true);
    std::string error;
    ASSERT_EQ(glucan.SaveToDB(conn, error), 0) << error;
    // The program's nutrient table is this database's, as the program reads it.
    ASSERT_TRUE(vdk::LoadNutrientInfoList(conn, error, nullptr)) << error;

    const int milk = SaveIngredient("Oat drink", 1.5, "OD-1");
    const int oats = SaveIngredient("Rolled oats", 7);
    {
        CXMLImportExport loader;
        auto food = loader.LoadItemFromDB(milk, CIngredient::kDataType, conn);
        ASSERT_NE(food, nullptr);
        CIngredientStatementInfo statement;
        statement.SetLanguageData(1, true, "Oat drink", "Water, oats (10 %), rapeseed oil, salt");
        ASSERT_EQ(statement.SaveToDB(conn, error), 0) << error;
        food->SetIngredientStatementInfo(statement);
        ASSERT_EQ(food->SaveToDB(conn, error), 0) << error;

        CXMLGroupPaths groups;
        groups.SetConnection(conn);
        auto path = std::make_unique<CXMLDataNode>("Group");
        path->SetAttribute("groupName", "Cereal products");
        path->SetAttribute("groupIsFolder", true);
        path->AddChild(std::make_unique<CXMLDataNode>("Group"))->SetAttribute("groupName", "Flakes");
        std::string groupLog;
        long flakes = -1;
        ASSERT_TRUE(groups.ReadGroup(*path, "2.2.0", flakes, groupLog));
        ASSERT_GT(flakes, 0) << groupLog;
        auto cereal = loader.LoadItemFromDB(oats, CIngredient::kDataType, conn);
        ASSERT_NE(cereal, nullptr);
        cereal->SetInGroup(static_cast<int>(flakes), true);
        cereal->SetNutrientValue(2000001, 4.5);
        ASSERT_EQ(cereal->SaveToDB(conn, error), 0) << error;
    }
    const int porridge = SaveRecipe("Porridge", {milk, oats});
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(CLabel::kDataType);
        auto& label = dynamic_cast<CLabel&>(*made);
        label.SetName("Porridge label");
        CXMLBaseFood::GiveNewItemLabelDefaults(label);
        CLabelOptionStore& options = *label.GetLabelOption();
        options.SetServingSize("1 bowl (250 g)", 1);
        options.SetVoluntaryNutrient(203, true);
        options.AddSupplementElement(std::make_unique<CSupplementNutrientStandard>(203));
        auto item = std::make_unique<CLabelItem>(porridge, 1, CRecipe::kDataType);
        item->CreateLists();
        item->SetAmount(CMeasuredQuantity(CQuantity("250"), 8));
        ASSERT_TRUE(label.AddLabelItem(std::move(item)));
        ASSERT_EQ(label.SaveToDB(conn, error), 0) << error;
    }

    const std::string path = folder.path().toStdString() + "/all.qvx";
    CSelectionCriteria criteria;
    for (int type : {2, 1, 18})
        criteria.AddItemType(type);
    // The bar gets its range before the first item: one step per item.
    struct BarProgress : CIProgressDisplay
    {
        void SetText(std::string) override {}
        bool ConfirmCancel(std::string) override { return false; }
        void SetRange(int low, int high, int step) override { ranges.push_back({low, high, step, steps}); }
        void Step() override { ++steps; }
        std::vector<std::array<int, 4>> ranges;
        int steps = 0;
    } bar;
    ASSERT_TRUE(ExportUserItems(path, criteria, conn, &bar));
    EXPECT_EQ(messages.back(), "Export completed successfully.");
    ASSERT_EQ(bar.ranges.size(), 1u);
    EXPECT_GT(bar.steps, 0);
    EXPECT_EQ(bar.ranges.front(), (std::array<int, 4>{0, bar.steps, 1, 0}))
        << "low, high, step, steps before";

    korvana::test::TestDatabase empty(GetParam());
    _ConnectionPtr target = empty.Connect();
    korvana::db::BuildDatabase(target, {}, korvana::test::SourcePath("/tests/fixtures/database"));
    CNutrientInfo lutein = Nutrient(2000001, "Lutein");
    lutein.SetIsUserCreated(true);
    ASSERT_EQ(lutein.SaveToDB(target, error), 0) << error;
    // The program-wide lists were read from the first database; a program
    // works on one database at a time.
    vdk::ClearPrimaryBasefoodGroup(true);
    CImportCounters imported;
    EXPECT_TRUE(ImportXMLFile(path, target, kImportReplace, CXMLImportTypes(), nullptr, &imported, &log))
        << ::testing::PrintToString(log);
    // The recipe's foods come once as items of their own and once after the
    // recipe: the second time they match the first and replace it.
    EXPECT_EQ(imported.failed, 0);
    EXPECT_EQ(imported.imported, imported.processed);
    const std::vector<std::string> before = UserRows(conn);
    EXPECT_GT(before.size(), 10u);
    std::vector<std::string> after = UserRows(target);
    // The user nutrient is another key there: rows carry it as Beta-glucan's.
    _RecordsetPtr rs = target->Query(L"SELECT NutrientKey FROM UNutrientInfo WHERE Name = 'Beta-glucan'");
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t glucanThere = 0;
    rs->GetValue(L"NutrientKey").ToInt64(glucanThere);
    EXPECT_NE(glucanThere, 2000001);
    // So are the group and the statement: their keys are local as well.
    auto keyOf = [](const _ConnectionPtr& connection, const std::wstring& sql) {
        std::int64_t key = -1;
        _RecordsetPtr found = connection->Query(sql);
        if (!found->GetEndOfFile())
            found->GetValue(L"K").ToInt64(key);
        return std::to_string(static_cast<double>(key));
    };
    const std::wstring groupKey = L"SELECT GroupKey AS K FROM UBaseFoodGroupInfo WHERE Name = 'Flakes'";
    const std::wstring statementKey = L"SELECT MAX(IngStmtKey) AS K FROM BaseFoodIngredientStatement";
    const std::vector<std::tuple<std::string, std::string, std::string>> localKeys{
        {"nutrientkey=", std::to_string(static_cast<double>(glucanThere)), std::to_string(2000001.0)},
        {"groupkey=", keyOf(target, groupKey), keyOf(conn, groupKey)},
        {"ingstmtkey=", keyOf(target, statementKey), keyOf(conn, statementKey)}};
    for (std::string& row : after) {
        for (const auto& [column, there, here] : localKeys)
            if (const auto at = row.find(column + there + " "); at != std::string::npos)
                row.replace(at, column.size() + there.size(), column + here);
            else if (row.size() >= column.size() + there.size() &&
                     row.compare(row.size() - column.size() - there.size(), std::string::npos,
                                 column + there) == 0)
                row.replace(row.size() - there.size(), there.size(), here);
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    std::int64_t statements = -1;
    target->Query(L"SELECT COUNT(*) AS N FROM BaseFoodIngredientStatement")
        ->GetValue(L"N")
        .ToInt64(statements);
    EXPECT_EQ(statements, 1);

    // Exported again from there, the file says what the first one said.
    const std::string again = folder.path().toStdString() + "/again.qvx";
    ASSERT_TRUE(ExportUserItems(again, criteria, target, nullptr));
    const std::string first = CanonicalFile(path);
    EXPECT_NE(first.find("ingStmtText=Water, oats (10 %), rapeseed oil, salt"), std::string::npos);
    EXPECT_NE(first.find("groupName=Flakes"), std::string::npos);
    EXPECT_NE(first.find("nutrientId=user:Beta-glucan/g"), std::string::npos);
    EXPECT_NE(first.find("supplement "), std::string::npos);
    EXPECT_EQ(CanonicalFile(again), first);
}

// An export holds a food as often as recipes use it: the own ingredient
// with each recipe that uses it (in the sub-recipe too), the sub-recipe on
// its own and inside the recipe, the maker's food as a reference each time.
// Imported into a fresh database each item counts once, and nothing counts
// as updated: the maker's food the database holds is left as it was, and
// skipped. An update record counts when it changed an item the database
// held, once.
TEST_P(XMLImport, EachItemCountsOnceAndOnlyAChangedStoredItemAsUpdated)
{
    const long maker =
        Count(L"SELECT MIN(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey < 2000000");
    ASSERT_GT(maker, 0);
    const int drink = SaveIngredient("Oat drink", 1.5);
    const int base = SaveRecipe("Oat base", {drink, static_cast<int>(maker)});
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto& recipe = dynamic_cast<CRecipe&>(*made);
        recipe.SetName("Porridge");
        CXMLBaseFood::GiveNewItemLabelDefaults(recipe);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe.AddProperty(yield);
        recipe.GetPropertyByYieldKey(1)->AddMeasure(1, 31, 250, true, true);
        CBaseFoodInterfaceFactory factory;
        for (const CItemKey& key :
             {CItemKey(drink, 1, 1), CItemKey(base, 1, 2), CItemKey(static_cast<int>(maker), 1, 1)}) {
            int status = -1;
            std::unique_ptr<CFoodlistItem> item =
                recipe.CreateFoodlistItem(factory.AllocAndLoadFromDB(key, false, conn, status, nullptr));
            ASSERT_NE(item, nullptr);
            item->SetAmount(CMeasuredQuantity(100, 8));
            ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
        }
        std::string error;
        ASSERT_EQ(recipe.SaveToDB(conn, error), 0) << error;
    }
    const std::string path = folder.path().toStdString() + "/recipes.qvx";
    CSelectionCriteria criteria;
    for (int type : {2, 1})
        criteria.AddItemType(type);
    ASSERT_TRUE(ExportUserItems(path, criteria, conn, nullptr));
    // The premise: the file holds the items more than once.
    const std::string file = CanonicalFile(path);
    const auto elements = [&file](const std::string& name) {
        std::size_t count = 0;
        for (std::size_t at = file.find("description=" + name + " "); at != std::string::npos;
             at = file.find("description=" + name + " ", at + 1))
            ++count;
        return count;
    };
    EXPECT_GE(elements("Oat drink"), 3u);
    EXPECT_GE(elements("Oat base"), 2u);

    korvana::test::TestDatabase empty(GetParam());
    _ConnectionPtr target = empty.Connect();
    korvana::db::BuildDatabase(target, {}, korvana::test::SourcePath("/tests/fixtures/database"));
    vdk::ClearPrimaryBasefoodGroup(true);
    CImportCounters imported;
    EXPECT_TRUE(ImportXMLFile(path, target, kImportReplace, CXMLImportTypes(), nullptr, &imported, &log))
        << ::testing::PrintToString(log);
    EXPECT_EQ(imported.processed, 4);
    EXPECT_EQ(imported.imported, 3);
    EXPECT_EQ(imported.updated, 0);
    EXPECT_EQ(imported.skipped, 1);
    EXPECT_EQ(imported.failed, 0);
    for (const char* name : {"Oat drink", "Oat base", "Porridge"}) {
        std::int64_t rows = -1;
        target
            ->Query(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = ?",
                    {ado::Variant::FromUtf8(name)})
            ->GetValue(L"N")
            .ToInt64(rows);
        EXPECT_EQ(rows, 1) << name;
    }

    // The same file again under "replace", with one of its items changed in
    // the database since: that one is updated, the others were already as
    // the file has them and are skipped.
    {
        CXMLImportExport loader;
        auto changed = loader.LoadItemFromDB(drink, CIngredient::kDataType, target);
        ASSERT_NE(changed, nullptr) << loader.GetLastError();
        changed->SetNutrientValue(kFat, 9);
        std::string error;
        ASSERT_EQ(changed->SaveToDB(target, error), 0) << error;
    }
    EXPECT_TRUE(ImportXMLFile(path, target, kImportReplace, CXMLImportTypes(), nullptr, &imported, &log))
        << ::testing::PrintToString(log);
    EXPECT_EQ(imported.processed, 4) << ::testing::PrintToString(log);
    EXPECT_EQ(imported.imported, 0);
    EXPECT_EQ(imported.updated, 1);
    EXPECT_EQ(imported.skipped, 3);
    EXPECT_EQ(imported.failed, 0);
    for (const char* name : {"Oat base", "Porridge"})
        EXPECT_NE(std::find(log.begin(), log.end(),
                            std::string(name) +
                                " : Already in the database as the file has it; nothing to update."),
                  log.end())
            << name << ::testing::PrintToString(log);
    {
        _RecordsetPtr rs = target->Query(L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE "
                                         L"NutrientRefNum = ? AND NutrientKey = ?",
                                         {ado::Variant::FromI4(drink), ado::Variant::FromI4(kFat)});
        double fat = -1;
        ASSERT_FALSE(rs->GetEndOfFile());
        rs->GetValue(L"NutrientValue").ToDouble(fat);
        EXPECT_DOUBLE_EQ(fat, 1.5);
    }

    // An update record, twice in its file: it changes the stored item, once;
    // given again, it changes nothing and is skipped.
    const std::string update =
        WriteFile({Item("Oat drink", drink, 2.5, "", "", true), Item("Oat drink", drink, 2.5, "", "", true)});
    EXPECT_TRUE(Import(update, kImportLeave)) << ::testing::PrintToString(log);
    EXPECT_EQ(counters.processed, 1);
    EXPECT_EQ(counters.updated, 1);
    EXPECT_DOUBLE_EQ(StoredFat(drink), 2.5);
    EXPECT_TRUE(Import(update, kImportLeave)) << ::testing::PrintToString(log);
    EXPECT_EQ(counters.processed, 1);
    EXPECT_EQ(counters.updated, 0);
    EXPECT_EQ(counters.skipped, 1);
    EXPECT_EQ(log, std::vector<std::string>{
                       "Oat drink : Already in the database as the file has it; nothing to update."});
}

// A failure in the middle of an element's write (a user code longer than the
// database holds fails after the item's first rows are written) leaves the
// database as it was before the element: the replaced item is still there.
TEST_P(XMLImport, AFailureInsideAnElementLeavesTheDatabaseAsBefore)
{
    const int stored = SaveIngredient("Barley", 3, "B-1");
    const std::vector<std::string> before = UserRows(conn);
    const std::string path = WriteFile({Item("Barley", kFileKey, 9, "", std::string(60, 'x')),
                                        Item("Spelt", kFileKey + 1, 9, "", std::string(60, 'y'))});
    EXPECT_FALSE(Import(path, kImportReplace));
    EXPECT_EQ(counters.failed, 2);
    EXPECT_EQ(UserRows(conn), before);
    EXPECT_DOUBLE_EQ(StoredFat(stored), 3);
}

// One recipe exported with its foods (an ingredient used twice is written
// twice, after the recipe); imported where a food of the same name is stored
// under another key, the recipe uses the stored food, though the recipe is
// read before the foods.
TEST_P(XMLImport, ReferencesFollowTheStoredItemThatStandsForAFileItem)
{
    const int milk = SaveIngredient("Oat drink", 1.5);
    const int recipe = SaveRecipe("Porridge", {milk, milk});
    const std::string path = folder.path().toStdString() + "/porridge.qvx";
    {
        CXMLImportExport writer;
        CXMLImportExport loader;
        auto item = loader.LoadItemFromDB(recipe, CRecipe::kDataType, conn);
        ASSERT_NE(item, nullptr);
        std::string error;
        ASSERT_TRUE(writer.ExportItem(*item, conn, path, error)) << error;
        std::vector<std::string> names;
        for (const auto& child : writer.GetRoot().Children())
            names.push_back(child->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"recipe", "ingredient", "ingredient"}));
    }
    std::string error;
    ASSERT_EQ(CPersist::DeleteRecipe(conn, recipe, error), 0) << error;
    ASSERT_EQ(CPersist::DeleteIngredient(conn, milk, error), 0) << error;
    const int stored = SaveIngredient("Oat drink", 2);
    ASSERT_NE(stored, milk);

    EXPECT_TRUE(Import(path, kImportLeave));
    EXPECT_EQ(counters.imported, 1);
    // The ingredient is one item, however often the recipe uses it.
    EXPECT_EQ(counters.skipped, 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = ? AND ItemKey = ?",
                    {ado::Variant::FromI4(recipe), ado::Variant::FromI4(stored)}),
              2);
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ?", {ado::Variant::FromI4(milk)}),
        0);
}

// A stored item whose key the file's item carries under another name is
// not that item: the file's item comes in under a new key, the file's
// references to it follow, and the stored item and its users stay.
TEST_P(XMLImport, AKeyAloneMatchesNoItemOfAnotherName)
{
    const int thing = SaveIngredient("Brand new thing", 9);
    const int stew = SaveRecipe("Stew", {thing});
    const std::string path = folder.path().toStdString() + "/stew.qvx";
    {
        CXMLImportExport writer;
        auto item = writer.LoadItemFromDB(stew, CRecipe::kDataType, conn);
        ASSERT_NE(item, nullptr);
        std::string error;
        ASSERT_TRUE(writer.ExportItem(*item, conn, path, error)) << error;
    }
    std::string error;
    ASSERT_EQ(CPersist::DeleteRecipe(conn, stew, error), 0) << error;
    // The stored item under the file's key is now an unrelated one, used by
    // a recipe of its own.
    conn->Execute(L"UPDATE BaseFoodName SET Description = 'Rolled oats' WHERE PrimaryKey = ?",
                  {ado::Variant::FromI4(thing)});
    const int porridge = SaveRecipe("Porridge", {thing});

    EXPECT_TRUE(Import(path, kImportReplace)) << ::testing::PrintToString(log);
    EXPECT_EQ(counters.imported, 2);
    EXPECT_EQ(CountNamed("Rolled oats"), 1);
    EXPECT_DOUBLE_EQ(StoredFat(thing), 9);
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ? AND Description = 'Rolled oats'",
              {ado::Variant::FromI4(thing)}),
        1);
    _RecordsetPtr rs =
        conn->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = 'Brand new thing'");
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t newKey = 0;
    rs->GetValue(L"PrimaryKey").ToInt64(newKey);
    EXPECT_NE(newKey, thing);
    EXPECT_GE(newKey, 2000000);
    EXPECT_DOUBLE_EQ(StoredFat(static_cast<long>(newKey)), 9);
    // The imported recipe uses the imported item; the stored one its own.
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) AS N FROM RecipeItem r JOIN BaseFoodName b ON b.PrimaryKey = r.RecipeKey "
              L"WHERE b.Description = 'Stew' AND r.ItemKey = ?",
              {ado::Variant::FromI4(static_cast<std::int32_t>(newKey))}),
        1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = ? AND ItemKey = ?",
                    {ado::Variant::FromI4(porridge), ado::Variant::FromI4(thing)}),
              1);
}

// The statement an element carries is stored with the item, and a statement
// stored already is shared rather than stored twice.
TEST_P(XMLImport, IngredientStatementsAreStoredWithTheItem)
{
    auto withStatement = [](CXMLDataNode& root) {
        for (const auto& element : root.Children())
            for (const auto& child : element->Children())
                if (child->GetName() == "ingredientStmt" && child->GetAttribute("languageEnum") == "1") {
                    child->SetAttribute("ingStmtAltName", "Oat drink");
                    child->SetAttribute("ingStmtText", "Water, oats (10 %), rapeseed oil, salt");
                }
    };
    const std::string path = WriteFile({Item("Oat drink", kFileKey)}, withStatement);
    EXPECT_TRUE(Import(path, kImportReplace)) << ::testing::PrintToString(log);
    _RecordsetPtr rs = conn->Query(L"SELECT IngStmtKey FROM BaseFoodName WHERE Description = 'Oat drink'");
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t statementKey = -1;
    rs->GetValue(L"IngStmtKey").ToInt64(statementKey);
    ASSERT_GT(statementKey, 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodIngredientStatement WHERE IngStmtKey = ? AND "
                    L"LanguageEnum = 1 AND IngStmtText = 'Water, oats (10 %), rapeseed oil, salt'",
                    {ado::Variant::FromI4(static_cast<std::int32_t>(statementKey))}),
              1);
    // Exported again, the file carries it.
    CXMLImportExport writer;
    auto item = writer.LoadItemFromDB(kFileKey, CIngredient::kDataType, conn);
    ASSERT_NE(item, nullptr);
    std::string error;
    ASSERT_TRUE(writer.AppendItem(*item, conn, error)) << error;
    CXMLDataNode* statement = writer.GetRoot().Children().front()->FindFirstChild("ingredientStmt");
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->GetAttribute("ingStmtText"), "Water, oats (10 %), rapeseed oil, salt");

    // A second item of the same statement shares it.
    EXPECT_TRUE(Import(WriteFile({Item("Oat drink light", kFileKey + 1)}, withStatement), kImportReplace));
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodIngredientStatement"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE IngStmtKey = ?",
                    {ado::Variant::FromI4(static_cast<std::int32_t>(statementKey))}),
              2);
}

// Two items of one file with the same English statement and another text in
// one language keep each its own: a stored statement is shared only where
// every language the file gives agrees with it (the second item was given
// the first one's statement, and its French was lost). A language the file
// leaves empty takes the stored one's; whose each text is comes back as the
// file said it.
TEST_P(XMLImport, AStoredStatementIsSharedOnlyWhereEveryLanguageOfTheFileAgrees)
{
    const std::string english = "Cabbage, radish, garlic, salt";
    const struct
    {
        const char* name;
        int language; // the language the second item's text differs in, 0 none, -1 left empty
        bool shared;
    } cases[] = {
        {"French differs", 2, false},
        {"Spanish differs", 3, false},
        {"All agree", 0, true},
        {"French left empty", -1, true},
    };
    long key = kFileKey;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn->Execute(L"DELETE FROM BaseFoodIngredientStatement", {});
        const auto texts = [&](int language, bool second) -> std::string {
            if (language == 1)
                return english;
            if (second && c.language == -1 && language == 2)
                return std::string();
            const std::string base = language == 2 ? "Chou, radis, ail, sel" : "Col, rábano, ajo, sal";
            return second && c.language == language ? base + ", piment" : base;
        };
        const auto withTexts = [&](bool second, bool userAdded) {
            return [&, second, userAdded](CXMLDataNode& root) {
                for (const auto& child : root.Children().front()->Children()) {
                    if (child->GetName() != "ingredientStmt")
                        continue;
                    const int language = std::stoi(child->GetAttribute("languageEnum"));
                    child->SetAttribute("ingStmtText", texts(language, second));
                    child->SetAttribute("userAdded", userAdded);
                }
            };
        };
        const std::string first = std::string(c.name) + " 1";
        const std::string second = std::string(c.name) + " 2";
        const long firstKey = key++;
        const long secondKey = key++;
        ASSERT_TRUE(Import(WriteFile({Item(first, firstKey)}, withTexts(false, true)), kImportReplace))
            << ::testing::PrintToString(log);
        ASSERT_TRUE(Import(WriteFile({Item(second, secondKey)}, withTexts(true, false)), kImportReplace))
            << ::testing::PrintToString(log);
        CXMLImportExport loader;
        const auto statementOf = [&](long itemKey) {
            auto item = loader.LoadItemFromDB(static_cast<int>(itemKey), CIngredient::kDataType, conn);
            EXPECT_NE(item, nullptr);
            return item ? item->GetIngredientStatementInfo() : CIngredientStatementInfo();
        };
        const CIngredientStatementInfo one = statementOf(firstKey);
        const CIngredientStatementInfo two = statementOf(secondKey);
        EXPECT_EQ(one.GetKey() == two.GetKey(), c.shared);
        for (int language = 1; language <= 3; ++language) {
            SCOPED_TRACE(language);
            EXPECT_EQ(one.GetStatementText(language), texts(language, false));
            EXPECT_TRUE(one.GetLanguageData(language).GetUserAdded());
            // A shared statement is the stored one, whole; one of its own is the file's.
            EXPECT_EQ(two.GetStatementText(language),
                      c.shared ? texts(language, false) : texts(language, true));
            EXPECT_EQ(two.GetLanguageData(language).GetUserAdded(), c.shared);
        }
        EXPECT_EQ(Count(L"SELECT COUNT(DISTINCT IngStmtKey) AS N FROM BaseFoodIngredientStatement"),
                  c.shared ? 1 : 2);
    }
}

// A statement text holds at most 8000 characters in each language, as in
// the editor; a longer one refuses the item with the editor's words. What the
// log echoes of a refused item is cut to a readable length.
TEST_P(XMLImport, StatementLimitAndShortEchoes)
{
    std::string accented;
    for (int i = 0; i < 8000; ++i)
        accented += "\xC3\xA9"; // 8000 characters, 16000 bytes
    const struct
    {
        const char* name;
        int language;
        std::string text;
        bool stored;
    } cases[] = {
        {"Eight thousand", 1, accented, true},
        {"One too many", 3, std::string(8001, 's'), false},
        {"A million", 1, std::string(1'000'000, 'w'), false},
    };
    long key = kFileKey;
    for (const auto& c : cases) {
        const std::string path = WriteFile({Item(c.name, key++)}, [&](CXMLDataNode& root) {
            for (const auto& child : root.Children().front()->Children())
                if (child->GetName() == "ingredientStmt" &&
                    child->GetAttribute("languageEnum") == std::to_string(c.language))
                    child->SetAttribute("ingStmtText", c.text);
        });
        EXPECT_EQ(Import(path, kImportReplace), c.stored) << c.name;
        EXPECT_EQ(CountNamed(c.name), c.stored ? 1 : 0) << c.name;
        if (!c.stored) {
            EXPECT_TRUE(Logged(std::string(c.name) +
                               " : Errors during import: Ingredient statement exceeds the maximum length of "
                               "8000 characters. "))
                << c.name << ::testing::PrintToString(log);
        }
    }

    const std::string huge(5'000'000, 'n');
    EXPECT_FALSE(Import(WriteFile({Item(huge, key++)}), kImportReplace));
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey >= 2000000"), 1);
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log)
        EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
    EXPECT_TRUE(Logged(std::string(100, 'n') +
                       "... : Errors during import: Name exceeds database limit of 60 characters."))
        << ::testing::PrintToString(log).substr(0, 2000);
}

// User nutrients are matched by name and unit: a nutrient of another name
// under the file's key takes no value of the file's, and the value of one
// stored under another key goes there. A nutrient is created only with an
// item that is saved.
TEST_P(XMLImport, UserNutrientsAreMatchedByNameAndUnit)
{
    for (const auto& [key, name] :
         std::vector<std::pair<int, std::string>>{{2000001, "Lutein"}, {2000007, "Beta-glucan"}}) {
        CNutrientInfo info = Nutrient(key, name);
        info.SetIsUserCreated(true);
        std::string error;
        ASSERT_EQ(info.SaveToDB(conn, error), 0) << error;
    }
    auto nutrientTable = [](std::vector<std::tuple<int, std::string, std::string>> nutrients) {
        return [nutrients](CXMLDataNode& root) {
            auto table = std::make_unique<CXMLDataNode>("nutrientNode");
            for (const auto& [key, name, unit] : nutrients) {
                CXMLDataNode* entry = table->AddChild(std::make_unique<CXMLDataNode>("nutrient"));
                entry->SetAttribute("nutrientKey", key);
                entry->SetAttribute("fullName", name);
                entry->SetAttribute("abbrName", name.substr(0, 4));
                entry->SetAttribute("unitOfMeasure", unit);
                entry->SetAttribute("nutrientCategory", CNutrientInfo::kNoCategory);
            }
            // Each element carries 0.35 of the file's nutrient of its place.
            int place = 0;
            for (const auto& element : root.Children()) {
                CXMLDataNode* value = element->AddChild(std::make_unique<CXMLDataNode>("nutrientData"));
                value->SetAttribute("nutrientId", std::get<0>(nutrients[static_cast<std::size_t>(place++)]));
                value->SetAttribute("value", 0.35);
            }
            root.AddChild(std::move(table));
        };
    };
    auto value = [this](long item, int nutrient) {
        _RecordsetPtr rs = conn->Query(
            L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = ? AND NutrientKey = ?",
            {ado::Variant::FromI4(item), ado::Variant::FromI4(nutrient)});
        double stored = -1;
        if (!rs->GetEndOfFile())
            rs->GetValue(L"NutrientValue").ToDouble(stored);
        return stored;
    };
    // The file's Beta-glucan (2000001, g) is the stored 2000007; its
    // Chicory fibre (2000007) is new here, and the key is taken.
    const std::string path =
        WriteFile({Item("Oat bran", kFileKey), Item("Chicory", kFileKey + 1)},
                  nutrientTable({{2000001, "Beta-glucan", "g"}, {2000007, "Chicory fibre", "g"}}));
    EXPECT_TRUE(Import(path, kImportReplace)) << ::testing::PrintToString(log);
    EXPECT_EQ(counters.imported, 2);
    EXPECT_DOUBLE_EQ(value(kFileKey, 2000007), 0.35);
    EXPECT_DOUBLE_EQ(value(kFileKey, 2000001), -1);
    _RecordsetPtr rs = conn->Query(L"SELECT NutrientKey FROM UNutrientInfo WHERE Name = 'Chicory fibre'");
    ASSERT_FALSE(rs->GetEndOfFile());
    std::int64_t chicory = 0;
    rs->GetValue(L"NutrientKey").ToInt64(chicory);
    EXPECT_NE(chicory, 2000007);
    EXPECT_DOUBLE_EQ(value(kFileKey + 1, static_cast<int>(chicory)), 0.35);
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE NutrientKey = 2000001 AND Name = 'Lutein'"), 1);

    // A nutrient that only a failed item uses is not created.
    const std::string failing = WriteFile({Item("Inulin syrup", kFileKey + 2, 50, "", std::string(60, 'x'))},
                                          nutrientTable({{2000002, "Inulin", "g"}}));
    EXPECT_FALSE(Import(failing, kImportReplace));
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE Name = 'Inulin'"), 0);
    EXPECT_FALSE(vdk::IsNutrientKey(2000002));
}

// Numbers that are not finite, or outside what their field holds, fail the
// item with a message naming the element and the field; nothing is stored.
TEST_P(XMLImport, NumbersOutsideTheirFieldsFailTheItem)
{
    struct Case
    {
        const char* element;
        const char* attribute;
        const char* text;
    };
    const Case cases[] = {
        {"nutrientData", "value", "inf"},  {"nutrientData", "value", "1e400"},
        {"nutrientData", "value", "nan"},  {"measure", "gramWeight", "inf"},
        {"Yield", "cookedYield", "1e300"}, {"Yield", "cookedYield", "70000"},
        {"measure", "quantity", "0x10"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "/" + c.attribute + "=" + c.text);
        const std::string name = "Numbered " + std::to_string(n++);
        const std::string path = WriteFile({Item(name, kFileKey + n)}, [&](CXMLDataNode& root) {
            CXMLDataNode& element = *root.Children().front();
            auto yield = std::make_unique<CXMLDataNode>("Yield");
            yield->SetAttribute("yieldKey", 1);
            yield->SetAttribute("cookedYield", 100.0);
            yield->SetAttribute("percentRefuse", 0.0);
            CXMLDataNode* measure = yield->AddChild(std::make_unique<CXMLDataNode>("measure"));
            measure->SetAttribute("quantity", 1.0);
            measure->SetAttribute("measureKey", 31);
            measure->SetAttribute("gramWeight", 250.0);
            element.AddChild(std::move(yield));
            std::function<void(CXMLDataNode&)> set = [&](CXMLDataNode& node) {
                if (node.GetName() == c.element)
                    node.SetAttribute(c.attribute, std::string(c.text));
                for (const auto& child : node.Children())
                    set(*child);
            };
            set(element);
        });
        EXPECT_FALSE(Import(path, kImportReplace));
        EXPECT_EQ(counters.failed, 1);
        EXPECT_TRUE(Logged(name + " : Errors during import: the value \"" + c.text + "\" of " + c.element +
                           "/" + c.attribute + " is not a number from " +
                           (std::string(c.element) == "nutrientData" ? "-2 to 2147483647."
                            : std::string(c.element) == "Yield"      ? "-32768 to 32767."
                                                                     : "-1 to 1000000000.")))
            << ::testing::PrintToString(log);
        EXPECT_EQ(CountNamed(name), 0);
    }
}

// A UPC-A code the label cannot print (the number-system digit missing)
// would be dropped by the save: the item is refused, naming the code.
TEST_P(XMLImport, AnIncompleteUpcCodeIsRefused)
{
    const std::string path = WriteFile({Item("Coded bar", kFileKey)}, [](CXMLDataNode& root) {
        root.Children().front()->SetAttribute("UPCABarcodeData",
                                              ",12345,67890,||,||,||,||,||,||,4,4,1,,,0.125,0.2,0.125,0.2");
    });
    EXPECT_FALSE(Import(path, kImportReplace));
    EXPECT_EQ(counters.failed, 1);
    std::string all;
    for (const std::string& line : log)
        all += line + "\n";
    EXPECT_NE(all.find("the UPC-A code \"-12345-67890\", which needs a number-system digit"),
              std::string::npos)
        << all;
    EXPECT_EQ(CountNamed("Coded bar"), 0);
}

// An update record without GroupData says nothing of the groups: the stored
// item stays in its groups.
TEST_P(XMLImport, AnUpdateRecordWithoutGroupsKeepsTheStoredGroups)
{
    const int stored = SaveIngredient("Grouped oats", 3);
    conn->Execute(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (?, 10)",
                  {ado::Variant::FromI4(stored)});
    const std::string path =
        WriteFile({Item("Grouped oats", stored, 30, "", "", true)}, [](CXMLDataNode& root) {
            CXMLDataNode& element = *root.Children().front();
            std::vector<std::unique_ptr<CXMLDataNode>> kept;
            auto copy = std::make_unique<CXMLDataNode>();
            copy->CopyFrom(element);
            element.DeleteChildren();
            for (const auto& child : copy->Children()) {
                if (child->GetName() == "GroupData")
                    continue;
                auto again = std::make_unique<CXMLDataNode>();
                again->CopyFrom(*child);
                element.AddChild(std::move(again));
            }
        });
    EXPECT_TRUE(Import(path, kImportLeave)) << ::testing::PrintToString(log);
    EXPECT_EQ(counters.updated, 1);
    EXPECT_DOUBLE_EQ(StoredFat(stored), 30);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodGroup WHERE PrimaryKey = ? AND GroupKey = 10",
                    {ado::Variant::FromI4(stored)}),
              1);
}

KORVANA_ON_BOTH_BACKENDS(XMLImport);

// A database of the fixture and a shipped USDA food that declares two
// allergens, Fish and Soybeans: 15119, tuna canned in oil.
class XMLImportOfShippedFoods : public XMLImport
{
protected:
    static constexpr int kTuna = 15119;
    static constexpr int kFish = 403;
    static constexpr int kSoybeans = 408;

    std::string DataFolder() override
    {
        EXPECT_TRUE(foods_.isValid());
        EXPECT_EQ(korvana::test::MakeFoodsFolder(foods_.path(), {kTuna}), "");
        return foods_.path().toStdString();
    }

    std::unique_ptr<CBaseFoodInterface> LoadTuna()
    {
        CXMLImportExport loader;
        return loader.LoadItemFromDB(kTuna, CIngredient::kDataType, conn);
    }

    // The weight of the tuna's cup, as stored.
    double StoredCup()
    {
        _RecordsetPtr rs = conn->Query(L"SELECT Weight FROM BaseFoodMeasure WHERE PrimaryKey = ? AND "
                                       L"Weight = 146 OR PrimaryKey = ? AND Weight = 999",
                                       {ado::Variant::FromI4(kTuna), ado::Variant::FromI4(kTuna)});
        double weight = -1;
        if (!rs->GetEndOfFile())
            rs->GetValue(L"Weight").ToDouble(weight);
        return weight;
    }

    // The log line of the tuna, or "".
    std::string TunaLine() const
    {
        for (const std::string& line : log)
            if (line.starts_with("Fish, tuna, light, canned in oil"))
                return line;
        return {};
    }

private:
    QTemporaryDir foods_;
};

// The file of a database where the tuna lost its allergens and its cup:
// an update record of 15119 carrying Fish and Soybeans as "free of" and a
// cup of 999 g, with a user code of the user's own. The user code is
// stored; the allergens and the measures stay as the release has them, and
// the log and the summary say so.
TEST_P(XMLImportOfShippedFoods, AnUpdateRecordKeepsAShippedFoodsAllergensAndMeasuresAndSaysSo)
{
    std::unique_ptr<CBaseFoodInterface> tuna = LoadTuna();
    ASSERT_NE(tuna, nullptr);
    ASSERT_TRUE(tuna->GetGroupFlag(kFish));
    ASSERT_TRUE(tuna->GetGroupFlag(kSoybeans));
    ASSERT_EQ(StoredCup(), 146);
    const auto before = korvana::test::ShippedRows(conn);

    const std::string path = WriteFile({}, [&](CXMLDataNode& root) {
        tuna->SetGroupFlag(kFish, false);
        tuna->SetGroupFlag(kSoybeans, false);
        CBaseFoodProperty* yield = tuna->GetPropertyByYieldKey(1);
        ASSERT_NE(yield, nullptr);
        for (int i = 0; i < yield->GetMeasureCount(); ++i) {
            const CBaseFoodMeasure cup = yield->GetMeasureAt(i);
            if (cup.GetGramWeight() == 146)
                yield->AddMeasure(cup.GetQuantity(), cup.GetMeasureKey(), 999, false, false);
        }
        tuna->SetUserCode("TUNA-1");
        CXMLImportExport writer;
        std::string error;
        ASSERT_TRUE(
            writer.GetFactory().GetHandler(CIngredient::kDataType, conn)->AppendItemNode(*tuna, root, error))
            << error;
        root.Children().back()->SetAttribute("recordType", "update");
    });
    EXPECT_TRUE(Import(path, kImportLeave)) << ::testing::PrintToString(log);

    EXPECT_EQ(korvana::test::ShippedRowsChanged(before, korvana::test::ShippedRows(conn)), "");
    EXPECT_EQ(StoredCup(), 146);
    std::unique_ptr<CBaseFoodInterface> stored = LoadTuna();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->GetGroupFlag(kFish));
    EXPECT_TRUE(stored->GetGroupFlag(kSoybeans));
    EXPECT_EQ(stored->GetUserCode(), "TUNA-1") << "the record's own data of the user is applied";
    EXPECT_EQ(counters.updated, 1);
    EXPECT_EQ(counters.keptShipped, 1);
    const std::string line = TunaLine();
    EXPECT_NE(line.find("it still declares Fish and Soybeans"), std::string::npos)
        << ::testing::PrintToString(log);
    EXPECT_NE(line.find("its shipped measures were not changed"), std::string::npos) << line;
    // The line names the tuna once: its head does, the words after it do not.
    EXPECT_EQ(line.find("Fish, tuna", 1), std::string::npos) << line;
    EXPECT_NE(FormatImportSummary(counters).find(
                  "Shipped items kept as the release has them (the log says what): 1"),
              std::string::npos)
        << FormatImportSummary(counters);
    // A recipe of the tuna declares both.
    const int salad = SaveRecipe("Tuna salad", {kTuna});
    CXMLImportExport loader;
    std::unique_ptr<CBaseFoodInterface> recipe = loader.LoadItemFromDB(salad, CRecipe::kDataType, conn);
    ASSERT_NE(recipe, nullptr);
    EXPECT_TRUE(recipe->GetGroupFlag(kFish));
    EXPECT_TRUE(recipe->GetGroupFlag(kSoybeans));
}

// A recipe exported alone from a database whose tuna had lost Fish (its item
// travels as an update record of the tuna) cannot take Fish from the tuna of
// a database that holds it as the release decided; the log names the tuna and
// Fish. A record that changes nothing else counts as skipped, not updated.
TEST_P(XMLImportOfShippedFoods, ARecipeFileFromADatabaseThatLostAnAllergenDoesNotSpreadTheLoss)
{
    const int salad = SaveRecipe("Tuna salad", {kTuna});
    ASSERT_GT(salad, 0);
    conn->Execute(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (?, ?)",
                  {ado::Variant::FromI4(kTuna), ado::Variant::FromI4(kFish)});
    const std::string path = folder.path().toStdString() + "/salad.qvx";
    {
        CXMLImportExport exporter;
        std::unique_ptr<CBaseFoodInterface> recipe = exporter.LoadItemFromDB(salad, CRecipe::kDataType, conn);
        ASSERT_NE(recipe, nullptr);
        std::string error;
        ASSERT_TRUE(exporter.ExportItem(*recipe, conn, path, error)) << error;
    }
    // The database as the release has it again.
    conn->Execute(L"DELETE FROM BaseFoodGroup WHERE PrimaryKey = ? AND GroupKey = ?",
                  {ado::Variant::FromI4(kTuna), ado::Variant::FromI4(kFish)});
    const auto before = korvana::test::ShippedRows(conn);

    Import(path, kImportLeave);

    EXPECT_EQ(korvana::test::ShippedRowsChanged(before, korvana::test::ShippedRows(conn)), "");
    std::unique_ptr<CBaseFoodInterface> stored = LoadTuna();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->GetGroupFlag(kFish));
    const std::string line = TunaLine();
    EXPECT_NE(line.find("it still declares Fish"), std::string::npos) << ::testing::PrintToString(log);
    EXPECT_EQ(line.find("Soybeans"), std::string::npos) << line;
    EXPECT_EQ(counters.keptShipped, 1);
    EXPECT_EQ(counters.updated, 0) << ::testing::PrintToString(log);
}

// Files that leave the tuna as it is, under every policy: the tuna as it
// is stored, sent as an update record and as a plain record (skipped, or
// already as the file has it), and one that unticks Fish (which the tuna
// keeps). None moves a row of the tuna, not even its stamp or its
// statement link. A user code of the user's own is a change, and stamps the
// tuna as changed (another copy's stale save is refused by that stamp).
TEST_P(XMLImportOfShippedFoods, AnImportThatKeepsAShippedFoodChangesNoneOfItsRows)
{
    struct Case
    {
        const char* name;
        bool update;
        bool dropFish;
        bool userCode;
    };
    const Case cases[] = {{"as stored, update record", true, false, false},
                          {"as stored, plain record", false, false, false},
                          {"Fish unticked, update record", true, true, false},
                          {"a user code, update record", true, false, true}};
    for (const Case& c : cases) {
        for (const int policy : {kImportLeave, kImportReplace, kImportUpdate}) {
            SCOPED_TRACE(std::string(c.name) + ", policy " + std::to_string(policy));
            std::unique_ptr<CBaseFoodInterface> tuna = LoadTuna();
            ASSERT_NE(tuna, nullptr);
            const auto before = korvana::test::FoodRowsWhole(conn, kTuna);
            const std::string path = WriteFile({}, [&](CXMLDataNode& root) {
                if (c.dropFish)
                    tuna->SetGroupFlag(kFish, false);
                if (c.userCode)
                    tuna->SetUserCode("TUNA-" + std::to_string(policy));
                CXMLImportExport writer;
                std::string error;
                ASSERT_TRUE(writer.GetFactory()
                                .GetHandler(CIngredient::kDataType, conn)
                                ->AppendItemNode(*tuna, root, error))
                    << error;
                if (c.update)
                    root.Children().back()->SetAttribute("recordType", "update");
            });
            log.clear();
            Import(path, policy);
            const std::string changed =
                korvana::test::ShippedRowsChanged(before, korvana::test::FoodRowsWhole(conn, kTuna));
            if (c.userCode) {
                EXPECT_NE(changed.find("BaseFoodName: + "), std::string::npos) << changed;
                EXPECT_NE(changed.find("BaseFoodUserCode: + "), std::string::npos) << changed;
            } else {
                EXPECT_EQ(changed, "") << ::testing::PrintToString(log);
            }
        }
    }
}

KORVANA_ON_BOTH_BACKENDS(XMLImportOfShippedFoods);

// The access check: a matched item is changed only with full access, the
// database's default level applying where no permission row does.
class XMLImportAccess : public korvana::test::SecurityFixture
{
protected:
    void SetUp() override
    {
        SecurityFixture::SetUp();
        if (IsSkipped())
            return;
        for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i)
            nutrients_.push_back(vdk::GetNutrientInfoAt(i));
        AddUser(L"alice");
        AddRole(L"readers");
        Grant(L"readers", L"alice");
        conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (10, 'G10', 4)");
        for (long item : {2000001, 2000002})
            conn_->Execute(
                L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, 1)",
                {ado::Variant::FromI4(item), ado::Variant::FromString(L"item " + std::to_wstring(item))});
        conn_->Execute(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (2000001, 10)");
        conn_->Execute(L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (10, ?, 1)",
                       {ado::Variant::FromString(Name(L"readers"))});
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        if (conn_) {
            // The import reloads the nutrient table from the test's database.
            vdk::ClearNutrientInfoList();
            for (const CNutrientInfo& nutrient : nutrients_)
                vdk::AddNutrientInfo(nutrient);
        }
        SecurityFixture::TearDown();
    }

    void SetDefaultLevel(short level)
    {
        conn_->Execute(L"DELETE FROM USecurity");
        conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                       {ado::Variant::FromBool(true), ado::Variant::FromI2(level)});
    }

    QTemporaryDir folder;
    std::vector<CNutrientInfo> nutrients_;
};

TEST_P(XMLImportAccess, OnlyFullAccessLetsAMatchedItemBeDecidedOn)
{
    const std::string path = folder.path().toStdString() + "/items.xml";
    {
        std::ofstream file(path);
        file << "<?xml version='1.0' encoding='Windows-1252'?><data>"
                "<ingredient description=\"item 2000001\" primaryKey=\"2000001\"/>"
                "<ingredient description=\"item 2000002\" primaryKey=\"2000002\"/></data>";
    }
    for (short level : {short(0), short(2)}) {
        SCOPED_TRACE(level);
        SetDefaultLevel(level);
        ActAs(L"alice");
        CImportCounters counters;
        std::vector<std::string> log;
        ImportXMLFile(path, conn_, kImportLeave, CXMLImportTypes(), nullptr, &counters, &log);
        // Read-only through the item's group whatever the default; the
        // other item has no group: the default decides.
        EXPECT_NE(std::find(log.begin(), log.end(), "item 2000001 : Access denied."), log.end());
        EXPECT_EQ(counters.failed, level == 2 ? 1 : 2);
        EXPECT_EQ(counters.skipped, level == 2 ? 1 : 0);
        if (Pg())
            conn_->Execute(L"RESET ROLE");
        else
            ado::testing::SetLocalDatabaseUser(L"");
    }
}

KORVANA_ON_BOTH_BACKENDS(XMLImportAccess);

// The program's Database › Import and the tool share the import: a server
// that stops between two items ends it there, the item that met it failed
// and said, the items after it counted as skipped and named in the log's
// last line, and the database holds the items imported before it, whole.
class XMLImportThroughAnOutage : public korvana::test::OnOwnPostgresServer<XMLImport>
{
};

TEST_P(XMLImportThroughAnOutage, AServerThatStopsBetweenItemsEndsTheImportThere)
{
    const std::string path =
        WriteFile({Item("Outage oat 0", kFileKey + 20, 1), Item("Outage oat 1", kFileKey + 21, 1),
                   Item("Outage oat 2", kFileKey + 22, 1)});
    korvana::test::HoldingProxy proxy(server_->Port());
    ASSERT_GT(proxy.Port(), 0);
    // The second item begins its transaction after the first wrote its name.
    proxy.HoldAt("BEGIN", 1, "INSERT INTO BaseFoodName");
    std::vector<std::pair<std::wstring, std::wstring>> parts{{L"Provider", L"PostgreSQL"}};
    const ado::ConnectionString direct = ado::ConnectionString::Parse(Database().ConnectionString());
    for (const auto& [key, value] : direct.Values())
        if (key != L"server" && key != L"port" && key != L"provider")
            parts.emplace_back(key, value);
    parts.emplace_back(L"server", L"127.0.0.1");
    parts.emplace_back(L"port", std::to_wstring(proxy.Port()));
    const std::wstring throughProxy = ado::ConnectionString::Compose(parts);
    // A connection belongs to the thread that opened it: the import runs on
    // one of its own while this one stops the server under it.
    bool imported = true;
    bool threw = false;
    std::atomic<bool> ended{false};
    std::string failure;
    std::thread import([&] {
        try {
            _ConnectionPtr connection = ado::Connection::Create();
            connection->Open(throughProxy);
            imported =
                ImportXMLFile(path, connection, kImportReplace, CXMLImportTypes(), nullptr, &counters, &log);
        } catch (const std::exception& e) {
            threw = true;
            failure = e.what();
        }
        ended = true;
    });
    for (int waited = 0; !proxy.Triggered() && !ended && waited < 60000; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool reached = proxy.Triggered();
    const bool stopped = server_->Stop();
    proxy.Release();
    import.join();
    ASSERT_TRUE(reached) << "imported " << counters.imported << " of " << counters.processed << "; threw "
                         << threw << " " << failure;
    ASSERT_TRUE(stopped) << server_->Problem();
    ASSERT_TRUE(server_->Start()) << server_->Problem();
    EXPECT_FALSE(threw) << failure;
    EXPECT_FALSE(imported);
    EXPECT_EQ(counters.processed, 3);
    EXPECT_EQ(counters.imported, 1);
    EXPECT_EQ(counters.failed, 1);
    EXPECT_EQ(counters.skipped, 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().rfind("Outage oat 1 : Errors during import: ", 0), 0u) << log.front();
    // The line of a connection that names no server, with the server named.
    std::string expected = ImportConnectionLostText("Outage oat 1", 1);
    const std::string unnamed = "(its server stopped";
    ASSERT_NE(expected.find(unnamed), std::string::npos) << expected;
    expected.replace(expected.find(unnamed), unnamed.size(),
                     "(its server \"127.0.0.1:" + std::to_string(proxy.Port()) + "\" stopped");
    EXPECT_EQ(log.back(), expected);
    EXPECT_EQ(summaries.size(), 1u);
    EXPECT_EQ(CountNamed("Outage oat 0"), 1);
    EXPECT_EQ(CountNamed("Outage oat 1"), 0);
    EXPECT_EQ(CountNamed("Outage oat 2"), 0);
}

// Only a server can stop.
KORVANA_ON_SERVER_ONLY(XMLImportThroughAnOutage);

} // namespace

// The import loop on both backends: the matching policies with every answer
// of the replace question, update records, access, maker's items, user codes
// and what a failure in the middle of an element leaves behind.

#include "exchange/ImportPolicy.h"
#include "exchange/XMLImportExport.h"

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/services/LogonUserName.h"
#include "foundation/text/DateText.h"
#include "foundation/types/SelectionCriteria.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "search/SearchParameters.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/foundation/SecurityFixture.h"
#include "tests/refdata/RefdataFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <deque>
#include <fstream>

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
        korvana::db::BuildDatabase(conn, {}, KORVANA_SOURCE_DIR "/tests/fixtures/database");
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();
        measures_.Install(conn);
        previousMaker_ = InstallLabelOptionMaker();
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

    // A recipe of the stored ingredients, 100 g of each.
    int SaveRecipe(const std::string& name, const std::vector<int>& ingredients)
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto& recipe = dynamic_cast<CRecipe&>(*made);
        recipe.SetName(name);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe.AddProperty(yield);
        recipe.GetPropertyByYieldKey(1)->AddMeasure(1, 31, 250, false, false);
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

    // Writes the items as ingredient elements into a file.
    std::string WriteFile(const std::vector<FileItem>& items)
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
        bool result;
        long processed;
    };
    const std::vector<Case> cases{
        {"replace", kImportReplace, {}, "", true, true, 0, true, 2},
        {"leave", kImportLeave, {}, "", false, false, 0, true, 2},
        {"most recent, file newer", kImportMostRecent, {}, "12/31/2999", true, true, 0, true, 2},
        {"most recent, file older", kImportMostRecent, {}, "01/01/1990", false, false, 0, true, 2},
        {"most recent, no date", kImportMostRecent, {}, "", false, false, 0, true, 2},
        {"ask: yes, no", kImportAsk, {kReplaceYes, kReplaceNo}, "", true, false, 2, true, 2},
        {"ask: no, yes", kImportAsk, {kReplaceNo, kReplaceYes}, "", false, true, 2, true, 2},
        {"ask: yes to all", kImportAsk, {kReplaceYesToAll}, "", true, true, 1, true, 2},
        {"ask: no to all", kImportAsk, {kReplaceNoToAll}, "", false, false, 1, true, 2},
        {"ask: cancel", kImportAsk, {kReplaceCancel}, "", false, false, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string first = std::string("Oat drink ") + c.what;
        const std::string second = std::string("Rye flour ") + c.what;
        const int firstKey = SaveIngredient(first, 1);
        const int secondKey = SaveIngredient(second, 2);
        const std::string path =
            WriteFile({Item(first, kFileKey, 10, c.fileDate), Item(second, kFileKey + 1, 20, c.fileDate)});
        answers.assign(c.answers.begin(), c.answers.end());
        questions.clear();
        EXPECT_EQ(Import(path, c.policy), c.result);
        EXPECT_EQ(questions.size(), c.questions);
        EXPECT_EQ(counters.processed, c.processed);
        EXPECT_EQ(counters.imported, long(c.firstReplaced) + long(c.secondReplaced));
        EXPECT_EQ(counters.failed, 0);
        // A replaced item keeps its stored key: nothing comes in under the file's.
        EXPECT_DOUBLE_EQ(StoredFat(firstKey), c.firstReplaced ? 10 : 1);
        EXPECT_DOUBLE_EQ(StoredFat(secondKey), c.secondReplaced ? 20 : 2);
        EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey IN (?, ?)",
                        {ado::Variant::FromI4(kFileKey), ado::Variant::FromI4(kFileKey + 1)}),
                  0);
        EXPECT_EQ(CountNamed(first), 1);
        if (!c.firstReplaced && c.processed == 2) {
            EXPECT_TRUE(Logged(first + " : Skipped; existing item of this name (or primary key)."));
        }
    }
    // The question names both items with their dates.
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0].second, "Oat drink ask: cancel\nlast modified not available.");
    EXPECT_EQ(questions[0].first.rfind("Oat drink ask: cancel\nlast modified ", 0), 0u);
}

TEST_P(XMLImport, UpdateRecords)
{
    const int stored = SaveIngredient("Stored oats", 3);
    const int locked = SaveIngredient("Locked oats", 4);
    conn->Execute(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (?, ?, ?, 1)",
                  {ado::Variant::FromI4(locked), ado::Variant::FromUtf8("OTHER\\someone"),
                   ado::Variant::FromUtf8("elsewhere")});
    const std::string path = WriteFile({Item("Stored oats", stored, 30, "", "", true),
                                        Item("Not there", 3999999, 40, "", "", true),
                                        Item("Locked oats", locked, 40, "", "", true)});
    // Update records apply whatever the policy, even "leave".
    EXPECT_FALSE(Import(path, kImportLeave));
    EXPECT_EQ(counters.updated, 1);
    EXPECT_EQ(counters.failed, 2);
    EXPECT_DOUBLE_EQ(StoredFat(stored), 30);
    EXPECT_DOUBLE_EQ(StoredFat(locked), 4);
    EXPECT_TRUE(Logged("Update failed: Unable to find item 3999999."));
    EXPECT_TRUE(Logged("Locked oats : Update failed. Item open or in use; unable to get db lock."));
    EXPECT_EQ(CountNamed("Not there"), 0);
    // The lock taken for the update is given back; the other user's stays.
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM Locking"), 1);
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
    EXPECT_TRUE(Logged("New with code : Duplicate user code 'C-1' was removed"));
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
    messages.clear();
    EXPECT_FALSE(Import(folder.path().toStdString() + "/missing.qvx", kImportReplace));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Error reading " + folder.path().toStdString() + "/missing.qvx.");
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

TEST_P(XMLImport, ExportAllReimportedIntoAnEmptyDatabase)
{
    const int milk = SaveIngredient("Oat drink", 1.5, "OD-1");
    const int oats = SaveIngredient("Rolled oats", 7);
    auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    auto& recipe = dynamic_cast<CRecipe&>(*made);
    recipe.SetName("Porridge");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe.AddProperty(yield);
    recipe.GetPropertyByYieldKey(1)->AddMeasure(1, 31, 250, false, false);
    CBaseFoodInterfaceFactory factory;
    for (const auto& [key, grams] : {std::pair{milk, 300.0}, std::pair{oats, 60.0}}) {
        int status = -1;
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(
            factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, conn, status, nullptr));
        ASSERT_NE(item, nullptr);
        item->SetAmount(CMeasuredQuantity(grams, 8));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }
    std::string error;
    ASSERT_EQ(recipe.SaveToDB(conn, error), 0) << error;

    const std::string path = folder.path().toStdString() + "/all.qvx";
    CSelectionCriteria criteria;
    for (int type : {2, 1, 18})
        criteria.AddItemType(type);
    ASSERT_TRUE(ExportUserItems(path, criteria, conn, nullptr));
    EXPECT_EQ(messages.back(), "Export completed successfully.");

    korvana::test::TestDatabase empty(GetParam());
    _ConnectionPtr target = empty.Connect();
    korvana::db::BuildDatabase(target, {}, KORVANA_SOURCE_DIR "/tests/fixtures/database");
    CImportCounters imported;
    EXPECT_TRUE(ImportXMLFile(path, target, kImportReplace, CXMLImportTypes(), nullptr, &imported, &log));
    // The recipe's foods come once as items of their own and once after the
    // recipe: the second time they match the first and replace it.
    EXPECT_EQ(imported.failed, 0);
    EXPECT_EQ(imported.imported, imported.processed);
    const std::vector<std::string> before = UserRows(conn);
    EXPECT_GT(before.size(), 10u);
    EXPECT_EQ(UserRows(target), before);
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
    EXPECT_EQ(counters.skipped, 2);
    EXPECT_EQ(Count(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = ? AND ItemKey = ?",
                    {ado::Variant::FromI4(recipe), ado::Variant::FromI4(stored)}),
              2);
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ?", {ado::Variant::FromI4(milk)}),
        0);
}

KORVANA_ON_BOTH_BACKENDS(XMLImport);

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

} // namespace

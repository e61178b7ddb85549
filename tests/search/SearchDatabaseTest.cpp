// Searches over a small database (five USDA foods and a few user items) on
// both backends: what each procedure finds, found literally and alike.

#include "tests/support/SourceTree.h"
#include "tests/support/StockSqlite.h"
#include "tests/support/TestDatabase.h"

#include "database/DatabaseBuilder.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/DuplicateChecks.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/SearchKeywords.h"
#include "search/Database.h"
#include "search/SearchParameters.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ado::Variant;
using Keys = std::vector<int>;

constexpr int kGroup = 2'500'001;

class SearchDatabase : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();

        const struct
        {
            int key;
            const wchar_t* name;
            int type;
        } items[] = {{2000001, L"Crème brûlée", 2},    {2000002, L"50% cream", 1},
                     {2000003, L"salt_and pepper", 1}, {2000004, L"O'Brien potatoes", 1},
                     {2000005, L"Plain creme", 1},     {2000006, L"Apple pie", 2},
                     {2000007, L"Cream cheese", 1}};
        for (const auto& item : items) {
            Exec(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, USDACode, "
                 L"Type, "
                 L"ProductKey, SupplierKey) VALUES (?, ?, ?, -1, -1, ?, 0, 0)",
                 {Int(item.key), Int(item.key), Variant::FromString(item.name), Variant::FromI2(item.type)});
        }
        Exec(L"INSERT INTO BaseFoodUserCode (PrimaryKey, UserCode) VALUES (2000001, 'CB-01'), (2000002, "
             L"'cr-50')");
        Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (?, 'Test desserts', 2)",
             {Int(kGroup)});
        Exec(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (2000001, ?)", {Int(kGroup)});
        Exec(L"INSERT INTO BaseFoodCookedYield (PrimaryKey, YieldKey) VALUES (2000004, 1), (2000004, 2)");
        Exec(L"INSERT INTO BaseFoodBarcode (PrimaryKey, Barcode) VALUES (2000006, '012345678905')");
        Exec(L"INSERT INTO Recipe (RecipeKey) VALUES (2000001)");
        Exec(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey, ItemYieldKey) VALUES (1, 2000001, "
             L"1001, 1)");
        std::string error;
        ASSERT_TRUE(vdk::AddKeywords(conn_, "50% cream", 2000002, 0, error)) << error;
    }
    void TearDown() override
    {
        conn_.reset();
        BackendTest::TearDown();
    }

    static Variant Int(long v) { return Variant::FromI4(static_cast<std::int32_t>(v)); }
    void Exec(const std::wstring& sql, const std::vector<Variant>& params = {})
    {
        conn_->Execute(sql, params);
    }

    // The keys the search lists, in order; failures fail the test.
    Keys Find(const CSelectionCriteria& criteria, const std::string& text,
              const CNutrientSearchCriterionList* nutrients = nullptr, CProxyBaseFoodList* out = nullptr)
    {
        CDatabase search(criteria);
        CProxyBaseFoodList list;
        bool truncated = true;
        EXPECT_TRUE(search.DoSearch(conn_, text, nutrients, &list, &truncated)) << search.GetErrorMessage();
        Keys keys;
        CProxyBaseFood proxy;
        for (int i = 0; list.GetAt(i, proxy); ++i)
            keys.push_back(proxy.GetKey());
        if (out != nullptr)
            out->Append(list);
        return keys;
    }

    static CSelectionCriteria Mode(int mode)
    {
        CSelectionCriteria criteria;
        criteria.SetMode(mode);
        return criteria;
    }

    _ConnectionPtr conn_;
};

TEST_P(SearchDatabase, TextsAndCodes)
{
    const struct
    {
        int mode;
        std::string text;
        Keys expected;
    } cases[] = {
        {0, "raw apple", {9003}},  // partial words in any order
        {0, "RAW Apples", {9003}}, // letter case
        {0, "CRÈME", {2000001}},   // case beyond ASCII, accents kept
        {0, "creme", {2000005}},
        {0, "50%", {2000002}}, // wildcards literal
        {0, "_", {2000003}},
        {0, "o'brien", {2000004}},  // quotes
        {1, "apples, raw", {9003}}, // the whole text as one piece
        {1, "raw apples", {}},
        {2, "9003", {9003}},
        {3, "11090", {11090}},
        {3, "11090.0", {11090}},
        {4, "cb", {2000001}}, // user codes from their start
        {4, "b-01", {}},
        {5, "cream", {2000002, 2000007}}, // user items only
        {6, "cr", {2000002}},
        {7, "1001", {1001}},
        {8, "012345678905", {2000006}},
        {8, "0123*", {2000006}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
        CSelectionCriteria criteria = Mode(c.mode);
        criteria.AddItemType(1);
        criteria.AddItemType(2);
        EXPECT_EQ(Find(criteria, c.text), c.expected);
    }

    // Every user item, by name.
    EXPECT_EQ(Find(Mode(5), ""), (Keys{2000002, 2000006, 2000007, 2000001, 2000004, 2000005, 2000003}));
}

TEST_P(SearchDatabase, TypesGroupsYieldsAndItems)
{
    CSelectionCriteria recipes = Mode(1);
    recipes.AddItemType(2);
    EXPECT_EQ(Find(recipes, ""), (Keys{2000006, 2000001}));

    CLongVector group;
    group.Add(kGroup);
    CSelectionCriteria inGroup = Mode(1);
    inGroup.SetIncludedGroups(group);
    EXPECT_EQ(Find(inGroup, "r"), (Keys{2000001}));
    CSelectionCriteria outOfGroup = Mode(1);
    outOfGroup.SetExcludedGroups(group);
    const Keys rest = Find(outOfGroup, "r");
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 2000001), 0);
    EXPECT_GT(rest.size(), 3u);

    CProxyBaseFoodList found;
    EXPECT_EQ(Find(Mode(1), "o'brien", nullptr, &found), (Keys{2000004}));
    CProxyBaseFood potatoes;
    found.GetAt(0, potatoes);
    EXPECT_EQ(potatoes.GetItemKey().GetYieldKey(), 1);
    ASSERT_EQ(potatoes.GetYieldCount(), 1);
    EXPECT_EQ(potatoes.GetYieldAt(0).GetKey(), 2);
    EXPECT_EQ(potatoes.GetYieldAt(0).GetName(), "Cooked");

    // Search inside recipes: the recipe that holds butter.
    CSelectionCriteria inside = Mode(0);
    inside.SetItemSearch(true);
    EXPECT_EQ(Find(inside, "butter"), (Keys{2000001}));
    inside.SetMode(2);
    EXPECT_EQ(Find(inside, "1001"), (Keys{2000001}));

    // The frequency search lists only indexed items.
    CDatabase search(Mode(0));
    CProxyBaseFoodList list;
    bool truncated = true;
    int budget = 0;
    EXPECT_TRUE(search.RunNameProcedure(conn_, search::kFrequency, "cream", &budget, &list, &truncated));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(budget, 1);

    CProxyActivityList activities;
    ASSERT_TRUE(search.SearchActivities(conn_, "walking slow", &activities));
    ASSERT_GE(activities.GetCount(), 2);
    CProxyActivity first;
    activities.GetAt(0, first);
    EXPECT_EQ(first.GetItemKey().GetDataType(), 6);
    EXPECT_GT(first.GetMETs(), 0);

    CSelectionCriteria dated;
    dated.SetText(0, "1/1/2000");
    CDatabase extended(dated);
    CExtendedSearchFlags flags;
    EXPECT_TRUE(extended.SearchExtended(conn_, "apples", flags, &list, &truncated))
        << extended.GetErrorMessage();
    flags.allowBlanks = false;
    flags.hasUserCode = true;
    EXPECT_FALSE(extended.SearchExtended(conn_, "apples", flags, &list, &truncated));
    EXPECT_EQ(extended.GetErrorMessage(), "No records returned.");
}

// A person is an item of type 3: its base name row and its person row.
TEST_P(SearchDatabase, PersonsAreFoundByTheirType)
{
    constexpr int kPerson = 2000020;
    Exec(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, USDACode, Type, "
         L"ProductKey, SupplierKey) VALUES (?, ?, 'Ann Crème', -1, -1, 3, 0, 0)",
         {Int(kPerson), Int(kPerson)});
    Exec(L"INSERT INTO Person (PrimaryKey, FirstName, LastName) VALUES (?, 'Ann', 'Crème')", {Int(kPerson)});

    CSelectionCriteria persons = Mode(0);
    persons.AddItemType(3);
    CProxyBaseFoodList found;
    EXPECT_EQ(Find(persons, "crème ann", nullptr, &found), (Keys{kPerson}));
    CProxyBaseFood person;
    ASSERT_TRUE(found.GetAt(0, person));
    EXPECT_EQ(person.GetDataType(), 3);
    EXPECT_EQ(person.GetName(), "Ann Crème");

    CSelectionCriteria foods = Mode(0);
    foods.AddItemType(1);
    foods.AddItemType(2);
    EXPECT_EQ(Find(foods, "crème"), (Keys{2000001}));
    persons.SetMode(5); // the user's own items
    EXPECT_EQ(Find(persons, "ann"), (Keys{kPerson}));

    persons.SetMode(7);
    EXPECT_EQ(Find(persons, std::to_string(kPerson)), (Keys{kPerson}));
    CDatabase byKey(foods);
    CProxyBaseFoodList none;
    bool truncated = false;
    EXPECT_FALSE(byKey.SearchPrimaryKey(conn_, kPerson, &none, &truncated));
    EXPECT_EQ(byKey.GetErrorMessage(), "No records returned.");
}

TEST_P(SearchDatabase, NutrientRanges)
{
    const struct
    {
        std::string criteria;
        Keys expected;
    } cases[] = {
        {"17,>=,81.11;", {1001}}, // butter's stored fat, packed, compared exactly
        {"17,>,81.11;", {}},
        {"17,<,0.2:0,>,40;", {9003, 19335}}, // apples and sugar
        {"17,>,;",
         {9003, 11090, 1001, 15076, 1077, 12061, 19335, 14555, 20081}}, // no value: any stored value; by name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criteria);
        CNutrientSearchCriterionList nutrients;
        nutrients.FromText(c.criteria);
        EXPECT_EQ(Find(Mode(11), "", &nutrients), c.expected);
    }
    CNutrientSearchCriterionList fat;
    fat.FromText("17,>=,81.11;");
    CProxyBaseFoodList found;
    Find(Mode(11), "butter", &fat, &found);
    CProxyBaseFood butter;
    ASSERT_TRUE(found.GetAt(0, butter));
    EXPECT_GT(butter.GetGramWeight(), 0);
    ASSERT_EQ(butter.GetNutrientValueCount(), 1);
    EXPECT_EQ(butter.GetNutrientValueAt(0).first, 17);
    EXPECT_DOUBLE_EQ(butter.GetNutrientValueAt(0).second, 81.11);
}

// Every listed item carries its gram weight and its stored values of the
// conditions' nutrients, read for the whole list at once: the maker's packed
// values unpacked, a user food's as stored, a nutrient without a stored
// value left out, an item without a gram weight at -1.
TEST_P(SearchDatabase, NutrientValuesOfEveryListedItem)
{
    // 50% cream: fat and calories as stored, no gram weight; Plain creme:
    // fat only.
    Exec(L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES "
         L"(2000002, 17, 35.5), (2000002, 0, 340), (2000005, 17, 31)");
    CNutrientSearchCriterionList nutrients;
    nutrients.FromText("17,>,30:0,>,;");
    CProxyBaseFoodList found;
    EXPECT_EQ(Find(Mode(11), "", &nutrients, &found), (Keys{2000002, 1001, 12061}));
    using Values = std::vector<std::pair<int, double>>;
    const struct
    {
        int key;
        double grams;
        Values values;
    } expected[] = {
        {2000002, -1, {{0, 340}, {17, 35.5}}},
        {1001, 100, {{0, 717}, {17, 81.11}}},
        {12061, 100, {{0, 579}, {17, 49.93}}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].key);
        CProxyBaseFood item;
        ASSERT_TRUE(found.GetAt(i, item));
        EXPECT_EQ(item.GetKey(), expected[i].key);
        EXPECT_DOUBLE_EQ(item.GetGramWeight(), expected[i].grams);
        Values values;
        for (int v = 0; v < item.GetNutrientValueCount(); ++v)
            values.push_back(item.GetNutrientValueAt(v));
        ASSERT_EQ(values.size(), expected[i].values.size());
        for (std::size_t v = 0; v < values.size(); ++v) {
            EXPECT_EQ(values[v].first, expected[i].values[v].first);
            EXPECT_DOUBLE_EQ(values[v].second, expected[i].values[v].second);
        }
    }
    // Plain creme has no calories: with the calories asked for by value it
    // is not found; with only its fat it is, and has no calories.
    nutrients.FromText("17,>,30;");
    CProxyBaseFoodList fat;
    EXPECT_EQ(Find(Mode(11), "creme", &nutrients, &fat), (Keys{2000005}));
    CProxyBaseFood creme;
    ASSERT_TRUE(fat.GetAt(0, creme));
    ASSERT_EQ(creme.GetNutrientValueCount(), 1);
    EXPECT_EQ(creme.GetNutrientValueAt(0).first, 17);
    EXPECT_DOUBLE_EQ(creme.GetNutrientValueAt(0).second, 31);
}

TEST_P(SearchDatabase, RefusesMalformedParameters)
{
    for (const wchar_t* types : {L"1;DROP TABLE BaseFoodName", L"1,,2", L"x"}) {
        _CommandPtr command = ado::Command::Create();
        command->PutRefActiveConnection(conn_);
        command->PutCommandText(search::kName);
        command->PutCommandType(ado::adCmdStoredProc);
        command->PutNamedParameters(true);
        command->GetParameters()->Append(command->CreateParameter(L"@strType", ado::adBSTR, ado::adParamInput,
                                                                  0, Variant::FromString(types)));
        EXPECT_THROW(command->Execute(nullptr, ado::adCmdStoredProc), ado::ComError);
    }
    EXPECT_EQ(Find(Mode(2), "9003"), (Keys{9003})) << "the table is still there";
}

// Names in capitals with accents, stored by the program's own writes (an
// import, a rename, the keyword index): the file stays sound for any SQLite
// tool, and the lookups without letter case still find them by a lower-case
// name, a fragment without accents, a keyword.
TEST_P(SearchDatabase, CapitalAccentedNamesKeepTheFileSoundAndAreFoundWithoutCase)
{
    const std::wstring longName = L"CRÈME GLACÉE À LA VANILLE, ÉDITION D'ÉTÉ, SANS SUCRE AJOUTÉ, "
                                  L"ÉDULCORÉE AU SUCRALOSE, EMBALLAGE FAMILIAL (ÉCHANTILLON DE LABORATOIRE)";
    const struct
    {
        int key;
        std::wstring name;
    } items[] = {{2000011, L"ÉCLAIR GLACÉ"}, {2000012, L"TARTE À L'ÉRABLE"}, {2000013, longName}};
    for (const auto& item : items) {
        Exec(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, USDACode, Type, "
             L"ProductKey, SupplierKey) VALUES (?, 1001, ?, -1, -1, 2, 0, 0)",
             {Int(item.key), Variant::FromString(item.name)});
        std::string error;
        ASSERT_TRUE(vdk::AddKeywords(conn_, win::WideToUtf8(item.name), item.key, 0, error)) << error;
    }
    // A rename is a write of its own.
    Exec(L"UPDATE BaseFoodName SET Description = ? WHERE PrimaryKey = 2000012",
         {Variant::FromString(L"TARTE À L'ÉRABLE ET AUX NOIX")});

    if (GetParam() == korvana::test::Backend::SQLite) {
        const std::string file = korvana::test::SqliteFileOf(Database().ConnectionString());
        EXPECT_EQ(korvana::test::RunStockSqlite(file, "PRAGMA integrity_check"), "ok\n");
        // The stock tool reads and writes the tables as its own.
        EXPECT_EQ(korvana::test::RunStockSqlite(
                      file, "UPDATE BaseFoodName SET UlvoCode = 7 WHERE PrimaryKey = 2000011; "
                            "SELECT Description FROM BaseFoodName WHERE PrimaryKey = 2000011"),
                  "ÉCLAIR GLACÉ\n");
    }

    const struct
    {
        int mode;
        std::string text;
        Keys found;
    } searches[] = {
        {1, "éclair glacé", {2000011}}, {1, "clair glac", {2000011}},    {1, "érable et aux", {2000012}},
        {1, "l'érable", {2000012}},     {1, "édition d'été", {2000013}}, {1, "laboratoire", {2000013}},
    };
    for (const auto& s : searches)
        EXPECT_EQ(Find(Mode(s.mode), s.text), s.found) << s.text;

    CDatabase search(Mode(0));
    CProxyBaseFoodList list;
    bool truncated = true;
    int budget = 0;
    EXPECT_TRUE(search.RunNameProcedure(conn_, search::kFrequency, "éclair", &budget, &list, &truncated));
    CProxyBaseFood proxy;
    ASSERT_EQ(list.GetCount(), 1);
    list.GetAt(0, proxy);
    EXPECT_EQ(proxy.GetKey(), 2000011);
    EXPECT_GT(vdk::GetKeywordKey(conn_, "érable"), 0);

    for (const auto& [name, expected] : std::vector<std::pair<std::string, int>>{
             {"éclair glacé", 2},
             {"Tarte à l'érable et aux noix", 2},
             {win::WideToUtf8(QString::fromStdWString(longName).toLower().toStdWString()), 2},
             {"eclair glace", 0}}) {
        std::string message;
        EXPECT_EQ(CPersist::CheckDuplicateName(conn_, name, -1, -1, message), expected) << name;
    }
}

KORVANA_ON_BOTH_BACKENDS(SearchDatabase);

} // namespace

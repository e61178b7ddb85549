// The shipped reference rows against the facts the program and the label
// regulations rely on. One database is built for the whole suite.

#include "database/DatabaseBuilder.h"
#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace korvana::db;
using korvana::test::Count;
using korvana::test::Number;
using korvana::test::Text;

namespace {

// Builds one SQLite database from the data folder and checks its rows against values written into
// the tests. SetUpTestSuite creates and fills the database, and each test then gets a connection
// through Db(). Nutrients() and Measures() load two tables into maps by key, so tests can look
// rows up and compare them with each other, while other tests query directly or count rows with
// Count(). The tests share the single db_ and run only SELECT statements on it, so no test depends
// on another having run first.
class ReferenceData : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite, so the build is paid for once
    // rather than per test.
    static void SetUpTestSuite()
    {
        // The pointer must be set before the build, which takes its connection from the same
        // object.
        db_ = new korvana::test::TestDatabase(korvana::test::Backend::SQLite);
        BuildDatabase(db_->Connect());
    }
    static void TearDownTestSuite()
    {
        delete db_;
        // Clearing the pointer leaves no dangling address behind if the suite is run again in the
        // same process.
        db_ = nullptr;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite, because db_ is null outside them.
    _ConnectionPtr Db() const { return db_->Connect(); }

    // Nutrients() fills this by position, so the order of the fields matters: group and order have
    // the same type, and swapping them would compile and silently exchange their values.
    struct Nutrient
    {
        std::string name;
        std::string unit;
        bool calculated = false;
        // Holds PrimaryGroup, which must match a NutrientGroupKey in UNutrientGroupInfo.
        long long group = 0;
        // Holds SecondaryGroup, the place of the nutrient within its group; it must be unique
        // there.
        long long order = 0;
    };
    // Loads the whole table on each call, so tests keep the result in a local. Rows with the same
    // key overwrite one another, which means a count of 1 in the map proves that a key is present,
    // not that the table holds it once.
    std::map<int, Nutrient> Nutrients() const
    {
        std::map<int, Nutrient> out;
        // The raw flag is compared with zero, so any non-zero value counts as true. MoveNext in
        // the loop header is what ends the loop.
        for (_RecordsetPtr rs = Db()->Query(L"SELECT * FROM UNutrientInfo"); !rs->GetEndOfFile();
             rs->MoveNext())
            out[static_cast<int>(Number(rs->GetValue(L"NutrientKey")))] = {
                Text(rs->GetValue(L"Name")), Text(rs->GetValue(L"UnitOfMeasure")),
                rs->GetValue(L"IsCalculated").BoolRaw() != 0, Number(rs->GetValue(L"PrimaryGroup")),
                Number(rs->GetValue(L"SecondaryGroup"))};
        return out;
    }
    // Filled by position in Measures(), so fields must stay in the order of the values there.
    struct Measure
    {
        std::string name;
        std::string abbreviation;
        // 1 is weight, 2 is volume and 3 is neither; only measures of equal type convert into each
        // other.
        int type = 0;
        // Size of one unit relative to the base of its type. For weights the base is the gram, so
        // mg has 0.001.
        double factor = 0;
    };
    // Works like Nutrients(), with the last row winning for a repeated key. The factor is read as
    // a double, which relies on ConversionFactor being declared FLOAT; the schema tests check that
    // declaration.
    std::map<int, Measure> Measures() const
    {
        std::map<int, Measure> out;
        for (_RecordsetPtr rs = Db()->Query(L"SELECT * FROM UMeasureInfo"); !rs->GetEndOfFile();
             rs->MoveNext())
            out[static_cast<int>(Number(rs->GetValue(L"MeasureKey")))] = {
                Text(rs->GetValue(L"Name")), Text(rs->GetValue(L"AbbreviatedName")),
                static_cast<int>(Number(rs->GetValue(L"Type"))), rs->GetValue(L"ConversionFactor").R8()};
        return out;
    }

    // Static because GoogleTest creates a new fixture object for each test, while the database has
    // to outlive them all.
    static korvana::test::TestDatabase* db_;
};

korvana::test::TestDatabase* ReferenceData::db_ = nullptr;

// Every nutrient row of the five label tables (United States adults, children
// and infants, Canada, Mexico), with the unit in which its daily value is
// given: energy in kcal and kJ, the macronutrients in grams, vitamins A, D
// and E in international units on the United States tables and in metric
// units on the Canadian and Mexican ones.
struct LabelRow
{
    // Used only in failure messages, to tell which label table a row comes from.
    const char* table;
    int key;
    // Printed on failure but not compared with the database, so a wrong figure here, or a -1, does
    // not fail a test.
    double dailyValue;
    const char* unit;
};

// A nutrient row has one unit, so tables that share a key must agree on it. Where the units differ
// the keys differ too: vitamin A is key 25 in IU for the United States and key 26 in mcg for
// Canada and Mexico.
const LabelRow kLabelRows[] = {
    {"US", 0, -1, "kcal"},        {"US", 1004, -1, "kcal"},    {"US", 1005, -1, "kcal"},
    {"US", 17, 65, "g"},          {"US", 18, 20, "g"},         {"US", 21, -1, "g"},
    {"US", 71, -1, "g"},          {"US", 20, -1, "g"},         {"US", 19, -1, "g"},
    {"US", 22, 300, "mg"},        {"US", 60, 2400, "mg"},      {"US", 58, 3500, "mg"},
    {"US", 2, 300, "g"},          {"US", 3, 25, "g"},          {"US", 4, -1, "g"},
    {"US", 5, -1, "g"},           {"US", 6, -1, "g"},          {"US", 116, -1, "g"},
    {"US", 16, -1, "g"},          {"US", 1, 50, "g"},          {"US", 25, 5000, "IU"},
    {"US", 37, 60, "mg"},         {"US", 47, 1000, "mg"},      {"US", 53, 18, "mg"},
    {"US", 38, 400, "IU"},        {"US", 41, 30, "IU"},        {"US", 44, 80, "mcg"},
    {"US", 30, 1.5, "mg"},        {"US", 31, 1.7, "mg"},       {"US", 32, 20, "mg"},
    {"US", 34, 2, "mg"},          {"US", 43, 400, "mcg"},      {"US", 35, 6, "mcg"},
    {"US", 36, 300, "mcg"},       {"US", 45, 10, "mg"},        {"US", 57, 1000, "mg"},
    {"US", 52, 150, "mcg"},       {"US", 54, 400, "mg"},       {"US", 61, 15, "mg"},
    {"US", 59, 70, "mcg"},        {"US", 50, 2, "mg"},         {"US", 55, 2, "mg"},
    {"US", 49, 120, "mcg"},       {"US", 56, 75, "mcg"},       {"US", 48, 3400, "mg"},
    {"Canada", 0, -1, "kcal"},    {"Canada", 129, -1, "kJ"},   {"Canada", 1004, -1, "kcal"},
    {"Canada", 1005, -1, "kcal"}, {"Canada", 17, 65, "g"},     {"Canada", 18, 20, "g"},
    {"Canada", 21, 20, "g"},      {"Canada", 20, -1, "g"},     {"Canada", 92, -1, "g"},
    {"Canada", 91, -1, "g"},      {"Canada", 19, -1, "g"},     {"Canada", 22, 300, "mg"},
    {"Canada", 60, 2400, "mg"},   {"Canada", 58, 3500, "mg"},  {"Canada", 2, 300, "g"},
    {"Canada", 3, 25, "g"},       {"Canada", 4, -1, "g"},      {"Canada", 5, -1, "g"},
    {"Canada", 6, -1, "g"},       {"Canada", 116, -1, "g"},    {"Canada", 180, -1, "g"},
    {"Canada", 1, 50, "g"},       {"Canada", 26, 1000, "mcg"}, {"Canada", 37, 60, "mg"},
    {"Canada", 47, 1100, "mg"},   {"Canada", 53, 14, "mg"},    {"Canada", 39, 5, "mcg"},
    {"Canada", 42, 10, "mg"},     {"Canada", 44, 80, "mcg"},   {"Canada", 30, 1.3, "mg"},
    {"Canada", 31, 1.6, "mg"},    {"Canada", 33, 23, "mg"},    {"Canada", 34, 1.8, "mg"},
    {"Canada", 43, 220, "mcg"},   {"Canada", 35, 2, "mcg"},    {"Canada", 36, 30, "mcg"},
    {"Canada", 45, 7, "mg"},      {"Canada", 57, 1100, "mg"},  {"Canada", 52, 160, "mcg"},
    {"Canada", 54, 250, "mg"},    {"Canada", 61, 9, "mg"},     {"Canada", 59, 50, "mcg"},
    {"Canada", 50, 2, "mg"},      {"Canada", 55, 2, "mg"},     {"Canada", 49, 120, "mcg"},
    {"Canada", 56, 75, "mcg"},    {"Canada", 48, 3400, "mg"},  {"Mexico", 0, -1, "kcal"},
    {"Mexico", 17, -1, "g"},      {"Mexico", 18, -1, "g"},     {"Mexico", 21, -1, "g"},
    {"Mexico", 20, -1, "g"},      {"Mexico", 19, -1, "g"},     {"Mexico", 22, -1, "mg"},
    {"Mexico", 1016, -1, "g"},    {"Mexico", 180, -1, "g"},    {"Mexico", 2, -1, "g"},
    {"Mexico", 6, -1, "g"},       {"Mexico", 3, 30, "g"},      {"Mexico", 60, -1, "mg"},
    {"Mexico", 116, -1, "g"},     {"Mexico", 1, -1, "g"},      {"Mexico", 26, 568, "mcg"},
    {"Mexico", 37, 60, "mg"},     {"Mexico", 47, 900, "mg"},   {"Mexico", 53, 17, "mg"},
    {"Mexico", 39, 5.6, "mcg"},   {"Mexico", 135, 11, "mg"},   {"Mexico", 44, 78, "mcg"},
    {"Mexico", 30, 0.8, "mg"},    {"Mexico", 31, 0.84, "mg"},  {"Mexico", 33, 11, "mg"},
    {"Mexico", 34, 0.93, "mg"},   {"Mexico", 43, 380, "mcg"},  {"Mexico", 35, 2.1, "mcg"},
    {"Mexico", 45, 4, "mg"},      {"Mexico", 57, 664, "mg"},   {"Mexico", 52, 99, "mcg"},
    {"Mexico", 54, 248, "mg"},    {"Mexico", 61, 10, "mg"},    {"Mexico", 59, 41, "mcg"},
    {"Mexico", 50, 0.65, "mg"},   {"Mexico", 49, 22, "mcg"},   {"Mexico", 51, 2.2, "mg"},
};

// Looks up each label row by key and compares the unit text exactly, including case, so "MG" would
// not pass for "mg".
TEST_F(ReferenceData, EveryLabelTableNutrientHasTheUnitOfItsDailyValue)
{
    const auto nutrients = Nutrients();
    for (const LabelRow& row : kLabelRows) {
        const auto it = nutrients.find(row.key);
        // This has to be an ASSERT: the next line dereferences the iterator, which is undefined
        // for end(). The unit check is an EXPECT, so one run reports all wrong units up to a
        // missing key.
        ASSERT_NE(it, nutrients.end()) << row.table << " nutrient " << row.key << " is missing";
        EXPECT_EQ(it->second.unit, row.unit) << row.table << " nutrient " << row.key << " ("
                                             << it->second.name << ", daily value " << row.dailyValue << ")";
    }
}

// Uses at(), which throws for an absent key, so a missing nutrient fails the test instead of
// reading as "not calculated".
TEST_F(ReferenceData, ComputedNutrientsAreMarkedCalculatedAndStoredOnesAreNot)
{
    const auto nutrients = Nutrients();
    for (int key : {129, 1004, 1005, 1015, 1016, 1000, 1012, 1014})
        EXPECT_TRUE(nutrients.at(key).calculated) << key;
    // Key 1001 is stored although its neighbours 1000 and 1004 are calculated, so the flag cannot
    // be derived from the range of the key.
    for (int key : {0, 1, 2, 3, 17, 18, 21, 116, 1001})
        EXPECT_FALSE(nutrients.at(key).calculated) << key;
    EXPECT_EQ(nutrients.at(1001).unit, "g");
    EXPECT_EQ(nutrients.at(129).unit, "kJ");
}

// Collects the required keys in a set first, then checks them all with EXPECT so that one run
// lists every missing nutrient.
TEST_F(ReferenceData, NutrientKeysUsedAcrossTheProgramExist)
{
    // The groups overlap, for instance 0, 17 and 18 are both viewed and claimed. The set folds
    // repeats, so each group can be kept complete on its own.
    std::set<int> keys = {// the product's default nutrients to view
                          1001, 0, 1004, 1005, 1, 2, 3, 4, 6, 7, 11, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26,
                          198, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 135, 43, 183, 44, 45, 47,
                          49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 91, 92, 111, 112, 127,
                          // the nutrients of content claims
                          0, 17, 18, 22, 60, 6, 1, 3, 58, 25, 37, 38, 41, 30, 31, 32, 34, 43, 35, 36, 45, 47,
                          57, 50, 52, 53, 54, 61,
                          // recommendations: water, fatty acids, choline and the metric vitamin forms
                          23, 83, 84, 127, 135, 183, 198,
                          // vitamins that the Canadian name rules name
                          130, 131, 132, 133, 134, 136, 137, 138, 139, 140, 141, 168,
                          // computed values and the food's own values
                          129, 1000, 1001, 1004, 1005, 1012, 1014, 1015, 1016};
    for (int k = 510; k <= 526; ++k)
        keys.insert(k); // MyPlate food groups
    for (int k = 62; k <= 92; ++k)
        keys.insert(k); // fatty acids, to which fat losses apply
    // Key 550 is added alone because the range below starts at 554; 551 to 553 are not required.
    keys.insert(550);
    for (int k = 554; k <= 565; ++k)
        keys.insert(k); // exchanges
    // Listed one by one because the keys have gaps: 97, 98, 105 and 106 are not demanded here.
    for (int k : {96, 99, 100, 101, 102, 103, 104, 107, 108, 109, 110})
        keys.insert(k); // amino acids of the protein-quality pattern

    const auto nutrients = Nutrients();
    for (int key : keys)
        EXPECT_EQ(nutrients.count(key), 1u) << "nutrient " << key << " is missing";
    // The opposite check: a row with one of these keys must not be shipped, since the program
    // would not load it.
    for (int k = 500; k <= 505; ++k)
        EXPECT_EQ(nutrients.count(k), 0u) << "keys 500-505 are never loaded, yet " << k << " is shipped";

    // rfind with position 0 can match only at the start of the name, so this is a prefix test; a
    // name with "MyPlate - " further in gives npos and fails.
    for (int k = 510; k <= 526; ++k)
        EXPECT_EQ(nutrients.at(k).name.rfind("MyPlate - ", 0), 0u) << k;
    EXPECT_EQ(nutrients.at(524).unit, "oz eq");
    EXPECT_EQ(nutrients.at(525).unit, "cup eq");
    // The same amino acid keys as in the required list above; a key added there needs adding here
    // to have its unit checked.
    for (int k : {99, 100, 101, 102, 103, 104, 107, 108, 110, 96, 109})
        EXPECT_EQ(nutrients.at(k).unit, "g") << "amino acid " << k;
}

// Checks the category list first, then that each nutrient has an existing category and a place of
// its own within it.
TEST_F(ReferenceData, NutrientsSitInTheFourteenCategoriesInAnOrder)
{
    std::map<long long, std::string> categories;
    for (_RecordsetPtr rs = Db()->Query(L"SELECT * FROM UNutrientGroupInfo"); !rs->GetEndOfFile();
         rs->MoveNext())
        categories[Number(rs->GetValue(L"NutrientGroupKey"))] = Text(rs->GetValue(L"NutrientGroupName"));
    // Together with the two bounds below this proves there are no gaps: 14 distinct whole-number
    // keys from 60001 to 60014 must be all of them. It is an ASSERT because begin() and rbegin()
    // may not be dereferenced on an empty map.
    ASSERT_EQ(categories.size(), 14u);
    EXPECT_EQ(categories.begin()->first, 60001);
    EXPECT_EQ(categories.rbegin()->first, 60014);

    // Pairs of category and place. Place 2 may occur in two categories, but a second nutrient at
    // place 2 of the same category makes insert() return false.
    std::set<std::pair<long long, long long>> places;
    for (const auto& [key, n] : Nutrients()) {
        EXPECT_EQ(categories.count(n.group), 1u) << key << " is in category " << n.group;
        EXPECT_TRUE(places.insert({n.group, n.order}).second) << key << " shares its place in the category";
        EXPECT_LT(key, 10000) << "shipped nutrient keys lie below 10000";
    }
    // Category 60010 never appears in lists by category: nothing a user looks
    // for may be in it.
    for (const auto& [key, n] : Nutrients()) {
        // Works in one direction only: 1000 and 1001 are allowed in this category, not required to
        // be there.
        if (n.group == 60010) {
            EXPECT_TRUE(key == 1000 || key == 1001) << key;
        }
    }
}

// Finds the measure whose name or abbreviation is the nutrient's unit and checks that it is a
// weight with the right size in grams.
TEST_F(ReferenceData, WeightUnitsOfNutrientsNameWeightMeasures)
{
    const auto measures = Measures();
    // Returns a pointer into the measures map, so it is valid only while that local lives. The map
    // is walked in key order, so if two measures match, the lower key wins.
    auto byAbbreviation = [&](const std::string& unit) -> const Measure* {
        for (const auto& [key, m] : measures)
            if (EqualsNoCase(m.abbreviation, unit) || EqualsNoCase(m.name, unit))
                return &m;
        return nullptr;
    };
    const std::map<std::string, double> grams = {{"g", 1}, {"mg", 0.001}, {"mcg", 0.000001}};
    for (const auto& [key, n] : Nutrients()) {
        const auto g = grams.find(n.unit);
        // Units such as kcal, kJ and IU have no weight, so they need no measure and are skipped.
        if (g == grams.end())
            continue;
        const Measure* m = byAbbreviation(n.unit);
        ASSERT_NE(m, nullptr) << "no measure for the unit of nutrient " << key;
        EXPECT_EQ(m->type, 1) << n.unit;
        // Exact equality is intended: the stored factor is compared as read, with no arithmetic
        // that could round it.
        EXPECT_EQ(m->factor, g->second) << n.unit;
    }
    // Comparing addresses shows that the match is the entry with key 8 itself and not another
    // measure with a similar name.
    EXPECT_EQ(byAbbreviation("G"), &measures.at(8)); // the gram: units compare without case
}

// Converts by way of the base unit: multiply by the factor of the source, divide by that of the
// target.
TEST_F(ReferenceData, MeasureFactorsConvertExactly)
{
    const auto measures = Measures();
    // quantity of "from" = expected quantity of "to"
    const struct
    {
        // The values are given in the order quantity, from, expected, to, so {16, 6, 1, 7} reads
        // as 16 of measure 6 make 1 of measure 7: 16 x 28.349523125 / 453.59237 = 1.
        double quantity;
        int from;
        double expected;
        int to;
    } cases[] = {
        {1, 7, 453.59237, 8},
        {1, 6, 28.349523125, 8},
        {16, 6, 1, 7},
        {1, 9, 1000, 8},
        {1, 8, 1000, 16},
        {1, 16, 1000, 17},
        {1, 3, 16, 2},
        {1, 2, 3, 1},
        {1, 3, 48, 1},
        {1, 15, 192, 1},
        {1, 13, 768, 1},
        {1, 13, 4, 15},
        {1, 14, 2, 3},
        {1, 10, 2, 2},
        {1, 12, 1000, 11},
        {1, 3, 236.5882365, 11},
        {1, 2, 14.78676478125, 11},
        {1, 1, 4.92892159375, 11},
        {1, 10, 29.5735295625, 11},
    };
    for (const auto& c : cases) {
        const Measure& from = measures.at(c.from);
        const Measure& to = measures.at(c.to);
        // Without equal types the division would still give a number, but one that relates a
        // weight to a volume.
        ASSERT_EQ(from.type, to.type) << from.name << " and " << to.name;
        const double converted = c.quantity * from.factor / to.factor;
        // The tolerance is relative, about 1e-9 for an expected 1000, which leaves room for binary
        // rounding but not for a factor cut to fewer digits. It needs a positive expected value,
        // or the allowed range would vanish.
        EXPECT_NEAR(converted, c.expected, c.expected * 1e-12)
            << c.quantity << " " << from.name << " in " << to.name;
    }
}

// Checks general rules on every row first, then the type of particular keys.
TEST_F(ReferenceData, MeasuresAreValidAndInTheirGroups)
{
    const auto measures = Measures();
    for (const auto& [key, m] : measures) {
        EXPECT_GE(key, 1);
        EXPECT_TRUE(m.type >= 1 && m.type <= 3) << m.name;
        // Conversion divides by the factor of the target, so zero would give infinity.
        EXPECT_GT(m.factor, 0) << m.name << ": a measure with no factor is not valid";
        EXPECT_FALSE(m.abbreviation.empty()) << m.name;
    }
    // Customary measures (group 0) and metric ones (group 1) are weights or
    // volumes; the display conversion's base and largest measures of each
    // system are of the kind it treats them as.
    for (int key : {1, 2, 3, 6, 7, 10, 13, 14, 15, 8, 9, 11, 12, 16, 17})
        EXPECT_TRUE(measures.at(key).type == 1 || measures.at(key).type == 2) << key;
    // Volumes. Keys 2, 3, 10, 14 and 15 are not pinned here, but the conversion test ties them to
    // the type of key 1.
    for (int key : {1, 13, 11, 12})
        EXPECT_EQ(measures.at(key).type, 2) << key;
    for (int key : {6, 7, 17, 9, 8, 16})
        EXPECT_EQ(measures.at(key).type, 1) << key;
    // These are neither weights nor volumes, so a factor alone cannot turn them into grams.
    for (int key : {4, 5, 31, 99})
        EXPECT_EQ(measures.at(key).type, 3) << key;
    EXPECT_EQ(measures.at(8).name, "gram");
}

// Checks the root group, then walks its direct children and looks up the text of each child in
// three languages.
TEST_F(ReferenceData, AllergenTreeHoldsTheMajorAllergensInThreeLanguages)
{
    _ConnectionPtr c = Db();
    _RecordsetPtr root = c->Query(L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey = 600000");
    ASSERT_EQ(root->GetRecordCount(), 1);
    EXPECT_NE(root->GetValue(L"IsHeading").BoolRaw(), 0);
    EXPECT_EQ(Number(root->GetValue(L"GroupType")), 5);
    // The root must not appear as a child in any link, or it would no longer be at the top.
    EXPECT_EQ(Count(c, L"UBaseFoodGroupTree", L"ChildKey = 600000"), 0)
        << "the allergen root is a top-level group";

    // A set, so a child linked twice under the root is counted once in the size check at the end.
    std::set<long long> allergens;
    for (_RecordsetPtr rs =
             c->Query(L"SELECT g.GroupKey AS GroupKey, g.Name AS Name, g.GroupType AS GroupType, "
                      L"g.IsHeading AS IsHeading FROM UBaseFoodGroupTree t JOIN UBaseFoodGroupInfo g "
                      L"ON g.GroupKey = t.ChildKey WHERE t.ParentKey = 600000");
         !rs->GetEndOfFile(); rs->MoveNext()) {
        const long long key = Number(rs->GetValue(L"GroupKey"));
        allergens.insert(key);
        EXPECT_EQ(Number(rs->GetValue(L"GroupType")), 5) << key;
        EXPECT_EQ(rs->GetValue(L"IsHeading").BoolRaw(), 0) << key;
        for (int language = 1; language <= 3; ++language) {
            // The parameters are bound by position, group key first and language second.
            _RecordsetPtr t = c->Query(
                L"SELECT Description FROM UAllergenText WHERE GroupKey = ? AND LanguageEnum = ?",
                {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromI4(language)});
            // Exactly one text per language: none would leave nothing to read on the next line,
            // and a second would make the choice ambiguous.
            ASSERT_EQ(t->GetRecordCount(), 1) << key << " language " << language;
            EXPECT_FALSE(Text(t->GetValue(L"Description")).empty()) << key << " language " << language;
            if (language == 1) { // the English text is the allergen's name
                EXPECT_EQ(Text(t->GetValue(L"Description")), Text(rs->GetValue(L"Name")));
            }
        }
    }
    for (int key = 401; key <= 408; ++key)
        EXPECT_EQ(allergens.count(key), 1u) << "major allergen " << key;
    // A lower bound, so further allergens can be added without changing the test. It counts them
    // but does not check which ones go beyond 401 to 408.
    EXPECT_GE(allergens.size(), 12u) << "the Canadian priority allergens beyond the eight";
}

// Pins groups by key. The link check near the end compares two counts: the joined count drops a
// link whose parent or child does not exist, whose parent is no heading or whose types differ, so
// one bad link makes it smaller than the total.
TEST_F(ReferenceData, ShippedGroupsKeepTheirFixedRoles)
{
    _ConnectionPtr c = Db();
    _RecordsetPtr security = c->Query(L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey = 900000");
    ASSERT_EQ(security->GetRecordCount(), 1);
    EXPECT_EQ(Text(security->GetValue(L"Name")), "Security");
    EXPECT_NE(security->GetValue(L"IsHeading").BoolRaw(), 0);
    EXPECT_EQ(Number(security->GetValue(L"GroupType")), 4);

    for (long long key : {200000LL, 100LL})
        EXPECT_NE(
            c->Query(L"SELECT IsHeading FROM UBaseFoodGroupInfo WHERE GroupKey = " + std::to_wstring(key))
                ->GetValue(L"IsHeading")
                .BoolRaw(),
            0)
            << key;
    // Key 100 is both a heading, as checked above, and a child here, so the tree has more than one
    // level. A count of exactly 1 also rejects a doubled link.
    for (int key : {10, 12, 13, 100})
        EXPECT_EQ(
            Count(c, L"UBaseFoodGroupTree", L"ParentKey = 200000 AND ChildKey = " + std::to_wstring(key)), 1)
            << key << " stands below the assignable groups";
    // Every link's parent is a heading of the same group type as its child.
    EXPECT_EQ(Count(c,
                    L"UBaseFoodGroupTree t JOIN UBaseFoodGroupInfo p ON p.GroupKey = t.ParentKey "
                    L"JOIN UBaseFoodGroupInfo ch ON ch.GroupKey = t.ChildKey",
                    L"p.IsHeading = TRUE AND p.GroupType = ch.GroupType"),
              Count(c, L"UBaseFoodGroupTree"));
    // Shipped group keys have to stay below 2000000.
    EXPECT_EQ(Count(c, L"UBaseFoodGroupInfo", L"GroupKey >= 2000000"), 0);
}

// Count() pastes its arguments into the SQL text, which is why a table can be passed with an
// alias, as in "UActivityInfo a".
TEST_F(ReferenceData, LookupListsHoldTheRowsTheModelIndexes)
{
    _ConnectionPtr c = Db();
    // Both lists must hold keys 0 to 3 exactly once.
    for (int key = 0; key <= 3; ++key) {
        EXPECT_EQ(Count(c, L"UGenderInfo", L"GenderKey = " + std::to_wstring(key)), 1) << key;
        EXPECT_EQ(Count(c, L"UActivityLevelInfo", L"ActivityLevelKey = " + std::to_wstring(key)), 1) << key;
    }
    EXPECT_EQ(Count(c, L"UYieldInfo", L"YieldKey = 1"), 1);
    EXPECT_EQ(
        Text(c->Query(L"SELECT ProductName FROM ProductCode WHERE ProductKey = 0")->GetValue(L"ProductName")),
        "<NONE>");
    EXPECT_EQ(
        Text(c->Query(L"SELECT SupplierName FROM Supplier WHERE SupplierKey = 0")->GetValue(L"SupplierName")),
        "<NONE>");

    // Activities: each one under an existing heading, with its METs; headings
    // carry none.
    EXPECT_EQ(Count(c, L"UActivityInfo a", L"a.IsHeading = FALSE AND (a.METs IS NULL OR a.METs <= 0)"), 0);
    // A heading with METs of 0 fails as well; the column has to be null.
    EXPECT_EQ(Count(c, L"UActivityInfo a", L"a.IsHeading = TRUE AND a.METs IS NOT NULL"), 0);
    // The alias separates the outer activity from the heading h in the subquery. A null ParentKey
    // equals nothing, so such an activity is counted as having no heading.
    EXPECT_EQ(
        Count(c, L"UActivityInfo a",
              L"a.IsHeading = FALSE AND NOT EXISTS (SELECT 1 FROM UActivityInfo h WHERE h.ActivityKey = "
              L"a.ParentKey AND h.IsHeading = TRUE)"),
        0);
    _RecordsetPtr walking = c->Query(L"SELECT METs FROM UActivityInfo WHERE ActivityKey = 17170");
    ASSERT_EQ(walking->GetRecordCount(), 1);
    // 3.5 has an exact binary form, so no tolerance is needed.
    EXPECT_EQ(walking->GetValue(L"METs").R8(), 3.5);
}

// The start-up check accepts structure versions from 9.4.0 up to but not
// including 9.5.0, each compared as major x 1,000,000 + minor x 1,000 + patch.
unsigned long VersionNumber(const std::string& text)
{
    // Starting from zero makes absent trailing parts count as 0, so "9.4" equals "9.4.0".
    unsigned long parts[3] = {0, 0, 0};
    int n = 0;
    std::size_t start = 0;
    while (n < 3 && start <= text.size()) {
        const auto dot = text.find('.', start);
        const std::string part =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // An empty part does not use up a slot: "9..4" gives 9 and 4, hence 9004000, rather than
        // 9, 0 and 4.
        if (!part.empty())
            parts[n++] = std::strtoul(part.c_str(), nullptr, 10);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // Orders versions correctly only while minor and patch stay below 1000: 9.4.1000 would give
    // 9005000, the same as 9.5.0.
    return parts[0] * 1000000 + parts[1] * 1000 + parts[2];
}

// Tries the helper on two odd inputs first, then applies it to the stored version.
TEST_F(ReferenceData, VersionRowIsAcceptedByTheStartUpCheck)
{
    EXPECT_EQ(VersionNumber("9.4.0.7"), 9004000u);
    EXPECT_EQ(VersionNumber("9..4"), 9004000u);

    _RecordsetPtr v = Db()->Query(L"SELECT StructureVersion FROM UDatabaseVersion");
    ASSERT_EQ(v->GetRecordCount(), 1);
    const unsigned long version = VersionNumber(Text(v->GetValue(L"StructureVersion")));
    // The range is half open: 9.4.999 gives 9004999 and passes, 9.5.0 gives 9005000 and fails. A
    // version that is not text is read as an empty string, gives 0 and fails here.
    EXPECT_GE(version, VersionNumber("9.4.0"));
    EXPECT_LT(version, VersionNumber("9.5.0"));
}

} // namespace

// The maker's foods: a build imports the USDA foods of its data folder (here
// the fixture's nine foods) with their names, groups, refuse, packed values
// in our nutrient keys and units, household measures and allergens.

#include "database/UsdaFoodImport.h"
#include "database/CsvReader.h"
#include "database/DatabaseBuilder.h"
#include "database/ReferenceData.h"
#include "database/UsdaAllergenRules.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "refdata/records/NutrientLoading.h"
#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace korvana::db;
using korvana::test::BackendTest;
using korvana::test::Count;
using korvana::test::DataFolderCopy;
using korvana::test::Number;
using korvana::test::Text;

namespace {

constexpr int kButter = 1001; // 01001 Butter, salted
constexpr int kApple = 9003;  // 09003 Apples, raw, with skin (10 % refuse)
constexpr int kWater = 14555; // 14555 Water, bottled, generic
constexpr int kMilk = 1077;   // 01077 Milk, whole, 3.25% milkfat, with added vitamin D
constexpr int kAlmonds = 12061;
constexpr int kSalmon = 15076; // 15076 Fish, salmon, Atlantic, wild, raw
constexpr int kSugar = 19335;
constexpr int kFlour = 20081;
constexpr int kPotatoPancakes = 11672; // 11672 Potato pancakes

enum : int
{
    Milk = 401,
    Eggs,
    Fish,
    Crustacean,
    TreeNuts,
    Peanuts,
    Wheat,
    Soy,
    Sesame,
    Mustard,
    Sulphites,
    Molluscs,
    Gluten
};

// Every allergen group: what a food of unstated make-up declares.
const std::set<int> kAllThirteen = {Milk, Eggs,   Fish,    Crustacean, TreeNuts, Peanuts, Wheat,
                                    Soy,  Sesame, Mustard, Sulphites,  Molluscs, Gluten};

// A food of the whole SR28 release the program ships, as the import reads it:
// group, description and the recipe a footnote may give.
struct ReleaseFood
{
    std::string group;
    std::string description;
    std::string recipe;
};

std::vector<std::vector<std::string>> Sr28Fields(const std::string& file)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(
        ReadTextFile(std::filesystem::path(korvana::test::SourcePath("/database/usda-sr28")) / file));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> f;
        for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
            end = line.find('^', start);
            std::string field = line.substr(start, end == std::string::npos ? end : end - start);
            if (field.size() >= 2 && field.front() == '~' && field.back() == '~')
                field = field.substr(1, field.size() - 2);
            f.push_back(field);
        }
        lines.push_back(std::move(f));
    }
    return lines;
}

const std::map<int, ReleaseFood>& Release()
{
    static const std::map<int, ReleaseFood> release = [] {
        std::map<int, ReleaseFood> foods;
        for (const auto& f : Sr28Fields("FOOD_DES.txt")) {
            if (f.size() > 2)
                foods[std::stoi(f[0])] = {f[1], f[2], {}};
        }
        for (const auto& f : Sr28Fields("FOOTNOTE.txt")) {
            if (f.size() > 4 && f[2] == "D" && f[3].empty() && UsdaAllergenRules::IsRecipe(f[4]))
                foods[std::stoi(f[0])].recipe = f[4];
        }
        return foods;
    }();
    return release;
}

// The words of a text: runs of ASCII letters and digits, as they are.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> found(1);
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80)
            found.back() += c;
        else if (!found.back().empty())
            found.emplace_back();
    }
    if (found.back().empty())
        found.pop_back();
    return found;
}

std::vector<std::string> LowerWords(const std::string& text)
{
    std::vector<std::string> words = Words(text);
    for (std::string& word : words)
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return std::tolower(c); });
    return words;
}

// refdata/UsdaPlainWords.csv as it reads: its single words, its phrases
// (entries of several words) and whether any number is plain.
struct PlainWords
{
    std::set<std::string> words;
    std::vector<std::vector<std::string>> phrases;
    bool numbers = false;
};

const PlainWords& ShippedPlainWords()
{
    static const PlainWords plain = [] {
        PlainWords read;
        const std::vector<CsvRecord> records =
            ParseCsv(ReadTextFile(DataDirectory() / "refdata" / "UsdaPlainWords.csv"));
        for (std::size_t r = 1; r < records.size(); ++r) {
            if (records[r].fields.at(1).text == "number") {
                read.numbers = true;
                continue;
            }
            const std::vector<std::string> words = LowerWords(records[r].fields.at(0).text);
            if (words.size() == 1)
                read.words.insert(words[0]);
            else
                read.phrases.push_back(words);
        }
        return read;
    }();
    return plain;
}

// The first word of the description that the plain words do not know, alone
// or inside one of their phrases; empty when every word is plain.
std::string FirstWordNotPlain(const std::string& description)
{
    const PlainWords& plain = ShippedPlainWords();
    const std::vector<std::string> words = LowerWords(description);
    std::vector<bool> known(words.size(), false);
    for (const auto& phrase : plain.phrases) {
        for (std::size_t at = 0; at + phrase.size() <= words.size(); ++at) {
            if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<std::ptrdiff_t>(at)))
                std::fill_n(known.begin() + static_cast<std::ptrdiff_t>(at), phrase.size(), true);
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool digits = std::all_of(words[i].begin(), words[i].end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
        if (!known[i] && plain.words.count(words[i]) == 0 && !(plain.numbers && digits))
            return words[i];
    }
    return {};
}

class UsdaFoodImport : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        conn_ = Connect();
        BuildDatabase(conn_, [this](const std::string& s) { steps_.push_back(s); });
    }
    void TearDown() override
    {
        conn_.reset();
        BackendTest::TearDown();
    }
    double MeasureWeight(int food, int measureKey)
    {
        _RecordsetPtr rs =
            conn_->Query(L"SELECT Quantity, Weight FROM BaseFoodMeasure WHERE PrimaryKey = ? AND "
                         L"MeasureKey = ? AND YieldKey = 1",
                         {ado::Variant::FromI4(food), ado::Variant::FromI4(measureKey)});
        if (rs->GetRecordCount() != 1)
            return -1;
        EXPECT_EQ(rs->GetValue(L"Quantity").R8(), 1.0);
        return rs->GetValue(L"Weight").R8();
    }
    // The steps as one text, a line wrapped for the terminal joined again.
    std::string Report() const
    {
        std::string text;
        for (const std::string& step : steps_)
            text += (step.rfind("  ", 0) == 0 ? " " + step.substr(2) : "\n" + step);
        return text;
    }
    _ConnectionPtr conn_;
    std::vector<std::string> steps_;
};

TEST_P(UsdaFoodImport, ButterHasTheValuesOfTheUsdaData)
{
    CNutrientList list;
    list.CreateEntries();
    std::string error;
    ASSERT_EQ(CPersist::LoadNutrients(conn_, error, list, kButter, true), 0) << error;
    EXPECT_EQ(list.GetValue(1001), 100);                // per 100 g
    EXPECT_EQ(list.GetValue(0), 717);                   // 208 energy, kcal
    EXPECT_EQ(list.GetValue(17), 81.11);                // 204 total fat
    EXPECT_EQ(list.GetValue(60), 643);                  // 307 sodium, mg
    EXPECT_EQ(list.GetValue(18), 51.368);               // 606 saturated fat
    EXPECT_EQ(list.GetValue(22), 215);                  // 601 cholesterol
    EXPECT_EQ(list.GetValue(51), 0.0028);               // 313 fluoride: 2.8 µg in mg
    EXPECT_EQ(list.GetValue(25), 2499);                 // 318 vitamin A, IU
    EXPECT_NEAR(list.GetValue(129), 717 * 4.184, 1e-9); // computed, never stored
    EXPECT_EQ(Count(conn_, L"BaseFoodNutrientData", L"NutrientKey = 129"), 0);
    // The stored code is the packed value.
    _RecordsetPtr rs = conn_->Query(
        L"SELECT NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = 1001 AND NutrientKey = 17");
    EXPECT_EQ(rs->GetValue(L"NutrientValue").R8(), 8.0 * 8111000 + 0);

    // 881 mapped SR28 values, a gram weight for each of the nine foods and
    // 39 derived values (see below).
    EXPECT_EQ(Count(conn_, L"BaseFoodNutrientData"), 881 + 9 + 39);
    const std::string report = Report();
    EXPECT_NE(report.find("Imported 9 USDA foods with 929 nutrient values (39 derived)"), std::string::npos);
    EXPECT_NE(report.find("not stored (number: values): 268: 9."), std::string::npos);
}

// The label nutrients SR28 has no number for, worked out by hand from the
// fixture's SR28 values. -1 is missing: a required input is not listed.
TEST_P(UsdaFoodImport, LabelNutrientsAreDerivedFromTheSr28Values)
{
    constexpr int kBroccoli = 11090;
    struct Case
    {
        int food;
        int key;
        double expected;
        const char* why;
    };
    const Case cases[] = {
        // Vitamin A, RE = retinol + beta-carotene/6 + (alpha-carotene + beta-cryptoxanthin)/12
        {kButter, 26, 671 + 158 / 6.0, "671 retinol, 158 beta-carotene"},
        {kApple, 26, 27 / 6.0 + 11 / 12.0, "27 beta-carotene, 11 beta-cryptoxanthin"},
        {kBroccoli, 26, 361 / 6.0 + (25 + 1) / 12.0, "361 beta-, 25 alpha-carotene, 1 cryptoxanthin"},
        {kWater, 26, 0, "every input listed as 0"},
        {kSalmon, 26, 12, "12 retinol, no carotenoid listed: retinol alone"},
        {kMilk, 26, 45 + 7 / 6.0, "45 retinol, 7 beta-carotene"},
        // Niacin equivalents = niacin + tryptophan (g x 1000) / 60
        {kButter, 33, 0.042 + 12 / 60.0, "0.042 mg niacin, 0.012 g tryptophan"},
        {kFlour, 33, 5.904 + 127 / 60.0, "5.904 mg niacin, 0.127 g tryptophan"},
        {kWater, 33, -1, "no tryptophan listed: missing, not niacin alone"},
        // Vitamin E, IU = alpha-tocopherol mg x 1.49
        {kButter, 41, 2.32 * 1.49, "2.32 mg alpha-tocopherol"},
        {kFlour, 41, 0.06 * 1.49, "0.06 mg alpha-tocopherol"},
        // alpha-TE = alpha + 0.5 beta + 0.1 gamma + 0.3 alpha-tocotrienol (delta not counted)
        {kBroccoli, 42, 0.78 + 0.5 * 0.01 + 0.1 * 0.17 + 0.3 * 0.04, "all four listed"},
        {kFlour, 42, 0.06 + 0.5 * 0.07 + 0.1 * 0.38 + 0.3 * 0.02, "0.02 delta-tocopherol left out"},
        {kApple, 42, 0.18, "no tocotrienol listed: a minor input adds nothing"},
        // Omega-3: the n-3 acids listed; omega-6: the named n-6 acids, LA required
        {kButter, 91, 0.315, "ALA 0.315; EPA, DPA, DHA listed as 0"},
        {kSalmon, 91, 0.321 + 0.287 + 1.115, "EPA, DPA, DHA; 18:3 only undifferentiated, not counted"},
        {kAlmonds, 91, 0.003, "ALA 0.003"},
        {kSugar, 91, 0, "every n-3 and the 18:3 listed as 0"},
        {kApple, 91, -1, "n-3 listed as 0 beside an undifferentiated 18:3 of 0.009: missing, not 0"},
        {kMilk, 91, -1, "n-3 listed as 0 beside an undifferentiated 18:3 of 0.075"},
        {kButter, 92, 2.166, "LA 2.166, no other n-6 listed"},
        {kBroccoli, 92, -1, "GLA and 20:2 n-6 listed, LA not"},
    };
    for (const Case& c : cases) {
        CNutrientList list;
        list.CreateEntries();
        std::string error;
        ASSERT_EQ(CPersist::LoadNutrients(conn_, error, list, c.food, true), 0) << error;
        if (c.expected < 0)
            EXPECT_LT(list.GetValue(c.key), 0) << c.food << " key " << c.key << ": " << c.why;
        else
            EXPECT_NEAR(list.GetValue(c.key), c.expected, 5e-6)
                << c.food << " key " << c.key << ": " << c.why;
    }
}

TEST_P(UsdaFoodImport, FoodsAreTheMakersWithNameGroupAndRefuse)
{
    EXPECT_EQ(Count(conn_, L"BaseFoodName"), 9);
    _RecordsetPtr food = conn_->Query(L"SELECT * FROM BaseFoodName WHERE PrimaryKey = 1001");
    ASSERT_EQ(food->GetRecordCount(), 1);
    EXPECT_EQ(Text(food->GetValue(L"Description")), "Butter, salted");
    EXPECT_EQ(Number(food->GetValue(L"UlvoCode")), kButter); // the NDB number, visible as the maker's code
    EXPECT_EQ(Number(food->GetValue(L"USDACode")), kButter);
    EXPECT_EQ(Number(food->GetValue(L"NutrientRefNum")), kButter);
    EXPECT_EQ(Number(food->GetValue(L"Type")), 1);
    EXPECT_EQ(Number(food->GetValue(L"OwnerId")), 0);
    EXPECT_EQ(food->GetValue(L"CreateDate").Type(), ado::VT_DATE);

    _RecordsetPtr group =
        conn_->Query(L"SELECT g.GroupKey, g.Name, g.GroupType, t.ParentKey FROM BaseFoodGroup b "
                     L"JOIN UBaseFoodGroupInfo g ON g.GroupKey = b.GroupKey "
                     L"JOIN UBaseFoodGroupTree t ON t.ChildKey = g.GroupKey WHERE b.PrimaryKey = 9003 "
                     L"AND g.GroupType = 2");
    ASSERT_EQ(group->GetRecordCount(), 1);
    EXPECT_EQ(Number(group->GetValue(L"GroupKey")), 59); // 0900
    EXPECT_EQ(Text(group->GetValue(L"Name")), "Fruits and Fruit Juices");
    EXPECT_EQ(Number(group->GetValue(L"GroupType")), 2);
    EXPECT_EQ(Number(group->GetValue(L"ParentKey")), 200000);
    EXPECT_EQ(Count(conn_, L"UBaseFoodGroupInfo", L"GroupKey BETWEEN 51 AND 99"), 25);

    _RecordsetPtr yield = conn_->Query(L"SELECT * FROM BaseFoodCookedYield WHERE PrimaryKey = 9003");
    ASSERT_EQ(yield->GetRecordCount(), 1);
    EXPECT_EQ(Number(yield->GetValue(L"YieldKey")), 1);
    EXPECT_EQ(Number(yield->GetValue(L"PercentRefuse")), 10);
    EXPECT_EQ(Number(yield->GetValue(L"CookedYield")), 100);

    _RecordsetPtr version = conn_->Query(L"SELECT * FROM UDatabaseVersion");
    EXPECT_EQ(Text(version->GetValue(L"NutrientVersion")), "USDA SR28");
    EXPECT_EQ(version->GetValue(L"NutrientDate").Type(), ado::VT_DATE);
}

TEST_P(UsdaFoodImport, HouseholdMeasuresBecomeTheFoodsMeasures)
{
    EXPECT_EQ(MeasureWeight(kButter, 2), 14.2); // tbsp: the first volume measure
    EXPECT_EQ(MeasureWeight(kButter, 3), -1);   // cup: a food holds one volume measure
    EXPECT_EQ(MeasureWeight(kButter, 26), 113); // stick, a measure of the table
    EXPECT_EQ(MeasureWeight(kWater, 10), 29.6); // fl oz; not "cup" nor "ml" (milliliter)
    EXPECT_EQ(MeasureWeight(kWater, 11), -1);

    // A description that names no measure becomes one of its own (type 3).
    _RecordsetPtr pat = conn_->Query(L"SELECT * FROM UMeasureInfo WHERE Name = ?",
                                     {ado::Variant::FromUtf8("pat (1\" sq, 1/3\" high)")});
    ASSERT_EQ(pat->GetRecordCount(), 1);
    const int patKey = static_cast<int>(Number(pat->GetValue(L"MeasureKey")));
    EXPECT_GE(patKey, 1000);
    EXPECT_EQ(Number(pat->GetValue(L"Type")), 3);
    EXPECT_EQ(MeasureWeight(kButter, patKey), 5.0);
    EXPECT_EQ(Count(conn_, L"BaseFoodMeasure", L"PrimaryKey = 1001"), 3);
    EXPECT_EQ(Count(conn_, L"BaseFoodMeasure", L"PrimaryKey = 9003"), 7);

    // Half a cup of chopped broccoli weighs 44 g: the quantity is kept.
    _RecordsetPtr half = conn_->Query(L"SELECT m.Quantity, m.Weight FROM BaseFoodMeasure m JOIN UMeasureInfo "
                                      L"u ON u.MeasureKey = m.MeasureKey "
                                      L"WHERE m.PrimaryKey = 11090 AND u.Name = ?",
                                      {ado::Variant::FromUtf8("cup, chopped or diced")});
    ASSERT_EQ(half->GetRecordCount(), 1);
    EXPECT_EQ(half->GetValue(L"Quantity").R8(), 0.5);
    EXPECT_EQ(half->GetValue(L"Weight").R8(), 44);
}

// The allergens a food carries as the food model reads its memberships: the
// major ones (401-408) stored inverted (membership: free of it), the other
// five as they are (membership: carries it).
std::vector<int> CarriedAllergens(const _ConnectionPtr& connection, int food)
{
    _RecordsetPtr rs = connection->Query(
        L"SELECT GroupKey FROM BaseFoodGroup WHERE PrimaryKey = ? AND GroupKey BETWEEN 401 AND 413",
        {ado::Variant::FromI4(food)});
    std::set<int> members;
    for (; !rs->GetEndOfFile(); rs->MoveNext())
        members.insert(static_cast<int>(Number(rs->GetValue(L"GroupKey"))));
    std::vector<int> carried;
    for (const int group : kAllThirteen) {
        if ((members.count(group) != 0) == (group > Soy))
            carried.push_back(group);
    }
    return carried;
}

// A food keeps exactly the allergens the rules give it; the water and the
// broccoli are single foods with none, the flour's wheat holds gluten.
TEST_P(UsdaFoodImport, FoodsCarryExactlyTheAllergensTheRulesGiveThem)
{
    const struct
    {
        int food;
        std::vector<int> contains;
    } cases[] = {{kApple, {}},
                 {kSugar, {}},
                 {kWater, {}},
                 {11090, {}},
                 {kButter, {Milk}},
                 {kMilk, {Milk}},
                 {kFlour, {Wheat, Gluten}},
                 {kAlmonds, {TreeNuts}},
                 {kSalmon, {Fish}}};
    for (const auto& c : cases)
        EXPECT_EQ(CarriedAllergens(conn_, c.food), c.contains) << c.food;
    // The summary reads on a terminal: each food group on a line of its own,
    // the totals, and the counts per rule in a step of their own that a tool
    // prints when asked.
    const auto step = [this](const std::string& text) {
        return std::find_if(steps_.begin(), steps_.end(),
                            [&](const std::string& s) { return s.find(text) != std::string::npos; });
    };
    EXPECT_NE(step("  0100 Dairy and Egg Products: 2; 0"), steps_.end());
    EXPECT_NE(step("In all: the allergens decided for 9 foods"), steps_.end());
    EXPECT_NE(step("0 undecided"), steps_.end());
    const auto detail = std::find_if(steps_.begin(), steps_.end(), IsAllergenRuleDetail);
    ASSERT_NE(detail, steps_.end());
    EXPECT_NE(detail->find("\n  decided:\n    line "), std::string::npos) << *detail;
    for (const std::string& s : steps_) {
        std::istringstream lines(s);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), kReportWidth) << line;
    }
}

KORVANA_ON_BOTH_BACKENDS(UsdaFoodImport);

// The shipped rules on SR28 foods as SR28 describes them: a single food gets
// exactly its allergens, a food whose group or description names one keeps
// it, and what the data cannot decide keeps all thirteen (nullopt).
TEST(UsdaAllergenRules, SingleFoodsGetTheirAllergensAndMixedFoodsKeepAllThirteen)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    const struct
    {
        const char* group;
        const char* description;
        std::optional<std::set<int>> contains;
    } cases[] = {
        {"0900", "Apples, raw, with skin", std::set<int>{}},
        {"1900", "Sugars, granulated", std::set<int>{}},
        {"2000", "Rice, white, long-grain, regular, raw, enriched", std::set<int>{}},
        {"0400", "Oil, olive, salad or cooking", std::set<int>{}},
        {"0500", "Chicken, broilers or fryers, breast, meat only, raw", std::set<int>{}},
        {"1500", "Mollusks, clam, mixed species, raw", std::set<int>{Molluscs}},
        {"1100", "Water chestnuts, chinese, raw", std::set<int>{}},
        {"0100", "Milk, whole, 3.25% milkfat, with added vitamin D", std::set<int>{Milk}},
        {"0100", "Butter, salted", std::set<int>{Milk}},
        {"0100", "Cheese, cheddar", std::set<int>{Milk}},
        {"0100", "Egg, whole, raw, fresh", std::set<int>{Eggs}},
        {"2000", "Wheat flour, white, all-purpose, enriched, bleached", std::set<int>{Wheat, Gluten}},
        {"2000", "Noodles, egg, dry, enriched", std::set<int>{Eggs, Wheat, Gluten}},
        {"1500", "Fish, cod, Atlantic, raw", std::set<int>{Fish}},
        {"0400", "Fish oil, cod liver", std::set<int>{Fish}},
        // Shrimp are commonly treated with sulphites against black spot.
        {"1500", "Crustaceans, shrimp, mixed species, raw (may have been previously frozen)",
         std::set<int>{Crustacean, Sulphites}},
        {"1500", "Crustaceans, crab, blue, raw", std::set<int>{Crustacean}},
        {"1200", "Nuts, almonds", std::set<int>{TreeNuts}},
        {"1200", "Nuts, walnuts, english", std::set<int>{TreeNuts}},
        {"1200", "Nuts, coconut milk, raw (liquid expressed from grated meat and water)",
         std::set<int>{TreeNuts}},
        {"1600", "Peanuts, all types, raw", std::set<int>{Peanuts}},
        {"1600", "Peanut butter, smooth style, with salt", std::set<int>{Peanuts}},
        {"0400", "Oil, peanut, salad or cooking", std::set<int>{Peanuts}},
        {"1600", "Soybeans, mature seeds, raw", std::set<int>{Soy}},
        {"1600", "Tofu, raw, firm, prepared with calcium sulfate", std::set<int>{Soy}},
        {"0400", "Oil, soybean, salad or cooking", std::set<int>{Soy}},
        {"0400", "Oil, sesame, salad or cooking", std::set<int>{Sesame}},
        {"1200", "Seeds, sesame butter, tahini, type of kernels unspecified", std::set<int>{Sesame}},
        {"0200", "Spices, mustard seed, ground", std::set<int>{Mustard}},
        {"1400", "Alcoholic beverage, wine, table, red", std::set<int>{Sulphites}},
        {"0900", "Apricots, dried, sulfured, uncooked", std::set<int>{Sulphites}},
        {"2000", "Barley, pearled, raw", std::set<int>{Gluten}},
        // Mixed dishes, baked goods, restaurant and baby foods, soups and sauces.
        {"2200", "Lasagna, cheese, frozen, prepared", std::nullopt},
        {"1800", "Cookies, chocolate chip, commercially prepared, soft-type", std::nullopt},
        {"1800", "Bread, white, prepared from recipe, made with nonfat dry milk", std::nullopt},
        {"1800", "Bread, white, commercially prepared (includes soft bread crumbs)", std::nullopt},
        {"3600", "Restaurant, Italian, spaghetti with meat sauce", std::nullopt},
        {"0300", "Babyfood, cereal, rice, dry fortified", std::nullopt},
        {"0600", "Soup, chicken noodle, canned, condensed", std::nullopt},
        {"0600", "Sauce, pesto, ready-to-serve, refrigerated", std::nullopt},
        {"0500", "Chicken, broilers or fryers, meat and skin, cooked, fried, batter", std::nullopt},
        {"1500", "Fish, fish sticks, frozen, prepared", std::nullopt},
        {"0400", "Margarine, regular, 80% fat, composite, stick, with salt", std::nullopt},
        {"1900", "Ice creams, vanilla", std::nullopt},
        {"1600", "MORNINGSTAR FARMS Breakfast Sausage Links, frozen, unprepared", std::nullopt},
    };
    for (const auto& c : cases) {
        const UsdaAllergenRules::Decision decision = rules.Decide(c.group, c.description);
        EXPECT_EQ(decision.decided, c.contains.has_value()) << c.description;
        if (decision.decided && c.contains) {
            EXPECT_EQ(decision.allergens, *c.contains) << c.description;
        }
        EXPECT_GT(decision.ruleLine, 0) << c.description << ": every group has a rule";
    }
}

// The foods of the whole SR28 release by their NDB numbers, with the group and
// description the release gives them: a single food whose description says
// what it is made of gets its allergens (oats are not wheat but hold gluten,
// farina is wheat; whale and seal are no fish, whitefish is; fish roe is no
// egg), and a food of unstated make-up keeps all thirteen (nullopt).
TEST(UsdaAllergenRules, TheReleasesSingleFoodsAreDecidedAndItsMixedFoodsKeepAllThirteen)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    using Set = std::set<int>;
    const struct
    {
        int ndb;
        std::optional<std::set<int>> contains;
    } cases[] = {
        // Plain hot cereals and puffed grains.
        {8120, Set{Gluten}},        // Cereals, oats, regular and quick, not fortified, dry
        {8121, Set{Gluten}},        // ... oats, cooked with water, without salt
        {8122, Set{Gluten}},        // Cereals, oats, instant, fortified, plain, dry
        {8123, Set{Gluten}},        // ... instant oats, prepared with water
        {8090, Set{}},              // Cereals, corn grits, white, regular and quick, enriched, dry
        {8165, Set{}},              // ... corn grits, yellow, cooked with water, with salt
        {8104, Set{Wheat, Gluten}}, // Cereals, farina, enriched, assorted brands including CREAM OF WHEAT
        {8172, Set{Wheat, Gluten}}, // Cereals, farina, unenriched, dry
        {8144, Set{Wheat, Gluten}}, // Cereals, whole wheat hot natural cereal, dry
        {8156, Set{}},              // Cereals ready-to-eat, rice, puffed, fortified
        {8157, Set{Wheat, Gluten}}, // Cereals ready-to-eat, wheat, puffed, fortified
        {8084, Set{Wheat, Gluten}}, // Cereals ready-to-eat, wheat germ, toasted, plain
        // Coffee and tea, soft drinks, wine.
        {14209, Set{}},          // Beverages, coffee, brewed, prepared with tap water
        {14210, Set{}},          // Beverages, coffee, brewed, espresso, restaurant-prepared
        {14214, Set{}},          // Beverages, coffee, instant, regular, powder
        {14355, Set{}},          // Beverages, tea, black, brewed, prepared with tap water
        {14366, Set{}},          // Beverages, tea, instant, unsweetened, powder
        {14148, Set{Sulphites}}, // Beverages, carbonated, cola, regular: its high-fructose corn syrup
        {14146, Set{}},          // ... low calorie, cola or pepper-type, with aspartame: none
        {14121, Set{}},          // Beverages, carbonated, club soda
        {14293, Set{Sulphites}}, // Lemonade, frozen concentrate, white, prepared with water
        {14106, Set{Sulphites}}, // Alcoholic beverage, wine, table, white
        // Spices, extracts and condiments of one kind.
        {2035, Set{}},          // Spices, pumpkin pie spice
        {2046, Set{Mustard}},   // Mustard, prepared, yellow
        {2050, Set{}},          // Vanilla extract
        {2051, Set{}},          // Vanilla extract, imitation, alcohol
        {2055, Set{Sulphites}}, // Horseradish, prepared: kept white with metabisulfite
        {2068, Set{Sulphites}}, // Vinegar, red wine
        // American Indian and Alaska Native single foods.
        {35198, Set{}},         // Prickly pears, raw
        {35138, Set{}},         // Squash, Indian, raw
        {35011, Set{}},         // Whale, beluga, meat, raw
        {35056, Set{}},         // Seal, bearded (Oogruk), meat, raw
        {35054, Set{Molluscs}}, // Octopus
        {35028, Set{Molluscs}}, // Cockles, raw
        {35089, Set{Fish}},     // Fish, whitefish, mixed species, raw
        {35041, Set{Fish}},     // Fish, herring eggs, Pacific, plain
        {35184, Set{Fish}},     // Smelt, dried
        {35180, Set{Fish}},     // Steelhead trout, dried, flesh
        {35207, Set{TreeNuts}}, // Pinon Nuts, roasted
        {35233, Set{TreeNuts}}, // Hazelnuts, beaked
        // Single foods the "with", "prepared", "mashed", "style", "cured" and
        // "fried" of their descriptions hid.
        {9215, Set{}},                    // Orange juice, frozen concentrate, diluted with 3 volume water
        {9102, Set{Sulphites}},           // Fruit salad, (peach and pear ...), canned: its cherries
        {11583, Set{}},                   // Vegetables, mixed, frozen, unprepared
        {11484, Set{}},                   // Squash, winter, acorn, cooked, boiled, mashed, without salt
        {23473, Set{}},                   // Beef, ground, 93% lean meat / 7% fat, patty, cooked, broiled
        {10884, Set{}},                   // Pork, cured, ham with natural juices, ..., unheated
        {10123, Set{}},                   // Pork, cured, bacon, unprepared
        {10204, Set{}},                   // Pork, fresh, loin, country-style ribs, ..., raw: a butcher's cut
        {23072, Set{}},                   // Beef, chuck eye Country-Style ribs, ..., raw
        {10003, Set{}},                   // Pork, fresh, composite ... (includes cuts to be cured)
        {11174, Set{}},                   // Corn, sweet, yellow, canned, cream style, regular pack
        {16098, Set{Peanuts}},            // Peanut butter, smooth style, with salt
        {17097, Set{}},                   // Veal, leg (top round), ..., pan-fried, not breaded
        {10176, Set{}},                   // Pork, fresh, loin, center loin (chops), ..., pan-fried
        {13327, Set{}},                   // Beef, variety meats and by-products, liver, cooked, pan-fried
        {11263, Set{}},                   // Mushrooms, white, stir-fried
        {11454, Set{Soy}},                // Soybeans, mature seeds, sprouted, cooked, stir-fried
        {12135, Set{TreeNuts, Peanuts}},  // Nuts, mixed nuts, dry roasted, with peanuts
        {20024, Set{Wheat, Gluten}},      // Cornmeal, yellow, self-rising, with wheat flour added
        {16123, Set{Wheat, Soy, Gluten}}, // Soy sauce made from soy and wheat (shoyu)
        {16124, Set{Wheat, Soy, Gluten}}, // Soy sauce made from soy (tamari): tamari may hold wheat
        {16128, Set{Soy}},                // Tofu, dried-frozen (koyadofu)
        {18217, Set{Wheat, Gluten}},      // Crackers, matzo, plain
        // Sesame, mustard, sulphites, molluscs and gluten, and the words that
        // name none of them.
        {12023, Set{Sesame}},        // Seeds, sesame seeds, whole, dried
        {12166, Set{Sesame}},        // Seeds, sesame butter, tahini
        {4058, Set{Sesame}},         // Oil, sesame, salad or cooking
        {2024, Set{Mustard}},        // Spices, mustard seed, ground
        {4583, Set{Mustard}},        // Oil, mustard
        {11270, Set{Mustard}},       // Mustard greens, raw
        {11274, Set{}},              // Mustard spinach, (tendergreen), raw: a turnip green
        {9032, Set{Sulphites}},      // Apricots, dried, sulfured, uncooked
        {9297, Set{Sulphites}},      // Raisins, golden seedless
        {9328, Set{Sulphites}},      // Maraschino cherries, canned, drained
        {15175, Set{Molluscs}},      // Mollusks, squid, mixed species, raw
        {15172, Set{Molluscs}},      // Mollusks, scallop, mixed species, raw
        {90560, Set{Molluscs}},      // Mollusks, snail, raw
        {11987, Set{}},              // Mushrooms, oyster, raw
        {5651, Set{}},               // Ostrich, oyster, raw: a cut
        {11475, Set{}},              // Squash, summer, scallop, raw
        {11492, Set{}},              // Squash, winter, spaghetti, raw: no pasta
        {20062, Set{Gluten}},        // Rye grain
        {20005, Set{Gluten}},        // Barley, pearled, raw
        {20038, Set{Gluten}},        // Oats
        {20140, Set{Wheat, Gluten}}, // Spelt, uncooked
        {20008, Set{}},              // Buckwheat
        // Baby fruits, vegetables and meats; plain snacks.
        {3116, Set{}},               // Babyfood, fruit, applesauce, strained
        {3099, Set{}},               // Babyfood, vegetables, carrots, strained
        {3012, Set{}},               // Babyfood, meat, chicken, strained
        {19034, Set{}},              // Snacks, popcorn, air-popped
        {19056, Set{}},              // Snacks, tortilla chips, plain, white corn, salted
        {19047, Set{Wheat, Gluten}}, // Snacks, pretzels, hard, plain, salted
        // The oat bar's other foods.
        {19334, Set{Sulphites}}, // Sugars, brown: sugar with molasses, which carries sulphites
        {9298, Set{}},           // Raisins, seedless: dark raisins are sun-dried without sulphites
        {1001, Set{Milk}},       // Butter, salted
        {1123, Set{Eggs}},       // Egg, whole, raw, fresh
        // Foods of unstated make-up keep all thirteen.
        {8013, std::nullopt},  // Cereals ready-to-eat, GENERAL MILLS, CHEERIOS
        {8102, std::nullopt},  // Cereals, CREAM OF WHEAT, regular, 10 minute cooking, dry (branded)
        {8124, std::nullopt},  // Cereals, QUAKER, Instant Oatmeal, apples and cinnamon, dry
        {8128, std::nullopt},  // Cereals, oats, instant, fortified, with cinnamon and spice, dry
        {8680, std::nullopt},  // Cereals, oats, instant, fortified, maple and brown sugar, dry
        {8037, std::nullopt},  // Cereals ready-to-eat, granola, homemade
        {2075, std::nullopt},  // Seasoning mix, dry, taco, original
        {14222, std::nullopt}, // Beverages, coffee, instant, with chicory
        {14224, std::nullopt}, // Beverages, coffee, instant, mocha, sweetened
        {14370, std::nullopt}, // Beverages, tea, instant, lemon, sweetened, powder
        {35048, std::nullopt}, // Stew, moose
        {35142, std::nullopt}, // Frybread, made with lard (Navajo)
        {35001, std::nullopt}, // Agutuk, fish/berry with seal oil (Alaskan ice cream)
        {35147, std::nullopt}, // Tamales (Navajo)
        {23506, std::nullopt}, // USDA Commodity, beef patties with VPP, frozen, raw
        {13317, std::nullopt}, // Beef, ground, patties, frozen, cooked, broiled
        {11555, std::nullopt}, // Tomato products, canned, sauce, with herbs and cheese
        {18218, std::nullopt}, // Crackers, matzo, egg
        {9507, std::nullopt},  // Fruit juice smoothie, NAKED JUICE, MIGHTY MANGO
        {3089, std::nullopt},  // Babyfood, dinner, macaroni and cheese, strained
        {3127, std::nullopt},  // Babyfood, vegetables, spinach, creamed, strained
        {43417, std::nullopt}, // Babyfood, meat, beef with vegetables, toddler
        {19057, std::nullopt}, // Snacks, tortilla chips, nacho cheese
        {19045, std::nullopt}, // Snacks, potato chips, made from dried potatoes, reduced fat
        {16129, std::nullopt}, // Tofu, fried: what it is fried in
        {10869, std::nullopt}, // Pork, cured, ham and water product, ...: starches and binders
        {10146, std::nullopt}, // Pork, cured, ham, patties, unheated: formed
        {13346, std::nullopt}, // Beef, cured, corned beef, brisket, raw
        {20058, std::nullopt}, // Rice, white, steamed, Chinese restaurant
        {17384, std::nullopt}, // Lamb, New Zealand, imported, tenderloin, ..., cooked, fast fried
        {11481, std::nullopt}, // Squash, summer, zucchini, italian style, canned
        {11408, std::nullopt}, // Potatoes, frozen, french fried, par fried, extruded, unprepared
        {5008, std::nullopt},  // Chicken, broilers or fryers, meat and skin, cooked, fried, flour
    };
    for (const auto& c : cases) {
        const auto food = Release().find(c.ndb);
        ASSERT_NE(food, Release().end()) << c.ndb;
        const std::string& description = food->second.description;
        const UsdaAllergenRules::Decision decision = rules.Decide(food->second.group, description);
        EXPECT_EQ(decision.decided, c.contains.has_value()) << c.ndb << " " << description;
        if (decision.decided && c.contains) {
            EXPECT_EQ(decision.allergens, *c.contains) << c.ndb << " " << description;
        }
    }
}

// The foods reviews found under-declared, and single foods that declared what
// they cannot hold. A single food declares exactly its allergens; a food of
// several foods at least what it may hold: all thirteen where SR28 does not
// say what it is made of, what its ingredients hold where SR28 gives its
// recipe (an ingredient of unstated make-up, as margarine, keeps all
// thirteen). Fried, restaurant, basted and cured foods and foods "in the
// style" of a cuisine are of unstated make-up; so is a food whose own values
// show what its name does not say.
TEST(UsdaAllergenRules, NoFoodDeclaresFewerAllergensThanItMayHold)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    using Set = std::set<int>;
    const Set& all = kAllThirteen;
    enum Make
    {
        Single,
        Composite
    };
    const struct
    {
        int ndb;
        Make make;
        Set contains;
    } cases[] = {
        // Of several foods, SR28 listing no make-up.
        {11658, Composite, all}, // Spinach souffle
        {16260, Composite, all}, // SILK Original Creamer (a soymilk product)
        {16261, Composite, all}, // SILK French Vanilla Creamer
        {16262, Composite, all}, // SILK Hazelnut Creamer
        {1223, Composite, all},  // Protein supplement, milk based, Muscle Milk, powder
        {1224, Composite, all},  // ... Muscle Milk Light, powder
        {43205, Composite, all}, // Beverage, instant breakfast powder, chocolate, not reconstituted
        {43260, Composite, all}, // ... sugar-free
        {10853, Composite, all}, // HORMEL ALWAYS TENDER, Pork Tenderloin, Peppercorn-Flavored
        {10854, Composite, all}, // HORMEL ALWAYS TENDER, Pork Loin Filets, Lemon Garlic-Flavored
        {43285, Composite, all}, // Eggs, scrambled, frozen mixture
        {1130, Composite, all},  // Egg, whole, cooked, omelet
        {1132, Composite, all},  // Egg, whole, cooked, scrambled
        {1237, Composite, all},  // Ice cream, bar or stick, chocolate covered
        {4679, Composite, all},  // Oil, PAM cooking spray, original
        {16150, Composite, all}, // Peanut butter, smooth, reduced fat
        // Of several foods whose recipe SR28 gives in a footnote.
        {kPotatoPancakes, Composite, all},         // potatoes, eggs, onions, margarine, flour, salt
        {11371, Composite, all},                   // potatoes, whole milk, margarine, salt
        {11414, Composite, all},                   // potato salad: mayonnaise, sweet pickle relish
        {11671, Composite, all},                   // potatoes o'brien: bread crumbs
        {11657, Composite, {Milk}},                // potatoes, whole milk, salt
        {11934, Composite, {Milk}},                // potatoes, whole milk, butter, salt
        {11372, Composite, {Milk, Wheat, Gluten}}, // potatoes, whole milk, butter, flour, salt
        {11373, Composite, {Milk, Wheat, Gluten}}, // ... cheddar cheese
        {11656, Composite, {Milk, Eggs}},          // corn pudding: corn, whole milk, egg, sugar, butter
        // Hummus: chickpeas, lemon juice (of unstated form: Sulphites, as
        // bottled lemon juice), sesame seeds, olive oil, garlic.
        {16137, Composite, {Sesame, Sulphites}},
        // Of several foods their names or their own values show.
        {3096, Composite,
         all}, // Babyfood, vegetable, green beans and potatoes: 1.34 g lactose, 5 mg cholesterol
        {43006, Composite, all}, // Babyfood, fruit, tutti frutti, strained: 15 mg cholesterol
        {42200, Composite, all}, // Papad: 4 mg cholesterol
        {43125, Composite, all}, // Beans, liquid from stewed kidney beans: 4 mg cholesterol
        {15176, Composite, all}, // Squid, cooked, fried: flour coating (7.8 g carbohydrate), frying fat
        {15156, Composite, all}, // Abalone, cooked, fried
        {9447, Composite, all},  // Plantains, yellow, fried, Latino restaurant
        {20118, Composite, all}, // Noodles, flat, crunchy, Chinese restaurant
        {43297, Composite, all}, // Pork, oriental style, dehydrated
        {5293, Composite, all},  // Turkey breast, pre-basted
        // Preparations of unstated make-up, whose words no list of plain
        // words holds: kimchi is made with fish sauce and salted shrimp, a
        // solution ("with added solution", "enhanced") and the vinegar,
        // brine and spices of pickles, relishes and catsup are of unstated
        // make-up.
        {11118, Composite, {Fish, Crustacean}}, // Cabbage, kimchi
        {5314, Composite, all},  // Chicken, broilers or fryers, breast, ..., with added solution, raw
        {10944, Composite, all}, // Pork, fresh, enhanced, loin, tenderloin, separable lean only, raw
        {11945, Composite, all}, // Pickle relish, sweet
        {11935, Composite, all}, // Catsup
        {11940, Composite, all}, // Pickles, cucumber, sweet (includes bread and butter pickles)
        {11948, Composite, all}, // ... low sodium
        {10898, Composite, all}, // Pork, pickled pork hocks
        {15041, Composite, all}, // Fish, herring, Atlantic, pickled
        {11609, Composite, all}, // Beets, pickled, canned
        {9195, Composite, all},  // Olives, pickled, canned or bottled, green
        {2015, Composite, all},  // Spices, curry powder: mustard seed, often wheat flour
        {2009, Composite, all},  // Spices, chili powder: a blend of a maker's spices, as curry powder
        {11605, Composite, all}, // Beets, harvard, canned: in a vinegar, sugar and starch sauce, often butter
        {43299, Single, {Soy}},  // Soybean, curd cheese: a curd of soybeans, no milk
        {11286, Composite, all}, // Onions, yellow, sauteed: in a fat the description does not name
        {35172, Single, {}},     // Elk, free range, ground, ... (Shoshone Bannock): a people, no bread
        {35180, Single, {Fish}}, // Steelhead trout, dried, flesh (Shoshone Bannock)
        {5600, Composite, all},  // USDA Commodity, turkey ham, dark meat, smoked, frozen
        // Single foods: words that name no ingredient decide nothing.
        {18369, Single, {}},    // Leavening agents, baking powder, double-acting, sodium aluminum sulfate
        {18370, Single, {}},    // ... straight phosphate
        {18371, Single, {}},    // ... low-sodium
        {18372, Single, {}},    // Leavening agents, baking soda
        {18373, Single, {}},    // Leavening agents, cream of tartar
        {18374, Single, {}},    // Leavening agents, yeast, baker's, compressed
        {18375, Single, {}},    // Leavening agents, yeast, baker's, active dry
        {19177, Single, {}},    // Gelatins, dry powder, unsweetened
        {19165, Single, {}},    // Cocoa, dry powder, unsweetened
        {43479, Single, {}},    // Alcoholic beverage, rice (sake)
        {11174, Single, {}},    // Corn, sweet, yellow, canned, cream style, regular pack
        {11772, Single, {}},    // ... no salt added
        {11906, Single, {}},    // Corn, sweet, white, canned, cream style, regular pack
        {11907, Single, {}},    // ... no salt added
        {1129, Single, {Eggs}}, // Egg, whole, cooked, hard-boiled
        {16426, Single, {Soy}}, // Tofu, raw, firm, prepared with calcium sulfate
        {15121, Single, {Fish, Soy}}, // Fish, tuna, light, canned in water: its broth holds soy
        // An oil the description does not name is a highly refined oil: it
        // brings none, in every food that names it.
        {15119, Single, {Fish, Soy}}, // Fish, tuna, light, canned in oil: Soybeans by the broth
        {15088, Single, {Fish}},      // Fish, sardine, Atlantic, canned in oil
        {12086, Single, {TreeNuts}},  // Nuts, cashew nuts, oil roasted
        {19411, Single, {}},          // Snacks, potato chips, plain, salted
        {19809, Single, {Soy}},       // ... made with partially hydrogenated soybean oil: named
        // Juices and syrups of unstated make-up hold the carriers' reasons.
        {42040, Single, {Sulphites}},           // Syrups, grenadine: high-fructose corn syrup
        {12071, Single, {TreeNuts, Sulphites}}, // Nuts, almond paste: almonds, sugar, glucose syrup
        {9522, Single, {Sulphites}},            // Cranberry juice blend, 100% juice: a blend of juices
        {9452, Single, {}},                     // Orange Pineapple Juice Blend: the fruits it names
        {9241, Single, {Sulphites}},            // Peaches, canned, heavy syrup pack: corn syrup allowed
        {17097, Single, {}},                    // Veal, leg, ..., pan-fried, not breaded
        {11402, Single, {Sulphites}},           // Potatoes, french fried, ..., frozen, unprepared
        {11403, Single, {Sulphites}},           // ... the same fries home-prepared, oven heated
        {4657, Single, {}},         // Oil, palm kernel, confection fat, ... similar to hard butter
        {4659, Single, {TreeNuts}}, // Oil, coconut, confection fat, ... for ice cream coatings
        {12177, Single, {TreeNuts, Sulphites}}, // Nuts, coconut meat, dried (desiccated), creamed
        {31019, Single, {}}, // Seaweed, EMI-TSUNOMATA: a red seaweed makes its own cholesterol
        // Foods that commonly carry added sulphites though their descriptions
        // do not say so; dark raisins and prunes are dried without them.
        {2068, Single, {Sulphites}},              // Vinegar, red wine
        {2069, Single, {Sulphites}},              // Vinegar, balsamic
        {9153, Single, {Sulphites}},              // Lemon juice from concentrate, canned or bottled
        {9161, Single, {Sulphites}},              // Lime juice, canned or bottled, unsweetened
        {9152, Single, {}},                       // Lemon juice, raw
        {9135, Single, {Sulphites}},              // Grape juice, canned or bottled, unsweetened
        {9032, Single, {Sulphites}},              // Apricots, dried, sulfured, uncooked
        {9094, Single, {Sulphites}},              // Figs, dried, uncooked
        {9079, Single, {Sulphites}},              // Cranberries, dried, sweetened
        {9298, Single, {}},                       // Raisins, seedless
        {9291, Single, {}},                       // Plums, dried (prunes), uncooked
        {9096, Single, {Sulphites}},              // Fruit cocktail, ..., canned, water pack: its cherries
        {12108, Single, {TreeNuts, Sulphites}},   // Nuts, coconut meat, dried (desiccated), not sweetened
        {19304, Single, {Sulphites}},             // Molasses
        {11439, Single, {Sulphites}},             // Sauerkraut, canned, solids and liquids
        {11683, Single, {Sulphites}},             // Carrot, dehydrated
        {11170, Single, {}},                      // Corn, sweet, yellow, canned, brine pack: water and salt
        {11955, Single, {Sulphites}},             // Tomatoes, sun-dried
        {11237, Single, {Sulphites}},             // Kanpyo, (dried gourd strips)
        {11268, Single, {Sulphites}},             // Mushrooms, shiitake, dried
        {11546, Single, {Sulphites}},             // Tomato products, canned, paste, without salt added
        {11547, Single, {Sulphites}},             // Tomato products, canned, puree, without salt added
        {19297, Single, {Sulphites}},             // Jams and preserves
        {19303, Single, {Sulphites}},             // Marmalade, orange
        {19350, Single, {Sulphites}},             // Syrups, corn, light
        {11359, Single, {Sulphites}},             // Potatoes, french fried, ..., frozen, as purchased
        {9132, Single, {Sulphites}},              // Grapes, red or green (European type), raw
        {15149, Single, {Crustacean, Sulphites}}, // Crustaceans, shrimp, mixed species, raw
        {9133, Single, {}},                       // Grapes, canned, thompson seedless, water pack
        {11625, Single, {}},                      // Parsley, freeze-dried: a herb, not sulphited
        {11663, Single, {}},                      // Seaweed, agar, dried
        {2003, Single, {}},                       // Spices, basil, dried: dried herbs are not
        {2048, Single, {}},                       // Vinegar, cider
        {20120, Single, {Eggs, Wheat, Gluten}},   // Pasta, dry, enriched: egg white is a permitted option
        {20126, Single, {Eggs, Wheat, Gluten}},   // Spaghetti, spinach, dry
        {20093, Composite, all},                  // Pasta, fresh-refrigerated, plain, as purchased
        {20109, Single, {Eggs, Wheat, Gluten}},   // Noodles, egg, dry, enriched
        {20116, Single, {Wheat, Gluten}},         // Noodles, japanese, somen, dry
        {20028, Single, {Wheat, Gluten}},         // Couscous, dry
        {20133, Single, {}},                      // Rice noodles, dry
        {16082, Single, {}},     // Noodles, chinese, cellophane or long rice (mung beans), ...
        {43114, Single, {Soy}},  // Vermicelli, made from soy
        {20657, Single, {}},     // Pasta, gluten-free, corn and rice flour, cooked
        {4615, Single, {}},      // Shortening, vegetable, household, composite: a refined oil
        {4544, Single, {}},      // Shortening, household, lard and vegetable oil
        {4550, Single, {}},      // Shortening frying (heavy duty), beef tallow and cottonseed
        {10130, Single, {}},     // Canadian bacon, unprepared: a cured pork cut
        {4609, Single, {}},      // Animal fat, bacon grease
        {5311, Single, {}},      // Chicken, canned, no broth
        {2053, Single, {}},      // Vinegar, distilled
        {15077, Single, {Fish}}, // Fish, salmon, chinook, smoked: salt and smoke
        // A food named gluten-free holds no gluten by its claim, but keeps
        // wheat where its make-up may hold it (wheat starch).
        {28371,
         Single,
         {Milk, Eggs, Fish, Crustacean, TreeNuts, Peanuts, Wheat, Soy, Sesame, Mustard, Sulphites,
          Molluscs}}, // UDI'S, Gluten Free, Soft & Delicious White Sandwich Bread
        // Named wheat-free as well, it drops Wheat by that claim as Gluten by
        // the other.
        {28369,
         Single,
         {Milk, Eggs, Fish, Crustacean, TreeNuts, Peanuts, Soy, Sesame, Mustard, Sulphites,
          Molluscs}},        // SCHAR, Gluten-Free, Wheat-Free, Classic White Bread
        {20091, Single, {}}, // Pasta, gluten-free, corn, dry
        // Preparations the plain words named as foods: a ferment, a paste, a
        // dish, each decided by its own rule.
        {16112, Composite, {Wheat, Soy, Gluten}}, // Miso: a koji of rice, barley or wheat
        {16113, Single, {Soy}},                   // Natto
        {16114, Single, {Soy}},                   // Tempeh
        {16128, Single, {Soy}},                   // Tofu, dried-frozen (koyadofu)
        {43476, Composite, all},                  // Tofu yogurt
        {12166, Single, {Sesame}},                // Seeds, sesame butter, tahini, ...
        {11349, Single, {}},                      // Poi
        {11495, Single, {}},                      // Succotash, (corn and limas), raw
        {2048, Single, {}},                       // Vinegar, cider
        {20120, Single, {Eggs, Wheat, Gluten}},   // Pasta, dry, enriched: egg white is a permitted option
        {20126, Single, {Eggs, Wheat, Gluten}},   // Spaghetti, spinach, dry
        {20093, Composite, all},                  // Pasta, fresh-refrigerated, plain, as purchased
        {20109, Single, {Eggs, Wheat, Gluten}},   // Noodles, egg, dry, enriched
        {20116, Single, {Wheat, Gluten}},         // Noodles, japanese, somen, dry
        {20028, Single, {Wheat, Gluten}},         // Couscous, dry
        {20133, Single, {}},                      // Rice noodles, dry
        {16082, Single, {}},    // Noodles, chinese, cellophane or long rice (mung beans), ...
        {43114, Single, {Soy}}, // Vermicelli, made from soy
        {20657, Single, {}},    // Pasta, gluten-free, corn and rice flour, cooked
        {4615, Single, {}},     // Shortening, vegetable, household, composite: a refined oil
        {4544, Single, {}},     // Shortening, household, lard and vegetable oil
        {4550, Single, {}},     // Shortening frying (heavy duty), beef tallow and cottonseed
        {10130, Single, {}},    // Canadian bacon, unprepared: a cured pork cut
        {4609, Single, {}},     // Animal fat, bacon grease
        {5311, Single, {}},     // Chicken, canned, no broth
        // A word that begins another word, a word a compound borrows and a
        // negated word name nothing.
        {9077, Single, {}},            // Crabapples, raw
        {9086, Single, {}},            // Custard-apple, (bullock's-heart), raw
        {12138, Single, {TreeNuts}},   // Nuts, mixed nuts, oil roasted, without peanuts, ...
        {12638, Single, {TreeNuts}},   // ... with salt added
        {12738, Single, {TreeNuts}},   // ... lightly salted
        {15139, Single, {Crustacean}}, // Crustaceans, crab, blue, raw
        {1077, Single, {Milk}},        // Milk, whole, 3.25% milkfat, with added vitamin D
        // Carriers by their reasons, in every food group.
        {11361, Single, {Sulphites}}, // Potatoes, roasted, salt added in processing, frozen, unprepared
        {31026, Single, {Sulphites}}, // Potatoes, yellow fleshed, roasted, ..., frozen, unprepared
        {11396, Single, {Sulphites}}, // Potatoes, o'brien, frozen, unprepared
        {11400, Single, {Sulphites}}, // Potatoes, frozen, whole, unprepared
        {11410, Single, {Sulphites}}, // USDA Commodity, Potato wedges, frozen
        {31029, Single, {Sulphites}}, // Potatoes, french fried, wedge cut, frozen, unprepared
        {11516, Single, {}},          // Sweet potato, frozen, unprepared: no potato
        {11352, Single, {}},          // Potatoes, flesh and skin, raw
        {19362, Single, {Sulphites}}, // Syrups, table blends, corn, refiner, and sugar
        {19361, Single, {Sulphites}}, // Syrups, table blends, cane and 15% maple: cane syrup
        {19353, Single, {}},          // Syrups, maple
        {43026, Composite, all},      // Syrups, sugar free: a maker's blend
        {3179, Single, {Sulphites}},  // Babyfood, juice, mixed fruit: unnamed juices
        {9403, Single, {Sulphites}},  // Apricot nectar, canned, with added ascorbic acid
        {11693, Single, {Sulphites}}, // Tomatoes, crushed, canned: made up with puree
        {9152, Single, {}},           // Lemon juice, raw
        {3265, Single, {Sulphites}},  // Babyfood, juice, apple and grape
        {9443, Single, {Sulphites}},  // Juice, apple and grape blend, with added ascorbic acid
        {11548, Single, {Sulphites}}, // Tomato powder
        {11974, Single, {}},          // Grape leaves, raw
        // Vegetables in a vinegar or a brine of unstated make-up, as the
        // pickled foods.
        {11975, Composite, all},     // Grape leaves, canned
        {2054, Composite, all},      // Capers, canned
        {11632, Composite, all},     // Peppers, jalapeno, canned, solids and liquids
        {9193, Composite, all},      // Olives, ripe, canned (small-extra large)
        {11916, Composite, all},     // Peppers, sweet, red, canned, solids and liquids
        {11943, Composite, all},     // Pimento, canned
        {11329, Single, {}},         // Peppers, hot chili, green, canned, pods, ...: in water and salt
        {12023, Single, {Sesame}},   // Seeds, sesame seeds, whole, dried
        {15175, Single, {Molluscs}}, // Mollusks, squid, mixed species, raw
    };
    for (const auto& c : cases) {
        const auto food = Release().find(c.ndb);
        ASSERT_NE(food, Release().end()) << c.ndb;
        const ReleaseFood& f = food->second;
        const UsdaAllergenRules::Decision decision = rules.Decide(f.group, f.description, f.recipe);
        const Set declared = decision.decided ? decision.allergens : all;
        if (c.make == Single) {
            EXPECT_EQ(declared, c.contains) << c.ndb << " " << f.description;
        } else {
            EXPECT_TRUE(std::includes(declared.begin(), declared.end(), c.contains.begin(), c.contains.end()))
                << c.ndb << " " << f.description << " declares " << declared.size() << " allergens";
        }
    }
}

// A carrier is a reason applied by the ingredient a description (or the
// recipe SR28 gives) names, in every word and form that names it, not by one
// wording or a list of foods:
// each carrier's words, read in any order (a last word with "*" as any word
// it begins), describe every food of the release that holds them, in every
// food group, and every decided food they describe declares what the carrier
// brings by the carrier's reason (its Reason in the rules says so); a
// carrier of unstated make-up keeps all thirteen. Whatever rule decides the
// food plain (a drink, a fruit, a vegetable) the carrier still reaches it. A
// word that says the carrier is not there ("low calorie" of a soda, "raw" of
// a juice) is listed with why, and so is every single food the words
// describe that the carrier does not reach; each is one.
TEST(UsdaAllergenRules, EveryFoodACarriersWordsDescribeDeclaresWhatTheCarrierBrings)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    using Set = std::set<int>;
    using Why = std::map<std::string, std::string>; // words: why they name another food
    const struct
    {
        const char* carrier;
        const char* reasonSays; // words of the reason that decides it
        std::vector<std::string> phrases;
        std::optional<Set> brings; // nullopt: all thirteen
        Why notNamedBy;
    } carriers[] = {
        {"an oil the description does not name",
         "21 USC 321(qq)(2)(A)",
         {"in oil", "oil roasted", "oil popped", "par fried", "vegetable oil", "oil vegetable",
          "shortening vegetable", "potato chips plain", "tortilla chips plain"},
         Set{},
         {}},
        {"a corn syrup, high-fructose corn syrup among them",
         "corn (glucose) syrups",
         {"corn syrup*", "syrups corn", "glucose syrup*", "high fructose", "grenadine", "almond paste",
          "fruit syrup", "syrup", "syrups", "syrup pack", "heavy syrup", "light syrup", "nectar", "nectars",
          "sweetened"},
         Set{Sulphites},
         {{"maple", "maple syrup is the maple's sap boiled down"},
          {"sorghum", "sorghum syrup is the sorghum cane's juice boiled down"},
          {"agave", "agave syrup is the agave's sap, its starch split by its own enzymes or heat"},
          {"malt", "malt syrup is the extract of malted barley, which names its gluten"},
          {"cane", "cane syrup declares Sulphites by the reason of molasses, the same cane juice"},
          {"not sweetened", "\"not sweetened\" says no sweetener was added"}}},
        {"a soft drink sweetened with high-fructose corn syrup",
         "a regular soft drink",
         {"carbonated", "soda", "cola", "tonic water", "ginger ale"},
         Set{Sulphites},
         {{"low calorie", "a low-calorie soft drink is sweetened without corn syrup"},
          {"club soda", "club soda is carbonated water and mineral salts, no sweetener"},
          {"non carbonated", "a non-carbonated water is no soft drink"},
          {"baking soda", "baking soda is sodium bicarbonate, no drink"}}},
        {"bottled lemon or lime juice, also the concentrate of lemonades and limeades",
         "bottled lemon and lime juices",
         {"lemon juice", "lime juice", "lemonade", "limeade"},
         Set{Sulphites},
         {{"raw", "the juice pressed raw from the fruit is kept with nothing"}}},
        {"grape juice, also in a blend of juices, a mixed fruit juice or a juice pack",
         "grape juice, also in a blend of juices",
         {"grape juice", "grape blend", "juice blend 100 juice", "juice mixed fruit", "mixed fruit juice",
          "juice pack"},
         Set{Sulphites},
         {}},
        {"tomato paste, puree and powder, also in crushed tomatoes",
         "tomato paste, puree and powder",
         {"tomato paste", "tomato puree", "tomato powder", "tomatoes crushed", "crushed tomatoes"},
         Set{Sulphites},
         {}},
        {"molasses and cane syrup",
         "molasses and cane syrup",
         {"molasses", "cane syrup", "syrup cane"},
         Set{Sulphites},
         {}},
        {"a sauce, pickle or blend of unstated make-up",
         "",
         {"harvard", "chili powder", "curry powder", "pickled", "pickle", "relish", "catsup", "marinated",
          "in sauce", "with sauce"},
         std::nullopt,
         {}},
    };
    // NDB: why the carrier whose words describe the food does not reach it.
    const std::map<int, std::string> exceptions = {
        {35042, "the oil of the Alaska Native foods is seal oil, which brings none"},
        {35092, "the oil of the Alaska Native foods is seal oil, which brings none"},
        {35164, "the oil of the Alaska Native foods is seal oil, which brings none"},
    };
    std::set<int> excepted;
    std::set<std::string> passedOver;
    for (const auto& [ndb, food] : Release()) {
        // The description and, where SR28 gives the food's recipe, each of
        // its ingredients: a carrier an ingredient names ("lemon juice, 10%")
        // reaches the food as one its description names.
        std::vector<std::vector<std::string>> texts = {LowerWords(food.description)};
        if (UsdaAllergenRules::IsRecipe(food.recipe)) {
            for (const std::string& ingredient : UsdaAllergenRules::RecipeIngredients(food.recipe))
                texts.push_back(LowerWords(ingredient));
        }
        const auto describes = [&](const std::string& phrase) {
            std::vector<std::string> phraseWords = LowerWords(phrase);
            if (phrase.back() == '*')
                phraseWords.back() += '*';
            return std::any_of(texts.begin(), texts.end(), [&](const std::vector<std::string>& words) {
                const auto holds = [&](const std::string& word) {
                    return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
                        return word.back() == '*' ? w.rfind(word.substr(0, word.size() - 1), 0) == 0
                                                  : w == word;
                    });
                };
                return std::all_of(phraseWords.begin(), phraseWords.end(), holds);
            });
        };
        const UsdaAllergenRules::Decision decision = rules.Decide(food.group, food.description, food.recipe);
        const Set declared = decision.decided ? decision.allergens : kAllThirteen;
        for (const auto& carrier : carriers) {
            if (std::none_of(carrier.phrases.begin(), carrier.phrases.end(), describes))
                continue;
            const bool reached =
                carrier.brings
                    ? !decision.decided || (std::includes(declared.begin(), declared.end(),
                                                          carrier.brings->begin(), carrier.brings->end()) &&
                                            decision.reason.find(carrier.reasonSays) != std::string::npos)
                    : declared == kAllThirteen;
            if (reached)
                continue;
            const auto other = std::find_if(carrier.notNamedBy.begin(), carrier.notNamedBy.end(),
                                            [&](const auto& entry) { return describes(entry.first); });
            if (other != carrier.notNamedBy.end()) {
                passedOver.insert(std::string(carrier.carrier) + ": " + other->first);
                continue;
            }
            if (exceptions.count(ndb) != 0) {
                excepted.insert(ndb);
                continue;
            }
            ADD_FAILURE() << ndb << " " << food.description << " (group " << food.group
                          << ") holds the words of " << carrier.carrier << " but declares " << declared.size()
                          << " by: " << decision.reason;
        }
    }
    for (const auto& [ndb, why] : exceptions)
        EXPECT_EQ(excepted.count(ndb), 1u)
            << ndb << " is listed as an exception (" << why
            << ") but its carrier reaches it or no carrier's words describe it";
    for (const auto& carrier : carriers) {
        for (const auto& [words, why] : carrier.notNamedBy)
            EXPECT_EQ(passedOver.count(std::string(carrier.carrier) + ": " + words), 1u)
                << "\"" << words << "\" is listed as naming no " << carrier.carrier << " (" << why
                << ") but no food the carrier does not reach holds it";
    }
}

// A form of a carrier (a flour, powder or flakes of a dehydrated food, a sugar
// that holds molasses, pectin, a juice blend of a kind the rules keep) is
// listed in the rule data with its reason: each form's words, read in any
// order, describe every food of the release that holds them (in the form's
// groups), and every such food declares what the carrier brings by the
// form's reason whatever its other words, or keeps all thirteen where the
// form is of unstated make-up. Each form reaches a food, and the foods that
// had declared none beside their carrier declare it now.
TEST(UsdaAllergenRules, EveryFoodACarriersFormDescribesDeclaresWhatTheCarrierBrings)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    const std::vector<UsdaAllergenRules::Form> forms = rules.Forms();
    ASSERT_FALSE(forms.empty()) << "the rule data lists no forms of carriers";
    std::map<int, std::size_t> reachedPerForm;
    for (const auto& [ndb, food] : Release()) {
        const std::vector<std::string> words = LowerWords(food.description);
        const auto holds = [&](const std::string& phrase) {
            std::vector<std::string> phraseWords = LowerWords(phrase);
            if (phrase.back() == '*')
                phraseWords.back() += '*';
            return std::all_of(phraseWords.begin(), phraseWords.end(), [&](const std::string& word) {
                return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
                    return word.back() == '*' ? w.rfind(word.substr(0, word.size() - 1), 0) == 0 : w == word;
                });
            });
        };
        const UsdaAllergenRules::Decision decision = rules.Decide(food.group, food.description, food.recipe);
        const std::set<int> declared = decision.decided ? decision.allergens : kAllThirteen;
        for (const UsdaAllergenRules::Form& form : forms) {
            if (!form.groups.empty() &&
                std::find(form.groups.begin(), form.groups.end(), food.group) == form.groups.end())
                continue;
            if (std::none_of(form.words.begin(), form.words.end(), holds) ||
                std::any_of(form.except.begin(), form.except.end(), holds))
                continue;
            ++reachedPerForm[form.line];
            if (!form.brings) {
                EXPECT_EQ(declared, kAllThirteen)
                    << ndb << " " << food.description << " is a form of unstated make-up (line " << form.line
                    << ") but declares " << declared.size() << " by: " << decision.reason;
                continue;
            }
            const bool brings =
                std::includes(declared.begin(), declared.end(), form.brings->begin(), form.brings->end());
            // A food its rule keeps at all thirteen (but for what a claim,
            // "gluten-free", takes away) holds the carrier's groups already.
            const bool kept = !decision.decided || declared.size() + 2 >= kAllThirteen.size();
            EXPECT_TRUE(brings && (kept || decision.reason.find(form.reason) != std::string::npos))
                << ndb << " " << food.description << " (group " << food.group << ") is a form of line "
                << form.line << " but declares " << declared.size() << " by: " << decision.reason;
        }
    }
    for (const UsdaAllergenRules::Form& form : forms)
        EXPECT_GT(reachedPerForm[form.line], 0u) << "the form of line " << form.line << " reaches no food";

    // The foods that declared none beside their carrier.
    const struct
    {
        int ndb;
        std::set<int> declares;
    } named[] = {
        {11413, {Sulphites}},  // Potato flour: dehydrated potato, ground
        {2026, {Sulphites}},   // Spices, onion powder: beside 11284 onion flakes, dehydrated
        {19334, {Sulphites}},  // Sugars, brown: sugar with molasses (19304 Molasses)
        {42063, {Sulphites}},  // Pectin, liquid: the pectin of jams and jellies
        {43365, kAllThirteen}, // Tomato and vegetable juice, low sodium: beside 11578 and 11585
        {11578, kAllThirteen}, // Vegetable juice cocktail, canned
        {11585, kAllThirteen}, // Vegetable juice cocktail, low sodium, canned
    };
    for (const auto& food : named) {
        const auto found = Release().find(food.ndb);
        ASSERT_NE(found, Release().end()) << food.ndb;
        const UsdaAllergenRules::Decision decision =
            rules.Decide(found->second.group, found->second.description, found->second.recipe);
        EXPECT_EQ(decision.decided ? decision.allergens : kAllThirteen, food.declares)
            << food.ndb << " " << found->second.description << ": " << decision.reason;
    }
}

// A form rule reads as the other kinds do: it needs words and what its
// carrier brings, and its "*" keeps all thirteen also in a food that another
// rule decided plain or whose SR28 recipe names the form.
TEST(UsdaAllergenRules, AFormRuleKeepsOrAddsWhatItsCarrierBrings)
{
    const std::string header = "Kind,FoodGroups,Words,Except,Allergens,Reason\n";
    const std::string plain = "Word,Class,Reason\nbeans,food,a food\nflour,form,a form\n"
                              "juice,form,a form\nblend,form,a form\nsugar,food,a food\n";
    const UsdaAllergenRules rules = UsdaAllergenRules::Parse(
        header + "food,,beans juice,,*,a dish\nfood,,beans;juice;sugar,,,single foods\n"
                 "part,,sugar;beans;juice,,,single foods\n"
                 "form,,beans flour,,411,bean flour is dried beans ground\n"
                 "form,,juice blend,,*,a blend of unstated make-up\n",
        "rules.csv", plain, "words.csv");
    const UsdaAllergenRules::Decision flour = rules.Decide("1600", "Beans, flour");
    EXPECT_TRUE(flour.decided);
    EXPECT_EQ(flour.allergens, std::set<int>{Sulphites});
    EXPECT_NE(flour.reason.find("dried beans ground"), std::string::npos) << flour.reason;
    EXPECT_EQ(rules.Decide("1600", "Beans").allergens, std::set<int>{});
    const UsdaAllergenRules::Decision blend = rules.Decide("1400", "Juice, blend");
    EXPECT_FALSE(blend.decided);
    EXPECT_NE(blend.reason.find("unstated make-up"), std::string::npos) << blend.reason;
    // Named by an ingredient of the recipe SR28 gives.
    const UsdaAllergenRules::Decision recipe =
        rules.Decide("1600", "Beans, juice", "Recipe:  Beans, 50%; juice blend, 50%");
    EXPECT_FALSE(recipe.decided) << recipe.reason;
    const UsdaAllergenRules::Decision plainRecipe =
        rules.Decide("1600", "Beans, juice", "Recipe:  Beans, 50%; juice, 50%");
    EXPECT_TRUE(plainRecipe.decided) << plainRecipe.reason;
    EXPECT_EQ(plainRecipe.allergens, std::set<int>{});

    for (const auto& [row, says] : std::vector<std::pair<std::string, std::string>>{
             {"form,,,,411,no words", "a form rule needs words"},
             {"form,,bean flour,,,brings nothing", "a form rule needs words and what its carrier brings"}}) {
        try {
            UsdaAllergenRules::Parse(header + row + "\n", "rules.csv", plain, "words.csv");
            ADD_FAILURE() << row << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("rules.csv line 2: " + says), std::string::npos) << e.what();
        }
    }
}

// Every rule that decides a food holds none of some allergens says why for
// all thirteen groups, not for the eight major ones of US labels only: the
// other five (sesame, mustard, sulphites, molluscs, gluten) are declared in
// Canada and Mexico from the same rows.
TEST(UsdaAllergenRules, AReasonThatDecidesNoneSpeaksOfAllThirteen)
{
    const std::vector<CsvRecord> records =
        ParseCsv(ReadTextFile(DataDirectory() / "refdata" / UsdaAllergenRules::kFileName));
    ASSERT_GT(records.size(), 1u);
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::vector<CsvField>& fields = records[r].fields;
        ASSERT_EQ(fields.size(), 6u) << "line " << records[r].line;
        if (fields[0].text != "food" || fields[4].text == "*")
            continue;
        std::string reason = fields[5].text;
        std::transform(reason.begin(), reason.end(), reason.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* eightOnly : {"major allergen", "of the eight"})
            EXPECT_EQ(reason.find(eightOnly), std::string::npos)
                << "line " << records[r].line << " decides by \"" << fields[5].text
                << "\", which speaks of \"" << eightOnly << "\" only";
    }
}

// The words that name an added ingredient or a preparation of unstated
// make-up, and the words of make-up the rules keep at all thirteen.
const std::set<std::string> kUnstatedMakeUp = {
    "pickled",    "pickle",      "pickles",  "relish",    "relishes",   "catsup",   "ketchup",
    "kimchi",     "solution",    "enhanced", "marinade",  "marinated",  "brine",    "brined",
    "sauce",      "sauces",      "gravy",    "dressing",  "chutney",    "cocktail", "curry",
    "spiced",     "sauteed",     "candied",  "fermented", "smoked",     "kippered", "imitation",
    "flavored",   "flavoured",   "flavor",   "flavors",   "flavour",    "flavours", "coated",
    "covered",    "breaded",     "stuffed",  "seasoned",  "seasoning",  "dish",     "dishes",
    "mix",        "mixes",       "mixture",  "sandwich",  "sandwiches", "creamer",  "creamers",
    "supplement", "supplements", "souffle",  "pancake",   "pancakes",   "omelet",   "scrambled",
    "prepared",   "recipe",      "homemade", "fried",     "restaurant", "style",    "basted",
    "cured"};

// No word of unstated make-up is a plain word; a phrase that holds one names
// a plain form, each reviewed here ("pan fried" is the food in its own fat,
// "prepared with" joins words that must be plain themselves).
TEST(UsdaAllergenRules, NoWordOfUnstatedMakeUpIsPlain)
{
    const PlainWords& plain = ShippedPlainWords();
    EXPECT_GT(plain.words.size(), 1000u) << "the plain words are read";
    for (const std::string& word : kUnstatedMakeUp)
        EXPECT_EQ(plain.words.count(word), 0u) << word;
    // Preparations of more than one food or of a make-up that varies (a
    // ferment, a paste, a spread, a dish): a rule with its reason decides each.
    for (const char* word :
         {"miso",      "natto",      "tempeh",    "tofu",    "shoyu",      "tamari",    "tahini",   "poi",
          "succotash", "vinegar",    "jams",      "jellies", "marmalade",  "preserves", "custard",  "sake",
          "pasta",     "macaroni",   "spaghetti", "noodles", "vermicelli", "somen",     "couscous", "matzo",
          "phyllo",    "shortening", "bacon",     "broth",   "harvard"})
        EXPECT_EQ(plain.words.count(word), 0u) << word;
    static const std::set<std::string> kReviewedPhrases = {"pan fried",   "stir fried",    "fry shortening",
                                                           "clear fry",   "prepared with", "country style",
                                                           "chunk style", "smooth style",  "mix vegetables"};
    for (const auto& phrase : plain.phrases) {
        std::string text;
        for (const std::string& word : phrase)
            text += (text.empty() ? "" : " ") + word;
        const bool ofMakeUp = std::any_of(phrase.begin(), phrase.end(), [](const std::string& word) {
            return kUnstatedMakeUp.count(word) != 0;
        });
        EXPECT_TRUE(!ofMakeUp || kReviewedPhrases.count(text) != 0) << "\"" << text << "\"";
    }
}

// The normalised form the rules match in: lower-case words between single
// spaces, with a space at each end.
std::string SpacedWords(const std::string& text)
{
    std::string spaced = " ";
    for (const std::string& word : LowerWords(text))
        spaced += word + " ";
    return spaced;
}

// Where the phrase (normalised, without its "*") stands in the spaced words
// at or after from, as [begin, end) of its words; a prefix runs to the end of
// its last word. npos when it does not.
std::pair<std::size_t, std::size_t> FindWords(const std::string& spaced, const std::string& words,
                                              bool prefix, std::size_t from)
{
    const std::string needle = " " + words;
    for (std::size_t at = spaced.find(needle, from); at != std::string::npos;
         at = spaced.find(needle, at + 1)) {
        std::size_t end = at + needle.size();
        if (prefix) {
            while (end < spaced.size() && spaced[end] != ' ')
                ++end;
            return {at + 1, end};
        }
        if (end < spaced.size() && spaced[end] == ' ')
            return {at + 1, end};
    }
    return {std::string::npos, std::string::npos};
}

// A phrase ending in "*" of a rule of UsdaAllergenRules.csv that declares
// something (not "*"), with the rule's groups and the phrases it passes over.
struct PrefixPhrase
{
    std::string label; // "names 404 crab*": the rule's kind and allergens, and the phrase
    std::string words; // normalised, without the "*"
    std::vector<std::string> groups;
    std::vector<std::pair<std::string, bool>> except; // normalised words, prefix
};

std::vector<PrefixPhrase> ShippedPrefixPhrases()
{
    const auto phrase = [](const std::string& text) {
        const bool prefix = !text.empty() && text.back() == '*';
        const std::string spaced = SpacedWords(text);
        return std::pair{spaced.substr(1, spaced.size() - 2), prefix};
    };
    std::vector<PrefixPhrase> found;
    const std::vector<CsvRecord> records =
        ParseCsv(ReadTextFile(DataDirectory() / "refdata" / UsdaAllergenRules::kFileName));
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto field = [&](std::size_t i) { return records[r].fields.at(i).text; };
        if (field(4) == "*" || field(0) == "values")
            continue;
        std::vector<std::pair<std::string, bool>> except;
        std::istringstream exceptText(field(3));
        for (std::string part; std::getline(exceptText, part, ';');)
            except.push_back(phrase(part));
        std::vector<std::string> groups;
        std::istringstream groupText(field(1));
        for (std::string group; groupText >> group;)
            groups.push_back(group);
        std::istringstream wordsText(field(2));
        for (std::string part; std::getline(wordsText, part, ';');) {
            if (part.empty() || part.back() != '*')
                continue;
            found.push_back({field(0) + " " + (field(4).empty() ? "-" : field(4)) + " " + part,
                             phrase(part).first, groups, except});
        }
    }
    return found;
}

// Every word of SR28 a phrase ending in "*" matches where its rule counts it
// (its groups, outside its Except phrases), so that a new match is seen: a
// word that only begins like an allergen's name (crabapples, custard-apple)
// names no allergen, and a fruit, vegetable or cut is never one by a prefix.
TEST(UsdaAllergenRules, EachPrefixOfTheRulesMatchesTheWordsReviewedForIt)
{
    const std::map<std::string, std::set<std::string>> reviewed = {
        {"names 401 milk*", {"milk", "milkfat", "milkshake", "milky"}},
        {"names 401 cheese*", {"cheese", "cheeseburger", "cheesecake", "cheesefurter"}},
        {"names 401 yogurt*", {"yogurt", "yogurts"}},
        {"names 401 casein*", {"caseinate"}},
        {"names 401 custard*", {"custard", "custards"}},
        {"names 402 egg white*", {"egg white"}},
        {"names 402 egg yolk*", {"egg yolk", "egg yolks"}},
        {"names 402 yolk*", {"yolk", "yolks"}},
        {"names 402 meringue*", {"meringue"}},
        {"names 402 custard*", {"custard", "custards"}},
        {"names 402 souffle*", {"souffle"}},
        {"names 403 anchov*", {"anchovy"}},
        {"names 403 sardine*", {"sardine"}},
        {"names 404 crustacean*", {"crustaceans"}},
        {"names 404 shrimp*", {"shrimp"}},
        {"names 404 prawn*", {}},
        {"names 404 lobster*", {"lobster"}},
        {"names 404 langostino*", {}},
        {"names 405 almond*", {"almond", "almonds"}},
        {"names 405 brazilnut*", {"brazilnuts"}},
        {"names 405 brazil nut*", {}},
        {"names 405 cashew*", {"cashew"}},
        {"names 405 chestnut*", {"chestnuts"}},
        {"names 405 coconut*", {"coconut", "coconuts"}},
        {"names 405 filbert*", {"filberts"}},
        {"names 405 hazelnut*", {"hazelnut", "hazelnuts"}},
        {"names 405 macadamia*", {"macadamia"}},
        {"names 405 pecan*", {"pecan", "pecans"}},
        {"names 405 pine nut*", {"pine nuts"}},
        {"names 405 pinenut*", {}},
        {"names 405 pistachio*", {"pistachio"}},
        {"names 405 walnut*", {"walnut", "walnuts"}},
        {"names 405 beechnut*", {"beechnuts"}},
        {"names 405 butternut*", {"butternuts"}},
        {"names 405 hickorynut*", {"hickorynuts"}},
        {"names 405 hickory nut*", {}},
        {"names 405 ginkgo*", {"ginkgo"}},
        {"names 405 praline*", {"praline"}},
        {"names 406 peanut*", {"peanut", "peanuts"}},
        {"names 406 groundnut*", {}},
        {"names 407 413 flour tortilla*", {"flour tortillas"}},
        {"names 407 413 noodle*", {"noodle", "noodleo", "noodles"}},
        {"names 407 413 crouton*", {"croutons"}},
        {"names 407 413 cracker*", {"cracker", "crackers"}},
        {"names 407 413 pancake*", {"pancake", "pancakes"}},
        {"names 407 413 waffle*", {"waffle", "wafflers", "waffles"}},
        {"names 407 413 bagel*", {"bagel", "bagels"}},
        {"names 407 413 muffin*", {"muffin", "muffins"}},
        {"names 407 413 cookie*", {"cookie", "cookies"}},
        {"names 407 413 dumpling*", {"dumpling", "dumplings"}},
        {"names 407 413 wonton*", {"wonton"}},
        {"names 407 413 pretzel*", {"pretzel", "pretzels"}},
        {"names 408 soybean*", {"soybean", "soybeans"}},
        {"names 408 soymilk*", {"soymilk"}},
        {"names 408 soyburger*", {"soyburgers"}},
        {"names 409 sesame*", {"sesame"}},
        {"names 410 mustard*", {"mustard"}},
        {"names 411 sulfite*", {}},
        {"names 411 sulphite*", {}},
        {"names 411 bisulfite*", {}},
        {"names 411 bisulphite*", {}},
        {"names 411 metabisulfite*", {}},
        {"names 411 maraschino*", {"maraschino"}},
        {"names 412 mollus*", {"mollusks"}},
        {"names 412 escargot*", {}},
        {"names 412 periwinkle*", {}},
        {"names 412 geoduck*", {}},
        {"names 412 limpet*", {}},
        {"names 413 barley*", {"barley"}},
        {"names 413 oat*", {"oat", "oatmeal", "oats"}},
        {"food 402 egg white*", {"egg white"}},
        {"food 402 egg yolk*", {"egg yolk"}},
        {"food 402 yolk*", {"yolk"}},
        {"food - shortening*", {"shortening"}},
        {"food 405 almond*", {"almond", "almonds"}},
        {"food 405 brazilnut*", {"brazilnuts"}},
        {"food 405 cashew*", {"cashew"}},
        {"food 405 chestnut*", {"chestnuts"}},
        {"food 405 coconut*", {"coconut", "coconuts"}},
        {"food 405 filbert*", {"filberts"}},
        {"food 405 hazelnut*", {"hazelnuts"}},
        {"food 405 macadamia*", {"macadamia"}},
        {"food 405 pecan*", {"pecans"}},
        {"food 405 pine nut*", {"pine nuts"}},
        {"food 405 pistachio*", {"pistachio"}},
        {"food 405 walnut*", {"walnuts"}},
        {"food 405 beechnut*", {"beechnuts"}},
        {"food 405 butternut*", {"butternuts"}},
        {"food 405 hickorynut*", {"hickorynuts"}},
        {"food 405 ginkgo*", {"ginkgo"}},
        {"food 405 acorn*", {"acorn", "acorns"}},
        {"food - sweetener*", {"sweetener", "sweeteners"}},
        {"part - onion*", {"onion", "onions"}},
        {"carries 411 shrimp*", {"shrimp"}},
        {"carries 411 marmalade*", {"marmalade", "marmalades"}},
        {"carries 411 corn syrup*", {"corn syrup"}},
        {"carries 411 glucose syrup*", {}},
        {"plant 401 402 403 404 412 babyfood vegetable*", {"babyfood vegetable", "babyfood vegetables"}},
        {"plant 401 402 403 404 412 babyfood fruit*", {"babyfood fruit"}},
        {"plant 401 402 403 404 412 babyfood juice*", {"babyfood juice"}},
    };
    std::vector<std::pair<std::string, std::string>> foods; // group, spaced words
    for (const auto& [ndb, food] : Release())
        foods.emplace_back(food.group, SpacedWords(food.description));
    std::map<std::string, std::set<std::string>> matched;
    for (const PrefixPhrase& p : ShippedPrefixPhrases()) {
        std::set<std::string>& words = matched[p.label];
        for (const auto& [group, spacedWords] : foods) {
            if (!p.groups.empty() && std::find(p.groups.begin(), p.groups.end(), group) == p.groups.end())
                continue;
            if (spacedWords.find(" " + p.words) == std::string::npos)
                continue;
            std::string spaced = spacedWords;
            for (const auto& [except, prefix] : p.except) {
                for (auto [begin, end] = FindWords(spaced, except, prefix, 0); begin != std::string::npos;
                     std::tie(begin, end) = FindWords(spaced, except, prefix, end)) {
                    std::replace_if(
                        spaced.begin() + static_cast<std::ptrdiff_t>(begin),
                        spaced.begin() + static_cast<std::ptrdiff_t>(end), [](char c) { return c != ' '; },
                        '~');
                }
            }
            for (auto [begin, end] = FindWords(spaced, p.words, true, 0); begin != std::string::npos;
                 std::tie(begin, end) = FindWords(spaced, p.words, true, end))
                words.insert(spaced.substr(begin, end - begin));
        }
    }
    for (const auto& [label, words] : matched) {
        const auto row = reviewed.find(label);
        if (row == reviewed.end()) {
            ADD_FAILURE() << label << " is not reviewed";
            continue;
        }
        EXPECT_EQ(words, row->second) << label;
    }
    for (const auto& [label, words] : reviewed)
        EXPECT_EQ(matched.count(label), 1u) << label << " is no longer a phrase of the rules";
}

// A word a compound name borrows names what the compound is: the custard-apple
// is a fruit, "cheese-flavor" names cheese, "wheat-free" no wheat. Every
// compound of SR28 (words joined by hyphens) one of whose words names an
// allergen on its own is reviewed here with what it names.
TEST(UsdaAllergenRules, ACompoundNameNamesWhatItIs)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    using Set = std::set<int>;
    const std::map<std::string, Set> reviewed = {
        // Fruits named after a dessert, a shape and a claim name nothing.
        {"custard-apple", Set{}},
        {"fish-shaped", Set{}},
        {"gluten-free", Set{}},
        {"wheat-free", Set{}},
        {"non-soy", Set{}},
        // Foods, flavours and fillings named for a food hold it.
        {"batter-dipped", Set{Wheat, Gluten}},
        {"butter-margarine", Set{Milk}},
        {"cheese-filled", Set{Milk}},
        {"cheese-flavor", Set{Milk}},
        {"coconut-nut", Set{TreeNuts}},
        {"cookie-like", Set{Wheat, Gluten}},
        {"cookie-type", Set{Wheat, Gluten}},
        {"cracked-wheat", Set{Wheat, Gluten}},
        {"cream-type", Set{Milk}},
        {"eggnog-flavor", Set{Milk, Eggs}},
        {"filet-o-fish", Set{Fish}},
        {"malt-o-meal", Set{Gluten}},
        {"margarine-butter", Set{Milk}},
        {"mayonnaise-like", Set{Eggs}},
        {"mayonnaise-type", Set{Eggs}},
        {"milk-fat", Set{Milk}},
        {"mini-muffins", Set{Wheat, Gluten}},
        {"oil-butter", Set{Milk}},
        {"pineapple-coconut", Set{TreeNuts}},
        {"sour-cream", Set{Milk}},
        {"sour-cream-and-onion-flavor", Set{Milk}},
        {"wheat-based", Set{Wheat, Gluten}},
        {"wheat-fuls", Set{Wheat, Gluten}},
        {"whole-wheat", Set{Wheat, Gluten}},
        {"yogurt-covered", Set{Milk}},
    };
    std::map<std::string, Set> found;
    for (const auto& [ndb, food] : Release()) {
        const std::string& text = food.description;
        for (std::size_t at = 0; at < text.size();) {
            const auto isWordCharacter = [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '\'' || c == '-';
            };
            if (!isWordCharacter(text[at])) {
                ++at;
                continue;
            }
            std::size_t end = at;
            while (end < text.size() && isWordCharacter(text[end]))
                ++end;
            std::string compound = text.substr(at, end - at);
            at = end;
            // A hyphen at an end joins nothing ("Gluten- free").
            compound.erase(0, compound.find_first_not_of('-'));
            compound.erase(compound.find_last_not_of('-') + 1);
            std::transform(compound.begin(), compound.end(), compound.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (compound.find('-') == std::string::npos)
                continue;
            const std::vector<std::string> parts = LowerWords(compound);
            if (std::any_of(parts.begin(), parts.end(),
                            [&](const std::string& part) { return !rules.Named(part).empty(); }))
                found[compound] = rules.Named(compound);
        }
    }
    for (const auto& [compound, named] : found) {
        const auto row = reviewed.find(compound);
        if (row == reviewed.end()) {
            std::string groups;
            for (const int group : named)
                groups += " " + std::to_string(group);
            ADD_FAILURE() << compound << " is not reviewed; it names" << groups;
            continue;
        }
        EXPECT_EQ(named, row->second) << compound;
    }
    for (const auto& [compound, named] : reviewed)
        EXPECT_EQ(found.count(compound), 1u) << compound << " is no longer in SR28";
}

// A negated word names nothing: "without X", "no X", "non-X" and "X-free"
// say the food lacks X.
TEST(UsdaAllergenRules, ANegatedWordNamesNoAllergen)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    using Set = std::set<int>;
    const struct
    {
        const char* text;
        Set named;
    } cases[] = {
        {"Nuts, mixed nuts, oil roasted, without peanuts", Set{TreeNuts}},
        {"Nuts, mixed nuts, with peanuts", Set{TreeNuts, Peanuts}},
        {"Bagels, no cheese", Set{Wheat, Gluten}},
        {"Bread, egg-free", Set{Wheat, Gluten}},
        {"Creamer, non-soy", Set{}},
        {"Milk, lactose free", Set{Milk}},
        {"Cookies, peanut butter, without milk", Set{Peanuts, Wheat, Gluten}},
        {"Peanuts", Set{Peanuts}},
        {"Crabapples, raw", Set{}},
        {"Custard-apple, raw", Set{}},
        {"Crackers, fish-shaped", Set{Wheat, Gluten}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules.Named(c.text), c.named) << c.text;
}

// Over the whole release: a food declares fewer than all thirteen only where
// every word of its description is plain (UsdaPlainWords.csv) or a rule with
// words names it (or SR28 gives its recipe), never by a rule for every food
// of its group; and every food a rule decided, rather than the plain words
// alone (a word the plain words lack, a word of make-up or a brand, a carries
// or free rule that changed it), is in the reviewed list
// refdata/UsdaAllergenReview.csv with what it declares and why.
TEST(UsdaAllergenRules, AFoodDeclaresFewerThanThirteenOnlyByPlainWordsOrARuleThatNamesIt)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    const auto ofMakeUp = [&](const std::string& description) {
        const std::vector<std::string> words = LowerWords(description);
        return std::any_of(words.begin(), words.end(),
                           [](const std::string& word) { return kUnstatedMakeUp.count(word) != 0; });
    };
    const auto branded = [&](const std::string& description) {
        for (const std::string& word : Words(description)) {
            const auto capitals =
                std::count_if(word.begin(), word.end(), [](unsigned char c) { return std::isupper(c); });
            const bool small =
                std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::islower(c); });
            if (capitals >= 2 && !small && word != "USDA" && word != "NFS")
                return true;
        }
        return false;
    };
    static const char* const kNames[] = {"Milk",         "Eggs",    "Fish",      "Crustacean Shellfish",
                                         "Tree Nuts",    "Peanuts", "Wheat",     "Soybeans",
                                         "Sesame Seeds", "Mustard", "Sulphites", "Molluscs",
                                         "Gluten"};
    const auto named = [](const std::set<int>& allergens) {
        std::string text;
        for (const int allergen : allergens)
            text += (text.empty() ? "" : "; ") + std::string(kNames[allergen - Milk]);
        return text.empty() ? std::string("none") : text;
    };

    std::map<int, std::pair<std::string, std::string>> reviewed; // NDB: (declares, decided by)
    const std::vector<CsvRecord> review =
        ParseCsv(ReadTextFile(DataDirectory() / "refdata" / "UsdaAllergenReview.csv"));
    ASSERT_FALSE(review.empty());
    ASSERT_EQ(review[0].fields.size(), 5u);
    EXPECT_EQ(review[0].fields[3].text, "Declares");
    for (std::size_t r = 1; r < review.size(); ++r) {
        ASSERT_EQ(review[r].fields.size(), 5u) << "line " << review[r].line;
        reviewed[std::stoi(review[r].fields[0].text)] = {review[r].fields[3].text, review[r].fields[4].text};
    }

    // The names rules' prefixes of one word, and the claims of the free rules
    // ("gluten free"), which take away by their own reason.
    std::vector<std::string> prefixes;
    for (const PrefixPhrase& p : ShippedPrefixPhrases()) {
        if (p.label.rfind("names ", 0) == 0 && p.words.find(' ') == std::string::npos)
            prefixes.push_back(p.words);
    }
    std::set<std::string> claims;
    const std::vector<CsvRecord> ruleRecords =
        ParseCsv(ReadTextFile(DataDirectory() / "refdata" / UsdaAllergenRules::kFileName));
    for (std::size_t r = 1; r < ruleRecords.size(); ++r) {
        if (ruleRecords[r].fields.at(0).text == "free")
            claims.insert(SpacedWords(ruleRecords[r].fields.at(2).text));
    }
    std::set<std::string> cuts;
    for (const CsvRecord& record :
         ParseCsv(ReadTextFile(DataDirectory() / "refdata" / UsdaAllergenRules::kPlainWordsFileName))) {
        if (record.fields.size() > 1 && record.fields[1].text == "cut")
            cuts.insert(SpacedWords(record.fields[0].text));
    }

    std::set<int> found;
    for (const auto& [ndb, food] : Release()) {
        const UsdaAllergenRules::Decision decision = rules.Decide(food.group, food.description, food.recipe);
        const std::vector<std::string> words = Words(food.description);
        // A fruit, a vegetable or a cut is never an allergen by a word that
        // only begins like an allergen's name (crabapples); its plural
        // (soybeans) is the name.
        for (const std::string& word : LowerWords(food.description)) {
            if (food.group != "0900" && food.group != "1100" && cuts.count(" " + word + " ") == 0)
                continue;
            for (const std::string& prefix : prefixes) {
                const std::string ending = word.size() > prefix.size() ? word.substr(prefix.size()) : "";
                EXPECT_FALSE(!ending.empty() && ending != "s" && ending != "es" &&
                             word.rfind(prefix, 0) == 0 && !rules.Named(word).empty())
                    << ndb << " " << food.description << ": \"" << word
                    << "\" names an allergen by the prefix " << prefix;
            }
        }
        // "Without X", "no X", "non-X" and "X-free" neither name X nor take
        // away what the rest holds: the food is decided as it is without them.
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            std::string first = words[i], second = words[i + 1];
            std::transform(first.begin(), first.end(), first.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::transform(second.begin(), second.end(), second.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const bool negation = first == "without" || first == "no" || first == "non";
            const std::string& negated = negation ? second : first;
            if ((!negation && second != "free") || rules.Named(negated).empty() ||
                claims.count(" " + first + " " + second + " ") != 0)
                continue;
            std::string without;
            for (std::size_t w = 0; w < words.size(); ++w) {
                if (w != i && w != i + 1)
                    without += (without.empty() ? "" : ", ") + words[w];
            }
            const UsdaAllergenRules::Decision plain = rules.Decide(food.group, without, food.recipe);
            EXPECT_EQ(decision.decided, plain.decided) << ndb << " " << food.description;
            EXPECT_EQ(decision.allergens, plain.allergens)
                << ndb << " " << food.description << ": \"" << words[i] << " " << words[i + 1]
                << "\" decides what the food declares";
        }
        if (!decision.decided || decision.allergens == kAllThirteen)
            continue;
        const std::string notPlain = FirstWordNotPlain(food.description);
        const bool changedByRule = decision.reason.find(" | ") != std::string::npos;
        if (notPlain.empty() && !ofMakeUp(food.description) && !branded(food.description) && !changedByRule)
            continue;
        found.insert(ndb);
        EXPECT_TRUE(decision.named) << ndb << " " << food.description << " declares "
                                    << named(decision.allergens) << " by a rule for its whole group: \""
                                    << decision.reason << "\" (\"" << notPlain << "\" is no plain word)";
        const auto row = reviewed.find(ndb);
        if (row == reviewed.end()) {
            ADD_FAILURE() << ndb << " " << food.description << " declares " << named(decision.allergens)
                          << " (" << decision.reason << ") and is not in UsdaAllergenReview.csv";
            continue;
        }
        EXPECT_EQ(row->second.first, named(decision.allergens)) << ndb << " " << food.description;
        EXPECT_EQ(row->second.second, decision.reason) << ndb << " " << food.description;
    }
    for (const auto& [ndb, row] : reviewed) {
        EXPECT_EQ(found.count(ndb), 1u) << ndb
                                        << " is in UsdaAllergenReview.csv, but the rules keep all "
                                           "thirteen or its description's plain words alone decide it";
    }
}

// Foods come in batches of statements: the allergen memberships of many foods
// (more than one batch) reach the database after the foods they belong to.
TEST(UsdaAllergenRules, ManyFoodsGetTheirMembershipsAfterTheFoods)
{
    DataFolderCopy data;
    std::filesystem::create_directory(data.Path() / "usda-sr28");
    for (const char* name : {"FD_GROUP.txt", "NUTR_DEF.txt"})
        std::filesystem::copy(DataDirectory() / "usda-sr28" / name, data.Path() / "usda-sr28" / name);
    std::string foods;
    for (int ndb = 9001; ndb <= 9450; ++ndb)
        foods += "~0" + std::to_string(ndb) + "~^~0900~^~Fruit " + std::to_string(ndb) +
                 ", raw~^~~^^^~Y~^^0^^^^^\r\n";
    data.Write("usda-sr28/FOOD_DES.txt", foods);
    data.Write("usda-sr28/WEIGHT.txt", "");
    data.Write("usda-sr28/NUT_DATA.txt", "");

    korvana::test::TestDatabase db(korvana::test::Backend::SQLite);
    _ConnectionPtr connection = db.Connect();
    BuildDatabase(connection, {}, data.Path());
    EXPECT_EQ(Count(connection, L"BaseFoodGroup", L"GroupKey BETWEEN 401 AND 408"), 450 * 8);
}

// The import reads the recipes of FOOTNOTE.txt: mashed potatoes whose recipe
// SR28 gives declare its milk alone, the same food without a footnote keeps
// all eight, and a footnote that is no recipe decides nothing.
TEST(UsdaAllergenRules, TheImportDecidesAFoodOfSeveralFoodsByItsRecipeFootnote)
{
    DataFolderCopy data;
    std::filesystem::create_directory(data.Path() / "usda-sr28");
    for (const char* name : {"FD_GROUP.txt", "NUTR_DEF.txt"})
        std::filesystem::copy(DataDirectory() / "usda-sr28" / name, data.Path() / "usda-sr28" / name);
    std::string foods;
    for (const int ndb : {11657, 11658, 11659})
        foods += "~" + std::to_string(ndb) +
                 "~^~1100~^~Potatoes, mashed, home-prepared, whole milk added~^~~^^^~Y~^^0^^^^^\r\n";
    data.Write("usda-sr28/FOOD_DES.txt", foods);
    data.Write("usda-sr28/FOOTNOTE.txt",
               "~11657~^~01~^~D~^^~Recipe:  Potatoes, 84%; whole milk, 15%; and salt, 1%.~\r\n"
               "~11659~^~01~^~D~^^~Made with potatoes and whole milk.~\r\n");
    data.Write("usda-sr28/WEIGHT.txt", "");
    data.Write("usda-sr28/NUT_DATA.txt", "");

    korvana::test::TestDatabase db(korvana::test::Backend::SQLite);
    _ConnectionPtr connection = db.Connect();
    std::vector<std::string> steps;
    BuildDatabase(
        connection, [&](const std::string& s) { steps.push_back(s); }, data.Path());
    const auto freeOf = [&](int food) {
        return Count(connection, L"BaseFoodGroup",
                     L"PrimaryKey = " + std::to_wstring(food) + L" AND GroupKey BETWEEN 401 AND 408");
    };
    EXPECT_EQ(freeOf(11657), 7) << "declares milk alone";
    EXPECT_EQ(freeOf(11658), 0) << "no recipe: all eight";
    EXPECT_EQ(freeOf(11659), 0) << "no recipe: all eight";
    EXPECT_EQ(CarriedAllergens(connection, 11657), std::vector<int>{Milk});
    EXPECT_EQ(CarriedAllergens(connection, 11658), std::vector<int>(kAllThirteen.begin(), kAllThirteen.end()))
        << "a food of unstated make-up carries the other five as well";
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const std::string& s) {
        return s.find("by their SR28 recipe footnote: 1;") != std::string::npos;
    }));
}

// The import checks a decided food's own values: lactose from 0.5 g per
// 100 g on declares milk, cholesterol in a food of plants what an animal
// ingredient may bring, unless a rule says why the values mislead (a red
// seaweed makes cholesterol itself). Values below the mark add nothing.
TEST(UsdaAllergenRules, TheImportDeclaresWhatAFoodsOwnValuesShow)
{
    DataFolderCopy data;
    std::filesystem::create_directory(data.Path() / "usda-sr28");
    for (const char* name : {"FD_GROUP.txt", "NUTR_DEF.txt"})
        std::filesystem::copy(DataDirectory() / "usda-sr28" / name, data.Path() / "usda-sr28" / name);
    const struct
    {
        int ndb;
        const char* group;
        const char* description;
        const char* lactose;
        const char* cholesterol;
        std::vector<int> carries;
    } cases[] = {
        {11001, "1100", "Peas, green, raw", "1.2", "0", {Milk}},
        {11002, "1100", "Beans, snap, green, raw", "", "5", {Milk, Eggs, Fish, Crustacean, Molluscs}},
        {11003, "1100", "Carrots, raw", "0.4", "0", {}},
        {11004, "1100", "Seaweed, Canadian Cultivated EMI-TSUNOMATA, dry", "", "33", {}},
        {11005, "0900", "Apricots, dried, sulfured, uncooked", "0.5", "", {Milk, Sulphites}},
        {12023, "1200", "Seeds, sesame seeds, whole, dried", "0", "0", {Sesame}},
        {15175, "1500", "Mollusks, squid, mixed species, raw", "", "233", {Molluscs}},
    };
    std::string foods, values;
    for (const auto& c : cases) {
        foods +=
            "~" + std::to_string(c.ndb) + "~^~" + c.group + "~^~" + c.description + "~^~~^^^~Y~^^0^^^^^\r\n";
        for (const auto& [number, value] : {std::pair{"213", c.lactose}, std::pair{"601", c.cholesterol}}) {
            if (*value != '\0')
                values +=
                    "~" + std::to_string(c.ndb) + "~^~" + number + "~^" + value + "^1^^~1~^^^^^^^^^^^^\r\n";
        }
    }
    data.Write("usda-sr28/FOOD_DES.txt", foods);
    data.Write("usda-sr28/WEIGHT.txt", "");
    data.Write("usda-sr28/NUT_DATA.txt", values);

    korvana::test::TestDatabase db(korvana::test::Backend::SQLite);
    _ConnectionPtr connection = db.Connect();
    std::vector<std::string> steps;
    BuildDatabase(
        connection, [&](const std::string& s) { steps.push_back(s); }, data.Path());
    for (const auto& c : cases)
        EXPECT_EQ(CarriedAllergens(connection, c.ndb), c.carries) << c.description;
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const std::string& s) {
        return s.find("with more their own lactose or cholesterol shows: 3)") != std::string::npos;
    }));
}

// Over the whole release, the rules agree with the foods' own values: no
// decided food lists lactose from 0.5 g per 100 g without declaring milk, and
// no food of plants lists cholesterol without declaring what an animal
// ingredient may bring, unless a rule says why.
TEST(UsdaAllergenRules, TheReleasesRulesAgreeWithItsFoodsOwnValues)
{
    const UsdaAllergenRules rules = UsdaAllergenRules::Load(DataDirectory() / "refdata");
    std::map<int, UsdaAllergenRules::Values> listed;
    std::istringstream text(ReadUsdaDataFile(
        std::filesystem::path(korvana::test::SourcePath("/database/usda-sr28")), "NUT_DATA.txt"));
    for (std::string line; std::getline(text, line);) {
        // ~NDB_No~^~Nutr_No~^Nutr_Val^...
        const bool lactose = line.compare(7, 7, "^~213~^") == 0;
        if (!lactose && line.compare(7, 7, "^~601~^") != 0)
            continue;
        const std::size_t end = line.find('^', 14);
        if (end == 14)
            continue;
        const double value = std::stod(line.substr(14, end - 14));
        UsdaAllergenRules::Values& food = listed[std::stoi(line.substr(1, 5))];
        (lactose ? food.lactoseGrams : food.cholesterolMilligrams) = value;
    }
    // The values are read: whole milk lists its lactose, butter its cholesterol.
    ASSERT_EQ(listed.count(kMilk), 1u);
    EXPECT_EQ(listed[kMilk].lactoseGrams, 5.05);
    EXPECT_EQ(listed[kButter].cholesterolMilligrams, 215);

    for (const auto& [ndb, food] : Release()) {
        const auto values = listed.find(ndb);
        if (values == listed.end())
            continue;
        const UsdaAllergenRules::Decision decision =
            rules.Decide(food.group, food.description, food.recipe, values->second);
        std::ostringstream shown;
        for (const int group : decision.byValues)
            shown << " " << group;
        EXPECT_TRUE(decision.byValues.empty())
            << ndb << " " << food.description << " (" << values->second.lactoseGrams << " g lactose, "
            << values->second.cholesterolMilligrams << " mg cholesterol; -1: not listed) shows allergens"
            << shown.str() << " its rule does not declare: \"" << decision.reason << "\"";
    }
}

// A rule the import cannot read stops the build, naming the line.
TEST(UsdaAllergenRules, ARuleThatCannotBeReadNamesItsLine)
{
    const std::string header = "# rules\nKind,FoodGroups,Words,Except,Allergens,Reason\n";
    // Every word of the foods below is plain, so that the rules alone decide.
    const std::string plain =
        "# words\nWord,Class,Reason\nany number,number,x\n"
        "peanut,food,x\nbutter,food,x\nbutternut,food,x\nsquash,food,x\nnuts,food,x\n"
        "mixed,form,x\nnutmeg,food,x\nground,form,x\ncookies,food,x\nwith,connective,x\n"
        "oats,food,x\nusda,grade,x\ncommodity,grade,x\na,connective,x\ngrade,grade,x\n"
        "acme,food,x\npotato,food,x\npancakes,food,x\npeas,food,x\ncream,food,x\n"
        "clams,food,x\ndulse,food,x\nred,food,x\nseaweed,food,x\n";
    const struct
    {
        const char* rule;
        const char* message;
    } cases[] = {
        {"food,0100,,,414,lupin", "line 3: the allergen \"414\" is not a group from 401 to 413"},
        {"food,01,,,401,short", "line 3: the food group \"01\" is not an SR28 group code"},
        {"contains,0100,,,401,x", "line 3: the kind \"contains\" is none of food, names, brand, part, plant, "
                                  "values, carries, form and free"},
        {"carries,0900,,,411,x", "line 3: a carries rule needs words and adds allergens or none, never *"},
        {"carries,0900,dried,,*,x", "line 3: a carries rule needs words and adds allergens or none, never *"},
        {"free,,gluten free,,,x", "line 3: a free rule needs words and the allergens it removes"},
        {"plant,0900,,,,x",
         "line 3: a plant rule needs food groups or words and the allergens an animal ingredient may bring"},
        {"plant,,,,401,x",
         "line 3: a plant rule needs food groups or words and the allergens an animal ingredient may bring"},
        {"values,1100,kelp,,401,x", "line 3: a values rule needs words and no allergens"},
        {"values,1100,,,,x", "line 3: a values rule needs words and no allergens"},
        {"brand,,,usda,401,x", "line 3: a brand rule has no words and keeps all thirteen (*)"},
        {"part,0100,flour,,407,x", "line 3: a part rule needs words and no food group"},
        {"names,,milk,,*,everything", "line 3: a names rule needs words and the allergens they name"},
        {"food,0100,,,401,", "line 3: the rule gives no reason"},
    };
    for (const auto& c : cases) {
        try {
            UsdaAllergenRules::Parse(header + c.rule + "\n", "Rules.csv", plain, "Words.csv");
            ADD_FAILURE() << c.rule << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Rules.csv ") + c.message);
        }
    }
    // Whole words only, "*" for a word's beginning, Except phrases passed over.
    const UsdaAllergenRules rules = UsdaAllergenRules::Parse(
        header + "names,,butter;nut*,peanut butter;nutmeg,401 405,test\nfood,,,,,single\n", "Rules.csv",
        plain, "Words.csv");
    EXPECT_EQ(rules.Decide("0100", "Peanut butter").allergens, std::set<int>{});
    EXPECT_EQ(rules.Decide("0100", "Butternut squash").allergens, std::set<int>{});
    EXPECT_EQ(rules.Decide("0100", "Nuts, mixed").allergens, (std::set<int>{401, 405}));
    EXPECT_EQ(rules.Decide("0100", "Nutmeg, ground").allergens, std::set<int>{});
    EXPECT_EQ(rules.Decide("0100", "Cookies, peanut butter, with butter").allergens,
              (std::set<int>{401, 405}));

    // A word in capitals names a brand, outside the Except phrases; a food a
    // rule keeps at all eight holds what the ingredients of its recipe hold,
    // unless one of them is of unstated make-up or known to no part rule.
    const UsdaAllergenRules made = UsdaAllergenRules::Parse(
        header + "names,,milk*,,401,milk\nbrand,,,usda,*,brand\nfood,,pancake*,,*,dish\nfood,,,,,single\n"
                 "part,,margarine,,*,unstated\npart,,flour,,407,wheat\npart,,potatoes;eggs;milk,,,plain\n",
        "Rules.csv", plain, "Words.csv");
    EXPECT_FALSE(made.Decide("0100", "ACME Oats").decided);
    EXPECT_TRUE(made.Decide("0100", "Oats, USDA Commodity").decided);
    EXPECT_TRUE(made.Decide("0100", "Oats, A grade").decided) << "one capital letter names no brand";
    const std::string recipe = "Recipe:  Potatoes, 80%; whole milk, 15%; and flour, 5%.";
    const UsdaAllergenRules::Decision byRecipe = made.Decide("1100", "Potato pancakes", recipe);
    EXPECT_TRUE(byRecipe.decided);
    EXPECT_EQ(byRecipe.allergens, (std::set<int>{401, 407}))
        << "the milk the names rule finds in an ingredient";
    EXPECT_TRUE(byRecipe.named);
    EXPECT_EQ(UsdaAllergenRules::RecipeIngredients(recipe),
              (std::vector<std::string>{"Potatoes", "whole milk", "flour"}));
    EXPECT_FALSE(made.Decide("1100", "Potato pancakes", "Recipe:  Potatoes, 80%; margarine, 20%.").decided);
    EXPECT_FALSE(made.Decide("1100", "Potato pancakes", "Recipe:  Potatoes, 80%; lard, 20%.").decided)
        << "an ingredient no part rule knows";
    EXPECT_FALSE(made.Decide("1100", "Potato pancakes", "Made with potatoes.").decided) << "not a recipe";
    EXPECT_FALSE(made.Decide("1100", "ACME Potato pancakes").decided);

    // The values of a decided food: lactose shows milk, cholesterol in a food
    // a plant rule names the allergens it lists, unless the food declares one
    // of them already or a values rule names it.
    const UsdaAllergenRules valued = UsdaAllergenRules::Parse(
        header + "food,1100,cream,,401,creamed\nfood,,,,,single\nplant,1100,,,401 402 412,plants\n"
                 "values,1100,red seaweed,,,makes its own\n",
        "Rules.csv", plain, "Words.csv");
    const struct
    {
        const char* group;
        const char* description;
        UsdaAllergenRules::Values values;
        std::set<int> byValues;
    } checks[] = {
        {"1100", "Peas", {0.5, 0}, {Milk}},
        {"1100", "Peas", {0.49, 0}, {}},
        {"1100", "Peas", {-1, 5}, {Milk, Eggs, Molluscs}},
        {"1100", "Peas, cream", {-1, 5}, {}},
        {"1100", "Peas", {-1, 0}, {}},
        {"1500", "Clams", {-1, 40}, {}},
        {"1500", "Clams", {0.6, 40}, {Milk}},
        {"1100", "Dulse, red seaweed", {0.6, 30}, {}},
    };
    for (const auto& c : checks) {
        const UsdaAllergenRules::Decision decision = valued.Decide(c.group, c.description, {}, c.values);
        EXPECT_EQ(decision.byValues, c.byValues) << c.description << " " << c.values.lactoseGrams << " g, "
                                                 << c.values.cholesterolMilligrams << " mg";
        EXPECT_TRUE(std::includes(decision.allergens.begin(), decision.allergens.end(), c.byValues.begin(),
                                  c.byValues.end()))
            << c.description;
    }
}

// A carrier is the ingredient wherever it is named: an ingredient of the
// recipe SR28 gives brings what the carrier brings, as the description would,
// unless the ingredient says the carrier is not there ("raw") or the carrier
// is of another food group; each carrier's reason is said once.
TEST(UsdaAllergenRules, ARecipesIngredientBringsWhatItsCarrierBrings)
{
    const std::string rules = "Kind,FoodGroups,Words,Except,Allergens,Reason\n"
                              "names,,sesame*,,409,sesame\n"
                              "food,1600,hummus,,*,a dish\n"
                              "food,,,,,single\n"
                              "part,,chickpeas;lemon juice;sesame seeds;garlic;dried apricots,,,plain\n"
                              "carries,,lemon juice,raw,411,bottled lemon juice\n"
                              "carries,0900,dried,,411,dried fruit\n";
    const UsdaAllergenRules made =
        UsdaAllergenRules::Parse(rules, "Rules.csv", "Word,Class,Reason\n", "Words.csv");
    const struct
    {
        const char* recipe;
        std::set<int> declares;
        std::size_t reasons; // carriers' reasons after the recipe
    } cases[] = {
        {"Recipe:  Chickpeas, 79%; lemon juice, 10%; sesame seeds, 5%; and garlic, 1%",
         {Sesame, Sulphites},
         1},
        {"Recipe:  Chickpeas, 80%; lemon juice, 10%; and lemon juice, 10%", {Sulphites}, 1},
        {"Recipe:  Chickpeas, 79%; raw lemon juice, 10%; and sesame seeds, 11%", {Sesame}, 0},
        {"Recipe:  Chickpeas, 90%; and dried apricots, 10%", {}, 0}, // dried fruit is of group 0900
        {"Recipe:  Chickpeas, 95%; and garlic, 5%", {}, 0},
    };
    for (const auto& c : cases) {
        const UsdaAllergenRules::Decision decision = made.Decide("1600", "Hummus", c.recipe);
        ASSERT_TRUE(decision.decided) << c.recipe << ": " << decision.reason;
        EXPECT_EQ(decision.allergens, c.declares) << c.recipe;
        std::size_t reasons = 0;
        for (std::size_t at = decision.reason.find(" | "); at != std::string::npos;
             at = decision.reason.find(" | ", at + 1))
            ++reasons;
        EXPECT_EQ(reasons, c.reasons) << decision.reason;
        EXPECT_EQ(decision.reason.find("bottled lemon juice") != std::string::npos, c.reasons == 1)
            << decision.reason;
    }
}

// A rule decides a food only as far as its words are known: each word is a
// plain word, inside a plain phrase, or inside a phrase of the rule that
// decided (or of a carries rule); any other word keeps all thirteen. A
// carries rule adds what such foods commonly hold; a free rule removes what
// the food's claim rules out, from a food of unstated make-up too.
TEST(UsdaAllergenRules, AFoodIsDecidedOnlyAsFarAsItsWordsAreKnown)
{
    const std::string rules = "Kind,FoodGroups,Words,Except,Allergens,Reason\n"
                              "names,,shrimp,,404,crustacean\n"
                              "food,,kimchi,,*,fish sauce\n"
                              "food,1100,brine pack,,,water and salt\n"
                              "food,1800,,,*,baked\n"
                              "food,,,,,single\n"
                              "carries,0900,dried,unsulfured;raisins dried,411,sulphited\n"
                              "free,,gluten free,,413,claim\n";
    const std::string words =
        "Word,Class,Reason\nany number,number,x\ncabbage,food,x\ncorn,food,x\n"
        "canned,form,x\ndried,form,x\napricots,food,x\nraisins,food,x\nunsulfured,form,x\n"
        "shrimp,food,x\nraw,cooking,x\nsalad or cooking,form,x\noil,food,x\nbread,food,x\n";
    const UsdaAllergenRules made = UsdaAllergenRules::Parse(rules, "Rules.csv", words, "Words.csv");
    std::set<int> noGluten = kAllThirteen;
    noGluten.erase(Gluten);
    const struct
    {
        const char* group;
        const char* description;
        std::set<int> declares;
        const char* unknownWord;
    } cases[] = {
        {"1100", "Cabbage, raw", {}, ""},
        {"1500", "Shrimp, raw, 2", {Crustacean}, ""}, // a number is plain
        {"1100", "Cabbage, kimchi", kAllThirteen, ""},
        {"1100", "Cabbage, pickled", kAllThirteen, "pickled"},
        {"1100", "Corn, canned, brine pack", {}, ""},
        {"0900", "Corn, brine pack", kAllThirteen, "brine"}, // the rule is of another group
        {"0400", "Oil, salad or cooking", {}, ""},
        {"0400", "Oil, cooking", kAllThirteen, "cooking"}, // a word of a phrase only there
        {"0900", "Apricots, dried", {Sulphites}, ""},
        {"0900", "Apricots, dried, unsulfured", {}, ""},
        {"0900", "Raisins, dried", {}, ""},
        {"1100", "Corn, dried", {}, ""},
        {"1800", "Bread, gluten free", noGluten, ""},
        {"1100", "Corn, gluten-free", {}, ""},
        {"1100", "Cabbage, pickled, gluten free", noGluten, "pickled"},
    };
    for (const auto& c : cases) {
        const UsdaAllergenRules::Decision decision = made.Decide(c.group, c.description);
        EXPECT_EQ(decision.decided ? decision.allergens : kAllThirteen, c.declares) << c.description;
        EXPECT_EQ(decision.unknownWord, c.unknownWord) << c.description;
    }

    const struct
    {
        const char* words;
        const char* message;
    } broken[] = {
        {"Word,Class\n", "Words.csv: the header is not Word,Class,Reason"},
        {"Word,Class,Reason\nrelish,,x\n",
         "Words.csv line 2: the word \"relish\" gives no class or no reason"},
        {"Word,Class,Reason\nrelish,food,\n",
         "Words.csv line 2: the word \"relish\" gives no class or no reason"},
        {"Word,Class,Reason\nnut*,food,x\n", "Words.csv line 2: \"nut*\" is no word"},
        {"Word,Class,Reason\n--,food,x\n", "Words.csv line 2: \"--\" is no word"},
    };
    for (const auto& c : broken) {
        try {
            UsdaAllergenRules::Parse(rules, "Rules.csv", c.words, "Words.csv");
            ADD_FAILURE() << c.words << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A nutrient whose unit cannot take the SR28 value stops the build, naming both.
TEST(UsdaFoodFiles, AUnitThatCannotBeConvertedStopsTheBuild)
{
    DataFolderCopy data;
    std::filesystem::copy(DataDirectory() / "usda-sr28", data.Path() / "usda-sr28");
    std::string nutrients = ReadTextFile(data.Path() / "refdata" / "UNutrientInfo.csv");
    const std::string fluoride = "51,Fluoride,Fluoride,mg,";
    const auto at = nutrients.find(fluoride);
    ASSERT_NE(at, std::string::npos);
    nutrients.replace(at, fluoride.size(), "51,Fluoride,Fluoride,IU,");
    data.Write("refdata/UNutrientInfo.csv", nutrients);

    korvana::test::TestDatabase db(korvana::test::Backend::SQLite);
    _ConnectionPtr connection = db.Connect();
    try {
        BuildDatabase(connection, {}, data.Path());
        ADD_FAILURE() << "fluoride in IU was accepted";
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("nutrient 51 is in IU, SR28 313 in µg"), std::string::npos)
            << e.what();
    }

    std::filesystem::remove(data.Path() / "usda-sr28" / "NUT_DATA.txt.xz");
    std::filesystem::copy(DataDirectory() / "refdata" / "UNutrientInfo.csv", data.Path() / "refdata",
                          std::filesystem::copy_options::overwrite_existing);
    korvana::test::TestDatabase db2(korvana::test::Backend::SQLite);
    try {
        BuildDatabase(db2.Connect(), {}, data.Path());
        ADD_FAILURE() << "built without nutrient values";
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("NUT_DATA.txt"), std::string::npos) << e.what();
    }
}

} // namespace

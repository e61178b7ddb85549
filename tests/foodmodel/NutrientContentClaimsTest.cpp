// Nutrient content claims: the evaluation against the US claim rules, the
// claim levels and offered wordings, the texts, and storage on both backends.

#include "foodmodel/claims/NutrientContentClaims.h"
#include "database/ReferenceData.h"
#include "database/SchemaCatalogue.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/claims/NutrientContentClaimGroups.h"
#include "foundation/dataaccess/Fields.h"
#include "refdata/lookups/ClaimLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

using foodmodel_test::CTestFood;
using korvana::test::SchemaTest;

namespace {

using Values = std::map<int, double>;

// A food whose values are exactly the ones given; any other value is missing.
class CClaimFood : public CTestFood
{
public:
    explicit CClaimFood(std::map<int, double> values = {}, int key = 2'000'001, int dataType = 1)
        : CTestFood(key, 1, dataType), values(std::move(values))
    {
    }
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override
    {
        lastFlags = request.GetFlags();
        const auto it = values.find(nutrientKey);
        return it == values.end() ? -1.0 : it->second;
    }
    int LoadFromDB(const CMeasuredQuantity&, _ConnectionPtr, std::string&, CIProgressDisplay*) override
    {
        values = loadedValues;
        SetName("Reference pie");
        return 0;
    }

    std::map<int, double> values;
    int lastFlags = -1;
    static inline std::map<int, double> loadedValues;
    static inline int madeYieldKey = 0;
};

std::set<int> FlagsSet(const CClaimFlags& flags)
{
    std::set<int> set;
    for (int level = 0; level <= 9; ++level) {
        if (flags.Get(level))
            set.insert(level);
    }
    return set;
}

struct EvaluationCase
{
    const char* what;
    std::map<int, double> values;
    bool specialProcessing;
    int nutrient;
    int code;
    std::set<int> flags;
};

TEST(NutrientContentClaims, EvaluationWithoutReferenceFollowsTheClaimRules)
{
    const std::vector<EvaluationCase> cases = {
        {"4.9 kcal is calorie free", {{0, 4.9}}, false, 0, 2, {1, 2}},
        {"special processing: no free or low", {{0, 4.9}}, true, 0, 0, {}},
        {"40 kcal exactly is low", {{0, 40}}, false, 0, 52, {2}},
        {"41 kcal: nothing without a reference", {{0, 41}, {1004, 10}, {17, 1}}, false, 0, 0, {}},
        {"fat 0.5 g is not free but low", {{17, 0.5}}, false, 17, 52, {2}},
        {"fat 0.49 g is free", {{17, 0.49}}, false, 17, 2, {1, 2}},
        {"fat 3.01 g is not low", {{17, 3.01}}, false, 17, 0, {}},
        {"missing fat claims nothing", {}, false, 17, 0, {}},
        {"special processing: fat 0.4 g claims nothing", {{17, 0.4}}, true, 17, 0, {}},
        {"saturated and trans fat under 0.5 g", {{18, 0.4}, {21, 0.4}, {0, 100}}, false, 18, 2, {1, 2}},
        {"trans fat 0.5 g stops saturated fat free", {{18, 0.4}, {21, 0.5}, {0, 100}}, false, 18, 52, {2}},
        {"low saturated fat: 1 g at 15 % of 60 kcal", {{18, 1}, {21, 0.5}, {0, 60}}, false, 18, 52, {2}},
        {"low saturated fat fails above 15 % of calories", {{18, 1}, {21, 0.5}, {0, 50}}, false, 18, 0, {}},
        {"low saturated fat uses its own calorie value",
         {{18, 1}, {21, 0.5}, {0, 50}, {1005, 7.5}},
         false,
         18,
         52,
         {2}},
        {"saturated fat 1.1 g is not low", {{18, 1.1}, {21, 0}, {0, 500}}, false, 18, 0, {}},
        {"cholesterol free", {{22, 1.9}, {18, 2}}, false, 22, 2, {1, 2}},
        {"cholesterol claims need 2 g saturated fat or less", {{22, 1.9}, {18, 2.1}}, false, 22, 0, {}},
        {"low cholesterol 20 mg", {{22, 20}, {18, 0}}, false, 22, 52, {2}},
        {"sodium 4.9 mg is free", {{60, 4.9}}, false, 60, 2, {1, 2}},
        {"sodium 30 mg is very low", {{60, 30}}, false, 60, 50, {2}},
        {"sodium 35 mg is very low", {{60, 35}}, false, 60, 50, {2}},
        {"sodium 100 mg is low", {{60, 100}}, false, 60, 52, {2}},
        {"sodium 140 mg is low", {{60, 140}}, false, 60, 52, {2}},
        {"sodium 141 mg claims nothing", {{60, 141}}, false, 60, 0, {}},
        {"sugars and sugar alcohol under 0.5 g", {{6, 0.4}, {116, 0.4}}, false, 6, 2, {1, 5}},
        {"sugar alcohol 0.5 g stops sugar free", {{6, 0.4}, {116, 0.5}}, false, 6, 0, {5}},
        {"missing sugars still allow the statements", {}, false, 6, 0, {5}},
        {"vitamin C 12 mg is high", {{37, 12}}, false, 37, 250, {6, 7, 8}},
        {"vitamin C 6 mg is a good source", {{37, 6}}, false, 37, 300, {7, 8}},
        {"vitamin C 5.99 mg claims nothing", {{37, 5.99}}, false, 37, 0, {}},
        {"missing vitamin C claims nothing", {}, false, 37, 0, {}},
    };
    for (const EvaluationCase& c : cases) {
        SCOPED_TRACE(c.what);
        CClaimFood food(c.values);
        CNutrientContentClaims claims;
        claims.SetHasSpecialProcessing(c.specialProcessing);
        CClaimFlags flags;
        EXPECT_EQ(claims.EvaluateClaim(food, c.nutrient, &flags), c.code);
        EXPECT_EQ(FlagsSet(flags), c.flags);
        EXPECT_EQ(claims.EvaluateClaim(food, c.nutrient), c.code); // the flags may be left out
        EXPECT_EQ(food.lastFlags, CNutrientFormatOption::kPlain);  // values without adjustments
    }

    // A nutrient that is not a claim nutrient answers 0 and leaves the flags.
    CClaimFood food(Values{{2, 50}});
    CNutrientContentClaims claims;
    CClaimFlags flags;
    flags.Set(3, true);
    EXPECT_EQ(claims.EvaluateClaim(food, 2, &flags), 0);
    EXPECT_EQ(FlagsSet(flags), (std::set<int>{3}));
}

TEST(NutrientContentClaims, GoodSourceAndHighAreTenAndTwentyPercentOfTheDailyValues)
{
    // The daily values of the US adult label the claim rules refer to.
    const std::map<int, double> dailyValues = {
        {1, 50},    {3, 25},  {58, 3500}, {25, 5000}, {37, 60},  {38, 400}, {41, 30}, {30, 1.5},
        {31, 1.7},  {32, 20}, {34, 2},    {43, 400},  {35, 6},   {36, 300}, {45, 10}, {47, 1000},
        {57, 1000}, {50, 2},  {52, 150},  {53, 18},   {54, 400}, {61, 15}};
    std::set<int> keys;
    for (int i = 0; i < kClaimNutrientCount; ++i)
        keys.insert(GetClaimNutrientKey(i));
    EXPECT_EQ(keys.size(), 28u);
    for (int i = 6; i < kClaimNutrientCount; ++i) {
        const int key = GetClaimNutrientKey(i);
        ASSERT_EQ(dailyValues.count(key), 1u) << key;
        EXPECT_TRUE(IsDailyValueClaimNutrient(key));
    }
    for (int key : {0, 17, 18, 22, 60, 6, 2})
        EXPECT_FALSE(IsDailyValueClaimNutrient(key)) << key;
    EXPECT_EQ(GetClaimNutrientKey(-1), -1);
    EXPECT_EQ(GetClaimNutrientKey(28), -1);

    CNutrientContentClaims claims;
    for (const auto& [key, dv] : dailyValues) {
        SCOPED_TRACE(key);
        const double good = dv * 0.10, high = dv * 0.20;
        CClaimFood food;
        food.values = {{key, high}};
        EXPECT_EQ(claims.EvaluateClaim(food, key), 250);
        food.values = {{key, high * 0.999}};
        EXPECT_EQ(claims.EvaluateClaim(food, key), 300);
        food.values = {{key, good}};
        EXPECT_EQ(claims.EvaluateClaim(food, key), 300);
        food.values = {{key, good * 0.999}};
        EXPECT_EQ(claims.EvaluateClaim(food, key), 0);
    }
}

TEST(NutrientContentClaims, ItemsGroupsAndValidity)
{
    const std::vector<std::pair<int, int>> groups = {
        {0, 2},     {12, 2},    {13, 52},   {59, 52},   {60, 100},  {106, 100},
        {107, 150}, {156, 150}, {157, 200}, {205, 200}, {206, 250}, {252, 250},
        {253, 300}, {302, 300}, {303, 350}, {355, 350}, {356, 0}};
    for (const auto& [code, group] : groups)
        EXPECT_EQ(GetClaimGroupKey(code), group) << code;

    EXPECT_FALSE(CNutrientContentClaimItem().IsValid());
    EXPECT_TRUE(CNutrientContentClaimItem(17, false, 0, -1).IsValid());
    EXPECT_TRUE(CNutrientContentClaimItem(17, true, 355, 0).IsValid());
    EXPECT_FALSE(CNutrientContentClaimItem(17, true, 0, -1).IsValid());
    EXPECT_FALSE(CNutrientContentClaimItem(17, false, 356, -1).IsValid());
    EXPECT_FALSE(CNutrientContentClaimItem(17, false, -2, -1).IsValid());
    EXPECT_FALSE(CNutrientContentClaimItem(17, false, 0, -0.5).IsValid());

    CNutrientContentClaims claims;
    CNutrientContentClaimItem item(5, true, 9, 9);
    EXPECT_FALSE(claims.GetClaimItem(17, item));
    EXPECT_EQ(item, CNutrientContentClaimItem());
    claims.SetShowClaim(17, true);  // a nutrient without an item gets one
    EXPECT_FALSE(claims.IsValid()); // shown without a code
    claims.SetContentClaimId(17, 52);
    EXPECT_TRUE(claims.IsValid());
    ASSERT_TRUE(claims.GetClaimItem(17, item));
    EXPECT_EQ(item, CNutrientContentClaimItem(17, true, 52, -1));
    EXPECT_EQ(claims.GetContentClaimId(60), 0);
    EXPECT_EQ(claims.GetReferenceAmount(22), -1.0);
    claims.SetReferenceRecipeKey(0);
    EXPECT_FALSE(claims.IsValid());
    claims.SetReferenceRecipeKey(2'000'050);
    EXPECT_TRUE(claims.IsValid());

    CNutrientContentClaims copy;
    copy.CopyFrom(claims);
    EXPECT_EQ(copy.GetClaimItems(), claims.GetClaimItems());
    EXPECT_EQ(copy.GetReferenceRecipeKey(), 2'000'050);

    // The evaluation fills only the nutrients without an item.
    CClaimFood food(Values{{17, 0.2}, {60, 30}});
    CNutrientContentClaims evaluated;
    evaluated.SetContentClaimId(60, 52);
    evaluated.EvaluateAllClaims(food);
    EXPECT_EQ(evaluated.GetClaimItems().size(), 28u);
    EXPECT_TRUE(evaluated.IsValid());
    ASSERT_TRUE(evaluated.GetClaimItem(17, item));
    EXPECT_EQ(item, CNutrientContentClaimItem(17, false, 2, -1));
    EXPECT_EQ(evaluated.GetContentClaimId(60), 52);
}

TEST(NutrientContentClaims, LevelsAndOfferedCodes)
{
    struct LevelCase
    {
        int code, nutrient, level;
    };
    const std::vector<LevelCase> levels = {
        {53, 0, 2},   {53, 18, 0},  {6, 17, 0},   {6, 18, 1},   {12, 6, 1},   {12, 0, 0},
        {9, 17, 1},   {59, 17, 2},  {58, 17, 0},  {103, 0, 3},  {103, 17, 0}, {150, 0, 4},
        {151, 0, 0},  {156, 60, 4}, {152, 60, 0}, {155, 60, 0}, {201, 60, 5}, {204, 60, 0},
        {204, 6, 5},  {50, 60, 2},  {53, 60, 0},  {11, 60, 1},  {250, 37, 6}, {302, 37, 7},
        {355, 37, 8}, {250, 0, 0},  {58, 37, 2},  {0, 37, 0},   {7, 2, 1},    {400, 2, 0}};
    for (const LevelCase& c : levels)
        EXPECT_EQ(CNutrientContentClaimGroups::GetClaimLevel(c.code, c.nutrient), c.level)
            << c.code << " for " << c.nutrient;

    const auto offered = [](CClaimFood& food, int level, int nutrient) {
        CNutrientContentClaims claims;
        CLongVector codes;
        const bool any = CNutrientContentClaimGroups::GetClaimCodes(food, claims, level, nutrient, codes);
        std::vector<int> list;
        for (int i = 0; i < codes.GetCount(); ++i)
            list.push_back(codes.GetAt(i));
        EXPECT_EQ(any, !list.empty());
        return list;
    };
    CClaimFood sodium20(Values{{60, 20}});
    CClaimFood sodium100(Values{{60, 100}});
    EXPECT_EQ(offered(sodium20, 2, 60), (std::vector<int>{52, 57, 54, 55, 50, 51}));
    EXPECT_EQ(offered(sodium100, 2, 60), (std::vector<int>{52, 57, 54, 55}));
    EXPECT_EQ(offered(sodium100, 1, 17), (std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Without a reference the 50 % sodium test fails: no 156.
    EXPECT_EQ(offered(sodium100, 4, 60), (std::vector<int>{151, 154}));
    EXPECT_EQ(offered(sodium100, 5, 60), (std::vector<int>{152, 155, 201, 202, 203}));
    EXPECT_EQ(offered(sodium100, 3, 6), (std::vector<int>{100, 101, 102, 106, 104, 105}));
    EXPECT_EQ(offered(sodium100, 8, 37), (std::vector<int>{350, 351, 352, 353, 354, 355}));
    EXPECT_TRUE(offered(sodium100, 6, 0).empty());
    EXPECT_TRUE(offered(sodium100, 7, 2).empty());
    EXPECT_TRUE(offered(sodium100, 9, 60).empty());

    // The list is appended to.
    CNutrientContentClaims claims;
    CLongVector codes;
    codes.Add(7);
    EXPECT_TRUE(CNutrientContentClaimGroups::GetClaimCodes(sodium100, claims, 6, 0, codes));
    EXPECT_EQ(codes.GetCount(), 1);
}

// Claims with the shipped wordings, names and further information, and a
// reference recipe stored in the database.
class ClaimStorage : public SchemaTest
{
protected:
    static constexpr int kRecipe = 2'000'040;
    static constexpr int kReference = 2'000'050;

    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped())
            return;
        const std::filesystem::path data = korvana::test::SourcePath("/database");
        const auto schema =
            korvana::db::SchemaCatalogue::FromScript(korvana::db::ReadTextFile(data / "schema.sql"));
        for (const char* table :
             {"UNutrientInfo", "UClaimNutrientInfo", "UNutrientContentClaim", "UClaimOtherInfo"})
            korvana::db::LoadReferenceTable(conn_, schema, data / "refdata", table);
        std::string error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadClaimNutrientsList(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadClaimsList(conn_, error)) << error;
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, 'Pie', 2)",
                       {ado::Variant::FromI4(kRecipe)});
        conn_->Execute(
            L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, 'Reference pie', 2)",
            {ado::Variant::FromI4(kReference)});
        previousKind_ = CBaseFoodInterfaceFactory::RegisterKind(
            2, [](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
                CClaimFood::madeYieldKey = key.GetYieldKey();
                return std::make_unique<CClaimFood>(std::map<int, double>{}, key.GetKey(), 2);
            });
        CClaimFood::loadedValues = {{0, 200}, {17, 10}, {18, 4}, {22, 40}, {60, 400}, {6, 20}, {37, 30}};
    }
    void TearDown() override
    {
        if (!IsSkipped())
            CBaseFoodInterfaceFactory::RegisterKind(2, previousKind_);
        CClaimFood::loadedValues.clear();
        vdk::testing::ClearClaimLists();
        vdk::ClearNutrientInfoList();
        SchemaTest::TearDown();
    }

    long CountRows()
    {
        _RecordsetPtr rs =
            conn_->Query(L"SELECT COUNT(*) AS n FROM BaseFoodContentClaim WHERE PrimaryKey = ?",
                         {ado::Variant::FromI4(kRecipe)});
        double n = 0;
        rs->GetValue(L"n").ToDouble(n);
        return static_cast<long>(n);
    }

    CBaseFoodInterfaceFactory::KindConstructor previousKind_;
};

TEST_P(ClaimStorage, ComparativeClaimsAgainstTheReferenceRecipe)
{
    CNutrientContentClaims claims;
    claims.SetReferenceRecipeKey(kReference);
    std::string error;
    ASSERT_TRUE(claims.LoadReferenceRecipe(conn_, error, nullptr)) << error;
    EXPECT_EQ(claims.GetReferenceRecipeName(), "Reference pie");
    EXPECT_EQ(CClaimFood::madeYieldKey, 1); // loaded as its first yield
    EXPECT_EQ(claims.GetClaimReferenceValue(60), 400);
    EXPECT_EQ(claims.GetClaimReferenceValue(2), 0); // not a claim nutrient of the reference

    const std::vector<EvaluationCase> cases = {
        {"150 kcal is 25 % fewer: reduced", {{0, 150}, {1004, 90}, {17, 10}}, false, 0, 100, {3}},
        {"151 kcal is not reduced", {{0, 151}, {1004, 90}, {17, 10}}, false, 0, 0, {}},
        {"132 kcal: light by calories (0.66 of the reference)",
         {{0, 132}, {1004, 45}, {17, 5.1}},
         false,
         0,
         100,
         {3, 4}},
        {"133 kcal: not light (the factor is 0.66, not two thirds)",
         {{0, 133}, {1004, 45}, {17, 5.1}},
         false,
         0,
         100,
         {3}},
        {"half the fat: light fat, reduced first", {{0, 150}, {1004, 45}, {17, 5}}, false, 17, 100, {3, 4}},
        {"fat calories half or more: light needs half the fat",
         {{0, 100}, {1004, 50}, {17, 5.5}},
         false,
         17,
         100,
         {3}},
        {"sodium 200 mg: reduced, and 50 % less", {{60, 200}}, false, 60, 100, {3, 4}},
        {"sodium 150 mg with 40 kcal and 3 g fat: light in sodium",
         {{60, 150}, {0, 40}, {17, 3}},
         false,
         60,
         100,
         {3, 4}},
        {"saturated fat 3 g: reduced", {{18, 3}, {21, 1}, {0, 500}}, false, 18, 100, {3}},
        {"cholesterol 30 mg with saturated fat 2 g: reduced", {{22, 30}, {18, 2}}, false, 22, 100, {3}},
        {"sugars 15 g: reduced", {{6, 15}, {116, 0}}, false, 6, 100, {3, 5}},
        {"special processing leaves comparative claims", {{0, 4}, {1004, 0}, {17, 0}}, true, 0, 100, {3, 4}},
    };
    for (const EvaluationCase& c : cases) {
        SCOPED_TRACE(c.what);
        CClaimFood food(c.values);
        claims.SetHasSpecialProcessing(c.specialProcessing);
        CClaimFlags flags;
        EXPECT_EQ(claims.EvaluateClaim(food, c.nutrient, &flags), c.code);
        EXPECT_EQ(FlagsSet(flags), c.flags);
    }
    claims.SetHasSpecialProcessing(false);

    CClaimFood sodium150(Values{{60, 150}});
    CLongVector codes;
    CNutrientContentClaimGroups::GetClaimCodes(sodium150, claims, 4, 60, codes);
    EXPECT_EQ(codes.GetCount(), 3); // 151, 154, then 156 for 50 % less sodium
    EXPECT_EQ(codes.GetAt(2), 156);

    // A reference that cannot be found clears the reference values.
    claims.SetReferenceRecipeKey(2'000'099);
    error.clear();
    EXPECT_FALSE(claims.LoadReferenceRecipe(conn_, error, nullptr));
    EXPECT_EQ(error, "Failed to find reference recipe with key: 2000099");
    EXPECT_EQ(claims.GetClaimReferenceValue(60), -1);
    EXPECT_EQ(claims.EvaluateClaim(sodium150, 60), 0);
    // No reference recipe: every reference value is -1.
    claims.SetReferenceRecipeKey(-1);
    EXPECT_TRUE(claims.LoadReferenceRecipe(conn_, error, nullptr));
    EXPECT_EQ(claims.GetClaimReferenceValue(0), -1);
}

TEST_P(ClaimStorage, ClaimTextsAndDisclosure)
{
    CNutrientContentClaims claims;
    struct TextCase
    {
        int code, nutrient;
        const char* text;
    };
    const std::vector<TextCase> texts = {{2, 17, "Fat Free"},
                                         {2, 0, "Calorie Free"},
                                         {52, 0, "Low Calorie"},
                                         {53, 0, "Few Calories"},
                                         {52, 60, "Low Sodium"},
                                         {50, 60, "Very Low Sodium"},
                                         {9, 17, "Nonfat"},
                                         {156, 60, "Lightly Salted"},
                                         {202, 60, "No Added salt"},
                                         {202, 6, "No Added Sugars"},
                                         {300, 37, "Good Source of Vitamin C"},
                                         {351, 47, "Calcium Fortified"},
                                         {100, 6, "Reduced Sugar"},
                                         {250, 3, "High Fiber"}};
    for (const TextCase& c : texts)
        EXPECT_EQ(claims.BuildClaimText(c.code, c.nutrient), c.text) << c.code << " for " << c.nutrient;

    CClaimFood food(Values{{0, 30}, {17, 13.5}, {18, 4}, {22, 60}, {60, 500}, {37, 12}});
    EXPECT_EQ(claims.GetDisclosureStatement(food),
              "A disclosure statement is required as part of the claim - i.e.\"See nutrition information for "
              "total fat and sodium content\".");
    food.values[17] = 13;
    EXPECT_EQ(claims.GetDisclosureStatement(food),
              "A disclosure statement is required as part of the claim - i.e.\"See nutrition information for "
              "sodium content\".");
    food.values = {{17, 14}, {18, 5}, {22, 61}};
    EXPECT_EQ(claims.GetDisclosureStatement(food),
              "A disclosure statement is required as part of the claim - i.e.\"See nutrition information for "
              "total fat, saturated fat and cholesterol content\".");
    food.values = {{60, 480}};
    EXPECT_EQ(claims.GetDisclosureStatement(food), "");

    // Shown claims that are still met, in claim-nutrient order.
    food.values = {{0, 30}, {37, 12}, {60, 200}, {17, 6}};
    claims.SetContentClaimId(37, 300);
    claims.SetShowClaim(37, true);
    claims.SetContentClaimId(0, 52);
    claims.SetShowClaim(0, true);
    claims.SetContentClaimId(60, 52); // no longer met: 200 mg
    claims.SetShowClaim(60, true);
    claims.SetContentClaimId(17, 6); // offered for fat, but of no level: never met
    claims.SetShowClaim(17, true);
    claims.SetContentClaimId(1, 300); // not shown
    EXPECT_TRUE(claims.IsClaimStillMet(food, 37));
    EXPECT_FALSE(claims.IsClaimStillMet(food, 60));
    EXPECT_FALSE(claims.IsClaimStillMet(food, 17));
    EXPECT_FALSE(claims.IsClaimStillMet(food, 22)); // no claim stored
    EXPECT_EQ(claims.GetNutrientContentClaimsText(food),
              "Calories: Low Calorie\r\nVitamin C: Good Source of Vitamin C\r\n");
    EXPECT_EQ(claims.GetContentClaimText(37), "Good Source of");

    std::string text, error;
    ASSERT_EQ(CNutrientContentClaims::LoadClaimOtherInfo(conn_, 0, 52, 1, text, error), 0) << error;
    EXPECT_EQ(text.rfind("Low calorie: 40 calories or less", 0), 0u) << text;
    ASSERT_EQ(CNutrientContentClaims::LoadClaimOtherInfo(conn_, 0, 52, 0, text, error), 0) << error;
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u) << text;
    ASSERT_EQ(CNutrientContentClaims::LoadClaimOtherInfo(conn_, 37, 350, 1, text, error), 0) << error;
    EXPECT_NE(text.find("10 percent of the Daily Value more"), std::string::npos) << text;
    ASSERT_EQ(CNutrientContentClaims::LoadClaimOtherInfo(conn_, 2, 52, 1, text, error), 0) << error;
    EXPECT_EQ(text, "");
}

TEST_P(ClaimStorage, SaveWritesOnlyTheUsersChoicesAndLoadDropsInvalidRows)
{
    CClaimFood recipe(Values{{0, 30}, {17, 2}, {60, 200}, {37, 12}}, kRecipe, 2);
    CNutrientContentClaims claims;
    claims.SetReferenceRecipeKey(kReference);
    std::string error;
    ASSERT_TRUE(claims.LoadReferenceRecipe(conn_, error, nullptr)) << error;
    claims.EvaluateAllClaims(recipe);
    ASSERT_EQ(claims.SaveClaims(recipe, conn_, error), 0) << error;
    EXPECT_EQ(CountRows(), 0); // every item equals the evaluation

    claims.SetShowClaim(37, true);      // shown: stored
    claims.SetContentClaimId(17, 57);   // another wording than the evaluation: stored
    claims.SetReferenceAmount(60, 380); // a frozen reference amount: stored
    claims.SetContentClaimId(0, 52);    // what the evaluation gives: not stored
    ASSERT_EQ(claims.SaveClaims(recipe, conn_, error), 0) << error;
    EXPECT_EQ(CountRows(), 3);
    ASSERT_EQ(claims.SaveClaims(recipe, conn_, error), 0) << error; // rewritten, not added to
    EXPECT_EQ(CountRows(), 3);

    for (const wchar_t* row : {L"INSERT INTO BaseFoodContentClaim (PrimaryKey, NutrientKey, ShowClaim, "
                               L"ContentClaimId, ReferenceAmount) VALUES (?, 22, FALSE, 400, -1)",
                               L"INSERT INTO BaseFoodContentClaim (PrimaryKey, NutrientKey, ShowClaim, "
                               L"ContentClaimId, ReferenceAmount) VALUES (?, 18, TRUE, 0, -1)"})
        conn_->Execute(row, {ado::Variant::FromI4(kRecipe)});

    CNutrientContentClaims loaded;
    loaded.SetReferenceRecipeKey(kReference);
    loaded.SetShowClaim(1, true); // replaced by the load
    ASSERT_EQ(loaded.LoadClaims(recipe, conn_, error, nullptr), 0) << error;
    EXPECT_EQ(loaded.GetClaimItems().size(), 3u);
    CNutrientContentClaimItem item;
    ASSERT_TRUE(loaded.GetClaimItem(37, item));
    EXPECT_EQ(item, CNutrientContentClaimItem(37, true, 250, 30));
    ASSERT_TRUE(loaded.GetClaimItem(17, item));
    EXPECT_EQ(item.GetContentClaimId(), 57);
    ASSERT_TRUE(loaded.GetClaimItem(60, item));
    EXPECT_EQ(item.GetReferenceAmount(), 380);
    EXPECT_EQ(loaded.GetReferenceAmount(60), 380);
    EXPECT_EQ(loaded.GetReferenceAmount(22), 40); // the reference's value, no item
    EXPECT_FALSE(loaded.GetClaimItem(22, item));
    EXPECT_FALSE(loaded.GetClaimItem(18, item));
    EXPECT_EQ(loaded.GetClaimReferenceValue(0), 200);

    // A missing reference recipe does not fail the load; its message stays.
    loaded.SetReferenceRecipeKey(2'000'099);
    error.clear();
    EXPECT_EQ(loaded.LoadClaims(recipe, conn_, error, nullptr), 0);
    EXPECT_EQ(error, "Failed to find reference recipe with key: 2000099");
    EXPECT_EQ(loaded.GetClaimItems().size(), 3u);

    conn_->Execute(L"DROP TABLE BaseFoodContentClaim");
    error.clear();
    EXPECT_EQ(claims.SaveClaims(recipe, conn_, error), 1);
    EXPECT_NE(error.find(" CNutrientContentClaims::SaveClaims "), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(loaded.LoadClaims(recipe, conn_, error, nullptr), 1);
    EXPECT_NE(error.find(" CNutrientContentClaims::LoadClaims "), std::string::npos) << error;
}

KORVANA_ON_BOTH_BACKENDS(ClaimStorage);

} // namespace

/*
 * Turns a food's nutrient values into claim codes and level flags by running an ordered list of
 * tests per nutrient, then keeps, prints and stores the resulting items. Almost everything passes
 * through EvaluateClaim, which reads the food through Value and the comparison recipe through
 * GetClaimReferenceValue; saving, printing and re-checking call it again instead of trusting
 * stored codes. The items and the reference values are two separate maps, and only
 * LoadReferenceRecipe fills the second. The reference key therefore has to be set before
 * LoadClaims or LoadReferenceRecipe runs, and the reference loaded before comparative tests or
 * SaveClaims are relied on.
 */
#include "foodmodel/claims/NutrientContentClaims.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/claims/NutrientContentClaimGroups.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/types/NutrientFormatOption.h"
#include "refdata/lookups/ClaimLists.h"
#include "refdata/lookups/NutrientMap.h"

#include <QString>

#include <vector>

namespace {

constexpr int kCalories = 0;
constexpr int kProtein = 1;
constexpr int kFiber = 3;
constexpr int kSugars = 6;
constexpr int kTotalFat = 17;
constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;
constexpr int kCholesterol = 22;
constexpr int kSodium = 60;
constexpr int kSugarAlcohol = 116;
constexpr int kCaloriesFromFat = 1004;
constexpr int kCaloriesFromSaturatedFat = 1005;
// Used both as the Type filter of the lookup query and in the key given to the food factory, so
// the row that is checked and the recipe that is loaded are of the same kind.
constexpr int kRecipeDataType = 2;
// Every food has yield 1; the reference is compared as that yield.
constexpr int kFirstYield = 1;

// The order is the order of the printed claim lines and of GetClaimNutrientKey. The first six have
// their own cases in EvaluateClaim; the others fall to its default case and need a row in
// kThresholds. Keep the length equal to kClaimNutrientCount: with too few entries the rest of the
// array is zero-filled, and 0 is the key of calories.
constexpr std::array<int, kClaimNutrientCount> kClaimNutrients = {kCalories,
                                                                  kTotalFat,
                                                                  kSaturatedFat,
                                                                  kCholesterol,
                                                                  kSodium,
                                                                  kSugars,
                                                                  kProtein,
                                                                  kFiber,
                                                                  58,
                                                                  25,
                                                                  37,
                                                                  38,
                                                                  41,
                                                                  30,
                                                                  31,
                                                                  32,
                                                                  34,
                                                                  43,
                                                                  35,
                                                                  36,
                                                                  45,
                                                                  47,
                                                                  57,
                                                                  50,
                                                                  52,
                                                                  53,
                                                                  54,
                                                                  61};

// Good source and high: 10 % and 20 % of the daily values of the US adult
// label (the regulation's reference values), as fixed amounts.
struct Threshold
{
    int key;
    double goodSource;
    double high;
};
// In each row high is twice goodSource, so a food that reaches high also reaches good source. A
// nutrient handled by the default case of EvaluateClaim but without a row here would qualify for
// nothing.
constexpr Threshold kThresholds[] = {
    {1, 5, 10},     {3, 2.5, 5},    {25, 500, 1000}, {30, 0.15, 0.3}, {31, 0.17, 0.34}, {32, 2, 4},
    {34, 0.2, 0.4}, {35, 0.6, 1.2}, {36, 30, 60},    {37, 6, 12},     {38, 40, 80},     {43, 40, 80},
    {54, 40, 80},   {41, 3, 6},     {45, 1, 2},      {47, 100, 200},  {57, 100, 200},   {50, 0.2, 0.4},
    {52, 15, 30},   {53, 1.8, 3.6}, {58, 350, 700},  {61, 1.5, 3}};

// The pointer leads into the constant table, so it stays valid and must not be freed. Null means
// the nutrient has no daily-value claims, which IsDailyValueClaimNutrient uses as its answer.
const Threshold* FindThreshold(int key)
{
    for (const Threshold& t : kThresholds) {
        if (t.key == key)
            return &t;
    }
    return nullptr;
}

// The food's value for its default amount, plain (no yield, no losses).
double Value(CBaseFoodInterface& food, int nutrientKey)
{
    // Every test and every reference value uses this same request, so the food and the reference
    // are compared on the same basis, each for its own default measure.
    CNutrientFormatOption request(1.0, food.GetDefaultMeasureKey(), CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    return food.GetNutrientValue(nutrientKey, request);
}

// One claim test: the code it gives (0 for a test that only sets a flag) and
// the level flag it sets.
struct Test
{
    // Several tests may share one level, as 50 and 52 do for sodium, so the code and the level are
    // kept apart.
    int code;
    int level;
    bool passes;
};

// Goes through QString so that letters outside ASCII are lowered too, which a byte-by-byte
// conversion of UTF-8 text would not do.
std::string Lower(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace

int GetClaimNutrientKey(int index)
{
    if (index < 0 || index >= kClaimNutrientCount)
        return -1;
    return kClaimNutrients[static_cast<std::size_t>(index)];
}

bool IsClaimNutrient(int nutrientKey)
{
    for (int key : kClaimNutrients) {
        if (key == nutrientKey)
            return true;
    }
    return false;
}

bool IsDailyValueClaimNutrient(int nutrientKey)
{
    return FindThreshold(nutrientKey) != nullptr;
}

// The limits are the last code of each group and are tested in rising order, so 59 gives 52 while
// 60 gives 100. There is no lower limit: code 0, meaning no claim, also gives group 2.
int GetClaimGroupKey(int code)
{
    if (code <= 12)
        return 2;
    if (code <= 59)
        return 52;
    if (code <= 106)
        return 100;
    if (code <= 156)
        return 150;
    if (code <= 205)
        return 200;
    if (code <= 252)
        return 250;
    if (code <= 302)
        return 300;
    if (code <= 355)
        return 350;
    return 0;
}

bool CNutrientContentClaimItem::IsValid() const
{
    if (m_nutrientKey < 0)
        return false;
    if (m_showClaim && m_contentClaimId == 0)
        return false;
    // Exactly -1 is the marker for no reference and is let through; another negative such as -0.5
    // makes the item invalid.
    if (m_referenceAmount != -1.0 && m_referenceAmount < 0)
        return false;
    return m_contentClaimId >= 0 && m_contentClaimId <= 355;
}

// --- reference values ---------------------------------------------------

void CNutrientContentClaims::ClearReferenceValues()
{
    m_referenceValues.clear();
    for (int key : kClaimNutrients)
        m_referenceValues[key] = -1.0;
}

bool CNutrientContentClaims::LoadReferenceRecipe(_ConnectionPtr connection, std::string& error,
                                                 CIProgressDisplay* progress)
{
    if (m_referenceKey == -1) {
        ClearReferenceValues();
        return true;
    }
    // Shared exit for failures. It appends to the caller's text, resets the values and returns
    // false, so both the lambda below and the method itself can return its result directly.
    const auto fail = [&](const std::string& text) {
        error += text;
        ClearReferenceValues();
        return false;
    };
    if (!connection)
        return fail("Failed to open connection to database");
    std::unique_ptr<CBaseFoodInterface> recipe;
    std::string cause;
    // Two kinds of failure come back. An empty result means the work was broken off and the reason
    // is in cause, still to be reported; a false result means fail has already run inside, so it
    // must not be reported twice.
    const auto looked = CPersist::detail::Attempt(cause, "Unknown error. ", [&] {
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
            connection, L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey = ? AND Type = ?",
            {ado::Variant::FromI4(static_cast<std::int32_t>(m_referenceKey)),
             ado::Variant::FromI4(kRecipeDataType)});
        const long found = rs ? rs->GetRecordCount() : 0;
        if (found == 0)
            return fail("Failed to find reference recipe with key: " + std::to_string(m_referenceKey));
        if (found > 1)
            return fail("There are multiple reference recipes with key: " + std::to_string(m_referenceKey));
        CBaseFoodInterfaceFactory factory;
        // Starts as a failure, so the load counts as good only when the factory sets it to 0 and
        // also returns a recipe.
        int status = 1;
        recipe = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(m_referenceKey), kFirstYield, kRecipeDataType), false, connection,
            status, progress);
        if (!recipe || status != 0)
            return fail(factory.GetErrorText());
        return true;
    });
    if (!looked)
        return fail(cause + TraceADOErrors(connection));
    if (!*looked)
        return false;
    // Only the name and the numbers are kept; the loaded recipe is released on return. Later
    // changes to that recipe are not seen until this method runs again.
    m_referenceName = recipe->GetName();
    m_referenceValues.clear();
    for (int key : kClaimNutrients)
        m_referenceValues[key] = Value(*recipe, key);
    return true;
}

// The key is tested before the map, so setting the key to -1 switches off comparisons at once,
// whatever values are still held. Changing to another key does not reload anything.
double CNutrientContentClaims::GetClaimReferenceValue(int nutrientKey) const
{
    if (m_referenceKey == -1)
        return -1.0;
    const auto it = m_referenceValues.find(nutrientKey);
    return it == m_referenceValues.end() ? 0.0 : it->second;
}

// An item that exists wins even when its amount is -1; the current reference value is used only
// when there is no item.
double CNutrientContentClaims::GetReferenceAmount(int nutrientKey) const
{
    const auto it = m_claims.find(nutrientKey);
    return it != m_claims.end() ? it->second.GetReferenceAmount() : GetClaimReferenceValue(nutrientKey);
}

// ItemFor creates an item for each nutrient that lacks one, with code 0. EvaluateAllClaims skips
// existing items, so it must run first if those nutrients are to get an evaluated code.
void CNutrientContentClaims::RefreshReferenceAmounts()
{
    for (int key : kClaimNutrients)
        ItemFor(key).SetReferenceAmount(GetClaimReferenceValue(key));
}

// --- evaluation ---------------------------------------------------------

int CNutrientContentClaims::EvaluateClaim(CBaseFoodInterface& food, int nutrientKey, CClaimFlags* flags) const
{
    // Leaves before touching flags, so a caller that passes them should start from a fresh
    // CClaimFlags, as IsClaimStillMet does.
    if (!IsClaimNutrient(nutrientKey))
        return 0;
    const auto v = [&](int key) { return Value(food, key); };
    const auto r = [&](int key) { return GetClaimReferenceValue(key); };
    const bool sp = m_hasSpecialProcessing;
    // Listed in order of preference, because the first passing test with a code decides the
    // answer. Reordering entries changes the codes that are given.
    std::vector<Test> tests;

    switch (nutrientKey) {
    case kCalories: {
        const double cal = v(kCalories), fatCal = v(kCaloriesFromFat), fat = v(kTotalFat);
        bool light = false;
        if (cal >= 0 && fatCal >= 0) {
            const bool fatHalf = r(kTotalFat) != -1 && fat <= 0.5 * r(kTotalFat);
            // When fat gives at least half of the calories, only halving the reference's fat
            // counts as light; below that, a third fewer calories will do as well. With 200
            // calories, 90 of them from fat, and a reference of 320 calories, the food passes
            // since 200 <= 211.2. With 110 from fat it would need the fat halved.
            light =
                fatCal >= 0.5 * cal ? fatHalf : fatHalf || (r(kCalories) != -1 && cal <= 0.66 * r(kCalories));
        }
        tests = {{2, 1, !sp && cal >= 0 && cal < 5},
                 {52, 2, !sp && cal >= 0 && cal <= 40},
                 {100, 3, cal >= 0 && r(kCalories) != -1 && cal <= 0.75 * r(kCalories)},
                 {150, 4, light}};
        break;
    }
    case kTotalFat: {
        const double cal = v(kCalories), fatCal = v(kCaloriesFromFat), fat = v(kTotalFat);
        bool light = false;
        if (fatCal >= 0 && cal >= 0) {
            // The same split as for calories: at half or more of the calories from fat, the
            // calorie route is closed and only the fat comparison remains.
            if (fatCal >= 0.5 * cal)
                light = r(kTotalFat) != -1 && fat <= 0.5 * r(kTotalFat);
            else
                light = (r(kTotalFat) >= 0 && fat <= 0.5 * r(kTotalFat)) ||
                        (r(kCalories) >= 0 && cal <= 0.66 * r(kCalories));
        }
        tests = {{2, 1, !sp && fat >= 0 && fat < 0.5},
                 {52, 2, !sp && fat >= 0 && fat <= 3},
                 {100, 3, fat >= 0 && r(kTotalFat) >= 0 && fat <= 0.75 * r(kTotalFat)},
                 {150, 4, light}};
        break;
    }
    case kSaturatedFat: {
        const double sat = v(kSaturatedFat), trans = v(kTransFat), cal = v(kCalories);
        // Low saturated fat: 1 g or less, and 15 % or less of the calories
        // from saturated fat (its own calorie value, else 9 kcal per gram).
        double satCal = v(kCaloriesFromSaturatedFat);
        // A food with 1 g and no stored calorie value gets 9 calories from saturated fat, so it
        // needs at least 60 calories in total to stay within 15 %.
        if (satCal < 0 && sat >= 0)
            satCal = 9.0 * sat;
        // Trans fat matters only for the free claim; an unknown trans fat value blocks that claim
        // but not low or reduced.
        tests = {{2, 1, !sp && sat >= 0 && trans >= 0 && sat < 0.5 && trans < 0.5},
                 {52, 2, !sp && sat >= 0 && cal >= 0 && sat <= 1 && satCal <= 0.15 * cal},
                 {100, 3, sat >= 0 && r(kSaturatedFat) >= 0 && sat <= 0.75 * r(kSaturatedFat)}};
        break;
    }
    case kCholesterol: {
        const double chol = v(kCholesterol), sat = v(kSaturatedFat);
        // Each cholesterol claim also limits saturated fat to 2 g, so an unknown saturated fat
        // value rules out all three, however low the cholesterol is.
        const bool known = chol >= 0 && sat >= 0;
        tests = {{2, 1, known && chol < 2 && sat <= 2},
                 {52, 2, known && chol <= 20 && sat <= 2},
                 {100, 3, known && r(kCholesterol) >= 0 && chol <= 0.75 * r(kCholesterol) && sat <= 2}};
        break;
    }
    case kSodium: {
        const double na = v(kSodium), cal = v(kCalories), fat = v(kTotalFat), ref = r(kSodium);
        // Codes 50 and 52 share level 2, and 150 and 156 share level 4, with the stricter test
        // first. At 20 mg, 30 calories, 1 g of fat and a reference of 50 mg, the answer is 50, and
        // levels 2, 3 and 4 are set: 20 is within 35, 37.5 and 25.
        tests = {
            {2, 1, na >= 0 && na < 5},
            {50, 2, na >= 0 && na <= 35},
            {52, 2, na >= 0 && na <= 140},
            {100, 3, na >= 0 && ref >= 0 && na <= 0.75 * ref},
            {150, 4, na >= 0 && cal >= 0 && fat >= 0 && ref >= 0 && cal <= 40 && fat <= 3 && na <= 0.5 * ref},
            {156, 4, na >= 0 && ref >= 0 && na <= 0.5 * ref}};
        break;
    }
    case kSugars: {
        const double sugars = v(kSugars), alcohol = v(kSugarAlcohol);
        const bool known = sugars >= 0 && alcohol >= 0;
        // The last entry passes for any food but carries code 0, so it sets level 5 without ever
        // being returned as a claim. The two others need a known sugar alcohol value below 0.5 g.
        tests = {{2, 1, known && sugars < 0.5 && alcohol < 0.5},
                 {100, 3, known && alcohol < 0.5 && r(kSugars) >= 0 && sugars <= 0.75 * r(kSugars)},
                 {0, 5, true}};
        break;
    }
    default: {
        const Threshold* t = FindThreshold(nutrientKey);
        const double value = v(nutrientKey);
        // Must include the null test: the comparisons below read through t and are reached only
        // when known is true.
        const bool known = value >= 0 && t != nullptr;
        // Fiber of 3 g against 2.5 and 5 gives code 300 and levels 7 and 8; 5 g gives 250 and
        // levels 6, 7 and 8. Code 350 has the same condition as 300 and comes after it, so it adds
        // its level but is not the code returned.
        tests = {{250, 6, known && value >= t->high},
                 {300, 7, known && value >= t->goodSource},
                 {350, 8, known && value >= t->goodSource}};
        break;
    }
    }

    int code = 0;
    CClaimFlags passed;
    for (const Test& test : tests) {
        if (!test.passes)
            continue;
        // Later passing tests no longer change the code but still set their levels, which lets a
        // weaker claim on the same food be recognised as met.
        if (code == 0 && test.code != 0)
            code = test.code;
        passed.Set(test.level, true);
    }
    // The whole set is replaced, so levels left from an earlier evaluation do not survive.
    if (flags != nullptr)
        *flags = passed;
    return code;
}

void CNutrientContentClaims::EvaluateAllClaims(CBaseFoodInterface& food)
{
    for (int key : kClaimNutrients) {
        // Keeps the user's choices: an item loaded or set earlier is not evaluated again, even if
        // its code no longer fits the food.
        if (m_claims.count(key) == 0)
            m_claims[key] =
                CNutrientContentClaimItem(key, false, EvaluateClaim(food, key), GetClaimReferenceValue(key));
    }
}

// Uses the same limit as the test for code 50 in EvaluateClaim; the two have to be changed
// together.
bool CNutrientContentClaims::PassesVeryLowSodiumTest(CBaseFoodInterface& food) const
{
    const double na = Value(food, kSodium);
    return na >= 0 && na <= 35;
}

// Repeats the condition of code 156 in EvaluateClaim. Without a reference the value is -1 and the
// test fails.
bool CNutrientContentClaims::PassesHalfSodiumTest(CBaseFoodInterface& food) const
{
    const double na = Value(food, kSodium), ref = GetClaimReferenceValue(kSodium);
    return na >= 0 && ref >= 0 && na <= 0.5 * ref;
}

// --- items --------------------------------------------------------------

CNutrientContentClaimItem& CNutrientContentClaims::ItemFor(int nutrientKey)
{
    auto it = m_claims.find(nutrientKey);
    if (it == m_claims.end())
        it = m_claims.emplace(nutrientKey, CNutrientContentClaimItem(nutrientKey, false, 0, -1.0)).first;
    return it->second;
}

bool CNutrientContentClaims::GetClaimItem(int nutrientKey, CNutrientContentClaimItem& item) const
{
    const auto it = m_claims.find(nutrientKey);
    if (it == m_claims.end()) {
        item.Reset();
        return false;
    }
    item = it->second;
    return true;
}

void CNutrientContentClaims::SetShowClaim(int nutrientKey, bool show)
{
    ItemFor(nutrientKey).SetShowClaim(show);
}

void CNutrientContentClaims::SetContentClaimId(int nutrientKey, int code)
{
    ItemFor(nutrientKey).SetContentClaimId(code);
}

void CNutrientContentClaims::SetReferenceAmount(int nutrientKey, double amount)
{
    ItemFor(nutrientKey).SetReferenceAmount(amount);
}

// Not const, because asking for a nutrient without an item adds one with code 0. GetClaimItem
// reads without adding.
int CNutrientContentClaims::GetContentClaimId(int nutrientKey)
{
    return ItemFor(nutrientKey).GetContentClaimId();
}

std::string CNutrientContentClaims::GetContentClaimText(int nutrientKey) const
{
    // A nutrient without an item leaves this at its defaults, so the description looked up is that
    // of code 0.
    CNutrientContentClaimItem item;
    GetClaimItem(nutrientKey, item);
    return vdk::GetClaimDescription(item.GetContentClaimId());
}

bool CNutrientContentClaims::IsClaimStillMet(CBaseFoodInterface& food, int nutrientKey) const
{
    CNutrientContentClaimItem item;
    GetClaimItem(nutrientKey, item);
    CClaimFlags flags;
    EvaluateClaim(food, nutrientKey, &flags);
    // Compares levels, not codes. A food with 30 mg of sodium evaluates to 50, but level 2 is set
    // by both 50 and 52, so a stored claim on that level still stands. For a key that is no claim
    // nutrient all flags are still false.
    return flags.Get(CNutrientContentClaimGroups::GetClaimLevel(item.GetContentClaimId(), nutrientKey));
}

bool CNutrientContentClaims::IsDefault(CBaseFoodInterface& food, const CNutrientContentClaimItem& item) const
{
    if (item.GetShowClaim())
        return false;
    const int code = item.GetContentClaimId();
    // Code 0 is accepted without evaluating the food; any other code is evaluated afresh, so the
    // answer can change when the food's values or the reference change.
    if (code != 0 && code != EvaluateClaim(food, item.GetNutrientKey()))
        return false;
    const double amount = item.GetReferenceAmount();
    if (amount == -1.0)
        return true;
    // The entry has to exist, since GetClaimReferenceValue answers 0 for a missing one and a
    // stored amount of 0 would then look like a match.
    const auto it = m_referenceValues.find(item.GetNutrientKey());
    return it != m_referenceValues.end() && amount == GetClaimReferenceValue(item.GetNutrientKey());
}

bool CNutrientContentClaims::IsValid() const
{
    if (m_referenceKey != -1 && m_referenceKey <= 0)
        return false;
    if (m_claims.size() > static_cast<std::size_t>(kClaimNutrientCount))
        return false;
    for (const auto& [key, item] : m_claims) {
        if (!item.IsValid())
            return false;
    }
    return true;
}

// --- texts --------------------------------------------------------------

std::string CNutrientContentClaims::BuildClaimText(int code, int nutrientKey) const
{
    const CClaimNutrientInfo info = vdk::GetClaimNutrientInfo(nutrientKey);
    std::string name = info.GetName();
    // For these codes the name is joined to the claim as a qualifier, so it has to be singular.
    // Other wordings keep the name as it is.
    if (info.IsNamePlural() && (code == 2 || code == 52 || code == 100 || code == 102 || code == 104))
        name = info.GetSingularName();
    const std::string claim = vdk::GetClaimDescription(code);
    switch (code) {
    case 2:
    case 102:
    case 351:
    case 352:
        return name + " " + claim;
    case 9:
    case 10:
    case 11:
    case 59:
    case 150:
    case 153:
    case 156:
    case 201:
    case 203:
    case 204:
    case 205:
        // These wordings stand alone; adding the nutrient name would spoil them.
        return claim;
    case 202:
        if (nutrientKey == kSodium)
            return claim + " salt";
        return claim + " " + name;
    default:
        return claim + " " + name;
    }
}

std::string CNutrientContentClaims::GetNutrientContentClaimsText(CBaseFoodInterface& food) const
{
    std::string text;
    // Walks the table and not the map, because the map is sorted by key and would print the lines
    // in another order. The cheap checks come before IsClaimStillMet, which evaluates the food.
    for (int key : kClaimNutrients) {
        const auto it = m_claims.find(key);
        if (it == m_claims.end() || !it->second.GetShowClaim() || it->second.GetContentClaimId() == 0 ||
            !IsClaimStillMet(food, key))
            continue;
        text += vdk::GetNutrientInfo(key).GetName() + ": " +
                BuildClaimText(it->second.GetContentClaimId(), key) + "\r\n";
    }
    return text;
}

std::string CNutrientContentClaims::GetDisclosureStatement(CBaseFoodInterface& food) const
{
    static constexpr struct
    {
        int key;
        double level;
    } kDisclosure[] = {{kTotalFat, 13}, {kSaturatedFat, 4}, {kCholesterol, 60}, {kSodium, 480}};
    std::vector<std::string> names;
    for (const auto& d : kDisclosure) {
        // The level itself is still allowed: 480 mg of sodium adds nothing, 481 mg does. An
        // unknown value is negative and so never exceeds.
        if (Value(food, d.key) > d.level)
            names.push_back(Lower(vdk::GetNutrientInfo(d.key).GetName()));
    }
    if (names.empty())
        return std::string();
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Only the last name is joined with "and": three names give "a, b and c", two give "a and
        // b", one stands alone.
        if (i > 0)
            joined += i + 1 == names.size() ? " and " : ", ";
        joined += names[i];
    }
    return "A disclosure statement is required as part of the claim - i.e.\"See nutrition information for " +
           joined + " content\".";
}

// --- storage ------------------------------------------------------------

int CNutrientContentClaims::LoadClaims(CBaseFoodInterface& food, _ConnectionPtr connection,
                                       std::string& error, CIProgressDisplay* progress)
{
    const auto answer = CPersist::detail::Attempt(error, "Unknown error.", [&] {
        m_claims.clear();
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, food.GetItemKey().GetKey(), L"BaseFoodContentClaim",
                                      L"PrimaryKey", ado::adLockReadOnly);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            // The -1 fallbacks for key and code are values IsValid rejects, so a row lacking
            // either is dropped rather than read as calories or as no claim.
            long nutrientKey = -1, code = -1;
            bool show = false;
            double amount = -1.0;
            daxLayer::GetField(rs, L"NutrientKey", nutrientKey, -1L);
            daxLayer::GetField(rs, L"ShowClaim", show, false);
            daxLayer::GetField(rs, L"ContentClaimId", code, -1L);
            daxLayer::GetField(rs, L"ReferenceAmount", amount, -1.0);
            const CNutrientContentClaimItem item(static_cast<int>(nutrientKey), show, static_cast<int>(code),
                                                 amount);
            if (item.IsValid())
                m_claims[item.GetNutrientKey()] = item;
        }
        rs->Close();
        // Uses the reference key already set on this object, which is not read here. The result is
        // ignored on purpose of the return code: 0 can come with a message in error, so callers
        // should look at both.
        LoadReferenceRecipe(connection, error, progress);
        return 0;
    });
    if (answer)
        return *answer;
    error += " CNutrientContentClaims::LoadClaims ";
    return 1;
}

int CNutrientContentClaims::SaveClaims(CBaseFoodInterface& food, _ConnectionPtr connection,
                                       std::string& error)
{
    const auto answer = CPersist::detail::Attempt(error, "Unknown error.", [&] {
        const long key = food.GetItemKey().GetKey();
        daxLayer::DeleteFromTable(connection, key, L"BaseFoodContentClaim", L"PrimaryKey");
        // Opened after the delete, so the recordset only serves to add rows and does not hold the
        // old ones.
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, key, L"BaseFoodContentClaim", L"PrimaryKey",
                                                     ado::adLockOptimistic);
        for (const auto& [nutrientKey, item] : m_claims) {
            // An item left out here has no row, so after the next LoadClaims it is absent until
            // EvaluateAllClaims or a setter creates it. The check compares with the reference
            // values held now, which is why they must be current.
            if (!item.IsValid() || IsDefault(food, item))
                continue;
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", key);
            daxLayer::SetField(rs, L"NutrientKey", static_cast<long>(item.GetNutrientKey()));
            daxLayer::SetField(rs, L"ShowClaim", item.GetShowClaim());
            daxLayer::SetField(rs, L"ContentClaimId", static_cast<long>(item.GetContentClaimId()));
            daxLayer::SetField(rs, L"ReferenceAmount", item.GetReferenceAmount());
            rs->Update();
        }
        rs->Close();
        return 0;
    });
    if (answer)
        return *answer;
    error += TraceADOErrors(connection);
    error += " CNutrientContentClaims::SaveClaims ";
    return 1;
}

int CNutrientContentClaims::LoadClaimOtherInfo(_ConnectionPtr connection, int nutrientKey, int claimGroupKey,
                                               int kind, std::string& text, std::string& error)
{
    // Cleared first, so every failing exit, an absent row and a kind other than 0 or 1 all leave
    // the text empty.
    text.clear();
    if (!connection) {
        error = "Failed to open connection to database";
        return 1;
    }
    const auto answer = CPersist::detail::Attempt(error, "Unknown error.", [&] {
        _RecordsetPtr rs =
            claimGroupKey == 350
                ? daxLayer::SelectFromTable(connection, claimGroupKey, L"UClaimOtherInfo", L"ClaimGroupKey",
                                            ado::adLockReadOnly)
                : daxLayer::SelectFromTable(connection, claimGroupKey, nutrientKey, L"UClaimOtherInfo",
                                            L"ClaimGroupKey", L"NutrientKey", ado::adLockReadOnly);
        if (!rs->GetEndOfFile()) {
            if (kind == 0)
                daxLayer::GetField(rs, L"RTFOtherInfo", text, std::string());
            else if (kind == 1)
                daxLayer::GetField(rs, L"ReportOtherInfo", text, std::string());
        }
        rs->Close();
        return 0;
    });
    if (answer)
        return *answer;
    return 1;
}

/*
 * Checks the food item base class through a concrete test food: validation messages, import of
 * single text fields, nutrient values with special keys, groups and names, yields with their
 * measures and costs, deep copies, and the factory for new items. Most of the larger tests build a
 * table of cases, give each case a fresh food from MakeFood, apply one change and compare the
 * result with the expected values. A food from MakeFood has key 2,000,001, which counts as a
 * user's item; tests that need a maker's item pass or set key 1500 and add a maker code. Scope
 * objects at the top of a test have to stay alive until its end, and lookup lists filled by a test
 * are emptied again by that test.
 */
#include "foodmodel/BaseFood.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "refdata/lookups/LookupLists.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

#include <functional>

using foodmodel_test::CTestFood;
using foodmodel_test::MakeFood;
using foodmodel_test::MeasureTableScope;
using foodmodel_test::TestKindScope;
using foodmodel_test::Utc;

namespace {

class CTestLabelOption : public CLabelOption
{
public:
    CTestLabelOption(bool valid, int* destroyed) : valid_(valid), destroyed_(destroyed) {}
    // A null counter means nobody is counting, as in the validation case that passes nullptr.
    ~CTestLabelOption() override
    {
        if (destroyed_ != nullptr)
            ++*destroyed_;
    }
    int LoadFromDB(_ConnectionPtr, long, std::string&) override { return 0; }
    int SaveToDB(_ConnectionPtr, long itemKey, std::string&) override
    {
        savedKey = itemKey;
        return 0;
    }
    // The clone gets the same counter, so the destruction of an original and of its copies adds up
    // in one number. The saved key isn't carried over; a clone starts again at -1.
    std::unique_ptr<CLabelOption> Clone() const override
    {
        return std::make_unique<CTestLabelOption>(valid_, destroyed_);
    }
    int GetCountry() const override { return 0; }
    bool IsValid() const override { return valid_; }
    int GetLabelElementType() const override { return 0; }
    bool GetAllergenPrefixLowerCase() const override { return false; }
    bool GetAdditionalAllergenPrefixLowerCase() const override { return false; }
    void SetServingSize(const std::string&, int) override {}
    void SetServingsPerContainer(const std::string&, int) override {}
    void LinkBlendItems(const CFoodlist&) override {}

    // Stays -1 until SaveToDB runs, which tells "not saved" apart from a real item key.
    long savedKey = -1;

private:
    bool valid_;
    // Not owned. The integer must outlive this option and its clones, because each destructor
    // writes to it.
    int* destroyed_;
};

// Builds import settings with a comma as separator and a double quote as text qualifier. The
// address of the caller's field list is passed on, so callers keep that list in a named variable
// for as long as they use the options.
CDelimitedTextOptions ImportOptions(const CLongVector& fields)
{
    const CApplicationDisplayOption display(2, true, false, 0, '.', CMeasureInfo(6, 1, 1.0, "gram", "g"),
                                            false, false);
    return CDelimitedTextOptions(2, "", ",", "\"", false, &fields, display, 1, "", 0, false, false, "");
}

// Pins the exact text and order of the validation messages. Failures are appended one after
// another, each with a leading space, so a food with three bad codes reports all three in one
// string.
TEST(BaseFood, ValidateCollectsEveryFailedCheck)
{
    MeasureTableScope measures;
    // One character more than the 60 that a name may have.
    const std::string longName(61, 'x');
    struct Case
    {
        const char* what;
        std::function<void(CTestFood&)> change;
        // Kept apart from the error text because the two can disagree: a creation date after the
        // modification date leaves a message, yet the food still counts as valid.
        bool valid;
        std::string error;
    };
    const Case cases[] = {
        {"a new user food", [](CTestFood&) {}, true, ""},
        {"user key with a maker code", [](CTestFood& f) { f.SetUlvoCode(5); }, false,
         " User added item with an Ulvo Code."},
        {"maker key with a maker code",
         [](CTestFood& f) {
             f.SetKey(1500);
             f.SetUlvoCode(5);
         },
         true, ""},
        {"maker key without a maker code", [](CTestFood& f) { f.SetKey(1500); }, false,
         " Ulvo item without an Ulvo Code."},
        {"key 2,000,000 with a maker code",
         [](CTestFood& f) {
             // Boundary of the maker code check: 2,000,000 may carry a maker code, while the
             // fixture's 2,000,001 with the same code is rejected in the second case.
             f.SetKey(2'000'000);
             f.SetUlvoCode(5);
         },
         true, ""},
        {"no maker code yet", [](CTestFood& f) { f.SetUlvoCode(-1); }, true, ""},
        {"maker code below -1", [](CTestFood& f) { f.SetUlvoCode(-2); }, false, " Ulvo code is less than 0."},
        {"negative codes and keys",
         [](CTestFood& f) {
             // -1 is the lowest value these three accept, so -2 is the first one to fail. The
             // messages come in the order government code, product, supplier, whatever the order
             // of the setters.
             f.SetUSDACode(-2);
             f.SetProductKey(-2);
             f.SetSupplierKey(-2);
         },
         false,
         " Government code is less than -1. Product key is less than -1. Supplier key is less than -1."},
        {"blank name", [](CTestFood& f) { f.SetName("   "); }, false, " Name is empty."},
        {"long name replaces what came before",
         [&](CTestFood& f) {
             // The name message overwrites the text gathered so far, so the complaint about
             // product key -5 is lost. The user code is checked after the name, so its message is
             // appended and survives.
             f.SetProductKey(-5);
             f.SetName(longName);
             f.SetUserCode(std::string(41, 'c'));
         },
         false, "Name exceeds database limit of 60 characters. User code string length is greater than 40"},
        {"a maker's food keeps its long USDA name",
         [&](CTestFood& f) {
             f.SetKey(1500);
             f.SetUlvoCode(5);
             f.SetName(longName);
         },
         true, ""},
        {"a long name on a user key with a maker code",
         [&](CTestFood& f) {
             // The name limit draws its boundary differently from the maker code check: key
             // 2,000,000 passes that check with code 5, but its name is still held to 60
             // characters, unlike the name of key 1500 above.
             f.SetKey(2'000'000);
             f.SetUlvoCode(5);
             f.SetName(longName);
         },
         false, "Name exceeds database limit of 60 characters."},
        {"60 characters of accented letters",
         [](CTestFood& f) {
             // In UTF-8 each of these letters takes two bytes, so the name is 120 bytes long. It
             // passes because the limit counts characters, not bytes.
             std::string name;
             for (int i = 0; i < 60; ++i)
                 name += "é";
             f.SetName(name);
         },
         true, ""},
        {"negative nutrient reference number", [](CTestFood& f) { f.SetNutrientRefNum(-1); }, false,
         " Nutrient reference number is less than 0."},
        {"no yields", [](CTestFood& f) { f.SetPropertyList(nullptr); }, false, " No property list."},
        {"notes too long", [](CTestFood& f) { f.SetNotes(std::string(8001, 'n')); }, false,
         " Notes string length is greater than 8000."},
        {"creation after modification",
         [](CTestFood& f) {
             // The order matters: SetCreateDate moves an older modification date forward, so
             // setting the creation date last would remove the very mismatch this case needs.
             f.SetCreateDate(Utc(2024, 5, 2));
             f.SetModifyDate(Utc(2024, 5, 1));
         },
         true, " Modify date older than than creation date"},
        {"invalid label option", [](CTestFood& f) { f.SetLabelOption(new CTestLabelOption(false, nullptr)); },
         false, " LabelOption is invalid"},
        {"invalid item reference", [](CTestFood& f) { f.SetItemDataType(0); }, false,
         " Object key is invalid."},
    };
    for (const Case& c : cases) {
        // A new food for each case keeps one case's change and error text from reaching the next.
        std::unique_ptr<CTestFood> food = MakeFood();
        food->SetName("Apple");
        c.change(*food);
        EXPECT_EQ(food->Validate(), c.valid) << c.what;
        EXPECT_EQ(food->GetErrorText(), c.error) << c.what;
    }

    std::unique_ptr<CTestFood> food = MakeFood();
    food->SetName("  Apple pie ");
    EXPECT_TRUE(food->Validate());
    EXPECT_EQ(food->GetName(), "Apple pie"); // the stored name is trimmed
}

// Feeds one text value at a time to SetFieldFromText and checks three things separately: the
// return value, the message and the state of the food afterwards.
TEST(BaseFood, FieldsFromImportText)
{
    MeasureTableScope measures;
    // These lists live outside the test, so the entries added here would be visible to later tests
    // if they weren't cleared at the end. Keys 7 and 9 are what the product and supplier cases
    // below must resolve to.
    vdk::AddProductInfo(CProductInfo(7, "Acme Mills"));
    vdk::AddSupplierInfo(CSupplierInfo(9, "North Farms"));
    const CLongVector fields("10000");
    const CDelimitedTextOptions options = ImportOptions(fields);

    // A number too large for a double: it reads as infinity.
    const std::string kFourHundredDigits = "1" + std::string(400, '0');
    struct Case
    {
        long field;
        std::string text;
        // True doesn't mean that the text was usable: "abc" as a key returns true with "abc" as
        // the message and leaves key -1. False stands for a refused value or for a field that
        // can't be set this way.
        bool result;
        std::string error;
        std::function<bool(const CTestFood&)> check;
    };
    const Case cases[] = {
        {10000, "\"Bread, \"\"rye\"\"\"", true, "", [](auto& f) { return f.GetName() == "Bread, \"rye\""; }},
        {10000, "", true, "Name is empty", [](auto& f) { return f.GetName().empty(); }},
        {10000, "Rye\tbread", false, "Rye\tbread cannot contain a tab char.",
         [](auto& f) { return f.GetName() == "Old"; }},
        {10091, "Rye", true, "", [](auto& f) { return f.GetCommonName() == "Rye"; }},
        // A key read from a file is a stored item's key, never a temporary one.
        {10001, "2500000", true, "",
         [](auto& f) {
             // A key in the user range also becomes the nutrient reference number. The next case
             // shows the contrast: 1500 changes the key but leaves the reference at the fixture's
             // 2,000,001.
             return f.GetKey() == 2'500'000 && f.GetNutrientRefNum() == 2'500'000 && !f.HasTemporaryKey();
         }},
        {10001, "1500", true, "",
         [](auto& f) { return f.GetKey() == 1500 && f.GetNutrientRefNum() == 2'000'001; }},
        {10001, "abc", true, "abc", [](auto& f) { return f.GetKey() == -1; }},
        {10002, "12", true, "", [](auto& f) { return f.GetUlvoCode() == 12; }},
        {10002, "x1", true, "x1", [](auto& f) { return f.GetUlvoCode() == 0; }},
        {10003, std::string(41, 'u'), true, "Too long: " + std::string(41, 'u'),
         [](auto& f) { return f.GetUserCode().size() == 41; }},
        {10004, "9003", true, "", [](auto& f) { return f.GetUSDACode() == 9003; }},
        {10004, "n/a", true, "n/a", [](auto& f) { return f.GetUSDACode() == -1; }},
        {10010, "7", true, "", [](auto& f) { return f.GetProductKey() == 7; }},
        {10010, "seven", true, "", [](auto& f) { return f.GetProductKey() == -1; }},
        {10011, "acme mills", true, "", [](auto& f) { return f.GetProductKey() == 7; }},
        {10011, "Nobody", true, "Nobodynot found.", [](auto& f) { return f.GetProductKey() == -1; }},
        {10011, "", true, "", [](auto& f) { return f.GetProductKey() == -1; }},
        {10015, "9", true, "", [](auto& f) { return f.GetSupplierKey() == 9; }},
        {10016, "North Farms", true, "", [](auto& f) { return f.GetSupplierKey() == 9; }},
        {10016, "South", true, "Southnot found.", [](auto& f) { return f.GetSupplierKey() == -1; }},
        {10020, "3/4/2021", true, "",
         [](auto& f) {
             // The date is read as month/day/year, so 3/4/2021 is the fourth of March.
             const SYSTEMTIME d = f.GetCreateDate(false);
             return d.wYear == 2021 && d.wMonth == 3 && d.wDay == 4;
         }},
        {10025, "1/2/1850", true, "", [](auto& f) { return f.GetModifyDate(false).wYear == 1900; }},
        {10060, "2.5", true, "",
         [](auto& f) {
             // The three cost fields each replace one part of the starting cost, which is 4 for
             // quantity 1 of measure 8. Here the cost becomes 2.5 while quantity and measure stay.
             CCost c;
             f.GetCost(c);
             return c.GetCost() == 2.5 && c.GetQuantity() == 1 && c.GetMeasureKey() == 8;
         }},
        {10065, "3", true, "",
         [](auto& f) {
             CCost c;
             f.GetCost(c);
             return c.GetCost() == 4 && c.GetQuantity() == 3 && c.GetMeasureKey() == 8;
         }},
        {10070, "cup", true, "",
         [](auto& f) {
             // The measure is given by name and has to be resolved to its key, 2 for "cup", before
             // it is stored.
             CCost c;
             f.GetCost(c);
             return c.GetCost() == 4 && c.GetQuantity() == 1 && c.GetMeasureKey() == 2;
         }},
        {10080, "Keep cool", true, "", [](auto& f) { return f.GetNotes() == "Keep cool"; }},
        {10045, "x", true, "", [](auto& f) { return f.GetName() == "Old"; }},
        {10090, "x", true, "", [](auto& f) { return f.GetName() == "Old"; }},
        {10075, "x", false, "", [](auto&) { return true; }},
        {10078, "x", false, "", [](auto&) { return true; }},
        {10005, "x", false, "", [](auto&) { return true; }},
        {12000, "x", false, "", [](auto&) { return true; }},
        {17, "1 1/2", true, "", [](auto& f) { return f.GetNutrientList()->GetValue(17) == 1.5; }},
        {1016, "5", true, "", [](auto& f) { return !f.GetNutrientList()->HasKey(17); }},
        {2'000'100, "4", true, "", [](auto& f) { return f.GetNutrientList()->GetValue(2'000'100) == 4; }},
        // A value no food can hold is refused with a message, never kept.
        {17, "10000000000", false, "Field 17: \"10000000000\" is not a value a food can hold.",
         [](auto& f) { return !f.GetNutrientList()->HasKey(17); }},
        {17, kFourHundredDigits, false,
         "Field 17: \"" + kFourHundredDigits + "\" is not a value a food can hold.",
         [](auto& f) { return !f.GetNutrientList()->HasKey(17); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTestFood> food = MakeFood();
        // Start from a temporary key so that the key import case can show that the flag is
        // cleared.
        food->SetTemporaryKey(true);
        food->SetName("Old");
        CCost cost;
        // The arguments are quantity, measure key and cost. The cases that change one part of the
        // cost rely on these exact values for the other two.
        cost.Set(1, 8, 4);
        food->SetCost(cost);
        std::string error;
        EXPECT_EQ(food->SetFieldFromText(c.field, c.text, options, error), c.result)
            << c.field << " " << c.text;
        EXPECT_EQ(error, c.error) << c.field << " " << c.text;
        EXPECT_TRUE(c.check(*food)) << c.field << " " << c.text;
    }

    // The maker's values of the maker's foods stay as shipped; a user
    // nutrient of such a food may still be set.
    std::unique_ptr<CTestFood> maker = MakeFood(1500);
    // Key 1500 together with a maker code makes this a maker's food, whose shipped nutrient values
    // are protected against import.
    maker->SetUlvoCode(3);
    maker->SetNutrientValue(17, 8);
    std::string error;
    // The protected value is skipped silently: the call returns true, yet nutrient 17 keeps 8
    // instead of taking 99. A caller can't tell from the result that nothing was stored.
    EXPECT_TRUE(maker->SetFieldFromText(17, "99", options, error));
    EXPECT_EQ(maker->GetNutrientList()->GetValue(17), 8);
    EXPECT_TRUE(maker->SetFieldFromText(2'000'100, "4", options, error));
    EXPECT_EQ(maker->GetNutrientList()->GetValue(2'000'100), 4);

    vdk::ClearProductList();
    vdk::ClearSupplierList();
}

// Covers keys that SetNutrientValue doesn't simply store under their own number, and the
// carbohydrate and glycemic figures calculated from stored values.
TEST(BaseFood, NutrientValueKeysWithTheirOwnRules)
{
    std::unique_ptr<CTestFood> food = MakeFood();
    // A value for key 129 lands under key 0, divided by 4.184: 418.4 / 4.184 = 100.
    EXPECT_TRUE(food->SetNutrientValue(129, 418.4));
    EXPECT_NEAR(food->GetNutrientList()->GetValue(0), 100, 1e-12);
    // -1 marks an unknown value and must pass through unscaled; dividing it would give about
    // -0.24, which no longer reads as unknown.
    EXPECT_TRUE(food->SetNutrientValue(129, -1));
    EXPECT_EQ(food->GetNutrientList()->GetValue(0), -1);
    EXPECT_TRUE(food->RemoveNutrientValue(129));
    EXPECT_FALSE(food->GetNutrientList()->HasKey(0));

    // Remembered because key 1012 sets the glycemic index and must not add an entry to the
    // nutrient list.
    const int count = food->GetNutrientCount();
    EXPECT_TRUE(food->SetNutrientValue(1012, 55));
    EXPECT_EQ(food->GetNutrientCount(), count);
    // Starts as true so that the false expected below proves the call wrote to it.
    bool stored = true;
    EXPECT_EQ(food->GetGlycemicIndex(1, &stored), 55);
    EXPECT_FALSE(stored);

    // Available carbohydrate: carbohydrate (2) less fiber (3), never below 0.
    struct Case
    {
        double carbohydrate, fiber, available, load;
    };
    // The load uses the index of 55 set above: 30 - 12 = 18 available, and 18 * 55 / 100 = 9.9.
    // With 10 and 12 the difference of -2 becomes 0. If either input is -1, both results are -1
    // rather than a number calculated from the marker.
    const Case cases[] = {{10, 12, 0, 0}, {30, 12, 18, 9.9}, {-1, 3, -1, -1}, {30, -1, -1, -1}};
    for (const Case& c : cases) {
        food->SetNutrientValue(2, c.carbohydrate);
        food->SetNutrientValue(3, c.fiber);
        EXPECT_EQ(food->GetAvailableCarbohydrate(1, nullptr), c.available)
            << c.carbohydrate << "/" << c.fiber;
        EXPECT_NEAR(food->GetGlycemicLoad(), c.load, 1e-12) << c.carbohydrate << "/" << c.fiber;
    }
    food->SetGlycemicIndex(-1);
    EXPECT_EQ(food->GetGlycemicLoad(), -1);
}

TEST(BaseFood, GroupsOwnerDatesAndNames)
{
    std::unique_ptr<CTestFood> food = MakeFood();
    const CLongVector groups("12,403,7");
    // The order given is the order returned; the list isn't sorted.
    food->SetGroups(groups);
    CLongVector back;
    food->GetGroups(back);
    EXPECT_EQ(back.ToString(), "12,403,7");

    // 401 to 408: a set flag means the food carries the allergen, i.e. is not
    // in the group.
    EXPECT_FALSE(food->GetGroupFlag(403));
    // Setting the flag takes the food out of group 403. The food was never put in 405, so that
    // flag reads as true without having been set.
    food->SetGroupFlag(403, true);
    EXPECT_FALSE(food->IsInGroup(403));
    EXPECT_TRUE(food->GetGroupFlag(405));
    // Outside 401 to 408 the flag has its plain meaning: false removes the food from the group.
    food->SetGroupFlag(12, false);
    EXPECT_FALSE(food->IsInGroup(12));
    // 403 and 12 are gone by now, so 7 is the one group left, and adding it again must not store
    // it twice.
    food->SetInGroup(7, true); // once only
    EXPECT_EQ(food->GetGroupCount(), 1);

    food->SetOwnerId(7);
    EXPECT_EQ(food->GetOwnerId(), 7);
    // A negative owner is stored as 0, not refused, and replaces the earlier owner 7.
    food->SetOwnerId(-3);
    EXPECT_EQ(food->GetOwnerId(), 0);
    std::unique_ptr<CTestFood> maker = MakeFood(1500);
    maker->SetUlvoCode(1);
    // A maker's food takes no owner, so the 7 is dropped and the id reads 0.
    maker->SetOwnerId(7);
    EXPECT_EQ(maker->GetOwnerId(), 0);
    EXPECT_TRUE(maker->IsUlvoItem());
    EXPECT_FALSE(maker->CanSaveUserData());
    // Marking the maker's food as imported lifts the block on saving user data, although its key
    // and maker code are unchanged.
    maker->SetImported(true);
    EXPECT_TRUE(maker->CanSaveUserData());

    food->SetModifyDate(Utc(2020, 1, 1, 10));
    // A year before 1900 turns the date into 12 December 1900, while the time of day, 8:09, is
    // kept.
    food->SetCreateDate(Utc(1850, 6, 7, 8, 9));
    EXPECT_EQ(food->GetCreateDate(false), Utc(1900, 12, 12, 8, 9));
    food->SetCreateDate(Utc(2021, 2, 3, 4));
    EXPECT_EQ(food->GetModifyDate(false), Utc(2021, 2, 3, 4)); // never older than the creation

    food->SetName(" Bread ");
    // No common name is set yet, so kind 1 falls back to the main name. Once "Loaf" is set, kinds
    // 1 and 2 give that and kind 0 still gives "Bread".
    EXPECT_EQ(food->GetNameOfKind(1), "Bread");
    food->SetCommonName(" Loaf");
    EXPECT_EQ(food->GetNameOfKind(0), "Bread");
    EXPECT_EQ(food->GetNameOfKind(1), "Loaf");
    EXPECT_EQ(food->GetNameOfKind(2), "Loaf");

    std::string name;
    // The food has no statement data yet, so this call must clear the string, while the next one
    // falls back to the common name.
    food->GetIngredientStatementName(name, false, 1);
    EXPECT_EQ(name, "");
    food->GetIngredientStatementName(name, true, 2);
    EXPECT_EQ(name, "Loaf");
    CIngredientStatementInfo statement;
    statement.SetKey(40);
    statement.SetLanguageData(2, true, "Pain", "Farine");
    food->SetIngredientStatementInfo(statement);
    // With data for language 2 present, its own name "Pain" wins over the common name that the
    // same call returned before.
    food->GetIngredientStatementName(name, true, 2);
    EXPECT_EQ(name, "Pain");
    food->GetIngredientStatementText(name, 2, true, false, false, false);
    EXPECT_EQ(name, "FARINE");
    // The statement key goes from 40 back to -1, the value for no statement.
    food->ClearIngredientStatement();
    EXPECT_EQ(food->GetIngredientStatementKey(), -1);
}

// Follows one food through a change of current yield, showing which calls depend on that choice
// and which look elsewhere.
TEST(BaseFood, YieldsMeasuresAndCostsActOnTheCurrentYield)
{
    MeasureTableScope measures;
    std::unique_ptr<CTestFood> food = MakeFood();
    EXPECT_EQ(food->GetPropertyCount(), 1);
    // Stops the test on null, since the next line dereferences the pointer.
    ASSERT_NE(food->GetCurrentProperty(), nullptr);
    EXPECT_TRUE(food->GetCurrentProperty()->GetCookedYield().IsDefault());
    EXPECT_TRUE(food->AddMeasure(CBaseFoodMeasure(1, 31, 150, false, true)));

    auto cooked = std::make_unique<CBaseFoodProperty>();
    cooked->Initialize(2);
    // The two parts combine by multiplication: 80 percent with a further 10 percent lost gives 80
    // * 0.9 = 72, not 80 - 10 = 70.
    cooked->SetCookedYield(CCookedYield(80, 10));
    EXPECT_TRUE(food->AddProperty(cooked));
    // Must come before the next AddMeasure, which writes to the current yield. Measure 31 stays
    // behind in yield 1, so HasMeasure no longer finds it here.
    food->SetYieldKey(2);
    EXPECT_NEAR(food->GetCookedYieldPercent(), 72, 1e-12);
    EXPECT_TRUE(food->AddMeasure(CBaseFoodMeasure(1, 20, 30, false, false)));
    EXPECT_TRUE(food->HasMeasure(20));
    EXPECT_FALSE(food->HasMeasure(31));
    CBaseFoodMeasure found;
    EXPECT_TRUE(food->GetMeasureByKey(31, found)); // a serving is always looked up in yield 1
    EXPECT_EQ(found.GetGramWeight(), 150);
    EXPECT_FALSE(food->GetMeasureByKey(21, found));

    // Measures 8 and 99 convert although this test adds neither of them; 20 converts because it
    // was added to the current yield, and 2 is refused.
    EXPECT_TRUE(food->CanConvertAmount(CMeasuredQuantity(3, 8)));
    EXPECT_TRUE(food->CanConvertAmount(CMeasuredQuantity(1, 99)));
    EXPECT_TRUE(food->CanConvertAmount(CMeasuredQuantity(2, 20)));
    EXPECT_FALSE(food->CanConvertAmount(CMeasuredQuantity(2, 2)));

    CCost cost;
    cost.Set(100, 6, 0.8);
    // The cost goes to yield 2, the current one. Yield 1 still reports -1, so costs aren't shared
    // between yields.
    food->SetCost(cost);
    CCost back;
    food->GetCostForYield(1, back);
    EXPECT_EQ(back.GetCost(), -1);
    food->GetCost(back);
    EXPECT_EQ(back.GetCost(), 0.8);
    food->GetCostForYield(9, back);
    EXPECT_EQ(back.GetCost(), -1); // a yield it lacks gives a default record

    // The setter accepts a yield the food lacks. From then on there is no current yield to work
    // with: the percentage reads -1, adding a measure fails and lookups find nothing.
    food->SetYieldKey(9);
    EXPECT_EQ(food->GetCookedYieldPercent(), -1);
    EXPECT_FALSE(food->AddMeasure(CBaseFoodMeasure(1, 20, 30, false, false)));
    EXPECT_FALSE(food->HasMeasure(20));

    // A negative quantity is refused through the return value.
    EXPECT_FALSE(food->SetAmount(CMeasuredQuantity(-1, 6)));
    EXPECT_TRUE(food->SetAmount(CMeasuredQuantity(2, 20)));
    EXPECT_EQ(food->GetAmountMeasureKey(), 20);
    food->SetAmountQuantityText("1 1/2");
    EXPECT_EQ(food->GetAmountQuantity().GetValue(), 1.5);
    std::string error;
    EXPECT_EQ(food->Refresh(nullptr, error, nullptr), 0);
    // The amount handed on during the refresh still has the text as typed, "1 1/2", and not just
    // its value 1.5.
    EXPECT_EQ(food->loadedAmount.GetQuantityText(), "1 1/2");
}

// Checks ownership with the destruction counter and independence of copies by comparing pointers
// and then changing the copy.
TEST(BaseFood, CopiesAreDeepAndOwnedPartsAreKept)
{
    MeasureTableScope measures;
    TestKindScope kind;
    // Declared before the foods so that it is destroyed after them; their label options write to
    // it when they are deleted.
    int destroyed = 0;
    std::unique_ptr<CTestFood> food = MakeFood();
    food->SetName("Soup");
    food->SetNutrientValue(17, 3.5);
    food->AddMeasure(CBaseFoodMeasure(1, 2, 245, false, false));
    food->SetGroups(CLongVector("12"));
    auto* option = new CTestLabelOption(true, &destroyed);
    food->SetLabelOption(option);
    food->SetLabelOption(option); // the same object is not deleted
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(food->GetLabelOption(), option);
    std::string error;
    EXPECT_EQ(food->SaveLabelOption(nullptr, error), 0);
    // The label option is saved under the key of the food that owns it.
    EXPECT_EQ(option->savedKey, 2'000'001);

    std::unique_ptr<CBaseFoodInterface> copy = food->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Soup");
    EXPECT_EQ(copy->GetItemKey().ToString(), food->GetItemKey().ToString());
    EXPECT_EQ(copy->GetNutrientList()->GetValue(17), 3.5);
    // Equal contents at different addresses show that the lists were duplicated, not shared.
    EXPECT_NE(copy->GetNutrientList(), food->GetNutrientList());
    EXPECT_NE(copy->GetPropertyList(), food->GetPropertyList());
    EXPECT_NE(copy->GetLabelOption(), nullptr);
    EXPECT_NE(copy->GetLabelOption(), food->GetLabelOption());
    EXPECT_TRUE(copy->IsInGroup(12));
    copy->AddMeasure(CBaseFoodMeasure(1, 20, 30, false, false));
    EXPECT_FALSE(food->HasMeasure(20));

    // Deletes the clone's option but not the original's, so the shared counter reads exactly 1.
    copy.reset();
    EXPECT_EQ(destroyed, 1);
    // Replacing the option with null deletes the owned one. The local pointer dangles from here on
    // and must not be used.
    food->SetLabelOption(nullptr);
    EXPECT_EQ(destroyed, 2);

    // When copying fails, Clone gives null instead of a partly filled food.
    food->failCopy = true;
    EXPECT_EQ(food->Clone(), nullptr);

    food->failCopy = false;
    CTestFood other;
    // The default-constructed target gets its lists before CopyFrom is called on it.
    EXPECT_TRUE(other.CreateLists());
    EXPECT_TRUE(other.CopyFrom(*food));
    EXPECT_EQ(other.GetName(), "Soup");
}

// Checks the starting state of new items, the key written back to a caller's reference, and the
// mapping of item types to reference types.
TEST(BaseFood, FactoryMakesUserItemsOfRegisteredKinds)
{
    TestKindScope kind;
    CBaseFoodInterfaceFactory factory;
    std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(1);
    ASSERT_NE(made, nullptr);
    EXPECT_GE(made->GetKey(), 2'000'000);
    EXPECT_EQ(made->GetYieldKey(), 1);
    EXPECT_EQ(made->GetItemDataType(), 1);
    EXPECT_EQ(made->GetUlvoCode(), 0);
    EXPECT_EQ(made->GetUSDACode(), 0);
    EXPECT_EQ(made->GetNutrientRefNum(), made->GetKey());
    EXPECT_TRUE(made->HasNutrientList());
    EXPECT_EQ(made->GetPropertyCount(), 1);

    // Key -1 asks for a new key, while yield 3 is a real choice that the new item must keep;
    // CreateNew above starts at yield 1 instead.
    CItemKey reference(-1, 3, 1);
    made = factory.Create(1, reference);
    ASSERT_NE(made, nullptr);
    EXPECT_GE(reference.GetKey(), 2'000'000); // the caller's reference gets the key
    EXPECT_EQ(made->GetKey(), reference.GetKey());
    EXPECT_EQ(made->GetYieldKey(), 3);

    // A kind that can't be created gives null, which callers have to test for.
    EXPECT_EQ(factory.CreateNew(23), nullptr);
    // Pairs of the type asked for and the type written. Some map to themselves, 11 becomes 7 and
    // 13 becomes 8, and the others listed give 0.
    const std::pair<int, int> types[] = {{1, 1},  {2, 2},  {18, 18}, {19, 19}, {4, 0}, {9, 0},
                                         {11, 7}, {13, 8}, {0, 0},   {20, 0},  {23, 0}};
    for (const auto& [asked, written] : types)
        EXPECT_EQ(CBaseFoodInterfaceFactory::ReferenceDataTypeForNew(asked), written) << asked;
}

} // namespace

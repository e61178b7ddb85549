// The supplement element list of a label's options: insertion by order,
// finding, merging the pages' copies back, and its rows on both backends
// (round trips, old rows of kind 0, renumbering, repair of extra label rows,
// a failed save that changes nothing).

#include "labelmodel/supplement/SupplementNutrientArray.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/supplement/SupplementDescription.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <vector>

using korvana::test::SchemaTest;

namespace {

// Element lists are built with chosen kinds, keys and orders, and the tests check how the list
// sorts, finds, merges, saves and loads them. The in-memory tests reduce a list to (kind, key)
// pairs, so order and content are compared together. The row tests save under a food's key, count
// the stored rows and load into a second list. A save numbers the elements by position, keeps keys
// that exist and hands out new ones, so the arrays must be in their final order before it is
// called.
std::unique_ptr<CSupplementElement> Element(int flag, int key, int order)
{
    std::unique_ptr<CSupplementElement> element = CreateSupplementElement(flag, key, -1);
    element->SetNutrientOrder(order);
    return element;
}

// The item key holds recipe item and food; the owner is set separately, and the element is not
// valid without it.
std::unique_ptr<CSupplementBlendItem> Ingredient(int recipeItemKey, int foodKey, int owningBlend)
{
    auto item = std::make_unique<CSupplementBlendItem>(recipeItemKey, foodKey);
    item->SetBlendKey(owningBlend);
    return item;
}

// (flag, nutrient key) of each element in order.
std::vector<std::pair<int, int>> Kinds(const CSupplementElementArray& array)
{
    // For a blend the second number is the key of its sub-recipe's food, as in (4, 2000100). Its
    // ingredients do not appear in this list.
    std::vector<std::pair<int, int>> kinds;
    for (int i = 0; i < array.GetCount(); ++i)
        kinds.emplace_back(array.GetAt(i)->GetSupplementTypeFlag(),
                           array.GetAt(i)->GetItemKey().GetNutrientKey());
    return kinds;
}

using Kind = std::pair<int, int>;

TEST(SupplementElementArray, InsertSortedKeepsArrivalOrderAmongEquals)
{
    CSupplementElementArray array;
    // With orders 2, 1, 2, 0 and 5 the list grows as 10; 11, 10; 11, 10, 12; 13, 11, 10, 12; and
    // 14 goes last. Element 12 lands behind 10 because a new element goes after those of equal
    // order.
    array.InsertSorted(Element(1, 10, 2));
    array.InsertSorted(Element(1, 11, 1));
    array.InsertSorted(Element(1, 12, 2));
    array.InsertSorted(Element(1, 13, 0));
    array.InsertSorted(Element(1, 14, 5));
    EXPECT_EQ(Kinds(array), (std::vector<Kind>{{1, 13}, {1, 11}, {1, 10}, {1, 12}, {1, 14}}));
}

TEST(SupplementElementArray, FindElement)
{
    CSupplementElementArray array;
    array.Add(Element(1, 37, 0));
    array.Add(Element(2, 2000001, 1));
    auto blend = std::make_unique<CSupplementBlend>(2000100);
    blend->AddBlendItem(Ingredient(2000201, 2000301, 2000100));
    array.Add(std::move(blend));

    // Starts at a value no search returns, so the -1 after a miss is known to have been written by
    // the call.
    int index = -2;
    // A nutrient kind is found by its key whatever kind is asked.
    CSupplementElement* found = array.FindElement(1, 2000001, index);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSupplementTypeFlag(), 2);
    EXPECT_EQ(index, 1);
    // Asking for a blend still finds the nutrient with key 37: the nutrient kinds are matched by
    // key under either request.
    EXPECT_EQ(array.FindElement(4, 37, index), array.GetAt(0));
    // A blend only when blends are asked for.
    EXPECT_EQ(array.FindElement(1, 2000100, index), nullptr);
    EXPECT_EQ(index, -1);
    // The same key gave null when asked for as kind 1, so the requested kind matters for blends
    // though not for nutrients.
    EXPECT_EQ(array.FindElement(4, 2000100, index), array.GetAt(2));
    EXPECT_EQ(index, 2);
    // A blend item by its recipe item, with the blend's index.
    found = array.FindElement(16, 2000201, index);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetSupplementTypeFlag(), 16);
    EXPECT_EQ(index, 2);
    // No ingredient comes from recipe item 2000202, so the blend's presence alone is not a match.
    EXPECT_EQ(array.FindElement(16, 2000202, index), nullptr);

    // The keys are handed out inside blends too, which lets the ingredient be found by its own
    // label item key afterwards.
    array.AssignNewKeys();
    const auto* item = static_cast<CSupplementBlend*>(array.GetAt(2))->GetItemAt(0);
    EXPECT_GE(item->GetSupplementLabelItemKey(), 2000000);
    EXPECT_EQ(array.FindByItemKey(item->GetSupplementLabelItemKey()), item);
    EXPECT_EQ(array.FindByItemKey(array.GetAt(1)->GetSupplementLabelItemKey()), array.GetAt(1));
    // -1 is the mark for an element without a key, so it must never match one.
    EXPECT_EQ(array.FindByItemKey(-1), nullptr);
}

TEST(SupplementElementArray, MaskOperations)
{
    CSupplementElementArray array;
    array.Add(Element(1, 37, 0));
    array.Add(Element(2, 2000001, 1));
    array.Add(Element(256, 2000002, 2));
    array.Add(Element(4, 2000100, 3));
    CSupplementElementArray copy;
    // The mask covers 2, 4 and 256, so the standard nutrient 37 is left behind and the rest keep
    // their order.
    array.CopyElements(copy, kSupplementOtherKindsMask);
    EXPECT_EQ(Kinds(copy), (std::vector<Kind>{{2, 2000001}, {256, 2000002}, {4, 2000100}}));
    // Different addresses: the target gets clones, so the page can edit them without touching the
    // original list.
    EXPECT_NE(copy.GetAt(0), array.GetAt(1));
    copy.Clear();
    // A mask of 0 means no filter here, not an empty selection: all four elements are copied.
    array.CopyElements(copy, 0);
    EXPECT_EQ(copy.GetCount(), 4);
    // Kinds 1 and 4 go, and the two other-ingredient kinds stay in place.
    array.RemoveByMask(kSupplementStandard | kSupplementBlend);
    EXPECT_EQ(Kinds(array), (std::vector<Kind>{{2, 2000001}, {256, 2000002}}));
}

TEST(SupplementElementArray, MergeOfTheStandardNutrientsPage)
{
    // Orders as a load leaves them; the other kinds are re-inserted by order.
    CSupplementElementArray array;
    array.Add(Element(1, 37, 0));
    array.Add(Element(1, 53, 1));
    // Order 3 is placed before order 2 on purpose, so the result shows whether the merge sorts
    // these two.
    array.Add(Element(4, 2000100, 3));
    array.Add(Element(2, 2000001, 2));
    // The page's copy: other standard nutrients, in the page's order.
    CSupplementElementArray page;
    page.Add(Element(1, 1, 0));
    page.Add(Element(1, 47, 1));
    // The old standard nutrients 37 and 53 are dropped and the page's 1 and 47 take their place.
    // Then the remaining kinds are inserted by order, 2 before 3, which puts 2000001 ahead of the
    // blend.
    array.Merge(page, kSupplementStandard);
    EXPECT_EQ(Kinds(array), (std::vector<Kind>{{1, 1}, {1, 47}, {2, 2000001}, {4, 2000100}}));
    // In this direction the elements are moved out of the page's list, so it cannot be used again
    // after the merge.
    EXPECT_EQ(page.GetCount(), 0);
}

TEST(SupplementElementArray, MergeOfTheOtherIngredientsPage)
{
    CSupplementElementArray array;
    array.Add(Element(1, 37, 0));
    array.Add(Element(2, 2000001, 1));
    array.Add(Element(1, 53, 2));
    CSupplementElementArray page;
    page.Add(Element(256, 2000002, 0));
    page.Add(Element(4, 2000100, 1));
    // Element 2000001 is removed since the mask covers its kind. The page's elements are then
    // appended without sorting: orders 0 and 1 come after nutrient 53 with order 2. A save
    // renumbers by position, so the overlap does not last.
    array.Merge(page, kSupplementOtherKindsMask);
    // The standard nutrients stay first, the page's elements follow as they are.
    EXPECT_EQ(Kinds(array), (std::vector<Kind>{{1, 37}, {1, 53}, {256, 2000002}, {4, 2000100}}));
    // Here the page keeps its two elements, unlike in the merge of the standard nutrients.
    EXPECT_EQ(page.GetCount(), 2);
}

TEST(SupplementElementArray, MergeIntoWhatBecomesEmptyTakesTheSource)
{
    CSupplementElementArray array;
    array.Add(Element(2, 2000001, 0));
    CSupplementElementArray page;
    page.Add(Element(4, 2000100, 3));
    page.Add(Element(2, 2000002, 1));
    // The one element falls under the mask, so nothing is left to merge into. The page's list is
    // taken as it stands, with order 3 before order 1.
    array.Merge(page, kSupplementOtherKindsMask);
    EXPECT_EQ(Kinds(array), (std::vector<Kind>{{4, 2000100}, {2, 2000002}}));
}

// ---- rows ----

constexpr long kItem = 2000001;
// A second food whose rows must stay untouched while the first one is saved or fails to save.
constexpr long kOtherItem = 2000002;

class SupplementRows : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // code below would use a connection that may not exist.
        if (IsSkipped())
            return;
        // The label rows refer to these foods by PrimaryKey, so both must exist before a test
        // saves anything.
        conn_->ExecuteScript(LR"(
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000001);
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000002);
        )");
        vdk::AddMeasureInfo(CMeasureInfo(8, CMeasureInfo::kWeight, 1, "gram", "g"));
        vdk::AddMeasureInfo(CMeasureInfo(16, CMeasureInfo::kWeight, 0.001, "milligram", "mg"));
        vdk::AddMeasureInfo(CMeasureInfo(17, CMeasureInfo::kWeight, 0.000001, "microgram", "mcg"));
        vdk::AddMeasureInfo(CMeasureInfo(20, CMeasureInfo::kVolume, 5, "teaspoon", "tsp"));
        // One nutrient with a weight unit and one with a volume unit: when a row stores no unit,
        // the first gives 17 and the second falls back to 8.
        AddNutrient(3001, "Lutein", "mcg");
        AddNutrient(3002, "Fish oil", "tsp");
    }
    void TearDown() override
    {
        // The lists are program-wide and outlive the fixture. TearDown also runs after a skipped
        // SetUp, and clearing empty lists does no harm.
        vdk::ClearNutrientInfoList();
        vdk::ClearMeasureInfoList();
        SchemaTest::TearDown();
    }
    static void AddNutrient(int key, const std::string& name, const std::string& unit)
    {
        CNutrientInfo nutrient;
        nutrient.SetNutrientKey(key);
        nutrient.SetName(name);
        nutrient.SetUnitOfMeasure(unit);
        vdk::AddNutrientInfo(nutrient);
    }
    // The first argument is a table name with its condition, appended to the query text, so it has
    // to be a literal of the test. The key is bound to the single question mark as a 32-bit
    // integer.
    long Count(const std::wstring& sql, long key)
    {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(conn_, L"SELECT COUNT(*) AS N FROM " + sql, ado::adLockReadOnly,
                                      {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        std::int64_t n = 0;
        rs->GetValue(L"N").ToInt64(n);
        return static_cast<long>(n);
    }
    long LabelRows(long item) { return Count(L"SupplementLabel WHERE PrimaryKey=?", item); }
    // Counts blends and their ingredients alike, since both are rows of the same table under the
    // same label row.
    long ItemRows(long item)
    {
        return Count(L"SupplementLabelItem WHERE SupplementLabelKey IN (SELECT SupplementLabelKey FROM "
                     L"SupplementLabel WHERE PrimaryKey=?)",
                     item);
    }
    // Bridge rows know just the label item, so the food is reached through two nested selects:
    // food to label row, label row to items.
    long BridgeRows(long item)
    {
        return Count(L"SupplementLabelItemDescriptionBridge WHERE SupplementLabelItemKey IN (SELECT "
                     L"SupplementLabelItemKey FROM SupplementLabelItem WHERE SupplementLabelKey IN (SELECT "
                     L"SupplementLabelKey FROM SupplementLabel WHERE PrimaryKey=?))",
                     item);
    }
    // A saved shared description of the item in the language.
    CSupplementLanguageDescription Shared(const CSupplementItemKey& key, int language,
                                          const std::string& text)
    {
        // The description must be saved first, because an element refers to it by key and the
        // bridge row stores that key.
        CSupplementDescription description;
        std::string error;
        EXPECT_EQ(CreateAndSaveDescription(conn_, key, language, text, description, error), 0) << error;
        return CSupplementLanguageDescription(language, description.GetDescriptionKey(), text);
    }

    CLabelOptionUSSupplementStandard options_;
};

TEST_P(SupplementRows, EveryKindRoundTripsAndKeepsItsKeys)
{
    CSupplementNutrientArray array;
    auto protein = CreateSupplementElement(kSupplementStandard, 1, -1);
    array.Add(std::move(protein));
    auto vitaminC = CreateSupplementElement(kSupplementStandard, 37, -1);
    // Two languages on one element give two bridge rows.
    vitaminC->SetDescription(Shared(vitaminC->GetItemKey(), 1, "as ascorbic acid"));
    vitaminC->SetDescription(Shared(vitaminC->GetItemKey(), 3, "como ácido ascórbico"));
    array.Add(std::move(vitaminC));
    auto lutein = std::make_unique<CSupplementNutrientOther>(kSupplementOther, 3001);
    lutein->SetUnitOfMeasureOverride(17);
    lutein->SetNutrientNameIsBold(true);
    array.Add(std::move(lutein));
    auto legacy = std::make_unique<CSupplementLegacyNutrientOther>(3002);
    legacy->SetIndentLevel(2);
    // Set against the defaults, so the load has to bring back the stored value and not the
    // constructor's; the percent switch is left alone and must come back true.
    legacy->SetHideAmount(false);
    legacy->SetUnitOfMeasureOverride(16);
    array.Add(std::move(legacy));
    auto blend = std::make_unique<CSupplementBlend>(2000100);
    blend->SetUnitOfMeasureOverride(16);
    blend->SetNutrientNameIsBold(true);
    blend->SetShowLinearProprietaryBlend(true);
    blend->SetLinearTextSpansAllColumns(true);
    blend->SetBlendNameOverride("Energy Blend");
    blend->SetLinearTextOverride("green tea, guarana");
    blend->SetDescription(Shared(blend->GetItemKey(), 1, "proprietary"));
    blend->AddBlendItem(Ingredient(2000201, 2000301, 2000100));
    blend->AddBlendItem(Ingredient(2000202, 2000302, 2000100));
    blend->GetItemAt(1)->SetBlendNameOverride("Guarana Seed");
    blend->GetItemAt(1)->SetDescription(Shared(blend->GetItemAt(1)->GetItemKey(), 1, "(seed)"));
    array.Add(std::move(blend));
    // A stored element keeps its key.
    array.GetAt(0)->SetSupplementLabelItemKey(2000900);

    std::string error;
    ASSERT_EQ(array.SaveToDB(conn_, kItem, error), 0) << error;
    EXPECT_EQ(LabelRows(kItem), 1);
    // Five elements plus the two ingredients of the blend.
    EXPECT_EQ(ItemRows(kItem), 7);
    // Two for vitamin C, one for the blend and one for its second ingredient.
    EXPECT_EQ(BridgeRows(kItem), 4);
    EXPECT_EQ(array.GetAt(0)->GetSupplementLabelItemKey(), 2000900);
    std::vector<int> keys;
    // Positions 0 to 4 hold the keys of the elements, followed by those of the two ingredients at
    // 5 and 6. The loops further down index this list by element position and so compare the first
    // five.
    for (int i = 0; i < array.GetCount(); ++i)
        keys.push_back(array.GetAt(i)->GetSupplementLabelItemKey());
    auto* savedBlend = static_cast<CSupplementBlend*>(array.GetAt(4));
    keys.push_back(savedBlend->GetItemAt(0)->GetSupplementLabelItemKey());
    keys.push_back(savedBlend->GetItemAt(1)->GetSupplementLabelItemKey());
    for (int key : keys)
        EXPECT_GE(key, 2000000);

    // The second save rewrites the same rows under the same keys.
    ASSERT_EQ(array.SaveToDB(conn_, kItem, error), 0) << error;
    EXPECT_EQ(LabelRows(kItem), 1);
    // A save that added rows without removing the old ones would give 14 here and 8 bridge rows.
    EXPECT_EQ(ItemRows(kItem), 7);
    EXPECT_EQ(BridgeRows(kItem), 4);
    for (int i = 0; i < array.GetCount(); ++i)
        EXPECT_EQ(array.GetAt(i)->GetSupplementLabelItemKey(), keys[static_cast<std::size_t>(i)]);

    CSupplementNutrientArray loaded;
    ASSERT_EQ(loaded.LoadFromDB(conn_, kItem, options_, error), 0) << error;
    // One label row is the normal case, so the message about extra rows must not appear.
    EXPECT_EQ(error.find("supplement label rows"), std::string::npos) << error;
    ASSERT_EQ(Kinds(loaded), Kinds(array));
    for (int i = 0; i < loaded.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.GetAt(i)->GetSupplementLabelItemKey(), keys[static_cast<std::size_t>(i)]);
        // The stored order is the position in the list. The blend's ingredients are not counted in
        // it: they are numbered within their blend.
        EXPECT_EQ(loaded.GetAt(i)->GetNutrientOrder(), i);
        EXPECT_EQ(loaded.GetAt(i)->GetItemKey(), array.GetAt(i)->GetItemKey());
        EXPECT_TRUE(loaded.GetAt(i)->IsValid());
    }
    CSupplementLanguageDescription spanish;
    ASSERT_TRUE(loaded.GetAt(1)->GetDescription(3, spanish));
    EXPECT_EQ(spanish.GetText(), "como ácido ascórbico");
    EXPECT_EQ(loaded.GetAt(1)->GetDescriptionText(), "as ascorbic acid");
    const auto* other = dynamic_cast<CSupplementNutrientOther*>(loaded.GetAt(2));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetUnitOfMeasureOverride(), 17);
    EXPECT_TRUE(other->GetNutrientNameIsBold());
    // The older kind must come back as its own class, or its indent and hide switches would be
    // lost.
    const auto* old = dynamic_cast<CSupplementLegacyNutrientOther*>(loaded.GetAt(3));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetIndentLevel(), 2);
    EXPECT_FALSE(old->GetHideAmount());
    EXPECT_TRUE(old->GetHidePercentDV());
    EXPECT_EQ(old->GetUnitOfMeasureOverride(), 16);
    const auto* blendBack = dynamic_cast<CSupplementBlend*>(loaded.GetAt(4));
    ASSERT_NE(blendBack, nullptr);
    EXPECT_EQ(blendBack->GetUnitOfMeasureOverride(), 16);
    EXPECT_TRUE(blendBack->GetNutrientNameIsBold());
    EXPECT_TRUE(blendBack->GetShowLinearProprietaryBlend());
    EXPECT_TRUE(blendBack->GetLinearTextSpansAllColumns());
    EXPECT_EQ(blendBack->GetBlendNameOverride(), "Energy Blend");
    EXPECT_EQ(blendBack->GetLinearTextOverride(), "green tea, guarana");
    EXPECT_EQ(blendBack->GetDescriptionText(), "proprietary");
    ASSERT_EQ(blendBack->GetItemCount(), 2);
    // Both parts of the key are stored per ingredient. The owner is checked apart from it below,
    // as loading has to link each ingredient to its blend again.
    EXPECT_EQ(blendBack->GetItemAt(0)->GetItemKey(), CSupplementItemKey(16, 2000201, 2000301));
    EXPECT_EQ(blendBack->GetItemAt(1)->GetItemKey(), CSupplementItemKey(16, 2000202, 2000302));
    EXPECT_EQ(blendBack->GetItemAt(1)->GetBlendKey(), 2000100);
    EXPECT_EQ(blendBack->GetItemAt(1)->GetBlendNameOverride(), "Guarana Seed");
    EXPECT_EQ(blendBack->GetItemAt(1)->GetDescriptionText(), "(seed)");
    // Second ingredient, so order 1: the numbering starts again at 0 inside each blend.
    EXPECT_EQ(blendBack->GetItemAt(1)->GetNutrientOrder(), 1);

    // Another item's rows stay apart; loading appends.
    CSupplementNutrientArray otherItem;
    otherItem.Add(CreateSupplementElement(kSupplementStandard, 47, -1));
    ASSERT_EQ(otherItem.SaveToDB(conn_, kOtherItem, error), 0) << error;
    ASSERT_EQ(otherItem.LoadFromDB(conn_, kOtherItem, options_, error), 0) << error;
    // The list already held nutrient 47 when it was loaded, hence the pair twice. Use an empty
    // list, or clear it, to get just the stored elements.
    EXPECT_EQ(Kinds(otherItem), (std::vector<Kind>{{1, 47}, {1, 47}}));
    EXPECT_EQ(ItemRows(kItem), 7);
}

TEST_P(SupplementRows, SavingRenumbersAndLoadingSortsByOrder)
{
    CSupplementNutrientArray array;
    // Orders 7, 3 and 3 contradict the list order deliberately. The save ignores them and writes
    // 0, 1 and 2, so 37 is loaded first although it had the highest number.
    array.Add(Element(1, 37, 7));
    array.Add(Element(1, 1, 3));
    array.Add(Element(2, 3001, 3));
    std::string error;
    ASSERT_EQ(array.SaveToDB(conn_, kItem, error), 0) << error;
    CSupplementNutrientArray loaded;
    ASSERT_EQ(loaded.LoadFromDB(conn_, kItem, options_, error), 0) << error;
    EXPECT_EQ(Kinds(loaded), (std::vector<Kind>{{1, 37}, {1, 1}, {2, 3001}}));
    for (int i = 0; i < loaded.GetCount(); ++i)
        EXPECT_EQ(loaded.GetAt(i)->GetNutrientOrder(), i);
}

TEST_P(SupplementRows, OldRowsAreReadByTheirContent)
{
    // Eight item rows under one label row, each a case of its own. 2000601 and 2000602 have kind 0
    // and differ in their nutrient key; 2000603 is a blend with unit -1, and 2000604 its child
    // through the parent key. 2000605 has unit 0, 2000606 no unit and 2000607 the unknown kind 8.
    // 2000608 is an ordinary nutrient with a description reached over the bridge table.
    conn_->ExecuteScript(LR"(
        INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES (2000050, 2000001);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, UnitOfMeasureOverride, NutrientKey)
            VALUES (2000601, 2000050, 0, 0, 16, 37);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, UnitOfMeasureOverride, NutrientKey, IndentLevel, HideAmount, HidePercentDV)
            VALUES (2000602, 2000050, 0, 1, 17, 3001, 1, TRUE, FALSE);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, UnitOfMeasureOverride, NutrientKey, BlendKey)
            VALUES (2000603, 2000050, 4, 2, -1, 2000100, 2000100);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementLabelItemParentKey,
            SupplementTypeFlag, NutrientOrder, NutrientKey, BlendKey)
            VALUES (2000604, 2000050, 2000603, 0, 0, 2000201, 2000301);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, UnitOfMeasureOverride, NutrientKey)
            VALUES (2000605, 2000050, 2, 3, 0, 3001);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, NutrientKey)
            VALUES (2000606, 2000050, 2, 4, 3002);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, NutrientKey)
            VALUES (2000607, 2000050, 8, 5, 3002);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, NutrientKey)
            VALUES (2000608, 2000050, 1, 6, 1);
        INSERT INTO SupplementLabelItemDescriptionBridge (SupplementLabelItemKey, SupplementLabelDescriptionKey)
            VALUES (2000608, 2000700);
        INSERT INTO SupplementLabelDescription (SupplementLabelDescriptionKey, Description, LanguageEnum,
            SupplementTypeFlag, NutrientKey, BlendKey) VALUES (2000700, 'from whey', 1, 1, 1, -1);
    )");
    CSupplementNutrientArray loaded;
    std::string error;
    ASSERT_EQ(loaded.LoadFromDB(conn_, kItem, options_, error), 0) << error;
    // Kind 8 is no kind: that row is left out.
    ASSERT_EQ(Kinds(loaded),
              (std::vector<Kind>{{1, 37}, {256, 3001}, {4, 2000100}, {2, 3001}, {2, 3002}, {1, 1}}));
    // Kind 0 with a table row: a standard nutrient; its stored unit is not used.
    EXPECT_EQ(loaded.GetAt(0)->GetUnitOfMeasureOverride(), 8);
    // Kind 0 without one: the older other ingredient with its switches.
    const auto* legacy = dynamic_cast<CSupplementLegacyNutrientOther*>(loaded.GetAt(1));
    // The nutrient key decides what a row of kind 0 becomes: 37 gave a standard nutrient, 3001
    // this class. The switches stored with the row are read as well.
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->GetIndentLevel(), 1);
    EXPECT_TRUE(legacy->GetHideAmount());
    EXPECT_FALSE(legacy->GetHidePercentDV());
    // Unlike the standard nutrient above, this class keeps the unit stored in its row.
    EXPECT_EQ(legacy->GetUnitOfMeasureOverride(), 17);
    // A blend without a unit shows grams; its item is one whatever its stored kind.
    const auto* blend = dynamic_cast<CSupplementBlend*>(loaded.GetAt(2));
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetUnitOfMeasureOverride(), 8);
    // The child row carries a parent key, so it is attached to the blend and does not show up
    // among the six elements.
    ASSERT_EQ(blend->GetItemCount(), 1);
    EXPECT_EQ(blend->GetItemAt(0)->GetItemKey(), CSupplementItemKey(16, 2000201, 2000301));
    EXPECT_EQ(blend->GetItemAt(0)->GetBlendKey(), 2000100);
    // Other ingredients without a unit take their nutrient's: micrograms, and
    // grams for a volume unit.
    EXPECT_EQ(loaded.GetAt(3)->GetUnitOfMeasureOverride(), 17);
    // Nutrient 3002 is measured in teaspoons, which is a volume, so the unit stays at 8.
    EXPECT_EQ(loaded.GetAt(4)->GetUnitOfMeasureOverride(), 8);
    EXPECT_EQ(loaded.GetAt(5)->GetDescriptionText(), "from whey");

    // The next save writes every kind explicitly.
    ASSERT_EQ(loaded.SaveToDB(conn_, kItem, error), 0) << error;
    // Counting under label key 2000050 also shows that the save reuses the existing label row and
    // does not open a new one.
    EXPECT_EQ(Count(L"SupplementLabelItem WHERE SupplementTypeFlag=0 AND SupplementLabelKey=?", 2000050), 0);
    EXPECT_EQ(Count(L"SupplementLabelItem WHERE SupplementTypeFlag=256 AND SupplementLabelKey=?", 2000050),
              1);
    // Six elements and one ingredient. The row of kind 8 was never loaded, so the rewrite drops
    // it: eight rows become seven.
    EXPECT_EQ(ItemRows(kItem), 7);
    EXPECT_EQ(BridgeRows(kItem), 1);
}

TEST_P(SupplementRows, NothingStoredAndNoKey)
{
    CSupplementNutrientArray array;
    array.Add(Element(1, 37, 0));
    std::string error;
    EXPECT_EQ(array.LoadFromDB(conn_, kItem, options_, error), 0) << error;
    // A food without a label row is not an error, and the element already in the list stays.
    EXPECT_EQ(array.GetCount(), 1);
    error.clear();
    // -1 stands for a food without a key, which is refused with 1 and a message naming the method.
    EXPECT_EQ(array.LoadFromDB(conn_, -1, options_, error), 1);
    EXPECT_NE(error.find("CSupplementNutrientArray::LoadFromDB;"), std::string::npos) << error;
}

TEST_P(SupplementRows, ExtraLabelRowsAreReadFromTheFirstAndRemovedOnSave)
{
    // Two label rows for one food, each with a nutrient of its own. The second also has a bridge
    // row, so the test sees whether the removal reaches down through all three tables.
    conn_->ExecuteScript(LR"(
        INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES (2000051, 2000001);
        INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES (2000052, 2000001);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, NutrientKey) VALUES (2000611, 2000051, 1, 0, 37);
        INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, SupplementTypeFlag,
            NutrientOrder, NutrientKey) VALUES (2000612, 2000052, 1, 0, 53);
        INSERT INTO SupplementLabelItemDescriptionBridge (SupplementLabelItemKey, SupplementLabelDescriptionKey)
            VALUES (2000612, 2000701);
    )");
    CSupplementNutrientArray array;
    std::string error;
    // The load succeeds with 0 although the error text is filled: the text is then a notice, so
    // callers must go by the result and not by an empty string.
    ASSERT_EQ(array.LoadFromDB(conn_, kItem, options_, error), 0) << error;
    // Nutrient 53 belongs to the second label row and is not mixed in.
    EXPECT_EQ(Kinds(array), (std::vector<Kind>{{1, 37}}));
    EXPECT_NE(error.find("had 2 supplement label rows"), std::string::npos) << error;

    error.clear();
    // The list now holds what the first label row had, and this save is what repairs the tables;
    // the load alone just reports.
    ASSERT_EQ(array.SaveToDB(conn_, kItem, error), 0) << error;
    EXPECT_NE(error.find("The others were removed."), std::string::npos) << error;
    EXPECT_EQ(LabelRows(kItem), 1);
    // The row with the lower key survives, the same one the load read from.
    EXPECT_EQ(Count(L"SupplementLabel WHERE SupplementLabelKey=?", 2000051), 1);
    EXPECT_EQ(Count(L"SupplementLabelItem WHERE SupplementLabelKey=?", 2000052), 0);
    // Bridge rows refer to items and not to the label row, so they have to be removed separately
    // or they would be left pointing at nothing.
    EXPECT_EQ(Count(L"SupplementLabelItemDescriptionBridge WHERE SupplementLabelItemKey=?", 2000612), 0);
    EXPECT_EQ(ItemRows(kItem), 1);
}

TEST_P(SupplementRows, AFailedSaveChangesNothing)
{
    CSupplementNutrientArray array;
    array.Add(Element(1, 37, 0));
    std::string error;
    ASSERT_EQ(array.SaveToDB(conn_, kItem, error), 0) << error;
    // Remembered so the checks below can tell the old row from one written again under a new key.
    const int storedKey = array.GetAt(0)->GetSupplementLabelItemKey();
    CSupplementNutrientArray other;
    other.Add(Element(1, 47, 0));
    ASSERT_EQ(other.SaveToDB(conn_, kOtherItem, error), 0) << error;

    // The third row collides with the other item's row, after this item's
    // old rows are gone and the second element has been given a key.
    array.Add(Element(1, 53, 1));
    array.Add(Element(1, 1, 2));
    // A key already used by the other food's row makes the insert of the third element fail. The
    // failure thus comes late, when there is earlier work to undo.
    array.GetAt(2)->SetSupplementLabelItemKey(other.GetAt(0)->GetSupplementLabelItemKey());
    error = "before. ";
    EXPECT_EQ(array.SaveToDB(conn_, kItem, error), 1);
    // The caller's text stays in front; the new message is appended to it.
    EXPECT_EQ(error.rfind("before. ", 0), 0u) << error;
    EXPECT_NE(error.find("CSupplementNutrientArray::SaveToDB;"), std::string::npos) << error;
    // The stored rows are as before; the key handed out is taken back.
    EXPECT_EQ(ItemRows(kItem), 1);
    // Same key as before the attempt: the deletion of the old rows was undone along with the
    // inserts.
    EXPECT_EQ(Count(L"SupplementLabelItem WHERE SupplementLabelItemKey=?", storedKey), 1);
    // The row that caused the collision still belongs to the other food and was not overwritten.
    EXPECT_EQ(ItemRows(kOtherItem), 1);
    EXPECT_EQ(array.GetAt(0)->GetSupplementLabelItemKey(), storedKey);
    // The undo covers memory as well as the tables. If the element kept its key, it would look
    // stored although no such row exists.
    EXPECT_EQ(array.GetAt(1)->GetSupplementLabelItemKey(), -1);
}

KORVANA_ON_BOTH_BACKENDS(SupplementRows);

} // namespace

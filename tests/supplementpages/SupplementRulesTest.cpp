// The decisions of the supplement-facts pages: which nutrients each page
// offers, how a nutrient selection becomes the label's supplement items,
// what the linear-override dialog's result does, the move buttons and moving
// an item among the other ingredients.

#include "editors/SupplementPageRules.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"
#include "refdata/lookups/NutrientMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Copies the list into a std::vector so that EXPECT_EQ can compare a whole key list, order
// included, and print both sides when they differ.
std::vector<int> Keys(const CLongVector& list)
{
    std::vector<int> keys;
    for (int i = 0; i < list.GetCount(); ++i)
        keys.push_back(list.GetAt(i));
    return keys;
}

// The reverse of Keys: lets a test write a nutrient selection as a brace list, with the keys added
// in the order written.
CLongVector List(const std::vector<int>& keys)
{
    CLongVector list;
    for (int key : keys)
        list.Add(key);
    return list;
}

// (kind, nutrient key) of every item in stored order.
std::vector<std::pair<int, int>> Items(const CSupplementElementArray& items)
{
    // Only kind and key are taken, so a test that cares about descriptions or order numbers has to
    // read them from the items itself.
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < items.GetCount(); ++i)
        out.emplace_back(items.GetAt(i)->GetSupplementTypeFlag(),
                         items.GetAt(i)->GetItemKey().GetNutrientKey());
    return out;
}

// Gives each test the same nutrient table. The table is reached through free functions and not
// held by the fixture, so SetUp fills it and TearDown has to empty it again, or rows would carry
// over into the next test.
class SupplementRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows are not in key order, and the names of 3001 to 3003 sort differently from their
        // keys, so a result in key or table order can be told from one sorted by name. Key 37,
        // used by later tests, has no row here.
        const struct
        {
            int key;
            const char* name;
            const char* unit;
        } nutrients[] = {
            {45, "Pantothenic Acid", "mg"},
            {47, "Calcium", "mg"},
            {53, "Iron", "mg"},
            {60, "Sodium", "mg"},
            {58, "Potassium", "mg"},
            {550, "Starch Exchange", ""},
            {515, "Grains", "oz"},
            {1001, "Gram Weight", "g"},
            {1014, "Reserved", ""},
            {3001, "zinc picolinate", "mg"},
            {3002, "Ashwagandha", "mg"},
            {3003, "Lutein", "mcg"},
        };
        for (const auto& n : nutrients) {
            CNutrientInfo info;
            info.SetNutrientKey(n.key);
            info.SetName(n.name);
            info.SetUnitOfMeasure(n.unit);
            vdk::AddNutrientInfo(info);
        }
    }
    void TearDown() override { vdk::ClearNutrientInfoList(); }
};

TEST_F(SupplementRules, StandardSubsetKeepsPanelOrder)
{
    const std::vector<int> keys = Keys(BuildStandardSupplementSubset().GetKeys());
    // Must stop the test when it fails: the checks below read the last two keys, and size() - 2
    // would wrap round on a shorter list.
    ASSERT_GE(keys.size(), 6u);
    // A missing key yields keys.size(). If 45 were missing, at(45) + 1 would be past any value
    // at() can return, so the checks fail and cannot match by accident.
    const auto at = [&keys](int key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    // Calcium and iron follow pantothenic acid; sodium and potassium close the list.
    EXPECT_EQ(at(47), at(45) + 1);
    EXPECT_EQ(at(53), at(45) + 2);
    // 60 comes before 58, so the expected order is not ascending by key.
    EXPECT_EQ(keys[keys.size() - 2], 60);
    EXPECT_EQ(keys.back(), 58);
}

TEST_F(SupplementRules, OtherSubsetLeavesOutFixedKeysAndSortsByName)
{
    // Of the twelve table rows only three may remain. Comparing the full list checks the filtering
    // and the name order together: Ashwagandha (3002), Lutein (3003), zinc picolinate (3001).
    const std::vector<int> keys = Keys(BuildOtherSupplementSubset().GetKeys());
    // Names compare without letter case; the standard, exchange, MyPlate and
    // system keys are never offered; keys the table lacks are no problem.
    EXPECT_EQ(keys, (std::vector<int>{3002, 3003, 3001}));
}

TEST_F(SupplementRules, StandardSelectionKeepsItemsAndInsertsAtPlace)
{
    // The three lists hold only standard nutrient keys; the loop adds the one item of the other
    // kind itself.
    struct Case
    {
        const char* name;
        std::vector<int> before;
        std::vector<int> chosen;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"insert in the middle", {37, 53}, {37, 47, 53}, {37, 47, 53}},
        {"remove one", {37, 47, 53}, {37, 53}, {37, 53}},
        {"clear all", {37, 47}, {}, {}},
        {"from nothing", {}, {47, 60}, {47, 60}},
        {"append at the end", {37}, {37, 58}, {37, 58}},
    };
    for (const Case& c : cases) {
        CSupplementElementArray items;
        for (int key : c.before) {
            auto element = CreateSupplementElement(kSupplementStandard, key, key);
            element->SetUnitOfMeasureOverride(16);
            // The text marks an item as present before the call. An item created by the selection
            // has an empty description, which is how the two are told apart below.
            element->SetDescription(CSupplementLanguageDescription(1, 100 + key, "kept"));
            items.Add(std::move(element));
        }
        // Stands behind the standard items to show that the selection leaves it alone and that new
        // standard items go in front of it: {37} with 58 chosen gives 37, 58, 3001.
        items.Add(CreateSupplementElement(kSupplementOther, 3001, 3001));
        ApplyStandardNutrientSelection(items, List(c.chosen));
        std::vector<std::pair<int, int>> expected;
        for (int key : c.after)
            expected.emplace_back(kSupplementStandard, key);
        expected.emplace_back(kSupplementOther, 3001);
        EXPECT_EQ(Items(items), expected) << c.name;
        // Items already there keep their settings and descriptions.
        for (int i = 0; i < items.GetCount(); ++i) {
            const CSupplementElement* item = items.GetAt(i);
            // In the first case 37 and 53 were there before and must still say "kept", while the
            // inserted 47 must be empty. An item removed and created anew would fail here even
            // though its key matches.
            const bool old =
                std::count(c.before.begin(), c.before.end(), item->GetItemKey().GetNutrientKey()) > 0;
            if (item->GetSupplementTypeFlag() != kSupplementStandard)
                continue;
            EXPECT_EQ(item->GetDescriptionText(), old ? "kept" : "") << c.name;
        }
    }
}

TEST_F(SupplementRules, OtherSelectionLeavesBlendsAndAppendsNewKeys)
{
    CSupplementElementArray items;
    items.Add(CreateSupplementElement(kSupplementStandard, 37, 37));
    items.Add(CreateSupplementElement(kSupplementOther, 3001, 3001));
    items.Add(std::make_unique<CSupplementBlend>(2100010));
    // A legacy item counts as selected by its key and must keep its legacy kind.
    items.Add(CreateSupplementElement(kSupplementLegacyOther, 3002, 3002));
    // 3001 deselected, 3002 kept, 3003 new.
    ApplyOtherNutrientSelection(items, List({3003, 3002}));
    // 3003 is chosen first but ends up last, because kept items hold their places and new ones are
    // appended. The standard item and the blend stay although the selection names neither.
    EXPECT_EQ(Items(items), (std::vector<std::pair<int, int>>{{kSupplementStandard, 37},
                                                              {kSupplementBlend, 2100010},
                                                              {kSupplementLegacyOther, 3002},
                                                              {kSupplementOther, 3003}}));
}

TEST_F(SupplementRules, LinearOverrideDecision)
{
    const std::string def = "Ginseng, Ginger";
    struct Case
    {
        bool reset;
        bool changed;
        const char* text;
        ELinearOverrideAction action;
    };
    // The first two rows have the same flags, so only comparing the text with the default
    // separates Clear from Keep. In the rows with an edit, Store is left for text that is neither
    // empty nor the default.
    const Case cases[] = {
        {false, false, "Ginseng, Ginger", ELinearOverrideAction::Clear}, // opened on the default, OK
        {false, false, "my text", ELinearOverrideAction::Keep},          // stored override, untouched
        {true, true, "Ginseng, Ginger", ELinearOverrideAction::Clear},   // Reset
        {false, true, "", ELinearOverrideAction::Clear},                 // emptied
        {false, true, "Ginseng, Ginger", ELinearOverrideAction::Clear},  // typed the default
        {false, true, "Ginseng root, Ginger", ELinearOverrideAction::Store},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideLinearOverride(c.reset, c.changed, c.text, def), c.action) << c.text;
}

TEST_F(SupplementRules, MoveButtonsFollowTheRow)
{
    struct Case
    {
        int row;
        bool up;
        bool down;
    };
    // Rows 2000 to 2003 stand for four movable items: the first can only go down, the last only
    // up. Rows below 2000 get no buttons.
    const int last = 2003;
    const Case cases[] = {
        {2000, false, true}, {2001, true, true}, {2003, true, false}, {1002, false, false}, // blend item
        {500, false, false},                                                                // description row
    };
    for (const Case& c : cases) {
        const SMoveButtonState state = GetMoveButtonState(c.row, last);
        EXPECT_EQ(state.up, c.up) << c.row;
        EXPECT_EQ(state.down, c.down) << c.row;
    }
    // A single item can go neither way.
    EXPECT_FALSE(GetMoveButtonState(2000, 2000).up);
    EXPECT_FALSE(GetMoveButtonState(2000, 2000).down);
}

TEST_F(SupplementRules, MovingSwapsPlacesAndOrderNumbers)
{
    CSupplementElementArray items;
    items.Add(CreateSupplementElement(kSupplementStandard, 37, 37));
    const int keys[] = {3001, 3002, 3003};
    for (int i = 0; i < 3; ++i) {
        auto element = CreateSupplementElement(kSupplementOther, keys[i], keys[i]);
        // Order numbers start as 10, 11, 12 for 3001, 3002, 3003.
        element->SetNutrientOrder(10 + i);
        items.Add(std::move(element));
    }
    // The index counts only the other ingredients, not the whole array: 2 means 3003, which is
    // stored at position 3 because the standard item comes first.
    ASSERT_TRUE(MoveSupplementItem(items, 2, -1));
    EXPECT_EQ(Items(items),
              (std::vector<std::pair<int, int>>{{kSupplementStandard, 37}, {2, 3001}, {2, 3003}, {2, 3002}}));
    // The numbers stay with the places: 3003 takes over 11 and 3002 gets 12, so they still ascend
    // in stored order.
    EXPECT_EQ(items.GetAt(2)->GetNutrientOrder(), 11);
    EXPECT_EQ(items.GetAt(3)->GetNutrientOrder(), 12);
    // Works on the result of the first move, where index 0 is still 3001; it changes places with
    // 3003.
    ASSERT_TRUE(MoveSupplementItem(items, 0, +1));
    EXPECT_EQ(Items(items),
              (std::vector<std::pair<int, int>>{{kSupplementStandard, 37}, {2, 3003}, {2, 3001}, {2, 3002}}));
    // Nothing moves past either end.
    EXPECT_FALSE(MoveSupplementItem(items, 0, -1));
    EXPECT_FALSE(MoveSupplementItem(items, 2, +1));
    // The refused moves neither drop nor add an item. The upward one matters because a standard
    // item is stored just before the first other ingredient and must not be swapped with it.
    EXPECT_EQ(items.GetCount(), 4);
}

} // namespace

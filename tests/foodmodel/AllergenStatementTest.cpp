/*
 * Checks the sentences that name the allergens a food contains or may contain, by language, prefix
 * and letter case. The wording comes from a group tree shared by the whole program, so a scope
 * object fills it before a sentence is built and empties it afterwards. Foods are marked with
 * group keys and the sentences compared as whole strings: in these tests the keys from 401 lead to
 * "contains" and those from 901 to "may contain". A small label option supplies the case of the
 * two prefixes.
 */
#include "foodmodel/AllergenStatement.h"
#include "refdata/lookups/GroupTrees.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using foodmodel_test::MakeFood;

namespace {

// The allergen tree of the test, emptied again afterwards: the folder 600000
// with a sub-folder, so that headings are descended into in tree order.
class AllergenTreeScope
{
public:
    AllergenTreeScope()
    {
        // Emptied first, so groups left by something that ran earlier cannot add names to the
        // sentences.
        vdk::ClearAllergenGroupTree();
        auto root = std::make_unique<CBaseFoodGroupInfo>(600000, "Allergens", true, 5);
        Add(*root, 401, "Milk group", {"Milk", "Lait", "Leche"});
        Add(*root, 402, "Egg group", {"Eggs", "Œufs", "Huevo"});
        // No French nor Spanish text.
        Add(*root, 403, "Fish group", {"Fish", "", ""});
        // Held as a pointer to the base class because AddChild is given the variable itself. The
        // sub-folder gets its three groups before it is added to the root and is not used after
        // that.
        std::unique_ptr<CTreeItemInfo> folder =
            std::make_unique<CBaseFoodGroupInfo>(650000, "Seeds", true, 5);
        Add(static_cast<CBaseFoodGroupInfo&>(*folder), 901, "Sesame group", {"Sesame", "Sésame", "Ajonjolí"});
        // No text in any language: the group's name stands in.
        Add(static_cast<CBaseFoodGroupInfo&>(*folder), 902, "Mustard", {"", "", ""});
        Add(static_cast<CBaseFoodGroupInfo&>(*folder), 903, "Celery", {"", "Céleri", ""});
        root->AddChild(folder);
        std::unique_ptr<CTreeItemInfo> top = std::move(root);
        vdk::AddAllergenGroup(std::move(top));
    }
    ~AllergenTreeScope() { vdk::ClearAllergenGroupTree(); }
    // A copy would empty the shared tree at its own end while the first object still counts on it.
    AllergenTreeScope(const AllergenTreeScope&) = delete;
    AllergenTreeScope& operator=(const AllergenTreeScope&) = delete;

private:
    static void Add(CTreeItemInfo& parent, int key, const char* name, std::array<const char*, 3> texts)
    {
        auto group = std::make_unique<CBaseFoodGroupInfo>(key, name, false, 5);
        // Languages count from 1 and the array from 0, so 1 takes texts[0], English, 2 French and
        // 3 Spanish. Empty texts are stored too, which is what the fallback rows need.
        for (int language = 1; language <= 3; ++language)
            group->SetAllergenDescription(language, texts[static_cast<std::size_t>(language - 1)]);
        std::unique_ptr<CTreeItemInfo> child = std::move(group);
        parent.AddChild(child);
    }
};

// Answers just the two questions about prefix case, with values given by the test. The other
// overrides return fixed values or do nothing, and are there because the base class asks for them.
class CPrefixOption : public CLabelOption
{
public:
    CPrefixOption(bool containsLower, bool mayContainLower)
        : containsLower_(containsLower), mayContainLower_(mayContainLower)
    {
    }
    int LoadFromDB(_ConnectionPtr, long, std::string&) override { return 0; }
    int SaveToDB(_ConnectionPtr, long, std::string&) override { return 0; }
    std::unique_ptr<CLabelOption> Clone() const override
    {
        // Carries both flags over, so a food that works on a clone gives the same sentences.
        return std::make_unique<CPrefixOption>(containsLower_, mayContainLower_);
    }
    int GetCountry() const override { return 0; }
    bool IsValid() const override { return true; }
    int GetLabelElementType() const override { return 0; }
    bool GetAllergenPrefixLowerCase() const override { return containsLower_; }
    bool GetAdditionalAllergenPrefixLowerCase() const override { return mayContainLower_; }
    void SetServingSize(const std::string&, int) override {}
    void SetServingsPerContainer(const std::string&, int) override {}
    void LinkBlendItems(const CFoodlist&) override {}

private:
    bool containsLower_;
    bool mayContainLower_;
};

TEST(AllergenStatement, Prefixes)
{
    // Prefixes end in a space, so the first allergen can follow directly. A language outside 1 to
    // 3, here 4 and 0, gives an empty prefix.
    EXPECT_EQ(CAllergenStatement::GetContainsPrefix(1, false), "Contains ");
    EXPECT_EQ(CAllergenStatement::GetContainsPrefix(2, false), "Contient ");
    EXPECT_EQ(CAllergenStatement::GetContainsPrefix(3, true), "contiene ");
    EXPECT_EQ(CAllergenStatement::GetContainsPrefix(4, false), "");
    EXPECT_EQ(CAllergenStatement::GetMayContainPrefix(1, true), "may also contain ");
    EXPECT_EQ(CAllergenStatement::GetMayContainPrefix(2, false), "Peut également contenir ");
    EXPECT_EQ(CAllergenStatement::GetMayContainPrefix(3, false), "Puede también contener ");
    EXPECT_EQ(CAllergenStatement::GetMayContainPrefix(0, false), "");
}

TEST(AllergenStatement, SentencesByLanguageAndOption)
{
    AllergenTreeScope tree;
    struct Case
    {
        const char* what;
        std::vector<int> carried;
        bool containsLower;
        bool mayContainLower;
        int language;
        bool withPrefix;
        bool upperCase;
        const char* contains;
        const char* mayContain;
    };
    // The keys 402, 401 still give "Milk, Eggs", since the tree sets the order and not the
    // marking. A missing text falls back to English and then to the group's name: 403 in French
    // gives "Fish", and 903 in English gives its name "Celery", not the French text it has.
    const std::vector<Case> cases = {
        {"no allergen", {}, false, false, 1, true, false, "", ""},
        {"English, tree order", {402, 401}, false, false, 1, true, false, "Contains Milk, Eggs.", ""},
        {"French, lower-case prefix", {401, 402}, true, false, 2, true, false, "contient Lait, Œufs.", ""},
        {"Spanish",
         {401, 901},
         false,
         false,
         3,
         true,
         false,
         "Contiene Leche.",
         "Puede también contener Ajonjolí."},
        {"upper case wins over lower case",
         {402, 901},
         true,
         true,
         2,
         true,
         true,
         "CONTIENT ŒUFS.",
         "PEUT ÉGALEMENT CONTENIR SÉSAME."},
        {"no prefix", {401, 901}, false, false, 1, false, false, "Milk.", "Sesame."},
        {"missing French text falls back to English",
         {401, 403},
         false,
         false,
         2,
         true,
         false,
         "Contient Lait, Fish.",
         ""},
        {"every item falls back, the name when no text",
         {901, 902, 903},
         false,
         true,
         1,
         true,
         false,
         "",
         "may also contain Sesame, Mustard, Celery."},
        {"language 4: no prefix, English texts",
         {401, 901},
         false,
         false,
         4,
         true,
         false,
         "Milk.",
         "Sesame."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto food = MakeFood();
        // A new food carries the major allergens until told otherwise, so these keys are cleared
        // before the row's own are set. The keys from 901 need no clearing: the row without
        // allergens expects an empty second sentence.
        for (int key = 401; key <= 408; ++key)
            food->SetGroupFlag(key, false);
        for (int key : c.carried)
            food->SetGroupFlag(key, true);
        food->SetLabelOption(new CPrefixOption(c.containsLower, c.mayContainLower));
        const CAllergenStatement statement(*food);
        // With nothing to name, the sentence must be empty, without a lone prefix or full stop.
        EXPECT_EQ(statement.BuildContainsStatement(c.language, c.withPrefix, c.upperCase), c.contains);
        EXPECT_EQ(statement.BuildMayContainStatement(c.language, c.withPrefix, c.upperCase), c.mayContain);
    }
}

TEST(AllergenStatement, BaseFoodGivesTheContainsSentenceWithoutAnOption)
{
    AllergenTreeScope tree;
    auto food = MakeFood();
    // Membership of a major allergen group means "free of it": a food marked
    // free of nothing carries every major allergen.
    EXPECT_EQ(food->CBaseFood::GetAllergenGroupsStatement(1, true, false), "Contains Milk, Eggs, Fish.");
    // Being in group 401 or 403 takes milk and fish out, which leaves eggs. The mark for 901 must
    // not show, as sesame is not a major allergen here.
    food->SetInGroup(401, true);
    food->SetInGroup(403, true);
    food->SetInGroup(901, true);
    // The food's own statement: major allergens only, prefix in its normal case.
    EXPECT_EQ(food->CBaseFood::GetAllergenGroupsStatement(1, true, false), "Contains Eggs.");
    // The arguments are language, prefix and upper case: Spanish, none and yes turn "Huevo" into
    // "HUEVO." The CBaseFood:: in front calls the base version even where the food's own class
    // overrides it.
    EXPECT_EQ(food->CBaseFood::GetAllergenGroupsStatement(3, false, true), "HUEVO.");
}

} // namespace

/*
 * Checks how a tree of named, weighted nodes is built up and then printed as a nested statement.
 * Adding a child either hands the node over to the parent or folds its weights into a matching
 * child, and the children stay ordered by finished weight, heaviest first. Those finished weights
 * also give each node its share of its parent and of the whole tree, which the debug text prints
 * as percentages. The helpers below build nodes and small trees, so that a test can compare child
 * texts, weights, parent pointers and printed output.
 */
#include "foodmodel/ISItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Filled by position, so {"Salt", 30, 7, -1, 33} is 30 finished, food key 7, no statement key and
// 33 raw. The order of the fields must not change without changing the rows. A key left at -1
// matches nothing, which leaves only the text to compare.
struct Node
{
    const char* text;
    double finished;
    int foodKey = -1;
    int statementKey = -1;
    double raw = 0;
};

// Kind picks a leaf or a recipe that can hold children. The text is set in the one given language
// only, so the node has no text in the other languages.
template <typename Kind = CISItemIngredient>
std::unique_ptr<CISItem> Make(const Node& node, int language = 1)
{
    std::unique_ptr<CISItem> item = std::make_unique<Kind>();
    item->SetText(node.text, language);
    item->SetNodeWeight(node.finished, CISItem::kFinishedWeight);
    item->SetNodeWeight(node.raw, CISItem::kRawWeight);
    item->SetFoodKey(node.foodKey);
    item->SetStatementKey(node.statementKey);
    return item;
}

// The default text matters: a parent with an empty text in the language merges nothing, so a
// nameless root would change the results of the merge tests.
std::unique_ptr<CISItemRecipe> Root(const char* text = "Stew", double finished = 0)
{
    auto root = std::make_unique<CISItemRecipe>();
    root->SetText(text, 1);
    root->SetNodeWeight(finished, CISItem::kFinishedWeight);
    return root;
}

// Adds each node; answers how many the root kept.
int AddAll(CISItem& parent, const std::vector<Node>& nodes, int language = 1)
{
    int kept = 0;
    for (const Node& node : nodes) {
        std::unique_ptr<CISItem> item = Make(node, language);
        parent.AddChild(item, language);
        // AddChild takes the pointer by reference and empties it when the node joins the tree. A
        // pointer that is still set means the node was merged into an existing child and is freed
        // here.
        if (!item)
            ++kept;
    }
    return kept;
}

std::vector<std::string> Children(const CISItem& parent, int language = 1)
{
    std::vector<std::string> texts;
    for (int i = 0; i < parent.GetChildCount(); ++i)
        texts.push_back(parent.GetChildAt(i)->GetText(language));
    return texts;
}

TEST(ISItem, MergingAndOrder)
{
    using Texts = std::vector<std::string>;
    // The texts are listed in the expected child order, and a merged child keeps the text that
    // came first. In the case where a child moves up, A starts at 10 behind B at 40, gains 35 and
    // passes B with 45.
    const struct
    {
        const char* what;
        std::vector<Node> nodes;
        Texts texts;
        std::vector<double> weights;
    } cases[] = {
        {"the same food twice", {{"Salt", 30, 7}, {"Salt", 20, 7}}, {"Salt"}, {50}},
        {"different foods, same text ignoring case", {{"Sugar", 30, 7}, {"SUGAR", 20, 8}}, {"Sugar"}, {50}},
        {"accented text ignoring case", {{"Crème", 30, 7}, {"CRÈME", 5, 8}}, {"Crème"}, {35}},
        {"the same statement key", {{"Flour", 30, 7, 12}, {"Wheat flour", 20, 8, 12}}, {"Flour"}, {50}},
        {"statement keys of 0 do not match",
         {{"Flour", 30, 7, 0}, {"Wheat flour", 20, 8, 0}},
         {"Flour", "Wheat flour"},
         {30, 20}},
        {"foods without a key are told apart by text",
         {{"Water", 30}, {"Milk", 20}},
         {"Water", "Milk"},
         {30, 20}},
        {"heaviest first", {{"A", 10, 1}, {"B", 40, 2}, {"C", 25, 3}}, {"B", "C", "A"}, {40, 25, 10}},
        {"a merge moves a child up", {{"A", 10, 1}, {"B", 40, 2}, {"A", 35, 1}}, {"A", "B"}, {45, 40}},
        {"equal weights keep the order they came in",
         {{"C", 10, 3}, {"A", 10, 1}, {"B", 10, 2}, {"D", 20, 4}},
         {"D", "C", "A", "B"},
         {20, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        auto root = Root();
        AddAll(*root, c.nodes);
        EXPECT_EQ(Children(*root), c.texts) << c.what;
        // The loop stops at the shorter of the two lists, so a wrong child count is reported by
        // the text comparison above instead of reading past the weights.
        for (int i = 0; i < root->GetChildCount() && i < static_cast<int>(c.weights.size()); ++i) {
            EXPECT_EQ(root->GetChildAt(i)->GetNodeWeight(CISItem::kFinishedWeight), c.weights[i]) << c.what;
            EXPECT_EQ(root->GetChildAt(i)->GetParent(), root.get()) << c.what;
        }
    }
}

TEST(ISItem, AMergedNodeStaysWithTheCaller)
{
    auto root = Root();
    EXPECT_EQ(AddAll(*root, {{"Salt", 30, 7, -1, 33}}), 1);
    // The food key differs and the text differs only in case, so the match comes from the text.
    // Both weights add up: 33 + 21 = 54 raw and 30 + 20 = 50 finished.
    std::unique_ptr<CISItem> again = Make({"salt", 20, 9, -1, 21});
    root->AddChild(again, 1);
    ASSERT_TRUE(again); // merged, not taken
    EXPECT_EQ(again->GetParent(), nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetChildAt(0)->GetNodeWeight(CISItem::kRawWeight), 54);
    EXPECT_EQ(root->GetChildAt(0)->GetNodeWeight(CISItem::kFinishedWeight), 50);

    std::unique_ptr<CISItem> none;
    root->AddChild(none, 1);
    EXPECT_EQ(root->GetChildCount(), 1);

    // A leaf takes nothing.
    std::unique_ptr<CISItem> leaf = Make({"Pepper", 1, 3});
    std::unique_ptr<CISItem> child = Make({"Corn", 1, 4});
    leaf->AddChild(child, 1);
    EXPECT_TRUE(child);
    EXPECT_EQ(leaf->GetChildCount(), 0);
    EXPECT_EQ(leaf->GetChildAt(0), nullptr);
    EXPECT_EQ(leaf->FindChild(child.get(), 1), nullptr);
}

TEST(ISItem, EmptyTextsNeverMerge)
{
    // French texts missing: even the same food stays apart in French.
    auto root = Root();
    // The root gets a French text so that only the children's missing texts can keep them apart.
    root->SetText("Ragoût", 2);
    std::unique_ptr<CISItem> first = Make({"Salt", 30, 7});
    std::unique_ptr<CISItem> second = Make({"Salt", 20, 7});
    root->AddChild(first, 2);
    root->AddChild(second, 2);
    EXPECT_EQ(root->GetChildCount(), 2);

    // A parent without a text in the language merges nothing either.
    auto nameless = Root("");
    EXPECT_EQ(AddAll(*nameless, {{"Salt", 30, 7}, {"Salt", 20, 7}}), 2);
    EXPECT_EQ(nameless->FindChild(nullptr, 1), nullptr);
}

TEST(ISItem, TextsWeightsAndShares)
{
    CISItemIngredient item;
    item.SetText("Salt", 1);
    item.SetText("Sel", 2);
    item.SetText("Sal", 3);
    // Only languages 1 to 3 are stored. Reading an unknown language such as 7 gives the text of
    // language 1.
    item.SetText("ignored", 4);
    item.SetText("ignored", 0);
    EXPECT_EQ(item.GetText(1), "Salt");
    EXPECT_EQ(item.GetText(2), "Sel");
    EXPECT_EQ(item.GetText(3), "Sal");
    EXPECT_EQ(item.GetText(7), "Salt");
    item.SetNodeWeight(12, CISItem::kRawWeight);
    item.SetNodeWeight(10, CISItem::kFinishedWeight);
    // Weight kinds other than 0 and 1 are dropped on writing and read as 0.
    item.SetNodeWeight(99, 2);
    EXPECT_EQ(item.GetNodeWeight(1), 12);
    EXPECT_EQ(item.GetNodeWeight(0), 10);
    EXPECT_EQ(item.GetNodeWeight(2), 0);
    item.Merge(nullptr);
    EXPECT_EQ(item.GetNodeWeight(0), 10);
    // A node without a parent counts as the whole.
    EXPECT_EQ(item.GetShareOfParent(), 1);

    // 200 g sauce of a 1000 g stew, 50 g cream of the sauce.
    auto root = Root("Stew", 1000);
    std::unique_ptr<CISItem> sauce = Make<CISItemRecipe>({"Sauce", 200, 5});
    // The pointer is fetched before AddChild empties the owner. It stays valid because the root
    // has no other child to merge with and so takes the node.
    CISItem* saucePtr = sauce.get();
    root->AddChild(sauce, 1);
    AddAll(*saucePtr, {{"Cream", 50, 6}, {"Butter", 150, 8}});
    // Butter at 150 sorts before cream at 50, so cream is at index 1.
    CISItem* cream = saucePtr->GetChildAt(1);
    EXPECT_EQ(cream->GetText(1), "Cream");
    EXPECT_DOUBLE_EQ(cream->GetShareOfParent(), 0.25);
    // The shares multiply up the tree: 50 / 200 = 0.25 of the sauce, times 200 / 1000 = 0.2 of the
    // stew, is 0.05.
    EXPECT_DOUBLE_EQ(cream->GetShareOfTotal(), 0.05);
    EXPECT_DOUBLE_EQ(saucePtr->GetShareOfTotal(), 0.2);
    EXPECT_EQ(root->GetShareOfTotal(), 1);

    // Under a parent of no weight a node counts as all of it.
    saucePtr->SetNodeWeight(0, CISItem::kFinishedWeight);
    EXPECT_EQ(cream->GetShareOfParent(), 1);
}

// Stew (Beef 500, Gravy 300 (Stock 200 (Water 150, Bones 50), Flour 100), Salt 10)
std::unique_ptr<CISItemRecipe> NestedStew()
{
    auto root = Root("Stew", 810);
    std::unique_ptr<CISItem> gravy = Make<CISItemRecipe>({"Gravy", 300, 2});
    std::unique_ptr<CISItem> stock = Make<CISItemRecipe>({"Stock", 200, 3});
    // Lighter nodes are added first here and below, so the order in the tree comes from sorting
    // and not from insertion.
    AddAll(*stock, {{"Bones", 50, 4}, {"Water", 150, 5}});
    gravy->AddChild(stock, 1);
    AddAll(*gravy, {{"Flour", 100, 6}});
    AddAll(*root, {{"Salt", 10, 7}, {"Beef", 500, 8}});
    root->AddChild(gravy, 1);
    return root;
}

TEST(ISItem, ParenthesesAndBracketsAlternate)
{
    auto root = NestedStew();
    std::vector<std::string> texts;
    std::string text;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        // Each child is printed from level 0, which opens with parentheses. Printed from the root,
        // the gravy is one level deeper and its bracket kinds swap.
        root->GetChildAt(i)->GetStatementText(text, 0, 1);
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Beef", "Gravy (Stock [Water, Bones], Flour)", "Salt"}));
    root->GetStatementText(text, 0, 1);
    EXPECT_EQ(text, "Stew (Beef, Gravy [Stock (Water, Bones), Flour], Salt)");

    // A third level goes back to parentheses.
    std::unique_ptr<CISItem> inner = Make<CISItemRecipe>({"Spice mix", 5, 9});
    AddAll(*inner, {{"Pepper", 3, 10}, {"Cumin", 2, 11}});
    // Gravy is the second child of the root and stock the first of gravy. The spice mix at 5 is
    // lighter than the bones at 50, so it goes last.
    CISItem* stock = root->GetChildAt(1)->GetChildAt(0);
    stock->AddChild(inner, 1);
    root->GetChildAt(1)->GetStatementText(text, 0, 1);
    EXPECT_EQ(text, "Gravy (Stock [Water, Bones, Spice mix (Pepper, Cumin)], Flour)");

    // An empty sub-recipe is its name alone; another language its own texts.
    CISItemRecipe empty;
    empty.SetText("Stock", 1);
    empty.GetStatementText(text, 1, 1);
    EXPECT_EQ(text, "Stock");
    // A known language without a text gives an empty string and does not fall back to language 1.
    empty.GetStatementText(text, 1, 2);
    EXPECT_EQ(text, "");
}

TEST(ISItem, DebugText)
{
    auto root = NestedStew();
    std::string text;
    // The level passed in does not indent the node itself; tabs appear only in front of children.
    root->GetChildAt(2)->GetDebugText(text, 1);
    EXPECT_EQ(text, "[%1.23, 10.00]Salt");
    root->GetDebugText(text, 0);
    // Percentages are shares of the total, so flour is 100 / 810 = 12.35 and not a third of the
    // gravy. A recipe's text already ends in a line break and its parent adds another, hence the
    // blank line after each nested recipe.
    EXPECT_EQ(text, "[%100.00, 810.00]Stew\r\n"
                    "\t[%61.73, 500.00]Beef\r\n"
                    "\t[%37.04, 300.00]Gravy\r\n"
                    "\t\t[%24.69, 200.00]Stock\r\n"
                    "\t\t\t[%18.52, 150.00]Water\r\n"
                    "\t\t\t[%6.17, 50.00]Bones\r\n"
                    "\r\n"
                    "\t\t[%12.35, 100.00]Flour\r\n"
                    "\r\n"
                    "\t[%1.23, 10.00]Salt\r\n");
}

TEST(ISItem, CopiesAreDeepAndOwnTheirChildren)
{
    auto root = NestedStew();
    std::unique_ptr<CISItem> copy = root->Clone();
    ASSERT_TRUE(copy);
    ASSERT_NE(dynamic_cast<CISItemRecipe*>(copy.get()), nullptr);
    std::string original, copied;
    // The debug text covers texts, weights, order and nesting, so equal strings compare the whole
    // tree at once.
    root->GetDebugText(original, 0);
    copy->GetDebugText(copied, 0);
    EXPECT_EQ(copied, original);
    CISItem* gravy = copy->GetChildAt(1);
    EXPECT_NE(gravy, root->GetChildAt(1));
    EXPECT_EQ(gravy->GetParent(), copy.get());
    EXPECT_EQ(gravy->GetChildAt(0)->GetParent(), gravy);
    EXPECT_NE(dynamic_cast<CISItemIngredient*>(copy->GetChildAt(0)), nullptr);

    // Copying into a node replaces its children; the parent pointer comes along.
    CISItemRecipe target;
    AddAll(target, {{"Old", 1, 99}});
    target.CopyFrom(*root->GetChildAt(1));
    EXPECT_EQ(target.GetParent(), root.get());
    EXPECT_EQ(Children(target), (std::vector<std::string>{"Stock", "Flour"}));
    EXPECT_EQ(target.GetChildAt(0)->GetParent(), &target);
    EXPECT_EQ(target.GetFoodKey(), 2);
    // Destroying the source first shows that the target owns its own children. The copied parent
    // pointer does not keep the root alive, so it must be cleared before anything follows it.
    root.reset();
    target.SetParent(nullptr);
    target.GetStatementText(copied, 0, 1);
    EXPECT_EQ(copied, "Gravy (Stock [Water, Bones], Flour)");
}

} // namespace

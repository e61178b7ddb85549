// Shared supplement descriptions: their rows on both backends (first save
// gives the key, find-or-create is exact and English only, the lists of one
// item and language, a failed save reported to the caller) and the tree the
// supplement pages keep them in.

#include "labelmodel/supplement/SupplementDescription.h"

#include "foundation/dataaccess/Recordsets.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::SchemaTest;

namespace {

// Two groups of tests cover shared descriptions. The first saves, finds and lists them as database
// rows through conn_, where an object without a key is inserted and one with a key is updated. The
// second builds the in-memory tree of items, languages and descriptions, with keys set by hand and
// no database. The constants below are shared by both and differ in just the parts each lookup
// does or does not compare: kind, nutrient key and blend key.
const CSupplementItemKey kVitaminC(kSupplementStandard, 37, -1);
// Same nutrient as kVitaminC under another kind. Row lookups treat the two as one item, while the
// tree keeps them apart.
const CSupplementItemKey kVitaminCAsOther(kSupplementOther, 37, -1);
const CSupplementItemKey kBlend(kSupplementBlend, 2000100, -1);
// 2000201 is the recipe item and 2000301 the food; the rows keep just the food.
const CSupplementItemKey kGuarana(kSupplementBlendItem, 2000201, 2000301);

class SupplementDescriptionRows : public SchemaTest
{
protected:
    // Counts the whole table, not one item's rows, so an expected total includes everything the
    // test has saved so far.
    long Rows()
    {
        return daxLayer::SelectFromTable(conn_, L"SupplementLabelDescription", ado::adLockReadOnly)
            ->GetRecordCount();
    }
    CSupplementDescription Saved(const CSupplementItemKey& key, int language, const std::string& text)
    {
        CSupplementDescription description;
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the description is still returned, without a key.
        EXPECT_EQ(CreateAndSaveDescription(conn_, key, language, text, description, error), 0) << error;
        return description;
    }
};

TEST_P(SupplementDescriptionRows, TheFirstSaveGivesTheKeyTheSecondUpdates)
{
    CSupplementDescription description(kVitaminC, 1, "as ascorbic acid");
    std::string error;
    ASSERT_EQ(description.SaveDescriptionToDB(conn_, error), 0) << error;
    const int key = description.GetDescriptionKey();
    EXPECT_GE(key, 2000000);
    description.SetText("as calcium ascorbate");
    // The object now carries the key from the first save, which turns this save into an update:
    // same key, and still one row.
    ASSERT_EQ(description.SaveDescriptionToDB(conn_, error), 0) << error;
    EXPECT_EQ(description.GetDescriptionKey(), key);
    EXPECT_EQ(Rows(), 1);

    CSupplementDescription loaded;
    ASSERT_TRUE(loaded.LoadFromDB(conn_, key));
    EXPECT_EQ(loaded.GetText(), "as calcium ascorbate");
    EXPECT_EQ(loaded.GetLanguage(), 1);
    EXPECT_EQ(loaded.GetItemKey(), kVitaminC);
    // The table holds one row, so the next key cannot exist; a missing row is reported as false.
    EXPECT_FALSE(loaded.LoadFromDB(conn_, key + 1));
}

TEST_P(SupplementDescriptionRows, BlendRowsMapTheirKeysBack)
{
    const CSupplementDescription blend = Saved(kBlend, 1, "proprietary");
    const CSupplementDescription item = Saved(kGuarana, 2, "graine");
    CSupplementDescription loaded;
    ASSERT_TRUE(loaded.LoadFromDB(conn_, blend.GetDescriptionKey()));
    EXPECT_EQ(loaded.GetItemKey(), kBlend);
    // A blend item's text belongs to its food, not to the recipe item.
    ASSERT_TRUE(loaded.LoadFromDB(conn_, item.GetDescriptionKey()));
    // Saved with recipe item 2000201, read back with -1: two recipes using food 2000301 can
    // therefore share one text.
    EXPECT_EQ(loaded.GetItemKey(), CSupplementItemKey(kSupplementBlendItem, -1, 2000301));
    EXPECT_EQ(loaded.GetLanguage(), 2);
}

TEST_P(SupplementDescriptionRows, FindOrCreateIsExactAndEnglishOnly)
{
    const CSupplementDescription english = Saved(kVitaminC, 1, "as ascorbic acid");
    Saved(kVitaminC, 2, "as Ascorbic Acid");
    std::string error;

    CSupplementDescription found;
    // The stored row is of the standard kind and the request is for the other kind. The row still
    // matches on nutrient 37, and the object takes the item key asked for, not the stored one.
    ASSERT_EQ(found.FindDescriptionCreateIfNotFound(conn_, "as ascorbic acid", kVitaminCAsOther, error), 0)
        << error;
    EXPECT_EQ(found.GetDescriptionKey(), english.GetDescriptionKey());
    EXPECT_EQ(found.GetLanguage(), 1);
    EXPECT_EQ(found.GetItemKey(), kVitaminCAsOther);
    // Still the English and the French row: a hit writes nothing.
    EXPECT_EQ(Rows(), 2);

    // Another letter case, or a text that only exists in French: a new row.
    for (const char* text : {"As ascorbic acid", "as Ascorbic Acid"}) {
        SCOPED_TRACE(text);
        CSupplementDescription created;
        ASSERT_EQ(created.FindDescriptionCreateIfNotFound(conn_, text, kVitaminC, error), 0) << error;
        EXPECT_NE(created.GetDescriptionKey(), -1);
        // "as Ascorbic Acid" matches the French row letter for letter, yet the search looks at
        // English alone and creates an English row.
        EXPECT_NE(created.GetDescriptionKey(), english.GetDescriptionKey());
        EXPECT_EQ(created.GetLanguage(), 1);
    }
    // Two rows from the start plus one for each text in the loop.
    EXPECT_EQ(Rows(), 4);

    // Blend items are found by food.
    const CSupplementDescription seed = Saved(kGuarana, 1, "(seed)");
    CSupplementDescription again;
    // Recipe item 2000999 differs from the saved 2000201, but food 2000301 is the same, so the
    // existing row is found.
    const CSupplementItemKey sameFoodOtherRecipeItem(kSupplementBlendItem, 2000999, 2000301);
    ASSERT_EQ(again.FindDescriptionCreateIfNotFound(conn_, "(seed)", sameFoodOtherRecipeItem, error), 0)
        << error;
    EXPECT_EQ(again.GetDescriptionKey(), seed.GetDescriptionKey());

    CSupplementDescription none;
    // A default key is neither nutrient nor blend, so there is nothing to search by; the call
    // returns 1 and puts its own name in the error text.
    EXPECT_EQ(none.FindDescriptionCreateIfNotFound(conn_, "x", CSupplementItemKey(), error), 1);
    EXPECT_NE(error.find("CSupplementDescription::FindDescriptionCreateIfNotFound;"), std::string::npos);
}

TEST_P(SupplementDescriptionRows, ListsOfOneItemAndLanguage)
{
    // Of these five rows, two fit nutrient 37 in language 1. The others differ in language, in
    // nutrient, or in being a blend item.
    Saved(kVitaminC, 1, "b text");
    Saved(kVitaminC, 1, "a text");
    Saved(kVitaminC, 3, "texto");
    Saved(CSupplementItemKey(kSupplementStandard, 53, -1), 1, "iron");
    Saved(kGuarana, 1, "(seed)");

    CSupplementDescriptionList standard;
    standard.SetItemKey(kVitaminC);
    standard.SetLanguage(1);
    std::string error;
    ASSERT_EQ(standard.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(standard.GetDescriptions().GetCount(), 2);
    // The kind is not part of the choice: an other ingredient of the same
    // nutrient offers the same texts.
    CSupplementDescriptionList other;
    other.SetItemKey(kVitaminCAsOther);
    other.SetLanguage(1);
    ASSERT_EQ(other.LoadFromDB(conn_, error), 0) << error;
    ASSERT_EQ(other.GetDescriptions().GetCount(), 2);
    CSupplementDescriptionArray sorted = other.GetDescriptions();
    sorted.SortByText();
    CSupplementDescription first;
    ASSERT_TRUE(sorted.GetAt(0, first));
    EXPECT_EQ(first.GetText(), "a text");
    EXPECT_TRUE(sorted.ContainsText("b text"));
    // The comparison is exact, so an upper-case B is a different text.
    EXPECT_FALSE(sorted.ContainsText("B text"));
    EXPECT_TRUE(sorted.FindByKey(first.GetDescriptionKey()));
    EXPECT_TRUE(sorted.AreAllValid());

    CSupplementDescriptionList ingredient;
    // The recipe item key 7 matches no saved row; the food alone selects the one "(seed)" row.
    ingredient.SetItemKey(CSupplementItemKey(kSupplementBlendItem, 7, 2000301));
    ingredient.SetLanguage(1);
    ASSERT_EQ(ingredient.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(ingredient.GetDescriptions().GetCount(), 1);

    CSupplementDescriptionList nothing;
    // Without an item key the list cannot build a query and answers with its own code.
    EXPECT_EQ(nothing.LoadFromDB(conn_, error), CSupplementDescriptionList::kNotANutrientOrBlend);
}

TEST_P(SupplementDescriptionRows, AFailedSaveIsReportedToTheCaller)
{
    // With the table gone, the insert fails on whichever backend is running.
    conn_->ExecuteScript(L"DROP TABLE SupplementLabelDescription;");
    CSupplementDescription description;
    std::string error = "before. ";
    EXPECT_EQ(CreateAndSaveDescription(conn_, kVitaminC, 1, "text", description, error), 1);
    // The text stays in the object, but the key remains -1, so it still counts as unsaved.
    EXPECT_EQ(description.GetDescriptionKey(), -1);
    EXPECT_EQ(description.GetText(), "text");
    // Finding the text at position 0 is a starts-with test: the new message is appended after what
    // the caller already had.
    EXPECT_EQ(error.rfind("before. Failed to save new description to DB: ", 0), 0u) << error;
    EXPECT_NE(error.find("CSupplementDescription::SaveDescriptionToDB;"), std::string::npos) << error;

    error.clear();
    CSupplementDescriptionList list;
    list.SetItemKey(kVitaminC);
    list.SetLanguage(1);
    EXPECT_EQ(list.LoadFromDB(conn_, error), 1);
    EXPECT_NE(error.find("CSupplementDescriptionList::LoadFromDB;"), std::string::npos) << error;
}

// TEST_P bodies run only when instantiated; without this line the row tests would not be
// exercised.
KORVANA_ON_BOTH_BACKENDS(SupplementDescriptionRows);

// Stands in for a save: the tree's validity check rejects descriptions without a key, so one is
// set by hand.
CSupplementDescription Described(const CSupplementItemKey& key, int language, int descriptionKey,
                                 const std::string& text)
{
    CSupplementDescription description(key, language, text);
    description.SetDescriptionKey(descriptionKey);
    return description;
}

TEST(SupplementDescriptionTree, NodesByItemAndLanguage)
{
    CSupplementDescriptionTree tree;
    CSupplementDescriptionTreeNutrientNode vitaminC(kVitaminC);
    CSupplementDescriptionTreeLanguageNode english(kVitaminC, 1);
    english.GetDescriptions().Add(Described(kVitaminC, 1, 10, "as ascorbic acid"));
    english.GetDescriptions().Add(Described(kVitaminC, 1, 11, "from acerola"));
    vitaminC.AddLanguageNode(english);
    // The result is the index of the new node, 0 for the first and 1 for the second.
    EXPECT_EQ(tree.AddNutrientNode(vitaminC), 0);
    EXPECT_EQ(tree.AddNutrientNode(CSupplementDescriptionTreeNutrientNode(kBlend)), 1);

    EXPECT_EQ(tree.GetDescriptionCount(kVitaminC, 1), 2);
    // The blend key is not compared.
    EXPECT_EQ(tree.GetDescriptionCount(CSupplementItemKey(kSupplementStandard, 37, 5), 1), 2);
    // A known item without that language gives 0; an item with no node at all gives -1. Callers
    // can tell the two cases apart.
    EXPECT_EQ(tree.GetDescriptionCount(kVitaminC, 2), 0);
    // Here the kind is compared, unlike in the row lookups, so the same nutrient under another
    // kind is unknown.
    EXPECT_EQ(tree.GetDescriptionCount(kVitaminCAsOther, 1), -1);
    CSupplementDescription second;
    ASSERT_TRUE(tree.GetDescriptionAt(kVitaminC, 1, 1, second));
    EXPECT_EQ(second.GetText(), "from acerola");
    // Two descriptions have indexes 0 and 1; index 2 is out of range and returns false.
    EXPECT_FALSE(tree.GetDescriptionAt(kVitaminC, 1, 2, second));

    CSupplementDescriptionTreeLanguageNode replacement(kVitaminC, 1);
    replacement.GetDescriptions().Add(Described(kVitaminC, 1, 12, "buffered"));
    tree.SetLanguageNode(kVitaminC, replacement);
    // The old node held keys 10 and 11 and the new one just 12: the node is replaced, not merged.
    EXPECT_EQ(tree.GetDescriptionCount(kVitaminC, 1), 1);
    CSupplementDescriptionTreeLanguageNode node;
    ASSERT_TRUE(tree.GetLanguageNode(kVitaminC, 1, node));
    EXPECT_TRUE(node.IsValid());
    tree.RemoveLanguage(kVitaminC, 1);
    // Zero and not -1: the language is gone but the item's node stays.
    EXPECT_EQ(tree.GetDescriptionCount(kVitaminC, 1), 0);
}

TEST(SupplementDescriptionTree, NutrientNodeValidity)
{
    CSupplementDescriptionTreeNutrientNode node(kVitaminC);
    for (int language = 1; language <= 3; ++language)
        node.AddLanguageNode(CSupplementDescriptionTreeLanguageNode(kVitaminC, language));
    // Adding a language again replaces it.
    node.AddLanguageNode(CSupplementDescriptionTreeLanguageNode(kVitaminC, 1));
    EXPECT_EQ(node.GetLanguageNodeCount(), 3);
    EXPECT_TRUE(node.IsValid());

    // A node built by copying with two English nodes is invalid.
    CSupplementDescriptionTreeNutrientNode copied(kVitaminC);
    // The unchecked append skips the replacement AddLanguageNode performs, which is how a second
    // English node can get in.
    copied.AppendLanguageNodeUnchecked(CSupplementDescriptionTreeLanguageNode(kVitaminC, 1));
    copied.AppendLanguageNodeUnchecked(CSupplementDescriptionTreeLanguageNode(kVitaminC, 1));
    EXPECT_FALSE(copied.IsValid());

    // So is one with an unlinked description.
    CSupplementDescriptionTreeLanguageNode english(kVitaminC, 1);
    // No key has been set on this description, and that makes the node above it invalid as well.
    english.GetDescriptions().Add(CSupplementDescription(kVitaminC, 1, "not saved"));
    CSupplementDescriptionTreeNutrientNode unsaved(kVitaminC);
    unsaved.AddLanguageNode(english);
    EXPECT_FALSE(unsaved.IsValid());
}

} // namespace

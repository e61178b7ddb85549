#include "refdata/lookups/SearchKeywords.h"
#include "tests/refdata/RefdataFixture.h"

#include "foundation/dataaccess/Fields.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using refdata_test::RefdataTest;

namespace {

using Links = std::vector<std::pair<std::string, long>>; // keyword, priority

class SearchKeywordsTest : public RefdataTest
{
protected:
    void AddItem(long key, const std::string& description, short type = 1, long supplierKey = 0,
                 long productKey = 0)
    {
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type, SupplierKey, ProductKey) "
                       L"VALUES (?, ?, ?, ?, ?)",
                       {ado::Variant::FromI4(key), ado::Variant::FromUtf8(description),
                        ado::Variant::FromI2(type), ado::Variant::FromI4(supplierKey),
                        ado::Variant::FromI4(productKey)});
    }
    void AddAbbreviation(const std::string& abbreviation, const std::string& fullName)
    {
        conn_->Execute(L"INSERT INTO UAbbreviationsBridge (AbbrevName, FullName) VALUES (?, ?)",
                       {ado::Variant::FromUtf8(abbreviation), ado::Variant::FromUtf8(fullName)});
    }
    // The item's keywords with their priorities, in the order they were added.
    Links LinksOf(long itemKey)
    {
        _RecordsetPtr rs = conn_->Query(L"SELECT k.Name, b.Priority FROM BaseFoodKeyword b "
                                        L"JOIN UKeywordInfo k ON k.KeywordKey = b.KeywordKey "
                                        L"WHERE b.PrimaryKey = ? ORDER BY b.RowId",
                                        {ado::Variant::FromI4(itemKey)});
        Links links;
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string name;
            long priority = 0;
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"Priority", priority, -1L);
            links.emplace_back(name, priority);
        }
        return links;
    }
    long Count(const std::wstring& table)
    {
        _RecordsetPtr rs = conn_->Query(L"SELECT COUNT(*) AS N FROM " + table);
        long n = 0;
        daxLayer::GetField(rs, L"N", n, -1L);
        return n;
    }
};

TEST_P(SearchKeywordsTest, PrioritiesFollowThePartsOfMakersItemsAndTheWordsOfUsersItems)
{
    struct Case
    {
        long key;
        std::string text;
        int level;
        Links expected;
    };
    const Case cases[] = {
        {1001, "Cheese, cheddar, shredded", 0, {{"Cheese", 1}, {"cheddar", 5}, {"shredded", 9}}},
        {2000001,
         "Cheese cheddar shredded mild",
         0,
         {{"Cheese", 0}, {"cheddar", 0}, {"shredded", 0}, {"mild", 4}}},
        // A user's item named with a comma is ranked like a maker's item.
        {2000002, "Cheese, cheddar mild", 0, {{"Cheese", 1}, {"cheddar", 5}, {"mild", 5}}},
        {1002, "Beans, green (canned)", 0, {{"Beans", 1}, {"green", 5}, {"canned", 5}}},
        {1003,
         "  Ham\\smoked--(sliced) / lean,,  , end ",
         0,
         {{"Ham", 1}, {"smoked", 1}, {"sliced", 1}, {"lean", 1}, {"end", 5}}},
        // Supplier and product names start at level 2.
        {1004, "Acme Foods", 2, {{"Acme", 9}, {"Foods", 9}}},
        {2000003, "Acme Foods Group Inc", 2, {{"Acme", 8}, {"Foods", 8}, {"Group", 8}, {"Inc", 12}}},
    };
    for (const Case& c : cases) {
        AddItem(c.key, c.text);
        std::string error;
        ASSERT_TRUE(vdk::AddKeywords(conn_, c.text, c.key, c.level, error)) << error;
        EXPECT_EQ(LinksOf(c.key), c.expected) << c.text;
    }
}

TEST_P(SearchKeywordsTest, TheDictionaryHoldsEachKeywordOnceIgnoringCase)
{
    AddItem(1001, "x");
    AddItem(1002, "x");
    std::string error;
    ASSERT_TRUE(vdk::AddKeywords(conn_, "Cheese, O'Brien", 1001, 0, error)) << error;
    ASSERT_TRUE(vdk::AddKeywords(conn_, "CHEESE, o'brien", 1002, 0, error)) << error;
    EXPECT_EQ(Count(L"UKeywordInfo"), 2);
    // The first spelling is the one kept; the apostrophe is stored as it is.
    EXPECT_EQ(LinksOf(1002), (Links{{"Cheese", 1}, {"O'Brien", 5}}));
    const long key = vdk::GetKeywordKey(conn_, "o'BRIEN");
    EXPECT_EQ(key, vdk::GetKeywordKey(conn_, "O'Brien"));
    EXPECT_GE(key, 2000000);
    EXPECT_EQ(Count(L"UKeywordInfo"), 2);
    const long added = vdk::GetKeywordKey(conn_, "Brie ");
    EXPECT_NE(added, key);
    EXPECT_EQ(vdk::GetKeywordKey(conn_, "brie"), added); // trailing blanks do not count
    EXPECT_EQ(Count(L"UKeywordInfo"), 3);

    // The item's links already there stay.
    ASSERT_TRUE(vdk::AddKeywords(conn_, "Brie", 1001, 0, error)) << error;
    EXPECT_EQ(LinksOf(1001), (Links{{"Cheese", 1}, {"O'Brien", 5}, {"Brie", 1}}));
    EXPECT_EQ(error, "");
}

TEST_P(SearchKeywordsTest, AbbreviationsAddTheirFullNamesToTheirPart)
{
    AddAbbreviation("CKD", "cooked");
    AddAbbreviation("WM", "whole milk");
    AddAbbreviation("whole milk", "milk, whole");
    AddAbbreviation("loop", "Loop");
    AddAbbreviation("XX", "");

    std::string fullName = "unchanged";
    EXPECT_TRUE(vdk::ExpandAbbreviation(conn_, "ckd", fullName));
    EXPECT_EQ(fullName, "cooked");
    fullName = "unchanged";
    EXPECT_FALSE(vdk::ExpandAbbreviation(conn_, "cooked", fullName));
    EXPECT_EQ(fullName, "unchanged");
    EXPECT_FALSE(vdk::ExpandAbbreviation(conn_, "XX", fullName));
    EXPECT_EQ(fullName, "");

    AddItem(1001, "x");
    AddItem(1002, "x");
    std::string error;
    // "whole milk " (with its blank) is looked up in its turn; a further
    // expansion is not, so the looping row stops after two rounds.
    ASSERT_TRUE(vdk::AddKeywords(conn_, "Pudding CKD, made with WM", 1001, 0, error)) << error;
    EXPECT_EQ(LinksOf(1001), (Links{{"Pudding", 1},
                                    {"CKD", 1},
                                    {"cooked", 1},
                                    {"made", 5},
                                    {"with", 5},
                                    {"WM", 5},
                                    {"whole milk", 5},
                                    {"milk, whole", 5}}));
    ASSERT_TRUE(vdk::AddKeywords(conn_, "loop", 1002, 0, error)) << error;
    EXPECT_EQ(LinksOf(1002), (Links{{"loop", 1}, {"loop", 1}, {"loop", 1}}));
}

TEST_P(SearchKeywordsTest, TheShippedAbbreviationsExpandUsdaShortNames)
{
    refdata_test::LoadReferenceRows(conn_, {"UAbbreviationsBridge"});
    AddItem(1001, "x");
    std::string error;
    ASSERT_TRUE(vdk::AddKeywords(conn_, "CHICKEN,BRLRS,CKD,W/ SKN,UNSWTND", 1001, 0, error)) << error;
    std::set<std::string> keywords;
    for (const auto& [name, priority] : LinksOf(1001))
        keywords.insert(name);
    for (const char* expected : {"cooked", "with", "skin", "unsweetened", "CKD", "W"})
        EXPECT_TRUE(keywords.count(expected)) << expected;
}

TEST_P(SearchKeywordsTest, AnOverLongTextAddsNothing)
{
    AddItem(1001, "x");
    AddItem(1002, "x");
    const std::string word(1023 - 4, 'a');
    std::string error;
    ASSERT_TRUE(vdk::AddKeywords(conn_, word + ", b" + "\xC3\xA9", 1001, 0, error)) << error;
    EXPECT_EQ(LinksOf(1001).size(), 2u); // 1,023 characters (1,024 bytes) are cut
    ASSERT_TRUE(vdk::AddKeywords(conn_, word + ", bcd", 1002, 0, error)) << error;
    EXPECT_TRUE(LinksOf(1002).empty());
    EXPECT_EQ(error, "");
}

TEST_P(SearchKeywordsTest, FailuresAreReported)
{
    std::string error;
    // No such item: the link breaks the foreign key; the keyword stays.
    EXPECT_FALSE(vdk::AddKeywords(conn_, "Orphan", 4242, 0, error));
    EXPECT_NE(error.find("ADO Errors"), std::string::npos) << error;
    EXPECT_EQ(Count(L"UKeywordInfo"), 1);

    conn_->Execute(L"INSERT INTO Supplier (SupplierKey, SupplierName) VALUES (5, 'Acme Foods')");
    AddItem(1001, "x");
    std::string name;
    error.clear();
    ASSERT_TRUE(vdk::AddSupplementKeyword(conn_, 1001, 5, 2, L"Supplier", L"SupplierKey", L"SupplierName",
                                          name, error));
    EXPECT_EQ(name, "Acme Foods");
    EXPECT_EQ(error, "vdk::AddSupplementKeyword ");
    EXPECT_EQ(LinksOf(1001), (Links{{"Acme", 9}, {"Foods", 9}}));

    error.clear();
    EXPECT_FALSE(vdk::AddSupplementKeyword(conn_, 1001, 5, 2, L"Supplier", L"SupplierKey", L"NoSuchColumn",
                                           name, error));
    EXPECT_EQ(error.rfind("vdk::AddSupplementKeyword dax ", 0), 0u) << error;
}

// Answers "cancel" at the given call.
class CancellingDisplay : public CIProgressDisplay
{
public:
    explicit CancellingDisplay(int cancelAt) : cancelAt_(cancelAt) {}
    void SetText(std::string text) override { texts.push_back(std::move(text)); }
    bool ConfirmCancel(std::string text) override
    {
        texts.push_back(std::move(text));
        return static_cast<int>(texts.size()) == cancelAt_;
    }
    std::vector<std::string> texts;

private:
    int cancelAt_;
};

TEST_P(SearchKeywordsTest, TheRebuildIndexesIngredientsAndRecipesWithSuppliersAndProducts)
{
    AddAbbreviation("CKD", "cooked");
    conn_->Execute(L"INSERT INTO Supplier (SupplierKey, SupplierName) VALUES (5, 'Acme')");
    conn_->Execute(L"INSERT INTO ProductCode (ProductKey, ProductName) VALUES (7, 'Best Brand')");
    AddItem(3000001, "Stale", 3);
    std::string error;
    ASSERT_TRUE(vdk::AddKeywords(conn_, "Stale, words", 3000001, 0, error)) << error;

    AddItem(2000010, "Apple pie", 2, 5, 7);
    AddItem(1001, "Apple, raw");
    AddItem(1002, "APPLE, CKD");
    AddItem(3000002, "Menu of the day", 3); // neither ingredient nor recipe

    CancellingDisplay display(0);
    ASSERT_TRUE(vdk::RebuildSearchTables(conn_, error, &display)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(LinksOf(1001), (Links{{"Apple", 1}, {"raw", 5}}));
    EXPECT_EQ(LinksOf(1002), (Links{{"Apple", 1}, {"CKD", 5}, {"cooked", 5}}));
    // A user's recipe: its supplier's and product's names are ranked as a user's words too.
    EXPECT_EQ(LinksOf(2000010), (Links{{"Apple", 0}, {"pie", 0}, {"Acme", 8}, {"Best", 8}, {"Brand", 8}}));
    EXPECT_TRUE(LinksOf(3000001).empty());
    EXPECT_TRUE(LinksOf(3000002).empty());
    EXPECT_EQ(Count(L"UKeywordInfo"), 8); // Apple, raw, CKD, cooked, pie, Acme, Best, Brand
    EXPECT_EQ(display.texts,
              (std::vector<std::string>{"Rebuilding search tables: \nApple, raw\n Working on: 1 of 3",
                                        "Rebuilding search tables: \nAPPLE, CKD\n Working on: 2 of 3",
                                        "Rebuilding search tables: \nApple pie\n Working on: 3 of 3"}));
    // Without a display it runs the same.
    ASSERT_TRUE(vdk::RebuildSearchTables(conn_, error, nullptr)) << error;
    EXPECT_EQ(Count(L"BaseFoodKeyword"), 10);
}

TEST_P(SearchKeywordsTest, ACancelledRebuildKeepsTheFinishedItemsOnly)
{
    for (long key = 1001; key <= 1004; ++key)
        AddItem(key, "Food " + std::to_string(key) + ", raw");
    CancellingDisplay display(2);
    std::string error = "before";
    EXPECT_FALSE(vdk::RebuildSearchTables(conn_, error, &display));
    EXPECT_EQ(error, "before");
    EXPECT_EQ(display.texts.size(), 2u);
    EXPECT_EQ(LinksOf(1001), (Links{{"Food", 1}, {"1001", 1}, {"raw", 5}}));
    EXPECT_EQ(LinksOf(1002).size(), 3u);
    EXPECT_TRUE(LinksOf(1003).empty());
    EXPECT_TRUE(LinksOf(1004).empty());
    EXPECT_EQ(Count(L"BaseFoodKeyword"), 6);
    EXPECT_EQ(Count(L"UKeywordInfo"), 4);
}

TEST_P(SearchKeywordsTest, AFailingRebuildKeepsTheItemsBeforeTheFailure)
{
    AddItem(1001, "Bread, white");
    AddItem(1002, "Bread, rye", 1, 0, 7);
    AddItem(1003, "Bread, wheat");
    conn_->Execute(L"DROP TABLE ProductCode");
    std::string error;
    EXPECT_FALSE(vdk::RebuildSearchTables(conn_, error, nullptr));
    EXPECT_EQ(error.rfind("vdk::AddSupplementKeyword dax ", 0), 0u) << error;
    EXPECT_EQ(LinksOf(1001), (Links{{"Bread", 1}, {"white", 5}}));
    EXPECT_TRUE(LinksOf(1002).empty()); // none of the failing item's own links
    EXPECT_TRUE(LinksOf(1003).empty());
    EXPECT_EQ(Count(L"UKeywordInfo"), 2);
}

KORVANA_ON_BOTH_BACKENDS(SearchKeywordsTest);

} // namespace

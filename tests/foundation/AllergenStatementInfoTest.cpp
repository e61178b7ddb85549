/*
 * Checks a recipe's allergen statements, one text for each of the languages 1 to 3, first in
 * memory and then as rows of RecipeAllergenStatement. The storage tests save through the object
 * and compare either with a plain query or with a freshly loaded object, so saving and loading are
 * not only tested against each other. They also cover a failing database and one whose table lacks
 * the two columns that record where a sentence came from.
 */
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using korvana::test::SchemaTest;

namespace {

TEST(AllergenStatementInfo, LanguagesTextsAndCase)
{
    CAllergenStatementInfo info;
    EXPECT_TRUE(info.IsValid());
    EXPECT_FALSE(info.HasNoEntries());
    ASSERT_EQ(info.GetEntries().size(), 3u);
    // Entries lie in order of language, each at index language - 1.
    for (long language = 1; language <= 3; ++language)
        EXPECT_EQ(info.GetEntries()[static_cast<std::size_t>(language - 1)].GetLanguage(), language);

    info.SetAllergenStatement("Contains milk, crème fraîche|May also contain eggs", 1);
    info.SetAllergenStatement("Contient du lait", 2);
    info.SetAllergenStatement("ignored", 4); // no entry for the language: nothing happens
    EXPECT_EQ(info.GetEntries().size(), 3u);

    std::string text;
    // The last argument asks for capitals, accented letters included. Only the returned text
    // changes; the next call shows that the stored one keeps its case.
    EXPECT_TRUE(info.GetAllergenStatement(text, 1, true));
    EXPECT_EQ(text, "CONTAINS MILK, CRÈME FRAÎCHE|MAY ALSO CONTAIN EGGS");
    EXPECT_TRUE(info.GetAllergenStatement(text, 1, false));
    EXPECT_EQ(text, "Contains milk, crème fraîche|May also contain eggs"); // the stored case stays
    EXPECT_TRUE(info.GetAllergenStatement(text, 3, true));
    EXPECT_EQ(text, "");
    // For a language without an entry this form returns false and overwrites the text with "not
    // found", so a caller must look at the result before using the text. The form that returns the
    // string gives an empty one instead.
    EXPECT_FALSE(info.GetAllergenStatement(text, 4, false));
    EXPECT_EQ(text, "not found");
    EXPECT_EQ(info.GetAllergenStatement(4, false), "");
    EXPECT_EQ(info.GetAllergenStatement(2, true), "CONTIENT DU LAIT");

    CAllergenStatementInfo copy;
    copy.CopyFrom(info);
    EXPECT_TRUE(copy.GetAllergenStatement(text, 2, false));
    EXPECT_EQ(text, "Contient du lait");
    // Clearing empties the texts but keeps the three entries, so the object stays valid and
    // language 2 is still found.
    copy.ClearTexts();
    EXPECT_TRUE(copy.IsValid());
    EXPECT_TRUE(copy.GetAllergenStatement(text, 2, false));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(info.GetAllergenStatement(text, 2, false));
    EXPECT_EQ(text, "Contient du lait"); // the copy is its own

    // An entry is valid only for a language the class knows, and 5 is not one.
    CASData bad(5);
    EXPECT_FALSE(bad.IsValid());
}

// Adds two foods to the schema for the statements to belong to. Recipe 2000010 is the one saved
// to, while 2000011 starts without any statement rows.
class AllergenStatementStorage : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base's SetUp returns only from that function, so without this check the
        // inserts would run in a test that has already been skipped.
        if (IsSkipped())
            return;
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (2000010, 'Pie')");
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (2000011, 'Tart')");
    }

    // Reads the table with a query of its own instead of LoadFromDB, so an error that saving and
    // loading had in common would still show. The map gives the rows in order of language.
    std::map<long, std::string> Rows(long recipeKey)
    {
        std::map<long, std::string> rows;
        _RecordsetPtr rs = conn_->Query(
            L"SELECT LanguageEnum, AllergenStatement FROM RecipeAllergenStatement WHERE PrimaryKey = ?",
            {ado::Variant::FromI4(static_cast<std::int32_t>(recipeKey))});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            short language = 0;
            std::string text;
            daxLayer::GetField(rs, L"LanguageEnum", language, short(0));
            daxLayer::GetField(rs, L"AllergenStatement", text, std::string());
            rows[language] = text;
        }
        return rows;
    }
};

TEST_P(AllergenStatementStorage, SavesOneRowPerNonEmptyLanguageAndDeletesClearedOnes)
{
    CAllergenStatementInfo info;
    info.SetAllergenStatement("Contains milk|May also contain peanuts", 1);
    info.SetAllergenStatement("Contient du lait", 2);
    info.SetAllergenStatement("Contiene leche", 3);
    std::string error;
    // SaveToDB returns 0 on success and 1 on failure, with the reason in error.
    ASSERT_EQ(info.SaveToDB(conn_, 2000010, error), 0) << error;
    EXPECT_EQ(Rows(2000010), (std::map<long, std::string>{{1, "Contains milk|May also contain peanuts"},
                                                          {2, "Contient du lait"},
                                                          {3, "Contiene leche"}}));

    // Clearing French deletes its row; a changed English text rewrites its row.
    info.SetAllergenStatement("", 2);
    info.SetAllergenStatement("Contains milk", 1);
    ASSERT_EQ(info.SaveToDB(conn_, 2000010, error), 0) << error;
    // The cleared language has no row at all, not a row with an empty text.
    EXPECT_EQ(Rows(2000010), (std::map<long, std::string>{{1, "Contains milk"}, {3, "Contiene leche"}}));

    CAllergenStatementInfo loaded;
    // Language 2 has no row by now, so this text can vanish only if loading resets the entries
    // that the database says nothing about.
    loaded.SetAllergenStatement("stale", 2);
    ASSERT_EQ(loaded.LoadFromDB(conn_, 2000010, error), 0) << error;
    std::string text;
    loaded.GetAllergenStatement(text, 1, false);
    EXPECT_EQ(text, "Contains milk");
    loaded.GetAllergenStatement(text, 2, false);
    EXPECT_EQ(text, "");
    loaded.GetAllergenStatement(text, 3, true);
    EXPECT_EQ(text, "CONTIENE LECHE");
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_EQ(error, "");
}

TEST_P(AllergenStatementStorage, RecipeWithoutRowsLoadsThreeEmptyEntries)
{
    CAllergenStatementInfo info;
    // Put there to show that loading a recipe without rows empties the object instead of leaving
    // it as it was.
    info.SetAllergenStatement("left over", 1);
    std::string error;
    EXPECT_EQ(info.LoadFromDB(conn_, 2000011, error), 0);
    EXPECT_TRUE(info.IsValid());
    for (long language = 1; language <= 3; ++language) {
        std::string text;
        EXPECT_TRUE(info.GetAllergenStatement(text, language, false));
        EXPECT_EQ(text, "");
    }
    EXPECT_TRUE(Rows(2000011).empty());
}

TEST_P(AllergenStatementStorage, FailureKeepsTheCauseAndNamesTheStep)
{
    // Without its table, both saving and loading are bound to fail.
    conn_->Execute(L"DROP TABLE RecipeAllergenStatement");
    CAllergenStatementInfo info;
    info.SetAllergenStatement("Contains milk", 1);
    // Text already in error must survive: the failure is added after it and does not replace it.
    std::string error = "before.";
    EXPECT_EQ(info.SaveToDB(conn_, 2000010, error), 1);
    EXPECT_EQ(error.rfind("before.", 0), 0u) << error;
    EXPECT_NE(error.find(" CASData SaveToDB "), std::string::npos) << error;
    // Anything longer than the old text plus the name of the step must be the cause given by the
    // database.
    EXPECT_GT(error.size(), std::string("before. CASData SaveToDB ").size()) << "no cause: " << error;
    error.clear();
    EXPECT_EQ(info.LoadFromDB(conn_, 2000010, error), 1);
    EXPECT_NE(error.find(" CASData::LoadFromDB "), std::string::npos) << error;
}

// Whose each sentence is goes with the row; a row an older version wrote
// (NULL) and a database without the columns read as not known, and the
// columns are added when such a database is opened.
TEST_P(AllergenStatementStorage, OriginsAreStoredAndAnOlderDatabaseGetsTheirColumns)
{
    // Loads into a new object each time, so no origin can be left over from the object that was
    // saved.
    const auto origins = [this](long recipeKey) {
        CAllergenStatementInfo loaded;
        std::string error;
        EXPECT_EQ(loaded.LoadFromDB(conn_, recipeKey, error), 0) << error;
        std::map<long, std::pair<int, int>> found;
        for (const CASData& entry : loaded.GetEntries())
            found[entry.GetLanguage()] = {entry.GetContainsOrigin(), entry.GetMayContainOrigin()};
        return found;
    };
    CAllergenStatementInfo info;
    info.SetAllergenStatement("Contains fish.|May also contain Sesame Seeds.", 1);
    info.SetAllergenStatement("Contient Poisson.", 2);
    info.SetOrigins(1, CASData::kTypedText, CASData::kProgramsText);
    info.SetOrigins(2, CASData::kProgramsText, CASData::kTypedText);
    std::string error;
    ASSERT_EQ(info.SaveToDB(conn_, 2000010, error), 0) << error;
    using Origins = std::map<long, std::pair<int, int>>;
    // Held as an int so that the pairs made from it have the same type as those in the map.
    const int unknown = CASData::kOriginUnknown;
    // Language 3 was never given a text, so it has no row and its origins read as unknown.
    EXPECT_EQ(origins(2000010), (Origins{{1, {CASData::kTypedText, CASData::kProgramsText}},
                                         {2, {CASData::kProgramsText, CASData::kTypedText}},
                                         {3, {unknown, unknown}}}));

    // As an older version wrote it: no word on whose it is.
    conn_->Execute(L"INSERT INTO RecipeAllergenStatement (PrimaryKey, LanguageEnum, AllergenStatement) "
                   L"VALUES (2000011, 2, 'Contient Lait.')");
    EXPECT_EQ(origins(2000011)[2], std::make_pair(unknown, unknown));

    // A database made before the columns: read and written without them.
    conn_->Execute(L"ALTER TABLE RecipeAllergenStatement DROP COLUMN UserAdded");
    conn_->Execute(L"ALTER TABLE RecipeAllergenStatement DROP COLUMN AdditionalUserAdded");
    // The row is still there with its text, and only its origins are lost to the reader. Missing
    // columns must not make the load fail.
    EXPECT_EQ(origins(2000010)[1], std::make_pair(unknown, unknown));
    info.SetAllergenStatement("Contains Fish.", 1);
    ASSERT_EQ(info.SaveToDB(conn_, 2000010, error), 0) << error;
    EXPECT_EQ(Rows(2000010)[1], "Contains Fish.");

    // Opened by this version, it gets them, and they hold what is saved.
    daxLayer::testing::ForgetSchemaUpgrades();
    daxLayer::UpgradeSchema(conn_);
    ASSERT_EQ(info.SaveToDB(conn_, 2000010, error), 0) << error;
    // The origins set at the start are still in info: neither the new English text nor the save
    // without the columns changed them, so this save can write them to the restored columns.
    EXPECT_EQ(origins(2000010)[1], std::make_pair(int(CASData::kTypedText), int(CASData::kProgramsText)));
}

// Runs the storage tests on each backend. The in-memory test is a plain TEST and runs once.
KORVANA_ON_BOTH_BACKENDS(AllergenStatementStorage);

} // namespace

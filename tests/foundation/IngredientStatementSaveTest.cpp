#include "foundation/dataaccess/Fields.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using korvana::test::SchemaTest;

namespace {

using Row = std::tuple<std::string, std::string, bool>;

class IngredientStatementSave : public SchemaTest
{
protected:
    std::map<long, Row> Rows(long key)
    {
        std::map<long, Row> rows;
        _RecordsetPtr rs = conn_->Query(L"SELECT * FROM BaseFoodIngredientStatement WHERE IngStmtKey = ?",
                                        {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long language = 0;
            std::string name, text;
            bool userAdded = false;
            daxLayer::GetField(rs, L"LanguageEnum", language, 0L);
            daxLayer::GetField(rs, L"IngStmtAltName", name, std::string());
            daxLayer::GetField(rs, L"IngStmtText", text, std::string());
            daxLayer::GetField(rs, L"UserAdded", userAdded, false);
            rows[language] = Row(name, text, userAdded);
        }
        return rows;
    }
};

TEST_P(IngredientStatementSave, NewRecordGetsAKeyAndOneTrimmedRowPerLanguageWithText)
{
    CIngredientStatementInfo statement;
    statement.SetLanguageData(1, false, "  Wheat flour ", "\tWheat, niacin, iron\r\n");
    statement.SetLanguageData(3, true, "", "Harina de trigo ");
    std::string error = "old";
    ASSERT_EQ(statement.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(error, "");
    const long key = statement.GetKey();
    EXPECT_GE(key, 2'000'000);
    EXPECT_EQ(Rows(key), (std::map<long, Row>{{1, Row("Wheat flour", "Wheat, niacin, iron", false)},
                                              {3, Row("", "Harina de trigo", true)}}));

    // Saved again: the rows are replaced (French added, Spanish gone), the key stays.
    statement.SetText("", 3);
    statement.SetLanguageData(2, true, "Farine", "Farine de blé");
    ASSERT_EQ(statement.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(statement.GetKey(), key);
    EXPECT_EQ(Rows(key), (std::map<long, Row>{{1, Row("Wheat flour", "Wheat, niacin, iron", false)},
                                              {2, Row("Farine", "Farine de blé", true)}}));

    CIngredientStatementInfo loaded;
    loaded.SetKey(key);
    ASSERT_EQ(loaded.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(loaded.GetStatementText(2), "Farine de blé");
    std::string upper;
    loaded.GetStatementText(upper, 2, true);
    EXPECT_EQ(upper, "FARINE DE BLÉ");
}

TEST_P(IngredientStatementSave, DanglingKeyIsKeptAndRowsUnderKeyZeroAreRefused)
{
    CIngredientStatementInfo dangling;
    dangling.SetKey(2'000'777);
    dangling.SetText("Salt", 1);
    std::string error;
    ASSERT_EQ(dangling.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(dangling.GetKey(), 2'000'777);
    EXPECT_EQ(Rows(2'000'777).size(), 1u);

    conn_->Execute(L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtText) "
                   L"VALUES (-1, 1, 'stray')");
    CIngredientStatementInfo stray;
    stray.SetText("Sugar", 1);
    EXPECT_EQ(stray.SaveToDB(conn_, error), 1);
    EXPECT_NE(error.find("Error saving CIngredientStatementInfo"), std::string::npos) << error;
    EXPECT_EQ(stray.GetKey(), -1);
    EXPECT_EQ(Rows(-1).size(), 1u); // left alone
}

TEST_P(IngredientStatementSave, FailedSaveLeavesTheStoredRows)
{
    CIngredientStatementInfo statement;
    statement.SetText("Water", 1);
    std::string error;
    ASSERT_EQ(statement.SaveToDB(conn_, error), 0) << error;
    const long key = statement.GetKey();

    // A language outside the table's range cannot be written: the French row
    // is refused after the old rows were deleted, and the deletion is undone.
    conn_->Execute(L"DROP TABLE BaseFoodIngredientStatement");
    conn_->Execute(
        L"CREATE TABLE BaseFoodIngredientStatement (IngStmtKey INTEGER NOT NULL, "
        L"LanguageEnum INTEGER NOT NULL CHECK (LanguageEnum < 2), IngStmtAltName TEXT, "
        L"IngStmtText TEXT, UserAdded BOOLEAN DEFAULT FALSE, PRIMARY KEY (IngStmtKey, LanguageEnum))");
    conn_->Execute(L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtText) "
                   L"VALUES (?, 1, 'Water')",
                   {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
    statement.SetText("Tap water", 1);
    statement.SetText("Eau", 2);
    EXPECT_EQ(statement.SaveToDB(conn_, error), 1);
    EXPECT_NE(error.find(" CISData::SaveToDB "), std::string::npos) << error;
    EXPECT_NE(error.find("Error saving CIngredientStatementInfo"), std::string::npos) << error;
    EXPECT_EQ(Rows(key), (std::map<long, Row>{{1, Row("", "Water", false)}}));
}

KORVANA_ON_BOTH_BACKENDS(IngredientStatementSave);

} // namespace

// A label's user texts per language in their table, on both backends.

#include "labelmodel/options/MultiLingual.h"

#include "foundation/dataaccess/Recordsets.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::SchemaTest;

namespace {

class UserLanguageRows : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped())
            return;
        conn_->ExecuteScript(LR"(
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000001);
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000002);
        )");
    }

    long RowCount(long ownerKey, const std::wstring& table = L"LabelOptionLanguage")
    {
        return daxLayer::SelectFromTable(conn_, ownerKey, table, L"PrimaryKey", ado::adLockReadOnly)
            ->GetRecordCount();
    }
};

TEST_P(UserLanguageRows, SavedTextsLoadBackAndEmptyLanguagesHaveNoRow)
{
    CMultiLingual texts;
    texts.SetServingSize("1 cup (240 mL)", 1);
    texts.SetServingsPerContainer("about 4", 1);
    texts.SetAlternateHeading("Datos de Nutrición", 3);
    std::string error;
    ASSERT_EQ(texts.SaveToDB(conn_, L"LabelOptionLanguage", 2000001, error), 0) << error;
    EXPECT_EQ(RowCount(2000001), 2);
    // Another owner's texts stay apart.
    CMultiLingual other;
    other.SetServingSize("other", 1);
    ASSERT_EQ(other.SaveToDB(conn_, L"LabelOptionLanguage", 2000002, error), 0) << error;

    CMultiLingual loaded;
    loaded.SetServingSize("stale", 2);
    ASSERT_EQ(loaded.LoadFromDB(conn_, L"LabelOptionLanguage", 2000001, error), 0) << error;
    EXPECT_EQ(loaded.GetServingSize(1), "1 cup (240 mL)");
    EXPECT_EQ(loaded.GetServingsPerContainer(1), "about 4");
    EXPECT_EQ(loaded.GetAlternateHeading(1), "");
    EXPECT_EQ(loaded.GetServingSize(2), "");
    EXPECT_EQ(loaded.GetAlternateHeading(3), "Datos de Nutrición");
    EXPECT_TRUE(loaded.IsValid());

    // A changed text updates the row in place; emptied texts delete it, and
    // saving the empty record again does nothing.
    texts.SetServingSize("2 cups", 1);
    texts.SetAlternateHeading("", 3);
    ASSERT_EQ(texts.SaveToDB(conn_, L"LabelOptionLanguage", 2000001, error), 0) << error;
    EXPECT_EQ(RowCount(2000001), 1);
    ASSERT_EQ(texts.SaveToDB(conn_, L"LabelOptionLanguage", 2000001, error), 0) << error;
    EXPECT_EQ(RowCount(2000001), 1);
    ASSERT_EQ(loaded.LoadFromDB(conn_, L"LabelOptionLanguage", 2000001, error), 0) << error;
    EXPECT_EQ(loaded.GetServingSize(1), "2 cups");
    EXPECT_EQ(loaded.GetAlternateHeading(3), "");
    EXPECT_EQ(RowCount(2000002), 1);
    EXPECT_EQ(error, "");
}

TEST_P(UserLanguageRows, AFailingLanguageEndsTheSaveAndSaysWhy)
{
    // A table that refuses French rows.
    conn_->ExecuteScript(LR"(
        CREATE TABLE RefusingLanguage (
            PrimaryKey INTEGER NOT NULL,
            LanguageEnum SMALLINT NOT NULL CHECK (LanguageEnum <> 2),
            ServingSize TEXT,
            ServingsPerContainer TEXT,
            AlternateHeading TEXT,
            PRIMARY KEY (PrimaryKey, LanguageEnum)
        );
    )");
    CMultiLingual texts;
    for (int language = 1; language <= 3; ++language)
        texts.SetServingSize("text " + std::to_string(language), language);
    std::string error = "before. ";
    EXPECT_EQ(texts.SaveToDB(conn_, L"RefusingLanguage", 7, error), 1);
    EXPECT_EQ(error.rfind("before. ", 0), 0u) << error;
    EXPECT_NE(error.find(" CUserLanguage::SaveToDB "), std::string::npos) << error;
    EXPECT_EQ(RowCount(7, L"RefusingLanguage"), 1);

    CUserLanguage record;
    record.SetLanguage(1);
    error.clear();
    EXPECT_EQ(record.LoadFromDB(conn_, L"NoSuchLanguageTable", 7, error), 1);
    EXPECT_NE(error.find(" CUserLanguage::LoadFromDB "), std::string::npos) << error;
}

KORVANA_ON_BOTH_BACKENDS(UserLanguageRows);

} // namespace

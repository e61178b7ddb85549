// The schema as the program's typed readers need it: the declared type of a
// column decides the value type a reader gets, so a 16-bit reader of a column
// declared INTEGER would fail on every row.

#include "database/DatabaseBuilder.h"
#include "database/SchemaCatalogue.h"

#include <gtest/gtest.h>

#include <set>

using namespace korvana::db;

namespace {

// Parses the shipped schema.sql into a SchemaCatalogue and checks the declared column types,
// without building a database. The first test tries the parser on a small script of its own; the
// other two run on the real schema that Schema() reads afresh on each call. One of them pins the
// types of chosen columns, and the other limits the types that any column of any table may have.
SchemaCatalogue Schema()
{
    return SchemaCatalogue::FromScript(ReadTextFile(DataDirectory() / "schema.sql"));
}

// The script packs in the cases that could mislead the parser: a semicolon inside a comment, which
// must not end a statement, commas between constraints, and index and view statements next to the
// table.
TEST(Schema, ReadsTablesColumnsAndTypes)
{
    const SchemaCatalogue c =
        SchemaCatalogue::FromScript("-- note; with a semicolon\n"
                                    "CREATE TABLE T (Id AUTOKEY, Name VARCHAR(40) NOT NULL, Amount FLOAT, "
                                    "PRIMARY KEY (Id), UNIQUE (Name));\n"
                                    "CREATE INDEX IX ON T (Name);\n"
                                    "CREATE VIEW V AS SELECT Id FROM T;");
    // Only CREATE TABLE adds a table; the view is reported by ViewNames() instead.
    ASSERT_EQ(c.Tables().size(), 1u);
    // Table and column names are found without regard to case: "t" finds T, and "id" and "NAME"
    // find Id and Name.
    const SchemaTable* t = c.FindTable("t");
    ASSERT_NE(t, nullptr);
    // PRIMARY KEY and UNIQUE stand in the same list as the columns but must not be counted as
    // such, which leaves Id, Name and Amount.
    ASSERT_EQ(t->columns.size(), 3u);
    EXPECT_EQ(t->FindColumn("id")->type, "AUTOKEY");
    // The type keeps its length but not the NOT NULL after it. The check of allowed types further
    // down relies on this form.
    EXPECT_EQ(t->FindColumn("NAME")->type, "VARCHAR(40)");
    EXPECT_EQ(t->FindColumn("Amount")->type, "FLOAT");
    EXPECT_EQ(c.ViewNames(), std::vector<std::string>{"V"});
}

// Compares the type text exactly. When the declared type of a listed column changes, its reader
// and its row here have to change together.
TEST(Schema, DeclaresTheTypesTheReadersExpect)
{
    // Column types as the program reads them: S = short, L = long, D = double,
    // B = flag, T = date.
    const struct
    {
        const char* table;
        // The same column name may need different types in different tables: LanguageEnum is
        // SMALLINT in RecipeAllergenStatement but INTEGER in BaseFoodIngredientStatement, so rows
        // must not be merged by name.
        const char* column;
        const char* type;
    } expected[] = {
        {"UMeasureInfo", "Type", "SMALLINT"},
        {"UMeasureInfo", "ConversionFactor", "FLOAT"},
        {"UMeasureInfo", "MeasureKey", "INTEGER"},
        {"UGenderInfo", "GenderKey", "SMALLINT"},
        {"UActivityLevelInfo", "ActivityLevelKey", "SMALLINT"},
        {"UActivityInfo", "METs", "FLOAT"},
        {"UActivityInfo", "IsHeading", "BOOLEAN"},
        {"UFieldInfo", "FieldDataType", "SMALLINT"},
        {"UFieldInfo", "FieldClassType", "SMALLINT"},
        {"USecurity", "DefaultAccessLevel", "SMALLINT"},
        {"USecurity", "IsEnabled", "BOOLEAN"},
        {"URecipeHACCPInfo", "HACCPType", "SMALLINT"},
        {"UBaseFoodGroupInfo", "GroupType", "SMALLINT"},
        {"UBaseFoodGroupInfo", "IsHeading", "BOOLEAN"},
        {"UNutrientInfo", "IsCalculated", "BOOLEAN"},
        {"UNutrientInfo", "PrimaryGroup", "INTEGER"},
        {"BaseFoodName", "Type", "SMALLINT"},
        {"BaseFoodName", "ModifyDate", "TIMESTAMP"},
        {"BaseFoodName", "UlvoCode", "INTEGER"},
        {"BaseFoodNutrientData", "NutrientValue", "FLOAT"},
        {"BaseFoodCookedYield", "PercentRefuse", "SMALLINT"},
        {"BaseFoodCookedYield", "CookedYield", "SMALLINT"},
        {"BaseFoodMeasure", "IsServingSize", "BOOLEAN"},
        {"BaseFoodBarcode", "TopTextOrientation", "SMALLINT"},
        {"BaseFoodBarcode", "ScalingFactor", "FLOAT"},
        {"Recipe", "HACCPHeadingLevel", "SMALLINT"},
        {"Recipe", "UseStaticIngrStmt", "BOOLEAN"},
        {"RecipeYieldAdjustment", "AdjustmentType", "SMALLINT"},
        {"RecipeYieldAdjustment", "AdjustmentMeasure", "SMALLINT"},
        {"RecipeAllergenStatement", "LanguageEnum", "SMALLINT"},
        {"LabelOptionLanguage", "LanguageEnum", "SMALLINT"},
        {"LabelItemLanguage", "LanguageEnum", "SMALLINT"},
        {"LabelOption", "FootnoteOrientation", "SMALLINT"},
        {"LabelOption", "StyleFormat", "INTEGER"},
        {"LabelOption", "DO_US_ProteinQualityScore", "FLOAT"},
        {"LabelPageLayout", "LabelObjectTop", "FLOAT"},
        {"LabelPageLayout", "HideLabelObject", "BOOLEAN"},
        {"SupplementLabelItem", "SupplementTypeFlag", "SMALLINT"},
        {"SupplementLabelItem", "UnitOfMeasureOverride", "SMALLINT"},
        {"SupplementLabelDescription", "LanguageEnum", "SMALLINT"},
        {"Person", "GenderKey", "SMALLINT"},
        {"Person", "CalcProteinByWeight", "SMALLINT"},
        {"Person", "BirthDate", "TIMESTAMP"},
        {"PersonTracking", "BPSystolic", "INTEGER"},
        {"BaseFoodIngredientStatement", "LanguageEnum", "INTEGER"},
        {"BaseFoodIngredientStatement", "UserAdded", "BOOLEAN"},
        {"FatFormulatorItems", "FatBlendType", "BOOLEAN"},
        {"UDatabaseVersion", "StructureDate", "TIMESTAMP"},
        {"ReportHeader", "ColumnCount", "SMALLINT"},
        {"ReportHeader", "Col160_type", "SMALLINT"},
        {"ReportDetails", "Col160", "TEXT"},
        {"ReportDetails", "RowType", "SMALLINT"},
        {"ReportImage", "ImageData", "BYTEA"},
    };
    const SchemaCatalogue schema = Schema();
    for (const auto& e : expected) {
        const SchemaTable* table = schema.FindTable(e.table);
        // A missing table or column ends the test, because the pointer is dereferenced next. A
        // wrong type is only an EXPECT, so one run can report several.
        ASSERT_NE(table, nullptr) << e.table;
        const SchemaColumn* column = table->FindColumn(e.column);
        ASSERT_NE(column, nullptr) << e.table << "." << e.column;
        EXPECT_EQ(column->type, e.type) << e.table << "." << e.column;
    }
}

// Covers columns that the list of expected types does not name, so a newly added column is checked
// without any change here.
TEST(Schema, UsesOnlyTypesBothBackendsReadAlike)
{
    // Holds the types that are written without a length. VARCHAR is left out because its text
    // varies, as in VARCHAR(40), and is matched by its prefix instead.
    const std::set<std::string> allowed = {"SMALLINT",  "INTEGER", "FLOAT", "BOOLEAN",
                                           "TIMESTAMP", "TEXT",    "BYTEA", "AUTOKEY"};
    const SchemaCatalogue schema = Schema();
    // Walks all columns of all tables. A type outside the set, such as BIGINT, fails with the
    // names of its table and column, and the loop goes on to the next.
    for (const SchemaTable& t : schema.Tables())
        for (const SchemaColumn& c : t.columns)
            EXPECT_TRUE(allowed.count(c.type) == 1 || c.type.rfind("VARCHAR(", 0) == 0)
                << t.name << "." << c.name << " is declared " << c.type;
}

} // namespace

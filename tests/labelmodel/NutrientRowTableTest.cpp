// The compiled-in nutrient-row tables against their data file and the
// regulations they follow, and the daily-value sets that read them.

#include "labelmodel/options/NutrientRowTable.h"
#include "labelmodel/options/LabelDV.h"
#include "tests/support/SourceTree.h"

#include "database/CsvReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<korvana::db::CsvRecord> ReadDataFile()
{
    std::ifstream file(korvana::test::SourcePath("/labelmodel/options/NutrientRowTables.csv"),
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return korvana::db::ParseCsv(text.str());
}

int RowCount(const SNutrientRow* table)
{
    int count = 0;
    while (!table[count].IsEndRow())
        ++count;
    return count;
}

TEST(NutrientRowTables, HoldEveryRowOfTheDataFileInOrder)
{
    const std::vector<korvana::db::CsvRecord> records = ReadDataFile();
    ASSERT_GT(records.size(), 1u);
    std::map<int, int> positions;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const auto& f = records[i].fields;
        ASSERT_EQ(f.size(), 15u) << records[i].line;
        const int type = std::stoi(f[0].text);
        const SNutrientRow* table = GetNutrientRowTable(type);
        ASSERT_NE(table, nullptr) << type;
        const SNutrientRow& row = table[positions[type]++];
        SCOPED_TRACE(records[i].line);
        EXPECT_EQ(row.rowId, std::stoi(f[1].text));
        EXPECT_EQ(row.nutrientKey, std::stoi(f[2].text));
        EXPECT_EQ(row.parentKey, std::stoi(f[3].text));
        EXPECT_DOUBLE_EQ(row.dailyValue, std::stod(f[4].text));
        EXPECT_EQ(row.flags, std::stoi(f[5].text));
        EXPECT_EQ(row.name, f[6].text);
        EXPECT_EQ(row.secondName, f[8].text);
        EXPECT_EQ(row.lowerSecondAbbreviation, f[13].text);
        // Every daily value names the regulation it comes from.
        EXPECT_EQ(row.dailyValue < 0, f[14].text == "no daily value");
    }
    for (const auto& [type, count] : positions) {
        const SNutrientRow& end = GetNutrientRowTable(type)[count];
        EXPECT_TRUE(end.IsEndRow());
        EXPECT_EQ(end.rowId, -1);
        EXPECT_EQ(end.parentKey, -1);
        EXPECT_EQ(end.flags, -1);
        EXPECT_EQ(end.dailyValue, -1);
        EXPECT_EQ(end.name, "");
    }
}

TEST(NutrientRowTables, ShapeOfEachTable)
{
    const struct
    {
        int type;
        int rows;
    } cases[] = {{0, 45}, {1, 39}, {2, 39}, {3, 47}, {5, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const SNutrientRow* table = GetNutrientRowTable(c.type);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(RowCount(table), c.rows);
        std::set<int> before;
        for (int i = 0; i < c.rows; ++i) {
            // Ids ascend; a parent is a top-level or indented row above.
            if (i > 0) {
                EXPECT_LT(table[i - 1].rowId, table[i].rowId);
            }
            if (table[i].parentKey >= 0) {
                EXPECT_TRUE(before.count(table[i].parentKey)) << table[i].rowId;
            }
            before.insert(table[i].nutrientKey);
        }
        // Calories lead every table, bold.
        EXPECT_EQ(table[0].nutrientKey, 0);
        EXPECT_TRUE(table[0].flags & 2048);
    }
    EXPECT_EQ(GetNutrientRowTable(4), nullptr);
    EXPECT_EQ(GetNutrientRowTable(6), nullptr);
    EXPECT_EQ(GetNutrientRowTable(-1), nullptr);
    EXPECT_TRUE(GetEmptyNutrientRowTable()->IsEndRow());
}

TEST(NutrientRowTables, TextsKeepTheirOwnSpelling)
{
    const SNutrientRow* us = GetNutrientRowTable(0);
    EXPECT_EQ(FindNutrientRow(us, 58).secondName, "Potasio ");
    EXPECT_EQ(FindNutrientRow(us, 18).lowerName, "saturated Fat");
    EXPECT_EQ(FindNutrientRow(us, 20).lowerSecondName, "grasa poliinsat.");
    EXPECT_EQ(FindNutrientRow(us, 34).lowerSecondAbbreviation, "vitamina B6");
    EXPECT_EQ(FindNutrientRow(GetNutrientRowTable(1), 20).abbreviation, "Polyunsat. fat");
    EXPECT_EQ(FindNutrientRow(GetNutrientRowTable(2), 19).abbreviation, "Monounsat. fat");
    const SNutrientRow* canada = GetNutrientRowTable(3);
    EXPECT_EQ(FindNutrientRow(canada, 129).lowerAbbreviation, "kJ");
    EXPECT_EQ(FindNutrientRow(canada, 129).secondName, "");
    EXPECT_EQ(FindNutrientRow(canada, 21).lowerSecondName, "trans fat");
    EXPECT_EQ(FindNutrientRow(canada, 18).secondName, "saturés");
    const SNutrientRow* mexico = GetNutrientRowTable(5);
    EXPECT_EQ(FindNutrientRow(mexico, 37).lowerSecondName, "vitamina C");
    EXPECT_EQ(FindNutrientRow(mexico, 51).secondName, "Flúor ");
    EXPECT_EQ(FindNutrientRow(mexico, 51).lowerSecondName, "flúor");
    EXPECT_EQ(FindNutrientRow(mexico, 43).lowerName, "folate");
}

// Daily values as the regulations each label format follows set them:
// 21 CFR 101.9(c)(7)-(9) as in force 1993-2015, the Canadian Table of Daily
// Values of 2003, and NOM-051-SCFI/SSA1-2010 for the Mexican population.
TEST(NutrientRowTables, DailyValuesFollowTheRegulations)
{
    const struct
    {
        int type;
        int nutrientKey;
        double dailyValue;
    } cases[] = {
        {0, 17, 65},   {0, 18, 20},   {0, 22, 300},  {0, 60, 2400}, {0, 58, 3500}, {0, 2, 300},
        {0, 3, 25},    {0, 1, 50},    {0, 25, 5000}, {0, 37, 60},   {0, 47, 1000}, {0, 53, 18},
        {0, 38, 400},  {0, 41, 30},   {0, 44, 80},   {0, 30, 1.5},  {0, 31, 1.7},  {0, 32, 20},
        {0, 34, 2},    {0, 43, 400},  {0, 35, 6},    {0, 36, 300},  {0, 45, 10},   {0, 57, 1000},
        {0, 52, 150},  {0, 54, 400},  {0, 61, 15},   {0, 59, 70},   {0, 50, 2},    {0, 55, 2},
        {0, 49, 120},  {0, 56, 75},   {0, 48, 3400}, {1, 1, 16},    {1, 25, 2500}, {1, 37, 40},
        {1, 47, 800},  {1, 53, 10},   {1, 41, 10},   {1, 34, 0.7},  {1, 50, 1},    {1, 17, -1},
        {2, 1, 14},    {2, 25, 1500}, {2, 37, 35},   {2, 47, 600},  {2, 53, 15},   {2, 43, 100},
        {2, 54, 70},   {2, 50, 0.6},  {2, 60, -1},   {3, 17, 65},   {3, 22, 300},  {3, 60, 2400},
        {3, 58, 3500}, {3, 2, 300},   {3, 3, 25},    {3, 26, 1000}, {3, 37, 60},   {3, 47, 1100},
        {3, 53, 14},   {3, 39, 5},    {3, 42, 10},   {3, 30, 1.3},  {3, 31, 1.6},  {3, 33, 23},
        {3, 34, 1.8},  {3, 43, 220},  {3, 35, 2},    {3, 36, 30},   {3, 45, 7},    {3, 57, 1100},
        {3, 52, 160},  {3, 54, 250},  {3, 61, 9},    {3, 59, 50},   {5, 3, 30},    {5, 26, 568},
        {5, 37, 60},   {5, 47, 900},  {5, 53, 17},   {5, 39, 5.6},  {5, 135, 11},  {5, 44, 78},
        {5, 30, 0.8},  {5, 31, 0.84}, {5, 33, 11},   {5, 34, 0.93}, {5, 43, 380},  {5, 35, 2.1},
        {5, 45, 4},    {5, 57, 664},  {5, 52, 99},   {5, 54, 248},  {5, 61, 10},   {5, 59, 41},
        {5, 50, 0.65}, {5, 49, 22},   {5, 51, 2.2},  {5, 60, -1},   {5, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.nutrientKey);
        EXPECT_DOUBLE_EQ(FindNutrientRow(GetNutrientRowTable(c.type), c.nutrientKey).dailyValue,
                         c.dailyValue);
    }
}

TEST(NutrientRowTables, LookupAndDepth)
{
    const SNutrientRow* us = GetNutrientRowTable(0);
    EXPECT_TRUE(FindNutrientRow(us, 999).IsEndRow());
    EXPECT_EQ(FindNutrientRow(us, 999).dailyValue, -1);
    EXPECT_TRUE(FindNutrientRow(nullptr, 0).IsEndRow());
    const struct
    {
        int type;
        int nutrientKey;
        int depth;
    } cases[] = {{0, 4, 2}, {0, 1004, 1}, {0, 17, 0}, {0, 999, 0},
                 {3, 5, 2}, {5, 180, 1},  {5, 6, 1},  {4, 17, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetNutrientRowDepth(GetNutrientRowTable(c.type), c.nutrientKey), c.depth)
            << c.type << " " << c.nutrientKey;
    // Mexico's two carbohydrate rows: the first (key 1016) carries the sugars.
    EXPECT_EQ(FindNutrientRow(GetNutrientRowTable(5), 2).rowId, 14);
}

TEST(LabelDV, SetsById)
{
    const struct
    {
        int id;
        int nutrientKey;
        double dailyValue;
    } cases[] = {{1, 60, 2400}, {1, 0, -1},  {1, 999, -1}, {2, 1, 16},
                 {3, 47, 1100}, {4, 47, -1}, {4, 0, -1},   {5, 25, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<CLabelDV> set = CreateLabelDV(c.id);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetId(), c.id);
        EXPECT_DOUBLE_EQ(set->GetDailyValue(c.nutrientKey), c.dailyValue);
        std::unique_ptr<CLabelDV> clone = set->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetId(), c.id);
        EXPECT_DOUBLE_EQ(clone->GetDailyValue(c.nutrientKey), c.dailyValue);
    }
    EXPECT_EQ(CreateLabelDV(0), nullptr);
    EXPECT_EQ(CreateLabelDV(6), nullptr);
    CLabelDVUSAdult adult;
    EXPECT_EQ(adult.GetRow(0).nutrientKey, 0);
    EXPECT_EQ(adult.FindRow(18).rowId, 5);
    EXPECT_TRUE(adult.FindRow(-5).IsEndRow());
    // Copying takes the other set's table, whatever the kind.
    CLabelDVCanadaChild child;
    EXPECT_TRUE(child.CopyFrom(adult));
    EXPECT_EQ(child.GetDailyValue(60), 2400);
    EXPECT_EQ(child.GetId(), 4);
}

} // namespace

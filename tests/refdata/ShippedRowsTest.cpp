// The shipped rows of the tables these lookups read, loaded as the database
// builder loads them and read back through the loaders.

#include "refdata/lookups/ClaimLists.h"
#include "refdata/lookups/FatBlendList.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <set>

using korvana::test::BackendTest;

namespace {

// One CSV record per line (the files keep every record on one line); fields
// may be double-quoted with doubled quotes inside.
std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

ado::Variant Value(const std::string& column, const std::string& text)
{
    if (column == "FatBlendType" || column == "NameIsPlural")
        return ado::Variant::FromBool(text == "TRUE");
    if (column == "FieldDesc" || column == "Text" || column == "Name" || column == "SingularName" ||
        column == "ClaimDesc" || column == "FatBlendName")
        return ado::Variant::FromUtf8(text);
    return ado::Variant::FromI4(std::stoi(text));
}

// Inserts the rows of database/refdata/<table>.csv (without Source).
void LoadCsv(const _ConnectionPtr& conn, const std::string& table)
{
    QFile file(
        QString::fromStdString(std::string(KORVANA_SOURCE_DIR) + "/database/refdata/" + table + ".csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << table;
    std::vector<std::string> header;
    while (!file.atEnd()) {
        std::string line = file.readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields = SplitCsv(line);
        if (header.empty()) {
            header = fields;
            continue;
        }
        ASSERT_EQ(fields.size(), header.size()) << table << ": " << line;
        std::wstring columns, marks;
        std::vector<ado::Variant> values;
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == "Source")
                continue;
            columns += (columns.empty() ? L"" : L", ") + std::wstring(header[i].begin(), header[i].end());
            marks += marks.empty() ? L"?" : L", ?";
            values.push_back(Value(header[i], fields[i]));
        }
        conn->Execute(L"INSERT INTO " + std::wstring(table.begin(), table.end()) + L" (" + columns +
                          L") VALUES (" + marks + L")",
                      values);
    }
}

class ShippedRowsTest : public BackendTest
{
protected:
    void TearDown() override
    {
        vdk::testing::ClearClaimLists();
        vdk::ClearFatBlendList();
        vdk::ClearFieldInfoList();
        vdk::GetApplicationTexts().RemoveAll();
        BackendTest::TearDown();
    }
};

TEST_P(ShippedRowsTest, ShippedRowsLoadAndFitTheirKeyRanges)
{
    Database().LoadSchema();
    _ConnectionPtr conn = Connect();
    for (const char* table : {"UFieldInfo", "UClaimNutrientInfo", "UNutrientContentClaim", "UApplicationText",
                              "FatFormulatorItems"})
        LoadCsv(conn, table);
    std::string error;
    ASSERT_TRUE(vdk::LoadFieldInfoList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadClaimNutrientsList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadClaimsList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadFatBlendList(conn, error)) << error;
    ASSERT_TRUE(vdk::LoadApplicationTexts(conn, error)) << error;

    // Every field row is reachable: its key lies in a table-field range.
    ASSERT_GT(vdk::GetFieldInfoCount(), 100);
    for (int i = 0; i < vdk::GetFieldInfoCount(); ++i) {
        const CEPFieldInfo info = vdk::GetFieldInfoAt(i);
        SCOPED_TRACE(info.GetFieldKey());
        EXPECT_FALSE(IsNutrientFieldKey(info.GetFieldKey()));
        EXPECT_TRUE(info.GetFieldKey() < kVariant1Base || info.GetFieldKey() >= kVariantEnd);
        EXPECT_EQ(GetEPFieldInfo(info.GetFieldKey()).GetDescription(), info.GetDescription());
        EXPECT_FALSE(info.GetDescription().empty());
        EXPECT_GE(info.GetDataType(), 1);
    }
    EXPECT_EQ(vdk::GetFieldInfo(10000).GetClassType(), 0); // base-food fields answer for class 0
    EXPECT_EQ(vdk::GetFieldInfo(16001).GetClassType(), 10);

    // A name for each of the 28 claim nutrients, the claims composed as the
    // label prints them.
    const long claimNutrients[] = {0,  17, 18, 22, 60, 6,  1,  3,  58, 25, 37, 38, 41, 30,
                                   31, 32, 34, 43, 35, 36, 45, 47, 57, 50, 52, 53, 54, 61};
    for (long key : claimNutrients)
        EXPECT_FALSE(vdk::GetClaimNutrientInfo(key).GetName().empty()) << key;
    EXPECT_EQ(vdk::GetClaimNutrientInfo(0).GetSingularName() + " " + vdk::GetClaimDescription(2),
              "Calorie Free");
    EXPECT_EQ(vdk::GetClaimDescription(52) + " " + vdk::GetClaimNutrientInfo(60).GetName(), "Low Sodium");
    EXPECT_EQ(vdk::GetClaimDescription(300) + " " + vdk::GetClaimNutrientInfo(3).GetName(),
              "Good Source of Fiber");
    for (long code :
         {1, 2, 9, 11, 50, 52, 53, 59, 100, 103, 106, 150, 153, 156, 201, 205, 250, 300, 350, 355})
        EXPECT_EQ(vdk::GetClaimDescription(code).find("not available"), std::string::npos) << code;

    // Every shipped blend can be saved as it is.
    ASSERT_GE(vdk::GetFatBlendCount(), 4);
    bool dairy = false;
    for (int i = 0; i < vdk::GetFatBlendCount(); ++i) {
        const CFatBlend blend = vdk::GetFatBlendAt(i);
        EXPECT_TRUE(blend.IsValid()) << blend.GetName();
        EXPECT_LT(blend.GetKey(), 2000000);
        dairy = dairy || blend.GetType() == CFatBlend::kWithWater;
    }
    EXPECT_TRUE(dairy);

    // The help texts of the grids; the label-object formats take one name.
    CKeyNameList& texts = vdk::GetApplicationTexts();
    EXPECT_EQ(texts.FindOrAdd(10002)->GetName(), "The number of decimal places shown for amounts (0 to 6).");
    for (int key : {1, 2, 3, 4, 5, 7, 8})
        EXPECT_NE(texts.FindOrAdd(key)->GetName().find("%s"), std::string::npos) << key;
    for (int key = 10000; key <= 10109; ++key) {
        static const std::set<int> unused = {10010, 10013, 10014, 10017, 10023, 10063,
                                             10064, 10083, 10097, 10098, 10106};
        if (!unused.count(key)) {
            EXPECT_NE(texts.FindOrAdd(key)->GetName(), " ") << key;
        }
    }
}

KORVANA_ON_BOTH_BACKENDS(ShippedRowsTest);

} // namespace

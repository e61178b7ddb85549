#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "platform/win/TextConversion.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::BackendTest;

namespace {

class ProceduresTest : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        CPersist::RegisterDatabaseProcedures();
        SchemaTest::SetUp();
    }
    _RecordsetPtr Run(const std::wstring& name, std::vector<std::pair<std::wstring, ado::Variant>> params)
    {
        _CommandPtr cmd = daxLayer::GetSPCommand(conn_, name);
        for (auto& [n, v] : params)
            cmd->GetParameters()->Append(cmd->CreateParameter(
                n, v.Type() == ado::VT_BSTR ? ado::adBSTR : ado::adInteger, ado::adParamInput, 0, v));
        return cmd->Execute(nullptr, ado::adCmdStoredProc);
    }
    std::vector<long> Keys(_RecordsetPtr rs, const std::wstring& column)
    {
        std::vector<long> keys;
        for (; !rs->GetEndOfFile(); rs->MoveNext())
            keys.push_back(rs->GetValue(column).I4());
        return keys;
    }
};

TEST_P(ProceduresTest, TreesListTheChildrenOfANodeByType)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (10, 'Dairy', TRUE, 1);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (11, 'Milk', FALSE, 1);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (12, 'Cheese', FALSE, 1);
        INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (20, 'Allergens', TRUE, 5);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (-1, 10);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (10, 11);
        INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (10, 12);
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (1, 'Receiving');
        INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2, 'Keep cold');
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (100, TRUE, 1, 1);
        INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (101, FALSE, 1, 2);
        INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (100, 101);
    )");
    EXPECT_EQ(Keys(Run(L"spRET_Group_Tree", {{L"@intGROUP", ado::Variant::FromI4(-1)},
                                             {L"@intGroupType", ado::Variant::FromI4(1)}}),
                   L"GroupKey"),
              std::vector<long>{10});
    _RecordsetPtr children = Run(L"spRET_Group_Tree", {{L"@intGROUP", ado::Variant::FromI4(10)},
                                                       {L"@intGroupType", ado::Variant::FromI4(1)}});
    EXPECT_EQ(Keys(children, L"GroupKey"), (std::vector<long>{12, 11})); // by name
    children->MoveFirst();
    EXPECT_EQ(children->GetValue(L"IsHeading").Type(), ado::VT_BOOL);
    EXPECT_EQ(children->GetValue(L"GroupType").Type(), ado::VT_I2);
    EXPECT_EQ(Keys(Run(L"spRET_Group_Tree", {{L"@intGROUP", ado::Variant::FromI4(-1)},
                                             {L"@intGroupType", ado::Variant::FromI4(5)}}),
                   L"GroupKey"),
              std::vector<long>{20});

    EXPECT_EQ(Keys(Run(L"spRET_HACCP_Tree", {{L"@intHACCP", ado::Variant::FromI4(-1)},
                                             {L"@intHACCPType", ado::Variant::FromI4(1)}}),
                   L"HACCPKey"),
              std::vector<long>{100});
    _RecordsetPtr point = Run(L"spRET_HACCP", {{L"@intHACCP", ado::Variant::FromI4(101)}});
    ASSERT_EQ(point->GetRecordCount(), 1);
    EXPECT_EQ(point->GetValue(L"Name").String(), L"Keep cold");
    EXPECT_EQ(point->GetValue(L"ParentKey").I4(), 100);
}

TEST_P(ProceduresTest, NutrientValuesOfASetLimitedToListedKeys)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (5, 0, 717);
        INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (5, 3, 81.11);
        INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (5, 25, 643);
        INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (6, 0, 1);
    )");
    EXPECT_EQ(
        Keys(Run(L"spRET_BaseFoodNutrientInfo", {{L"@intRN", ado::Variant::FromI4(5)}}), L"NutrientKey"),
        (std::vector<long>{0, 3, 25}));
    EXPECT_EQ(Keys(Run(L"spRET_BaseFoodNutrientInfo", {{L"@intRN", ado::Variant::FromI4(5)},
                                                       {L"@strNutIDs", ado::Variant::FromString(L"25, 0")}}),
                   L"NutrientKey"),
              (std::vector<long>{0, 25}));
    // Refused rather than read as some other key: 4294967321 would wrap to 25.
    for (const wchar_t* list : {L"0) OR (1=1", L"4294967321", L"0, 2147483648", L"-2147483649"}) {
        SCOPED_TRACE(win::WideToUtf8(list));
        EXPECT_THROW(Run(L"spRET_BaseFoodNutrientInfo", {{L"@intRN", ado::Variant::FromI4(5)},
                                                         {L"@strNutIDs", ado::Variant::FromString(list)}}),
                     ado::ComError);
    }
}

TEST_P(ProceduresTest, ReportTablesOfOneOwnerAreCleared)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO ReportHeader (ReportKey, OwnerId) VALUES (1, 7);
        INSERT INTO ReportHeader (ReportKey, OwnerId) VALUES (1, 8);
        INSERT INTO ReportDocumentRecipe (ReportKey, OwnerId, Name) VALUES (1, 7, 'x');
        INSERT INTO ReportImage (ReportKey, OwnerId, ImageEnum) VALUES (1, 7, 1);
    )");
    Run(L"sp_DEL_ReportTables", {{L"@intOwnerID", ado::Variant::FromI4(7)}});
    EXPECT_EQ(conn_->Query(L"SELECT * FROM ReportHeader")->GetRecordCount(), 1);
    EXPECT_EQ(conn_->Query(L"SELECT * FROM ReportDocumentRecipe")->GetRecordCount(), 0);
    EXPECT_EQ(conn_->Query(L"SELECT * FROM ReportImage")->GetRecordCount(), 0);
}

KORVANA_ON_BOTH_BACKENDS(ProceduresTest);

} // namespace

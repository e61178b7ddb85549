#include "tests/refdata/RefdataFixture.h"
#include "tests/support/SourceTree.h"

#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"

#include "database/ReferenceData.h"
#include "database/SchemaCatalogue.h"

#include <filesystem>

#include <stdexcept>

namespace refdata_test {

void LoadReferenceRows(const _ConnectionPtr& connection, const std::vector<std::string>& tables)
{
    const std::filesystem::path data = korvana::test::SourcePath("/database");
    const auto schema =
        korvana::db::SchemaCatalogue::FromScript(korvana::db::ReadTextFile(data / "schema.sql"));
    for (const std::string& table : tables)
        korvana::db::LoadReferenceTable(connection, schema, data / "refdata", table);
}

void ClearProgramWideLists()
{
    vdk::ClearProductList();
    vdk::ClearSupplierList();
    vdk::ClearYieldInfoList();
    vdk::ClearGenderInfoList();
    vdk::ClearActivityLevelInfoList();
    vdk::ClearActivityInfoList();
    vdk::ClearNutrientCategoryInfoList();
    vdk::ClearHACCPTree();
    vdk::ClearPrimaryBasefoodGroup(true);
    vdk::ClearAllergenGroupTree();
    // Nutrients a test added (user nutrients under keys another test uses
    // for a nutrient of its own) go with it.
    vdk::ClearNutrientInfoList();
}

void RefdataTest::SetUp()
{
    BackendTest::SetUp();
    if (IsSkipped())
        return;
    CPersist::RegisterDatabaseProcedures();
    Database().LoadSchema();
    conn_ = Connect();
    ClearProgramWideLists();
    CErrorHandler& errors = GetApplicationServices().GetErrorHandler();
    errors.ClearAll();
    errors.SetDisplay([this](const CErrorMessage& m) { shownErrors_.push_back(m); });
}

void RefdataTest::TearDown()
{
    ClearProgramWideLists();
    GetApplicationServices().GetErrorHandler().SetDisplay({});
    GetApplicationServices().GetErrorHandler().ClearAll();
    conn_.reset();
    BackendTest::TearDown();
}

} // namespace refdata_test

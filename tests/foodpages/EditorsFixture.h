/*
 * Gives each test a connected database, with the lists, procedures and hooks the pages rely on put
 * in before the test body and taken out after it. Everything in SetUp hangs on conn_, so the
 * connection comes first, and TearDown drops it only after the lists and hooks are gone. No
 * message box waits for a user: its text goes into messages_ and answer_ is returned, so a test
 * sets answer_ before the action that asks. NewIngredient makes a food that is not yet stored,
 * while Load reads one back.
 */
#pragma once
// A throw-away database on both backends built from the fixture's reference
// data and foods, with the nutrient map and the measures installed as the
// program has them, a settings object of its own, and message boxes recorded.

#include "tests/support/SourceTree.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Ingredient.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace editors_test {

constexpr int kGrams = 8;

class EditorsDatabase : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The base SetUp can skip the test, but its return does not end this one, so without the
        // check a skipped test would still connect.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
        std::string error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadNutrientCategoryInfoList(conn_, error, nullptr)) << error;
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            return answer_;
        });
    }
    void TearDown() override
    {
        // Runs after a skipped or failed SetUp too, so each step can meet state that was not
        // installed. The message handler holds this fixture's address and must not outlive it.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        vdk::ClearNutrientCategoryInfoList();
        vdk::ClearNutrientInfoList();
        StoredMeasures::Uninstall();
        conn_.reset();
        BackendTest::TearDown();
    }

    // A user's new ingredient whose nutrient values stand for the given weight.
    std::unique_ptr<CBaseFoodInterface> NewIngredient(const std::string& name, double grams)
    {
        CBaseFoodInterfaceFactory factory;
        std::unique_ptr<CBaseFoodInterface> food = factory.CreateNew(CIngredient::kDataType);
        food->SetName(name);
        food->SetNutrientListWeight(grams);
        return food;
    }
    std::unique_ptr<CBaseFoodInterface> Load(int key)
    {
        CBaseFoodInterfaceFactory factory;
        // Starts as a failure, so a load that leaves the status alone is not taken for success;
        // the caller then gets null.
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return status == 0 ? std::move(food) : nullptr;
    }

    _ConnectionPtr conn_;
    StoredMeasures measures_;
    CPreferences preferences_;
    std::vector<std::string> messages_;
    int answer_ = mfc::IDOK;
};

} // namespace editors_test

#pragma once
// The selection dialogs over a small database built from the fixture's
// foods (the test database's foods plus some SR28 chicken foods) on both
// backends: the program's connection points at it, message boxes and
// dialogs are recorded and driven, and everything is put back afterwards.

#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/ControlHelpers.h"
#include "database/DatabaseBuilder.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "search/SearchParameters.h"
#include "searchui/SearchUiSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace searchui::test {

// The SR28 chicken breast foods of the fixture (their NDB numbers are their keys),
// and those with more than 20 g protein in 100 g.
inline const std::vector<int> kChickenBreastKeys = {5057, 5060, 5062, 5064, 5314, 5327, 5342, 7933};
inline const std::vector<int> kProteinRichChickenBreastKeys = {5057, 5060, 5062, 5064, 5314, 5342};
constexpr int kProteinKey = 1;

class SearchUiTest : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/searchui"));
        CPersist::RegisterDatabaseProcedures();
        search::RegisterSearchProcedures();
        std::string error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadNutrientCategoryInfoList(conn_, error, nullptr)) << error;
        savedConnection_ = daxLayer::GetConnectionString(0);
        daxLayer::SetConnectionString(0, Database().ConnectionString());
        savedRemembered_ = searchui::Remembered();
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return messageAnswer;
        });
        SetStopShowDialog([this](const std::string& text, bool, bool& dontShowAgain) {
            messages.push_back(text);
            dontShowAgain = false;
            return mfc::IDOK;
        });
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            auto action = actions.find(dialog.GetDialogTemplateId());
            if (action != actions.end())
                action->second(dialog);
        });
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            mfc::SetDialogRunner({});
            SetStopShowDialog({});
            mfc::SetMessageBoxHandler({});
            searchui::SetAccessLevelFunction({});
            searchui::Remembered() = savedRemembered_;
            daxLayer::SetConnectionString(0, savedConnection_);
            vdk::ClearNutrientInfoList();
            vdk::ClearNutrientCategoryInfoList();
        }
        conn_.reset();
        BackendTest::TearDown();
    }

    static ado::Variant Int(long v) { return ado::Variant::FromI4(static_cast<std::int32_t>(v)); }
    void Exec(const std::wstring& sql, const std::vector<ado::Variant>& params = {})
    {
        conn_->Execute(sql, params);
    }
    // A user item of the type (1 ingredient, 2 recipe, 18 label).
    void AddItem(int key, const std::wstring& name, int type)
    {
        Exec(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, UlvoCode, USDACode, Type, "
             L"ProductKey, SupplierKey) VALUES (?, ?, ?, -1, -1, ?, 0, 0)",
             {Int(key), Int(key), ado::Variant::FromString(name),
              ado::Variant::FromI2(static_cast<short>(type))});
    }

    _ConnectionPtr conn_;
    std::vector<std::string> messages;
    int messageAnswer = mfc::IDOK;
    // What the runner does with a dialog, by its template id.
    std::map<int, std::function<void(mfc::CDialog&)>> actions;

private:
    std::wstring savedConnection_;
    searchui::RememberedSearch savedRemembered_;
};

} // namespace searchui::test

/*
 * Runs the application inside the test process and gives tests the running object, its environment
 * and a connection of the fixture's own. SetUp builds the database, starts the application, then
 * imports the recipes through conn_; TearDown closes the window, then lets go of application,
 * environment and connection in that order. The query helpers read through conn_, so a test can
 * check stored rows without asking the application.
 */
#pragma once
// A started application on a fixture database (with the stored recipes of
// the exchange fixture "Pasta, Large" and "Apple butter"), on the backend of
// the test's parameter; message boxes, dialogs and the error dialog go to the
// environment's recorders.

#include "tests/support/SourceTree.h"
#include "tests/app/AppEnvironment.h"
#include "tests/support/TestDatabase.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foundation/dataaccess/Recordsets.h"
#include "platform/mfc/Frames.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvana::test {

class CStartedTestApp : public CKorvanaApp
{
public:
    // Must be set before InitInstance, as ConnectToDatabase connects with it.
    std::wstring connection;

    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

class StartedApp : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only returns from that call, so it has to be tested again here.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        // These settings name SQLite on every backend; the connection itself comes from
        // app_->connection.
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CStartedTestApp>();
        app_->connection = Database().ConnectionString();
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        ASSERT_EQ(app_->IsConnected(), 1);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        // Drops what the start and the import recorded, so that a test finds only its own
        // messages.
        env_->messages.clear();
        env_->errors.clear();
    }
    void TearDown() override
    {
        // A runner set by a test may refer to locals of the test body, which are gone by now.
        SetFileDialogRunner({});
        // Null when SetUp skipped or failed before creating the application.
        if (app_ != nullptr) {
            env_->messageAnswer = mfc::IDNO;
            if (QWidget* window = app_->GetMainWidget()) {
                window->close();
                QApplication::processEvents();
                delete window;
                // The window is deleted, so ExitInstance must not find a pointer to it.
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // The statement must name its result column N. Only the first row is read; -1 means no row,
    // while a COUNT(*) that matches nothing gives 0.
    long QueryLong(const std::wstring& sql, std::vector<ado::Variant> parameters = {})
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(conn_, sql, ado::adLockReadOnly, std::move(parameters));
        if (rs == nullptr || rs->GetEndOfFile())
            return -1;
        std::int64_t value = -1;
        rs->GetValue(L"N").ToInt64(value);
        return static_cast<long>(value);
    }
    long RecipeKey(const std::wstring& name)
    {
        return QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = ?",
                         {ado::Variant::FromString(name)});
    }
    // The rows an item has in the tables a recipe is stored in.
    std::vector<long> RecipeRows(long key)
    {
        // Counts come in the order of the list below: a recipe with three RecipeItem rows has 3 as
        // its third element.
        std::vector<long> rows;
        for (const auto& [table, column] :
             std::vector<std::pair<std::wstring, std::wstring>>{{L"BaseFoodName", L"PrimaryKey"},
                                                                {L"Recipe", L"RecipeKey"},
                                                                {L"RecipeItem", L"RecipeKey"},
                                                                {L"BaseFoodMeasure", L"PrimaryKey"},
                                                                {L"BaseFoodUserCode", L"PrimaryKey"}})
            rows.push_back(QueryLong(L"SELECT COUNT(*) AS N FROM " + table + L" WHERE " + column + L" = ?",
                                     {ado::Variant::FromI4(static_cast<std::int32_t>(key))}));
        return rows;
    }
    CBaseFoodDocument* OpenRecipe(long key)
    {
        return app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    }

    // Members are destroyed in reverse, so the application still goes before its environment.
    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CStartedTestApp> app_;
};

} // namespace korvana::test

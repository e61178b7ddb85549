// The item documents: the item path, the loaders' defaults for new items,
// opening items by key, by path and from exchange files (with the record
// lock of another user, the database's security and bad files), New, the
// recent-file list and the save question on close, against a started
// application on a fixture database on both backends.

#include "tests/app/AppEnvironment.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/OwnPostgresServer.h"
#include "tests/support/ScopedProcedure.h"
#include "tests/support/ShippedRows.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/AuditTrailDialogs.h"
#include "app/DocumentMenus.h"
#include "app/ErrorMessageDialog.h"
#include "app/FileDialog.h"
#include "app/InformationDialog.h"
#include "app/ItemDocuments.h"
#include "app/ItemPath.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ReportViewCommands.h"
#include "app/ReportsGroups.h"
#include "app/ServerWaitWindow.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "editors/MeasureDialogs.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "exchange/XMLImportExport.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ItemHelpers.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/persist/SearchAndReplace.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labeldialogs/LabelContentCommands.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelpage/LabelPageLayout.h"
#include "labelpage/LabelPageLayoutList.h"
#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/help/Help.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/SystemEnd.h"
#include "platform/toolkit/CommandBars.h"
#include "platform/toolkit/ReportControl.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"
#include "printing/additional/AdditionalReportCommands.h"
#include "program/AdditionalReportsInstallation.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/BasicNutrientList.h"
#include "refdata/records/HACCPInfo.h"
#include "refdata/records/TreeItemInfo.h"
#include "reports/framework/RecipeItemsReport.h"
#include "resources/resource.h"
#include "searchui/BaseFoodTree.h"
#include "searchui/SelectBaseFoodDialog.h"
#include "searchui/SelectDocumentDlg.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvana::test::Backend;

// ---- The item path --------------------------------------------------------------------------

TEST(ItemPath, BuildsAndReadsEveryForm)
{
    const CItemKey recipe(2000000, 1, 2);
    EXPECT_EQ(itempath::BuildDocumentPath(recipe, "", ".rec"), "2000000|1|2.rec");
    EXPECT_EQ(itempath::BuildDocumentPath(recipe, "C:\\x\\a.qvx", ".rec"),
              "C:\\x\\a.qvx|2000000|1|2 FROM DISK.rec");
    EXPECT_EQ(itempath::BuildDocumentPath(recipe, "/x/a.qvx", ""), "/x/a.qvx|2000000|1|2 FROM DISK");

    struct Case
    {
        const char* path;
        int flags;
        bool names;
        int key;
        int yieldKey;
        int dataType;
    };
    const Case cases[] = {
        {"2000000|1|2.rec", 0, true, 2000000, 1, 2},
        {"Apple Pie|2000000|1|2.rec", 0, true, 2000000, 1, 2},
        {"C:\\Data\\Apple Pie|2000000|1|2.rec", 0, true, 2000000, 1, 2},
        {"/home/u/Apple Pie|2000000|1|2.rec", 0, true, 2000000, 1, 2},
        {"/x/a.qvx|2000007|1|1 FROM DISK.ing", itempath::kFromDisk, true, 2000007, 1, 1},
        {"/x/a.qvx|2000007|1|18 NEW FROM DISK.lab", itempath::kFromDisk | itempath::kNewFromDisk, true,
         2000007, 1, 18},
        {"/x/a.qvx|2000007|1|18 FROM DISK", itempath::kFromDisk, true, 2000007, 1, 18},
        {"", 0, false, 0, 0, 0},
        {"Apple Pie.rec", 0, false, 0, 0, 0},
        {"1|2.rec", 0, false, 0, 0, 0},
        {"a|b|c.rec", 0, false, 0, 0, 0},
        {"0|1|2.rec", 0, false, 0, 0, 0},
        {"2000000|1|99.rec", 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(itempath::GetDiskDocumentFlags(c.path), c.flags);
        CItemKey key;
        ASSERT_EQ(itempath::ReadItemKey(c.path, key), c.names);
        if (c.names) {
            EXPECT_EQ(key.GetKey(), c.key);
            EXPECT_EQ(key.GetYieldKey(), c.yieldKey);
            EXPECT_EQ(key.GetDataType(), c.dataType);
        }
    }
}

TEST(ItemPath, NamesNeverAddASeparatorAndBuiltPathsGetTheName)
{
    EXPECT_EQ(itempath::MakeItemPathName("A/B: C"), "A B  C");
    EXPECT_EQ(itempath::MakeItemPathName("*\\/?\"<>|:"), "         ");
    EXPECT_EQ(itempath::MakeItemPathName("Crème brûlée (2%)"), "Crème brûlée (2%)");
    EXPECT_EQ(itempath::StoredDocumentPath("2000000|1|2.rec", "Apple Pie"), "Apple Pie|2000000|1|2.rec");
    // The path's separators and the escape mark are written as %XX and the
    // name reads back whole; quotes and the like stay.
    const struct
    {
        const char* name;
        const char* stored;
    } names[] = {
        {"A|B", "A%7CB|2000000|1|2.rec"},
        {"\"Best\" salt & pepper: 2/3 <b>?*", "\"Best\" salt & pepper: 2%2F3 <b>?*|2000000|1|2.rec"},
        {"50% \\ 2\nlines", "50%25 %5C 2%0Alines|2000000|1|2.rec"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        const std::string stored = itempath::StoredDocumentPath("2000000|1|2.rec", c.name);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(itempath::ItemNameOfPath(stored), c.name);
    }
    // An earlier list's entry reads as it stands.
    EXPECT_EQ(itempath::ItemNameOfPath("A 100% juice|2000000|1|2.rec"), "A 100% juice");
    // A stored or disk path keeps its form.
    EXPECT_EQ(itempath::StoredDocumentPath("Apple Pie|2000000|1|2.rec", "Other"),
              "Apple Pie|2000000|1|2.rec");
    EXPECT_EQ(itempath::StoredDocumentPath("/x/a.qvx|2000000|1|2 FROM DISK.rec", "A"),
              "/x/a.qvx|2000000|1|2 FROM DISK.rec");
    // A name made safe still reads back as its key.
    CItemKey key;
    ASSERT_TRUE(itempath::ReadItemKey(itempath::StoredDocumentPath("2000001|1|1.ing", "x|1|2|3"), key));
    EXPECT_EQ(key.GetKey(), 2000001);
    EXPECT_EQ(itempath::DiskFileOfPath("/x/a b.qvx|2000007|1|1 FROM DISK.ing"), "/x/a b.qvx");
    EXPECT_EQ(itempath::DiskFileOfPath("/x/a.qvx"), "/x/a.qvx");
    // Two files of one name in different folders are different documents.
    EXPECT_FALSE(itempath::SameDocumentPath("/a/x.qvx|2000007|1|1 FROM DISK.ing",
                                            "/b/x.qvx|2000007|1|1 FROM DISK.ing"));
    EXPECT_TRUE(itempath::SameDocumentPath("Apple Pie|2000000|1|2.rec", "APPLE PIE|2000000|1|2.REC"));
    // A database item is one document under any name; a file's only from
    // that file.
    EXPECT_TRUE(itempath::SameDocumentPath("Apple Pie|2000000|1|2.rec", "Pear Pie|2000000|1|2.rec"));
    EXPECT_FALSE(itempath::SameDocumentPath("Apple Pie|2000000|1|2.rec", "Apple Pie|2000001|1|2.rec"));
    EXPECT_FALSE(
        itempath::SameDocumentPath("Apple Pie|2000000|1|2.rec", "/a/x.qvx|2000000|1|2 FROM DISK.rec"));
    EXPECT_TRUE(itempath::SameDocumentPath("/a/x.qvx|2000007|1|1 FROM DISK.ing",
                                           "/A/X.QVX|2000007|1|1 FROM DISK.ing"));
}

// ---- A started application on a fixture database ------------------------------------------------------

class CTestApp : public CKorvanaApp
{
public:
    std::wstring connection;
    std::string logonName = "testhost\\tester";

    // A product that offers person documents (feature 0) as well.
    bool personDocuments = false;

    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
    void SetConnected(int connected) { m_connected = connected; }
    bool SupportsPersonDocuments() const override { return personDocuments; }
    int GetFeatureFlags() const override
    {
        return CKorvanaApp::GetFeatureFlags() | (personDocuments ? 2 : 0);
    }
};

constexpr const char* kOtherUser = "otherhost\\other";

class ItemDocuments : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        // Any database target makes the start connect; the test's connection is used.
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CTestApp>();
        app_->connection = Database().ConnectionString();
        BeforeStart(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        ASSERT_EQ(app_->IsConnected(), 1);
        ASSERT_TRUE(env_->messages.empty()) << env_->messages.front();
        env_->errors.clear();
    }
    void TearDown() override
    {
        if (app_ != nullptr) {
            // Whatever a test left open closes without questions.
            env_->messageAnswer = mfc::IDNO;
            if (QWidget* window = app_->GetMainWidget()) {
                window->close();
                QApplication::processEvents();
                delete window;
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // What a test sets on the application before it starts.
    virtual void BeforeStart(CTestApp&) {}
    long QueryLong(const std::wstring& sql)
    {
        _RecordsetPtr rs = conn_->Execute(sql, nullptr, 0);
        if (rs == nullptr || rs->GetEndOfFile())
            return -1;
        std::int64_t value = -1;
        rs->GetValue(L"N").ToInt64(value);
        return static_cast<long>(value);
    }
    long CountRows(const std::wstring& table) { return QueryLong(L"SELECT COUNT(*) AS N FROM " + table); }
    long MakerFoodKey(int makerCode)
    {
        return QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = " +
                         std::to_wstring(makerCode));
    }
    // The recipes of the text fixture, stored; the key of one by name.
    long StoreFixtureRecipes(const std::wstring& name)
    {
        EXPECT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        env_->messages.clear();
        return QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = '" +
                         name + L"'");
    }
    std::vector<CBaseFoodDocument*> OpenDocuments() const
    {
        std::vector<CBaseFoodDocument*> documents;
        for (mfc::CDocument* document : app_->GetOpenDocuments())
            if (auto* item = dynamic_cast<CBaseFoodDocument*>(document))
                documents.push_back(item);
        return documents;
    }
    static mfc::CMDIChildWnd* FrameOf(CBaseFoodDocument* document)
    {
        return dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
    }
    // Closes the document's window as the user does; true when it closed.
    bool CloseWindow(CBaseFoodDocument* document)
    {
        mfc::CMDIChildWnd* frame = FrameOf(document);
        const bool closed = frame->close();
        // The window goes when the event loop deletes it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = env_->Path(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    // Another user holds the item's lock, through a connection of their own.
    void LockAsOtherUser(long key, int dataType)
    {
        _ConnectionPtr other = Connect();
        CLockedRecordInfo request;
        request.Key = key;
        request.DataType = dataType;
        request.UserName = kOtherUser;
        ASSERT_EQ(CPersist::LockItem(other, request, true), 0) << request.ErrorText;
        ASSERT_EQ(request.UserName, kOtherUser);
    }
    // How the lock LockAsOtherUser took is named: on PostgreSQL with the
    // program of the session it was taken on (this test's).
    std::string OtherUserWords() const
    {
        return std::string("another user (") + kOtherUser +
               (GetParam() == Backend::PostgreSQL
                    ? ", with " + QCoreApplication::applicationName().toStdString()
                    : std::string()) +
               ")";
    }
    bool IsLocked(long key)
    {
        CLockedRecordInfo request;
        request.Key = key;
        bool locked = false;
        EXPECT_EQ(CPersist::GetItemLock(conn_, request, locked), 0);
        return locked;
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CTestApp> app_;
};

TEST_P(ItemDocuments, TemplatesByDataTypeAndPaths)
{
    // Recipes, ingredients and labels; no persons in this product.
    for (const auto& [type, extension] :
         std::vector<std::pair<int, std::string>>{{1, ".ing"}, {2, ".rec"}, {18, ".lab"}}) {
        mfc::CDocTemplate* docTemplate = app_->GetDocumentTemplate(type);
        ASSERT_NE(docTemplate, nullptr) << type;
        std::string text;
        docTemplate->GetDocString(text, mfc::CDocTemplate::filterExt);
        EXPECT_EQ(text, extension);
    }
    EXPECT_EQ(app_->GetDocumentTemplate(3), nullptr);
    EXPECT_EQ(app_->GetDocumentTemplate(4), nullptr);
    EXPECT_EQ(app_->BuildDocumentPath(CItemKey(2000000, 1, 2)), "2000000|1|2.rec");
    EXPECT_EQ(app_->BuildDocumentPath(CItemKey(2000000, 1, 18), "/d/f.qvx"),
              "/d/f.qvx|2000000|1|18 FROM DISK.lab");
    EXPECT_EQ(app_->NewDocumentOfType(3), nullptr);

    // New ingredients and labels: named, marked changed, titled by their kind.
    env_->dialogAction = [](mfc::CDialog& dialog) {
        dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Oat Bar");
        dialog.OnOK();
    };
    CBaseFoodDocument* ingredient = app_->NewDocumentOfType(1);
    ASSERT_NE(ingredient, nullptr);
    EXPECT_EQ(FrameOf(ingredient)->windowTitle(), QStringLiteral("Ingredient: Oat Bar *"));
    for (int flag = 401; flag <= 413; ++flag)
        EXPECT_TRUE(ingredient->GetBaseFood()->GetGroupFlag(flag)) << flag;
    CBaseFoodDocument* label = app_->NewDocumentOfType(18);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetRuntimeClass(), KORVANA_RUNTIME_CLASS(CLabelDoc));
    EXPECT_EQ(FrameOf(label)->windowTitle(), QStringLiteral("Oat Bar *"));
    EXPECT_TRUE(label->GetBaseFood()->HasLabelOption());
    EXPECT_EQ(OpenDocuments().size(), 2u);
}

TEST_P(ItemDocuments, NewItemsTakeTheDefaultsOfTheSettings)
{
    CPreferences& preferences = *app_->GetPreferences();
    struct FlagCase
    {
        int dataType;
        const char* allergenList;
        std::vector<int> flagsOn;
    };
    const FlagCase flagCases[] = {
        {1, "401,405", {401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413}},
        {2, "401,405", {401, 405}},
        {2, "", {}},
        {2, "408", {408}},
    };
    for (const FlagCase& c : flagCases) {
        SCOPED_TRACE(std::to_string(c.dataType) + " " + c.allergenList);
        preferences.DefaultRecipeAllergenListString = c.allergenList;
        std::unique_ptr<CBaseFoodInterface> item;
        const CItemKey key(-1, 1, c.dataType);
        const int status = c.dataType == 1 ? app_->LoadIngredient(conn_, key, true, false, item)
                                           : app_->LoadRecipe(conn_, key, true, false, item);
        ASSERT_EQ(status, 0);
        ASSERT_NE(item, nullptr);
        // A new ingredient holds all thirteen until the user says what it is;
        // a recipe's further five come from its ingredients.
        for (int flag = 401; flag <= (c.dataType == 1 ? 413 : 408); ++flag) {
            const bool expected = std::find(c.flagsOn.begin(), c.flagsOn.end(), flag) != c.flagsOn.end();
            EXPECT_EQ(item->GetGroupFlag(flag), expected) << flag;
        }
    }

    // Label options: the settings' values, and for labels 517 to 519 on.
    preferences.LabelProgramCalculatesSize = 1;
    preferences.LabelLogicalWidth = 2.0;
    preferences.WrapTextPecent = 1.0;
    preferences.MainColumnPercent = 1.0;
    preferences.NutritionFactsPercent = 1.0;
    preferences.NutritionFactsFontSize = 18;
    for (const int dataType : {2, 18}) {
        SCOPED_TRACE(dataType);
        std::unique_ptr<CBaseFoodInterface> item;
        const CItemKey key(-1, 1, dataType);
        ASSERT_EQ(dataType == 2 ? app_->LoadRecipe(conn_, key, true, false, item)
                                : app_->LoadLabel(conn_, key, true, false, item),
                  0);
        auto* option = dynamic_cast<CLabelOptionStore*>(item->GetLabelOption());
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->GetBooleanOption(506));
        EXPECT_DOUBLE_EQ(option->GetDoubleOption(507), 2.0);
        for (const int key : {508, 509, 510})
            EXPECT_DOUBLE_EQ(option->GetDoubleOption(key), 1.0) << key;
        EXPECT_EQ(option->GetIntegerOption(3036), 18);
        for (const int key : {517, 518, 519})
            EXPECT_EQ(option->GetBooleanOption(key), dataType == 18) << key;
        ASSERT_TRUE(item->HasPageLayoutList());
        // Without a default layout of the user's: one entry per object type.
        EXPECT_EQ(item->GetPageLayoutList()->GetCount(), 11);
    }

    // Changed settings reach the options; the user's default layout is copied.
    preferences.LabelProgramCalculatesSize = 0;
    preferences.LabelLogicalWidth = 3.5;
    preferences.WrapTextPecent = 0.8;
    preferences.NutritionFactsFontSize = 24;
    preferences.SetDefaultLabelLayout(kLabelObjectTitle, {"1,0,1,1,1,\"\"", "0.5,0.25,3,0.75", "Arial,14"});
    preferences.SetDefaultLabelLayout(kLabelObjectLabel, {"2,0,0,1,1,\"\"", "1.5,0.25,2.5,4", ""});
    std::unique_ptr<CBaseFoodInterface> label;
    ASSERT_EQ(app_->LoadLabel(conn_, CItemKey(-1, 1, 18), true, false, label), 0);
    auto* option = dynamic_cast<CLabelOptionStore*>(label->GetLabelOption());
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(option->GetBooleanOption(506));
    EXPECT_DOUBLE_EQ(option->GetDoubleOption(507), 3.5);
    EXPECT_DOUBLE_EQ(option->GetDoubleOption(508), 0.8);
    EXPECT_EQ(option->GetIntegerOption(3036), 24);
    const CLabelPageLayoutList* layout = label->GetPageLayoutList();
    ASSERT_EQ(layout->GetCount(), 2);
    const CLabelPageLayout* title = layout->FindByType(kLabelObjectTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetRect(), CLabelObjectRect(0.25, 0.5, 3, 0.75));
    EXPECT_EQ(title->GetFont(), "Arial,14");
    ASSERT_NE(layout->FindByType(kLabelObjectLabel), nullptr);
    EXPECT_EQ(layout->FindByType(kLabelObjectLabel)->GetRect(), CLabelObjectRect(0.25, 1.5, 2.5, 4));
    // A label item made before keeps its options: only missing ones are filled.
    option->SetDoubleOption(507, 5.0);
    app_->SetDefaultLabelOptions(*label);
    EXPECT_DOUBLE_EQ(dynamic_cast<CLabelOptionStore*>(label->GetLabelOption())->GetDoubleOption(507), 5.0);
}

TEST_P(ItemDocuments, AnIngredientOpensByKeyOnceAndHoldsItsLockUntilClosed)
{
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(butter, 0);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
    ASSERT_NE(document, nullptr) << (env_->errors.empty() ? "" : env_->errors.front().details);
    EXPECT_EQ(document->GetRuntimeClass(), KORVANA_RUNTIME_CLASS(CIngredientDoc));
    EXPECT_EQ(document->GetItemName(), "Butter, salted");
    EXPECT_EQ(document->GetPathName(), "Butter, salted|" + std::to_string(butter) + "|1|1.ing");
    EXPECT_EQ(FrameOf(document)->windowTitle(), QStringLiteral("Ingredient: Butter, salted"));
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->IsReadOnly());
    EXPECT_TRUE(IsLocked(butter));
    // The least view lists the food's nutrients.
    auto* view = dynamic_cast<CItemSummaryView*>(document->GetViews().front());
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->GetTree()->topLevelItemCount(), 3);
    // Opening it again, by key or by its stored path, brings the same window forward.
    EXPECT_EQ(app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1)), document);
    EXPECT_EQ(app_->OpenDocumentFile("BUTTER, SALTED|" + std::to_string(butter) + "|1|1.ING"), document);
    EXPECT_EQ(OpenDocuments().size(), 1u);
    ASSERT_FALSE(app_->GetRecentFiles().empty());
    EXPECT_EQ(app_->GetRecentFiles().front(), document->GetPathName());

    // As the Open dialog hands over its choice: one window per item.
    EXPECT_EQ(app_->OpenSelectedItems(
                  {CItemKey(static_cast<int>(butter), 1, 1), CItemKey(static_cast<int>(butter), 1, 1)}, 1),
              2);
    EXPECT_EQ(OpenDocuments().size(), 1u);
    // Unchanged: closing asks nothing and releases the lock.
    EXPECT_TRUE(CloseWindow(document));
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_FALSE(IsLocked(butter));

    // The recent-file entry opens it again.
    CBaseFoodDocument* again =
        dynamic_cast<CBaseFoodDocument*>(app_->OpenDocumentFile(app_->GetRecentFiles().front()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetItemName(), "Butter, salted");
}

TEST_P(ItemDocuments, ClosingAsksToSaveOnlyWhenModified)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(key, 0);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(FrameOf(document)->windowTitle(), QStringLiteral("Recipe: Apple butter"));
    ASSERT_NE(document->GetBaseFood()->GetFoodlist(), nullptr);
    EXPECT_EQ(document->GetBaseFood()->GetFoodlist()->GetFoodlistItemCount(), 3);

    // The recipe seen as a label follows the document's recipe.
    auto* recipeDocument = dynamic_cast<CRecipeDoc*>(document);
    ASSERT_NE(recipeDocument, nullptr);
    ASSERT_NE(recipeDocument->GetLabelProxy(), nullptr);
    EXPECT_EQ(recipeDocument->GetLabelProxy()->GetProxiedFood(), document->GetBaseFood());
    EXPECT_EQ(recipeDocument->GetLabelProxy()->GetKey(), static_cast<int>(key));
    for (int i = 0; i < 2; ++i) {
        document->SetBaseFood(document->GetBaseFood()->Clone());
        EXPECT_EQ(recipeDocument->GetLabelProxy()->GetProxiedFood(), document->GetBaseFood());
        EXPECT_EQ(recipeDocument->GetLabelProxy()->GetLabelItemCount(), 1);
    }

    document->SetModifiedFlag(true);
    EXPECT_EQ(FrameOf(document)->windowTitle(), QStringLiteral("Recipe: Apple butter *"));
    // Cancel keeps the window; No closes it without saving.
    env_->messageAnswer = mfc::IDCANCEL;
    EXPECT_FALSE(CloseWindow(document));
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_EQ(env_->messages.front(), "Save changes to Recipe: Apple butter?");
    EXPECT_EQ(OpenDocuments().size(), 1u);
    document->GetBaseFood()->SetName("Apple butter, renamed");
    env_->messageAnswer = mfc::IDNO;
    EXPECT_TRUE(CloseWindow(document));
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_EQ(
        QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, renamed'"), 0);
    EXPECT_FALSE(IsLocked(key));
}

TEST_P(ItemDocuments, TheSaveQuestionNamesTheItemsKindAsWellAsItsName)
{
    env_->dialogAction = [](mfc::CDialog& dialog) {
        dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Oat Bar");
        dialog.OnOK();
    };
    // A label's window shows its bare name; the question still says what it is.
    const struct
    {
        int type;
        const char* question;
    } kinds[] = {{1, "Save changes to Ingredient: Oat Bar?"},
                 {2, "Save changes to Recipe: Oat Bar?"},
                 {18, "Save changes to Label: Oat Bar?"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        CBaseFoodDocument* document = app_->NewDocumentOfType(kind.type);
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->IsModified());
        env_->messages.clear();
        env_->messageAnswer = mfc::IDCANCEL;
        EXPECT_FALSE(CloseWindow(document));
        EXPECT_EQ(env_->messages, std::vector<std::string>{kind.question});
        env_->messageAnswer = mfc::IDNO;
        EXPECT_TRUE(CloseWindow(document));
    }
    EXPECT_TRUE(OpenDocuments().empty());
}

TEST_P(ItemDocuments, ANewRecipeIsNamedMarkedAndStoredOnlyWhenSaved)
{
    const long before = CountRows(L"BaseFoodName");
    // Cancelling the name leaves no document and nothing stored.
    env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_NEW_RECIPE);
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_EQ(env_->dialogs, std::vector<int>{IDD_NEW_ITEM_NAME});

    env_->dialogAction = [](mfc::CDialog& dialog) {
        dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Apple Tart");
        dialog.OnOK();
    };
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_NEW_RECIPE);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CBaseFoodDocument* document = OpenDocuments().front();
    EXPECT_EQ(document->GetRuntimeClass(), KORVANA_RUNTIME_CLASS(CRecipeDoc));
    EXPECT_TRUE(document->IsNewItem());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(FrameOf(document)->windowTitle(), QStringLiteral("Recipe: Apple Tart *"));
    EXPECT_EQ(CountRows(L"BaseFoodName"), before);

    // Closing asks; Yes stores it through Save As (its name kept), and the
    // window closes.
    env_->messageAnswer = mfc::IDYES;
    env_->dialogs.clear();
    EXPECT_TRUE(CloseWindow(document))
        << (env_->errors.empty() ? ""
                                 : env_->errors.front().headline + ": " + env_->errors.front().message + " " +
                                       env_->errors.front().details);
    EXPECT_EQ(env_->messages, (std::vector<std::string>{"Save changes to Recipe: Apple Tart?",
                                                        "Recipe saved successfully."}));
    EXPECT_EQ(env_->dialogs, std::vector<int>{IDD_NEW_ITEM_NAME});
    EXPECT_EQ(
        QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple Tart'"),
        1);
    EXPECT_TRUE(OpenDocuments().empty());
    // The stored recipe is in the recent files and opens from there.
    ASSERT_FALSE(app_->GetRecentFiles().empty());
    EXPECT_EQ(app_->GetRecentFiles().front().rfind("Apple Tart|", 0), 0u) << app_->GetRecentFiles().front();
    auto* reopened = dynamic_cast<CBaseFoodDocument*>(app_->OpenDocumentFile(app_->GetRecentFiles().front()));
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->IsNewItem());
    EXPECT_EQ(reopened->GetItemName(), "Apple Tart");
}

TEST_P(ItemDocuments, AnItemLockedByAnotherUserOpensOnlyReadOnlyWhenTheUserSaysSo)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(key, 0);
    LockAsOtherUser(key, 2);
    const std::string question = "This record is in use by " + OtherUserWords() + "."
                                 "\nIf you open you will not be able to save any changes made.\n"
                                 "Do you want to open it anyway?";
    env_->messageAnswer = mfc::IDNO;
    EXPECT_EQ(app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2)), nullptr);
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_EQ(env_->messages.front(), question);
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_TRUE(app_->GetMainWindow()->GetChildFrames().empty());

    env_->messages.clear();
    env_->messageAnswer = mfc::IDYES;
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsReadOnly());
    EXPECT_EQ(document->GetLockHolder(), kOtherUser);
    // A change cannot be saved: the other user's lock and the stored name stay.
    document->GetBaseFood()->SetName("Changed by a reader");
    document->SetModifiedFlag(true);
    env_->messages.clear();
    EXPECT_FALSE(document->SaveItem());
    // Ctrl+S (as File > Save) says why, with the holder, rather than nothing.
    env_->messages.clear();
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(app_->GetMainWindow()->PreTranslateMessage(&ctrlS));
    EXPECT_EQ(env_->messages, std::vector<std::string>{"This record is in use by " + OtherUserWords() +
                                                       ", and cannot be saved.\nYou can save the record to a "
                                                       "different name by using Save As."});
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Changed by a reader'"),
              0);
    // Closing says why the change cannot be saved: the holder, named as the question named it.
    const std::string title = document->GetFrameTitle();
    env_->messages.clear();
    env_->messageAnswer = mfc::IDCANCEL;
    EXPECT_FALSE(CloseWindow(document));
    EXPECT_EQ(env_->messages,
              std::vector<std::string>{
                  title + " was opened read-only because it is in use by " + OtherUserWords() +
                  ": your changes cannot be saved to it.\nClick Yes to save under a different name, or No to "
                  "close the item discarding your changes."});
    env_->messageAnswer = mfc::IDNO;
    EXPECT_TRUE(CloseWindow(document));
    // The other user still holds the lock after this reader closed.
    CLockedRecordInfo request;
    request.Key = key;
    bool locked = false;
    ASSERT_EQ(CPersist::GetItemLock(conn_, request, locked), 0);
    EXPECT_TRUE(locked);
    EXPECT_EQ(request.UserName, kOtherUser);
}

// The lock of a copy that ended without closing (killed, or its machine
// restarted) is freed by the next user who opens the item, who is told so in
// one line and may change the item.
TEST_P(ItemDocuments, TheLockOfACopyThatEndedIsFreedWithALineSaid)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(key, 0);
    const std::string host = win::GetWorkstationName();
    conn_->Execute(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, SessionId, LoginName) "
                   L"VALUES (?, ?, ?, 2, ?, ?)",
                   {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromUtf8(kOtherUser),
                    ado::Variant::FromUtf8(host),
                    ado::Variant::FromUtf8(host + "|a-boot-before-this-one|7|7"),
                    ado::Variant::FromUtf8("kuser1")});
    env_->messages.clear();
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->IsReadOnly());
    EXPECT_EQ(env_->messages,
              std::vector<std::string>{
                  "kuser1's copy ended without closing \"Apple butter\": the item is free again."});
    EXPECT_TRUE(IsLocked(key));
    EXPECT_TRUE(CloseWindow(document));
    EXPECT_FALSE(IsLocked(key));
}

// A start by the same user while another copy of theirs runs is handed to
// that copy (one copy per user): the copy frees, as a start does, the locks
// a killed copy of the user left, and says so with the line every user who
// meets such a lock is told. The locks of a copy that goes on stay.
TEST_P(ItemDocuments, AStartHandedToTheRunningCopyFreesTheLocksOfTheUsersKilledCopy)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    const long other = StoreFixtureRecipes(L"Pasta, Large");
    ASSERT_GT(key, 0);
    ASSERT_GT(other, 0);
    const std::string host = win::GetWorkstationName();
    const std::string login = app_->GetCurrentUserName(conn_);
    QProcess killed;
    QProcess running;
    for (QProcess* copy : {&killed, &running}) {
        copy->start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(copy->waitForStarted());
    }
    const struct End
    {
        QProcess& copy;
        ~End()
        {
            copy.kill();
            copy.waitForFinished();
        }
    } endRunning{running};
    for (const auto& [item, copy] : {std::pair{key, &killed}, std::pair{other, &running}})
        conn_->Execute(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, SessionId, LoginName) "
            L"VALUES (?, ?, ?, 2, ?, ?)",
            {ado::Variant::FromI4(static_cast<std::int32_t>(item)),
             ado::Variant::FromUtf8(app_->GetLogonUserName()), ado::Variant::FromUtf8(host),
             ado::Variant::FromUtf8(win::ProgramRunIdOf(static_cast<long>(copy->processId()))),
             ado::Variant::FromUtf8(login)});
    killed.kill();
    killed.waitForFinished();
    env_->messages.clear();
    app_->OnStartedAgain();
    QTRY_VERIFY_WITH_TIMEOUT(!env_->messages.empty(), 5000);
    EXPECT_EQ(env_->messages, std::vector<std::string>{login + "'s copy ended without closing \"Apple "
                                                               "butter\": the item is free again."});
    EXPECT_FALSE(IsLocked(key));
    EXPECT_TRUE(IsLocked(other));
    // Nothing more to free: a further start says nothing.
    env_->messages.clear();
    app_->OnStartedAgain();
    QTest::qWait(100);
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    EXPECT_TRUE(IsLocked(other));
    conn_->Execute(L"DELETE FROM Locking WHERE PrimaryKey = ?",
                   {ado::Variant::FromI4(static_cast<std::int32_t>(other))});
}

// A lock of another copy of the program under this user is said as that
// copy's, not as another user's (on SQLite every copy of the login is "vm\root"),
// wherever a holder is named: the open question, the read-only close and
// every writer's refusal.
TEST_P(ItemDocuments, AnotherCopyOfTheSameUserIsNamedAsACopyNotAsAnotherUser)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(key, 0);
    QProcess copy;
    copy.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(copy.waitForStarted());
    const struct End
    {
        QProcess& copy;
        ~End()
        {
            copy.kill();
            copy.waitForFinished();
        }
    } end{copy};
    const std::string run = win::ProgramRunIdOf(static_cast<long>(copy.processId()));
    // The login this copy works under (on SQLite the account's, "vm\\root").
    const std::string ownLogin = CPersist::OwnLockLogin(conn_);
    const struct
    {
        std::string user;
        std::string run;
        std::string login;
        std::string words;
    } holders[] = {
        {app_->GetLogonUserName(), run, ownLogin, "another copy of the program of " + ownLogin},
        {kOtherUser, "elsewhere|boot|1|1", "kuser1", "another user (kuser1)"},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.words);
        conn_->Execute(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, SessionId, LoginName) "
            L"VALUES (?, ?, ?, 2, ?, ?)",
            {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromUtf8(holder.user),
             ado::Variant::FromUtf8(win::GetWorkstationName()), ado::Variant::FromUtf8(holder.run),
             ado::Variant::FromUtf8(holder.login)});
        std::string words;
        ASSERT_EQ(CPersist::GetOtherHolder(conn_, key, words), 0);
        EXPECT_EQ(words, holder.words);
        EXPECT_EQ(CPersist::DescribeOtherHolder(words), "it is in use by " + holder.words);
        env_->messages.clear();
        env_->messageAnswer = mfc::IDYES;
        CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(env_->messages, std::vector<std::string>{"This record is in use by " + holder.words + "." +
                                                           "\nIf you open you will not be able to save any "
                                                           "changes made.\nDo you want to open it anyway?"});
        document->SetModifiedFlag(true);
        env_->messages.clear();
        env_->messageAnswer = mfc::IDNO;
        EXPECT_TRUE(CloseWindow(document));
        ASSERT_FALSE(env_->messages.empty());
        EXPECT_NE(env_->messages.front().find("read-only because it is in use by " + holder.words + ":"),
                  std::string::npos)
            << env_->messages.front();
        conn_->Execute(L"DELETE FROM Locking WHERE PrimaryKey = ?",
                       {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
    }
}

TEST_P(ItemDocuments, SecurityRefusesOrOpensReadOnly)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(key, 0);
    conn_->Execute(L"DELETE FROM USecurity");
    conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                   {ado::Variant::FromBool(true), ado::Variant::FromI2(2)});
    const ado::ProcedureDefinition* real =
        ado::ProcedureCatalogue::Instance().Find(L"sp_Security_GetItemPermission");
    ASSERT_NE(real, nullptr);
    struct Case
    {
        long permission;
        int answer;
        bool opens;
        bool readOnly;
        const char* message;
    };
    const Case cases[] = {
        {0, mfc::IDOK, false, false, "You do not have access to this item."},
        {-1, mfc::IDOK, false, false, "You do not have access to this item."},
        {1, mfc::IDNO, false, false, "You do not have access to modify this item.  Open item read-only?"},
        {1, mfc::IDYES, true, true, "You do not have access to modify this item.  Open item read-only?"},
        {2, mfc::IDOK, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.permission) + " " + std::to_string(c.answer));
        ado::ProcedureDefinition stand = *real;
        stand.body = [level = c.permission](ado::ProcedureCall& call) {
            call.SetOut(L"@intPermission", ado::Variant::FromI4(static_cast<std::int32_t>(level)));
            return std::shared_ptr<ado::Recordset>();
        };
        const korvana::test::ScopedProcedure scoped(stand);
        env_->messages.clear();
        env_->messageAnswer = c.answer;
        CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
        EXPECT_EQ(document != nullptr, c.opens);
        if (c.message != nullptr) {
            ASSERT_FALSE(env_->messages.empty());
            EXPECT_EQ(env_->messages.front(), c.message);
        } else {
            EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
        }
        if (document != nullptr) {
            EXPECT_EQ(document->IsReadOnly(), c.readOnly);
            env_->messageAnswer = mfc::IDNO;
            EXPECT_TRUE(CloseWindow(document));
        }
        EXPECT_FALSE(IsLocked(key));
    }
    conn_->Execute(L"DELETE FROM USecurity");
}

// Only a database file is held by another program.
class ItemDocumentsOnAFile : public ItemDocuments
{
};
KORVANA_ON_FILE_ONLY(ItemDocumentsOnAFile);

// Another program holding the database file (a write of its own that
// outlasts the wait for it): a save stores nothing and keeps the window, an
// open gives no window, and each says that another program is using the
// database and to try again, the database's own text only in the details.
// Once the file is let go, the save stores what the window shows.
TEST_P(ItemDocumentsOnAFile, ADatabaseFileAnotherProgramHoldsIsSaidAsThatOnSaveAndOpen)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(key, 0);
    ASSERT_GT(butter, 0);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    document->GetBaseFood()->SetName("Apple butter, held");
    document->SetModifiedFlag(true);
    const QString file = QString::fromStdWString(
        ado::ConnectionString::Parse(Database().ConnectionString()).GetOr(L"data source", L""));
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other program"));
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(
            hold.exec(QStringLiteral("UPDATE BaseFoodName SET Description = Description WHERE 1 = 0")));

        const auto saysHeld = [](const CErrorMessage& error) {
            EXPECT_NE(error.message.find("nother program is using the database file"), std::string::npos)
                << error.message;
            EXPECT_EQ(error.message.find("locked"), std::string::npos) << error.message;
            EXPECT_EQ(error.message.find("unspecified"), std::string::npos) << error.message;
            EXPECT_NE(error.details.find("database is locked"), std::string::npos) << error.details;
            EXPECT_EQ(error.details.find("lockedADO"), std::string::npos) << error.details;
        };
        env_->errors.clear();
        EXPECT_FALSE(document->SaveItem());
        ASSERT_EQ(env_->errors.size(), 1u);
        saysHeld(env_->errors.front());
        EXPECT_TRUE(document->IsModified());
        env_->errors.clear();
        EXPECT_EQ(app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1)), nullptr);
        ASSERT_EQ(env_->errors.size(), 1u);
        saysHeld(env_->errors.front());
        hold.exec(QStringLiteral("ROLLBACK"));
        hold.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other program"));
    env_->errors.clear();
    EXPECT_TRUE(document->SaveItem());
    EXPECT_TRUE(env_->errors.empty());
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, held'"),
              1);
}

TEST_P(ItemDocuments, AnItemDeletedAfterTheListWasShownGivesAMessageAndNoWindow)
{
    const long key = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(key, 0);
    const long names = CountRows(L"BaseFoodName");
    // Another user deletes the recipe between the list and the open.
    _ConnectionPtr other = Connect();
    std::string error;
    ASSERT_EQ(CPersist::DeleteRecipe(other, key, error), 0) << error;
    env_->errors.clear();
    EXPECT_EQ(app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2)), nullptr);
    ASSERT_FALSE(env_->errors.empty());
    EXPECT_EQ(env_->errors.front().headline.rfind("Failed to ", 0), 0u) << env_->errors.front().headline;
    EXPECT_TRUE(OpenDocuments().empty());
    EXPECT_TRUE(app_->GetMainWindow()->GetChildFrames().empty());
    EXPECT_EQ(CountRows(L"BaseFoodName"), names - 1);
    EXPECT_FALSE(app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2)));
    EXPECT_FALSE(IsLocked(key));
}

TEST_P(ItemDocuments, ExchangeFilesOpenAsUnstoredDocumentsAndBadFilesAreRefused)
{
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(butter, 0);
    const std::string recipe =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" programVersion=\"9.4.0\">"
        "<recipe description=\"Soup From File\" primaryKey=\"2000900\"><Yield yieldKey=\"1\" "
        "cookedYield=\"100\" "
        "percentRefuse=\"0\"><measure quantity=\"1\" measureKey=\"31\" gramWeight=\"250\"/></Yield>"
        "<RecipeItem ItemName=\"Mystery Root\" itemKey=\"2999999\" itemYieldKey=\"1\" itemDataType=\"1\" "
        "itemQuantity=\"100\" itemMeasureKey=\"8\"/>"
        "<RecipeItem ItemName=\"Butter, salted\" itemKey=\"" +
        std::to_string(butter) +
        "\" itemYieldKey=\"1\" itemDataType=\"1\" itemQuantity=\"10\" itemMeasureKey=\"8\"/>"
        "</recipe></data>\n";
    const long names = CountRows(L"BaseFoodName");
    const long items = CountRows(L"RecipeItem");

    // A truncated file, a missing file and a maker's item are refused with a message.
    const std::string truncated = WriteFile("truncated.qvx", recipe.substr(0, recipe.size() / 2));
    env_->messages.clear();
    EXPECT_EQ(app_->OpenDiskDocument(truncated), nullptr);
    // One message, with the reason Import gives: where the file breaks off and why.
    ASSERT_EQ(env_->messages.size(), 1u);
    const std::string& said = env_->messages.back();
    EXPECT_EQ(said.rfind("Error reading " + truncated + ".\n\nData Document Load Error", 0), 0u) << said;
    EXPECT_NE(said.find("Source = Line : "), std::string::npos) << said;
    EXPECT_NE(said.find("Error Description = "), std::string::npos) << said;
    EXPECT_EQ(app_->OpenDiskDocument(env_->Path("missing.qvx")), nullptr);
    EXPECT_EQ(env_->messages.back(), env_->Path("missing.qvx") + " does not exist.");
    std::string maker = recipe;
    maker.replace(maker.find("2000900"), 7, "1999999");
    EXPECT_EQ(app_->OpenDiskDocument(WriteFile("maker.qvx", maker)), nullptr);
    EXPECT_EQ(env_->messages.back(),
              "You cannot open an Ulvo item from a disk file.\nInstead choose Import from the Database menu");
    EXPECT_TRUE(OpenDocuments().empty());

    // A food the database lacks: one message, the item stays empty, the rest opens.
    env_->messages.clear();
    const std::string file = WriteFile("soup.qvx", recipe);
    CBaseFoodDocument* document = app_->OpenDiskDocument(file);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(env_->messages.size(), 2u);
    EXPECT_EQ(env_->messages[0].rfind("While loading foodlist item : Mystery Root an error occurred : ", 0),
              0u)
        << env_->messages[0];
    EXPECT_EQ(env_->messages[1].rfind("Some ingredients or recipes (needed to do a complete analysis)", 0),
              0u);
    EXPECT_TRUE(document->IsDiskDocument());
    EXPECT_EQ(document->GetDiskFilePath(), file);
    EXPECT_EQ(document->GetPathName(), file + "|2000900|1|2 FROM DISK.rec");
    EXPECT_EQ(FrameOf(document)->windowTitle(), QString::fromStdString("Recipe: Soup From File - " + file));
    CFoodlist* foodlist = document->GetBaseFood()->GetFoodlist();
    ASSERT_NE(foodlist, nullptr);
    ASSERT_EQ(foodlist->GetFoodlistItemCount(), 2);
    EXPECT_EQ(foodlist->GetFoodlistItem(0)->GetFood(), nullptr);
    EXPECT_NE(foodlist->GetFoodlistItem(1)->GetFood(), nullptr);
    // The same file again brings the window forward.
    EXPECT_EQ(app_->OpenDiskDocument(file), document);
    EXPECT_EQ(OpenDocuments().size(), 1u);
    // Nothing was stored by opening.
    EXPECT_EQ(CountRows(L"BaseFoodName"), names);
    EXPECT_EQ(CountRows(L"RecipeItem"), items);
    EXPECT_FALSE(IsLocked(2000900));

    // A label whose recipes the database lacks: one message per item, the
    // label opens titled by its bare name.
    QFile golden(QString::fromStdString(
        korvana::test::SourcePath("/tests/fixtures/exchange/golden/label-two-items-blend.xml")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The stored element ends with the closing tag of its file.
    const std::string element = golden.readAll().trimmed().toStdString();
    ASSERT_GT(element.size(), 7u);
    const std::string labelFile =
        WriteFile("label.qvx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data>" +
                                   element.substr(0, element.rfind("</data>")) + "</data>\n");
    env_->messages.clear();
    CBaseFoodDocument* label = app_->OpenDiskDocument(labelFile);
    ASSERT_NE(label, nullptr) << (env_->messages.empty() ? "" : env_->messages.back());
    EXPECT_EQ(label->GetRuntimeClass(), KORVANA_RUNTIME_CLASS(CLabelDoc));
    EXPECT_EQ(FrameOf(label)->windowTitle(), QString::fromStdString("Protein bar label - " + labelFile));
    ASSERT_EQ(env_->messages.size(), 3u);
    EXPECT_EQ(env_->messages[0].rfind("While loading foodlist item : ", 0), 0u) << env_->messages[0];
    EXPECT_EQ(env_->messages[1].rfind("While loading foodlist item : ", 0), 0u) << env_->messages[1];
    EXPECT_EQ(env_->messages[2].rfind("Some ingredients or recipes", 0), 0u) << env_->messages[2];
    EXPECT_EQ(CountRows(L"BaseFoodName"), names);
}

TEST_P(ItemDocuments, TheFileAndWindowMenusShowNamesAsTheyAre)
{
    // Quotes stay; an "&" is a character, not a mnemonic.
    const long recipe = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(recipe, 0);
    conn_->Execute(L"UPDATE BaseFoodName SET Description = ? WHERE PrimaryKey = ?",
                   {ado::Variant::FromString(L"\"Best\" salt & pepper loaf"),
                    ado::Variant::FromI4(static_cast<std::int32_t>(recipe))});
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipe), 1, 2));
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    // Each popup is filled as it opens; the menu bar is looked up afresh for
    // each, as a document's activation may have rebuilt it.
    QStringList entries;
    for (const QString& title : {QStringLiteral("&File"), QStringLiteral("&Window")}) {
        QMenu* menu = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (top->text() == title)
                menu = top->menu();
        ASSERT_NE(menu, nullptr) << title.toStdString();
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            entries << action->text();
        QApplication::processEvents();
    }
    EXPECT_TRUE(entries.contains(QStringLiteral("&1 \"Best\" salt && pepper loaf")))
        << entries.join(" / ").toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("&1 Recipe: \"Best\" salt && pepper loaf")))
        << entries.join(" / ").toStdString();
    EXPECT_TRUE(CloseWindow(document));
}

TEST_P(ItemDocuments, TheFileAndWindowMenusListRecentFilesAndOpenWindows)
{
    const long butter = MakerFoodKey(1001);
    const long recipe = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(butter, 0);
    ASSERT_GT(recipe, 0);
    CBaseFoodDocument* first = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
    ASSERT_NE(first, nullptr);
    CBaseFoodDocument* second = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipe), 1, 2));
    ASSERT_NE(second, nullptr);
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    // Each popup is filled as it opens.
    std::vector<QString> fileEntries;
    std::vector<QString> windowEntries;
    for (QAction* top : frame->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr)
            continue;
        emit menu->aboutToShow();
        QApplication::processEvents();
        for (QAction* action : menu->actions()) {
            if (top->text() == QStringLiteral("&File"))
                fileEntries.push_back(action->text());
            if (top->text() == QStringLiteral("&Window"))
                windowEntries.push_back(action->text());
        }
    }
    auto has = [](const std::vector<QString>& entries, const QString& text) {
        return std::find(entries.begin(), entries.end(), text) != entries.end();
    };
    EXPECT_TRUE(has(fileEntries, QStringLiteral("&1 Apple butter")));
    EXPECT_TRUE(has(fileEntries, QStringLiteral("&2 Butter, salted")));
    EXPECT_TRUE(has(windowEntries, QStringLiteral("&1 Ingredient: Butter, salted")));
    EXPECT_TRUE(has(windowEntries, QStringLiteral("&2 Recipe: Apple butter")));
    // The task panel lists the open documents, in the order of their windows.
    std::vector<std::string> listed;
    for (const CTaskPanel::DocumentEntry& entry : frame->GetTaskPanel()->GetDocuments())
        listed.push_back(entry.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"Butter, salted", "Apple butter"}));
    // A Documents link of the task panel brings its window forward.
    mfc::RouteCommand(frame, CTaskPanel::kFirstDocumentCommand + 1);
    EXPECT_EQ(frame->MDIGetActive(), FrameOf(second));
    // A window entry brings its window forward.
    mfc::RouteCommand(frame, CKorvanaApp::kFirstWindowCommand);
    EXPECT_EQ(frame->MDIGetActive(), FrameOf(first));
    // A recent file whose item is gone leaves the list with a message.
    _ConnectionPtr other = Connect();
    env_->messageAnswer = mfc::IDNO;
    EXPECT_TRUE(CloseWindow(second));
    ASSERT_EQ(frame->GetTaskPanel()->GetDocuments().size(), 1u);
    EXPECT_EQ(frame->GetTaskPanel()->GetDocuments().front().name, "Butter, salted");
    std::string error;
    ASSERT_EQ(CPersist::DeleteRecipe(other, recipe, error), 0) << error;
    const std::string gone = app_->GetRecentFiles().front();
    ASSERT_GE(app_->GetRecentFiles().size(), 2u);
    env_->errors.clear();
    env_->messages.clear();
    // File > 1 opens the list's own entry, which leaving the list erases (and
    // the next entry moves into): the message must still name the gone item.
    mfc::RouteCommand(frame, shell::ID_FILE_MRU_FIRST);
    EXPECT_EQ(frame->GetTaskPanel()->GetDocuments().size(), 1u);
    // Said once, in words, without the loader's failures.
    EXPECT_TRUE(env_->errors.empty())
        << env_->errors.front().headline << " / " << env_->errors.front().message;
    EXPECT_TRUE(env_->incomplete.empty());
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_EQ(env_->messages[0],
              "\"Apple butter\" is no longer in the database: it was deleted after it was last "
              "opened. It is taken off the list of recent files.");
    const std::vector<std::string> recent = app_->GetRecentFiles();
    EXPECT_TRUE(std::find(recent.begin(), recent.end(), gone) == recent.end());
}

// An item another copy of the program renamed after it was listed shows in
// the File menu under the name it is stored under now, and opens from there.
// Before, the list kept the name of its last opening until it was opened
// again.
TEST_P(ItemDocuments, ARecentFileRenamedByAnotherCopyShowsItsStoredName)
{
    const long recipe = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(recipe, 0);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipe), 1, 2));
    ASSERT_NE(document, nullptr);
    env_->messageAnswer = mfc::IDNO;
    ASSERT_TRUE(CloseWindow(document));
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    const auto fileMenu = [frame] {
        std::vector<std::string> entries;
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->menu() == nullptr || top->text() != QStringLiteral("&File"))
                continue;
            emit top->menu()->aboutToShow();
            QApplication::processEvents();
            for (QAction* action : top->menu()->actions())
                entries.push_back(action->text().toStdString());
        }
        return entries;
    };
    const auto has = [](const std::vector<std::string>& entries, const std::string& text) {
        return std::find(entries.begin(), entries.end(), text) != entries.end();
    };
    ASSERT_TRUE(has(fileMenu(), "&1 Apple butter")) << ::testing::PrintToString(fileMenu());

    _ConnectionPtr other = Connect();
    other->Execute(
        L"UPDATE BaseFoodName SET Description = ? WHERE PrimaryKey = ?",
        {ado::Variant::FromUtf8("Apple butter | spiced"), ado::Variant::FromI4(static_cast<int>(recipe))});
    const std::vector<std::string> shown = fileMenu();
    EXPECT_TRUE(has(shown, "&1 Apple butter | spiced")) << ::testing::PrintToString(shown);
    EXPECT_FALSE(has(shown, "&1 Apple butter")) << ::testing::PrintToString(shown);
    ASSERT_FALSE(app_->GetRecentFiles().empty());
    EXPECT_EQ(CUlvoApp::RecentFileDisplayName(app_->GetRecentFiles().front()), "Apple butter | spiced");
    // The next start lists it so as well.
    app_->LoadRecentFileList(5);
    ASSERT_FALSE(app_->GetRecentFiles().empty());
    EXPECT_EQ(CUlvoApp::RecentFileDisplayName(app_->GetRecentFiles().front()), "Apple butter | spiced");

    env_->errors.clear();
    env_->messages.clear();
    mfc::RouteCommand(frame, shell::ID_FILE_MRU_FIRST);
    ASSERT_EQ(frame->GetTaskPanel()->GetDocuments().size(), 1u);
    EXPECT_EQ(frame->GetTaskPanel()->GetDocuments().front().name, "Apple butter | spiced");
    EXPECT_TRUE(env_->errors.empty());
    EXPECT_TRUE(env_->messages.empty()) << ::testing::PrintToString(env_->messages);
    auto* reopened = dynamic_cast<CBaseFoodDocument*>(app_->OpenDocumentFile(app_->GetRecentFiles().front()));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(CloseWindow(reopened));
}

// Recipes open in the window of their item list.
class RecipeWindowEditMenu : public ItemDocuments
{
protected:
    void BeforeStart(CTestApp& app) override
    {
        app.SetItemViewClass(2, KORVANA_RUNTIME_CLASS(CRecipeItemsReportView));
    }
};

TEST_P(RecipeWindowEditMenu, TheEditMenuFollowsWhatTheActiveWindowsItemListCanDo)
{
    const long recipe = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(recipe, 0);
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    constexpr int cut = shell::ID_EDIT_CUT;
    constexpr int copy = shell::ID_EDIT_COPY;
    constexpr int paste = shell::ID_EDIT_PASTE;
    constexpr int selectAll = shell::ID_EDIT_SELECT_ALL;

    // The Edit popup as the menu bar shows it.
    QMenu* edit = nullptr;
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->text() == QStringLiteral("&Edit"))
            edit = top->menu();
    }
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();
    QApplication::processEvents();
    QStringList texts;
    for (QAction* action : edit->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
              QStringList({"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "-", "Select &All\tCtrl+A"}));

    const auto states = [frame] {
        std::map<int, bool> enabled;
        for (const int id : {cut, copy, paste, selectAll}) {
            mfc::CCmdUI ui(id);
            ui.m_bForMenu = true;
            mfc::UpdateCommandUI(frame, ui);
            enabled[id] = ui.IsEnabled();
        }
        return enabled;
    };
    using States = std::map<int, bool>;
    const QString clipboardBefore = QApplication::clipboard()->text();
    QApplication::clipboard()->clear();
    EXPECT_EQ(states(), (States{{cut, false}, {copy, false}, {paste, false}, {selectAll, false}}))
        << "no window takes them";

    // The recipe in the window of its item list, the list holding the focus.
    ASSERT_EQ(app_->OpenSelectedItems({CItemKey(static_cast<int>(recipe), 1, 2)}, 2), 1);
    auto* view = dynamic_cast<CRecipeItemsReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CReportControl* list = view->GetReportControl();
    QApplication::setActiveWindow(frame);
    list->setFocus();
    ASSERT_EQ(list->GetRows()->GetCount(), 3);
    list->GetSelectedRows()->Clear();
    EXPECT_EQ(states(), (States{{cut, false}, {copy, false}, {paste, false}, {selectAll, true}}))
        << "nothing selected, nothing to paste";
    list->GetSelectedRows()->Select(list->GetRows()->GetAt(0));
    EXPECT_EQ(states(), (States{{cut, true}, {copy, true}, {paste, false}, {selectAll, true}}));

    // Copy from the menu reaches the list: the item can be pasted now.
    mfc::RouteCommand(frame, copy);
    EXPECT_EQ(states(), (States{{cut, true}, {copy, true}, {paste, true}, {selectAll, true}}));
    // Select All from the menu selects every row, and then has nothing left to do.
    mfc::RouteCommand(frame, selectAll);
    EXPECT_EQ(list->GetSelectedRows()->GetCount(), 3);
    EXPECT_FALSE(states()[selectAll]);
    // Paste from the menu adds the copied item.
    list->GetSelectedRows()->Select(list->GetRows()->GetAt(2));
    mfc::RouteCommand(frame, paste);
    CFoodlist* items = view->GetItemsEditHandler().GetFoodlist();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->GetFoodlistItemCount(), 4);
    EXPECT_EQ(items->GetFoodlistItem(3)->GetName(), "Apples, raw, with skin");
    QApplication::clipboard()->setText(clipboardBefore);
}

TEST_P(ItemDocuments, ItemHelpersCopyFoodsAndReset)
{
    const long butterKey = MakerFoodKey(1001);
    ASSERT_GT(butterKey, 0);
    std::unique_ptr<CBaseFoodInterface> butter;
    ASSERT_EQ(app_->LoadIngredient(conn_, CItemKey(static_cast<int>(butterKey), 1, 1), false, false, butter),
              0);
    ASSERT_TRUE(butter->IsUlvoItem());

    // A user ingredient with the food's values for 50 g.
    std::unique_ptr<CBaseFoodInterface> copy = CreateIngredientFromFood(50, 8, butter.get(), false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Butter, salted(Copy)");
    EXPECT_FALSE(copy->IsUlvoItem());
    EXPECT_NE(copy->GetKey(), butter->GetKey());
    EXPECT_EQ(copy->GetItemKey().GetDataType(), 1);
    EXPECT_FALSE(copy->IsInGroup(10));
    EXPECT_TRUE(copy->IsInGroup(12));
    int compared = 0;
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo info = vdk::GetNutrientInfoAt(i);
        CNutrientFormatOption half(50, 8, CNutrientFormatOption::kPlain,
                                   CNutrientFormatOption::kStoredElseComputed);
        const double expected = butter->GetNutrientValue(info.GetNutrientKey(), half);
        const CNutrientList* list = copy->GetNutrientList();
        ASSERT_NE(list, nullptr);
        const double held = list->HasKey(info.GetNutrientKey()) ? list->GetValue(info.GetNutrientKey()) : -1;
        // Calculated nutrients are computed from the stored ones, never stored.
        if (!info.IsCalculated() && expected >= 0) {
            EXPECT_NEAR(held, expected, 1e-9 * std::max(1.0, expected)) << info.GetName();
            ++compared;
        }
    }
    EXPECT_GT(compared, 10);
    EXPECT_EQ(copy->GetNutrientList()->GetCount(), compared);
    // The food's allergens come along.
    for (int group = 401; group <= 408; ++group)
        EXPECT_EQ(copy->IsInGroup(group), butter->IsInGroup(group)) << group;
    EXPECT_EQ(CreateIngredientFromFood(1, 8, nullptr, false, false), nullptr);

    // A recipe item for the food, scaled to its amount.
    std::unique_ptr<CFoodlistItem> item = CreateRecipeItemForFood(2, 8, *butter);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFood(), butter.get());
    EXPECT_EQ(item->GetKey(), butter->GetKey());
    EXPECT_DOUBLE_EQ(item->GetAmountQuantity().GetValue(), 2);
    EXPECT_EQ(item->GetAmountMeasureKey(), 8);
    item.reset();

    // Reserved groups.
    struct GroupCase
    {
        long key;
        bool reserved;
    };
    for (const GroupCase c :
         {GroupCase{0, false}, GroupCase{1, true}, GroupCase{9, true}, GroupCase{10, false},
          GroupCase{11, true}, GroupCase{12, false}, GroupCase{13, false}, GroupCase{14, true},
          GroupCase{199, true}, GroupCase{200, false}})
        EXPECT_EQ(IsReservedGroupKey(c.key), c.reserved) << c.key;
    copy->SetGroups(CLongVector("5,12,250"));
    RemoveReservedGroups(copy.get());
    CLongVector groups;
    copy->GetGroups(groups);
    EXPECT_EQ(groups.ToString(), CLongVector("12,250").ToString());
    CLongVector makerGroups;
    butter->GetGroups(makerGroups);
    butter->SetGroups(CLongVector("5,12,250"));
    RemoveReservedGroups(butter.get());
    butter->GetGroups(groups);
    EXPECT_EQ(groups.ToString(), CLongVector("5,12,250").ToString());
    EXPECT_TRUE(IsGroupKeyInReservedRange(401));
    EXPECT_TRUE(IsGroupKeyInReservedRange(408));
    EXPECT_FALSE(IsGroupKeyInReservedRange(400));
    EXPECT_FALSE(IsGroupKeyInReservedRange(409));
    EXPECT_FALSE(IsNotType3Or4(3));
    EXPECT_FALSE(IsNotType3Or4(4));
    EXPECT_TRUE(IsNotType3Or4(2));

    // Label options reset to the application's defaults, keeping the country.
    std::unique_ptr<CBaseFoodInterface> recipe;
    ASSERT_EQ(app_->LoadRecipe(conn_, CItemKey(-1, 1, 2), true, false, recipe), 0);
    auto* before = dynamic_cast<CLabelOptionStore*>(recipe->GetLabelOption());
    ASSERT_NE(before, nullptr);
    before->SetDoubleOption(507, 6.0);
    ResetLabelOptions(recipe.get(), 1);
    auto* after = dynamic_cast<CLabelOptionStore*>(recipe->GetLabelOption());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetCountry(), 0);
    EXPECT_DOUBLE_EQ(after->GetDoubleOption(507), app_->GetPreferences()->LabelLogicalWidth);
    // An item without options keeps having none.
    std::unique_ptr<CBaseFoodInterface> ingredient;
    ASSERT_EQ(app_->LoadIngredient(conn_, CItemKey(-1, 1, 1), true, false, ingredient), 0);
    ASSERT_FALSE(ingredient->HasLabelOption());
    ResetLabelOptions(ingredient.get(), 1);
    EXPECT_FALSE(ingredient->HasLabelOption());
}

// An ingredient made from a recipe (Export As Ingredient, the Fat
// Formulator's blend) declares what the recipe's Allergen Statement
// declares: its foods bring theirs, and the recipe adds only what is kept on
// it. That holds however the recipe was made: a recipe window's new recipe,
// one made in memory and never stored (a tool's blend, whose missing rows
// must not read as every major allergen held), and one read back from its
// stored rows (free of the eight, none of the five); and the ingredient,
// saved as a new item, stores what it declares.
TEST_P(ItemDocuments, AnIngredientMadeFromARecipeHoldsTheAllergensOfItsFoods)
{
    vdk::CTreeItemPointers groups;
    vdk::GetAllergenGroupItems(groups, 600000);
    ASSERT_EQ(groups.size(), 13u);
    auto load = [&](int makerCode) {
        std::unique_ptr<CBaseFoodInterface> food;
        EXPECT_EQ(app_->LoadIngredient(conn_, CItemKey(static_cast<int>(MakerFoodKey(makerCode)), 1, 1),
                                       false, false, food),
                  0);
        return food;
    };
    std::unique_ptr<CBaseFoodInterface> apple = load(9003);
    std::unique_ptr<CBaseFoodInterface> milk = load(1077);
    std::unique_ptr<CBaseFoodInterface> kimchi = load(1001);
    ASSERT_TRUE(apple && milk && kimchi);
    for (const CTreeItemInfo* group : groups) {
        apple->SetGroupFlag(group->GetKey(), false);
        milk->SetGroupFlag(group->GetKey(), group->GetKey() == 401);
        // A prepared food of unstated make-up declares all thirteen.
        kimchi->SetGroupFlag(group->GetKey(), true);
    }
    enum class Made
    {
        NewWindow,
        InMemory,
        StoredRows
    };
    const std::vector<std::pair<Made, const char*>> makes = {
        {Made::NewWindow, "a recipe window's new recipe"},
        {Made::InMemory, "a recipe made in memory, never stored"},
        {Made::StoredRows, "a recipe with its stored rows"}};
    enum class Path
    {
        FromFood,
        ExportAsIngredient
    };
    const std::vector<std::pair<Path, const char*>> paths = {
        {Path::FromFood, "an ingredient from the recipe (a blend)"},
        {Path::ExportAsIngredient, "Export As Ingredient"}};
    struct Case
    {
        const char* name;
        std::vector<CBaseFoodInterface*> foods;
        std::vector<int> declared;
    };
    const std::vector<int> all = {401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413};
    int saved = 0;
    for (const auto& [made, madeName] : makes) {
        for (const auto& [path, pathName] : paths) {
            for (const Case& c :
                 {Case{"apple and whole milk", {apple.get(), milk.get()}, {401}},
                  Case{"apple alone", {apple.get()}, {}}, Case{"kimchi", {kimchi.get()}, all}}) {
                SCOPED_TRACE(std::string(madeName) + ", " + pathName + ": " + c.name);
                std::unique_ptr<CBaseFoodInterface> recipe;
                if (made == Made::InMemory) {
                    recipe = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
                } else {
                    ASSERT_EQ(app_->LoadRecipe(conn_, CItemKey(-1, 1, 2), true, false, recipe), 0);
                }
                ASSERT_NE(dynamic_cast<CRecipe*>(recipe.get()), nullptr);
                if (made == Made::StoredRows) {
                    for (const CTreeItemInfo* group : groups)
                        recipe->SetInGroup(group->GetKey(), group->GetKey() <= 408);
                }
                for (CBaseFoodInterface* food : c.foods) {
                    std::unique_ptr<CFoodlistItem> item = CreateRecipeItemForFood(100, 8, *food);
                    ASSERT_NE(item, nullptr);
                    ASSERT_TRUE(recipe->GetFoodlist()->AddFoodlistItem(item, CFoodlist::kAppend, -1));
                }
                std::unique_ptr<CBaseFoodInterface> ingredient =
                    path == Path::FromFood
                        ? CreateIngredientFromFood(1, 8, recipe.get(), false, false)
                        : CLabelContentCommands::BuildIngredient(*dynamic_cast<CRecipe*>(recipe.get()),
                                                                 "Made", 100, 8, nullptr);
                ASSERT_NE(ingredient, nullptr);
                for (const CTreeItemInfo* group : groups) {
                    const int key = group->GetKey();
                    const bool declared =
                        std::find(c.declared.begin(), c.declared.end(), key) != c.declared.end();
                    EXPECT_EQ(ingredient->GetGroupFlag(key), declared) << key;
                    EXPECT_EQ(recipe->GetGroupFlag(key), declared) << "the recipe's statement " << key;
                }
                // Saved as a new item, its rows say the same.
                ingredient->SetName("Made " + std::to_string(saved));
                ingredient->SetKey(2950001 + saved++);
                std::string error;
                ASSERT_EQ(ingredient->SaveToDB(conn_, error), 0) << error;
                int status = -1;
                std::unique_ptr<CBaseFoodInterface> stored = CBaseFoodInterfaceFactory().AllocAndLoadFromDB(
                    ingredient->GetItemKey(), false, conn_, status, nullptr);
                ASSERT_NE(stored, nullptr) << status;
                for (const CTreeItemInfo* group : groups) {
                    const int key = group->GetKey();
                    EXPECT_EQ(stored->GetGroupFlag(key), ingredient->GetGroupFlag(key)) << "stored " << key;
                }
            }
        }
    }
    // An ingredient made from an ingredient keeps the ingredient's own.
    std::unique_ptr<CBaseFoodInterface> fromMilk = CreateIngredientFromFood(50, 8, milk.get(), false, false);
    ASSERT_NE(fromMilk, nullptr);
    for (const CTreeItemInfo* group : groups)
        EXPECT_EQ(fromMilk->GetGroupFlag(group->GetKey()), group->GetKey() == 401) << group->GetKey();
}

TEST_P(ItemDocuments, SearchWindowsNameTheGroupsASearchIsLimitedTo)
{
    // Two stored groups, named whether or not the group tree is loaded.
    _RecordsetPtr rs =
        conn_->Execute(L"SELECT GroupKey, Name FROM UBaseFoodGroupInfo WHERE GroupKey IN (10, 12) "
                       L"ORDER BY GroupKey",
                       nullptr, 0);
    std::vector<std::pair<long, std::string>> groups;
    for (; rs != nullptr && !rs->GetEndOfFile() && groups.size() < 2; rs->MoveNext()) {
        std::int64_t key = 0;
        rs->GetValue(L"GroupKey").ToInt64(key);
        std::string name;
        daxLayer::GetField(rs, L"Name", name, std::string());
        groups.emplace_back(static_cast<long>(key), name);
    }
    ASSERT_EQ(groups.size(), 2U);
    vdk::ClearPrimaryBasefoodGroup(true);
    const std::string keys = std::to_string(groups[1].first) + "," + std::to_string(groups[0].first);
    EXPECT_EQ(GetGroupNamesText(CLongVector(keys)), groups[1].second + ", " + groups[0].second);
    // An unknown key ends the list.
    EXPECT_EQ(GetGroupNamesText(CLongVector(std::to_string(groups[0].first) + ",987654")), groups[0].second);
}

KORVANA_ON_BOTH_BACKENDS(ItemDocuments);
KORVANA_ON_BOTH_BACKENDS(RecipeWindowEditMenu);

// ---- Saving ---------------------------------------------------------------------------------------

// Every table's rows, each row as text, sorted: what a failed save must leave.
std::map<std::string, std::vector<std::string>> SnapshotTables(const _ConnectionPtr& connection)
{
    std::map<std::string, std::vector<std::string>> tables;
    QFile schema(QString::fromStdString(korvana::test::SourcePath("/database/schema.sql")));
    EXPECT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(schema.readAll());
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (\\w+)"));
    for (auto match = table.globalMatch(text); match.hasNext();) {
        const std::string name = match.next().captured(1).toStdString();
        std::vector<std::string>& rows = tables[name];
        _RecordsetPtr rs = connection->Execute(
            std::wstring(name.begin(), name.end()).insert(0, L"SELECT * FROM "), nullptr, 0);
        for (; rs != nullptr && !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row;
            for (long i = 0; i < rs->GetFields()->GetCount(); ++i) {
                const ado::Variant value = rs->GetFields()->GetItem(i)->GetValue();
                double number = 0;
                if (value.Type() == ado::VT_BSTR)
                    row += QString::fromStdWString(value.String()).toStdString();
                else if (value.ToDouble(number))
                    row += std::to_string(number);
                else if (!value.IsEmptyOrNull())
                    row += "#" + std::to_string(value.Type());
                row += '|';
            }
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
    }
    return tables;
}

class DocumentSaving : public ItemDocuments
{
protected:
    // The stored recipe of the text fixture, open; the audit trail on.
    CBaseFoodDocument* OpenRecipe(const std::wstring& name)
    {
        recipeKey_ = StoreFixtureRecipes(name);
        EXPECT_GT(recipeKey_, 0);
        app_->GetPreferences()->ShowAuditTrail = 1;
        CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipeKey_), 1, 2));
        EXPECT_NE(document, nullptr);
        if (document != nullptr) {
            EXPECT_TRUE(document->GetBaseFood()->GetAuditHandler().HasAuditList());
        }
        return document;
    }
    // The audit dialog takes the comment; a name dialog (Save As) the name.
    void AnswerDialogs(const std::string& comment, const std::string& name = {})
    {
        env_->dialogs.clear();
        env_->dialogAction = [comment, name](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() == IDD_AUDIT_TRAIL)
                dialog.SetDlgItemText(IDC_AUDIT_TRAIL_COMMENT, comment);
            else if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
                dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, name);
            dialog.OnOK();
        };
    }
    long AuditRows(long key, const std::string& comment)
    {
        return QueryLong(L"SELECT COUNT(*) AS N FROM DocumentAuditTrail WHERE PrimaryKey = " +
                         std::to_wstring(key) + L" AND Comment = '" +
                         QString::fromStdString(comment).toStdWString() + L"'");
    }
    // Inserting an audit row fails: the save fails after it wrote the item's name.
    void FailAuditInserts(bool on)
    {
        const bool postgres = GetParam() == Backend::PostgreSQL;
        if (on && postgres) {
            conn_->Execute(L"CREATE FUNCTION forced_failure() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                           L"'forced failure'; END $$ LANGUAGE plpgsql",
                           nullptr, 0);
            conn_->Execute(L"CREATE TRIGGER forced_failure BEFORE INSERT ON DocumentAuditTrail FOR EACH ROW "
                           L"EXECUTE FUNCTION forced_failure()",
                           nullptr, 0);
        } else if (on) {
            conn_->Execute(L"CREATE TRIGGER forced_failure BEFORE INSERT ON DocumentAuditTrail BEGIN SELECT "
                           L"RAISE(ABORT, 'forced failure'); END",
                           nullptr, 0);
        } else if (postgres) {
            conn_->Execute(L"DROP TRIGGER forced_failure ON DocumentAuditTrail", nullptr, 0);
            conn_->Execute(L"DROP FUNCTION forced_failure()", nullptr, 0);
        } else {
            conn_->Execute(L"DROP TRIGGER forced_failure", nullptr, 0);
        }
    }

    // When KORVANA_GUI_SHOTS names a folder: the report as the error dialog
    // shows it, its details open, saved there to be looked at.
    void SaveErrorShot(const CErrorMessage& shown, const QString& name)
    {
        const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        if (folder.isEmpty())
            return;
        CErrorMessageDialog dialog(shown.headline, shown.message, shown.details);
        const auto kept = env_->dialogAction;
        env_->dialogAction = [&dialog, &folder, &name](mfc::CDialog&) {
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog)) {
                dialog.OnDetails();
                QTest::qWait(200);
                QDir().mkpath(folder);
                dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
            }
            dialog.OnOK();
        };
        dialog.DoModal();
        env_->dialogAction = kept;
        env_->dialogs.clear();
    }

    // When KORVANA_GUI_SHOTS names a folder: the message as its box shows
    // it, saved there to be looked at.
    void SaveMessageShot(const std::string& text, unsigned style, const QString& name)
    {
        const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        if (folder.isEmpty())
            return;
        mfc::SetMessageBoxHandler({});
        QTimer::singleShot(0, [&folder, &name] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr || !QTest::qWaitForWindowExposed(box))
                return;
            QTest::qWait(200);
            QDir().mkpath(folder);
            box->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
            box->close();
        });
        mfc::AfxMessageBox(text, style);
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            env_->messages.push_back(request.text);
            return env_->messageAnswer;
        });
    }

    long recipeKey_ = 0;
};

// A recipe window that shows the stored recipe again (Yes to "show the
// recipe as it is stored now" after another writer changed it) takes every
// part of it from the database: each unsaved change below, made in the
// window, is gone after the reload, so that a later save stores nothing the
// user was told was lost (the yield adjustments stayed and Ctrl+S stored
// them). The whole recipe, written out, is compared with the stored one.
TEST_P(DocumentSaving, AReloadTakesEveryPartOfTheStoredRecipe)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto written = [&](CBaseFoodInterface& item, const char* name) {
        const std::string path = folder.path().toStdString() + "/" + name + ".xml";
        CXMLImportExport writer;
        std::string error;
        EXPECT_TRUE(writer.ExportItem(item, conn_, path, error)) << error;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    const auto storedText = [&] {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> stored = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(recipeKey_), 1, 2), false, conn_, status, nullptr);
        EXPECT_NE(stored, nullptr);
        if (stored == nullptr)
            return std::string();
        // With its audit trail, as the window holds it (the trail is on).
        stored->GetAuditHandler().SetAuditList(new CAppAuditList);
        std::string error;
        stored->GetAuditHandler().LoadAudits(conn_, recipeKey_, error);
        return written(*stored, "stored");
    };
    const std::string stored = storedText();
    ASSERT_FALSE(stored.empty());
    struct Change
    {
        const char* name;
        std::function<void(CRecipe&)> make;
    };
    const Change changes[] = {
        {"a moisture loss",
         [](CRecipe& r) { EXPECT_EQ(r.GetYieldAdjustments().SetAdjustment(0, 1, 10, -2), 0); }},
        {"a typed allergen statement used",
         [](CRecipe& r) { r.SetUseStaticAllergenStatement(!r.GetUseStaticAllergenStatement()); }},
        {"a typed ingredient statement used",
         [](CRecipe& r) { r.SetUseStaticIngredientStatement(!r.GetUseStaticIngredientStatement()); }},
        {"a name", [](CRecipe& r) { r.SetName("Apple butter of the window"); }},
        {"notes", [](CRecipe& r) { r.SetNotes("Notes of the window"); }},
        {"a user code", [](CRecipe& r) { r.SetUserCode("WINDOW-1"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
        ASSERT_NE(recipe, nullptr);
        change.make(*recipe);
        document->SetModifiedFlag(true);
        ASSERT_TRUE(written(*recipe, "window") != stored) << "the change is in the window";
        ASSERT_TRUE(document->ReloadStoredItem());
        EXPECT_FALSE(document->IsModified());
        const std::string shown = written(*document->GetBaseFood(), "window");
        const std::size_t at =
            std::mismatch(shown.begin(), shown.end(), stored.begin(), stored.end()).first - shown.begin();
        EXPECT_EQ(shown.size() == stored.size() && at == shown.size(), true)
            << "window: " << shown.substr(at > 120 ? at - 120 : 0, 240)
            << "\nstored: " << stored.substr(at > 120 ? at - 120 : 0, 240);
    }
    EXPECT_EQ(storedText(), stored) << "nothing was stored";
}

TEST_P(DocumentSaving, ARenamedItemTakesItsOldPlaceInTheRecentFilesUnderItsWholeNewName)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    const std::string key = "|" + std::to_string(recipeKey_) + "|1|2.rec";
    auto entriesOfTheRecipe = [&] {
        std::vector<std::string> found;
        for (const std::string& entry : app_->GetRecentFiles()) {
            if (entry.size() >= key.size() && entry.compare(entry.size() - key.size(), key.size(), key) == 0)
                found.push_back(entry);
        }
        return found;
    };
    ASSERT_EQ(entriesOfTheRecipe().size(), 1u);
    const std::string name = "Apple | Pear 50% / 2";
    document->GetBaseFood()->SetName(name);
    document->SetModifiedFlag(true);
    AnswerDialogs("Renamed it");
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
    ASSERT_FALSE(document->IsModified());
    const std::vector<std::string> entries = entriesOfTheRecipe();
    ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(app_->GetRecentFiles());
    EXPECT_EQ(app_->GetRecentFiles().front(), entries.front());
    EXPECT_EQ(CUlvoApp::RecentFileDisplayName(entries.front()), name);
    // The stored list reads back the same, and the entry opens the item.
    app_->LoadRecentFileList(5);
    EXPECT_EQ(entriesOfTheRecipe(), entries);
    EXPECT_TRUE(CloseWindow(document));
    auto* reopened = dynamic_cast<CBaseFoodDocument*>(app_->OpenDocumentFile(entries.front()));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetItemName(), name);
}

// A name the settings file's encoding cannot hold (a Windows-1252 file and a
// Chinese letter) is refused for the recent-file list with the reason, and
// the list stored holds every other entry once, in its order.
TEST_P(DocumentSaving, ARecentFileTheSettingsFileCannotHoldIsRefusedWithItsReason)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    const std::string file = app_->GetPreferences()->GetFileName();
    {
        // The file of a Windows program: Windows-1252, no mark.
        QFile settings(QString::fromStdString(file));
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write("; Ren\xE9's settings\n");
    }
    const std::vector<std::string> before = app_->GetRecentFiles();
    ASSERT_FALSE(before.empty());
    env_->dialogAction = [](mfc::CDialog& dialog) {
        if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
            dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "\u9EC4 Butter");
        else
            dialog.SetDlgItemText(IDC_AUDIT_TRAIL_COMMENT, "Copied");
        dialog.OnOK();
    };
    env_->messages.clear();
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE_AS);
    ASSERT_EQ(document->GetItemName(), "\u9EC4 Butter");
    const auto refusal =
        std::find_if(env_->messages.begin(), env_->messages.end(), [](const std::string& text) {
            return text.find("is not kept in the list of recent files") != std::string::npos;
        });
    ASSERT_NE(refusal, env_->messages.end()) << ::testing::PrintToString(env_->messages);
    EXPECT_EQ(
        refusal->rfind("\"\u9EC4 Butter\" is not kept in the list of recent files for the next start: ", 0),
        0u)
        << *refusal;
    EXPECT_NE(refusal->find("Windows-1252 has no \"\u9EC4\""), std::string::npos) << *refusal;
    app_->LoadRecentFileList(5);
    EXPECT_EQ(app_->GetRecentFiles(), before) << "every other entry once, in its order";
}

// The recent-file list belongs to a database: an entry of another database
// (the settings were switched to it and back) is not shown here, is never
// called deleted nor dropped, and comes back with its database.
TEST_P(DocumentSaving, TheRecentFilesOfAnotherDatabaseAreKeptForIt)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    const std::vector<std::string> here = app_->GetRecentFiles();
    ASSERT_EQ(here.size(), 1u);
    const std::string elsewhere = app_->BuildDocumentPath(CItemKey(2'999'999, 1, 2), "RvSaves Ing1");
    const std::string other = "SQLite /elsewhere/Other.db";
    CPreferences* preferences = app_->GetPreferences();
    ASSERT_EQ(preferences->WriteString("Recent File List", "File2", elsewhere), 1);
    ASSERT_EQ(preferences->WriteString("Recent File List", "Database2", other), 1);
    app_->LoadRecentFileList(5);
    EXPECT_EQ(app_->GetRecentFiles(), here);
    // Another item opened here goes first; the other database's entry stays
    // stored with its database.
    EXPECT_TRUE(CloseWindow(document));
    ASSERT_GT(StoreFixtureRecipes(L"Pasta, Large"), 0);
    const long pasta = QueryLong(
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Pasta, Large'");
    env_->messages.clear();
    ASSERT_NE(app_->OpenDocumentByKey(CItemKey(static_cast<int>(pasta), 1, 2)), nullptr);
    EXPECT_EQ(app_->GetRecentFiles().size(), 2u);
    std::map<std::string, std::string> stored;
    for (int i = 1; i <= 5; ++i) {
        std::string file;
        std::string database;
        preferences->ReadString("Recent File List", "File" + std::to_string(i), file, "");
        preferences->ReadString("Recent File List", "Database" + std::to_string(i), database, "");
        if (!file.empty())
            stored[file] = database;
    }
    ASSERT_EQ(stored.size(), 3u) << ::testing::PrintToString(stored);
    EXPECT_EQ(stored[elsewhere], other);
    EXPECT_EQ(stored[here.front()], app_->RecentFileDatabase(here.front()));
    for (const std::string& message : env_->messages)
        EXPECT_EQ(message.find("no longer in the database"), std::string::npos) << message;
}

TEST_P(DocumentSaving, AFailedSaveLeavesEveryTableAsItWasAndTheDocumentModified)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    document->GetBaseFood()->SetName("Apple butter, spiced");
    document->SetModifiedFlag(true);
    const auto before = SnapshotTables(conn_);
    FailAuditInserts(true);
    AnswerDialogs("Spiced it");
    env_->errors.clear();
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
    FailAuditInserts(false);
    EXPECT_EQ(env_->dialogs, std::vector<int>{IDD_AUDIT_TRAIL});
    ASSERT_EQ(env_->errors.size(), 1u);
    EXPECT_NE(env_->errors.front().headline.find("save document"), std::string::npos)
        << env_->errors.front().headline;
    EXPECT_NE(env_->errors.front().details.find("forced failure"), std::string::npos)
        << env_->errors.front().details;
    EXPECT_TRUE(before == SnapshotTables(conn_));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetBaseFood()->GetAuditHandler().GetAuditCount(), 0);

    // The same save goes through once the database takes it: one entry, stored.
    env_->messages.clear();
    AnswerDialogs("Spiced it");
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, spiced'"),
              1);
    EXPECT_EQ(AuditRows(recipeKey_, "Spiced it"), 1);
    EXPECT_EQ(document->GetBaseFood()->GetAuditHandler().GetAuditCount(), 1);
    EXPECT_EQ(env_->messages, std::vector<std::string>{"Recipe saved successfully."});
    EXPECT_EQ(FrameOf(document)->windowTitle(), QStringLiteral("Recipe: Apple butter, spiced"));
}

// The system's request to end (a logout, a kill) closes as File > Exit does
// with nobody to answer: the open dialog is cancelled, nothing is asked, the
// changes not saved stay unsaved and are named, the item's lock goes and the
// window's placement is kept.
TEST_P(DocumentSaving, TheSystemsRequestToEndClosesAsExitAskingNothingAndSavingNothing)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(IsLocked(recipeKey_));
    document->GetBaseFood()->SetName("Apple butter, spiced");
    document->SetModifiedFlag(true);
    QWidget* window = app_->GetMainWidget();
    window->setGeometry(80, 90, 700, 560);
    env_->messages.clear();
    env_->dialogs.clear();
    // The request comes while a dialog of the user's is open, in the
    // program's loop; the windows close once it has returned, as main does.
    QDialog open(window);
    int answered = -1;
    std::string said;
    {
        korvana::test::CapturedErrors errors;
        QTimer::singleShot(0, window, [&] {
            QTimer::singleShot(0, &open, [this] { app_->EndWithoutAsking(); });
            answered = open.exec();
        });
        QApplication::exec();
        app_->CloseForTheSystem();
        said = errors.Text();
    }
    EXPECT_EQ(answered, QDialog::Rejected);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(app_->CountOpenDocuments(), 0);
    EXPECT_TRUE(env_->dialogs.empty()) << "nothing asked (no audit comment for a save)";
    // Nobody is at the screen: the message is on the error stream.
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    EXPECT_NE(said.find("[message] Korvana was asked by the system to end"), std::string::npos) << said;
    EXPECT_NE(said.find("were not saved: \"Apple butter\""), std::string::npos) << said;
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, spiced'"),
              0);
    EXPECT_FALSE(IsLocked(recipeKey_));
    CWindowPlacement stored;
    std::string error;
    ASSERT_EQ(CPreferenceFile::GetPlacementPreference(conn_, app_->GetOwnerId(conn_, true),
                                                      "CUlvoMainFramePlacement", stored, error),
              1)
        << error;
    EXPECT_EQ(stored.normal.right - stored.normal.left, 700);
}

// A save the database refuses says the database's own reason in the message,
// not only in the details.
TEST_P(DocumentSaving, ARefusedSaveSaysTheDatabasesReason)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    document->GetBaseFood()->SetName("Apple butter, spiced");
    document->SetModifiedFlag(true);
    FailAuditInserts(true);
    AnswerDialogs("Spiced it");
    env_->errors.clear();
    env_->incomplete.clear();
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
    FailAuditInserts(false);
    ASSERT_EQ(env_->errors.size(), 1u);
    const std::string& message = env_->errors.front().message;
    EXPECT_EQ(message.rfind("Recipe \"Apple butter, spiced\" was not saved: ", 0), 0u) << message;
    EXPECT_NE(message.find("forced failure"), std::string::npos) << message;
    EXPECT_NE(message.find("your changes are still in this window"), std::string::npos) << message;
    EXPECT_TRUE(env_->incomplete.empty()) << env_->incomplete.front().details;
    EXPECT_TRUE(document->IsModified());
    SaveErrorShot(env_->errors.front(), QStringLiteral("refused-save-") +
                                            QString::fromStdString(korvana::test::BackendName(GetParam())));
}

TEST_P(DocumentSaving, RefusedSavesWriteNothingAndKeepTheChanges)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    ASSERT_GT(StoreFixtureRecipes(L"Pasta, Large"), 0);
    const CItemKey key = document->GetBaseFood()->GetItemKey();
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        std::vector<std::string> messages;
        std::vector<int> dialogs;
    };
    const Case cases[] = {
        {"a user code another item has",
         [&] { document->GetBaseFood()->SetUserCode("P1"); },
         [&] { document->GetBaseFood()->SetUserCode("AB1"); },
         {"The user code 'P1' is already in use.\n\nYou will need to remove or change the user code before "
          "saving."},
         {}},
        {"the audit entry cancelled",
         [&] { env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); }; },
         [] {},
         {},
         {IDD_AUDIT_TRAIL}},
        {"an item opened read-only",
         [&] { document->SetReadOnly(true); },
         [&] { document->SetReadOnly(false); },
         {"This item was opened read-only, and cannot be changed as you do not have sufficient access "
          "permissions.\nYou can save the record to a different name by using Save As."},
         {}},
    };
    const auto before = SnapshotTables(conn_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->GetBaseFood()->SetName("Apple butter, unsaved");
        document->SetModifiedFlag(true);
        env_->messages.clear();
        AnswerDialogs("never stored");
        c.arrange();
        EXPECT_FALSE(document->SaveItem());
        c.undo();
        EXPECT_EQ(env_->messages, c.messages);
        EXPECT_EQ(env_->dialogs, c.dialogs);
        EXPECT_TRUE(document->IsModified());
        EXPECT_TRUE(before == SnapshotTables(conn_));
    }
    EXPECT_EQ(document->GetBaseFood()->GetItemKey().GetKey(), key.GetKey());
}

TEST_P(DocumentSaving, SaveAsStoresACopyUnderANewKeyAndMovesTheLock)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    const long oldKey = recipeKey_;
    ASSERT_TRUE(IsLocked(oldKey));
    const long rowsBefore = CountRows(L"BaseFoodName");
    // Another item's name is refused; the copy cannot keep the user code its original holds.
    ASSERT_GT(StoreFixtureRecipes(L"Pasta, Large"), 0);
    // The name is asked first; what the copy loses is said once it is given.
    const std::string codeCleared = "The copy is saved without the user code 'AB1': a user code names one "
                                    "item, and \"Apple butter\" holds it.";
    int nameDialogs = 0;
    std::vector<std::string> toldBeforeTheName;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME) {
            if (nameDialogs == 0)
                toldBeforeTheName = env_->messages;
            dialog.SetDlgItemText(IDC_NEW_ITEM_NAME,
                                  nameDialogs++ == 0 ? "Pasta, Large" : "Apple butter, copy");
        } else {
            dialog.SetDlgItemText(IDC_AUDIT_TRAIL_COMMENT, "Copied");
        }
        dialog.OnOK();
    };
    env_->messages.clear();
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE_AS);
    EXPECT_EQ(nameDialogs, 2);
    EXPECT_TRUE(toldBeforeTheName.empty()) << toldBeforeTheName.front();
    EXPECT_EQ(env_->messages, (std::vector<std::string>{"There is already a document with the same name.",
                                                        codeCleared, "Recipe saved successfully."}));
    const long newKey = document->GetBaseFood()->GetKey();
    EXPECT_GE(newKey, 2000000);
    EXPECT_NE(newKey, oldKey);
    EXPECT_EQ(CountRows(L"BaseFoodName"), rowsBefore + 1);
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                        std::to_wstring(oldKey) + L" AND Description = 'Apple butter'"),
              1);
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                        std::to_wstring(newKey) + L" AND Description = 'Apple butter, copy'"),
              1);
    EXPECT_EQ(document->GetBaseFood()->GetUserCode(), "");
    EXPECT_EQ(document->GetBaseFood()->GetFoodlist()->GetFoodlistItemCount(), 3);
    // The copy's trail starts with this save's entry; the original's is untouched.
    EXPECT_EQ(AuditRows(newKey, "Copied"), 1);
    EXPECT_EQ(AuditRows(oldKey, "Copied"), 0);
    EXPECT_TRUE(IsLocked(newKey));
    EXPECT_FALSE(IsLocked(oldKey));
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->IsNewItem());
    CItemKey pathKey;
    ASSERT_TRUE(itempath::ReadItemKey(document->GetPathName(), pathKey));
    EXPECT_EQ(pathKey.GetKey(), newKey);

    // A cancelled Save As changes nothing and clears nothing, so it says
    // nothing of a code in use either.
    document->GetBaseFood()->SetUserCode("AB1");
    env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
    env_->messages.clear();
    EXPECT_EQ(document->SaveItemAs(), 0);
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    EXPECT_EQ(document->GetBaseFood()->GetKey(), newKey);
    EXPECT_EQ(document->GetBaseFood()->GetName(), "Apple butter, copy");
    EXPECT_EQ(document->GetBaseFood()->GetUserCode(), "AB1");
    document->GetBaseFood()->SetUserCode(std::string());
}

// A new item and a Save As copy are locked by the transaction that stores
// them: another user's writer that keeps locks (Database > Delete, an
// import replacing the item) meets the lock even while the "saved
// successfully" box is still up, and the window's item stays as saved.
// Every kind that stores new items, with a writer that deletes and one that
// replaces.
TEST_P(DocumentSaving, ANewItemOrCopyIsLockedByTheTransactionThatStoresIt)
{
    enum class Writer
    {
        Delete,
        Replace,
    };
    enum class Kind
    {
        NewIngredient,
        NewRecipe,
        RecipeSaveAs,
        IngredientSaveAs,
    };
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(butter, 0);
    // Another user's writer, on a connection of its own: it writes only an
    // item whose lock it can take, as every writer of the program does.
    const auto otherWriter = [&](Writer writer, long key, int dataType) {
        _ConnectionPtr other = Connect();
        CLockedRecordInfo request;
        request.Key = key;
        request.DataType = dataType;
        request.UserName = kOtherUser;
        EXPECT_EQ(CPersist::LockItem(other, request, true), 0) << request.ErrorText;
        if (!CPersist::HoldsLock(request, kOtherUser, std::string()))
            return false;
        std::string error;
        other->BeginTrans();
        if (writer == Writer::Delete) {
            EXPECT_EQ(dataType == 2 ? CPersist::DeleteRecipe(other, key, error)
                                    : CPersist::DeleteIngredient(other, key, error),
                      0)
                << error;
        } else {
            other->Execute(L"UPDATE BaseFoodName SET Description = 'Replaced' WHERE PrimaryKey = ?",
                           {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        }
        other->CommitTrans();
        CLockedRecordInfo release = request;
        release.UserName = kOtherUser;
        EXPECT_EQ(CPersist::LockItem(other, release, false), 0) << release.ErrorText;
        return true;
    };
    for (const Kind kind :
         {Kind::NewIngredient, Kind::NewRecipe, Kind::RecipeSaveAs, Kind::IngredientSaveAs}) {
        for (const Writer writer : {Writer::Delete, Writer::Replace}) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", writer " +
                         std::to_string(static_cast<int>(writer)));
            const bool recipe = kind == Kind::NewRecipe || kind == Kind::RecipeSaveAs;
            const int dataType = recipe ? 2 : 1;
            CBaseFoodDocument* document = nullptr;
            long original = -1;
            if (kind == Kind::RecipeSaveAs) {
                document = OpenRecipe(L"Apple butter");
                original = recipeKey_;
                app_->GetPreferences()->ShowAuditTrail = 0;
            } else if (kind == Kind::IngredientSaveAs) {
                document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
                original = butter;
            } else {
                env_->dialogAction = [](mfc::CDialog& dialog) {
                    dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Syrup Mix");
                    dialog.OnOK();
                };
                mfc::RouteCommand(app_->GetMainWindow(),
                                  recipe ? shell::ID_NEW_RECIPE : shell::ID_NEW_INGREDIENT);
                ASSERT_EQ(OpenDocuments().size(), 1u);
                document = OpenDocuments().front();
                if (!recipe) {
                    EXPECT_TRUE(document->GetBaseFood()->SetNutrientListWeight(100));
                }
            }
            ASSERT_NE(document, nullptr);
            AnswerDialogs("Stored", "Syrup Mix");
            // While the saved box is up, the other user's writer tries the new item.
            bool wrote = true;
            long atTheBox = -1;
            bool originalLockedAtTheBox = true;
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                env_->messages.push_back(request.text);
                if (request.text.find("saved successfully") != std::string::npos) {
                    atTheBox = document->GetBaseFood()->GetKey();
                    if (original > 0)
                        originalLockedAtTheBox = IsLocked(original);
                    wrote = otherWriter(writer, atTheBox, dataType);
                }
                return mfc::IDYES; // the maker's food's question
            });
            env_->messages.clear();
            const bool saved = kind == Kind::NewIngredient || kind == Kind::NewRecipe
                                   ? document->SaveItem()
                                   : document->SaveItemAs() == 1;
            mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
                env_->messages.push_back(request.text);
                return env_->messageAnswer;
            });
            EXPECT_TRUE(saved) << testing::PrintToString(env_->messages)
                               << (env_->errors.empty()
                                       ? std::string()
                                       : env_->errors.back().message + " " + env_->errors.back().details);
            const long key = document->GetBaseFood()->GetKey();
            EXPECT_EQ(atTheBox, key);
            EXPECT_FALSE(wrote);
            EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Syrup Mix' AND "
                                L"PrimaryKey = " +
                                std::to_wstring(key)),
                      1);
            // The copy's lock took the original's place in the same step.
            if (original > 0) {
                EXPECT_FALSE(originalLockedAtTheBox);
            }
            CLockedRecordInfo holder;
            holder.Key = key;
            bool locked = false;
            ASSERT_EQ(CPersist::GetItemLock(conn_, holder, locked), 0);
            EXPECT_TRUE(locked);
            EXPECT_TRUE(CPersist::HoldsLock(holder, app_->GetLogonUserName(), app_->GetLockSession()));
            EXPECT_FALSE(document->IsModified());
            env_->messageAnswer = mfc::IDNO;
            EXPECT_TRUE(CloseWindow(document));
            EXPECT_FALSE(IsLocked(key));
            std::string error;
            conn_->BeginTrans();
            EXPECT_EQ(recipe ? CPersist::DeleteRecipe(conn_, key, error)
                             : CPersist::DeleteIngredient(conn_, key, error),
                      0)
                << error;
            conn_->CommitTrans();
            ASSERT_TRUE(OpenDocuments().empty());
        }
    }
}

// A window whose item a writer that keeps no locks deleted behind it says
// so as it closes, naming what it can, and offers to store it again: Yes
// stores what the window shows as a new item under its name, No closes and
// leaves it deleted, Cancel keeps the window.
TEST_P(DocumentSaving, AWindowWhoseItemWasDeletedBehindItOffersToStoreItAgain)
{
    for (const int answer : {mfc::IDCANCEL, mfc::IDNO, mfc::IDYES}) {
        SCOPED_TRACE("answer " + std::to_string(answer));
        CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
        ASSERT_NE(document, nullptr);
        app_->GetPreferences()->ShowAuditTrail = 0;
        const long key = recipeKey_;
        std::string error;
        conn_->BeginTrans();
        ASSERT_EQ(CPersist::DeleteRecipe(conn_, key, error), 0) << error;
        conn_->CommitTrans();
        env_->messages.clear();
        env_->messageAnswer = answer;
        const bool closed = CloseWindow(document);
        ASSERT_FALSE(env_->messages.empty());
        EXPECT_EQ(
            env_->messages.front().find("The recipe \"Apple butter\" was deleted from the database after "
                                        "this window loaded it"),
            0u)
            << env_->messages.front();
        EXPECT_NE(env_->messages.front().find("store it again"), std::string::npos);
        EXPECT_EQ(closed, answer != mfc::IDCANCEL);
        const long storedAgain = QueryLong(
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        if (answer == mfc::IDYES) {
            ASSERT_GT(storedAgain, 0);
            EXPECT_NE(storedAgain, key);
            EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = " +
                                std::to_wstring(storedAgain)),
                      3);
            EXPECT_EQ(env_->messages.back(), "Recipe saved successfully.");
            EXPECT_FALSE(IsLocked(storedAgain));
            conn_->BeginTrans();
            EXPECT_EQ(CPersist::DeleteRecipe(conn_, storedAgain, error), 0) << error;
            conn_->CommitTrans();
        } else {
            EXPECT_EQ(storedAgain, -1);
        }
        if (!closed) {
            env_->messageAnswer = mfc::IDNO;
            EXPECT_TRUE(CloseWindow(document));
        }
        // No lock stays behind for the key that is gone.
        EXPECT_FALSE(IsLocked(key));
        ASSERT_TRUE(OpenDocuments().empty());
    }

    // Deleted, and another recipe of its name stored in its place (an import
    // that replaced it): the question names who stored that one, and the
    // window's recipe can come back only under another name.
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    app_->GetPreferences()->ShowAuditTrail = 0;
    const long key = recipeKey_;
    std::string error;
    conn_->BeginTrans();
    ASSERT_EQ(CPersist::DeleteRecipe(conn_, key, error), 0) << error;
    conn_->CommitTrans();
    const long replacement = StoreFixtureRecipes(L"Apple butter");
    ASSERT_GT(replacement, 0);
    ASSERT_NE(replacement, key);
    std::string login;
    std::string writer;
    ASSERT_EQ(CPersist::GetItemWriter(conn_, replacement, login, writer, error), 0) << error;
    ASSERT_FALSE(login.empty());
    env_->messages.clear();
    env_->messageAnswer = mfc::IDNO;
    EXPECT_TRUE(CloseWindow(document));
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_EQ(
        env_->messages.front().find("The recipe \"Apple butter\" was deleted from the database after this "
                                    "window loaded it, and another recipe of the same name was stored in "
                                    "its place (by " +
                                    login + (writer.empty() ? "" : " with " + writer) + " at "),
        0u)
        << env_->messages.front();
    EXPECT_NE(env_->messages.front().find("as a new recipe under another name?"), std::string::npos)
        << env_->messages.front();
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter'"), 1);
    EXPECT_FALSE(IsLocked(key));
}

TEST_P(DocumentSaving, SaveAsGivesTheCopysSupplementRowsKeysOfTheirOwn)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    const long oldKey = recipeKey_;
    auto* options = dynamic_cast<CLabelOptionStore*>(document->GetBaseFood()->GetLabelOption());
    ASSERT_NE(options, nullptr);
    // Two supplement-facts rows (calcium, iron), stored with the original.
    for (const int nutrient : {301, 303}) {
        std::unique_ptr<CSupplementElement> element =
            CreateSupplementElement(kSupplementStandard, nutrient, -1);
        element->SetNutrientOrder(options->GetSupplementElementCount());
        options->AddSupplementElement(std::move(element));
    }
    document->SetModifiedFlag(true);
    AnswerDialogs("Supplement rows");
    ASSERT_TRUE(document->SaveItem());
    const std::wstring rowsOf = L"SELECT COUNT(*) AS N FROM SupplementLabelItem i JOIN SupplementLabel l ON "
                                L"l.SupplementLabelKey = i.SupplementLabelKey WHERE l.PrimaryKey = ";
    ASSERT_EQ(QueryLong(rowsOf + std::to_wstring(oldKey)), 2);
    const long keysBefore = QueryLong(L"SELECT SUM(SupplementLabelItemKey) AS N FROM SupplementLabelItem");

    env_->messages.clear();
    AnswerDialogs("Copied", "Apple butter, fortified");
    EXPECT_EQ(document->SaveItemAs(), 1);
    EXPECT_EQ(env_->messages.back(), "Recipe saved successfully.");
    const long newKey = document->GetBaseFood()->GetKey();
    ASSERT_NE(newKey, oldKey);
    // The copy has its two rows under keys of its own; the original keeps its rows and keys.
    EXPECT_EQ(QueryLong(rowsOf + std::to_wstring(newKey)), 2);
    EXPECT_EQ(QueryLong(rowsOf + std::to_wstring(oldKey)), 2);
    EXPECT_EQ(QueryLong(L"SELECT COUNT(DISTINCT SupplementLabelItemKey) AS N FROM SupplementLabelItem"), 4);
    EXPECT_EQ(
        QueryLong(L"SELECT SUM(i.SupplementLabelItemKey) AS N FROM SupplementLabelItem i JOIN "
                  L"SupplementLabel l ON l.SupplementLabelKey = i.SupplementLabelKey WHERE l.PrimaryKey = " +
                  std::to_wstring(oldKey)),
        keysBefore);
    // The copy's items are its own too.
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM RecipeItem a JOIN RecipeItem b ON a.RecipeItemKey = "
                        L"b.RecipeItemKey WHERE a.RecipeKey <> b.RecipeKey"),
              0);
}

// The program's save of a recipe costs what changed, not what the recipe
// holds: after one item's amount changed, or nothing, a recipe of 50 items
// sends as many statements as one of 10. The foods' allergen groups and the
// label's options are compared with what is stored, and a changed allergen
// flag of an item's food (the user's own: a shipped food's are kept as
// shipped) is stored as that one row.
TEST_P(DocumentSaving, ASaveSendsAsManyStatementsForFiftyItemsAsForTen)
{
    std::vector<int> foods;
    for (_RecordsetPtr rs =
             conn_->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 1 ORDER BY PrimaryKey");
         !rs->GetEndOfFile(); rs->MoveNext()) {
        std::int64_t key = 0;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        foods.push_back(static_cast<int>(key));
    }
    ASSERT_GE(foods.size(), 5u);
    // The user's own copies of the foods, as Save As makes them.
    for (int& key : foods) {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, conn_, status, nullptr);
        ASSERT_EQ(status, 0) << factory.GetErrorText();
        food->SetKey(-1);
        food->SetUlvoCode(0);
        food->SetUSDACode(0);
        food->SetName(food->GetName() + " (ours)");
        std::string error;
        ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
        key = food->GetKey();
    }
    vdk::CTreeItemPointers allergens;
    vdk::GetAllergenGroupItems(allergens, 600000);
    ASSERT_FALSE(allergens.empty());
    const int allergen = allergens.front()->GetKey();
    app_->GetPreferences()->ShowAuditTrail = 0;

    struct Costs
    {
        std::uint64_t oneChanged;
        std::uint64_t nothingChanged;
    };
    int recipes = 0;
    const auto costsOf = [&](int items) {
        SCOPED_TRACE(items);
        CBaseFoodInterfaceFactory factory;
        std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
        auto& recipe = dynamic_cast<CRecipe&>(*made);
        recipe.SetName("Recipe " + std::to_string(++recipes) + " of " + std::to_string(items) + " items");
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe.AddProperty(yield);
        recipe.GetPropertyByYieldKey(1)->AddMeasure(8, CRecipe::kServingMeasure, -1, true, false);
        for (int i = 0; i < items; ++i) {
            int status = -1;
            std::unique_ptr<CBaseFoodInterface> food =
                factory.AllocAndLoadFromDB(CItemKey(foods[static_cast<std::size_t>(i) % foods.size()], 1, 1),
                                           false, conn_, status, nullptr);
            EXPECT_EQ(status, 0);
            std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
            item->SetAmount(CMeasuredQuantity(1, 8));
            recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1);
        }
        std::string error;
        EXPECT_EQ(recipe.SaveToDB(conn_, error), 0) << error;
        CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(recipe.GetKey(), 1, 2));
        EXPECT_NE(document, nullptr);
        if (document == nullptr)
            return Costs{};
        CFoodlist& list = *document->GetBaseFood()->GetFoodlist();
        const auto save = [&] {
            document->SetModifiedFlag(true);
            const std::uint64_t before = ado::StatementsSent();
            EXPECT_TRUE(document->SaveItem());
            return ado::StatementsSent() - before;
        };
        save(); // the label's options are stored with the first save the window makes
        Costs costs{};
        list.GetFoodlistItem(0)->SetAmount(CMeasuredQuantity(2, 8));
        costs.oneChanged = save();
        costs.nothingChanged = save();

        // An allergen flag of one food, on every item of it, both ways.
        const int food = list.GetFoodlistItem(1)->GetKey();
        const bool was = list.GetFoodlistItem(1)->GetFood()->IsInGroup(allergen);
        const std::wstring row = L"SELECT COUNT(*) AS N FROM BaseFoodGroup WHERE PrimaryKey = " +
                                 std::to_wstring(food) + L" AND GroupKey = " + std::to_wstring(allergen);
        const long rows = CountRows(L"BaseFoodGroup");
        for (const bool flag : {!was, was}) {
            for (int i = 0; i < list.GetFoodlistItemCount(); ++i)
                if (list.GetFoodlistItem(i)->GetKey() == food)
                    list.GetFoodlistItem(i)->GetFood()->SetInGroup(allergen, flag);
            save();
            EXPECT_EQ(QueryLong(row), flag ? 1 : 0);
            EXPECT_EQ(CountRows(L"BaseFoodGroup"), rows + (flag == was ? 0 : (flag ? 1 : -1)));
        }
        env_->messageAnswer = mfc::IDNO;
        EXPECT_TRUE(CloseWindow(document));
        return costs;
    };
    // The first save of a run also reads what the program reads once (on
    // PostgreSQL, what the server offers): a recipe of 10 first, then counted.
    costsOf(10);
    const Costs fifty = costsOf(50);
    const Costs ten = costsOf(10);
    EXPECT_GT(ten.oneChanged, 0u);
    EXPECT_EQ(fifty.oneChanged, ten.oneChanged);
    EXPECT_EQ(fifty.nothingChanged, ten.nothingChanged);
}

// A Save As the database refuses leaves the document as it was: the keys its
// rows are stored under included, so that the next Save writes the original's
// item and supplement rows over themselves and not as new rows.
TEST_P(DocumentSaving, AFailedSaveAsLeavesTheRowsTheirKeys)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    auto* options = dynamic_cast<CLabelOptionStore*>(document->GetBaseFood()->GetLabelOption());
    ASSERT_NE(options, nullptr);
    for (const int nutrient : {301, 303}) {
        std::unique_ptr<CSupplementElement> element =
            CreateSupplementElement(kSupplementStandard, nutrient, -1);
        element->SetNutrientOrder(options->GetSupplementElementCount());
        options->AddSupplementElement(std::move(element));
    }
    document->SetModifiedFlag(true);
    AnswerDialogs("Supplement rows");
    ASSERT_TRUE(document->SaveItem());
    const std::wstring key = std::to_wstring(recipeKey_);
    const auto storedKeys = [&] {
        std::vector<long> keys;
        for (const std::wstring& sql :
             {L"SELECT RecipeItemKey AS K FROM RecipeItem WHERE RecipeKey = " + key +
                  L" ORDER BY RecipeItemKey",
              L"SELECT i.SupplementLabelItemKey AS K FROM SupplementLabelItem i JOIN SupplementLabel l ON "
              L"l.SupplementLabelKey = i.SupplementLabelKey WHERE l.PrimaryKey = " +
                  key + L" ORDER BY i.SupplementLabelItemKey"}) {
            for (_RecordsetPtr rs = conn_->Query(sql); !rs->GetEndOfFile(); rs->MoveNext()) {
                std::int64_t value = -1;
                rs->GetValue(L"K").ToInt64(value);
                keys.push_back(static_cast<long>(value));
            }
        }
        return keys;
    };
    const std::vector<long> before = storedKeys();
    ASSERT_EQ(before.size(), 5u);

    FailAuditInserts(true);
    AnswerDialogs("Copied", "Apple butter, copy");
    env_->errors.clear();
    EXPECT_EQ(document->SaveItemAs(), 0);
    FailAuditInserts(false);
    ASSERT_EQ(env_->errors.size(), 1u);
    EXPECT_EQ(document->GetBaseFood()->GetKey(), recipeKey_);
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, copy'"),
              0);

    document->GetBaseFood()->SetName("Apple butter, kept");
    document->SetModifiedFlag(true);
    AnswerDialogs("Renamed");
    ASSERT_TRUE(document->SaveItem());
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " + key +
                        L" AND Description = 'Apple butter, kept'"),
              1);
    EXPECT_EQ(storedKeys(), before);
}

// Two copies of the program on one database under one login (another home
// folder, the same account): the second is refused the lock of the recipe the
// first has open, and the question names the first's login; a change another
// copy stored after this window loaded the recipe is never written over, and
// nothing of the refused save is written; closing a copy frees only its own
// locks, and a start frees only the locks of copies that no longer run.
TEST_P(DocumentSaving, TwoCopiesOfTheProgramOnOneRecipeNeverLoseASavedChange)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(IsLocked(recipeKey_));
    const long pastaKey = StoreFixtureRecipes(L"Pasta, Large");
    ASSERT_GT(pastaKey, 0);

    // The second copy: a program that runs, under the same login.
    QProcess secondCopy;
    secondCopy.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(secondCopy.waitForStarted());
    struct EndProcess
    {
        QProcess& process;
        ~EndProcess()
        {
            process.kill();
            process.waitForFinished();
        }
    } endSecondCopy{secondCopy};
    const std::string second = win::ProgramRunIdOf(static_cast<long>(secondCopy.processId()));
    ASSERT_FALSE(second.empty());
    const std::string login = app_->GetCurrentUserName(conn_);
    const auto lockAsSecondCopy = [&](long key, bool take) {
        CLockedRecordInfo request;
        request.Key = key;
        request.UserName = app_->GetLogonUserName();
        request.Session = second;
        request.LoginName = login;
        EXPECT_EQ(CPersist::LockItem(conn_, request, take), 0) << request.ErrorText;
        return request;
    };
    const CLockedRecordInfo refused = lockAsSecondCopy(recipeKey_, true);
    EXPECT_FALSE(CPersist::HoldsLock(refused, app_->GetLogonUserName(), second));
    EXPECT_EQ(refused.Session, app_->GetLockSession());
    EXPECT_EQ(refused.LoginName, login);
    EXPECT_TRUE(CPersist::HoldsLock(lockAsSecondCopy(pastaKey, true), app_->GetLogonUserName(), second));

    // The second copy stores a change of its own (20 tbsp of butter).
    CBaseFoodInterfaceFactory factory;
    const auto storedRecipe = [&] {
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(recipeKey_), 1, 2), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    };
    {
        std::unique_ptr<CBaseFoodInterface> theirs = storedRecipe();
        ASSERT_NE(theirs, nullptr);
        theirs->GetFoodlist()->GetFoodlistItem(1)->SetAmountQuantity(20);
        std::string error;
        conn_->BeginTrans();
        ASSERT_EQ(theirs->SaveToDB(conn_, error), 0) << error;
        conn_->CommitTrans();
    }

    // This window's change (3 cups of apples) is refused, and nothing of it is written.
    document->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(3);
    document->SetModifiedFlag(true);
    const auto before = SnapshotTables(conn_);
    env_->messages.clear();
    AnswerDialogs("Three cups");
    EXPECT_FALSE(document->SaveItem());
    EXPECT_EQ(env_->messages,
              std::vector<std::string>{
                  "The recipe \"Apple butter\" was changed after this window loaded it (by " + login +
                  " with Korvana at " +
                  FormatDate(UTCToLocalSystemTime(storedRecipe()->GetModifyDate(false)),
                             app_->GetPreferences()->GetDateFormat() + " %H:%M:%S") +
                  "), and cannot be saved over that change: nothing was written.\nYour changes are still in "
                  "this window; you can save them under a different name by using Save As, or close this "
                  "window and open the recipe again."});
    EXPECT_TRUE(before == SnapshotTables(conn_));
    EXPECT_TRUE(document->IsModified());
    {
        std::unique_ptr<CBaseFoodInterface> stored = storedRecipe();
        ASSERT_NE(stored, nullptr);
        EXPECT_DOUBLE_EQ(stored->GetFoodlist()->GetFoodlistItem(0)->GetAmountQuantity().GetValue(), 2);
        EXPECT_DOUBLE_EQ(stored->GetFoodlist()->GetFoodlistItem(1)->GetAmountQuantity().GetValue(), 20);
    }

    // Closed without saving: this copy's lock goes, the second copy's stays,
    // and a start of the program leaves the lock of a copy that runs.
    env_->messageAnswer = mfc::IDNO;
    EXPECT_TRUE(CloseWindow(document));
    EXPECT_FALSE(IsLocked(recipeKey_));
    EXPECT_TRUE(IsLocked(pastaKey));
    env_->messages.clear();
    app_->ClearUnusedRecordLocks(1);
    EXPECT_TRUE(IsLocked(pastaKey));
    EXPECT_TRUE(env_->messages.empty());
    secondCopy.kill();
    secondCopy.waitForFinished();
    // The killed copy was this user's: the start that frees its lock says so
    // as another user meeting it is told.
    app_->ClearUnusedRecordLocks(1);
    EXPECT_FALSE(IsLocked(pastaKey));
    EXPECT_EQ(env_->messages,
              std::vector<std::string>{
                  login + "'s copy ended without closing \"Pasta, Large\": the item is free again."});

    // Opened again, the recipe saves, and saves again from the same window.
    document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipeKey_), 1, 2));
    ASSERT_NE(document, nullptr);
    for (const double cups : {3.0, 4.0}) {
        document->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(cups);
        document->SetModifiedFlag(true);
        env_->messages.clear();
        AnswerDialogs("Cups");
        EXPECT_TRUE(document->SaveItem());
        EXPECT_EQ(env_->messages, std::vector<std::string>{"Recipe saved successfully."});
        std::unique_ptr<CBaseFoodInterface> stored = storedRecipe();
        ASSERT_NE(stored, nullptr);
        EXPECT_DOUBLE_EQ(stored->GetFoodlist()->GetFoodlistItem(0)->GetAmountQuantity().GetValue(), cups);
        EXPECT_DOUBLE_EQ(stored->GetFoodlist()->GetFoodlistItem(1)->GetAmountQuantity().GetValue(), 20);
    }
}

// Every kind of writer that changes a stored recipe behind its open window
// (this program's Search and Replace, Modify Database and Import, another
// copy of the program, a tool that deletes), with the window unchanged or
// holding edits of its own, and every way the window then saves: nothing
// the writer stored is undone unasked. This program's windows are brought up
// to date (reloaded, or asked first when they hold edits); any other save of
// a stale window is refused, names the change, and keeps the window's edits.
TEST_P(DocumentSaving, NoSaveOfAWindowUndoesWhatAnotherWriterStoredBehindIt)
{
    enum class Writer
    {
        SearchAndReplace,
        ModifyDatabase,
        Import,
        AnotherCopy,
        DeleteByTool,
    };
    enum class SavePath
    {
        Save,
        SaveAs,
        CloseYes,
    };
    constexpr long kPoint = 2100500;
    const std::string changedFixture = [&] {
        QFile file(QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::string text = file.readAll().toStdString();
        // The first butter row of "Apple butter": 1 tbsp becomes 7.
        const std::string row = "Apple butter,AB1,Butter,,1001,,1,tbsp,";
        const std::size_t at = text.find(row);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(at, row.size(), "Apple butter,AB1,Butter,,1001,,7,tbsp,");
        return WriteFile("changed.txt", text);
    }();
    // What is stored of the recipe: its rows, its HACCP points, or that it is gone.
    const auto stored = [&](long key) {
        const ado::Variant k = ado::Variant::FromI4(static_cast<std::int32_t>(key));
        if (conn_->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey = ?", {k})->GetEndOfFile())
            return std::string("gone");
        std::string text;
        for (_RecordsetPtr rs = conn_->Query(L"SELECT ItemKey, ItemName, Quantity FROM RecipeItem WHERE "
                                             L"RecipeKey = ? ORDER BY RecipeItemKey",
                                             {k});
             !rs->GetEndOfFile(); rs->MoveNext()) {
            long item = 0;
            std::string name;
            double quantity = 0;
            daxLayer::GetField(rs, L"ItemKey", item, 0L);
            daxLayer::GetField(rs, L"ItemName", name, std::string());
            daxLayer::GetField(rs, L"Quantity", quantity, 0.0);
            text += std::to_string(item) + " " + name + " " + std::to_string(quantity) + "; ";
        }
        for (_RecordsetPtr rs = conn_->Query(L"SELECT HACCPKey FROM BaseFoodHACCP WHERE PrimaryKey = ?", {k});
             !rs->GetEndOfFile(); rs->MoveNext()) {
            long point = 0;
            daxLayer::GetField(rs, L"HACCPKey", point, 0L);
            text += "HACCP " + std::to_string(point) + "; ";
        }
        return text;
    };
    const long butter = MakerFoodKey(1001);
    const long flour = MakerFoodKey(20081);
    ASSERT_GT(butter, 0);
    ASSERT_GT(flour, 0);
    const auto nameOf = [&](long key) {
        std::string name;
        _RecordsetPtr rs = conn_->Query(L"SELECT Description FROM BaseFoodName WHERE PrimaryKey = ?",
                                        {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        if (!rs->GetEndOfFile())
            daxLayer::GetField(rs, L"Description", name, std::string());
        return name;
    };
    const auto write = [&](Writer writer, long key) {
        std::string error;
        switch (writer) {
        case Writer::SearchAndReplace: {
            _RecordsetPtr rs =
                conn_->Query(L"SELECT ItemYieldKey FROM RecipeItem WHERE RecipeKey = ? AND ItemKey = ?",
                             {ado::Variant::FromI4(static_cast<std::int32_t>(key)),
                              ado::Variant::FromI4(static_cast<std::int32_t>(butter))});
            long yieldKey = -1;
            if (!rs->GetEndOfFile())
                daxLayer::GetField(rs, L"ItemYieldKey", yieldKey, -1L);
            CReplaceItemInfo find{nameOf(butter), 1001, 1, yieldKey, butter};
            CReplaceItemInfo replacement{nameOf(flour), 20081, 1, yieldKey, flour};
            EXPECT_EQ(
                CPersist::SearchAndReplace(conn_, find, replacement, error, CPersist::kRecipeContainer, 0), 0)
                << error;
            break;
        }
        case Writer::ModifyDatabase: {
            CHACCPInfo point(static_cast<int>(kPoint), "Cool quickly", false, 1);
            EXPECT_EQ(point.RemoveFromDB(conn_, error), 0) << error;
            break;
        }
        case Writer::Import:
            // An import leaves alone a recipe a window holds by its lock: the
            // window's lock is gone here (cleared by a start, or by hand), and
            // the file's dates are those the window loaded.
            conn_->Execute(L"DELETE FROM Locking WHERE PrimaryKey = ?",
                           {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
            EXPECT_TRUE(ImportTextFile(changedFixture, conn_, kImportReplace, true, nullptr));
            break;
        case Writer::AnotherCopy: {
            CBaseFoodInterfaceFactory factory;
            int status = -1;
            std::unique_ptr<CBaseFoodInterface> theirs = factory.AllocAndLoadFromDB(
                CItemKey(static_cast<int>(key), 1, 2), false, conn_, status, nullptr);
            ASSERT_NE(theirs, nullptr);
            theirs->GetFoodlist()->GetFoodlistItem(1)->SetAmountQuantity(20);
            conn_->BeginTrans();
            EXPECT_EQ(theirs->SaveToDB(conn_, error), 0) << error;
            conn_->CommitTrans();
            break;
        }
        case Writer::DeleteByTool:
            conn_->BeginTrans();
            EXPECT_EQ(CPersist::DeleteRecipe(conn_, key, error), 0) << error;
            conn_->CommitTrans();
            break;
        }
    };
    // This program's writers tell its windows; the others cannot.
    const auto inProgram = [](Writer writer) {
        return writer == Writer::SearchAndReplace || writer == Writer::ModifyDatabase ||
               writer == Writer::Import;
    };
    const std::map<Writer, std::string> named = {
        {Writer::SearchAndReplace,
         "Search and Replace ('" + nameOf(flour) + "' in place of '" + nameOf(butter) + "')"},
        {Writer::ModifyDatabase, "Modify Database"},
        {Writer::Import, "an import"},
        {Writer::AnotherCopy, "by " + app_->GetCurrentUserName(conn_) + " with Korvana at "},
        {Writer::DeleteByTool, "was deleted from the database after this window loaded it"},
    };
    const auto contains = [](const std::vector<std::string>& messages, const std::string& part) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(part) != std::string::npos; });
    };

    for (const Writer writer : {Writer::SearchAndReplace, Writer::ModifyDatabase, Writer::Import,
                                Writer::AnotherCopy, Writer::DeleteByTool}) {
        for (const bool edited : {false, true}) {
            for (const SavePath path : {SavePath::Save, SavePath::SaveAs, SavePath::CloseYes}) {
                SCOPED_TRACE("writer " + std::to_string(static_cast<int>(writer)) +
                             (edited ? ", edited" : ", unchanged") + ", path " +
                             std::to_string(static_cast<int>(path)));
                recipeKey_ = StoreFixtureRecipes(L"Apple butter");
                ASSERT_GT(recipeKey_, 0);
                const ado::Variant key = ado::Variant::FromI4(static_cast<std::int32_t>(recipeKey_));
                conn_->Execute(
                    L"INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (" +
                        std::to_wstring(kPoint) + L", FALSE, 1, 0)",
                    nullptr, 0);
                conn_->Execute(L"INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (-1, " +
                                   std::to_wstring(kPoint) + L")",
                               nullptr, 0);
                conn_->Execute(L"INSERT INTO BaseFoodHACCP (PrimaryKey, HACCPKey) VALUES (?, " +
                                   std::to_wstring(kPoint) + L")",
                               {key});
                CBaseFoodDocument* document =
                    app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipeKey_), 1, 2));
                ASSERT_NE(document, nullptr);
                if (edited) {
                    document->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(3);
                    document->SetModifiedFlag(true);
                }
                const std::string before = stored(recipeKey_);
                env_->messages.clear();
                env_->messageAnswer = mfc::IDNO; // keep the window's edits when asked
                // No writer, nor the window's save after it, changes a shipped food.
                const auto shipped = korvana::test::ShippedRows(conn_);
                write(writer, recipeKey_);
                // As the writer's command does when it is done.
                app_->BringDocumentsUpToDate();
                const std::string theirs = stored(recipeKey_);
                ASSERT_NE(theirs, before);
                const std::vector<std::string> told = env_->messages;
                SYSTEMTIME stamp{};
                {
                    std::string name;
                    std::string error;
                    CPersist::GetBaseFoodModifyDate(conn_, recipeKey_, stamp, name, error);
                }
                const SYSTEMTIME shown = document->GetBaseFood()->GetModifyDate(false);
                const bool reloaded = shown.wYear == stamp.wYear && shown.wMonth == stamp.wMonth &&
                                      shown.wDay == stamp.wDay && shown.wHour == stamp.wHour &&
                                      shown.wMinute == stamp.wMinute && shown.wSecond == stamp.wSecond &&
                                      shown.wMilliseconds == stamp.wMilliseconds;
                EXPECT_EQ(reloaded, inProgram(writer) && !edited);
                if (inProgram(writer) && !edited) {
                    // Reloaded without a word, and shows what is stored.
                    EXPECT_TRUE(told.empty()) << told.front();
                    EXPECT_FALSE(document->IsModified());
                } else if (inProgram(writer)) {
                    ASSERT_EQ(told.size(), 1u);
                    EXPECT_EQ(told.front().find(named.at(writer)), 0u) << told.front();
                    if (writer == Writer::SearchAndReplace && path == SavePath::Save)
                        SaveMessageShot(told.front(), mfc::MB_YESNO | mfc::MB_ICONQUESTION,
                                        QStringLiteral("changed-behind-window"));
                    EXPECT_NE(told.front().find(" changed the recipe \"Apple butter\""), std::string::npos);
                    EXPECT_TRUE(document->IsModified());
                } else {
                    EXPECT_TRUE(told.empty()) << told.front();
                }
                const bool stale = !(inProgram(writer) && !edited);

                env_->messages.clear();
                AnswerDialogs("Saved over", "Apple butter, kept");
                bool open = true;
                switch (path) {
                case SavePath::Save:
                    document->OnFileSave();
                    break;
                case SavePath::SaveAs:
                    document->OnFileSaveAs();
                    break;
                case SavePath::CloseYes:
                    env_->messageAnswer = mfc::IDYES;
                    open = !CloseWindow(document);
                    env_->messageAnswer = mfc::IDNO;
                    break;
                }
                // What the writer stored stands.
                EXPECT_EQ(stored(recipeKey_), theirs);
                EXPECT_EQ(korvana::test::ShippedRowsChanged(shipped, korvana::test::ShippedRows(conn_)), "");
                // A window whose recipe is gone offers to store it again:
                // answered Yes as the close is, it stores what it shows
                // under a new key, and closes.
                const bool storedAgain = writer == Writer::DeleteByTool && path == SavePath::CloseYes;
                if (storedAgain) {
                    EXPECT_TRUE(contains(env_->messages, named.at(writer)))
                        << testing::PrintToString(env_->messages);
                    EXPECT_FALSE(open);
                    const long again = QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 "
                                                 L"AND Description = 'Apple butter'");
                    ASSERT_GT(again, 0);
                    EXPECT_NE(again, recipeKey_);
                    _RecordsetPtr rs = conn_->Query(L"SELECT Quantity FROM RecipeItem WHERE RecipeKey = ? "
                                                    L"AND ItemName = 'Apples, raw, with skin'",
                                                    {ado::Variant::FromI4(static_cast<std::int32_t>(again))});
                    ASSERT_FALSE(rs->GetEndOfFile());
                    double first = 0;
                    daxLayer::GetField(rs, L"Quantity", first, 0.0);
                    EXPECT_DOUBLE_EQ(first, edited ? 3 : 2);
                    std::string error;
                    conn_->BeginTrans();
                    EXPECT_EQ(CPersist::DeleteRecipe(conn_, again, error), 0) << error;
                    conn_->CommitTrans();
                }
                const bool refusedSave = stale && !storedAgain &&
                                         (path == SavePath::Save || (path == SavePath::CloseYes && edited));
                if (refusedSave) {
                    EXPECT_TRUE(contains(env_->messages, named.at(writer)))
                        << testing::PrintToString(env_->messages);
                    EXPECT_TRUE(contains(env_->messages, "nothing was written"));
                    if (edited && path == SavePath::Save && !env_->messages.empty())
                        SaveMessageShot(
                            env_->messages.back(), mfc::MB_ICONWARNING,
                            QStringLiteral("stale-save-refused-%1").arg(static_cast<int>(writer)));
                    EXPECT_TRUE(open);
                    EXPECT_EQ(document->IsModified(), edited);
                }
                if (path == SavePath::SaveAs) {
                    // The window's own content went under the new name.
                    const long kept = QueryLong(
                        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Description = 'Apple butter, kept'");
                    ASSERT_GT(kept, 0);
                    _RecordsetPtr rs = conn_->Query(L"SELECT Quantity FROM RecipeItem WHERE RecipeKey = ? "
                                                    L"AND ItemName = 'Apples, raw, with skin'",
                                                    {ado::Variant::FromI4(static_cast<std::int32_t>(kept))});
                    ASSERT_FALSE(rs->GetEndOfFile());
                    double first = 0;
                    daxLayer::GetField(rs, L"Quantity", first, 0.0);
                    EXPECT_DOUBLE_EQ(first, edited ? 3 : 2);
                    std::string error;
                    conn_->BeginTrans();
                    EXPECT_EQ(CPersist::DeleteRecipe(conn_, kept, error), 0) << error;
                    conn_->CommitTrans();
                }
                if (open) {
                    EXPECT_TRUE(CloseWindow(document));
                }
                conn_->Execute(L"DELETE FROM BaseFoodHACCP WHERE HACCPKey = " + std::to_wstring(kPoint),
                               nullptr, 0);
                conn_->Execute(L"DELETE FROM URecipeHACCPTree WHERE ChildKey = " + std::to_wstring(kPoint),
                               nullptr, 0);
                conn_->Execute(L"DELETE FROM URecipeHACCPInfo WHERE HACCPKey = " + std::to_wstring(kPoint),
                               nullptr, 0);
                ASSERT_TRUE(OpenDocuments().empty());
            }
        }
    }

    // Asked, the user may rather see the recipe as stored: the window's
    // edits go, and it then saves over nothing.
    recipeKey_ = StoreFixtureRecipes(L"Apple butter");
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipeKey_), 1, 2));
    ASSERT_NE(document, nullptr);
    document->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(3);
    document->SetModifiedFlag(true);
    env_->messages.clear();
    env_->messageAnswer = mfc::IDYES;
    write(Writer::SearchAndReplace, recipeKey_);
    app_->BringDocumentsUpToDate();
    env_->messageAnswer = mfc::IDNO;
    EXPECT_EQ(env_->messages.size(), 1u);
    EXPECT_FALSE(document->IsModified());
    CFoodlist* shown = document->GetBaseFood()->GetFoodlist();
    ASSERT_NE(shown, nullptr);
    std::vector<long> shownKeys;
    for (int i = 0; i < shown->GetFoodlistItemCount(); ++i)
        shownKeys.push_back(shown->GetFoodlistItem(i)->GetKey());
    EXPECT_EQ(std::count(shownKeys.begin(), shownKeys.end(), flour), 2) << testing::PrintToString(shownKeys);
    EXPECT_EQ(std::count(shownKeys.begin(), shownKeys.end(), butter), 0);
    const std::string replaced = stored(recipeKey_);
    AnswerDialogs("After reload");
    env_->messages.clear();
    document->OnFileSave();
    EXPECT_EQ(env_->messages, std::vector<std::string>{"Recipe saved successfully."});
    EXPECT_EQ(stored(recipeKey_), replaced);
    EXPECT_TRUE(CloseWindow(document));
}

// A recipe window shows its sub-recipes as they are stored, at every depth,
// whichever writer changed them: this program's Search and Replace, a save
// of the sub-recipe in its own window and an import bring the window up to
// date at once, another copy's save at the window's next save. Edits of the
// window's own rows stay, and its save stores them and says so.
TEST_P(DocumentSaving, ARecipeWindowShowsItsSubRecipesAsStoredAtEveryDepth)
{
    enum class Writer
    {
        SearchAndReplace,
        OwnWindowSave,
        Import,
        AnotherCopy,
    };
    CBaseFoodInterfaceFactory factory;
    const auto load = [&](long key, int type) {
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(key), 1, type), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    };
    // Honey: the sugar's data under a name of its own, a user's ingredient.
    const long sugar = MakerFoodKey(19335);
    ASSERT_GT(sugar, 0);
    {
        std::unique_ptr<CBaseFoodInterface> honey = load(sugar, 1);
        ASSERT_NE(honey, nullptr);
        honey->SetKey(-1);
        honey->SetName("Honey");
        honey->SetUlvoCode(0);
        honey->SetUSDACode(0);
        std::string error;
        conn_->BeginTrans();
        ASSERT_EQ(honey->SaveToDB(conn_, error), 0) << error;
        conn_->CommitTrans();
    }
    const long honey =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND Description = 'Honey'");
    ASSERT_GT(honey, 0);
    const long apples = MakerFoodKey(9003);
    ASSERT_GT(apples, 0);
    const std::string fixturePath = korvana::test::SourcePath("/tests/fixtures/exchange/breakfast-box.txt");
    const std::string fixture = [&] {
        QFile file(QString::fromStdString(fixturePath));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }();
    const auto recipeKey = [&](const std::wstring& name) {
        return QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = '" +
                         name + L"'");
    };
    // The foods a recipe holds at every depth with their amounts.
    const std::function<std::string(CBaseFoodInterface&)> tree = [&](CBaseFoodInterface& food) {
        std::string text;
        if (CFoodlist* list = food.GetFoodlist()) {
            for (int i = 0; i < list->GetFoodlistItemCount(); ++i) {
                CFoodlistItem* item = list->GetFoodlistItem(i);
                text += item->GetName() + " " + std::to_string(item->GetAmountQuantity().GetValue()) + " (" +
                        (item->GetFood() != nullptr ? tree(*item->GetFood()) : std::string("no data")) +
                        "); ";
            }
        }
        return text;
    };
    const auto statement = [](CBaseFoodInterface& food) {
        std::string text;
        food.GetIngredientStatementText(text, 1, false, true, false, false);
        return text;
    };
    const auto replaceRow = [&](const std::string& row, const std::string& by) {
        std::string text = fixture;
        const std::size_t at = text.find(row);
        EXPECT_NE(at, std::string::npos) << row;
        if (at != std::string::npos)
            text.replace(at, row.size(), by);
        return WriteFile("changed.txt", text);
    };

    for (const Writer writer :
         {Writer::SearchAndReplace, Writer::OwnWindowSave, Writer::Import, Writer::AnotherCopy}) {
        for (const int depth : {1, 2}) {
            for (const bool edited : {false, true}) {
                SCOPED_TRACE("writer " + std::to_string(static_cast<int>(writer)) + ", depth " +
                             std::to_string(depth) + (edited ? ", edited" : ", unchanged"));
                // The three recipes as the fixture has them.
                for (const wchar_t* name : {L"Breakfast Box", L"Fruit Yogurt Cup", L"Granola Bar"}) {
                    if (const long key = recipeKey(name); key > 0) {
                        std::string error;
                        conn_->BeginTrans();
                        EXPECT_EQ(CPersist::DeleteRecipe(conn_, key, error), 0) << error;
                        conn_->CommitTrans();
                    }
                }
                std::vector<std::string> importLog;
                ASSERT_TRUE(
                    ImportTextFile(fixturePath, conn_, kImportReplace, true, nullptr, nullptr, &importLog))
                    << testing::PrintToString(importLog);
                const long box = recipeKey(L"Breakfast Box");
                const long cup = recipeKey(L"Fruit Yogurt Cup");
                const long bar = recipeKey(L"Granola Bar");
                ASSERT_GT(box, 0);
                ASSERT_GT(cup, 0);
                ASSERT_GT(bar, 0);
                CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(box), 1, 2));
                ASSERT_NE(document, nullptr);
                CBaseFoodInterface& shown = *document->GetBaseFood();
                ASSERT_NE(tree(shown).find("Honey "), std::string::npos) << tree(shown);
                ASSERT_NE(statement(shown).find("Honey"), std::string::npos) << statement(shown);
                // The window's own edit: more water.
                if (edited) {
                    shown.GetFoodlist()->GetFoodlistItem(1)->SetAmountQuantity(150);
                    document->SetModifiedFlag(true);
                }
                const std::string before = tree(shown);
                const long changed = depth == 1 ? cup : bar;
                env_->messages.clear();
                switch (writer) {
                case Writer::SearchAndReplace: {
                    const long food = depth == 1 ? apples : honey;
                    _RecordsetPtr rs =
                        conn_->Query(L"SELECT ItemYieldKey, ItemName, ItemUlvoCode FROM RecipeItem WHERE "
                                     L"RecipeKey = ? AND ItemKey = ?",
                                     {ado::Variant::FromI4(static_cast<std::int32_t>(changed)),
                                      ado::Variant::FromI4(static_cast<std::int32_t>(food))});
                    ASSERT_FALSE(rs->GetEndOfFile());
                    long yieldKey = -1;
                    long code = 0;
                    std::string name;
                    daxLayer::GetField(rs, L"ItemYieldKey", yieldKey, -1L);
                    daxLayer::GetField(rs, L"ItemName", name, std::string());
                    daxLayer::GetField(rs, L"ItemUlvoCode", code, 0L);
                    CReplaceItemInfo find{name, code, 1, yieldKey, food};
                    CReplaceItemInfo replacement{"Sugars, granulated", 19335, 1, yieldKey, sugar};
                    std::string error;
                    EXPECT_EQ(CPersist::SearchAndReplace(conn_, find, replacement, error,
                                                         CPersist::kRecipeContainer, 0),
                              0)
                        << error;
                    app_->BringDocumentsUpToDate();
                    break;
                }
                case Writer::OwnWindowSave: {
                    CBaseFoodDocument* own =
                        app_->OpenDocumentByKey(CItemKey(static_cast<int>(changed), 1, 2));
                    ASSERT_NE(own, nullptr);
                    own->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(3);
                    own->SetModifiedFlag(true);
                    AnswerDialogs("Three");
                    EXPECT_TRUE(own->SaveItem());
                    EXPECT_TRUE(CloseWindow(own));
                    break;
                }
                case Writer::Import:
                    EXPECT_TRUE(ImportTextFile(
                        depth == 1
                            ? replaceRow("Fruit Yogurt Cup,FY1,|Apples, raw, with skin|,,9003,,1,cup slices,",
                                         "Fruit Yogurt Cup,FY1,|Apples, raw, with skin|,,9003,,3,cup slices,")
                            : replaceRow("Granola Bar,GB1,Honey,,,,4,tsp,",
                                         "Granola Bar,GB1,Honey,,,,9,tsp,"),
                        conn_, kImportReplace, true, nullptr));
                    app_->BringDocumentsUpToDate();
                    break;
                case Writer::AnotherCopy: {
                    std::unique_ptr<CBaseFoodInterface> theirs = load(changed, 2);
                    ASSERT_NE(theirs, nullptr);
                    theirs->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(3);
                    std::string error;
                    conn_->BeginTrans();
                    EXPECT_EQ(theirs->SaveToDB(conn_, error), 0) << error;
                    conn_->CommitTrans();
                    // Nothing tells this program: its window learns of the
                    // change at its next save.
                    app_->BringDocumentsUpToDate();
                    EXPECT_EQ(tree(shown), before);
                    AnswerDialogs("Saved with the other copy's change");
                    env_->messages.clear();
                    EXPECT_TRUE(document->SaveItem());
                    EXPECT_EQ(env_->messages, std::vector<std::string>{"Recipe saved successfully."});
                    break;
                }
                }
                // No question: nothing of the window's is lost.
                EXPECT_TRUE(std::none_of(
                    env_->messages.begin(), env_->messages.end(),
                    [](const std::string& m) { return m.find("changed the") != std::string::npos; }))
                    << testing::PrintToString(env_->messages);
                std::unique_ptr<CBaseFoodInterface> stored = load(box, 2);
                ASSERT_NE(stored, nullptr);
                if (edited && writer != Writer::AnotherCopy)
                    stored->GetFoodlist()->GetFoodlistItem(1)->SetAmountQuantity(150);
                EXPECT_NE(tree(shown), before) << "the change reached the window";
                EXPECT_EQ(tree(shown), tree(*stored));
                EXPECT_EQ(statement(shown), statement(*stored));
                if (writer == Writer::SearchAndReplace && depth == 2) {
                    EXPECT_EQ(statement(shown).find("Honey"), std::string::npos) << statement(shown);
                    EXPECT_NE(statement(shown).find("Sugars"), std::string::npos) << statement(shown);
                }
                EXPECT_EQ(document->IsModified(), edited && writer != Writer::AnotherCopy);
                // The window's own edit is what its save stores.
                if (edited && writer != Writer::AnotherCopy) {
                    AnswerDialogs("More water");
                    env_->messages.clear();
                    EXPECT_TRUE(document->SaveItem());
                    EXPECT_EQ(env_->messages, std::vector<std::string>{"Recipe saved successfully."});
                    std::unique_ptr<CBaseFoodInterface> saved = load(box, 2);
                    ASSERT_NE(saved, nullptr);
                    EXPECT_EQ(tree(*saved), tree(shown));
                }
                env_->messageAnswer = mfc::IDNO;
                EXPECT_TRUE(CloseWindow(document));
                ASSERT_TRUE(OpenDocuments().empty());
            }
        }
    }
}

// Database > Delete of a food that an open recipe window shows but has not
// stored (added and not saved) is refused and names the window: deleted, the
// window would go on showing its data, and its save would store a row of a
// food no longer there under "Item Undefined". Once the window is closed the
// food deletes.
TEST_P(DocumentSaving, DeleteRefusesAFoodAnOpenWindowShowsAndHasNotStored)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> sugar = factory.AllocAndLoadFromDB(
        CItemKey(static_cast<int>(MakerFoodKey(19335)), 1, 1), false, conn_, status, nullptr);
    ASSERT_NE(sugar, nullptr) << factory.GetErrorText();
    sugar->SetKey(-1);
    sugar->SetName("Cane sugar");
    sugar->SetUlvoCode(0);
    sugar->SetUSDACode(0);
    std::string error;
    conn_->BeginTrans();
    ASSERT_EQ(sugar->SaveToDB(conn_, error), 0) << error;
    conn_->CommitTrans();
    const long cane =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND Description = 'Cane sugar'");
    ASSERT_GT(cane, 0);
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(static_cast<int>(cane), 1, 1), false, conn_, status, nullptr);
    ASSERT_NE(food, nullptr) << factory.GetErrorText();
    CFoodlist* list = document->GetBaseFood()->GetFoodlist();
    std::unique_ptr<CFoodlistItem> item = list->CreateFoodlistItem(std::move(food));
    ASSERT_NE(item, nullptr);
    item->SetAmount(CMeasuredQuantity(40, 8));
    ASSERT_TRUE(list->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    document->SetModifiedFlag(true);

    // Database > Delete > Ingredient: the food chosen, Delete, Yes.
    const auto deleteCane = [&] {
        bool listed = false;
        env_->messages.clear();
        env_->messageAnswer = mfc::IDYES;
        env_->dialogAction = [&](mfc::CDialog& shown) {
            auto* dialog = dynamic_cast<CDeleteDocumentDlg*>(&shown);
            ASSERT_NE(dialog, nullptr) << shown.windowTitle().toStdString();
            CSelectBaseFoodTreeReportControl* tree = dialog->GetTreeControl();
            tree->GetSelectedRows()->Clear();
            for (int i = 0; i < tree->GetRowCount(); ++i) {
                CXTPReportRow* row = tree->GetRows()->GetAt(i);
                const CUlvoTreeItemData* data = tree->GetRowItemData(row);
                if (data != nullptr && data->GetKey() == cane) {
                    tree->GetSelectedRows()->Add(row);
                    listed = true;
                }
            }
            dialog->OnOK();
            dialog->OnCancel();
        };
        RunDeleteDocumentDialog(kKindIngredient, nullptr);
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        EXPECT_TRUE(listed);
        return QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                         std::to_wstring(cane));
    };
    EXPECT_EQ(deleteCane(), 1) << "a food the open window shows stays";
    EXPECT_EQ(env_->messages,
              (std::vector<std::string>{
                  "This will permanently remove the items from the database.\nAre you sure you want to "
                  "delete these items?",
                  "The item \"Cane sugar\" is shown in the open window of the recipe \"Apple butter\".\n\n"
                  "Remove it there, or close that window, before deleting it."}));
    ASSERT_TRUE(list->GetFoodlistItem(list->GetFoodlistItemCount() - 1)->HasData());

    // Another copy deletes it behind the window: the window's save is
    // refused by name rather than storing an undefined item as saved.
    {
        const long before = QueryLong(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = " +
                                      std::to_wstring(document->GetBaseFood()->GetKey()));
        ASSERT_EQ(CPersist::DeleteIngredient(conn_, cane, error), 0) << error;
        env_->messages.clear();
        EXPECT_FALSE(document->SaveItem());
        ASSERT_EQ(env_->messages.size(), 1u) << testing::PrintToString(env_->messages);
        EXPECT_EQ(
            env_->messages[0].rfind("\"Apple butter\" was not saved: it holds \"Cane sugar\", which is no "
                                    "longer in the database",
                                    0),
            0u)
            << env_->messages[0];
        EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = " +
                            std::to_wstring(document->GetBaseFood()->GetKey())),
                  before);
        EXPECT_TRUE(document->IsModified()) << "the window's edits are kept";
    }

    env_->messageAnswer = mfc::IDNO;
    ASSERT_TRUE(CloseWindow(document));
    ASSERT_TRUE(OpenDocuments().empty());
}

// Save is offered for a changed document, and for a read-only one, whose
// Save says why it does not save (with Save As as the way out) rather than
// nothing.
TEST_P(DocumentSaving, SaveIsOfferedForAChangedDocumentAndAReadOnlyOneSaysWhyItDoesNotSave)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    struct Case
    {
        bool modified;
        bool readOnly;
        bool save;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, true},
                         Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.modified << c.readOnly);
        document->SetModifiedFlag(c.modified);
        document->SetReadOnly(c.readOnly);
        mfc::CCmdUI save(ID_FILE_SAVE);
        mfc::CCmdUI saveAs(ID_FILE_SAVE_AS);
        mfc::UpdateCommandUI(app_->GetMainWindow(), save);
        mfc::UpdateCommandUI(app_->GetMainWindow(), saveAs);
        EXPECT_EQ(save.IsEnabled(), c.save);
        EXPECT_TRUE(saveAs.IsEnabled());
        if (c.readOnly) {
            env_->messages.clear();
            mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
            EXPECT_EQ(env_->messages, std::vector<std::string>{
                                          "This item was opened read-only, and cannot be changed as you do "
                                          "not have sufficient access permissions.\nYou can save the record "
                                          "to a different name by using Save As."});
        }
    }
    document->SetReadOnly(false);
    document->SetModifiedFlag(false);
}

TEST_P(DocumentSaving, GroupsTheUserMayNotWriteComeOffTheItemAndNoWritableGroupRefusesTheSave)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    app_->GetPreferences()->ShowAuditTrail = 0;
    // Two security groups: one without a permission row (the default level
    // applies), one the user's roles may only read.
    for (const auto& [key, name] :
         std::vector<std::pair<int, std::wstring>>{{900100, L"Open to all"}, {900101, L"Read only here"}}) {
        conn_->Execute(
            L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (?, ?, ?, ?)",
            {ado::Variant::FromI4(key), ado::Variant::FromString(name), ado::Variant::FromBool(false),
             ado::Variant::FromI2(4)});
    }
    conn_->Execute(
        L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (?, ?, ?)",
        {ado::Variant::FromI4(900101), ado::Variant::FromString(L"readers"), ado::Variant::FromI4(1)});
    vdk::ClearPrimaryBasefoodGroup(true);
    struct Case
    {
        int defaultLevel;
        std::vector<int> groups;
        bool saved;
        std::vector<int> stored;
    };
    const Case cases[] = {
        // Full access by default: the read-only group comes off, the other stays.
        {2, {900100, 900101}, true, {900100}},
        // Read-only by default: no group is left that the user may write, and
        // the stored groups stay as the first save left them.
        {1, {900101}, false, {900100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultLevel);
        conn_->Execute(L"DELETE FROM USecurity");
        conn_->Execute(
            L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
            {ado::Variant::FromBool(true), ado::Variant::FromI2(static_cast<std::int16_t>(c.defaultLevel))});
        CLongVector groups;
        for (const int key : c.groups)
            groups.Add(key);
        document->GetBaseFood()->SetGroups(groups);
        document->SetModifiedFlag(true);
        env_->messages.clear();
        env_->errors.clear();
        EXPECT_EQ(document->SaveItem(), c.saved);
        if (c.saved) {
            ASSERT_EQ(env_->messages.size(), 2u);
            EXPECT_EQ(env_->messages.front(),
                      "This item belongs to one or more groups that you do not have security permissions to "
                      "access.  \n\nThe following groups were removed from the item:\nRead only here\n");
        } else {
            ASSERT_EQ(env_->errors.size(), 1u);
            EXPECT_EQ(env_->errors.front().headline, "Failed to ValidateSecurityGroups");
            EXPECT_NE(env_->errors.front().details.find("will not allow the document to save"),
                      std::string::npos)
                << env_->errors.front().details;
            EXPECT_TRUE(document->IsModified());
        }
        for (const int key : {900100, 900101}) {
            const bool expected = std::find(c.stored.begin(), c.stored.end(), key) != c.stored.end();
            EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodGroup WHERE PrimaryKey = " +
                                std::to_wstring(recipeKey_) + L" AND GroupKey = " + std::to_wstring(key)),
                      expected ? 1 : 0)
                << key;
        }
    }
    conn_->Execute(L"DELETE FROM USecurity");
    vdk::ClearPrimaryBasefoodGroup(true);
}

// A shipped food given a name and a protein value of the user's own and
// saved: neither is stored, the words after the save name both (they named
// only the measures), and the window's title and the food show the stored
// name again (the title kept the typed one).
TEST_P(DocumentSaving, ASavedShippedFoodSaysItKeptItsNameAndValuesAndShowsThem)
{
    constexpr int kProteinKey = 1;
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(butter, 0);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
    ASSERT_NE(document, nullptr);
    CBaseFoodInterface* food = document->GetBaseFood();
    const std::string name = food->GetName();
    CNutrientFormatOption request(100, 8, CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    const double protein = food->GetNutrientValue(kProteinKey, request);
    ASSERT_GE(protein, 0);
    food->SetName("Butter of my own");
    ASSERT_TRUE(food->SetNutrientValue(kProteinKey, protein + 7));
    document->SetModifiedFlag(true);
    env_->messageAnswer = mfc::IDYES;
    env_->messages.clear();
    EXPECT_TRUE(document->SaveItem());
    const std::string said = ::testing::PrintToString(env_->messages);
    EXPECT_NE(said.find("its name stays as shipped (\\\"Butter of my own\\\" was not stored)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("its nutrient values stay as shipped"), std::string::npos) << said;
    EXPECT_EQ(food->GetName(), name);
    CNutrientFormatOption again(100, 8, CNutrientFormatOption::kPlain,
                                CNutrientFormatOption::kStoredElseComputed);
    EXPECT_DOUBLE_EQ(food->GetNutrientValue(kProteinKey, again), protein);
    EXPECT_EQ(FrameOf(document)->windowTitle(),
              QStringLiteral("Ingredient: ") + QString::fromStdString(name));
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                        std::to_wstring(butter) + L" AND Description = 'Butter of my own'"),
              0);
}

TEST_P(DocumentSaving, AMakerItemIsSavedOnlyWhenTheUserSaysSoAndSaveToFileWritesTheExchangeFile)
{
    const long butter = MakerFoodKey(1001);
    ASSERT_GT(butter, 0);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
    ASSERT_NE(document, nullptr);
    document->GetBaseFood()->SetUserCode("BUT1");
    document->SetModifiedFlag(true);
    env_->messageAnswer = mfc::IDNO;
    env_->messages.clear();
    EXPECT_FALSE(document->SaveItem());
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_EQ(
        env_->messages.front(),
        "This item is maintained and updated by Ulvo Research: its name, nutrient values, allergens and "
        "shipped measures stay as the release has them, and changes to them are discarded.\n\n"
        "What you add to it (e.g. User Code, Cost, Ingredient Statement, Notes, measures of your own) will "
        "be saved.\n\nDo you want to proceed with the save?");
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                        std::to_wstring(butter) + L" AND UlvoCode = 1001"),
              1);
    EXPECT_TRUE(document->IsModified());

    // Save to File: the suggested name, the file written, the document saved.
    const std::string path = env_->Path("butter.qvx");
    std::string suggested;
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        suggested = dialog.GetDefaultExt();
        shown.selectFile(QString::fromStdString(path));
        return mfc::IDOK;
    });
    env_->messageAnswer = mfc::IDOK;
    env_->messages.clear();
    const auto tables = SnapshotTables(conn_);
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE_TO_FILE);
    SetFileDialogRunner({});
    EXPECT_EQ(suggested, "qvx");
    // One message, which says where the item went; the database is as it was.
    EXPECT_EQ(env_->messages, (std::vector<std::string>{"Ingredient saved to the file " + path +
                                                        ". The database was not changed."}));
    EXPECT_TRUE(tables == SnapshotTables(conn_));
    QFile written(QString::fromStdString(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Butter, salted"));
    EXPECT_FALSE(document->IsModified());
}

// Every entry of the menu and its submenus, each submenu filled as it opens.
// A submenu that fills itself as it opens may rebuild its siblings meanwhile
// (the events it lets run delete what they replace): what is gone is skipped.
std::vector<QString> MenuTexts(QMenu* menu)
{
    std::vector<QString> texts;
    const QPointer<QMenu> guard(menu);
    emit menu->aboutToShow();
    QApplication::processEvents();
    if (guard.isNull())
        return texts;
    std::vector<QPointer<QAction>> actions;
    for (QAction* action : menu->actions())
        actions.emplace_back(action);
    for (const QPointer<QAction>& action : actions) {
        if (action.isNull())
            continue;
        const QString text = action->text();
        texts.push_back(text);
        if (action->menu() != nullptr) {
            for (const QString& inner : MenuTexts(action->menu()))
                texts.push_back(text + " > " + inner);
        }
    }
    return texts;
}

// A window folder's command target: handles Import, which needs the database.
class CImportTarget : public mfc::CCmdTarget
{
public:
    CImportTarget()
    {
        BeginMessageMap();
        OnCommand(shell::ID_IMPORT, [this] { ++runs; });
    }
    int runs = 0;
};

TEST_P(DocumentSaving, AWebCommandWithNoBrowserToOpenItsPageSaysSoAndNamesThePage)
{
    // With a browser the page opens there and nothing is said; this checks
    // the machine without one: for the test's span no program is found that
    // could open a page (an opener is looked for on the PATH, or named by
    // BROWSER), whatever the machine has installed.
    const struct NoBrowser
    {
        QByteArray path = qgetenv("PATH");
        QByteArray browser = qgetenv("BROWSER");
        bool hadBrowser = qEnvironmentVariableIsSet("BROWSER");
        QTemporaryDir empty;
        NoBrowser()
        {
            qputenv("PATH", QFile::encodeName(empty.path()));
            qunsetenv("BROWSER");
        }
        ~NoBrowser()
        {
            qputenv("PATH", path);
            if (hadBrowser)
                qputenv("BROWSER", browser);
        }
    } noBrowser;
    ASSERT_TRUE(noBrowser.empty.isValid());
    ASSERT_TRUE(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty());
    const struct
    {
        int id;
        const char* address;
    } cases[] = {
        {shell::ID_VISIT_WEBSITE, "https://www.ulvoresearch.com/"},
        {shell::ID_CHECK_FOR_UPDATES, "https://www.ulvoresearch.com/korvana/updates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        env_->messages.clear();
        mfc::RouteCommand(app_->GetMainWindow(), c.id);
        ASSERT_EQ(env_->messages.size(), 1u);
        EXPECT_NE(env_->messages.front().find("could not reach the web"), std::string::npos)
            << env_->messages.front();
        EXPECT_NE(env_->messages.front().find(c.address), std::string::npos) << env_->messages.front();
    }
    env_->messages.clear();
}

TEST_P(DocumentSaving, CommandsFollowTheConnectionAndTheAdvancedLabelsSetting)
{
    auto target = std::make_unique<CImportTarget>();
    CImportTarget* import = target.get();
    app_->AddCommandTarget(std::move(target));
    struct Case
    {
        int id;
        bool connected;
        bool disconnected;
    };
    const Case cases[] = {
        {shell::ID_NEW_RECIPE, true, false},
        {shell::ID_NEW_INGREDIENT, true, false},
        {shell::ID_OPEN_FROM_FILE, true, false},
        {shell::ID_IMPORT, true, false},
        {ID_ADVANCED_LABELS_MODE, true, false},
        {shell::ID_EXPORT_ALL, false, false}, // nobody handles it here
        {shell::ID_CLOSE_ALL, false, false},  // no document
        {shell::ID_APP_EXIT, true, true},
        {shell::ID_APP_ABOUT, true, true},
        {shell::ID_HELP_TOPICS, true, true},
        {shell::ID_VISIT_WEBSITE, true, true},
        {ID_FILE_SAVE, false, false}, // no document
    };
    for (const int connected : {1, 0}) {
        app_->SetConnected(connected);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.id << (connected != 0 ? " connected" : " not connected"));
            mfc::CCmdUI ui(c.id);
            mfc::UpdateCommandUI(app_->GetMainWindow(), ui);
            EXPECT_EQ(ui.IsEnabled(), connected != 0 ? c.connected : c.disconnected);
        }
        // A command greyed for want of the database does not run either.
        import->runs = 0;
        mfc::RouteCommand(app_->GetMainWindow(), shell::ID_IMPORT);
        EXPECT_EQ(import->runs, connected);
    }
    app_->SetConnected(1);
    // With a window open, Close All is offered; once it is closed, no more.
    {
        const long key = StoreFixtureRecipes(L"Apple butter");
        CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
        ASSERT_NE(document, nullptr);
        for (const bool open : {true, false}) {
            mfc::CCmdUI ui(shell::ID_CLOSE_ALL);
            mfc::UpdateCommandUI(app_->GetMainWindow(), ui);
            EXPECT_EQ(ui.IsEnabled(), open);
            if (open) {
                EXPECT_TRUE(CloseWindow(document));
            }
        }
    }

    // Advanced Labels mode: the setting decides whether New, Open and Delete offer labels.
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    auto entries = [frame] {
        std::vector<QString> all;
        // A menu that fills itself as it opens may rebuild the menu bar.
        std::vector<QPointer<QAction>> tops;
        for (QAction* top : frame->menuBar()->actions())
            tops.emplace_back(top);
        for (const QPointer<QAction>& top : tops) {
            if (!top.isNull() && top->menu() != nullptr) {
                const QString title = top->text();
                for (const QString& text : MenuTexts(top->menu()))
                    all.push_back(title + " > " + text);
            }
        }
        return all;
    };
    const std::vector<QString> labelEntries = {
        QStringLiteral("&File > &New > Advanced &Labels...\tCtrl+Shift+L"),
        QStringLiteral("&File > &Open > Advanced &Labels...\tCtrl+L"),
        QStringLiteral("&Database > &Delete > Advanced &Labels...")};
    CPreferences& preferences = *app_->GetPreferences();
    const int saved = preferences.ShowAdvancedLabel;
    preferences.ShowAdvancedLabel = 1;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        mfc::RouteCommand(frame, ID_ADVANCED_LABELS_MODE);
        EXPECT_EQ(preferences.ShowAdvancedLabel, on ? 1 : 0);
        mfc::CCmdUI mode(ID_ADVANCED_LABELS_MODE);
        mfc::UpdateCommandUI(frame, mode);
        EXPECT_EQ(mode.GetCheck(), on ? 1 : 0);
        const std::vector<QString> shown = entries();
        for (const QString& entry : labelEntries) {
            EXPECT_EQ(std::count(shown.begin(), shown.end(), entry), on ? 1 : 0) << entry.toStdString();
        }
    }
    preferences.ShowAdvancedLabel = saved;
}

TEST_P(DocumentSaving, EditRecipeOpensOnThePageLastLeftAndCancelChangesNothing)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    std::vector<int> openedOn;
    int endOn = 0;
    bool confirm = false;
    app_->SetEditSheetRunner(
        [&](int dataType, CBaseFoodInterface& item, bool newItem, int pageId, int& position) {
            EXPECT_EQ(dataType, 2);
            EXPECT_FALSE(newItem);
            EXPECT_EQ(pageId, -1);
            openedOn.push_back(position);
            position = endOn;
            item.SetName("Apple butter, edited");
            return confirm;
        });
    // Cancel: the sheet's page is remembered, the recipe is not touched.
    endOn = 3;
    mfc::RouteCommand(app_->GetMainWindow(), ID_EDIT_RECIPE);
    EXPECT_EQ(document->GetItemName(), "Apple butter");
    EXPECT_FALSE(document->IsModified());
    // OK: the document takes the edited copy and is marked modified.
    confirm = true;
    endOn = 1;
    mfc::RouteCommand(app_->GetMainWindow(), ID_EDIT_RECIPE);
    EXPECT_EQ(document->GetItemName(), "Apple butter, edited");
    EXPECT_TRUE(document->IsModified());
    mfc::RouteCommand(app_->GetMainWindow(), ID_EDIT_RECIPE);
    EXPECT_EQ(openedOn, (std::vector<int>{0, 3, 1}));
    app_->SetEditSheetRunner({});
}

TEST_P(DocumentSaving, HelpOpensTheTopicOfTheWindowOrTheContents)
{
    // Help Topics without a window of its own: the contents.
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_HELP_TOPICS);
    help::CHelpWindow* window = help::GetHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetShownTopic(), 0);
    EXPECT_TRUE(window->GetTopicText().startsWith(QStringLiteral("Contents")));
    // F1 in a window: its own topic, naming it.
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    CAuditTrailDialog dialog(*document->GetBaseFood(), app_->GetMainWidget());
    dialog.OnCmdMsg(ID_HELP_CONTEXT, mfc::CmdMsg::Execute, nullptr);
    EXPECT_EQ(help::GetHelpWindow(), window);
    EXPECT_EQ(window->GetShownTopic(), IDD_AUDIT_TRAIL);
    EXPECT_TRUE(window->GetTopicText().startsWith(QStringLiteral("New Audit Entry")));
    // The yield dialogs of the Yields page have topics of their own (F1 in
    // Edit Measures and Yields opened the contents).
    CRecipeEditMeasuresAndYieldsDialog yields(nullptr, app_->GetMainWidget());
    yields.OnCmdMsg(ID_HELP_CONTEXT, mfc::CmdMsg::Execute, nullptr);
    EXPECT_EQ(window->GetShownTopic(), IDD_EDIT_MEASURES_AND_YIELDS);
    EXPECT_TRUE(window->GetTopicText().startsWith(QStringLiteral("Edit Measures and Yields")));
    // A window without a topic of its own gets the contents, saying so.
    window->ShowTopic(987654);
    EXPECT_EQ(window->GetShownTopic(), 0);
    EXPECT_TRUE(window->GetTopicText().contains(QStringLiteral("no help topic of its own")));
    // Every topic names its window, once in the list, and says something about it.
    std::set<std::string> titles;
    for (const help::Topic& topic : help::GetTopics()) {
        EXPECT_FALSE(topic.title.empty()) << topic.contextId;
        EXPECT_TRUE(titles.insert(topic.title).second) << "two topics are called " << topic.title;
        EXPECT_GT(topic.text.size(), 30u) << topic.title;
    }
}

// A new help window opens beside the program's window, whole on the screen.
TEST(HelpWindowPlacement, BesideTheOwnerWhereThereIsRoomAndAlwaysOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize size(700, 500);
    struct Case
    {
        const char* name;
        QRect owner;
        QRect placed;
    };
    const std::vector<Case> cases{
        {"room on the right", QRect(100, 80, 600, 700), QRect(700, 80, 700, 500)},
        {"room on the left only", QRect(800, 80, 700, 700), QRect(100, 80, 700, 500)},
        {"no room: over the side with more", QRect(300, 80, 1000, 900), QRect(900, 80, 700, 500)},
        {"no room, more on the left", QRect(500, 0, 1000, 1000), QRect(0, 0, 700, 500)},
        {"owner low on the screen", QRect(0, 700, 600, 300), QRect(600, 500, 700, 500)},
        {"maximised owner", screen, QRect(900, 0, 700, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = help::PlaceBeside(c.owner, size, screen);
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(screen.contains(placed));
    }
    // A window larger than the screen is cut to it.
    EXPECT_EQ(help::PlaceBeside(QRect(0, 0, 100, 100), QSize(2000, 1200), screen), screen);
}

TEST(InformationDialog, MemoryTexts)
{
    struct Case
    {
        std::uint64_t total;
        std::uint64_t available;
        const char* totalText;
        const char* availableText;
    };
    const Case cases[] = {
        {1024ull << 20, 256ull << 20, "Total Physical Memory: 1024 MBytes",
         "Available Physical Memory: 256.00 MBytes  (25.0 %) "},
        {8192ull << 20, 0, "Total Physical Memory: 8192 MBytes",
         "Available Physical Memory: 0.00 MBytes  (0.0 %) "},
        {3ull << 20, 1ull << 20, "Total Physical Memory: 3 MBytes",
         "Available Physical Memory: 1.00 MBytes  (33.3 %) "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CInformationDialog::TotalMemoryText(static_cast<double>(c.total)), c.totalText);
        EXPECT_EQ(CInformationDialog::AvailableMemoryText(static_cast<double>(c.available),
                                                          static_cast<double>(c.total)),
                  c.availableText);
    }
}

TEST_P(DocumentSaving, InformationShowsTheProgramTheDatabaseAndTheSystem)
{
    std::map<std::string, std::string> shown;
    env_->dialogAction = [&shown](mfc::CDialog& dialog) {
        for (const char* name :
             {"IDC_INFO_PROGRAM_VERSION", "IDC_INFO_STRUCTURE_VERSION", "IDC_INFO_CONTENT_VERSION",
              "IDC_INFO_OPERATING_SYSTEM", "IDC_INFO_TOTAL_MEMORY", "IDC_INFO_AVAILABLE_MEMORY"}) {
            auto* label = Find<QLabel>(&dialog, name);
            ASSERT_NE(label, nullptr) << name;
            shown[name] = label->text().toStdString();
        }
        dialog.OnOK();
    };
    env_->dialogs.clear();
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_INFORMATION);
    EXPECT_EQ(env_->dialogs, std::vector<int>{IDD_INFORMATION});
    EXPECT_EQ(
        std::count(shown["IDC_INFO_PROGRAM_VERSION"].begin(), shown["IDC_INFO_PROGRAM_VERSION"].end(), '.'),
        2);
    EXPECT_EQ(shown["IDC_INFO_STRUCTURE_VERSION"].rfind("9.4", 0), 0u) << shown["IDC_INFO_STRUCTURE_VERSION"];
    EXPECT_FALSE(shown["IDC_INFO_OPERATING_SYSTEM"].empty());
    EXPECT_EQ(shown["IDC_INFO_TOTAL_MEMORY"].rfind("Total Physical Memory: ", 0), 0u);
    EXPECT_EQ(shown["IDC_INFO_AVAILABLE_MEMORY"].rfind("Available Physical Memory: ", 0), 0u);
}

TEST_P(DocumentSaving, ASaveReloadsTheOtherUnchangedDocuments)
{
    CBaseFoodDocument* recipe = OpenRecipe(L"Apple butter");
    ASSERT_NE(recipe, nullptr);
    app_->GetPreferences()->ShowAuditTrail = 0;
    const long butter = MakerFoodKey(1001);
    CBaseFoodDocument* ingredient = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
    ASSERT_NE(ingredient, nullptr);
    const long pastaKey = StoreFixtureRecipes(L"Pasta, Large");
    CBaseFoodDocument* pasta = app_->OpenDocumentByKey(CItemKey(static_cast<int>(pastaKey), 1, 2));
    ASSERT_NE(pasta, nullptr);
    // What each window shows, as it is in memory: the butter unchanged (its
    // name touched only in memory), the pasta changed by its user.
    ingredient->GetBaseFood()->SetName("Butter, as shown before");
    pasta->GetBaseFood()->SetName("Pasta, being edited");
    pasta->SetModifiedFlag(true);
    recipe->GetBaseFood()->SetName("Apple butter, reloaded");
    recipe->SetModifiedFlag(true);
    ASSERT_TRUE(recipe->SaveItem());
    EXPECT_EQ(ingredient->GetItemName(), "Butter, salted");
    EXPECT_EQ(pasta->GetItemName(), "Pasta, being edited");
    EXPECT_TRUE(pasta->IsModified());
}

// Another copy of the program (or a tool) stores an ingredient with Fish and
// Eggs and a typed statement name: the open windows show what is stored
// without being opened again. On SQLite a window shows it once it is
// activated; on a database server at once, from the server's notice.
// Windows without changes of their own read the item again silently; one
// with changes keeps them: over an item it shows the items are read again
// under its edit, over its own item it is told (once) that it is behind.
TEST_P(DocumentSaving, WhatAnotherCopyStoresReachesTheOpenWindowsWithoutReopening)
{
    const bool server = GetParam() == Backend::PostgreSQL;
    CBaseFoodInterfaceFactory factory;
    const auto load = [&](long key, int type) {
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(key), 1, type), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    };
    const auto store = [&](CBaseFoodInterface& food) {
        std::string error;
        conn_->BeginTrans();
        EXPECT_EQ(food.SaveToDB(conn_, error), 0) << error;
        conn_->CommitTrans();
    };
    // Honey, a user's ingredient, in the Granola Bar of the fixture.
    const long sugar = MakerFoodKey(19335);
    ASSERT_GT(sugar, 0);
    {
        std::unique_ptr<CBaseFoodInterface> honey = load(sugar, 1);
        ASSERT_NE(honey, nullptr);
        honey->SetKey(-1);
        honey->SetName("Honey");
        honey->SetUlvoCode(0);
        honey->SetUSDACode(0);
        store(*honey);
    }
    const long honey =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND Description = 'Honey'");
    ASSERT_GT(honey, 0);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/breakfast-box.txt"), conn_,
                               kImportReplace, true, nullptr));
    const long bar =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Granola Bar'");
    ASSERT_GT(bar, 0);
    const auto allergens = [](CBaseFoodInterface& food) {
        std::string text;
        food.GetAllergenStatementText(text, 1, false, false);
        return text;
    };
    const auto statement = [](CBaseFoodInterface& food) {
        std::string text;
        food.GetIngredientStatementText(text, 1, false, true, false, false);
        return text;
    };
    // The user comes back to the window: another window first, then it.
    const auto comeBackTo = [&](CBaseFoodDocument* document, CBaseFoodDocument* other) {
        QMdiArea* area = app_->GetMainWindow()->MDIClient();
        area->setActiveSubWindow(FrameOf(other));
        area->setActiveSubWindow(FrameOf(document));
    };
    if (QWidget* main = app_->GetMainWidget()) {
        main->show();
        main->activateWindow();
        (void)QTest::qWaitFor([] { return QApplication::applicationState() == Qt::ApplicationActive; }, 2000);
    }
    ASSERT_EQ(QApplication::applicationState(), Qt::ApplicationActive);

    // The other copy's save: Fish and Eggs ticked, a statement name typed.
    const auto otherCopyStoresHoney = [&](const std::string& name,
                                          const std::string& renamed = std::string()) {
        std::unique_ptr<CBaseFoodInterface> theirs = load(honey, 1);
        ASSERT_NE(theirs, nullptr);
        if (!renamed.empty())
            theirs->SetName(renamed);
        theirs->SetGroupFlag(402, true);
        theirs->SetGroupFlag(403, true);
        // The statement is stored first, under a key of its own, as the
        // statement editor stores it; the food's save links it.
        CIngredientStatementInfo info = theirs->GetIngredientStatementInfo();
        info.SetLanguageData(1, true, name, "");
        std::string error;
        ASSERT_EQ(info.SaveToDB(conn_, error), 0) << error;
        theirs->SetIngredientStatementInfo(info);
        store(*theirs);
    };
    struct Case
    {
        const char* name;
        bool editedRecipe;
    };
    for (const Case& c : {Case{"the recipe's window unchanged", false}, Case{"the recipe edited", true}}) {
        SCOPED_TRACE(c.name);
        CBaseFoodDocument* recipe = app_->OpenDocumentByKey(CItemKey(static_cast<int>(bar), 1, 2));
        ASSERT_NE(recipe, nullptr);
        CBaseFoodDocument* other = app_->OpenDocumentByKey(CItemKey(static_cast<int>(sugar), 1, 1));
        ASSERT_NE(other, nullptr);
        CBaseFoodInterface& shown = *recipe->GetBaseFood();
        if (c.editedRecipe) {
            shown.SetName("Granola Bar, being edited");
            recipe->SetModifiedFlag(true);
        }
        // The looks the windows' opening asked for are over.
        QTest::qWait(300);
        const std::string before = allergens(shown);
        ASSERT_EQ(before.find("Fish"), std::string::npos) << before;
        env_->messages.clear();
        const std::string typed = std::string("Wildflower honey ") + (c.editedRecipe ? "2" : "1");
        otherCopyStoresHoney(typed);
        if (!server) {
            // Nothing tells a database file's readers until they look.
            QTest::qWait(300);
            EXPECT_EQ(allergens(shown), before);
            comeBackTo(recipe, other);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return allergens(shown).find("Fish") != std::string::npos; }, 5000))
            << allergens(shown);
        EXPECT_NE(allergens(shown).find("Eggs"), std::string::npos) << allergens(shown);
        EXPECT_NE(statement(shown).find(typed), std::string::npos) << statement(shown);
        std::unique_ptr<CBaseFoodInterface> stored = load(bar, 2);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(allergens(shown), allergens(*stored));
        // The window's own edit stays, and no question was needed.
        EXPECT_EQ(recipe->IsModified(), c.editedRecipe);
        EXPECT_EQ(shown.GetName(), c.editedRecipe ? "Granola Bar, being edited" : "Granola Bar");
        EXPECT_TRUE(env_->messages.empty()) << testing::PrintToString(env_->messages);
        // Back to how the honey was.
        std::unique_ptr<CBaseFoodInterface> plain = load(honey, 1);
        ASSERT_NE(plain, nullptr);
        plain->SetGroupFlag(402, false);
        plain->SetGroupFlag(403, false);
        store(*plain);
        env_->messageAnswer = mfc::IDNO;
        EXPECT_TRUE(CloseWindow(other));
        EXPECT_TRUE(CloseWindow(recipe));
    }

    // The honey's own window: unchanged it reads the stored item silently;
    // with changes of its own it is told it is behind, once, and No keeps
    // the changes.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "the honey's window edited" : "the honey's window unchanged");
        CBaseFoodDocument* own = app_->OpenDocumentByKey(CItemKey(static_cast<int>(honey), 1, 1));
        ASSERT_NE(own, nullptr);
        CBaseFoodDocument* other = app_->OpenDocumentByKey(CItemKey(static_cast<int>(sugar), 1, 1));
        ASSERT_NE(other, nullptr);
        if (edited) {
            own->GetBaseFood()->SetName("Honey, being edited");
            own->SetModifiedFlag(true);
        }
        QTest::qWait(300);
        env_->messages.clear();
        env_->messageAnswer = mfc::IDNO;
        // Unchanged, the window also follows a new name the other copy gave.
        otherCopyStoresHoney("Raw honey", edited ? std::string() : "Clover honey");
        if (!server)
            comeBackTo(own, other);
        if (!edited) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return own->GetBaseFood()->GetGroupFlag(403); }, 5000));
            EXPECT_TRUE(own->GetBaseFood()->GetGroupFlag(402));
            EXPECT_EQ(own->GetBaseFood()->GetIngredientStatementInfo().GetAltName(1), "Raw honey");
            EXPECT_FALSE(own->IsModified());
            EXPECT_TRUE(env_->messages.empty()) << testing::PrintToString(env_->messages);
            // Everything that shows the item shows its stored name: the
            // window's title, the main window's and the task panel's entry.
            auto* frame = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
            ASSERT_NE(frame, nullptr);
            frame->MDIActivate(FrameOf(own));
            QTest::qWait(100);
            EXPECT_EQ(own->GetItemName(), "Clover honey");
            EXPECT_EQ(own->GetTitle(), "Clover honey");
            EXPECT_TRUE(FrameOf(own)->windowTitle().contains(QStringLiteral("Clover honey")))
                << FrameOf(own)->windowTitle().toStdString();
            EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("Clover honey")))
                << frame->windowTitle().toStdString();
            std::vector<std::string> listed;
            for (const CTaskPanel::DocumentEntry& entry : frame->GetTaskPanel()->GetDocuments())
                listed.push_back(entry.name);
            EXPECT_NE(std::find(listed.begin(), listed.end(), "Clover honey"), listed.end())
                << testing::PrintToString(listed);
            EXPECT_EQ(std::find(listed.begin(), listed.end(), "Honey"), listed.end())
                << testing::PrintToString(listed);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !env_->messages.empty(); }, 5000));
            ASSERT_EQ(env_->messages.size(), 1u) << testing::PrintToString(env_->messages);
            EXPECT_NE(env_->messages.front().find("stored the ingredient \"Honey, being edited\" after this "
                                                  "window loaded it"),
                      std::string::npos)
                << env_->messages.front();
            EXPECT_NE(env_->messages.front().find("Save As"), std::string::npos) << env_->messages.front();
            EXPECT_EQ(own->GetItemName(), "Honey, being edited");
            EXPECT_TRUE(own->IsModified());
            EXPECT_FALSE(own->GetBaseFood()->GetGroupFlag(403));
            // Coming back again says nothing more of the same change.
            comeBackTo(own, other);
            QTest::qWait(400);
            EXPECT_EQ(env_->messages.size(), 1u) << testing::PrintToString(env_->messages);
            // A print of the window says it is behind; No prints nothing.
            env_->messages.clear();
            EXPECT_FALSE(own->CatchUpBeforeOutput("Print"));
            ASSERT_EQ(env_->messages.size(), 1u);
            EXPECT_NE(env_->messages.front().find("it is behind the stored ingredient"), std::string::npos)
                << env_->messages.front();
        }
        std::unique_ptr<CBaseFoodInterface> plain = load(honey, 1);
        ASSERT_NE(plain, nullptr);
        plain->SetName("Honey");
        plain->SetGroupFlag(402, false);
        plain->SetGroupFlag(403, false);
        store(*plain);
        QTest::qWait(300);
        env_->messageAnswer = mfc::IDNO;
        EXPECT_TRUE(CloseWindow(other));
        EXPECT_TRUE(CloseWindow(own));
    }
}

// A print, preview or export of a window (every one asks its document
// first) shows a sub-recipe another copy stored since as it is stored now,
// even where nothing brought the window up to date before.
TEST_P(DocumentSaving, AnOutputOfAWindowReadsTheSubRecipeAnotherCopyStored)
{
    const long pasta = StoreFixtureRecipes(L"Pasta, Large");
    ASSERT_GT(pasta, 0);
    // A recipe that holds the pasta, stored by the import of a small file.
    const std::string file = WriteFile(
        "dinner.txt", "Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,"
                      "Quantity,Measure,Serving size,Serving size is number of servings,Volume unit,"
                      "Volume amount,Volume gram weight,Notes,Ingredient statement,Creation date,"
                      "Modified date\r\nDinner,DN1,|Pasta, Large|,,,T,100,g,\r\n");
    ASSERT_TRUE(ImportTextFile(file, conn_, kImportReplace, true, nullptr));
    const long dinner =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Dinner'");
    ASSERT_GT(dinner, 0);
    CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(dinner), 1, 2));
    ASSERT_NE(document, nullptr);
    CFoodlistItem* shownPasta = document->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0);
    ASSERT_NE(shownPasta, nullptr);
    ASSERT_NE(shownPasta->GetFood(), nullptr);
    ASSERT_NE(shownPasta->GetFood()->GetFoodlist(), nullptr);
    const double before =
        shownPasta->GetFood()->GetFoodlist()->GetFoodlistItem(0)->GetAmountQuantity().GetValue();
    // The other copy doubles the pasta's flour and says so in its name.
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> theirs = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(pasta), 1, 2), false, conn_, status, nullptr);
        ASSERT_NE(theirs, nullptr);
        theirs->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(before * 2);
        theirs->SetName("Pasta, Large, with more flour");
        std::string error;
        conn_->BeginTrans();
        ASSERT_EQ(theirs->SaveToDB(conn_, error), 0) << error;
        conn_->CommitTrans();
    }
    mfc::CDocument& asOutput = *document;
    env_->messages.clear();
    EXPECT_TRUE(asOutput.CatchUpForOutput("Print", nullptr));
    shownPasta = document->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0);
    ASSERT_NE(shownPasta->GetFood(), nullptr);
    // As a window opened now shows it (the amounts of a sub-recipe are
    // those of its share in the recipe).
    const auto firstAmount = [](CBaseFoodInterface& recipe) {
        CBaseFoodInterface* sub = recipe.GetFoodlist()->GetFoodlistItem(0)->GetFood();
        return sub != nullptr && sub->GetFoodlist() != nullptr
                   ? sub->GetFoodlist()->GetFoodlistItem(0)->GetAmountQuantity().GetValue()
                   : -1.0;
    };
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> fresh =
        factory.AllocAndLoadFromDB(CItemKey(static_cast<int>(dinner), 1, 2), false, conn_, status, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(document->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0)->GetFood()->GetName(),
              "Pasta, Large, with more flour");
    EXPECT_DOUBLE_EQ(firstAmount(*document->GetBaseFood()), firstAmount(*fresh));
    EXPECT_TRUE(env_->messages.empty()) << testing::PrintToString(env_->messages);
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(CloseWindow(document));
}

TEST_P(DocumentSaving, ALabelsAuditTrailListsItsEntriesInOrder)
{
    app_->GetPreferences()->ShowAuditTrail = 1;
    env_->dialogAction = [](mfc::CDialog& dialog) {
        if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
            dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Oat Bar Label");
        dialog.OnOK();
    };
    CBaseFoodDocument* label = app_->NewDocumentOfType(18);
    ASSERT_NE(label, nullptr);
    // Greyed until the label has a trail to show: the trail is off.
    app_->GetPreferences()->ShowAuditTrail = 0;
    mfc::CCmdUI off(ID_AUDIT_TRAIL);
    mfc::UpdateCommandUI(app_->GetMainWindow(), off);
    EXPECT_FALSE(off.IsEnabled());
    app_->GetPreferences()->ShowAuditTrail = 1;
    // Two entries of the label's trail, as saves leave them.
    CAuditHandler& audits = label->GetBaseFood()->GetAuditHandler();
    ASSERT_TRUE(audits.HasAuditList());
    for (const char* comment : {"First draft", "Checked the panel"}) {
        CAuditTrailDialog entry(*label->GetBaseFood(), nullptr);
        CAuditItem item = entry.GetAuditItem();
        item.SetDateText("12/14/2026 10:00 AM");
        item.SetComment(comment);
        audits.AddAuditItem(item);
    }
    std::vector<std::vector<std::string>> rows;
    std::string name;
    env_->dialogs.clear();
    env_->dialogAction = [&rows, &name](mfc::CDialog& dialog) {
        name = Find<QLabel>(&dialog, "IDC_LABEL_AUDIT_TRAIL_NAME")->text().toStdString();
        auto* list = Find<QTreeWidget>(&dialog, "IDC_LABEL_AUDIT_TRAIL_LIST");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back({list->topLevelItem(i)->text(0).toStdString(),
                            list->topLevelItem(i)->text(1).toStdString(),
                            list->topLevelItem(i)->text(2).toStdString()});
        dialog.OnOK();
    };
    mfc::CCmdUI on(ID_AUDIT_TRAIL);
    mfc::UpdateCommandUI(app_->GetMainWindow(), on);
    EXPECT_TRUE(on.IsEnabled());
    mfc::RouteCommand(app_->GetMainWindow(), ID_AUDIT_TRAIL);
    EXPECT_EQ(env_->dialogs, std::vector<int>{IDD_LABEL_AUDIT_TRAIL});
    EXPECT_EQ(name, "Oat Bar Label");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "First draft");
    EXPECT_EQ(rows[1][2], "Checked the panel");
    EXPECT_EQ(rows[0][1], app_->GetLogonUserName());
    EXPECT_EQ(rows[0][0], "12/14/2026 10:00 AM");
}

// Only a database file can refuse a write of its own.
class DocumentSavingOnAFile : public DocumentSaving
{
};
KORVANA_ON_FILE_ONLY(DocumentSavingOnAFile);

// A database file the program cannot write: opened read-only, or with its
// working files beside it unusable (what a folder made unwritable leaves a
// user whom permissions stop; a folder in the place of the write-ahead log
// stops the superuser too). The save says that the item was not saved, why,
// and that the changes are still in the window; once the database can be
// written, the same window saves.
TEST_P(DocumentSavingOnAFile, ASaveTheDatabaseFileRefusesSaysWhyAndKeepsTheChanges)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    app_->GetPreferences()->ShowAuditTrail = 0;
    const std::wstring original = daxLayer::GetConnectionString(0);
    const std::wstring file = ado::ConnectionString::Parse(original).GetOr(L"data source", L"");
    ASSERT_FALSE(file.empty()) << QString::fromStdWString(original).toStdString();
    const QString copy = QString::fromStdString(env_->Path("unwritable.db"));
    const QString workingFile = copy + QStringLiteral("-wal");

    struct Case
    {
        const char* what;
        // Makes the database unwritable; answers the connection string to save through.
        std::function<std::wstring()> spoil;
        std::string why;
    };
    const Case cases[] = {
        {"opened read-only",
         [&] {
             // A read-only look reads the file alone, without the write-ahead log.
             conn_->Execute(L"PRAGMA wal_checkpoint(TRUNCATE)", nullptr, 0);
             return original + L";Mode=ReadOnly";
         },
         "the database was opened read-only"},
        {"its working files unusable",
         [&] {
             // A copy that no connection holds yet, so that opening it meets
             // the folder where its write-ahead log would be.
             conn_->Execute(L"PRAGMA wal_checkpoint(TRUNCATE)", nullptr, 0);
             EXPECT_TRUE(QFile::copy(QString::fromStdWString(file), copy));
             EXPECT_TRUE(QDir().mkpath(workingFile));
             return L"Provider=SQLite;Data Source=" + copy.toStdWString();
         },
         "the database file " + QFileInfo(copy).absoluteFilePath().toStdString() +
             " cannot be opened for writing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Apple butter, " + std::string(c.what);
        document->GetBaseFood()->SetName(name);
        document->SetModifiedFlag(true);
        ASSERT_TRUE(daxLayer::SetConnectionString(0, c.spoil()));
        env_->errors.clear();
        env_->messages.clear();
        mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
        ASSERT_TRUE(daxLayer::SetConnectionString(0, original));
        QDir(workingFile).removeRecursively();
        QFile::remove(copy);
        ASSERT_EQ(env_->errors.size(), 1u) << (env_->errors.empty() ? "" : env_->errors.front().message);
        const CErrorMessage& shown = env_->errors.front();
        EXPECT_EQ(shown.headline, "Failed to save document");
        EXPECT_EQ(shown.message,
                  "Recipe \"" + name + "\" was not saved: the database cannot be written (" + c.why +
                      ").\nYour changes are still in this window. Save again once the database file can be "
                      "written, or keep the changes in a file with File > Save to File.")
            << shown.details;
        EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
        SaveErrorShot(shown,
                      QStringLiteral("unwritable-save-") + QString::fromLatin1(c.what).replace(' ', '-'));
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(FrameOf(document)->windowTitle().toStdString(), "Recipe: " + name + " *");

        // The database writable again: the same window saves what it holds.
        env_->errors.clear();
        mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
        EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                            std::to_wstring(recipeKey_) + L" AND Description = '" +
                            QString::fromStdString(name).toStdWString() + L"'"),
                  1);
    }
}

// A label is stored with the recipes it shows: one without any is not
// saved (nor asked a name for), and the message says where a recipe is added.
TEST_P(DocumentSaving, ALabelWithoutARecipeIsNotSavedAndTheUserIsToldWhereToAddOne)
{
    CBaseFoodDocument* recipe = OpenRecipe(L"Apple butter");
    ASSERT_NE(recipe, nullptr);
    app_->GetPreferences()->ShowAuditTrail = 0;
    const auto named = [this](const std::string& name) {
        env_->dialogAction = [name](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
                dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, name);
            dialog.OnOK();
        };
    };
    // A stored label whose recipe is then taken off it.
    named("Stored Label");
    CBaseFoodDocument* stored = app_->NewDocumentOfType(18);
    ASSERT_NE(stored, nullptr);
    auto* storedLabel = dynamic_cast<CLabelInterface*>(stored->GetBaseFood());
    ASSERT_NE(storedLabel, nullptr);
    storedLabel->AddFoodItem(*recipe->GetBaseFood());
    ASSERT_TRUE(stored->SaveItem());
    const long storedKey = stored->GetBaseFood()->GetKey();
    storedLabel->RemoveLabelItem(0);
    stored->SetModifiedFlag(true);
    named("Empty Label");
    CBaseFoodDocument* fresh = app_->NewDocumentOfType(18);
    ASSERT_NE(fresh, nullptr);

    struct Case
    {
        const char* what;
        CBaseFoodDocument* document;
        int command;
    };
    const Case cases[] = {
        {"a new label, Save", fresh, ID_FILE_SAVE},
        {"a stored label without its recipe, Save", stored, ID_FILE_SAVE},
        {"a stored label without its recipe, Save As", stored, ID_FILE_SAVE_AS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.document->SetModifiedFlag(true);
        FrameOf(c.document)->ActivateFrame(true);
        QApplication::processEvents();
        env_->messages.clear();
        env_->errors.clear();
        env_->dialogs.clear();
        mfc::RouteCommand(app_->GetMainWindow(), c.command);
        EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
        // Nothing is asked before the message: no name, no audit entry.
        EXPECT_TRUE(env_->dialogs.empty());
        ASSERT_EQ(env_->messages.size(), 1u);
        EXPECT_EQ(env_->messages.front(),
                  "Label \"" + c.document->GetItemName() +
                      "\" was not saved: a label needs a recipe.\nAdd one with Label > Settings...: on the "
                      "General page, Add... beside the Recipe List chooses the recipe. Then save again; your "
                      "changes are still in this window.");
        EXPECT_TRUE(c.document->IsModified());
    }
    SaveMessageShot(env_->messages.front(), mfc::MB_ICONWARNING, QStringLiteral("label-without-recipe"));
    EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Empty Label'"), 0);
    // The stored label keeps its recipe in the database.
    EXPECT_EQ(
        QueryLong(L"SELECT COUNT(*) AS N FROM LabelItem WHERE LabelKey = " + std::to_wstring(storedKey)), 1);
}

KORVANA_ON_BOTH_BACKENDS(DocumentSaving);

// Saves whose statements wait one second at most for what another holds.
class ShortWaitSaving : public DocumentSaving
{
protected:
    void BeforeStart(CTestApp&) override
    {
        ado::SetWaitLimits({kept_.connectSeconds, 1, kept_.graceSeconds});
    }
    void SetUp() override
    {
        // As the program waits: off its thread, the holder looked at (for
        // the connections opened from here on).
        wait_.emplace();
        DocumentSaving::SetUp();
    }
    void TearDown() override
    {
        DocumentSaving::TearDown();
        wait_.reset();
        ado::SetWaitLimits(kept_);
    }
    const ado::WaitLimits kept_ = ado::GetWaitLimits();
    std::optional<CServerWaitInstallation> wait_;
};

// A save that waited on what another holds (the item's row, which another
// session keeps with SELECT ... FOR UPDATE; the database file, which another
// program keeps with BEGIN EXCLUSIVE) until its limit says so in one
// sentence, then the database's words; neither the message nor its details
// hold the data layers' names. Before: "was not saved: ERROR: canceling
// statement due to statement timeout ...", and details of
// "CPersist::ReadModifyDateForSave ADO Errors: 1 ... -2147467259".
TEST_P(ShortWaitSaving, ASaveThatWaitedOnAHolderSaysWhoHeldItInOneSentence)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(true);
    const bool server = GetParam() == Backend::PostgreSQL;
    // The holder: another connection, on a thread of its own (connections
    // of one thread to one database share their session).
    std::atomic<bool> holding = false;
    std::atomic<bool> release = false;
    std::atomic<long> holderPid = 0;
    const std::string login = app_->GetCurrentUserName(conn_);
    std::thread holder([&, text = Database().ConnectionString(), key = recipeKey_] {
        try {
            _ConnectionPtr other = ado::Connection::Create();
            other->Open(text);
            if (server) {
                _RecordsetPtr pid = other->Query(L"SELECT pg_backend_pid() AS N");
                std::int64_t n = 0;
                pid->GetValue(L"N").ToInt64(n);
                holderPid = static_cast<long>(n);
                other->BeginTrans();
                other
                    ->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE PrimaryKey = ? FOR UPDATE",
                            {ado::Variant::FromI4(static_cast<std::int32_t>(key))})
                    ->Close();
            } else {
                other->Execute(L"BEGIN EXCLUSIVE", nullptr, 0);
            }
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (server)
                other->CommitTrans();
            else
                other->Execute(L"COMMIT", nullptr, 0);
            other->Close();
        } catch (const std::exception& failure) {
            ADD_FAILURE() << failure.what();
        }
        holding = true;
    });
    struct Release
    {
        std::atomic<bool>& release;
        std::thread& holder;
        ~Release()
        {
            release = true;
            holder.join();
        }
    } releaseAtTheEnd{release, holder};
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AnswerDialogs("Held elsewhere");
    // First the wait given up by an end the system asks for, in the middle
    // of it: no limit ran out and the window is going, so the sentence says
    // neither (before, it said the limit and to save again).
    {
        env_->errors.clear();
        std::thread end([] {
            // Once the wait has looked at its holder (after 0.3 s).
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            ado::GiveUpLockWaits();
        });
        mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
        end.join();
        ado::ResumeWaits();
        ASSERT_EQ(env_->errors.size(), 1u);
        const std::string said = env_->errors.front().message;
        EXPECT_EQ(said.rfind(server ? "Recipe \"Apple butter\" was not saved: the program was asked to end "
                                      "while the session of the login \"" +
                                          login + "\" ("
                                    : "Recipe \"Apple butter\" was not saved: the program was asked to end "
                                      "while another program held the database file.",
                             0),
                  0u)
            << said;
        if (server) {
            EXPECT_NE(said.find("process " + std::to_string(holderPid) + ") held the item."),
                      std::string::npos)
                << said;
        }
        for (const char* untrue : {"for longer than the save may wait", "Save again", "still in this window"})
            EXPECT_EQ(said.find(untrue), std::string::npos) << untrue << " in: " << said;
        EXPECT_TRUE(document->IsModified());
    }
    env_->errors.clear();
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
    release = true;
    ASSERT_EQ(env_->errors.size(), 1u);
    const CErrorMessage& shown = env_->errors.front();
    // The holder named in the sentence, as the waiting window named it:
    // its login, its program and its process (before: "another session").
    const std::string sentence =
        server
            ? "Recipe \"Apple butter\" was not saved: the session of the login \"" + login + "\" ("
            : "Recipe \"Apple butter\" was not saved: another program is using the database file just now.";
    EXPECT_EQ(shown.message.rfind(sentence, 0), 0u) << shown.message;
    if (server) {
        EXPECT_NE(
            shown.message.find("process " + std::to_string(holderPid) +
                               ") held the item for longer than the save may wait (1 s). Save again once "
                               "it has let go.\nNothing of it was written; your changes are still in this "
                               "window."),
            std::string::npos)
            << shown.message;
    }
    // The database's words are no part of the reason: they are the
    // details, once.
    const std::string words = server ? "statement timeout" : "database is locked";
    EXPECT_EQ(shown.message.find(words), std::string::npos) << shown.message;
    EXPECT_EQ(shown.message.find("The database said"), std::string::npos) << shown.message;
    const std::size_t first = shown.details.find(words);
    EXPECT_NE(first, std::string::npos) << shown.details;
    if (first != std::string::npos) {
        EXPECT_EQ(shown.details.find(words, first + 1), std::string::npos) << shown.details;
    }
    EXPECT_NE(shown.message.find("your changes are still in this window"), std::string::npos)
        << shown.message;
    for (const std::string& text : {shown.message, shown.details})
        for (const char* layer :
             {"dax ", "CPersist", "::", "ADO Errors", "-2147467259", "unspecified reason"})
            EXPECT_EQ(text.find(layer), std::string::npos) << layer << " in: " << text;
    EXPECT_TRUE(document->IsModified());
    SaveErrorShot(shown, QStringLiteral("held-save-") +
                             QString::fromStdString(korvana::test::BackendName(GetParam())));
}

KORVANA_ON_BOTH_BACKENDS(ShortWaitSaving);

// The database server stops under the program and comes back: a save in
// between says that nothing was saved and why, and keeps the window's
// changes; the next save after the server is back stores them. The server is
// one of the test's own, so that the other tests keep theirs.
class SavingThroughAnOutage : public korvana::test::OnOwnPostgresServer<DocumentSaving>
{
protected:
    std::string ErrorsSeen() const
    {
        std::string seen;
        for (const CErrorMessage& e : env_->errors)
            seen += e.headline + " / " + e.message + " / " + e.details + "\n";
        return seen;
    }
};

TEST_P(SavingThroughAnOutage, ASaveWhileTheServerIsAwayKeepsTheChangesAndTheNextOneStoresThem)
{
    CBaseFoodDocument* recipe = nullptr;
    // A new item of the kind, stored with a first save (a label with the
    // recipe on it: a label without items is not saved).
    const auto stored = [&](int dataType, const std::string& name) -> CBaseFoodDocument* {
        env_->dialogAction = [name](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() == IDD_NEW_ITEM_NAME)
                dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, name);
            dialog.OnOK();
        };
        CBaseFoodDocument* document = app_->NewDocumentOfType(dataType);
        if (document == nullptr)
            return nullptr;
        // An ingredient is stored with the weight its values are for.
        if (dataType == 1) {
            EXPECT_TRUE(document->GetBaseFood()->SetNutrientListWeight(100));
        }
        if (auto* label = dynamic_cast<CLabelInterface*>(document->GetBaseFood())) {
            EXPECT_NE(recipe, nullptr);
            if (recipe != nullptr)
                label->AddFoodItem(*recipe->GetBaseFood());
        }
        EXPECT_TRUE(document->SaveItem()) << ErrorsSeen();
        return document;
    };
    struct Case
    {
        const char* kind;
        std::function<CBaseFoodDocument*()> open;
    };
    const Case cases[] = {
        {"Recipe", [&] { return recipe = OpenRecipe(L"Apple butter"); }},
        {"Ingredient", [&] { return stored(1, "Oat flour"); }},
        {"Label", [&] { return stored(18, "Oat Bar Label"); }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // No audit entry is asked for: the saves go through as they are.
        app_->GetPreferences()->ShowAuditTrail = 0;
        CBaseFoodDocument* document = c.open();
        ASSERT_NE(document, nullptr) << ErrorsSeen();
        app_->GetPreferences()->ShowAuditTrail = 0;
        ASSERT_FALSE(document->IsModified());
        const long key = document->GetBaseFood()->GetKey();
        // The change: the name, the user code (the table whose key the
        // program once failed to learn during an outage) and, in the
        // recipe, an amount.
        const std::string name = document->GetItemName() + ", changed";
        const std::string userCode = "OUTAGE-" + std::to_string(++round);
        document->GetBaseFood()->SetName(name);
        document->GetBaseFood()->SetUserCode(userCode);
        CFoodlist* list =
            document->GetBaseFood()->IsFoodlist() ? document->GetBaseFood()->GetFoodlist() : nullptr;
        if (list != nullptr && list->GetFoodlistItemCount() > 0)
            list->GetFoodlistItem(0)->SetAmountQuantity(7.25);
        document->SetModifiedFlag(true);
        // The window's title as it names the item, without the mark of a change.
        std::string window = FrameOf(document)->windowTitle().toStdString();
        ASSERT_EQ(window.substr(window.size() - 2), " *");
        window.resize(window.size() - 2);
        EXPECT_NE(window.find(name), std::string::npos) << window;

        ASSERT_TRUE(server_->Stop()) << server_->Problem();
        env_->errors.clear();
        env_->messages.clear();
        mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
        ASSERT_EQ(env_->errors.size(), 1u) << ErrorsSeen();
        const CErrorMessage& shown = env_->errors.front();
        EXPECT_EQ(shown.headline, "Failed to save document");
        // The server by its name (here the test server's socket folder and
        // port), refused: it is stopped.
        EXPECT_EQ(shown.message.rfind(std::string(c.kind) + " \"" + name + "\" was not saved: the database server ",
                                      0),
                  0u)
            << shown.message;
        EXPECT_NE(shown.message.find("cannot be reached"), std::string::npos) << shown.message;
        EXPECT_NE(shown.message.find("Your changes are still in this window."), std::string::npos)
            << shown.message;
        // The details are lines, not a line with the marks of line ends in it.
        EXPECT_EQ(shown.details.find("/r/n"), std::string::npos) << shown.details;
        SaveErrorShot(shown, QStringLiteral("outage-save-") + QString::fromLatin1(c.kind));
        EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(FrameOf(document)->windowTitle().toStdString(), window + " *");
        EXPECT_EQ(document->GetItemName(), name);

        ASSERT_TRUE(server_->Start()) << server_->Problem();
        env_->errors.clear();
        mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
        EXPECT_TRUE(env_->errors.empty()) << ErrorsSeen();
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(FrameOf(document)->windowTitle().toStdString(), window);
        // What is stored is what the window holds.
        EXPECT_EQ(document->GetBaseFood()->GetKey(), key);
        EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = " +
                            std::to_wstring(key) + L" AND Description = '" +
                            QString::fromStdString(name).toStdWString() + L"'"),
                  1);
        EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodUserCode WHERE PrimaryKey = " +
                            std::to_wstring(key) + L" AND UserCode = '" +
                            QString::fromStdString(userCode).toStdWString() + L"'"),
                  1);
        if (list != nullptr && list->GetFoodlistItemCount() > 0) {
            EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = " +
                                std::to_wstring(key) + L" AND Quantity = 7.25"),
                      1);
        }
    }
}

// An end the system asked for, while the server is away (stopped, or
// frozen: a hung host that keeps the connection and answers nothing), leaves
// the item it could not free marked as in use, and says so once, naming the
// item and the server, on the error stream where the end is said (as a held
// file is said on SQLite). Before, nothing was said of the lock on
// PostgreSQL.
TEST_P(SavingThroughAnOutage, AnEndForTheSystemNamesTheLockTheServerKeeps)
{
    const ado::WaitLimits before = ado::GetWaitLimits();
    const struct Restore
    {
        ado::WaitLimits limits;
        ~Restore() { ado::SetWaitLimits(limits); }
    } restore{before};
    const struct
    {
        const char* how;
        bool frozen;
    } rows[] = {{"stopped", false}, {"frozen", true}};
    const std::string server =
        win::WideToUtf8(ado::ConnectionString::Parse(Database().ConnectionString()).GetOr(L"server", L""));
    // Stored once; each case opens it again (the server's restart ended the
    // fixture's own session).
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        if (document == nullptr)
            document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipeKey_), 1, 2));
        ASSERT_NE(document, nullptr) << ErrorsSeen();
        const long key = document->GetBaseFood()->GetKey();
        const int dataType = document->GetBaseFood()->GetItemKey().GetDataType();
        _ConnectionPtr look = Connect();
        CLockedRecordInfo held;
        held.Key = key;
        bool locked = false;
        ASSERT_EQ(CPersist::GetItemLock(look, held, locked), 0);
        ASSERT_TRUE(locked);
        look.reset();
        ado::SetWaitLimits({2, 1, 1});
        ASSERT_TRUE(row.frozen ? server_->Freeze() : server_->Stop()) << server_->Problem();
        std::string said;
        {
            korvana::test::CapturedErrors errors;
            const mfc::CSystemEnd end;
            document->OnCloseDocument();
            document = nullptr;
            said = errors.Text();
        }
        ASSERT_TRUE(row.frozen ? server_->Thaw() : server_->Start()) << server_->Problem();
        ado::SetWaitLimits(before);
        const std::string left = "The item \"Apple butter\" stays marked as in use: ";
        const std::size_t first = said.find(left);
        EXPECT_NE(first, std::string::npos) << said;
        EXPECT_NE(said.find("database server \"" + server + ":"), std::string::npos) << said;
        EXPECT_NE(said.find("The next copy of Korvana that opens it frees it, as this copy has ended."),
                  std::string::npos)
            << said;
        if (first != std::string::npos) {
            EXPECT_EQ(said.find("stays marked as in use", first + left.size()), std::string::npos) << said;
        }
        // The lock was left, as said; the next case opens the item again.
        // (The frozen case is the last: the thread's connection to the
        // thawed server is not tried again here.)
        if (row.frozen)
            continue;
        _ConnectionPtr again = Connect();
        CLockedRecordInfo request;
        request.Key = key;
        locked = false;
        ASSERT_EQ(CPersist::GetItemLock(again, request, locked), 0);
        EXPECT_TRUE(locked);
        request.Key = key;
        request.DataType = dataType;
        request.UserName = app_->GetLogonUserName();
        request.Session = app_->GetLockSession();
        EXPECT_EQ(CPersist::LockItem(again, request, false), 0) << request.ErrorText;
    }
}

INSTANTIATE_TEST_SUITE_P(Server, SavingThroughAnOutage, ::testing::Values(Backend::PostgreSQL),
                         korvana::test::BackendParamName);

// The program works under a login the server asks a password of. Its
// password is changed elsewhere while the session runs, and the server ends
// the session (a restart does): the save that meets it says that the server
// refused the login, in words, and not that the server cannot be reached.
class SavingUnderAPasswordLogin : public DocumentSaving
{
protected:
    void BeforeStart(CTestApp& app) override
    {
        try {
            conn_->Execute(L"CREATE ROLE korvana_password_logins NOLOGIN");
        } catch (const ado::ComError&) {
            // made by an earlier test: the test server asks its members for their password
        }
        login_ = L"korvana_pw_" + std::to_wstring(QRandomGenerator::global()->bounded(100000, 999999));
        database_ = L"\"" + conn_->Query(L"SELECT current_database() AS N")->GetValue(L"N").String() + L"\"";
        conn_->Execute(L"CREATE ROLE " + login_ + L" LOGIN PASSWORD 'Start-Secret1'");
        conn_->Execute(L"GRANT korvana_password_logins TO " + login_);
        conn_->Execute(L"GRANT CONNECT ON DATABASE " + database_ + L" TO " + login_);
        conn_->Execute(L"GRANT ALL ON ALL TABLES IN SCHEMA public TO " + login_);
        conn_->Execute(L"GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO " + login_);
        QStringList parts = QString::fromStdWString(Database().ConnectionString()).split(u';');
        parts.erase(
            std::remove_if(parts.begin(), parts.end(),
                           [](const QString& part) {
                               return part.startsWith(QStringLiteral("User ID="), Qt::CaseInsensitive) ||
                                      part.startsWith(QStringLiteral("Password="), Qt::CaseInsensitive);
                           }),
            parts.end());
        parts << QStringLiteral("User ID=") + QString::fromStdWString(login_)
              << QStringLiteral("Password=Start-Secret1");
        app.connection = parts.join(u';').toStdWString();
    }
    void TearDown() override
    {
        // The database goes with the fixture, its grants with it; the login
        // is the server's, dropped from a connection to its own database.
        _ConnectionPtr admin;
        if (!login_.empty()) {
            QStringList parts = QString::fromStdWString(Database().ConnectionString()).split(u';');
            for (QString& part : parts)
                if (part.startsWith(QStringLiteral("Database="), Qt::CaseInsensitive))
                    part = QStringLiteral("Database=postgres");
            admin = ado::Connection::Create();
            admin->Open(parts.join(u';').toStdWString());
        }
        DocumentSaving::TearDown();
        if (admin != nullptr) {
            admin->Query(L"SELECT pg_terminate_backend(pid) AS N FROM pg_stat_activity WHERE usename = ?",
                         {ado::Variant::FromString(login_)});
            admin->Execute(L"DROP ROLE " + login_);
        }
    }
    std::wstring login_;
    std::wstring database_;
};

TEST_P(SavingUnderAPasswordLogin, ASaveAfterTheLoginsPasswordChangedElsewhereSaysTheLoginWasRefused)
{
    CBaseFoodDocument* document = OpenRecipe(L"Apple butter");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(app_->GetCurrentUserName(app_->OpenDatabaseConnection(0)), win::WideToUtf8(login_));
    document->GetBaseFood()->SetName("Apple butter, saved after the restart");
    document->SetModifiedFlag(true);
    AnswerDialogs("Renamed");
    // Elsewhere: the password changed, and the server ends the session.
    conn_->Execute(L"ALTER ROLE " + login_ + L" PASSWORD 'Other-Secret2'");
    conn_->Query(L"SELECT pg_terminate_backend(pid) AS N FROM pg_stat_activity WHERE usename = ?",
                 {ado::Variant::FromString(login_)});
    QTest::qWait(200);
    env_->errors.clear();
    env_->messages.clear();
    EXPECT_FALSE(document->SaveItem());
    std::string said;
    for (const CErrorMessage& e : env_->errors)
        said += e.headline + " / " + e.message + " / " + e.details + "\n";
    for (const std::string& message : env_->messages)
        said += message + "\n";
    EXPECT_NE(said.find("the database server refused this session's login when it connected again"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("cannot be reached"), std::string::npos) << said;
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(
        QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, saved after "
                  L"the restart'"),
        0);
    // The password set back, the session connects again and the save stores.
    conn_->Execute(L"ALTER ROLE " + login_ + L" PASSWORD 'Start-Secret1'");
    env_->errors.clear();
    EXPECT_TRUE(document->SaveItem()) << (env_->errors.empty() ? "" : env_->errors.front().message);
    EXPECT_EQ(
        QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, saved after "
                  L"the restart'"),
        1);
}

INSTANTIATE_TEST_SUITE_P(Server, SavingUnderAPasswordLogin, ::testing::Values(Backend::PostgreSQL),
                         korvana::test::BackendParamName);

TEST(ReportViewPlacement, StoredPlacementsAreClampedIntoTheClientArea)
{
    struct Case
    {
        const char* stored;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        // Nothing stored, or nothing readable: half the area at its top left.
        {"", 0, 0, 400, 300},
        {"1 2 3", 0, 0, 400, 300},
        // Inside: as stored.
        {"0 44 -1 -1 -1 -1 10 20 310 220 1", 10, 20, 310, 220},
        // Past the right and bottom edges: moved back in.
        {"0 44 -1 -1 -1 -1 700 500 900 700 1", 600, 400, 800, 600},
        // Wider and taller than the area: moved to 0 and cut to the area.
        {"0 44 -1 -1 -1 -1 100 100 1000 900 1", 0, 0, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const mfc::WINDOWPLACEMENT placement = ClampedReportPlacement(c.stored, 800, 600);
        EXPECT_EQ(placement.left, c.left);
        EXPECT_EQ(placement.top, c.top);
        EXPECT_EQ(placement.right, c.right);
        EXPECT_EQ(placement.bottom, c.bottom);
    }
}

class TaskPanelReports : public DocumentSaving
{
protected:
    void TearDown() override
    {
        CUlvoMainFrame::SetAdditionalReportRunner({});
        CUlvoMainFrame::SetPopupRunner({});
        DocumentSaving::TearDown();
    }
    std::vector<int> GroupIds() const
    {
        std::vector<int> ids;
        CTaskPanel* panel = Frame()->GetTaskPanel();
        for (int i = 0; i < panel->GetGroupCount(); ++i)
            ids.push_back(panel->GetAt(i)->GetID());
        return ids;
    }
    std::vector<std::string> Captions(int groupId) const
    {
        std::vector<std::string> captions;
        if (CXTPTaskPanelGroup* group = Frame()->GetTaskPanel()->FindGroup(groupId)) {
            for (int i = 0; i < group->GetItemCount(); ++i)
                captions.push_back(group->GetAt(i)->GetCaption().toStdString());
        }
        return captions;
    }
    void Click(int groupId, const std::string& caption)
    {
        CXTPTaskPanelGroup* group = Frame()->GetTaskPanel()->FindGroup(groupId);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            if (group->GetAt(i)->GetCaption().toStdString() == caption) {
                Frame()->GetTaskPanel()->ClickItem(group->GetAt(i));
                QApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << caption << " is not in group " << groupId;
    }
    CUlvoMainFrame* Frame() const { return dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow()); }
};

TEST_P(TaskPanelReports, GroupsFollowTheActiveDocumentAndKeepTheirStateAndReportsOpenOnce)
{
    InstallAdditionalReports(*app_);
    ASSERT_NE(Frame(), nullptr);
    Frame()->UpdateTaskPanel(0, true);
    EXPECT_EQ(GroupIds(), std::vector<int>{CTaskPanel::kOpenGroup});

    const long butter = MakerFoodKey(1001);
    CBaseFoodDocument* ingredient = app_->OpenDocumentByKey(CItemKey(static_cast<int>(butter), 1, 1));
    ASSERT_NE(ingredient, nullptr);
    EXPECT_EQ(GroupIds(), (std::vector<int>{CTaskPanel::kOpenGroup, CTaskPanel::kDocumentsGroup}));
    CBaseFoodDocument* recipe = OpenRecipe(L"Apple butter");
    ASSERT_NE(recipe, nullptr);
    // The program's analysis reports are not offered until their windows
    // handle them; the additional reports are.
    EXPECT_EQ(GroupIds(), (std::vector<int>{CTaskPanel::kOpenGroup, CTaskPanel::kDocumentsGroup,
                                            CTaskPanel::kUdidReportsGroup}));
    std::vector<std::string> reports;
    for (const auto& [command, name] : CAdditionalReportCommands::ReportEntries(2))
        reports.push_back(name);
    ASSERT_FALSE(reports.empty());
    std::vector<std::string> expected = reports;
    expected.push_back("Configure...");
    EXPECT_EQ(Captions(CTaskPanel::kUdidReportsGroup), expected);

    // A report opens in a window of the recipe; a second click brings it
    // forward and opens nothing more.
    const std::size_t frames = app_->GetMainWindow()->GetChildFrames().size();
    Click(CTaskPanel::kUdidReportsGroup, "Nutrition Card");
    ASSERT_EQ(app_->GetMainWindow()->GetChildFrames().size(), frames + 1);
    mfc::CMDIChildWnd* report = app_->GetMainWindow()->MDIGetActive();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetActiveView()->objectName(), QStringLiteral("AdditionalReport:Nutrition Card"));
    EXPECT_EQ(report->GetActiveDocument(), recipe);
    // The recipe's two windows are one document in the Documents group.
    EXPECT_EQ(Captions(CTaskPanel::kDocumentsGroup),
              (std::vector<std::string>{"Butter, salted", "Apple butter"}));
    FrameOf(recipe)->ActivateFrame(true);
    EXPECT_NE(app_->GetMainWindow()->MDIGetActive(), report);
    Click(CTaskPanel::kUdidReportsGroup, "Nutrition Card");
    EXPECT_EQ(app_->GetMainWindow()->GetChildFrames().size(), frames + 1);
    EXPECT_EQ(app_->GetMainWindow()->MDIGetActive(), report);

    // Closing the report's window closes only that window, without a question.
    recipe->SetModifiedFlag(true);
    env_->messages.clear();
    EXPECT_TRUE(report->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    EXPECT_EQ(app_->GetMainWindow()->GetChildFrames().size(), frames);
    EXPECT_EQ(recipe->GetViews().size(), 1u);
    recipe->SetModifiedFlag(false);
    FrameOf(recipe)->ActivateFrame(true);

    // A collapsed group stays collapsed across another document's panel.
    Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup)->SetExpanded(false);
    Frame()->UpdateTaskPanel(1, true);
    EXPECT_EQ(Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup), nullptr);
    Frame()->UpdateTaskPanel(2, true);
    ASSERT_NE(Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup), nullptr);
    EXPECT_FALSE(Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup)->IsExpanded());
    EXPECT_TRUE(Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kOpenGroup)->IsExpanded());

    // Configure: the first report is left out of the panel and kept under
    // "More...", from where it still opens.
    env_->dialogs.clear();
    env_->dialogAction = [](mfc::CDialog& dialog) {
        auto* show = Find<QListWidget>(&dialog, "IDC_TASK_PANEL_SHOW_LIST");
        auto* putInMore = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_PUT_IN_MORE");
        ASSERT_NE(show, nullptr);
        ASSERT_NE(putInMore, nullptr);
        show->setCurrentRow(0);
        putInMore->click();
        dialog.OnOK();
    };
    Click(CTaskPanel::kUdidReportsGroup, "Configure...");
    EXPECT_EQ(env_->dialogs, std::vector<int>{IDD_SELECT_TASK_PANEL_ITEMS});
    expected = std::vector<std::string>(reports.begin() + 1, reports.end());
    expected.push_back("More...");
    expected.push_back("Configure...");
    EXPECT_EQ(Captions(CTaskPanel::kUdidReportsGroup), expected);
    std::vector<QString> offered;
    CUlvoMainFrame::SetPopupRunner([&offered](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions())
            offered.push_back(action->text());
        return menu.actions().isEmpty() ? nullptr : menu.actions().front();
    });
    Click(CTaskPanel::kUdidReportsGroup, "More...");
    EXPECT_EQ(offered, std::vector<QString>{QString::fromStdString(reports.front())});
    EXPECT_EQ(app_->GetMainWindow()->MDIGetActive()->GetActiveView()->objectName(),
              QString::fromStdString("AdditionalReport:" + reports.front()));
    // The More popup command (10033) shows the popup of the group whose
    // "More..." was chosen last.
    offered.clear();
    mfc::RouteCommand(Frame(), CUlvoMainFrame::kMorePopupCommand);
    EXPECT_EQ(offered, std::vector<QString>{QString::fromStdString(reports.front())});
    // The choice is the user's setting: stored in the database and read back
    // at the next start, the panel shows it again.
    std::string stored;
    for (std::size_t i = 1; i < reports.size(); ++i)
        stored += (i > 1 ? "," : "") + std::string("/Recipe/") + reports[i] + ".xml";
    EXPECT_EQ(app_->GetPreferences()->ShowRecipeReportsPlusListString, stored);
    _ConnectionPtr connection = app_->OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    const long owner = app_->GetOwnerId(connection, true);
    std::string error;
    ASSERT_EQ(app_->GetPreferences()->SaveUserSettings(connection, owner, error), 1) << error;
    CPreferences reread;
    ASSERT_EQ(reread.LoadUserSettings(connection, owner, error), 1) << error;
    EXPECT_EQ(reread.ShowRecipeReportsPlusListString, stored);
    app_->GetPreferences()->ShowRecipeReportsPlusListString.clear();
    Frame()->ReloadReportsGroups();
    Frame()->UpdateTaskPanel(2, true);
    EXPECT_EQ(Captions(CTaskPanel::kUdidReportsGroup).size(), reports.size() + 1);
    app_->GetPreferences()->ShowRecipeReportsPlusListString = reread.ShowRecipeReportsPlusListString;
    Frame()->ReloadReportsGroups();
    Frame()->UpdateTaskPanel(2, true);
    EXPECT_EQ(Captions(CTaskPanel::kUdidReportsGroup), expected);
    // Each report link shows the report's name when it has no preview.
    CXTPTaskPanelGroup* udid = Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup);
    ASSERT_NE(udid, nullptr);
    EXPECT_TRUE(udid->GetAt(0)->GetTooltip().contains(QString::fromStdString(">" + reports[1] + "<")))
        << udid->GetAt(0)->GetTooltip().toStdString();
}

TEST_P(TaskPanelReports, AReportsMenuListsTheActiveDocumentsReports)
{
    InstallAdditionalReports(*app_);
    const auto reportsMenu = [this]() -> QMenu* {
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (top->text() == QStringLiteral("Re&ports"))
                return top->menu();
        }
        return nullptr;
    };
    // No document: the main menu, which has no Reports menu.
    EXPECT_EQ(reportsMenu(), nullptr);

    CBaseFoodDocument* recipe = OpenRecipe(L"Apple butter");
    ASSERT_NE(recipe, nullptr);
    // The recipe window's own menu takes the menu bar.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (shell::ShownMenuId(*Frame())) == (IDR_RECIPE_TEMPLATE); }, 2000))
        << "shell::ShownMenuId(*Frame())";
    QMenu* menu = reportsMenu();
    ASSERT_NE(menu, nullptr);
    auto visible = [menu] {
        std::vector<std::pair<QString, bool>> entries;
        emit menu->aboutToShow();
        QApplication::processEvents();
        for (QAction* action : menu->actions()) {
            // Without their letters, which the menu gives each entry that
            // has none as it opens.
            if (action->isVisible() && !action->isSeparator())
                entries.emplace_back(QString(action->text()).remove(u'&'), action->isEnabled());
        }
        return entries;
    };
    // The recipe card first; "Configure..." of the program's reports always
    // stands in the menu, here with no report whose window exists; the
    // additional reports; the export of the first view's sections.
    std::vector<std::pair<QString, bool>> expected = {{QStringLiteral("Recipe Card"), false},
                                                      {QStringLiteral("Configure..."), true}};
    for (const auto& [command, name] : CAdditionalReportCommands::ReportEntries(2))
        expected.emplace_back(QString::fromStdString(name), true);
    expected.emplace_back(QStringLiteral("Configure..."), true);
    expected.emplace_back(QStringLiteral("Export Report..."), true);
    // Export Analysis stands last, greyed: this window analyses no item.
    expected.emplace_back(QStringLiteral("Export Analysis..."), false);
    // Opened twice: listed once.
    visible();
    EXPECT_EQ(visible(), expected);
    // Each report is named once: no two entries alike but for case, spaces
    // and the mnemonic (each group's Configure... aside), the program's
    // reports, which stand there once their windows come, included.
    std::set<QString> names;
    std::vector<std::pair<QString, bool>> everyReport = expected;
    const CReportsRecipeObject recipeReports(nullptr);
    for (int i = 0; i < recipeReports.GetEntryCount(); ++i)
        everyReport.emplace_back(QString::fromStdString(recipeReports.GetEntry(i).m_name), true);
    for (const auto& [text, enabled] : everyReport) {
        const QString name = text.toLower().remove(u'&').remove(u' ');
        if (name == QStringLiteral("configure..."))
            continue;
        EXPECT_TRUE(names.insert(name).second) << text.toStdString();
    }
    // An entry opens its report for the recipe.
    for (QAction* action : menu->actions()) {
        if (QString(action->text()).remove(u'&') == QStringLiteral("Recipe Spreadsheet"))
            action->trigger();
    }
    QApplication::processEvents();
    ASSERT_NE(app_->GetMainWindow()->MDIGetActive(), nullptr);
    EXPECT_EQ(app_->GetMainWindow()->MDIGetActive()->GetActiveView()->objectName(),
              QStringLiteral("AdditionalReport:Recipe Spreadsheet"));
    // Closing the windows brings the main menu back.
    app_->CloseAllDocuments();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shell::ShownMenuId(*Frame())) == (IDR_MAINFRAME); }, 2000))
        << "shell::ShownMenuId(*Frame())";
    EXPECT_EQ(reportsMenu(), nullptr);
}

TEST_P(TaskPanelReports, TheRecipeWindowsMenuAndKeysAnswerKeyPresses)
{
    InstallAdditionalReports(*app_);
    CBaseFoodDocument* recipe = OpenRecipe(L"Apple butter");
    ASSERT_NE(recipe, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell::ShownMenuId(*Frame()) == IDR_RECIPE_TEMPLATE; }, 2000));
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    // Keys go to the open popup, else to the widget with the focus, else (a
    // popup just closed, offscreen) to the main window.
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr)
            target = QApplication::focusWidget();
        if (target == nullptr)
            target = Frame();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    };
    const auto openMenuTitle = [this]() -> QString {
        QAction* active = Frame()->menuBar()->activeAction();
        return active != nullptr && QApplication::activePopupWidget() != nullptr ? active->text() : QString();
    };
    // Alt and a title's letter open that menu, Escape closes it.
    const struct
    {
        Qt::Key key;
        const char* title;
    } menus[] = {{Qt::Key_F, "&File"},
                 {Qt::Key_R, "&Recipe"},
                 {Qt::Key_L, "&Label"},
                 {Qt::Key_P, "Re&ports"},
                 {Qt::Key_N, "&Nutrients to View"},
                 {Qt::Key_T, "&Tools"}};
    for (const auto& m : menus) {
        press(m.key, Qt::AltModifier);
        EXPECT_EQ(openMenuTitle(), QString::fromLatin1(m.title));
        press(Qt::Key_Escape, Qt::NoModifier);
        while (QApplication::activePopupWidget() != nullptr)
            press(Qt::Key_Escape, Qt::NoModifier);
    }
    // Ctrl+S saves the changed recipe (its audit comment asked first).
    recipe->SetModifiedFlag(true);
    AnswerDialogs("Saved by key");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(recipe->IsModified());
    EXPECT_EQ(AuditRows(recipeKey_, "Saved by key"), 1);
    // Ctrl+W closes its window; the main menu comes back.
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app_->CountOpenDocuments() == 0; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell::ShownMenuId(*Frame()) == IDR_MAINFRAME; }, 2000));
}

// Windows for two of the person reports.
class CPersonReportWindows : public mfc::CCmdTarget
{
public:
    CPersonReportWindows()
    {
        BeginMessageMap();
        for (const int id : {kPersonBarGraph, kPersonRecommendations})
            OnCommand(id, [this, id] { opened.push_back(id); });
    }
    static constexpr int kPersonBarGraph = 10058;
    static constexpr int kPersonRecommendations = 10063;
    std::vector<int> opened;
};

// A product that offers person documents.
class PersonTaskPanelReports : public TaskPanelReports
{
protected:
    void BeforeStart(CTestApp& app) override { app.personDocuments = true; }
};

TEST_P(PersonTaskPanelReports, APersonsGroupsListThePersonReportsAndKeepTheirOwnSettings)
{
    InstallAdditionalReports(*app_);
    auto target = std::make_unique<CPersonReportWindows>();
    CPersonReportWindows* windows = target.get();
    app_->AddCommandTarget(std::move(target));
    ASSERT_NE(Frame(), nullptr);
    Frame()->ReloadReportsGroups();

    // A person in front: the person table's reports whose windows exist, in
    // table order, and the additional reports of persons only.
    Frame()->UpdateTaskPanel(3, true);
    EXPECT_EQ(GroupIds(), (std::vector<int>{CTaskPanel::kOpenGroup, CTaskPanel::kReportsGroup,
                                            CTaskPanel::kUdidReportsGroup}));
    EXPECT_EQ(Captions(CTaskPanel::kReportsGroup),
              (std::vector<std::string>{"Bar Graph", "Recommendations", "Configure..."}));
    std::vector<std::string> personReports;
    for (const auto& [command, name] : CAdditionalReportCommands::ReportEntries(3))
        personReports.push_back(name);
    ASSERT_FALSE(personReports.empty());
    std::vector<std::string> expected = personReports;
    expected.push_back("Configure...");
    EXPECT_EQ(Captions(CTaskPanel::kUdidReportsGroup), expected);
    CReportsGroups* persons = Frame()->GetCurrentReportsGroups();
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(persons->GetDocumentType(), 3);
    EXPECT_EQ(persons->GetOriginal().GetShownList().GetAt(1)->m_index, 6);
    for (const CMenuData* entry : persons->GetPlus().GetShownList().Entries())
        EXPECT_EQ(entry->m_key.find("/Recipe/"), std::string::npos) << entry->m_key;
    // A link opens its report.
    Click(CTaskPanel::kReportsGroup, "Recommendations");
    EXPECT_EQ(windows->opened, std::vector<int>{CPersonReportWindows::kPersonRecommendations});

    // Configure: the bar graph goes under "More..."; the person's setting is
    // stored, the recipe's is left alone.
    const std::string recipeSetting = app_->GetPreferences()->ShowRecipeReportsOriginalListString;
    env_->dialogs.clear();
    env_->dialogAction = [](mfc::CDialog& dialog) {
        auto* show = Find<QListWidget>(&dialog, "IDC_TASK_PANEL_SHOW_LIST");
        auto* putInMore = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_PUT_IN_MORE");
        ASSERT_NE(show, nullptr);
        ASSERT_NE(putInMore, nullptr);
        show->setCurrentRow(0);
        putInMore->click();
        dialog.OnOK();
    };
    Click(CTaskPanel::kReportsGroup, "Configure...");
    EXPECT_EQ(env_->dialogs, std::vector<int>{IDD_SELECT_TASK_PANEL_ITEMS});
    EXPECT_EQ(Captions(CTaskPanel::kReportsGroup),
              (std::vector<std::string>{"Recommendations", "More...", "Configure..."}));
    EXPECT_EQ(app_->GetPreferences()->ShowPersonReportsOriginalListString, "6");
    EXPECT_EQ(app_->GetPreferences()->ShowRecipeReportsOriginalListString, recipeSetting);

    // A recipe in front shows the recipe's groups; the person's come back
    // with the choice kept.
    Frame()->UpdateTaskPanel(2, true);
    ASSERT_NE(Frame()->GetCurrentReportsGroups(), nullptr);
    EXPECT_EQ(Frame()->GetCurrentReportsGroups()->GetDocumentType(), 2);
    EXPECT_EQ(GroupIds(), (std::vector<int>{CTaskPanel::kOpenGroup, CTaskPanel::kUdidReportsGroup}));
    Frame()->UpdateTaskPanel(3, true);
    EXPECT_EQ(Frame()->GetCurrentReportsGroups(), persons);
    EXPECT_EQ(Captions(CTaskPanel::kReportsGroup),
              (std::vector<std::string>{"Recommendations", "More...", "Configure..."}));
    // Read back at the next start.
    Frame()->ReloadReportsGroups();
    Frame()->UpdateTaskPanel(3, true);
    EXPECT_EQ(Captions(CTaskPanel::kReportsGroup),
              (std::vector<std::string>{"Recommendations", "More...", "Configure..."}));
    app_->GetPreferences()->ShowPersonReportsOriginalListString.clear();
}

TEST_P(TaskPanelReports, AProductWithoutPersonDocumentsOffersNoPersonReports)
{
    InstallAdditionalReports(*app_);
    app_->AddCommandTarget(std::make_unique<CPersonReportWindows>());
    ASSERT_NE(Frame(), nullptr);
    Frame()->ReloadReportsGroups();
    Frame()->UpdateTaskPanel(3, true);
    EXPECT_EQ(Frame()->GetCurrentReportsGroups(), nullptr);
    EXPECT_EQ(Frame()->GetReportsGroups(3), nullptr);
    EXPECT_EQ(Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kReportsGroup), nullptr);
    EXPECT_EQ(Frame()->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup), nullptr);
}

TEST_P(TaskPanelReports, EachDocumentsLinkBringsUpItsOwnDocumentUnderItsCurrentName)
{
    InstallAdditionalReports(*app_);
    CBaseFoodDocument* recipe = OpenRecipe(L"Apple butter");
    ASSERT_NE(recipe, nullptr);
    // The recipe's second window, before the other documents' windows.
    Click(CTaskPanel::kUdidReportsGroup, "Nutrition Card");
    const long pastaKey = QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND "
                                    L"Description = 'Pasta, Large'");
    CBaseFoodDocument* pasta = app_->OpenDocumentByKey(CItemKey(static_cast<int>(pastaKey), 1, 2));
    ASSERT_NE(pasta, nullptr);
    env_->dialogAction = [](mfc::CDialog& dialog) {
        dialog.SetDlgItemText(IDC_NEW_ITEM_NAME, "Brownie Label");
        dialog.OnOK();
    };
    CBaseFoodDocument* label = app_->NewDocumentOfType(18);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(app_->GetMainWindow()->GetChildFrames().size(), 4u);
    EXPECT_EQ(Captions(CTaskPanel::kDocumentsGroup),
              (std::vector<std::string>{"Apple butter", "Pasta, Large", "Brownie Label"}));

    // Each link brings its own document's first window forward.
    const struct
    {
        const char* caption;
        CBaseFoodDocument* document;
    } links[] = {
        {"Pasta, Large", pasta}, {"Apple butter", recipe}, {"Brownie Label", label}, {"Pasta, Large", pasta}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.caption);
        Click(CTaskPanel::kDocumentsGroup, link.caption);
        EXPECT_EQ(app_->GetMainWindow()->MDIGetActive(), FrameOf(link.document));
    }

    // Renamed and saved, the recipe's link carries its new name and still
    // brings it up.
    recipe->GetBaseFood()->SetName("Apple butter, spiced");
    FrameOf(recipe)->ActivateFrame(true);
    AnswerDialogs("Renamed");
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
    ASSERT_FALSE(recipe->IsModified());
    EXPECT_EQ(Captions(CTaskPanel::kDocumentsGroup),
              (std::vector<std::string>{"Apple butter, spiced", "Pasta, Large", "Brownie Label"}));
    FrameOf(label)->ActivateFrame(true);
    Click(CTaskPanel::kDocumentsGroup, "Apple butter, spiced");
    EXPECT_EQ(app_->GetMainWindow()->MDIGetActive(), FrameOf(recipe));
    env_->dialogAction = {};
}

KORVANA_ON_BOTH_BACKENDS(TaskPanelReports);
KORVANA_ON_BOTH_BACKENDS(PersonTaskPanelReports);

} // namespace

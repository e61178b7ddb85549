// The allergens of USDA foods of several foods and of single foods whose
// words read as an ingredient, on the real display: for a recipe of each one
// food, the Allergens and Allergen Statement window shows the statement that
// korvana-label prints for the same recipe. A potato pancake (SR28's recipe:
// potatoes, eggs, onions, margarine, flour, salt) declares every allergen its
// margarine may hold besides the eggs and wheat of its recipe; the leavening
// agents and sweet pickles declare none.

#include "GuiShots.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "labeldialogs/AllergenDialog.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/Dialog.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPotatoPancakes = 11672;

// The foods issue 119 names: under-declared foods of several foods, and
// single foods declared with what they cannot hold.
const std::vector<int> kNamedFoods = {
    kPotatoPancakes, 11658, 16260, 16261, 16262, 1223,  1224,  43205, 43260, 10853,
    10854,           43285, 1130,  1132,  18369, 18370, 18371, 18372, 18373, 18374,
    18375,           19177, 19165, 43479, 11940, 11948, 11174, 11772, 11906, 11907,
};

class UsdaAllergenStatementJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(folder_.isValid());
        ASSERT_EQ(korvana::test::MakeFoodsFolder(folder_.path(), kNamedFoods), "");
        db_ = std::make_unique<korvana::test::TestDatabase>(korvana::test::Backend::SQLite);
        conn_ = db_->Connect();
        korvana::db::BuildDatabase(conn_, {}, folder_.path().toStdString());
        CPersist::RegisterDatabaseProcedures();
        // What the program loads at start-up and the label options a recipe
        // needs for its statements.
        std::string error;
        ASSERT_TRUE(vdk::LoadMeasureInfoList(conn_, error)) << error;
        vdk::InstallMeasureServices();
        ASSERT_TRUE(vdk::LoadFieldInfoList(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousBuilder_ = InstallIngredientStatementBuilder();
        loaded_ = true;
        preferences_.ShowFrench = 0;
        preferences_.ShowSpanish = 0;
        services_.preferences = &preferences_;
        services_.openConnection = [this] { return conn_; };
    }
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        if (loaded_) {
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            CLabelOption::InstallMaker(previousMaker_);
            CRecipe::InstallIngredientStatementBuilder(previousBuilder_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            vdk::ClearNutrientInfoList();
            StoredMeasures::Uninstall();
            vdk::ClearMeasureInfoList();
            vdk::ClearFieldInfoList();
        }
        conn_.reset();
        db_.reset();
    }

    // A recipe of 100 g of the food in one serving, with United States label
    // options, stored and loaded back as the program opens it.
    std::unique_ptr<CRecipe> StoreRecipe(int food)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        if (recipe == nullptr)
            return nullptr;
        recipe->SetName("One food " + std::to_string(food));
        // As the program makes a new recipe: none of the major allergens of
        // its own, so that it declares those of its food.
        for (int allergen = 401; allergen <= 408; ++allergen)
            recipe->SetGroupFlag(allergen, false);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        yield->AddMeasure(1, CRecipe::kServingMeasure, 100, false, true);
        recipe->AddProperty(yield);
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(
            factory.AllocAndLoadFromDB(CItemKey(food, 1, 1), false, conn_, status, nullptr));
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        if (line == nullptr)
            return nullptr;
        line->SetAmount(CMeasuredQuantity(100, CLabelItemInterface::kGramMeasure));
        EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        recipe->SetLabelOption(CreateLabelOption(0, 1).release());
        std::string error;
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        std::unique_ptr<CBaseFoodInterface> loaded = factory.AllocAndLoadFromDB(
            CItemKey(recipe->GetKey(), 1, CRecipe::kDataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(loaded.release()));
    }

    // The statement Recipe > Allergen Statement shows for the recipe.
    std::string WindowStatement(CRecipe& recipe, const QString& shot)
    {
        std::string statement = "(no window)";
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT)
                return;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QTest::qWait(50);
            if (!shot.isEmpty()) {
                SaveShot(&dialog, shot);
                ExpectControlsInside(&dialog);
            }
            auto* text = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(IDC_AD_TEXT));
            EXPECT_NE(text, nullptr);
            if (text != nullptr)
                statement = text->toPlainText().toStdString();
            auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
            EXPECT_NE(cancel, nullptr);
            if (cancel != nullptr)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        RunAllergenStatement(recipe, services_, recipe.GetName(), nullptr);
        mfc::SetDialogRunner({});
        return statement;
    }

    // The allergen statement `korvana-label render --recipe KEY --statements`
    // prints for the stored recipe ("" when it prints none).
    std::string ToolStatement(long recipe)
    {
        const QString connection = QString::fromStdWString(db_->ConnectionString());
        const qsizetype start = connection.indexOf(QStringLiteral("Data Source=")) + 12;
        QProcess tool;
        tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
                   {QStringLiteral("render"), QStringLiteral("--database"),
                    connection.mid(start, connection.indexOf(u';', start) - start),
                    QStringLiteral("--recipe"), QString::number(recipe), QStringLiteral("--statements")});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QStringList lines =
            QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(!lines.isEmpty() && lines[0].startsWith(QStringLiteral("INGREDIENTS: ")))
            << lines.join(u'|').toStdString();
        return lines.size() > 1 ? lines[1].toStdString() : std::string();
    }

    QTemporaryDir folder_;
    std::unique_ptr<korvana::test::TestDatabase> db_;
    _ConnectionPtr conn_;
    bool loaded_ = false;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CRecipe::IngredientStatementBuilder previousBuilder_;
    CPreferences preferences_;
    CStatementServices services_;
};

TEST_F(UsdaAllergenStatementJourney, TheWindowAndTheLabelToolDeclareTheSameAllergensOfEachNamedFood)
{
    for (const int food : kNamedFoods) {
        SCOPED_TRACE(food);
        std::unique_ptr<CRecipe> recipe = StoreRecipe(food);
        ASSERT_NE(recipe, nullptr);
        const std::string window = WindowStatement(
            *recipe,
            food == kPotatoPancakes ? QStringLiteral("allergen-statement-potato-pancakes") : QString());
        EXPECT_EQ(window, ToolStatement(recipe->GetKey()));
        if (food == kPotatoPancakes) {
            // The recipe's eggs and flour, and what its margarine may hold.
            EXPECT_EQ(window,
                      "Contains Crustacean Shellfish, Eggs, Fish, Milk, Peanuts, Soybeans, Tree Nuts, "
                      "Wheat.");
        }
        if (food == 18373 || food == 11940) { // cream of tartar; bread-and-butter pickles
            EXPECT_EQ(window, "");
        }
    }
}

} // namespace

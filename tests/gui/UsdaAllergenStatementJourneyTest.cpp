// The allergens of USDA foods of several foods and of single foods whose
// words read as an ingredient, on the real display: for a recipe of each one
// food, the Allergens and Allergen Statement window shows the statement that
// korvana-label prints for the same recipe, both sentences. A potato pancake
// (SR28's recipe: potatoes, eggs, onions, margarine, flour, salt) declares
// every allergen its margarine may hold besides the eggs and wheat of its
// recipe; the leavening agents declare none. Kimchi, a chicken breast with
// added solution and sweet pickles, whose words name preparations of
// unstated make-up, declare all thirteen. A Canadian
// bilingual label of sesame seeds, hummus and fried squid names sesame and
// molluscs in the "May also contain" sentence in English and French.

#include "GuiShots.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/ShippedRows.h"
#include "tests/support/SourceTree.h"

#include "app/CheckBoxTreeCtrl.h"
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
#include "platform/mfc/MessageBox.h"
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
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kPotatoPancakes = 11672;

// What a food of unstated make-up declares on a US label: all thirteen.
constexpr const char* kAllThirteenStatement =
    "Contains Crustacean Shellfish, Eggs, Fish, Milk, Peanuts, Soybeans, Tree Nuts, Wheat. "
    "May also contain Gluten, Molluscs, Mustard, Sesame Seeds, Sulphites.";

// The foods issues 119 and 132 name: under-declared foods of several foods, and
// single foods declared with what they cannot hold.
const std::vector<int> kNamedFoods = {
    kPotatoPancakes, 11658, 16260, 16261, 16262, 1223,  1224,  43205, 43260, 10853, 10854,
    43285,           1130,  1132,  18369, 18370, 18371, 18372, 18373, 18374, 18375, 19177,
    19165,           43479, 11940, 11948, 11174, 11772, 11906, 11907, 11118, 5314,
};

// Foods a word misread: a prefix (crabapples), a borrowed word (custard-apple),
// a negation (without peanuts), a ferment (miso), a pack of unstated make-up
// (capers) and a carrier (tomato powder); with the US statement each declares.
const std::vector<std::pair<int, std::string>> kMisreadFoods = {
    {9077, ""},
    {9086, ""},
    {12138, "Contains Tree Nuts."},
    {16112, "Contains Soybeans, Wheat. May also contain Gluten."},
    {2054, kAllThirteenStatement},
    {11548, "May also contain Sulphites."},
};

// A Canadian recipe: sesame seeds, hummus (SR28's recipe holds sesame seeds
// and lemon juice) and fried squid (a mollusc, fried with what SR28 does not
// say).
const std::vector<int> kSesameAndSquid = {12023, 16137, 15176};

// A shipped food whose allergens a user may try to tick.
constexpr int kCashews = 12086; // Nuts, cashew nuts, oil roasted, without salt added

constexpr int kEnglish = 1;
constexpr int kFrench = 2;

// The allergen statement of one language as the label prints it: the
// "Contains" sentence, then the "May also contain" sentence after a blank.
std::string Joined(const std::string& contains, const std::string& mayContain)
{
    if (mayContain.empty())
        return contains;
    return contains.empty() ? mayContain : contains + " " + mayContain;
}

std::vector<std::string> Paragraphs(const QString& text)
{
    std::vector<std::string> paragraphs;
    for (const QString& paragraph : text.split(QStringLiteral("\n\n")))
        paragraphs.push_back(paragraph.toStdString());
    return paragraphs;
}

class UsdaAllergenStatementJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(folder_.isValid());
        std::vector<int> foods = kNamedFoods;
        foods.insert(foods.end(), kSesameAndSquid.begin(), kSesameAndSquid.end());
        foods.push_back(kCashews);
        for (const auto& [food, statement] : kMisreadFoods)
            foods.push_back(food);
        ASSERT_EQ(korvana::test::MakeFoodsFolder(folder_.path(), foods), "");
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
        mfc::SetMessageBoxHandler({});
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
        return StoreRecipe("One food " + std::to_string(food), {food}, CreateLabelOption(0, 1));
    }

    // A recipe of 100 g of each food in one serving with the label options,
    // stored and loaded back as the program opens it.
    std::unique_ptr<CRecipe> StoreRecipe(const std::string& name, const std::vector<int>& foods,
                                         std::unique_ptr<CLabelOptionStore> options)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        if (recipe == nullptr)
            return nullptr;
        recipe->SetName(name);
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
        for (const int food : foods) {
            std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(
                factory.AllocAndLoadFromDB(CItemKey(food, 1, 1), false, conn_, status, nullptr));
            EXPECT_EQ(status, 0) << factory.GetErrorText();
            if (line == nullptr)
                return nullptr;
            line->SetAmount(CMeasuredQuantity(100, CLabelItemInterface::kGramMeasure));
            EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        }
        recipe->SetLabelOption(options.release());
        std::string error;
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        std::unique_ptr<CBaseFoodInterface> loaded = factory.AllocAndLoadFromDB(
            CItemKey(recipe->GetKey(), 1, CRecipe::kDataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(loaded.release()));
    }

    // The statement Recipe > Allergen Statement shows for the recipe, in
    // each language it shows: its first tab's "Contains" sentence and its
    // second tab's "May also contain" sentence, joined as on the label. With
    // a shot name the window is saved on the second tab; the allergens
    // ticked in its tree are kept in ticked_.
    std::vector<std::string> WindowStatements(CRecipe& recipe, const QString& shot)
    {
        std::vector<std::string> statements = {"(no window)"};
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT)
                return;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QTest::qWait(50);
            auto* text = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(IDC_AD_TEXT));
            auto* tabs = qobject_cast<QTabBar*>(dialog.GetDlgItem(IDC_AD_TABS));
            auto* tree = qobject_cast<QTreeWidget*>(dialog.GetDlgItem(IDC_AD_TREE));
            EXPECT_NE(text, nullptr);
            EXPECT_NE(tabs, nullptr);
            EXPECT_NE(tree, nullptr);
            if (text != nullptr && tabs != nullptr) {
                const std::vector<std::string> contains = Paragraphs(text->toPlainText());
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
                QTest::qWait(50);
                EXPECT_EQ(tabs->currentIndex(), 1);
                const std::vector<std::string> mayContain = Paragraphs(text->toPlainText());
                EXPECT_EQ(contains.size(), mayContain.size());
                statements.clear();
                for (std::size_t i = 0; i < contains.size() && i < mayContain.size(); ++i)
                    statements.push_back(Joined(contains[i], mayContain[i]));
            }
            ticked_.clear();
            for (QTreeWidgetItemIterator it(tree); tree != nullptr && *it != nullptr; ++it) {
                if ((*it)->checkState(0) == Qt::Checked)
                    ticked_.push_back((*it)->text(0).toStdString());
            }
            if (!shot.isEmpty()) {
                SaveShot(&dialog, shot);
                ExpectControlsInside(&dialog);
            }
            auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
            EXPECT_NE(cancel, nullptr);
            if (cancel != nullptr)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        RunAllergenStatement(recipe, services_, recipe.GetName(), nullptr);
        mfc::SetDialogRunner({});
        return statements;
    }

    // The allergen statement `korvana-label render --recipe KEY --statements`
    // prints for the stored recipe in each of its label's languages ("" where
    // it prints none).
    std::vector<std::string> ToolStatements(long recipe)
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
        // Each language's ingredient statement, then its allergen statement
        // when there is one.
        std::vector<std::string> statements;
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("INGREDIENTS: ")) ||
                line.startsWith(QStringLiteral("INGRÉDIENTS")))
                statements.emplace_back();
            else if (!statements.empty())
                statements.back() = line.toStdString();
        }
        return statements;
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
    std::vector<std::string> ticked_; // the allergens ticked in the window's tree
};

TEST_F(UsdaAllergenStatementJourney, TheWindowAndTheLabelToolDeclareTheSameAllergensOfEachNamedFood)
{
    for (const int food : kNamedFoods) {
        SCOPED_TRACE(food);
        std::unique_ptr<CRecipe> recipe = StoreRecipe(food);
        ASSERT_NE(recipe, nullptr);
        const std::vector<std::string> window = WindowStatements(
            *recipe,
            food == kPotatoPancakes ? QStringLiteral("allergen-statement-potato-pancakes") : QString());
        ASSERT_EQ(window.size(), 1u);
        EXPECT_EQ(window, ToolStatements(recipe->GetKey()));
        // The recipe's eggs and flour, and what its margarine may hold;
        // kimchi's fish sauce and salted shrimp, the added solution, the
        // pickles' brine and spices.
        if (food == kPotatoPancakes || food == 11118 || food == 5314 || food == 11940) {
            EXPECT_EQ(window[0], kAllThirteenStatement);
        }
        if (food == 18373) { // cream of tartar
            EXPECT_EQ(window[0], "");
        }
    }
}

// A food whose description a rule once misread declares what it is made of,
// the same in the window and in the label tool.
TEST_F(UsdaAllergenStatementJourney, AFoodAWordOnceMisreadDeclaresWhatItIsMadeOf)
{
    for (const auto& [food, statement] : kMisreadFoods) {
        SCOPED_TRACE(food);
        std::unique_ptr<CRecipe> recipe = StoreRecipe(food);
        ASSERT_NE(recipe, nullptr);
        const std::vector<std::string> window = WindowStatements(*recipe, QString());
        ASSERT_EQ(window.size(), 1u);
        EXPECT_EQ(window[0], statement);
        EXPECT_EQ(window, ToolStatements(recipe->GetKey()));
    }
}

// The window and the label tool on a Canadian bilingual label: the sesame of
// the seeds and of the hummus and the squid's molluscs are ticked and named
// in the "May also contain" sentence, in English and in French, never in the
// "Contains" sentence; the fried squid's unstated make-up declares the eight
// major allergens.
TEST_F(UsdaAllergenStatementJourney, ACanadianLabelOfSesameHummusAndFriedSquidNamesSesameAndMolluscs)
{
    preferences_.ShowFrench = 1;
    std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(1, 1);
    options->SetLanguage(kEnglish, 1, 1);
    options->SetLanguage(kFrench, 2, 1);
    options->SetBilingual(true);
    std::unique_ptr<CRecipe> recipe =
        StoreRecipe("Sesame hummus with fried squid", kSesameAndSquid, std::move(options));
    ASSERT_NE(recipe, nullptr);
    const std::vector<std::string> window =
        WindowStatements(*recipe, QStringLiteral("allergen-statement-sesame-hummus-squid"));
    EXPECT_EQ(window, ToolStatements(recipe->GetKey()));
    ASSERT_EQ(window.size(), 2u);
    EXPECT_EQ(window[0],
              "Contains Crustacean Shellfish, Eggs, Fish, Milk, Peanuts, Soybeans, Tree Nuts, Wheat. "
              "May also contain Gluten, Molluscs, Mustard, Sesame Seeds, Sulphites.");
    EXPECT_EQ(window[1],
              "Contient Crustacés, Œufs, Poisson, Lait, Arachides, Soja, Noix, Blé. "
              "Peut également contenir Gluten, Mollusques, Moutarde, Graines de sésame, Sulfites.");
    for (const char* allergen : {"Sesame Seeds", "Molluscs"})
        EXPECT_NE(std::find(ticked_.begin(), ticked_.end(), allergen), ticked_.end()) << allergen;

    // Sesame seeds and hummus alone: sesame, and the sulphites the lemon
    // juice of the hummus's recipe brings, in the one sentence.
    std::unique_ptr<CLabelOptionStore> plain = CreateLabelOption(1, 1);
    plain->SetLanguage(kEnglish, 1, 1);
    plain->SetLanguage(kFrench, 2, 1);
    plain->SetBilingual(true);
    std::unique_ptr<CRecipe> sesame = StoreRecipe("Sesame hummus", {12023, 16137}, std::move(plain));
    ASSERT_NE(sesame, nullptr);
    const std::vector<std::string> sesameWindow = WindowStatements(*sesame, QString());
    EXPECT_EQ(sesameWindow,
              (std::vector<std::string>{"May also contain Sesame Seeds, Sulphites.",
                                        "Peut également contenir Graines de sésame, Sulfites."}));
    EXPECT_EQ(sesameWindow, ToolStatements(sesame->GetKey()));
    EXPECT_EQ(ticked_, (std::vector<std::string>{"Sesame Seeds", "Sulphites"}));
}

// A tick on the cell of a shipped USDA food cannot be stored with the food,
// which every user shares: the window says so and that the allergen is kept
// on the recipe instead; the cell shows the food as it stays, and when the
// window opens again (also on the recipe read back from the database) the
// recipe holds the allergen and the food does not.
TEST_F(UsdaAllergenStatementJourney, ATickOnAShippedFoodIsKeptOnTheRecipeAndTheWindowSaysSo)
{
    std::unique_ptr<CRecipe> recipe = StoreRecipe(kCashews);
    ASSERT_NE(recipe, nullptr);
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    // The Peanuts cells of the recipe's row and of the cashews' row, as the
    // window shows them.
    struct Shown
    {
        bool recipe = false;
        bool food = false;
        std::string statement;
    };
    const auto peanutsColumn = [](QTreeWidget* report) {
        for (int column = 1; column < report->columnCount(); ++column) {
            if (report->headerItem()->text(column) == QStringLiteral("Peanuts"))
                return column;
        }
        return -1;
    };
    const auto open = [&](CRecipe& item, bool tick, bool ok) {
        Shown shown;
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT)
                return;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* report = qobject_cast<QTreeWidget*>(dialog.GetDlgItem(IDC_AD_REPORT));
            auto* text = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(IDC_AD_TEXT));
            ASSERT_NE(report, nullptr);
            ASSERT_NE(text, nullptr);
            const int column = peanutsColumn(report);
            ASSERT_GT(column, 0);
            const auto cashews = [&] {
                QTreeWidgetItem* root = report->topLevelItem(0);
                return root != nullptr && root->childCount() == 1 ? root->child(0) : nullptr;
            };
            ASSERT_NE(cashews(), nullptr);
            if (tick) {
                // The space bar on the cell, as the user ticks it.
                report->setFocus();
                report->setCurrentItem(cashews(), column);
                QTest::keyClick(report, Qt::Key_Space);
                QTest::qWait(100);
                ASSERT_NE(cashews(), nullptr);
                SaveShot(&dialog, QStringLiteral("allergen-statement-shipped-food-ticked"));
            }
            shown.recipe = report->topLevelItem(0)->checkState(column) == Qt::Checked;
            shown.food = cashews()->checkState(column) == Qt::Checked;
            shown.statement = text->toPlainText().toStdString();
            auto* button =
                dialog.findChild<QPushButton*>(ok ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL"));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        const bool changed = RunAllergenStatement(item, services_, item.GetName(), nullptr);
        mfc::SetDialogRunner({});
        EXPECT_EQ(changed, ok);
        return shown;
    };

    const Shown ticked = open(*recipe, true, true);
    EXPECT_EQ(messages.size(), 1u);
    const std::string said = messages.empty() ? std::string() : messages[0];
    EXPECT_NE(said.find("cannot be changed: it is one of the shipped items"), std::string::npos) << said;
    EXPECT_NE(said.find("Peanuts is ticked on the recipe One food 12086 instead, where it is kept"),
              std::string::npos)
        << said;
    EXPECT_TRUE(ticked.recipe);
    EXPECT_FALSE(ticked.food) << "the cell shows the shipped food as it stays";

    const Shown again = open(*recipe, false, false);
    EXPECT_TRUE(again.recipe);
    EXPECT_FALSE(again.food);
    EXPECT_NE(again.statement.find("Peanuts"), std::string::npos) << again.statement;

    // Stored and read back, the recipe keeps the allergen.
    std::string error;
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> loaded = factory.AllocAndLoadFromDB(
        CItemKey(recipe->GetKey(), 1, CRecipe::kDataType), false, conn_, status, nullptr);
    ASSERT_EQ(status, 0) << factory.GetErrorText();
    auto* stored = dynamic_cast<CRecipe*>(loaded.get());
    ASSERT_NE(stored, nullptr);
    const Shown read = open(*stored, false, false);
    EXPECT_TRUE(read.recipe);
    EXPECT_FALSE(read.food);
    EXPECT_EQ(messages.size(), 1u);
    mfc::SetMessageBoxHandler({});
}

// What a shipped food holds cannot be taken away in Recipe > Allergen
// Statement, by the tree's untick nor by Clear All: the window says the
// cashews keep Tree Nuts (asking nothing first) and ticks it again, OK
// leaves the recipe unchanged, the recipe's save stores no row of the
// cashews, and a second recipe of them still declares Tree Nuts.
TEST_F(UsdaAllergenStatementJourney, AnUntickOrClearAllOfWhatAShippedFoodHoldsIsSaidAndNotStored)
{
    constexpr int kTreeNuts = 405;
    struct Case
    {
        const char* name;
        std::function<void(mfc::CDialog&, QTreeWidget*)> act;
    };
    const auto treeNuts = [](QTreeWidget* tree) -> QTreeWidgetItem* {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(QStringLiteral("Tree Nuts"), Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front() : nullptr;
    };
    const Case cases[] = {
        {"the tree's untick",
         [&](mfc::CDialog&, QTreeWidget* tree) {
             ASSERT_NE(treeNuts(tree), nullptr);
             tree->setFocus();
             tree->setCurrentItem(treeNuts(tree));
             QTest::keyClick(tree, Qt::Key_Space);
         }},
        // A press on the box: the tree is rebuilt under the press (the
        // program crashed there).
        {"a press on the tree's box",
         [&](mfc::CDialog&, QTreeWidget* tree) {
             auto* boxes = dynamic_cast<CCheckBoxTreeCtrl*>(tree);
             QTreeWidgetItem* item = treeNuts(tree);
             ASSERT_NE(boxes, nullptr);
             ASSERT_NE(item, nullptr);
             tree->scrollToItem(item);
             const QRect row = tree->visualItemRect(item);
             QPoint box;
             for (int x = row.left(); x < row.right() && box.isNull(); ++x)
                 if (boxes->IsOnCheckBox(item, QPoint(x, row.center().y())))
                     box = QPoint(x + 3, row.center().y());
             ASSERT_FALSE(box.isNull());
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
             ASSERT_NE(tree->currentItem(), nullptr);
             EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Tree Nuts"));
         }},
        {"Clear All",
         [](mfc::CDialog& dialog, QTreeWidget*) {
             auto* clear = dialog.findChild<QPushButton*>(QStringLiteral("IDC_AD_CLEAR_ALL"));
             ASSERT_NE(clear, nullptr);
             clear->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("Cashew mix, ") + c.name;
        std::unique_ptr<CRecipe> recipe = StoreRecipe(name, {kCashews}, CreateLabelOption(0, 1));
        ASSERT_NE(recipe, nullptr);
        ASSERT_TRUE(recipe->GetGroupFlag(kTreeNuts));
        const auto shipped = korvana::test::ShippedRows(conn_);
        std::vector<std::string> messages;
        mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return (request.style & mfc::MB_YESNO) != 0 ? mfc::IDYES : mfc::IDOK;
        });
        bool tickedAgain = false;
        std::string statement;
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT)
                return;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* tree = qobject_cast<QTreeWidget*>(dialog.GetDlgItem(IDC_AD_TREE));
            auto* text = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(IDC_AD_TEXT));
            ASSERT_NE(tree, nullptr);
            ASSERT_NE(text, nullptr);
            c.act(dialog, tree);
            QTest::qWait(150);
            tickedAgain = treeNuts(tree) != nullptr && treeNuts(tree)->checkState(0) == Qt::Checked;
            statement = text->toPlainText().toStdString();
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        const bool changed = RunAllergenStatement(*recipe, services_, recipe->GetName(), nullptr);
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        // Nothing changed, so the recipe is not marked changed (Exit asked to
        // save it), and the refusal comes without the clearing question first.
        EXPECT_FALSE(changed);
        EXPECT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
        const std::string said = "Tree Nuts stays declared by the recipe " + name +
                                 ": Nuts, cashew nuts, oil roasted, without salt added is shipped";
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(said) != std::string::npos;
        })) << ::testing::PrintToString(messages);
        EXPECT_TRUE(tickedAgain);
        EXPECT_NE(statement.find("Tree Nuts"), std::string::npos) << statement;
        EXPECT_TRUE(recipe->GetGroupFlag(kTreeNuts));

        std::string error;
        ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        EXPECT_EQ(korvana::test::ShippedRowsChanged(shipped, korvana::test::ShippedRows(conn_)), "");
        std::unique_ptr<CRecipe> other =
            StoreRecipe(std::string("Cashew bar, ") + c.name, {kCashews}, CreateLabelOption(0, 1));
        ASSERT_NE(other, nullptr);
        EXPECT_TRUE(other->GetGroupFlag(kTreeNuts));
    }
}

} // namespace

// The allergen dialog on a recipe of two foods over a database built from
// the fixture's reference rows (the allergen groups 401 to 413 below 600000):
// the columns, ticking in the tree and in the report, the question before
// clearing, "Set as Default" and the working copy.

#include "labeldialogs/AllergenDialog.h"
#include "app/AllergenTreeCtrls.h"
#include "app/FileDialog.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/AllergenStatement.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/AllergenStatementCheck.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/WinApp.h"
#include "refdata/lookups/GroupTrees.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/foodmodel/FoodlistFixture.h"
#include "tests/labeldialogs/DialogDriving.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace statement_test;

namespace {

constexpr int kMilk = 401;
constexpr int kMustard = 410;
constexpr int kNutsItem = 2000901;
constexpr int kOilItem = 2000902;
constexpr int kNuts = 2000001;
constexpr int kOil = 2000002;

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

class AllergenDialogTest : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        preferences_.ShowFrench = 0;
        preferences_.ShowSpanish = 0;
        services_.preferences = &preferences_;
        services_.openConnection = [this] { return conn_; };
        recipe_ = std::make_unique<CRecipe>(2000500, 1, CRecipe::kDataType);
        recipe_->CreateLists();
        recipe_->MakeUserItem();
        recipe_->SetName("Dressing");
        for (const int key : {kNuts, kOil}) {
            conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, 1)",
                           {Int(key), ado::Variant::FromString(L"user food")});
        }
        AddFood(kNutsItem, kNuts, "Walnut paste", 30);
        AddFood(kOilItem, kOil, "Rapeseed oil", 70);
        // A new food is taken to carry the major allergens until it is told
        // otherwise: these carry none.
        for (int key = 401; key <= 408; ++key)
            recipe_->SetGroupFlag(key, false);
        CAllergenDialog::ForgetStoppedQuestions();
        // A box no test expects is recorded instead of waiting for a user.
        Answer(mfc::IDOK);
    }
    void TearDown() override
    {
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        CAllergenDialog::ForgetStoppedQuestions();
        vdk::ClearAllergenGroupTree();
        recipe_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }
    void AddFood(int itemKey, int foodKey, const std::string& name, double grams)
    {
        foodlist_test::StoredFood stored;
        stored.name = name;
        std::unique_ptr<CFoodlistItem> item =
            recipe_->CreateFoodlistItem(foodlist_test::MakeIngredient(foodKey, stored));
        item->SetAmount(CMeasuredQuantity(grams, foodlist_test::kGram));
        item->SetFoodlistItemKey(itemKey);
        recipe_->AddFoodlistItem(item, CFoodlist::kAppend, -1);
    }
    CBaseFoodInterface& FoodOf(int itemKey)
    {
        int index = -1;
        return *recipe_->FindFoodlistItem(itemKey, index, false)->GetFood();
    }
    // Answers every question with the answer, recording the texts.
    void Answer(int answer, bool stop = false)
    {
        mfc::SetMessageBoxHandler([this, answer, stop](mfc::MessageBoxRequest& request) {
            questions_.push_back(request.text);
            request.checked = stop;
            return answer;
        });
    }

    foodmodel_test::MeasureTableScope measures_;
    _ConnectionPtr conn_;
    CPreferences preferences_;
    CStatementServices services_;
    std::unique_ptr<CRecipe> recipe_;
    std::vector<std::string> questions_;
};

TEST_P(AllergenDialogTest, MajorAllergensComeLastAndEveryAllergenHasOneColumn)
{
    CAllergenDialog dialog(*recipe_, services_, "Dressing");
    std::vector<std::string> captions;
    DialogScript script({[&](mfc::CDialog&) {
        QTreeWidget* report = dialog.GetReport();
        for (int i = 0; i < report->columnCount(); ++i)
            captions.push_back(report->headerItem()->text(i).toStdString());
    }});
    dialog.DoModal();
    const std::vector<int>& columns = dialog.GetColumnKeys();
    ASSERT_EQ(columns.size(), 13u);
    std::vector<int> sorted = columns;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each allergen once";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i] >= 401 && columns[i] <= 408, i >= 5) << "position " << i << ": " << columns[i];
    }
    ASSERT_EQ(captions.size(), 14u);
    EXPECT_EQ(captions[0], "Item Name");
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "Milk"), 1);
    EXPECT_EQ(std::find(captions.begin(), captions.end(), "Mustard") - captions.begin(),
              std::find(columns.begin(), columns.end(), kMustard) - columns.begin() + 1)
        << "each column headed by its allergen";
}

TEST_P(AllergenDialogTest, TickingAndClearingGoThroughTheRecipeAndItsItems)
{
    CAllergenDialog dialog(*recipe_, services_, "Dressing");
    DialogScript script({[&](mfc::CDialog&) {
        // A cell of an item: the item's food, the recipe and the tree.
        dialog.OnCellToggled(kNutsItem, kMustard, true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(FoodOf(kNutsItem).GetGroupFlag(kMustard));
        EXPECT_TRUE(dialog.GetTree()->IsKeyChecked(kMustard));
        EXPECT_NE(dialog.GetStatementText(1).find("Mustard"), std::string::npos)
            << dialog.GetStatementText(1);
        // Clearing the cell clears the item's food only.
        dialog.OnCellToggled(kNutsItem, kMustard, false);
        QCoreApplication::processEvents();
        EXPECT_FALSE(FoodOf(kNutsItem).GetGroupFlag(kMustard));
        EXPECT_TRUE(recipe_->GetGroupFlag(kMustard)) << "the recipe's own flag stays";
        EXPECT_TRUE(dialog.GetTree()->IsKeyChecked(kMustard));

        // The space bar on the allergen asks as a press on its box does; No
        // keeps it.
        Answer(mfc::IDNO);
        CSelectAllergensTreeCtrl* tree = dialog.GetTree();
        tree->setCurrentItem(tree->FindItemByKey(kMustard));
        QTest::keyClick(tree, Qt::Key_Space);
        EXPECT_EQ(questions_.size(), 1u);
        EXPECT_TRUE(recipe_->GetGroupFlag(kMustard));
        EXPECT_TRUE(dialog.GetTree()->IsKeyChecked(kMustard)) << "the tick comes back";

        // Unticking in the tree asks; No keeps the allergen.
        Answer(mfc::IDNO);
        dialog.OnTreeToggled(kMustard, false);
        EXPECT_TRUE(recipe_->GetGroupFlag(kMustard));
        EXPECT_TRUE(dialog.GetTree()->IsKeyChecked(kMustard)) << "the tick comes back";
        // Yes, with "Don't show this again.", clears it from the recipe and its items.
        FoodOf(kOilItem).SetGroupFlag(kMustard, true);
        Answer(mfc::IDYES, true);
        dialog.OnTreeToggled(kMustard, false);
        EXPECT_FALSE(recipe_->GetGroupFlag(kMustard));
        EXPECT_FALSE(FoodOf(kOilItem).GetGroupFlag(kMustard));
        // Silenced: the next clearing asks nothing and counts as Yes.
        dialog.OnTreeToggled(kMilk, true);
        EXPECT_TRUE(recipe_->GetGroupFlag(kMilk));
        Answer(mfc::IDNO);
        dialog.OnTreeToggled(kMilk, false);
        EXPECT_FALSE(recipe_->GetGroupFlag(kMilk));
    }});
    dialog.DoModal();
    EXPECT_EQ(questions_.size(), 3u);
}

TEST_P(AllergenDialogTest, SetAsDefaultStoresTheRecipesAllergensAndCancelLeavesTheRecipe)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        preferences_.DefaultRecipeAllergenListString = "stale";
        DialogScript script({[&](mfc::CDialog& d) {
            auto& dialog = dynamic_cast<CAllergenDialog&>(d);
            dialog.OnTreeToggled(kMustard, true);
            dialog.OnCellToggled(kOilItem, kMilk, true);
            QCoreApplication::processEvents();
            Click(d, "IDC_AD_SET_DEFAULT");
            Click(d, ok ? "IDOK" : "IDCANCEL");
        }});
        recipe_->SetGroupFlag(kMustard, false);
        recipe_->SetGroupFlag(kMilk, false);
        EXPECT_EQ(RunAllergenStatement(*recipe_, services_, "Dressing"), ok);
        CLongVector stored(preferences_.DefaultRecipeAllergenListString);
        EXPECT_EQ(stored.GetCount(), 2);
        EXPECT_TRUE(stored.HasKey(kMustard) && stored.HasKey(kMilk))
            << preferences_.DefaultRecipeAllergenListString;
        EXPECT_EQ(recipe_->GetGroupFlag(kMustard), ok);
        EXPECT_EQ(FoodOf(kOilItem).GetGroupFlag(kMilk), ok);
    }
    EXPECT_EQ(questions_, std::vector<std::string>{});
    // A major allergen's row says the food is free of it: the oil was saved
    // free of every major allergen but milk.
    _RecordsetPtr rs = conn_->Query(
        L"SELECT GroupKey FROM BaseFoodGroup WHERE PrimaryKey = ? ORDER BY GroupKey", {Int(kOil)});
    std::vector<std::int64_t> rows;
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        std::int64_t key = 0;
        rs->GetValue(L"GroupKey").ToInt64(key);
        rows.push_back(key);
    }
    EXPECT_EQ(rows, (std::vector<std::int64_t>{402, 403, 404, 405, 406, 407, 408}));
}

// Every way the allergen window puts its statements out (Print, Export to
// a file, Export to the clipboard), for every writer of the French sentence:
// a stored one no one is known to have typed, built for milk while the
// recipe now holds eggs, and one the user typed that leaves the eggs out, are
// marked under the statement and each way asks once before it goes; No puts
// nothing out, Yes goes on. A typed sentence that names the eggs in French
// is neither marked nor asked.
TEST_P(AllergenDialogTest, EveryWayOutAsksOnceWhenAStatementIsMarked)
{
    mfc::CWinApp app; // the printer's settings, in memory
    preferences_.ShowFrench = 1;
    std::string error;
    ASSERT_TRUE(vdk::LoadPrimaryAllergenGroup(conn_, CLongVector("5"), error, nullptr)) << error;
    // A Canadian label prints English and French: both are judged.
    recipe_->SetLabelOption(new CLabelOptionCanadaAdult);
    recipe_->SetGroupFlag(kMilk, true);
    const std::string builtForMilk = CAllergenStatement(*recipe_).BuildContainsStatement(2, true, false);
    ASSERT_FALSE(builtForMilk.empty());
    recipe_->SetGroupFlag(kMilk, false);
    recipe_->SetGroupFlag(402, true);

    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("allergens.pdf"));
    const QString exported = folder.filePath(QStringLiteral("allergens.txt"));
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return mfc::IDOK;
    });
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(exported);
        return mfc::IDOK;
    });
    const QString clipboardBefore = QApplication::clipboard()->text();
    const QString marker = QStringLiteral("nothing exported yet");
    const struct
    {
        const char* name;
        const char* target; // the export dialog's choice, or none for Print
        const char* question;
        std::function<bool()> wentOut;
    } ways[] = {
        {"Print", nullptr, "Print anyway?", [&] { return QFile::exists(printed); }},
        {"Export to File", "IDC_EXPORT_TO_FILE", "Export anyway?", [&] { return QFile::exists(exported); }},
        {"Export to Clipboard", "IDC_EXPORT_TO_CLIPBOARD", "Export anyway?",
         [&] { return QApplication::clipboard()->text() != marker; }},
    };
    const struct
    {
        const char* name;
        std::string french;
        bool typed;
        std::string fault; // how the French sentence's fault begins, or none
    } writers[] = {
        {"of unknown origin, built for milk", builtForMilk, false,
         "The French allergen statement of \"Dressing\" prints \"" + builtForMilk + "\""},
        {"typed without the eggs", "Contient du lait.", true,
         "The French allergen statement of \"Dressing\" prints \"Contient du lait.\", which does not name "
         "Eggs (\u0152ufs), which the recipe holds"},
        {"typed, naming the eggs", "Contient des oeufs.", true, ""},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (const auto& writer : writers) {
            SCOPED_TRACE(writer.name);
            for (const int answer : {mfc::IDNO, mfc::IDYES}) {
                SCOPED_TRACE(answer == mfc::IDYES ? "Yes" : "No");
                CAllergenStatementInfo stored;
                stored.SetAllergenStatement("Contains eggs.", 1);
                stored.SetAllergenStatement(writer.french, 2);
                if (writer.typed)
                    stored.SetOrigins(2, CASData::kTypedText, CASData::kOriginUnknown);
                recipe_->SetAllergenStatementInfo(stored);
                recipe_->SetUseStaticAllergenStatement(true);
                QFile::remove(printed);
                QFile::remove(exported);
                QApplication::clipboard()->setText(marker);
                questions_.clear();
                Answer(answer);
                QString mark;
                std::vector<DialogScript::Step> steps{[&](mfc::CDialog& d) {
                    mark = dynamic_cast<CAllergenDialog&>(d).GetStatementMark();
                    Click(d, way.target == nullptr ? "IDC_AD_PRINT" : "IDC_AD_EXPORT");
                    Click(d, "IDCANCEL");
                }};
                if (way.target != nullptr)
                    steps.push_back([&](mfc::CDialog& d) {
                        Click(d, way.target);
                        Click(d, "IDOK");
                    });
                DialogScript script(steps);
                RunAllergenStatement(*recipe_, services_, "Dressing");
                if (writer.fault.empty()) {
                    EXPECT_TRUE(mark.isEmpty()) << mark.toStdString();
                    EXPECT_EQ(questions_, std::vector<std::string>{});
                    EXPECT_TRUE(way.wentOut());
                    continue;
                }
                EXPECT_TRUE(mark.contains(QString::fromStdString(writer.fault))) << mark.toStdString();
                ASSERT_EQ(questions_.size(), 1u);
                EXPECT_EQ(
                    questions_[0].rfind("The allergen statement prints what the recipe's allergens do not "
                                        "give now:\n" +
                                            writer.fault,
                                        0),
                    0u)
                    << questions_[0];
                EXPECT_NE(questions_[0].find(std::string("\n\n") + way.question), std::string::npos)
                    << questions_[0];
                EXPECT_EQ(way.wentOut(), answer == mfc::IDYES);
            }
        }
    }
    QApplication::clipboard()->setText(clipboardBefore);
    mfc::SetPrintDialogRunner({});
    SetFileDialogRunner({});
}

// A shipped food of the recipe, as the release stores it: its key is its
// USDA code, its allergens what the release decided (all thirteen where it
// decided nothing).
void AddShippedFood(CRecipe& recipe, int itemKey, int code, const std::string& name,
                    const std::vector<int>& allergens)
{
    foodlist_test::StoredFood stored;
    stored.name = name;
    auto food = std::make_unique<foodlist_test::CMemoryIngredient>(code, 1, 1);
    food->CreateLists();
    food->SetUlvoCode(code);
    food->Fill(stored);
    for (int key = 401; key <= 413; ++key)
        food->SetGroupFlag(key, std::find(allergens.begin(), allergens.end(), key) != allergens.end());
    ASSERT_TRUE(food->KeepsShippedRows());
    std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
    item->SetAmount(CMeasuredQuantity(50, foodlist_test::kGram));
    item->SetFoodlistItemKey(itemKey);
    recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1);
}

// Fish unticked on a tuna salad whose tuna (shipped) holds fish and soy: the
// message says what the label prints, for every writer of the statement and
// language shown. The program's sentence declares it; a typed sentence that
// does not name fish, in any language, is quoted as the label's, which the
// label marks, never said to declare it.
TEST_P(AllergenDialogTest, AnUntickSaysWhatTheLabelsStatementPrints)
{
    std::string error;
    ASSERT_TRUE(vdk::LoadPrimaryAllergenGroup(conn_, CLongVector("5"), error, nullptr)) << error;
    preferences_.ShowFrench = 1;
    preferences_.ShowSpanish = 1;
    AddShippedFood(*recipe_, 2000903, 15119, "Fish, tuna, light, canned in oil, drained solids", {403, 408});
    // A recipe's label builds its sentences by its options, and prints
    // English and French: the Spanish tab's sentence is none of its own.
    recipe_->SetLabelOption(new CLabelOptionCanadaAdult);
    const struct
    {
        const char* name;
        std::vector<std::pair<int, std::string>> typed; // none: the program's sentences
        std::string said;
    } writers[] = {
        {"program generated", {}, " The label's allergen statement declares it."},
        {"typed in English without fish",
         {{1, "Contains Soybeans."}, {2, "Contient du thon et du soja."}, {3, "Contiene atún y soya."}},
         " The label's English allergen statement prints \"Contains Soybeans.\", which does not name it: the "
         "label marks it and asks before it goes out. Type a statement that names Fish with Edit..., or let "
         "the program build it."},
        {"typed in French and Spanish without fish",
         {{1, "Contains tuna and soy."}, {2, "Contient Soja."}, {3, "Contiene Soya."}},
         " The label's French allergen statement prints \"Contient Soja.\", which does not name it: the "
         "label marks it and asks before it goes out. Type a statement that names Fish with Edit..., or let "
         "the program build it."},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        CAllergenStatementInfo stored;
        for (const auto& [language, text] : writer.typed) {
            stored.SetAllergenStatement(text, language);
            stored.SetOrigins(language, CASData::kTypedText, CASData::kOriginUnknown);
        }
        recipe_->SetAllergenStatementInfo(stored);
        recipe_->SetUseStaticAllergenStatement(!writer.typed.empty());
        questions_.clear();
        Answer(mfc::IDYES);
        CAllergenDialog dialog(*recipe_, services_, "Tuna salad");
        DialogScript script({[&](mfc::CDialog&) {
            dialog.OnTreeToggled(403, false);
            QCoreApplication::processEvents();
        }});
        dialog.DoModal();
        // The refusal alone: no question about clearing it is asked first.
        ASSERT_EQ(questions_.size(), 1u) << ::testing::PrintToString(questions_);
        EXPECT_EQ(questions_[0],
                  "Fish stays declared by the recipe Dressing: Fish, tuna, light, canned in oil, "
                  "drained solids is shipped, which every user shares, and holds it; the "
                  "allergens of a shipped item cannot be changed." +
                      writer.said);
        EXPECT_TRUE(recipe_->GetGroupFlag(403));
    }
}

// A soup of a shipped food whose make-up the release does not name (chicken
// stock keeps all thirteen), beside one it decided: the dialog marks the
// allergens as not decided, naming the stock and where they are set, and
// Print and both Exports ask; the thirteen stay declared. Without the stock,
// or with the user's own copy of it, nothing is said.
TEST_P(AllergenDialogTest, AllergensNobodyDecidedAreMarkedAndAskedAtEveryWayOut)
{
    mfc::CWinApp app; // the printer's settings, in memory
    std::string error;
    ASSERT_TRUE(vdk::LoadPrimaryAllergenGroup(conn_, CLongVector("5"), error, nullptr)) << error;
    std::vector<int> thirteen;
    for (int key = 401; key <= 413; ++key)
        thirteen.push_back(key);
    AddShippedFood(*recipe_, 2000903, 6172, "Soup, stock, chicken, home-prepared", thirteen);
    AddShippedFood(*recipe_, 2000904, 11282, "Onions, raw", {});
    const std::string fault =
        "\"Dressing\" declares the allergens of \"Soup, stock, chicken, home-prepared\" that nobody decided: "
        "the release does not name what it is made of, so it keeps all thirteen allergen groups, and the "
        "statement prints them as fact. Open the food with File > Open > Ingredient..., store its own copy "
        "with "
        "File > Save As..., tick what it holds on the copy's Allergens page and use the copy in the recipe";
    EXPECT_EQ(CheckUndecidedAllergens(*recipe_), std::vector<std::string>{fault});
    for (int key = 401; key <= 413; ++key)
        EXPECT_TRUE(recipe_->GetGroupFlag(key)) << key;

    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("allergens.pdf"));
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return mfc::IDOK;
    });
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(folder.filePath(QStringLiteral("allergens.txt")));
        return mfc::IDOK;
    });
    const QString clipboardBefore = QApplication::clipboard()->text();
    for (const char* target :
         {static_cast<const char*>(nullptr), "IDC_EXPORT_TO_FILE", "IDC_EXPORT_TO_CLIPBOARD"}) {
        SCOPED_TRACE(target == nullptr ? "Print" : target);
        questions_.clear();
        Answer(mfc::IDNO);
        QFile::remove(printed);
        QString mark;
        std::vector<DialogScript::Step> steps{[&](mfc::CDialog& d) {
            mark = dynamic_cast<CAllergenDialog&>(d).GetStatementMark();
            Click(d, target == nullptr ? "IDC_AD_PRINT" : "IDC_AD_EXPORT");
            Click(d, "IDCANCEL");
        }};
        if (target != nullptr)
            steps.push_back([&](mfc::CDialog& d) {
                Click(d, target);
                Click(d, "IDOK");
            });
        DialogScript script(steps);
        RunAllergenStatement(*recipe_, services_, "Dressing");
        EXPECT_TRUE(mark.contains(QString::fromStdString(fault))) << mark.toStdString();
        ASSERT_EQ(questions_.size(), 1u);
        EXPECT_EQ(questions_[0], "The label's allergen statement prints allergens nobody decided:\n" + fault +
                                     ".\n\n" + (target == nullptr ? "Print anyway?" : "Export anyway?"));
        EXPECT_FALSE(QFile::exists(printed));
    }
    QApplication::clipboard()->setText(clipboardBefore);
    mfc::SetPrintDialogRunner({});
    SetFileDialogRunner({});

    // The user's own copy of the stock is what the user decided.
    auto copy = std::make_unique<CRecipe>(2000501, 1, CRecipe::kDataType);
    copy->CreateLists();
    copy->MakeUserItem();
    copy->SetName("Soup");
    foodlist_test::StoredFood stored;
    stored.name = "Chicken stock (own copy)";
    std::unique_ptr<CFoodlistItem> item =
        copy->CreateFoodlistItem(foodlist_test::MakeIngredient(2000010, stored));
    for (int key = 401; key <= 413; ++key)
        item->GetFood()->SetGroupFlag(key, true);
    item->SetFoodlistItemKey(2000905);
    copy->AddFoodlistItem(item, CFoodlist::kAppend, -1);
    EXPECT_EQ(CheckUndecidedAllergens(*copy), std::vector<std::string>{});
    // Nor does a shipped food the release decided for, however many it holds.
    AddShippedFood(*copy, 2000906, 1001, "Butter, salted", {401});
    EXPECT_EQ(CheckUndecidedAllergens(*copy), std::vector<std::string>{});
}

KORVANA_ON_BOTH_BACKENDS(AllergenDialogTest);

} // namespace

// The fat formulator over a throw-away database on both backends: the blends
// of each kind, the grams and fat shown for a target, targets refused or
// undone, the ingredient "C&reate" makes, blends added and deleted, and an
// item changed by a Change button stored only when the user says so.

#include "tests/foodpages/EditorsFixture.h"

#include "editors/FatFormulatorDialog.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/FatBlendList.h"
#include "resources/resource.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <set>

using editors_test::EditorsDatabase;

namespace {

// A food cut down to what these tests vary, its name and its fat. The other values that Save gives
// are the same for every food.
struct Food
{
    const char* name;
    double fat; // grams in 100 g
};

// Each test starts from seven stored foods and three stored blends, then drives a real
// CFatFormulator through Run. The test's step acts on the open dialog; what outlives the dialog is
// its result, the ingredient in created_, the calls to the item chooser and the rows that
// StoredBlends reads back. Message boxes and the answers to them go through messages_ and answer_
// of the base fixture.
class FatFormulatorTest : public EditorsDatabase
{
protected:
    void SetUp() override
    {
        EditorsDatabase::SetUp();
        // The check comes straight after the base set-up because everything below needs the
        // database, which a skipped test does not use.
        if (IsSkipped())
            return;
        // The connection string in slot 0 outlives the fixture, so the old one is kept for
        // TearDown before the slot is pointed at the throw-away database.
        savedConnection_ = daxLayer::GetConnectionString(0);
        daxLayer::SetConnectionString(0, Database().ConnectionString());
        // Tests count the stored blends and pick them by index, so rows already in the table have
        // to go first. The add and delete test ends with exactly the three made below.
        conn_->Execute(L"DELETE FROM FatFormulatorItems");
        // These fat figures fix the numbers expected later. Lean beef and beef trim span 10 to 50
        // %, lean beef and pork trim 10 to 30 %, and same_ equals the lean beef so that a blend
        // without any range can be built.
        lean_ = Save({"Lean beef", 10});
        trim_ = Save({"Beef trim", 50});
        skim_ = Save({"Skim milk", 0.1});
        cream_ = Save({"Cream", 40});
        water_ = Save({"Water", 0});
        other_ = Save({"Pork trim", 30});
        same_ = Save({"Also 10 % fat", 10});
        // The two meat blends sort differently by key and by name: StoredBlends goes by key and
        // has "Beef 90/50" first, while the dialog goes by name and opens on "Another beef". A
        // meat blend has no water item and stores -1 for it.
        meatBlend_ = Blend(2000001, L"Beef 90/50", false, lean_, trim_, -1);
        Blend(2000002, L"Another beef", false, lean_, other_, -1);
        dairyBlend_ = Blend(2000003, L"Milk", true, skim_, cream_, water_);
    }
    void TearDown() override
    {
        // A skipped test has saved no connection string, and restoring one would put an empty
        // string into slot 0. What was changed outside the fixture is put back before the base
        // class tears down.
        if (!IsSkipped()) {
            vdk::ClearFatBlendList();
            daxLayer::SetConnectionString(0, savedConnection_);
        }
        EditorsDatabase::TearDown();
    }

    // Stores the food and answers its key, read after the save. Fat is nutrient 17, the one the
    // created ingredient is asked for later. Failure is reported with EXPECT because an ASSERT
    // does not compile in a function that returns a value.
    long Save(const Food& food)
    {
        auto item = NewIngredient(food.name, 100);
        item->SetNutrientValue(17, food.fat);
        item->SetNutrientValue(1001, 100);
        std::string error;
        EXPECT_EQ(item->SaveToDB(conn_, error), 0) << error;
        return item->GetKey();
    }
    // Writes the row straight into the table, past the dialog, so that the dialog meets it as a
    // blend stored earlier. The caller picks the key, which also decides the blend's place in
    // StoredBlends.
    long Blend(long key, const std::wstring& name, bool dairy, long low, long high, long water)
    {
        conn_->Execute(
            L"INSERT INTO FatFormulatorItems (FatBlendKey, FatBlendName, FatBlendType, LowFatItemId, "
            L"HighFatItemId, WaterItemId) VALUES (?, ?, ?, ?, ?, ?)",
            {ado::Variant::FromI4(key), ado::Variant::FromString(name), ado::Variant::FromBool(dairy),
             ado::Variant::FromI4(low), ado::Variant::FromI4(high), ado::Variant::FromI4(water)});
        return key;
    }
    // The stored blends as "name:low/high/water", by key.
    std::vector<std::string> StoredBlends()
    {
        std::vector<std::string> rows;
        // The fixed order lets tests write at(0) and at(1) for a certain blend; without it the
        // order would be left to the backend.
        _RecordsetPtr rs = conn_->Execute(
            L"SELECT FatBlendName, LowFatItemId, HighFatItemId, WaterItemId FROM FatFormulatorItems "
            L"ORDER BY FatBlendKey",
            nullptr, 0);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t low = 0, high = 0, water = 0;
            rs->GetValue(L"LowFatItemId").ToInt64(low);
            rs->GetValue(L"HighFatItemId").ToInt64(high);
            rs->GetValue(L"WaterItemId").ToInt64(water);
            rows.push_back(win::WideToUtf8(rs->GetValue(L"FatBlendName").String()) + ":" +
                           std::to_string(low) + "/" + std::to_string(high) + "/" + std::to_string(water));
        }
        return rows;
    }

    // Runs the formulator of the kind through the step; dialogs it opens go
    // to others. Answers its result.
    int Run(int kind, const std::function<void(CFatFormulator&)>& step,
            const std::function<void(mfc::CDialog&)>& others = {})
    {
        // The dialog lives as long as this call, so whatever a test wants from it is read in the
        // step or carried out below.
        CFatFormulator dialog(kind, nullptr);
        // Stands in for the item search. It answers chosen_ as it is at the moment of the call, so
        // a step can give two Change buttons different answers.
        dialog.SetItemChooser([this](const std::string& caption, const std::string& text) {
            chooserCalls_.push_back(caption + "|" + text);
            return chosen_;
        });
        // DoModal hands each dialog to this runner instead of waiting for a user. The address
        // tells the formulator from a dialog opened on top of it, such as the one that asks for a
        // new blend's name.
        mfc::SetDialogRunner([&](mfc::CDialog& shown) {
            if (&shown != &dialog) {
                if (others)
                    others(shown);
                return;
            }
            step(dialog);
            // A step that left the dialog open ends as cancelled. IDOK therefore tells a test that
            // OnOK was accepted, and IDCANCEL that it was refused or not called.
            if (dialog.isVisible())
                dialog.EndDialog(mfc::IDCANCEL);
        });
        const int result = dialog.DoModal();
        // The runner holds references to locals of this call and has to be gone before they are.
        mfc::SetDialogRunner({});
        // The ingredient passes to the fixture before the dialog is destroyed. Each Run replaces
        // what the run before it left here.
        created_ = dialog.TakeCreatedIngredient();
        return result;
    }
    // A missing label fails the test and gives an empty text, so the checks after it still run
    // instead of crashing on a null pointer.
    static QString Text(CFatFormulator& dialog, const char* name)
    {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label != nullptr ? label->text() : QString();
    }
    static void Target(CFatFormulator& dialog, const QString& text)
    {
        // Setting the text is enough to make the dialog work out the blend anew: the tests read
        // the weights right after it, with no Enter key or change of focus.
        dialog.findChild<QLineEdit*>(QStringLiteral("IDC_FF_TARGET"))->setText(text);
    }
    static QStringList Categories(CFatFormulator& dialog)
    {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("IDC_FF_CATEGORY"));
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }
    static QPushButton* Button(CFatFormulator& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    std::wstring savedConnection_;
    long lean_ = 0, trim_ = 0, skim_ = 0, cream_ = 0, water_ = 0, other_ = 0, same_ = 0;
    long meatBlend_ = 0, dairyBlend_ = 0;
    // The food key the item chooser answers, or -1 for a chooser the user cancelled.
    long chosen_ = -1;
    // One "caption|text" for each call of the chooser, in call order. Run just appends, so a test
    // with several runs clears it in between.
    std::vector<std::string> chooserCalls_;
    std::unique_ptr<CBaseFoodInterface> created_;
};

TEST_P(FatFormulatorTest, TargetsGiveTheGramsOfEachItemOrAreRefused)
{
    // The rows run in turn in one open dialog, so their order counts: "20x" goes back to "50" and
    // keeps its weights because "50" was the target before it. Both ends of the range, 10 and 50,
    // are accepted. An empty edit is refused like a number out of range, but is not undone.
    struct Case
    {
        const char* typed;
        const char* shownTarget; // the edit afterwards
        bool valid;
        const char* leanWeight;
        const char* fatWeight;
        const char* leanFat;
        const char* fatFat;
    };
    // Lean beef has 10 % fat, the trim 50 %: the Pearson square for 20 % takes
    // three parts lean to one part trim.
    const Case cases[] = {
        {"20", "20", true, "75.00", "25.00", "7.50", "12.50"},
        {"10", "10", true, "100.00", "0", "10.00", "0"},
        {"50", "50", true, "0", "100.00", "0", "50.00"},
        {"20x", "50", true, "0", "100.00", "0", "50.00"}, // not a number: undone
        {"5", "5", false, "", "", "", ""},
        {"50.5", "50.5", false, "", "", "", ""},
        {"", "", false, "", "", "", ""},
    };
    Run(CFatFormulator::kMeat, [&](CFatFormulator& dialog) {
        EXPECT_EQ(Categories(dialog), (QStringList{"Another beef", "Beef 90/50"})) << "meat blends by name";
        auto* category = dialog.findChild<QComboBox*>(QStringLiteral("IDC_FF_CATEGORY"));
        category->setCurrentIndex(1);
        // The handler is called by hand after the index is set, so the check does not depend on
        // which signal of the combo box the dialog listens to.
        dialog.OnCategoryChanged();
        EXPECT_EQ(dialog.GetBlend().GetKey(), meatBlend_);
        EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_NAME"), QStringLiteral("Lean beef"));
        EXPECT_EQ(Text(dialog, "IDC_FF_FAT_NAME"), QStringLiteral("Beef trim"));
        EXPECT_TRUE(Button(dialog, "IDC_FF_CHANGE_WATER")->isHidden()) << "meat has no water";
        for (const Case& c : cases) {
            Target(dialog, QString::fromLatin1(c.typed));
            EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("IDC_FF_TARGET"))->text(),
                      QString::fromLatin1(c.shownTarget))
                << c.typed;
            EXPECT_EQ(Button(dialog, "IDOK")->isEnabled(), c.valid) << c.typed;
            auto* message = dialog.findChild<QLabel*>(QStringLiteral("IDC_FF_MESSAGE"));
            EXPECT_EQ(message->isHidden(), c.valid) << c.typed;
            if (!c.valid) {
                EXPECT_EQ(message->text(), QStringLiteral("Target % Fat must be between 10% and 50%."));
            }
            if (c.valid) {
                // The weights are for 100 g of blend, and each fat figure is the weight times the
                // item's own fat. For 20 %, 75 g at 10 % give 7.50 and 25 g at 50 % give 12.50,
                // together 20. An item without a share shows "0" and not "0.00".
                EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_WEIGHT"), QString::fromLatin1(c.leanWeight)) << c.typed;
                EXPECT_EQ(Text(dialog, "IDC_FF_FAT_WEIGHT"), QString::fromLatin1(c.fatWeight)) << c.typed;
                EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_FAT"), QString::fromLatin1(c.leanFat)) << c.typed;
                EXPECT_EQ(Text(dialog, "IDC_FF_FAT_FAT"), QString::fromLatin1(c.fatFat)) << c.typed;
                // These two belong to the items and not to the target, so they are the same for
                // each accepted row.
                EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_PERCENT"), QStringLiteral("10.0"));
                EXPECT_EQ(Text(dialog, "IDC_FF_FAT_PERCENT"), QStringLiteral("50.0"));
            } else {
                // A refused target must not leave the figures of the last good one on the screen.
                EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("IDC_FF_LEAN_WEIGHT"))->isHidden());
                EXPECT_TRUE(Text(dialog, "IDC_FF_FAT_WEIGHT").isEmpty()) << c.typed;
            }
        }
    });
    // The refusals were shown inside the dialog; none of them opened a message box.
    EXPECT_TRUE(messages_.empty());
}

TEST_P(FatFormulatorTest, CreateMakesANewIngredientOfTheBlendAndStoresNoBlend)
{
    const std::vector<std::string> before = StoredBlends();
    struct Case
    {
        const char* target;
        const char* name;
        double fatPerGram;
        int items;
    };
    // At an end of the range the item with no share is left out.
    const Case cases[] = {{"20", "Another beef Blend 20%", 0.20, 2},
                          {"10", "Another beef Blend 10%", 0.10, 1}};
    // With items of 10 % and 30 %, a target of 20 % takes half of each and keeps both. A target of
    // 10 % is lean beef alone, so the pork trim drops out and one item remains.
    for (const Case& c : cases) {
        // The -1 shows up as a wrong count if the step does not get as far as setting it.
        int items = -1;
        const int result = Run(CFatFormulator::kMeat, [&](CFatFormulator& dialog) {
            EXPECT_EQ(dialog.GetBlend().GetName(), "Another beef") << "the first blend of the kind";
            Target(dialog, QString::fromLatin1(c.target));
            dialog.OnOK();
            // Read after OnOK, when the recipe has its final items, and while the dialog still
            // exists.
            items = dialog.GetBlendRecipe()->GetFoodlistItemCount();
        });
        ASSERT_EQ(result, mfc::IDOK) << c.target;
        ASSERT_NE(created_, nullptr);
        EXPECT_EQ(items, c.items) << c.target;
        EXPECT_EQ(created_->GetName(), c.name);
        EXPECT_EQ(created_->GetKey(), -1) << "a new item";
        EXPECT_EQ(created_->GetDataType(), 1);
        CNutrientFormatOption request(1.0, 99, 6, 1);
        // The value is per gram, so it is the target over 100: half of 10 % and half of 30 % make
        // 20 %, or 0.20.
        EXPECT_NEAR(created_->GetNutrientValuePerGram(17, request), c.fatPerGram, 1e-9) << c.target;
        EXPECT_TRUE(created_->GetIngredientStatementInfo().GetStatementText(1).empty());
    }
    EXPECT_EQ(StoredBlends(), before) << "blends without changes are not written";
    EXPECT_TRUE(messages_.empty());
}

// The blend is a recipe made in memory, never stored: the ingredient it makes
// declares what its foods declare, over all thirteen groups, and not what a
// recipe without rows would read as (every major allergen held).
TEST_P(FatFormulatorTest, CreateDeclaresWhatTheBlendsFoodsDeclare)
{
    // Writes all thirteen flags, the cleared ones too, so a food declares exactly the given set
    // whatever it was saved with. An ASSERT that fails in here leaves the lambda and not the test.
    const auto declare = [&](long key, const std::set<int>& allergens) {
        std::unique_ptr<CBaseFoodInterface> food = Load(static_cast<int>(key));
        ASSERT_NE(food, nullptr);
        for (int group = 401; group <= 413; ++group)
            food->SetGroupFlag(group, allergens.count(group) != 0);
        std::string error;
        ASSERT_EQ(food->SaveToDB(conn_, error), 0) << error;
    };
    // These are the foods of the blends the two runs open on, "Another beef" and "Milk". The beef
    // trim is in neither and is left alone.
    declare(lean_, {});
    declare(other_, {});
    declare(skim_, {401});
    declare(cream_, {401, 411});
    declare(water_, {});
    struct Case
    {
        int kind;
        const char* target;
        std::set<int> declared;
    };
    // At 10 % the milk blend has a share of all three of its foods, so the sets {401}, {401, 411}
    // and {} are joined to {401, 411}. The two meats declare nothing, and neither may their blend.
    const Case cases[] = {{CFatFormulator::kMeat, "20", {}}, {CFatFormulator::kDairy, "10", {401, 411}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == CFatFormulator::kMeat ? "beef and pork trim" : "skim milk, cream and water");
        const int result = Run(c.kind, [&](CFatFormulator& dialog) {
            Target(dialog, QString::fromLatin1(c.target));
            dialog.OnOK();
        });
        ASSERT_EQ(result, mfc::IDOK);
        ASSERT_NE(created_, nullptr);
        for (int group = 401; group <= 413; ++group)
            EXPECT_EQ(created_->GetGroupFlag(group), c.declared.count(group) != 0) << group;
        // Saved (under a key of its own, as Save As gives it), it stores what
        // it declares.
        created_->SetKey(2900001 + static_cast<int>(&c - cases));
        std::string error;
        ASSERT_EQ(created_->SaveToDB(conn_, error), 0) << error;
        // Read back from the database, so that the flags compared below are the stored ones and
        // not those still in memory.
        std::unique_ptr<CBaseFoodInterface> stored = Load(created_->GetKey());
        ASSERT_NE(stored, nullptr);
        for (int group = 401; group <= 413; ++group)
            EXPECT_EQ(stored->GetGroupFlag(group), c.declared.count(group) != 0) << "stored " << group;
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_P(FatFormulatorTest, DairySplitsTheRestBetweenSolidsAndWater)
{
    const int result = Run(CFatFormulator::kDairy, [&](CFatFormulator& dialog) {
        EXPECT_EQ(Categories(dialog), QStringList{"Milk"});
        EXPECT_FALSE(Button(dialog, "IDC_FF_CHANGE_WATER")->isHidden());
        EXPECT_EQ(Text(dialog, "IDC_FF_WATER_NAME"), QStringLiteral("Water"));
        Target(dialog, QStringLiteral("10"));
        // For dairy the target is the share of the cream and not the fat of the result. The
        // remaining 0.90 is split 9 to 91 between skim milk and water: 0.9 x 0.09 = 0.081 and 0.9
        // x 0.91 = 0.819.
        EXPECT_NEAR(dialog.GetShares().fat, 0.10, 1e-12);
        EXPECT_NEAR(dialog.GetShares().lean, 0.081, 1e-12);
        EXPECT_NEAR(dialog.GetShares().water, 0.819, 1e-12);
        EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_WEIGHT"), QStringLiteral("8.10"));
        EXPECT_EQ(Text(dialog, "IDC_FF_FAT_WEIGHT"), QStringLiteral("10.00"));
        EXPECT_EQ(Text(dialog, "IDC_FF_WATER_WEIGHT"), QStringLiteral("81.90"));
        EXPECT_EQ(Text(dialog, "IDC_FF_FAT_FAT"), QStringLiteral("4.00"));
        // Pictures are for a person to look at. They are taken only when the environment variable
        // names a folder, and no check depends on them.
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/fat-formulator-dairy.png"));
        // Every name is read whole.
        for (const char* name : {"IDC_FF_LEAN_NAME", "IDC_FF_FAT_NAME", "IDC_FF_WATER_NAME"}) {
            auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
        }
        // Meat hides the water row again, and neither choice moves the
        // window's size (it grew by a row for Dairy).
        QApplication::processEvents();
        // Qt lays a window out through posted events. They are handled before each size is read,
        // since otherwise the size from before the change could be measured and the comparison
        // would prove nothing.
        const QSize dairySize = dialog.size();
        dialog.findChild<QRadioButton*>(QStringLiteral("IDC_FF_MEAT"))->setChecked(true);
        EXPECT_EQ(dialog.GetKind(), CFatFormulator::kMeat);
        EXPECT_TRUE(Button(dialog, "IDC_FF_CHANGE_WATER")->isHidden());
        QApplication::processEvents();
        EXPECT_EQ(dialog.size(), dairySize);
        dialog.findChild<QRadioButton*>(QStringLiteral("IDC_FF_DAIRY"))->setChecked(true);
        QApplication::processEvents();
        EXPECT_EQ(dialog.size(), dairySize);
        Target(dialog, QStringLiteral("10"));
        dialog.OnOK();
    });
    ASSERT_EQ(result, mfc::IDOK);
    ASSERT_NE(created_, nullptr);
    // The name carries the fat of the finished blend and not the target of 10: 10 g of cream give
    // 4 g, 8.1 g of skim milk at 0.1 % give 0.0081 g, 4.0081 in all.
    EXPECT_EQ(created_->GetName(), "Milk Blend 4.0081%");
    CNutrientFormatOption request(1.0, 99, 6, 1);
    // Cream at 40 % fat makes 4 %, the solids' skim milk a little more.
    EXPECT_NEAR(created_->GetNutrientValuePerGram(17, request), 0.040081, 1e-9);
}

// Opened on Meat, with dairy items named as the shipped foods are: choosing
// Dairy neither widens the window (it grew by the width of the skim milk's
// name) nor cuts a name, and Meat again keeps the size too.
TEST_P(FatFormulatorTest, ChoosingTheOtherKindKeepsTheWindowAndEveryNameWhole)
{
    // The fixture's blends have short names. With them gone each kind has a single blend, and that
    // is the one the dialog shows.
    conn_->Execute(L"DELETE FROM FatFormulatorItems");
    // The shipped foods' names are longer than a user's item may take.
    const long skim = Save({"Skim", 0.1});
    // So the skim milk is saved under a short name first and then renamed in the table.
    conn_->Execute(
        L"UPDATE BaseFoodName SET Description = 'Milk, nonfat, fluid, with added vitamin A and vitamin D "
        L"(fat free or skim)' WHERE PrimaryKey = ?",
        {ado::Variant::FromI4(static_cast<std::int32_t>(skim))});
    const long cream = Save({"Cream, fluid, heavy whipping", 40});
    const long water = Save({"Water, bottled, generic (still or sparkling, plain)", 0});
    Blend(2000001, L"Beef 90/50", false, lean_, trim_, -1);
    Blend(2000003, L"Milk", true, skim, cream, water);
    const int result = Run(CFatFormulator::kMeat, [&](CFatFormulator& dialog) {
        // On the screen, as the user sees it: a window shown follows its
        // layout's size.
        dialog.show();
        QApplication::processEvents();
        const QSize meatSize = dialog.size();
        // Compares each label's width with the width its text needs in its font. Hidden labels are
        // passed over, as the water name is for Meat.
        const auto namesWhole = [&] {
            for (const char* name : {"IDC_FF_LEAN_NAME", "IDC_FF_FAT_NAME", "IDC_FF_WATER_NAME"}) {
                auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
                ASSERT_NE(label, nullptr) << name;
                if (label->isVisible()) {
                    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                        << label->text().toStdString();
                }
            }
        };
        namesWhole();
        dialog.findChild<QRadioButton*>(QStringLiteral("IDC_FF_DAIRY"))->setChecked(true);
        QApplication::processEvents();
        EXPECT_EQ(Text(dialog, "IDC_FF_WATER_NAME").toStdString(),
                  "Water, bottled, generic (still or sparkling, plain)");
        EXPECT_EQ(dialog.size(), meatSize);
        namesWhole();
        if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/fat-formulator-long-dairy.png"));
        dialog.findChild<QRadioButton*>(QStringLiteral("IDC_FF_MEAT"))->setChecked(true);
        QApplication::processEvents();
        EXPECT_EQ(dialog.size(), meatSize);
    });
    EXPECT_EQ(result, mfc::IDCANCEL);
}

TEST_P(FatFormulatorTest, ItemsWithTheSameFatMakeNothing)
{
    conn_->Execute(L"DELETE FROM FatFormulatorItems");
    Blend(2000010, L"Flat", false, lean_, same_, -1);
    const int result = Run(CFatFormulator::kMeat, [&](CFatFormulator& dialog) {
        Target(dialog, QStringLiteral("10"));
        // With both items at 10 % the Pearson square would divide 0 by 0. The blend takes half of
        // each instead, and the refusal comes with OK.
        EXPECT_NEAR(dialog.GetShares().lean, 0.5, 1e-12);
        EXPECT_NEAR(dialog.GetShares().fat, 0.5, 1e-12);
        dialog.OnOK();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog.GetCreatedIngredient(), nullptr);
        EXPECT_EQ(dialog.GetBlendRecipe()->GetFoodlistItemCount(), 2) << "the items keep their amounts";
    });
    // The refused OK left the dialog open, and Run's own cancel closed it.
    EXPECT_EQ(result, mfc::IDCANCEL);
    EXPECT_EQ(messages_, std::vector<std::string>{"Minimum fat percentage exceeds maximum"});
}

TEST_P(FatFormulatorTest, AddAndDeleteBlendsAtOnce)
{
    std::vector<std::string> addTitles;
    Run(
        CFatFormulator::kMeat,
        [&](CFatFormulator& dialog) {
            // The name dialog is handled by the second lambda before this call returns, so the new
            // blend can be checked on the next line.
            dialog.OnAdd();
            EXPECT_EQ(Categories(dialog), (QStringList{"Another beef", "Beef 90/50", "Lamb"}));
            EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("IDC_FF_CATEGORY"))->currentText(),
                      QStringLiteral("Lamb"));
            EXPECT_EQ(dialog.GetBlend().GetName(), "Lamb");
            EXPECT_GE(dialog.GetBlend().GetKey(), 2000000);

            // answer_ is the reply given to message boxes from here on: No keeps all three blends,
            // Yes takes "Lamb" out.
            answer_ = mfc::IDNO;
            dialog.OnDelete();
            EXPECT_EQ(Categories(dialog).size(), 3);
            answer_ = mfc::IDYES;
            dialog.OnDelete();
            EXPECT_EQ(Categories(dialog), (QStringList{"Another beef", "Beef 90/50"}));
            EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_NAME"), QStringLiteral("Lean beef")) << "items stay shown";
        },
        [&](mfc::CDialog& shown) {
            auto* add = dynamic_cast<CMeatFormulatorAdd*>(&shown);
            ASSERT_NE(add, nullptr);
            addTitles.push_back(add->windowTitle().toStdString());
            auto* name = add->findChild<QLineEdit*>(QStringLiteral("IDC_CREATE_BLEND_NAME"));
            // The first OnOK has to leave the dialog open for the second to work. The spaces
            // around the second name are cut off, and " Lamb " is listed as "Lamb".
            name->setText(QStringLiteral("   "));
            add->OnOK();
            EXPECT_TRUE(add->isVisible()) << "a blank name is refused";
            name->setText(QStringLiteral(" Lamb "));
            add->OnOK();
        });
    EXPECT_EQ(addTitles, std::vector<std::string>{"Create new blend"});
    // One question for each OnDelete, the declined one included. The blank name was refused
    // without a message box.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0],
              "This will remove the fat blend 'Lamb' from the database. This cannot be undone. Are "
              "you sure you wish to proceed?");
    EXPECT_EQ(StoredBlends().size(), 3u) << "the added blend is gone again";
}

TEST_P(FatFormulatorTest, ChangedItemsAreStoredOnlyWhenTheUserSaysSo)
{
    // "Another beef" mixes the lean beef with the pork trim; the user makes
    // its fat item the beef trim. No keeps the stored row, Yes changes it.
    const std::string pork = "Another beef:" + std::to_string(lean_) + "/" + std::to_string(other_) + "/-1";
    const std::string beef = "Another beef:" + std::to_string(lean_) + "/" + std::to_string(trim_) + "/-1";
    // No has to come first: it leaves the pork trim stored, which the next run expects to find.
    // After Yes the row holds the beef trim.
    const struct
    {
        int answer;
        std::string stored;
    } cases[] = {{mfc::IDNO, pork}, {mfc::IDYES, beef}};
    for (const auto& c : cases) {
        messages_.clear();
        answer_ = c.answer;
        const int result = Run(CFatFormulator::kMeat, [&](CFatFormulator& dialog) {
            EXPECT_EQ(Text(dialog, "IDC_FF_FAT_NAME"), QStringLiteral("Pork trim")) << "as stored";
            chosen_ = trim_;
            dialog.OnChangeItem(CFatFormulator::kFat);
            EXPECT_EQ(Text(dialog, "IDC_FF_FAT_NAME"), QStringLiteral("Beef trim"));
            chosen_ = -1;
            dialog.OnChangeItem(CFatFormulator::kLean); // cancelled: nothing changes
            EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_NAME"), QStringLiteral("Lean beef"));
            Target(dialog, QStringLiteral("20"));
            // With the pork trim a target of 20 % would need 50.00 of each item; 75.00 shows that
            // the new range of 10 to 50 % is in use.
            EXPECT_EQ(Text(dialog, "IDC_FF_LEAN_WEIGHT"), QStringLiteral("75.00"));
            dialog.OnOK();
        });
        ASSERT_EQ(result, mfc::IDOK);
        // The chooser is given the name shown at that moment, and the cancelled call is noted like
        // the other.
        EXPECT_EQ(chooserCalls_,
                  (std::vector<std::string>{"Select fat item|Pork trim", "Select lean item|Lean beef"}));
        chooserCalls_.clear();
        // The question is asked once for each OK. Its answer decides about the stored row alone,
        // as the dialog closes with IDOK for No just as for Yes.
        EXPECT_EQ(messages_,
                  std::vector<std::string>{"The items of the fat blend 'Another beef' were changed. Do "
                                           "you wish to store the blend with the new items?"});
        EXPECT_EQ(StoredBlends().at(1), c.stored);
        EXPECT_EQ(StoredBlends().at(0),
                  "Beef 90/50:" + std::to_string(lean_) + "/" + std::to_string(trim_) + "/-1")
            << "only the changed blend is written";
    }
}

// A TEST_P runs only once its suite is instantiated; this gives each test above one run per
// backend.
KORVANA_ON_BOTH_BACKENDS(FatFormulatorTest);

} // namespace

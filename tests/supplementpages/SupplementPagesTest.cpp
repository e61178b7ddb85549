// The supplement-facts pages on a label of a recipe with a proprietary blend,
// over a throw-away database on both backends: the rows each page shows, the
// descriptions chosen, typed and stored, the nutrient selection, the blend
// and legacy-ingredient rows editing the live options, moving items, and the
// linear-override and description dialogs.

#include "tests/editorsheets/EditorsFixture.h"

#include "editors/BlendDialog.h"
#include "editors/BlendLinearOverrideDialog.h"
#include "editors/SupplementDescriptionDialogs.h"
#include "editors/SupplementFactsPages.h"
#include "editors/SupplementPageRules.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Fields.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "searchui/NutrientSelectionDialog.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace editors_test;

namespace {

// Nutrient keys that SetUp registers with a name. The same numbers identify the elements on the
// label and fill the NutrientKey column of stored descriptions.
constexpr int kPantothenic = 45;
constexpr int kCalcium = 47;
constexpr int kIron = 53;
constexpr int kGinseng = 3001;
constexpr int kLutein = 3002;
// kBlendRecipe is the key of the sub-recipe and also the key a CSupplementBlend is made with,
// which is how a blend on the label is matched to its recipe.
constexpr int kRecipe = 2100001;
constexpr int kBlendRecipe = 2100010;
constexpr int kRootFood = 2000301;
constexpr int kGingerFood = 2000302;

// The label shows one recipe, Energy Blend, which holds the sub-recipe Herbal Blend made of
// ginseng root and ginger. A test puts elements into the label's options, lets a page or dialog
// work on them and then looks at the same options again. The label is built in memory and not
// loaded, while the descriptions are rows of the throw-away database.
class SupplementPages : public EditorDatabase
{
protected:
    void SetUp() override
    {
        EditorDatabase::SetUp();
        if (IsSkipped())
            return;
        // The pages take the captions of their nutrient rows from this list. An element whose key
        // is not in it, like the 9'999 of the first test, counts as one whose nutrient is gone.
        const struct
        {
            int key;
            const char* name;
        } nutrients[] = {{kPantothenic, "Pantothenic Acid"},
                         {kCalcium, "Calcium"},
                         {kIron, "Iron"},
                         {kGinseng, "Ginseng"},
                         {kLutein, "Lutein"}};
        for (const auto& n : nutrients) {
            CNutrientInfo info;
            info.SetNutrientKey(n.key);
            info.SetName(n.name);
            info.SetUnitOfMeasure("mg");
            vdk::AddNutrientInfo(info);
        }
        // Measure 8, the gram, is the one AddItem uses for amounts. Any other key gets a
        // default-made measure.
        GetApplicationServices().SetMeasureLookup([](int key) {
            return key == 8 ? CMeasureInfo(8, CMeasureInfo::kWeight, 1, "gram", "g") : CMeasureInfo();
        });
        Item(kRecipe, L"Energy Blend", 2);
        label_ = std::make_unique<CLabel>(2'000'500, 0, CLabel::kDataType);
        label_->CreateLists();
        label_->SetName("Energy Blend");
        label_->SetLabelOption(new CLabelOptionUSSupplementStandard);
        // Built from the inside out, because each level is moved into the one above it: the foods
        // into the blend, the blend into the recipe, the recipe into the label item. After its
        // move a local pointer is empty, and tests reach the recipe through label_.
        auto recipe = MakeRecipe(kRecipe, "Energy Blend");
        auto blend = MakeRecipe(kBlendRecipe, "Herbal Blend");
        // The item keys 501 and 502 come back later as part of the keys of the blend's items. The
        // weights of 30 g and 20 g make ginseng root come before ginger.
        AddItem(*blend, 501, Ingredient(kRootFood, "Ginseng root"), 30);
        AddItem(*blend, 502, Ingredient(kGingerFood, "Ginger"), 20);
        AddItem(*recipe, 600, std::move(blend), 50);
        auto item = std::make_unique<CLabelItem>(kRecipe, 0, 2, std::move(recipe));
        item->CreateLists();
        label_->AddLabelItem(std::move(item));
    }
    void TearDown() override
    {
        // The label goes first, while the lookups and the database are still there. A skipped test
        // has no label, and then the reset does nothing.
        label_.reset();
        if (!IsSkipped()) {
            GetApplicationServices().SetMeasureLookup({});
            vdk::ClearNutrientInfoList();
        }
        EditorDatabase::TearDown();
    }

    static std::unique_ptr<CRecipe> MakeRecipe(int key, const std::string& name)
    {
        auto recipe = std::make_unique<CRecipe>(key, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName(name);
        return recipe;
    }
    static std::unique_ptr<CBaseFoodInterface> Ingredient(int key, const std::string& name)
    {
        auto food = std::make_unique<CIngredient>(key, 1, 1);
        food->SetName(name);
        return food;
    }
    // The food passes into the new item, and the item is then appended to the recipe. The amount
    // is in grams, measure 8. A failed ASSERT leaves just this helper, so the calling test goes on
    // after it.
    static void AddItem(CRecipe& recipe, int itemKey, std::unique_ptr<CBaseFoodInterface> food, double grams)
    {
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
        item->SetFoodlistItemKey(itemKey);
        item->SetAmount(CMeasuredQuantity(grams, 8));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, 0));
    }

    // The live array of the label's options, not a copy. A page may replace elements in it, as it
    // does when it removes an orphaned blend, so pointers taken before that have to be looked up
    // again.
    CSupplementElementArray& Items() { return label_->GetLabelOption()->GetSupplementElementArray(); }
    // The plain pointer is taken before the element is moved away; the array owns the element from
    // then on. Answering it lets a test set a property in the same statement.
    CSupplementElement* Add(std::unique_ptr<CSupplementElement> element)
    {
        CSupplementElement* added = element.get();
        Items().Add(std::move(element));
        return added;
    }
    // The row is stored under language 1, the one the tests ask GetDescription for. A description
    // that belongs to no blend has the blend key -1.
    void Description(long key, int typeFlag, int nutrientKey, int blendKey, const std::string& text)
    {
        conn_->Execute(L"INSERT INTO SupplementLabelDescription (SupplementLabelDescriptionKey, Description, "
                       L"LanguageEnum, SupplementTypeFlag, NutrientKey, BlendKey) VALUES (?, ?, 1, ?, ?, ?)",
                       {ado::Variant::FromI4(key), ado::Variant::FromUtf8(text),
                        ado::Variant::FromI4(typeFlag), ado::Variant::FromI4(nutrientKey),
                        ado::Variant::FromI4(blendKey)});
    }
    // The condition goes into the SQL as it stands, and the parameters fill its question marks in
    // order. If no count can be read the answer is -1, which cannot be taken for a table without
    // matching rows.
    long Count(const std::wstring& where, std::vector<ado::Variant> params)
    {
        _RecordsetPtr rows = daxLayer::ExecuteSQLwithResults(
            conn_, L"SELECT COUNT(*) AS N FROM SupplementLabelDescription WHERE " + where, params);
        long n = -1;
        daxLayer::GetField(rows, L"N", n, -1L);
        return n;
    }

    // Shows the page in a sheet, runs the body, and closes with OK.
    void InSheet(CSupplementFactsNutrientsPageXTP& page, const std::function<void()>& body,
                 const char* shot = nullptr)
    {
        mfc::CPropertySheet sheet("Label Settings");
        sheet.AddPage(&page);
        // DoModal passes each dialog to this runner in place of a user. The sheet gets the test's
        // body; a dialog that a button on the page opens goes to others_.
        mfc::SetDialogRunner([&](mfc::CDialog& shown) {
            if (&shown != &sheet) {
                if (others_)
                    others_(shown);
                return;
            }
            // An ASSERT that fails in the body returns from the body alone, so the sheet is still
            // closed with OK below.
            body();
            if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
                shot != nullptr && !folder.isEmpty())
                sheet.grab().save(folder + "/" + shot);
            // OK and not Cancel, so a test that reads Items() after InSheet sees what the page
            // leaves on the label.
            sheet.PressButton(mfc::PSBTN_OK);
        });
        sheet.DoModal();
        // The runner refers to the sheet and the body of this call and must not outlast them.
        mfc::SetDialogRunner({});
    }

    // A list of the rows as they are now. A button that changes the elements changes the rows too,
    // so tests call this again after such a click.
    static std::vector<CXTPPropertyGridItem*> Rows(CSupplementFactsNutrientsPageXTP& page)
    {
        std::vector<CXTPPropertyGridItem*> rows;
        CXTPPropertyGridItems* items = page.GetCategoryRow()->GetChilds();
        for (int i = 0; i < items->GetCount(); ++i)
            rows.push_back(items->GetAt(i));
        return rows;
    }
    // A null row gives null, so calls can be nested to go down several levels with one check at
    // the end. The caption has to match exactly, and the first match is taken.
    static CXTPPropertyGridItem* Child(CXTPPropertyGridItem* row, const QString& caption)
    {
        for (int i = 0; row != nullptr && i < row->GetChilds()->GetCount(); ++i) {
            if (row->GetChilds()->GetAt(i)->GetCaption() == caption)
                return row->GetChilds()->GetAt(i);
        }
        return nullptr;
    }
    static QStringList Captions(CXTPPropertyGridItem* row)
    {
        QStringList captions;
        for (int i = 0; i < row->GetChilds()->GetCount(); ++i)
            captions << row->GetChilds()->GetAt(i)->GetCaption();
        return captions;
    }

    std::unique_ptr<CLabel> label_;
    // Handles the dialogs that open on top of the sheet. While it is empty such a dialog is passed
    // over.
    std::function<void(mfc::CDialog&)> others_;
};

TEST_P(SupplementPages, StandardNutrientsAreListedWithTheirDescriptions)
{
    // Both texts belong to iron, under different type flags, and iron is linked to the one filed
    // under the other kind. Their keys run against the alphabet, fumarate with the lower key, so
    // the order of the choices below shows that they are sorted by text.
    Description(2'000'700, kSupplementStandard, kIron, -1, "as ferrous fumarate");
    Description(2'000'701, kSupplementOther, kIron, -1, "as ferrous bisglycinate");
    Add(CreateSupplementElement(kSupplementStandard, kCalcium, -1));
    Add(CreateSupplementElement(kSupplementStandard, kIron, -1))
        ->SetDescription(CSupplementLanguageDescription(1, 2'000'701, "as ferrous bisglycinate"));
    // This kind gets no row on the standard page, but has to be on the label still when the page
    // closes.
    Add(CreateSupplementElement(kSupplementOther, kGinseng, -1));
    Add(CreateSupplementElement(kSupplementStandard, 9'999, -1)); // gone from the nutrient table
    CSupplementFactsStandardNutrientsPageXTP page(label_.get(), nullptr);
    InSheet(
        page,
        [&] {
            ASSERT_NE(page.GetCategoryRow(), nullptr);
            EXPECT_EQ(page.GetCategoryRow()->GetCaption(), QStringLiteral("Standard Nutrients"));
            const auto rows = Rows(page);
            ASSERT_EQ(rows.size(), 3u) << "only the standard items";
            EXPECT_EQ(rows[0]->GetCaption(), QStringLiteral("Calcium"));
            // The IDs count up from 2000 in the order of the rows.
            EXPECT_EQ(rows[0]->GetID(), 2000);
            EXPECT_EQ(rows[1]->GetCaption(), QStringLiteral("Iron"));
            EXPECT_EQ(rows[1]->GetID(), 2001);
            EXPECT_TRUE(rows[1]->GetReadOnly());
            // A nutrient's descriptions are shared by every kind listing it.
            CXTPPropertyGridItem* description = Child(rows[1], "Description");
            ASSERT_NE(description, nullptr);
            EXPECT_EQ(description->GetValue(), QStringLiteral("as ferrous bisglycinate"));
            CXTPPropertyGridItemConstraints* choices = description->GetConstraints();
            ASSERT_EQ(choices->GetCount(), 3);
            EXPECT_EQ(choices->GetAt(0)->GetText(), QStringLiteral("<NONE>"));
            EXPECT_EQ(choices->GetAt(1)->GetText(), QStringLiteral("as ferrous bisglycinate"));
            EXPECT_EQ(choices->GetAt(2)->GetText(), QStringLiteral("as ferrous fumarate"));
            EXPECT_EQ(description->GetMaxLength(), 4000);
            // Without a description the value is empty; "<NONE>" is an entry to choose and not a
            // value to show.
            EXPECT_EQ(Child(rows[0], "Description")->GetValue(), QString());
            EXPECT_TRUE(rows[1]->GetValue().contains("as ferrous bisglycinate")) << "the summary";
        },
        "supplement-nutrients-page.png");
    // The item of the vanished nutrient was named to the user and left the
    // label with the page.
    ASSERT_EQ(env_->messages.size(), 1u);
    EXPECT_NE(env_->messages[0].find("1 item(s) whose nutrient is no longer"), std::string::npos);
    // Four elements were added and one is gone. Ginseng, which the page did not list, has moved up
    // to index 2.
    ASSERT_EQ(Items().GetCount(), 3);
    EXPECT_EQ(Items().GetAt(2)->GetItemKey().GetNutrientKey(), kGinseng);
}

TEST_P(SupplementPages, DescriptionsAreChosenTypedAndStored)
{
    Description(2'000'700, kSupplementStandard, kIron, -1, "as ferrous fumarate");
    CSupplementElement* iron = Add(CreateSupplementElement(kSupplementStandard, kIron, -1));
    CSupplementFactsStandardNutrientsPageXTP page(label_.get(), nullptr);
    InSheet(page, [&] {
        CXTPPropertyGridItem* description = Child(Rows(page).at(0), "Description");
        ASSERT_NE(description, nullptr);
        // Choosing a listed text links the item to its row.
        description->OnValueChanged("as ferrous fumarate");
        // GetDescription answers whether the element has a text in the language and fills this in
        // when it has.
        CSupplementLanguageDescription linked;
        ASSERT_TRUE(iron->GetDescription(1, linked));
        EXPECT_EQ(linked.GetDescriptionKey(), 2'000'700);
        // A new text is stored at once and offered from then on.
        description->OnValueChanged("from seaweed");
        ASSERT_TRUE(iron->GetDescription(1, linked));
        // A key other than 2'000'700 shows that the text became a row of its own and did not
        // overwrite the one chosen before.
        EXPECT_NE(linked.GetDescriptionKey(), 2'000'700);
        EXPECT_EQ(linked.GetText(), "from seaweed");
        // The key is part of the condition, so this proves that the element is linked to the very
        // row that was stored and not just to an equal text.
        EXPECT_EQ(Count(L"Description = ? AND NutrientKey = ? AND SupplementLabelDescriptionKey = ?",
                        {ado::Variant::FromUtf8("from seaweed"), ado::Variant::FromI4(kIron),
                         ado::Variant::FromI4(linked.GetDescriptionKey())}),
                  1);
        // "<NONE>", the text stored at the start and the new one.
        EXPECT_EQ(description->GetConstraints()->GetCount(), 3);
        // Typing it again reuses that row.
        description->OnValueChanged("from seaweed");
        EXPECT_EQ(Count(L"NutrientKey = ?", {ado::Variant::FromI4(kIron)}), 2);
        // "<NONE>" takes the description away.
        description->OnValueChanged("<NONE>");
        EXPECT_FALSE(iron->GetDescription(1, linked));
    });
}

TEST_P(SupplementPages, TheNutrientSelectionInsertsAtPanelPlaceAndKeepsSettings)
{
    // The unit serves as a mark. If the page made a fresh element for pantothenic acid after the
    // selection, the 16 checked at the end would be lost.
    Add(CreateSupplementElement(kSupplementStandard, kPantothenic, -1))->SetUnitOfMeasureOverride(16);
    Add(CreateSupplementElement(kSupplementStandard, kIron, -1));
    CSupplementFactsStandardNutrientsPageXTP page(label_.get(), nullptr);
    bool offered = false;
    // Runs inside the click on the page's button, with the selection dialog open. What it finds is
    // kept in offered and checked once the sheet has closed.
    others_ = [&](mfc::CDialog& shown) {
        auto* dialog = dynamic_cast<CSupplementNutrientsSelectionDialog*>(&shown);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->GetSelectedNutrients().GetAvailableSubset().HasKey(kCalcium) &&
                  !dialog->GetSelectedNutrients().GetAvailableSubset().HasKey(kGinseng);
        dialog->AddNutrient(kCalcium);
        dialog->OnOK();
    };
    InSheet(page, [&] {
        // The click returns after the selection dialog has been answered, so the rows read next
        // already include calcium.
        page.findChild<QPushButton*>("IDC_SUPPLEMENT_NUTRIENTS")->click();
        const auto rows = Rows(page);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1]->GetCaption(), QStringLiteral("Calcium"));
    });
    EXPECT_TRUE(offered) << "the standard nutrients only";
    ASSERT_EQ(Items().GetCount(), 3);
    // Calcium was chosen last and still stands between the two elements that were there before,
    // not behind them.
    EXPECT_EQ(Items().GetAt(0)->GetItemKey().GetNutrientKey(), kPantothenic);
    EXPECT_EQ(Items().GetAt(0)->GetUnitOfMeasureOverride(), 16);
    EXPECT_EQ(Items().GetAt(1)->GetItemKey().GetNutrientKey(), kCalcium);
    EXPECT_EQ(Items().GetAt(2)->GetItemKey().GetNutrientKey(), kIron);
}

TEST_P(SupplementPages, DietaryIngredientRowsEditTheLiveOptions)
{
    // A standard element, which must get no row on this page.
    Add(CreateSupplementElement(kSupplementStandard, kIron, -1));
    Add(CreateSupplementElement(kSupplementOther, kGinseng, -1));
    Add(CreateSupplementElement(kSupplementLegacyOther, kLutein, -1));
    Add(std::make_unique<CSupplementBlend>(kBlendRecipe));
    Add(std::make_unique<CSupplementBlend>(2'100'099)); // its recipe left the label
    CSupplementFactsOtherNutrientsPageXTP page(label_.get(), nullptr);
    InSheet(
        page,
        [&] {
            EXPECT_EQ(page.GetCategoryRow()->GetCaption(), QStringLiteral("Other Dietary Ingredients"));
            // The options' items as they are now: the orphan's removal
            // replaced them.
            int at = -1;
            auto* ginseng =
                dynamic_cast<CSupplementNutrientOther*>(Items().FindElement(kSupplementOther, kGinseng, at));
            auto* lutein = dynamic_cast<CSupplementLegacyNutrientOther*>(
                Items().FindElement(kSupplementLegacyOther, kLutein, at));
            auto* blend =
                dynamic_cast<CSupplementBlend*>(Items().FindElement(kSupplementBlend, kBlendRecipe, at));
            // An element that is missing and one of another class both end up as null, so one
            // check covers the three lookups.
            ASSERT_TRUE(ginseng != nullptr && lutein != nullptr && blend != nullptr);
            const auto rows = Rows(page);
            // Ginseng, lutein and the Herbal Blend. Iron belongs to the other page, and the blend
            // without a recipe has already been taken out.
            ASSERT_EQ(rows.size(), 3u);
            EXPECT_EQ(rows[0]->GetCaption(), QStringLiteral("Ginseng"));
            EXPECT_EQ(rows[2]->GetCaption(), QStringLiteral("* Herbal Blend"));
            EXPECT_EQ(Captions(rows[0]), (QStringList{"Name is Bold", "Description", "Unit of Measure"}));
            EXPECT_EQ(Captions(rows[1]),
                      (QStringList{"Name is Bold", "Description", "Indent", "Hide Blend Amount",
                                   "Hide Blend Percent DV", "Unit of Measure"}));
            EXPECT_EQ(Captions(rows[2]), (QStringList{"Display Name", "Name is Bold", "Description",
                                                      "Unit of Measure", "Blend Items"}));
            // The blend's items in the recipe's weight order, each editable.
            CXTPPropertyGridItem* items = Child(Child(rows[2], "Blend Items"), "Items");
            ASSERT_NE(items, nullptr);
            EXPECT_EQ(Captions(items), (QStringList{"Ginseng root", "Ginger"}));
            // Blend items have IDs from 1000 up to 1999, below the 2000 where the nutrient rows of
            // the standard page begin.
            EXPECT_GE(items->GetChilds()->GetAt(0)->GetID(), 1000);
            EXPECT_LT(items->GetChilds()->GetAt(0)->GetID(), 2000);

            // The yes and no values are typed as "True", "TRUE" and "true" in this test, and the
            // rows understand each spelling.
            Child(rows[0], "Name is Bold")->OnValueChanged("True");
            EXPECT_TRUE(ginseng->GetNutrientNameIsBold());
            Child(rows[1], "Indent")->OnValueChanged("2");
            EXPECT_EQ(lutein->GetIndentLevel(), 2);
            Child(rows[1], "Hide Blend Amount")->OnValueChanged("False");
            EXPECT_FALSE(lutein->GetHideAmount());
            // Seventy characters are typed and the first sixty are kept.
            Child(rows[2], "Display Name")->OnValueChanged(QString(70, 'x'));
            EXPECT_EQ(blend->GetBlendNameOverride(), std::string(60, 'x')) << "at most 60 characters";
            CXTPPropertyGridItem* linear = Child(Child(rows[2], "Blend Items"), "Display as Linear");
            linear->OnValueChanged("TRUE");
            EXPECT_TRUE(blend->GetShowLinearProprietaryBlend());
            Child(linear, "Linear Text Spans all Columns")->OnValueChanged("true");
            EXPECT_TRUE(blend->GetLinearTextSpansAllColumns());
            Child(items->GetChilds()->GetAt(1), "Display Name")->OnValueChanged("Ginger (root)");
            // The test added the blend without any items, so the two found here were put in by the
            // page. The item of ginger is found by 502, its item key in the sub-recipe.
            ASSERT_EQ(blend->GetItemCount(), 2) << "the live blend holds its items";
            EXPECT_EQ(blend->FindBlendItem(502)->GetBlendNameOverride(), "Ginger (root)");
        },
        "supplement-dietary-ingredients-page.png");
    // The orphaned blend was named to the user and left the options.
    ASSERT_EQ(env_->messages.size(), 1u);
    // Five elements were added and the orphan is gone. Iron is still among them, though this page
    // does not show it.
    EXPECT_EQ(Items().GetCount(), 4);
}

TEST_P(SupplementPages, MovingAnItemSwapsOrderAndFollowsTheSelection)
{
    // The order numbers are set by hand so that the move below has something to swap.
    Add(CreateSupplementElement(kSupplementOther, kGinseng, -1))->SetNutrientOrder(1);
    Add(CreateSupplementElement(kSupplementOther, kLutein, -1))->SetNutrientOrder(2);
    CSupplementFactsOtherNutrientsPageXTP page(label_.get(), nullptr);
    InSheet(page, [&] {
        auto* up = page.findChild<QPushButton*>("IDC_SUPPLEMENT_MOVE_UP");
        auto* down = page.findChild<QPushButton*>("IDC_SUPPLEMENT_MOVE_DOWN");
        CXTPPropertyGrid* grid = page.GetGrid();
        // Index 0 is the category row, so index 1 is ginseng, the first element. Nothing is above
        // it to change places with, and Up is disabled.
        ASSERT_TRUE(grid->SetCurSel(1));
        EXPECT_FALSE(up->isEnabled());
        EXPECT_TRUE(down->isEnabled());
        down->click();
        // The elements change places while the numbers stay with the places: lutein was second
        // with 2 and is now first with 1.
        EXPECT_EQ(Items().GetAt(0)->GetItemKey().GetNutrientKey(), kLutein);
        EXPECT_EQ(Items().GetAt(0)->GetNutrientOrder(), 1);
        EXPECT_EQ(Items().GetAt(1)->GetNutrientOrder(), 2);
        // The selection stays with ginseng and not with the index, so a user could press the same
        // button again to move the same item on. Being last now, it can only go up.
        ASSERT_NE(grid->GetSelectedItem(), nullptr);
        EXPECT_EQ(grid->GetSelectedItem()->GetCaption(), QStringLiteral("Ginseng"));
        EXPECT_TRUE(up->isEnabled());
        EXPECT_FALSE(down->isEnabled());
    });
}

TEST_P(SupplementPages, TheLinearOverrideDialogStoresOnlyAnOwnText)
{
    auto* blend = static_cast<CSupplementBlend*>(Add(std::make_unique<CSupplementBlend>(kBlendRecipe)));
    {
        // The blend has no text of its own yet, so the edit opens with the default text made from
        // the blend's items.
        CBlendLinearOverrideDialog dialog(*blend, *label_, nullptr);
        const int result = RunModal<CBlendLinearOverrideDialog>(dialog, [](CBlendLinearOverrideDialog& d) {
            auto* edit = d.findChild<QPlainTextEdit*>("IDC_BLO_OVERRIDE");
            EXPECT_EQ(edit->toPlainText().toStdString(), d.GetDefaultText());
            EXPECT_FALSE(d.GetDefaultText().empty());
            EXPECT_FALSE(d.IsChanged()) << "opening is no change";
            edit->setPlainText("Ginseng (root), Ginger");
            EXPECT_TRUE(d.IsChanged());
            if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
                d.grab().save(folder + "/blend-linear-override.png");
            d.findChild<QPushButton*>("IDC_BLO_RESET")->click();
            EXPECT_TRUE(d.IsReset());
            EXPECT_EQ(edit->toPlainText().toStdString(), d.GetDefaultText());
            // Sends real key events, as a user's typing would. The text is now the default with
            // one "!" more, and the state set by Reset is over.
            QTest::keyClicks(edit, "!");
            EXPECT_FALSE(d.IsReset()) << "typing after Reset";
            d.OnOK();
        });
        ASSERT_EQ(result, mfc::IDOK);
        // The dialog itself reports flags and texts; this rule turns them into what is to be done.
        // A changed text that is not a reset and differs from the default is stored.
        EXPECT_EQ(DecideLinearOverride(dialog.IsReset(), dialog.IsChanged(), dialog.GetText(),
                                       dialog.GetDefaultText()),
                  ELinearOverrideAction::Store);
    }
    // The second opening starts from a text of the blend's own, which the edit shows in place of
    // the default. OK without typing gives Keep: "mine" differs from the default, but it was not
    // changed here.
    blend->SetLinearTextOverride("mine");
    CBlendLinearOverrideDialog dialog(*blend, *label_, nullptr);
    RunModal<CBlendLinearOverrideDialog>(dialog, [](CBlendLinearOverrideDialog& d) {
        EXPECT_EQ(d.findChild<QPlainTextEdit*>("IDC_BLO_OVERRIDE")->toPlainText(), QStringLiteral("mine"));
        d.OnOK();
    });
    EXPECT_EQ(
        DecideLinearOverride(dialog.IsReset(), dialog.IsChanged(), dialog.GetText(), dialog.GetDefaultText()),
        ELinearOverrideAction::Keep);
}

TEST_P(SupplementPages, TheDescriptionListAddsRenamesAndDeletesShared)
{
    const CSupplementItemKey iron(kSupplementStandard, kIron, -1);
    Description(2'000'701, kSupplementStandard, kIron, -1, "b text");
    Description(2'000'702, kSupplementStandard, kIron, -1, "c text");
    Description(2'000'703, kSupplementStandard, kIron, -1, "d text");
    // Two label items of one label use "c text".
    conn_->Execute(L"INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES (2000800, ?)",
                   {ado::Variant::FromI4(kRecipe)});
    for (int item : {2'000'810, 2'000'811}) {
        conn_->Execute(L"INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey) "
                       L"VALUES (?, 2000800)",
                       {ado::Variant::FromI4(item)});
        conn_->Execute(L"INSERT INTO SupplementLabelItemDescriptionBridge (SupplementLabelItemKey, "
                       L"SupplementLabelDescriptionKey) VALUES (?, 2000702)",
                       {ado::Variant::FromI4(item)});
    }
    CSupplementDescriptionList loaded;
    loaded.SetItemKey(iron);
    loaded.SetLanguage(1);
    std::string error;
    ASSERT_EQ(loaded.LoadFromDB(conn_, error), 0) << error;
    CSupplementDescriptionArray list = loaded.GetDescriptions();
    CSupplementDescriptionListDialog dialog(conn_, 1, iron, 2'000'702, list, nullptr);
    std::vector<std::string> typed = {"a text", "b text", "A TEXT"};
    dialog.SetTextEditor([&typed](CSupplementDescription& d, QWidget*) {
        d.SetText(typed.front());
        typed.erase(typed.begin());
        return true;
    });
    // Yes is the answer to the question about the shared text, which would otherwise stay.
    env_->answer = mfc::IDYES;
    const int result =
        RunModal<CSupplementDescriptionListDialog>(dialog, [&](CSupplementDescriptionListDialog& d) {
            QListWidget* rows = d.GetList();
            // Row 0 stands for no description, and the texts follow by the alphabet: "b text" in
            // row 1, "c text" in row 2, "d text" in row 3.
            ASSERT_EQ(rows->count(), 4);
            EXPECT_EQ(rows->currentRow(), 2) << "the current description";
            d.findChild<QPushButton*>("IDC_SDL_NEW")->click(); // "a text"
            ASSERT_EQ(rows->count(), 5);
            // The new text is sorted in at row 1 and becomes the current one. The refused second
            // New leaves it so, and the Edit further down works on it.
            EXPECT_EQ(rows->item(1)->text(), QStringLiteral("a text"));
            EXPECT_EQ(rows->currentRow(), 1);
            d.findChild<QPushButton*>("IDC_SDL_NEW")->click(); // "b text" again: refused
            EXPECT_EQ(env_->messages.back(), "That description already exists");
            EXPECT_EQ(rows->count(), 5);
            if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
                d.grab().save(folder + "/select-description.png");
            // Renaming to another case is another text.
            d.findChild<QPushButton*>("IDC_SDL_EDIT")->click(); // "a text" -> "A TEXT"
            EXPECT_EQ(rows->item(1)->text(), QStringLiteral("A TEXT"));
            // "c text" is shared: the user is asked, with one name per use.
            rows->setCurrentRow(3);
            // In a QListWidget the current row and the selected row are separate states. Both are
            // set, so the buttons find the row whichever of the two they go by.
            rows->item(3)->setSelected(true);
            d.findChild<QPushButton*>("IDC_SDL_DELETE")->click();
            EXPECT_EQ(env_->messages.back(),
                      "The following items share this description. Energy Blend, Energy Blend"
                      "\n\nDo you still wish to delete it?");
            // "d text" moves up from row 4 into the freed row 3 and becomes current.
            ASSERT_EQ(rows->count(), 4);
            EXPECT_EQ(rows->currentRow(), 3) << "the next one";
            EXPECT_EQ(rows->item(3)->text(), QStringLiteral("d text"));
            rows->setCurrentRow(0);
            rows->item(0)->setSelected(true);
            // Row 0 is no stored text, so there is nothing to rename or delete.
            EXPECT_FALSE(d.findChild<QPushButton*>("IDC_SDL_EDIT")->isEnabled());
            EXPECT_FALSE(d.findChild<QPushButton*>("IDC_SDL_DELETE")->isEnabled());
            rows->setCurrentRow(2);
            rows->item(2)->setSelected(true);
            d.OnOK();
        });
    ASSERT_EQ(result, mfc::IDOK);
    EXPECT_TRUE(dialog.IsListChanged());
    // The row selected when OK was pressed counts and not the one the dialog was opened with, as
    // "c text" no longer exists.
    EXPECT_EQ(dialog.GetSelectedDescription().GetText(), "b text");
    EXPECT_EQ(Count(L"Description = ?", {ado::Variant::FromUtf8("A TEXT")}), 1);
    EXPECT_EQ(Count(L"SupplementLabelDescriptionKey = 2000702", {}), 0);
    _RecordsetPtr bridges = daxLayer::ExecuteSQLwithResults(
        conn_, L"SELECT COUNT(*) AS N FROM SupplementLabelItemDescriptionBridge", {});
    long n = -1;
    daxLayer::GetField(bridges, L"N", n, -1L);
    EXPECT_EQ(n, 0) << "the links went with the text";
}

// The records below a record, by their names.
QStringList RecordNames(CXTPReportRecords* records)
{
    // Item 1 of a record is its name; item 0 is the place of the check box.
    QStringList names;
    for (int i = 0; i < records->GetCount(); ++i)
        names << records->GetAt(i)->GetItem(1)->GetCaption(nullptr);
    return names;
}

TEST_P(SupplementPages, BlendsAreChosenFromTheRecipesFoods)
{
    auto* recipe = dynamic_cast<CRecipe*>(label_->GetLabelItem(0)->GetFood());
    ASSERT_NE(recipe, nullptr);
    // A plain ingredient beside the sub-recipe, so both sorts of food are on offer in the dialog.
    AddItem(*recipe, 601, Ingredient(2'000'303, "Maltodextrin"), 5);
    Add(CreateSupplementElement(kSupplementOther, kGinseng, -1));
    {
        CBlendDialog dialog(*label_, nullptr);
        const int result = RunModal<CBlendDialog>(dialog, [&](CBlendDialog& d) {
            CXTPReportControl* report = d.GetReport();
            ASSERT_EQ(report->GetColumns()->GetCount(), 2);
            EXPECT_EQ(report->GetColumns()->GetAt(1)->GetWidth(), 560);
            // One top record for each recipe on the label, with the recipe's foods below it. The
            // recipe itself is just a heading and cannot be ticked.
            ASSERT_EQ(report->GetRecords()->GetCount(), 1);
            CXTPReportRecord* top = report->GetRecords()->GetAt(0);
            EXPECT_FALSE(top->GetItem(0)->HasCheckbox());
            EXPECT_EQ(RecordNames(top->GetChilds()), (QStringList{"Herbal Blend", "Maltodextrin"}));
            CXTPReportRecord* herbal = top->GetChilds()->GetAt(0);
            EXPECT_TRUE(herbal->GetItem(0)->HasCheckbox());
            EXPECT_FALSE(herbal->GetItem(0)->IsChecked()) << "no blend yet";
            // The sub-recipe's items are shown without check boxes.
            EXPECT_EQ(RecordNames(herbal->GetChilds()), (QStringList{"Ginseng root", "Ginger"}));
            EXPECT_FALSE(herbal->GetChilds()->GetAt(0)->GetItem(0)->HasCheckbox());
            // Called directly, as a click on the check box would do. It turns the tick over, and
            // the second dialog below uses the same call to take the tick away.
            d.OnItemChecked(herbal);
            EXPECT_TRUE(herbal->GetItem(0)->IsChecked());
            if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty()) {
                report->ExpandAll();
                d.grab().save(folder + "/blend-items.png");
            }
            d.OnOK();
        });
        ASSERT_EQ(result, mfc::IDOK);
        // Herbal Blend and Maltodextrin. The items inside the sub-recipe are shown but are no
        // candidates.
        EXPECT_EQ(dialog.GetHandler().GetCandidateCount(), 2);
        // The dialog leaves the choice in its handler, and this call brings it onto the label: a
        // newly ticked food gets a blend element, and one no longer ticked loses it.
        ApplyBlendSelection(*label_, dialog.GetHandler().GetCandidates());
    }
    ASSERT_EQ(Items().GetCount(), 2);
    EXPECT_EQ(Items().GetAt(0)->GetItemKey().GetNutrientKey(), kGinseng) << "the others stay in place";
    auto* blend = dynamic_cast<CSupplementBlend*>(Items().GetAt(1));
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetBlendFoodKey(), kBlendRecipe);
    ASSERT_EQ(blend->GetItemCount(), 2) << "one item per ingredient of its recipe";
    // The key is made of the type, the item's key in the sub-recipe (501) and the food's key. The
    // heavier ginseng root comes first.
    EXPECT_EQ(blend->GetItemAt(0)->GetItemKey(), CSupplementItemKey(kSupplementBlendItem, 501, kRootFood));
    EXPECT_EQ(blend->GetItemAt(0)->GetBlendKey(), kBlendRecipe);
    // Opened again, the blend starts ticked; unticking removes it.
    CBlendDialog again(*label_, nullptr);
    RunModal<CBlendDialog>(again, [](CBlendDialog& d) {
        CXTPReportRecord* herbal = d.GetReport()->GetRecords()->GetAt(0)->GetChilds()->GetAt(0);
        EXPECT_TRUE(herbal->GetItem(0)->IsChecked());
        d.OnItemChecked(herbal);
        d.OnOK();
    });
    ApplyBlendSelection(*label_, again.GetHandler().GetCandidates());
    ASSERT_EQ(Items().GetCount(), 1);
    EXPECT_EQ(Items().GetAt(0)->GetItemKey().GetNutrientKey(), kGinseng);
}

TEST_P(SupplementPages, AFoodOfTwoRecipesIsOneCandidateMarkedForBoth)
{
    // Set before the dialog is made, which then shows a column for each recipe.
    label_->SetCountryAndLabelType(0, 6); // a dual panel shows two recipes
    auto* first = dynamic_cast<CRecipe*>(label_->GetLabelItem(0)->GetFood());
    AddItem(*first, 601, Ingredient(2'000'303, "Maltodextrin"), 5);
    auto second = MakeRecipe(2'100'002, "Night Blend");
    // The same food key as in the first recipe, under another item key (701 and not 601) and in
    // another amount. The shared food key is what joins the two rows into one candidate.
    AddItem(*second, 701, Ingredient(2'000'303, "Maltodextrin"), 8);
    auto item = std::make_unique<CLabelItem>(2'100'002, 0, 2, std::move(second));
    item->CreateLists();
    label_->AddLabelItem(std::move(item));
    CBlendDialog dialog(*label_, nullptr);
    RunModal<CBlendDialog>(dialog, [](CBlendDialog& d) {
        CXTPReportControl* report = d.GetReport();
        ASSERT_EQ(report->GetColumns()->GetCount(), 4);
        // The width of 560 that the name has alone is now shared with two recipe columns: a third
        // of it is 186.7, rounded to 187.
        EXPECT_EQ(report->GetColumns()->GetAt(1)->GetWidth(), 187);
        EXPECT_EQ(report->GetColumns()->GetAt(2)->GetCaption(), QStringLiteral("Energy Blend"));
        EXPECT_EQ(report->GetColumns()->GetAt(3)->GetCaption(), QStringLiteral("Night Blend"));
        ASSERT_EQ(report->GetRecords()->GetCount(), 2);
        // In the first recipe Maltodextrin comes after the Herbal Blend; in the second it is the
        // only food.
        CXTPReportRecord* inFirst = report->GetRecords()->GetAt(0)->GetChilds()->GetAt(1);
        CXTPReportRecord* inSecond = report->GetRecords()->GetAt(1)->GetChilds()->GetAt(0);
        // Both marks on each of its rows; the blend only in the first.
        EXPECT_EQ(inFirst->GetItem(2)->GetIconIndex(), 0);
        EXPECT_EQ(inSecond->GetItem(3)->GetIconIndex(), 0);
        CXTPReportRecord* herbal = report->GetRecords()->GetAt(0)->GetChilds()->GetAt(0);
        // Columns 2 and 3 stand for the recipes in their order. Icon 0 is the mark for a food that
        // the recipe holds, and -1 means no mark.
        EXPECT_EQ(herbal->GetItem(2)->GetIconIndex(), 0);
        EXPECT_EQ(herbal->GetItem(3)->GetIconIndex(), -1);
        // One click on either row ticks both.
        d.OnItemChecked(inSecond);
        EXPECT_TRUE(inFirst->GetItem(0)->IsChecked());
        EXPECT_TRUE(inSecond->GetItem(0)->IsChecked());
        d.OnCancel();
    });
    // The handler can still be asked after Cancel and keeps its ticks, while the label is not
    // touched without ApplyBlendSelection. Maltodextrin counts once although it has two rows,
    // which with the Herbal Blend makes two.
    EXPECT_EQ(dialog.GetHandler().GetCandidateCount(), 2);
    EXPECT_EQ(dialog.GetHandler().GetCandidate(dialog.GetHandler().FindCandidate(2'000'303)).isBlend, 1);
}

TEST_P(SupplementPages, TheBlendsButtonAddsTheBlendRows)
{
    CSupplementFactsOtherNutrientsPageXTP page(label_.get(), nullptr);
    // Ticks the first food of the first recipe, the Herbal Blend, and confirms. The test does not
    // call ApplyBlendSelection here, so the page has to bring the choice onto the label by itself.
    others_ = [](mfc::CDialog& shown) {
        auto* dialog = dynamic_cast<CBlendDialog*>(&shown);
        ASSERT_NE(dialog, nullptr);
        dialog->OnItemChecked(dialog->GetReport()->GetRecords()->GetAt(0)->GetChilds()->GetAt(0));
        dialog->OnOK();
    };
    InSheet(page, [&] {
        EXPECT_TRUE(Rows(page).empty());
        page.findChild<QPushButton*>("IDC_SUPPLEMENT_BLENDS")->click();
        const auto rows = Rows(page);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->GetCaption(), QStringLiteral("* Herbal Blend"));
    });
    ASSERT_EQ(Items().GetCount(), 1);
    EXPECT_EQ(Items().GetAt(0)->GetSupplementTypeFlag(), kSupplementBlend);
}

// The "..." button of a row.
CXTPPropertyGridInplaceButton* ExpandButton(CXTPPropertyGridItem* row)
{
    // A null row and a row without this button both give null, so a test can check the button
    // alone.
    for (int i = 0; row != nullptr && i < row->GetInplaceButtons()->GetCount(); ++i) {
        if (row->GetInplaceButtons()->GetAt(i)->GetID() == toolkit::kGridButtonExpand)
            return row->GetInplaceButtons()->GetAt(i);
    }
    return nullptr;
}

TEST_P(SupplementPages, TheRowButtonsOpenTheDescriptionListAndTheLinearOverride)
{
    Description(2'000'701, kSupplementOther, kGinseng, -1, "standardised extract");
    Add(CreateSupplementElement(kSupplementOther, kGinseng, -1));
    Add(std::make_unique<CSupplementBlend>(kBlendRecipe));
    CSupplementFactsOtherNutrientsPageXTP page(label_.get(), nullptr);
    others_ = [](mfc::CDialog& shown) {
        // One handler serves both row buttons and tells their dialogs apart by class.
        if (auto* list = dynamic_cast<CSupplementDescriptionListDialog*>(&shown)) {
            // Replaces the text editor, so New gets its text without a further dialog. Answering
            // true stands for a confirmed text.
            list->SetTextEditor([](CSupplementDescription& d, QWidget*) {
                d.SetText("root powder");
                return true;
            });
            // New makes the added text the current one, so OK right after it hands that text back
            // to the row.
            list->findChild<QPushButton*>("IDC_SDL_NEW")->click();
            list->OnOK();
        } else if (auto* linear = dynamic_cast<CBlendLinearOverrideDialog*>(&shown)) {
            linear->findChild<QPlainTextEdit*>("IDC_BLO_OVERRIDE")->setPlainText("Ginseng, Ginger root");
            linear->OnOK();
        }
    };
    InSheet(page, [&] {
        const auto rows = Rows(page);
        ASSERT_EQ(rows.size(), 2u);
        CXTPPropertyGridItem* description = Child(rows[0], "Description");
        ASSERT_NE(ExpandButton(description), nullptr);
        // The dialog behind the button opens and closes within this call, so the row's value can
        // be checked at once.
        description->OnInplaceButtonDown(ExpandButton(description));
        EXPECT_EQ(description->GetValue(), QStringLiteral("root powder"));
        EXPECT_EQ(description->GetConstraints()->GetCount(), 3) << "the list was read again";
        int at = -1;
        CSupplementLanguageDescription linked;
        // The row's text alone is not enough: the element on the label must have it too, and its
        // key must be that of a row in the table.
        ASSERT_TRUE(Items().FindElement(kSupplementOther, kGinseng, at)->GetDescription(1, linked));
        EXPECT_EQ(linked.GetText(), "root powder");
        EXPECT_EQ(
            Count(L"SupplementLabelDescriptionKey = ?", {ado::Variant::FromI4(linked.GetDescriptionKey())}),
            1);

        // A caption missing on the way gives null down to the end, where the check of the button
        // catches it.
        CXTPPropertyGridItem* linear =
            Child(Child(Child(rows[1], "Blend Items"), "Display as Linear"), "Linear Override");
        ASSERT_NE(ExpandButton(linear), nullptr);
        linear->OnInplaceButtonDown(ExpandButton(linear));
        // The text typed in the dialog has to reach both the row and the blend on the label.
        EXPECT_EQ(linear->GetValue(), QStringLiteral("Ginseng, Ginger root"));
        auto* blend =
            dynamic_cast<CSupplementBlend*>(Items().FindElement(kSupplementBlend, kBlendRecipe, at));
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->GetLinearTextOverride(), "Ginseng, Ginger root");
    });
}

// Gives each test above one run per backend; without an instantiation a TEST_P does not run.
KORVANA_ON_BOTH_BACKENDS(SupplementPages);

} // namespace

// The stored label on both backends: its items with their per-language texts
// and its options saved and loaded back, a failing save leaving the stored
// label whole, items whose food cannot be loaded kept rather than lost, and
// the label's own answers of the food and label faces.

#include "labelmodel/label/Label.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/labelmodel/LabelFixture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using korvana::test::BackendTest;
using label_test::CServingRecipe;

namespace {

constexpr int kRecipeA = 2'000'101;
constexpr int kRecipeB = 2'000'102;

// A recipe (data type 2) that the factory loads from memory: the label's
// items load their foods this way without the recipe tables. A key in
// Failing() fails as a lost connection would; a key missing from Stored()
// is a recipe that no longer exists when it has no BaseFoodName row.
class CStoredRecipe : public CServingRecipe
{
public:
    explicit CStoredRecipe(int key) : CServingRecipe(key) {}

    struct Data
    {
        std::string name;
        std::map<int, double> perServing;
        double servingGrams = 100;
    };
    static std::map<int, Data>& Stored()
    {
        static std::map<int, Data> stored;
        return stored;
    }
    static std::set<int>& Failing()
    {
        static std::set<int> failing;
        return failing;
    }

    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr, std::string& error,
                   CIProgressDisplay*) override
    {
        if (Failing().count(GetKey()) != 0) {
            error += "connection lost";
            return 1;
        }
        const auto found = Stored().find(GetKey());
        if (found == Stored().end()) {
            error += "PrimaryKey not found";
            return 1;
        }
        SetName(found->second.name);
        perServing = found->second.perServing;
        servingGrams = found->second.servingGrams;
        ScaleToAmount(amount);
        return 0;
    }
    bool CanConvertAmount(const CMeasuredQuantity& amount) const override
    {
        return amount.GetMeasureKey() == label_test::kGram || amount.GetMeasureKey() == label_test::kServing;
    }
    std::wstring GetTableName() const override { return L"BaseFoodName"; }
    std::wstring GetKeyColumnName() const override { return L"PrimaryKey"; }
};

std::string Render(const ado::Variant& value)
{
    if (value.IsEmptyOrNull())
        return "NULL";
    if (value.Type() == ado::VT_BSTR)
        return "'" + win::WideToUtf8(value.String()) + "'";
    double number = 0;
    if (!value.ToDouble(number))
        return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", number);
    return text;
}

class StoredLabel : public BackendTest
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
        measures_.Install(conn_);
        std::string error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousLabelKind_ = CLabel::RegisterKind();
        previousRecipeKind_ = CBaseFoodInterfaceFactory::RegisterKind(2, [](const CItemKey& key) {
            return std::unique_ptr<CBaseFoodInterface>(new CStoredRecipe(key.GetKey()));
        });
        CStoredRecipe::Stored()[kRecipeA] = {"Granola", {{0, 190}, {17, 7.4}, {18, 1.2}, {2, 29}}, 45};
        CStoredRecipe::Stored()[kRecipeB] = {"Trail mix", {{0, 170}, {17, 11}}, 30};
        conn_->ExecuteScript(LR"(
            INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000101, 'Granola', 2);
            INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000102, 'Trail mix', 2);
        )");
    }
    void TearDown() override
    {
        if (conn_) {
            CBaseFoodInterfaceFactory::RegisterKind(2, previousRecipeKind_);
            CBaseFoodInterfaceFactory::RegisterKind(CLabel::kDataType, previousLabelKind_);
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            CLabelOption::InstallMaker(previousMaker_);
            CStoredRecipe::Stored().clear();
            CStoredRecipe::Failing().clear();
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            StoredMeasures::Uninstall();
        }
        conn_.reset();
        BackendTest::TearDown();
    }

    // A recipe as a label item loads it.
    static std::unique_ptr<CBaseFoodInterface> Recipe(int key)
    {
        auto recipe = std::make_unique<CStoredRecipe>(key);
        recipe->CreateLists();
        std::string error;
        recipe->LoadFromDB(CMeasuredQuantity(1, label_test::kServing), nullptr, error, nullptr);
        return recipe;
    }

    // A new Canadian bilingual label of two items: Granola with its own
    // texts in French and English and its gram weight hidden, and Trail mix
    // at its own 250 g with an English servings text.
    std::unique_ptr<CLabel> NewLabel()
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CLabel::kDataType);
        auto label = std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(made.release()));
        label->SetName("Granola bars, 6 pack");
        label->SetLabelOption(CreateLabelOption(1, 1).release());
        label->SetBilingual(true);
        label->SetLanguage(2, 1, 1);
        label->SetLanguage(1, 2, 1);
        label->SetServingSize("1 bar (45 g)", 1);

        auto first = std::make_unique<CLabelItem>(kRecipeA, 1, 2, Recipe(kRecipeA));
        first->CreateLists();
        first->SetServingSize("1 barre (45 g)", 2);
        first->SetServingSize("1 bar (45 g)", 1);
        first->SetAlternateHeading("Barre granola", 2);
        first->SetHideServingSizeGramWeight(true);
        auto second = std::make_unique<CLabelItem>(kRecipeB, 1, 2, Recipe(kRecipeB));
        second->CreateLists();
        second->SetOverrideRecipeSettings(true);
        second->SetAmountQuantity(250);
        second->SetAmountMeasureKey(label_test::kGram);
        second->SetServingsPerContainer("about 8", 1);
        label->AddLabelItem(std::move(first));
        label->AddLabelItem(std::move(second));
        return label;
    }

    std::unique_ptr<CLabel> Load(int key, int* status = nullptr, std::string* error = nullptr)
    {
        CBaseFoodInterfaceFactory factory;
        int result = -1;
        std::unique_ptr<CBaseFoodInterface> loaded =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, CLabel::kDataType), false, conn_, result, nullptr);
        if (status != nullptr)
            *status = result;
        if (error != nullptr)
            *error = factory.GetErrorText();
        return std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(loaded.release()));
    }

    long Count(const std::wstring& sql, long key)
    {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(conn_, sql, ado::adLockReadOnly,
                                                     {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        std::int64_t count = 0;
        rs->GetFields()->GetItem(0L)->GetValue().ToInt64(count);
        return static_cast<long>(count);
    }
    long ItemRows(long labelKey)
    {
        return Count(L"SELECT COUNT(*) FROM LabelItem WHERE LabelKey = ?", labelKey);
    }
    long TextRows(long labelKey)
    {
        return Count(L"SELECT COUNT(*) FROM LabelItemLanguage WHERE LabelKey = ?", labelKey);
    }
    // Every stored row of the label's tables, as text, to compare before and after.
    std::vector<std::string> StoredRows(long labelKey)
    {
        std::vector<std::string> rows;
        const wchar_t* queries[] = {
            L"SELECT Description FROM BaseFoodName WHERE PrimaryKey = ?",
            L"SELECT LabelItemKey, BaseFoodKey, BaseFoodType, OverrideRecipeSettings, "
            L"HideServingSizeGramWeight, Quantity, MeasureKey, DisplayOrder FROM LabelItem WHERE LabelKey = "
            L"? "
            L"ORDER BY RowId",
            L"SELECT PrimaryKey, LanguageEnum, ServingSize, ServingsPerContainer, AlternateHeading FROM "
            L"LabelItemLanguage WHERE LabelKey = ? ORDER BY PrimaryKey, LanguageEnum",
            L"SELECT RuleKey, OptionKey, OptionData FROM LabelOptionSelected WHERE PrimaryKey = ? ORDER BY "
            L"RowId",
            L"SELECT LanguageEnum, ServingSize FROM LabelOptionLanguage WHERE PrimaryKey = ? ORDER BY "
            L"LanguageEnum",
        };
        for (const wchar_t* sql : queries) {
            _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
                conn_, sql, ado::adLockReadOnly, {ado::Variant::FromI4(static_cast<std::int32_t>(labelKey))});
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                std::string row;
                for (long i = 0; i < rs->GetFields()->GetCount(); ++i)
                    row += Render(rs->GetFields()->GetItem(i)->GetValue()) + "|";
                rows.push_back(row);
            }
        }
        return rows;
    }

    _ConnectionPtr conn_;

private:
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CBaseFoodInterfaceFactory::KindConstructor previousLabelKind_;
    CBaseFoodInterfaceFactory::KindConstructor previousRecipeKind_;
};

TEST_P(StoredLabel, ItemsTextsAndOptionsRoundTrip)
{
    std::unique_ptr<CLabel> label = NewLabel();
    std::string error;
    ASSERT_EQ(label->SaveToDB(conn_, error), 0) << error;
    const int key = label->GetKey();
    EXPECT_GE(key, 2'000'000);
    EXPECT_EQ(ItemRows(key), 2);
    // Granola in French and English, Trail mix in English.
    EXPECT_EQ(TextRows(key), 3);

    int status = -1;
    std::unique_ptr<CLabel> loaded = Load(key, &status, &error);
    ASSERT_EQ(status, 0) << error;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "Granola bars, 6 pack");
    EXPECT_EQ(loaded->GetDataType(), 18);
    ASSERT_NE(loaded->GetLabelOption(), nullptr);
    EXPECT_EQ(loaded->GetCountry(), 1);
    EXPECT_TRUE(loaded->IsBilingual());
    EXPECT_EQ(loaded->GetPrimaryLanguage(), 2);
    EXPECT_EQ(loaded->GetServingSize(1), "1 bar (45 g)");
    ASSERT_EQ(loaded->GetLabelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CLabelItemInterface* before = label->GetLabelItem(i);
        CLabelItemInterface* after = loaded->GetLabelItem(i);
        EXPECT_EQ(after->GetDataType(), CLabelItem::kDataType);
        EXPECT_EQ(after->GetFoodlistItemKey(), before->GetFoodlistItemKey());
        EXPECT_EQ(after->GetKey(), before->GetKey());
        EXPECT_EQ(after->GetItemDataType(), 2);
        EXPECT_EQ(after->GetDisplayOrder(), before->GetDisplayOrder());
        EXPECT_EQ(after->GetOverrideRecipeSettings(), before->GetOverrideRecipeSettings());
        EXPECT_EQ(after->GetHideServingSizeGramWeight(), before->GetHideServingSizeGramWeight());
        EXPECT_TRUE(after->HasData());
        for (int language = 1; language <= 3; ++language) {
            EXPECT_EQ(after->GetServingSize(language), before->GetServingSize(language)) << language;
            EXPECT_EQ(after->GetServingsPerContainer(language), before->GetServingsPerContainer(language));
            EXPECT_EQ(after->GetAlternateHeading(language), before->GetAlternateHeading(language));
        }
    }
    // The items are brought to one serving: Granola's 45 g, Trail mix's own 250 g.
    EXPECT_EQ(loaded->GetLabelItem(0)->GetAmount().GetQuantity().GetValue(), 45);
    EXPECT_EQ(loaded->GetLabelItem(0)->GetAmountMeasureKey(), label_test::kGram);
    EXPECT_EQ(loaded->GetLabelItem(1)->GetAmount().GetQuantity().GetValue(), 250);
    EXPECT_EQ(loaded->GetLabelItem(1)->GetAmountMeasureKey(), label_test::kGram);
    auto* granola = dynamic_cast<CServingRecipe*>(loaded->GetLabelItem(0)->GetFood());
    ASSERT_NE(granola, nullptr);
    EXPECT_EQ(granola->scaledTo.GetQuantity().GetValue(), 45);
    EXPECT_EQ(granola->scaledTo.GetMeasureKey(), label_test::kGram);
    EXPECT_EQ(loaded->GetNutrientValue(0, 0), 190);
    EXPECT_EQ(loaded->GetItemHeading(0).GetText(), "Barre granola / Granola");

    // Saved again, loaded and saved once more, the rows stay as they are.
    error.clear();
    ASSERT_EQ(loaded->SaveToDB(conn_, error), 0) << error;
    const std::vector<std::string> rows = StoredRows(key);
    std::unique_ptr<CLabel> again = Load(key, &status, &error);
    ASSERT_EQ(status, 0) << error;
    ASSERT_EQ(again->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(StoredRows(key), rows);
    EXPECT_EQ(ItemRows(key), 2);
    EXPECT_EQ(TextRows(key), 3);
}

TEST_P(StoredLabel, AFailedSaveLeavesTheStoredLabelWhole)
{
    std::unique_ptr<CLabel> label = NewLabel();
    std::string error;
    ASSERT_EQ(label->SaveToDB(conn_, error), 0) << error;
    const int key = label->GetKey();
    const std::vector<std::string> before = StoredRows(key);
    ASSERT_FALSE(before.empty());

    // Changes everywhere, then a failure at the last step (the keywords).
    label->SetName("Granola bars, 12 pack");
    label->SetBilingual(false);
    label->GetLabelItem(0)->SetServingSize("2 barres", 2);
    label->RemoveLabelItem(1);
    conn_->Execute(L"ALTER TABLE BaseFoodKeyword RENAME TO KeywordsElsewhere");
    error = "Saving. ";
    EXPECT_EQ(label->SaveToDB(conn_, error), 1);
    EXPECT_EQ(error.rfind("Saving. ", 0), 0u) << error;
    EXPECT_NE(error.find("CBaseFood::SaveKeywords"), std::string::npos) << error;
    EXPECT_EQ(StoredRows(key), before);
    EXPECT_EQ(label->GetKey(), key);
    conn_->Execute(L"ALTER TABLE KeywordsElsewhere RENAME TO BaseFoodKeyword");

    // An item without a food key stops the save; nothing of it stays either.
    auto keyless = std::make_unique<CLabelItem>(-1, 1, 2);
    keyless->CreateLists();
    label->AddLabelItem(std::move(keyless));
    error.clear();
    EXPECT_EQ(label->SaveToDB(conn_, error), 1);
    EXPECT_NE(error.find("Label base food item key is undefined. "), std::string::npos) << error;
    EXPECT_EQ(StoredRows(key), before);

    // A label without items is not written at all.
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CLabel::kDataType);
    auto empty = std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(made.release()));
    empty->SetName("Nothing yet");
    error.clear();
    EXPECT_EQ(empty->SaveToDB(conn_, error), 1);
    EXPECT_EQ(error.rfind("Invalid Label ", 0), 0u) << error;
    EXPECT_NE(error.find("Label has no items. "), std::string::npos) << error;
    EXPECT_EQ(
        Count(L"SELECT COUNT(*) FROM BaseFoodName WHERE Description = 'Nothing yet' AND PrimaryKey <> ?", 0),
        0);
}

TEST_P(StoredLabel, ItemsWhoseFoodCannotBeLoadedAreKeptAndSavedAgain)
{
    std::unique_ptr<CLabel> label = NewLabel();
    std::string error;
    ASSERT_EQ(label->SaveToDB(conn_, error), 0) << error;
    const int key = label->GetKey();
    // Once loaded, the items hold their servings in grams; that is what is stored.
    int status = -1;
    ASSERT_EQ(Load(key, &status, &error)->SaveToDB(conn_, error), 0) << error;
    const std::vector<std::string> before = StoredRows(key);

    // Trail mix is gone from the database: the label loads, the item stays
    // without data and the next save keeps its row and texts.
    CStoredRecipe::Stored().erase(kRecipeB);
    conn_->ExecuteScript(L"DELETE FROM BaseFoodName WHERE PrimaryKey = 2000102;");
    std::unique_ptr<CLabel> loaded = Load(key, &status, &error);
    ASSERT_EQ(status, 0) << error;
    ASSERT_EQ(loaded->GetLabelItemCount(), 2);
    EXPECT_TRUE(loaded->GetLabelItem(0)->HasData());
    EXPECT_FALSE(loaded->GetLabelItem(1)->HasData());
    EXPECT_EQ(loaded->GetLabelItem(1)->GetKey(), kRecipeB);
    EXPECT_EQ(loaded->GetLabelItem(1)->GetServingsPerContainer(1), "about 8");
    EXPECT_EQ(loaded->GetNutrientValue(0, 1), -1);
    error.clear();
    ASSERT_EQ(loaded->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(StoredRows(key), before);

    // A food that fails to load (not a missing one) fails the label's load
    // and says why; the item is still kept.
    CStoredRecipe::Failing().insert(kRecipeA);
    std::unique_ptr<CLabel> failing = std::make_unique<CLabel>(key, 1, CLabel::kDataType);
    failing->CreateLists();
    error.clear();
    EXPECT_EQ(failing->LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 1);
    EXPECT_NE(error.find("connection lost"), std::string::npos) << error;
    EXPECT_NE(error.find("label item"), std::string::npos) << error;
    EXPECT_EQ(failing->GetLabelItemCount(), 2);
}

TEST_P(StoredLabel, ItemsStandingForFoodsAreSavedAsStoredItems)
{
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CLabel::kDataType);
    auto label = std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(made.release()));
    label->SetName("Trail mix label");
    std::unique_ptr<CBaseFoodInterface> recipe = Recipe(kRecipeB);
    ASSERT_TRUE(label->AddFoodItem(*recipe));
    ASSERT_EQ(label->GetLabelItem(0)->GetDataType(), CLabelItemProxy::kDataType);
    std::string error;
    ASSERT_EQ(label->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(ItemRows(label->GetKey()), 1);
    EXPECT_EQ(TextRows(label->GetKey()), 0);

    int status = -1;
    std::unique_ptr<CLabel> loaded = Load(label->GetKey(), &status, &error);
    ASSERT_EQ(status, 0) << error;
    ASSERT_EQ(loaded->GetLabelItemCount(), 1);
    EXPECT_EQ(loaded->GetLabelItem(0)->GetDataType(), CLabelItem::kDataType);
    EXPECT_EQ(loaded->GetLabelItem(0)->GetKey(), kRecipeB);
    EXPECT_TRUE(loaded->GetLabelItem(0)->HasData());
    EXPECT_EQ(loaded->GetItemHeading(0).GetText(), "Trail mix");
}

KORVANA_ON_BOTH_BACKENDS(StoredLabel);

// What a label answers of itself, without a database.
TEST(Label, AnswersOfTheFoodAndLabelFaces)
{
    CLabel label(2'000'500, 1, CLabel::kDataType);
    label.CreateLists();
    label.SetName("Sampler");
    label.SetLabelOption(CreateLabelOption(0, 5).release());
    EXPECT_EQ(label.GetDataType(), 18);
    EXPECT_TRUE(label.IsLabel());
    EXPECT_FALSE(label.IsProxy());
    EXPECT_EQ(label.GetFood(), &label);
    EXPECT_EQ(label.CalculateCost(), 0);
    EXPECT_EQ(label.GetDefaultNutrientValue(0, 1, nullptr, nullptr), -1);
    EXPECT_FALSE(label.HasCost());
    EXPECT_FALSE(label.IsFoodlist());
    EXPECT_EQ(label.GetGlycemicLoad(), -1);
    EXPECT_EQ(label.GetLabelType(), 5);

    // Without a nutrition-facts object the panel is 2 by 4 inches and stays so.
    EXPECT_EQ(label.GetPanelWidth(), 2.0);
    EXPECT_EQ(label.GetPanelHeight(), 4.0);
    label.SetPanelWidth(3.0);
    EXPECT_EQ(label.GetPanelWidth(), 2.0);
    auto layouts = std::make_unique<CLabelPageLayoutList>();
    layouts->CreateDefaultLayout(0);
    label.SetPageLayoutList(layouts.release());
    ASSERT_NE(label.GetPageLayoutList()->FindByType(2), nullptr);
    label.SetPanelWidth(3.25);
    label.SetPanelHeight(5.5);
    EXPECT_EQ(label.GetPanelWidth(), 3.25);
    EXPECT_EQ(label.GetPanelHeight(), 5.5);

    // A clone holds copies of the items; deleting it leaves the source whole.
    for (const char* name : {"Granola", "Trail mix", "Nuts"})
        label.AddLabelItem(
            std::make_unique<CLabelItem>(2'000'101, 1, 2, label_test::MakeRecipe(name, {{0, 100}})));
    label.GetLabelItem(1)->SetServingSize("1 cup", 1);
    std::unique_ptr<CLabelInterface> clone = label.CloneLabel();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsLabel());
    ASSERT_EQ(clone->GetLabelItemCount(), 3);
    EXPECT_NE(clone->GetLabelItem(0), label.GetLabelItem(0));
    EXPECT_EQ(clone->GetLabelItem(1)->GetServingSize(1), "1 cup");
    EXPECT_EQ(clone->GetName(), "Sampler");
    EXPECT_EQ(clone->GetPanelWidth(), 3.25);
    EXPECT_EQ(clone->GetLabelType(), 5);
    EXPECT_NE(clone->GetLabelOption(), label.GetLabelOption());
    clone.reset();
    EXPECT_EQ(label.GetLabelItemCount(), 3);
    EXPECT_EQ(label.GetLabelItem(2)->GetName(), "Nuts");
    // An aggregate label shows all three.
    EXPECT_EQ(label.GetDisplayItemCount(), 3);
}

} // namespace

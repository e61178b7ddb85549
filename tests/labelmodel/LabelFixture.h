/*
 * Lets a test set nutrient amounts by hand and read them back through the label code. MakeRecipe
 * builds a CServingRecipe, CTestLabel::AddRecipe wraps it in a CLabelItem that the label then
 * holds, and a value request comes back to the recipe, where Servings turns the asked amount into
 * a number of servings that multiplies the stored figures. A negative number means missing
 * throughout. The label owns its options and counts their replacements, and the recipe can report
 * its own deletion, so tests can check ownership as well as values.
 */
#pragma once
// Shared parts of the label tests: a recipe whose values per serving are set in
// memory, and a label face over options of any class whose items show such
// recipes.

#include "foodmodel/AuditHandler.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "tests/foodmodel/FoodlistFixture.h"

#include <map>
#include <memory>
#include <string>

namespace label_test {

constexpr int kGram = CLabelItemInterface::kGramMeasure;
constexpr int kServing = CLabelItemInterface::kServingMeasure;

// A recipe (data type 2) whose values are given per serving; an amount is
// taken in servings (measure 31) or grams (measure 8), anything else is
// missing.
class CServingRecipe : public foodlist_test::CTestFoodlist
{
public:
    explicit CServingRecipe(int key = 2'000'100) : CTestFoodlist(key) {}
    ~CServingRecipe() override
    {
        // The flag belongs to the test and has to outlive the recipe, because it is written from
        // the destructor.
        if (destroyed != nullptr)
            *destroyed = true;
    }

    double GetServingWeight(int) override { return servingGrams; }
    double GetWeight(CNutrientFormatOption& request) override
    {
        const double servings = Servings(request.GetAmount());
        // The weight needs its own check of servingGrams: an amount in servings converts even when
        // the serving weight is negative. With 240 g per serving, 2 servings give 480; with -1 the
        // answer is -1.
        return servings < 0 || servingGrams < 0 ? -1 : servings * servingGrams;
    }
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override
    {
        const auto found = perServing.find(nutrientKey);
        const double servings = Servings(request.GetAmount());
        // A stored 0 is a real value and passes; a key that is absent or negative is missing.
        if (found == perServing.end() || found->second < 0 || servings < 0)
            return -1;
        return found->second * servings;
    }
    bool CanConvertAmount(const CMeasuredQuantity& amount) const override
    {
        return amount.GetMeasureKey() == kServing || amount.GetMeasureKey() == kGram;
    }
    void ScaleToAmount(const CMeasuredQuantity& amount) override
    {
        // Only records the request; perServing and servingGrams keep their values.
        scaledTo = amount;
        ++scaleCount;
    }
    std::unique_ptr<CBaseFoodInterface> Clone() const override
    {
        // The copy gets no destroyed pointer, so deleting a clone does not set the original's
        // flag; the scaling record also starts afresh.
        auto copy = std::make_unique<CServingRecipe>(GetKey());
        copy->CreateLists();
        copy->SetName(GetNameOfKind(0));
        copy->perServing = perServing;
        copy->servingGrams = servingGrams;
        return copy;
    }

    std::map<int, double> perServing;
    double servingGrams = 100;
    CMeasuredQuantity scaledTo;
    int scaleCount = 0;
    // Set when the recipe is deleted.
    bool* destroyed = nullptr;

private:
    double Servings(const CMeasuredQuantity& amount) const
    {
        const double quantity = amount.GetQuantity().GetValue();
        if (quantity < 0)
            return -1;
        if (amount.GetMeasureKey() == kServing)
            return quantity;
        // The test for a positive serving weight also avoids division by zero. 50 g of a 100 g
        // serving is 0.5 servings.
        if (amount.GetMeasureKey() == kGram && servingGrams > 0)
            return quantity / servingGrams;
        return -1;
    }
};

inline std::unique_ptr<CServingRecipe> MakeRecipe(const std::string& name, std::map<int, double> perServing,
                                                  double servingGrams = 100, int key = 2'000'100)
{
    auto recipe = std::make_unique<CServingRecipe>(key);
    recipe->CreateLists();
    recipe->SetName(name);
    recipe->perServing = std::move(perServing);
    recipe->servingGrams = servingGrams;
    return recipe;
}

// A label face over options of a chosen class; it is not stored anywhere.
class CTestLabel : public CLabelInterface
{
public:
    explicit CTestLabel(std::unique_ptr<CLabelOptionStore> options = std::make_unique<CLabelOptionUSAdult>())
        : m_options(std::move(options))
    {
    }
    // Items go while the options are still alive; the base class destructor runs after m_options
    // is gone.
    ~CTestLabel() override { RemoveAllLabelItems(); }

    // Adds a stored kind of item that owns its recipe; answers it.
    CLabelItem& AddRecipe(std::unique_ptr<CServingRecipe> recipe)
    {
        // Read before the recipe is moved into the item below.
        const CItemKey key = recipe->GetItemKey();
        auto item = std::make_unique<CLabelItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType(),
                                                 std::move(recipe));
        item->CreateLists();
        // Taken before the move; the item stays at the same address, so the reference holds until
        // the label drops it.
        CLabelItem& added = *item;
        AddLabelItem(std::move(item));
        return added;
    }

    CBaseFoodInterface* GetFood() override { return nullptr; }
    std::unique_ptr<CLabelInterface> CloneLabel() const override
    {
        auto copy = std::make_unique<CTestLabel>(std::unique_ptr<CLabelOptionStore>(
            dynamic_cast<CLabelOptionStore*>(m_options->Clone().release())));
        copy->CopyLabelItemsFrom(*this);
        return copy;
    }
    CLabelOptionStore* GetLabelOption() const override { return m_options.get(); }
    void SetLabelOption(CLabelOption* option) override
    {
        // Takes ownership of the raw pointer and deletes the former options, so references to them
        // end here.
        m_options.reset(dynamic_cast<CLabelOptionStore*>(option));
        ++optionReplacements;
    }
    std::string GetName() const override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    void SetPanelWidth(double inches) override { m_width = inches; }
    double GetPanelWidth() const override { return m_width; }
    void SetPanelHeight(double inches) override { m_height = inches; }
    double GetPanelHeight() const override { return m_height; }
    bool IsLabel() const override { return true; }
    bool IsProxy() const override { return false; }
    CLabelPageLayoutList* GetPageLayoutList() const override { return nullptr; }
    CAuditHandler& GetAuditHandler() override { return m_audit; }
    void SetBarcodeData(const CBarcodeData& data) override { m_barcode = data; }
    CBarcodeData GetBarcodeData() const override { return m_barcode; }

    int optionReplacements = 0;

private:
    std::unique_ptr<CLabelOptionStore> m_options;
    std::string m_name;
    double m_width = 2.0;
    double m_height = 4.0;
    CAuditHandler m_audit;
    CBarcodeData m_barcode;
};

} // namespace label_test

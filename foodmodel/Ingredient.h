#pragma once
// The single food: a base food whose nutrient values are stored, not summed
// from items. The nutrient list refers to the gram weight held under nutrient
// key 1001; every weight and value is worked out from that list, the yields
// and their measures. After a load the list is rescaled so that it stands for
// the amount the ingredient was loaded with.

#include "foodmodel/BaseFood.h"

#include <memory>

class CIngredient : public CBaseFood
{
public:
    static constexpr int kDataType = 1;

    CIngredient(int key, int yieldKey, int dataType);
    ~CIngredient() override;

    // Measure 99 is the whole ingredient as loaded (the list's gram weight, no
    // flag applies); any other amount is converted through the current yield
    // (0 without one, -1 when it cannot be converted). Flag 2 applies the
    // cooked-yield percent.
    double GetWeight(CNutrientFormatOption& request) override;
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override;
    // 1000 the cost, 1012 the glycemic index, 1014 the glycemic load; any other
    // key the stored value scaled from the list's gram weight to the grams.
    // 0 g gives 0 and a weight that is missing (negative) gives a missing
    // value; a missing value stays -1.
    double GetNutrientValueForWeight(int nutrientKey, double grams, CNutrientFormatOption& request) override;
    double GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request) override;

    bool CopyFrom(const CBaseFoodInterface& other) override;
    int GetDataType() const override { return kDataType; }
    // The base food's load, then ScaleToAmount with the amount; 0 or 1.
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    // Takes a valid amount and rescales the list so that it stands for it.
    void ScaleToAmount(const CMeasuredQuantity& amount) override;
    // Every value of the list, the gram weight included, times the factor; a
    // negative factor changes nothing. Scaling to 0 keeps the values it
    // replaced, so that a later ScaleToAmount can rebuild the list.
    void ScaleBy(double factor) override;
    void Dump(std::FILE* file) const override;
    bool HasData() const override;
    // The base food's checks, then the ingredient's own: a gram weight above
    // 0, a whole-item weight of 0 or more, a name. A failing own check
    // replaces the error text with its message.
    bool Validate() override;
    bool HasWeight() const override;
    bool IsFoodlist() const override { return false; }
    CFoodlist* GetFoodlist() override { return nullptr; }
    bool ContainsFoodlists() const override { return false; }
    bool HasCost() const override;
    // The cost of the whole ingredient from the price of a yield's cost
    // record; -1 when it cannot be worked out.
    double CalculateCostForYield(int yieldKey) override;
    double CalculateCost() override;
    // Validates, then saves the base food and, for the user's own
    // ingredients, the keywords, all in one transaction.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    bool GetUseStaticIngredientStatement() const override { return true; }
    void SetUseStaticIngredientStatement(bool) override {}
    int LoadLabelOption(_ConnectionPtr, std::string&) override { return 0; }
    int SaveLabelOption(_ConnectionPtr, std::string&) override { return 0; }

private:
    double ListGramWeight() const;

    // The list as it was before it was scaled to 0 g; null otherwise.
    std::unique_ptr<CNutrientList> m_basisBeforeZero;
};

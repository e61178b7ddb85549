#pragma once
// A menu plan (data type 4): a food with no content of its own. Only the
// model-object factory makes one; it holds a foodlist pointer (none so far)
// and has no cost, analysis or statement.

#include "foodmodel/BaseFood.h"

class CMenuPlan : public CBaseFood
{
public:
    static constexpr int kDataType = 4;

    CMenuPlan(int key, int yieldKey, int dataType) : CBaseFood(key, yieldKey, dataType) {}

    int GetDataType() const override { return kDataType; }
    void ScaleToAmount(const CMeasuredQuantity&) override {}
    void ScaleBy(double) override {}
    void Dump(std::FILE*) const override {}
    double GetDefaultNutrientValue(int, int, bool*, bool*) override { return -1; }
    bool ContainsFoodlists() const override { return false; }
    bool HasWeight() const override { return true; }
    bool IsFoodlist() const override { return false; }
    CFoodlist* GetFoodlist() override { return m_foodlist; }
    bool HasCost() const override { return false; }
    double CalculateCostForYield(int) override { return 0.0; }
    double CalculateCost() override { return CalculateCostForYield(GetItemKey().GetYieldKey()); }
    bool GetUseStaticIngredientStatement() const override { return true; }
    void SetUseStaticIngredientStatement(bool) override {}
    int LoadLabelOption(_ConnectionPtr, std::string&) override { return 0; }

private:
    CFoodlist* m_foodlist = nullptr;
};

#pragma once
// "Scale Ingredients": the new size of a recipe, as a number of servings
// ("Recipe makes") or as an amount in a weight measure ("Recipe weighs"). The
// dialog only works out the new total weight in grams; the command scales
// the recipe by it.

#include "app/UlvoDialog.h"

#include <string>

class CFoodlist;
class QComboBox;

class CScaleRecipeIngredientsDialog : public CUlvoDialog
{
public:
    explicit CScaleRecipeIngredientsDialog(CFoodlist& recipe, QWidget* parent = nullptr);

    // Grams; above 0 after OK.
    double GetNewTotalWeight() const { return m_newWeight; }
    // The new total weight the controls ask for, 0 when they ask for none.
    double ComputeNewTotalWeight();

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    void UpdateEnabledStates();

    CFoodlist& m_recipe;
    int m_choice = -1;
    std::string m_servings;
    std::string m_amount;
    double m_newWeight = 0;
    QComboBox* m_measures = nullptr;
};

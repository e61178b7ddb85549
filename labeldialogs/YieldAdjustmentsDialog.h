#pragma once
// "Yield Adjustments": the moisture and fat adjustments (each a loss or a
// target) and the processing loss of a recipe, each an amount in percent or
// in a weight measure. The recipe's own moisture and fat are shown as a
// guide; OK stores the rows into the recipe and keeps the dialog open on the
// first row the recipe refuses. A stored moisture or fat value that would
// make its adjustment ineffective is removed only when the user agrees.

#include "app/UlvoDialog.h"
#include "foodmodel/Yield.h"

#include <array>
#include <string>

class CPreferences;
class CRecipe;
class QComboBox;

class CYieldAdjustmentsDialog : public CUlvoDialog
{
public:
    static constexpr int kMoistureKey = 23;
    static constexpr int kFatKey = 17;

    CYieldAdjustmentsDialog(CRecipe& recipe, const CPreferences* preferences, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    // The recipe's value of the nutrient for the whole recipe with its yield.
    double GetNutrientAmount(int nutrientKey) const;

protected:
    void CreateControls() override;

private:
    struct Row
    {
        int amountId;
        int unitsId;
        int lossId;
        std::string amount;
        int target = 0;
        QComboBox* units = nullptr;
    };
    void InitRow(int type);
    // The row into its adjustment; false when it is active but not valid.
    bool ReadRow(int type);
    void FillUnitLists(int type);
    void OnLossOrTarget(int type);
    std::string OriginalValueText(int nutrientKey) const;
    void StoreRows();
    bool ConfirmOverride(int type);

    CRecipe& m_recipe;
    const CPreferences* m_preferences;
    std::array<CYield, 3> m_yields;
    std::array<Row, 3> m_rows;
    std::string m_moistureOriginal;
    std::string m_fatOriginal;
    std::string m_totalWeight;
    bool m_storedMoisture = false;
    bool m_storedFat = false;
};

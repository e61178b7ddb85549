#pragma once
// "Recipe": a recipe's name, serving size (the recipe makes a number of
// servings, or one serving weighs an amount), user code, common name,
// product and supplier, with its codes and dates. Refilled from the recipe
// whenever it is shown; product and supplier are written when chosen, the
// rest when the page is left. A serving weight changed elsewhere by more
// than 1 % rescales the recipe's own stored nutrient values when the page
// is left.

#include "editors/BaseFoodPageXTP.h"

#include <string>

class CRecipe;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CRecipeInfoPageXTP : public CBaseFoodPageXTP
{
public:
    explicit CRecipeInfoPageXTP(bool readOnly = false);

    virtual CRecipe* GetRecipe() const;
    void FillFromRecipe();
    void UpdateServingControls();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool ValidatePageData(CValidationError& error) override;
    void DoDataExchange(mfc::CDataExchange* dx) override;

    void OnSelectProduct();
    void OnSelectSupplier();
    // The serving weight captured when the page was last filled.
    double GetCapturedServingWeight() const { return m_capturedServingWeight; }

protected:
    void CreateControls() override;

private:
    // Multiplies the recipe's own values by current / captured serving weight
    // when the two differ by more than 1 %.
    void RescaleStoredValues();

    bool m_readOnly;
    std::string m_name;
    int m_servingMode = 0;
    std::string m_servings;
    std::string m_servingWeight;
    std::string m_modified;
    std::string m_ulvoCode;
    std::string m_created;
    std::string m_userCode;
    std::string m_commonName;
    std::string m_product;
    std::string m_supplier;
    double m_capturedServingWeight = -1;

    QLineEdit* m_nameEdit = nullptr;
    QRadioButton* m_makes = nullptr;
    QRadioButton* m_weighs = nullptr;
    QLineEdit* m_servingsEdit = nullptr;
    QLineEdit* m_weightEdit = nullptr;
    QComboBox* m_measure = nullptr;
    QLineEdit* m_userCodeEdit = nullptr;
    QLineEdit* m_commonNameEdit = nullptr;
    QPushButton* m_selectProduct = nullptr;
    QPushButton* m_selectSupplier = nullptr;
};

// The recipe's own nutrient values (the gram weight they refer to aside)
// times the factor.
void ScaleRecipeNutrientList(CRecipe& recipe, double factor);

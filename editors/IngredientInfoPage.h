#pragma once
// "Ingredient": an ingredient's name, the amount its nutrient values refer
// to (a quantity of a weight measure, stored in grams), common name, user
// code, product and supplier, with its codes and dates. A read-only page
// shows them and accepts anything.

#include "editors/BaseFoodPageXTP.h"

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

class CIngredientInfoPage : public CBaseFoodPageXTP
{
public:
    explicit CIngredientInfoPage(bool readOnly = false, int layout = 0);

    CBaseFoodInterface* GetIngredient() const { return GetBaseFood(); }
    void FillFromIngredient();

    bool OnInitDialog() override;
    bool RefreshPage() override;
    bool ValidatePageData(CValidationError& error) override;
    void DoDataExchange(mfc::CDataExchange* dx) override;

    void OnNameKillFocus();
    void OnSelectProduct();
    void OnSelectSupplier();

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_readOnly;
    std::string m_name;
    std::string m_ulvoCode;
    std::string m_governmentCode;
    std::string m_userCode;
    std::string m_modified;
    std::string m_created;
    std::string m_product;
    std::string m_supplier;
    std::string m_quantity;
    std::string m_commonName;

    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_quantityEdit = nullptr;
    QComboBox* m_measure = nullptr;
    QLineEdit* m_userCodeEdit = nullptr;
    QLineEdit* m_commonNameEdit = nullptr;
    QPushButton* m_selectProduct = nullptr;
    QPushButton* m_selectSupplier = nullptr;
};

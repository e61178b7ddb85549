#pragma once
// "Label Item Properties": one recipe of an advanced label with its own
// serving amount (when it overrides the recipe's), whether its gram weight is
// hidden, and a tab per label language with its serving texts. The item
// changes only on OK.

#include "app/UlvoDialog.h"

#include <memory>
#include <string>

class CLabelInterface;
class CLabelItemInterface;
class CServingInfoLanguagePage;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace mfc {
class CPropertySheet;
}

class CLabelItemProperties : public CUlvoDialog
{
public:
    CLabelItemProperties(CLabelInterface* label, CLabelItemInterface* item, QWidget* parent = nullptr);
    ~CLabelItemProperties() override;

    // English always, French on a Canadian label, Spanish always; without a
    // label English only.
    bool IsLanguageShown(int language) const;
    // The country whose languages the tabs follow, in place of the label's:
    // the one chosen in a settings sheet that is still open.
    void SetCountry(int country) { m_country = country; }
    // The tabs, in their order.
    mfc::CPropertySheet* GetLanguageSheet() const { return m_sheet.get(); }
    CServingInfoLanguagePage* GetLanguagePage(int language) const;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnOverrideChanged();

    // Shown when OK finds an override amount the item cannot take.
    static const char* const kServingSizeInvalidText;

    int m_override = 0;
    std::string m_quantity;
    int m_hideGramWeight = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(mfc::CDataExchange* exchange) override;

private:
    CLabelInterface* m_label;
    CLabelItemInterface* m_item;
    int m_country = -1;
    QCheckBox* m_overrideBox = nullptr;
    QLineEdit* m_quantityEdit = nullptr;
    QComboBox* m_measures = nullptr;
    QCheckBox* m_hideBox = nullptr;
    QWidget* m_placeholder = nullptr;
    std::unique_ptr<CServingInfoLanguagePage> m_pages[3];
    std::unique_ptr<mfc::CPropertySheet> m_sheet;
};

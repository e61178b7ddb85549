#pragma once
// "Compare To": the reference a recipe's analysis is compared with: nothing,
// one of the generic profiles (the label reference adults and the DRI groups),
// or a person when the program has person documents. Leaving the page sets
// the recipe's compare reference; "Set as Default" makes it the user's default
// for new recipes.

#include "app/UlvoPropertyPages.h"

#include <functional>
#include <memory>
#include <vector>

class CBaseFoodInterface;
class CRecipe;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CRecipeCompareToProfilePageXTP : public CUlvoPropertyPageXTP
{
public:
    // The person chooser ("Open Person"): a loaded person, or null when the
    // user chose none. Installed by the person windows.
    using PersonChooser = std::function<std::unique_ptr<CBaseFoodInterface>(QWidget* parent)>;
    static void SetPersonChooser(PersonChooser chooser);

    explicit CRecipeCompareToProfilePageXTP(bool preview = false, bool newItem = false);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;

    // The recipe of the recipe sheet the page is on; null on another sheet.
    CRecipe* GetRecipe() const;
    // Set before the sheet opens when the user is to pick a profile for a
    // report: the page starts with comparing on.
    void SetCompareRequested(bool requested) { m_compareRequested = requested; }

    // The generic profiles the combo offers: the standard profiles in table
    // order up to the first negative key or Canadian recommended-intake key
    // (2400 to 4600).
    static std::vector<int> GenericProfileKeys();

    void OnCompareClicked();
    // true when a person was chosen.
    bool OnSelectPerson();
    void OnSetAsDefault();

protected:
    void CreateControls() override;

private:
    void EnableChoices(bool on);

    bool m_preview;
    bool m_compareRequested = false;
    QCheckBox* m_compare = nullptr;
    QRadioButton* m_generic = nullptr;
    QRadioButton* m_person = nullptr;
    QComboBox* m_profiles = nullptr;
    QLineEdit* m_personName = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_setDefault = nullptr;
};

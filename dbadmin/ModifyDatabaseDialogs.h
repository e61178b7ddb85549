#pragma once
// The small dialogs of the Modify Database sheet: a name with a Folder or
// item choice (groups, HACCP items, allergens with their French and Spanish
// texts), a name alone (suppliers, products), and the fields of a user
// nutrient. OK is enabled only while the name is filled in; an empty name
// is refused with the dialog's own message.

#include "app/UlvoDialog.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "refdata/records/NutrientInfo.h"

#include <map>
#include <string>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// A name and the choice between a folder and an item.
class CModifyTreeItemDialog : public CUlvoDialog
{
public:
    struct Texts
    {
        int templateId;
        int nameId;
        int folderRadioId;
        int itemRadioId;
        const char* itemText;
        const char* newCaption;
        const char* editCaption;
        const char* emptyNameMessage;
        const char* hint;
        int nameLimit;
    };
    // Without a name the dialog makes a new record; with one, it edits that
    // record's name.
    CModifyTreeItemDialog(const Texts& texts, bool canChooseType, const std::string* name, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    // Moves on from a field as Tab does; on the OK button, OK.
    void OnNextControl();

    std::string GetName() const { return m_name; }
    bool IsFolder() const { return m_typeChoice == 0; }
    void SetName(const std::string& name) { m_name = name; }

protected:
    void CreateControls() override;
    // Extra controls of a derived dialog, right of the name and type.
    virtual void AddExtraControls(class QGridLayout* grid) { (void)grid; }
    void UpdateOKButton();

    Texts m_texts;
    std::string m_name;
    int m_typeChoice = 0;
    bool m_editing = false;
    bool m_canChooseType = true;
    QLineEdit* m_nameEdit = nullptr;
    QRadioButton* m_folderRadio = nullptr;
    QRadioButton* m_itemRadio = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_okButton = nullptr;
};

class CModifyGroupDialog : public CModifyTreeItemDialog
{
public:
    CModifyGroupDialog(bool canChooseType, const CTreeItemInfo* group, QWidget* parent);
};

class CModifyHACCPDialog : public CModifyTreeItemDialog
{
public:
    CModifyHACCPDialog(bool canChooseType, const std::string* name, QWidget* parent);
};

class CModifyDatabaseAllergensDialog : public CModifyTreeItemDialog
{
public:
    CModifyDatabaseAllergensDialog(bool canChooseType, const CBaseFoodGroupInfo* allergen, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    // The text of a label language (1 English, 2 French, 3 Spanish).
    std::string GetLanguageText(int language) const;
    void OnEditDescription();

protected:
    void AddExtraControls(QGridLayout* grid) override;

private:
    void FillLanguageList();
    std::map<int, std::string> m_texts;
    QTreeWidget* m_languages = nullptr;
    QPushButton* m_editButton = nullptr;
};

namespace dbadmin {
// The text of one label language of an allergen; OK only with a text.
class CEditAllergenDescriptionDialog : public CUlvoDialog
{
public:
    CEditAllergenDescriptionDialog(const std::string& language, const std::string& text, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    std::string GetText() const { return m_text; }

protected:
    void CreateControls() override;

private:
    std::string m_language;
    std::string m_text;
    QLineEdit* m_edit = nullptr;
};
} // namespace dbadmin

// A supplier's or a product's name.
class CModifyNameDialog : public CUlvoDialog
{
public:
    CModifyNameDialog(int templateId, const std::string& caption, const std::string& hint,
                      const std::string& emptyMessage, const std::string& name, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    std::string GetName() const { return m_name; }

protected:
    void CreateControls() override;

private:
    void UpdateOKButton();
    std::string m_caption;
    std::string m_hint;
    std::string m_emptyMessage;
    std::string m_name;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_okButton = nullptr;
};

class CModifySupplierDialog : public CModifyNameDialog
{
public:
    CModifySupplierDialog(const std::string* name, QWidget* parent);
};

class CModifyProductDialog : public CModifyNameDialog
{
public:
    CModifyProductDialog(const std::string* name, QWidget* parent);
};

// The fields of a user nutrient: names, unit and category.
class CModifyNutrientDialog : public CUlvoDialog
{
public:
    CModifyNutrientDialog(const CNutrientInfo* nutrient, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    // Shows the first rule the fields break; true when none.
    bool ValidateNutrientData();

    std::string GetName() const { return m_name; }
    std::string GetAbbreviatedName() const { return m_abbreviatedName; }
    std::string GetUnitOfMeasure() const { return m_unit; }
    int GetCategoryKey() const { return m_categoryKey; }

protected:
    void CreateControls() override;

private:
    void TakeControls();
    std::string m_caption;
    std::string m_name;
    std::string m_abbreviatedName;
    std::string m_unit;
    int m_categoryKey = 60000;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_abbreviationEdit = nullptr;
    QLineEdit* m_unitEdit = nullptr;
    QComboBox* m_category = nullptr;
};

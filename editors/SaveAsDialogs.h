#pragma once
// The name of an item saved under a new name. The dialog refuses, before it
// closes, a name the database already holds for the same supplier and product
// (or, for a person, the same first and last name), so that a save never
// starts that the database would turn down. The dialogs never write.
//
// The names are handed back without the blanks around them, and an empty
// name cannot be saved.

#include "app/UlvoDialog.h"

#include <string>

class CBaseFoodDocument;
class QLineEdit;
class QPushButton;

class CSaveAsDialog : public CUlvoDialog
{
public:
    static constexpr int kMaxNameLength = 60;

    CSaveAsDialog(const std::string& name, int templateId, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    // Non-zero keeps the dialog open; asked in this order on Save.
    virtual int IsInvalidName() { return 0; }
    virtual int IsDuplicateName() { return 0; }

    // After Save: the name as it will be stored.
    const std::string& GetName() const { return m_name; }
    // The key of an existing item to save over; -1 (a new key) unless set.
    long GetExistingItemKey() const { return m_existingItemKey; }

protected:
    void CreateControls() override;
    // Controls to members.
    virtual void ReadControls();
    void OnNameChanged();

    std::string m_name;
    long m_existingItemKey = -1;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_save = nullptr;
};

class CBaseFoodSaveAsDialog : public CSaveAsDialog
{
public:
    CBaseFoodSaveAsDialog(const std::string& name, int supplierKey, int productKey, int templateId,
                          QWidget* parent);

    int IsDuplicateName() override;
    virtual std::string GetNewName() const { return m_name; }

protected:
    int m_supplierKey;
    int m_productKey;
};

class CPersonSaveAsDialog : public CBaseFoodSaveAsDialog
{
public:
    CPersonSaveAsDialog(const std::string& firstName, const std::string& lastName, int supplierKey,
                        int productKey, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    int IsDuplicateName() override;

    const std::string& GetFirstName() const { return m_firstName; }
    const std::string& GetLastName() const { return m_lastName; }

protected:
    void CreateControls() override;
    void ReadControls() override;

private:
    std::string m_firstName;
    std::string m_lastName;
    QLineEdit* m_firstEdit = nullptr;
    QLineEdit* m_lastEdit = nullptr;
};

// The Save As step of a document's save: the person dialog for a person (its
// names go into the person, its display name into name), the item dialog for
// any other item. Answers IDOK with the name and newKey (-1: a new key at
// save time), IDCANCEL when the user cancelled; productKey and supplierKey
// are the item's and stay as they are. Matches the save flow's hook, so the
// application installs it as it is.
int RunItemSaveAsDialog(CBaseFoodDocument& document, std::string& name, int& productKey, int& supplierKey,
                        long& newKey);

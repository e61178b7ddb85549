#pragma once
// Choosing one entry of a list: the yields a food does not have yet, a
// product or a supplier (with "New..." to add one to the database on the
// way). After OK the caller reads the chosen entry's data (-1: none).

#include "app/UlvoDialog.h"
#include "platform/ado/Ado.h"

#include <string>
#include <utility>
#include <vector>

class CBaseFoodInterface;
class QListWidget;
class QPushButton;

class CSelectListItemDialog : public CUlvoDialog
{
public:
    explicit CSelectListItemDialog(QWidget* parent = nullptr);

    int GetSelectedData() const { return m_selected; }
    QListWidget* GetList() const { return m_list; }
    // Empty in the base.
    virtual void OnNewItem() {}

    void OnOK() override;

protected:
    void CreateControls() override;
    void ShowNewButton();
    void AddEntry(const std::string& text, int data, bool userAdded = false, int at = -1);

    QListWidget* m_list = nullptr;
    QPushButton* m_new = nullptr;
    int m_selected = -1;
};

// The yields of the program-wide yield list the food does not have yet.
class CSelectYieldsDialog : public CSelectListItemDialog
{
public:
    explicit CSelectYieldsDialog(QWidget* parent = nullptr) : CSelectListItemDialog(parent) {}
    void SetBaseFood(CBaseFoodInterface* food) { m_food = food; }
    bool OnInitDialog() override;

private:
    CBaseFoodInterface* m_food = nullptr;
};

// The entry dialog of a new product or supplier: its name.
class CNewLookupEntryDialog : public CUlvoDialog
{
public:
    CNewLookupEntryDialog(int templateId, std::string caption, std::string prompt, QWidget* parent = nullptr);
    const std::string& GetName() const { return m_name; }
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    std::string m_caption;
    std::string m_prompt;
    std::string m_name;
};

// The products (or suppliers) of the program-wide lists, the record of key 0
// ("<NONE>") on the first line; starts on the second line.
class CSelectProductDialog : public CSelectListItemDialog
{
public:
    explicit CSelectProductDialog(QWidget* parent = nullptr) : CSelectListItemDialog(parent) {}
    bool OnInitDialog() override;
    void OnNewItem() override;
    // Rebuilds the list; the index of the last line named so, or -1.
    virtual int FillList(const std::string& nameToSelect);
    // Reads the program-wide list again from the database, so that the
    // picker shows what is stored now; false, the user told why (the
    // database out of reach is said as such), when it cannot be read: the
    // picker is then not shown, rather than showing an empty or old list.
    bool ReadCurrentList();

protected:
    // One line per record with a name, in the records' order, the key-0
    // record's first.
    int FillRecords(const std::vector<std::pair<int, std::string>>& records, const std::string& nameToSelect);
    virtual std::string Caption() const { return "Select Product"; }
    // Runs the entry dialog; false on Cancel.
    virtual bool AskName(std::string& name);
    // Saves a new record of the name; 0 saved.
    virtual int SaveNew(const std::string& name, _ConnectionPtr connection);
    virtual bool Reload(_ConnectionPtr connection);
    virtual std::string NoConnectionAction() const { return "add new product code."; }
    virtual std::string ReadAction() const { return "read the product codes."; }
    virtual std::string ReadFailure() const { return "Failed to load product information from database"; }
    // Says why the list could not be read.
    void TellReadFailure(_ConnectionPtr connection, const std::string& error);
};

class CSelectSupplierDialog : public CSelectProductDialog
{
public:
    explicit CSelectSupplierDialog(QWidget* parent = nullptr) : CSelectProductDialog(parent) {}
    int FillList(const std::string& nameToSelect) override;

protected:
    std::string Caption() const override { return "Select Supplier"; }
    bool AskName(std::string& name) override;
    int SaveNew(const std::string& name, _ConnectionPtr connection) override;
    bool Reload(_ConnectionPtr connection) override;
    std::string NoConnectionAction() const override { return "add new supplier."; }
    std::string ReadAction() const override { return "read the suppliers."; }
    std::string ReadFailure() const override { return "Failed to load supplier information from database"; }
};

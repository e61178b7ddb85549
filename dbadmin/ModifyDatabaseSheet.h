#pragma once
// The Modify Database sheet: the pages on which a user keeps the shared
// reference data (user nutrients, products, suppliers, HACCP items, groups,
// allergens). Every New, Edit and Remove writes to the database at once, in
// a transaction of its own, and reloads the program-wide list it changed;
// the sheet has a single Close button. Records shipped with the database
// (keys below 2,000,000) can be neither edited nor removed.

#include "app/AllergenTreeCtrls.h"
#include "app/GroupTreeCtrls.h"
#include "app/UlvoPropertyPages.h"
#include "app/UlvoPropertySheetXTP.h"
#include "platform/ado/Ado.h"
#include "refdata/records/TreeItemInfo.h"

#include <memory>
#include <string>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidgetItem;
class QKeyEvent;

namespace dbadmin {
// The connection the sheet works on: the given one, else the application's.
_ConnectionPtr ModifyConnection(const _ConnectionPtr& given);
// Reports a failure through the application's error reporter: headline
// "Failed to " + action, the message, the details, shown in the mode.
void ReportFailure(const std::string& action, const std::string& message, const std::string& details,
                   int mode = 1);
} // namespace dbadmin

// The base of the pages: the explanatory text in a frame at the left, the
// page's list or tree at the right with New, Edit and Remove below it.
class CModifyDatabasePageBase : public CUlvoPropertyPageXTP
{
public:
    CModifyDatabasePageBase(int templateId, std::string caption, std::string text, int newId, int editId,
                            int removeId);
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }
    // Leaving the page is never refused.
    bool ValidatePageData(CValidationError&) override { return true; }

    QPushButton* NewButton() const { return m_new; }
    QPushButton* EditButton() const { return m_edit; }
    QPushButton* RemoveButton() const { return m_remove; }

protected:
    // The page's main control, made once.
    virtual QWidget* CreateMainControl() = 0;
    void CreateControls() override;
    _ConnectionPtr Connection() const { return dbadmin::ModifyConnection(m_connection); }
    // Asks "Are you sure you want to delete the selected item(s)?".
    bool ConfirmRemoval();
    // The same question for a group or allergen tree, with the number of
    // foods that lose their membership; false (told) when it cannot be read.
    bool ConfirmTreeRemoval(const _ConnectionPtr& connection, const CTreeItemInfo& record,
                            const std::string& action);
    // Another program copy changed what the page showed: says so.
    void TellChangedByAnotherUser(const std::string& error);

    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;

private:
    std::string m_text;
    int m_ids[3];
    _ConnectionPtr m_connection;
};

// The pages that keep a flat list of records.
class CModifyDatabasePage : public CModifyDatabasePageBase
{
public:
    CModifyDatabasePage(int templateId, std::string caption, std::string text);

    // Edit when exactly one entry is selected, Remove when any is.
    virtual void UpdateButtons();
    virtual void FillList() {}
    virtual void OnNew() {}
    virtual void OnEdit() {}
    virtual void OnRemove() {}
    virtual int GetSelectedCount() const { return -1; }
    int CountSelectedItems() const;
    bool OnInitDialog() override;
    QListWidget* GetList() const { return m_list; }

protected:
    QWidget* CreateMainControl() override;
    // The page's list, made once; a plain list unless the page draws its own.
    virtual QListWidget* CreateList();
    // The selected entries' keys, in list order.
    std::vector<int> SelectedKeys() const;
    QListWidgetItem* AddEntry(const std::string& text, int key, bool user);

    QListWidget* m_list = nullptr;
    bool m_sorted = false;
};

// Suppliers and products: the entry "<NONE>" (key 0), then the records by
// name; user records in blue.
class CModifyNamedRecordsPage : public CModifyDatabasePage
{
public:
    using CModifyDatabasePage::CModifyDatabasePage;
    void FillList() override;
    void UpdateButtons() override;
    void OnNew() override;
    void OnEdit() override;
    void OnRemove() override;
    void Reload();
    // The records are read again each time the page opens: another copy of
    // the program may have added or removed some since.
    bool OnSetActive() override;

protected:
    struct Record
    {
        int key = -1;
        std::string name;
    };
    virtual int RecordCount() const = 0;
    virtual Record RecordAt(int position) const = 0;
    virtual Record RecordOf(int key) const = 0;
    virtual bool LoadRecords(_ConnectionPtr connection, std::string& error) = 0;
    virtual const char* LoadFailedText() const = 0;
    // Runs the record's dialog (none: a new record); true on OK with the name.
    virtual bool RunDialog(const std::string* name, std::string& newName) = 0;
    virtual int Save(_ConnectionPtr connection, Record& record, std::string& error) = 0;
    virtual int Remove(_ConnectionPtr connection, const Record& record, std::string& error) = 0;

private:
    void SaveRecord(Record& record);
};

class CModifyDatabaseSuppliersPage : public CModifyNamedRecordsPage
{
public:
    CModifyDatabaseSuppliersPage();
    int GetSelectedCount() const override { return CountSelectedItems(); }

protected:
    QListWidget* CreateList() override;
    int RecordCount() const override;
    Record RecordAt(int position) const override;
    Record RecordOf(int key) const override;
    bool LoadRecords(_ConnectionPtr connection, std::string& error) override;
    const char* LoadFailedText() const override
    {
        return "Failed to load supplier information from database";
    }
    bool RunDialog(const std::string* name, std::string& newName) override;
    int Save(_ConnectionPtr connection, Record& record, std::string& error) override;
    int Remove(_ConnectionPtr connection, const Record& record, std::string& error) override;
};

class CModifyDatabaseProductsPage : public CModifyNamedRecordsPage
{
public:
    CModifyDatabaseProductsPage();

protected:
    QListWidget* CreateList() override;
    int RecordCount() const override;
    Record RecordAt(int position) const override;
    Record RecordOf(int key) const override;
    bool LoadRecords(_ConnectionPtr connection, std::string& error) override;
    const char* LoadFailedText() const override { return "Failed to load product information from database"; }
    bool RunDialog(const std::string* name, std::string& newName) override;
    int Save(_ConnectionPtr connection, Record& record, std::string& error) override;
    int Remove(_ConnectionPtr connection, const Record& record, std::string& error) override;
};

// User nutrients, by name, up to the nutrient limit.
class CModifyDatabaseNutrientsPage : public CModifyDatabasePage
{
public:
    explicit CModifyDatabaseNutrientsPage(int nutrientLimit);
    void FillList() override;
    void OnNew() override;
    void OnEdit() override;
    void OnRemove() override;
    int GetSelectedCount() const override { return CountSelectedItems(); }
    void ReloadNutrients();

protected:
    QListWidget* CreateList() override;

private:
    void FillNutrientList();
    void SaveNutrient(class CNutrientInfo& nutrient);
    void UpdateNewButton();
    int m_nutrientLimit;
};

// Groups below the root "Groups".
class CModifyDatabaseGroupsPage : public CModifyDatabasePageBase
{
public:
    CModifyDatabaseGroupsPage();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void UpdateButtons();
    void OnNewGroup();
    void OnEditGroup();
    void OnRemoveGroup();
    bool ReloadGroupTree();
    // Reloads the records and builds the tree again from them.
    void RefreshTree();
    int GetGroupPermission(int key);
    CModifyDatabaseGroupsTreeCtrl* GetTree() const { return m_tree; }

protected:
    QWidget* CreateMainControl() override;

private:
    int SaveGroup(CBaseFoodGroupInfo& group, bool checkExisting);
    // Moves a group just added to where a tree built from the records shows it.
    void PlaceAmongSiblings(QTreeWidgetItem* item, int parentKey);
    CModifyDatabaseGroupsTreeCtrl* m_tree = nullptr;
    bool m_firstActivation = true;
    bool m_securityEnabled = false;
    int m_defaultAccessLevel = 2;
};

// HACCP items below the root "HACCP".
class CModifyDatabaseHACCPPage : public CModifyDatabasePageBase
{
public:
    CModifyDatabaseHACCPPage();
    bool OnInitDialog() override;
    void UpdateButtons();
    void OnNewHACCP();
    void OnEditHACCP();
    void OnRemoveHACCP();
    bool ReloadHACCPTree();
    // Reloads the records and builds the tree again from them.
    void RefreshTree();
    CModifyDatabaseHACCPTreeCtrl* GetTree() const { return m_tree; }

protected:
    QWidget* CreateMainControl() override;

private:
    int SaveHACCP(CHACCPInfo& item);
    CModifyDatabaseHACCPTreeCtrl* m_tree = nullptr;
};

// Allergen folders and allergens with their texts per label language.
class CModifyDatabaseAllergensPage : public CModifyDatabasePageBase
{
public:
    CModifyDatabaseAllergensPage();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void UpdateButtons();
    void OnNewAllergen();
    void OnEditAllergen();
    void OnRemoveAllergen();
    bool ReloadAllergenTree();
    // Reloads the records and builds the tree again from them.
    void RefreshTree();
    CModifyDatabaseAllergenTreeCtrl* GetTree() const { return m_tree; }

protected:
    QWidget* CreateMainControl() override;

private:
    int SaveAllergen(CBaseFoodGroupInfo& allergen);
    CModifyDatabaseAllergenTreeCtrl* m_tree = nullptr;
    bool m_firstActivation = true;
};

class CModifyDatabasePropertySheet : public CUlvoPropertySheetXTP
{
public:
    // A first user nutrient key of 0 leaves the Nutrients page out.
    CModifyDatabasePropertySheet(const std::string& title, int firstUserNutrientKey, QWidget* parent,
                                 int firstPage = 0, _ConnectionPtr connection = nullptr);
    ~CModifyDatabasePropertySheet() override;

    bool OnInitDialog() override;
    bool HasNutrientsPage() const { return m_firstUserNutrientKey > 0; }

    CModifyDatabaseNutrientsPage& NutrientsPage() { return *m_nutrients; }
    CModifyDatabaseProductsPage& ProductsPage() { return *m_products; }
    CModifyDatabaseSuppliersPage& SuppliersPage() { return *m_suppliers; }
    CModifyDatabaseHACCPPage& HACCPPage() { return *m_haccp; }
    CModifyDatabaseGroupsPage& GroupsPage() { return *m_groups; }
    CModifyDatabaseAllergensPage& AllergensPage() { return *m_allergens; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<CModifyDatabaseNutrientsPage> m_nutrients;
    std::unique_ptr<CModifyDatabaseProductsPage> m_products;
    std::unique_ptr<CModifyDatabaseSuppliersPage> m_suppliers;
    std::unique_ptr<CModifyDatabaseHACCPPage> m_haccp;
    std::unique_ptr<CModifyDatabaseGroupsPage> m_groups;
    std::unique_ptr<CModifyDatabaseAllergensPage> m_allergens;
    int m_firstUserNutrientKey;
};

// Database > Modify...: the sheet, run modally.
void RunModifyDatabaseSheet(QWidget* parent);

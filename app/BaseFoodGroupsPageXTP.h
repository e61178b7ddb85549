#pragma once
// "Groups": the page of the item editors on which the item is put in groups
// by ticking them in a check-box tree. The page reads the item's group keys
// when it opens and writes the ticked keys back into the item as soon as the
// ticks change; the item is saved by whoever owns the sheet. Items of users
// may not be put in the groups the program keeps for its own items, so those
// groups are shown disabled for them, also after a save refills the tree. A
// tree the database could not give is said so in its place, changes nothing,
// and is read again when the page is shown next.
//
// The item is the one of the sheet the page sits on (CBaseFoodPropertySheetXTP).

#include "app/UlvoPropertyPages.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <string>

class CBaseFoodInterface;
class CSelectGroupsTreeCtrl;
class QLabel;
class QPushButton;

class CBaseFoodGroupsPageXTP : public CUlvoPropertyPageXTP
{
public:
    // The parent of the groups users may assign; its reserved children stay
    // out of reach for user items.
    static constexpr int kItemGroupsKey = 200000;
    // The allergens' root: allergens are chosen on their own page.
    static constexpr int kAllergenRootKey = 600000;

    // The item data type selects the kind-specific groups the tree offers
    // (1 persons, 2 recipes, 4 ingredients). The template and the last value
    // are not used.
    CBaseFoodGroupsPageXTP(int itemDataType, int templateId, bool readOnly, int unused);
    ~CBaseFoodGroupsPageXTP() override;

    // The item of the sheet the page is on; null outside an item sheet.
    virtual CBaseFoodInterface* GetBaseFood() const;

    bool OnInitDialog() override;
    // A tree that could not be read is read again each time the page is shown.
    bool OnSetActive() override;
    // Reloads the ticks from the item; false when the page was never opened.
    bool RefreshPage() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    void OnPageModified() override;

    // A press or a key in the tree, after the tree changed its ticks.
    void OnTreeChanged();

    // Called whenever the page changes the item (the editing document marks
    // itself modified).
    void SetModifiedHandler(std::function<void()> handler) { m_modified = std::move(handler); }
    // The connection the groups are read with; the application's by default.
    void SetConnectionOpener(std::function<_ConnectionPtr()> open) { m_openConnection = std::move(open); }

    CSelectGroupsTreeCtrl* GetTree() const { return m_tree; }
    const CLongVector& GetGroupTypes() const { return m_groupTypes; }
    bool IsReadOnly() const { return m_readOnly != 0; }
    // Whether the tree holds the groups as read from the database; until it
    // does, the page offers nothing to change and changes nothing.
    bool IsTreeRead() const { return m_loaded; }

protected:
    void CreateControls() override;
    // Reserved children of the item groups become unreachable for user items.
    void DisableReservedGroups();

    CLongVector m_groupTypes;

private:
    _ConnectionPtr OpenConnection() const;
    // Reads the group tree and the item's ticks into it; false, said to the
    // user and shown on the page, when the database could not give them.
    bool ReadTree();
    void ShowTreeRead(bool read);

    int m_itemDataType;
    int m_readOnly;
    bool m_loaded = false;
    // The read was just tried by the page's initialisation.
    bool m_justTried = false;
    std::function<void()> m_modified;
    std::function<_ConnectionPtr()> m_openConnection;
    CSelectGroupsTreeCtrl* m_tree = nullptr;
    QPushButton* m_edit = nullptr;
    QLabel* m_unread = nullptr;
};

class CRecipeGroupsPageXTP : public CBaseFoodGroupsPageXTP
{
public:
    explicit CRecipeGroupsPageXTP(bool readOnly = false, int unused = 0);
};

class CIngredientGroupsPageXTP : public CBaseFoodGroupsPageXTP
{
public:
    explicit CIngredientGroupsPageXTP(bool readOnly = false, int unused = 0);
    // True while the page was never opened: there is nothing to reload.
    bool RefreshPage() override;
};

class CPersonGroupsPageXTP : public CBaseFoodGroupsPageXTP
{
public:
    explicit CPersonGroupsPageXTP(bool readOnly = false, int unused = 0);

    bool OnInitDialog() override;
    const std::string& GetDescription() const { return m_description; }

private:
    std::string m_description;
};

#pragma once
// The group pages of the preferences: the groups whose items searches leave
// out ("Groups to Exclude") and the groups a new ingredient or recipe is put
// in ("Default Ingredients", "Default Recipes"). Each shows the group tree
// with check boxes; the ticked groups are the setting. When the tree cannot
// be loaded (no database), leaving the page keeps the stored groups.

#include "app/UlvoPropertyPages.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <functional>

class CPreferences;
class CSelectGroupsTreeCtrl;

class CPrefGroupsPageBase : public CUlvoPropertyPageXTP
{
public:
    CPrefGroupsPageBase(int templateId, const std::string& caption, const QString& prompt,
                        CPreferences* preferences);

    CSelectGroupsTreeCtrl* GetTree() const { return m_tree; }
    // Whether the tree was filled from the database.
    bool IsLoaded() const { return m_loaded; }
    // The connection the pages load the tree through (the application's
    // unless set).
    static void SetConnectionSource(std::function<_ConnectionPtr()> source);

    bool OnInitDialog() override;

protected:
    void CreateControls() override;
    virtual CSelectGroupsTreeCtrl* MakeTree(QWidget* parent) = 0;
    // The group types to load and the top-level groups left out.
    virtual CLongVector GroupTypes() const = 0;
    virtual CLongVector ExcludedRoots() const = 0;
    virtual CLongVector StoredKeys() const = 0;
    virtual int TreeId() const = 0;

    CPreferences* m_preferences;
    CSelectGroupsTreeCtrl* m_tree = nullptr;
    bool m_loaded = false;

private:
    QString m_prompt;
};

class CSearchPreferencesPage : public CPrefGroupsPageBase
{
public:
    explicit CSearchPreferencesPage(CPreferences* preferences);
    const CLongVector& GetKeys() const { return m_keys; }
    bool OnKillActive() override;

protected:
    CSelectGroupsTreeCtrl* MakeTree(QWidget* parent) override;
    CLongVector GroupTypes() const override;
    CLongVector ExcludedRoots() const override { return {}; }
    CLongVector StoredKeys() const override;
    int TreeId() const override;

private:
    CLongVector m_keys;
};

class CPrefDefaultGroups : public CPrefGroupsPageBase
{
public:
    // itemDataType: 1 ingredients, 2 recipes; kindFlags the tree's document kinds.
    CPrefDefaultGroups(int templateId, const std::string& caption, const QString& prompt, int itemDataType,
                       int kindFlags, CPreferences* preferences);
    bool OnKillActive() override;

protected:
    CSelectGroupsTreeCtrl* MakeTree(QWidget* parent) override;
    CLongVector GroupTypes() const override;
    CLongVector ExcludedRoots() const override;
    CLongVector StoredKeys() const override;
    int TreeId() const override;

private:
    int m_itemDataType;
    int m_kindFlags;
};

class CPrefDefaultIngredientGroupsPage : public CPrefDefaultGroups
{
public:
    explicit CPrefDefaultIngredientGroupsPage(CPreferences* preferences);
};

class CPrefDefaultRecipeGroupsPage : public CPrefDefaultGroups
{
public:
    explicit CPrefDefaultRecipeGroupsPage(CPreferences* preferences);
};

/*
 * Fills a tree of item groups from the database, ticks the stored groups and writes the ticked
 * ones back to the preferences when the page is left. The base page runs the sequence, and the
 * derived pages answer virtual calls for the tree control, the group types, the top groups to
 * leave out and the stored keys. m_loaded joins both ends: OnInitDialog sets it after the ticks
 * are in place, and each OnKillActive reads the tree only when it is set.
 */
#include "preferencesui/GroupPreferencePages.h"

#include "app/GroupTreeCtrls.h"
#include "app/UlvoApp.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The top group of the allergen tree, whose groups are no default groups.
constexpr int kAllergenRootKey = 600000;

// Handed out by reference so that SetConnectionSource can replace the function that OpenConnection
// reads; one source serves all group pages.
std::function<_ConnectionPtr()>& ConnectionSource()
{
    static std::function<_ConnectionPtr()> source;
    return source;
}

// A source that was set wins over the application, even when it returns null. With neither a
// source nor an application the result is null, which OnInitDialog takes as "not loaded".
_ConnectionPtr OpenConnection()
{
    if (ConnectionSource())
        return ConnectionSource()();
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->OpenDatabaseConnection() : nullptr;
}

bool SupportsPersons()
{
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr && app->SupportsPersonDocuments();
}

} // namespace

CPrefGroupsPageBase::CPrefGroupsPageBase(int templateId, const std::string& caption, const QString& prompt,
                                         CPreferences* preferences)
    : CUlvoPropertyPageXTP(templateId, 0), m_preferences(preferences), m_prompt(prompt)
{
    SetCaption(caption);
}

// Setting an empty function returns the pages to the application's connection, because
// OpenConnection tests the source before calling it.
void CPrefGroupsPageBase::SetConnectionSource(std::function<_ConnectionPtr()> source)
{
    ConnectionSource() = std::move(source);
}

// Calls the virtual MakeTree and TreeId, so it cannot be run from the base constructor, where the
// derived overrides are not yet in effect.
void CPrefGroupsPageBase::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(m_prompt, this));
    m_tree = MakeTree(this);
    mfc::SetDlgCtrlID(m_tree, TreeId(),
                      TreeId() == IDC_PREF_EXCLUDE_TREE ? "IDC_PREF_EXCLUDE_TREE"
                                                        : "IDC_PREF_DEFAULT_GROUPS_TREE");
    m_tree->setHeaderHidden(true);
    column->addWidget(m_tree, 1);
}

bool CPrefGroupsPageBase::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // Cleared before the first early return, so a failed load leaves the page marked as not loaded
    // whatever an earlier call had set.
    m_loaded = false;
    _ConnectionPtr connection = OpenConnection();
    if (!connection)
        return false;
    CLongVector types = GroupTypes();
    CLongVector excluded = ExcludedRoots();
    std::string error;
    if (!vdk::LoadPrimaryBasefoodGroup(connection, types, excluded, error, nullptr)) {
        GetApplicationServices().ReportError("load the item groups.",
                                             "The groups could not be read from the database.", error, 1);
        return false;
    }
    m_tree->SetConnection(connection);
    m_tree->SetCheckedKeys(StoredKeys());
    // Set after the stored keys are ticked: OnKillActive would otherwise be free to store a tree
    // whose ticks do not yet reflect the preferences.
    m_loaded = true;
    if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
    m_tree->setFocus();
    return true;
}

// ---------------------------------------------------------------- Groups to Exclude

CSearchPreferencesPage::CSearchPreferencesPage(CPreferences* preferences)
    : CPrefGroupsPageBase(IDD_PREF_EXCLUDE_GROUPS, "Groups to Exclude",
                          QStringLiteral("Groups to Exclude when Searching"), preferences)
{
}

// Takes the document kinds from the application; without one the mask is 0.
CSelectGroupsTreeCtrl* CSearchPreferencesPage::MakeTree(QWidget* parent)
{
    CUlvoApp* app = GetUlvoApp();
    const int mask = app != nullptr ? app->m_documentKindMask : 0;
    return new CSelectGroupsTreeCtrl(false, mask, false, parent);
}

CLongVector CSearchPreferencesPage::GroupTypes() const
{
    CLongVector types;
    types.Add(2);
    types.Add(1);
    if (SupportsPersons())
        types.Add(3);
    return types;
}

CLongVector CSearchPreferencesPage::StoredKeys() const
{
    return m_preferences->ExcludeGroups;
}

int CSearchPreferencesPage::TreeId() const
{
    return IDC_PREF_EXCLUDE_TREE;
}

// m_keys keeps the stored set for GetKeys; it stays as it was when the tree was not loaded.
bool CSearchPreferencesPage::OnKillActive()
{
    // Every tick counts, whether made with the mouse or the keyboard.
    if (IsInitialized() && m_loaded) {
        m_keys = m_tree->GetCheckedKeys();
        m_preferences->ExcludeGroups = m_keys;
    }
    return CUlvoPropertyPageXTP::OnKillActive();
}

// ---------------------------------------------------------------- default groups

CPrefDefaultGroups::CPrefDefaultGroups(int templateId, const std::string& caption, const QString& prompt,
                                       int itemDataType, int kindFlags, CPreferences* preferences)
    : CPrefGroupsPageBase(templateId, caption, prompt, preferences), m_itemDataType(itemDataType),
      m_kindFlags(kindFlags)
{
}

// The kinds come from the constructor's flags, 4 for ingredients and 2 for recipes, not from the
// application's mask as on the search page.
CSelectGroupsTreeCtrl* CPrefDefaultGroups::MakeTree(QWidget* parent)
{
    return new CSelectGroupsTreeCtrl(false, m_kindFlags, true, parent);
}

// Type 3 depends here on feature 0 of the application, while the search page asks SupportsPersons;
// without an application both leave it out.
CLongVector CPrefDefaultGroups::GroupTypes() const
{
    CLongVector types;
    types.Add(2);
    types.Add(1);
    CUlvoApp* app = GetUlvoApp();
    if (app != nullptr && app->IsFeatureAvailable(0))
        types.Add(3);
    return types;
}

CLongVector CPrefDefaultGroups::ExcludedRoots() const
{
    CLongVector roots;
    roots.Add(kAllergenRootKey);
    return roots;
}

// m_itemDataType picks the list here and again in OnKillActive, so the ticks return to the list
// they came from.
CLongVector CPrefDefaultGroups::StoredKeys() const
{
    return m_preferences->GetDefaultGroups(m_itemDataType);
}

int CPrefDefaultGroups::TreeId() const
{
    return IDC_PREF_DEFAULT_GROUPS_TREE;
}

bool CPrefDefaultGroups::OnKillActive()
{
    if (IsInitialized() && m_loaded)
        m_preferences->SetDefaultGroups(m_itemDataType, m_tree->GetCheckedKeys());
    return CUlvoPropertyPageXTP::OnKillActive();
}

CPrefDefaultIngredientGroupsPage::CPrefDefaultIngredientGroupsPage(CPreferences* preferences)
    : CPrefDefaultGroups(
          IDD_PREF_DEFAULT_INGREDIENT_GROUPS, "Default Ingredients",
          QStringLiteral("Newly created ingredients will be assigned to the following groups:"), 1, 4,
          preferences)
{
}

CPrefDefaultRecipeGroupsPage::CPrefDefaultRecipeGroupsPage(CPreferences* preferences)
    : CPrefDefaultGroups(IDD_PREF_DEFAULT_RECIPE_GROUPS, "Default Recipes",
                         QStringLiteral("Newly created recipes will be assigned to the following groups:"), 2,
                         2, preferences)
{
}

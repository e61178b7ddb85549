#pragma once
// The object properties of a label page: one grid category per layout
// object (its position, size, visibility, frame and font, and for the panel
// the label's size options). The label settings sheet's page edits the label
// being set up and carries the buttons that push its settings into every
// stored label the user may change ("Apply All", "Apply") or into the
// user's default layout ("Set Default"); the preferences sheet's page edits
// the user's default layout itself, with the statement and picture
// preferences and no buttons.

#include "platform/ado/Ado.h"
#include "settingsui/LabelLayoutApply.h"
#include "settingsui/LabelSettingsSheet.h"
#include "settingsui/PreferenceGridItems.h"

#include <functional>
#include <memory>
#include <string>

class CIProgressDisplay;
class CLabelPageLayout;
class CLabelPageLayoutList;
class CPreferences;

class CLabelSettingsObjectPropertiesXTP : public CLabelGridPageXTP
{
public:
    // The "Apply All Settings" category.
    static constexpr int kApplyAllCategoryId = 10077;

    static int GetTemplateId(bool preferencesVariant);
    // preferences: receives the default settings; never null in use.
    CLabelSettingsObjectPropertiesXTP(bool preferencesVariant, CPreferences* preferences);
    ~CLabelSettingsObjectPropertiesXTP() override;

    virtual CLabelPageLayoutList* GetPageLayoutList() const = 0;
    virtual CLabelInterface* GetLabelInterface() const = 0;
    // Writes the grid back, category by category; false at the first entry
    // a row made invalid (what was written up to it stays).
    virtual bool SaveProperties();

    // Checks, without writing, that every row can be saved; the first row
    // that would make its entry invalid is selected and named.
    bool ValidatePageData(CValidationError& error) override;
    bool OnKillActive() override;
    void OnOK() override;
    bool OnWizardFinish() override;

    bool IsPreferencesVariant() const { return m_preferencesVariant; }
    CPreferences* GetPreferences() const { return m_preferences; }
    // Selects and opens the category of the object type, closing the others.
    void SelectObjectCategory(int objectType);

    // The buttons' actions (the label variant's). objectName: the display
    // name of the objects concerned; empty for all. Each asks first and,
    // when it went through, ends the sheet with OK. False when nothing was
    // done.
    bool ApplyToStoredLabels(const std::string& objectName);
    bool MakeDefault(const std::string& objectName);

protected:
    bool CanFillGrid() const override { return GetPageLayoutList() != nullptr; }
    void FillGrid() override;
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;
    // Adds the object's category; false for a type without one.
    bool AddObjectCategory(CLabelPageLayout& entry);

private:
    // Ends the sheet the page stands in as OK, when there is one.
    void CloseSheetWithOK();

    bool m_preferencesVariant;
    CPreferences* m_preferences;
};

// The page of the label settings sheet: the label the sheet holds.
class CLabelSettingsObjectPropertiesLabelXTP : public CLabelSettingsObjectPropertiesXTP
{
public:
    // preferences: the program's own settings (its default layout); null
    // takes the ones the program runs with.
    explicit CLabelSettingsObjectPropertiesLabelXTP(CPreferences* preferences = nullptr);
    CLabelPageLayoutList* GetPageLayoutList() const override;
    CLabelInterface* GetLabelInterface() const override;

protected:
    void FillGrid() override;
};

// The page of the preferences sheet: the default layout of the preferences
// being edited.
class CLabelSettingsObjectPropertiesPreferenceXTP : public CLabelSettingsObjectPropertiesXTP
{
public:
    // label may be null; list and preferences are borrowed.
    CLabelSettingsObjectPropertiesPreferenceXTP(CLabelInterface* label, CLabelPageLayoutList* list,
                                                CPreferences* preferences);
    // The page keeps a list of its own built from the preferences' default
    // layout, and writes it back into them on OK. label (may be null,
    // borrowed) carries the label options the Label category edits.
    explicit CLabelSettingsObjectPropertiesPreferenceXTP(CPreferences* preferences,
                                                         CLabelInterface* label = nullptr);
    ~CLabelSettingsObjectPropertiesPreferenceXTP() override;
    CLabelPageLayoutList* GetPageLayoutList() const override { return m_list; }
    CLabelInterface* GetLabelInterface() const override { return m_label; }
    void OnOK() override;

protected:
    long OnGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item) override;

private:
    std::unique_ptr<CLabelPageLayoutList> m_ownList;
    CLabelPageLayoutList* m_list;
    CLabelInterface* m_label;
};

// The user's default layout as a list (an object without a usable stored
// entry takes its preset), and the list written back as the default layout.
std::unique_ptr<CLabelPageLayoutList> BuildDefaultPageLayoutList(const CPreferences& preferences);
void StoreDefaultPageLayoutList(const CLabelPageLayoutList& list, CPreferences& preferences);

// What the buttons need of the program: the database connection, the user's
// rights on the stored labels and the progress window. The program's own
// unless replaced.
struct CStoredLabelHost
{
    std::function<_ConnectionPtr()> connection;
    std::function<CStoredLabelScope(_ConnectionPtr)> scope;
    std::function<CIProgressDisplay*()> beginProgress;
    std::function<void()> endProgress;
};
CStoredLabelHost& GetStoredLabelHost();

// ---- the button rows ----------------------------------------------------------------

class CInplaceApplySelectedPrefsButton : public CInplaceButton
{
public:
    using CInplaceButton::CInplaceButton;
    void SetTarget(CLabelPageLayoutList* list, CLabelSettingsObjectPropertiesXTP* page);
    void OnClicked() override;

protected:
    CLabelPageLayoutList* m_list = nullptr;
    CLabelSettingsObjectPropertiesXTP* m_page = nullptr;
};

class CInplaceApplyOnePrefButton : public CInplaceApplySelectedPrefsButton
{
public:
    CInplaceApplyOnePrefButton(const std::string& objectName, QWidget* parent);
    void OnClicked() override;

private:
    std::string m_objectName;
};

class CInplaceMakeOneDefaultButton : public CInplaceApplySelectedPrefsButton
{
public:
    CInplaceMakeOneDefaultButton(const std::string& objectName, QWidget* parent);
    void OnClicked() override;

private:
    std::string m_objectName;
};

// A row whose button lies over the middle quarter of its value area.
class CCustomItemGridApplySelectedLabelPrefs : public CCustomItemGridButton
{
public:
    CCustomItemGridApplySelectedLabelPrefs(const QString& caption, const QString& buttonText,
                                           CLabelPageLayoutList* list,
                                           CLabelSettingsObjectPropertiesXTP* page);
    void ShowButton() override;
    // The middle quarter of the rectangle, as the button covers it, widened
    // within the rectangle to the text's width where that is more.
    static QRect ButtonRect(const QRect& valueRect, int textWidth = 0);

protected:
    CInplaceButton* CreateButtonWindow(QWidget* parent) override;
    CLabelPageLayoutList* m_list;
    CLabelSettingsObjectPropertiesXTP* m_page;

private:
    QString m_buttonText;
};

class CCustomItemGridApplyOnePrefLabelPrefs : public CCustomItemGridApplySelectedLabelPrefs
{
public:
    CCustomItemGridApplyOnePrefLabelPrefs(const QString& caption, const QString& buttonText,
                                          CLabelPageLayoutList* list, CLabelSettingsObjectPropertiesXTP* page,
                                          const std::string& objectName);

protected:
    CInplaceButton* CreateButtonWindow(QWidget* parent) override;

private:
    std::string m_objectName;
};

class CCustomItemGridMakeOneDefaultLabelPrefs : public CCustomItemGridApplySelectedLabelPrefs
{
public:
    CCustomItemGridMakeOneDefaultLabelPrefs(const QString& caption, const QString& buttonText,
                                            CLabelPageLayoutList* list,
                                            CLabelSettingsObjectPropertiesXTP* page,
                                            const std::string& objectName);

protected:
    CInplaceButton* CreateButtonWindow(QWidget* parent) override;

private:
    std::string m_objectName;
};

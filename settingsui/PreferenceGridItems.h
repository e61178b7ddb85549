#pragma once
// The grid items of the report and general preferences: the reports that
// open with a document, the TRUE/FALSE rows whose children hold the printed
// date, page numbers, header picture and header text settings, a bounded
// number typed as text, the up and down buttons of the report sections, and
// the rows whose button shows the warning dialogs again, restores every
// preference or applies the label settings to every stored label.
//
// The rows read their values from the preferences they are given and write
// them back with SaveToPreferences when their page is left.

#include "platform/ado/Ado.h"
#include "platform/toolkit/PropertyGrid.h"
#include "settings/ReportInfoList.h"
#include "settingsui/PropertyGridButtonItems.h"
#include "settingsui/PropertyGridItems.h"

#include <array>
#include <functional>

class CKeyNameList;
class CLabelPageLayout;
class CPreferences;

// What the button rows need of the application; it installs these at start-up.
struct CPreferenceGridHost
{
    // The open database connection and the user's owner id; false when there
    // is none (the failure has been reported).
    std::function<bool(_ConnectionPtr& connection, long& ownerId)> openConnection;
    // The application's own settings object (not the page's copy).
    std::function<CPreferences*()> preferences;
    // The main window takes its stored placement again.
    std::function<void()> restoreMainWindowPlacement;
    // Every open document is refreshed.
    std::function<void()> updateAllDocuments;
    // The preferences sheet ends as cancelled (its copy is not installed).
    std::function<void()> closeSheetCancelled;
};
CPreferenceGridHost& GetPreferenceGridHost();

// Gives a row of a label object's grid its description: the application
// text of the key with the object's name in lower case in place of its "%s"
// ("%%" reads "%"; any other "%" stays as written, since the texts come from
// the database).
void SetLayoutObjectItemDescription(CXTPPropertyGridItem* item, const CLabelPageLayout* layout, int textKey);

// The texts of the six positions of the printed date and page numbers.
extern const char* const kPrintPositionTexts[6];

// ---------------------------------------------------------------- auto-open reports

class CPrefsGeneralAutoOpenReportGridItem;

class CPrefsGeneralAutoOpenReportsChildGridItem : public CXTPPropertyGridItemBool
{
public:
    // entry: the position in the parent's list of the report it switches.
    CPrefsGeneralAutoOpenReportsChildGridItem(const QString& caption, bool value,
                                              CPrefsGeneralAutoOpenReportGridItem* parent, int entry);
    void OnValueChanged(const QString& value) override;
    int GetEntry() const { return m_entry; }

private:
    CPrefsGeneralAutoOpenReportGridItem* m_parent;
    int m_entry;
};

class CPrefsGeneralAutoOpenReportGridItem : public CXTPPropertyGridItem
{
public:
    // The names of the children, in order.
    static const std::array<const char*, 9> kReportNames;

    CPrefsGeneralAutoOpenReportGridItem(const QString& caption, const CReportInfoList& list);
    void OnAddChildItem() override;
    const CReportInfoList& GetReportInfoList() const { return m_list; }
    CPrefsGeneralAutoOpenReportsChildGridItem* GetChild(int index) const;
    // A child changed: its entry's open-with-document flag follows it.
    void OnChildChanged(CPrefsGeneralAutoOpenReportsChildGridItem* child);
    // The names of the selected entries, each followed by " | ", with the
    // trailing blanks and then the last "|" removed.
    static QString BuildValueText(const CReportInfoList& list);

    // The preferences' auto-open list (this product's reports, read from its
    // stored text), and the write-back by position of the open-with-document
    // flags into it.
    static CReportInfoList ReadFromPreferences(const CPreferences& preferences);
    void SaveToPreferences(CPreferences& preferences) const;

private:
    CReportInfoList m_list;
    std::array<CPrefsGeneralAutoOpenReportsChildGridItem*, 9> m_children{};
};

// ---------------------------------------------------------------- report-section rows

class CPreferencesReportsChildGridItem : public CXTPPropertyGridItemBool
{
public:
    CPreferencesReportsChildGridItem(const QString& caption, bool value);
    void OnValueChanged(const QString& value) override;
    bool GetCurrentValue() const { return m_value; }

private:
    bool m_value;
};

// In-place buttons with an arrow: up (200) and down (201).
class CPropertyGridUpButton : public CXTPPropertyGridInplaceButton
{
public:
    static constexpr int kId = 200;
    explicit CPropertyGridUpButton(CXTPPropertyGridItem* item = nullptr);
    bool IsOwnerDrawn() const override { return true; }
    void Draw(QPainter* painter, const QRect& rect, bool enabled) const override;
};

class CPropertyGridDownButton : public CXTPPropertyGridInplaceButton
{
public:
    static constexpr int kId = 201;
    explicit CPropertyGridDownButton(CXTPPropertyGridItem* item = nullptr);
    bool IsOwnerDrawn() const override { return true; }
    void Draw(QPainter* painter, const QRect& rect, bool enabled) const override;
};

// Draws the arrow of the up and down buttons: a triangle 8 pixels wide and
// 4 high and a stem 2 by 4 pixels, centred, pointing up or down.
void DrawGridButtonArrow(QPainter* painter, const QRect& rect, bool up, bool enabled);

// ---------------------------------------------------------------- TRUE/FALSE rows with children

class CCustomItemBase : public CXTPPropertyGridItemBool
{
public:
    CCustomItemBase(const QString& caption, bool value, CKeyNameList* helpTexts, CPreferences* preferences);
    // "FALSE" makes every child read-only, anything else editable again.
    void SetValue(const QString& value) override;
    void OnAddChildItem() override;
    // Writes the row and its children into the preferences.
    virtual void SaveToPreferences() = 0;

protected:
    virtual void CreateChildren() = 0;
    // A decimal child ("%0.2f"; a value of -1 or less shows 0).
    CXTPCustomItemDouble* AddDoubleChild(const QString& caption, double value, int id, int helpKey,
                                         double maximum = 100.0);
    // Gives the child its id and its help text from the page's list.
    void SetChildIdAndHelp(CXTPPropertyGridItem* child, int id, int helpKey);
    CCustomPropertyGridItemEnum* AddPositionChild(const QString& caption, int index, int id, int helpKey);
    void ApplyChildrenReadOnly();
    double ChildDouble(int id) const;
    QString ChildValue(int id) const;

    CKeyNameList* m_helpTexts;
    CPreferences* m_preferences;
};

class CCustomItemPrintDate : public CCustomItemBase
{
public:
    CCustomItemPrintDate(const QString& caption, CKeyNameList* helpTexts, CPreferences* preferences);
    void SaveToPreferences() override;

protected:
    void CreateChildren() override;
};

class CCustomItemPrintPageNumbers : public CCustomItemBase
{
public:
    CCustomItemPrintPageNumbers(const QString& caption, CKeyNameList* helpTexts, CPreferences* preferences);
    void SaveToPreferences() override;

protected:
    void CreateChildren() override;
};

class CCustomItemOverrideBitmapSize : public CCustomItemBase
{
public:
    CCustomItemOverrideBitmapSize(const QString& caption, CKeyNameList* helpTexts, CPreferences* preferences);
    void SetValue(const QString& value) override;
    void OnAddChildItem() override;
    void SaveToPreferences() override;

protected:
    CCustomItemOverrideBitmapSize(const QString& caption, bool value, CKeyNameList* helpTexts,
                                  CPreferences* preferences);
    void CreateChildren() override;
};

class CCustomItemCrystalOverrideBitmapSize : public CCustomItemOverrideBitmapSize
{
public:
    CCustomItemCrystalOverrideBitmapSize(const QString& caption, CKeyNameList* helpTexts,
                                         CPreferences* preferences);
    void SaveToPreferences() override;

protected:
    void CreateChildren() override;
};

class CCustomItemShowHeaderBitmap : public CCustomItemBase
{
public:
    CCustomItemShowHeaderBitmap(const QString& caption, CKeyNameList* helpTexts, CPreferences* preferences);
    void SaveToPreferences() override;
    CCustomItemCrystalOverrideBitmapSize* GetOverrideItem() const { return m_override; }

protected:
    void CreateChildren() override;

private:
    CCustomItemCrystalOverrideBitmapSize* m_override = nullptr;
};

class CCustomItemShowHeaderText : public CCustomItemBase
{
public:
    CCustomItemShowHeaderText(const QString& caption, CKeyNameList* helpTexts, CPreferences* preferences);
    void SaveToPreferences() override;

protected:
    void CreateChildren() override;
};

// ---------------------------------------------------------------- a bounded number as text

class CCustomItemStringDouble : public CXTPPropertyGridItem
{
public:
    CCustomItemStringDouble(const QString& caption, const QString& value);
    void SetMinimum(double minimum) { m_minimum = minimum; }
    void SetMaximum(double maximum) { m_maximum = maximum; }
    // Accepts an empty text, or one complete number within the range.
    bool OnAfterEdit(QString& value) override;
    QString GetRefusalText(const QString& value) const override;

private:
    double m_minimum = 0.0;
    double m_maximum = 100.0;
};

// ---------------------------------------------------------------- button rows

class CCustomItemGridButton : public CCustomItemButton
{
public:
    CCustomItemGridButton(const QString& caption, const QString& setCaption, const QString& notSetCaption,
                          bool flag);
    void ShowButton() override;

private:
    QString m_setCaption;
    QString m_notSetCaption;
};

class CCustomItemGridRestoreWarningButton : public CCustomItemGridButton
{
public:
    using CCustomItemGridButton::CCustomItemGridButton;

protected:
    CInplaceButton* CreateButtonWindow(QWidget* parent) override;
};

class CCustomItemGridRestorePrefsButton : public CCustomItemGridButton
{
public:
    using CCustomItemGridButton::CCustomItemGridButton;

protected:
    CInplaceButton* CreateButtonWindow(QWidget* parent) override;
};

class CCustomItemGridApplyLabelPrefs : public CCustomItemGridButton
{
public:
    using CCustomItemGridButton::CCustomItemGridButton;

protected:
    CInplaceButton* CreateButtonWindow(QWidget* parent) override;
};

// Shows every warning dialog again, when the user agrees.
class CInplaceResetDialogButton : public CInplaceButton
{
public:
    using CInplaceButton::CInplaceButton;
    void OnClicked() override;
};

// Restores every preference of the user, when the user agrees, and ends the
// preferences sheet.
class CInplaceRestorePrefsButton : public CInplaceButton
{
public:
    using CInplaceButton::CInplaceButton;
    void OnClicked() override;
};

// Applies the default label page layout to every stored label, when the user agrees.
class CInplaceApplyPrefsButton : public CInplaceButton
{
public:
    using CInplaceButton::CInplaceButton;
    void OnClicked() override;
};

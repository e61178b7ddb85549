#pragma once
// The program's own property-grid items: choices and numbers that ignore the
// double click, a decimal with an inclusive range, a file path with a browse
// button, a text edited in a dialog, parents that summarise their children
// (the three languages of a text, a blend's name and description), the
// factories of label-option items and the expand-all helpers of the grid
// pages.

#include "platform/toolkit/PropertyGrid.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CLabelOptionStore;
class CLabelPageLayout;

// A choice list whose double click does nothing. With a bound integer the
// chosen choice's data is written to it on every change.
class CCustomPropertyGridItemEnum : public CXTPPropertyGridItemEnum
{
public:
    CCustomPropertyGridItemEnum(const QString& caption, std::intptr_t value = 0, int* bound = nullptr);
    void OnLButtonDblClk() override {}
    void OnValueChanged(const QString& value) override;

private:
    int* bound_;
};

// A whole number whose double click does nothing; with a bound integer.
class CCustomPropertyGridItemNumber : public CXTPPropertyGridItemNumber
{
public:
    CCustomPropertyGridItemNumber(const QString& caption, long value = 0, long* bound = nullptr);
    void OnLButtonDblClk() override {}
    void OnValueChanged(const QString& value) override;

private:
    long* bound_;
};

// A decimal that leaving the edit accepts only empty or as digits with at
// most one "." or "," (no sign, no blanks inside) between the minimum and
// the maximum, both included (0 and 100 unless set). A refused text keeps
// the edit open as typed.
class CXTPCustomItemDouble : public CXTPPropertyGridItemDouble
{
public:
    CXTPCustomItemDouble(const QString& caption, double value = 0.0,
                         const QString& format = QStringLiteral("%0.2f"), double* bound = nullptr);
    virtual void SetMinimum(double minimum) { minimum_ = minimum; }
    virtual void SetMaximum(double maximum) { maximum_ = maximum; }
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    bool OnAfterEdit(QString& value) override;
    QString GetRefusalText(const QString& value) const override;
    void OnValueChanged(const QString& value) override;

private:
    double minimum_ = 0.0;
    double maximum_ = 100.0;
    double* bound_;
};

// The rows of a label object's layout entry (borrowed; it must outlive the
// grid). Each stores its value as its toolkit item does and marks the entry
// edited; the page writes the values into the entry when it saves.
class CCustomDoubleGridItem : public CXTPCustomItemDouble
{
public:
    CCustomDoubleGridItem(const QString& caption, double value, CLabelPageLayout* layout);
    CLabelPageLayout* GetLayoutObject() const { return m_layout; }
    void OnValueChanged(const QString& value) override;

private:
    CLabelPageLayout* m_layout;
};

class CCustomNumberGridItem : public CXTPPropertyGridItemNumber
{
public:
    CCustomNumberGridItem(const QString& caption, long value, CLabelPageLayout* layout);
    CLabelPageLayout* GetLayoutObject() const { return m_layout; }
    void OnValueChanged(const QString& value) override;

private:
    CLabelPageLayout* m_layout;
};

class CCustomBoolGridItem : public CXTPPropertyGridItemBool
{
public:
    CCustomBoolGridItem(const QString& caption, bool value, CLabelPageLayout* layout);
    CLabelPageLayout* GetLayoutObject() const { return m_layout; }
    void OnValueChanged(const QString& value) override;

private:
    CLabelPageLayout* m_layout;
};

class CCustomFontGridItem : public CXTPPropertyGridItemFont
{
public:
    CCustomFontGridItem(const QString& caption, const QFont& font, CLabelPageLayout* layout);
    CLabelPageLayout* GetLayoutObject() const { return m_layout; }
    void OnValueChanged(const QString& value) override;

private:
    CLabelPageLayout* m_layout;
};

// A file path with the "..." button (a file dialog opening in the path's
// folder, or the program's folder) and, when the page adds one, a button of
// identifier 1 that clears the path.
class CCustomItemFileItem : public CXTPPropertyGridItem
{
public:
    CCustomItemFileItem(const QString& caption, const QString& value, const QString& filter);
    QString GetFilter() const { return filter_; }
    void OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button) override;

    // The folder the dialog opens in for a value: its part up to and
    // including the last path separator, else the program's folder.
    static QString InitialFolder(const QString& value);

    // The open-file dialog (initial file name, filter in the program's
    // "text|pattern|...||" form, owner); answers false when cancelled.
    // Returns the previous one.
    using FileChooser =
        std::function<bool(const QString& initial, const QString& filter, QWidget* owner, QString& chosen)>;
    static FileChooser SetFileChooser(FileChooser chooser);

private:
    QString filter_;
};

// A text with an edit box and the "..." button, which opens the edit-text
// dialog, except for identifier 500, whose page handles the button.
class CCustomItemEditTextItem : public CXTPPropertyGridItem
{
public:
    CCustomItemEditTextItem(const QString& caption, const QString& value);
    void OnInplaceButtonDown(CXTPPropertyGridInplaceButton* button) override;

    // The identifier whose "..." button belongs to the page.
    static constexpr int kPageHandledId = 500;
};

// A text row under a summary parent: a change also rebuilds the parent.
class CCustomItemEditTextSubItem : public CCustomItemEditTextItem
{
public:
    CCustomItemEditTextSubItem(const QString& caption, const QString& value, CXTPPropertyGridItem* parent);
    void OnValueChanged(const QString& value) override;

private:
    CXTPPropertyGridItem* parent_;
};

// A text in English, French and Spanish: one child per language; the row
// shows the filled ones joined by " | ".
class CCustomMultiLanguageParentTextItem : public CXTPPropertyGridItem
{
public:
    CCustomMultiLanguageParentTextItem(const QString& caption, const QString& english, const QString& french,
                                       const QString& spanish);
    void OnAddChildItem() override;
    void OnValueChanged(const QString& value) override;

    void SetEnglishItemID(int id);
    void SetFrenchItemID(int id);
    void SetSpanishItemID(int id);
    void SetEnglishItemDescription(const QString& text);
    void SetFrenchItemDescription(const QString& text);
    void SetSpanishItemDescription(const QString& text);

    CCustomItemEditTextSubItem* GetEnglishItem() const { return english_; }
    CCustomItemEditTextSubItem* GetFrenchItem() const { return french_; }
    CCustomItemEditTextSubItem* GetSpanishItem() const { return spanish_; }

private:
    QString englishText_, frenchText_, spanishText_;
    CCustomItemEditTextSubItem* english_ = nullptr;
    CCustomItemEditTextSubItem* french_ = nullptr;
    CCustomItemEditTextSubItem* spanish_ = nullptr;
};

// A supplement blend: the row shows its display name (or, without one, the
// blend's name) and its description.
class CCustomBlendItemParentTextItem : public CXTPPropertyGridItem
{
public:
    explicit CCustomBlendItemParentTextItem(const QString& caption);
    void OnValueChanged(const QString& value) override;
    void UpdateSummary(const QString& name);

    static constexpr int kDisplayNameId = 506;
    static constexpr int kSecondDisplayNameId = 511;
    static constexpr int kDescriptionId = 500;
};

class CCustomLanguageOrderEnumItem;

// One language of a label's language order: a change goes to its owner only.
class CCustomLangaugeItemEnum : public CCustomPropertyGridItemEnum
{
public:
    CCustomLangaugeItemEnum(const QString& caption, std::intptr_t language,
                            CCustomLanguageOrderEnumItem* owner);
    void SetLanguagePosition(int position) { m_position = position; }
    int GetLanguagePosition() const { return m_position; }
    void OnValueChanged(const QString& value) override;

private:
    CCustomLanguageOrderEnumItem* m_owner;
    int m_position = 0;
};

// The primary and secondary language of a label for one country (0 United
// States, 1 Canada, 3 Mexico): the two children always hold the country's
// two languages, one each.
class CCustomLanguageOrderEnumItem : public CXTPPropertyGridItem
{
public:
    // The label's options give the languages it starts with (borrowed).
    CCustomLanguageOrderEnumItem(const QString& caption, const CLabelOptionStore* label, int country);
    void OnAddChildItem() override;
    void OnValueChanged(const QString& value) override;
    void OnLanguageChanged(int position);

    void SetPrimaryItemID(int id);
    void SetSecondaryItemID(int id);
    void SetPrimaryItemDescription(const QString& text);
    void SetSecondaryItemDescription(const QString& text);

    CCustomLangaugeItemEnum* GetPrimaryItem() const { return m_primary; }
    CCustomLangaugeItemEnum* GetSecondaryItem() const { return m_secondary; }
    int GetFirstLanguage() const { return m_first; }
    int GetSecondLanguage() const { return m_second; }

private:
    CCustomLangaugeItemEnum* AddLanguageChild(const QString& caption, int position);

    const CLabelOptionStore* m_label;
    int m_country;
    int m_first = 1;
    int m_second = 3;
    int m_changed = 0;
    CCustomLangaugeItemEnum* m_primary = nullptr;
    CCustomLangaugeItemEnum* m_secondary = nullptr;
};

// "Expand All Items" when expand is true, else "Collapse All Items".
QString GetExpandCollapseCaption(bool expand);
// Expands (or collapses) every item of the collection and, depth first,
// every item below it; answers the number of items in the collection.
int ExpandCollapseAllItems(CXTPPropertyGridItems* items, bool expand);

// A choice item for a label option of data type 1 (an enumerated rule) or 2
// (a rounding rule) with the value's choice current; null for another data
// type. The identifier is the option key; each choice's data its enumeration
// key; an empty caption takes the option's description.
CCustomPropertyGridItemEnum* CreateDisplayOptionEnumItem(int value, int optionKey,
                                                         const std::string& caption);
// A text item for a label option of data type 6; null for another data type.
CCustomItemEditTextItem* CreateDisplayOptionTextItem(const std::string& value, int optionKey,
                                                     const std::string& caption);
// The same with the value the label's options hold for the key.
CCustomPropertyGridItemEnum* CreateLabelOptionEnumItem(const CLabelOptionStore& label, int optionKey,
                                                       const std::string& caption);
CCustomItemEditTextItem* CreateLabelOptionTextItem(const CLabelOptionStore& label, int optionKey,
                                                   const std::string& caption);

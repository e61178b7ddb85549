#pragma once
// The "Foodlist Entry Columns" page of the preferences: which primary columns
// the item tables of recipes and food lists show and in which order, and the
// nutrient columns that follow them. Both lists are put in order by dragging.

#include "app/UlvoPropertyPages.h"
#include "settings/DisplayColsInfo.h"

#include <QListWidget>

#include <array>
#include <functional>

class CPreferences;
class QPushButton;

// The columns of a display-column list as check boxes, one row per column in
// the list's order (item data: the column's index), reordered by dragging.
class CDisplayColsCheckListBox : public QListWidget
{
public:
    explicit CDisplayColsCheckListBox(QWidget* parent = nullptr);
    // Fills the rows from the columns (not owned; must outlive the list).
    void Attach(CDisplayColsInfo* columns);
    void Fill();
    // The rows' order and checks into the attached columns.
    void SaveToColumns();
    // A row's check is about to change to newState (in/out); the base lets it.
    virtual void OnColumnCheckChanging(int stringId, int row, bool oldState, bool& newState);
    CDisplayColsInfo* GetColumns() const { return m_columns; }

private:
    void OnItemChanged(QListWidgetItem* item);
    CDisplayColsInfo* m_columns = nullptr;
    bool m_filling = false;
};

// The primary columns: unchecking "Item Name", "Quantity" or "Measure" asks
// once per page whether the column should really be hidden.
class CPrimaryDisplayColsCheckListBox : public CDisplayColsCheckListBox
{
public:
    using CDisplayColsCheckListBox::CDisplayColsCheckListBox;
    void OnColumnCheckChanging(int stringId, int row, bool oldState, bool& newState) override;

private:
    std::array<int, 3> m_warned{};
};

class CFoodlistEntryColsPage : public CUlvoPropertyPageXTP
{
public:
    explicit CFoodlistEntryColsPage(CPreferences* preferences);

    CPrimaryDisplayColsCheckListBox* GetPrimaryList() const { return m_primary; }
    QListWidget* GetNutrientList() const { return m_nutrients; }
    // The nutrient selection dialog on the listed nutrients.
    void OnEditNutrients();

    // The nutrient dialog (keys in and out, show-categories in and out);
    // false when cancelled. Returns the previous one.
    using NutrientChooser = std::function<bool(std::vector<int>& keys, int& showCategories, QWidget* parent)>;
    static NutrientChooser SetNutrientChooser(NutrientChooser chooser);

    // F1: the topic of the columns (201) while one of the lists or Edit...
    // has the focus; 0 (nothing) elsewhere.
    int HelpTopicFor(const QWidget* focus) const;
    static constexpr int kColumnsHelpTopic = 201;

    bool OnInitDialog() override;
    bool OnKillActive() override;

protected:
    void CreateControls() override;

private:
    void FillNutrientList(const std::vector<int>& keys);

    CPreferences* m_preferences;
    CPrimaryDisplayColsInfo m_columns;
    CPrimaryDisplayColsCheckListBox* m_primary = nullptr;
    QListWidget* m_nutrients = nullptr;
    QPushButton* m_edit = nullptr;
};

// The "Person Clinical Columns" page: which columns of the person clinical
// table are shown and in which order (in the sheet only when the application
// offers person documents).
class CPersonClinicalColsPage : public CUlvoPropertyPageXTP
{
public:
    explicit CPersonClinicalColsPage(CPreferences* preferences);

    CDisplayColsCheckListBox* GetList() const { return m_list; }
    // At least one column stays shown (the first when none is), then the
    // columns go into the preferences.
    virtual bool SaveColumns();

    bool OnInitDialog() override;
    bool OnKillActive() override;

protected:
    void CreateControls() override;

private:
    CPreferences* m_preferences;
    CClinicalDisplayColsInfo m_columns;
    CDisplayColsCheckListBox* m_list = nullptr;
};

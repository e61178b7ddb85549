#pragma once
// "Nutrient Selection": every available nutrient on the left, the chosen
// ones on the right. Nutrients move across with the arrow buttons or a
// double-click; the chosen ones are removed one by one or all at once and
// reordered with the up and down buttons; both lists show flat or grouped
// by category under header rows. The dialog edits a copy of the caller's
// selection; the caller takes it back after OK.

#include "app/ListDragDrop.h"
#include "app/UlvoDialog.h"
#include "refdata/records/NutrientSelection.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class CNutrientSelectionDialog;

// The chosen nutrients: one row at a time, put in order by dragging within
// a category; a dropped row goes into the dialog's selection.
class CSelectedNutrientsListBox : public CReorderableListBox
{
public:
    CSelectedNutrientsListBox(CNutrientSelectionDialog* dialog, CNutrientListItemOleDropTarget* target,
                              QWidget* parent);
    void OnItemDropped(int newRow) override;

private:
    CNutrientSelectionDialog* m_dialog;
};

class CNutrientSelectionDialog : public CUlvoDialog
{
public:
    CNutrientSelectionDialog(const CNutrientSelection& selection, int showCategories, int allowReorder,
                             QWidget* parent);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    const CNutrientSelection& GetSelectedNutrients() const { return m_selection; }
    int GetShowCategories() const { return m_showCategories; }

    // ---- Operations (buttons and double-clicks) -------------------------------
    void AddSelectedNutrients();
    void RemoveSelectedNutrient();
    void RemoveAll();
    void MoveUp();
    void MoveDown();
    void OnShowCategories();
    void OnSortAscending();
    void FillAvailableList();
    void FillSelectedList();
    void UpdateButtons();
    // The row of the key in the selected list; -1 when absent.
    int FindSelectedRow(int key) const;
    // Puts a nutrient into the selection: appended here (unknown keys refused).
    virtual void AddNutrient(int key);
    // The keys on top that keep their place: the primary count.
    int GetFixedCount() const { return m_selection.GetPrimaryCount(); }
    // The selected list has moved a dragged row to the row: the selection
    // follows.
    void OnItemDropped(int newRow);

    QListWidget* GetAvailableList() const { return m_available; }
    QListWidget* GetSelectedList() const { return m_chosen; }

protected:
    void CreateControls() override;
    // The drop target of the selected list (the list owns it).
    virtual CNutrientListItemOleDropTarget* MakeSelectedDropTarget();

    CNutrientSelection m_selection;

private:
    static bool IsHeader(const QListWidget* list, int row);
    static int RowKey(const QListWidget* list, int row);
    static void AddRow(QListWidget* list, int key);
    int PrimaryGroup(int key) const;
    // The position of the next chosen key of the key's category after its
    // own, or its own plus one when there is none.
    int NextPositionInGroup(int key) const;
    void UpdateMoveButtons(int current, int count);
    // The key's new row, -1 when it stays.
    int MoveUpRow(int row, int key);
    void MoveDownRow(int row, int key);

    int m_showCategories;
    int m_allowReorder;
    int m_sortAscending = 0;
    QListWidget* m_available = nullptr;
    CSelectedNutrientsListBox* m_chosen = nullptr;
    QCheckBox* m_sortBox = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};

// The nutrient selection of the supplement-facts nutrients: an added nutrient
// takes its place in the order of the supplement-facts label's rows.
class CSupplementNutrientsSelectionDialog : public CNutrientSelectionDialog
{
public:
    CSupplementNutrientsSelectionDialog(int unused, const CNutrientSelection& selection, int showCategories,
                                        int allowReorder, QWidget* parent);
    // Before the first chosen nutrient whose row comes after the key's (a key
    // without a row comes first); appended when there is none.
    void AddNutrient(int key) override;
};

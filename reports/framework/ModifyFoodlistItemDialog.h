#pragma once
// "Modify Foodlist Item": the food of one foodlist line (found by name or
// code through the selection dialog), its quantity (fractions such as
// "1 1/2"), its measure (typed, with a drop-down list of the measures the food
// can be given in), its comments and, for diet logs, its day and meal.
//
// The dialog works on a copy of the caller's item: only OK writes the result
// back, so Cancel leaves the caller's item exactly as it was.

#include "app/UlvoDialog.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/ado/Ado.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CBaseFoodInterface;
class CFoodlist;
class CFoodlistItem;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The measures the food can be given in: every weight measure, every volume
// measure when the food's yield has one, and the yield's other measures; in
// key order. Empty without a food.
CMeasureList GetItemMeasures(CBaseFoodInterface* food);
// "1 Serving = …" of the food's current yield; empty when it has none.
std::string GetItemServingText(CBaseFoodInterface& food);
// The search mode a typed name-or-code text asks for: 8 a bar code, 2 the
// maker's code (an integer), else 0 (by name).
int ModifyItemSearchMode(const std::string& text);
// Why an item's food did not load, for the message (the database's own text
// goes in the details): the database that cannot be used now, in plain
// words, or the failure of the load itself.
std::string FoodlistItemLoadFailureText(const _ConnectionPtr& connection);

// The drop-down list of measures beside the measure edit: a frameless window
// of its own (the dialog deletes it) that never takes the focus, with the
// type-ahead of the measure edit.
class CMeasureUnitsList : public QWidget
{
public:
    explicit CMeasureUnitsList(QWidget* owner);

    // Copies of the measures; the selection stays as it was.
    void SetMeasures(const CMeasureList& measures);
    bool IsEmpty() const { return m_measures.empty(); }
    int GetCount() const { return static_cast<int>(m_measures.size()); }
    // Out of range clears. Tells the owner (clicked or not).
    void SelectIndex(int index, bool clicked = false);
    int GetSelectedIndex() const { return m_selected; }
    int IndexOfKey(int key) const;
    // 0 when nothing is selected.
    int GetSelectedKey() const;
    const CMeasureInfo& GetMeasureAt(int index) const { return m_measures[static_cast<size_t>(index)]; }
    // The first measure after the selection (wrapping round) whose name, else
    // whose abbreviation, begins with the prefix, ignoring case; 0 when none.
    int KeyOfPrefix(const std::string& prefix) const;
    // The measure of a typed key number, one digit at a time: the digit's own
    // key, else the first key from ten times the digit to ten times it plus
    // 9; after a digit that found a measure, the two digits' key when there
    // is one. 0 when nothing was found.
    int KeyOfTypedDigit(char digit);
    // The first measure in list order whose name, else whose abbreviation,
    // begins with the typed text, ignoring case; 0 when none.
    int KeyOfStart(const std::string& typed) const;
    // A first digit found a measure and the next may be the key's second.
    bool HasPendingNumber() const { return m_typedNumber >= 0; }
    // Forgets the first digit of a key number: the next digit starts afresh.
    void ClearTypedNumber() { m_typedNumber = -1; }
    // Places the list beside the rectangle (global coordinates).
    void PlaceBeside(const QRect& edit);

    // Called on every selection change with whether a click made it.
    std::function<void(bool clicked)> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int RowHeight() const;
    int RowAt(int y) const;
    // The width a row needs to show its name and its key number apart.
    int WidestRow() const;

    CMeasureList m_measures;
    int m_selected = -1;
    int m_typedNumber = -1;
};

// The measure edit: Up and Down move the list's selection.
class CDlgUnitMeasureEdit : public QLineEdit
{
public:
    CDlgUnitMeasureEdit(CMeasureUnitsList* list, QWidget* parent);
    // Whether the last change of the text only took characters away
    // (Backspace, Delete, a cut), from the text before it: typing over the
    // selected rest of a name leaves a shorter text too, but is no removal.
    bool OnlyRemoved(const QString& before, const QString& after) const;

protected:
    // Notes the selection before anything that may edit the text (a key, a
    // context menu's Cut or Paste, a drop, an input method).
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CMeasureUnitsList* m_list;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
};

class CModifyFoodlistItemDialog : public CUlvoDialog
{
public:
    static constexpr int kHelpContext = 285;
    // The measure that stands for the whole item.
    static constexpr int kWholeItemMeasure = 99;

    // The item is copied; the diet log (or null) shows the day and meal
    // lists; an instruction text turns the dialog into "Append Recipe".
    CModifyFoodlistItemDialog(CFoodlistItem* item, CFoodlist* dietLog, const char* instruction,
                              QWidget* parent = nullptr, _ConnectionPtr connection = nullptr);
    ~CModifyFoodlistItemDialog() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // The caller's item (changed only by OK).
    CFoodlistItem* GetFoodlistItem() const { return m_callerItem; }
    // The copy the dialog edits.
    CFoodlistItem* GetWorkingItem() const { return m_item.get(); }

    // "&Search..." and the keys' fixed searches; 0 loaded, 1 no connection,
    // 4 cancelled, 5 no valid key, else the load's result.
    int OnSearch();
    int SearchAndSelect(const std::string& text, int mode, bool recipesOnly);
    void OnEnter();

    // Picks one item for the text and criteria; tests replace the
    // selection dialog. False when nothing was chosen.
    using Selector =
        std::function<bool(const std::string& text, const CSelectionCriteria& criteria, CItemKey& chosen)>;
    void SetSelector(Selector selector) { m_selector = std::move(selector); }
    CMeasureUnitsList* GetMeasureList() const { return m_list; }

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LoadItemIntoControls();
    void UpdateButtons();
    void OnNameChanged();
    void OnQuantityChanged();
    // Every change of the measure edit's text: the type-ahead reads the text
    // as the edit now shows it and as it showed it before, and nothing else.
    void OnMeasureTextChanged(const QString& text);
    void OnMeasureTyped(const QString& before, const QString& typed);
    // The measure the typed text (not a key number) chooses; 0 when none.
    int KeyOfTypedText(const QString& typed) const;
    // The list selects the measure, which becomes the item's, while the edit
    // keeps its text.
    void ChooseMeasure(int key);
    // The selected measure's name (or abbreviation) in the edit after the
    // typed start.
    void ShowTypedMeasure(const QString& typed);
    // The typed text names no measure of the food: nothing is chosen, the
    // text stays, marked.
    void ShowMeasureNotFound(bool beep);
    void SetMeasureNotFound(bool notFound);
    // The measure whose name or abbreviation is the whole text, ignoring
    // case; 0 when none.
    int KeyOfWholeText(const QString& text) const;
    // "Measure is invalid.", then back to the measure edit.
    void RefuseMeasure();
    void OnMeasureSelected();
    // The measure of the key as the item's and the one remembered.
    void TakeMeasure(int key);
    // The list's selection as the item's measure when the item can take it.
    bool ApplyMeasure();
    void ShowList(bool show);
    void FillDays();
    void FillMeals();
    _ConnectionPtr Connection() const;

    CFoodlistItem* m_callerItem;
    std::unique_ptr<CFoodlistItem> m_item;
    CFoodlist* m_dietLog;
    std::string m_instruction;
    bool m_appendMode;
    _ConnectionPtr m_connection;
    CMeasuredQuantity m_remembered;
    Selector m_selector;
    bool m_settingMeasure = false;
    // The measure edit's text as last shown, whoever set it.
    QString m_shownMeasure;
    // The edit shows the measure a typed key number chose, all selected, and
    // nothing changed it since: the next digit may be the key's second.
    bool m_keyNumberShown = false;

    CMeasureUnitsList* m_list = nullptr;
    QLabel* m_prompt = nullptr;
    QLabel* m_serving = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_search = nullptr;
    QRadioButton* m_byName = nullptr;
    QRadioButton* m_byUserCode = nullptr;
    QLineEdit* m_quantity = nullptr;
    // Says what Quantity takes while it holds a text that is no quantity.
    QLabel* m_quantityNote = nullptr;
    int m_grownForNote = 0; // the height the note's lines added, given back when it goes
    CDlgUnitMeasureEdit* m_measure = nullptr;
    QLabel* m_dayLabel = nullptr;
    QComboBox* m_day = nullptr;
    QLabel* m_mealLabel = nullptr;
    QComboBox* m_meal = nullptr;
    QLabel* m_commentsLabel = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

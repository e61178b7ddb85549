#pragma once
// "Ingredient Statement": a recipe's statement as it is composed, in three
// panes. "Recipe Items:" shows the recipe and its items as a tree with each
// item's share of the weight and its statement name and text per language;
// there the user sets how each sub-recipe enters the statement (its style:
// Single Item, Merge All, Expanded, User-generated; an icon click, a double
// click or the context menu cycles or sets it) and edits, selects or clears
// an ingredient's statement. "Ingredients by Percent Weight:" lists every
// ingredient of the recipe by its share of the weight. "Ingredient
// Statement:" shows the composed text in the languages shown.
//
// The dialog works on a working copy of the recipe (RunIngredientStatement
// makes it): OK copies it back into the document's recipe, Cancel drops it.
// An ingredient's statement and its link are shared with other recipes
// through the database and are written at once.

#include "app/UlvoDialog.h"
#include "labeldialogs/StatementServices.h"

#include <QPoint>
#include <QSize>

#include <map>
#include <set>
#include <string>
#include <vector>

class CFoodlistItem;
class CRecipe;
class QCheckBox;
class QMenu;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CIngredientStatementDialog : public CUlvoResizeDialog
{
public:
    // Style commands of the context menu.
    static constexpr int kSingleItem = 33010;
    static constexpr int kExpanded = 33011;
    static constexpr int kUserGenerated = 33012;
    static constexpr int kMergeAll = 33013;

    CIngredientStatementDialog(CRecipe& recipe, const CStatementServices& services, std::string itemName,
                               QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // "Ingredient Statement: " and the item name.
    std::string GetDocumentTitle() const;
    // The panes the include boxes name, as text: the items (one line each,
    // cells separated by tabs), the ingredients by weight, the statement.
    std::string GetReportText() const;
    // The statement text of pane 3.
    std::string GetStatementText() const;
    // What the statement of pane 3 prints that its foods do not give (a
    // database description where a food has no name of its own in the
    // language), one sentence a language; empty when it prints none.
    std::vector<std::string> GetStatementFaults() const;
    // The words under pane 3 that say so; empty when hidden.
    QString GetStatementMark() const;
    // The style a sub-recipe takes after the given one: 1, 2, 3, 4, then 1.
    static int NextStyle(int style);
    // The style of a context-menu command; 0 for another command.
    static int StyleOfCommand(int command);

    // Item commands on the selected item of pane 1 (as the menu runs them).
    void EditSelectedItem();
    void SelectForSelectedItem();
    void ClearSelectedItem();
    void SetSelectedItemStyle(int style);
    // The context menu of the selected item, filled as it opens.
    QMenu* BuildItemMenu();
    // Selects the row of pane 1 whose item has the key; false when none.
    bool SelectItemRow(int foodlistItemKey);
    QTreeWidget* GetItemsPane() const { return m_items; }
    QTreeWidget* GetWeightPane() const { return m_weights; }

protected:
    void CreateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asked before Print or Export puts out a statement that prints such
    // names: true to go on.
    bool ConfirmStatementFaults(const std::string& question);
    CFoodlistItem* SelectedItem() const;
    void FillItems();
    void AddItemRows(QTreeWidgetItem* parent, CRecipe& list, double share);
    void FillWeights();
    void BuildStatementText();
    // After an item changed: the rows again with their expansion and
    // selection, then the other panes.
    void RefreshAfterItemChange();
    void ReloadItemStatements();
    void OnEditRecipe();
    void OnSelectRecipe();
    void OnPrint();
    void OnExport();
    void OnItemPressed(QTreeWidgetItem* row, int column);
    void OnItemDoubleClicked(QTreeWidgetItem* row);
    void StoreIncludeFlags();

    CRecipe& m_recipe;
    const CStatementServices& m_services;
    std::string m_itemName;
    QTreeWidget* m_items = nullptr;
    QTreeWidget* m_weights = nullptr;
    QPlainTextEdit* m_text = nullptr;
    // What the statement shown prints that its foods do not give, or hidden.
    QLabel* m_mark = nullptr;
    QCheckBox* m_include[3] = {};
    int m_includeAtOpening[3] = {1, 1, 1};
    QSize m_templateSize;
    QPoint m_lastPress;
};

// The working-copy rule of the "&Ingredient Statement..." command: the
// dialog runs on a copy of the recipe; on OK the copy goes back into the
// recipe and true is answered (the document is then modified), on Cancel the
// recipe stays as it was.
bool RunIngredientStatement(CRecipe& recipe, const CStatementServices& services, const std::string& itemName,
                            QWidget* parent = nullptr);

#pragma once
// "Allergens and Allergen Statement": the allergens of a recipe (a tree of
// the allergen groups, ticked where the recipe or any of its ingredients
// carries the allergen), the allergens of each ingredient (a check box per
// allergen and item), and the two statements that result ("Contains ..."
// and "May also contain ...") in the languages shown. It works on a working
// copy of the recipe (RunAllergenStatement makes it): OK saves the
// ingredients' allergens and copies the recipe back, Cancel drops the copy.

#include "app/UlvoDialog.h"
#include "labeldialogs/StatementServices.h"

#include <QSize>

#include <string>
#include <vector>

class CRecipe;
class CSelectAllergensTreeCtrl;
class QLabel;
class QPlainTextEdit;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class CAllergenDialog : public CUlvoDialog
{
public:
    CAllergenDialog(CRecipe& recipe, const CStatementServices& services, std::string itemName,
                    QWidget* parent = nullptr);
    ~CAllergenDialog() override;
    bool OnInitDialog() override;
    void OnOK() override;

    // The allergens offered, in tree order: the leaves below group 600000.
    const std::vector<int>& GetAllergenKeys() const { return m_allergenKeys; }
    // The allergen of each report column after the name column: the other
    // allergens in tree order, then the major ones (401 to 408).
    const std::vector<int>& GetColumnKeys() const { return m_columnKeys; }
    // "Allergen Statement: " and the item name.
    std::string GetDocumentTitle() const;
    // Both statements with every "|" as a blank.
    std::string GetReportText() const;
    // The text tab 0 (the allergen statement) or tab 1 (the additional one) shows.
    std::string GetStatementText(int tab) const;
    // What the statements print that the recipe's allergens do not give now
    // and no one is known to have typed, one sentence each; empty when none.
    std::vector<std::string> GetStatementFaults() const;
    // The words under the statement that say so; empty when hidden.
    QString GetStatementMark() const;
    // Ticks or clears an allergen as a click in the tree does.
    void OnTreeToggled(int allergenKey, bool ticked);
    // Ticks or clears an item's allergen as its report cell does (-1: the recipe's row).
    void OnCellToggled(int foodlistItemKey, int allergenKey, bool ticked);
    CSelectAllergensTreeCtrl* GetTree() const { return m_tree; }
    QTreeWidget* GetReport() const { return m_report; }

    // Questions the user silenced with "Don't show this again." are answered
    // Yes until the program ends; tests start afresh.
    static void ForgetStoppedQuestions();

protected:
    void CreateControls() override;

private:
    // Asked before Print or Export puts out such a statement: true to go on.
    bool ConfirmStatementFaults(const std::string& question);
    void LoadAllergens();
    void FillReport();
    void UpdateAllergenView();
    void BuildAllergenText();
    void OnSetAsDefault();
    void OnClearAll();
    // Says which allergens shipped foods keep the recipe declaring after an
    // untick, and ticks them again in the tree.
    void TellShippedFoodsKeep(const std::vector<int>& allergenKeys);
    // What the label's allergen statements say of a group the recipe goes on
    // declaring: that they declare it, or each sentence that does not name
    // it (a typed one), which the label marks.
    std::string WhatTheLabelSays(int allergenKey) const;
    void OnEdit();
    void OnExport();
    void OnPrint();

    CRecipe& m_recipe;
    const CStatementServices& m_services;
    std::string m_itemName;
    std::vector<int> m_allergenKeys;
    std::vector<int> m_columnKeys;
    CSelectAllergensTreeCtrl* m_tree = nullptr;
    QTreeWidget* m_report = nullptr;
    QTabBar* m_tabs = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_mark = nullptr;
    bool m_filling = false;
    QSize m_templateSize;
};

// The working-copy rule of the "&Allergen Statement..." command; true when
// OK copied changes back (the document is then modified): an OK that leaves
// the allergens and statements as they were changes nothing.
bool RunAllergenStatement(CRecipe& recipe, const CStatementServices& services, const std::string& itemName,
                          QWidget* parent = nullptr);

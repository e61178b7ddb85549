#pragma once
// "Nutrient Content Claims": for a recipe, the 28 claim nutrients with the
// claim the recipe earns for each (green), the ones chosen for the label
// (the show box; red when no longer earned), the reference recipe that
// comparative claims are made against, the claim editor of one nutrient, and
// the claims statement. The dialog changes the recipe it is given as the user
// works; the command hands it a copy and keeps it only on OK.
//
// "Edit Nutrient Content Claims": for one claim nutrient, the claim level
// (one row per level, enabled when the recipe meets it) and its wording, the
// special-processing flag, the reference value with an override, and the
// disclosure statement with the level's further information.

#include "app/UlvoDialog.h"
#include "labeldialogs/StatementServices.h"

#include <QColor>

#include <array>
#include <functional>
#include <string>

class CRecipe;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace claims_ui {
// The name of a claim nutrient as the list shows it: lowered, except that a
// name beginning with "Vitamin" keeps its letter a capital ("vitamin C").
std::string ListName(const std::string& nameWithUnit);
// The backgrounds of a row's name cell and of its claim and reference cells.
struct RowColours
{
    QColor name;
    QColor claim;
};
RowColours ColoursOf(bool shown, bool earned, const QColor& buttonFace);
// The rows of the claim editor for a nutrient: level and claim group of each
// of the five rows, 0 for a hidden row.
struct ClaimRow
{
    int level;
    int group;
};
std::array<ClaimRow, 5> RowsFor(int nutrientKey);
} // namespace claims_ui

class CNutrientContentDialog : public CUlvoDialog
{
public:
    // Picks a recipe for the search text: its key, or -1 when the user cancelled.
    using RecipeChooser = std::function<long(QWidget* parent, const std::string& searchText)>;
    // Tests answer the recipe selection; an empty chooser restores the program's.
    static void InstallRecipeChooser(RecipeChooser chooser);

    CNutrientContentDialog(CRecipe& recipe, const CStatementServices& services, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;

    void FillClaimsList();
    void EditClaim(int row);
    void Search();
    QTreeWidget* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    // Enter acts on the control that has the focus: the buttons press, the
    // reference edit searches, any other control hands the focus on. While
    // the reference edit has the focus, Search is the default button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnShowToggled(int row);
    void OnReferenceEdited();
    void RebuildStatement();

    CRecipe& m_recipe;
    CStatementServices m_services;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_referenceEdit = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::string m_reference;
    std::string m_statement;
    bool m_filling = false;
};

class CEditNutrientContentClaimsDialog : public CUlvoDialog
{
public:
    CEditNutrientContentClaimsDialog(CRecipe& recipe, int nutrientKey, const CStatementServices& services,
                                     QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    int GetSelectedRow() const { return m_selectedRow; }
    void BuildClaimRows();

protected:
    void CreateControls() override;

private:
    void LoadOtherInformation();
    void InsertDisclosureStatement();
    void OnSpecialProcessing();
    void OnRowChosen();
    void OnOverrideLeft();

    CRecipe& m_recipe;
    int m_nutrientKey;
    CStatementServices m_services;
    int m_selectedRow = -1;
    std::array<int, 5> m_groups{};
    std::array<QRadioButton*, 5> m_radios{};
    std::array<QComboBox*, 5> m_lists{};
    QButtonGroup* m_rowGroup = nullptr;
    QLineEdit* m_override = nullptr;
    QPlainTextEdit* m_otherInformation = nullptr;
    std::string m_information;
    std::string m_overrideText;
    std::string m_otherText;
    int m_special = 0;
};

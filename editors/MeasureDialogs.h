#pragma once
// Editing one yield of a food (its cooked-yield percent and refuse, and its
// household measures) and one measure of it (a quantity of a measure and
// what it weighs). The yield dialog writes into the yield it is given; the
// measure dialog into its own copy of the measure, which the yield dialog
// takes after OK.

#include "app/UlvoDialog.h"
#include "foodmodel/BaseFoodMeasure.h"

#include <QStringList>

#include <string>
#include <utility>

class CBaseFoodProperty;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Primary Item" for yield 1, else the yield's name.
std::string GetYieldDialogName(const CBaseFoodProperty* yield);

class CEditMeasuresAndYieldsDialog : public CUlvoDialog
{
public:
    CEditMeasuresAndYieldsDialog(CBaseFoodProperty* yield, bool recipe, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // Runs the kind's measure dialog on a copy of the measure; after OK the
    // yield takes the edited measure and the answer is true.
    virtual bool EditMeasure(CBaseFoodMeasure measure) = 0;

    // Fills the list from the yield (measures without a gram weight are left
    // out); answers the yield's number of measures.
    int FillMeasureList();
    // Reads the percentages into the yield when they make a valid cooked
    // yield; answers whether the yield is then valid.
    bool ApplyYields();
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnRemove();

protected:
    void CreateControls() override;
    // The selected measure of the yield; false without a selection.
    bool SelectedMeasure(CBaseFoodMeasure& measure) const;

    CBaseFoodProperty* m_yield;
    bool m_recipe;
    QListWidget* m_list = nullptr;
    QLineEdit* m_cooked = nullptr;
    QLineEdit* m_refuse = nullptr;
    QLineEdit* m_total = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
    QWidget* m_totalFrame = nullptr;
};

class CIngredientEditMeasuresAndYieldsDialog : public CEditMeasuresAndYieldsDialog
{
public:
    explicit CIngredientEditMeasuresAndYieldsDialog(CBaseFoodProperty* yield, QWidget* parent = nullptr)
        : CEditMeasuresAndYieldsDialog(yield, false, parent)
    {
    }
    bool EditMeasure(CBaseFoodMeasure measure) override;
};

class CRecipeEditMeasuresAndYieldsDialog : public CEditMeasuresAndYieldsDialog
{
public:
    explicit CRecipeEditMeasuresAndYieldsDialog(CBaseFoodProperty* yield, QWidget* parent = nullptr)
        : CEditMeasuresAndYieldsDialog(yield, true, parent)
    {
    }
    bool EditMeasure(CBaseFoodMeasure measure) override;
};

class CEditMeasureDialog : public CUlvoDialog
{
public:
    CEditMeasureDialog(const CBaseFoodMeasure& measure, const CBaseFoodProperty* yield, bool recipe,
                       QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    CBaseFoodMeasure GetMeasure() const { return m_measure; }
    // Reads the controls into the measure; answers whether it is valid.
    bool ReadMeasure();

protected:
    void CreateControls() override;
    void UpdateOk();

    CBaseFoodMeasure m_measure;
    const CBaseFoodProperty* m_yield;
    bool m_recipe;
    // The edited measure is a weight: its grams follow from its unit.
    bool m_weightMeasure = false;
    // Grams in one unit of the edited weight measure as the food has it.
    std::pair<int, double> m_gramsPerUnit{-1, -1};
    // The measure the dialog was opened on (none for Add), and what its
    // controls showed then: OK on what is still shown is no change.
    int m_openedMeasureKey = -1;
    QStringList m_shownAtOpening;
    QStringList Shown() const;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_weight = nullptr;
    QComboBox* m_measureCombo = nullptr;
    QComboBox* m_unit = nullptr;
    QPushButton* m_ok = nullptr;
};

class CIngredientEditMeasureDialog : public CEditMeasureDialog
{
public:
    CIngredientEditMeasureDialog(const CBaseFoodMeasure& measure, const CBaseFoodProperty* yield,
                                 QWidget* parent = nullptr)
        : CEditMeasureDialog(measure, yield, false, parent)
    {
    }
};

// Offers no serving measure: a recipe's serving is set on its info page.
class CRecipeEditMeasureDialog : public CEditMeasureDialog
{
public:
    CRecipeEditMeasureDialog(const CBaseFoodMeasure& measure, const CBaseFoodProperty* yield,
                             QWidget* parent = nullptr)
        : CEditMeasureDialog(measure, yield, true, parent)
    {
    }
};

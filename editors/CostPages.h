#pragma once
// "Cost" of the ingredient and recipe sheets: each yield's price for an
// amount of a measure. An ingredient lists every yield with its cost; a
// recipe shows its cost calculated from its items, or the price the user
// entered above the calculated one, now inactive. Prices are entered in the
// Edit Cost dialog.

#include "app/UlvoDialog.h"
#include "editors/BaseFoodPageXTP.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foundation/text/DisplayText.h"

#include <QTextEdit>
#include <QTreeWidget>

#include <string>
#include <vector>

class CBaseFoodProperty;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;

// The measures a cost can be given in: every weight measure, every volume
// measure when the yield has a volume measure, and the yield's own measures
// of other kinds; sorted by key.
CMeasureList GetCostMeasures(const CBaseFoodProperty& yield);

// The sentence below a recipe's calculated cost that names the items the
// cost leaves out for want of a cost of their own; empty for none.
std::string CalculatedCostNote(const std::vector<std::string>& itemsWithoutCost);

class CEditCostDialog : public CUlvoDialog
{
public:
    // The cost is written on every valid change (borrowed).
    CEditCostDialog(const CMeasureList& measures, CCost* cost, QWidget* parent, bool recipe);

    void SetYieldName(const std::string& name) { m_yieldName = name; }
    bool OnInitDialog() override;
    void OnOK() override;
    // Reads the controls into the cost; answers whether it is valid.
    bool ReadCost();

protected:
    void CreateControls() override;

private:
    void UpdateOk();

    CMeasureList m_measures;
    CCost* m_cost;
    bool m_recipe;
    std::string m_yieldName;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_measure = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_ok = nullptr;
};

// The note below a recipe's cost rows: as tall as its text up to a few
// lines, scrolled beyond them, so that the names of a long recipe's items
// are read whole and its first line is never cut.
class CCostNote : public QTextEdit
{
public:
    static constexpr int kLinesShown = 4;
    explicit CCostNote(QWidget* parent);
    void SetNote(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitHeight();
};

// Status (or name), cost, amount and measure of each row.
class CCostItemsListReportCtrl : public QTreeWidget
{
public:
    explicit CCostItemsListReportCtrl(QWidget* parent = nullptr);
    void SetUpColumns(bool statusColumn);
    void AddRow(const std::string& first, const CCost& cost, bool hasPrice);
};

class CBaseFoodCostPageXTP : public CBaseFoodPageXTP
{
public:
    explicit CBaseFoodCostPageXTP(bool preview);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError&) override { return true; }
    // Shows the item as it is now (its name after Save As), the row kept.
    bool RefreshPage() override;

    virtual void FillRecords() = 0;
    // The yield of the selected row; null without a selection.
    virtual CBaseFoodProperty* GetSelectedYield();
    // The yield's cost; true when it was calculated.
    virtual bool GetCost(CBaseFoodProperty& yield, CCost& cost);
    virtual void UpdateButtons() {}
    virtual bool HasStatusColumn() const { return false; }

    // The food's name for the primary item, else the yield's name.
    std::string GetYieldName(const CBaseFoodProperty& yield);
    // True when the yield's stored cost is the placeholder of a calculated cost.
    bool IsCostCalculated(CBaseFoodProperty& yield, CCost& cost);

    void OnEdit();
    void OnRemove();
    CCostItemsListReportCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    void Refill();
    int SelectedRow() const;

    CCostItemsListReportCtrl* m_list = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_label = nullptr;
    // Below the list: what a calculated cost leaves out; hidden otherwise.
    CCostNote* m_note = nullptr;
};

class CIngredientCostPageXTP : public CBaseFoodCostPageXTP
{
public:
    explicit CIngredientCostPageXTP(bool preview) : CBaseFoodCostPageXTP(preview) {}
    bool OnInitDialog() override;
    void FillRecords() override;
    void UpdateButtons() override;
};

class CRecipeCostPageXTP : public CBaseFoodCostPageXTP
{
public:
    explicit CRecipeCostPageXTP(bool preview) : CBaseFoodCostPageXTP(preview) {}
    bool OnInitDialog() override;
    void FillRecords() override;
    CBaseFoodProperty* GetSelectedYield() override;
    bool GetCost(CBaseFoodProperty& yield, CCost& cost) override;
    void UpdateButtons() override;
    bool HasStatusColumn() const override { return true; }

private:
    void ShowItemsWithoutCost(const std::vector<std::string>& names);
};

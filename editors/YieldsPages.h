#pragma once
// "Yields/Measures" of the ingredient sheet and "Measures" of the recipe
// sheet: a food's yields as a tree, each with its cooked-yield percent and
// refuse, its measures below it. Ingredients can add, edit and remove
// yields (the primary item stays; the maker's items keep theirs); recipes
// edit the measures of their yield only.

#include "editors/BaseFoodPageXTP.h"

#include <QTreeWidget>

#include <vector>

class CBaseFoodProperty;
class QLabel;
class QPushButton;

// The yields and their measures; each row's record says which.
class CPropertiesTreeReportCtrl : public QTreeWidget
{
public:
    explicit CPropertiesTreeReportCtrl(QWidget* parent = nullptr);

    struct CYieldTreeData
    {
        CBaseFoodProperty* yield = nullptr; // null on measure rows
        int measureKey = 0;                 // 0 on yield rows
    };

    void Fill(CBaseFoodInterface* food);
    void UpdateColumns(const std::string& firstCaption);
    // The selected row's yield (the yield above a measure row); null without a selection.
    CBaseFoodProperty* GetSelectedYield() const;
    const std::vector<CYieldTreeData>& GetRecords() const { return m_records; }
    // Selects the row of the record; false when there is none.
    bool SelectRecord(int index);

private:
    std::vector<CYieldTreeData> m_records;
};

class CBaseFoodYieldsPageXTP : public CBaseFoodPageXTP
{
public:
    CBaseFoodYieldsPageXTP(int captionId, bool preview);

    bool OnInitDialog() override;
    bool ValidatePageData(CValidationError& error) override;
    // Shows the item as it is now (its name after Save As), the row kept.
    bool RefreshPage() override;
    // Runs the kind's dialog on the yield; true after OK.
    virtual bool EditYield(CBaseFoodProperty& yield) = 0;

    void OnAddYield();
    void OnEditMeasures();
    void OnRemoveYield();
    void UpdateRemoveButton();
    CPropertiesTreeReportCtrl* GetTree() const { return m_tree; }

protected:
    void CreateControls() override;
    void Refill(int selectRecord);

    CPropertiesTreeReportCtrl* m_tree = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_serving = nullptr;
};

class CIngredientYieldsPageXTP : public CBaseFoodYieldsPageXTP
{
public:
    explicit CIngredientYieldsPageXTP(bool preview) : CBaseFoodYieldsPageXTP(0, preview)
    {
        SetCaption("Yields/Measures");
    }
    bool EditYield(CBaseFoodProperty& yield) override;
};

class CRecipeYieldsPageXTP : public CBaseFoodYieldsPageXTP
{
public:
    explicit CRecipeYieldsPageXTP(bool preview) : CBaseFoodYieldsPageXTP(0, preview)
    {
        SetCaption("Measures");
    }
    bool OnInitDialog() override;
    bool EditYield(CBaseFoodProperty& yield) override;
};

// "1 Serving = " with the food's serving measure or its serving weight in
// grams; empty when the food has neither.
std::string GetServingDefinitionText(CBaseFoodInterface& food);

#pragma once
// Finds items by up to three nutrient conditions (nutrient, comparison,
// value), optionally within groups, with a row limit of its own. Returns the
// selection criteria (mode 11), the conditions and the search text; the last
// settings are remembered for the rest of the program's run.

#include "app/UlvoDialog.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/toolkit/ReportControl.h"
#include "search/NutrientSearchCriterion.h"
#include "searchui/SearchListColumnMaker.h"

#include <memory>
#include <string>
#include <vector>

// The conditions grid: nutrient name, a drop-down of the five comparisons,
// and the value typed in place.
class CNutrientSearchReportCtrl : public CXTPReportControl
{
public:
    explicit CNutrientSearchReportCtrl(QWidget* parent = nullptr);
    void SetupLook();
    void BuildColumns();
    void FillRows(CNutrientSearchCriterionList& criteria);

private:
    // The installed maker's columns, in column order; none when the list
    // makes its own.
    std::vector<std::shared_ptr<INutrientConditionColumn>> m_columns;
};

class CNutrientSearchDialog : public CUlvoDialog
{
public:
    static constexpr int kMaximumNutrients = 3;

    CNutrientSearchDialog(const std::string& searchText, int kindBits, QWidget* parent);

    bool OnInitDialog() override;
    void DoDataExchange(mfc::CDataExchange* dx) override;
    void OnOK() override;

    CSelectionCriteria GetCriteria() const { return m_criteria; }
    CNutrientSearchCriterionList& GetNutrientCriteria() { return m_nutrients; }
    std::string GetSearchText() const { return m_searchText; }
    CNutrientSearchReportCtrl* GetGrid() const { return m_grid; }

    void OnSelectNutrients();
    // The nutrients of the selection become the conditions (at most three);
    // conditions of nutrients kept keep their comparison and value.
    void SetNutrients(const CLongVector& keys);
    void OnClearNutrients();
    void OnSelectGroups();
    void OnClearGroups();
    void UpdateGroupControls();
    void FillRows();
    // What the in-place editing stores: the comparison (0 to 4) and the value
    // typed (-1 for an empty text).
    static void ApplyOperator(CNutrientSearchCriterion& criterion, int op);
    static void ApplyValueText(CNutrientSearchCriterion& criterion, const std::string& text);
    // Why a typed value is refused (no amount, such as "abc"); empty when
    // it is taken (an empty text clears the value).
    static std::string GetValueRefusalText(const std::string& text);

protected:
    void CreateControls() override;

private:
    CNutrientSearchCriterionList m_nutrients;
    int m_kindBits;
    CSelectionCriteria m_criteria;
    std::string m_groupNames;
    std::string m_searchText;
    std::string m_limitText;
    int m_andOr = 0;
    CNutrientSearchReportCtrl* m_grid = nullptr;
};

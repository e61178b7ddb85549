#pragma once
// The spreadsheet of a recipe: one row for the recipe in one serving with
// its items (what each contributes to that serving) as child rows, then the
// "Total" row of the whole recipe and the "% Recommendation" row of the
// serving against the recipe's comparison values. The label-rounded kind
// shows each amount as the recipe's label rounds it and brings the summary
// rows only when the preferences ask.

#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportHandler.h"

#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CFoodlistItem;

class CRecipeSpreadsheetReportHandler : public CReportControlHandler
{
public:
    explicit CRecipeSpreadsheetReportHandler(bool labelRounded);
    ~CRecipeSpreadsheetReportHandler() override;

    CReportRecipeDocumentHandler* GetDocumentHandler() { return &m_document; }
    bool IsLabelRounded() const { return m_labelRounded; }
    // The recipe of the attached document; none before one is attached.
    CBaseFoodInterface* GetItem() const { return m_document.GetRecipe(); }
    // The nutrients to view, in the label-rounded kind only those on the
    // recipe's label while the preferences show label nutrients only.
    std::vector<int> GetNutrientKeys() const;
    // Nutrients in place of the application's nutrients to view (none: the
    // application's).
    void SetNutrientKeys(std::vector<int> keys) { m_nutrientKeys = std::move(keys); }
    // The amount in one serving, yield and losses applied; -1 without a recipe.
    double GetAnalysisValue(int nutrientKey) const;
    // The comparison value (100 %); -1 or 0 when there is none.
    double GetRecommendationValue(int nutrientKey) const;

    void Attach(CXTPReportControl* control, void* document, void* view) override;
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    bool KeepItemCaptions() const override { return true; }
    CReportControl* CreateReportControl(int sectionId) override;

    // "Spreadsheet", the captions, the rows of the control, each line's
    // cells joined by the separator.
    std::string GetTitledReportText(char separator);

private:
    void AddTotalRow(CXTPReportControl* control);
    void AddPercentRecommendationRow(CXTPReportControl* control);

    bool m_labelRounded;
    CReportRecipeDocumentHandler m_document;
    // The copy of the recipe that the report item refers to, and the item.
    std::unique_ptr<CBaseFoodInterface> m_reportFood;
    std::unique_ptr<CFoodlistItem> m_reportItem;
    std::unique_ptr<CBaseFoodInterface> m_totalFood;
    std::unique_ptr<CFoodlistItem> m_totalItem;
    std::vector<int> m_nutrientKeys;
};

// The spreadsheet's control: rows sort with the cells' priorities and
// nothing can be pasted into it.
class CSpreadsheetReportControl : public CReportControl
{
public:
    CSpreadsheetReportControl();
    // The rows are worked out from the recipe: items copied from a list,
    // or anything else on the clipboard, have no place in them.
    static bool CanPaste() { return false; }
};

// The title line of the percent row for the recipe's compare key.
std::string PercentRecommendationTitle(int compareKey);

#pragma once
// The spreadsheet of a recipe or of a person's diet log.
//
// A recipe's: one row for the recipe in one serving with its items (what
// each contributes to that serving) as child rows and, below them, a row
// for each of the recipe's moisture, fat and processing adjustments (what
// it takes away from the serving); then the "Total" row of the whole recipe
// and the "% Recommendation" row of the serving against the recipe's
// comparison values. The label-rounded kind shows each amount as the
// recipe's label rounds it and brings the summary rows only when the
// preferences ask.
//
// A person's: the diet log with its days, meals and foods, an "Average" row
// when more than one day is included, and the "% Recommendation" row of the
// average day against the person's recommendations.

#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportHandler.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/framework/ReportTreeState.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CFoodlistItem;
class CPerson;
class CXTPReportRecord;

constexpr int kPersonSpreadsheetSection = 13;

// What both kinds share: the columns (item, quantity, measure, one per
// nutrient), the percent row and the titled text.
class CSpreadsheetReportHandler : public CReportControlHandler
{
public:
    virtual CReportFoodlistDocumentHandler* GetDocumentHandler() = 0;
    virtual bool IsLabelRounded() const = 0;
    // The nutrients that become amount columns, in column order.
    virtual std::vector<int> GetNutrientKeys() const = 0;
    // The value the percent row is based on; -1 when there is none.
    virtual double GetAnalysisValue(int nutrientKey) const = 0;
    // The value that counts as 100 %; -1 or 0 when there is none.
    virtual double GetRecommendationValue(int nutrientKey) const = 0;
    // The document's item: the recipe, or the person's diet log; none before
    // a document is attached.
    virtual CBaseFoodInterface* GetItem() const = 0;

    // Nutrients in place of the application's nutrients to view (none: the
    // application's).
    void SetNutrientKeys(std::vector<int> keys) { m_nutrientKeys = std::move(keys); }

    void Attach(CXTPReportControl* control, void* document, void* view) override;
    void UpdateColumns(CXTPReportControl* control) override;
    CReportControl* CreateReportControl(int sectionId) override;

    // "Spreadsheet", the captions, the rows of the control, each line's
    // cells joined by the separator.
    std::string GetTitledReportText(char separator);

protected:
    // The nutrients to view without the category headings.
    std::vector<int> NutrientsToView() const;
    // The row of each nutrient's analysis value as a percent of its
    // recommendation, below everything else.
    void AddPercentRecommendationRow(CXTPReportControl* control, const std::string& title);
    // A row below everything else: the title, then each nutrient column's
    // text for its key (empty for none), the columns between left empty.
    void AddSummaryRow(CXTPReportControl* control, const std::string& title,
                       const std::function<std::string(int nutrientKey)>& nutrientText);

private:
    std::vector<int> m_nutrientKeys;
};

class CRecipeSpreadsheetReportHandler : public CSpreadsheetReportHandler
{
public:
    explicit CRecipeSpreadsheetReportHandler(bool labelRounded);
    ~CRecipeSpreadsheetReportHandler() override;

    CReportFoodlistDocumentHandler* GetDocumentHandler() override { return &m_document; }
    bool IsLabelRounded() const override { return m_labelRounded; }
    CBaseFoodInterface* GetItem() const override { return m_document.GetRecipe(); }
    // The nutrients to view, in the label-rounded kind only those on the
    // recipe's label while the preferences show label nutrients only.
    std::vector<int> GetNutrientKeys() const override;
    // The amount in one serving, yield and losses applied; -1 without a recipe.
    double GetAnalysisValue(int nutrientKey) const override;
    double GetRecommendationValue(int nutrientKey) const override;

    void UpdateRecords(CXTPReportControl* control) override;
    bool KeepItemCaptions() const override { return true; }

private:
    // The row of the adjustment of a kind (0 moisture, 1 fat, 2 processing)
    // under the serving's row: what it takes from the serving.
    void AddAdjustmentRow(CXTPReportRecord* parent, int kind);
    void AddTotalRow(CXTPReportControl* control);

    bool m_labelRounded;
    CReportRecipeDocumentHandler m_document;
    // The copy of the recipe that the report item refers to, and the item.
    std::unique_ptr<CBaseFoodInterface> m_reportFood;
    std::unique_ptr<CFoodlistItem> m_reportItem;
    std::unique_ptr<CBaseFoodInterface> m_totalFood;
    std::unique_ptr<CFoodlistItem> m_totalItem;
};

class CPersonSpreadsheetReportHandler : public CSpreadsheetReportHandler
{
public:
    CPersonSpreadsheetReportHandler();
    ~CPersonSpreadsheetReportHandler() override;

    CReportFoodlistDocumentHandler* GetDocumentHandler() override { return &m_document; }
    bool IsLabelRounded() const override { return false; }
    // The person's diet log.
    CBaseFoodInterface* GetItem() const override;
    CPerson* GetPerson() const;
    std::vector<int> GetNutrientKeys() const override { return NutrientsToView(); }
    // The average per included day; -1 without a person or days.
    double GetAnalysisValue(int nutrientKey) const override;
    // The person's recommendation (the override, else the calculated one).
    double GetRecommendationValue(int nutrientKey) const override;

    void UpdateRecords(CXTPReportControl* control) override;
    // With more than one day the log's row shows its name only: the Average
    // row carries the day's values.
    bool KeepItemCaptions() const override;

private:
    void AddAverageRow(CXTPReportControl* control);

    CReportPersonDocumentHandler m_document;
    std::unique_ptr<CBaseFoodInterface> m_reportFood;
    std::unique_ptr<CFoodlistItem> m_reportItem;
};

// The spreadsheet's control: rows sort with the cells' priorities and
// nothing can be pasted into it.
class CSpreadsheetReportControl : public CReportControl
{
public:
    CSpreadsheetReportControl();
    // The rows are worked out from the document: items copied from a list,
    // or anything else on the clipboard, have no place in them.
    static bool CanPaste() { return false; }
};

// The spreadsheet as a section of a document's report (47 and 48 of a
// recipe, 13 of a person). With a stand-alone spreadsheet of the document
// open, a rebuild takes the rows that view has expanded (its sort comes
// with the section list).
class CSpreadsheetReportSection : public CReportControlSection, public ITreeViewReportsReportControlSection
{
public:
    CSpreadsheetReportSection(CDocumentReportHandler* handler, int id, std::string title);
    virtual CSpreadsheetReportHandler& GetSpreadsheetReportHandler() = 0;
    CReportControlHandler* GetReportHandler() override { return &GetSpreadsheetReportHandler(); }
    bool IsSelected(int) override;
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    // A rebuild keeps the rows the user expanded or collapsed.
    void Refresh(std::uint32_t hint) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;
    CTreeViewReportHandler& GetTreeView() { return m_tree; }
    void SetTreeViewControl(CXTPReportControl* control) override { m_treeViewControl = control; }

private:
    void AttachDocument();

    CTreeViewReportHandler m_tree;
    // The stand-alone view's control; cleared when that view closes.
    QPointer<CXTPReportControl> m_treeViewControl;
};

class CPersonSpreadsheetReportSection : public CSpreadsheetReportSection
{
public:
    explicit CPersonSpreadsheetReportSection(CDocumentReportHandler* handler);
    CSpreadsheetReportHandler& GetSpreadsheetReportHandler() override { return m_spreadsheet; }
    CPersonSpreadsheetReportHandler& GetSpreadsheetHandler() { return m_spreadsheet; }

private:
    CPersonSpreadsheetReportHandler m_spreadsheet;
};

// The title line of the percent row for the recipe's compare key.
std::string PercentRecommendationTitle(int compareKey);
// The title of an adjustment row: "Moisture Adjustment", "Fat Adjustment"
// or "Processing Adjustment" with ": Loss" or ": Target"; empty for another
// kind or type.
std::string YieldAdjustmentRowTitle(int kind, int type);

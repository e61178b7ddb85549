#pragma once
// A recipe's document report as far as the report framework carries it: the
// window shows the recipe's items with the amounts of the nutrients to view;
// its print, preview, PDF and text export are the document report of the
// sections the preferences select, of which it makes the recipe's
// information (31), its items (32) and its nutrients (34). The recipe's
// full report view, with its form pane and the other sections, takes its
// place when it comes.

#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/FoodlistDocumentReportView.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRecipe;
class CUlvoApp;

// The section ids this report makes.
constexpr int kRecipeInfoSection = 31;
constexpr int kRecipeFoodlistSection = 32;
constexpr int kRecipeNutrientsSection = 34;

class CRecipeItemsReportHandler : public CDocumentReportHandler
{
public:
    // The recipe report's own section list.
    CRecipeItemsReportHandler();
    int GetDocumentType() const override { return 2; }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CReportRecipeDocumentHandler& GetRecipeDocumentHandler() { return m_document; }
    CReportSection* CreateSection(int sectionId) override;
    // The window shows the items (32).
    int GetFirstSectionId() const override;
    // The nutrients to view (energy, protein, carbohydrate and fat without
    // the application's list).
    static std::vector<int> NutrientKeys();

private:
    CReportRecipeDocumentHandler m_document;
};

// A section whose rows are plain texts; its text export is the recipe
// exporter's block of the section.
class CTextTableReportSection : public CReportControlSection
{
public:
    using CReportControlSection::CReportControlSection;
    bool IsSelected(int) override;
    std::string GetExportText(int flags) override;

protected:
    // Builds plain text columns (captions and widths in screen pixels).
    void SetTextColumns(const std::vector<std::pair<std::string, int>>& columns);
    void AddTextRow(const std::vector<std::string>& cells);
    CBaseFoodInterface* Recipe() const;
};

// The recipe's information block, as its window's form shows it: the
// common name, user code, supplier and product when the recipe has them,
// the servings and weight lines, the cost line when costs are shown and
// the yield adjustments, one a line.
class CRecipeInfoReportHandler : public CDocumentStringListReportHandler
{
public:
    using CDocumentStringListReportHandler::CDocumentStringListReportHandler;
    using CReportControlHandler::Update;
    void Update(std::uint32_t hint) override { UpdateLines(hint); }
    void UpdateColumns(CXTPReportControl* control) override { UpdateLineColumns(control, m_lines); }
    void UpdateRecords(CXTPReportControl* control) override { UpdateLineRecords(control, m_lines); }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    // The lines of the document's recipe as it is now; none without one.
    void BuildLines();

private:
    std::vector<std::string> m_lines;
};

// 31: the recipe's information block, without a heading of its own.
class CRecipeInfoReportSection : public CTextTableReportSection
{
public:
    explicit CRecipeInfoReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_info; }
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    CRecipeInfoReportHandler& GetInfoHandler() { return m_info; }

protected:
    // The block prints as its lines of text, without cell frames.
    std::unique_ptr<IReportPrintSource> CreatePrintSource(CReportControl& control) override;

private:
    CRecipeInfoReportHandler m_info;
};

// 32: the recipe's items with the amounts of the nutrients to view; a
// sub-recipe's items below it.
class CRecipeFoodlistReportSection : public CTextTableReportSection
{
public:
    explicit CRecipeFoodlistReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return m_items.get(); }
    void UpdateColumns() override;
    void UpdateRecords() override;

private:
    std::unique_ptr<CFoodlistItemsReportHandler> m_items;
};

// 34: the recipe's amount of each nutrient to view.
class CRecipeNutrientsReportSection : public CTextTableReportSection
{
public:
    explicit CRecipeNutrientsReportSection(CDocumentReportHandler* handler);
    void UpdateColumns() override;
    void UpdateRecords() override;
};

// The item editing of the recipe window, on the recipe document's foodlist;
// a change marks the document modified and updates its views.
class CRecipeItemsEditHandler : public CFoodlistDocumentReportHandler
{
public:
    explicit CRecipeItemsEditHandler(CReportRecipeDocumentHandler& document);
    CFoodlist* GetFoodlist() override { return m_document.GetFoodlist(); }
    CFoodlistItemFactory* GetItemFactory() override;

private:
    CReportRecipeDocumentHandler& m_document;
};

class CRecipeItemsReportView : public CFoodlistDocumentReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeItemsReportView)
public:
    CRecipeItemsReportView();
    int GetDocumentType() const override { return 2; }
    CDocumentReportHandler* GetDocumentReportHandler() override { return m_handler.get(); }
    CReportControlHandler* GetReportHandler() override { return m_items.get(); }
    int GetTitleTextId() override { return -1; }
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;
    // The add, insert, modify, delete, preview, open and append commands of
    // the item rows.
    CFoodlistDocumentReportHandler& GetItemsEditHandler() { return *m_edit; }
    CFoodlistDocumentReportHandler* GetFoodlistReportHandler() override { return m_edit.get(); }

protected:
    // A recipe report with more sections than the items report: the same
    // window, item rows and commands over the given handler.
    explicit CRecipeItemsReportView(std::unique_ptr<CRecipeItemsReportHandler> handler);

private:
    void RegisterItemCommands();
    // Enter and a double click modify, Ins inserts, Del deletes, F2
    // previews, F12 opens, F9 appends a recipe; 1 when the key was taken.
    long OnItemKey(int key);

    std::unique_ptr<CRecipeItemsReportHandler> m_handler;
    std::unique_ptr<CFoodlistItemsReportHandler> m_items;
    std::unique_ptr<CRecipeItemsEditHandler> m_edit;
};

// Recipes open in this report.
void InstallRecipeItemsReport(CUlvoApp& application);

#pragma once
// The recipe's label on a page of its own in the recipe's report: the
// nutrition-facts panel, the bar code and the other objects of the label's
// page layout, drawn at their laid-out size.

#include "labelview/LabelReportHandler.h"
#include "reports/framework/ReportSection.h"

#include <string>
#include <vector>

class CRecipeDoc;

constexpr int kRecipeLabelDisplaySection = 46;

class CRecipeLabelDisplayReportSection : public CReportSection, private ILabelDisplayObj
{
public:
    explicit CRecipeLabelDisplayReportSection(CDocumentReportHandler* handler);
    bool IsSelected(int) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    int PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) override;
    // What the label page will not hold on the printer, asked before the
    // pages print (never after a print, cancelled or not).
    std::string GetPrintWarning(gdi::CDC& dc) override;
    CLabelViewBaseReportHandler& GetLabelHandler() { return m_label; }

private:
    mfc::CDocument* GetDisplayOwner() override;
    CLabelInterface* GetLabelInterface() override;
    CBaseFoodInterface* GetDisplayItem() override;
    std::string GetDisplayItemName() override;

    CDocumentReportHandler* m_handler;
    CRecipeDoc* m_document = nullptr;
    CLabelViewBaseReportHandler m_label;
    bool m_prepared = false;
};

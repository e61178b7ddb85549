/*
 * Prints a recipe's label as one page of a report, passing itself to the label handler as the
 * source of the document, label and item. BeginPrinting has to run first: it settles the document
 * and builds the label's objects for the device. PrintBody and GetPrintWarning use the label only
 * when that preparation reached its end.
 */
#include "reports/analysis/LabelDisplaySection.h"

#include "app/ItemDocuments.h"
#include "labelgen/core/LabelProxy.h"
#include "reports/framework/DocumentReportHandler.h"
#include "settings/Preferences.h"

namespace {

constexpr int kRecipeLabelView = 2;

} // namespace

CRecipeLabelDisplayReportSection::CRecipeLabelDisplayReportSection(CDocumentReportHandler* handler)
    : CReportSection(kRecipeLabelDisplaySection, "Label Display", kPageSection), m_handler(handler)
{
}

bool CRecipeLabelDisplayReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(2).HasKey(kRecipeLabelDisplaySection);
}

void CRecipeLabelDisplayReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                     QWidget* view)
{
    CReportSection::BeginPrinting(dc, document, pageWidth, view);
    // A document given by the caller wins; the report handler's document is only the fallback.
    if (document == nullptr && m_handler != nullptr)
        document = m_handler->GetDocument();
    // Null for a document of another type, which leaves the section unprepared and its page
    // without a label.
    m_document = dynamic_cast<CRecipeDoc*>(document);
    // Reset on each call, so an early return below cannot leave the flag set from an earlier run.
    m_prepared = false;
    if (dc == nullptr || m_document == nullptr)
        return;
    // m_document has to be set by now, because the callbacks reached through this object read it.
    m_label.Initialize(*dc, this, kRecipeLabelView);
    if (GetLabelInterface() == nullptr) {
        ShowLabelMessage(CLabelViewBaseReportHandler::kFailedToCreateLabel);
        return;
    }
    // The objects of the item's page layout as they stand now, then the
    // panel and the bar code generated for this device.
    m_label.CreateObjects(dc);
    m_label.UpdatePanel(dc);
    m_label.UpdateBarcode(dc);
    m_prepared = true;
}

int CRecipeLabelDisplayReportSection::PrintBody(gdi::CDC& dc, mfc::CPrintInfo&, int, RECT& rect,
                                                bool& finished)
{
    if (m_prepared)
        m_label.PrintPage(dc);
    // The label has the page to itself.
    rect.top = rect.bottom;
    // Set even when nothing was drawn, so an unprepared label does not hold the section open for
    // another page.
    finished = true;
    return 0;
}

std::string CRecipeLabelDisplayReportSection::GetPrintWarning(gdi::CDC& dc)
{
    // Without preparation there is no label to check, so the warning is empty.
    return m_prepared ? PrintedPageFaultsText(m_label.CheckPrintedPage(dc)) : std::string();
}

mfc::CDocument* CRecipeLabelDisplayReportSection::GetDisplayOwner()
{
    return m_document;
}

CLabelInterface* CRecipeLabelDisplayReportSection::GetLabelInterface()
{
    // Null until BeginPrinting has found a recipe document, which is why the callbacks test it
    // each time.
    return m_document != nullptr ? m_document->GetLabelProxy() : nullptr;
}

CBaseFoodInterface* CRecipeLabelDisplayReportSection::GetDisplayItem()
{
    return m_document != nullptr ? m_document->GetBaseFood() : nullptr;
}

std::string CRecipeLabelDisplayReportSection::GetDisplayItemName()
{
    return m_document != nullptr ? m_document->GetItemName() : std::string();
}

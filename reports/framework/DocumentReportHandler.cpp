/*
 * Connects a document, its report control and its section list. InitializeReport binds all three;
 * later updates, exports and column changes go through GetSectionList, so they reach whichever
 * list is in force at that moment. The column handler asks that list for its current section and
 * lets the section rebuild its columns.
 */
#include "reports/framework/DocumentReportHandler.h"

#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"
#include "settings/Preferences.h"

#include <new>

CDocumentReportHandler::CDocumentReportHandler() : m_sections(std::make_unique<CReportSectionList>()) {}

// Defined here because destroying the unique_ptr members needs the complete CReportSectionList
// type.
CDocumentReportHandler::~CDocumentReportHandler() = default;

mfc::CDocument* CDocumentReportHandler::GetDocument()
{
    CReportDocumentHandler* handler = GetDocumentHandler();
    return handler != nullptr ? handler->GetDocument() : nullptr;
}

CReportControl* CDocumentReportHandler::CreateReportControl(int)
{
    return new (std::nothrow) CReportControl(nullptr);
}

CReportSectionList& CDocumentReportHandler::GetSectionList()
{
    return m_installed ? *m_installed : *m_sections;
}

void CDocumentReportHandler::InstallSectionList(std::unique_ptr<CReportSectionList> list)
{
    // Destroys a previously installed list, so references to it become invalid; passing null
    // brings the embedded list back. Owner control and current section are not carried over.
    m_installed = std::move(list);
}

void CDocumentReportHandler::Update(std::uint32_t hint)
{
    GetSectionList().RefreshSections(hint);
}

std::string CDocumentReportHandler::GetExportText(gdi::CDC* dc, const RECT& rect, QWidget* parent, int flags)
{
    const CLongVector ids = ReportPreferences().GetSelectedReportSectionIds(GetDocumentType());
    return GetSectionList().GetSectionsExportText(dc, *this, rect, parent, ids, flags);
}

void CDocumentReportColumnHandler::AddColumns(CXTPReportControl*)
{
    if (m_handler == nullptr) {
        return;
    }
    CReportSectionList& list = m_handler->GetSectionList();
    // The cast gives null both for an unknown id and for a section that is not a control section.
    auto* section = dynamic_cast<CReportControlSection*>(list.FindSection(list.GetCurrentSectionId()));
    if (section != nullptr) {
        section->UpdateColumns();
    }
}

void CDocumentReportHandler::InitializeReport(mfc::CDocument* document, CReportControl* control)
{
    if (CReportDocumentHandler* documentHandler = GetDocumentHandler())
        documentHandler->SetDocument(document);
    GetSectionList().SetOwnerControl(control);
    // Both settings go to the list in force now, even when there is no document handler.
    GetSectionList().SetCurrentSectionId(GetFirstSectionId());
}

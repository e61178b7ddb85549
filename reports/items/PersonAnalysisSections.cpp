/*
 * Shows multi-column tables as sections of the person report. The base class does the work through
 * the handler that a subclass returns from GetMultiColumnHandler; the subclasses add only an id, a
 * title and that handler. Updates and export first make sure the handler is attached to the
 * section's control and document, while BeginPrinting attaches it with the view as well. The
 * printer's column group is set before printing and again once the columns exist.
 */
#include "reports/items/PersonAnalysisSections.h"

#include "platform/toolkit/ReportControl.h"
#include "reports/framework/DocumentReportHandler.h"
#include "settings/Preferences.h"

namespace {
constexpr int kPersonDocumentType = 3;
} // namespace

// GetMultiColumnHandler is pure virtual, and the subclass's handler does not exist yet while this
// runs, so it must not be called from here.
CPersonMultiColumnKindReportSection::CPersonMultiColumnKindReportSection(CDocumentReportHandler* handler,
                                                                         int id, std::string title)
    : CReportControlSection(handler, id, std::move(title), 0, true, true)
{
}

bool CPersonMultiColumnKindReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(kPersonDocumentType).HasKey(GetId());
}

void CPersonMultiColumnKindReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(true);
    }
}

void CPersonMultiColumnKindReportSection::AttachDocument()
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    CMultiColumnReportHandler& own = GetMultiColumnHandler();
    // A handler that already has this control is left alone, which keeps the document and view
    // that BeginPrinting gave it.
    if (handler != nullptr && GetReportControl() != nullptr && own.GetReportControl() != GetReportControl())
        own.Attach(GetReportControl(), handler->GetDocument(), nullptr);
}

void CPersonMultiColumnKindReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                        QWidget* view)
{
    CMultiColumnReportHandler& own = GetMultiColumnHandler();
    GetReportsPrinter().SetColumnGroup(own.GetColumnsPerGroup());
    if (GetReportControl() != nullptr)
        own.Attach(GetReportControl(), document, view);
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

void CPersonMultiColumnKindReportSection::UpdateColumns()
{
    AttachDocument();
    CMultiColumnReportHandler& own = GetMultiColumnHandler();
    own.UpdateColumns(GetReportControl());
    // Printed pages break between the groups, never inside one.
    GetReportsPrinter().SetColumnGroup(own.GetColumnsPerGroup());
}

void CPersonMultiColumnKindReportSection::UpdateRecords()
{
    AttachDocument();
    GetMultiColumnHandler().UpdateRecords(GetReportControl());
}

std::string CPersonMultiColumnKindReportSection::GetExportText(int)
{
    AttachDocument();
    // The text comes from the same handler that fills the table, with tabs between the fields, so
    // the handler needs its document first.
    return GetMultiColumnHandler().GetExportText('\t');
}

CPersonRecommendationsReportSection::CPersonRecommendationsReportSection(CDocumentReportHandler* handler)
    : CPersonMultiColumnKindReportSection(handler, kPersonRecommendationsSection, "Recommendations")
{
}

CPersonMultiColumnReportSection::CPersonMultiColumnReportSection(CDocumentReportHandler* handler)
    : CPersonMultiColumnKindReportSection(handler, kPersonMultiColumnSection, "Multi-Column"),
      m_multiColumn(kMultiColumnSwitchesFromPreferences)
{
}

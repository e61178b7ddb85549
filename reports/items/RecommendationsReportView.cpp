/*
 * Opens a person's recommendations in a window of their own and supplies that window's title and
 * text. The command looks up the active person document, hands it to OpenOrActivateView with the
 * template kept here, and is enabled only while such a document is active. The columns and rows
 * come from the multi-column base view and the handler this view holds.
 */
#include "reports/items/RecommendationsReportView.h"

#include "app/ItemDocuments.h"
#include "app/ReportViewCommands.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "app/UlvoView.h"
#include "platform/mfc/Frames.h"
#include "reports/lists/MultiColumnReportWindow.h"

KORVANA_IMPLEMENT_DYNCREATE(CRecommendationsReportView, CMultiColumnReportView)

namespace {

// Follows the chain from the application through its main frame to the active document. The result
// is null when a link is missing, and also when the active document is not a person's, because the
// cast fails then.
CPersonDoc* ActivePersonDocument()
{
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    return frame != nullptr ? dynamic_cast<CPersonDoc*>(frame->GetActiveDocument()) : nullptr;
}

// Adds the report's window to person documents already open, so it is not
// one of the application's templates.
mfc::CDocTemplate& RecommendationsTemplate()
{
    // Static, so it is built on the first open and the same template serves each later one.
    static mfc::CMultiDocTemplate recommendations(
        items::ID_REPORT_PERSON_RECOMMENDATIONS,
        "Person\n\nPerson\nPerson(*.per)\n.per\nPerson.Document\nPerson Document",
        KORVANA_RUNTIME_CLASS(CPersonDoc), KORVANA_RUNTIME_CLASS(CMultiColumnReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecommendationsReportView));
    return recommendations;
}

} // namespace

void CRecommendationsReportView::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    // A modified document titled Ann gives "Recommendations: Ann *".
    if (frame != nullptr && GetDocument() != nullptr)
        frame->SetWindowText("Recommendations: " + GetDocument()->GetTitle() +
                             (GetDocument()->IsModified() ? " *" : ""));
}

std::string CRecommendationsReportView::GetReportText(char separator)
{
    // Without a control there are no rows to read, so the text is empty rather than a caption line
    // alone.
    if (m_handler.GetReportControl() == nullptr)
        return {};
    return m_handler.GetColumnHandler()->GetCaptionLine(separator) + "\r\n" +
           CUlvoView::GetReportControlText(m_handler.GetReportControl(), separator, 0,
                                           m_handler.GetColumnCount(), 0);
}

// ---------------------------------------------------------------- command

CRecommendationsReportCommands::CRecommendationsReportCommands()
{
    BeginMessageMap();
    OnCommand(items::ID_REPORT_PERSON_RECOMMENDATIONS, [] {
        // The document is looked up again when the command runs and may be null by then.
        if (CPersonDoc* document = ActivePersonDocument())
            OpenRecommendations(*document);
    });
    OnUpdateCommandUI(items::ID_REPORT_PERSON_RECOMMENDATIONS,
                      [](mfc::CCmdUI* ui) { ui->Enable(ActivePersonDocument() != nullptr); });
}

CRecommendationsReportView* CRecommendationsReportCommands::OpenRecommendations(CPersonDoc& document)
{
    return OpenOrActivateView<CRecommendationsReportView>(document, RecommendationsTemplate());
}

#include "reports/analysis/RecipeReport.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/LabelDisplaySection.h"
#include "reports/analysis/RecipeAnalysisSections.h"
#include "reports/analysis/RecipeSections.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/ReportSectionList.h"
#include "settings/Preferences.h"

#include <QFontMetrics>

#include <algorithm>
#include <functional>

KORVANA_IMPLEMENT_DYNCREATE(CRecipeReportView, CRecipeItemsReportView)

// ---------------------------------------------------------------- handler

CReportSection* CRecipeReportHandler::CreateSection(int sectionId)
{
    switch (sectionId) {
    case kRecipeLabelDisplaySection:
        return new CRecipeLabelDisplayReportSection(this);
    case kRecipeSpreadsheetSection:
        return new CRecipeSpreadsheetReportSection(this, false);
    case kRecipeLabelRoundedSpreadsheetSection:
        return new CRecipeSpreadsheetReportSection(this, true);
    default:
        if (CReportSection* section = CreateRecipeContentSection(this, sectionId))
            return section;
        if (CReportSection* section = CreateRecipeAnalysisSection(this, sectionId))
            return section;
        return CRecipeItemsReportHandler::CreateSection(sectionId);
    }
}

CReportControl* CRecipeReportHandler::CreateReportControl(int sectionId)
{
    if (sectionId == kRecipeSpreadsheetSection || sectionId == kRecipeLabelRoundedSpreadsheetSection)
        return new CSpreadsheetReportControl;
    if (CReportControl* control = CreateRecipeAnalysisSectionControl(sectionId))
        return control;
    return CRecipeItemsReportHandler::CreateReportControl(sectionId);
}

// ---------------------------------------------------------------- spreadsheet section

CRecipeSpreadsheetReportSection::CRecipeSpreadsheetReportSection(CDocumentReportHandler* handler,
                                                                 bool labelRounded)
    : CReportControlSection(handler,
                            labelRounded ? kRecipeLabelRoundedSpreadsheetSection : kRecipeSpreadsheetSection,
                            labelRounded ? "Spreadsheet (Label Rounded)" : "Spreadsheet", 1, true, true),
      m_spreadsheet(labelRounded)
{
}

bool CRecipeSpreadsheetReportSection::IsSelected(int)
{
    const int id =
        m_spreadsheet.IsLabelRounded() ? kRecipeLabelRoundedSpreadsheetSection : kRecipeSpreadsheetSection;
    return ReportPreferences().GetSelectedReportSectionIds(2).HasKey(id);
}

void CRecipeSpreadsheetReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl())
        control->ShowHeader(true);
}

void CRecipeSpreadsheetReportSection::AttachDocument()
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    if (handler != nullptr && GetReportControl() != nullptr &&
        m_spreadsheet.GetReportControl() != GetReportControl())
        m_spreadsheet.Attach(GetReportControl(), handler->GetDocument(), nullptr);
}

void CRecipeSpreadsheetReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                    QWidget* view)
{
    if (GetReportControl() != nullptr)
        m_spreadsheet.Attach(GetReportControl(), document, view);
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

void CRecipeSpreadsheetReportSection::UpdateColumns()
{
    AttachDocument();
    if (CReportControl* control = GetReportControl())
        m_spreadsheet.UpdateColumns(control);
}

void CRecipeSpreadsheetReportSection::UpdateRecords()
{
    AttachDocument();
    CReportControl* control = GetReportControl();
    if (control == nullptr)
        return;
    m_spreadsheet.UpdateRecords(control);
    FitColumnsToTexts(*control);
}

void FitColumnsToTexts(CXTPReportControl& control)
{
    // The printed page has no header to drag: each column gets the width of
    // its caption (bold) and of its widest cell, nested rows indented.
    constexpr int kPadding = 12;
    constexpr int kIndent = 16;
    QFont captionFont = control.GetPaintManager()->GetCaptionFont();
    captionFont.setBold(true);
    const QFontMetrics captions(captionFont);
    const QFontMetrics cells(control.GetPaintManager()->GetTextFont());
    CXTPReportColumns* columns = control.GetColumns();
    for (int c = 0; c < columns->GetCount(); ++c) {
        CXTPReportColumn* column = columns->GetAt(c);
        int width = captions.horizontalAdvance(column->GetCaption()) + 2 * kPadding;
        std::function<void(CXTPReportRecords*, int)> measure = [&](CXTPReportRecords* records, int depth) {
            for (int r = 0; r < records->GetCount(); ++r) {
                CXTPReportRecord* record = records->GetAt(r);
                if (c < record->GetItemCount()) {
                    const int indent = c == 0 ? depth * kIndent : 0;
                    width = std::max(width, cells.horizontalAdvance(record->GetItem(c)->GetCaption(nullptr)) +
                                                kPadding + indent);
                }
                measure(record->GetChilds(), depth + 1);
            }
        };
        measure(control.GetRecords(), 0);
        if (width > column->GetWidth())
            column->SetWidth(width);
    }
}

std::string CRecipeSpreadsheetReportSection::GetExportText(int)
{
    return m_spreadsheet.GetTitledReportText('\t');
}

// ---------------------------------------------------------------- view

CRecipeReportView::CRecipeReportView() : CRecipeItemsReportView(std::make_unique<CRecipeReportHandler>()) {}

void InstallRecipeReport(CUlvoApp& application)
{
    application.SetItemViewClass(2, KORVANA_RUNTIME_CLASS(CRecipeReportView));
}

/*
 * Builds the multi-column and single-nutrient report sections from makers registered at run time
 * under the section id. Creating a section calls its maker for a set of parts, and the section
 * then forwards column, record and export work to them. The parts' handler has to be attached to
 * the report control before it updates anything; BeginPrinting does this, or else the first update
 * does.
 */
#include "reports/analysis/RecipeAnalysisSections.h"

#include "reports/framework/DocumentReportHandler.h"
#include "settings/Preferences.h"

#include <map>

namespace {

std::map<int, SRecipeAnalysisSectionMaker>& Makers()
{
    // Created on first use, so a maker can be registered even while other static objects are still
    // being initialized.
    static std::map<int, SRecipeAnalysisSectionMaker> makers;
    return makers;
}

const char* SectionTitle(int sectionId)
{
    return sectionId == kRecipeMultiColumnSection ? "Multi-Column" : "Single Nutrient";
}

} // namespace

SRecipeAnalysisSectionMaker SetRecipeAnalysisSectionMaker(int sectionId, SRecipeAnalysisSectionMaker maker)
{
    // Returns the maker that was registered before, or an empty one, so a caller can put it back
    // later. Passing a maker without makeParts just removes the entry.
    SRecipeAnalysisSectionMaker previous;
    auto found = Makers().find(sectionId);
    if (found != Makers().end()) {
        previous = std::move(found->second);
        Makers().erase(found);
    }
    if (maker.makeParts)
        Makers()[sectionId] = std::move(maker);
    return previous;
}

CReportSection* CreateRecipeAnalysisSection(CDocumentReportHandler* handler, int sectionId)
{
    if (sectionId != kRecipeMultiColumnSection && sectionId != kRecipeSingleNutrientSection)
        return nullptr;
    auto found = Makers().find(sectionId);
    if (found == Makers().end())
        return nullptr;
    // makeParts needs no test here, because SetRecipeAnalysisSectionMaker stores a maker only when
    // it has one.
    SRecipeAnalysisSectionParts parts = found->second.makeParts();
    // Parts without a handler are refused, since the section's methods call the handler without
    // testing it.
    if (!parts.handler)
        return nullptr;
    return new CRecipeAnalysisReportSection(handler, sectionId, std::move(parts));
}

CReportControl* CreateRecipeAnalysisSectionControl(int sectionId)
{
    auto found = Makers().find(sectionId);
    // Unlike makeParts, makeControl is optional in a registered maker.
    if (found == Makers().end() || !found->second.makeControl)
        return nullptr;
    return found->second.makeControl();
}

CRecipeAnalysisReportSection::CRecipeAnalysisReportSection(CDocumentReportHandler* handler, int id,
                                                           SRecipeAnalysisSectionParts parts)
    : CReportControlSection(handler, id, SectionTitle(id), 0, true, true), m_parts(std::move(parts))
{
}

bool CRecipeAnalysisReportSection::IsSelected(int)
{
    return ReportPreferences().GetSelectedReportSectionIds(2).HasKey(GetId());
}

void CRecipeAnalysisReportSection::SetupReportControl()
{
    CReportControlSection::SetupReportControl();
    if (CReportControl* control = GetReportControl()) {
        control->GetReportHeader()->SetAutoColumnSizing(true);
        control->ShowHeader(true);
    }
}

void CRecipeAnalysisReportSection::AttachDocument()
{
    CDocumentReportHandler* report = GetDocumentReportHandler();
    // Attaches once, and only when both the report and the control exist; otherwise m_attached
    // stays false and the next update tries again.
    if (m_attached || report == nullptr || GetReportControl() == nullptr)
        return;
    m_parts.handler->Attach(GetReportControl(), report->GetDocument(), nullptr);
    m_attached = true;
}

void CRecipeAnalysisReportSection::BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth,
                                                 QWidget* view)
{
    if (GetReportControl() != nullptr) {
        // Attaches whatever m_attached says, because printing brings its own document and view.
        // Setting the flag afterwards keeps AttachDocument from attaching again with a null view
        // during later updates.
        m_parts.handler->Attach(GetReportControl(), document, view);
        m_attached = true;
    }
    // Runs after the attachment and before the base class begins printing, so the hook meets an
    // attached handler when there is a control.
    if (m_parts.beginPrinting)
        m_parts.beginPrinting(*this);
    CReportControlSection::BeginPrinting(dc, document, pageWidth, view);
}

void CRecipeAnalysisReportSection::UpdateColumns()
{
    // Covers updates that come before any printing; after the first attachment this does nothing.
    AttachDocument();
    if (CReportControl* control = GetReportControl())
        m_parts.handler->UpdateColumns(control);
}

void CRecipeAnalysisReportSection::UpdateRecords()
{
    AttachDocument();
    if (CReportControl* control = GetReportControl())
        m_parts.handler->UpdateRecords(control);
}

std::string CRecipeAnalysisReportSection::GetExportText(int)
{
    // Columns are separated by tabs; parts without an export function give empty text.
    return m_parts.exportText ? m_parts.exportText('\t') : std::string();
}

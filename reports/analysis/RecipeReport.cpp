/*
 * Supplies the recipe window's view, the handler that makes its report sections and controls, and
 * the statement reports printed or exported from a recipe the caller passes. An id goes to the
 * handler first, and what it doesn't know goes on to the content sections or the base class. The
 * statement reports work by lending: the document's own recipe takes on the caller's contents, the
 * sections run on it, and the kept contents are copied back. The view also feeds the form and
 * panes of its frame, which may not exist yet, so each use of them is checked for null.
 */
#include "reports/analysis/RecipeReport.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Frames.h"
#include "printing/ReportSectionCatalogue.h"
#include "reports/analysis/LabelDisplaySection.h"
#include "reports/analysis/RecipeReportWindow.h"
#include "reports/analysis/RecipeSections.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/graphs/GraphReportSections.h"
#include "reports/graphs/SingleNutrientReport.h"
#include "reports/lists/IngredientsByPercentWeightReport.h"
#include "reports/lists/MultiColumnReport.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "settings/ReportInfoLists.h"

#include <QFontMetrics>

#include <algorithm>
#include <functional>

// InstallRecipeReport registers the view by its runtime class, so the view has to stay
// constructible without arguments.
KORVANA_IMPLEMENT_DYNCREATE(CRecipeReportView, CRecipeItemsReportView)

// ---------------------------------------------------------------- handler

CReportSection* CRecipeReportHandler::CreateSection(int sectionId)
{
    // Ids 50 to 56 share one factory, which gets the id to tell them apart. Any id not listed is
    // offered to the content sections first; a null from there means "not mine" and passes it to
    // the items report. For 47 and 48 the same class is made, and the flag picks plain or
    // label-rounded.
    switch (sectionId) {
    case kRecipeMultiColumnSection:
        return new CRecipeMultiColumnReportSection(this);
    case kRecipeNutrientsMultiColumnSection:
        return new CRecipeNutrientsMultiColumnReportSection(this);
    case kRecipeIngredientsByPercentWeightSection:
        return new CRecipeIngredientsByPercentWeightReportSection(this);
    case kRecipeLabelDisplaySection:
        return new CRecipeLabelDisplayReportSection(this);
    case kRecipeSpreadsheetSection:
        return new CRecipeSpreadsheetReportSection(this, false);
    case kRecipeLabelRoundedSpreadsheetSection:
        return new CRecipeSpreadsheetReportSection(this, true);
    case 50: // single nutrient
    case 51: // bar graph
    case 52: // calories-and-fats pie chart
    case 53: // calories-and-fats bar graph
    case 54: // source of total calories
    case 55: // source of calories from fat
    case 56: // MyPlate
        return CreateRecipeGraphReportSection(sectionId, this);
    default:
        if (CReportSection* section = CreateRecipeContentSection(this, sectionId))
            return section;
        return CRecipeItemsReportHandler::CreateSection(sectionId);
    }
}

CReportControl* CRecipeReportHandler::CreateReportControl(int sectionId)
{
    // Only the sections that need a control of their own kind are picked out here; the rest get
    // whatever the items report makes. A section that expects a special control needs its id in
    // this list as well as in CreateSection.
    if (sectionId == kRecipeFoodlistSection || sectionId == kRecipeItemsSection)
        return new CRecipeReportControl(nullptr);
    if (sectionId == kRecipeSpreadsheetSection || sectionId == kRecipeLabelRoundedSpreadsheetSection)
        return new CSpreadsheetReportControl;
    if (sectionId == graphs::kRecipeSingleNutrientSection)
        return new CSingleNutrientReportControl(nullptr);
    return CRecipeItemsReportHandler::CreateReportControl(sectionId);
}

// ---------------------------------------------------------------- spreadsheet section

CRecipeSpreadsheetReportSection::CRecipeSpreadsheetReportSection(CDocumentReportHandler* handler,
                                                                 bool labelRounded)
    : CSpreadsheetReportSection(
          handler, labelRounded ? kRecipeLabelRoundedSpreadsheetSection : kRecipeSpreadsheetSection,
          labelRounded ? "Spreadsheet (Label Rounded)" : "Spreadsheet"),
      m_spreadsheet(labelRounded)
{
}

void FitColumnsToTexts(CXTPReportControl& control)
{
    // The printed page has no header to drag: each column gets the width of
    // its caption (bold) and of its widest cell, nested rows indented.
    constexpr int kPadding = 12;
    // Width added per nesting level, in the first column only. With a caption 40 wide and a cell
    // 30 wide at depth 1, the caption asks for 40 + 2 * 12 = 64 and the cell for 30 + 12 + 16 =
    // 58, so the column needs 64.
    constexpr int kIndent = 16;
    QFont captionFont = control.GetPaintManager()->GetCaptionFont();
    captionFont.setBold(true);
    const QFontMetrics captions(captionFont);
    const QFontMetrics cells(control.GetPaintManager()->GetTextFont());
    CXTPReportColumns* columns = control.GetColumns();
    for (int c = 0; c < columns->GetCount(); ++c) {
        CXTPReportColumn* column = columns->GetAt(c);
        int width = captions.horizontalAdvance(column->GetCaption()) + 2 * kPadding;
        // A std::function rather than a plain lambda, because it calls itself for child records.
        // It captures width, c and itself by reference, so it must not outlive this pass of the
        // loop.
        std::function<void(CXTPReportRecords*, int)> measure = [&](CXTPReportRecords* records, int depth) {
            for (int r = 0; r < records->GetCount(); ++r) {
                CXTPReportRecord* record = records->GetAt(r);
                // A record may hold fewer items than there are columns. Its missing cell is
                // skipped, yet its children are still measured.
                if (c < record->GetItemCount()) {
                    const int indent = c == 0 ? depth * kIndent : 0;
                    width = std::max(width, cells.horizontalAdvance(record->GetItem(c)->GetCaption(nullptr)) +
                                                kPadding + indent);
                }
                measure(record->GetChilds(), depth + 1);
            }
        };
        measure(control.GetRecords(), 0);
        // Columns are widened but not narrowed, so a wider setting survives.
        if (width > column->GetWidth())
            column->SetWidth(width);
    }
}

// ---------------------------------------------------------------- view

CRecipeReportView::CRecipeReportView() : CRecipeItemsReportView(std::make_unique<CRecipeReportHandler>())
{
    BeginMessageMap();
    // The export runs only when CatchUpForOutput answers true; otherwise the command ends without
    // output.
    OnCommand(ID_EXPORT_ANALYSIS, [this] {
        if (CatchUpForOutput("Export"))
            ExportAnalysisCommand();
    });
    OnUpdateCommandUI(ID_EXPORT_ANALYSIS, [](mfc::CCmdUI* ui) { ui->Enable(true); });
}

void CRecipeReportView::ExportAnalysisCommand()
{
    auto* document = dynamic_cast<CRecipeDoc*>(GetDocument());
    ExportAnalysis(document != nullptr ? document->GetBaseFood() : nullptr);
}

void CRecipeReportView::OnInitialUpdate()
{
    // The base class goes first, and ShowPanes follows because the panes read the recipe through
    // the view's document. In a frame of another class the view simply has no panes.
    CRecipeItemsReportView::OnInitialUpdate();
    if (auto* frame = dynamic_cast<CRecipeReportChildFrame*>(GetParentFrame()))
        frame->ShowPanes(this);
}

void CRecipeReportView::OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject)
{
    // Losses first, so that everything shown is current.
    auto* document = dynamic_cast<CRecipeDoc*>(GetDocument());
    if (auto* recipe = document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr)
        recipe->CalculateYieldLosses();
    CRecipeItemsReportView::OnUpdate(sender, hint, hintObject);
    // The form is null until the frame has filled its pane, and updates can arrive before that.
    // The notes are refreshed by UpdateDockingPanes below, not here.
    if (m_form != nullptr)
        m_form->UpdateRecipeInfo();
    if (auto* frame = dynamic_cast<CRecipeReportChildFrame*>(GetParentFrame()))
        frame->UpdateDockingPanes();
}

void CRecipeReportView::OnActivateView(bool activate, mfc::CView* activateView, mfc::CView* deactiveView)
{
    CRecipeItemsReportView::OnActivateView(activate, activateView, deactiveView);
    // Each time the window comes forward, the first time too: the next food
    // name typed goes into Search For, and what was typed there before stays.
    if (activate && m_form != nullptr)
        m_form->FocusSearch();
}

bool CRecipeReportView::PrintPreview()
{
    // With no section selected there is nothing to preview: false is answered even if the user
    // picks sections in the sheet, so the preview has to be asked for again.
    if (GetPrintSectionIds(2).GetCount() == 0) {
        CRecipeItemsReportView::PrintPreview();
        if (CUlvoApp* app = GetUlvoApp())
            app->RunPreferencesSheet(1);
        return false;
    }
    return CRecipeItemsReportView::PrintPreview();
}

std::string CRecipeReportView::GetSearchText()
{
    return m_form != nullptr ? m_form->GetSearchText() : std::string();
}

QWidget* CRecipeReportView::GetFormView()
{
    return m_form;
}

void CRecipeReportView::WithRecipe(const CRecipe& recipe, const std::function<void()>& work)
{
    // The contents are exchanged inside the document's own recipe object, so sections that reach
    // the recipe through the document see the lent values without being attached anew. Without a
    // recipe or a clone the work isn't run at all, and the callers return their starting value:
    // false or an empty text.
    auto* document = dynamic_cast<CRecipeDoc*>(GetDocument());
    auto* own = document != nullptr ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr;
    if (own == nullptr)
        return;
    std::unique_ptr<CBaseFoodInterface> kept = own->Clone();
    if (!kept)
        return;
    own->CopyFrom(recipe);
    work();
    own->CopyFrom(*kept);
}

CReportSection* CRecipeReportView::StatementSection(int id)
{
    CDocumentReportHandler* handler = GetDocumentReportHandler();
    // A section already in the list is reused, so asking twice for an id doesn't make a second
    // one. The result can still be null, and callers check for it.
    CReportSection* section = handler->GetSectionList().FindSection(id);
    if (section == nullptr)
        section = handler->GetSectionList().CreateSectionControls(id, *handler, this);
    return section;
}

bool CRecipeReportView::PrintStatementSections(const CLongVector& ids, bool toPdf)
{
    auto* preferences = dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences());
    if (preferences == nullptr)
        return false;
    // The print dialog rewrites the print selection: it comes back afterwards.
    CReportSectionEntryList saved(2);
    GetReportInfoList(*preferences, 1, saved);
    // Null unless the items section is among the ids. An allergen run passes one other id, so both
    // steps on the items section are skipped.
    auto* items = ids.HasKey(kRecipeItemsSection)
                      ? dynamic_cast<CRecipeItemsReportSection*>(StatementSection(kRecipeItemsSection))
                      : nullptr;
    if (items != nullptr)
        items->SetColumnKeys(RecipeItemsSectionColumnKeys());
    // GetSelectedSectionIds hands out this member, so filling it narrows the run to these ids. It
    // is emptied again after printing, or later runs would keep the narrowed list.
    m_printedSectionIds.Assign(ids);
    CReportPrintOptions& options = GetDocumentReportHandler()->GetPrintOptions();
    options.SetPreviewAllowed(false);
    const bool printed = toPdf ? PrintReportToPDF() : PrintReport();
    options.SetPreviewAllowed(true);
    m_printedSectionIds.RemoveAll();
    if (items != nullptr)
        items->ClearPrepared();
    SetReportInfoList(*preferences, 2, 1, saved);
    return printed;
}

bool CRecipeReportView::PrintAllergenStatementReport(const CRecipe& recipe, bool toPdf)
{
    bool printed = false;
    CLongVector ids;
    ids.Add(kRecipeAllergenStatementSection);
    // The lambda runs before WithRecipe returns, so capturing the locals by reference is sound;
    // printed stays false if the work isn't run.
    WithRecipe(recipe, [&] { printed = PrintStatementSections(ids, toPdf); });
    return printed;
}

std::string CRecipeReportView::GetAllergenStatementReportText(const CRecipe& recipe)
{
    std::string text;
    WithRecipe(recipe, [&] {
        if (CReportSection* section = StatementSection(kRecipeAllergenStatementSection))
            text = section->GetExportText(9);
    });
    return text;
}

bool CRecipeReportView::PrintIngredientStatementReport(const CRecipe& recipe, bool toPdf)
{
    bool printed = false;
    CLongVector ids;
    ids.Add(kRecipeItemsSection);
    ids.Add(kRecipeIngredientsByPercentWeightSection);
    ids.Add(kRecipeIngredientStatementSection);
    WithRecipe(recipe, [&] { printed = PrintStatementSections(ids, toPdf); });
    return printed;
}

std::string CRecipeReportView::GetIngredientStatementReportText(const CRecipe& recipe)
{
    const CPreferences& preferences = ReportPreferences();
    // The ids are gathered in the order the text will have: items, ingredients by weight,
    // statement. With the first and third preferences set, the text is the items followed directly
    // by the statement.
    std::vector<int> ids;
    if (preferences.IncludeIngredientStmtRecipeItems != 0)
        ids.push_back(kRecipeItemsSection);
    if (preferences.IncludeIngredientStmtIngredientsByWgt != 0)
        ids.push_back(kRecipeIngredientsByPercentWeightSection);
    if (preferences.IncludeIngredientStmtIngredientStmt != 0)
        ids.push_back(kRecipeIngredientStatementSection);
    std::string text;
    WithRecipe(recipe, [&] {
        for (const int id : ids) {
            CReportSection* section = StatementSection(id);
            if (section == nullptr)
                continue;
            // Null for the other two sections, so the column keys are set, and cleared again, for
            // the items section alone.
            auto* items = dynamic_cast<CRecipeItemsReportSection*>(section);
            if (items != nullptr)
                items->SetColumnKeys(RecipeItemsSectionColumnKeys());
            // A section may be left from an earlier run with other contents. Refreshing it here,
            // after the column keys are set and while the recipe is still lent, makes the export
            // read the right data.
            section->Refresh(kUpdateColumnsHint);
            text += section->GetExportText(9);
            if (items != nullptr)
                items->ClearPrepared();
        }
    });
    return text;
}

void InstallRecipeReport(CUlvoApp& application)
{
    // View and frame are registered for the same item kind, 2, and belong together: the view looks
    // for this frame class to show its panes.
    application.SetItemViewClass(2, KORVANA_RUNTIME_CLASS(CRecipeReportView));
    application.SetItemFrameClass(2, KORVANA_RUNTIME_CLASS(CRecipeReportChildFrame));
}

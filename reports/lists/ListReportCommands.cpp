/*
 * Ties the recipe's multi-column report command to its window. The command finds the active recipe
 * document and passes it to OpenOrActivateView with a template kept here, and the same lookup
 * decides whether the menu item is enabled.
 */
#include "reports/lists/ListReportCommands.h"

#include "app/ActiveRecipeDocument.h"
#include "app/ItemDocuments.h"
#include "app/ReportViewCommands.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "platform/mfc/Frames.h"
#include "reports/lists/MultiColumnReport.h"
#include "reports/lists/MultiColumnReportWindow.h"
#include "resources/resource.h"

namespace {

// Adds report windows to recipe documents already open, so it is not one of
// the application's templates.
mfc::CDocTemplate& RecipeMultiColumnTemplate()
{
    // Static, so the template is built once, on the first open, and reused for the windows opened
    // after it.
    static mfc::CMultiDocTemplate multiColumn(
        IDD_MULTICOLUMN_REPORT_FORM,
        "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
        KORVANA_RUNTIME_CLASS(CRecipeDoc), KORVANA_RUNTIME_CLASS(CMultiColumnReportChildFrame),
        KORVANA_RUNTIME_CLASS(CRecipeMultiColumnReportView));
    return multiColumn;
}

} // namespace

CListReportCommands::CListReportCommands()
{
    BeginMessageMap();
    OnCommand(ID_REPORT_RECIPE_MULTI_COLUMN, [] {
        // Looked up anew when the command runs, so without an active recipe the command does
        // nothing.
        if (CRecipeDoc* document = ActiveRecipeDocument())
            OpenRecipeMultiColumn(*document);
    });
    OnUpdateCommandUI(ID_REPORT_RECIPE_MULTI_COLUMN,
                      [](mfc::CCmdUI* ui) { ui->Enable(ActiveRecipeDocument() != nullptr); });
}

CRecipeMultiColumnReportView* CListReportCommands::OpenRecipeMultiColumn(CRecipeDoc& document)
{
    return OpenOrActivateView<CRecipeMultiColumnReportView>(document, RecipeMultiColumnTemplate());
}

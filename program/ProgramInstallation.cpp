// The program's composition: what the executable installs into the
// application object before it starts.

#include "program/ProgramInstallation.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/ShellToolsCommands.h"
#include "dbadmin/DatabaseAdminCommands.h"
#include "editors/CheckDataCommands.h"
#include "editors/FoodEditorSheets.h"
#include "exchangeui/ExchangeCommands.h"
#include "exchangeui/XMLImportInstructionsDlg.h"
#include "labeldialogs/LabelContentCommands.h"
#include "labeldialogs/StatementCommands.h"
#include "labelpage/PrinterPageMetrics.h"
#include "labelview/LabelViewCommands.h"
#include "preferencesui/PreferencesSheet.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/analysis/SpreadsheetWindows.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/graphs/GraphReportCommands.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/PersonReportView.h"
#include "reports/items/RecipeCardView.h"
#include "reports/items/RecommendationsReportView.h"
#include "reports/lists/ListReportCommands.h"
#include "reports/lists/SearchListColumns.h"
#include "searchui/SearchCommands.h"
#include "searchui/SelectGroupsDialog.h"
#include "settingsui/LabelSettingsCommands.h"

#include <memory>

// The command targets go over as unique_ptr, so the application owns them and this function keeps
// no pointer to them. Most other calls give one library a function of another, so that, for
// example, a report can open an editor. A second call on the same object would hand over a second
// set of targets.
void InstallProgram(CKorvanaApp& application)
{
    application.AddCommandTarget(std::make_unique<CDatabaseAdminCommands>());
    application.AddCommandTarget(std::make_unique<CStatementCommands>());
    // The source is set for the class, not for the target added above, so it holds for whatever
    // asks the class for the active recipe.
    CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
    application.AddCommandTarget(std::make_unique<CLabelContentCommands>());
    application.AddCommandTarget(std::make_unique<CSearchCommands>());
    application.AddCommandTarget(std::make_unique<CExchangeCommands>());
    application.AddCommandTarget(std::make_unique<CCheckDataCommands>());
    application.AddCommandTarget(std::make_unique<CShellToolsCommands>());
    application.AddCommandTarget(std::make_unique<CLabelSettingsCommands>());
    // Of the targets added here, this one alone is built with the application itself; the
    // application owns it, so the reference must not be used after the application has gone.
    application.AddCommandTarget(std::make_unique<CPreferencesCommands>(application));
    application.AddCommandTarget(std::make_unique<CGraphReportCommands>());
    application.AddCommandTarget(std::make_unique<CRecipeCardCommands>());
    application.AddCommandTarget(std::make_unique<CRecommendationsReportCommands>());
    application.AddCommandTarget(std::make_unique<CListReportCommands>());
    application.AddCommandTarget(std::make_unique<CSpreadsheetCommands>());
    application.SetLabelSettingsRunner(&CLabelSettingsCommands::ShowLabelSettings);
    InstallItemEditors(application);
    InstallLabelView(application);
    // Labels are measured on the application's printer, which Print Setup
    // changes; the open label views measure again when it did.
    application.SetPrinterChangedHandler([] { SetPrinterPageInfoSource(GetLabelPrinterPageInfo); });
    InstallRecipeReport(application);
    InstallSearchListColumns();
    InstallIngredientReport(application);
    // Edit Person of the person window: the person's edit sheet on a copy the
    // document takes over on OK.
    CPersonReportView::SetPersonEditor(
        [](CPersonDoc& document, QWidget*) { return EditItemInSheet(document, false); });
    CFoodlistDocumentReportHandler::SetItemPreviewer(&PreviewItemInSheet);
    // A report printed from this dialog gets its profile from the recipe's comparison page.
    // InstallAdditionalReports below gives the application the same function as its profile
    // selector, so a change of page has to be made in both places.
    CPrintReportDialog::InstallProfileSelector(&EditRecipeComparison);
    InstallAdditionalReports(application);
    // The export's "Select..." is the group choice of the search windows.
    CExportUserItemsDlg::InstallGroupChooser([](QWidget* parent, int typeBits, CLongVector& groups) {
        // The list serves both ways: the groups chosen so far go into the dialog, and the new
        // choice comes back in the same variable.
        CSelectGroupsDialog dialog(typeBits, groups, parent);
        // Anything but OK leaves before the assignment below, and false tells the export that no
        // new choice was made.
        if (dialog.DoModal() != mfc::IDOK)
            return false;
        // The choice replaces the whole list and is not added to it: 3 and 7 before, with only 7
        // selected at OK, leaves 7.
        groups = dialog.GetSelectedGroups();
        return true;
    });
}

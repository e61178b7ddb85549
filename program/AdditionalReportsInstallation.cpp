#include "program/AdditionalReportsInstallation.h"

#include "app/ItemDocuments.h"
#include "app/ReportCommandServices.h"
#include "app/ReportViewCommands.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Recipe.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/types/Codes.h"
#include "foundation/types/LongVector.h"
#include "printing/additional/AdditionalReportCommands.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <memory>

namespace {

bool ActiveReportDocument(CAdditionalReportCommands::ActiveDocument& active)
{
    CUlvoApp* app = GetUlvoApp();
    auto* document = dynamic_cast<CBaseFoodDocument*>(app != nullptr ? app->GetActiveDocument() : nullptr);
    if (document == nullptr || document->GetBaseFood() == nullptr)
        return false;
    active.document = document;
    active.documentType = document->GetDocumentType();
    active.recipe =
        active.documentType == ulvo::kDataRecipe ? dynamic_cast<CRecipe*>(document->GetBaseFood()) : nullptr;
    if (active.recipe == nullptr)
        return false;
    active.connection = app->OpenDatabaseConnection(0);
    active.ownerId = active.connection != nullptr ? app->GetOwnerId(active.connection, true) : 0;
    active.preferences = app->GetPreferences();
    const CLongVector keys = app->GetNutrientsToView().GetNutrientKeys(false, nullptr);
    for (int i = 0; i < keys.GetCount(); ++i)
        active.nutrientKeys.push_back(keys.GetAt(i));
    // The single-nutrient report shows the nutrient its window shows.
    const bool byCategory = active.preferences != nullptr && active.preferences->ShowNutrientCategories == 1;
    active.singleNutrientKey =
        FindSingleNutrientKey(document, app->GetNutrientsToView().GetNutrientKeys(byCategory, nullptr), -1);
    // The name alone: the report window adds the modified mark itself.
    active.title = document->GetItemName();
    active.parent = app->GetMainWidget();
    active.activeView = app->GetActiveView();
    active.selectProfile = [document] { return EditRecipeComparison(*document); };
    // The connection routine has put what failed into the reporter.
    active.tellNoConnection = [app] {
        app->GetErrorHandler().SetFailedAction("open the report");
        app->GetErrorHandler().DisplayError(1);
    };
    return true;
}

mfc::CView* HostReportView(mfc::CDocument* document, const std::function<bool(mfc::CView*)>& matches,
                           const std::function<mfc::CView*()>& make)
{
    CReportViewRequest request;
    request.document = document;
    request.placementKey = "CAdditionalReportView";
    request.matches = matches;
    request.make = make;
    request.resourceId = IDR_RECIPE_TEMPLATE;
    bool opened = false;
    return OpenOrActivateReportView(request, opened);
}

} // namespace

void InstallAdditionalReports(CUlvoApp& application)
{
    auto commands = std::make_unique<CAdditionalReportCommands>(ActiveReportDocument, HostReportView);
    // The main window finds the report of a command in the active document's
    // groups; the target (owned by the application) opens it.
    CAdditionalReportCommands* opener = commands.get();
    application.AddCommandTarget(std::move(commands));
    CUlvoMainFrame::SetAdditionalReportRunner(
        [opener](const std::string& path) { opener->OpenReport(path); });
    // The reports that need a profile let the user choose it on the recipe's
    // comparison page.
    application.SetProfileSelector(
        [](CBaseFoodDocument& document) { return EditRecipeComparison(document); });
}

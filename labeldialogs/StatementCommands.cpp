/*
 * Runs the ingredient and allergen statement dialogs on the recipe that the installed source
 * names. The same source is asked when the commands are enabled and again when one runs, so no
 * recipe is kept between the two. The services come from the application or from the caller of the
 * second constructor; in the first case Services() fetches the preferences anew at each call.
 */
#include "labeldialogs/StatementCommands.h"

#include "app/ItemDocuments.h"
#include "app/UlvoApp.h"
#include "foodmodel/Recipe.h"
#include "labeldialogs/AllergenDialog.h"
#include "labeldialogs/IngredientStatementDialog.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"

#include <string>
#include <utility>

namespace {

// Each function looks the application up when it is called, not when the services are built.
// Without an application they give an empty connection, no update and a permission of -1. The
// preferences are left for Services() to set.
CStatementServices ApplicationServices()
{
    CStatementServices services;
    services.openConnection = [] {
        CUlvoApp* app = GetUlvoApp();
        return app != nullptr ? app->OpenDatabaseConnection(0) : _ConnectionPtr();
    };
    services.statementsChanged = [] {
        if (CUlvoApp* current = GetUlvoApp())
            current->UpdateAllDocuments(0);
    };
    services.itemPermission = [](_ConnectionPtr connection, long itemKey) {
        CUlvoApp* app = GetUlvoApp();
        return app != nullptr ? app->GetItemPermission(std::move(connection), itemKey, std::string()) : -1;
    };
    return services;
}

} // namespace

CStatementCommands::CStatementCommands() : CStatementCommands(ApplicationServices())
{
    m_applicationSettings = true;
}

CStatementServices& CStatementCommands::Services()
{
    // The application makes its settings when it starts, after its targets.
    if (m_applicationSettings) {
        CUlvoApp* app = GetUlvoApp();
        m_services.preferences = app != nullptr ? app->GetPreferences() : nullptr;
    }
    return m_services;
}

CStatementCommands::CStatementCommands(CStatementServices services) : m_services(std::move(services))
{
    BeginMessageMap();
    OnCommand(ID_INGREDIENT_STATEMENT, [this] { Run(true); });
    OnCommand(ID_ALLERGEN_STATEMENT, [this] { Run(false); });
    const auto enable = [this](mfc::CCmdUI* ui) {
        // Asked at each update of the command's state, so a source should answer quickly and
        // change nothing.
        ui->Enable(Source() && Source()().recipe != nullptr && Services().preferences != nullptr);
    };
    OnUpdateCommandUI(ID_INGREDIENT_STATEMENT, enable);
    OnUpdateCommandUI(ID_ALLERGEN_STATEMENT, enable);
}

CStatementCommands::ActiveRecipeSource& CStatementCommands::Source()
{
    // One source shared by all instances, made on first use and empty until SetActiveRecipeSource
    // is called.
    static ActiveRecipeSource source;
    return source;
}

void CStatementCommands::SetActiveRecipeSource(ActiveRecipeSource source)
{
    Source() = std::move(source);
}

CActiveRecipe CStatementCommands::ActiveRecipe()
{
    return Source() ? Source()() : CActiveRecipe();
}

CActiveRecipe CStatementCommands::ActiveRecipeDocument()
{
    CActiveRecipe active;
    CUlvoApp* app = GetUlvoApp();
    mfc::CMDIFrameWnd* frame = app != nullptr ? app->GetMainWindow() : nullptr;
    auto* document = frame != nullptr ? dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument()) : nullptr;
    // A read-only document gives the same empty answer as no document; with this function as the
    // source, both commands are then disabled.
    if (document == nullptr || document->IsReadOnly())
        return active;
    active.recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    active.itemName = document->GetItemName();
    // The dialog ends before anything could close the document.
    active.modified = [document] {
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr);
    };
    active.parent = app->GetMainWidget();
    return active;
}

void CStatementCommands::Run(bool ingredientStatement)
{
    // Services() also refreshes the preferences inside m_services, which is handed to the dialogs
    // directly below, so this call has to come first.
    if (!Source() || Services().preferences == nullptr)
        return;
    CActiveRecipe active = Source()();
    if (active.recipe == nullptr)
        return;
    const bool changed =
        ingredientStatement
            ? RunIngredientStatement(*active.recipe, m_services, active.itemName, active.parent)
            : RunAllergenStatement(*active.recipe, m_services, active.itemName, active.parent);
    // The document is marked as modified only when the dialog reports a change, and a source may
    // leave the callback empty.
    if (changed && active.modified)
        active.modified();
}

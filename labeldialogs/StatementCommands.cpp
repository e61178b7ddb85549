#include "labeldialogs/StatementCommands.h"

#include "app/UlvoApp.h"
#include "labeldialogs/AllergenDialog.h"
#include "labeldialogs/IngredientStatementDialog.h"
#include "resources/resource.h"

namespace {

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
        ui->Enable(Source() && Source()().recipe != nullptr && Services().preferences != nullptr);
    };
    OnUpdateCommandUI(ID_INGREDIENT_STATEMENT, enable);
    OnUpdateCommandUI(ID_ALLERGEN_STATEMENT, enable);
}

CStatementCommands::ActiveRecipeSource& CStatementCommands::Source()
{
    static ActiveRecipeSource source;
    return source;
}

void CStatementCommands::SetActiveRecipeSource(ActiveRecipeSource source)
{
    Source() = std::move(source);
}

void CStatementCommands::Run(bool ingredientStatement)
{
    if (!Source() || Services().preferences == nullptr)
        return;
    CActiveRecipe active = Source()();
    if (active.recipe == nullptr)
        return;
    const bool changed =
        ingredientStatement
            ? RunIngredientStatement(*active.recipe, m_services, active.itemName, active.parent)
            : RunAllergenStatement(*active.recipe, m_services, active.itemName, active.parent);
    if (changed && active.modified)
        active.modified();
}

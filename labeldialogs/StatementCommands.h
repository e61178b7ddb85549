#pragma once
// The menu commands of the statement dialogs: "&Ingredient Statement..."
// and "&Allergen Statement..." of the active recipe document. The recipe
// document tells which recipe is active (and is told when a command changed
// it) through the source it installs; without an active recipe the commands
// are greyed.

#include "labeldialogs/StatementServices.h"
#include "platform/mfc/CmdTarget.h"

#include <functional>
#include <string>

class CRecipe;
class QWidget;

struct CActiveRecipe
{
    // Null when no recipe document is active.
    CRecipe* recipe = nullptr;
    // The document's item name, for the exported statement's title.
    std::string itemName;
    // Runs after a command changed the recipe: the document is modified and
    // its views updated.
    std::function<void()> modified;
    QWidget* parent = nullptr;
};

class CStatementCommands : public mfc::CCmdTarget
{
public:
    using ActiveRecipeSource = std::function<CActiveRecipe()>;

    // The application's connection and settings.
    CStatementCommands();
    explicit CStatementCommands(CStatementServices services);
    // The source the recipe document installs; an empty one: no active recipe.
    static void SetActiveRecipeSource(ActiveRecipeSource source);
    // The program's source: the recipe document the main window shows in
    // front, unless it is read-only.
    static CActiveRecipe ActiveRecipeDocument();
    // The active recipe as the installed source gives it; none without one.
    static CActiveRecipe ActiveRecipe();

private:
    void Run(bool ingredientStatement);
    static ActiveRecipeSource& Source();
    CStatementServices& Services();

    CStatementServices m_services;
    bool m_applicationSettings = false;
};

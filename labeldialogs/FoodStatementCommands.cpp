/*
 * Lets the user edit, select or clear the ingredient statement of a food. Each command first asks
 * MayRelinkFoodIngredientStatement, then changes the food in memory and, when the link flag is
 * set, has LinkFoodIngredientStatement store the statement's key with the food. Failures to
 * connect, load or save are reported in a message box over the given parent and end in false.
 */
#include "labeldialogs/FoodStatementCommands.h"

#include "foodmodel/BaseFood.h"
#include "foundation/persist/SecurityGroups.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/ISSelectDialog.h"
#include "platform/mfc/MessageBox.h"

namespace {

// The lowest permission level that allows a change; anything below it is refused.
constexpr long kFullAccess = 2;

} // namespace

bool MayRelinkFoodIngredientStatement(const CBaseFoodInterface& food, const CStatementServices& services,
                                      QWidget* parent)
{
    // Only a CBaseFood can store the link, so another implementation of the interface is refused
    // without a message.
    const auto* stored = dynamic_cast<const CBaseFood*>(&food);
    if (stored == nullptr)
        return false;
    // Tested before connecting, so a shipped item is refused even when there is no database.
    if (!stored->CanSaveUserData()) {
        mfc::AfxMessageBox("The ingredient statement of " + food.GetName() +
                               " cannot be changed: it is one of the shipped items, which every user shares.",
                           mfc::MB_OK | mfc::MB_ICONINFORMATION, parent);
        return false;
    }
    _ConnectionPtr connection = services.Connect();
    if (connection == nullptr) {
        mfc::AfxMessageBox("No database connection: the ingredient statement was not changed.", mfc::MB_OK,
                           parent);
        return false;
    }
    // Security off (also no settings stored) leaves every item open, as when
    // a document opens.
    bool enabled = false;
    long defaultLevel = 0;
    std::string error;
    CPersist::GetSecuritySettings(connection, enabled, defaultLevel, error);
    if (!enabled)
        return true;
    // Starts below every level that passes, so a value never filled in counts as no access.
    long permission = -1;
    error.clear();
    // A permission function in the services takes the place of the database question, but its
    // answer is held to the same limit.
    if (services.itemPermission) {
        permission = services.itemPermission(connection, food.GetKey());
    } else if (CPersist::GetItemPermission(connection, food.GetKey(), std::string(), permission, error) !=
               0) {
        // A question the database could not answer grants nothing.
        mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONERROR, parent);
        return false;
    }
    if (permission < kFullAccess) {
        mfc::AfxMessageBox("You do not have access to modify this item.", mfc::MB_OK | mfc::MB_ICONERROR,
                           parent);
        return false;
    }
    return true;
}

// Writes only the key of the statement to the food's record; -1 stands for no statement, as
// ClearFoodIngredientStatement passes it. The food in memory is not given the statement here, so
// callers set that themselves.
bool LinkFoodIngredientStatement(CBaseFoodInterface& food, long statementKey,
                                 const CStatementServices& services, QWidget* parent)
{
    auto* stored = dynamic_cast<CBaseFood*>(&food);
    if (stored == nullptr)
        return false;
    std::string error;
    _ConnectionPtr connection = services.Connect();
    if (connection == nullptr) {
        mfc::AfxMessageBox("No database connection: the ingredient statement was not linked.", mfc::MB_OK,
                           parent);
        return false;
    }
    if (stored->SaveIngredientStatementInfo(connection, statementKey, error) != 0) {
        mfc::AfxMessageBox("The ingredient statement was not linked to " + food.GetName() + ". " + error,
                           mfc::MB_OK | mfc::MB_ICONERROR, parent);
        return false;
    }
    return true;
}

// True means that the dialog was closed with OK and the statement was changed; a cancel, a refusal
// or an unchanged statement gives false.
bool EditFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                 QWidget* parent, IStatementKeyChooser* chooser, bool link)
{
    if (!MayRelinkFoodIngredientStatement(food, services, parent))
        return false;
    CISEditIngredient dialog(food.GetIngredientStatementInfo(), food.GetKey(), 0, services, parent, chooser);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    food.SetIngredientStatementInfo(dialog.GetStatement());
    // A statement that was not changed keeps its link as it was.
    if (!dialog.IsChanged())
        return false;
    // The key is read after the dialog has closed, so it is the one the edited statement ended up
    // with.
    if (link)
        LinkFoodIngredientStatement(food, dialog.GetStatement().GetKey(), services, parent);
    return true;
}

bool SelectFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                   QWidget* parent, bool link)
{
    if (!MayRelinkFoodIngredientStatement(food, services, parent))
        return false;
    CISSelectDialog dialog(CLongVector(), food.GetIngredientStatementKey(), services, parent);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    // The dialog yields only a key, so the statement is loaded in full before the food gets it. If
    // loading fails, the food keeps its old statement.
    CIngredientStatementInfo statement;
    statement.SetKey(dialog.GetChosenKey());
    std::string error;
    if (statement.LoadFromDB(services.Connect(), error) != 0) {
        mfc::AfxMessageBox(error, mfc::MB_OK, parent);
        return false;
    }
    food.SetIngredientStatementInfo(statement);
    // Without the link flag the change in memory is enough for success; with it the result is that
    // of the database write.
    return !link || LinkFoodIngredientStatement(food, statement.GetKey(), services, parent);
}

bool ClearFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                  QWidget* parent, bool link)
{
    if (!MayRelinkFoodIngredientStatement(food, services, parent))
        return false;
    // A reset statement replaces the old one in memory, and the key -1 below removes the stored
    // link to match.
    CIngredientStatementInfo none;
    none.Reset();
    food.SetIngredientStatementInfo(none);
    return !link || LinkFoodIngredientStatement(food, -1, services, parent);
}

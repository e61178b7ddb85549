#include "labeldialogs/FoodStatementCommands.h"

#include "foodmodel/BaseFood.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/ISSelectDialog.h"
#include "platform/mfc/MessageBox.h"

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
        mfc::AfxMessageBox(error, mfc::MB_OK, parent);
        return false;
    }
    return true;
}

bool EditFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                 QWidget* parent, IStatementKeyChooser* chooser)
{
    CISEditIngredient dialog(food.GetIngredientStatementInfo(), food.GetKey(), 0, services, parent, chooser);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    food.SetIngredientStatementInfo(dialog.GetStatement());
    // A statement that was not changed keeps its link as it was.
    if (!dialog.IsChanged())
        return false;
    LinkFoodIngredientStatement(food, dialog.GetStatement().GetKey(), services, parent);
    return true;
}

bool SelectFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                   QWidget* parent)
{
    CISSelectDialog dialog(CLongVector(), food.GetIngredientStatementKey(), services, parent);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    CIngredientStatementInfo statement;
    statement.SetKey(dialog.GetChosenKey());
    std::string error;
    if (statement.LoadFromDB(services.Connect(), error) != 0) {
        mfc::AfxMessageBox(error, mfc::MB_OK, parent);
        return false;
    }
    food.SetIngredientStatementInfo(statement);
    return LinkFoodIngredientStatement(food, statement.GetKey(), services, parent);
}

bool ClearFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                  QWidget* parent)
{
    CIngredientStatementInfo none;
    none.Reset();
    food.SetIngredientStatementInfo(none);
    return LinkFoodIngredientStatement(food, -1, services, parent);
}

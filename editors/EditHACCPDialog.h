#pragma once
// "Edit HACCP": the program-wide HACCP tree with the recipe's points ticked.
// OK gives the recipe the ticked points; Cancel changes nothing. The dialog
// works on the copy of the recipe its opener hands it; in preview the tree
// cannot be changed.

#include "app/UlvoDialog.h"

class CRecipe;
class CSelectHACCPTreeCtrl;

class CEditHACCPDialog : public CUlvoDialog
{
public:
    CEditHACCPDialog(CRecipe* recipe, bool preview, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    CSelectHACCPTreeCtrl* GetTree() const { return m_tree; }
    bool WasOkPressed() const { return m_okPressed; }

protected:
    void CreateControls() override;

private:
    CRecipe* m_recipe;
    bool m_preview;
    bool m_okPressed = false;
    CSelectHACCPTreeCtrl* m_tree = nullptr;
};

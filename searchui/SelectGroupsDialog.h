#pragma once
// The dialog in which the user ticks the item groups a search is limited to
// (or an export takes): the base-food group tree of the kinds' group types
// with check boxes. After OK the caller takes the ticked keys.

#include "app/GroupTreeCtrls.h"
#include "app/UlvoDialog.h"
#include "foundation/types/LongVector.h"

class CSelectGroupsDialog : public CUlvoDialog
{
public:
    // kindBits: 1 persons, 2 recipes, 4 ingredients.
    CSelectGroupsDialog(int kindBits, const CLongVector& checked, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    const CLongVector& GetSelectedGroups() const { return m_groups; }
    CSelectGroupsTreeCtrl* GetTree() const { return m_tree; }

protected:
    void CreateControls() override;

private:
    int m_kindBits;
    CLongVector m_groups;
    CSelectGroupsTreeCtrl* m_tree = nullptr;
};

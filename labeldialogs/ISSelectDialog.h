#pragma once
// "Select Ingredient Statement": the stored statements (all, or those of a
// key list), to choose one for a food or a recipe, to edit one in place, or
// to remove statements that no food uses. Edits and removals are written at
// once; Cancel does not undo them.

#include "app/UlvoDialog.h"

#include "foundation/types/LongVector.h"
#include "labeldialogs/StatementServices.h"
#include <QSize>

class QTreeWidget;
class QTreeWidgetItem;

class CISSelectDialog : public CUlvoResizeDialog
{
public:
    // An empty key list shows every stored statement; -1: no current key.
    CISSelectDialog(const CLongVector& keys, long currentKey, const CStatementServices& services,
                    QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    long GetChosenKey() const { return m_chosenKey; }

protected:
    void CreateControls() override;
    void hideEvent(QHideEvent* event) override;
    QSize m_templateSize;

private:
    void FillList();
    void OnEdit();
    void OnRemove();

    CLongVector m_keys;
    long m_chosenKey;
    const CStatementServices& m_services;
    QTreeWidget* m_list = nullptr;
};

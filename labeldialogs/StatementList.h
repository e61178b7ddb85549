#pragma once
// The list of stored ingredient statements that the select and duplicate
// dialogs show: one row per statement with its alternative names and texts
// (English, then French and Spanish as the settings show them), ordered by
// the English alternative name and then the English text, letter case aside.
// Each row keeps the statement's key.

#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/LongVector.h"
#include "labeldialogs/StatementServices.h"

#include <QTreeWidget>

// Columns: a quarter of the width for each name, three quarters for the
// text when only English is shown, else a quarter each.
void SetupStatementListColumns(QTreeWidget* list, const CStatementServices& services);
void AddStatementRow(int position, QTreeWidget* list, const CIngredientStatementInfo& statement,
                     const CStatementServices& services);
void ClearStatementList(QTreeWidget* list);
// The key of a row; -1 for none.
long StatementRowKey(const QTreeWidgetItem* row);
// Negative, 0 or positive as the first row sorts before, with or after the
// second.
int CompareStatementRows(const QTreeWidgetItem* first, const QTreeWidgetItem* second);
// Fills the list with the statements of the keys (keys that cannot be loaded
// are left out), or with every stored statement when the key list is empty,
// selecting the current key's row; then sorts it. False when every statement
// had to be loaded and could not be ("Could not load Ingredient Statement
// Table" has been shown).
bool FillStatementList(QTreeWidget* list, const CLongVector& keys, long currentKey,
                       const CStatementServices& services, QWidget* messageParent);

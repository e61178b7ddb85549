#pragma once
// The statement commands on one food (an ingredient of a recipe, or the
// ingredient being edited): edit its statement, choose a stored one, or
// clear it. With link set, the food's BaseFoodName row is linked to the
// resulting key at once and the food's copy is reloaded: the ingredients of
// a recipe are not saved with the recipe, so their link is the database's.
// Without it (the ingredient's own editor) only the food, the editor's
// working copy, changes; its save writes the link, and leaving without
// saving leaves the stored row as it was.

#include "labeldialogs/StatementServices.h"

#include <string>

class CBaseFoodInterface;
class IStatementKeyChooser;
class QWidget;

// Whether the user may change which statement the food's row links to: never
// for the maker's shipped items (every user shares them), and with security
// on only with full access to the item. Each command below asks first, before
// any dialog opens or any statement row is written; a refusal is told.
bool MayRelinkFoodIngredientStatement(const CBaseFoodInterface& food, const CStatementServices& services,
                                      QWidget* parent);
// The statement editor on a copy of the food's statement; after OK the food
// takes the saved statement and its link. True when the food changed.
bool EditFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                 QWidget* parent, IStatementKeyChooser* chooser = nullptr, bool link = true);
// "Select Ingredient Statement" over every stored statement, starting at the
// food's; after OK the food takes the chosen statement and its link.
bool SelectFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                   QWidget* parent, bool link = true);
// The food gets no statement (key -1) and its link is cleared.
bool ClearFoodIngredientStatement(CBaseFoodInterface& food, const CStatementServices& services,
                                  QWidget* parent, bool link = true);
// Links the food to the key and reloads its statement; false (the user told)
// when that failed. It writes whatever the caller asks: the caller has asked
// MayRelinkFoodIngredientStatement.
bool LinkFoodIngredientStatement(CBaseFoodInterface& food, long statementKey,
                                 const CStatementServices& services, QWidget* parent);

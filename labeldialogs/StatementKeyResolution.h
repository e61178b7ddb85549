#pragma once
// Before an edited ingredient statement of a food is saved, its key is
// settled with the user:
// - a stored statement (key above 0) that other foods use as well: the change
//   reaches all of them (the key stays), or only the edited food (key -1, so
//   that the save stores a new statement for it alone), or nothing is saved;
// - a statement not stored yet (key -1) that resembles stored ones (the same
//   English alternative name, or, without a name, the same first ten
//   characters of the English text): one of them is used instead (its key
//   and its stored texts replace the user's), or a new one is created, or
//   nothing is saved.
// The questions go to a chooser, so that the rule does not depend on how it
// asks: the program's chooser opens the shared and duplicate dialogs.

#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <string>

class IStatementKeyChooser
{
public:
    virtual ~IStatementKeyChooser() = default;
    // The other foods that use the statement: 1000 update all, 1001 update
    // only the edited food, anything else cancels.
    virtual int ChooseSharing(const CLongVector& foods) = 0;
    // The similar stored statements: 1000 use the one put in chosen, 1001
    // create a new one, anything else cancels.
    virtual int ChooseSimilar(const CLongVector& statements, long& chosen) = 0;
    virtual void ShowError(const std::string& text) = 0;
};

// 1 when the caller may save the statement (its key settled), 0 when the user
// cancelled or a lookup failed (the chooser has been told the error).
int ResolveIngredientStatementKey(_ConnectionPtr connection, long foodKey,
                                  CIngredientStatementInfo& statement, IStatementKeyChooser& chooser);

#pragma once
// Reading ingredient statements (table BaseFoodIngredientStatement, one row
// per statement key and language) and the foods that share one.

#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <map>
#include <string>

namespace CPersist {

// How many leading characters of a statement text the similar search compares.
constexpr std::size_t kSimilarStatementPrefix = 10;

// Resets the record and fills the languages of the key's rows (a language
// outside 1..3 sets English); the record takes the key only when rows exist.
// The error text is emptied first.
int LoadIngredientStatement(_ConnectionPtr connection, long key, CIngredientStatementInfo& statement,
                            std::string& error);
// Adds or updates the languages of every stored statement in the map; rows
// of languages outside 1..3 are skipped. The error text is emptied first.
int LoadAllIngredientStatements(_ConnectionPtr connection,
                                std::map<long, CIngredientStatementInfo>& statements, std::string& error);
// Adds to keys the statements of the language whose alternative name is
// like the given one (LIKE wildcards of the name apply, letter case does
// not), or, for an empty name, whose text begins with the first ten
// characters of the given text (compared literally, letter case aside).
int FindSimilarIngredientStatements(_ConnectionPtr connection, const std::string& altName,
                                    const std::string& text, long language, CLongVector& keys,
                                    std::string& error);
// Loads the first statement with exactly this alternative name and text;
// the record is unchanged when there is none.
int FindIngredientStatementByText(_ConnectionPtr connection, const std::string& altName,
                                  const std::string& text, CIngredientStatementInfo& statement,
                                  std::string& error);
// Loads the first stored statement that agrees with the wanted one in every
// language the wanted one gives (alternative name and text alike, white
// space at either end aside), a language it leaves empty taking whatever
// is stored; the record is unchanged when none agrees. A stored statement
// that differs in one language the wanted one gives is not the same
// statement: sharing it would lose that language's text.
int FindAgreeingIngredientStatement(_ConnectionPtr connection, const CIngredientStatementInfo& wanted,
                                    CIngredientStatementInfo& statement, std::string& error);
// Adds to foods the keys of the foods that use the statement.
int FindSharedIngredientStatement(_ConnectionPtr connection, long key, CLongVector& foods,
                                  std::string& error);
// Deletes the rows of a statement that a food let go of (cleared) when no
// food uses it any more; a statement still in use, or no key, is kept.
int DeleteIngredientStatementIfUnused(_ConnectionPtr connection, long key, std::string& error);

} // namespace CPersist

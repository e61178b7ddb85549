/*
 * Settles the key an edited ingredient statement is saved under, in two steps that
 * ResolveIngredientStatementKey runs in a fixed order. A stored statement is first checked for
 * other foods that use it; one that came in with key -1 is then compared with similar stored ones.
 * Both steps change the statement in place, and a 0 from either ends the process.
 */
#include "labeldialogs/StatementKeyResolution.h"

#include "foundation/persist/IngredientStatements.h"
#include "resources/resource.h"

namespace {

// 1 to go on, 0 to stop.
int ResolveStatementSharing(_ConnectionPtr connection, long foodKey, CIngredientStatementInfo& statement,
                            IStatementKeyChooser& chooser)
{
    if (statement.GetKey() <= 0)
        return 1;
    CLongVector foods;
    std::string error;
    if (CPersist::FindSharedIngredientStatement(connection, statement.GetKey(), foods, error) != 0) {
        chooser.ShowError(error);
        return 0;
    }
    // Repeated until nothing is removed, so the edited food never counts as another user of its
    // own statement, even if it is listed twice.
    while (foods.Remove(static_cast<int>(foodKey))) {
    }
    if (foods.GetCount() == 0)
        return 1;
    const int choice = chooser.ChooseSharing(foods);
    if (choice == IDR_IS_SECOND_CHOICE) {
        statement.SetKey(-1);
        return 1;
    }
    return choice == IDR_IS_FIRST_CHOICE ? 1 : 0;
}

int ResolveDuplicateIngredientStatement(_ConnectionPtr connection, long incomingKey,
                                        CIngredientStatementInfo& statement, IStatementKeyChooser& chooser)
{
    CLongVector similar;
    std::string error;
    const std::string name = statement.GetAltName(1);
    const std::string text = name.empty() ? statement.GetStatementText(1) : std::string();
    if (CPersist::FindSimilarIngredientStatements(connection, name, text, 1, similar, error) != 0) {
        chooser.ShowError(error);
        return 0;
    }
    while (similar.Remove(static_cast<int>(statement.GetKey()))) {
    }
    while (similar.Remove(static_cast<int>(incomingKey))) {
    }
    if (similar.GetCount() == 0)
        return 1;
    long chosen = -1;
    const int choice = chooser.ChooseSimilar(similar, chosen);
    if (choice == IDR_IS_SECOND_CHOICE) {
        statement.SetKey(-1);
        return 1;
    }
    // Choosing "use this one" without a key above 0 counts as a cancel, since chosen starts at -1.
    if (choice != IDR_IS_FIRST_CHOICE || chosen <= 0)
        return 0;
    CIngredientStatementInfo stored;
    stored.SetKey(chosen);
    // The user's statement is replaced only after the stored one has loaded under the requested
    // key.
    if (stored.LoadFromDB(connection, error) != 0 || stored.GetKey() != chosen) {
        chooser.ShowError(error.empty() ? "The chosen ingredient statement could not be loaded." : error);
        return 0;
    }
    statement = stored;
    return 1;
}

} // namespace

int ResolveIngredientStatementKey(_ConnectionPtr connection, long foodKey,
                                  CIngredientStatementInfo& statement, IStatementKeyChooser& chooser)
{
    // Read before the sharing step, which may set the key to -1. With key 12 split off for one
    // food, incomingKey stays 12 and the duplicate search is skipped.
    const long incomingKey = statement.GetKey();
    if (ResolveStatementSharing(connection, foodKey, statement, chooser) == 0)
        return 0;
    if (incomingKey == -1 &&
        ResolveDuplicateIngredientStatement(connection, incomingKey, statement, chooser) == 0)
        return 0;
    return 1;
}

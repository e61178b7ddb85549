#pragma once
// What the selection dialogs read from the program: the settings object (a
// default one when the program has installed none), the database connection,
// the security checks, and the choices the refinement dialogs remember for
// the rest of the program's run (never stored).

#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <string>

class CPreferences;

namespace searchui {

// The installed settings, or defaults.
CPreferences& Preferences();

// A connection of the program's database; null when none can be opened (the
// failure is left to the error reporter).
_ConnectionPtr OpenConnection();

// The access level the current user has on the item, after the database's
// security: 2 (full) when security is off. The application installs the
// check; without one every item is fully accessible.
using AccessLevelFunction = std::function<int(_ConnectionPtr connection, long itemKey)>;
void SetAccessLevelFunction(AccessLevelFunction function);
int GetItemAccessLevel(_ConnectionPtr connection, long itemKey);
// The logon name of the user of this workstation.
std::string GetLogonUserName();

// Remembered by the more-search and the nutrient-search dialogs.
struct RememberedSearch
{
    int moreSearchMode = 0;
    int moreSearchOr = 0;
    CLongVector moreSearchGroups;
    int moreSearchItemSearch = 0;
    int nutrientSearchOr = 0;
    CLongVector nutrientSearchGroups;
    std::string nutrientSearchCriteria;
    int nutrientSearchLimit = 1000;
};
RememberedSearch& Remembered();

} // namespace searchui

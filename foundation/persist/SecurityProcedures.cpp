// Procedures of the security routines: the permission of a user on an item.

#include "foundation/persist/DatabaseProcedures.h"
#include "platform/ado/Ado.h"

namespace CPersist {

void RegisterSecurityProcedures() {}

} // namespace CPersist

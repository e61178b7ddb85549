/*
 * Fills the procedure catalogue by running each subject group's registration in turn.
 */
#include "foundation/persist/DatabaseProcedures.h"

namespace CPersist {

void RegisterDatabaseProcedures()
{
    RegisterReferenceProcedures();
    RegisterItemProcedures();
    RegisterSecurityProcedures();
    RegisterBaseFoodProcedures();
}

} // namespace CPersist

#include "foundation/persist/DatabaseProcedures.h"

#include <mutex>

namespace CPersist {

void RegisterDatabaseProcedures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterReferenceProcedures();
        RegisterItemProcedures();
        RegisterSecurityProcedures();
        RegisterBaseFoodProcedures();
    });
}

} // namespace CPersist

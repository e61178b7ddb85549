// Procedures of the item routines: duplicate checks, record locks, item
// usage and owner ids.

#include "foundation/persist/DatabaseProcedures.h"
#include "platform/ado/Ado.h"

namespace CPersist {

void RegisterItemProcedures() {}

} // namespace CPersist

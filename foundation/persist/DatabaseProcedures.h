#pragma once
// The database's stored procedures, written in C++ for every backend and
// registered in the data-access stand-in's procedure catalogue. The program
// calls RegisterDatabaseProcedures once at start-up (tests do the same). A
// second call puts the same procedures in again, so one that follows a
// restored catalogue (a test putting back what it found) still finds them.

namespace CPersist {

void RegisterDatabaseProcedures();

// The groups of procedures, by subject; RegisterDatabaseProcedures calls them all.
void RegisterReferenceProcedures(); // trees, HACCP, activities, report tables, nutrient values
void RegisterItemProcedures();      // duplicate checks, locks, item usage, owners
void RegisterSecurityProcedures();  // item permissions
void RegisterBaseFoodProcedures();  // a base food's header row and its yields

} // namespace CPersist

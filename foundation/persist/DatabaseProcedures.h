#pragma once
// The database's stored procedures, written in C++ for every backend and
// registered in the data-access stand-in's procedure catalogue. The program
// calls RegisterDatabaseProcedures once at start-up (tests do the same); a
// second call changes nothing.

namespace CPersist {

void RegisterDatabaseProcedures();

// The groups of procedures, by subject; RegisterDatabaseProcedures calls them all.
void RegisterReferenceProcedures(); // trees, HACCP, activities, report tables, nutrient values
void RegisterItemProcedures();      // duplicate checks, locks, item usage, owners
void RegisterSecurityProcedures();  // item permissions
void RegisterBaseFoodProcedures();  // a base food's header row and its yields

} // namespace CPersist

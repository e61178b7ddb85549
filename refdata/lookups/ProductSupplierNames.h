#pragma once
// Products and suppliers by name: the key of a name in the program-wide
// lists, and, when asked for, a new record for a name the lists lack (saved
// to the database with a new key and added to the end of the list). The
// lists are what this program loaded and added since: a name that another
// program added to the database meanwhile is not found.

#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// True with the key of the first listed supplier whose name equals the name
// (letters A to Z regardless of case, every other character exactly), or of
// a new supplier when add is set; false, with key -1, when not found and not
// added or when the save failed.
bool FindOrAddSupplier(_ConnectionPtr connection, const std::string& name, long& key, bool add);
// The same for products.
bool FindOrAddProduct(_ConnectionPtr connection, const std::string& name, long& key, bool add);

} // namespace CPersist

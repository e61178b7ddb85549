#pragma once
// Whether another item already holds a name, key, person name, user code or
// common name. Results: 0 nothing in the way, 2 taken (or found), 1 the
// check failed (its text appended to the message or error text).

#include "foundation/types/DuplicateItemInfo.h"
#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// An item of that name (letter case aside) with the same supplier and
// product; -1 stands for none. On 2 the message becomes "<name> already
// exists" and the record, when given, describes the item.
int CheckDuplicateName(_ConnectionPtr connection, const std::string& name, long supplierKey, long productKey,
                       std::string& message, CDuplicateItemInfo* item = nullptr);
// An item with the key; on 2 the message names it as above.
int CheckDuplicateKey(_ConnectionPtr connection, long key, std::string& message,
                      CDuplicateItemInfo* item = nullptr);
// A person with both names (letter case aside; the names are compared as
// they are, never as patterns).
int CheckDuplicatePersonName(_ConnectionPtr connection, const std::string& firstName,
                             const std::string& lastName, std::string& error);
// 0 when no item, or only the item of that key, holds the code; 2 when
// another item (or any item, for key -1) does; 1 when several do, with no text.
// holder, when given, becomes the name of an item other than key's that holds
// it (the first by key), empty when none does.
int CheckDuplicateUserCode(_ConnectionPtr connection, long key, const std::string& userCode,
                           std::string& error, std::string* holder = nullptr);
// The key of the common name, compared exactly (letter case and accents
// count); 0 not found with the key untouched, 2 found, 1 several rows.
int FindCommonName(_ConnectionPtr connection, long& key, const std::string& commonName, std::string& error);

} // namespace CPersist

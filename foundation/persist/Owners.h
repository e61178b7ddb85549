#pragma once
// Owner ids: a person who works with the database is known by an owner id
// paired with the full login name in OwnerLookup; per-user rows are stored
// under that id (owner 0 holds the settings of the whole database).

#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// The longest full name OwnerLookup holds, in characters.
constexpr std::size_t kMaxOwnerFullNameLength = 100;

// The id of the full name; when it has none, 1 with "No owner id found for
// this name.", or with add the result of AddOwner. Two rows for the name
// give 1 and "Duplicate entries found.".
int GetOwnerIdByFullName(_ConnectionPtr connection, const std::string& fullName, long& ownerId, bool add,
                         std::string& error);
// The full name of the id; 1 with "No owner id found for this name." when
// there is none.
int GetOwnerFullNameById(_ConnectionPtr connection, std::string& fullName, long ownerId, std::string& error);
// Gives the full name an owner id through "sp_GetOwnerId" (the id it already
// has, or a new random one): ownerId holds the result. A name longer than
// 100 characters is refused with "Domain name + user name exceed maximum
// length (100)".
int AddOwner(_ConnectionPtr connection, const std::string& fullName, long& ownerId, std::string& error);

} // namespace CPersist

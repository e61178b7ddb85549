#pragma once
// The keyword index through which items are found by name. UKeywordInfo is
// the dictionary of distinct keywords; BaseFoodKeyword links an item to each
// keyword of its texts with a priority (lower numbers rank first). When an
// item is saved, the food model deletes the item's links and calls
// AddKeywords for its name (level 0) and for its supplier's and product's
// names (level 2).
//
// Texts are cut into parts at commas and each part into words at blanks,
// backslashes, hyphens, slashes and parentheses; a text of more than 1,023
// characters is not indexed. A word that is an abbreviation of
// UAbbreviationsBridge adds its full name as a further keyword of its part.
// Keywords and abbreviations compare ignoring case and trailing blanks.

#include "foundation/services/ProgressDisplay.h"
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

namespace vdk {

// Indexes the item text for the item. True when every link was added; false
// with the failure, and the connection's error list, appended to error.
// Links added before a failure stay. The item's existing links stay too.
bool AddKeywords(_ConnectionPtr connection, std::string text, long itemKey, int level, std::string& error);

// Reads the name of each row of table whose keyColumn equals supplementKey
// (a supplier or a product) into name and indexes it for the item from the
// given level. Table and column names are the program's own constants.
bool AddSupplementKeyword(_ConnectionPtr connection, long itemKey, long supplementKey, int level,
                          std::wstring table, std::wstring keyColumn, std::wstring nameColumn,
                          std::string& name, std::string& error);

// True, with fullName set, when the word is an abbreviation whose full name
// is not empty. When the word is an abbreviation with an empty full name,
// fullName becomes empty and the answer is false; otherwise fullName is left
// as it is. Data-access failures propagate.
bool ExpandAbbreviation(_ConnectionPtr connection, std::string word, std::string& fullName);

// The key of the keyword, added to the dictionary (with a new key) when it
// is not there. Data-access failures propagate.
long GetKeywordKey(_ConnectionPtr connection, std::string keyword);

// Empties both keyword tables and indexes every ingredient and recipe name
// (with its supplier's and product's names) again, in key order. The
// progress display (may be null) shows each item and may cancel: a
// cancelled rebuild returns false with error unchanged and keeps the links
// of the items finished so far; a failing item leaves none of its own links.
bool RebuildSearchTables(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);

} // namespace vdk

#pragma once
// The item path: the text through which a document window names the database
// item it shows (not a file). Its forms:
//   "2000000|1|2.rec"                      an item as built (key, yield key,
//                                          data type, the kind's extension)
//   "Apple Pie|2000000|1|2.rec"            as a document stores it, the item's
//                                          name in front
//   "/x/a.qvx|2000000|1|2 FROM DISK.rec"   an item read from an exchange file
//   any of them behind a folder            as the recent-file list hands it back
//   " NEW FROM DISK" before the extension  an item read from a file that is not
//                                          stored yet

#include "foundation/types/ItemKey.h"

#include <string>

namespace itempath {

// Bits of GetDiskDocumentFlags.
constexpr int kFromDisk = 1;
constexpr int kNewFromDisk = 2;

// The name with each of * \ / ? " < > | : replaced by a blank, so that it
// never adds a separator of its own to a path.
std::string MakeItemPathName(const std::string& name);

// The file and "|" when a file is given, the three numbers, " FROM DISK" when
// a file is given, then the extension unless the text already ends with it or
// the extension is empty.
std::string BuildDocumentPath(const CItemKey& key, const std::string& file, const std::string& extension);

// 0 for an empty path; otherwise, after cutting an extension of four
// characters, kFromDisk when the text ends in " FROM DISK" and kNewFromDisk as
// well when it ends in " NEW FROM DISK".
int GetDiskDocumentFlags(const std::string& path);

// The item key a path names: the last three "|"-separated numbers, read
// without the extension and the disk marks. False when the path names none
// (fewer than two separators, or the numbers do not make a valid key).
bool ReadItemKey(const std::string& path, CItemKey& key);

// The path a document stores for an item it opened: a path of exactly two
// separators gets the item's name (its "%", separators "|", "/" and "\" and
// line breaks written as %XX) and "|" in front; any other path stays as it is.
std::string StoredDocumentPath(const std::string& path, const std::string& itemName);

// The item name a stored path leads with, read back as it was given (the
// text before the first "|", after any folder in front).
std::string ItemNameOfPath(const std::string& path);

// The exchange file of a disk path: the text before its first "|" when the
// path carries disk flags; otherwise the path itself.
std::string DiskFileOfPath(const std::string& path);

// Whether two stored paths name the same document: the same item key (and,
// for an item read from a file, the same file), whatever name leads them;
// paths that name no key compared whole, case ignored.
bool SameDocumentPath(const std::string& a, const std::string& b);

} // namespace itempath

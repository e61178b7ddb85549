#pragma once
// Listing a folder's entries, as the system's file search gives them, without
// touching the process's current folder.

#include <string>
#include <vector>

namespace win {

struct FoundEntry
{
    std::string name; // the entry's name in the folder
    std::string path; // the folder joined with the name
    bool isFolder = false;
};

// The entries of the folder ("." and ".." never appear), in the order the file
// system gives them; false when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FoundEntry>& entries);

} // namespace win

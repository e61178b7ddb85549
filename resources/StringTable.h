#pragma once
// The program's string table: user-visible texts looked up by their numeric id.

#include <string>

// The text of a string-table id, or the empty text when the table has no such id.
std::string LoadResourceString(int id);

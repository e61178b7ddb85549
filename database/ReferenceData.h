#pragma once
// Loads the reference-data files into a database that holds the schema.
//
// refdata/manifest.txt names the tables in load order (a table after the
// tables its rows refer to). Each table's rows are in refdata/<table>.csv:
// the header row names the table's columns, and a column "Source" says where
// each row's values come from and is not loaded. Every text is converted to
// the column's declared type:
//   SMALLINT, INTEGER   whole numbers (in the range of 16 or 32 bits)
//   FLOAT               decimal numbers, '.' as the decimal point
//   BOOLEAN             TRUE or FALSE (also 1 or 0)
//   TIMESTAMP           YYYY-MM-DD, optionally followed by HH:MM or HH:MM:SS (UTC)
//   TEXT, VARCHAR(n)    the text as written
// An empty field is NULL; an empty field in quotes ("") is an empty text.
// Columns the database numbers itself (AUTOKEY) cannot be given.

#include "database/CsvReader.h"
#include "database/SchemaCatalogue.h"
#include "platform/ado/Ado.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvana::db {

using Progress = std::function<void(const std::string& step)>;

struct LoadedTable
{
    std::string table;
    long rows = 0;
};

// The table names of a manifest, in order (comments and blank lines left out).
std::vector<std::string> ReadManifest(const std::filesystem::path& manifest);

// The value of one field for a column. Throws std::runtime_error when the
// text is not a value of the column's type.
ado::Variant ValueForColumn(const SchemaColumn& column, const CsvField& field);

// Loads every file of the manifest in refdataDir. Throws std::runtime_error
// (naming the file and line) or ado::ComError; the caller's transaction
// undoes what was loaded.
std::vector<LoadedTable> LoadReferenceData(const _ConnectionPtr& connection, const SchemaCatalogue& schema,
                                           const std::filesystem::path& refdataDir, const Progress& progress);

// Loads one table's file (<table>.csv in refdataDir). Throws as LoadReferenceData does.
LoadedTable LoadReferenceTable(const _ConnectionPtr& connection, const SchemaCatalogue& schema,
                               const std::filesystem::path& refdataDir, const std::string& tableName);

// Reads a whole file as text; throws std::runtime_error when it cannot.
std::string ReadTextFile(const std::filesystem::path& path);

} // namespace korvana::db

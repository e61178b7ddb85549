#pragma once
// Building a new Korvana database: the schema, the shipped reference data
// and the maker's foods, all or nothing. The program calls EnsureDefaultDatabase
// at start-up; tools/korvana-db calls CreateDatabase.

#include "database/ReferenceData.h"
#include "platform/ado/Ado.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace korvana::db {

using Provider = ado::Provider;

class BuildError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The folder that holds schema.sql, refdata/ and usda-sr28/: $KORVANA_DATABASE_DIR when
// set, otherwise found from where the running program is: share/korvana/database
// beside an installed program's bin folder, or the database folder of the build
// tree it was built in (which holds a copy of the data).
std::filesystem::path DataDirectory();

// Whether a text given for a database is a connection string: it starts with
// its Provider key ("Provider=SQLite;Data Source=..."). Anything else is a
// file path, whatever ';' or '=' it holds.
bool IsConnectionString(const std::string& text);

// About how much disk a new SQLite database takes while it is built (at its
// largest, with its write-ahead log), in bytes, from the size of the data it
// is built from; 0 when the data cannot be found.
std::uintmax_t EstimateBuildSpace(const std::filesystem::path& dataDirectory = DataDirectory());

// Removes the temporary files of the SQLite build in progress, if any. Safe
// in a signal handler.
void RemoveUnfinishedBuild() noexcept;
// The shell command that drops the PostgreSQL database the connection
// string names ("dropdb --host=... --force NAME"): what a create that ended
// before it was done tells its user to run. Empty when the text names none.
std::string DropDatabaseCommand(const std::string& connectionString);
// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary files of a
// build in progress before the process ends of the signal. For programs that
// build databases (korvana-db, the first start of the program).
void InstallInterruptCleanup();

// $XDG_DATA_HOME/Korvana/Korvana.db, or ~/.local/share/Korvana/Korvana.db
// when XDG_DATA_HOME is not set (or not an absolute path).
std::string DefaultDatabasePath();

// Fills an open database that holds no tables yet: the schema, the reference
// data, then the further build steps, inside one transaction on the
// connection (nested in the caller's, if any). On failure everything is
// rolled back and BuildError is thrown with the reason.
void BuildDatabase(const _ConnectionPtr& connection, const Progress& progress = {},
                   const std::filesystem::path& dataDirectory = DataDirectory());

// Creates a new database and builds it.
//   SQLite: connectionOrPath is the database file (or a connection string
//   naming it). An existing file is never touched; the database is built in
//   a temporary file beside it that is renamed only when complete.
//   PostgreSQL: connectionOrPath is a connection string whose Database is the
//   new database's name; the database is created on the server (through its
//   "postgres" database) and dropped again when the build fails.
// Returns false with a message in error (replacing its content) on failure.
bool CreateDatabase(const std::string& connectionOrPath, Provider provider, const Progress& progress,
                    std::string& error, const std::filesystem::path& dataDirectory = DataDirectory());

// Creates the default SQLite database (DefaultDatabasePath) and its folder
// when the file does not exist yet; does nothing when it does. created tells
// which happened.
bool EnsureDefaultDatabase(const Progress& progress, bool& created, std::string& error);

} // namespace korvana::db

#pragma once
// Why a database file cannot be used, said once, in words that name it: a
// file that is missing, empty, not a database, cut off or read-only is found
// before anything opens it (opening would turn an empty file into a database,
// write into a read-only one, or leave a write-ahead log and its index beside
// a damaged one), and a database whose version record cannot be read is told
// apart as foreign or damaged. The program and the command-line tools look at
// a file with the same checks and refuse it in the same words.

#include <string>

// The sentence that says why the SQLite database file cannot be used, naming
// it; empty when nothing speaks against opening it. Reads the file only.
// forWriting: a read-only file, or one in a read-only folder, is refused too.
std::string DescribeUnusableDatabaseFile(const std::string& path, bool forWriting = true);

// The sentence for a database whose version record could not be read, from
// the data-access error the read gave (empty when the table is empty).
// `database` is how the user knows the database (its file or its name on a
// server).
std::string DescribeUnreadableVersion(const std::string& database, const std::string& error);

// Reads the structure version of a SQLite database file without changing the
// file in any way. False with the sentence that says why when the version
// cannot be read (a foreign or damaged database).
bool ReadDatabaseFileVersion(const std::string& path, std::string& version, std::string& problem);

// SQLite's quick check of every page of the file, read without changing it:
// a file whose header is sound but whose pages inside are not would otherwise
// open without a word and be written to. Empty when the pages are sound, or
// when a write-ahead log beside the file holds pages the file alone does not
// (the check then waits for the connection, which reads both); else the
// sentence that names the file and what the check found.
std::string CheckDatabaseFilePages(const std::string& path);
// What the same check found, in SQLite's words, each finding once ("; "
// between them); empty when it found nothing.
std::string FindDamagedDatabasePages(const std::string& path);

// The sentence that tells the user the database file is damaged, found at
// the start or while the program worked with it (working: then it also says
// that nothing more is written to it). An empty reason is left out (the
// program shows it under Details).
std::string DescribeDamagedDatabaseFile(const std::string& path, const std::string& reason, bool working);

// The checks of the file and of its pages in turn: the sentence of the first
// that refuses the file; empty when it may be opened.
std::string DescribeRefusedDatabaseFile(const std::string& path, bool forWriting = true);
// The same for the database a connection string names: its file when it is
// an SQLite one; empty for a server's database.
std::string DescribeRefusedDatabase(const std::string& connectionString, bool forWriting = true);

// The sentence for a connection to a database server that failed, from the
// server's error text; empty when the text says nothing the user can act on.
std::string DescribeServerConnectionFailure(const std::string& server, const std::string& error);

// The time a wait on the server was allowed, as a sentence says it: "the 20
// seconds allowed (CommandTimeout in the settings)". Where the settings'
// value was refused (NoteRefusedCommandTimeout), the same seconds are said as
// the default taken in its place, so that a user who wrote CommandTimeout=abc
// is not told that 20 seconds were asked for.
std::string DescribeTimeAllowed(long seconds);
void NoteRefusedCommandTimeout(const std::string& written);
// Whether the server's error text says it refused the login (a wrong user
// name or password), which asking the login again can mend.
bool IsLoginRefused(const std::string& error);
// Whether the server answered and turned the connection away (a refused
// login, a login that is not a user of the database, a database it does not
// hold), rather than being out of reach.
bool IsRefusedByServer(const std::string& error);

// Whether start-up accepts the structure version: from "9.4.0" up to, not
// including, "9.5.0", as VersionTextToNumber reads them (each bound only
// when it is checked).
bool IsDatabaseVersionSupported(const std::string& version, const std::string& minimum,
                                const std::string& maximum, bool checkMinimum = true,
                                bool checkMaximum = true);
// The bounds start-up checks the structure version against ("9.4.0", and
// "9.5.0" not included), from the string table.
std::string GetMinimumDatabaseVersionText();
std::string GetMaximumDatabaseVersionText();
// The message of "Incorrect Database Version" for a database of the
// structure version: this program's version and the database's.
std::string DescribeIncorrectDatabaseVersion(const std::string& version);

// From now on the sentences above tell the user to name another database on
// the command line rather than to set one in the settings: for the
// command-line tools, which read no settings.
void AdviseForCommandLine();

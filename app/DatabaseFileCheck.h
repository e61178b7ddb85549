#pragma once
// Why a database cannot be used, said once, in words that name it: a database
// file that is missing, empty, not a database, cut off or read-only is found
// before anything opens it (opening would turn an empty file into a database
// or write into a read-only one), and a database whose version record cannot
// be read is told apart as foreign or damaged.

#include "platform/ado/Ado.h"

#include <string>

// The sentence that says why the SQLite database file cannot be used, naming
// it; empty when nothing speaks against opening it. Reads the file only.
std::string DescribeUnusableDatabaseFile(const std::string& path);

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

// The sentence that tells the user the database file is damaged, found at
// the start or while the program worked with it (working: then it also says
// that nothing more is written to it).
std::string DescribeDamagedDatabaseFile(const std::string& path, const std::string& reason, bool working);

// The sentence for a database whose version record could not be read, from
// the data-access error the read gave (empty when the table is empty).
// `database` is how the user knows the database (its file or its name on a
// server).
std::string DescribeUnreadableVersion(const std::string& database, const std::string& error);

// The sentence for a connection to a database server that failed, from the
// server's error text; empty when the text says nothing the user can act on.
std::string DescribeServerConnectionFailure(const std::string& server, const std::string& error);

// On a database server: the sentence that says which rights the session's
// login lacks of those the program needs on the database (reading its
// tables, changing them), naming the login and the database; empty when it
// has them all, on SQLite, or when the tables are not there to ask about
// (the version check says so). `database` is how the user knows it.
std::string DescribeMissingRights(const _ConnectionPtr& connection, const std::string& database);

// Whether the server's error text says it refused the login (a wrong user
// name or password), which asking the login again can mend.
bool IsLoginRefused(const std::string& error);
// Whether the server answered and turned the connection away (a refused
// login, a login that is not a user of the database, a database it does not
// hold), rather than being out of reach.
bool IsRefusedByServer(const std::string& error);

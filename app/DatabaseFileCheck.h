#pragma once
// Why a database cannot be used, said once, in words that name it: the
// checks of a database file (database/DatabaseFileCheck.h, which the
// command-line tools share), and what a database server's refusal means.

#include "database/DatabaseFileCheck.h"
#include "platform/ado/Ado.h"

#include <string>

// On a database server: the sentence that says which rights the session's
// login lacks of those the program needs on the database (reading its
// tables, changing them), naming the login and the database; empty when it
// has them all, on SQLite, or when the tables are not there to ask about
// (the version check says so). `database` is how the user knows it.
std::string DescribeMissingRights(const _ConnectionPtr& connection, const std::string& database);

// The sentence for a default database the first start could not make: where,
// and why (a read-only folder, a full disk) with what to do; `error` is the
// builder's own text.
std::string DescribeDefaultDatabaseNotCreated(const std::string& path, const std::string& error);

#pragma once
// How the command-line tools open the database they are given: with the
// program's own checks, made before anything can write to it. A file the
// program refuses (missing, damaged, read-only for a writing tool, another
// program's database) is refused in the program's words and left byte for
// byte; a database of another structure version is not written to; a tool
// that only reads opens a file read-only, leaving nothing beside it; a
// server that cannot be reached or refuses the login is said in the
// program's sentences, the server's own words on a line after them.

#include "platform/ado/Ado.h"

#include <string>

namespace korvana::db {

enum class DatabaseUse
{
    Reading, // export, render: nothing is written
    Writing, // import: items are written
};

struct OpenedDatabase
{
    _ConnectionPtr connection; // null when refused
    // Why the database cannot be used (empty when it is open): the program's
    // sentence, then what to do at a command line.
    std::string problem;
    // Said before the work when the database is used all the same (a
    // database of another structure version, read only).
    std::string note;
};

// Checks and opens the database the connection string names. `tool` names
// the tool and its command in the advice ("korvana-db import").
OpenedDatabase OpenToolDatabase(const std::string& connectionString, DatabaseUse use,
                                const std::string& tool);

// A connection string given on a command line, read as the program reads
// its connection files: a part the syntax does not allow, a key the program
// does not read and a password (it would stand in the list of processes and
// the shell's history) are refused, the problem saying which.
struct WrittenConnection
{
    ado::Provider provider = ado::Provider::Unsupported;
    std::string unsupported; // why the provider cannot be opened, when it cannot
    std::string problem;     // why the text is refused (the provider's words included); empty when it is read
};
WrittenConnection ReadWrittenConnectionString(const std::string& text);

// Every failure of a tool's work on its database, said once, in the
// program's words: what failed (`what`, "the recipe 3051103 could not be
// loaded"), why when the connection or the disk tells (the server was lost;
// the disk is full or a file-size limit reached) with what to do, and on a
// line after it the database's own words from the failure text, without the
// data layers' wrapping. A report the model made of the same failure on its
// way out (the error handler's) is not said a second time.
std::string DescribeToolFailure(const _ConnectionPtr& connection, const std::string& what,
                                const std::string& failure);

// The wait limits the tools and the program run with: a statement or a
// connection attempt gives up after the CommandTimeout of the settings file
// (as the program's searches do; a connection attempt after 2 seconds at
// least), 20 seconds when the file sets none or one out of its range. Returns
// what was wrong with the file's value, in a sentence naming its line, or
// empty.
std::string ApplyToolWaitLimits();

} // namespace korvana::db

#include <functional>

namespace korvana::db {

// What every tool sets up before its command: a write past a file-size limit
// failing as on a full disk (not ending the tool), the database drivers'
// warnings kept off the terminal, the advice of refusals given for a command
// line, and the wait limits.
void PrepareTool();

// Runs one command of a tool under one guard, as the program runs its
// commands: whatever it throws is said once, in the program's words, on the
// error stream ("tool: ..."), and ends as failureStatus; never an abort.
// target: the database the command works on, as the message names it
// ("file \"/x/k.db\"", "\"kordata\" on the server \"host:5432\""), when known.
// A request to end from the system (ToolEndSignals.h) ends it with 128 and
// the signal's number, in one line of what the command did not finish.
int RunToolCommand(const char* tool, const std::string& command, int failureStatus,
                   const std::function<int()>& run, const std::string& target = std::string());

} // namespace korvana::db

#pragma once
// The database's own words inside a failure text the data layers built up on
// the way out: each layer adds its function's name ("dax SelectFromTable : ",
// "vdk::LoadPrimaryAllergenGroup"), its catch-all ("Unknown error", "The
// operation failed for an unspecified reason."), the connection's error
// list ("ADO Errors: 1", a result number) and an empty "()". A user reads
// the program's sentence for what failed and, on a line after it, only what
// the database said, once.

#include <string>

// What the database or its driver said in the text, each distinct sentence
// once, joined by "; "; empty when the text holds nothing but the layers'
// wrapping (a failure whose reason the layers did not keep).
std::string DatabaseWordsIn(const std::string& failure);

// Whether the database's words say that a write waited on what another
// holds until its limit: a row another session keeps locked on a server
// (the statement's timeout ran out while it locked the row or deleted it, or
// it would not wait for it), or the database file another program writes to.
enum class HeldBy
{
    Nobody,
    Session,
    Program
};
HeldBy WhoHeldTheWrite(const std::string& text);

#pragma once
// What the statement dialogs need from the program: a database connection
// when they read or write statements, and the user's settings (languages
// shown, upper case, export target). The program fills it from the
// application object; tests fill it with a throw-away database.

#include "platform/ado/Ado.h"

#include <functional>
#include <string>
#include <vector>

class CPreferences;

struct CStatementServices
{
    // A connection, or null when none can be had.
    std::function<_ConnectionPtr()> openConnection;
    // Borrowed; never null while a dialog runs.
    CPreferences* preferences = nullptr;
    // Runs after a statement shared by several foods was saved, so that open
    // documents show it (the program updates every document's views).
    std::function<void()> statementsChanged;
    // The current user's level on a stored item (0 none, 1 read-only, 2 full
    // access; below 0 when the question failed, the user already told). The
    // program asks with the user's domain groups as well; left empty, the
    // database is asked for the connection's user alone.
    std::function<int(_ConnectionPtr, long)> itemPermission;

    _ConnectionPtr Connect() const { return openConnection ? openConnection() : nullptr; }
    bool ShowFrench() const;
    bool ShowSpanish() const;
};

// The languages of the tabs in order: English, then French and Spanish as the
// settings show them.
std::vector<long> StatementLanguages(const CStatementServices& services);
// The language of a tab caption, compared without regard to case; anything
// else is English.
long LanguageOfTabText(const std::string& text);

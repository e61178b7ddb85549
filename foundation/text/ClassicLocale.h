#pragma once
// Numbers that the program writes and reads as text (settings rows, exchange
// files, statement texts) always use the "C" conventions, whatever locale the
// user interface has set for the process.

#include <locale.h>

// The "C" locale object (created once).
locale_t ClassicLocale();

// Switches the calling thread to the "C" locale while it lives.
class CClassicLocaleScope
{
public:
    CClassicLocaleScope();
    ~CClassicLocaleScope();
    CClassicLocaleScope(const CClassicLocaleScope&) = delete;
    CClassicLocaleScope& operator=(const CClassicLocaleScope&) = delete;

private:
    locale_t m_previous;
};

// strtod in the "C" locale (same arguments and errno behaviour).
double ClassicStrtod(const char* text, char** end);

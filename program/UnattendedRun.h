#pragma once
// A start of the program with nobody at the screen (a scripted check, a start
// under test): every message, error report and dialog is written to the
// standard error stream, each message answered with the button that changes
// nothing (OK, No or Cancel) and each dialog cancelled, so that the run ends
// by itself, and what a user would have read is on record.

#include <string>

class CUnattendedRun
{
public:
    CUnattendedRun();
    ~CUnattendedRun();
    CUnattendedRun(const CUnattendedRun&) = delete;
    CUnattendedRun& operator=(const CUnattendedRun&) = delete;
};

// The text of the exception being handled: only inside a catch block.
std::string CurrentExceptionText();

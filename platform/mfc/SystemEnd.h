#pragma once
// The end the system asked for (a logout, a `kill`, the terminal gone): while
// the program ends for it, nobody is taken to be at the screen. Every message
// box, dialog and file dialog that would open is written to the standard
// error stream instead and answered with what changes nothing (OK, No or
// Cancel; a dialog cancelled), and documents close without asking about
// their changes. One state for all of them, so that no window's own close can
// stop the end with a question nobody is there to answer.

#include <string>

namespace mfc {

// Whether the program is ending for the system.
bool IsEndingForTheSystem();

// The end under way for the life of the object; when it goes (the program
// went on after all), the boxes are shown on the screen again.
class CSystemEnd
{
public:
    CSystemEnd();
    ~CSystemEnd();
    CSystemEnd(const CSystemEnd&) = delete;
    CSystemEnd& operator=(const CSystemEnd&) = delete;
};

// What a box or dialog would have shown, on the error stream: "[kind] text".
void WriteForTheSystemEnd(const char* kind, const std::string& text);

} // namespace mfc

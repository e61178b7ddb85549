#pragma once
// The parts of the dialog helpers that need no window: reading numbers typed
// into edit fields, the validation-message record, and the keys of messages the
// user can silence.

#include <string>

// A message a dialog shows when a field does not validate, and the field to put
// the focus on.
struct CValidationMessage
{
    int stringId = -1;  // string-table id of the message; -1 none
    std::string text;   // used instead of the id when not empty
    unsigned style = 0; // message box style (button set and icon)
    int controlId = -1; // control to focus; -1 none
};

// An empty text gives -1 and true; otherwise ParseNumber.
bool ParseNumberText(const std::string& text, double& value);
// ParseNumberText starting from the current value; on success the value is
// stored truncated to an integer; on failure the value is unchanged.
bool ParseIntegerText(const std::string& text, int& value);
// A decimal number or a fraction ("1/2", "1 1/2").
bool ParseQuantityText(const std::string& text, double& value);
// 255 when set, else 0.
unsigned char ByteMaskFromBool(bool flag);

// The key under which a message is silenced: its first line (the text up to the
// first line feed), or the whole text.
std::string GetStopShowMessageKey(const std::string& text);

#pragma once
// Edits that hold a limited number of characters, or a number of a range,
// say so: a character the limit or the rule refuses (typed or pasted)
// sounds the beep, and the edit's tooltip names the limit and what the edit
// takes. Installed once for the whole program.

#include <QString>

class QLineEdit;

namespace mfc {

// Watches every single-line edit of the program from now on.
void InstallTextLimitSignals();
// The tooltip an edit shows: its own, then the limit when it has one.
QString TextLimitToolTip(const QLineEdit* edit);
// The beep of a refused key; counted, so that a journey can tell it sounded.
void Beep();
int BeepsSoFar();

} // namespace mfc

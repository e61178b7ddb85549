#pragma once
// Alt and a letter is a mnemonic, never text: the rule for the whole program,
// and the radio buttons that caption the field beside them.

class QAbstractButton;
class QWidget;

namespace mfc {

// From now on an Alt+letter that no control answers to is not typed into the
// focused field, list or box (Alt+C put "c" into a quantity).
void InstallAltLetterRule();

// The button (a radio button in front of its number box) captions the field:
// its mnemonic chooses it and puts the keyboard in the field, its text
// selected, so that what is typed next is the field's.
void SetCaptionedField(QAbstractButton* caption, QWidget* field);
// The field a button captions; null when none.
QWidget* CaptionedField(const QAbstractButton* caption);

} // namespace mfc

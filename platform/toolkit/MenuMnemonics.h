#pragma once
// Mnemonics for menus whose entries come from data.

class QMenu;

namespace toolkit {

// Gives each visible entry of the menu that has no mnemonic a character of
// its text no other entry answers to: the first letter of a word first, then
// any other letter or digit, then any other sign. A menu filled from data
// (the reports, the files listed, the zoom steps) is chosen from with the
// keyboard as the fixed menus are. Entries that have one keep it.
void GiveFreeMnemonics(QMenu* menu);

} // namespace toolkit

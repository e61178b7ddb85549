#pragma once
// Mnemonics for menus whose entries come from data.

class QMenu;

namespace toolkit {

// Gives each visible entry of the menu that has no mnemonic a letter or
// digit of its text no other entry answers to, the first letter of a word
// where it can, moving the letters of other entries where that leaves one
// for every entry (the second "Configure..." of the Reports menu took its
// "."); only an entry no letter or digit is left for takes a sign of its
// text no other entry answers to. A menu filled from data
// (the reports, the files listed, the zoom steps) is chosen from with the
// keyboard as the fixed menus are. Entries that have one keep it.
void GiveFreeMnemonics(QMenu* menu);

} // namespace toolkit

#pragma once
// Mnemonics for menus whose entries come from data.

class QMenu;

namespace toolkit {

// Gives each visible entry of the menu that has no mnemonic a letter or
// digit of its text no other entry answers to, the first letter of a word
// where it can, moving the letters of earlier entries where that leaves one
// for every entry; an entry none is left for gets none (never a sign such as
// the "." of "Configure..."). A menu filled from data
// (the reports, the files listed, the zoom steps) is chosen from with the
// keyboard as the fixed menus are. Entries that have one keep it.
void GiveFreeMnemonics(QMenu* menu);

} // namespace toolkit

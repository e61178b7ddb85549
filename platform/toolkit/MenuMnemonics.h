#pragma once
// Mnemonics for menus whose entries come from data.

class QMenu;

namespace toolkit {

// Gives each visible entry of the menu that has no mnemonic a letter or
// digit of its text no other entry answers to, the first letter of a word
// where it can, moving the letters of other entries where that leaves one
// for every entry. An entry whose every letter and digit the others hold
// gets none: never a sign (the second "Configure..." of the Reports menu
// answered to "."). A menu filled from data (the reports, the files listed,
// the zoom steps) is chosen from with the keyboard as the fixed menus are.
// Entries that have one keep it: the fixed commands among data-filled ones
// bring their letters, and the data takes what is left.
void GiveFreeMnemonics(QMenu* menu);

} // namespace toolkit

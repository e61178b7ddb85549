#pragma once
// What a sentence of an allergen statement says in words, whoever wrote it:
// which of the thirteen allergen groups (401 Milk to 413 Gluten) it names in
// a language, and which language it is written in. A group is named by its
// label description in that language, by the usual other words for it and by
// the kinds the regulations let a statement name instead (a fish by its
// species, a tree nut by its nut, a gluten source by its cereal), in the
// singular or the plural, in any case, with or without accents.

#include <string>

// Whether the text names the allergen group in the language (1 English, 2
// French, 3 Spanish); the group's description in the shipped tree counts
// besides the words known here.
bool NamesAllergenGroup(const std::string& text, int groupKey, int language);

// The language (1 to 3) the text is written in when it is plainly another
// one than the given language: it holds words only that language uses for an
// allergen statement and none that the given one does. 0 otherwise, also
// for a text with no such words at all.
int OtherLanguageOfAllergenText(const std::string& text, int language);

#pragma once
// Whether a label option's nutrient rows name a nutrient.

class CLabelOption;

// The rows of the option's regulatory table are read in order up to its end
// row (the first with a negative key); true when one of them is the key's.
// Options of no table, or none at all, hold no key.
bool LabelOptionListHasKey(const CLabelOption* option, int key);

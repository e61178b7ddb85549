#pragma once
// Nutrient files (".nut"): the nutrients a report shows, one decimal nutrient
// key per line, in display order. A line "[n]" says that the first n keys
// form the selection's primary section; it is written only when that
// section is not empty. Blank lines and lines that hold no number are
// skipped: a blank line is not key 0 (calories).

#include <string>

class CNutrientSelection;

// Reads the file into the selection (cleared first; keys the nutrient table
// does not hold are skipped by the selection). 1 when the file was read, 0
// when it cannot be opened (the selection unchanged).
int ReadNutrientFile(CNutrientSelection& selection, const std::string& path);

// Writes the selection's keys, each only when the nutrient table holds it,
// after the bracket line of a non-empty primary section. Creates the file's
// folder when it is missing. 1 when written, 0 when the file cannot be made.
int WriteNutrientFile(const CNutrientSelection& selection, const std::string& path);

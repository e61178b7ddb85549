#pragma once
// Which country and label type a stored recipe's or label's options are of,
// read before the option object is made. The older wide LabelOption row wins
// when there is one; otherwise the option rows 513 (country) and 514 (label
// type) of the common rule set. Country 0 and label type 1 when nothing is
// stored.

#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// 0 on success. Never throws: a failure replaces the error text by its own
// text and the connection's error list and answers 1; more than one wide row
// answers 1 with " Unexpected row count in LoadLabelOptionRules ".
int LoadLabelOptionRules(_ConnectionPtr connection, long labelKey, int& country, int& labelType,
                         std::string& error);
// From the wide row: its CountryKey, and its StyleFormat translated (0-2 → 1,
// 3 → 6, 4 → 5, 5 → 7, 16-19 → 8-11). An unknown style answers 1 with
// " Unknown style in LoadLabelOptionRulesFat " and label type 1. Data-access errors leave as
// exceptions.
int LoadLabelOptionRulesFat(_ConnectionPtr connection, long labelKey, int& country, int& labelType,
                            std::string& error);
// From the option rows: answers 1 (without text) unless both 513 and 514 were
// found; the one found stays set. Data-access errors leave as exceptions.
int LoadLabelOptionRulesThin(_ConnectionPtr connection, long labelKey, int& country, int& labelType,
                             std::string& error);

} // namespace CPersist

#pragma once
// The settings with which an analysis is written as delimited text (the
// report data transfer and the analysis exports): one serving with the
// cooked yield and losses applied, the delimiter and text qualifier of their
// codes, and the user's number display.

#include "foodmodel/DelimitedTextOptions.h"

#include <memory>
#include <string>

class CLongVector;
class CPreferences;

// Delimiter and qualifier are the characters of their codes (a qualifier of
// none gives an empty text); decimals, the text of a missing value, the
// weight measure, the unit system, the decimal separator and the statements'
// upper-case settings come from the preferences. The key list is borrowed:
// it must outlive the settings. The common form is delimiter 0 (tab) and
// qualifier 6 (").
std::unique_ptr<CDelimitedTextOptions> CreateAnalysisExportSettings(const CPreferences& preferences,
                                                                    int delimiterCode, int qualifierCode,
                                                                    const CLongVector* keys,
                                                                    const std::string& furtherText1 = {},
                                                                    const std::string& furtherText2 = {});

#pragma once
// Reading the display rules from ULabelDisplayRule, ULabelDisplayOption and
// ULabelDisplayEnum into the label model's registry, and the start-up entry
// point that fills the program-wide registry. These live with the label model
// rather than with the other persistence routines because they build its
// objects.
//
// Each routine answers 0 for success and 1 for failure and never throws; on
// failure the error text is replaced by the failure's own text followed by the
// connection's error list. An option whose choices fail to load is left out
// (its rule set still loads); a rule set whose options fail to load is left
// out (the other sets still load). Rows are read in the order they were
// stored.

#include "foundation/types/KeyNameList.h"
#include "labelmodel/options/DisplayRules.h"
#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// Empties the registry and refills it with one rule set per ULabelDisplayRule
// row, each with its options. A row whose rule key names no rule set (not 0
// to 3) is skipped with a note in the error text.
int LoadLabelDisplayRules(_ConnectionPtr connection, CAllDisplayRules& registry, std::string& error,
                          CKeyNameList& applicationTexts);
// Empties the rule set's options and refills them from the ULabelDisplayOption
// rows of the rule key. A row whose data type is not 1 to 6 is skipped. Each
// option's extended description is the application text of its key (a key
// without text gains an entry of a single blank in the text list).
int LoadLabelDisplayOptions(_ConnectionPtr connection, int ruleKey, CLabelDisplayRules& rules,
                            std::string& error, CKeyNameList& applicationTexts);
// Empties the option's choices and refills them from the ULabelDisplayEnum rows
// of the option key.
int LoadLabelDisplayEnums(_ConnectionPtr connection, int optionKey, CLabelDisplayOptionEnum& option,
                          std::string& error);

} // namespace CPersist

namespace vdk {

// Fills the program-wide registry (GetAllDisplayRules) with the program-wide
// application texts as extended descriptions; the texts are loaded first
// (vdk::LoadApplicationTexts). True on success.
bool LoadDisplayRules(_ConnectionPtr connection, std::string& error);

} // namespace vdk

#pragma once
// Writes label objects' layout (position, size, visibility, frame, font)
// into the stored labels. Only labels the user may change are touched: the
// user's own labels (not the shipped ones), those the security groups give
// the user full access to, and none that another user or another copy of
// the program has open. Everything happens in one transaction: a failure or
// a cancel leaves every stored label as it was.

#include "platform/ado/Ado.h"

#include <functional>
#include <string>
#include <vector>

class CIProgressDisplay;
class CLabelPageLayout;

// Who applies, and what that user may change.
struct CStoredLabelScope
{
    // Locks under another name keep a label out.
    std::string userName;
    // The run of the program that applies (win::GetProgramRunId): a lock of
    // another run keeps a label out even under the same name, for another
    // copy of the program may have it open. Empty: the name alone decides.
    std::string session;
    // The user's permission on an item (2 full, 1 read only, 0 none, -1 not
    // found); empty when the database's security is off.
    std::function<int(long itemKey)> permission;
    // With a nutrition-facts entry among those applied, the panel's font size
    // that goes with it into each label's options; 0 for none.
    int panelFontSize = 0;
};

struct CStoredLabelApplyResult
{
    int changed = 0; // labels whose rows were written
    int skipped = 0; // labels the user may not change or another user has open
    bool cancelled = false;
    std::string error; // why nothing was written
};

// 0 written and committed; 1 failed, 2 cancelled (both rolled back).
int ApplyLayoutToStoredLabels(_ConnectionPtr connection, const std::vector<const CLabelPageLayout*>& entries,
                              const CStoredLabelScope& scope, CIProgressDisplay* progress,
                              CStoredLabelApplyResult& result);

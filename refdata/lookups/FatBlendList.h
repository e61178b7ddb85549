#pragma once
// The program-wide list of fat blends, loaded at start-up and again by the
// fat formulator (which sorts it), and kept in step with the blends the
// formulator saves and removes.

#include "platform/ado/Ado.h"
#include "refdata/records/FatBlend.h"

#include <string>

namespace vdk {

// Empties the list and reads every row of FatFormulatorItems into it
// (FatBlendType true gives type 1, false or NULL type 0). False on failure,
// with the failure's text, " LoadFatBlendList" and the connection's error list
// appended; the blends read before the failure stay.
bool LoadFatBlendList(_ConnectionPtr connection, std::string& error);

int GetFatBlendCount();
// A copy of the blend at a position; the default blend outside the list.
CFatBlend GetFatBlendAt(int position);
// A copy of the first blend of the key; the default blend when none.
CFatBlend GetFatBlend(long blendKey);
void AddFatBlend(CFatBlend blend);
// Removes the first blend of the key; false when there is none.
bool RemoveFatBlend(long blendKey);
// The list after the blend was saved: the blend of its key (if any) is
// removed and the given one appended at the end.
void SaveFatBlend(CFatBlend blend);
// By name, ascending, ignoring case ("C" locale folding).
void SortFatBlendList();
void ClearFatBlendList();

} // namespace vdk

#pragma once
// Accelerator tables: keys that become commands before the focused control
// sees them. Tables are registered under a resource id (a dialog's tables
// carry its template id) and looked up by it.

#include <QKeyCombination>

#include <vector>

class QKeyEvent;

namespace mfc {

struct CAccelerator
{
    QKeyCombination key;
    int command;
};

using CAcceleratorTable = std::vector<CAccelerator>;

// Registers (or replaces) the table of the id.
void RegisterAcceleratorTable(int id, CAcceleratorTable table);
void UnregisterAcceleratorTable(int id);
// The table of the id; null when none.
const CAcceleratorTable* LoadAccelerators(int id);
// The command of the key pressed; 0 when the table has none.
int TranslateAccelerator(const CAcceleratorTable& table, const QKeyEvent* event);

} // namespace mfc

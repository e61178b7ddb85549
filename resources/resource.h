#pragma once
// Named ids of the program's resources: string-table entries, dialogs and
// controls. The numbers are the ones peers and stored settings refer to.

// String table.
constexpr int IDS_OPEN_DATABASE_FAILED = 135;

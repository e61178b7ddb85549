#pragma once
// The shell's bitmap resources: the splash and About pictures, the two
// animation strips (20 frames of 40 x 40 pixels), the folder and check-box
// images of the check-box trees, the list drag cursors (hot spot top left). Registered once, on first use.

void RegisterShellBitmaps();

#pragma once
// A window's placement as the program stores it: flags, the record length, the
// minimised and maximised positions, the normal rectangle and the show command
// (1 normal, 2 minimised, 3 maximised). Reading a placement and putting it
// back gives the same window.

class QWidget;

namespace mfc {

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// The record length that placements carry (the size of the record the text
// form was made for).
constexpr int kWindowPlacementLength = 44;

struct WINDOWPLACEMENT
{
    int flags = 0;
    int length = kWindowPlacementLength;
    int showCmd = SW_SHOWNORMAL;
    int minX = -1;
    int minY = -1;
    int maxX = -1;
    int maxY = -1;
    // The normal (restored) rectangle in the coordinates of the window's
    // parent (the screen for top-level windows); right and bottom exclusive.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WINDOWPLACEMENT&) const = default;
};

// The window's placement; the normal rectangle is its frame when it is
// neither minimised nor maximised, else its remembered normal geometry.
WINDOWPLACEMENT GetWindowPlacement(const QWidget* window);
// Gives the window the normal rectangle and shows it as the show command says
// (hidden windows stay hidden for SW_HIDE). A top-level window's rectangle is
// moved inside the screen first.
bool SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& placement);

} // namespace mfc

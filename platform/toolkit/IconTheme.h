#pragma once
// The icons of the program's controls are freedesktop icon names looked up in
// one icon theme (Breeze, installed with the program's packages), so that a
// button shows the same picture on every desktop.

#include <QString>

namespace toolkit {

// The theme the program's icons come from.
inline constexpr const char* kIconThemeName = "breeze";

// Makes the icon theme the application's (and hicolor its fallback); start-up
// calls it before any window is built. False when the theme is not installed:
// named icons are then null and controls show their texts.
bool InstallIconTheme();

} // namespace toolkit

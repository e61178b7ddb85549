#pragma once
// Window placements between windows and the settings' stored form (eleven
// integers: flags, length, maximised x and y, minimised x and y, the normal
// rectangle, the show command).

#include "platform/mfc/WindowPlacement.h"
#include "settings/PreferenceFile.h"

class QWidget;

CWindowPlacement ToStoredPlacement(const mfc::WINDOWPLACEMENT& placement);
mfc::WINDOWPLACEMENT FromStoredPlacement(const CWindowPlacement& placement);
// The window's placement in its stored text form.
std::string GetPlacementText(const QWidget* window);
// Places the window from the stored text; false when the text does not hold
// all eleven numbers or the rectangle is reversed (the window stays as it was).
bool SetPlacementFromText(QWidget* window, const std::string& text);

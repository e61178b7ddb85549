#include "app/FramePlacement.h"

CWindowPlacement ToStoredPlacement(const mfc::WINDOWPLACEMENT& placement)
{
    CWindowPlacement stored;
    stored.flags = placement.flags;
    stored.length = placement.length;
    stored.maxX = placement.maxX;
    stored.maxY = placement.maxY;
    stored.minX = placement.minX;
    stored.minY = placement.minY;
    stored.normal = {placement.left, placement.top, placement.right, placement.bottom};
    stored.showCmd = placement.showCmd;
    return stored;
}

mfc::WINDOWPLACEMENT FromStoredPlacement(const CWindowPlacement& stored)
{
    mfc::WINDOWPLACEMENT placement;
    placement.flags = stored.flags;
    placement.length = stored.length;
    placement.maxX = stored.maxX;
    placement.maxY = stored.maxY;
    placement.minX = stored.minX;
    placement.minY = stored.minY;
    placement.left = stored.normal.left;
    placement.top = stored.normal.top;
    placement.right = stored.normal.right;
    placement.bottom = stored.normal.bottom;
    placement.showCmd = stored.showCmd;
    return placement;
}

std::string GetPlacementText(const QWidget* window)
{
    return PlacementToText(ToStoredPlacement(mfc::GetWindowPlacement(window)));
}

bool SetPlacementFromText(QWidget* window, const std::string& text)
{
    CWindowPlacement stored;
    if (!PlacementFromText(text, stored)) {
        return false;
    }
    return mfc::SetWindowPlacement(window, FromStoredPlacement(stored));
}

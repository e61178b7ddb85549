#pragma once
// A picture file for labels and report headers, measured in inches on a
// device: the device context is mapped at 1440 logical units per inch (the
// label page's units), so a picture's pixels convert to inches by the
// device's own resolution.

#include "app/Dib.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/WinTypes.h"

#include <string>

namespace gdi {
class CDC;
}

class CUlvoBitmap
{
public:
    // Logical units per inch of the prepared mapping.
    static constexpr int kUnitsPerInch = 1440;

    CUlvoBitmap() = default;
    virtual ~CUlvoBitmap() = default;
    CUlvoBitmap(const CUlvoBitmap&) = delete;
    CUlvoBitmap& operator=(const CUlvoBitmap&) = delete;

    // False (the old picture stays) when the file does not exist or cannot be
    // read; otherwise the old picture is released and the file's taken.
    bool LoadFromFile(const std::string& path);
    bool IsLoaded() const { return m_dib.IsLoaded(); }
    // The picture's size in pixels; (0, 0) without one.
    SIZE GetSize() const;
    // Draws the picture stretched into the rectangle (logical units of dc).
    bool Draw(gdi::CDC& dc, const RECT& rect);

    // Maps dc at 1440 logical units per inch (anisotropic; extents changed
    // only when different); answers the earlier extents for RestoreDC.
    struct SavedMapping
    {
        int mapMode = 0;
        SIZE windowExt{};
        SIZE viewportExt{};
    };
    SavedMapping PrepareDC(gdi::CDC& dc) const;
    void RestoreDC(gdi::CDC& dc, const SavedMapping& saved) const;

    // The picture's pixel size times the factors.
    SIZE GetScaledSize(gdi::CDC& dc, double xFactor, double yFactor) const;
    // The picture's size in logical units of the prepared mapping times the factors.
    SIZE GetScaledExtent(gdi::CDC& dc, double xFactor, double yFactor) const;
    // A device point in inches: to logical units of the prepared mapping,
    // divided by the units per inch.
    void DeviceToInches(gdi::CDC& dc, int x, int y, double& inchesX, double& inchesY) const;
    // The picture's pixel size in inches on the device.
    void GetSizeInInches(gdi::CDC& dc, double& width, double& height) const;

    const CDib& GetDib() const { return m_dib; }

private:
    CDib m_dib;
    gdi::CBitmap m_bitmap;
};

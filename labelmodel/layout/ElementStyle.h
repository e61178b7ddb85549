#pragma once
// The style every layout element copies at construction: its text, font,
// fixed size and position. A plain record, copied by value.

#include "platform/win/WinTypes.h"

#include <array>
#include <cstdint>
#include <string>

// A position in layout units.
struct CElementPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const CElementPoint&) const = default;
};

// A font in the layout of a logical font (60 bytes): the height is used as
// the point size, then the weight and the face name.
struct CElementFontRecord
{
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, 32> faceName{};

    // The face name up to its first NUL.
    std::string GetFaceName() const;
    // At most 31 characters are kept, so the name always ends in a NUL.
    void SetFaceName(const std::string& name);
    bool operator==(const CElementFontRecord&) const = default;
};
static_assert(sizeof(CElementFontRecord) == 60, "the font record keeps the logical font's layout");

// Text format flags of the text-drawing routine that the generators pass.
enum EElementTextFormat : std::uint32_t
{
    kTextFormatLeft = 0x00,
    kTextFormatCenter = 0x01,
    kTextFormatRight = 0x02,
    kTextFormatVerticalCenter = 0x04,
    kTextFormatBottom = 0x08,
    kTextFormatSingleLine = 0x20,
};

class CElementStyle
{
public:
    CElementStyle() = default;

    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }

    void SetFixedSize(std::int32_t width, std::int32_t height)
    {
        m_fixedWidth = width;
        m_fixedHeight = height;
    }
    std::int32_t GetFixedWidth() const { return m_fixedWidth; }
    std::int32_t GetFixedHeight() const { return m_fixedHeight; }

    void SetStretch(bool stretch) { m_stretch = stretch; }
    bool GetStretch() const { return m_stretch; }
    void SetLineFlag(bool line) { m_line = line; }
    bool GetLineFlag() const { return m_line; }

    void SetPlacementCode(std::int32_t code) { m_placementCode = code; }
    std::int32_t GetPlacementCode() const { return m_placementCode; }

    void SetOffset(std::int32_t x, std::int32_t y) { m_offset = {x, y}; }
    CElementPoint GetOffset() const { return m_offset; }
    void SetNudge(std::int32_t x, std::int32_t y) { m_nudge = {x, y}; }
    CElementPoint GetNudge() const { return m_nudge; }
    SIZE GetInflate() const { return m_inflate; }
    void SetInflate(std::int32_t cx, std::int32_t cy)
    {
        m_inflate.cx = cx;
        m_inflate.cy = cy;
    }

    // Sets the record and marks the style as drawn with it.
    void SetFontRecord(const CElementFontRecord& record)
    {
        m_fontRecord = record;
        m_hasFontRecord = true;
    }
    void GetFontRecord(CElementFontRecord& record) const { record = m_fontRecord; }
    bool HasFontRecord() const { return m_hasFontRecord; }

    // What an element draws with: the font record's face, size and weight when
    // one is set, otherwise "Arial" at the style's size and weight (the face
    // field is never used for drawing).
    std::string GetDrawingFaceName() const;
    std::int32_t GetDrawingPointSize() const;
    std::int32_t GetDrawingWeight() const;

    // Set directly by the generators' text-element operation.
    std::uint32_t format = kTextFormatLeft;
    std::int32_t weight = 400;
    std::string face = "Microsoft Sans Serif";
    std::int32_t size = 10;

private:
    bool m_hasFontRecord = false;
    CElementFontRecord m_fontRecord;
    std::string m_text;
    std::int32_t m_placementCode = 0;
    CElementPoint m_offset;
    SIZE m_inflate;
    bool m_stretch = false;
    bool m_line = false;
    std::int32_t m_fixedWidth = 0;
    std::int32_t m_fixedHeight = 0;
    CElementPoint m_nudge;
};

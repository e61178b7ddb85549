/*
 * Writes a label object's layout entry and its rectangle as short comma-separated texts, reads
 * them back, and fills entries with defaults. One table, indexed by object type, supplies the
 * names, tells text objects from the rest and picks a preset number, which GetDefaultRect turns
 * into a rectangle. Reading is a partial update without a range check, so a caller learns from
 * IsValid whether the result is usable, and ResetToDefault repairs an entry of a known type.
 */
#include "labelpage/LabelPageLayout.h"

#include "foundation/text/ClassicLocale.h"
#include "foundation/text/DelimitedStringList.h"
#include "foundation/text/NumberText.h"
#include "labelpage/LabelPageLayoutList.h"

#include <cstdio>

namespace {

struct ObjectTypeInfo
{
    const char* name;
    bool textObject;
    int preset; // of a single new or reset entry
};

// Indexed by object type; type 0 is no type.
constexpr ObjectTypeInfo kObjectTypes[] = {
    {"", false, 19},
    {"Title", true, 6},
    {"Label", false, 0},
    {"Ingredient Statement", true, 9},
    {"Notes", true, 8},
    {"Date", true, 7},
    {"Bitmap 1", false, 10},
    {"Bitmap 2", false, 11},
    {"Allergen Statement", true, 12},
    {"Nutrient Content Claim", true, 14},
    {"Barcode", false, 15},
    {"Additional Allergen Statement", true, 13},
};

// Guards the index into kObjectTypes, so the range must match its rows: 1 to 11 for twelve rows. A
// new type needs both a row and a new upper end here.
bool IsKnownType(int objectType)
{
    return objectType >= kLabelObjectTitle && objectType <= kLabelObjectAdditionalAllergenStatement;
}

std::vector<std::string> SplitFields(const std::string& text)
{
    CDelimitedStringList fields;
    fields.Split(text, ",");
    return fields.GetTexts();
}

double ReadNumber(const std::string& field)
{
    // The number the field starts with; 0 when it starts with none.
    return ClassicStrtod(field.c_str(), nullptr);
}

} // namespace

// ---- CLabelObjectRect -------------------------------------------------------

void CLabelObjectRect::Set(double left, double top, double width, double height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

bool CLabelObjectRect::IsNonNegative() const
{
    return Left >= 0 && Top >= 0 && Width >= 0 && Height >= 0;
}

std::string CLabelObjectRect::ToText() const
{
    char buffer[128];
    {
        // snprintf takes its decimal mark from the current locale; with a comma as the mark, 1.5
        // would print as "1,5" and read back as two fields.
        CClassicLocaleScope classic;
        // Five significant digits, so 10.12345 is kept as 10.123. Top comes first here, while Set
        // and the constructor take left first.
        std::snprintf(buffer, sizeof buffer, "%.5g,%.5g,%.5g,%.5g", Top, Left, Width, Height);
    }
    return buffer;
}

void CLabelObjectRect::FromText(const std::string& text)
{
    const std::vector<std::string> fields = SplitFields(text);
    double* const targets[] = {&Top, &Left, &Width, &Height};
    for (std::size_t i = 0; i < fields.size() && i < 4; ++i)
        *targets[i] = ReadNumber(fields[i]);
}

std::string GetObjectTypeName(int objectType)
{
    return IsKnownType(objectType) ? kObjectTypes[objectType].name : "";
}

// ---- CLabelPageLayout -------------------------------------------------------

CLabelPageLayout::CLabelPageLayout(int objectType) : m_objectType(objectType)
{
    // Needs m_objectType already set: type 1 picks preset 6, the title's rectangle, and an unknown
    // type leaves the rectangle unset.
    m_rect = GetPresetRect();
}

CLabelPageLayout::CLabelPageLayout(int objectType, const CLabelObjectRect& rect, bool hide, bool hideFrame,
                                   bool autoSize, const std::string& font)
    : m_objectType(objectType), m_hideLabelObject(hide), m_hideLabelObjectFrame(hideFrame),
      m_autoSizeHeight(autoSize), m_rect(rect)
{
    SetFont(font);
}

void CLabelPageLayout::SetFont(const std::string& font)
{
    // Keeps m_font from ever being empty, which IsValid demands of text objects.
    m_font = font.empty() ? kDefaultFont : font;
}

void CLabelPageLayout::CopyFrom(const CLabelPageLayout& other)
{
    // The target's own m_makeDefault and m_edited stay as they are; in a clone they are still
    // false from construction.
    m_objectType = other.m_objectType;
    m_hideLabelObject = other.m_hideLabelObject;
    m_hideLabelObjectFrame = other.m_hideLabelObjectFrame;
    m_autoSizeHeight = other.m_autoSizeHeight;
    m_font = other.m_font;
    m_rect = other.m_rect;
}

std::unique_ptr<CLabelPageLayout> CLabelPageLayout::Clone() const
{
    auto clone = std::make_unique<CLabelPageLayout>(m_objectType);
    clone->CopyFrom(*this);
    return clone;
}

bool CLabelPageLayout::IsTextObject(int objectType)
{
    return IsKnownType(objectType) && kObjectTypes[objectType].textObject;
}

bool CLabelPageLayout::IsValid() const
{
    // An unset rectangle fails here because its values are -1; a NaN fails too, as it compares
    // false with 0.
    if (!IsKnownType(m_objectType) || !m_rect.IsNonNegative())
        return false;
    return !IsTextObject(m_objectType) || !m_font.empty();
}

void CLabelPageLayout::ResetToDefault()
{
    // Type 0 is unknown as well, so such an entry still fails IsValid after the reset.
    if (!IsKnownType(m_objectType)) {
        m_objectType = 0;
        return;
    }
    m_rect = GetPresetRect();
    m_hideLabelObject = false;
    m_hideLabelObjectFrame = true;
    m_font = kDefaultFont;
}

CLabelObjectRect CLabelPageLayout::GetPresetRect() const
{
    return IsKnownType(m_objectType) ? GetDefaultRect(kObjectTypes[m_objectType].preset) : CLabelObjectRect();
}

std::string CLabelPageLayout::ToText() const
{
    const auto flag = [](bool value) { return value ? "1" : "0"; };
    // A new entry of type 3 gives 3,0,1,1,1,"" here; FromText does not read the last two fields.
    return std::to_string(m_objectType) + "," + flag(m_hideLabelObject) + "," + flag(m_hideLabelObjectFrame) +
           "," + flag(m_autoSizeHeight) + ",1,\"\"";
}

void CLabelPageLayout::FromText(const std::string& text)
{
    const std::vector<std::string> fields = SplitFields(text);
    if (fields.size() > 0)
        m_objectType = ParseLeadingInteger(fields[0]);
    bool* const flags[] = {&m_hideLabelObject, &m_hideLabelObjectFrame, &m_autoSizeHeight};
    // Field 0 was the type, hence the shift by one: "4,1,0" hides the notes, shows their frame and
    // keeps the auto-size flag.
    for (std::size_t i = 1; i < fields.size() && i < 4; ++i)
        *flags[i - 1] = fields[i] != "0";
}

#pragma once
// Where one label object stands on the printed page: the layout entry of an
// object type (title, nutrition-facts panel, statements, notes, date, two
// pictures, claims, bar code), with its rectangle in inches from the top-left
// corner of the physical paper, its visibility, frame, auto-size flag and font.
//
// Entries and rectangles are kept in the user's settings in two short text
// forms (ToText/FromText); stored settings depend on their exact shape.

#include <memory>
#include <string>

// Label object types; the same numbers name the layout objects of the label
// view and the stored LabelPageLayout rows.
enum LabelObjectType
{
    kLabelObjectTitle = 1,
    kLabelObjectLabel = 2, // the nutrition-facts panel
    kLabelObjectIngredientStatement = 3,
    kLabelObjectNotes = 4,
    kLabelObjectDate = 5,
    kLabelObjectBitmap1 = 6,
    kLabelObjectBitmap2 = 7,
    kLabelObjectAllergenStatement = 8,
    kLabelObjectNutrientContentClaim = 9,
    kLabelObjectBarcode = 10,
    kLabelObjectAdditionalAllergenStatement = 11,
};

// A rectangle in inches. All four values -1 mark an unset rectangle.
class CLabelObjectRect
{
public:
    CLabelObjectRect() = default;
    CLabelObjectRect(double left, double top, double width, double height)
        : Left(left), Top(top), Width(width), Height(height)
    {
    }

    void Set(double left, double top, double width, double height);
    // Each of the four values is 0 or more.
    bool IsNonNegative() const;
    bool IsUnset() const { return Left == -1.0 && Top == -1.0 && Width == -1.0 && Height == -1.0; }

    // "Top,Left,Width,Height", each "%.5g" ("1.5,0.5,2,4").
    std::string ToText() const;
    // Reads the fields of ToText in that order (blanks trimmed, empty fields
    // dropped); a field that is no number reads 0, values without a field
    // keep what they were, further fields are ignored.
    void FromText(const std::string& text);

    bool operator==(const CLabelObjectRect&) const = default;

    double Left = -1.0;
    double Top = -1.0;
    double Width = -1.0;
    double Height = -1.0;
};

// The display name of an object type ("Title", "Label", ...); empty for a
// number outside 1 to 11.
std::string GetObjectTypeName(int objectType);

class CLabelPageLayout
{
public:
    static constexpr const char* kDefaultFont = "Arial,12,400";

    // A new entry of the type: shown, frame hidden, auto-size height, the
    // default font and the type's preset rectangle.
    explicit CLabelPageLayout(int objectType);
    // An empty font text stores the default font.
    CLabelPageLayout(int objectType, const CLabelObjectRect& rect, bool hide, bool hideFrame, bool autoSize,
                     const std::string& font);
    CLabelPageLayout(const CLabelPageLayout&) = delete;
    CLabelPageLayout& operator=(const CLabelPageLayout&) = delete;
    virtual ~CLabelPageLayout() = default;

    int GetObjectType() const { return m_objectType; }
    void SetObjectType(int type) { m_objectType = type; }
    bool GetHideLabelObject() const { return m_hideLabelObject; }
    void SetHideLabelObject(bool hide) { m_hideLabelObject = hide; }
    bool GetHideLabelObjectFrame() const { return m_hideLabelObjectFrame; }
    void SetHideLabelObjectFrame(bool hide) { m_hideLabelObjectFrame = hide; }
    bool GetAutoSizeHeight() const { return m_autoSizeHeight; }
    void SetAutoSizeHeight(bool autoSize) { m_autoSizeHeight = autoSize; }

    double GetLeft() const { return m_rect.Left; }
    void SetLeft(double value) { m_rect.Left = value; }
    double GetTop() const { return m_rect.Top; }
    void SetTop(double value) { m_rect.Top = value; }
    double GetWidth() const { return m_rect.Width; }
    void SetWidth(double value) { m_rect.Width = value; }
    double GetHeight() const { return m_rect.Height; }
    void SetHeight(double value) { m_rect.Height = value; }
    CLabelObjectRect GetRect() const { return m_rect; }
    void SetRect(const CLabelObjectRect& rect) { m_rect = rect; }

    // The font in the text form of a font description ("Arial,12,400").
    std::string GetFont() const { return m_font; }
    // An empty text stores the default font.
    void SetFont(const std::string& font);

    // The mark the Set Default button of the object properties leaves on an
    // entry; never copied and never stored.
    bool GetMakeDefault() const { return m_makeDefault; }
    void SetMakeDefault(bool mark) { m_makeDefault = mark; }

    // Set by the grid rows that edit the entry on every change; a new entry
    // starts without it. Never copied and never stored.
    bool GetEdited() const { return m_edited; }
    void SetEdited(bool edited) { m_edited = edited; }

    // Copies every stored member (type, flags, font, rectangle), not the marks.
    void CopyFrom(const CLabelPageLayout& other);
    std::unique_ptr<CLabelPageLayout> Clone() const;

    // Type 1 to 11, a non-negative rectangle, and a font for a text object.
    bool IsValid() const;
    // For types 1 to 11: the preset rectangle, shown, frame hidden, default
    // font (auto-size kept). Any other type becomes 0 and nothing else changes.
    void ResetToDefault();
    // The preset of the entry's type; unset for a type outside 1 to 11.
    CLabelObjectRect GetPresetRect() const;

    // "type,hide,hideFrame,autoSize,1,\"\"" (flags as 1 or 0). Rectangle and
    // font are kept in their own texts.
    std::string ToText() const;
    // Reads the type and the three flags of ToText (a flag is set unless its
    // field is exactly "0"); members without a field keep their values.
    void FromText(const std::string& text);

    std::string GetObjectTypeName() const { return ::GetObjectTypeName(m_objectType); }

    // Object types whose layout object shows text in the entry's font.
    static bool IsTextObject(int objectType);

private:
    int m_objectType = 0;
    bool m_hideLabelObject = false;
    bool m_hideLabelObjectFrame = true;
    bool m_autoSizeHeight = true;
    std::string m_font = kDefaultFont;
    CLabelObjectRect m_rect;
    bool m_makeDefault = false;
    bool m_edited = false;
};

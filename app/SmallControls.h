#pragma once
// Small controls shared by many windows: the number-only edit field, a font
// with its comma-separated text form, one row of the owner-drawn list boxes,
// and the filling of a list box with the nutrients of a selection.

#include <QLineEdit>
#include <QListWidget>

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

class CNutrientSelection;
class QPainter;
class QStyleOptionViewItem;

// Digits and control characters always; one decimal separator (the locale's)
// with option 0x0001; the minus sign unless 0x0008 or 0x1000 is set. Anything
// else is refused with a beep.
class CNumericEdit : public QLineEdit
{
public:
    explicit CNumericEdit(QWidget* parent = nullptr);
    void SetOptions(std::uint16_t options) { m_options = options; }
    std::uint16_t GetOptions() const { return m_options; }
    // Whether the character would be let through (the edit's text and selection decide).
    bool AcceptsCharacter(QChar c) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::uint16_t m_options = 0x1009;
    int m_separatorCheckLength = 10;
};

// A font and its text "face,size[,weight[,italic]]": the size in points, the
// height -(size x screen pixels per inch / 72).
class CFontDescription
{
public:
    CFontDescription() = default;
    explicit CFontDescription(const std::string& text) { FromString(text); }
    explicit CFontDescription(const LOGFONT& font) : m_font(font) {}

    void Clear() { m_font = LOGFONT(); }
    std::string ToString() const;
    // False (and the font cleared) for fewer than two or more than four fields
    // once empty and zero fields are dropped.
    bool FromString(const std::string& text);
    int GetPointSize() const;
    // A face name and a non-zero height.
    bool IsValid() const;
    const LOGFONT& GetLogFont() const { return m_font; }
    LOGFONT& GetLogFont() { return m_font; }

    // The screen's pixels per inch the conversions use.
    static int ScreenPixelsPerInch();

private:
    LOGFONT m_font;
};

// One row of an owner-drawn list box: colours (-1 for the system's), font and
// text format.
class COwnerDrawListItem
{
public:
    COwnerDrawListItem() = default;
    COwnerDrawListItem(const std::string& text, unsigned format) : m_text(text), m_format(format) {}
    virtual ~COwnerDrawListItem() = default;

    void SetText(const std::string& text) { m_text = text; }
    void SetFormat(unsigned format) { m_format = format; }
    unsigned GetFormat() const { return m_format; }
    void SetFont(const LOGFONT& font);
    // Draws the row into its rectangle, selected or not, with a focus frame.
    void Draw(QPainter* painter, const QRect& rect, bool selected, bool focused,
              const QPalette& palette) const;

    // Colours as 0x00BBGGRR, or -1 for the system's.
    long m_background = -1;
    long m_selectedBackground = -1;
    long m_textColor = -1;
    long m_selectedTextColor = -1;
    long m_textBackground = -1;
    long m_selectedTextBackground = -1;

    const std::string& GetText() const { return m_text; }
    // The colours the row is drawn with.
    QColor BackgroundColor(bool selected, const QPalette& palette) const;
    QColor TextColor(bool selected, const QPalette& palette) const;

private:
    int m_ownFont = 0;
    std::string m_text;
    unsigned m_format = 0;
    LOGFONT m_font;
};

class CUpdateListBoxFromDisplaySet
{
public:
    virtual ~CUpdateListBoxFromDisplaySet() = default;
    // Empties the list and adds each nutrient of the selection (categories by
    // their name), in category order when sorted; each row's data is its key.
    void Update(QListWidget* list, const CNutrientSelection& selection, bool sorted);
};

/*
 * Holds small helpers for input, fonts and lists: a line edit that filters typed characters, a
 * font record that goes to and from comma-separated text, a list row that paints itself, and a
 * list filler for a nutrient selection. They do not call one another. The font code converts
 * between points and pixels by the primary screen's resolution, and the row's colours use -1 for
 * "take it from the palette".
 */
#include "app/SmallControls.h"

#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "refdata/records/NutrientSelection.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <cstring>
#include <vector>

// ---- CNumericEdit ------------------------------------------------------------

CNumericEdit::CNumericEdit(QWidget* parent) : QLineEdit(parent) {}

// Decides on one character from the option bits and the present text. Control characters pass, so
// that keys such as Backspace go on working. Either of the bits 0x0008 and 0x1000 refuses the
// minus sign, and bit 0x0001 is needed for the decimal separator, which is the system locale's and
// not necessarily a point.
bool CNumericEdit::AcceptsCharacter(QChar c) const
{
    if (c.unicode() < 32 || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
        return true;
    }
    if (c == QLatin1Char('-')) {
        return (m_options & 0x0008) == 0 && (m_options & 0x1000) == 0;
    }
    const QString decimal = QLocale::system().decimalPoint();
    if (!decimal.isEmpty() && c == decimal.at(0) && (m_options & 0x0001) != 0) {
        // Only the first characters of the text are searched, as far as the
        // check buffer reaches.
        const QString head = text().left(m_separatorCheckLength - 1);
        const int at = head.indexOf(c);
        if (at < 0) {
            return true;
        }
        // A second separator is accepted only when it replaces the first. In "1.5" with the "."
        // selected, at is 1 and the selection covers position 1, so the key passes.
        return hasSelectedText() && at >= selectionStart() && at < selectionStart() + selectedText().size();
    }
    return false;
}

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Keys without text, such as the arrows, are not checked and go on to the base class.
    if (typed.size() == 1 && !AcceptsCharacter(typed.at(0))) {
        QApplication::beep();
        // The refused key counts as handled, so it does not travel on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- CFontDescription --------------------------------------------------------

int CFontDescription::ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// Writes face, points, weight and italic in the order FromString reads them, for example
// "Arial,10,400,0". The size is written in points, so the text does not depend on the screen's
// resolution.
std::string CFontDescription::ToString() const
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s,%i,%i,%i", m_font.lfFaceName, GetPointSize(),
                  static_cast<int>(m_font.lfWeight), static_cast<int>(m_font.lfItalic));
    return buffer;
}

// A negative lfHeight is a character height in pixels, hence the change of sign: -16 at 96 pixels
// per inch gives 16 * 72 / 96 = 12 points.
int CFontDescription::GetPointSize() const
{
    return -MulDiv(m_font.lfHeight, 72, ScreenPixelsPerInch());
}

bool CFontDescription::IsValid() const
{
    return m_font.lfFaceName[0] != '\0' && m_font.lfHeight != 0;
}

// Clears the font first, so a text that is refused does not leave the former font behind. Fields
// are split at commas, and those that are empty or read as zero are not kept. "Arial,10,400,0"
// therefore keeps three fields, and italic becomes 0 because the fourth is absent.
bool CFontDescription::FromString(const std::string& text)
{
    Clear();
    struct Field
    {
        std::string text;
        int value;
    };
    std::vector<Field> fields;
    std::size_t start = 0;
    // The comparison includes the end of the text, so a closing comma yields one last empty field,
    // which is then dropped.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string raw =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = raw.find_first_not_of(' ');
        const std::string trimmed = first == std::string::npos
                                        ? std::string()
                                        : raw.substr(first, raw.find_last_not_of(' ') - first + 1);
        bool number = !trimmed.empty();
        int points = 0;
        for (char ch : trimmed) {
            if (ch == '.' || ch == ',') {
                ++points;
            } else if (ch < '0' || ch > '9') {
                number = false;
            }
        }
        number = number && points <= 1;
        // Digits with at most one point count as a number, and atoi stops at the point: "10.5"
        // gives 10. Other text, such as a face name, gets -1.
        const int value = number ? std::atoi(trimmed.c_str()) : -1;
        if (!trimmed.empty() && !(number && value == 0)) {
            fields.push_back({raw, value});
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // Face and size are required, weight and italic may be absent.
    if (fields.size() < 2 || fields.size() > 4) {
        return false;
    }
    // Face names longer than the record holds are cut to 31 characters.
    std::strncpy(m_font.lfFaceName, fields[0].text.c_str(), sizeof m_font.lfFaceName - 1);
    const int size = fields[1].value;
    m_font.lfWeight = fields.size() > 2 ? fields[2].value : 0;
    m_font.lfItalic = static_cast<std::uint8_t>(fields.size() > 3 ? fields[3].value : 0);
    // The reverse of GetPointSize: 12 points at 96 pixels per inch give 12 * 96 / 72 = 16, stored
    // as -16.
    m_font.lfHeight = -MulDiv(size, ScreenPixelsPerInch(), 72);
    return true;
}

// ---- COwnerDrawListItem ------------------------------------------------------

namespace {

// The red part is in the lowest byte, unlike in Qt's own packed colours: 0xFF8000 gives red 0,
// green 128 and blue 255.
QColor FromColorRef(long value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace

void COwnerDrawListItem::SetFont(const LOGFONT& font)
{
    m_font = font;
    // Draw looks at this flag; while it is 0 the row uses the font the painter already has.
    m_ownFont = 1;
}

QColor COwnerDrawListItem::BackgroundColor(bool selected, const QPalette& palette) const
{
    const long value = selected ? m_selectedBackground : m_background;
    // The test for -1 has to come before the conversion, which would turn -1 into white.
    return value == -1 ? palette.color(selected ? QPalette::Highlight : QPalette::Base) : FromColorRef(value);
}

QColor COwnerDrawListItem::TextColor(bool selected, const QPalette& palette) const
{
    const long value = selected ? m_selectedTextColor : m_textColor;
    return value == -1 ? palette.color(selected ? QPalette::HighlightedText : QPalette::Text)
                       : FromColorRef(value);
}

// Paints the background first, then the focus frame, then the text, each over the one before. The
// painter is saved and restored, so font, pen and background mode do not carry over to the next
// row.
void COwnerDrawListItem::Draw(QPainter* painter, const QRect& rect, bool selected, bool focused,
                              const QPalette& palette) const
{
    painter->save();
    painter->fillRect(rect, BackgroundColor(selected, palette));
    if (focused) {
        painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so it is
        // drawn one smaller to stay inside the row.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    if (m_ownFont != 0) {
        QFont font(QString::fromLatin1(m_font.lfFaceName));
        if (m_font.lfHeight != 0) {
            // Qt takes only a positive pixel size, while lfHeight may have either sign.
            font.setPixelSize(std::abs(m_font.lfHeight));
        }
        font.setBold(m_font.lfWeight >= 600);
        font.setItalic(m_font.lfItalic != 0);
        painter->setFont(font);
    }
    const long textBackground = selected ? m_selectedTextBackground : m_textBackground;
    // Without a text background the painter's mode is left alone; with one, the opaque mode makes
    // the colour fill the area behind the letters.
    if (textBackground != -1) {
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setBackground(FromColorRef(textBackground));
    }
    painter->setPen(TextColor(selected, palette));
    // Text-drawing flags: 1 centre, 2 right, 4 vertical centre, 8 bottom, 0x10 word break.
    int flags = (m_format & 0x2) ? Qt::AlignRight : (m_format & 0x1) ? Qt::AlignHCenter : Qt::AlignLeft;
    // When two bits of one direction are set, right wins over centre and bottom over vertical
    // centre: 0x5 centres both ways, 0x3 aligns right and top.
    flags |= (m_format & 0x8) ? Qt::AlignBottom : (m_format & 0x4) ? Qt::AlignVCenter : Qt::AlignTop;
    if (m_format & 0x10) {
        flags |= Qt::TextWordWrap;
    }
    QString text = QString::fromStdString(m_text);
    // 0x8000: a text too long for the row ends with an ellipsis.
    if (m_format & 0x8000) {
        // Measured after the row's font has been set, since the width of the text depends on it.
        text = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    }
    painter->drawText(rect, flags, text);
    painter->restore();
}

// ---- CUpdateListBoxFromDisplaySet --------------------------------------------

void CUpdateListBoxFromDisplaySet::Update(QListWidget* list, const CNutrientSelection& selection, bool sorted)
{
    if (list == nullptr) {
        return;
    }
    list->clear();
    // The selection settles the order of the keys, and the rows are added in that order.
    const CLongVector keys = selection.GetNutrientKeys(sorted, nullptr);
    for (int i = 0; i < keys.GetCount(); ++i) {
        const int key = keys.GetAt(i);
        // Keys of categories and of nutrients come mixed in one list, and each kind has its name
        // in a different table.
        const std::string name = IsNutrientCategoryKey(key) ? vdk::GetNutrientCategoryInfo(key).GetName()
                                                            : vdk::GetNutrientInfo(key).GetName();
        auto* item = new QListWidgetItem(QString::fromStdString(name));
        // The key travels with the row, so a reader of the list need not go back from the name to
        // the nutrient.
        item->setData(Qt::UserRole, key);
        list->addItem(item);
    }
}

/*
 * Picks the font size for graph texts by measuring them, then draws them. Measuring and drawing
 * build the same font from the face and a size in tenths of a point, so a fitted size holds when
 * it is drawn. A single text goes through FitFontSize to DrawText. For several lines,
 * BestLineCount tries one split after another but returns only the count and size, so the text is
 * split again with SplitIntoLines for DrawLines.
 */
#include "reports/graphs/TextScribe.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Sizes are taken at the screen's 96 dpi on every device, so a printed
// graph keeps the proportions of its window.
QFont ScribeFont(const QString& face, int size)
{
    QFont font(face);
    // 720 tenths of a point make an inch of 96 pixels: 90 gives 12 pixels and 320 gives 42, the
    // fraction dropped. Sizes under 8 would come to 0, which QFont does not accept.
    font.setPixelSize(std::max(1, size * 96 / 720));
    return font;
}

bool IsBreak(QChar c)
{
    return !c.isLetterOrNumber() && (c.isSpace() || c.isPunct());
}

} // namespace

bool CTextScribe::SetHorizontalAlignment(int alignment)
{
    if (alignment < kCentre || alignment > kRight)
        return false;
    m_horizontal = alignment;
    return true;
}

bool CTextScribe::SetVerticalAlignment(int alignment)
{
    if (alignment < kMiddle || alignment > kBottom)
        return false;
    m_vertical = alignment;
    return true;
}

QSize CTextScribe::MeasureText(int size, const QString& text) const
{
    const QFontMetrics metrics(ScribeFont(m_face, size));
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void CTextScribe::DrawText(QPainter* painter, const QRect& rect, const QString& text, int size) const
{
    const QSize extent = MeasureText(size, text);
    int x = rect.left();
    if (m_horizontal == kCentre)
        x = rect.left() + (rect.width() - extent.width()) / 2;
    else if (m_horizontal == kRight)
        x = rect.left() + rect.width() - extent.width();
    int y = rect.top();
    if (m_vertical == kMiddle)
        y = rect.top() + (rect.height() - extent.height()) / 2;
    else if (m_vertical == kBottom)
        y = rect.top() + rect.height() - extent.height();
    // A 140-pixel text centred in a width of 100 would start 20 pixels before the rectangle; moved
    // back to the edge, it overflows on the right only.
    x = std::max(x, rect.left());
    y = std::max(y, rect.top());
    painter->save();
    painter->setFont(ScribeFont(m_face, size));
    painter->drawText(QRect(x, y, extent.width(), extent.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

int CTextScribe::FitFontSize(const QRect& rect, const QString& text, QSize* extent) const
{
    const auto fits = [&](const QSize& measured) {
        // Strictly smaller: a text 100 pixels wide does not fit a width of 100.
        return measured.width() < rect.width() && measured.height() < rect.height();
    };
    // The search starts at 90 and goes up while the next step still fits, or down when 90 is too
    // large already. A text that fits at 100 but not at 105 ends at 100.
    int size = 90;
    QSize measured = MeasureText(size, text);
    while (fits(measured) && size < m_largest) {
        const QSize larger = MeasureText(size + 5, text);
        if (!fits(larger))
            break;
        size += 5;
        measured = larger;
    }
    size = std::min(size, m_largest);
    while (!fits(measured) && size > m_smallest) {
        size -= 5;
        measured = MeasureText(size, text);
    }
    size = std::max(size, m_smallest);
    if (extent != nullptr)
        *extent = measured;
    return size;
}

void CTextScribe::DrawFitted(QPainter* painter, const QRect& rect, const QString& text) const
{
    if (rect.height() == 0)
        return;
    DrawText(painter, rect, text, FitFontSize(rect, text));
}

int CTextScribe::FindBreakPosition(const QString& text, int target, int mode)
{
    int found = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (!IsBreak(text[i]))
            continue;
        if (mode == 0) {
            if (i >= target)
                return i;
        } else if (mode == 2) {
            // In "ab cd ef" with target 4 the breaks are at 2 and 5, their distances 2 and 1, so 5
            // replaces 2.
            if (found < 0 || std::abs(i - target) < std::abs(found - target))
                found = i;
        } else if (i < target) {
            found = i;
        }
    }
    return found;
}

QStringList CTextScribe::SplitIntoLines(const QString& text, int count)
{
    QStringList lines;
    QString rest = text;
    for (int i = 0; i < count && !rest.isEmpty(); ++i) {
        const int left = count - i;
        // The target is taken anew from what is left, so one uneven line does not shift the
        // others. "one two three four" in 2 lines aims at 9, breaks at 7, and the last line takes
        // the rest.
        const int at = left == 1 ? -1 : FindBreakPosition(rest, static_cast<int>(rest.size()) / left, 2);
        if (at < 0) {
            lines.append(rest);
            break;
        }
        lines.append(rest.left(at + 1));
        rest = rest.mid(at + 1);
    }
    return lines;
}

int CTextScribe::FitLinesSize(const QRect& rect, const QStringList& lines) const
{
    if (lines.isEmpty())
        return m_largest;
    const int count = static_cast<int>(lines.size());
    // Each line gives up one pixel for the gap that DrawLines leaves under it: 3 lines in a height
    // of 100 get 32 each.
    const QRect share(rect.left(), rect.top(), rect.width(), (rect.height() - count) / count);
    int size = m_largest;
    for (const QString& line : lines)
        size = std::min(size, FitFontSize(share, line));
    return size;
}

void CTextScribe::DrawLines(QPainter* painter, QRect& rect, const QStringList& lines) const
{
    const int size = FitLinesSize(rect, lines);
    const int lineHeight = MeasureText(size, QStringLiteral("Test")).height();
    const int block = (lineHeight + 1) * static_cast<int>(lines.size());
    int top = rect.top();
    if (m_vertical == kMiddle)
        top = rect.top() + (rect.height() - block) / 2;
    else if (m_vertical == kBottom)
        top = rect.bottom() + 1 - block;
    top = std::max(top, rect.top());
    for (const QString& line : lines) {
        DrawText(painter, QRect(rect.left(), top, rect.width(), lineHeight), line, size);
        top += lineHeight + 1;
    }
    rect.setBottom(top - 1);
}

std::pair<int, int> CTextScribe::BestLineCount(const QRect& rect, const QString& text, int maxLines) const
{
    int bestCount = 1;
    int bestSize = FitFontSize(rect, text);
    for (int count = 2; count <= maxLines; ++count) {
        const QStringList lines = SplitIntoLines(text, count);
        // Too few breaks for this many lines ends the search.
        if (lines.size() < count)
            break;
        const int size = FitLinesSize(rect, lines);
        if (size > bestSize) {
            bestSize = size;
            bestCount = count;
        }
    }
    return {bestCount, bestSize};
}

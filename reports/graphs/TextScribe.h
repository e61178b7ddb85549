#pragma once
// Text fitted to a rectangle: the largest size between the scribe's
// smallest and largest that lets the text fit, placed by its alignments; a
// long text split into lines of about equal length, all drawn in the one
// size that fits every line into its share of the rectangle.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

class CTextScribe
{
public:
    // Horizontal alignments.
    static constexpr int kCentre = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;
    // Vertical alignments.
    static constexpr int kMiddle = 16;
    static constexpr int kTop = 17;
    static constexpr int kBottom = 18;

    virtual ~CTextScribe() = default;
    void SetFaceName(const QString& face) { m_face = face; }
    // Sizes in tenths of a point.
    void SetSmallestSize(int size) { m_smallest = size; }
    void SetLargestSize(int size) { m_largest = size; }
    int GetSmallestSize() const { return m_smallest; }
    int GetLargestSize() const { return m_largest; }
    // False, and nothing changed, for a value outside the alignments.
    bool SetHorizontalAlignment(int alignment);
    bool SetVerticalAlignment(int alignment);

    // The text in the size, placed in the rectangle by the alignments and
    // never before its left or above its top.
    void DrawText(QPainter* painter, const QRect& rect, const QString& text, int size) const;
    // The largest size, in steps of half a point, whose text fits the
    // rectangle (the smallest size when none does); its extent when asked.
    int FitFontSize(const QRect& rect, const QString& text, QSize* extent = nullptr) const;
    void DrawFitted(QPainter* painter, const QRect& rect, const QString& text) const;

    // A break after a character that is white space or punctuation. Mode 0:
    // the first at or after the target; 2: the nearest to it (the earlier
    // of two as near); others: the last before it. -1 when there is none.
    static int FindBreakPosition(const QString& text, int target, int mode);
    // At most count lines of about equal length, each ending with its break
    // character.
    static QStringList SplitIntoLines(const QString& text, int count);
    // The size that fits each line into its share of the rectangle's height.
    int FitLinesSize(const QRect& rect, const QStringList& lines) const;
    // The lines one below the other, the block placed by the vertical
    // alignment; the rectangle's bottom becomes the last line's.
    void DrawLines(QPainter* painter, QRect& rect, const QStringList& lines) const;
    QSize MeasureText(int size, const QString& text) const;

    // The number of lines (up to maxLines) whose fitted size is the
    // largest, fewer lines where sizes are equal, and that size.
    std::pair<int, int> BestLineCount(const QRect& rect, const QString& text, int maxLines) const;

private:
    int m_smallest = 60;
    int m_largest = 320;
    QString m_face = QStringLiteral("Liberation Sans");
    int m_vertical = kMiddle;
    int m_horizontal = kCentre;
};

/*
 * Breaks a text greedily into lines no wider than the style's fixed width, then measures or draws
 * the result. Measure and Draw both go through WrapText, so the breaks are worked out afresh from
 * the current style each time and m_rect is set anew by either call. Children are not taken: one
 * that is handed over is dropped.
 */
#include "labelgen/layout/Paragraph.h"

#include <vector>

namespace {

constexpr UINT kMeasureFlags = gdi::DT_CALCRECT | gdi::DT_NOPREFIX | gdi::DT_EXPANDTABS;

// Words at blanks: a run of blanks counts as one; line feeds stay inside words.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

} // namespace

CParagraph::CParagraph(const CElementStyle& style) : CElement(style) {}

std::string CParagraph::WrapText(gdi::CDC& dc)
{
    CElementFontScope font(dc, m_style, true);
    // The same format bits as in Draw, plus the measuring flag, so the widths compared here are
    // those of the text as it is drawn.
    const UINT flags = m_style.format | kMeasureFlags;
    const std::string& text = m_style.GetText();
    m_rect = RECT();
    dc.DrawText(text, &m_rect, flags);

    std::string result;
    const int width = m_style.GetFixedWidth();
    if (m_rect.right - m_rect.left > width) {
        std::string line;
        // With a width of 50, if "a b" measures 45 and "a b c" 60, the line "a b" is ended and "c"
        // starts the next.
        for (const std::string& word : SplitWords(text)) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            RECT r;
            dc.DrawText(candidate, &r, flags);
            // An empty line is never ended: a first word wider than the width
            // starts the paragraph instead of leaving an empty line above it.
            if (r.right - r.left > width && !line.empty()) {
                result += line;
                result += '\n';
                line = word;
            } else {
                line = candidate;
            }
        }
        result += line;
    } else {
        result = text;
    }
    // Measured again, because the rectangle from above belongs to the unbroken text.
    m_rect = RECT();
    dc.DrawText(result, &m_rect, flags);
    return result;
}

void CParagraph::Measure(gdi::CDC& dc, RECT& rect)
{
    WrapText(dc);
    rect = m_rect;
}

void CParagraph::InsertChild(gdi::CDC&, std::unique_ptr<CElement>, int, const CElementPoint*) {}

CElement* CParagraph::AddChild(gdi::CDC&, int, int, int, int, const CElementPoint*)
{
    return nullptr;
}

void CParagraph::Draw(gdi::CDC& dc, int x, int y, int showFrames)
{
    const std::string wrapped = WrapText(dc);
    {
        CElementFontScope font(dc, m_style, true);
        RECT r = GetDrawRect(x, y);
        dc.DrawText(wrapped, &r, m_style.format | gdi::DT_NOPREFIX | gdi::DT_EXPANDTABS);
    }
    CElement::Draw(dc, x, y, showFrames);
}

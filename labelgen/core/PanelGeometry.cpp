#include "labelgen/core/PanelGeometry.h"

#include "labelgen/core/PanelTexts.h"
#include "labelgen/layout/Line.h"
#include "labelgen/layout/Paragraph.h"
#include "labelgen/layout/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace {

constexpr int kUnitsPerInch = 1440;

int TextWidth(gdi::CDC& dc, const std::string& text)
{
    RECT r{};
    dc.DrawText(text, &r, gdi::DT_CALCRECT | gdi::DT_NOPREFIX | gdi::DT_EXPANDTABS | gdi::DT_SINGLELINE);
    return r.right - r.left;
}

// The ink of each line of a text element whose box is at box.
void AddTextLines(gdi::CDC& dc, CElement& element, const RECT& box, std::vector<SPanelMark>& out)
{
    const bool paragraph = dynamic_cast<CParagraph*>(&element) != nullptr;
    const std::string text =
        paragraph ? static_cast<CParagraph&>(element).WrapText(dc) : element.GetStyle().GetText();
    if (dynamic_cast<CCenteredNutritionFacts*>(&element) != nullptr) {
        // The title is stretched across its whole box.
        if (text.find_first_not_of(' ') != std::string::npos)
            out.push_back(SPanelMark{text, box, 0, 0});
        return;
    }
    CElementFontScope font(dc, element.GetStyle(), paragraph);
    const int blank = TextWidth(dc, "x x") - TextWidth(dc, "xx");
    gdi::TEXTMETRIC metrics;
    const int leading = dc.GetTextMetrics(&metrics) ? static_cast<int>(metrics.tmInternalLeading) : 0;
    const std::vector<std::string> lines = SplitTextLines(text);
    const int lineHeight = (box.bottom - box.top) / static_cast<int>(lines.size());
    const UINT format = element.GetStyle().format;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        const std::size_t last = line.find_last_not_of(' ');
        const int whole = TextWidth(dc, line);
        int left = box.left;
        if ((format & gdi::DT_CENTER) != 0)
            left = box.left + (box.right - box.left - whole) / 2;
        else if ((format & gdi::DT_RIGHT) != 0)
            left = box.right - whole;
        const int inkLeft = left + TextWidth(dc, line.substr(0, first));
        const int inkRight = left + TextWidth(dc, line.substr(0, last + 1));
        const int top = box.top + lineHeight * static_cast<int>(i);
        out.push_back(SPanelMark{line.substr(first, last - first + 1),
                                 RECT{inkLeft, top, inkRight, top + lineHeight}, blank, leading});
    }
}

void Collect(gdi::CDC& dc, CElement& element, int x, int y, std::vector<SPanelMark>& out)
{
    const int count = element.GetChildCount();
    if (count >= 0) {
        const CElementPoint offset = element.GetStyle().GetOffset();
        for (int i = 0; i < count; ++i)
            if (CElement* child = element.GetChild(i))
                Collect(dc, *child, x + offset.x, y + offset.y, out);
        return;
    }
    const RECT box = element.GetDrawRect(x, y);
    if (dynamic_cast<CText*>(&element) != nullptr || dynamic_cast<CParagraph*>(&element) != nullptr) {
        AddTextLines(dc, element, box, out);
    } else if (element.GetStyle().GetLineFlag()) {
        RECT r = box;
        const SIZE inflate = element.GetStyle().GetInflate();
        r.left -= inflate.cx;
        r.right += inflate.cx;
        r.top -= inflate.cy;
        r.bottom += inflate.cy;
        if (r.right > r.left && r.bottom > r.top)
            out.push_back(SPanelMark{std::string(), GetDrawnLineRect(dc, r), 0, 0});
    }
}

// A sign that belongs to the text before it: a footnote mark ("*", "†")
// or a percent sign written as a text of its own, with nothing to read
// (no letter, digit or blank) and at most two characters.
bool IsAttachedSign(const std::string& text)
{
    int characters = 0;
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == ' ')
            return false;
        if ((c & 0xC0) != 0x80)
            ++characters;
    }
    return characters >= 1 && characters <= 2;
}

std::string Quote(const SPanelMark& mark)
{
    return "\"" + mark.text + "\"";
}

std::string Where(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// The rules drawn on one level: those that share height with the rule,
// merged into the stretches they cover from left to right.
std::vector<std::pair<int, int>> RuleStretches(const std::vector<const SPanelMark*>& rules, const RECT& level)
{
    std::vector<std::pair<int, int>> spans;
    for (const SPanelMark* rule : rules)
        if (rule->rect.top < level.bottom && rule->rect.bottom > level.top)
            spans.emplace_back(rule->rect.left, rule->rect.right);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> stretches;
    for (const auto& span : spans) {
        if (!stretches.empty() && span.first <= stretches.back().second)
            stretches.back().second = std::max(stretches.back().second, span.second);
        else
            stretches.push_back(span);
    }
    return stretches;
}

// The stretches of the text that lie in breaks between two stretches of the
// rules, each shrunk by the tolerance at both ends.
std::vector<std::pair<int, int>> PartsInBreaks(const std::vector<std::pair<int, int>>& stretches,
                                               const RECT& text, int tolerance)
{
    std::vector<std::pair<int, int>> parts;
    for (std::size_t i = 0; i + 1 < stretches.size(); ++i) {
        const int left = std::max(static_cast<int>(text.left), stretches[i].second + tolerance);
        const int right = std::min(static_cast<int>(text.right), stretches[i + 1].first - tolerance);
        if (left < right)
            parts.emplace_back(left, right);
    }
    return parts;
}

// Whether the text reaches into a break that the rules above and below it
// both leave: the gap between two columns, not the indent of one rule.
bool ReachesIntoBreak(const std::vector<std::pair<int, int>>& above,
                      const std::vector<std::pair<int, int>>& below, const RECT& text, int tolerance)
{
    for (const auto& a : PartsInBreaks(above, text, tolerance))
        for (const auto& b : PartsInBreaks(below, text, tolerance))
            if (std::max(a.first, b.first) < std::min(a.second, b.second))
                return true;
    return false;
}

// The rule nearest above (or below) the text among those under (or over)
// part of it; null when there is none.
const SPanelMark* NearestRule(const std::vector<const SPanelMark*>& rules, const RECT& text, bool above,
                              int tolerance)
{
    const SPanelMark* nearest = nullptr;
    for (const SPanelMark* rule : rules) {
        const RECT& r = rule->rect;
        if (r.right <= text.left || r.left >= text.right)
            continue;
        if (above && r.bottom <= text.top + tolerance &&
            (nearest == nullptr || r.bottom > nearest->rect.bottom))
            nearest = rule;
        if (!above && r.top >= text.bottom - tolerance && (nearest == nullptr || r.top < nearest->rect.top))
            nearest = rule;
    }
    return nearest;
}

} // namespace

std::vector<SPanelMark> CollectPanelMarks(CElement& root, int dpi)
{
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    dc.SetViewportExt(dpi, dpi);
    RECT r;
    root.Measure(dc, r);
    std::vector<SPanelMark> marks;
    const CElementPoint offset = root.GetStyle().GetOffset();
    Collect(dc, root, -offset.x, -offset.y, marks);
    return marks;
}

std::vector<std::string> CheckPanelGeometry(CElement& root, int width, int height, int dpi, int framePadding,
                                            int bottomPadding)
{
    std::vector<SPanelMark> marks = CollectPanelMarks(root, dpi);
    std::vector<std::string> faults;
    // The width the panel is built at (the root's), which its title and
    // rules span: a text running past it widens the measured panel, and with
    // it the frame drawn round it, but not the rules.
    const int builtWidth = root.GetStyle().GetFixedWidth();
    if (builtWidth > 0)
        width = std::min(width, builtWidth);
    std::vector<const SPanelMark*> texts;
    const double pixelsPerUnit = static_cast<double>(dpi) / kUnitsPerInch;
    for (const SPanelMark& mark : marks) {
        const RECT& r = mark.rect;
        if (mark.text.empty()) {
            const double w = (r.right - r.left) * pixelsPerUnit;
            const double h = (r.bottom - r.top) * pixelsPerUnit;
            if (w < 1.0 || h < 1.0)
                faults.push_back("the rule at " + Where(r) + " is thinner than one pixel at " +
                                 std::to_string(dpi) + " dpi");
            continue;
        }
        texts.push_back(&mark);
        // A line's box starts above its ink by the font's internal leading:
        // at the top the box may meet the frame's edge.
        if (r.left < framePadding || r.right > width - framePadding || r.top < 0)
            faults.push_back(Quote(mark) + " at " + Where(r) + " is not inside the frame of " +
                             std::to_string(width) + " by " + std::to_string(height) +
                             " with its padding of " + std::to_string(framePadding));
        else if (r.bottom > height - bottomPadding)
            faults.push_back(Quote(mark) + " at " + Where(r) + " is less than " +
                             std::to_string(bottomPadding) + " above the frame's bottom at " +
                             std::to_string(height));
    }
    // A text between rules above and below it that are broken into columns
    // (a column per item, its rules ending where the gap before the next
    // column begins) stays within its column: running past the end of the
    // column's rules it reads as a value of the column beside it, even
    // where it touches no other text and stays inside the frame.
    std::vector<const SPanelMark*> rules;
    for (const SPanelMark& mark : marks)
        if (mark.text.empty())
            rules.push_back(&mark);
    // A rule drawn through a line's letters strikes them out: a value or a
    // name pushed onto the rule below or above its row (a broken name whose
    // second line reaches past its row) reads as deleted. The part of the
    // box above the letters, the font's internal leading, may meet a rule.
    for (const SPanelMark* text : texts) {
        const RECT letters{text->rect.left, text->rect.top + text->leading, text->rect.right,
                           text->rect.bottom};
        for (const SPanelMark* rule : rules)
            if (std::min(letters.right, rule->rect.right) > std::max(letters.left, rule->rect.left) &&
                std::min(letters.bottom, rule->rect.bottom) > std::max(letters.top, rule->rect.top))
                faults.push_back(Quote(*text) + " at " + Where(text->rect) + " lies on the rule at " +
                                 Where(rule->rect));
    }
    const int pixel = std::max(1, kUnitsPerInch / std::max(1, dpi));
    for (const SPanelMark* text : texts) {
        const SPanelMark* above = NearestRule(rules, text->rect, true, 2 * pixel);
        const SPanelMark* below = NearestRule(rules, text->rect, false, 2 * pixel);
        if (above == nullptr || below == nullptr)
            continue;
        if (ReachesIntoBreak(RuleStretches(rules, above->rect), RuleStretches(rules, below->rect), text->rect,
                             pixel))
            faults.push_back(Quote(*text) + " at " + Where(text->rect) +
                             " runs past the end of the rules at " + Where(above->rect) + " and " +
                             Where(below->rect) + " into the gap between columns");
    }
    // Two lines overlap when their boxes share an area; sorted by their tops,
    // each is compared with those that start above its bottom.
    std::sort(texts.begin(), texts.end(),
              [](const SPanelMark* a, const SPanelMark* b) { return a->rect.top < b->rect.top; });
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const RECT& a = texts[i]->rect;
        for (std::size_t j = i + 1; j < texts.size() && texts[j]->rect.top < a.bottom; ++j) {
            const RECT& b = texts[j]->rect;
            if (std::min(a.right, b.right) > std::max(a.left, b.left) &&
                std::min(a.bottom, b.bottom) > std::max(a.top, b.top)) {
                faults.push_back(Quote(*texts[i]) + " at " + Where(a) + " overlaps " + Quote(*texts[j]) +
                                 " at " + Where(b));
                continue;
            }
            // Side by side on one line: the two share most of their height.
            const int shared = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (2 * shared <= std::min(a.bottom - a.top, b.bottom - b.top))
                continue;
            const SPanelMark& left = a.left <= b.left ? *texts[i] : *texts[j];
            const SPanelMark& right = a.left <= b.left ? *texts[j] : *texts[i];
            const int gap = right.rect.left - left.rect.right;
            if (gap >= std::min(left.blank, right.blank) || IsAttachedSign(right.text))
                continue;
            faults.push_back(Quote(left) + " at " + Where(left.rect) + " touches " + Quote(right) + " at " +
                             Where(right.rect) + ": they are " + std::to_string(gap) +
                             " apart, less than a blank");
        }
    }
    return faults;
}

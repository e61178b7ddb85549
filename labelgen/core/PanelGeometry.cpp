#include "labelgen/core/PanelGeometry.h"

#include "labelgen/core/PanelTexts.h"
#include "labelgen/layout/Line.h"
#include "labelgen/layout/Paragraph.h"
#include "labelgen/layout/Text.h"

#include <algorithm>
#include <cmath>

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
            out.push_back(SPanelMark{text, box});
        return;
    }
    CElementFontScope font(dc, element.GetStyle(), paragraph);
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
        out.push_back(
            SPanelMark{line.substr(first, last - first + 1), RECT{inkLeft, top, inkRight, top + lineHeight}});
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
            out.push_back(SPanelMark{std::string(), GetDrawnLineRect(dc, r)});
    }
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
    // Two lines overlap when their boxes share an area; sorted by their tops,
    // each is compared with those that start above its bottom.
    std::sort(texts.begin(), texts.end(),
              [](const SPanelMark* a, const SPanelMark* b) { return a->rect.top < b->rect.top; });
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const RECT& a = texts[i]->rect;
        for (std::size_t j = i + 1; j < texts.size() && texts[j]->rect.top < a.bottom; ++j) {
            const RECT& b = texts[j]->rect;
            if (std::min(a.right, b.right) > std::max(a.left, b.left) &&
                std::min(a.bottom, b.bottom) > std::max(a.top, b.top))
                faults.push_back(Quote(*texts[i]) + " at " + Where(a) + " overlaps " + Quote(*texts[j]) +
                                 " at " + Where(b));
        }
    }
    return faults;
}

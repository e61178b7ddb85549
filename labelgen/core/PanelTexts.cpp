/*
 * Reads the texts of an element tree together with the boxes they are drawn in, and arranges them
 * into the lines a reader sees. CollectPanelTexts measures the tree before Collect walks it and
 * reads the boxes. GetPanelTextLines then sorts those texts by height, groups the ones that share
 * a line and joins each group from left to right.
 */
#include "labelgen/core/PanelTexts.h"

#include "labelgen/layout/Paragraph.h"
#include "labelgen/layout/Text.h"

#include <algorithm>

namespace {

void Collect(gdi::CDC& dc, CElement& element, int x, int y, std::vector<SPanelText>& out)
{
    const int count = element.GetChildCount();
    // A negative count marks a leaf. A container draws no text itself and only shifts its
    // children: at x 100 with an offset of 20, they start from 120.
    if (count >= 0) {
        const CElementPoint offset = element.GetStyle().GetOffset();
        for (int i = 0; i < count; ++i) {
            if (CElement* child = element.GetChild(i))
                Collect(dc, *child, x + offset.x, y + offset.y, out);
        }
        return;
    }
    std::string text;
    if (auto* paragraph = dynamic_cast<CParagraph*>(&element))
        text = paragraph->WrapText(dc);
    else if (dynamic_cast<CText*>(&element) != nullptr)
        text = element.GetStyle().GetText();
    else
        return;
    const RECT box = element.GetDrawRect(x, y);
    const std::vector<std::string> lines = SplitTextLines(text);
    // SplitTextLines returns at least one line, so the division is never by zero. The height is
    // cut to whole units: a box of 100 with three lines gives 33 each, with tops at 0, 33 and 66.
    const int lineHeight = (box.bottom - box.top) / static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A blank line is left out, but its index still counts, so the lines below it keep their
        // place.
        if (lines[i].find_first_not_of(' ') == std::string::npos)
            continue;
        const int top = box.top + lineHeight * static_cast<int>(i);
        out.push_back(SPanelText{lines[i], RECT{box.left, top, box.right, top + lineHeight}});
    }
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string> SplitTextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // The rest after the last line feed is a line too, even when empty: "a\n" gives "a" and "",
    // and an empty text gives one empty line.
    lines.push_back(line);
    return lines;
}

std::vector<SPanelText> CollectPanelTexts(gdi::CDC& dc, CElement& root)
{
    RECT r;
    root.Measure(dc, r);
    std::vector<SPanelText> texts;
    Collect(dc, root, 0, 0, texts);
    return texts;
}

std::vector<std::string> GetPanelTextLines(gdi::CDC& dc, CElement& root)
{
    std::vector<SPanelText> texts = CollectPanelTexts(dc, root);
    // Texts with the same top keep their drawing order.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const SPanelText& a, const SPanelText& b) { return a.rect.top < b.rect.top; });
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < texts.size()) {
        // A text belongs to the line when its middle lies within the first box's height.
        const RECT& first = texts[i].rect;
        std::vector<const SPanelText*> line;
        std::size_t j = i;
        while (j < texts.size()) {
            // With a first box from 0 to 100, a text from 40 to 140 has its middle at 90 and joins
            // the line; one from 60 to 160 has it at 110 and begins the next.
            const int middle = (texts[j].rect.top + texts[j].rect.bottom) / 2;
            if (middle >= first.bottom)
                break;
            line.push_back(&texts[j]);
            ++j;
        }
        std::stable_sort(line.begin(), line.end(), [](const SPanelText* a, const SPanelText* b) {
            return a->rect.left < b->rect.left;
        });
        std::string joined;
        for (const SPanelText* text : line) {
            // Collect drops blank texts, so joined is empty only before the first text and no tab
            // leads the line.
            if (!joined.empty())
                joined += '\t';
            joined += Trim(text->text);
        }
        lines.push_back(joined);
        i = j;
    }
    return lines;
}

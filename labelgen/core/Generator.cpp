/*
 * Turns the rows and texts of a label into layout elements for a nutrition panel. The row builders
 * read a row from the label, have the label format its figures, insert the name, then break that
 * name at its language slash or at blanks if the figures beside it would lack room, and insert the
 * figures last. Breaking comes before the figures because their placement depends on the name's
 * final shape. Width questions go through a font selected into the device context for the length
 * of one measurement. The row walks share the label's row cursor, so each one resets it first.
 * Without a label the builders return null, an empty text or a bare row instead of failing.
 */
#include "labelgen/core/Generator.h"

#include "foundation/text/DisplayText.h"
#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>

namespace {

// The kRight bit (2) and the kVerticalCenter bit (4) together: 2 + 4 = 6. Those two are protected
// members of CGenerator, which code at namespace scope can't name.
constexpr UINT kRightVerticalCenter = 6;

int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

// A font of the face, size in points and weight selected for measuring.
class CMeasureFont
{
public:
    // The device context is held by reference and must outlive this object. Its selected font
    // changes for as long as the object lives.
    CMeasureFont(gdi::CDC& dc, const std::string& face, int size, int weight) : m_dc(dc)
    {
        LOGFONT lf;
        // Layout units are 1440 to the inch and points 72 to the inch, so one point is 20 units:
        // size 8 gives -160. The minus sign asks GDI for the character height rather than the cell
        // height.
        lf.lfHeight = -20 * size;
        lf.lfWeight = weight;
        lf.lfCharSet = gdi::ANSI_CHARSET;
        lf.lfOutPrecision = gdi::OUT_CHARACTER_PRECIS;
        gdi::SetFaceName(lf, face);
        m_font.CreateFontIndirect(&lf);
        m_previous = dc.SelectObject(&m_font);
    }
    // Puts the earlier font back before m_font is destroyed, which happens after this body. GDI
    // must not delete a font that is still selected into a device context. Copying is disabled
    // because a second object would restore the font twice.
    ~CMeasureFont() { m_dc.SelectObject(m_previous); }
    CMeasureFont(const CMeasureFont&) = delete;
    CMeasureFont& operator=(const CMeasureFont&) = delete;

    int Width(const std::string& text) const { return m_dc.GetTextExtent(text).cx; }

private:
    gdi::CDC& m_dc;
    gdi::CFont m_font;
    gdi::CFont* m_previous = nullptr;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the slash at pos has a digit among the two characters before it
// and among the two after it (a fraction such as 1/2 or 10/20).
bool IsBetweenDigits(const std::string& text, std::size_t pos)
{
    // Looking two characters away also covers a fraction written with blanks: in "1 / 2" the slash
    // at 2 has a blank at 1 but the digit at 0. The index tests come first, so neither end of the
    // text is overrun.
    const bool before = (pos >= 1 && IsDigit(text[pos - 1])) || (pos >= 2 && IsDigit(text[pos - 2]));
    const bool after = (pos + 1 < text.size() && IsDigit(text[pos + 1])) ||
                       (pos + 2 < text.size() && IsDigit(text[pos + 2]));
    return before && after;
}

// The position of the language slash: the last slash that is not part of a
// fraction; a slash among the first two characters, at the very end, or
// within two characters left of a skipped slash is taken as it is.
std::size_t FindLanguageSlash(const std::string& text)
{
    // Searches from the right, because a fraction in the second language may follow the language
    // slash.
    std::size_t pos = text.rfind('/');
    std::size_t skipped = std::string::npos;
    while (pos != std::string::npos) {
        // In "B12/1/2 x" the slash at 5 lies between digits and is skipped. The slash at 3 also
        // has digits on both sides, but 5 - 3 = 2 makes it untested, so it is taken: the digit to
        // its right belongs to the fraction already skipped.
        const bool untested =
            pos < 2 || pos + 1 == text.size() || (skipped != std::string::npos && skipped - pos <= 2);
        if (untested || !IsBetweenDigits(text, pos))
            return pos;
        skipped = pos;
        if (pos == 0)
            break;
        pos = text.rfind('/', pos - 1);
    }
    return std::string::npos;
}

// Replaces the slash at pos by a line feed and drops a blank on each side of
// it.
std::size_t SplitAt(std::string& text, std::size_t pos)
{
    // The result is where the line feed ends up, which may be one less than pos. "Fat / Lipides"
    // with pos 4 becomes "Fat\nLipides" and gives 3; callers cut the two parts at that result, not
    // at the old position.
    text[pos] = '\n';
    // The blank after the slash goes first, since erasing it leaves pos valid. Erasing the one
    // before it shifts the line feed left, hence the decrement below.
    if (pos + 1 < text.size() && text[pos + 1] == ' ')
        text.erase(pos + 1, 1);
    if (pos > 0 && text[pos - 1] == ' ') {
        text.erase(pos - 1, 1);
        --pos;
    }
    return pos;
}

// Breaks one part at blanks: the last words of a line too wide move to the
// next line; a single word still too wide stands alone on its line. A part
// without blanks is left as it is.
std::string BreakWords(const CMeasureFont& font, const std::string& part, int width, bool& broke)
{
    // Each pass finishes one line in out and leaves the remaining words in current, which gets
    // shorter each time, so the loop ends. broke is set to true here but never reset, so one flag
    // can serve two calls in a row.
    std::string out;
    std::string current = part;
    while (true) {
        if (font.Width(current) <= width || current.find(' ') == std::string::npos) {
            out += current;
            return out;
        }
        std::string line = current;
        std::string carry;
        // Words are taken off the end one at a time until the line fits or a single word is left.
        // Each keeps its leading blank in carry: "aa bb cc" with room for "aa" gives line "aa" and
        // carry " bb cc". A zero or negative width therefore ends with one word per line.
        while (font.Width(line) > width) {
            const std::size_t blank = line.rfind(' ');
            if (blank == std::string::npos)
                break;
            carry = line.substr(blank) + carry;
            line.erase(blank);
        }
        if (line.empty()) {
            // Leading blanks: the first word goes on the line by itself.
            const std::size_t start = current.find_first_not_of(' ');
            // A part made of blanks alone has no word to place and is passed on unbroken.
            if (start == std::string::npos) {
                out += current;
                return out;
            }
            const std::size_t end = current.find(' ', start);
            line = current.substr(0, end);
            carry = end == std::string::npos ? std::string() : current.substr(end);
        }
        // Reached with an empty carry when leading blanks were followed by just one word: nothing
        // is left for another line, and no break is reported.
        if (carry.empty()) {
            out += line;
            return out;
        }
        out += line;
        out += '\n';
        broke = true;
        // Drops the one blank at which the line was broken; the line feed stands in its place.
        // Further blanks stay at the start of the next line.
        current = carry.substr(1);
    }
}

} // namespace

CGenerator::CGenerator() = default;

CGenerator::~CGenerator() = default;

bool CGenerator::IsBilingual() const
{
    return m_label != nullptr && m_label->IsBilingual();
}

void CGenerator::FormatNutrient(int nutrientKey, std::string& amountText, std::string& percentDVText,
                                const std::string* marker)
{
    // Cleared first so that a generator without a label yields two empty texts rather than what
    // the caller's strings held before.
    amountText.clear();
    percentDVText.clear();
    if (m_label != nullptr)
        m_label->FormatNutrient(nutrientKey, 0, amountText, percentDVText, m_label->GetUseAbbreviations(),
                                marker);
}

// ---- lines --------------------------------------------------------------

CElement* CGenerator::WriteCaloriesPerGramFootnote(gdi::CDC&, CElement*, int)
{
    return nullptr;
}

std::string CGenerator::GetPercentSign() const
{
    return "%";
}

CElement* CGenerator::WriteServingSize(gdi::CDC& dc, CElement* parent, int width)
{
    if (m_label == nullptr)
        return nullptr;
    // Language 0, 8 points, regular weight. The builder is passed on instead of a plain string
    // because its break position tells the fitting where the second language starts.
    return AddTextRowUnforced(dc, parent, m_label->BuildServingSizeText(0), width, 0, 8, 400);
}

std::string CGenerator::JoinAmountAndUnit(const std::string& text) const
{
    return " " + text;
}

bool CGenerator::IsNoDataText(const std::string& text)
{
    return text == GetNoDataText();
}

std::string CGenerator::NoDataPercentDV(int nutrientKey, int itemIndex) const
{
    // The label is told before the text is returned, so a caller should ask just for a %DV it is
    // going to print.
    if (m_label != nullptr)
        m_label->NoteNoDataPercentDV(nutrientKey, itemIndex);
    return GetNoDataText();
}

std::string CGenerator::SuffixAfter(const std::string& text, const std::string& suffix)
{
    return IsNoDataText(text) ? std::string() : suffix;
}

std::string CGenerator::PercentSignAfter(const std::string& percentDVText) const
{
    return SuffixAfter(percentDVText, GetPercentSign());
}

CElement* CGenerator::AddRowSeparator(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                                      int indentLevel)
{
    return AddSeparatorRule(dc, parent, metrics, indentLevel);
}

CElement* CGenerator::AddIndentedRow(gdi::CDC& dc, CElement* parent, int indentLevel,
                                     const CPrinterPageMetrics& metrics)
{
    if (parent == nullptr)
        return nullptr;
    // The row moves right by the indent and gets narrower by the same amount, so its right edge
    // stays in line with the parent's. With a parent 3000 wide and an indent of 180, the row is
    // 2820 wide.
    const int indent = IndentForLevel(indentLevel, metrics);
    const CElementPoint nudge{indent, 0};
    return parent->AddChild(dc, FixedWidth(parent) - indent, GetTextLineHeight(dc), kElementCompositeRow, 11,
                            &nudge);
}

void CGenerator::WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed, int,
                                   const std::string& amountText, const std::string& percentDVText)
{
    // This base version leaves its width parameter unused. The amount is inserted before the %DV,
    // and the %DV is left out when the label doesn't display one for the nutrient or its text is
    // empty. For Canada a blank separates number and sign.
    AddTextElement(dc, 0, 0, row, 5, amountText, kLeft, 400, 8, nullptr);
    if (m_label != nullptr && m_label->DisplaysPercentDV(displayed.nutrientKey) && !percentDVText.empty())
        WritePercentDV(dc, row, percentDVText, m_label->GetCountry() == ulvo::kCountryCanada);
}

CElement* CGenerator::WriteNutrientRows(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                                        int width)
{
    if (m_label == nullptr)
        return nullptr;
    CElement* last = nullptr;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    // One row is fetched ahead. That tells whether a separator is due, so none follows the last
    // row, and it supplies the indent level, which is that of the row below the rule.
    bool more = m_label->GetNextNutrientRow(row, CLabelInterface::kShownRow);
    while (more) {
        last = WriteNutrientRow(dc, parent, row, metrics, width);
        CLabelNutrientRow next;
        more = m_label->GetNextNutrientRow(next, CLabelInterface::kShownRow);
        if (more) {
            AddSeparatorRule(dc, parent, metrics, next.GetIndentLevel());
            row = next;
        }
    }
    return last;
}

CElement* CGenerator::WriteVitaminMineralRows(gdi::CDC& dc, CElement* parent, const std::string* symbol,
                                              const CPrinterPageMetrics& metrics, CElement* currentRow)
{
    if (m_label == nullptr)
        return nullptr;
    const int layout = GetVitaminMineralLayout();
    // A row handed in by the caller counts as holding one entry already, so in the paired layout
    // the first vitamin can join it.
    int pairCounter = currentRow != nullptr ? 1 : 0;
    CElement* last = nullptr;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    bool more = m_label->GetNextVitaminMineralRow(row, CLabelInterface::kShownRow);
    while (more) {
        if (layout == 0) {
            last = WriteVitaminMineralRow(dc, parent, row, metrics, symbol);
        } else {
            // The row being filled and the counter travel through each call: the result becomes
            // the next call's current row, and pairCounter is passed by reference for the override
            // to update. The loop itself doesn't set the counter back.
            currentRow = WriteNutrientLine(dc, parent, row, currentRow, pairCounter, symbol, metrics);
            last = currentRow;
        }
        CLabelNutrientRow next;
        more = m_label->GetNextVitaminMineralRow(next, CLabelInterface::kShownRow);
        if (more) {
            // With one entry per line a rule comes before each further row. In the paired layout
            // it waits until the counter reaches 2, since a rule after the first entry would cut
            // the pair apart.
            if (layout == 0)
                AddSeparatorRule(dc, parent, metrics, next.GetIndentLevel());
            else if (pairCounter >= 2)
                AddRowSeparator(dc, parent, metrics, next.GetIndentLevel());
            row = next;
        }
    }
    return last;
}

CElement* CGenerator::AddSeparatorRule(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                                       int indentLevel)
{
    if (parent == nullptr)
        return nullptr;
    // The spacers above and below the rule are 20 units each, one point. They keep the parent's
    // full width; the rule between them is indented.
    AddSpacer(dc, parent, 20);
    const int indent = IndentForLevel(indentLevel, metrics);
    // Half a device pixel. At 15 units per pixel this is 7.5, cut to 7 units.
    const int thickness = PointsToUnits(0.5, metrics);
    const int width = FixedWidth(parent) - indent;
    const CElementPoint nudge{indent, 0};
    CElement* rule = parent->AddChild(dc, width, thickness, kElementCompositeRow, 11, &nudge);
    if (rule != nullptr)
        rule->AddChild(dc, width, thickness, kElementLine, 5, nullptr);
    AddSpacer(dc, parent, 20);
    return rule;
}

std::string CGenerator::BuildServingLine(int language, int itemIndex, bool withCaption)
{
    if (m_label == nullptr)
        return std::string();
    // The parts joined by one blank each; an empty part (an item without a
    // serving text in the language, a hidden gram weight) adds no blank.
    std::string text;
    // The blank is added in front of a part and just when text already holds something, so the
    // line neither starts nor ends with a joining blank.
    const auto add = [&text](const std::string& part) {
        if (part.empty())
            return;
        if (!text.empty())
            text += ' ';
        text += part;
    };
    if (withCaption)
        add(m_label->GetServingSizeText(language));
    // An index of 0 or more for which the label has no item adds nothing, so the result may be the
    // caption alone or empty. A negative index takes the label's own serving size instead.
    if (itemIndex >= 0) {
        if (const CLabelItemInterface* item = m_label->GetLabelItem(itemIndex)) {
            add(m_label->GetHideGramWeight() ? item->GetServingSizeText(language)
                                             : CLabelInterface::JoinServingAndGramWeight(
                                                   item->GetServingSizeText(language),
                                                   m_label->FormatItemGramWeight(itemIndex, true)));
        }
    } else {
        add(m_label->GetServingSize(language));
    }
    return text;
}

// ---- element helpers ------------------------------------------------------

std::unique_ptr<CElement> CGenerator::CreateElement(const CElementStyle& style, int kind)
{
    return CreateLayoutElement(style, kind);
}

std::unique_ptr<CElement> CGenerator::CreateTextElement(const std::string& text, int width, int height,
                                                        UINT format, int weight, int size)
{
    CElementStyle style;
    style.SetText(text);
    style.SetFixedSize(width, height);
    style.format = format;
    style.weight = weight;
    style.size = size;
    return CreateLayoutElement(style, kElementText);
}

std::unique_ptr<CElement> CGenerator::CreateSizedElement(int width, int height, int kind)
{
    CElementStyle style;
    style.SetFixedSize(width, height);
    return CreateLayoutElement(style, kind);
}

std::unique_ptr<CElement> CGenerator::CreateLine(int width, int height)
{
    return CreateSizedElement(width, height, kElementLine);
}

CElement* CGenerator::AddTextElement(gdi::CDC& dc, int width, int height, CElement* row, int placementCode,
                                     const std::string& text, UINT format, int weight, int size,
                                     const CElementPoint* nudge)
{
    if (row == nullptr)
        return nullptr;
    std::unique_ptr<CElement> element = CreateTextElement(text, width, height, format, weight, size);
    // The address is read before the move, which hands the element over and leaves the unique_ptr
    // empty. The returned pointer doesn't own anything.
    CElement* added = element.get();
    row->InsertChild(dc, std::move(element), placementCode, nudge);
    return added;
}

CElement* CGenerator::AddSpacer(gdi::CDC& dc, CElement* parent, int height)
{
    if (parent == nullptr)
        return nullptr;
    return parent->AddChild(dc, FixedWidth(parent), height, kElementCompositeRow, 11, nullptr);
}

CElement* CGenerator::AddBar(gdi::CDC& dc, CElement* parent, int thickness)
{
    if (parent == nullptr)
        return nullptr;
    const int width = FixedWidth(parent);
    // The outer row takes the place in the parent's stack and the inner element of the same size
    // draws the line. The row is returned, not the line.
    CElement* row = parent->AddChild(dc, width, thickness, kElementCompositeRow, 11, nullptr);
    if (row != nullptr)
        row->AddChild(dc, width, thickness, kElementLine, 5, nullptr);
    return row;
}

CElement* CGenerator::AddRule(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                              double thickness, double spacing)
{
    // The spacing is already in layout units and merely loses its fraction, while the thickness is
    // converted from pixels. With a null parent the three calls add nothing and the result is
    // null.
    AddSpacer(dc, parent, static_cast<int>(spacing));
    CElement* bar = AddBar(dc, parent, PointsToUnits(thickness, metrics));
    AddSpacer(dc, parent, static_cast<int>(spacing));
    return bar;
}

int CGenerator::PointsToUnits(double points, const CPrinterPageMetrics& metrics)
{
    // The factor is units per pixel, so the argument counts pixels despite its name: 2 at 15 units
    // per pixel gives 30.
    return static_cast<int>(metrics.GetUnitsPerPixelY() * points);
}

int CGenerator::IndentForLevel(int level, const CPrinterPageMetrics& metrics)
{
    // Each level is 12 pixels wide. At 15 units per pixel, level 1 is 180 units and level 2 is
    // 360; level 0 has no indent.
    return level * 12 * metrics.GetUnitsPerPixelX();
}

int CGenerator::GetLineHeight(gdi::CDC& dc, int weight, int size)
{
    // The probe is measured and discarded without entering a tree. A measured height of 180 gives
    // 180 + 23 = 203, the 13 percent being cut to whole units before it is added.
    std::unique_ptr<CElement> probe = CreateTextElement("XXX", 0, 0, kLeft, weight, size);
    const int height = probe->GetSize(dc).cy;
    return height + static_cast<int>(height * 0.13);
}

int CGenerator::GetTextLineHeight(gdi::CDC& dc)
{
    return GetLineHeight(dc, 400, 8);
}

CElement* CGenerator::AddTextRow(gdi::CDC& dc, CElement* parent, const std::string& text, int width,
                                 int height, int size, int weight)
{
    if (parent == nullptr)
        return nullptr;
    CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    // The caller's text is const, so the breaks go into a copy. The fit isn't forced: a text that
    // already holds a line feed keeps its own lines, even if one is too wide. The height goes to
    // the text element; the row itself is created with height 0.
    std::string fitted = text;
    FitTextToWidth(dc, width, fitted, size, weight, false, "Arial");
    AddTextElement(dc, 0, height, row, 0, fitted, kVerticalCenter, weight, size, nullptr);
    return row;
}

CElement* CGenerator::AddTextRowUnforced(gdi::CDC& dc, CElement* parent, const CLabelTextBuilder& text,
                                         int width, int height, int size, int weight)
{
    if (parent == nullptr)
        return nullptr;
    CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    // Works on a copy of the builder, so the caller's text and its break position stay as they
    // were.
    CLabelTextBuilder fitted = text;
    FitTextToWidthUnforced(dc, width, fitted, size, weight, "Arial");
    AddTextElement(dc, 0, height, row, 0, fitted.GetText(), kVerticalCenter, weight, size, nullptr);
    return row;
}

CElement* CGenerator::AddRightTextRow(gdi::CDC& dc, CElement* parent, const std::string& text, int width,
                                      int height, int size, int weight)
{
    if (parent == nullptr)
        return nullptr;
    CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    std::string fitted = text;
    FitTextToWidth(dc, width, fitted, size, weight, false, "Arial");
    // Differs from AddTextRow in the placement code and the format: one sets the text box at the
    // right of the row, the other aligns the lines inside that box, which matters once the text
    // has been broken.
    AddTextElement(dc, 0, height, row, 17, fitted, kRightVerticalCenter, weight, size, nullptr);
    return row;
}

int CGenerator::MeasureTextWidth(gdi::CDC& dc, const std::string& text, int size, int weight)
{
    const CMeasureFont font(dc, "Arial", size, weight);
    int widest = 0;
    std::size_t start = 0;
    // The <= gives an empty text one pass and counts an empty last line after a trailing line
    // feed. For "ab\ncde" the passes measure "ab" and "cde"; start then becomes 7, past the size
    // of 6, and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, font.Width(text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

int CGenerator::GetTextSeparation(gdi::CDC& dc, int size)
{
    // The letters cancel out and leave the two blanks as they are set between letters: 100 for "x
    // x" less 60 for "xx" would give 40.
    return MeasureTextWidth(dc, "x  x", size, 400) - MeasureTextWidth(dc, "xx", size, 400);
}

CElement* CGenerator::AddRightTextAfterName(gdi::CDC& dc, CElement* row, CElement* name,
                                            const std::string& text, int weight, int size)
{
    if (row == nullptr)
        return nullptr;
    int code = 17;
    if (name != nullptr) {
        // The larger of the two type sizes sets the gap. A row of 3000 with a text of 400 and a
        // gap of 90 leaves the name 2510. The room may turn negative, and the name then breaks at
        // each blank it can.
        const int room = FixedWidth(row) - MeasureTextWidth(dc, text, size, weight) -
                         GetTextSeparation(dc, std::max(size, static_cast<int>(name->GetStyle().size)));
        // The name is broken before the text goes in, and the outcome picks the placement: 14
        // beside the last line of a broken name, 17 at the right end of the row otherwise.
        if (BreakNameToRoom(dc, *name, room))
            code = 14;
    }
    return AddTextElement(dc, 0, 0, row, code, text, kRight, weight, size, nullptr);
}

bool CGenerator::BreakNameToRoom(gdi::CDC& dc, CElement& name, int room)
{
    CElementStyle& style = name.GetStyle();
    std::string text = style.GetText();
    // The fit runs on a copy and is written back just when a break was made. A name that already
    // holds a line feed gives false, so a second call on a broken name reports no new break.
    if (!FitTextToWidth(dc, room, text, style.size, style.weight, false, "Arial"))
        return false;
    style.SetText(text);
    return true;
}

bool CGenerator::FitTextToWidth(gdi::CDC& dc, int width, std::string& text, int size, int weight, bool force,
                                const std::string& face)
{
    if (!force && text.find('\n') != std::string::npos)
        return false;
    const CMeasureFont font(dc, face, size, weight);
    // A text that fits is left whole, slash included. Otherwise the language slash is tried before
    // blanks, so that each language starts on its own line.
    if (font.Width(text) <= width)
        return false;
    bool broke = false;
    const std::size_t slash = FindLanguageSlash(text);
    if (slash == std::string::npos) {
        text = BreakWords(font, text, width, broke);
        return broke;
    }
    // "Sodium / Sodium" has its slash at 7. SplitAt returns 6, and the parts are characters 0 to 5
    // and those from 7 on. The slash itself disappears from the text.
    const std::size_t at = SplitAt(text, slash);
    const std::string first = BreakWords(font, text.substr(0, at), width, broke);
    const std::string second = BreakWords(font, text.substr(at + 1), width, broke);
    text = first + "\n" + second;
    // True whatever broke says, because replacing the slash is itself a break; broke records just
    // the further breaks at blanks.
    return true;
}

bool CGenerator::FitTextToWidthUnforced(gdi::CDC& dc, int width, CLabelTextBuilder& text, int size,
                                        int weight, const std::string& face)
{
    std::string s = text.GetText();
    if (s.find('\n') != std::string::npos)
        return false;
    const CMeasureFont font(dc, face, size, weight);
    if (font.Width(s) <= width)
        return false;
    bool broke = false;
    // The break position is that of the blank before the slash: in "Milk / Lait" it is 4 and the
    // slash is at 5. With the place known, no fraction test is needed.
    const std::int32_t position = text.GetBreakPosition();
    const std::size_t slash = static_cast<std::size_t>(position) + 1;
    // A negative position means no second language was marked. The other two tests catch a
    // position that doesn't lead to a slash in this text; in each case the text is broken at
    // blanks alone.
    if (position < 0 || slash >= s.size() || s[slash] != '/') {
        text.SetText(BreakWords(font, s, width, broke));
        return broke;
    }
    const std::size_t at = SplitAt(s, slash);
    const std::string first = BreakWords(font, s.substr(0, at), width, broke);
    const std::string second = BreakWords(font, s.substr(at + 1), width, broke);
    text.SetText(first + "\n" + second);
    return true;
}

// ---- row builders -----------------------------------------------------------

CElement* CGenerator::WriteCalorieSubRow(gdi::CDC& dc, CElement* parent, int nutrientKey, int width,
                                         bool bilingual, const CPrinterPageMetrics& metrics)
{
    CLabelNutrientRow displayed;
    if (m_label == nullptr || !m_label->GetNutrientRow(displayed, nutrientKey))
        return nullptr;
    // The row and text helpers accept null, so a null parent passes through the steps below and
    // gives a null result without a check here.
    const int level = displayed.GetIndentLevel();
    CElement* row = AddIndentedRow(dc, parent, level, metrics);
    // Key 0 is the calorie line, whose name is bold. Its amount goes through the virtual
    // JoinAmountAndUnit, which a format can override; other keys get a plain blank in front.
    const int weight = nutrientKey == 0 ? 700 : 400;
    std::string amount;
    std::string percentDV;
    FormatNutrient(nutrientKey, amount, percentDV, nullptr);
    const std::string amountText = nutrientKey == 0 ? JoinAmountAndUnit(amount) : " " + amount;
    std::string name = displayed.GetDisplayName(bilingual);
    // A name that leaves its amount no room within the width (two languages
    // of "Calories from Saturated Fat" beside four digits) breaks, at its
    // language slash first, and the amount follows its last line: inside the
    // row, whose height the lines below are stacked from.
    const int room = width - IndentForLevel(level, metrics) - MeasureTextWidth(dc, amountText, 8, 400);
    const bool broken = FitTextToWidth(dc, room, name, 8, weight, false, "Arial");
    CElement* nameText = AddTextElement(dc, 0, 0, row, 0, name, kLeft, weight, 8, nullptr);
    CElementPoint afterLastLine;
    // The amount is placed after the name's widest line, so it is pulled back by the difference to
    // the last one. With lines of 1200 and 900 the nudge is 900 - 1200 = -300. If the last line is
    // the widest, it is 0.
    if (broken && nameText != nullptr)
        afterLastLine.x = MeasureTextWidth(dc, name.substr(name.rfind('\n') + 1), 8, weight) -
                          MeasureTextWidth(dc, name, 8, weight);
    AddTextElement(dc, 0, 0, row, 7, amountText, kLeft, 400, 8, &afterLastLine);
    return row;
}

CElement* CGenerator::WriteNutrientRow(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                                       const CPrinterPageMetrics& metrics, int width)
{
    CElement* row = AddIndentedRow(dc, parent, displayed.GetIndentLevel(), metrics);
    // Without a label the indented row is still returned, but empty.
    if (row == nullptr || m_label == nullptr)
        return row;
    CElement* name = WriteNameText(dc, row, displayed, displayed.fontWeight);
    std::string amount;
    std::string percentDV;
    FormatNutrient(displayed.nutrientKey, amount, percentDV, nullptr);
    const std::string amountText =
        BuildAmountText(displayed, amount, m_label->GetCountry() == ulvo::kCountryCanada);
    // A name that leaves the amount and the %DV at the line's end no room (a
    // bilingual name on a narrow panel) is broken, at its language slash
    // first; the amount follows its widest line.
    if (name != nullptr && m_label->DisplaysPercentDV(displayed.nutrientKey) && !percentDV.empty()) {
        // Each piece is measured in the weight it is written in: number 700, amount and sign 400.
        // The blank before the sign is counted for each country, though some don't print it. A row
        // of 3000 less 400, 200, 150 and a gap of 80 leaves the name 2170.
        const int room = FixedWidth(row) - MeasureTextWidth(dc, amountText, 8, 400) -
                         MeasureTextWidth(dc, percentDV, 8, 700) -
                         MeasureTextWidth(dc, " " + GetPercentSign(), 8, 400) - GetTextSeparation(dc, 8);
        BreakNameToRoom(dc, *name, room);
    }
    // Taken after any break, since breaking makes the name narrower. The value is meant for
    // overrides of WriteNutrientText; the base version ignores it.
    const int remaining = width - (name != nullptr ? name->GetWidth(dc) : 0);
    WriteNutrientText(dc, row, displayed, remaining, amountText, percentDV);
    return row;
}

CElement* CGenerator::WriteNameText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed,
                                    int weight)
{
    return AddTextElement(dc, 0, 0, row, 5, displayed.GetDisplayName(IsBilingual()), kLeft, weight, 8,
                          nullptr);
}

std::string CGenerator::BuildAmountText(const CLabelNutrientRow& displayed, const std::string& amount,
                                        bool withBlank)
{
    // The no-data text is returned without its unit. Otherwise an amount "5" in "g" gives " 5g",
    // or " 5 g" with the extra blank.
    if (IsNoDataText(amount))
        return " " + amount;
    return " " + amount + (withBlank ? " " : "") + displayed.unitText;
}

void CGenerator::WritePercentDV(gdi::CDC& dc, CElement* row, const std::string& percentDVText,
                                bool blankBeforeSign)
{
    // A sign that already starts with a blank (" %") gets no second one.
    std::string sign = PercentSignAfter(percentDVText);
    // The empty test must come before front(), which is undefined on an empty string. The sign is
    // empty when the %DV is the no-data text.
    if (blankBeforeSign && !sign.empty() && sign.front() != ' ')
        sign.insert(0, " ");
    // An empty sign still holds the %DV's place at the line's end.
    AddTextElement(dc, 0, 0, row, 17, sign, kRight, 400, 8, nullptr);
    // Inserted after the sign, because the number stands to the left of it.
    AddTextElement(dc, 0, 0, row, 8, percentDVText, kRight, 700, 8, nullptr);
}

CElement* CGenerator::WriteVitaminMineralRow(gdi::CDC& dc, CElement* parent,
                                             const CLabelNutrientRow& displayed,
                                             const CPrinterPageMetrics& metrics, const std::string* symbol)
{
    CElement* row = AddIndentedRow(dc, parent, displayed.GetIndentLevel(), metrics);
    if (row == nullptr || m_label == nullptr)
        return row;
    CElement* name = WriteNameText(dc, row, displayed, displayed.fontWeight);
    std::string amount;
    std::string percentDV;
    FormatNutrient(displayed.nutrientKey, amount, percentDV, symbol);
    // This line shows no amount, so the name competes with the %DV alone. Number and sign are both
    // written in weight 400 and can be measured as one string.
    if (m_label->DisplaysPercentDV(displayed.nutrientKey) && !percentDV.empty()) {
        // A name that would run into the %DV (two languages of a long name
        // beside a three-digit percentage) breaks, at its language slash
        // first, and the %DV stands on its last line.
        const bool broken =
            name != nullptr &&
            BreakNameToRoom(dc, *name,
                            FixedWidth(row) - MeasureTextWidth(dc, percentDV + GetPercentSign(), 8, 400) -
                                GetTextSeparation(dc, 8));
        // The two placement codes change together: 14 and 9 put sign and number on the last line
        // of a broken name, 17 and 8 at the end of an unbroken row. Mixing the pairs would
        // separate the number from its sign.
        AddTextElement(dc, 0, 0, row, broken ? 14 : 17, SuffixAfter(percentDV, GetPercentSign()), kRight, 400,
                       8, nullptr);
        AddTextElement(dc, 0, 0, row, broken ? 9 : 8, percentDV, kRight, 400, 8, nullptr);
    }
    return row;
}

int CGenerator::GetVitaminMineralLayout() const
{
    if (m_label == nullptr)
        return 0;
    // The conditional binds more loosely than the ||, so either condition alone selects 0.
    return IsBilingual() || m_label->GetVitMinPercentInColumn() ? 0 : 1;
}

bool CGenerator::FitSupplementText(gdi::CDC& dc, int width, std::string& text, int size, int weight,
                                   bool force, const std::string& face, int* outWidth)
{
    // Happens before the early return, so the caller's text may lose carriage returns even when
    // the result is false.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    // Must be read before the loop, which overwrites *outWidth with a measured width.
    const bool firstLineOnly = outWidth != nullptr && *outWidth == -1;
    if (!force && text.find('\n') != std::string::npos)
        return false;
    const CMeasureFont font(dc, face, size, weight);
    bool broke = false;
    std::string out;
    std::string current = text;
    while (true) {
        // A forced fit ends a line at a line feed it already holds.
        const std::size_t feed = force ? current.find('\n') : std::string::npos;
        std::string line = current.substr(0, feed);
        const std::string afterFeed = feed == std::string::npos ? std::string() : current.substr(feed + 1);
        std::string carry;
        if (font.Width(line) > width && line.find(' ') != std::string::npos) {
            while (font.Width(line) > width) {
                const std::size_t blank = line.rfind(' ');
                // Stopping at a blank in position 0 keeps a leading blank with its word, so the
                // line can't become empty. Such a word may stay wider than the width.
                if (blank == std::string::npos || blank == 0)
                    break;
                carry = line.substr(blank) + carry;
                line.erase(blank);
            }
        }
        // A line that is still too wide leaves *outWidth alone, so a -1 passed in survives if no
        // line fits.
        if (font.Width(line) <= width && outWidth != nullptr)
            *outWidth = font.Width(line);
        out += line;
        std::string rest;
        // Words moved down come before the text behind the existing line feed, and that feed is
        // put back between them. Just this case counts as a break; ending a line at a feed it
        // already had doesn't.
        if (!carry.empty()) {
            broke = true;
            rest = carry.substr(1);
            if (feed != std::string::npos)
                rest += "\n" + afterFeed;
        } else if (feed != std::string::npos) {
            rest = afterFeed;
        } else {
            break;
        }
        out += '\n';
        // The rest is appended unmeasured, with any line feeds it holds.
        if (firstLineOnly) {
            out += rest;
            break;
        }
        current = rest;
    }
    text = out;
    return broke;
}

std::vector<CLabelNutrientRow> CGenerator::CollectShownRows(int groupFlags)
{
    std::vector<CLabelNutrientRow> rows;
    if (m_label == nullptr)
        return rows;
    // The walk runs to its end before the rows are returned as copies, so the caller can write
    // lines or start another walk while going through the result. It also means that calling this
    // in the middle of a cursor walk loses that walk's place.
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (m_label->GetNextRow(row, CLabelInterface::kShownRow, groupFlags))
        rows.push_back(row);
    return rows;
}

std::vector<int> CGenerator::CollectShownCalorieKeys()
{
    std::vector<int> keys;
    for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagCalorieGroup))
        keys.push_back(row.nutrientKey);
    return keys;
}

std::vector<CLabelNutrientRow> CGenerator::CollectDisplayedRows()
{
    std::vector<CLabelNutrientRow> rows;
    // Reads by index and leaves the row cursor alone. Rows the label doesn't deliver are skipped,
    // so the result can be shorter than the count and a position in it needn't be the label's
    // index.
    const int count = m_label != nullptr ? m_label->GetDisplayedRowCount() : 0;
    for (int i = 0; i < count; ++i) {
        CLabelNutrientRow row;
        if (m_label->GetDisplayedRowAt(row, i))
            rows.push_back(row);
    }
    return rows;
}

void CGenerator::AppendToFlowLine(gdi::CDC& dc, CElement* line, std::unique_ptr<CElement> piece,
                                  std::unique_ptr<CElement> separator, int placementCode, int& used)
{
    // line and piece must not be null; separator may be. The line's height is read before anything
    // is inserted, as the new piece could change it.
    CElementPoint nudge{0, 0};
    const int pieceHeight = piece->GetSize(dc).cy;
    if (line->GetChildCount() > 0) {
        const int lineHeight = line->GetSize(dc).cy;
        if (pieceHeight < lineHeight)
            nudge.y = lineHeight - pieceHeight;
    }
    // Widths are read before the moves below, after which piece and separator no longer hold their
    // elements. used is added to, not set, so the caller starts it for each line.
    used += piece->GetWidth(dc);
    if (separator) {
        used += separator->GetWidth(dc);
        line->InsertChild(dc, std::move(separator), placementCode, &nudge);
    }
    line->InsertChild(dc, std::move(piece), placementCode, &nudge);
}

/*
 * Writes the nutrition facts of a small package as one running paragraph. The text of a piece is
 * cut into words, and FlowWords sets them one by one, opening another line in the parent column
 * when a word does not fit. The current line and the width used on it pass from piece to piece, so
 * the pieces must be written in reading order. The two adult panels share everything up to the
 * footnote; the simplified one also refreshes the insignificant nutrients before its columns are
 * built.
 */
#include "labelgen/us/USLinear.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

namespace {

constexpr int kTextSize = 7;
constexpr int kTitleSize = 10;

int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

} // namespace

// Cuts at blanks, so runs of blanks and those at either end vanish: " 5g (6% DV)," gives "5g",
// "(6%" and "DV),". Empty or all-blank text adds nothing. Callers can therefore pad their text
// freely; FlowWords puts a single blank back between words.
void CLinearWordList::AddWords(const std::string& text, int weight, int size)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        m_words.push_back(CLinearWord{text.substr(start, end - start), weight, size});
        at = end;
    }
}

// ---- CUSLinear --------------------------------------------------------------

void CUSLinear::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                              double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    widthInches = 3.5;
}

// Hook for a derived panel to drop a nutrient's percentage; AppendLinearPercentDV asks it before
// writing one.
bool CUSLinear::ShowsPercentDailyValue(int) const
{
    return true;
}

bool CUSLinear::WordOverflowsLine(CElement* line, CElement* element, int usedWidth)
{
    if (line == nullptr || element == nullptr || m_dc == nullptr)
        return false;
    return FixedWidth(line) < usedWidth + element->GetWidth(*m_dc);
}

// usedWidth belongs to the line passed in, so a caller must hand over both from the same previous
// call. Answers the line the last word went to, or the given line when there are no words.
CElement* CUSLinear::FlowWords(CElement* parent, CElement* line, const CLinearWordList& words, int& usedWidth)
{
    if (m_dc == nullptr || parent == nullptr || line == nullptr)
        return line;
    gdi::CDC& dc = *m_dc;
    for (const CLinearWord& word : words.GetWords()) {
        // Decided before the overflow test, so that the blank counts in the measured width.
        const std::string text = line->GetChildCount() > 0 ? " " + word.text : word.text;
        std::unique_ptr<CElement> element = CreateTextElement(text, 0, 0, 0, word.weight, word.size);
        if (WordOverflowsLine(line, element.get(), usedWidth)) {
            // The element keeps its leading blank on the new line.
            usedWidth = 0;
            // Has the same width as the first line from StartLanguagePanel. The word is placed
            // here without a second test, so one wider than a whole line still gets written.
            line = parent->AddChild(dc, GetFirstColumnWidthLessHalfMargin(), 0, kElementCompositeRow, 11,
                                    nullptr);
        }
        CElementPoint nudge{0, 0};
        const int elementHeight = element->GetSize(dc).cy;
        if (line->GetChildCount() > 0) {
            const int lineHeight = line->GetSize(dc).cy;
            if (elementHeight < lineHeight)
                nudge.y = lineHeight - elementHeight;
        }
        // Measured before the move below, which leaves the pointer empty.
        usedWidth += element->GetWidth(dc);
        line->InsertChild(dc, std::move(element), 5, &nudge);
    }
    return line;
}

CElement* CUSLinear::WriteLinearTitle(CElement* parent, CElement* line, int language, int& usedWidth)
{
    if (m_label == nullptr)
        return line;
    CLinearWordList words;
    words.AddWords(m_label->GetNutritionFactsText(language), 900, kTitleSize);
    return FlowWords(parent, line, words, usedWidth);
}

CElement* CUSLinear::WriteLinearServingSize(CElement* parent, CElement* line, int language, int& usedWidth)
{
    std::string text = BuildServingSizeText(language, 0);
    // Added just to a text that exists, so a missing serving size leaves no stray comma in the
    // paragraph.
    if (!text.empty())
        text += ",";
    CLinearWordList words;
    words.AddWords(text, 400, kTextSize);
    return FlowWords(parent, line, words, usedWidth);
}

CElement* CUSLinear::WriteLinearServingsPerContainer(CElement* parent, CElement* line, int language,
                                                     int& usedWidth)
{
    std::string text = BuildServingsPerContainerText(language, 0);
    if (!text.empty())
        text += ",";
    CLinearWordList words;
    words.AddWords(text, 400, kTextSize);
    return FlowWords(parent, line, words, usedWidth);
}

CElement* CUSLinear::WriteLinearAmountHeading(CElement* parent, CElement* line, int language, int& usedWidth)
{
    if (m_label == nullptr)
        return line;
    CLinearWordList words;
    words.AddWords(m_label->GetAmountPerServingText(language, false) + ": ", 400, kTextSize);
    return FlowWords(parent, line, words, usedWidth);
}

// An empty percentage adds nothing, not even the protein sentence. For nutrient 1 under the
// protein quality footnote that sentence takes the place of the percentage.
void CUSLinear::AppendLinearPercentDV(std::string& text, int nutrientKey, const std::string& percentDV)
{
    if (m_label == nullptr || percentDV.empty() || !ShowsPercentDailyValue(nutrientKey))
        return;
    if (nutrientKey == 1 && m_label->UsesProteinQualityFootnote())
        text += "  " + m_label->GetBilingualNotASignificantSourceOfProteinText();
    else
        text += " (" + percentDV + SuffixAfter(percentDV, "%") + " DV)";
}

// Name and value are added separately, because bold applies to the name while the value stays at
// weight 400. The separator is joined to the value text before it is cut, so it stays with the
// last word of an amount or percentage, as in "DV),".
void CUSLinear::AddNutrientWords(CLinearWordList& words, const CLabelNutrientRow& row, int language,
                                 const std::string& separator)
{
    if (m_label == nullptr)
        return;
    const CLabelOptionStore* options = m_label->GetLabelOption();
    const bool bold =
        options != nullptr && !m_label->GetNoBoldingLinear() && options->IsBoldRow(row.nutrientKey);
    words.AddWords(row.GetName(language), bold ? 700 : 400, kTextSize);

    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(row.nutrientKey, 0, amount, percentDV, m_label->GetUseAbbreviations());
    std::string text;
    if ((row.rowFlags & (kRowFlagCalorieGroup | kRowFlagNutrientGroup)) != 0) {
        text = " " + amount;
        const int key = row.nutrientKey;
        // These keys show the bare amount; the other rows of the two groups get their unit text
        // after it.
        if (key != 0 && key != 1004 && key != 1005 && key != 1015)
            text += SuffixAfter(amount, row.unitText);
    }
    AppendLinearPercentDV(text, row.nutrientKey, percentDV);
    text += separator;
    words.AddWords(text, 400, kTextSize);
}

CElement* CUSLinear::WriteLinearNutrient(CElement* parent, CElement* line, const CLabelNutrientRow& row,
                                         int language, const std::string& separator, int& usedWidth)
{
    CLinearWordList words;
    AddNutrientWords(words, row, language, separator);
    return FlowWords(parent, line, words, usedWidth);
}

CElement* CUSLinear::WriteLinearNutrients(CElement* parent, CElement* line, int language, int& usedWidth)
{
    if (m_label == nullptr)
        return line;
    const int count = m_label->GetDisplayedRowCount();
    for (int i = 0; i < count; ++i) {
        CLabelNutrientRow row;
        if (!m_label->GetDisplayedRowAt(row, i) || !m_label->IsNutrientRowShown(row.nutrientKey))
            continue;
        std::string separator;
        if (m_label->HasLinearSeparator(true))
            separator = i == count - 1 ? "." : ",";
        line = WriteLinearNutrient(parent, line, row, language, separator, usedWidth);
    }
    return line;
}

CElement* CUSLinear::WriteLinearFootnote(CElement* parent, CElement* line, int language, int& usedWidth,
                                         bool simplified)
{
    if (m_label == nullptr)
        return line;
    std::string text;
    if (simplified) {
        if (!m_label->GetHideInsignificantFootnote())
            text = m_label->BuildNotASignificantSourceText(language);
        // Parts the two sentences; when the first is left out, AddWords drops this leading blank.
        text += " ";
    }
    text += m_label->GetDailyValueBasisFootnoteText(language, true, true);
    CLinearWordList words;
    words.AddWords(text, 400, kTextSize);
    return FlowWords(parent, line, words, usedWidth);
}

void CUSLinear::AddLinearColumns(gdi::CDC& dc)
{
    AddSingleColumnBody(dc, GetInnerWidth());
}

// Nests a row, a column and a first line in the body; FlowWords later adds its further lines to
// that column. On failure both the answer and the line are null, which the panels test before
// writing.
CElement* CUSLinear::StartLanguagePanel(CElement* body, CElement*& line)
{
    line = nullptr;
    if (m_dc == nullptr || body == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    const int inner = GetInnerWidth();
    CElement* row = body->AddChild(dc, inner, 0, kElementCompositeRow, 11, nullptr);
    CElement* column = row->AddChild(dc, inner, 0, kElementCompositeColumn, 5, nullptr);
    line = column->AddChild(dc, GetFirstColumnWidthLessHalfMargin(), 0, kElementCompositeRow, 11, nullptr);
    return column;
}

// ---- adult ------------------------------------------------------------------

void CUSLinearAdult::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return;
    WriteLanguagePanel(body, m_label->GetPrimaryLanguage());
    if (IsBilingual()) {
        // An empty row stands between the two languages; the second panel starts over with its own
        // line and a used width of zero.
        body->AddChild(*m_dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
        WriteLanguagePanel(body, m_label->GetSecondaryLanguage());
    }
}

namespace {

// The pieces every adult linear panel writes before its footnote.
CElement* WriteLinearHead(CUSLinear& generator, CLabelInterface& label, CElement* column, CElement* line,
                          int language, int& used)
{
    // Each call gets the line and width the one before left behind; dropping a returned line would
    // send later words back to an earlier line.
    line = generator.WriteLinearTitle(column, line, language, used);
    line = generator.WriteLinearServingSize(column, line, language, used);
    if (!label.GetHideServingsPerContainer())
        line = generator.WriteLinearServingsPerContainer(column, line, language, used);
    line = generator.WriteLinearAmountHeading(column, line, language, used);
    return generator.WriteLinearNutrients(column, line, language, used);
}

} // namespace

void CUSLinearAdultFull::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    AddLinearColumns(dc);
}

void CUSLinearAdultFull::WriteLanguagePanel(CElement* body, int language)
{
    CElement* line = nullptr;
    CElement* column = StartLanguagePanel(body, line);
    if (column == nullptr || m_label == nullptr)
        return;
    int used = 0;
    line = WriteLinearHead(*this, *m_label, column, line, language, used);
    WriteLinearFootnote(column, line, language, used, false);
}

void CUSLinearAdultSimplified::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    // Done before the columns are built, since this panel's footnote can carry the
    // not-a-significant-source sentence.
    if (m_label != nullptr)
        m_label->UpdateInsignificantNutrients();
    AddLinearColumns(dc);
}

void CUSLinearAdultSimplified::WriteLanguagePanel(CElement* body, int language)
{
    CElement* line = nullptr;
    CElement* column = StartLanguagePanel(body, line);
    if (column == nullptr || m_label == nullptr)
        return;
    int used = 0;
    line = WriteLinearHead(*this, *m_label, column, line, language, used);
    WriteLinearFootnote(column, line, language, used, true);
}

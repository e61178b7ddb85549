/*
 * Builds the wide panels: title, servings and calories on the left, nutrient columns on the right,
 * and for the full adult panel an optional footnote area at the far side. Generate first sorts the
 * label's rows into member lists and finds where the nutrient rows break into two columns; the
 * body writers then read those lists. Heights gathered while the rows are written serve to even
 * out the two columns. The full child panel puts protein, vitamins and minerals into a flowing
 * line below the columns instead.
 */
#include "labelgen/us/USTabular.h"

#include "foundation/text/DisplayText.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>

namespace {

constexpr double kMediumRule = 4.0;
constexpr int kTitleSizeOption = 3036;
constexpr int kNoSeparatorsOption = 3037;

} // namespace

// ---- build ------------------------------------------------------------------

void CUSTabular::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    // The lists and the split index are filled ahead of the body, which reads them. Both steps
    // walk the label's row cursor and reset it themselves, so neither depends on where the other
    // stopped.
    BeginGenerate(dc, metrics);
    DistributeVitaminMineralRows();
    SplitNutrientRows(m_nutrientRows);
    AddSingleColumnBody(dc, GetInnerWidth());
}

// The panel is the first column plus the value columns, and a side footnote comes on top. With two
// value columns, one language and no row 1005 it is 2 * 1.75 + 1.5 = 5.0 inches with a
// first-column ratio of 0.3, a share of the panel alone. A footnote of 1.8 makes 6.8 inches and an
// area ratio of about 0.74. Without a label the base class values stand.
void CUSTabular::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                               double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label == nullptr)
        return;
    const bool sideFootnote = m_label->GetStyleFormat() != 1 && m_label->GetShowStandardFootnote();
    const int columns = GetValueColumnCount();
    double panel = 0.0;
    if (IsBilingual()) {
        const double first = IsNutrientDisplayed(1004) ? 2.6 : 2.0;
        const double column = IsNutrientDisplayed(19) || IsNutrientDisplayed(20) ? 3.75 : 3.0;
        panel = first + columns * column;
        firstColumnRatio = first / panel;
        widthInches = sideFootnote ? panel + 2.75 : panel;
    } else {
        const double first = IsNutrientDisplayed(1005) ? 2.1 : 1.5;
        panel = columns * 1.75 + first;
        firstColumnRatio = first / panel;
        // The Spanish words, and the potassium line's "3,500 mg" in the two
        // value columns, need the wider footnote.
        const double footnote = m_label->GetPrimaryLanguage() == 3 || IsNutrientDisplayed(58) ? 2.0 : 1.8;
        widthInches = sideFootnote ? panel + footnote : panel;
    }
    if (sideFootnote)
        areaRatio = panel / widthInches;
}

bool CUSTabular::ShowsCalorieSubRows() const
{
    return true;
}

// Answers the index of the second column's first row, searched outward from the middle for a row
// that is not indented, so that indented rows stay with the one above them where possible. Levels
// 0 1 1 0 1 1 0 start at 4: rows 4 and 5 are indented, then row 3 on the way back has level 0, so
// the answer is 3. Any column count but 2 answers n, which keeps all rows in the first column.
int CUSTabular::FindSplitIndex(const std::vector<int>& indentLevels, int valueColumnCount)
{
    const int n = static_cast<int>(indentLevels.size());
    // With fewer than two rows there is no row to start the search at.
    if (valueColumnCount != 2 || n < 2)
        return n;
    // Rounded up, 4 for 7 rows as for 8. With two rows or more it is a valid index.
    const int middle = n / 2 + n % 2;
    int forward = middle;
    int backward = middle;
    for (;;) {
        if (indentLevels[forward] <= 0)
            return forward;
        ++forward;
        // Rows from the middle to the end are all indented: n is answered and the second column
        // stays empty.
        if (forward > n - 1)
            return forward;
        if (indentLevels[backward] <= 0)
            return backward;
        --backward;
        // Row 1 is taken whatever its level, which leaves one row in the first column.
        if (backward <= 1)
            return 1;
    }
}

// The split index counts into the vector filled here, so the two belong together. Without a label
// they become 0 and empty, and WriteNutrientColumn then writes nothing.
void CUSTabular::SplitNutrientRows(std::vector<CLabelNutrientRow>& rows)
{
    rows.clear();
    if (m_label == nullptr) {
        m_splitIndex = 0;
        return;
    }
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (m_label->GetNextNutrientRow(row, CLabelInterface::kShownRow))
        rows.push_back(row);
    std::vector<int> levels;
    levels.reserve(rows.size());
    for (const CLabelNutrientRow& r : rows)
        levels.push_back(r.GetIndentLevel());
    m_splitIndex = FindSplitIndex(levels, GetValueColumnCount());
}

void CUSTabular::DistributeVitaminMineralRows()
{
    FillVitaminMineralLists(true);
}

bool CUSTabular::RulesBetweenVitaminMineralLines() const
{
    return m_label == nullptr || !m_label->GetBooleanOption(kNoSeparatorsOption);
}

// k counts the rows of the whole walk, and PairListIndex picks the list from it; without pairs the
// first list takes all rows. Both lists are cleared first, so a repeated generation does not add
// to old rows.
void CUSTabular::FillVitaminMineralLists(bool splitInPairs)
{
    m_vitaminMineralRows[0].clear();
    m_vitaminMineralRows[1].clear();
    if (m_label == nullptr)
        return;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    for (int k = 0; m_label->GetNextVitaminMineralRow(row, CLabelInterface::kShownRow); ++k)
        m_vitaminMineralRows[splitInPairs ? PairListIndex(k) : 0].push_back(row);
}

// ---- shared builders --------------------------------------------------------

CElement* CUSTabular::WriteCalorieRows(gdi::CDC& dc, CElement* parent)
{
    if (m_label == nullptr || m_metrics == nullptr)
        return nullptr;
    CElement* last = nullptr;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    std::vector<int> keys;
    while (m_label->GetNextCalorieRow(row, CLabelInterface::kShownRow))
        keys.push_back(row.nutrientKey);
    // The rows are collected first: writing a calorie line reads the rows too.
    for (const int key : keys) {
        if ((key == 1004 || key == 1005) && !ShowsCalorieSubRows())
            continue;
        // A line that was not written leaves the earlier answer in place, so the result is the
        // last real element, or null.
        if (CElement* written =
                WriteCalorieSubRow(dc, parent, key, GetWrapWidth(), IsBilingual(), *m_metrics))
            last = written;
    }
    return last;
}

CElement* CUSTabular::WriteColumnHeading(CElement* column, bool withDailyValue)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* row = column->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, withDailyValue ? 0 : 4, m_label->GetAmountPerServingHeading(true),
                   kVerticalCenter, 700, 6, nullptr);
    if (withDailyValue)
        AddTextElement(dc, 0, 0, row, 17,
                       m_label->GetPercentDailyValueHeading(m_label->GetUseAbbreviations()) +
                           GetFootnoteSymbol(),
                       kVerticalCenter, 700, 6, nullptr);
    return row;
}

// Writes the rows before the split for index 0 and those from the split on for any other index,
// with rules between neighbours and none after the last. The heights of rows and rules are summed
// for EqualizeColumns.
CElement* CUSTabular::WriteNutrientColumn(CElement* column, int index)
{
    const int n = static_cast<int>(m_nutrientRows.size());
    const int slot = index == 0 ? 0 : 1;
    // Reset before the early returns, so an empty column counts as 0 and not as the height of an
    // earlier run.
    m_columnHeights[slot] = 0;
    if (m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    const int split = std::clamp(m_splitIndex, 0, n);
    const int begin = slot == 0 ? 0 : split;
    const int end = slot == 0 ? split : n;
    if (begin >= end)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    int width = GetRemainingWidthLessMargins();
    // The width is shared when the second column has rows: 7 rows split at 3 get half of it, while
    // a split at 7 leaves it whole.
    if (n - split > 0)
        width /= 2;
    CElement* last = nullptr;
    for (int i = begin; i < end; ++i) {
        last = WriteNutrientRow(dc, column, m_nutrientRows[i], *m_metrics, width);
        if (last != nullptr)
            m_columnHeights[slot] += last->GetSize(dc).cy;
        if (i + 1 < end) {
            if (CElement* rule =
                    AddSeparatorRule(dc, column, *m_metrics, m_nutrientRows[i + 1].GetIndentLevel()))
                m_columnHeights[slot] += rule->GetSize(dc).cy;
        }
    }
    return last;
}

// childStyle leaves out the percentage heading, since CUSTabularChild::WriteNutrientText writes
// the amount alone.
CElement* CUSTabular::WriteNutrientColumnBlock(CElement* column, int index, bool childStyle)
{
    if (m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    AddSpacer(*m_dc, column, 50);
    WriteColumnHeading(column, !childStyle);
    AddRule(*m_dc, column, *m_metrics, kMediumRule, kSpacing);
    return WriteNutrientColumn(column, index);
}

// Must run after the rows of both columns and before anything is added below them: the filler goes
// at the end of the shorter column and pushes down what comes next. Heights of 400 and 460 put a
// filler of 60 in the left column; a filler in the right column gets 40 more than the difference.
void CUSTabular::EqualizeColumns(CElement* column0, CElement* column1)
{
    if (m_dc == nullptr)
        return;
    const int h0 = m_columnHeights[0];
    const int h1 = m_columnHeights[1];
    if (h0 == h1)
        return;
    if (h0 < h1) {
        if (column0 != nullptr)
            column0->AddChild(*m_dc, 50, h1 - h0, kElementCompositeRow, 11, nullptr);
    } else if (column1 != nullptr) {
        column1->AddChild(*m_dc, 50, h0 - h1 + 40, kElementCompositeRow, 11, nullptr);
    }
}

// Sets the left column, a margin and the right column side by side. Value columns go into
// rightRow, while elements added to right itself come below that row, as the insignificant notes
// do. On failure the three outputs and the answer are null.
CElement* CUSTabular::AddMainRow(CElement* body, CElement*& left, CElement*& right, CElement*& rightRow)
{
    left = right = rightRow = nullptr;
    if (m_dc == nullptr || body == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* main = body->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    left = main->AddChild(dc, GetFirstColumnWidthLessHalfMargin(), 0, kElementCompositeColumn, 5, nullptr);
    main->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    const int rightWidth = GetRemainingWidthLessMargins();
    right = main->AddChild(dc, rightWidth, 0, kElementCompositeColumn, 5, nullptr);
    rightRow = right->AddChild(dc, rightWidth, 0, kElementCompositeRow, 11, nullptr);
    return main;
}

void CUSTabular::WriteLeftColumn(CElement* left)
{
    if (m_label == nullptr || m_dc == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const int wrap = GetWrapWidth();
    AddSpacer(dc, left, 50);
    WriteTitleText(dc, left, m_label->GetIntegerOption(kTitleSizeOption));
    WriteServingSize(dc, left, wrap);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(left, wrap, 0, 8, 400);
    WriteCalorieRows(dc, left);
}

// ---- adult ------------------------------------------------------------------

CElement* CUSTabularAdult::WriteVitaminMineralColumn(CElement* column, int index)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    const std::vector<CLabelNutrientRow>& list = m_vitaminMineralRows[index == 0 ? 0 : 1];
    const int n = static_cast<int>(list.size());
    const bool separators = RulesBetweenVitaminMineralLines();
    const std::string symbol = GetVitaminMineralSymbol();
    // The counter and the line carry over from row to row: WriteNutrientLine is handed the line it
    // answered last, and a count of 2 marks the point where a rule may follow.
    int pairCounter = 0;
    CElement* line = nullptr;
    CElement* last = nullptr;
    for (int i = 0; i < n; ++i) {
        line = WriteNutrientLine(*m_dc, column, list[i], line, pairCounter, &symbol, *m_metrics);
        last = line;
        // No rule follows the last row, so the answer is the last line written, or null for an
        // empty list. The rule is kept out of line, which has to go on naming a nutrient line for
        // the next call.
        if (separators && i < n - 1 && pairCounter == 2)
            last = AddSeparatorRule(*m_dc, column, *m_metrics, list[i].GetIndentLevel());
    }
    return last;
}

void CUSTabularAdultFull::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    CElement* left = nullptr;
    CElement* right = nullptr;
    CElement* rightRow = nullptr;
    CElement* main = AddMainRow(body, left, right, rightRow);
    WriteLeftColumn(left);
    const bool sideFootnote = m_label->GetShowStandardFootnote();
    // The short footnote goes below the calories in the left column when there is no side area to
    // hold the full one.
    if (!sideFootnote)
        AttachFootnoteBlock(dc, left, left, GetMargin(), GetFirstColumnWidthLessHalfMargin(),
                            GetFootnoteSymbol(), kFootnoteArea | kShortFootnote,
                            m_label->GetUseAbbreviations(), 1, metrics, false);

    const int valueWidth = GetValueColumnWidth();
    CElement* column0 = rightRow->AddChild(dc, valueWidth, 0, kElementCompositeColumn, 5, nullptr);
    rightRow->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    CElement* column1 = rightRow->AddChild(dc, valueWidth, 0, kElementCompositeColumn, 5, nullptr);
    WriteNutrientColumnBlock(column0, 0, false);
    WriteNutrientColumnBlock(column1, 1, false);
    EqualizeColumns(column0, column1);

    AddRule(dc, column0, metrics, kMediumRule, kSpacing);
    CElement* a0 = WriteVitaminMineralColumn(column0, 0);
    AddRule(dc, column1, metrics, kMediumRule, kSpacing);
    CElement* a1 = WriteVitaminMineralColumn(column1, 1);
    // The flag is true when both columns wrote a line; one empty list makes it false.
    WriteInsignificantNotes(right, a0 != nullptr && a1 != nullptr);

    // The full footnote becomes a further column of the main row, behind its own margin, in the
    // width that GetSizeRatios adds beside the panel.
    if (sideFootnote && main != nullptr) {
        main->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
        const int side = GetSideAreaWidthLessMargin();
        CElement* footnote = main->AddChild(dc, side, 0, kElementCompositeColumn, 5, nullptr);
        AttachFootnoteBlock(dc, main, footnote, GetMargin(), side, GetFootnoteSymbol(),
                            kFootnoteArea | kFullFootnote, m_label->GetUseAbbreviations(), 2, metrics, false);
    }
}

void CUSTabularAdultSimplified::DistributeVitaminMineralRows()
{
    FillVitaminMineralLists(false);
}

void CUSTabularAdultSimplified::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    m_label->UpdateInsignificantNutrients();
    CElement* left = nullptr;
    CElement* right = nullptr;
    CElement* rightRow = nullptr;
    AddMainRow(body, left, right, rightRow);
    WriteLeftColumn(left);
    AttachFootnoteBlock(dc, left, left, GetMargin(), GetFirstColumnWidthLessHalfMargin(), GetFootnoteSymbol(),
                        kFootnoteArea | kShortFootnote, m_label->GetUseAbbreviations(), 1, metrics, false);

    // The panel writes column 0 alone, which needs a split index equal to the number of rows;
    // FindSplitIndex gives that for any column count but 2. The vitamins are all in the first list
    // for the same reason.
    CElement* column0 = rightRow->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeColumn, 5, nullptr);
    WriteNutrientColumnBlock(column0, 0, false);
    AddRule(dc, column0, metrics, kMediumRule, kSpacing);
    CElement* a0 = WriteVitaminMineralColumn(column0, 0);
    WriteInsignificantNotes(right, a0 != nullptr);
}

// ---- children ---------------------------------------------------------------

void CUSTabularChild::WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow&, int,
                                        const std::string& amountText, const std::string&)
{
    AddTextElement(dc, 0, 0, row, 17, amountText, 2, 400, 8, nullptr);
}

bool CUSTabularChild::ShowsCalorieSubRows() const
{
    const int type = m_label != nullptr ? m_label->GetLabelType() : 1;
    // Types 2 to 4 leave out rows 1004 and 1005. A missing label counts as type 1 and keeps them.
    return type < 2 || type > 4;
}

bool CUSTabularChildFull::DoesNotFit(CElement* line, CElement* element, int usedWidth)
{
    if (line == nullptr || element == nullptr || m_dc == nullptr)
        return false;
    return line->GetStyle().GetFixedWidth() < usedWidth + element->GetWidth(*m_dc);
}

// The separator's width counts in the test, even on an empty line: with 700 of 1000 used and a
// separator of 60, an item of 240 fits and one of 250 moves to a new line. Without withSeparator
// the element is placed unmeasured on the given line.
CElement* CUSTabularChildFull::FlowIntoLine(CElement* parent, CElement* line,
                                            std::unique_ptr<CElement> element, int placementCode,
                                            bool withSeparator, int& usedWidth)
{
    if (m_dc == nullptr || parent == nullptr || line == nullptr || !element)
        return line;
    gdi::CDC& dc = *m_dc;
    std::unique_ptr<CElement> separator = CreateTextElement("     •     ", 0, 0, kVerticalCenter, 400, 7);
    const int separatorWidth = separator->GetWidth(dc);
    bool putSeparator = false;
    if (withSeparator) {
        if (DoesNotFit(line, element.get(), usedWidth + separatorWidth)) {
            usedWidth = 0;
            line = parent->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
        } else {
            // The separator stands between two elements, so an empty line does not open with one;
            // on a new line it is left out too.
            putSeparator = line->GetChildCount() > 0;
        }
    }
    AppendToFlowLine(dc, line, std::move(element), putSeparator ? std::move(separator) : nullptr,
                     placementCode, usedWidth);
    return line;
}

bool CUSTabularChildFull::FillFlowItem(CElement* container, const CLabelNutrientRow& row, int language)
{
    if (m_label == nullptr || m_dc == nullptr)
        return false;
    gdi::CDC& dc = *m_dc;
    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(row.nutrientKey, 0, amount, percentDV, m_label->GetUseAbbreviations());
    // The substitute can be empty as well; the value is then written as an empty text.
    if (percentDV.empty())
        percentDV = NoDataPercentDV(row.nutrientKey, 0);
    AddTextElement(dc, 0, 0, container, 5, row.GetName(language), 0, 400, 7, nullptr);
    std::string value;
    if (row.nutrientKey == 1 && m_label->UsesProteinQualityFootnote())
        value = "   " + m_label->GetBilingualNotASignificantSourceOfProteinText();
    else if (!percentDV.empty())
        value = "    " + percentDV + SuffixAfter(percentDV, "%");
    AddTextElement(dc, 0, 0, container, 5, value, 0, 400, 7, nullptr);
    return true;
}

CElement* CUSTabularChildFull::WriteFlowItem(CElement* parent, CElement* line, const CLabelNutrientRow& row,
                                             int language, int& usedWidth)
{
    // Name and value sit in one container, so they move to a new line together. When filling fails
    // the container is released with its pointer, and null tells the caller that nothing was
    // placed.
    std::unique_ptr<CElement> container = CreateSizedElement(0, 0, kElementCompositeRow);
    if (!FillFlowItem(container.get(), row, language))
        return nullptr;
    return FlowIntoLine(parent, line, std::move(container), 5, true, usedWidth);
}

CElement* CUSTabularChildFull::WriteProteinVitaminItems(CElement* parent, CElement* line, int language,
                                                        int& usedWidth)
{
    if (m_label == nullptr)
        return line;
    for (const CLabelNutrientRow& row : CollectDisplayedRows()) {
        if (row.nutrientKey != 1 && !m_label->IsVitaminMineralRow(row.nutrientKey))
            continue;
        // A null answer must not replace the line, or the next items would have nothing to flow
        // into.
        if (CElement* written = WriteFlowItem(parent, line, row, language, usedWidth))
            line = written;
    }
    return line;
}

void CUSTabularChildFull::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    // The facts take the whole inner width: there is no side area.
    m_label->SetNutritionFactsAreaPercent(1.0);
    CElement* left = nullptr;
    CElement* right = nullptr;
    CElement* rightRow = nullptr;
    AddMainRow(body, left, right, rightRow);
    WriteLeftColumn(left);
    const int valueWidth = GetValueColumnWidth();
    CElement* column0 = rightRow->AddChild(dc, valueWidth, 0, kElementCompositeColumn, 5, nullptr);
    rightRow->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    CElement* column1 = rightRow->AddChild(dc, valueWidth, 0, kElementCompositeColumn, 5, nullptr);
    WriteNutrientColumnBlock(column0, 0, true);
    WriteNutrientColumnBlock(column1, 1, true);
    EqualizeColumns(column0, column1);

    // One medium rule across the panel.
    CElement* left2 = nullptr;
    CElement* right2 = nullptr;
    CElement* rightRow2 = nullptr;
    // A second main row with the same column widths starts below the taller of the columns above.
    // The rule is drawn in three pieces, one under the left column and one under each value
    // column.
    AddMainRow(body, left2, right2, rightRow2);
    CElement* rule0 = rightRow2->AddChild(dc, valueWidth, 0, kElementCompositeColumn, 5, nullptr);
    rightRow2->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    CElement* rule1 = rightRow2->AddChild(dc, valueWidth, 0, kElementCompositeColumn, 5, nullptr);
    AddRule(dc, left2, metrics, kMediumRule, kSpacing);
    AddRule(dc, rule0, metrics, kMediumRule, kSpacing);
    AddRule(dc, rule1, metrics, kMediumRule, kSpacing);

    // The bold heading and the items after it share this line; FlowIntoLine opens further lines of
    // the same width in the body. The heading comes first and needs no separator, so it is placed
    // without a width test.
    CElement* line = body->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    int used = 0;
    const int language = m_label->GetPrimaryLanguage();
    line = FlowIntoLine(
        body, line,
        CreateTextElement(m_label->GetPercentDailyValueText(language, false) + "     ", 0, 0, 0, 700, 7), 5,
        false, used);
    WriteProteinVitaminItems(body, line, language, used);
}

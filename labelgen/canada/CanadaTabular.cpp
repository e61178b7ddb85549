/*
 * Builds the landscape Canadian nutrition panel as a tree of elements under m_root. Generate goes
 * through GeneratePanel, which runs BeginGenerate, fills the row lists and then hands an empty
 * body column to WriteBody, where the full and the simplified form part ways. The row lists and
 * m_splitIndex are the state these steps share, so they have to be filled before WriteBody, whose
 * column writers read them. The simplified form overrides the filling steps so that everything
 * lands in the first column, and can then use the same WriteNutrientColumn. Walks over the label's
 * rows share one cursor kept by the label, so each walk resets it first and must end before the
 * next begins.
 */
#include "labelgen/canada/CanadaTabular.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>

namespace {

constexpr double kSpacing = 20.0;
constexpr UINT kVerticalCenter = 4;
constexpr int kKilojoules = 129;
constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;

// A null element counts as 0 wide.
int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

} // namespace

void CCanadaTabular::GeneratePanel(gdi::CDC& dc, const CPrinterPageMetrics& metrics, bool simplified)
{
    // This comes first because it stores the dc and metrics without which the column writers
    // return and leave the body empty, settles the size ratios behind the widths where the label
    // asks for that, and deletes the children of an earlier build.
    BeginGenerate(dc, metrics);
    // Both calls are virtual: the simplified form deals all vitamins and minerals to list 0 and
    // moves the split to the end of the nutrient rows.
    DealVitaminMineralRows();
    CollectNutrientRows(m_nutrientRows);
    // The refresh has to precede WriteBody, because the simplified body asks the label for its
    // not-a-significant-source sentence there.
    if (simplified && m_label != nullptr)
        m_label->UpdateInsignificantNutrients();
    if (m_root == nullptr)
        return;
    // GetInnerWidth() is the root width less two margins, so margin, body and margin together fill
    // the root exactly.
    m_root->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    CElement* body = m_root->AddChild(dc, GetInnerWidth(), 0, kElementCompositeColumn, 5, nullptr);
    WriteBody(body);
    m_root->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
}

void CCanadaTabular::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    GeneratePanel(dc, metrics, false);
}

// The width is one text column plus k value columns, each taken from the widest content it must
// hold. A bilingual full panel without nutrients 19, 20 and 1004, whose nutrient lines need at
// most 2.075 inches, gets 2.0 + 2 * 2.2 = 6.4 inches and a first column ratio of 2.0 / 6.4 =
// 0.3125; the simplified form, with k = 1, gets 4.2 inches.
void CCanadaTabular::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                   double& areaRatio)
{
    // The base class fills all four outputs first, so the caller has usable values even when there
    // is no label.
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label == nullptr)
        return;
    const int k = GetValueColumnCount();
    const bool monoOrPoly = IsNutrientDisplayed(19) || IsNutrientDisplayed(20);
    double first = 0;
    double column = 0;
    if (IsBilingual()) {
        first = 2.0;
        if (IsNutrientDisplayed(1004))
            first = std::max(first, 2.625);
        column = monoOrPoly ? 2.95 : 2.2;
    } else {
        first = 1.5;
        if (IsNutrientDisplayed(1005))
            first = std::max(first, 2.125);
        // WriteValueColumn sets the vitamins and minerals in half-width pairs in this same case,
        // which needs the wider column.
        if (!m_label->GetVitMinPercentInColumn())
            first = std::max(first, 1.85);
        column = 1.5;
        if (monoOrPoly)
            column = std::max(column, 1.75);
        if (!m_label->GetVitMinPercentInColumn())
            column = std::max(column, 1.85);
    }
    // A column holds its widest nutrient line (five-digit amounts beside
    // four-digit percentages) with the margin before the next.
    column = std::max(column, WidestNutrientLineInches(kRowFlagNutrientGroup) + 2.0 / 16);
    widthInches = first + k * column;
    // Width and ratio must change together: GetFirstColumnWidth() applies the ratio to the real
    // width, and what is left is shared by the value columns. ComputeLabelSize raises a ratio
    // under 0.2 to 0.2.
    firstColumnRatio = first / widthInches;
    wrapRatio = 1.0;
    areaRatio = 1.0;
}

// The split falls on a row of indent level 0, so that an indented row is not parted from the row
// it belongs to. For levels 0 1 1 0 0 1 1 1 0 the middle is 5; rows 5 and 6 are indented, then row
// 4 is found on the way back. The result 4 puts rows 0 to 3 in the first column and rows 4 to 8 in
// the second.
int CCanadaTabular::FindSplitIndex(const std::vector<int>& indentLevels)
{
    const int n = static_cast<int>(indentLevels.size());
    if (n < 7)
        return n;
    // An odd count rounds up: 7 rows start at index 4, 9 rows at 5.
    const int half = n / 2 + n % 2;
    int forward = half;
    int backward = half;
    while (true) {
        if (indentLevels[forward] <= 0)
            return forward;
        // This test keeps the index inside the vector on the next round. Reaching it returns n,
        // which leaves the second column without nutrient rows.
        if (++forward > n - 1)
            return forward;
        if (indentLevels[backward] <= 0)
            return backward;
        // The backward search reads no row before index 2. With 8 rows of which rows 2 to 6 are
        // indented, the loop ends here with 1.
        if (backward-- == 2)
            return 1;
    }
}

void CCanadaTabular::CollectNutrientRows(std::vector<CLabelNutrientRow>& rows)
{
    rows.clear();
    // Resetting the split along with the list keeps the two in step when there is no label.
    m_splitIndex = 0;
    if (m_label == nullptr)
        return;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (m_label->GetNextNutrientRow(row, CLabelInterface::kShownRow)) {
        // Kilojoules are dropped before the split is worked out, so the split index counts only
        // rows that WriteNutrientColumn will write.
        if (row.nutrientKey != kKilojoules)
            rows.push_back(row);
    }
    std::vector<int> levels;
    for (const CLabelNutrientRow& r : rows)
        levels.push_back(r.GetIndentLevel());
    m_splitIndex = FindSplitIndex(levels);
}

// Both lists are cleared first, so a repeated build does not add to the old rows. When
// alternating, five rows give list 0 the rows 0, 2 and 4 and list 1 the rows 1 and 3; otherwise
// list 1 stays empty.
void CCanadaTabular::SplitVitaminMineralRows(bool alternate)
{
    m_vitaminMineralRows[0].clear();
    m_vitaminMineralRows[1].clear();
    if (m_label == nullptr)
        return;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    int list = 0;
    while (m_label->GetNextVitaminMineralRow(row, CLabelInterface::kShownRow)) {
        m_vitaminMineralRows[list].push_back(row);
        if (alternate)
            list = 1 - list;
    }
}

void CCanadaTabular::DealVitaminMineralRows()
{
    SplitVitaminMineralRows(true);
}

CElement* CCanadaTabular::WriteCalorieRows(gdi::CDC& dc, CElement* column)
{
    if (m_label == nullptr || m_metrics == nullptr)
        return nullptr;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    // The keys are gathered first and written after the walk, so nothing the writing does with the
    // label's row cursor can disturb it.
    std::vector<int> keys;
    while (m_label->GetNextCalorieRow(row, CLabelInterface::kShownRow))
        keys.push_back(row.nutrientKey);
    CElement* last = nullptr;
    for (int key : keys)
        last = WriteCalorieSubRow(dc, column, key, GetWrapWidth(), IsBilingual(), *m_metrics);
    // The last row written, or null when the label shows no calorie row.
    return last;
}

// Explains the symbol that WriteColumnHeading puts after its percent heading, so both take it from
// GetFootnoteSymbol(). Only the full form writes this legend.
CElement* CCanadaTabular::WriteDailyValueLegend(CElement* column)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* row = column->AddChild(dc, 0, 0, kElementCompositeRow, 11, nullptr);
    std::string text = GetFootnoteSymbol() + " " +
                       m_label->GetAbbreviatedDailyValueFootnoteText(m_label->GetPrimaryLanguage());
    if (IsBilingual())
        text += "   /   " + m_label->GetAbbreviatedDailyValueFootnoteText(m_label->GetSecondaryLanguage());
    // The text is fitted with the same size and weight as it is written with below; a change to
    // one needs the same change in the other. The width is that of the left column the full form
    // passes in.
    FitTextToWidth(dc, GetFirstColumnWidthLessHalfMargin(), text, 6, 700, false, "Arial");
    AddTextElement(dc, 0, 0, row, 0, text, kVerticalCenter, 700, 6, nullptr);
    return row;
}

CElement* CCanadaTabular::WriteColumnHeading(CElement* column)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    // The short headings are asked for with the abbreviations on, whatever
    // the label says, and the label's choice is put back afterwards.
    const bool abbreviations = m_label->GetUseAbbreviations();
    m_label->SetUseAbbreviations(true);
    const std::string amount = m_label->GetAmountPerServingHeading(true);
    // Both headings are copied into strings while the abbreviations are on, so restoring the
    // label's setting before they are written does not affect them.
    const std::string percent = m_label->GetPercentDailyValueHeading(true) + GetFootnoteSymbol();
    m_label->SetUseAbbreviations(abbreviations);
    CElement* row = column->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 0, amount, kVerticalCenter, 700, 6, nullptr);
    AddTextElement(dc, 0, 0, row, 17, percent, kVerticalCenter, 700, 6, nullptr);
    return row;
}

// Column 0 takes the rows before the split and column 1 the rest. Saturated and trans fat are
// drawn as a pair with no rule between them, and the heights of the last line and rule are
// remembered to size the fillers at the end.
CElement* CCanadaTabular::WriteNutrientColumn(CElement* column, int index)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    const int n = static_cast<int>(m_nutrientRows.size());
    // The clamp keeps both ranges inside the list whatever the split index holds, for instance
    // after the rows were changed without a new split.
    const int split = std::clamp(m_splitIndex, 0, n);
    const int begin = index == 0 ? 0 : split;
    const int end = index == 0 ? split : n;
    // An empty range returns before the fillers, so a column without nutrient rows is not padded.
    // This is the second column whenever there are fewer than 7 rows.
    if (begin >= end)
        return nullptr;
    CElement* last = nullptr;
    int writtenHeight = 0;
    int separatorHeight = 0;
    for (int i = begin; i < end; ++i) {
        const CLabelNutrientRow& row = m_nutrientRows[i];
        CElement* line = nullptr;
        // The pair is set off by a spacer above saturated fat and one below trans fat.
        if (row.nutrientKey == kSaturatedFat) {
            AddSpacer(dc, column, 20);
            line = WriteFatPairRow(column, row.nutrientKey);
        } else if (row.nutrientKey == kTransFat) {
            line = WriteFatPairRow(column, row.nutrientKey);
            AddSpacer(dc, column, 20);
        } else {
            line = CGenerator::WriteNutrientRow(dc, column, row, *m_metrics, FixedWidth(column));
        }
        // A writer may give back null; the last line and its height then stay those of the row
        // before.
        if (line != nullptr) {
            last = line;
            writtenHeight = line->GetSize(dc).cy;
        }
        if (row.nutrientKey == kSaturatedFat) {
            // A line break takes the place of the rule here, which keeps the two fats together.
            last = AddLineBreak(column);
        } else if (i + 1 < end) {
            // No rule follows the last row, because WriteValueColumn draws its own rule below the
            // nutrient lines.
            CElement* separator = AddSeparatorRule(dc, column, *m_metrics, row.GetIndentLevel());
            if (separator != nullptr)
                separatorHeight = separator->GetSize(dc).cy;
        }
    }
    // The shorter column gets a filler per missing row so that both end level.
    const int d = split;
    const int e = n - split;
    // With 9 rows split at 4, column 0 gets 5 - 4 = 1 filler and column 1 gets 4 - 5 = -1, which
    // the loop takes as none. In the simplified form the split equals n, so no filler is added.
    const int fillers = index == 0 ? e - d : d - e;
    for (int k = 0; k < fillers; ++k)
        last =
            column->AddChild(dc, 50, writtenHeight + separatorHeight + 40, kElementCompositeRow, 11, nullptr);
    return last;
}

void CCanadaTabular::WriteVitaminMineralColumn(CElement* column, int layout, int index)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const std::string symbol = GetVitaminMineralSymbol();
    // The cell returned by one call is passed to the next, which lets two rows share a line in the
    // paired layout.
    CElement* rightCell = nullptr;
    int count = 0;
    for (const CLabelNutrientRow& row : m_vitaminMineralRows[index == 0 ? 0 : 1]) {
        if (layout == 0)
            WriteVitaminMineralRow(dc, column, row, *m_metrics, &symbol);
        else
            rightCell = WriteNutrientLine(dc, column, row, rightCell, count, &symbol, *m_metrics);
    }
}

// One complete value column from top to bottom. Index selects both the nutrient range and the
// vitamin and mineral list, so the two must stay numbered alike.
void CCanadaTabular::WriteValueColumn(CElement* column, int index)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    AddSpacer(dc, column, 50);
    WriteColumnHeading(column);
    AddRule(dc, column, *m_metrics, 2.0, kSpacing);
    WriteNutrientColumn(column, index);
    AddRule(dc, column, *m_metrics, 2.0, kSpacing);
    // Pairs are used only for one language with the percentages outside a column; bilingual names
    // get a line each.
    const int layout = !IsBilingual() && !m_label->GetVitMinPercentInColumn() ? 1 : 0;
    WriteVitaminMineralColumn(column, layout, index);
}

// The column must already have its fixed width, since WriteTitleText fits the title to it. The
// serving line wraps narrower where the wrap ratio is below 1.
void CCanadaTabular::WriteLeftColumn(CElement* column)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    WriteTitleText(dc, column, 13);
    AddSpacer(dc, column, 50);
    WriteServingSize(dc, column, GetWrapWidth());
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(column, GetWrapWidth(), 0, 8, 400);
    AddSpacer(dc, column, 50);
    WriteCalorieRows(dc, column);
    AddSpacer(dc, column, 50);
}

// ---- full -------------------------------------------------------------------------

void CCanadaTabularFull::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    // The row is as wide as the body, and the left column and two margin-and-value pairs share it.
    // GetValueColumnWidth() has already taken these margins off, so another gap here would make
    // the row too wide.
    CElement* row = body->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    CElement* left =
        row->AddChild(dc, GetFirstColumnWidthLessHalfMargin(), 0, kElementCompositeColumn, 5, nullptr);
    AddSpacer(dc, left, 50);
    WriteTitleText(dc, left, 13);
    AddSpacer(dc, left, 50);
    WriteServingSize(dc, left, GetWrapWidth());
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(left, GetWrapWidth(), 0, 8, 400);
    AddSpacer(dc, left, 50);
    WriteCalorieRows(dc, left);
    AddSpacer(dc, left, 50);
    // Written below the calories, in the one column that is not split by index.
    WriteDailyValueLegend(left);
    for (int index = 0; index < 2; ++index) {
        row->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
        CElement* column = row->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeColumn, 5, nullptr);
        WriteValueColumn(column, index);
    }
}

// ---- simplified ---------------------------------------------------------------------

void CCanadaTabularSimplified::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    // The flag adds the refresh of the insignificant nutrients to the shared build.
    GeneratePanel(dc, metrics, true);
}

void CCanadaTabularSimplified::CollectNutrientRows(std::vector<CLabelNutrientRow>& rows)
{
    CCanadaTabular::CollectNutrientRows(rows);
    // This replaces the split found by the base class, so that column 0 of WriteNutrientColumn
    // covers every row.
    m_splitIndex = static_cast<int>(rows.size());
}

void CCanadaTabularSimplified::DealVitaminMineralRows()
{
    // Everything goes to list 0, the only one WriteVitaminMineralRows reads.
    SplitVitaminMineralRows(false);
}

CElement* CCanadaTabularSimplified::WriteColumnHeadings(gdi::CDC& dc, CElement* column)
{
    if (m_label == nullptr || column == nullptr)
        return nullptr;
    // One heading line for each language: a bilingual panel gets two lines, where the full form
    // has a single heading row.
    const auto writeLine = [&](int language) {
        CElement* line = column->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, line, 0, m_label->GetAmountPerServingText(language, true), kVerticalCenter,
                       700, 6, nullptr);
        AddTextElement(dc, 0, 0, line, 17, m_label->GetPercentDailyValueText(language, false),
                       kVerticalCenter, 700, 6, nullptr);
        return line;
    };
    CElement* last = writeLine(m_label->GetPrimaryLanguage());
    if (IsBilingual())
        last = writeLine(m_label->GetSecondaryLanguage());
    return last;
}

void CCanadaTabularSimplified::WriteVitaminMineralRows(CElement* column)
{
    if (m_dc == nullptr || m_metrics == nullptr)
        return;
    const std::string symbol = GetVitaminMineralSymbol();
    const std::vector<CLabelNutrientRow>& rows = m_vitaminMineralRows[0];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteVitaminMineralRow(*m_dc, column, rows[i], *m_metrics, &symbol);
        // Rules stand only between rows: three rows get two.
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, column, *m_metrics, rows[i].GetIndentLevel());
    }
}

void CCanadaTabularSimplified::WriteValueColumn(CElement* column)
{
    if (m_dc == nullptr || m_metrics == nullptr)
        return;
    WriteColumnHeadings(*m_dc, column);
    AddRule(*m_dc, column, *m_metrics, 1.0, kSpacing);
    // Index 0 is the whole list here, because CollectNutrientRows has set the split to its end.
    WriteNutrientColumn(column, 0);
    AddRule(*m_dc, column, *m_metrics, 1.0, kSpacing);
    WriteVitaminMineralRows(column);
}

void CCanadaTabularSimplified::WriteStatement(CElement* column, int language)
{
    if (m_label == nullptr || m_dc == nullptr)
        return;
    const std::string sentence = m_label->BuildNotASignificantSourceText(language);
    // An empty sentence adds nothing, so the column given stays empty.
    if (!sentence.empty())
        WriteParagraphInRow(*m_dc, column, sentence);
}

void CCanadaTabularSimplified::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    AddSpacer(dc, body, 50);
    const int leftWidth = GetFirstColumnWidthLessHalfMargin();
    // The columns are filled while still detached and then moved into the row. They must be
    // written before the std::move calls, which leave the pointers null.
    std::unique_ptr<CElement> row1 = CreateSizedElement(GetInnerWidth(), 0, kElementCompositeRow);
    std::unique_ptr<CElement> left = CreateSizedElement(leftWidth, 0, kElementCompositeColumn);
    std::unique_ptr<CElement> values = CreateSizedElement(GetValueColumnWidth(), 0, kElementCompositeColumn);
    WriteLeftColumn(left.get());
    WriteValueColumn(values.get());
    row1->InsertChild(dc, std::move(left), 5, nullptr);
    row1->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    row1->InsertChild(dc, std::move(values), 5, nullptr);
    body->InsertChild(dc, std::move(row1), 11, nullptr);

    // The sentences stand under the columns: side by side when bilingual.
    CElement* row2 = body->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    if (IsBilingual()) {
        // These columns repeat the widths of the first row, so each sentence lines up with the
        // column above it.
        CElement* first = row2->AddChild(dc, leftWidth, 0, kElementCompositeColumn, 5, nullptr);
        WriteStatement(first, m_label->GetPrimaryLanguage());
        row2->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
        CElement* second = row2->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeColumn, 5, nullptr);
        WriteStatement(second, m_label->GetSecondaryLanguage());
    } else {
        CElement* only = row2->AddChild(dc, GetInnerWidth(), 0, kElementCompositeColumn, 5, nullptr);
        WriteStatement(only, m_label->GetPrimaryLanguage());
    }
    AddSpacer(dc, body, 50);
}

/*
 * Lays out a nutrition panel for up to two label items side by side: the nutrient name and the
 * first item's amount on the left, then a percentage column for each item. Sizing and drawing are
 * separate paths that measure the same texts: GetSizeRatios derives the panel width from
 * MeasureFactsInches, while Generate builds the element tree and arranges it. WriteBody adds the
 * sections from top to bottom, and the row writers share the label, device context and metrics
 * held as members. Generate must store the widest percentage before the body is built, because
 * CellWidth reads it for the second item's cells.
 */
#include "labelgen/us/USDual.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <string>
#include <vector>

CUSDual::~CUSDual() = default;

// Clamps the label's count to the range 0 to 2, so a label with three items gives 2 and a missing
// label gives 0. The column loops and the width division rely on this bound.
int CUSDualPrepared::ItemCount() const
{
    return m_label != nullptr ? std::min(2, std::max(0, m_label->GetDisplayItemCount())) : 0;
}

// Runs the base class first so that all four outputs hold its values, then replaces what this
// format decides. Without a label only the first-column ratio is changed and the base width stays.
void CUSDualPrepared::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                    double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    firstColumnRatio = 0.66;
    if (m_label == nullptr)
        return;
    // The bilingual panel keeps its 4.4 inch base, while the other starts at 2.0625 and is widened
    // by whichever minimums WidenToMinimumWidths applies.
    double base = IsBilingual() ? 4.4 : 2.0625;
    widthInches = IsBilingual() ? base
                                : WidenToMinimumWidths(base, {.standardFootnote = 2.25,
                                                              .voluntary1004 = 2.2625,
                                                              .voluntary1005 = 2.6125,
                                                              .vitaminsNotInColumn = 2.4125});
    // Values wider than the format's columns (four-digit percentages, large
    // amounts) widen the facts (with the margins round the body and the one
    // before a side footnote).
    const double facts = MeasureFactsInches() + 3.0 / 16;
    // Both values are raised, since base goes on to AddSideFootnoteWidth as well. With a base of
    // 2.0625 and facts of 2.5 inches, base becomes 2.5 and the width is at least 2.5.
    base = std::max(base, facts);
    widthInches = std::max(widthInches, facts);
    // The full footnote stands beside the facts of the standard element type
    // only; the others print it below them, and the panel has no side.
    if (m_label->GetLabelElementType() == 0 && m_label->GetStyleFormat() != 1)
        AddSideFootnoteWidth(widthInches, areaRatio, base, 2.25);
}

// The first item gets width 0, so its cell has no reserved width here and MeasureFactsInches
// counts its text as part of the leading text instead. The second item gets its share of the
// column or the widest percentage, whichever is larger: a 170 unit column with a 200 unit
// percentage gives 200.
int CUSDualPrepared::CellWidth(int itemIndex) const
{
    return itemIndex == 0 ? 0 : std::max(GetItemColumnWidth(), m_widestPercentage);
}

// Returns the widest percentage cell of the items after the first, in units of the given dc, or 0
// when there is none. The first item is left out because CellWidth reserves nothing for it.
int CUSDualPrepared::MeasureWidestPercentage(gdi::CDC& dc)
{
    int widest = 0;
    if (m_label == nullptr)
        return widest;
    std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagNutrientGroup);
    const std::vector<CLabelNutrientRow> vitamins = CollectShownRows(kRowFlagVitaminMineralGroup);
    rows.insert(rows.end(), vitamins.begin(), vitamins.end());
    // The sign is measured once at weight 400, as WriteDualPercentColumns draws it apart from the
    // figure. Figures are measured at weight 700, the heavier of the two weights they are drawn
    // in, so vitamin rows are covered too.
    const int sign = MeasureTextWidth(dc, "%", 8, 400);
    for (const CLabelNutrientRow& row : rows)
        for (int i = 1; i < ItemCount(); ++i) {
            std::string amount;
            std::string percentDV;
            m_label->FormatNutrient(row.nutrientKey, i, amount, percentDV, m_label->GetUseAbbreviations());
            if (!percentDV.empty())
                widest = std::max(widest,
                                  MeasureTextWidth(dc, percentDV, 8, 700) + sign + GetTextSeparation(dc, 8));
        }
    return widest;
}

// Returns the width in inches that the facts need, found from the widest leading text and the
// widest later cell. It measures on the sizing context, so it doesn't depend on Generate having
// run. No label or no items gives 0, which leaves the format's own width in force.
double CUSDualPrepared::MeasureFactsInches()
{
    if (m_label == nullptr || ItemCount() == 0)
        return 0;
    const double separation = static_cast<double>(GetTextSeparation(GetSizeDC(), 8)) / kSizeUnitsPerInch;
    double widestLead = 0;
    // Measures one line up to and including the first item's percentage: indent, name, optional
    // amount with unit, a gap, then the figure with its sign. The pieces and weights must follow
    // WriteDualNameLine and WriteDualPercentColumns, or the panel may come out too narrow for what
    // is drawn.
    const auto lead = [&](const CLabelNutrientRow& row, bool withAmount, bool bold) {
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrient(row.nutrientKey, 0, amount, percentDV, m_label->GetUseAbbreviations());
        double width = row.GetIndentLevel() * kIndentInches +
                       MeasureInches(row.GetDisplayName(IsBilingual()), 8, row.fontWeight);
        if (withAmount)
            width += MeasureInches(" " + amount + row.unitText + (row.nutrientKey == 17 ? "*" : ""), 8, 400);
        width += separation + WidestPercentInches({percentDV}, "%", bold ? 700 : 400);
        widestLead = std::max(widestLead, width);
    };
    for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagNutrientGroup))
        lead(row, true, true);
    for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagVitaminMineralGroup))
        lead(row, false, false);
    // The same marker is passed when the calorie lines are drawn, so the amounts measured here are
    // formatted the same way.
    const std::string marker = GetVitaminMineralSymbol();
    double widestCalories = 0;
    for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagCalorieGroup)) {
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrient(row.nutrientKey, 0, amount, percentDV, m_label->GetUseAbbreviations(),
                                &marker);
        // Calorie lines have no percentage; the first item's amount takes that place and counts
        // towards the leading text, while the second item's amount competes with the percentages
        // for the later column.
        widestLead =
            std::max(widestLead, row.GetIndentLevel() * kIndentInches +
                                     MeasureInches(row.GetDisplayName(IsBilingual()), 8, row.fontWeight) +
                                     separation + MeasureInches(amount, 8, 400));
        for (int i = 1; i < ItemCount(); ++i) {
            m_label->FormatNutrient(row.nutrientKey, i, amount, percentDV, m_label->GetUseAbbreviations(),
                                    &marker);
            widestCalories = std::max(widestCalories, MeasureInches(amount, 8, 400) + separation);
        }
    }
    // The percentage width comes back in sizing units and is divided into inches before it is
    // compared with the calorie width. The result then gets five percent of slack, so 0.40 inch is
    // passed on as 0.42, along with the same 0.66 ratio that GetSizeRatios sets.
    const double widestLater = std::max(
        widestCalories, static_cast<double>(MeasureWidestPercentage(GetSizeDC())) / kSizeUnitsPerInch);
    return DualFactsInches(widestLead, 1.05 * widestLater, ItemCount(), 0.66);
}

int CUSDualPrepared::GetNameColumnWidth() const
{
    return static_cast<int>(GetAreaWidthLessMargin() * FirstColumnRatio());
}

// Splits what the name column leaves equally between the items. With an area of 1000 units and a
// ratio of 0.66, the names take 660 and two items get 170 each. The test on n avoids a division by
// zero, and integer division drops any odd unit.
int CUSDualPrepared::GetItemColumnWidth() const
{
    const int n = ItemCount();
    return n > 0 ? (GetAreaWidthLessMargin() - GetNameColumnWidth()) / n : 0;
}

// The order matters: BeginGenerate comes first, the percentage width must be known before cells
// are created, and arranging needs the finished tree.
void CUSDualPrepared::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    m_widestPercentage = MeasureWidestPercentage(dc);
    AddSingleColumnBody(dc, GetAreaWidthLessMargin());
    if (m_root != nullptr)
        m_root->Arrange(dc);
}

// The footnote area flag is set in both cases; the label's setting picks the full or the short
// text. A missing label falls back to the short one.
int CUSDualPrepared::GetDualFootnoteFlags() const
{
    return m_label != nullptr && m_label->GetShowStandardFootnote() ? kFootnoteArea | kFullFootnote
                                                                    : kFootnoteArea | kShortFootnote;
}

// The calls follow the panel's order from top to bottom, so moving one moves its section. The
// guard covers the pointers used directly below, and the helpers repeat the checks they need.
void CUSDualPrepared::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const CLabelOptionStore* options = m_label->GetLabelOption();
    const int w = GetAreaWidthLessMargin();

    WriteTitleAndServingLines(body, w);
    AddRule(dc, body, metrics, 8.0, kSpacing);
    WriteColumnHeadings(body, m_label->GetPrimaryLanguage());
    if (IsBilingual())
        WriteColumnHeadings(body, m_label->GetSecondaryLanguage());
    AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteDualCalories(body);
    AddRule(dc, body, metrics, 4.0, kSpacing);
    WriteDailyValueHeading(dc, body, w, false, true,
                           options != nullptr ? options->GetFootnoteSymbol(1) : "**");
    AddRule(dc, body, metrics, 1.0, kSpacing);
    WriteDualNutrients(body);
    AddRule(dc, body, metrics, 8.0, kSpacing);
    // The hide option is tested first, so hidden vitamins are never written. WriteDualVitamins
    // returns null when there are no rows, which also drops the closing rule.
    if (!m_label->GetHideVitsACCalciumIron() && WriteDualVitamins(body) != nullptr)
        AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteAmountInFootnote(body);
    WriteFootnote(body, GetDualFootnoteFlags(), "**", false);
}

// Adds one heading row in the given language; a bilingual panel calls it twice, giving two rows.
// An item that can't be fetched leaves an empty heading.
void CUSDualPrepared::WriteColumnHeadings(CElement* body, int language)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    CElement* row = AddColumnHeadingRow(body, m_label->GetAmountPerServingText(language, false), 700, 6);
    const int n = ItemCount();
    const int itemWidth = GetItemColumnWidth();
    // Runs from the last item to the first, so the rightmost cell is placed before its neighbour.
    // The last item has its own placement code, which a sole item also gets. The calorie and
    // percentage loops use the same order.
    for (int i = n - 1; i >= 0; --i) {
        const CLabelItemInterface* item = m_label->GetLabelItem(i);
        std::string heading = item != nullptr ? item->GetHeading(language) : std::string();
        // Room to spare in each column, so that two headings side by side
        // never read as one.
        FitTextToWidth(dc, itemWidth - GetTextSeparation(dc, 6), heading, 6, 700, false, "Arial");
        // A word longer than the column widens the heading's cell to the
        // left, keeping the heading before it apart.
        const int width =
            i > 0 ? std::max(CellWidth(i), MeasureTextWidth(dc, heading, 6, 700) + GetTextSeparation(dc, 6))
                  : 0;
        AddTextElement(dc, width, 0, row, i == n - 1 ? 14 : 10, heading, kRight, 700, 6, nullptr);
    }
}

void CUSDualPrepared::WriteDualCalories(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return;
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagCalorieGroup);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteDualCalorieLine(body, rows[i].nutrientKey);
        // A rule goes between rows but not after the last, and takes the indent of the row below
        // it. Writing the test as i + 1 keeps it valid for the unsigned index.
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, body, *m_metrics, rows[i + 1].GetIndentLevel());
    }
}

// Looks the row up again by key and adds nothing if the label doesn't have it. Amounts, not
// percentages, fill the item columns here.
void CUSDualPrepared::WriteDualCalorieLine(CElement* body, int nutrientKey)
{
    CLabelNutrientRow displayed;
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr ||
        !m_label->GetNutrientRow(displayed, nutrientKey))
        return;
    gdi::CDC& dc = *m_dc;
    CElement* row = AddIndentedRow(dc, body, displayed.GetIndentLevel(), *m_metrics);
    AddTextElement(dc, 0, 0, row, 0, displayed.GetDisplayName(IsBilingual()), kLeft, displayed.fontWeight, 8,
                   nullptr);
    const std::string marker = GetVitaminMineralSymbol();
    const int n = ItemCount();
    for (int i = n - 1; i >= 0; --i) {
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrient(nutrientKey, i, amount, percentDV, m_label->GetUseAbbreviations(), &marker);
        // An item without an amount gets no cell at all.
        if (amount.empty())
            continue;
        const int width = CellWidth(i);
        CElement* column =
            row->AddChild(dc, width, 0, kElementCompositeColumn, i == n - 1 ? 14 : 10, nullptr);
        CElement* cell = column->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, cell, 8, amount, kRight, 400, 8, nullptr);
    }
}

void CUSDualPrepared::WriteDualNutrients(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return;
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagNutrientGroup);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteDualNutrientRow(body, rows[i], true);
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, body, *m_metrics, rows[i + 1].GetIndentLevel());
    }
}

// The bold flag affects the percentage figure alone; the name keeps the weight stored in its row.
void CUSDualPrepared::WriteDualNutrientRow(CElement* body, const CLabelNutrientRow& row, bool bold)
{
    CElement* line = WriteDualNameLine(body, row, true);
    WriteDualPercentColumns(line, row, bold, CElementPoint{0, 0});
}

// Returns the new line so that the caller can add the percentage columns to it, or null when the
// label, context or metrics are missing. Just the first item's amount is shown here, and vitamin
// lines leave it out.
CElement* CUSDualPrepared::WriteDualNameLine(CElement* body, const CLabelNutrientRow& row, bool withAmount)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* line = AddIndentedRow(dc, body, row.GetIndentLevel(), *m_metrics);
    AddTextElement(dc, 0, 0, line, 5, row.GetDisplayName(IsBilingual()), kLeft, row.fontWeight, 8, nullptr);
    if (withAmount) {
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrient(row.nutrientKey, 0, amount, percentDV, m_label->GetUseAbbreviations());
        std::string text = " " + amount + SuffixAfter(amount, row.unitText);
        // The asterisk ties this row to the paragraph from BuildAmountInFootnoteText, which opens
        // with the same mark. MeasureFactsInches allows for it under the same key, so the two
        // tests must change together.
        if (row.nutrientKey == 17)
            text += "*";
        AddTextElement(dc, 0, 0, line, 5, text, kLeft, 400, 8, nullptr);
    }
    return line;
}

// Accepts a null row, which WriteDualNameLine can return, and then does nothing. An item with an
// empty percentage is skipped.
void CUSDualPrepared::WriteDualPercentColumns(CElement* row, const CLabelNutrientRow& displayed, bool bold,
                                              const CElementPoint& nudge)
{
    if (m_label == nullptr || m_dc == nullptr || row == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const int n = ItemCount();
    for (int i = n - 1; i >= 0; --i) {
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrient(displayed.nutrientKey, i, amount, percentDV, m_label->GetUseAbbreviations());
        if (percentDV.empty())
            continue;
        std::unique_ptr<CElement> box = CreateSizedElement(CellWidth(i), 0, kElementCompositeRow);
        // The sign is added before the figure because both are aligned right: the first one takes
        // the edge and the figure sits to its left. Separate elements let the figure be bold while
        // the sign stays at 400.
        AddTextElement(dc, 0, 0, box.get(), 8, SuffixAfter(percentDV, "%"), kRight, 400, 8, nullptr);
        AddTextElement(dc, 0, 0, box.get(), 8, percentDV, kRight, bold ? 700 : 400, 8, nullptr);
        // The box is filled while still detached, then its ownership moves to the row, so it must
        // not be used after this call.
        row->InsertChild(dc, std::move(box), i == n - 1 ? 17 : 8, &nudge);
    }
}

// Returns the last vitamin line, or null if none was written; WriteBody uses this to decide on the
// rule that follows.
CElement* CUSDualPrepared::WriteDualVitamins(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagVitaminMineralGroup);
    CElement* last = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        last = WriteDualNameLine(body, rows[i], false);
        WriteDualPercentColumns(last, rows[i], false, CElementPoint{0, 0});
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, body, *m_metrics, rows[i + 1].GetIndentLevel());
    }
    return last;
}

// Builds one sentence per language, the secondary on a new line after the primary. If the label's
// wording were "Amount in" and the first heading "Cereal", the text would start "*Amount in
// Cereal. ", followed by the added-nutrients sentence for item index 1 when that isn't empty.
std::string CUSDualPrepared::BuildAmountInFootnoteText()
{
    if (m_label == nullptr)
        return std::string();
    const auto sentence = [this](int language) {
        const CLabelItemInterface* first = m_label->GetLabelItem(0);
        std::string text = "*" + m_label->GetAmountInText(language) + " " +
                           (first != nullptr ? first->GetHeading(language) : "") + ". ";
        const std::string added = BuildAddedNutrientsSentence(language, 1);
        if (!added.empty())
            text += added;
        return text;
    };
    std::string text = sentence(m_label->GetPrimaryLanguage());
    if (IsBilingual())
        text += "\n" + sentence(m_label->GetSecondaryLanguage());
    return text;
}

// Needs no label check of its own, since the text builder returns an empty string without one.
void CUSDualPrepared::WriteAmountInFootnote(CElement* body)
{
    if (m_dc == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    CElement* row = body->AddChild(dc, GetAreaWidthLessMargin(), 0, kElementCompositeRow, 11, nullptr);
    CElementStyle style;
    style.SetText(BuildAmountInFootnoteText());
    style.format = 0;
    style.size = 6;
    style.weight = 500;
    // The paragraph takes its fixed width from the body's style, and the style must be complete
    // before the element is created from it.
    style.SetFixedSize(body->GetStyle().GetFixedWidth(), 0);
    row->InsertChild(dc, CreateLayoutElement(style, kElementParagraph), 5, nullptr);
}

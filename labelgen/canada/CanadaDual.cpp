/*
 * Lays out a nutrition panel for up to two display items, giving a nutrient line one amount beside
 * its name and then one percentage column per item, while calorie lines put an amount in each
 * column. Generate first stores the widest later-column percentage in m_widestPercentage, which
 * CellWidth reads for every row, so that measuring has to come before the body is built. WriteBody
 * then stacks the sections from top to bottom in the order of its calls. Sizing takes a separate
 * path: GetSizeRatios asks MeasureFactsInches for the width of the same texts, so a text, point
 * size or weight changed in a writer has to be changed there too.
 */
#include "labelgen/canada/CanadaDual.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kFat = 17;
constexpr int kCholesterol = 22;
// When this option is set, BuildAddsText answers empty text, which removes both the dagger
// footnote and the dagger in the last column's heading.
constexpr int kHideAddsFootnoteOption = 515;
// The dagger that marks the prepared item's heading and its footnote.
const char* const kDagger = "†";

} // namespace

CCanadaDual::~CCanadaDual() = default;

// Clamps the label's count to the range 0 to 2, so a third item gets no column. A missing label
// counts as 0, which makes the loops over the columns do nothing.
int CCanadaDualPrepared::ItemCount() const
{
    return m_label != nullptr ? std::min(2, std::max(0, m_label->GetDisplayItemCount())) : 0;
}

int CCanadaDualPrepared::GetBodyWidth() const
{
    return GetAreaWidthLessMargin();
}

// The fraction is cut off, and the cut-off part goes to the item columns, which take whatever the
// name column leaves.
int CCanadaDualPrepared::GetNameColumnWidth() const
{
    return static_cast<int>(GetBodyWidth() * FirstColumnRatio());
}

int CCanadaDualPrepared::GetItemColumnWidth() const
{
    const int n = ItemCount();
    return n > 0 ? (GetBodyWidth() - GetNameColumnWidth()) / n : 0;
}

// The rightmost column takes a different placement code from the one before it. With a single
// item, column 0 is also the last and takes the last column's code. Headings and calorie amounts
// pass true for bottomAligned, percentages pass false.
int CCanadaDualPrepared::CellCode(int itemIndex, bool bottomAligned) const
{
    const bool last = itemIndex == ItemCount() - 1;
    if (bottomAligned)
        return last ? 14 : 10;
    return last ? 17 : 8;
}

// The first column gets width 0, meaning no fixed width. A second column of 170 units becomes 190
// when the widest percentage needs 190.
int CCanadaDualPrepared::CellWidth(int itemIndex) const
{
    // A column too narrow for its widest percentage (three digits on a
    // narrow panel) widens to the left, keeping the column before it apart.
    return itemIndex == 0 ? 0 : std::max(GetItemColumnWidth(), m_widestPercentage);
}

// Fills m_widestPercentage for CellWidth. The loop starts at item 1 because CellWidth gives column
// 0 no fixed width. A width is the bold number, the regular-weight sign and one text gap, and the
// vitamins are measured in bold too although they print in regular weight. With one item or no
// label the result stays 0.
void CCanadaDualPrepared::MeasureWidestPercentage(gdi::CDC& dc)
{
    m_widestPercentage = 0;
    if (m_label == nullptr)
        return;
    std::vector<CLabelNutrientRow> rows = CollectShownRowsWithoutKilojoules();
    const std::vector<CLabelNutrientRow> vitamins = CollectShownRows(kRowFlagVitaminMineralGroup);
    rows.insert(rows.end(), vitamins.begin(), vitamins.end());
    const int sign = MeasureTextWidth(dc, GetPercentSign(), 8, 400);
    for (const CLabelNutrientRow& row : rows)
        for (int i = 1; i < ItemCount(); ++i) {
            std::string amount;
            std::string percentDV;
            m_label->FormatNutrient(row.nutrientKey, i, amount, percentDV, m_label->GetUseAbbreviations(),
                                    nullptr);
            if (!percentDV.empty())
                m_widestPercentage = std::max(m_widestPercentage, MeasureTextWidth(dc, percentDV, 8, 700) +
                                                                      sign + GetTextSeparation(dc, 8));
        }
}

// The order matters: the measuring comes after BeginGenerate and before the body, whose cells take
// their widths from it. Arranging comes last, when the element tree is complete.
void CCanadaDualPrepared::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    MeasureWidestPercentage(dc);
    AddSingleColumnBody(dc, GetBodyWidth());
    if (m_root != nullptr)
        m_root->Arrange(dc);
}

void CCanadaDualPrepared::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                        double& areaRatio)
{
    // The base class fills all four values first. Without a label they stay as it left them, apart
    // from the first-column ratio.
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    firstColumnRatio = 0.66;
    if (m_label == nullptr)
        return;
    // Two languages need longer names and headings, so the bilingual panel starts from 2.9 inches
    // instead of 2.0. The named minimums differ between the two cases as well.
    const double base = IsBilingual() ? 2.9 : 2.0;
    widthInches = IsBilingual()
                      ? WidenToMinimumWidths(
                            base, {.voluntary1004 = 3.65, .voluntary1005 = 3.15, .voluntary19Or20 = 3.65})
                      : WidenToMinimumWidths(base, {.standardFootnote = 2.25,
                                                    .voluntary1004 = 2.2,
                                                    .voluntary1005 = 2.55,
                                                    .vitaminsNotInColumn = 2.35});
    // Values wider than the format's columns (four-digit percentages, large
    // amounts) widen the facts (with the margins round the body and the one
    // before a side footnote).
    const double facts = MeasureFactsInches() + 3.0 / 16;
    // The margins add 0.1875 inch: measured facts of 2.8 inches ask for 2.9875, which exceeds the
    // bilingual base of 2.9. With no items the facts come to only 0.1875, so the base decides.
    widthInches = std::max(widthInches, facts);
    AddSideFootnoteWidth(widthInches, areaRatio, std::max(base, facts), 2.25);
}

// Finds the narrowest facts width, in inches, that holds every line. It tracks two maxima: the
// lead, which is the name, the amount and the first item's value, and the widest value of a later
// column. DualFactsInches combines them. Answers 0 without a label or items, so that the caller's
// base width stands.
double CCanadaDualPrepared::MeasureFactsInches()
{
    if (m_label == nullptr || ItemCount() == 0)
        return 0;
    gdi::CDC& dc = GetSizeDC();
    // The cast keeps the fraction of an inch when the device units are divided.
    const double separation = static_cast<double>(GetTextSeparation(dc, 8)) / kSizeUnitsPerInch;
    // Trans fat answers the combined saturated-plus-trans percentage, the same choice
    // WritePercentCells makes when it prints.
    const auto percentOf = [&](int key, int itemIndex) {
        std::string percentDV;
        if (key == kTransFat) {
            m_label->FormatSatPlusTransFat(itemIndex, percentDV);
        } else {
            std::string amount;
            m_label->FormatNutrient(key, itemIndex, amount, percentDV, m_label->GetUseAbbreviations(),
                                    nullptr);
        }
        return percentDV;
    };
    double widestLead = 0;
    double widestLater = 0;
    // The percentage key is passed apart from the row, because a line can share its height with
    // another row's percentage. Vitamins pass false for withAmount, as they print no amount.
    const auto line = [&](const CLabelNutrientRow& row, bool withAmount, int percentKey) {
        const std::string name =
            row.nutrientKey == kTransFat ? GetTransFatName() : row.GetDisplayName(IsBilingual());
        double width = row.GetIndentLevel() * kIndentInches + MeasureInches(name, 8, row.fontWeight);
        if (withAmount) {
            std::string amount;
            std::string percentDV;
            FormatNutrient(row.nutrientKey, amount, percentDV, nullptr);
            // The asterisk of the total-fat line is measured with the amount, since WriteNameLine
            // appends it there.
            width += MeasureInches(" " + amount + " " + row.unitText + (row.nutrientKey == kFat ? "*" : ""),
                                   8, 400);
        }
        width += separation + WidestPercentInches({percentOf(percentKey, 0)}, GetPercentSign(), 700);
        widestLead = std::max(widestLead, width);
        for (int i = 1; i < ItemCount(); ++i)
            widestLater =
                std::max(widestLater, WidestPercentInches({percentOf(percentKey, i)}, GetPercentSign(), 700));
    };
    for (const CLabelNutrientRow& row : CollectShownRowsWithoutKilojoules())
        // Saturated fat shares the raised cells of the pair with trans fat.
        line(row, true, row.nutrientKey == kSaturatedFat ? kTransFat : row.nutrientKey);
    for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagVitaminMineralGroup))
        line(row, false, row.nutrientKey);
    const std::string symbol = GetVitaminMineralSymbol();
    // Calorie lines print no percentage. The first item's amount therefore takes the place of the
    // percentage in the lead, and the later items' amounts are compared with the later
    // percentages, each with a text gap added.
    for (const int key : CollectShownCalorieKeys()) {
        CLabelNutrientRow row;
        if (!m_label->GetNutrientRow(row, key))
            continue;
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrient(key, 0, amount, percentDV, m_label->GetUseAbbreviations(), &symbol);
        widestLead =
            std::max(widestLead, row.GetIndentLevel() * kIndentInches +
                                     MeasureInches(row.GetDisplayName(IsBilingual()), 8, row.fontWeight) +
                                     separation + MeasureInches(amount, 8, 400));
        for (int i = 1; i < ItemCount(); ++i) {
            m_label->FormatNutrient(key, i, amount, percentDV, m_label->GetUseAbbreviations(), &symbol);
            widestLater = std::max(widestLater, MeasureInches(amount, 8, 400) + separation);
        }
    }
    // The 0.66 has to equal the first-column ratio set in GetSizeRatios, or the width would be
    // worked out for another division of the columns.
    return DualFactsInches(widestLead, widestLater, ItemCount(), 0.66);
}

void CCanadaDualPrepared::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const int w = GetBodyWidth();
    WriteTitle(body);
    WriteServingSize(dc, body, w);
    // The servings line is taken from item 0 alone, whatever the number of columns.
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(body, w, 0, 8, 400);
    AddRule(dc, body, metrics, 2.0, kSpacing);
    WriteColumnHeadings(body, m_label->GetPrimaryLanguage());
    // The second language gets a heading row of its own below the first, so each column shows its
    // heading once per language.
    if (IsBilingual())
        WriteColumnHeadings(body, m_label->GetSecondaryLanguage());
    AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteCalorieRows(dc, body);
    AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteDailyValueHeading(dc, body, w, false, true, std::string());
    AddRule(dc, body, metrics, 1.0, kSpacing);
    WriteNutrientRows(body);
    AddRule(dc, body, metrics, 1.0, kSpacing);
    // The hairline is drawn only when a vitamin or mineral line was written. Otherwise it would
    // follow directly on the thicker rule above with nothing between them.
    if (WriteVitaminMineralRows(body) != nullptr)
        AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteAmountInFootnote(body);
    WriteAddsFootnote(body);
}

CElement* CCanadaDualPrepared::WriteTitle(CElement* body)
{
    return WriteNutritionFactsHeading(body, GetBodyWidth());
}

void CCanadaDualPrepared::WriteColumnHeadings(CElement* body, int language)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    CElement* row = AddColumnHeadingRow(body, m_label->GetAmountPerServingText(language, false), 700, 6);
    const int items = ItemCount();
    // The columns are added from last to first, here and in the calorie and percentage rows, so
    // the rightmost cell is placed before the one to its left.
    for (int i = items - 1; i >= 0; --i) {
        const CLabelItemInterface* item = m_label->GetLabelItem(i);
        std::string heading = item != nullptr ? item->GetHeading(language) : std::string();
        // Room to spare in each column (and for the mark after the last
        // heading), so that two headings side by side never read as one.
        const bool marked = i == items - 1 && !BuildAddsText(language, 1).empty();
        // A column of 170 units with a gap of 10 and a dagger of 6 leaves 154 for the heading's
        // words.
        const int room = GetItemColumnWidth() - GetTextSeparation(dc, 6) -
                         (marked ? MeasureTextWidth(dc, kDagger, 6, 400) : 0);
        FitTextToWidth(dc, room, heading, 6, 400, false, "Arial");
        // The dagger is added after the fitting, so it stays attached to the end of the heading.
        // Its width was already held back from the room.
        if (marked)
            heading += kDagger;
        // A word longer than the column widens the heading's cell to the
        // left, keeping the heading before it apart.
        const int width =
            CellWidth(i) > 0
                ? std::max(CellWidth(i), MeasureTextWidth(dc, heading, 6, 400) + GetTextSeparation(dc, 6))
                : 0;
        AddTextElement(dc, width, 0, row, CellCode(i, true), heading, kRight, 400, 6, nullptr);
    }
}

void CCanadaDualPrepared::WriteCalorieRows(gdi::CDC&, CElement* body)
{
    for (int key : CollectShownCalorieKeys())
        WriteCalorieRow(body, key);
}

// Answers null, and writes nothing, when the label has no row for the key. Otherwise it answers
// the line, even if no item had an amount to show.
CElement* CCanadaDualPrepared::WriteCalorieRow(CElement* body, int nutrientKey)
{
    CLabelNutrientRow row;
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr ||
        !m_label->GetNutrientRow(row, nutrientKey))
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* line = AddIndentedRow(dc, body, row.GetIndentLevel(), *m_metrics);
    std::string name = row.GetDisplayName(IsBilingual());
    // The name is broken to the label's own facts-area share of the body, not to
    // GetNameColumnWidth.
    const int nameWidth = static_cast<int>(GetBodyWidth() * m_label->GetNutritionFactsAreaPercent());
    FitTextToWidth(dc, nameWidth, name, 8, row.fontWeight, false, "Arial");
    AddTextElement(dc, 0, 0, line, 0, name, kLeft, row.fontWeight, 8, nullptr);
    const std::string symbol = GetVitaminMineralSymbol();
    for (int i = ItemCount() - 1; i >= 0; --i) {
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrient(nutrientKey, i, amount, percentDV, m_label->GetUseAbbreviations(), &symbol);
        // An item without an amount gets no cell, so its column stays blank on this line.
        if (amount.empty())
            continue;
        CElement* cell =
            line->AddChild(dc, CellWidth(i), 0, kElementCompositeColumn, CellCode(i, true), nullptr);
        CElement* inner = cell->AddChild(dc, CellWidth(i), 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, inner, 8, amount, kRight, 400, 8, nullptr);
    }
    return line;
}

// Starts a nutrient line and answers it, so that WritePercentCells can add the columns to the same
// line. The name and the amount are separate elements because the name takes the row's weight and
// the amount is always regular.
CElement* CCanadaDualPrepared::WriteNameLine(CElement* body, const CLabelNutrientRow& row, bool withAmount)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* line = AddIndentedRow(dc, body, row.GetIndentLevel(), *m_metrics);
    const std::string name =
        row.nutrientKey == kTransFat ? GetTransFatName() : row.GetDisplayName(IsBilingual());
    AddTextElement(dc, 0, 0, line, 5, name, kLeft, row.fontWeight, 8, nullptr);
    if (withAmount) {
        std::string amount;
        std::string percentDV;
        // This call takes no item index: the line shows one amount however many columns follow,
        // and the amount-in footnote names the item it belongs to.
        FormatNutrient(row.nutrientKey, amount, percentDV, nullptr);
        std::string text = " " + amount + SuffixAfter(amount, " " + row.unitText);
        // Total fat refers to the amount-in footnote.
        if (row.nutrientKey == kFat)
            text += "*";
        AddTextElement(dc, 0, 0, line, 5, text, kLeft, 400, 8, nullptr);
    }
    return line;
}

// Adds one percentage cell per item to a line that WriteNameLine has started; a null line is
// ignored. The nudge shifts every cell by the same offset and is zero except for the saturated and
// trans fat pair.
void CCanadaDualPrepared::WritePercentCells(CElement* line, const CLabelNutrientRow& row, bool bold,
                                            const CElementPoint& nudge)
{
    if (m_label == nullptr || m_dc == nullptr || line == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    for (int i = ItemCount() - 1; i >= 0; --i) {
        std::string percentDV;
        if (row.nutrientKey == kTransFat) {
            m_label->FormatSatPlusTransFat(i, percentDV);
        } else {
            std::string amount;
            m_label->FormatNutrient(row.nutrientKey, i, amount, percentDV, m_label->GetUseAbbreviations(),
                                    nullptr);
        }
        // Skipping the whole cell keeps a percent sign from standing alone where an item has no
        // percentage.
        if (percentDV.empty())
            continue;
        std::unique_ptr<CElement> cell = CreateSizedElement(CellWidth(i), 0, kElementCompositeRow);
        // The sign goes in before the number because right-aligned elements fill the cell from its
        // right edge inward, which reads as "15 %". They are two elements because the number may
        // be bold while the sign stays regular.
        AddTextElement(dc, 0, 0, cell.get(), 8, SuffixAfter(percentDV, GetPercentSign()), kRight, 400, 8,
                       nullptr);
        AddTextElement(dc, 0, 0, cell.get(), 8, percentDV, kRight, bold ? 700 : 400, 8, nullptr);
        line->InsertChild(dc, std::move(cell), CellCode(i, false), &nudge);
    }
}

CElement* CCanadaDualPrepared::WriteNutrientRow(CElement* body, const CLabelNutrientRow& row, bool bold)
{
    CElement* line = WriteNameLine(body, row, true);
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    // Cholesterol shows its percentages only when the label's options ask for them, and a label
    // without an option store shows none. Every other nutrient passes straight through.
    if (row.nutrientKey != kCholesterol || (options != nullptr && options->ShowsPercentDV(kCholesterol)))
        WritePercentCells(line, row, bold, CElementPoint{});
    return line;
}

// Writes both fat lines with one set of percentages between them. The saturated line gets no cells
// of its own; the trans line carries the combined ones. Without a trans-fat row, no percentage is
// printed here.
void CCanadaDualPrepared::WriteFatPairRows(CElement* body)
{
    CLabelNutrientRow saturated;
    CLabelNutrientRow trans;
    if (m_label == nullptr || m_dc == nullptr)
        return;
    if (m_label->GetNutrientRow(saturated, kSaturatedFat))
        WriteNameLine(body, saturated, true);
    AddLineBreak(body);
    if (!m_label->GetNutrientRow(trans, kTransFat))
        return;
    CElement* line = WriteNameLine(body, trans, true);
    if (line == nullptr)
        return;
    // Half the line's height moves the cells up to the boundary with the saturated line: a height
    // of 20 gives an offset of -10. The height is read after the name and amount are in the line,
    // as they determine it.
    const CElementPoint raised{0, -(line->GetSize(*m_dc).cy / 2)};
    WritePercentCells(line, trans, true, raised);
}

void CCanadaDualPrepared::WriteNutrientRows(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return;
    const std::vector<CLabelNutrientRow> rows = CollectShownRowsWithoutKilojoules();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CLabelNutrientRow& current = rows[i];
        if (current.nutrientKey == kSaturatedFat) {
            // This call writes the trans-fat line as well. The continue skips the separator, so no
            // hairline cuts through the shared percentage.
            WriteFatPairRows(body);
            continue;
        }
        // A trans-fat entry writes no line here, since WriteFatPairRows does that, but it still
        // reaches the separator below, which closes the pair.
        if (current.nutrientKey != kTransFat)
            WriteNutrientRow(body, current, true);
        // The hairline takes the smaller indent of its two neighbours: between a line at level 1
        // and one at level 0 it starts at level 0. The last row gets none, because WriteBody draws
        // a thicker rule there.
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, body, *m_metrics,
                             std::min(current.GetIndentLevel(), rows[i + 1].GetIndentLevel()));
    }
}

// One vitamin or mineral to a line, with regular-weight percentages and no amount. Answers the
// last line, or null when there are no rows, which WriteBody uses to decide on the closing
// hairline.
CElement* CCanadaDualPrepared::WriteVitaminMineralRows(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagVitaminMineralGroup);
    CElement* last = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        last = WriteNameLine(body, rows[i], false);
        WritePercentCells(last, rows[i], false, CElementPoint{});
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, body, *m_metrics, rows[i + 1].GetIndentLevel());
    }
    return last;
}

// Explains the asterisk on the total-fat line by naming the first item in each label language.
// Both languages share one line when they fit, an exact fit included. Otherwise each gets its own
// wrapped paragraph, and the answer is the last row added.
CElement* CCanadaDualPrepared::WriteAmountInFootnote(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    const CLabelItemInterface* first = m_label->GetLabelItem(0);
    const auto heading = [&](int language) {
        return first != nullptr ? first->GetHeading(language) : std::string();
    };
    const int primary = m_label->GetPrimaryLanguage();
    const std::string primaryText = "* " + m_label->GetAmountInText(primary) + " " + heading(primary);
    std::string secondaryText;
    if (IsBilingual()) {
        const int secondary = m_label->GetSecondaryLanguage();
        secondaryText = " / " + m_label->GetAmountInText(secondary) + " " + heading(secondary);
    }
    const int width = GetBodyWidth();
    if (MeasureTextWidth(dc, primaryText + secondaryText, 6, 400) <= width) {
        CElement* row = body->AddChild(dc, 0, 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, row, 5, primaryText, kLeft, 400, 6, nullptr);
        if (!secondaryText.empty())
            AddTextElement(dc, 0, 0, row, 5, secondaryText, kLeft, 400, 6, nullptr);
        return row;
    }
    // Long headings (two languages of an item's name) would run the line
    // past the rules and the frame: each language starts a line of its own
    // and wraps within the body, as the dagger footnote below it does.
    CElement* row = nullptr;
    // Dropping the first character removes the blank before the slash, so the second line starts
    // with "/ " at the left edge. An empty second text, as on a label in one language, is skipped.
    for (const std::string& text :
         {primaryText, secondaryText.empty() ? std::string() : secondaryText.substr(1)}) {
        if (text.empty())
            continue;
        CElementStyle style;
        style.SetText(text);
        style.size = 6;
        style.weight = 400;
        style.format = kLeft;
        style.SetFixedSize(width, 0);
        row = body->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
        row->InsertChild(dc, CreateLayoutElement(style, kElementParagraph), 5, nullptr);
    }
    return row;
}

// Builds the sentence on what an item adds, such as "Milk adds " followed by the list for a
// heading "Milk" in language 1. An empty answer means that there is nothing to print, and
// WriteColumnHeadings relies on this same test for its dagger. A language other than 1 or 2 gets
// the heading without a verb.
std::string CCanadaDualPrepared::BuildAddsText(int language, int itemIndex)
{
    if (m_label == nullptr || m_label->GetBooleanOption(kHideAddsFootnoteOption))
        return std::string();
    const CLabelItemInterface* item = m_label->GetLabelItem(itemIndex);
    if (item == nullptr)
        return std::string();
    std::string prefix = item->GetHeading(language);
    if (language == 1)
        prefix += " adds ";
    else if (language == 2)
        prefix += " ajoute ";
    return BuildAddedNutrientsList(prefix, language, itemIndex);
}

// Prints the dagger footnote for item 1, the second column. The primary language decides: if its
// text is empty, no footnote is written, even if the secondary language has one.
CElement* CCanadaDualPrepared::WriteAddsFootnote(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return nullptr;
    const std::string primary = BuildAddsText(m_label->GetPrimaryLanguage(), 1);
    if (primary.empty())
        return nullptr;
    std::string text = std::string(kDagger) + " " + primary;
    if (IsBilingual()) {
        const std::string secondary = BuildAddsText(m_label->GetSecondaryLanguage(), 1);
        // The slash is added only together with a second text, so the footnote never ends in a
        // loose separator.
        if (!secondary.empty())
            text += " / " + secondary;
    }
    CElement* row = body->AddChild(*m_dc, GetBodyWidth(), 0, kElementCompositeRow, 11, nullptr);
    row->InsertChild(*m_dc, CreateParagraph(body, text), 5, nullptr);
    return row;
}

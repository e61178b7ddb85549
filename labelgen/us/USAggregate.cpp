/*
 * Lays out one label for several items as a stack of bands, each split into a name column and one
 * column per item. Names and values are written by separate methods that walk the same
 * CollectShownRows group in the same order, and this keeps a name level with its values; a change
 * to rows or rules on one side needs its match on the other. GetSizeRatios first derives the panel
 * width from the widest value that the cell writers can print. The vitamins are the exception: the
 * footnote fills the name column, so their names stand inside the first item's cells.
 */
#include "labelgen/us/USAggregate.h"

#include "foundation/text/StringHelpers.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kTitleSizeOption = 3036;

int FixedWidth(const CElement* element)
{
    // A missing element counts as width 0.
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

// The bilingual text with its break just before the secondary language.
CLabelTextBuilder BilingualText(const std::string& primary, const std::string& secondary, bool bilingual)
{
    // The break is marked ahead of the slash, so a text too long for one line can start its second
    // language, slash included, on a new line.
    CLabelTextBuilder text;
    text.SetText(primary);
    if (bilingual) {
        text.MarkBreak();
        text.Append(" / " + secondary);
    }
    return text;
}

} // namespace

int CUSAggregate::ItemCount() const
{
    // A negative column count is taken as no items, which leaves loops and widths without item
    // columns.
    return std::max(0, GetValueColumnCount());
}

void CUSAggregate::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                 double& areaRatio)
{
    // The base class fills all four values first. They stand as they are when there is no label,
    // and wrapRatio and areaRatio are not changed further down.
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label == nullptr)
        return;
    const int n = ItemCount();
    // The name column keeps its width; each item adds its column, as wide
    // as its widest value asks (with the gap before it and a margin to
    // spare).
    const double names = IsBilingual() ? 4.4 : 2.0;
    // The spare margin is 2/16 = 0.125 inch. In one language a widest value of 0.8 gives 0.925 and
    // is raised to the minimum of 1.0, while 0.9 gives 1.025; three such items and the names then
    // ask for 3 * 1.025 + 2.0 = 5.075 inches.
    const double item = std::max(IsBilingual() ? 1.5 : 1.0, MeasureItemColumnInches() + 2.0 / 16);
    widthInches =
        IsBilingual()
            ? WidenToMinimumWidths(n * item + names,
                                   {.voluntary1004 = 5.15, .voluntary1005 = 6.65, .voluntary19Or20 = 5.15})
            : WidenToMinimumWidths(
                  n * item + names,
                  {.voluntary1004 = 2.2, .voluntary1005 = 2.55, .vitaminsNotInColumn = 2.35});
    // Divides by the final width, after any widening to a minimum, so the name column stays at its
    // fixed inches and the items share the gain. At 5.075 inches the share is 2.0 / 5.075, about
    // 0.39.
    firstColumnRatio = names / widthInches;
}

// Returns the width in inches that the most demanding cell of any item needs; one result serves
// all item columns. The three row groups are measured separately because their cells hold
// different things, so a change to what WriteValueCell or WriteVitaminCell prints must be followed
// here.
double CUSAggregate::MeasureItemColumnInches()
{
    if (m_label == nullptr)
        return 0;
    double widest = 0;
    const double separation = static_cast<double>(GetTextSeparation(GetSizeDC(), 8)) / kSizeUnitsPerInch;
    // Fills amount for the caller and returns the room for the percentage with its sign, or 0 if
    // the row has none. Nutrient rows are measured in bold because their percentage is printed in
    // bold.
    const auto percentOf = [&](const CLabelNutrientRow& row, int itemIndex, std::string& amount) {
        std::string percentDV;
        m_label->FormatNutrient(row.nutrientKey, itemIndex, amount, percentDV, false);
        const int weight = (row.rowFlags & kRowFlagNutrientGroup) != 0 ? 700 : 400;
        return percentDV.empty() ? 0.0 : WidestPercentInches({percentDV}, "%", weight);
    };
    for (int i = 0; i < ItemCount(); ++i) {
        for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagCalorieGroup)) {
            std::string amount;
            // Called for the amount alone; the width it returns is dropped because calorie cells
            // print no percentage.
            percentOf(row, i, amount);
            widest = std::max(widest, MeasureInches(amount, 8, 400));
        }
        for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagNutrientGroup)) {
            std::string amount;
            const double percent = percentOf(row, i, amount);
            // Amount with unit and percentage share one line here, so their widths add up with the
            // separation between them.
            widest = std::max(widest, MeasureInches(amount + row.unitText, 8, 400) + separation + percent);
        }
        for (const CLabelNutrientRow& row : CollectShownRows(kRowFlagVitaminMineralGroup)) {
            std::string amount;
            double need = percentOf(row, i, amount);
            // Only the first item's cells carry the vitamin names, so the other items need room
            // for the percentage alone.
            if (i == 0) {
                // The name breaks at its blanks; its longest word stays whole.
                const std::string name = row.GetDisplayName(IsBilingual());
                double word = 0;
                std::size_t start = 0;
                // For "Vitamin D", nine characters long, the first pass measures "Vitamin" and
                // moves start to 8. The second finds no blank, takes end as 9, measures "D" and
                // sets start to 10, which ends the loop. An empty name makes one pass of width 0.
                while (start <= name.size()) {
                    const std::size_t end = std::min(name.find(' ', start), name.size());
                    word = std::max(word, MeasureInches(name.substr(start, end - start), 8, row.fontWeight));
                    start = end + 1;
                }
                need += word + separation;
            }
            widest = std::max(widest, need);
        }
    }
    return widest;
}

void CUSAggregate::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    // Has to precede the body, and the arranging comes last because it works on the finished
    // element tree.
    BeginGenerate(dc, metrics);
    AddSingleColumnBody(dc, GetInnerWidth());
    if (m_root != nullptr)
        m_root->Arrange(dc);
}

int CUSAggregate::GetAggregateFootnoteFlags() const
{
    // The area flag is set either way; the option only chooses between full and short text.
    // Without a label the short one is used.
    return m_label != nullptr && m_label->GetShowStandardFootnote() ? kFootnoteArea | kFullFootnote
                                                                    : kFootnoteArea | kShortFootnote;
}

void CUSAggregate::WriteBody(CElement* body)
{
    // The band writers called below use the label, the device context and the metrics without
    // testing them again, so this check must stay in front of them.
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    // The calls follow the printed order from top to bottom, as each adds its band to the body.
    WriteHeaderBand(body);
    WriteServingSizeBand(body);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainerBand(body);
    WriteAmountPerServingBand(body);
    WriteCaloriesBand(body);
    WriteDailyValueBand(body);
    WriteNutrientsBand(body);
    WriteVitaminBand(body);
}

CElement* CUSAggregate::AddBand(CElement* body, int width, std::vector<CElement*>& itemColumns)
{
    return AddItemBand(body, width, ItemCount(), itemColumns);
}

// ---- header -----------------------------------------------------------------

void CUSAggregate::WriteHeaderBand(CElement* body)
{
    std::vector<CElement*> columns;
    // Unlike the bands below it, the heading band is given the first column's width less half a
    // margin instead of the inner width.
    CElement* first = AddBand(body, GetFirstColumnWidthLessHalfMargin(), columns);
    gdi::CDC& dc = *m_dc;
    first->AddChild(dc, FixedWidth(first), 0, kElementCompositeRow, 11, nullptr);
    const CLabelOptionStore* options = m_label->GetLabelOption();
    // Missing options mean an unstretched title.
    WriteTitle(dc, first, options != nullptr && options->GetStretchTitle(),
               m_label->GetIntegerOption(kTitleSizeOption));
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        WriteItemHeading(columns[i], i);
}

void CUSAggregate::WriteItemHeading(CElement* column, int itemIndex)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    AddSpacer(dc, column, 50);
    const CLabelItemInterface* item = m_label->GetLabelItem(itemIndex);
    const auto write = [&](int language) {
        // An item that cannot be found still gets a row with an empty heading in the primary
        // language, so its column is kept.
        std::string heading = item != nullptr ? item->GetHeading(language) : std::string();
        FitTextToWidth(dc, FixedWidth(column), heading, 8, 400, false, "Arial");
        CElement* row = column->AddChild(dc, 0, 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, row, 5, heading, kLeft, 400, 8, nullptr);
    };
    write(m_label->GetPrimaryLanguage());
    // A heading without a translation is printed once, not twice.
    if (IsBilingual() && item != nullptr &&
        item->GetHeading(m_label->GetSecondaryLanguage()) != item->GetHeading(m_label->GetPrimaryLanguage()))
        write(m_label->GetSecondaryLanguage());
}

// ---- serving size and servings per container --------------------------------

void CUSAggregate::WriteServingSizeBand(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* first = AddBand(body, GetInnerWidth(), columns);
    gdi::CDC& dc = *m_dc;
    // As high as the rule that opens the item columns.
    AddSpacer(dc, first, PointsToUnits(4.0, *m_metrics) + 40);
    const int primary = m_label->GetPrimaryLanguage();
    const int secondary = m_label->GetSecondaryLanguage();
    CLabelTextBuilder text = BilingualText(BuildServingLine(primary, -1, true),
                                           BuildServingLine(secondary, -1, true), IsBilingual());
    FitTextToWidthUnforced(dc, GetWrapWidth(), text, 8, 400, "Arial");
    CElement* row = first->AddChild(dc, FixedWidth(first), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 5, text.GetText(), kLeft, 400, 8, nullptr);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        WriteItemServingSize(columns[i], i);
}

// Puts " / " between the two languages only if both have text, so "1 cup" and "1 taza" give "1 cup
// / 1 taza", while a missing one leaves no stray slash. The gram weight follows after a blank
// unless the item hides it.
std::string CUSAggregate::BuildItemServingSizeText(int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    const CLabelItemInterface* item = m_label->GetLabelItem(itemIndex);
    if (item == nullptr)
        return std::string();
    std::string text = item->GetServingSizeText(m_label->GetPrimaryLanguage());
    if (IsBilingual()) {
        const std::string second = item->GetServingSizeText(m_label->GetSecondaryLanguage());
        if (!text.empty() && !second.empty())
            text += " / ";
        text += second;
    }
    if (!item->IsServingGramWeightHidden())
        text += " " + m_label->FormatItemGramWeight(itemIndex, true);
    return text;
}

void CUSAggregate::WriteItemServingSize(CElement* column, int itemIndex)
{
    if (m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    AddRule(dc, column, *m_metrics, 4.0, kSpacing);
    const int width = FixedWidth(column);
    std::string text = BuildItemServingSizeText(itemIndex);
    // Fitted to the item's own column, so a long serving size breaks within it instead of running
    // into the next item.
    FitTextToWidth(dc, width, text, 8, 400, false, "Arial");
    CElement* row = column->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 17, text, kRight, 400, 8, nullptr);
}

void CUSAggregate::WriteServingsPerContainerBand(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* first = AddBand(body, GetInnerWidth(), columns);
    gdi::CDC& dc = *m_dc;
    CLabelTextBuilder text =
        BilingualText(BuildServingsPerContainerLine(m_label->GetPrimaryLanguage(), -1),
                      BuildServingsPerContainerLine(m_label->GetSecondaryLanguage(), -1), IsBilingual());
    FitTextToWidthUnforced(dc, GetWrapWidth(), text, 8, 400, "Arial");
    CElement* row = first->AddChild(dc, FixedWidth(first), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 5, text.GetText(), kLeft, 400, 8, nullptr);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        WriteItemServingsPerContainer(columns[i], i);
}

void CUSAggregate::WriteItemServingsPerContainer(CElement* column, int itemIndex)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CLabelItemInterface* item = m_label->GetLabelItem(itemIndex);
    if (item == nullptr)
        return;
    std::string text = item->GetServingsPerContainerText(m_label->GetPrimaryLanguage());
    if (IsBilingual()) {
        const std::string second = item->GetServingsPerContainerText(m_label->GetSecondaryLanguage());
        // A second text of blanks only is left out together with its slash.
        if (!IsWhiteSpaceText(second))
            text += " / " + second;
    }
    const int width = FixedWidth(column);
    FitTextToWidth(dc, width, text, 8, 400, false, "Arial");
    CElement* row = column->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 17, text, kLeft, 400, 8, nullptr);
}

// ---- amount per serving -----------------------------------------------------

void CUSAggregate::WriteAmountPerServingBand(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* first = AddBand(body, GetInnerWidth(), columns);
    gdi::CDC& dc = *m_dc;
    // The item columns draw the same 8-point rule themselves, so the bar is made up of one piece
    // per column.
    AddRule(dc, first, *m_metrics, 8.0, kSpacing);
    CElement* row = first->AddChild(dc, FixedWidth(first), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 5, m_label->GetAmountPerServingText(m_label->GetPrimaryLanguage(), false),
                   kLeft, 700, 6, nullptr);
    for (CElement* column : columns)
        WriteItemAmountPerServing(column);
}

void CUSAggregate::WriteItemAmountPerServing(CElement* column)
{
    if (m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    AddRule(*m_dc, column, *m_metrics, 8.0, kSpacing);
    // An empty row: the heading is printed in the name column alone, and nothing is repeated per
    // item.
    column->AddChild(*m_dc, FixedWidth(column), 0, kElementCompositeRow, 11, nullptr);
}

// ---- calories ---------------------------------------------------------------

void CUSAggregate::WriteCaloriesBand(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* first = AddBand(body, GetInnerWidth(), columns);
    WriteCalorieNames(first);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        WriteItemCalories(columns[i], i);
}

void CUSAggregate::WriteCalorieNames(CElement* column)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    AddRule(*m_dc, column, *m_metrics, 0.5, kSpacing);
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagCalorieGroup);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteNameRow(column, rows[i]);
        // The rule takes the indent of the row below it: between rows of level 0 and level 1 it is
        // indented for level 1. No rule follows the last row.
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, column, *m_metrics, rows[i + 1].GetIndentLevel());
    }
}

void CUSAggregate::WriteItemCalories(CElement* column, int itemIndex)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    AddRule(*m_dc, column, *m_metrics, 0.5, kSpacing);
    // Collected again from the same group as in WriteCalorieNames, so row i here belongs to name i
    // there. The rules between the values are not indented, unlike those between the names.
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagCalorieGroup);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteValueCell(column, rows[i], itemIndex, 8);
        if (i + 1 < rows.size())
            AddRule(*m_dc, column, *m_metrics, 0.5, kSpacing);
    }
}

// ---- daily-value heading ----------------------------------------------------

void CUSAggregate::WriteDailyValueBand(CElement* body)
{
    std::vector<CElement*> columns;
    // The name column gets just the rule that the item columns also draw; the heading text stands
    // in the item columns.
    AddColumnRule(AddBand(body, GetInnerWidth(), columns), 4.0);
    for (CElement* column : columns)
        WriteItemDailyValueHeading(column);
}

void CUSAggregate::WriteItemDailyValueHeading(CElement* column)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    AddColumnRule(column, 4.0);
    CElement* row = column->AddChild(dc, FixedWidth(column), 0, kElementCompositeRow, 11, nullptr);
    // The asterisk refers to the footnote, which WriteVitaminBand marks with the same sign.
    AddTextElement(dc, 0, 0, row, 17,
                   m_label->GetPercentDailyValueText(m_label->GetPrimaryLanguage(), false) + "*", kRight, 700,
                   6, nullptr);
}

// ---- nutrients --------------------------------------------------------------

void CUSAggregate::WriteNutrientsBand(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* first = AddBand(body, GetInnerWidth(), columns);
    WriteNutrientNames(first);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        WriteItemNutrients(columns[i], i);
}

void CUSAggregate::WriteNutrientNames(CElement* column)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    AddRule(*m_dc, column, *m_metrics, 0.5, kSpacing);
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagNutrientGroup);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteNameRow(column, rows[i]);
        if (i + 1 < rows.size())
            AddSeparatorRule(*m_dc, column, *m_metrics, rows[i + 1].GetIndentLevel());
    }
    // Drawn even when no nutrient row is shown, and matched by the same closing rule in
    // WriteItemNutrients.
    AddRule(*m_dc, column, *m_metrics, 8.0, kSpacing);
}

void CUSAggregate::WriteItemNutrients(CElement* column, int itemIndex)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    AddRule(*m_dc, column, *m_metrics, 0.5, kSpacing);
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagNutrientGroup);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteValueCell(column, rows[i], itemIndex, 8);
        if (i + 1 < rows.size())
            AddRule(*m_dc, column, *m_metrics, 0.5, kSpacing);
    }
    AddRule(*m_dc, column, *m_metrics, 8.0, kSpacing);
}

// ---- vitamins and footnote --------------------------------------------------

void CUSAggregate::WriteVitaminBand(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* first = AddBand(body, GetInnerWidth(), columns);
    // Takes up the name column of this band, which is why the vitamin names move into the first
    // item's cells.
    WriteFootnote(first, GetAggregateFootnoteFlags(), "*", false);
    // The first item's width goes to all columns, because each works out the name's line breaks
    // for itself and must reach the same result. Without items it is 0 and the loop below does not
    // run.
    const int nameCellWidth = columns.empty() ? 0 : FixedWidth(columns.front());
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        WriteItemVitamins(columns[i], i, nameCellWidth);
}

void CUSAggregate::WriteItemVitamins(CElement* column, int itemIndex, int nameCellWidth)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    const std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagVitaminMineralGroup);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WriteVitaminCell(column, rows[i], itemIndex, nameCellWidth);
        if (i + 1 < rows.size())
            AddRule(*m_dc, column, *m_metrics, 0.5, kSpacing);
    }
}

// ---- cells ------------------------------------------------------------------

void CUSAggregate::WriteNameRow(CElement* parent, const CLabelNutrientRow& displayed)
{
    if (m_dc == nullptr || m_metrics == nullptr || parent == nullptr)
        return;
    // The indent comes from the row's level, so a subordinate nutrient is set in under the one
    // above.
    CElement* row = AddIndentedRow(*m_dc, parent, displayed.GetIndentLevel(), *m_metrics);
    AddTextElement(*m_dc, 0, 0, row, 5, displayed.GetDisplayName(IsBilingual()), kLeft, displayed.fontWeight,
                   8, nullptr);
}

// A calorie row prints its amount at the right and no percentage. A nutrient row prints amount and
// unit at the left and the percentage at the right. A row of neither group gets its percentage
// alone. The omit flags suppress amount or percentage, but the row itself is still added, so the
// column keeps its count of rows.
void CUSAggregate::WriteValueCell(CElement* column, const CLabelNutrientRow& displayed, int itemIndex,
                                  int omitFlags)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const int height = GetTextLineHeight(dc);
    CElement* row = column->AddChild(dc, FixedWidth(column), height, kElementCompositeRow, 11, nullptr);
    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(displayed.nutrientKey, itemIndex, amount, percentDV, false);
    const bool calorieRow = (displayed.rowFlags & kRowFlagCalorieGroup) != 0;
    const bool nutrientRow = (displayed.rowFlags & kRowFlagNutrientGroup) != 0;
    if ((omitFlags & kOmitAmount) == 0) {
        if (calorieRow)
            AddTextElement(dc, 0, height, row, 17, amount, kRight, 400, 8, nullptr);
        else if (nutrientRow)
            AddTextElement(dc, 0, height, row, 5, amount + SuffixAfter(amount, displayed.unitText), kLeft,
                           400, 8, nullptr);
    }
    if ((omitFlags & kOmitPercentDV) == 0 && !calorieRow && !percentDV.empty()) {
        // Sign and number are separate elements because the number can be bold while the sign
        // stays at normal weight. An empty percentage prints neither.
        AddTextElement(dc, 0, 0, row, 17, SuffixAfter(percentDV, "%"), kRight, 400, 8, nullptr);
        AddTextElement(dc, 0, 0, row, 8, percentDV, kRight, nutrientRow ? 700 : 400, 8, nullptr);
    }
}

// Breaks the name so that it fits beside the first item's percentage. The figure of item 0 is used
// for whichever column asks, so that all of them get the same lines.
std::string CUSAggregate::FitVitaminName(const CLabelNutrientRow& displayed, int cellWidth)
{
    std::string name = displayed.GetDisplayName(IsBilingual());
    // Without a label or device context nothing can be measured, and the name comes back unbroken.
    if (m_label == nullptr || m_dc == nullptr)
        return name;
    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(displayed.nutrientKey, 0, amount, percentDV, false);
    const int weight = (displayed.rowFlags & kRowFlagNutrientGroup) != 0 ? 700 : 400;
    // A cell of 900 with "25%" 150 wide and a separation of 50 leaves 700 for the name. The sign's
    // width is reserved even if the percentage is empty.
    const int room =
        cellWidth - MeasureTextWidth(*m_dc, percentDV + "%", 8, weight) - GetTextSeparation(*m_dc, 8);
    FitTextToWidth(*m_dc, room, name, 8, displayed.fontWeight, false, "Arial");
    return name;
}

void CUSAggregate::WriteVitaminCell(CElement* column, const CLabelNutrientRow& displayed, int itemIndex,
                                    int nameCellWidth)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    // The name stands in the first item's cell beside its %DV; a name that
    // would run into it breaks, and every item's cell of the row takes the
    // name's lines, its %DV on the last, so that the rows stay level.
    const std::string name = FitVitaminName(displayed, nameCellWidth);
    const bool broken = name.find('\n') != std::string::npos;
    // This element is made only to be measured and is never added to the cell. With a line height
    // of 110, a name of two lines asks for 220 and all items' cells of the row become 220 high;
    // the larger of the two heights is taken, so a cell is never lower than one line.
    const int nameHeight = CreateTextElement(name, 0, 0, kLeft, displayed.fontWeight, 8)->GetSize(dc).cy;
    CElement* row = column->AddChild(dc, FixedWidth(column), std::max(GetTextLineHeight(dc), nameHeight),
                                     kElementCompositeRow, 11, nullptr);
    // Later items leave the name's place empty but keep its height.
    if (itemIndex == 0)
        AddTextElement(dc, 0, 0, row, 5, name, kLeft, displayed.fontWeight, 8, nullptr);
    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(displayed.nutrientKey, itemIndex, amount, percentDV, false);
    if (!percentDV.empty()) {
        const bool nutrientRow = (displayed.rowFlags & kRowFlagNutrientGroup) != 0;
        // A broken name changes the placement of sign and number together, from 17 and 8 to 14 and
        // 9; changing only one of them would put the two on different lines.
        AddTextElement(dc, 0, 0, row, broken ? 14 : 17, SuffixAfter(percentDV, "%"), kRight, 400, 8, nullptr);
        AddTextElement(dc, 0, 0, row, broken ? 9 : 8, percentDV, kRight, nutrientRow ? 700 : 400, 8, nullptr);
    }
}

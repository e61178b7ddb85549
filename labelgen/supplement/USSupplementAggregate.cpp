/*
 * Lays out a supplement panel that sets several label items side by side: one name column shared
 * by the items, then for each item a margin and a group of value cells. WriteBody runs the steps
 * from title to footnotes, and the element rows come back through the overridden row methods here,
 * AddElementRow for the name and WriteElementDetails for the item groups. The same widths (name
 * column, margin, item width) are used by the headings, bars and rows, which is what keeps the
 * columns aligned. Whether there is a daily-value column is decided once, before the headings, and
 * read from the shared member afterwards. In the grid form the heavy bars are drawn piecewise per
 * column, so the margins stay open between them.
 */
#include "labelgen/supplement/USSupplementAggregate.h"

#include "labelgen/supplement/SupplementTexts.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"
#include "platform/gdi/GdiDefs.h"

#include <algorithm>

namespace {

// Last argument of AddRule for bars between rows; the bars in the two heading blocks pass 0
// instead.
constexpr double kSpacing = 20.0;
constexpr double kHeavyRule = 8.0;
constexpr double kMediumRule = 4.0;
constexpr double kHairline = 0.5;
constexpr int kGridOption = 3034;
constexpr int kHeadingBarsOption = 3035;
constexpr int kAmountHeadingOverColumnOption = 3010;
constexpr int kHeadingRowHeight = 200;

} // namespace

bool CUSSupplementAggregate::IsGrid() const
{
    return m_label != nullptr && m_label->GetBooleanOption(kGridOption);
}

// Without a label, or with a negative count, this is 0, so the item loops write nothing and only
// the name column remains.
int CUSSupplementAggregate::GetItemCount() const
{
    return m_label != nullptr ? std::max(0, m_label->GetDisplayItemCount()) : 0;
}

void CUSSupplementAggregate::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                           double& areaRatio)
{
    CUSSupplement::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label == nullptr)
        return;
    // One sixteenth of an inch, counted at both panel edges and once before each item group.
    const double margin = 1.0 / 16;
    const double inner = widthInches - 2 * margin;
    const double names = inner * firstColumnRatio;
    // Room for one group is kept even when no item is displayed.
    const int items = std::max(1, GetItemCount());
    const double groups = items * (MeasureValueCellsInches() + margin);
    if (names + groups <= inner)
        return;
    widthInches = names + groups + 2 * margin;
    firstColumnRatio = names / (names + groups);
}

void CUSSupplementAggregate::WriteBody(CElement* body)
{
    // The writing helpers below dereference the label, context and metrics unchecked and rely on
    // this test.
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr ||
        m_label->GetLabelOption() == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    // Cleared before any row is written: a cell that uses the not-established mark sets it again,
    // and the footnotes come last so that they can depend on it.
    m_label->GetLabelOption()->SetSupplementFootnoteUsed(false);
    const int area = GetAreaWidth();
    WriteTitle(body, area);
    WriteServingSize(dc, body, area);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(body, area, 0, 8, 400);
    // In the grid WriteItemHeadings draws this bar in pieces, one over each column.
    if (!IsGrid())
        AddRule(dc, body, metrics, kHeavyRule, kSpacing);
    // Has to come before the headings and rows, which both choose their cells by
    // m_percentDVColumn.
    DecidePercentDVColumn();
    WriteItemHeadings(body);
    WriteAggregateColumnHeadings(body);
    // Drawn in pieces in both forms, grid or not.
    AddGridBar(body, kMediumRule);
    WriteElementRows(body);
    WriteFootnotes(body);
}

void CUSSupplementAggregate::WriteItemHeadings(CElement* body)
{
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const int inner = GetInnerWidth();
    const int nameWidth = GetNameColumnWidth();
    const int itemWidth = GetItemWidth();
    const int margin = GetMargin();
    // Three heights of "XXXX" in the context's current font (the context's
    // own small font, not a panel text's): a narrow gap between the heavy bar
    // and the item names, not a band of three 8-point lines.
    const int space = 3 * dc.GetTextExtent("XXXX").cy;
    const bool grid = IsGrid();

    CElement* row = body->AddChild(dc, inner, 0, kElementCompositeRow, 11, nullptr);
    body->AddChild(dc, inner, space, kElementCompositeRow, 11, nullptr);
    CElement* nameColumn = row->AddChild(dc, nameWidth, 0, kElementCompositeColumn, 5, nullptr);
    nameColumn->AddChild(dc, nameWidth, 0, kElementCompositeRow, 11, nullptr);
    if (grid)
        AddRule(dc, nameColumn, metrics, kHeavyRule, 0);
    for (int i = 0; i < GetItemCount(); ++i) {
        row->AddChild(dc, margin, 0, kElementCompositeColumn, 5, nullptr);
        CElement* column = row->AddChild(dc, itemWidth, 0, kElementCompositeColumn, 5, nullptr);
        if (grid)
            AddRule(dc, column, metrics, kHeavyRule, 0);
        column->AddChild(dc, itemWidth, space, kElementCompositeRow, 11, nullptr);
        const CLabelItemInterface* item = m_label->GetLabelItem(i);
        // A missing item gets an empty heading but keeps its column, so the groups after it do not
        // shift.
        std::string heading =
            item != nullptr ? item->GetHeading(m_label->GetPrimaryLanguage()) : std::string();
        FitSupplementText(dc, itemWidth, heading, 6, 700, false, "Arial");
        CElement* line = column->AddChild(dc, itemWidth, 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, itemWidth, 0, line, 5, heading, gdi::DT_CENTER, 700, 6, nullptr);
        if (IsBilingual()) {
            std::string secondary =
                item != nullptr ? item->GetHeading(m_label->GetSecondaryLanguage()) : std::string();
            FitSupplementText(dc, itemWidth, secondary, 6, 700, false, "Arial");
            CElement* second = column->AddChild(dc, itemWidth, 0, kElementCompositeRow, 11, nullptr);
            AddTextElement(dc, 0, 0, second, 5, secondary, 0, 700, 6, nullptr);
        }
    }
}

void CUSSupplementAggregate::WriteAggregateColumnHeadings(CElement* body)
{
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const int inner = GetInnerWidth();
    const int nameWidth = GetNameColumnWidth();
    const int itemWidth = GetItemWidth();
    const int margin = GetMargin();
    const int items = GetItemCount();

    // These bars depend on their own option, not on the grid, and break at the margins like the
    // columns below.
    if (m_label->GetBooleanOption(kHeadingBarsOption)) {
        CElement* bars = body->AddChild(dc, inner, 0, kElementCompositeRow, 11, nullptr);
        AddRule(dc, bars->AddChild(dc, nameWidth, 0, kElementCompositeColumn, 5, nullptr), metrics,
                kMediumRule, 0);
        for (int i = 0; i < items; ++i) {
            bars->AddChild(dc, margin, 0, kElementCompositeColumn, 5, nullptr);
            AddRule(dc, bars->AddChild(dc, itemWidth, 0, kElementCompositeColumn, 5, nullptr), metrics,
                    kMediumRule, 0);
        }
    } else {
        body->AddChild(dc, nameWidth, 0, kElementCompositeRow, 11, nullptr);
    }

    CElement* row = body->AddChild(dc, inner, kHeadingRowHeight, kElementCompositeRow, 11, nullptr);
    const bool overColumn = m_label->GetBooleanOption(kAmountHeadingOverColumnOption);
    const std::string amountHeading = GetAmountHeading(m_label->GetPrimaryLanguage());
    // Asks for the cell width with amounts in a column of their own, as the amount heading may
    // stand over one.
    const int cellWidth = GetValueCellWidth(true);
    // The row is filled from its right end: the last item starts it with code 14 or 17, and what
    // follows is placed to the left of what is already there. The margin added at the end of each
    // pass therefore lies left of its group, as in the element rows.
    for (int i = items - 1; i >= 0; --i) {
        const int code = i == items - 1 ? 14 : 9;
        if (!m_percentDVColumn && !overColumn) {
            // Keeps the places of the groups to the left.
            row->AddChild(dc, itemWidth, 0, kElementCompositeColumn, i == items - 1 ? 17 : 8, nullptr);
        } else {
            // The rightmost heading of a group is the daily-value one, or the amount heading when
            // the panel has no such column.
            std::string text = m_percentDVColumn
                                   ? m_label->GetLabelOption()->GetPercentDailyValueText(1, false)
                                   : amountHeading;
            if (MeasureText(text, 6, 700) > cellWidth)
                FitSupplementText(dc, cellWidth, text, 6, 700, false, "Arial");
            const int width = MeasureText(text, 6, 700) + 40;
            AddTextElement(dc, width, 0, row, code, text, gdi::DT_CENTER, 700, 6, nullptr);
            // Room left between the two headings, not below 0. With an item width of 1000, cells
            // of 400 and a daily-value heading of 300 + 40, it is 260. An amount heading 450 wide
            // then takes 50 of it, leaving a 210 spacer, and 340 + 210 + 450 fills the 1000
            // exactly. When the rest is 0 the amount stays at the cell width.
            const int rest = std::max(0, itemWidth - width - (m_percentDVColumn ? cellWidth : 0));
            std::string amount;
            int amountWidth = cellWidth;
            if (m_percentDVColumn) {
                // An empty amount is still added as an element, because its width holds the place
                // of the groups further left.
                amount = overColumn ? amountHeading : std::string();
                FitSupplementText(dc, cellWidth, amount, 6, 700, false, "Arial");
                // A word of the heading wider than the amount column ("Serving"
                // over a narrow one) takes of the room between the two headings
                // instead of running out of the item's columns.
                amountWidth = std::min(std::max(cellWidth, MeasureText(amount, 6, 700)), cellWidth + rest);
            }
            row->AddChild(dc, rest - (amountWidth - cellWidth), 0, kElementCompositeColumn, 8, nullptr);
            if (m_percentDVColumn)
                AddTextElement(dc, amountWidth, 0, row, 9, amount, gdi::DT_CENTER, 700, 6, nullptr);
        }
        row->AddChild(dc, margin, 0, kElementCompositeColumn, 8, nullptr);
    }
    // When it does not stand over the amounts, the amount heading is written once, above the
    // names, whatever the number of items.
    if (!overColumn) {
        std::string left = amountHeading;
        FitSupplementText(dc, nameWidth, left, 6, 700, false, "Arial");
        AddTextElement(dc, nameWidth, 0, row, 15, left, 0, 700, 6, nullptr);
    }
}

// Draws one bar as separate pieces over the name column and each item column, leaving the margins
// blank.
void CUSSupplementAggregate::AddGridBar(CElement* parent, double thickness)
{
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const int itemWidth = GetItemWidth();
    CElement* row = parent->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    AddRule(dc, row->AddChild(dc, GetNameColumnWidth(), 0, kElementCompositeColumn, 5, nullptr), metrics,
            thickness, kSpacing);
    for (int i = 0; i < GetItemCount(); ++i) {
        row->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
        AddRule(dc, row->AddChild(dc, itemWidth, 0, kElementCompositeColumn, 5, nullptr), metrics, thickness,
                kSpacing);
    }
}

void CUSSupplementAggregate::AddHeavyRule(CElement* parent)
{
    // In the grid the next row draws the bars.
    if (!IsGrid())
        AddRule(*m_dc, parent, *m_metrics, kHeavyRule, kSpacing);
}

void CUSSupplementAggregate::AddClosingRule(CElement* parent)
{
    if (IsGrid())
        AddGridBar(parent, kHeavyRule);
    else
        AddRule(*m_dc, parent, *m_metrics, kHeavyRule, kSpacing);
}

// Creates the row with its name column only; WriteElementDetails must then append the item columns
// to the returned row, in item order.
CElement* CUSSupplementAggregate::AddElementRow(CElement* parent, int indentLevel, bool separator,
                                                bool afterHeavyBar, CElement*& nameColumn)
{
    gdi::CDC& dc = *m_dc;
    CElement* row = parent->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    nameColumn = row->AddChild(dc, GetNameColumnWidth(), 0, kElementCompositeColumn, 5, nullptr);
    // Replaces the bar that AddHeavyRule leaves out in the grid, and takes precedence over the
    // separator. Outside the grid that bar already spans the panel, so only a requested separator
    // is drawn.
    if (IsGrid() && afterHeavyBar)
        AddRule(dc, nameColumn, *m_metrics, kHeavyRule, kSpacing);
    else if (separator)
        AddSeparatorRule(dc, nameColumn, *m_metrics, indentLevel);
    return row;
}

void CUSSupplementAggregate::WriteElementDetails(CElement* parent, CElement* row,
                                                 const CSupplementElement& element, bool inOtherSection,
                                                 bool separator, bool afterHeavyBar)
{
    gdi::CDC& dc = *m_dc;
    const int itemWidth = GetItemWidth();
    for (int i = 0; i < GetItemCount(); ++i) {
        row->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
        CElement* column = row->AddChild(dc, itemWidth, 0, kElementCompositeColumn, 5, nullptr);
        // Must choose between bar and separator by the same test as AddElementRow, or the line
        // over the names would not continue over the items.
        if (IsGrid() && afterHeavyBar)
            AddRule(dc, column, *m_metrics, kHeavyRule, kSpacing);
        else if (separator)
            AddRule(dc, column, *m_metrics, kHairline, kSpacing);
        WriteValueColumn(column, element, i, inOtherSection);
    }
    // The type flag guards the cast. Ingredients become rows of the parent, below the blend's own
    // row, and a blend shown linearly gets none here.
    if (element.GetSupplementTypeFlag() == kSupplementBlend) {
        const auto& blend = static_cast<const CSupplementBlend&>(element);
        if (!blend.GetShowLinearProprietaryBlend())
            WriteAggregateBlendIngredients(parent, blend);
    }
}

// Takes one item's column, not the whole row as its parent, and nests a row one text line high in
// it for the amount and daily-value cells of itemIndex.
void CUSSupplementAggregate::WriteValueColumn(CElement* column, const CSupplementElement& element,
                                              int itemIndex, bool inOtherSection)
{
    gdi::CDC& dc = *m_dc;
    const int itemWidth = GetItemWidth();
    CElement* row = column->AddChild(dc, itemWidth, 0, kElementCompositeRow, 11, nullptr);
    CElement* inner = row->AddChild(dc, itemWidth, 0, kElementCompositeColumn, 5, nullptr);
    CElement* cells =
        inner->AddChild(dc, itemWidth, GetTextLineHeight(dc), kElementCompositeRow, 11, nullptr);
    WriteValueCells(cells, element, itemIndex, inOtherSection, false);
}

void CUSSupplementAggregate::WriteAggregateBlendIngredients(CElement* parent, const CSupplementBlend& blend)
{
    gdi::CDC& dc = *m_dc;
    const int nameWidth = GetNameColumnWidth();
    const int itemWidth = GetItemWidth();
    // The returned clones live until the loop ends and are then destroyed, so nothing written here
    // may keep a pointer to an ingredient.
    for (const auto& ingredient : CollectBlendIngredients(blend)) {
        CElement* row = parent->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
        CElement* nameColumn = row->AddChild(dc, nameWidth, 0, kElementCompositeColumn, 5, nullptr);
        AddSeparatorRule(dc, nameColumn, *m_metrics, 1);
        CLabelNutrientRow displayed = BuildSupplementRow(*ingredient);
        // The indent is set on the local display row only; the ingredient is left as it is.
        displayed.SetIndentLevel(1);
        WriteNameCell(nameColumn, *ingredient, displayed, 1, nameWidth);
        for (int i = 0; i < GetItemCount(); ++i) {
            row->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
            CElement* column = row->AddChild(dc, itemWidth, 0, kElementCompositeColumn, 5, nullptr);
            // Indent 0, as only the name column's rule follows the ingredient's indent.
            AddSeparatorRule(dc, column, *m_metrics, 0);
            // Ingredients are written as part of the other section, whichever section the blend
            // itself stands in.
            WriteValueColumn(column, *ingredient, i, true);
        }
    }
}

/*
 * Builds a Canadian nutrition panel that sets several label items side by side, as a tree of row
 * and column elements. Each WriteBody stacks the bands from top to bottom; a band writer takes
 * fresh columns from AddBand, fills the name column and hands each value column to a per-item
 * writer. In the nutrient grid one loop writes both kinds of column, and they share
 * m_nameCellHeights: name cells record their heights there and value cells read them, so the names
 * must be written first. Without a label the panel gets no bands.
 */
#include "labelgen/canada/CanadaAggregate.h"

#include "foundation/text/StringHelpers.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <string>

namespace {

// Item headings are broken and drawn at this size.
constexpr int kItemHeadingSize = 8;

} // namespace

void CCanadaAggregate::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    AddSingleColumnBody(dc, GetInnerWidth());
    // Arranging comes last, when the body is in the tree; without a root there is nothing to
    // arrange.
    if (m_root != nullptr)
        m_root->Arrange(dc);
}

// The width grows with the number of items, while the wrap and area ratios stay as the base class
// leaves them. A bilingual panel of three items asks for 3 * 1.0 + 2.5 = 5.5 inches; when the
// minimum widths do not raise that, the name column's share is 2.5 / 5.5, about 0.45.
void CCanadaAggregate::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                     double& areaRatio)
{
    // The base class runs first, so its values stand when there is no label whose items could be
    // counted.
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label == nullptr)
        return;
    const int n = m_label->GetDisplayItemCount();
    // The name column keeps its width; each item adds an inch.
    const double names = IsBilingual() ? 2.5 : 1.5;
    widthInches =
        IsBilingual()
            ? WidenToMinimumWidths(n * 1.0 + names,
                                   {.voluntary1004 = 3.25, .voluntary1005 = 4.75, .voluntary19Or20 = 3.25})
            : WidenToMinimumWidths(
                  n * 1.0 + names,
                  {.voluntary1004 = 1.7, .voluntary1005 = 2.05, .vitaminsNotInColumn = 1.85});
    // The share is taken of the widened width, so the name column stays at its inches and the
    // extra goes to the items. One bilingual item asks for 3.5 inches; if that is raised to 4.75,
    // the share is 2.5 / 4.75, about 0.53, and the item gets 2.25 inches instead of 1.
    firstColumnRatio = names / widthInches;
}

CElement* CCanadaAggregate::AddBand(CElement* body, int width, std::vector<CElement*>& valueColumns)
{
    // Clearing comes before the label test, so a caller that gets null for want of a label also
    // has an empty list, and its loop over the columns does nothing. The callers take a column's
    // position in the list as its item index.
    valueColumns.clear();
    if (m_label == nullptr)
        return nullptr;
    return AddItemBand(body, width, m_label->GetDisplayItemCount(), valueColumns);
}

// The title goes straight into the body and not into a band, so no item column stands beside it.
CElement* CCanadaAggregate::WriteTitle(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return nullptr;
    CElement* row = body->AddChild(*m_dc, GetAreaWidthLessMargin(), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(*m_dc, 0, 0, row, 5, m_label->GetNutritionFactsHeading(), kLeft, 900, 10, nullptr);
    return row;
}

void CCanadaAggregate::WriteItemHeadings(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* names = AddBand(body, GetFirstColumnWidthLessHalfMargin(), columns);
    if (names == nullptr)
        return;
    // The name column has no heading of its own and gets an empty row.
    names->AddChild(*m_dc, 0, 0, kElementCompositeRow, 11, nullptr);
    for (std::size_t i = 0; i < columns.size(); ++i)
        WriteItemHeading(columns[i], static_cast<int>(i));
}

// Writes one row per language into the item's column. When the label returns no item for the
// index, the column is left without a heading.
void CCanadaAggregate::WriteItemHeading(CElement* column, int itemIndex)
{
    const CLabelItemInterface* item = m_label != nullptr ? m_label->GetLabelItem(itemIndex) : nullptr;
    if (item == nullptr || m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const auto write = [&](int language) {
        // The heading is a local copy because fitting it to the column may put breaks into it.
        // Fitting and drawing must use the same size and weight, or the breaks would not suit the
        // printed width.
        std::string heading = item->GetHeading(language);
        FitTextToWidth(dc, GetValueColumnWidth(), heading, kItemHeadingSize, 400, false, "Arial");
        CElement* row = column->AddChild(dc, 0, 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, row, 5, heading, kLeft, 400, kItemHeadingSize, nullptr);
    };
    write(m_label->GetPrimaryLanguage());
    // A heading without a translation is printed once, not twice.
    if (IsBilingual() &&
        item->GetHeading(m_label->GetSecondaryLanguage()) != item->GetHeading(m_label->GetPrimaryLanguage()))
        write(m_label->GetSecondaryLanguage());
}

// The panel's own serving line goes into the name column and each item's serving size into its
// value column, so that both stand in one band.
void CCanadaAggregate::WriteServingSizeLine(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* names = AddBand(body, GetInnerWidth(), columns);
    if (names == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    CLabelTextBuilder text;
    text.SetText(BuildServingLine(m_label->GetPrimaryLanguage(), -1, true));
    if (IsBilingual()) {
        // The break is marked ahead of the slash, so a line broken there goes on with the slash
        // and the second language.
        text.MarkBreak();
        text.Append(" / " + BuildServingLine(m_label->GetSecondaryLanguage(), -1, true));
    }
    FitTextToWidthUnforced(dc, GetWrapWidth(), text, 8, 400, "Arial");
    CElement* row = names->AddChild(dc, 0, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 5, text.GetText(), kLeft, 400, 8, nullptr);
    for (std::size_t i = 0; i < columns.size(); ++i)
        WriteItemServingSize(columns[i], static_cast<int>(i));
}

CLabelTextBuilder CCanadaAggregate::BuildItemServingSizeText(int itemIndex)
{
    CLabelTextBuilder text;
    const CLabelItemInterface* item = m_label != nullptr ? m_label->GetLabelItem(itemIndex) : nullptr;
    if (item == nullptr)
        return text;
    const std::string primary = item->GetServingSizeText(m_label->GetPrimaryLanguage());
    // With one language the second text stays empty, so the slash test below needs no language
    // check. "1 cup" and "1 tasse" give "1 cup / 1 tasse", while a lone "1 tasse" gets no slash.
    const std::string secondary =
        IsBilingual() ? item->GetServingSizeText(m_label->GetSecondaryLanguage()) : "";
    text.SetText(primary);
    if (!primary.empty() && !secondary.empty()) {
        text.MarkBreak();
        text.Append(" / ");
    }
    text.Append(secondary);
    // The weight is appended once, after the texts of both languages, and not once per language.
    if (!item->IsServingGramWeightHidden())
        text.Append(" " + m_label->FormatItemGramWeight(itemIndex, true));
    return text;
}

void CCanadaAggregate::WriteItemServingSize(CElement* column, int itemIndex)
{
    if (m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    // An index without an item gives an empty text here, and the column still gets its row.
    CLabelTextBuilder text = BuildItemServingSizeText(itemIndex);
    FitTextToWidthUnforced(dc, GetValueColumnWidth(), text, 8, 400, "Arial");
    CElement* row = column->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 17, text.GetText(), kRight, 400, 8, nullptr);
}

// Built like the serving-size band: the panel's line in the name column, the items' own texts
// beside it. The multi-product panel leaves the whole band out when the label hides servings per
// container.
void CCanadaAggregate::WriteServingsPerContainerLine(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* names = AddBand(body, GetInnerWidth(), columns);
    if (names == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    CLabelTextBuilder text;
    text.SetText(BuildServingsPerContainerLine(m_label->GetPrimaryLanguage(), -1));
    if (IsBilingual()) {
        text.MarkBreak();
        text.Append(" / " + BuildServingsPerContainerLine(m_label->GetSecondaryLanguage(), -1));
    }
    FitTextToWidthUnforced(dc, GetWrapWidth(), text, 8, 400, "Arial");
    CElement* row = names->AddChild(dc, 0, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 5, text.GetText(), kLeft, 400, 8, nullptr);
    for (std::size_t i = 0; i < columns.size(); ++i)
        WriteItemServingsPerContainer(columns[i], static_cast<int>(i));
}

void CCanadaAggregate::WriteItemServingsPerContainer(CElement* column, int itemIndex)
{
    const CLabelItemInterface* item = m_label != nullptr ? m_label->GetLabelItem(itemIndex) : nullptr;
    if (item == nullptr || m_dc == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    CLabelTextBuilder text;
    text.SetText(item->GetServingsPerContainerText(m_label->GetPrimaryLanguage()));
    if (IsBilingual()) {
        const std::string secondary = item->GetServingsPerContainerText(m_label->GetSecondaryLanguage());
        // A blank second text would leave a slash with nothing behind it; a text of spaces alone
        // counts as blank too.
        if (!IsWhiteSpaceText(secondary)) {
            text.MarkBreak();
            text.Append(" / " + secondary);
        }
    }
    FitTextToWidthUnforced(dc, GetValueColumnWidth(), text, 8, 400, "Arial");
    CElement* row = column->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 17, text.GetText(), kLeft, 400, 8, nullptr);
}

void CCanadaAggregate::WriteColumnHeadings(CElement* body)
{
    std::vector<CElement*> columns;
    // The name column has no caption in this band and only takes the rule; WriteItemColumnHeading
    // gives each value column a rule of the same thickness. AddBand runs inside the argument and
    // fills the list that the loop below walks through.
    AddColumnRule(AddBand(body, GetInnerWidth(), columns), 1.0);
    for (CElement* column : columns)
        WriteItemColumnHeading(column);
}

// Kept apart from the United States daily-value band: here each language has its own amount and %DV line.
void CCanadaAggregate::WriteItemColumnHeading(CElement* column)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    AddColumnRule(column, 1.0);
    // One row per language, with the amount caption and the daily-value caption. The asterisk
    // after the latter refers to the one that opens WriteFootnote's text. The captions come from
    // the label and not from an item, so the value columns all get the same ones.
    const auto write = [&](int language) {
        CElement* row = column->AddChild(dc, GetValueColumnWidth(), 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, row, 5, m_label->GetAmountPerServingText(language, true), kLeft, 400, 8,
                       nullptr);
        AddTextElement(dc, 0, 0, row, 17, m_label->GetPercentDailyValueText(language, true) + "*", kRight,
                       400, 8, nullptr);
    };
    write(m_label->GetPrimaryLanguage());
    if (IsBilingual())
        write(m_label->GetSecondaryLanguage());
}

void CCanadaAggregate::WriteNutrientGrid(CElement* body)
{
    std::vector<CElement*> columns;
    CElement* names = AddBand(body, GetInnerWidth(), columns);
    if (names == nullptr)
        return;
    // The heights belong to one grid. The names must be written before the value columns, because
    // WriteValueCell looks up its row's height here; in the other order the value cells would be
    // one line high and would no longer stand level with names of two lines.
    m_nameCellHeights.clear();
    WriteNameColumn(names);
    for (std::size_t i = 0; i < columns.size(); ++i)
        WriteValueColumn(columns[i], static_cast<int>(i));
}

// Name and value columns both collect their rows here, so they hold the same nutrients in the same
// order. Kilojoules are removed before the rules are chosen; if they were only skipped while
// drawing, they would still count as a neighbouring row.
std::vector<CLabelNutrientRow> CCanadaAggregate::CollectGridRows()
{
    std::vector<CLabelNutrientRow> rows = CollectShownRows(0);
    std::erase_if(rows, [](const CLabelNutrientRow& row) { return row.nutrientKey == kKilojoules; });
    return rows;
}

// One loop serves both kinds of column so that their cells and rules keep step; itemIndex matters
// only when values are written.
void CCanadaAggregate::WriteGridColumn(CElement* column, int itemIndex, bool names)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || column == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    AddRule(dc, column, metrics, 0.5, kSpacing);
    const std::vector<CLabelNutrientRow> rows = CollectGridRows();
    bool vitaminRuleWritten = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CLabelNutrientRow& row = rows[i];
        // The saturated-fat pair writes the trans-fat line too.
        if (row.nutrientKey == kTransFat)
            continue;
        // The pair is written on the saturated row's turn. The trans-fat row is then passed over
        // with neither cell nor rule, so when it comes next, the rule under the pair is the one
        // chosen on this turn.
        if (row.nutrientKey == kSaturatedFat) {
            if (names)
                WriteFatPairNames(column);
            else
                WriteFatPairValues(column, itemIndex);
        } else if (names) {
            WriteNameCell(column, row);
        } else {
            WriteValueCell(column, row, itemIndex, kAmountAndPercent);
        }
        // The last row takes no rule below it; the footnote starts with one of its own.
        if (i + 1 >= rows.size())
            continue;
        const CLabelNutrientRow& next = rows[i + 1];
        // The next row is tested because the rule goes below the current one. With Protein,
        // Vitamin A and Vitamin C in turn, the heavier rule comes under Protein, and Vitamin A
        // gets an ordinary one since the flag is set by then.
        if (!vitaminRuleWritten && m_label->IsVitaminMineralRow(next.nutrientKey)) {
            AddRule(dc, column, metrics, 1.0, kSpacing);
            vitaminRuleWritten = true;
        } else if (names) {
            // The smaller level counts: between rows of levels 0 and 1 the separator is made for
            // level 0, between two rows of level 1 for level 1.
            AddSeparatorRule(dc, column, metrics, std::min(row.GetIndentLevel(), next.GetIndentLevel()));
        } else {
            AddRule(dc, column, metrics, 0.5, kSpacing);
        }
    }
}

void CCanadaAggregate::WriteNameColumn(CElement* column)
{
    // The item index plays no part when names are written.
    WriteGridColumn(column, 0, true);
}

void CCanadaAggregate::WriteValueColumn(CElement* column, int itemIndex)
{
    WriteGridColumn(column, itemIndex, false);
}

// Writes one name and records its height under the nutrient key, by which WriteValueCell finds it.
CElement* CCanadaAggregate::WriteNameCell(CElement* column, const CLabelNutrientRow& row)
{
    if (m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    // A name wider than its column ("Calories from Saturated + Trans" in two
    // languages) breaks, at its language slash first; the row takes its
    // lines, and so do the items' cells beside it (WriteValueCell).
    const int indent = IndentForLevel(row.GetIndentLevel(), *m_metrics);
    // The nudge below moves the cell right by the indent, so its width gives up the same amount: a
    // column of 2000 units with an indent of 100 leaves 1900 for the name.
    const int width = column->GetStyle().GetFixedWidth() - indent;
    std::string name = row.nutrientKey == kTransFat ? GetTransFatName() : row.GetDisplayName(IsBilingual());
    FitTextToWidth(dc, width, name, 8, row.fontWeight, false, "Arial");
    // The broken name is measured in a temporary element. One text line is the least height, so
    // even an empty name keeps its row.
    const int height = std::max(GetTextLineHeight(dc),
                                CreateTextElement(name, 0, 0, kLeft, row.fontWeight, 8)->GetSize(dc).cy);
    m_nameCellHeights[row.nutrientKey] = height;
    const CElementPoint nudge{indent, 0};
    CElement* line = column->AddChild(dc, width, height, kElementCompositeRow, 11, &nudge);
    AddTextElement(dc, 0, 0, line, 5, name, kLeft, row.fontWeight, 8, nullptr);
    return line;
}

// Both rows are fetched from the label by key, not from the grid's list; one that the label cannot
// give leaves out only its own cell. WriteFatPairValues has to keep the same order and the same
// break, or its lines would not match these names.
void CCanadaAggregate::WriteFatPairNames(CElement* column)
{
    CLabelNutrientRow saturated;
    CLabelNutrientRow trans;
    if (m_label == nullptr)
        return;
    if (m_label->GetNutrientRow(saturated, kSaturatedFat))
        WriteNameCell(column, saturated);
    AddLineBreak(column);
    if (m_label->GetNutrientRow(trans, kTransFat))
        WriteNameCell(column, trans);
}

// The saturated line shows only its amount. The trans line shows its amount and the percentage of
// both fats together, so the pair has a single percentage.
void CCanadaAggregate::WriteFatPairValues(CElement* column, int itemIndex)
{
    CLabelNutrientRow saturated;
    CLabelNutrientRow trans;
    if (m_label == nullptr)
        return;
    if (m_label->GetNutrientRow(saturated, kSaturatedFat))
        WriteValueCell(column, saturated, itemIndex, kNoPercent);
    AddLineBreak(column);
    if (m_label->GetNutrientRow(trans, kTransFat))
        WriteValueCell(column, trans, itemIndex, kSatPlusTransPercent);
}

// The tested mode bits leave a part out or replace the percentage; kAmountAndPercent sets none of
// them, so both parts are written. The cell is added even when it stays without text, which keeps
// the row's height in the column.
CElement* CCanadaAggregate::WriteValueCell(CElement* column, const CLabelNutrientRow& row, int itemIndex,
                                           int mode)
{
    if (m_label == nullptr || m_dc == nullptr || column == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    const int lineHeight = GetTextLineHeight(dc);
    // As high as the name beside it, the values on its last line.
    const auto name = m_nameCellHeights.find(row.nutrientKey);
    // With a line of 160 units and a name of 320, the cell becomes 320 high and its texts take
    // other positions. A key without a recorded name gets one line.
    const bool taller = name != m_nameCellHeights.end() && name->second > lineHeight;
    CElement* cell = column->AddChild(dc, GetValueColumnWidth(), taller ? name->second : lineHeight,
                                      kElementCompositeRow, 11, nullptr);
    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(row.nutrientKey, itemIndex, amount, percentDV, m_label->GetUseAbbreviations(),
                            nullptr);
    // This replaces the row's own percentage by the one for saturated and trans fat together.
    if ((mode & kSatPlusTransPercent) != 0)
        m_label->FormatSatPlusTransFat(itemIndex, percentDV);
    const bool calorieGroup = (row.rowFlags & kRowFlagCalorieGroup) != 0;
    const bool nutrientGroup = (row.rowFlags & kRowFlagNutrientGroup) != 0;
    if ((mode & kNoAmount) == 0 && (calorieGroup || nutrientGroup)) {
        // Calorie figures go without a unit; other amounts get it behind a blank, as in "5 g". A
        // row in neither group shows no amount.
        const std::string text = calorieGroup ? amount : amount + SuffixAfter(amount, " " + row.unitText);
        AddTextElement(dc, 0, lineHeight, cell, taller ? 15 : 5, text, kLeft, 400, 8, nullptr);
    }
    const CLabelOptionStore* options = m_label->GetLabelOption();
    // A nutrient for which the options have no daily value shows no percentage, even when the
    // label has formatted one.
    if ((mode & kNoPercent) == 0 && !percentDV.empty() && options != nullptr &&
        options->HasDailyValue(row.nutrientKey)) {
        CElementPoint nudge;
        // Raising by half the cell's height puts the percentage between the two fat lines: a cell
        // of 160 gives -80.
        if ((mode & kSatPlusTransPercent) != 0)
            nudge.y = -(cell->GetSize(dc).cy / 2);
        // Sign and figure are separate elements so that the figure alone can be bold. Both take
        // the same nudge, or they would stand at different heights.
        AddTextElement(dc, 0, 0, cell, taller ? 14 : 17, SuffixAfter(percentDV, GetPercentSign()), kRight,
                       400, 8, &nudge);
        AddTextElement(dc, 0, 0, cell, taller ? 9 : 8, percentDV, kRight, nutrientGroup ? 700 : 400, 8,
                       &nudge);
    }
    return cell;
}

void CCanadaAggregate::WriteFootnote(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    AddRule(*m_dc, body, *m_metrics, 0.5, kSpacing);
    CElement* row = body->AddChild(*m_dc, GetAreaWidthLessMargin(), 0, kElementCompositeRow, 11, nullptr);
    // Both languages form one text with one asterisk at its start, the mark that follows the
    // daily-value captions.
    std::string text = "* " + m_label->GetAbbreviatedDailyValueFootnoteText(m_label->GetPrimaryLanguage());
    if (IsBilingual())
        text += " / " + m_label->GetAbbreviatedDailyValueFootnoteText(m_label->GetSecondaryLanguage());
    AddTextElement(*m_dc, 0, 0, row, 5, text, kLeft, 400, 7, nullptr);
}

void CCanadaAggregateMultiProduct::WriteBody(CElement* body)
{
    if (m_label == nullptr || body == nullptr)
        return;
    // The order of these calls is the order of the bands on the panel, from top to bottom.
    WriteTitle(body);
    WriteItemHeadings(body);
    WriteServingSizeLine(body);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainerLine(body);
    WriteColumnHeadings(body);
    WriteNutrientGrid(body);
    WriteFootnote(body);
}

void CCanadaAggregateMultiAmount::WriteBody(CElement* body)
{
    if (m_label == nullptr || body == nullptr)
        return;
    // The remaining bands come from the same writers as those of the multi-product panel, so a
    // change to one of them shows in both panels.
    WriteTitle(body);
    WriteItemHeadings(body);
    WriteColumnHeadings(body);
    WriteNutrientGrid(body);
    WriteFootnote(body);
}

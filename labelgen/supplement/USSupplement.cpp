/*
 * Lays out a supplement-facts panel as a tree of elements: title, serving lines, column headings,
 * element rows and footnotes. Generate measures the value cells, builds the body, evens out the
 * amount cells and then arranges the tree. A row runs from WriteElementRow through the name cell
 * to the value cells, and a blend's ingredients come back through the same path as rows of their
 * own. m_percentDVColumn shapes the cell widths, so it is decided before the headings. m_blendFlag
 * and m_blendList carry a blend's outcome to its ingredient rows, and the footnotes come last
 * because the rows decide whether a note is due.
 */
#include "labelgen/supplement/USSupplement.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/supplement/SupplementTexts.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"
#include "platform/gdi/GdiDefs.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

constexpr double kSpacing = 20.0;
constexpr double kHeavyRule = 8.0;
constexpr double kMediumRule = 4.0;
constexpr int kTitleSizeOption = 3036;
// When this option is off the rows have no amount cell, and AppendAmountToName puts the amount
// after the name instead.
constexpr int kAmountColumnOption = 3009;
// Counts only together with the amount column; without that column the heading stands over the
// names.
constexpr int kAmountHeadingOverColumnOption = 3010;
// When set, insignificant nutrients keep their rows and also count in the choice of the %DV
// column.
constexpr int kKeepInsignificantOption = 3018;
constexpr int kAmountHeadingTextOption = 3033;
// The name column keeps at least this share of a narrow panel.
constexpr double kNarrowestNameShare = 0.35;

// Protein, total carbohydrate, dietary fibre, total fat, saturated fat: their
// percentages rest on the calorie diet.
bool IsCalorieDietNutrient(int key)
{
    return key == 1 || key == 2 || key == 3 || key == 17 || key == 18;
}

// Always gives at least one line, so a caller may use back() without a check. An empty text gives
// one empty line, "A\nB" gives "A" and "B", and a trailing feed gives an empty last line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        lines.push_back(text.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
        if (feed == std::string::npos)
            return lines;
        start = feed + 1;
    }
}

// The type test has to come before the cast: static_cast checks nothing at run time, so an element
// of another kind would be read as something it is not.
bool IsBoldNamed(const CSupplementElement& element)
{
    const int type = element.GetSupplementTypeFlag();
    if (type != kSupplementOther && type != kSupplementLegacyOther && type != kSupplementBlend)
        return false;
    return static_cast<const CSupplementNutrientOther&>(element).GetNutrientNameIsBold();
}

} // namespace

void CUSSupplement::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    if (m_root == nullptr)
        return;
    m_amountLeads.clear();
    // The largest int is the neutral start for the minimum that NoteAmountRoom keeps; a panel
    // without noted amounts leaves it untouched.
    m_amountLeadRoom = std::numeric_limits<int>::max();
    // Must run before the body is written, because GetUserFirstColumnRatio takes the room for the
    // value cells from m_valueCellsNeed.
    MeasureValueCellsNeed();
    m_root->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    CElement* body = m_root->AddChild(dc, GetAreaWidthLessMargin(), 0, kElementCompositeColumn, 5, nullptr);
    WriteBody(body);
    // Needs the finished rows, since one row can lower the room for all, and must precede Arrange
    // so that the layout sees the final widths.
    AlignAmountLeads();
    m_root->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    m_root->Arrange(dc);
}

// The base class fills all four values first; the panel width and the first column's share are
// then replaced, while the wrap and area ratios stay as the base set them.
void CUSSupplement::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                  double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    widthInches = IsBilingual() ? GetBilingualPanelWidth() : GetDefaultPanelWidth();
    firstColumnRatio = GetFirstColumnShare();
}

void CUSSupplement::WriteBody(CElement* body)
{
    // The writing methods called from here use m_label, m_dc, m_metrics and the option store
    // mostly without checks of their own, so this test guards them.
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr ||
        m_label->GetLabelOption() == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    // The note is printed when this panel uses its mark, not an earlier one.
    m_label->GetLabelOption()->SetSupplementFootnoteUsed(false);
    const int area = GetAreaWidth();
    WriteTitle(body, area);
    WriteServingSize(dc, body, area);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(body, area, 0, 8, 400);
    AddRule(dc, body, metrics, kHeavyRule, kSpacing);
    // Has to come before the headings and rows: GetValueCellWidth counts the cells from
    // m_percentDVColumn, and both must use the same answer to line up.
    DecidePercentDVColumn();
    WriteColumnHeadings(body, m_label->GetPrimaryLanguage());
    if (IsBilingual())
        WriteColumnHeadings(body, m_label->GetSecondaryLanguage());
    AddRule(dc, body, metrics, kMediumRule, kSpacing);
    WriteElementRows(body);
    WriteFootnotes(body);
}

void CUSSupplement::WriteTitle(CElement* body, int width)
{
    CLabelOptionStore* options = m_label->GetLabelOption();
    gdi::CDC& dc = *m_dc;
    const std::string text = options->GetBilingualSupplementFactsText();
    const int size = m_label->GetIntegerOption(kTitleSizeOption);
    CElement* row = body->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    if (options->GetStretchTitle())
        row->InsertChild(dc, CreateStretchedTitle(dc, text, width, 0, size), 5, nullptr);
    else
        AddTextRow(dc, body, text, width, 0, size, 900);
}

// ---- widths -----------------------------------------------------------------

double CUSSupplement::GetUserFirstColumnRatio() const
{
    // A stored share below 1.0 is used as it stands, without regard to the measured cells; 1.0 or
    // more counts as no choice and leads to the computed share.
    const double stored = CCompositeLabel::GetUserFirstColumnRatio();
    if (stored < 1.0)
        return stored;
    // The format's share leaves the value cells room for the widest amount
    // and %DV on a narrow panel; the names wrap instead.
    double share = GetFirstColumnShare();
    const int area = GetAreaWidth();
    // With an area of 1000, a margin of 20, one item and a need of 480, the room is 1 - 500/1000 =
    // 0.5, so a format share of 0.6 drops to 0.5. A need of 780 would leave 0.2, which the lower
    // bound lifts to 0.35. A need of 0 means that nothing was measured and keeps the format's
    // share.
    if (m_valueCellsNeed > 0 && area > 0) {
        const int items = m_label != nullptr ? std::max(1, m_label->GetDisplayItemCount()) : 1;
        const double room = 1.0 - static_cast<double>(items) * (m_valueCellsNeed + GetMargin()) / area;
        share = std::max(kNarrowestNameShare, std::min(share, room));
    }
    return share;
}

void CUSSupplement::MeasureValueCellsNeed()
{
    m_valueCellsNeed = MeasureValueCells(
        [this](const std::string& text, int size, int weight) { return MeasureText(text, size, weight); },
        GetMargin());
}

// Finds the widest pair of amount and %DV over all valid elements and items; 0 tells the callers
// to set no limit. The measuring function is passed in so that the same sum serves both the output
// device and the size estimate. It counts %DV room even if the column is dropped later, as
// Generate measures before that is decided.
int CUSSupplement::MeasureValueCells(const std::function<int(const std::string&, int, int)>& measure,
                                     int margin)
{
    CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    // Amounts that follow the names, or two %DV cells, keep the format's share.
    if (options == nullptr || !m_label->GetBooleanOption(kAmountColumnOption) ||
        GetPercentDVColumnCount() != 1)
        return 0;
    // The least width of a %DV cell, matching the box that WritePercentDVCellPlaced uses for a
    // star or an empty text.
    const int percentBox = measure("100%", 8, 400);
    // The width of two blanks, found as a difference so that the blanks are measured between
    // glyphs: if "x  x" takes 30 and "xx" takes 14, the gap is 16.
    const int blanks = measure("x  x", 8, 400) - measure("xx", 8, 400);
    const int items = std::max(1, m_label->GetDisplayItemCount());
    int need = 0;
    for (int i = 0; i < options->GetSupplementElementCount(); ++i) {
        const CSupplementElement* element = options->GetSupplementElement(i);
        if (element == nullptr || !element->IsValid())
            continue;
        const CLabelNutrientRow row = BuildSupplementRow(*element);
        for (int item = 0; item < items; ++item) {
            std::string percentDV;
            const std::string amount =
                BuildSupplementAmountText(*m_label, *element, item, row.unitText, percentDV, true);
            if (amount.empty())
                continue;
            const int percent = percentDV.empty() ? 0 : measure(percentDV + "%", 8, 400);
            // Adds up one item's cells: amount, gap, margin and %DV. With 60 for the amount, 16
            // for the gap, a margin of 20 and 40 for "100%", a "5%" of 18 still asks for 136,
            // because the box is wider than the text.
            need = std::max(need, measure(amount, 8, 400) + blanks + margin + std::max(percent, percentBox));
        }
    }
    return need;
}

// The same need as MeasureValueCellsNeed, but measured on the size context with a margin of a
// sixteenth of an inch, so it does not depend on the page in use. A need of half an inch comes
// back as 0.525, and 0 stays 0.
double CUSSupplement::MeasureValueCellsInches()
{
    const int need =
        MeasureValueCells([this](const std::string& text, int size,
                                 int weight) { return MeasureTextWidth(GetSizeDC(), text, size, weight); },
                          kSizeUnitsPerInch / 16);
    // A twentieth more for the coarser widths of the outputs.
    return 1.05 * need / kSizeUnitsPerInch;
}

int CUSSupplement::GetNameColumnWidth() const
{
    return static_cast<int>(GetAreaWidthLessMargin() * FirstColumnRatio());
}

// Shares an item's width among its cells, with a margin between neighbours. An item width of 420
// and a margin of 20 give (420 - 20) / 2 = 200 for an amount and one %DV cell, but the full 420
// for an amount alone. forceAmountColumn counts the amount cell even when the option is off; no
// cells at all give 0.
int CUSSupplement::GetValueCellWidth(bool forceAmountColumn) const
{
    if (m_label == nullptr)
        return 0;
    const bool amountColumn = forceAmountColumn || m_label->GetBooleanOption(kAmountColumnOption);
    const int cells = (m_percentDVColumn ? GetPercentDVColumnCount() : 0) + (amountColumn ? 1 : 0);
    if (cells <= 0)
        return 0;
    const int width = (GetItemWidth() - (cells - 1) * GetMargin()) / cells;
    return std::max(0, width);
}

// Takes one margin per item off the width beside the names and splits the rest evenly: 440 with a
// margin of 20 and two items gives (440 - 40) / 2 = 200. A panel too narrow for its margins gives
// 0, not a negative width.
int CUSSupplement::GetItemWidth() const
{
    // A label without items still gets one column of cells.
    const int items = m_label != nullptr ? std::max(1, m_label->GetDisplayItemCount()) : 1;
    return std::max(0, (GetRemainingWidth() - items * GetMargin()) / items);
}

// Builds a throwaway text element and asks it for its size, so a measured width comes from the
// same kind of element as the panel's text. Without a device context, or for an empty text, the
// answer is 0.
int CUSSupplement::MeasureText(const std::string& text, int size, int weight) const
{
    if (m_dc == nullptr || text.empty())
        return 0;
    std::unique_ptr<CElement> element = CreateTextElement(text, 0, 0, 0, weight, size);
    return element->GetSize(*m_dc).cx;
}

// ---- the %DV column and the headings ---------------------------------------

void CUSSupplement::DecidePercentDVColumn()
{
    // The column stays unless the loop shows that it has no use, so a label without options or
    // without counted elements keeps it.
    m_percentDVColumn = true;
    CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    if (options == nullptr)
        return;
    const bool keepInsignificant = m_label->GetBooleanOption(kKeepInsignificantOption);
    bool anyWithRow = false;
    bool anyWithoutRow = false;
    for (int i = 0; i < options->GetSupplementElementCount(); ++i) {
        const int key = options->GetSupplementElement(i)->GetItemKey().GetNutrientKey();
        const bool hasRow = options->HasNutrientRow(key);
        // A nutrient left out of the panel as insignificant must not keep the column alive.
        if (hasRow && !keepInsignificant && m_label->IsInsignificant(key))
            continue;
        // Calorie rows speak neither for nor against the column.
        if (options->IsCalorieRow(key))
            continue;
        (hasRow ? anyWithRow : anyWithoutRow) = true;
    }
    // The column goes only when the counted elements all lack a nutrient row and there is at least
    // one of them. Two botanicals alone drop it; adding one counted vitamin with a nutrient row
    // keeps it.
    if (!anyWithRow && anyWithoutRow)
        m_percentDVColumn = false;
    // Derived from the elements for this panel; nothing stored changes.
    options->UpdateMacronutrientSupplementFlag();
}

// A text set in the option wins over the language, so a bilingual panel shows that same text in
// both heading rows.
std::string CUSSupplement::GetAmountHeading(int language) const
{
    const std::string text = m_label->GetStringOption(kAmountHeadingTextOption);
    if (!text.empty())
        return text;
    return m_label->GetLabelOption()->GetAmountPerServingText(language, false);
}

void CUSSupplement::WriteColumnHeadings(CElement* parent, int language)
{
    gdi::CDC& dc = *m_dc;
    CElement* row = parent->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    const bool amountColumn = m_label->GetBooleanOption(kAmountColumnOption);
    const bool overColumn = amountColumn && m_label->GetBooleanOption(kAmountHeadingOverColumnOption);
    const std::string heading = GetAmountHeading(language);
    const int nameWidth = GetNameColumnWidth();
    // The cell over the names is added even when its text is empty, because it holds the width
    // that puts the next headings over their cells.
    std::string left = overColumn ? std::string() : heading;
    FitSupplementText(dc, nameWidth, left, 6, 700, false, "Arial");
    AddTextElement(dc, nameWidth, 0, row, 15, left, 0, 700, 6, nullptr);
    const int cellWidth = GetValueCellWidth(false);
    if (amountColumn) {
        std::string text = overColumn ? heading : std::string();
        if (m_percentDVColumn) {
            FitSupplementText(dc, cellWidth, text, 6, 700, false, "Arial");
            AddTextElement(dc, cellWidth, 0, row, 7, text, gdi::DT_CENTER, 700, 6, nullptr);
        } else {
            // Without a %DV column the heading is not fitted to a cell; its box takes the width of
            // its own text plus 40.
            AddTextElement(dc, MeasureText(text, 6, 700) + 40, 0, row, 14, text, gdi::DT_CENTER, 700, 6,
                           nullptr);
        }
    }
    if (m_percentDVColumn)
        WritePercentDVHeading(row, language, cellWidth);
}

void CUSSupplement::WritePercentDVHeading(CElement* row, int language, int cellWidth)
{
    std::string text = m_label->GetLabelOption()->GetPercentDailyValueText(language, false);
    if (MeasureText(text, 6, 700) > cellWidth)
        FitSupplementText(*m_dc, cellWidth, text, 6, 700, false, "Arial");
    // Measured again because fitting may have broken the text into lines, which changes its width.
    const int width = MeasureText(text, 6, 700);
    AddTextElement(*m_dc, width + 40, 0, row, 14, text, gdi::DT_CENTER, 700, 6, nullptr);
}

// ---- element rows -----------------------------------------------------------

int CUSSupplement::GetElementCount() const
{
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    return options != nullptr ? options->GetSupplementElementCount() : 0;
}

// May answer null, which WriteElementList passes over.
const CSupplementElement* CUSSupplement::GetElementAt(int index) const
{
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    return options != nullptr ? options->GetSupplementElement(index) : nullptr;
}

// Applies to standard nutrients only: blends and other ingredients keep their rows whatever their
// amount.
bool CUSSupplement::IsSkippedNutrient(const CSupplementElement& element)
{
    return element.GetSupplementTypeFlag() == kSupplementStandard &&
           !m_label->GetBooleanOption(kKeepInsignificantOption) &&
           m_label->IsInsignificant(element.GetItemKey().GetNutrientKey());
}

void CUSSupplement::WriteElementRows(CElement* parent)
{
    WriteElementList(parent, true, false);
}

void CUSSupplement::WriteElementList(CElement* parent, bool skipInsignificant, bool whenBarNotFirst)
{
    m_endedInOtherSection = false;
    const int count = GetElementCount();
    // A label without elements gets no closing rule either.
    if (count == 0)
        return;
    // Clears what the last blend of an earlier list left behind; otherwise a blend item at the
    // start of this list could take over its %DV decision.
    m_blendFlag = false;
    m_blendList.RemoveAll();
    bool inOtherSection = false;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const CSupplementElement* element = GetElementAt(i);
        if (element == nullptr || (skipInsignificant && IsSkippedNutrient(*element)))
            continue;
        bool afterHeavyBar = false;
        // The first element that is not a standard nutrient opens the other section, and the
        // section stays open to the end of the list. whenBarNotFirst asks for the bar by list
        // position, otherwise a row must have been written. If the first two nutrients were
        // skipped and the third element is a blend, i is 2 and written is 0: the bar appears with
        // whenBarNotFirst and not without it.
        if (!inOtherSection && element->GetSupplementTypeFlag() != kSupplementStandard) {
            // The heavy bar parts the nutrients with a daily value from the
            // other ingredients.
            if (whenBarNotFirst ? i != 0 : (i != 0 && written > 0)) {
                AddHeavyRule(parent);
                afterHeavyBar = true;
            }
            inOtherSection = true;
        }
        // The heavy bar takes the place of the thin separator, so a row never gets both, and the
        // first row gets no separator.
        WriteElementRow(parent, *element, inOtherSection, written > 0 && !afterHeavyBar, afterHeavyBar);
        ++written;
    }
    m_endedInOtherSection = inOtherSection;
    AddClosingRule(parent);
}

void CUSSupplement::AddHeavyRule(CElement* parent)
{
    AddRule(*m_dc, parent, *m_metrics, kHeavyRule, kSpacing);
}

void CUSSupplement::AddClosingRule(CElement* parent)
{
    AddRule(*m_dc, parent, *m_metrics, kHeavyRule, kSpacing);
}

void CUSSupplement::WriteElementRow(CElement* parent, const CSupplementElement& element, bool inOtherSection,
                                    bool separator, bool afterHeavyBar)
{
    const CLabelNutrientRow row = BuildSupplementRow(element);
    // The level taken from the row is only a start: each missing ancestor takes one step off. A
    // nutrient at level 2 whose parent is not listed but whose grandparent is ends at level 1;
    // with neither listed it ends at 0. A negative key means that there is no parent. Rows of the
    // other section keep their level.
    int level = row.GetIndentLevel();
    const CLabelOptionStore* options = m_label->GetLabelOption();
    if (!inOtherSection && level > 0 && options != nullptr) {
        // A sub-nutrient is indented only under parents the panel lists.
        const int parentKey = options->GetNutrientRow(element.GetItemKey().GetNutrientKey()).parentKey;
        if (parentKey >= 0) {
            if (!options->HasSupplementNutrient(parentKey))
                --level;
            const int grandparentKey = options->GetNutrientRow(parentKey).parentKey;
            if (grandparentKey >= 0 && !options->HasSupplementNutrient(grandparentKey))
                --level;
        }
        level = std::max(0, level);
    }
    CElement* nameColumn = nullptr;
    CElement* elementRow = AddElementRow(parent, level, separator, afterHeavyBar, nameColumn);
    WriteNameCell(nameColumn, element, row, level, GetNameColumnWidth());
    WriteElementDetails(parent, elementRow, element, inOtherSection, separator, afterHeavyBar);
}

// Adds the separator before the row, then the row with its name column as first child. The caller
// gets both: the name cell is filled through nameColumn, and the value cells are added to the
// returned row to its right.
CElement* CUSSupplement::AddElementRow(CElement* parent, int indentLevel, bool separator, bool,
                                       CElement*& nameColumn)
{
    gdi::CDC& dc = *m_dc;
    if (separator)
        AddSeparatorRule(dc, parent, *m_metrics, indentLevel);
    CElement* row = parent->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    nameColumn = row->AddChild(dc, GetNameColumnWidth(), 0, kElementCompositeColumn, 5, nullptr);
    return row;
}

std::string CUSSupplement::GetElementDescription(const CSupplementElement& element) const
{
    CSupplementLanguageDescription description;
    std::string text;
    if (element.GetDescription(m_label->GetPrimaryLanguage(), description))
        text = description.GetText();
    // An empty secondary text is left out, so that no slash stands at the end without a text after
    // it.
    if (IsBilingual() && element.GetDescription(m_label->GetSecondaryLanguage(), description) &&
        !description.GetText().empty())
        text += " / " + description.GetText();
    return text;
}

void CUSSupplement::AppendAmountToName(std::string& text, const CSupplementElement& element,
                                       const CLabelNutrientRow& row, int indentLevel)
{
    // With an amount column the amount has its own cell, and adding it here would print it twice.
    if (m_label->GetBooleanOption(kAmountColumnOption))
        return;
    // An indented row without an amount keeps its bare name, while a row at level 0 takes whatever
    // text is built for it. Item 0 is asked because the one name cell stands for the whole row.
    if (indentLevel > 0 && !HasSupplementAmount(*m_label, element, 0))
        return;
    std::string percentDV;
    const std::string amount = BuildSupplementAmountText(*m_label, element, 0, row.unitText, percentDV, true);
    if (!amount.empty())
        text += "  " + amount;
}

void CUSSupplement::WriteNameCell(CElement* nameColumn, const CSupplementElement& element,
                                  const CLabelNutrientRow& row, int indentLevel, int width)
{
    gdi::CDC& dc = *m_dc;
    std::string name = row.GetPrimaryName();
    if (IsBilingual() && !row.GetSecondaryName().empty())
        name += " / " + row.GetSecondaryName();
    const std::string description = GetElementDescription(element);
    std::string appended;
    AppendAmountToName(appended, element, row, indentLevel);
    const int indent = IndentForLevel(indentLevel, *m_metrics);
    // Kept at 1 or more, so that a deep indent in a narrow column never asks the fitting for a
    // zero or negative width.
    const int available = std::max(1, width - indent);
    const CElementPoint nudge{indent, 0};
    const auto addLine = [&](const std::string& text, int weight) {
        CElement* line = nameColumn->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, line, 5, text, 0, weight, 8, &nudge);
        return line;
    };

    // A bold name and its lighter description cannot share one text element. The name is fitted
    // and written line by line, and the rest then tries to go on beside the last bold line.
    if (IsBoldNamed(element)) {
        std::string boldName = name;
        FitSupplementText(dc, available, boldName, 8, 700, true, "Arial");
        const std::vector<std::string> lines = SplitLines(boldName);
        CElement* last = nullptr;
        for (const std::string& line : lines)
            last = addLine(line, 700);
        std::string rest = (description.empty() ? std::string() : " " + description) + appended;
        if (!rest.empty()) {
            // With 300 available and a last bold line of 220, 80 is left. If " (root) 50 mg"
            // breaks after " (root)" at that width, " (root)" goes beside the name, and "50 mg" is
            // fitted again to the full 300 below it.
            const int room = available - MeasureText(lines.back(), 8, 700);
            std::string remaining = rest;
            if (room > 0) {
                std::string first = rest;
                int firstLineOnly = -1;
                FitSupplementText(dc, room, first, 8, 400, false, "Arial", &firstLineOnly);
                const std::size_t feed = first.find('\n');
                const std::string head = first.substr(0, feed);
                // Fitting may leave a first line wider than the room, for example one long word.
                // The head is then not used, and the whole rest moves to the lines below.
                if (MeasureText(head, 8, 400) <= room) {
                    AddTextElement(dc, 0, 0, last, 7, head, 0, 400, 8, nullptr);
                    remaining = feed == std::string::npos ? std::string() : first.substr(feed + 1);
                }
            }
            // The blank that parted the rest from the name would only shift the text when it opens
            // a new line.
            if (!remaining.empty() && remaining.front() == ' ')
                remaining.erase(0, 1);
            if (remaining.rfind("\r\n", 0) == 0)
                remaining.erase(0, 2);
            if (!remaining.empty()) {
                FitSupplementText(dc, available, remaining, 8, 400, false, "Arial");
                addLine(remaining, 400);
            }
        }
    } else {
        // A plain name, its description and its amount share one weight, so they are joined and
        // fitted once as a single text.
        std::string text = name + (description.empty() ? std::string() : " " + description) + appended;
        FitSupplementText(dc, available, text, 8, 400, false, "Arial");
        addLine(text, 400);
    }

    // Linear text kept to the name column is written here, below the name; text that spans all
    // columns is left to WriteElementDetails, which puts it under the whole row.
    if (element.GetSupplementTypeFlag() == kSupplementBlend) {
        const auto& blend = static_cast<const CSupplementBlend&>(element);
        if (blend.GetShowLinearProprietaryBlend() && !blend.GetLinearTextSpansAllColumns()) {
            const int linearIndent = IndentForLevel(1, *m_metrics);
            std::string text = GetBlendLinearText(*m_label, blend);
            FitSupplementText(dc, std::max(1, width - linearIndent), text, 8, 400, false, "Arial");
            const CElementPoint linearNudge{linearIndent, 0};
            CElement* line = nameColumn->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
            AddTextElement(dc, 0, 0, line, 5, text, 0, 400, 8, &linearNudge);
        }
    }
}

// The blend's value cells must come before its ingredient rows: WritePercentDVCells sets
// m_blendFlag and m_blendList there, and the ingredient rows read them. The ingredients also have
// to stand below the blend, and children are added in order.
void CUSSupplement::WriteElementDetails(CElement* parent, CElement* row, const CSupplementElement& element,
                                        bool inOtherSection, bool, bool)
{
    WriteValueColumn(row, element, 0, inOtherSection);
    if (element.GetSupplementTypeFlag() != kSupplementBlend)
        return;
    const auto& blend = static_cast<const CSupplementBlend&>(element);
    if (blend.GetShowLinearProprietaryBlend()) {
        if (blend.GetLinearTextSpansAllColumns())
            WriteSpanningLinearText(parent, blend);
    } else {
        WriteBlendIngredients(parent, blend);
    }
}

void CUSSupplement::WriteValueColumn(CElement* row, const CSupplementElement& element, int itemIndex,
                                     bool inOtherSection)
{
    gdi::CDC& dc = *m_dc;
    const int width = GetRemainingWidth();
    CElement* column = row->AddChild(dc, width, 0, kElementCompositeColumn, 5, nullptr);
    CElement* cellRow = column->AddChild(dc, width, GetTextLineHeight(dc), kElementCompositeRow, 11, nullptr);
    WriteValueCells(cellRow, element, itemIndex, inOtherSection, false);
}

void CUSSupplement::WriteValueCells(CElement* cellRow, const CSupplementElement& element, int itemIndex,
                                    bool inOtherSection, bool forceAmountColumn)
{
    gdi::CDC& dc = *m_dc;
    const int type = element.GetSupplementTypeFlag();
    const int key = element.GetItemKey().GetNutrientKey();
    const CLabelNutrientRow row = BuildSupplementRow(element);
    const bool amountColumn = forceAmountColumn || m_label->GetBooleanOption(kAmountColumnOption);
    // Null for other kinds of element; a legacy one can hide its amount and its %DV separately.
    const auto* legacy = dynamic_cast<const CSupplementLegacyNutrientOther*>(&element);

    bool hasAmount = false;
    CElement* amountLead = nullptr;
    int amountIndex = -1;
    int amountWidth = 0;
    if (amountColumn) {
        std::string amount;
        std::string percentDV;
        if (!(legacy != nullptr && legacy->GetHideAmount()) && type != kSupplementBlendItem) {
            // A blend without a weight shows nothing when it is indented or when
            // MarksAmountsWithoutDV() is false; only in the remaining case is its amount text
            // still built.
            const bool withoutValue =
                type == kSupplementBlend && !HasSupplementAmount(*m_label, element, itemIndex);
            if (!(withoutValue && (row.GetIndentLevel() > 0 || !MarksAmountsWithoutDV())))
                amount =
                    BuildSupplementAmountText(*m_label, element, itemIndex, row.unitText, percentDV, true);
        }
        // rfind at position 0 tests whether the amount starts with the no-data text. The test for
        // an empty text is needed because every string starts with an empty one, which would clear
        // all amounts.
        if (!MarksAmountsWithoutDV() && !GetNoDataText().empty() && amount.rfind(GetNoDataText(), 0) == 0)
            amount.clear();
        std::string mark;
        // Without a %DV column the mark has no cell of its own, so it goes to the left of the
        // amount. It is asked for only when it will be shown, since asking also turns the footnote
        // on.
        if (!amount.empty() && MarksAmountsWithoutDV() && element.IsDisplayed(m_percentDVColumn) &&
            !m_percentDVColumn && !m_label->IsCalorieRow(key))
            mark = UseNotEstablishedMark();
        // In a cell of 200 with "100g" taking 40, the lead is 100 - 20 = 80. It is an empty
        // element in front of the amount, which AlignAmountLeads may narrow later.
        if (m_percentDVColumn) {
            // Amounts start where a centred "100g" would.
            const int lead = GetValueCellWidth(forceAmountColumn) / 2 - MeasureText("100g", 8, 400) / 2;
            amountLead = cellRow->AddChild(dc, std::max(0, lead), 0, kElementCompositeColumn, 5, nullptr);
            AddTextElement(dc, 0, 0, cellRow, 5, amount, 0, 400, 8, nullptr);
            amountIndex = cellRow->GetChildCount() - 1;
            amountWidth = MeasureText(amount, 8, 400);
        } else {
            AddTextElement(dc, GetMargin(), 0, cellRow, 17, mark, 0, 400, 8, nullptr);
            AddTextElement(dc, 0, 0, cellRow, 8, amount, gdi::DT_RIGHT, 400, 8, nullptr);
        }
        hasAmount = !amount.empty();
    } else {
        // Built only to learn whether there is an amount, because that decides on the %DV cell;
        // the text itself already stands after the name.
        std::string percentDV;
        hasAmount =
            !BuildSupplementAmountText(*m_label, element, itemIndex, row.unitText, percentDV, true).empty();
    }

    if (m_percentDVColumn && !(legacy != nullptr && legacy->GetHidePercentDV()))
        WritePercentDVCells(cellRow, element, itemIndex, inOtherSection, hasAmount);
    // Has to follow the %DV cells, whose widths it adds up. An empty amount takes no part, so it
    // cannot push the other amounts to the left.
    if (amountLead != nullptr && amountWidth > 0)
        NoteAmountRoom(dc, amountLead, cellRow, amountIndex, amountWidth);
}

int CUSSupplement::AmountGap() const
{
    return MeasureText("x  x", 8, 400) - MeasureText("xx", 8, 400);
}

void CUSSupplement::NoteAmountRoom(gdi::CDC& dc, CElement* lead, CElement* cellRow, int amountIndex,
                                   int amountWidth)
{
    // What the cells right of the amount take, and the gap before them.
    int taken = AmountGap();
    for (int i = amountIndex + 1; i < cellRow->GetChildCount(); ++i)
        taken += cellRow->GetChild(i)->GetWidth(dc);
    // What is left for the lead in this row. A row of 420 with an amount of 60, a gap of 16 and 70
    // for the %DV cells leaves 420 - 60 - 86 = 274. The panel keeps the smallest such value, and
    // never less than 0.
    const int room = cellRow->GetStyle().GetFixedWidth() - amountWidth - taken;
    m_amountLeadRoom = std::min(m_amountLeadRoom, std::max(0, room));
    m_amountLeads.push_back(lead);
}

void CUSSupplement::AlignAmountLeads()
{
    // One lead for every amount of the panel, so that the amounts keep one
    // left edge, as far left as the row whose amount needs most room asks.
    for (CElement* lead : m_amountLeads) {
        CElementStyle& style = lead->GetStyle();
        if (style.GetFixedWidth() > m_amountLeadRoom)
            style.SetFixedSize(m_amountLeadRoom, style.GetFixedHeight());
    }
    // The leads are plain pointers to elements of the tree, so they are dropped once used and not
    // carried into the next panel.
    m_amountLeads.clear();
    m_amountLeadRoom = std::numeric_limits<int>::max();
}

// Decides whether a row gets a %DV cell. A blend with linear text gets it on its own row if it has
// an amount. A blend with listed ingredients gets none; it leaves the cell to the rows below and
// notes the item in m_blendList. For a blend with 500 mg for item 0, each ingredient row then gets
// a cell for item 0. Another element, or a blend without ingredients, ends that state and goes by
// its own amount.
void CUSSupplement::WritePercentDVCells(CElement* cellRow, const CSupplementElement& element, int itemIndex,
                                        bool inOtherSection, bool hasAmount)
{
    const int type = element.GetSupplementTypeFlag();
    bool writeCell = false;
    if (type == kSupplementBlend) {
        const auto& blend = static_cast<const CSupplementBlend&>(element);
        const bool withIngredients =
            !blend.GetShowLinearProprietaryBlend() && !CollectBlendIngredients(blend).empty();
        if (hasAmount && blend.GetShowLinearProprietaryBlend()) {
            writeCell = true;
        } else if (withIngredients) {
            m_blendFlag = true;
            if (hasAmount)
                m_blendList.AddUnique(itemIndex);
        } else {
            m_blendFlag = false;
            m_blendList.RemoveAll();
            writeCell = hasAmount;
        }
    } else if (type == kSupplementBlendItem && m_blendFlag) {
        writeCell = m_blendList.HasKey(itemIndex);
    } else {
        m_blendFlag = false;
        m_blendList.RemoveAll();
        writeCell = hasAmount;
    }
    if (writeCell)
        WritePercentDVCell(cellRow, element, itemIndex, inOtherSection);
}

// Both the marks in the rows and the footnote take their symbol from here, so the two agree as
// long as the mark count does not change in between.
std::string CUSSupplement::GetNotEstablishedSymbol() const
{
    const CLabelOptionStore* options = m_label->GetLabelOption();
    return options->GetFootnoteSymbol(options->GetSupplementFootnoteMarkCount());
}

// Printed marks have to come through here and not straight from GetNotEstablishedSymbol: the flag
// set on the way is what makes WriteFootnotes print the note.
std::string CUSSupplement::UseNotEstablishedMark()
{
    m_label->GetLabelOption()->SetSupplementFootnoteUsed(true);
    return GetNotEstablishedSymbol();
}

void CUSSupplement::WritePercentDVCell(CElement* row, const CSupplementElement& element, int itemIndex,
                                       bool inOtherSection)
{
    WritePercentDVCellPlaced(row, element, itemIndex, inOtherSection, 17);
}

// Writes a margin-wide cell for the diet symbol, then the %DV text or mark, and answers the width
// of both. With a margin of 20, a "25%" of 30 gives 50, and a star in a "100%" box of 40 gives 60.
int CUSSupplement::WritePercentDVCellPlaced(CElement* row, const CSupplementElement& element, int itemIndex,
                                            bool inOtherSection, int placementCode)
{
    gdi::CDC& dc = *m_dc;
    const int type = element.GetSupplementTypeFlag();
    const int key = element.GetItemKey().GetNutrientKey();
    const bool displayed = element.IsDisplayed(m_percentDVColumn);
    std::string text;
    std::string percentDV;
    if (type == kSupplementBlend) {
        std::string ignored;
        const CLabelNutrientRow displayedRow = BuildSupplementRow(element);
        if (displayed &&
            !BuildSupplementAmountText(*m_label, element, itemIndex, displayedRow.unitText, ignored, true)
                 .empty())
            text = UseNotEstablishedMark();
    } else if (type == kSupplementBlendItem) {
        if (displayed)
            text = UseNotEstablishedMark();
    } else {
        // A percentage wins over the mark. Without one, the mark needs a shown element that is no
        // calorie row and either has a negative daily value or stands in the other section.
        std::string amount;
        FormatSupplementNutrient(*m_label, element, itemIndex, amount, percentDV);
        if (!percentDV.empty())
            text = percentDV + SuffixAfter(percentDV, "%");
        else if (displayed && !m_label->IsCalorieRow(key) &&
                 (m_label->GetDailyValue(key) < 0 || inOtherSection))
            text = UseNotEstablishedMark();
    }
    // The symbol cell is added even when it is empty, so that rows with and without the symbol
    // keep the same columns.
    const bool dietStar = type == kSupplementStandard && IsCalorieDietNutrient(key) && !percentDV.empty();
    AddTextElement(dc, GetMargin(), 0, row, placementCode, dietStar ? GetFootnoteSymbol() : std::string(), 0,
                   400, 8, nullptr);
    // The cells are still added for an element that is not displayed, only without text. The
    // branches above ask for the mark only when displayed is true, so such an element does not
    // turn the footnote on.
    if (!displayed)
        text.clear();
    if (!text.empty() && text != "*") {
        AddTextElement(dc, 0, 0, row, 8, text, gdi::DT_RIGHT, 400, 8, nullptr);
        return GetMargin() + MeasureText(text, 8, 400);
    }
    const int box = MeasureText("100%", 8, 400);
    AddTextElement(dc, box, GetTextLineHeight(dc), row, 8, text, gdi::DT_CENTER, 400, 8, nullptr);
    return GetMargin() + box;
}

// ---- blends -----------------------------------------------------------------

std::vector<std::unique_ptr<CSupplementBlendItem>>
CUSSupplement::CollectBlendIngredients(const CSupplementBlend& blend)
{
    // The caller owns the result: stored elements are cloned, and the blend itself is not changed.
    // Without a sub-recipe the stored items are taken as they are.
    std::vector<std::unique_ptr<CSupplementBlendItem>> ingredients;
    CFoodlist* recipe = FindBlendRecipe(*m_label, blend);
    if (recipe == nullptr) {
        for (int i = 0; i < blend.GetItemCount(); ++i)
            ingredients.push_back(blend.GetItemAt(i)->CloneItem());
        return ingredients;
    }
    // The sub-recipe sets both order and content: a stored element is used where its key matches,
    // and one that the recipe no longer has is left out.
    for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* item = recipe->GetFoodlistItem(i);
        if (item == nullptr)
            continue;
        if (const CSupplementBlendItem* stored = blend.FindBlendItem(item->GetFoodlistItemKey())) {
            ingredients.push_back(stored->CloneItem());
            continue;
        }
        if (item->GetFood() == nullptr)
            continue;
        // Shown from a temporary element; the stored ones are added by the
        // explicit update (AddMissingSupplementBlendItems).
        auto temporary =
            std::make_unique<CSupplementBlendItem>(item->GetFoodlistItemKey(), item->GetFood()->GetKey());
        temporary->SetBlendKey(blend.GetBlendFoodKey());
        ingredients.push_back(std::move(temporary));
    }
    return ingredients;
}

void CUSSupplement::WriteBlendIngredients(CElement* parent, const CSupplementBlend& blend)
{
    // The ingredients live only as long as this loop, so nothing written for a row may keep a
    // reference to its element. They are written as part of the other section, which leaves their
    // indent level as it is.
    for (const auto& ingredient : CollectBlendIngredients(blend))
        WriteElementRow(parent, *ingredient, true, true, false);
}

// Added to the parent and not to the name column, so that the text runs below the value cells too.
// The indent comes off the width and is then used as the shift, which keeps the right edge in
// place: 600 with an indent of 20 gives a text 580 wide.
void CUSSupplement::WriteSpanningLinearText(CElement* parent, const CSupplementBlend& blend)
{
    gdi::CDC& dc = *m_dc;
    const int indent = IndentForLevel(1, *m_metrics);
    const int width = std::max(1, GetInnerWidth() - indent);
    std::string text = GetBlendLinearText(*m_label, blend);
    FitSupplementText(dc, width, text, 8, 400, false, "Arial");
    const CElementPoint nudge{indent, 0};
    CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, &nudge);
    AddTextElement(dc, 0, 0, row, 5, text, 0, 400, 8, nullptr);
}

// ---- footnotes --------------------------------------------------------------

void CUSSupplement::WriteFootnotes(CElement* parent)
{
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    CLabelOptionStore* options = m_label->GetLabelOption();
    if (options->HasMacronutrientSupplement())
        WriteFootnoteTexts(dc, parent, GetFootnoteSymbol(), kFootnoteArea | kShortFootnote, false, metrics);
    // The flag was cleared at the start of WriteBody, so it is set here only if a mark was asked
    // for while this panel's rows were written.
    if (!options->GetSupplementFootnoteUsed())
        return;
    const std::string symbol = GetNotEstablishedSymbol();
    WriteParagraphRow(dc, parent,
                      symbol + options->GetDailyValueNotEstablishedText(m_label->GetPrimaryLanguage()),
                      metrics);
    // The second note repeats the same symbol, since the marks in the rows are shared by both
    // languages.
    if (IsBilingual())
        WriteParagraphRow(dc, parent,
                          symbol + options->GetDailyValueNotEstablishedText(m_label->GetSecondaryLanguage()),
                          metrics);
}

/*
 * Writes the parts that Canadian panels share, in one language or two: serving texts, the
 * saturated and trans fat pair, nutrients set two to a line, and the footnote. WriteFootnote picks
 * the footnote's place and width; WriteFootnoteBlock builds it as a separate row and calls
 * WriteLanguageFootnote once per language, which adds the basis paragraph and, depending on the
 * flags, the daily-value table and the calories per gram. The serving texts come from the label
 * first and from one of its items when the label has none. Language 1 selects the English texts
 * and 2 the French ones.
 */
#include "labelgen/canada/CanadaCompositeLabel.h"

#include "foundation/text/StringHelpers.h"
#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <array>

namespace {

// The key of the potassium line in the table below, which WriteDailyValueTable may leave out.
constexpr int kPotassium = 58;
// Read by BuildServingsPerContainerText: 0 puts the number after the caption, 1 puts it before,
// and another value leaves the number out.
constexpr int kServingsPlacementOption = 4001;

// A missing element counts as width 0, so a width can be asked of a parent that has not been
// tested.
int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

} // namespace

// Each line holds the nutrient key, the starts of the four columns in percent of the table's
// width, and the texts. A start of 35 in a table of 4000 units is 1400; the name's start of 3 is
// an indent of 120 that marks a part of the line above. Key 0 is the heading line, which gets a
// rule below it. The line with key -1 ends the table and must stay last, because the loop over it
// has no other end.
const SCanadaDailyValueLine CanadaDailyValueFootnoteTable[] = {
    {0, 0, 35, 60, 82, "", "Calories:", "", "Calories:", "2,000", "2,500"},
    {17, 0, 35, 60, 82, "Total Fat", "Less than", "Lipides", "moins de", "65 g", "80 g"},
    {18, 3, 35, 60, 82, "Saturated + Trans", "Less than", "saturés + trans", "moins de", "20 g", "25 g"},
    {22, 0, 35, 60, 82, "Cholesterol", "Less than", "Cholestérol", "moins de", "300 mg", "300 mg"},
    {60, 0, 35, 60, 82, "Sodium", "Less than", "Sodium", "moins de", "2,400 mg", "2,400 mg"},
    {58, 0, 35, 60, 82, "Potassium", "", "Potassium", "", "3,500 mg", "3,500 mg"},
    {2, 0, 35, 60, 82, "Total Carbohydrate", "", "Glucides", "", "300 g", "375 g"},
    {3, 3, 35, 60, 82, "Dietary Fibre", "", "Fibres alimentaires", "", "25 g", "30 g"},
    {-1, 0, 0, 0, 0, "", "", "", "", "", ""},
};

CCanadaCompositeLabel::~CCanadaCompositeLabel() = default;

// Adds a row with the caption and a second row with the three figures, and returns the second. For
// a language other than 1 and 2 it adds a single empty row and returns that.
CElement* CCanadaCompositeLabel::WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int language)
{
    if (parent == nullptr)
        return nullptr;
    const int width = FixedWidth(parent);
    CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    const char* texts[4] = {nullptr, nullptr, nullptr, nullptr};
    if (language == 1) {
        texts[0] = "Calories per gram:";
        texts[1] = "Fat 9";
        texts[2] = "Carbohydrate 4";
        texts[3] = "Protein 4";
    } else if (language == 2) {
        texts[0] = "Calories par gramme :";
        texts[1] = "Lipides 9";
        texts[2] = "Glucides 4";
        texts[3] = "Protéines 4";
    } else {
        return row;
    }
    AddTextElement(dc, 0, 0, row, 5, texts[0], kLeft, 400, 6, nullptr);
    // The variable moves on to a new row here, so the figures stand below the caption and not
    // beside it.
    row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 5, texts[1], kLeft, 400, 6, nullptr);
    AddTextElement(dc, 0, 0, row, 4, texts[2], kLeft, 400, 6, nullptr);
    AddTextElement(dc, 0, 0, row, 17, texts[3], kLeft, 400, 6, nullptr);
    return row;
}

// The blank belongs to the sign, so a width measured from this text includes the gap after the
// figure.
std::string CCanadaCompositeLabel::GetPercentSign() const
{
    return " %";
}

// The result starts with a blank, so it can follow a name directly. When the kilojoule row is
// shown, its amount for the first item follows in brackets: "200" with 840 kJ becomes " 200 (840
// kJ)". When it is hidden, only " 200" is returned.
std::string CCanadaCompositeLabel::JoinAmountAndUnit(const std::string& text) const
{
    std::string joined = " " + text;
    CLabelNutrientRow kilojoules;
    if (m_label == nullptr || !m_label->IsNutrientRowShown(kKilojoules) ||
        !m_label->GetNutrientRow(kilojoules, kKilojoules))
        return joined;
    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(kKilojoules, 0, amount, percentDV, m_label->GetUseAbbreviations(), nullptr);
    // The French row has no name of its own; the unit reads the same in both
    // languages, so a missing name never leaves the figure without its unit.
    std::string unit = kilojoules.GetName(m_label->GetPrimaryLanguage());
    if (unit.empty())
        unit = kilojoules.GetName(1);
    joined += " (" + amount + SuffixAfter(amount, " " + unit) + ")";
    return joined;
}

// Draws the rule as two halves with a gap in the middle, to match the two cells of
// WriteNutrientLine. A parent 3000 wide gives halves of 3000 / 2 - 75 = 1425 and a gap of 150. The
// last parameter is not used.
CElement* CCanadaCompositeLabel::AddRowSeparator(gdi::CDC& dc, CElement* parent,
                                                 const CPrinterPageMetrics& metrics, int)
{
    if (parent == nullptr)
        return nullptr;
    AddSpacer(dc, parent, 20);
    const int width = FixedWidth(parent);
    const int thickness = PointsToUnits(0.5, metrics);
    CElement* row = parent->AddChild(dc, width, thickness, kElementCompositeRow, 11, nullptr);
    const int half = width / 2 - 75;
    if (row != nullptr) {
        row->AddChild(dc, half, thickness, kElementLine, 5, nullptr);
        row->AddChild(dc, half, thickness, kElementLine, 17, nullptr);
    }
    AddSpacer(dc, parent, 20);
    return row;
}

// Sets nutrients two to a line, with the state kept by the caller between calls. The first call,
// with a null row, adds a line, fills its left cell and returns the right one with the counter at
// 1. The second fills that right cell and leaves the counter at 2, so the third starts a new line.
// The caller must hand back the returned cell and the counter unchanged.
CElement* CCanadaCompositeLabel::WriteNutrientLine(gdi::CDC& dc, CElement* parent,
                                                   const CLabelNutrientRow& displayed, CElement* currentRow,
                                                   int& pairCounter, const std::string* symbol,
                                                   const CPrinterPageMetrics& metrics)
{
    CElement* leftCell = nullptr;
    if (currentRow == nullptr || pairCounter > 1) {
        CElement* line = AddIndentedRow(dc, parent, 0, metrics);
        if (line == nullptr)
            return nullptr;
        pairCounter = 0;
        const int cellWidth = FixedWidth(parent) / 2 - 75;
        // The left cell is known only during the call that adds the line. What the caller keeps as
        // the current row is the right cell, for the next nutrient.
        leftCell = line->AddChild(dc, cellWidth, 0, kElementCompositeRow, 5, nullptr);
        currentRow = line->AddChild(dc, cellWidth, 0, kElementCompositeRow, 17, nullptr);
    }
    std::string amount;
    std::string percentDV;
    if (m_label != nullptr)
        m_label->FormatNutrient(displayed.nutrientKey, 0, amount, percentDV, m_label->GetUseAbbreviations(),
                                symbol);
    CElement* cell = pairCounter == 0 ? leftCell : pairCounter == 1 ? currentRow : nullptr;
    if (cell != nullptr && !percentDV.empty()) {
        AddTextElement(dc, 0, 0, cell, 5, displayed.GetDisplayName(IsBilingual()), kLeft, 400, 8, nullptr);
        AddTextElement(dc, 0, 0, cell, 17, percentDV + PercentSignAfter(percentDV), kRight, 400, 8, nullptr);
    }
    // A nutrient without a percentage still takes its half of the line.
    ++pairCounter;
    return currentRow;
}

// Builds the block outside the panel's tree and hands its ownership to the caller. Without a label
// the row holds just an empty column.
std::unique_ptr<CElement>
CCanadaCompositeLabel::WriteFootnoteBlock(gdi::CDC& dc, int width, const std::string& symbol,
                                          int footnoteFlags, bool useAbbreviations, int orientation,
                                          const CPrinterPageMetrics& metrics, bool ruleBetweenLanguages)
{
    std::unique_ptr<CElement> row = CreateSizedElement(width, 0, kElementCompositeRow);
    CElement* column = row->AddChild(dc, width, 0, kElementCompositeColumn, 5, nullptr);
    if (m_label == nullptr)
        return row;
    // Orientation 1 is the place under the facts, where the block starts without a space above it;
    // the space at the end is added for each orientation.
    if (orientation != 1)
        AddSpacer(dc, column, 50);
    WriteLanguageFootnote(dc, column, symbol, footnoteFlags, useAbbreviations, m_label->GetPrimaryLanguage(),
                          metrics);
    if (IsBilingual()) {
        if (ruleBetweenLanguages)
            AddRule(dc, column, metrics, 0.5, 20.0);
        WriteLanguageFootnote(dc, column, symbol, footnoteFlags, useAbbreviations,
                              m_label->GetSecondaryLanguage(), metrics);
    }
    AddSpacer(dc, column, 50);
    return row;
}

// Does nothing unless the flags ask for a printed footnote. Under the facts the block goes into
// the given parent; beside them it goes into a new column of the root.
void CCanadaCompositeLabel::WriteFootnote(CElement* parent, int footnoteFlags, const std::string& symbol,
                                          bool ruleBefore)
{
    if ((footnoteFlags & kFootnotePrinted) == 0 || m_label == nullptr || m_dc == nullptr ||
        m_metrics == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    // A footnote beside the facts needs the side area the panel's width is
    // given for it, and a Canadian label's options give none: its footnote
    // and daily-value table stand under the facts. An orientation carried
    // over (a tabular style sets the top right, a stored or imported label
    // may hold any) would put them in a column of no width, every word on a
    // line of its own and the table's columns on top of each other.
    int orientation = 1;
    // All of these conditions must hold before the label's stored orientation counts; if one
    // fails, the footnote stays under the facts.
    const int labelType = m_label->GetLabelType();
    if ((labelType == ulvo::kLabelStandardAdult || labelType == ulvo::kLabelDual) &&
        m_label->GetShowStandardFootnote() && m_label->GetLabelElementType() == 0 &&
        m_label->GetStyleFormat() != 1 && m_label->ShowsFullFootnote())
        orientation = m_label->GetFootnoteOrientation();
    CElement* target = parent;
    int width = 0;
    if (orientation == 1) {
        // A dual label's footnote spans the whole area, that of other types only the first column.
        width =
            labelType == ulvo::kLabelDual ? GetAreaWidthLessMargin() : GetFirstColumnWidthLessHalfMargin();
        // Only a footnote under the facts can have a rule before it; beside them the gap column
        // does the separating.
        if (ruleBefore)
            AddRule(dc, target, *m_metrics, 0.5, 20.0);
    } else {
        if (m_root == nullptr)
            return;
        width = GetSideAreaWidthLessMargin();
        // An empty column two margins wide goes in first and keeps the footnote away from the
        // facts; the order of the two calls is the order in the root.
        m_root->AddChild(dc, 2 * GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
        target = m_root->AddChild(dc, width, 0, kElementCompositeColumn, 5, nullptr);
    }
    AttachFootnoteBlock(dc, parent, target, GetMargin(), width, symbol, footnoteFlags,
                        UsesAbbreviatedFootnote(), orientation, *m_metrics, true);
}

// Returns the last element it added. The printed flag has to be set for the other two to count:
// kFootnoteChoice shortens the paragraph and kFootnoteTable adds the table, each independently of
// the other.
CElement* CCanadaCompositeLabel::WriteLanguageFootnote(gdi::CDC& dc, CElement* column,
                                                       const std::string& symbol, int footnoteFlags,
                                                       bool useAbbreviations, int language,
                                                       const CPrinterPageMetrics& metrics)
{
    const bool shortForm = (footnoteFlags & kFootnotePrinted) != 0 && (footnoteFlags & kFootnoteChoice) != 0;
    CElement* last =
        WriteBasisParagraphRow(dc, column, language, shortForm, useAbbreviations, symbol, metrics);
    if ((footnoteFlags & kFootnotePrinted) != 0 && (footnoteFlags & kFootnoteTable) != 0) {
        last = WriteDailyValueTable(dc, column, language, metrics);
        // The calories per gram follow the table only, so a footnote without the table has none,
        // whatever the label's option says.
        if (m_label != nullptr && !m_label->GetHide449Footnote()) {
            AddRule(dc, column, metrics, 0.5, 20.0);
            last = WriteCaloriesPerGramFootnote(dc, column, language);
        }
    }
    return last;
}

// The table keeps its values in English form. For French the comma between thousands becomes a
// blank, so "2,400 mg" reads "2 400 mg"; a value without a comma is unchanged.
std::string CCanadaCompositeLabel::DailyValueText(const char* value, int language)
{
    std::string text = value;
    if (language == 2)
        std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

// Works in three passes: it picks the lines, measures their texts to fix the column starts, and
// then writes one row per line. The starts are common to all lines, so none can be drawn before
// the last is measured.
CElement* CCanadaCompositeLabel::WriteDailyValueTable(gdi::CDC& dc, CElement* parent, int language,
                                                      const CPrinterPageMetrics& metrics)
{
    if (parent == nullptr)
        return nullptr;
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    const int width = FixedWidth(parent);
    std::vector<const SCanadaDailyValueLine*> lines;
    for (const SCanadaDailyValueLine* line = CanadaDailyValueFootnoteTable; line->nutrientKey >= 0; ++line) {
        // Potassium is the only line that depends on the options; without options, or when they do
        // not display it, it is left out.
        if (line->nutrientKey == kPotassium &&
            (options == nullptr || options->FindDisplayedRow(kPotassium) == nullptr))
            continue;
        lines.push_back(line);
    }
    // Measuring and drawing both take their texts from here, so the widths found are those of the
    // texts printed.
    const auto texts = [&](const SCanadaDailyValueLine& line) {
        return std::array<std::string, 4>{language == 1 ? line.englishName : line.frenchName,
                                          language == 1 ? line.englishQualifier : line.frenchQualifier,
                                          DailyValueText(line.valueAt2000, language),
                                          DailyValueText(line.valueAt2500, language)};
    };
    // Each column starts at its share of the width, or further right when
    // the widest text of the column before it would reach it: on a panel the
    // user made narrow, "Saturated + Trans" ran into "Less than".
    int widest[4] = {0, 0, 0, 0};
    int at[4] = {0, 0, 0, 0};
    for (const SCanadaDailyValueLine* line : lines) {
        const std::array<std::string, 4> cells = texts(*line);
        const int starts[4] = {line->namePosition, line->qualifierPosition, line->firstValuePosition,
                               line->secondValuePosition};
        for (int i = 0; i < 4; ++i) {
            // The name column's start stays 0, since each line has its own indent; that indent is
            // added to the measured width instead, so an indented name pushes the next column as
            // far as it really reaches.
            at[i] = std::max(at[i], i == 0 ? 0 : width * starts[i] / 100);
            // Empty texts are not measured; a column with no text at all keeps width 0 and later
            // pushes nothing, not even by the gap.
            if (!cells[i].empty())
                widest[i] = std::max(widest[i], MeasureTextWidth(dc, cells[i], 6, 400) +
                                                    (i == 0 ? width * starts[i] / 100 : 0));
        }
    }
    const int gap = GetMargin() / 2;
    // Runs from left to right because each start builds on the one before, which may have moved.
    // In a table 2000 wide the second column starts at 700; names reaching 740 with a gap of 40
    // move it to 780. If its own texts are 300 wide, they need 780 + 300 + 40 = 1120, so the third
    // column stays at 1200.
    for (int i = 1; i < 4; ++i)
        at[i] = std::max(at[i], at[i - 1] + (widest[i - 1] > 0 ? widest[i - 1] + gap : 0));

    CElement* last = nullptr;
    for (const SCanadaDailyValueLine* line : lines) {
        CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
        const std::array<std::string, 4> cells = texts(*line);
        for (int i = 0; i < 4; ++i) {
            // The name column's own start is its indent (a part of the line above).
            const CElementPoint nudge{i == 0 ? width * line->namePosition / 100 : at[i], 0};
            AddTextElement(dc, 0, 0, row, 16, cells[i], kLeft, 400, 6, &nudge);
        }
        last = row;
        // The heading line is closed by a rule, which then counts as the last element.
        if (line->nutrientKey == 0)
            last = AddRule(dc, parent, metrics, 0.5, 20.0);
    }
    return last;
}

// The label's own serving text goes before the item's. A negative index still falls back on the
// text of item 0 but leaves out the gram weight. With neither text nor weight the caption stands
// alone, without a blank at its end.
std::string CCanadaCompositeLabel::BuildServingSizeText(int language, int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    const std::string caption = m_label->GetServingSizeText(language);
    std::string user = m_label->GetServingSize(language);
    if (user.empty() && m_label->GetDisplayItemCount() > 0) {
        if (const CLabelItemInterface* item = m_label->GetLabelItem(std::max(itemIndex, 0)))
            user = item->GetServingSizeText(language);
    }
    std::string grams;
    if (!m_label->GetHideGramWeight() && itemIndex >= 0)
        grams = m_label->FormatItemGramWeight(itemIndex, true);
    const std::string serving = CLabelInterface::JoinServingAndGramWeight(user, grams);
    return serving.empty() ? caption : caption + " " + serving;
}

// The label's own number goes before the item's, and a negative index falls back on item 0. With
// the number 8, placement 1 gives "8" and then the caption, placement 0 the caption and then "8".
// A number that is blank in both places leaves the caption alone.
std::string CCanadaCompositeLabel::BuildServingsPerContainerText(int language, int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    const int placement = m_label->GetEnumOption(kServingsPlacementOption);
    const std::string caption = m_label->GetServingsPerContainerText(language);
    std::string number = m_label->GetServingsPerContainer(language);
    if (IsWhiteSpaceText(number) && m_label->GetDisplayItemCount() > 0) {
        if (const CLabelItemInterface* item = m_label->GetLabelItem(std::max(itemIndex, 0)))
            number = item->GetServingsPerContainerText(language);
    }
    if (IsWhiteSpaceText(number))
        return caption;
    if (placement == 1)
        return number + " " + caption;
    if (placement == 0)
        return caption + " " + number;
    return caption;
}

CLabelTextBuilder CCanadaCompositeLabel::BuildBilingualServingsPerContainerText(int itemIndex)
{
    CLabelTextBuilder text;
    if (m_label == nullptr)
        return text;
    text.SetText(BuildServingsPerContainerText(m_label->GetPrimaryLanguage(), itemIndex));
    if (IsBilingual()) {
        // The mark before the slash offers a place to break the line between the two languages.
        text.MarkBreak();
        text.Append(" / " + BuildServingsPerContainerText(m_label->GetSecondaryLanguage(), itemIndex));
    }
    return text;
}

CElement* CCanadaCompositeLabel::WriteServingsPerContainer(CElement* parent, int width, int itemIndex,
                                                           int size, int weight)
{
    if (m_dc == nullptr)
        return nullptr;
    return AddTextRowUnforced(*m_dc, parent, BuildBilingualServingsPerContainerText(itemIndex), width, 0,
                              size, weight);
}

// The plus sign makes the name read as the second half of a sum with the saturated line above it.
// It is there even when the label has no such row.
std::string CCanadaCompositeLabel::GetTransFatName() const
{
    CLabelNutrientRow trans;
    if (m_label != nullptr)
        m_label->GetNutrientRow(trans, kTransFat);
    return "+ " + trans.GetDisplayName(IsBilingual());
}

// Writes one line of the pair, so it is called once for each of the two keys. The amount is that
// of the line's own nutrient; the percentage covers both and is drawn only with the trans-fat
// line.
CElement* CCanadaCompositeLabel::WriteFatPairRow(CElement* parent, int nutrientKey)
{
    CLabelNutrientRow row;
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr ||
        !m_label->GetNutrientRow(row, nutrientKey))
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* line = AddIndentedRow(dc, parent, row.GetIndentLevel(), *m_metrics);
    if (line == nullptr)
        return nullptr;
    std::string name = nutrientKey == kTransFat ? GetTransFatName() : row.GetDisplayName(IsBilingual());
    std::string amount;
    std::string percentDV;
    FormatNutrient(nutrientKey, amount, percentDV, nullptr);
    // The blank in front separates the amount from the name it follows.
    const std::string amountText = " " + amount + SuffixAfter(amount, " " + row.unitText);
    std::string pair;
    // The percentage is fetched for the saturated line too, though not printed there, because that
    // line must also leave room for it.
    m_label->FormatSatPlusTransFat(0, pair);
    // The pair's percentage stands between the two lines at their right end:
    // a name that would reach it (a bilingual one on a narrow panel) is
    // broken, and the amount follows its last line.
    if (!pair.empty()) {
        // What is left for the name after the percentage, its sign, one text separation and the
        // amount: on a line of 3000 with 200, 120, 60 and 300 for these, the name has 2320. Sizes
        // and weights must match those drawn below.
        const int room = FixedWidth(line) - MeasureTextWidth(dc, pair, 8, 700) -
                         MeasureTextWidth(dc, GetPercentSign(), 8, 400) - GetTextSeparation(dc, 8) -
                         MeasureTextWidth(dc, amountText, 8, 400);
        FitTextToWidth(dc, room, name, 8, row.fontWeight, false, "Arial");
    }
    AddTextElement(dc, 0, 0, line, 5, name, kLeft, row.fontWeight, 8, nullptr);
    AddTextElement(dc, 0, 0, line, 7, amountText, kLeft, 400, 8, nullptr);
    if (nutrientKey == kTransFat) {
        if (!pair.empty()) {
            // Half the height of the sign's text, upward: a height of 160 gives -80, which lifts
            // the percentage from the trans line towards the saturated one. Sign and figure share
            // this offset so that they stay level.
            const CElementPoint raised{
                0, -(CreateTextElement(GetPercentSign(), 0, 0, kRight, 400, 8)->GetSize(dc).cy / 2)};
            line->InsertChild(dc, CreateTextElement(PercentSignAfter(pair), 0, 0, kRight, 400, 8), 17,
                              &raised);
            AddTextElement(dc, 0, 0, line, 8, pair, kRight, 700, 8, &raised);
        }
    }
    return line;
}

CElement* CCanadaCompositeLabel::AddLineBreak(CElement* parent)
{
    return m_dc != nullptr ? AddSpacer(*m_dc, parent, 0) : nullptr;
}

// The heading is fitted at the size and weight it is drawn with, 13 and 900, so a narrow panel
// breaks it where the printed text needs it.
CElement* CCanadaCompositeLabel::WriteNutritionFactsHeading(CElement* parent, int width)
{
    if (m_label == nullptr || m_dc == nullptr || parent == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    std::string heading = m_label->GetNutritionFactsHeading();
    FitTextToWidth(dc, width, heading, 13, 900, false, "Arial");
    AddTextElement(dc, 0, 0, row, 5, heading, kLeft, 900, 13, nullptr);
    return row;
}

// Takes the rows of the nutrient group only. Kilojoules get no row here because JoinAmountAndUnit
// prints them in brackets behind another figure.
std::vector<CLabelNutrientRow> CCanadaCompositeLabel::CollectShownRowsWithoutKilojoules()
{
    std::vector<CLabelNutrientRow> rows = CollectShownRows(kRowFlagNutrientGroup);
    std::erase_if(rows, [](const CLabelNutrientRow& row) { return row.nutrientKey == kKilojoules; });
    return rows;
}

/*
 * Builds a vertical panel from top to bottom: elements are added to the body in call order, so the
 * order of the calls is the order on the label. Both forms share GenerateColumns for the frame and
 * WriteFacts for everything from the title to the vitamins, with a flag for their differences.
 * Each WriteBody then adds its own ending, a footnote or closing sentences. WriteBody also checks
 * the label, device context and metrics, which WriteFacts uses unchecked. The panel width is
 * worked out separately in GetSizeRatios, from the content the label will show.
 */
#include "labelgen/canada/CanadaStandard.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <vector>

namespace {

// The width rules of the simplified form use the same key as a plain 1005, so the two must change
// together.
constexpr int kCaloriesFromSatPlusTrans = 1005;

// A missing element counts as width 0.
int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

} // namespace

CCanadaStandard::~CCanadaStandard() = default;

CElement* CCanadaStandard::WriteTitle(CElement* parent)
{
    return WriteNutritionFactsHeading(parent, GetFirstColumnWidth());
}

// Writes the primary language's line and, when bilingual, the secondary one below it, each with
// the same symbol. Answers the lower line, or null without a label or parent.
CElement* CCanadaStandard::WriteAmountAndDailyValueHeading(gdi::CDC& dc, CElement* parent, bool withSymbol,
                                                           int width)
{
    if (m_label == nullptr || parent == nullptr)
        return nullptr;
    const std::string symbol = withSymbol ? GetFootnoteSymbol() : std::string();
    const auto writeLine = [&](int language) {
        CElement* line = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
        AddTextElement(dc, 0, 0, line, 0, m_label->GetAmountPerServingText(language, false), kVerticalCenter,
                       700, 6, nullptr);
        AddTextElement(dc, 0, 0, line, 17, m_label->GetPercentDailyValueText(language, false) + symbol,
                       kVerticalCenter, 700, 6, nullptr);
        return line;
    };
    CElement* last = writeLine(m_label->GetPrimaryLanguage());
    if (IsBilingual())
        last = writeLine(m_label->GetSecondaryLanguage());
    return last;
}

// Answers the last row written, or null when no calorie key is shown.
CElement* CCanadaStandard::WriteBilingualCalorieRows(gdi::CDC& dc, CElement* parent)
{
    if (m_label == nullptr || m_metrics == nullptr)
        return nullptr;
    CElement* last = nullptr;
    for (int key : CollectShownCalorieKeys())
        last = WriteCalorieSubRow(dc, parent, key, GetWrapWidth(), IsBilingual(), *m_metrics);
    return last;
}

// Stops at the second displayed row of the group. No displayed row, or no label, also counts as
// single, so WriteFacts then takes the compact layout.
bool CCanadaStandard::HasSingleCalorieRow()
{
    if (m_label == nullptr)
        return true;
    int count = 0;
    for (int key : CollectShownCalorieKeys()) {
        if (IsNutrientDisplayed(key) && ++count >= 2)
            return false;
    }
    return true;
}

CElement* CCanadaStandard::WriteCaloriesFromSatPlusTransRow(gdi::CDC& dc, CElement* parent, int width,
                                                            const CPrinterPageMetrics& metrics)
{
    CLabelNutrientRow row;
    // Null tells the caller that nothing was written; the row is looked up only once it is known
    // to be shown.
    if (m_label == nullptr || !m_label->IsNutrientRowShown(kCaloriesFromSatPlusTrans) ||
        !m_label->GetNutrientRow(row, kCaloriesFromSatPlusTrans))
        return nullptr;
    CElement* line = AddIndentedRow(dc, parent, row.GetIndentLevel(), metrics);
    std::string text = row.GetDisplayName(IsBilingual());
    // The name is fitted before the amount is joined to it, so the fitting works on the name
    // alone.
    FitTextToWidth(dc, width, text, 8, 400, false, "Arial");
    std::string amount;
    std::string percentDV;
    m_label->FormatCaloriesFromSatPlusTrans(0, amount, percentDV);
    text += " " + amount;
    AddTextElement(dc, 0, GetTextLineHeight(dc), line, IsBilingual() ? 0 : 1, text, kLeft, 400, 8, nullptr);
    return line;
}

CElement* CCanadaStandard::WriteNutrientRows(CElement* parent)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    const std::vector<CLabelNutrientRow> rows = CollectShownRowsWithoutKilojoules();
    CElement* last = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CLabelNutrientRow& current = rows[i];
        bool separator = true;
        // Saturated and trans fat are written by their own method. A line break instead of a rule
        // follows the saturated row, which keeps the pair together as one block.
        if (current.nutrientKey == kSaturatedFat || current.nutrientKey == kTransFat) {
            last = WriteFatPairRow(parent, current.nutrientKey);
            if (current.nutrientKey == kSaturatedFat) {
                last = AddLineBreak(parent);
                separator = false;
            }
        } else {
            // The qualified call runs the CGenerator version itself, whatever a derived class
            // overrides. The row takes its width from the parent, 0 if the parent is missing.
            last = CGenerator::WriteNutrientRow(dc, parent, current, *m_metrics, FixedWidth(parent));
        }
        // Rules stand between rows only; WriteFacts draws a heavier one after the last. The
        // smaller indent of the two neighbours counts: between indents 0 and 1 the rule is set at
        // 0, between 1 and 1 at 1.
        if (separator && i + 1 < rows.size())
            AddSeparatorRule(dc, parent, *m_metrics,
                             std::min(current.GetIndentLevel(), rows[i + 1].GetIndentLevel()));
    }
    return last;
}

void CCanadaStandard::GenerateColumns(gdi::CDC& dc, const CPrinterPageMetrics& metrics, bool simplified)
{
    BeginGenerate(dc, metrics);
    // Without a root there is nothing to hang the columns on, so generation ends here.
    if (m_root == nullptr)
        return;
    AddSingleColumnBody(dc, simplified ? GetInnerWidth() : GetAreaWidthLessMargin());
}

// The label, device context and metrics must be set; both WriteBody methods check them before
// calling.
bool CCanadaStandard::WriteFacts(CElement* body, bool simplified)
{
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const int headingWidth = simplified ? GetAreaWidth() : GetAreaWidthLessMargin();

    WriteTitle(body);
    WriteServingSize(dc, body, GetWrapWidth());
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(body, GetWrapWidth(), 0, 8, 400);
    AddRule(dc, body, metrics, 2.0, kSpacing);
    // With one calorie row, the amount and percentage headings share a line above the calories.
    // With several, the calories form a block under the amount heading, and the percentage heading
    // moves below that block, directly above the nutrients.
    if (HasSingleCalorieRow()) {
        // The symbol refers to the footnote, so it appears only in the full form and only when the
        // standard footnote is shown.
        WriteAmountAndDailyValueHeading(dc, body, !simplified && m_label->GetShowStandardFootnote(),
                                        GetAreaWidthLessMargin());
        AddRule(dc, body, metrics, 1.0, kSpacing);
        WriteCaloriesLine(dc, body, true);
    } else {
        WriteAmountPerServing(dc, body, headingWidth, false);
        AddRule(dc, body, metrics, 0.5, kSpacing);
        // The bilingual panel gives each shown calorie key its own row, while the other one writes
        // the calories line and adds the saturated plus trans row if it is shown.
        if (IsBilingual()) {
            WriteBilingualCalorieRows(dc, body);
        } else {
            WriteCaloriesLine(dc, body, true);
            WriteCaloriesFromSatPlusTransRow(dc, body, headingWidth, metrics);
        }
        AddRule(dc, body, metrics, 1.0, kSpacing);
        WriteDailyValueHeading(dc, body, headingWidth, false, true,
                               simplified ? std::string() : GetFootnoteSymbol());
    }
    AddRule(dc, body, metrics, 0.5, kSpacing);
    WriteNutrientRows(body);
    AddRule(dc, body, metrics, 2.0, kSpacing);
    const std::string noSuffix;
    // The simplified form needs this answer to decide whether a rule belongs before its closing
    // sentence.
    return WriteVitaminMineralRows(dc, body, &noSuffix, metrics, nullptr) != nullptr;
}

// ---- full ---------------------------------------------------------------------

void CCanadaStandardFull::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    GenerateColumns(dc, metrics, false);
}

// Either both flags or none: a hidden footnote or a missing label gives 0, which is still passed
// on to WriteFootnote.
int CCanadaStandardFull::GetFootnoteFlags() const
{
    return m_label != nullptr && m_label->GetShowStandardFootnote() ? kFootnotePrinted | kFootnoteTable : 0;
}

void CCanadaStandardFull::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    WriteFacts(body, false);
    WriteFootnote(body, GetFootnoteFlags(), GetFootnoteSymbol(), true);
}

void CCanadaStandardFull::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                        double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label == nullptr)
        return;
    const double base = IsBilingual() ? 2.25 : 1.75;
    // The minimums depend on the language count: 19 or 20 matters only on a bilingual panel,
    // vitamins outside the column only on the other. Fields not named keep their defaults.
    widthInches = IsBilingual() ? WidenToMinimumWidths(base, {.standardFootnote = 2.3125,
                                                              .voluntary1004 = 2.75,
                                                              .voluntary1005 = 2.5,
                                                              .voluntary19Or20 = 3.125})
                                : WidenToMinimumWidths(base, {.standardFootnote = 2.3125,
                                                              .voluntary1004 = 2.0,
                                                              .voluntary1005 = 2.3125,
                                                              .vitaminsNotInColumn = 2.0});
    // Comes last because it works on the width already widened; the unwidened base is passed as
    // well.
    AddSideFootnoteWidth(widthInches, areaRatio, base, 2.3125);
}

// ---- simplified ---------------------------------------------------------------

void CCanadaStandardSimplified::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    GenerateColumns(dc, metrics, true);
}

void CCanadaStandardSimplified::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    // Has to run before WriteFacts, which collects the rows, and before the closing sentences are
    // built from the label.
    m_label->UpdateInsignificantNutrients();
    const bool vitamins = WriteFacts(body, true);
    const auto writeStatement = [&](int language, bool ruleBefore) {
        const std::string sentence = m_label->BuildNotASignificantSourceText(language);
        // An empty sentence leaves out its rule too, so no stray line is drawn.
        if (sentence.empty())
            return;
        if (ruleBefore)
            AddRule(dc, body, *m_metrics, 0.5, kSpacing);
        WriteParagraphInRow(dc, body, sentence);
    };
    // WriteFacts draws its last heavy rule just before the vitamins. If none were written, that
    // rule already stands directly above the sentence and a second one would double it.
    writeStatement(m_label->GetPrimaryLanguage(), vitamins);
    if (IsBilingual())
        writeStatement(m_label->GetSecondaryLanguage(), true);
}

// Starts from a base width and raises it to the largest minimum that applies, so the order of the
// tests does not matter. A bilingual label showing 1004 and 1005 gets 2.75 inches, and 3.125 once
// 19 or 20 is voluntary. Without a label the base class values stay.
void CCanadaStandardSimplified::GetSizeRatios(double& widthInches, double& wrapRatio,
                                              double& firstColumnRatio, double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label == nullptr)
        return;
    if (IsBilingual()) {
        widthInches = 2.25;
        if (IsNutrientDisplayed(1004))
            widthInches = std::max(widthInches, 2.75);
        if (IsNutrientDisplayed(1005))
            widthInches = std::max(widthInches, 2.5);
        if (m_label->IsVoluntaryNutrient(19) || m_label->IsVoluntaryNutrient(20))
            widthInches = std::max(widthInches, 3.125);
    } else {
        widthInches = 1.625;
        if (IsNutrientDisplayed(1004))
            widthInches = std::max(widthInches, 2.0);
        if (IsNutrientDisplayed(1005))
            widthInches = std::max(widthInches, 2.3125);
        // Raises 1.625 to 2.0 inches, but leaves the 2.3125 set for 1005 alone.
        if (!m_label->GetVitMinPercentInColumn())
            widthInches = std::max(widthInches, 2.0);
    }
}

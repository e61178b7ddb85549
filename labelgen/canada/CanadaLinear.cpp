/*
 * Lays out a label as running text: small pieces are set one after another on a line, and a piece
 * that no longer fits opens the next line. WriteBody leads through WriteBlocks to one
 * WriteLanguageBlock per language, which opens a column and feeds it through the Append methods.
 * These share two running values, the current line and the width used on it, and a wrap changes
 * both. A caller that goes on writing must therefore keep the returned line and pass the same
 * counter along.
 */
#include "labelgen/canada/CanadaLinear.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/PrinterPageMetrics.h"

#include <vector>

namespace {

constexpr int kCalories = 0;
constexpr int kFrenchLanguage = 2;

} // namespace

void CCanadaLinear::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                  double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    if (m_label != nullptr)
        widthInches = m_label->GetHideServingsPerContainer() ? 3.875 : 4.875;
}

bool CCanadaLinear::NeedsNewLine(CElement* line, CElement* piece, int taken)
{
    if (m_dc == nullptr || line == nullptr || piece == nullptr)
        return false;
    return line->GetWidth(*m_dc) < taken + piece->GetWidth(*m_dc);
}

// Takes ownership of the piece; when something is missing, the piece is dropped and the line and
// counter come back unchanged.
CElement* CCanadaLinear::AppendToLine(CElement* column, CElement* line, std::unique_ptr<CElement> piece,
                                      int placementCode, int& used)
{
    if (m_dc == nullptr || column == nullptr || line == nullptr || !piece)
        return line;
    gdi::CDC& dc = *m_dc;
    // The separator and the break rule stay per format: the United States
    // flow breaks only before an item that takes its bullet separator.
    std::unique_ptr<CElement> separator = CreateTextElement(" ", 0, 0, kVerticalCenter, 400, 7);
    // The blank counts in the fit test: with 280 of 300 used, a blank of 3 and a piece of 20 need
    // 303, so the piece wraps although it would fit without the blank.
    const int separatorWidth = separator->GetWidth(dc);
    const bool holdsPieces = line->GetChildCount() > 0;
    bool needsSeparator = holdsPieces;
    // A line that holds nothing yet takes the piece even when it is too wide,
    // so that no empty line is left behind.
    if (holdsPieces && NeedsNewLine(line, piece.get(), used + separatorWidth)) {
        // The counter belongs to the line being left. Carried over, it would make the following
        // pieces wrap too early. The blank is dropped too, so that the new line does not begin
        // with one.
        used = 0;
        needsSeparator = false;
        line = column->AddChild(dc, GetLineWidth(), 0, kElementCompositeRow, 11, nullptr);
    }
    AppendToFlowLine(dc, line, std::move(piece), needsSeparator ? std::move(separator) : nullptr,
                     placementCode, used);
    return line;
}

CElement* CCanadaLinear::AppendTitle(CElement* column, CElement* line, int language, int& used)
{
    if (m_label == nullptr)
        return line;
    return AppendToLine(column, line,
                        CreateTextElement(m_label->GetNutritionFactsText(language), 0, 0, kLeft, 900, 10), 5,
                        used);
}

CElement* CCanadaLinear::AppendServingSize(CElement* column, CElement* line, int language, int& used)
{
    return AppendToLine(column, line,
                        CreateTextElement(BuildServingSizeText(language, 0) + ":", 0, 0, kLeft, 400, 7), 5,
                        used);
}

CElement* CCanadaLinear::AppendServingsPerContainer(CElement* column, CElement* line, int language, int& used)
{
    return AppendToLine(
        column, line,
        CreateTextElement(BuildServingsPerContainerText(language, 0) + ":", 0, 0, kLeft, 400, 7), 5, used);
}

// Calories take the same path as the other nutrients but with an empty trailing text, so no comma
// or full stop follows them. A label without a calorie row leaves the line as it was.
CElement* CCanadaLinear::AppendCalories(CElement* column, CElement* line, int language, int& used)
{
    CLabelNutrientRow calories;
    if (m_label == nullptr || !m_label->GetNutrientRow(calories, kCalories))
        return line;
    return AppendNutrientEntry(column, line, calories, language, used, std::string());
}

CElement* CCanadaLinear::AppendDailyValueLegend(CElement* column, CElement* line, int language, int& used)
{
    if (m_label == nullptr)
        return line;
    return AppendToLine(
        column, line,
        CreateTextElement(m_label->GetDailyValueAbbreviationText(language), 0, 0, kLeft, 900, 7), 17, used);
}

// Name and amount are joined in one row element before it is offered to the line, so a wrap cannot
// separate them. The entry must be filled first, because its width decides where it goes.
CElement* CCanadaLinear::AppendNutrientEntry(CElement* column, CElement* line, const CLabelNutrientRow& row,
                                             int language, int& used, const std::string& trailing)
{
    std::unique_ptr<CElement> entry = CreateElement(CElementStyle(), kElementCompositeRow);
    FillNutrientEntry(entry.get(), row, language, trailing);
    return AppendToLine(column, line, std::move(entry), 5, used);
}

// Builds the amount, then the percentage in brackets, then the ending. Without a label only the
// ending is answered.
std::string CCanadaLinear::BuildNutrientEntryText(const CLabelNutrientRow& row, const std::string& trailing)
{
    if (m_label == nullptr)
        return trailing;
    std::string amount;
    std::string percentDV;
    m_label->FormatNutrient(row.nutrientKey, 0, amount, percentDV, m_label->GetUseAbbreviations(), nullptr);
    std::string text;
    const bool calorieGroup = (row.rowFlags & kRowFlagCalorieGroup) != 0;
    const bool nutrientGroup = (row.rowFlags & kRowFlagNutrientGroup) != 0;
    // A row in neither group shows no amount, and its text starts with the percentage.
    if (calorieGroup || nutrientGroup) {
        // Other rows get a blank here because the text directly follows the name element; for
        // calories the spacing is left to JoinAmountAndUnit.
        text += row.nutrientKey == kCalories ? JoinAmountAndUnit(amount) : " " + amount;
        if (!calorieGroup)
            text += SuffixAfter(amount, " " + row.unitText);
    }
    // Saturated and trans fat share one percentage: the saturated row shows none, and the trans
    // row replaces its own with the combined value. That value may be empty, hence the second test
    // before the brackets are written.
    if (row.nutrientKey != kSaturatedFat && !percentDV.empty()) {
        if (row.nutrientKey == kTransFat)
            m_label->FormatSatPlusTransFat(0, percentDV);
        if (!percentDV.empty())
            text += " (" + percentDV + PercentSignAfter(percentDV) + ")";
    }
    // The plus sign ties saturated fat to the trans fat entry and takes the place of the comma.
    text += row.nutrientKey == kSaturatedFat ? " +" : trailing;
    return text;
}

// Writes the name in bold and the rest in regular weight as two elements. The decimal comma is
// applied to the second one only, so names stay untouched.
void CCanadaLinear::FillNutrientEntry(CElement* entry, const CLabelNutrientRow& row, int language,
                                      const std::string& trailing)
{
    if (m_dc == nullptr || entry == nullptr)
        return;
    AddTextElement(*m_dc, 0, 0, entry, 5, row.GetName(language), kLeft, 700, 7, nullptr);
    std::string text = BuildNutrientEntryText(row, trailing);
    // The French run of the panel writes a decimal comma ("0,5 g").
    if (language == kFrenchLanguage)
        UseDecimalComma(text);
    AddTextElement(*m_dc, 0, 0, entry, 5, text, kLeft, 400, 7, nullptr);
}

CElement* CCanadaLinear::AppendNutrientEntries(CElement* column, CElement* line, int language, int& used)
{
    if (m_label == nullptr)
        return line;
    const std::vector<CLabelNutrientRow> rows = CollectDisplayedRows();
    const std::size_t count = rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        const CLabelNutrientRow& row = rows[i];
        const int key = row.nutrientKey;
        // Calories are already in the header, so they are not repeated among the nutrients;
        // kilojoules get no entry here either.
        if (key == kCalories || key == kKilojoules || !m_label->IsNutrientRowShown(key))
            continue;
        std::string trailing;
        // The position in the collected list picks the ending: with four rows, indexes 0 to 2 take
        // a comma and index 3 the full stop. Without the linear separator the ending stays empty.
        if (m_label->HasLinearSeparator(true))
            trailing = i == count - 1 ? "." : ",";
        line = AppendNutrientEntry(column, line, row, language, used, trailing);
    }
    return line;
}

// Hands back both the column and, through the reference, its first line: a wrap needs the column
// to add further lines. The device context must be set, which WriteBlocks checks beforehand.
CElement* CCanadaLinear::BeginBlock(CElement* parent, CElement*& line)
{
    gdi::CDC& dc = *m_dc;
    CElement* row = parent->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
    CElement* column = row->AddChild(dc, GetInnerWidth(), 0, kElementCompositeColumn, 5, nullptr);
    line = column->AddChild(dc, GetLineWidth(), 0, kElementCompositeRow, 11, nullptr);
    return column;
}

// Uses the label unchecked, relying on the test in WriteBlocks.
CElement* CCanadaLinear::AppendHeader(CElement* column, CElement* line, int language, int& used)
{
    line = AppendTitle(column, line, language, used);
    line = AppendServingSize(column, line, language, used);
    if (!m_label->GetHideServingsPerContainer())
        line = AppendServingsPerContainer(column, line, language, used);
    return AppendCalories(column, line, language, used);
}

void CCanadaLinear::GeneratePanel(gdi::CDC& dc, const CPrinterPageMetrics& metrics, bool simplified)
{
    BeginGenerate(dc, metrics);
    // Insignificant nutrients are settled before the body is added, so that the rows are collected
    // from the updated label.
    if (simplified && m_label != nullptr)
        m_label->UpdateInsignificantNutrients();
    AddSingleColumnBody(dc, GetInnerWidth());
}

void CCanadaLinear::WriteBlocks(CElement* body)
{
    // This test also covers the language blocks, which use the label and the device context
    // without checking again.
    if (m_label == nullptr || m_dc == nullptr || body == nullptr)
        return;
    WriteLanguageBlock(body, m_label->GetPrimaryLanguage());
    if (IsBilingual()) {
        body->AddChild(*m_dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
        WriteLanguageBlock(body, m_label->GetSecondaryLanguage());
    }
}

// ---- full ---------------------------------------------------------------------------

void CCanadaLinearFull::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    GeneratePanel(dc, metrics, false);
}

void CCanadaLinearFull::WriteBody(CElement* body)
{
    WriteBlocks(body);
}

void CCanadaLinearFull::WriteLanguageBlock(CElement* parent, int language)
{
    CElement* line = nullptr;
    CElement* column = BeginBlock(parent, line);
    int used = 0;
    // The returned line is ignored because the nutrients begin on a line of their own. The counter
    // has to restart together with that line.
    AppendHeader(column, line, language, used);
    used = 0;
    line = column->AddChild(*m_dc, GetLineWidth(), 0, kElementCompositeRow, 11, nullptr);
    line = AppendNutrientEntries(column, line, language, used);
    AppendDailyValueLegend(column, line, language, used);
}

// ---- simplified -----------------------------------------------------------------------

void CCanadaLinearSimplified::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    GeneratePanel(dc, metrics, true);
}

void CCanadaLinearSimplified::WriteBody(CElement* body)
{
    WriteBlocks(body);
}

void CCanadaLinearSimplified::WriteLanguageBlock(CElement* parent, int language)
{
    CElement* line = nullptr;
    CElement* column = BeginBlock(parent, line);
    int used = 0;
    // Here the returned line is kept, since the legend continues right after the calories, on
    // whichever line the header ended.
    line = AppendHeader(column, line, language, used);
    AppendDailyValueLegend(column, line, language, used);
    used = 0;
    line = column->AddChild(*m_dc, GetLineWidth(), 0, kElementCompositeRow, 11, nullptr);
    // Nothing more joins this flow, so the last line is not kept; the sentence goes into the
    // column as a paragraph below it.
    AppendNutrientEntries(column, line, language, used);
    // The sentence row is there even when no nutrient was set aside.
    WriteParagraphRow(*m_dc, column, m_label->BuildNotASignificantSourceText(language), *m_metrics);
}

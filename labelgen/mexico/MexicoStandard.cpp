/*
 * Builds the body of a Mexican panel from top to bottom out of the label's nutrient rows.
 * WriteBody sets the order; the line writers look a nutrient up by key, write nothing when the
 * label has no row for it, and otherwise add a row element with the name at the left and the
 * amount at the right. The fats and the vitamins are found by walking the label's one row cursor,
 * so each walk resets the cursor first, and rows to be written are copied out before any is drawn.
 */
#include "labelgen/mexico/MexicoStandard.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>

namespace {

constexpr double kSpacing = 20.0;
constexpr double kMediumRule = 4.0;
constexpr double kThinRule = 2.0;
// The Mexican title keeps one size whatever the title-size option says.
constexpr int kTitleSize = 12;
constexpr int kLineSize = 8;
constexpr int kIntakeSize = 6;

constexpr UINT kLeft = 0;
constexpr UINT kRight = 2;

constexpr int kEnglish = 1;
constexpr int kSpanish = 3;

constexpr int kEnergyKcal = 0;
constexpr int kEnergyKJ = 129;
constexpr int kProtein = 1;
constexpr int kCarbohydrate = 2;
constexpr int kTotalCarbohydrate = 1016;
constexpr int kSugars = 6;
constexpr int kSugarAlcohols = 116;
constexpr int kStarch = 180;
constexpr int kFiber = 3;
constexpr int kSodium = 60;
// The fat block picks its rows by key range, 18 to 22 for the group and 19 to 22 for deciding
// whether there is one, so the numeric order of the fat keys matters.
constexpr int kTotalFat = 17;
constexpr int kSaturatedFat = 18;
constexpr int kMonounsaturatedFat = 19;
constexpr int kCholesterol = 22;
// Carbohydrate from key 1016 instead of key 2.
constexpr int kCarbohydrateFrom1016Option = 9002;

int FixedWidth(const CElement* element)
{
    // A null element counts as width 0.
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

} // namespace

void CMexicoStandardAdultFull::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    AddSingleColumnBody(dc);
}

void CMexicoStandardAdultFull::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                             double& areaRatio)
{
    // The base call fills all four values and comes first, so that it cannot overwrite the width
    // set after it.
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    widthInches = IsBilingual() ? 3.5 : 2.2;
}

void CMexicoStandardAdultFull::WriteBody(CElement* body)
{
    // The body is written only when the label, device context, metrics and parent are all there;
    // the helpers below repeat the checks they need because they can be called on their own.
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const CLabelOptionStore* options = m_label->GetLabelOption();
    const int wrap = GetWrapWidth();

    // Done before any row is written, because the vitamin and mineral steps further down leave out
    // rows for which IsInsignificant holds.
    m_label->ClearInsignificantNutrients();
    WriteTitle(dc, body, options != nullptr && options->GetStretchTitle(), kTitleSize);
    WriteServingSize(dc, body, wrap);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(body, wrap, 0, kLineSize, 400);
    AddRule(dc, body, metrics, kMediumRule, kSpacing);
    WriteEnergyLine(dc, body, kLineSize);
    WriteMexicanRow(dc, body, kProtein, kLineSize, false);
    WriteFatBlock(dc, body, metrics, wrap);
    // One key or the other is chosen, so the panel never shows two carbohydrate lines.
    const int carbohydrate =
        m_label->GetBooleanOption(kCarbohydrateFrom1016Option) ? kTotalCarbohydrate : kCarbohydrate;
    WriteMexicanRow(dc, body, carbohydrate, kLineSize, false);
    // These three belong to the carbohydrate above and carry the sub-row prefix: with English as
    // the primary language the sugars line reads "from which" and then the nutrient's name.
    for (const int key : {kSugars, kSugarAlcohols, kStarch})
        WriteMexicanRow(dc, body, key, kLineSize, true);
    for (const int key : {kFiber, kSodium})
        WriteMexicanRow(dc, body, key, kLineSize, false);
    // Asked before anything is drawn, so that a panel without a significant vitamin or mineral
    // gets neither the two rules nor the intake line.
    if (HasSignificantVitaminMineral()) {
        AddRule(dc, body, metrics, kThinRule, kSpacing);
        WriteMexicanVitaminMinerals(dc, body);
        AddRule(dc, body, metrics, kThinRule, kSpacing);
        WriteIntakeDescription(body, kIntakeSize);
    }
}

bool CMexicoStandardAdultFull::GetSubRowPrefix(bool flag, int language, std::string& text)
{
    // The text is left untouched here. The callers in this class pass false, so for them the text
    // is set on each call and the answer can be ignored.
    if (flag)
        return false;
    if (language == kEnglish)
        text = "from which";
    else if (language == kSpanish)
        text = "de la cual";
    else
        text.clear();
    return true;
}

CElement* CMexicoStandardAdultFull::WriteEnergyLine(gdi::CDC& dc, CElement* parent, int size)
{
    CLabelNutrientRow displayed;
    // The kilocalorie row decides whether the line exists and supplies its name and weight; the
    // kilojoules add only an amount.
    if (m_label == nullptr || parent == nullptr || !m_label->GetNutrientRow(displayed, kEnergyKcal))
        return nullptr;
    CElement* row = parent->AddChild(dc, FixedWidth(parent), 0, kElementCompositeRow, 11, nullptr);
    CElement* name = AddTextElement(dc, 0, 0, row, 5, displayed.GetDisplayName(IsBilingual()), kLeft,
                                    displayed.fontWeight, size, nullptr);
    std::string kJ;
    std::string kcal;
    std::string percentDV;
    // Both calls also fill the percentage, which is not shown on this panel, so one variable
    // serves for both.
    FormatNutrient(kEnergyKJ, kJ, percentDV, nullptr);
    FormatNutrient(kEnergyKcal, kcal, percentDV, nullptr);
    std::string value;
    // With amounts of 500 and 120, and SuffixAfter answering the unit it is given, the value
    // becomes "500 kJ (120 kcal)". An energy with an empty amount is left out along with its unit
    // and brackets.
    if (!kJ.empty())
        value = kJ + SuffixAfter(kJ, " kJ");
    if (!kcal.empty())
        value += " (" + kcal + SuffixAfter(kcal, " kcal") + ")";
    AddRightTextAfterName(dc, row, name, value, 400, kLineSize);
    return row;
}

CElement* CMexicoStandardAdultFull::WriteMexicanRow(gdi::CDC& dc, CElement* parent, int nutrientKey, int size,
                                                    bool withPrefix)
{
    if (m_label == nullptr || m_metrics == nullptr)
        return nullptr;
    // This test and the row lookup below come before anything is added to the parent, so a
    // nutrient that is left out leaves no stray hairline behind.
    if (!m_label->IsMandatoryNutrient(nutrientKey) && !m_label->IsVoluntaryNutrient(nutrientKey))
        return nullptr;
    CLabelNutrientRow displayed;
    if (!m_label->GetNutrientRow(displayed, nutrientKey))
        return nullptr;
    std::string name = displayed.GetDisplayName(IsBilingual());
    if (withPrefix) {
        std::string prefix;
        GetSubRowPrefix(false, m_label->GetPrimaryLanguage(), prefix);
        name = prefix + " " + name;
    }
    // The rule and the row take the same indent level, so the hairline follows the indentation of
    // the line beneath it.
    const int level = displayed.GetIndentLevel();
    AddSeparatorRule(dc, parent, *m_metrics, level);
    CElement* row = AddIndentedRow(dc, parent, level, *m_metrics);
    CElement* nameText = AddTextElement(dc, 0, 0, row, 5, name, kLeft, displayed.fontWeight, size, nullptr);
    std::string amount;
    std::string percentDV;
    // Formats for item 0 and passes false where the supplement texts pass the label's abbreviation
    // option, so that option is not consulted here.
    m_label->FormatNutrient(nutrientKey, 0, amount, percentDV, false, nullptr);
    AddRightTextAfterName(dc, row, nameText, BuildAmountText(displayed, amount, true), 400, size);
    return row;
}

std::vector<CLabelNutrientRow> CMexicoStandardAdultFull::CollectShownRows(int firstFlag, int restFlag,
                                                                          int low, int high)
{
    std::vector<CLabelNutrientRow> rows;
    if (m_label == nullptr)
        return rows;
    // The cursor belongs to the label and may stand anywhere after an earlier walk; without the
    // reset the rows before it would be missed.
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    // The first step and the later ones take different flags because the two callers want opposite
    // pairs: WriteFatBlock passes the group flag first and then 0, WriteFatGroup 0 first and then
    // the group flag.
    bool more = m_label->GetNextRow(row, CLabelInterface::kShownRow, firstFlag);
    while (more) {
        // Both bounds are included: 18 to 22 keeps saturated fat and cholesterol but not total
        // fat, 17. The walk goes on past the high key, so the rows need not come in key order.
        if (row.nutrientKey >= low && row.nutrientKey <= high)
            rows.push_back(row);
        more = m_label->GetNextRow(row, CLabelInterface::kShownRow, restFlag);
    }
    return rows;
}

void CMexicoStandardAdultFull::WriteFatBlock(gdi::CDC& dc, CElement* parent,
                                             const CPrinterPageMetrics& metrics, int width)
{
    if (m_label == nullptr)
        return;
    bool fatGroup = false;
    // One voluntary row is enough. If only cholesterol, 22, is voluntary, the whole group is
    // written, saturated fat included.
    for (const CLabelNutrientRow& row :
         CollectShownRows(kRowFlagNutrientGroup, 0, kMonounsaturatedFat, kCholesterol))
        fatGroup = fatGroup || m_label->IsVoluntaryNutrient(row.nutrientKey);
    CLabelNutrientRow totalFat;
    // Total fat needs only a row on the label; unlike WriteMexicanRow, this does not ask whether
    // the nutrient is mandatory or voluntary.
    if (m_label->GetNutrientRow(totalFat, kTotalFat))
        WriteFatLine(dc, parent, totalFat, std::string(), metrics, width);
    if (fatGroup)
        WriteFatGroup(dc, parent, metrics, width);
    else
        WriteSaturatedFatLine(dc, parent, metrics, width);
}

CElement* CMexicoStandardAdultFull::WriteFatLine(gdi::CDC& dc, CElement* parent,
                                                 const CLabelNutrientRow& displayed,
                                                 const std::string& prefix,
                                                 const CPrinterPageMetrics& metrics, int)
{
    if (m_label == nullptr)
        return nullptr;
    const int level = displayed.GetIndentLevel();
    AddSeparatorRule(dc, parent, metrics, level);
    CElement* row = AddIndentedRow(dc, parent, level, metrics);
    std::string name = displayed.GetDisplayName(IsBilingual());
    // Total fat and the rows of the group come with an empty prefix and keep the plain name,
    // without a blank in front.
    if (!prefix.empty())
        name = prefix + " " + name;
    CElement* nameText =
        AddTextElement(dc, 0, 0, row, 5, name, kLeft, displayed.fontWeight, kLineSize, nullptr);
    std::string amount;
    std::string percentDV;
    FormatNutrient(displayed.nutrientKey, amount, percentDV, nullptr);
    AddRightTextAfterName(dc, row, nameText, BuildAmountText(displayed, amount, true), 400, kLineSize);
    return row;
}

void CMexicoStandardAdultFull::WriteFatGroup(gdi::CDC& dc, CElement* parent,
                                             const CPrinterPageMetrics& metrics, int width)
{
    if (m_label == nullptr)
        return;
    std::string prefix;
    GetSubRowPrefix(false, m_label->GetPrimaryLanguage(), prefix);
    // The heading has no hairline of its own; each fat line after it brings one.
    CElement* heading = AddIndentedRow(dc, parent, 1, metrics);
    AddTextElement(dc, 0, 0, heading, 5, prefix + ":", kLeft, 400, kLineSize, nullptr);
    // The range starts one key below that of the test in WriteFatBlock: saturated fat is listed in
    // the group but does not bring the group about by itself. The rows get no prefix because the
    // heading already gives it.
    for (const CLabelNutrientRow& row :
         CollectShownRows(0, kRowFlagNutrientGroup, kSaturatedFat, kCholesterol))
        WriteFatLine(dc, parent, row, std::string(), metrics, width);
}

CElement* CMexicoStandardAdultFull::WriteSaturatedFatLine(gdi::CDC& dc, CElement* parent,
                                                          const CPrinterPageMetrics& metrics, int width)
{
    CLabelNutrientRow saturated;
    if (m_label == nullptr || !m_label->GetNutrientRow(saturated, kSaturatedFat))
        return nullptr;
    std::string prefix;
    GetSubRowPrefix(false, m_label->GetPrimaryLanguage(), prefix);
    return WriteFatLine(dc, parent, saturated, prefix, metrics, width);
}

bool CMexicoStandardAdultFull::HasSignificantVitaminMineral()
{
    if (m_label == nullptr)
        return false;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    // Stops at the first significant row and leaves the cursor there, so a later walk has to reset
    // it again.
    while (m_label->GetNextVitaminMineralRow(row, CLabelInterface::kShownRow)) {
        if (!m_label->IsInsignificant(row.nutrientKey))
            return true;
    }
    return false;
}

CElement* CMexicoStandardAdultFull::WriteMexicanVitaminMinerals(gdi::CDC& dc, CElement* parent)
{
    if (m_label == nullptr || m_metrics == nullptr)
        return nullptr;
    std::vector<CLabelNutrientRow> rows;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    // The rows are gathered completely before the first is written, so nothing that writing a line
    // does with the label can disturb the walk.
    while (m_label->GetNextVitaminMineralRow(row, CLabelInterface::kShownRow)) {
        if (!m_label->IsInsignificant(row.nutrientKey))
            rows.push_back(row);
    }
    const std::string noSymbol;
    CElement* last = nullptr;
    for (const CLabelNutrientRow& significant : rows) {
        // The first line gets no hairline, as WriteBody has just drawn a rule above it; three
        // lines get two hairlines.
        if (last != nullptr)
            AddSeparatorRule(dc, parent, *m_metrics, significant.GetIndentLevel());
        last = WriteVitaminMineralRow(dc, parent, significant, *m_metrics, &noSymbol);
    }
    return last;
}

void CMexicoStandardAdultFull::WriteIntakeDescription(CElement* parent, int size)
{
    if (m_label == nullptr || m_dc == nullptr)
        return;
    // The cast gives null both for options of another class and for no options at all, so the one
    // test covers both.
    const auto* options = dynamic_cast<const CLabelOptionMX*>(m_label->GetLabelOption());
    if (options == nullptr)
        return;
    const int width = FixedWidth(parent);
    CLabelTextBuilder primary;
    primary.SetText(options->GetAdditionalNutrientHeaderDescription(m_label->GetPrimaryLanguage()));
    AddTextRowUnforced(*m_dc, parent, primary, width, 0, size, 400);
    if (IsBilingual()) {
        CLabelTextBuilder secondary;
        secondary.SetText(options->GetAdditionalNutrientHeaderDescription(m_label->GetSecondaryLanguage()));
        AddTextRowUnforced(*m_dc, parent, secondary, width, 0, size, 400);
    }
}

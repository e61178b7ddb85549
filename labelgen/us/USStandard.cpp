/*
 * Builds the vertical adult panels by stacking elements in one body column, from the title down to
 * the footnote. Both panels go through WriteStandardBody and differ in the footnote flags they
 * pass, in their widths and in how they treat the insignificant nutrients: the simplified one
 * refreshes them in Generate, the full one clears them as its body starts.
 */
#include "labelgen/us/USStandard.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelpage/PrinterPageMetrics.h"

namespace {

constexpr double kSpacing = 20.0;
constexpr double kHeavyRule = 8.0;
constexpr double kMediumRule = 4.0;
constexpr double kHairline = 0.5;
constexpr int kTitleSizeOption = 3036;

} // namespace

// Answers null when the label does not display the row; WriteStandardBody ignores the answer, so
// the line simply drops out.
CElement* CUSStandard::WriteCaloriesFromNutrient1005(CElement* parent)
{
    if (m_dc == nullptr || m_metrics == nullptr || !IsNutrientDisplayed(1005))
        return nullptr;
    return WriteCalorieSubRow(*m_dc, parent, 1005, GetFirstColumnWidthLessHalfMargin(), IsBilingual(),
                              *m_metrics);
}

// ---- full -------------------------------------------------------------------

void CUSStandardAdultFull::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    AddSingleColumnBody(dc);
}

void CUSStandardAdultFull::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                         double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    const bool bilingual = IsBilingual();
    widthInches = bilingual ? 3.5 : 2.0;
    if (m_label != nullptr && m_label->GetShowStandardFootnote() && m_label->ShowsFullFootnote()) {
        // The footnote gets its own area beside the facts, which keep their width.
        const double footnoteInches = bilingual ? 3.3 : 2.0;
        // Taken before the width grows, as it needs the facts' own width: 2.0 / 4.0 = 0.5 in one
        // language, 3.5 / 6.8 or about 0.51 in two.
        areaRatio = widthInches / (widthInches + footnoteInches);
        widthInches += footnoteInches;
    }
}

int CUSStandardAdultFull::GetFootnoteFlags() const
{
    if (m_label == nullptr)
        return kFootnoteArea | kShortFootnote;
    // Tested first, so option 3019 or style format 2 leaves the area flag alone even when the
    // standard footnote is switched on.
    if (m_label->GetOption3019() || m_label->GetStyleFormat() == 2)
        return kFootnoteArea;
    return m_label->GetShowStandardFootnote() ? kFootnoteArea | kFullFootnote
                                              : kFootnoteArea | kShortFootnote;
}

// The calls append from top to bottom, so their order is the layout. The insignificant nutrients
// must be settled by the caller beforehand.
void CUSStandard::WriteStandardBody(CElement* body, int footnoteFlags)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    const CLabelOptionStore* options = m_label->GetLabelOption();
    const int wrap = GetWrapWidth();

    WriteTitle(dc, body, options != nullptr && options->GetStretchTitle(),
               m_label->GetIntegerOption(kTitleSizeOption));
    WriteServingSize(dc, body, wrap);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(body, wrap, 0, 8, 400);
    AddRule(dc, body, metrics, kHeavyRule, kSpacing);
    WriteAmountPerServing(dc, body, wrap, false);
    AddRule(dc, body, metrics, kHairline, kSpacing);
    WriteCaloriesLine(dc, body, true);
    WriteCaloriesFromNutrient1005(body);
    AddRule(dc, body, metrics, kMediumRule, kSpacing);
    WriteDailyValueHeading(dc, body, GetAreaWidth(), m_label->GetUseAbbreviations(), true,
                           GetFootnoteSymbol());
    AddRule(dc, body, metrics, kHairline, kSpacing);
    WriteNutrientRows(dc, body, metrics, wrap);
    AddRule(dc, body, metrics, kHeavyRule, kSpacing);
    // Stays false when the label hides these rows or when none was written; WriteFootnote is told
    // which case holds.
    bool vitaminsWritten = false;
    if (!m_label->GetHideVitsACCalciumIron()) {
        const std::string symbol = GetVitaminMineralSymbol();
        vitaminsWritten = WriteVitaminMineralRows(dc, body, &symbol, metrics, nullptr) != nullptr;
    }
    WriteFootnote(body, footnoteFlags, GetFootnoteSymbol(), vitaminsWritten);
}

void CUSStandardAdultFull::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr)
        return;
    // Clears what an earlier UpdateInsignificantNutrients may have left on the label, before the
    // rows and the footnote are written. The test above keeps the label untouched when no body can
    // be written.
    m_label->ClearInsignificantNutrients();
    WriteStandardBody(body, GetFootnoteFlags());
}

// ---- simplified -------------------------------------------------------------

void CUSStandardAdultSimplified::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    // Must come before the body is added, because WriteBody here does not refresh them itself.
    if (m_label != nullptr)
        m_label->UpdateInsignificantNutrients();
    AddSingleColumnBody(dc);
}

void CUSStandardAdultSimplified::GetSizeRatios(double& widthInches, double& wrapRatio,
                                               double& firstColumnRatio, double& areaRatio)
{
    CCompositeLabel::GetSizeRatios(widthInches, wrapRatio, firstColumnRatio, areaRatio);
    widthInches = IsBilingual() ? 3.0 : 2.0;
}

void CUSStandardAdultSimplified::WriteBody(CElement* body)
{
    // The simplified panel always has the short footnote.
    WriteStandardBody(body, kFootnoteArea | kShortFootnote);
}

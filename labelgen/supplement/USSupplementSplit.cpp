/*
 * Lays the supplement elements out in two halves by steering the base class through two pieces of
 * state. The full-width flag decides whether GetInnerWidth reports the panel or one half, and
 * m_half decides which part of the working list GetElementCount and GetElementAt expose. WriteBody
 * has to set both before each step that reads them, and must build the working list before writing
 * rows.
 */
#include "labelgen/supplement/USSupplementSplit.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <string>

namespace {

constexpr double kSpacing = 20.0;
constexpr double kHeavyRule = 8.0;
constexpr double kMediumRule = 4.0;
constexpr int kTitleSizeOption = 3036;

} // namespace

int CUSSupplementSplit::GetInnerWidth() const
{
    const int inner = CUSSupplement::GetInnerWidth();
    // Two halves and the gap of two margins fill the panel: an inner width of 1000 with a margin
    // of 20 gives 480 + 40 + 480.
    return m_fullWidth ? inner : std::max(0, inner / 2 - GetMargin());
}

void CUSSupplementSplit::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || m_metrics == nullptr || body == nullptr ||
        m_label->GetLabelOption() == nullptr)
        return;
    gdi::CDC& dc = *m_dc;
    const CPrinterPageMetrics& metrics = *m_metrics;
    m_label->GetLabelOption()->SetSupplementFootnoteUsed(false);
    const int margin = GetMargin();

    // Title and serving lines in the left half; a title that would break
    // into more lines there than across the panel spans the panel instead.
    m_fullWidth = true;
    // The flag is flipped only to read both widths; it must be true again before anything that
    // spans the panel is written.
    const int inner = GetInnerWidth();
    m_fullWidth = false;
    const int half = GetInnerWidth();
    const bool titleAcross = TitleLineCount(half) > TitleLineCount(inner);
    m_fullWidth = true;
    if (titleAcross)
        WriteTitle(body, inner);
    CElement* top = body->AddChild(dc, inner, 0, kElementCompositeRow, 11, nullptr);
    m_fullWidth = false;
    CElement* head = top->AddChild(dc, half, 0, kElementCompositeColumn, 5, nullptr);
    if (!titleAcross)
        WriteTitle(head, half);
    WriteServingSize(dc, head, half);
    if (!m_label->GetHideServingsPerContainer())
        WriteServingsPerContainer(head, half, 0, 8, 400);

    m_fullWidth = true;
    AddRule(dc, body, metrics, kHeavyRule, kSpacing);
    DecidePercentDVColumn();
    // Leaves the flag at half width, so that what is written into the halves next measures itself
    // against a half. Callers set it back before drawing a rule across the panel.
    const auto addHalves = [&](CElement*& left, CElement*& right) {
        m_fullWidth = true;
        CElement* row = body->AddChild(dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
        m_fullWidth = false;
        left = row->AddChild(dc, half, 0, kElementCompositeColumn, 5, nullptr);
        row->AddChild(dc, 2 * margin, 0, kElementCompositeColumn, 5, nullptr);
        right = row->AddChild(dc, half, 0, kElementCompositeColumn, 5, nullptr);
    };
    CElement* left = nullptr;
    CElement* right = nullptr;
    addHalves(left, right);
    WriteColumnHeadings(left, m_label->GetPrimaryLanguage());
    WriteColumnHeadings(right, m_label->GetPrimaryLanguage());

    m_fullWidth = true;
    AddRule(dc, body, metrics, kMediumRule, kSpacing);
    addHalves(left, right);
    BuildWorkingList();
    m_half = 0;
    WriteElementRows(left);
    m_half = 1;
    WriteElementRows(right);
    WriteFootnotes(right);
    // Later calls to GetInnerWidth get the whole panel again.
    m_fullWidth = true;
}

int CUSSupplementSplit::TitleLineCount(int width) const
{
    // Works on a copy, so the fitted breaks are only counted. A text without breaks counts as one
    // line.
    std::string text = m_label->GetLabelOption()->GetBilingualSupplementFactsText();
    FitTextToWidth(*m_dc, width, text, m_label->GetIntegerOption(kTitleSizeOption), 900, false, "Arial");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The entries are clones, so the stored elements are not touched. A blend with two ingredients
// between two plain elements gives five entries, but three if the blend shows its ingredients as
// linear text.
void CUSSupplementSplit::BuildWorkingList()
{
    m_working.Clear();
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    if (options == nullptr)
        return;
    for (int i = 0; i < options->GetSupplementElementCount(); ++i) {
        const CSupplementElement* element = options->GetSupplementElement(i);
        if (element == nullptr || !element->IsValid() || IsSkippedNutrient(*element))
            continue;
        m_working.Add(element->Clone());
        if (element->GetSupplementTypeFlag() != kSupplementBlend)
            continue;
        const auto& blend = static_cast<const CSupplementBlend&>(*element);
        if (blend.GetShowLinearProprietaryBlend())
            continue;
        for (auto& ingredient : CollectBlendIngredients(blend))
            m_working.Add(std::move(ingredient));
    }
}

// Seven entries split 4 and 3. Six entries, four of them standard and the others not, start at 3,
// which is below 4, so the left half takes 4. The macronutrient step gives an even list the same
// extra entry, but not twice, since half then no longer equals the rest.
int CUSSupplementSplit::GetFirstHalfCount() const
{
    const int count = m_working.GetCount();
    int half = (count + 1) / 2;
    const int firstHalf = half;
    int standard = 0;
    for (int i = 0; i < count; ++i) {
        if (m_working.GetAt(i)->GetSupplementTypeFlag() == kSupplementStandard)
            ++standard;
    }
    if (count > standard && half < standard && count == 2 * half)
        ++half;
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    if (options != nullptr && options->HasMacronutrientSupplement() && half == count - firstHalf)
        ++half;
    // Matters for an empty list, where the macronutrient step would otherwise raise the count to
    // 1.
    return std::min(half, count);
}

int CUSSupplementSplit::GetElementCount() const
{
    const int first = GetFirstHalfCount();
    return m_half == 0 ? first : m_working.GetCount() - first;
}

const CSupplementElement* CUSSupplementSplit::GetElementAt(int index) const
{
    if (index < 0 || index >= GetElementCount())
        return nullptr;
    // The index counts within the current half: with a first half of 4, index 0 of the right half
    // is entry 4.
    return m_working.GetAt(m_half == 0 ? index : GetFirstHalfCount() + index);
}

void CUSSupplementSplit::WriteElementRows(CElement* parent)
{
    WriteElementList(parent, false, true);
}

void CUSSupplementSplit::AddClosingRule(CElement* parent)
{
    const int first = GetFirstHalfCount();
    // Looks ahead to the first entry of the right half, which exists only if the list is longer
    // than the left half. Its nutrient row gives the separator's indent, or level 0 if there is
    // none. Other endings, and the right half, close with the heavy rule.
    if (m_half == 0 && m_working.GetCount() > first) {
        const CSupplementElement* next = m_working.GetAt(first);
        const int key = next->GetItemKey().GetNutrientKey();
        const CLabelOptionStore* options = m_label->GetLabelOption();
        const bool nutrientWithRow = next->GetItemKey().IsNutrient() && options->HasNutrientRow(key);
        if (m_endedInOtherSection || nutrientWithRow) {
            CLabelNutrientRow row;
            const int level = m_label->GetNutrientRow(row, key) ? row.GetIndentLevel() : 0;
            AddSeparatorRule(*m_dc, parent, *m_metrics, level);
            return;
        }
    }
    AddRule(*m_dc, parent, *m_metrics, kHeavyRule, kSpacing);
}

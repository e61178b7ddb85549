/*
 * Writes the supplement panel as flowing text, once per language. Each part is gathered in a word
 * list, and FlowWords sets it from the current line onward and returns the line where the next
 * part goes on. The line and the width used in it therefore pass from the title through the
 * serving lines and elements to the footnote, and the parts must be written in printed order.
 */
#include "labelgen/supplement/USSupplementLinear.h"

#include "labelgen/supplement/SupplementTexts.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"

namespace {

constexpr int kTitleSize = 10;
constexpr int kTextSize = 7;

} // namespace

void CUSSupplementLinear::Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    BeginGenerate(dc, metrics);
    AddLinearColumns(dc);
}

void CUSSupplementLinear::WriteBody(CElement* body)
{
    if (m_label == nullptr || m_dc == nullptr || body == nullptr || m_label->GetLabelOption() == nullptr)
        return;
    CLabelOptionStore* options = m_label->GetLabelOption();
    // Derived from the elements for this panel; nothing stored changes.
    options->UpdateMacronutrientSupplementFlag();
    // Cleared before any element is written, since AddElementWords sets it again when a blend has
    // an amount.
    options->SetSupplementFootnoteUsed(false);
    WriteSupplementPanel(body, m_label->GetPrimaryLanguage());
    if (IsBilingual()) {
        body->AddChild(*m_dc, GetInnerWidth(), 0, kElementCompositeRow, 11, nullptr);
        WriteSupplementPanel(body, m_label->GetSecondaryLanguage());
    }
}

void CUSSupplementLinear::WriteSupplementPanel(CElement* body, int language)
{
    CElement* line = nullptr;
    CElement* column = StartLanguagePanel(body, line);
    if (column == nullptr)
        return;
    CLabelOptionStore* options = m_label->GetLabelOption();
    // Starts at zero for each language and is updated by the calls below; resetting it between
    // parts would lose track of how full the current line is.
    int used = 0;
    CLinearWordList title;
    title.AddWords(options->GetSupplementFactsText(language), 900, kTitleSize);
    line = FlowWords(column, line, title, used);
    line = WriteLinearServingSize(column, line, language, used);
    if (!m_label->GetHideServingsPerContainer())
        line = WriteLinearServingsPerContainer(column, line, language, used);
    line = WriteLinearAmountHeading(column, line, language, used);
    const int count = options->GetSupplementElementCount();
    for (int i = 0; i < count; ++i) {
        CLinearWordList words;
        // Three elements end in comma, comma and full stop. With no elements the loop writes no
        // full stop at all.
        AddElementWords(words, *options->GetSupplementElement(i), language, i + 1 == count ? "." : ",");
        line = FlowWords(column, line, words, used);
    }
    if (options->GetShowStandardFootnote()) {
        CLinearWordList footnote;
        footnote.AddWords(options->GetDailyValueBasisFootnoteText(language, true, true), 400, kTextSize);
        FlowWords(column, line, footnote, used);
    }
}

void CUSSupplementLinear::AddElementWords(CLinearWordList& words, const CSupplementElement& element,
                                          int language, const std::string& separator)
{
    const CLabelOptionStore* options = m_label->GetLabelOption();
    const CLabelNutrientRow row = BuildSupplementRow(element);
    const int type = element.GetSupplementTypeFlag();
    const int key = element.GetItemKey().GetNutrientKey();
    // A name missing in the requested language falls back to the one of language 1.
    std::string name = row.GetName(language);
    if (name.empty())
        name = row.GetName(1);
    int weight = 400;
    // The type flag is what makes the cast to CSupplementBlend valid, so it is tested first. A
    // blend follows its own bold setting and ignores the option that turns bolding off.
    if (type == kSupplementBlend)
        weight = static_cast<const CSupplementBlend&>(element).GetNutrientNameIsBold() ? 700 : 400;
    else if (!options->GetNoBoldingLinear() && options->IsBoldRow(key))
        weight = 700;

    // Every piece brings its own leading blank, so absent pieces leave no double blanks.
    std::string rest;
    CSupplementLanguageDescription description;
    if (element.GetDescription(language, description) && !description.GetText().empty())
        rest += " " + description.GetText();
    std::string percentDV;
    if (type != kSupplementBlend) {
        // Also fills percentDV, so it must run before the percentage is appended.
        const std::string amount =
            BuildSupplementAmountText(*m_label, element, 0, row.unitText, percentDV, true);
        if (!amount.empty())
            rest += " " + amount;
        AppendLinearPercentDV(rest, key, percentDV);
    } else {
        const auto& blend = static_cast<const CSupplementBlend&>(element);
        const std::string linear = GetBlendLinearText(*m_label, blend);
        if (!linear.empty())
            rest += " " + linear;
        if (HasSupplementAmount(*m_label, element, 0)) {
            rest += " " + BuildSupplementAmountText(*m_label, element, 0, row.unitText, percentDV, true);
            m_label->GetLabelOption()->SetSupplementFootnoteUsed(true);
        }
    }
    // The separator joins the last text written, so it never stands apart: " 60 mg" becomes " 60
    // mg,". Without any such text it follows the name and takes the name's weight.
    if (rest.empty())
        name += separator;
    else
        rest += separator;
    words.AddWords(name, weight, kTextSize);
    words.AddWords(rest, 400, kTextSize);
}

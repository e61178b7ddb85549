#include "labelgen/mexico/MexicoCompositeLabel.h"

#include "labelmodel/label/LabelInterface.h"

namespace {

constexpr int kEnglish = 1;
constexpr int kSpanish = 3;

int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

} // namespace

CElement* CMexicoCompositeLabel::WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int)
{
    if (parent == nullptr || m_label == nullptr)
        return nullptr;
    const bool bilingual = IsBilingual();
    const int primary = m_label->GetPrimaryLanguage();
    const std::string english = "Calories per gram:";
    const std::string spanish = "Calorías por gramo:";
    std::string caption;
    std::string values;
    if (primary == kEnglish) {
        caption = bilingual ? english + " / " + spanish : english;
        values = bilingual ? "Fat/Grasa 9   •   Carbohydrate/Carbohidrato 4   •   Protein/Protéina 4"
                           : "Fat 9   •   Carbohydrate 4   •   Protein 4";
    } else if (primary == kSpanish) {
        caption = bilingual ? spanish + " / " + english : spanish;
        values = bilingual ? "Grasa/Fat 9   •   Carbohidrato/Carbohydrate 4   •   Protéina/Protein 4"
                           : "Grasa 9   •   Carbohidrato 4   •   Protéina 4";
    }
    const int width = FixedWidth(parent);
    CElement* captionRow = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, captionRow, 5, caption, 0, 400, 6, nullptr);
    CElement* valuesRow = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, valuesRow, 18, values, 1, 400, 6, nullptr);
    return valuesRow;
}

CElement* CMexicoCompositeLabel::WriteNutrientLine(gdi::CDC&, CElement*, const CLabelNutrientRow&, CElement*,
                                                   int&, const std::string*, const CPrinterPageMetrics&)
{
    return nullptr;
}

std::unique_ptr<CElement> CMexicoCompositeLabel::WriteFootnoteBlock(gdi::CDC&, int, const std::string&, int,
                                                                    bool, int, const CPrinterPageMetrics&,
                                                                    bool)
{
    return nullptr;
}

bool CMexicoCompositeLabel::UseAbbreviations() const
{
    return m_label != nullptr && m_label->GetUseAbbreviations();
}

bool CMexicoCompositeLabel::UsesAbbreviatedFootnote() const
{
    return UseAbbreviations();
}

/*
 * Gives the answers that the Mexican panels share: no paired nutrient line, no footnote block, and
 * abbreviations as the label's option says. The calories-per-gram lines are passed on with the
 * label's primary language.
 */
#include "labelgen/mexico/MexicoCompositeLabel.h"

#include "labelmodel/label/LabelInterface.h"

CElement* CMexicoCompositeLabel::WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int)
{
    // The Mexican panel writes these lines in its primary language whatever
    // language is asked for.
    if (m_label == nullptr)
        return nullptr;
    return WriteEnglishSpanishCaloriesPerGram(dc, parent, m_label->GetPrimaryLanguage());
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
    // Without a label the answer is false.
    return m_label != nullptr && m_label->GetUseAbbreviations();
}

bool CMexicoCompositeLabel::UsesAbbreviatedFootnote() const
{
    // Asks the virtual method rather than the label, so a derived class that overrides
    // UseAbbreviations changes both answers together.
    return UseAbbreviations();
}

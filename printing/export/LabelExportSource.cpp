/*
 * Answers the recipe provider's questions about a label by passing each one on to a borrowed label
 * proxy, which must outlive this object.
 */
#include "printing/export/LabelExportSource.h"

#include "labelgen/core/LabelProxy.h"

CLabelExportSource::CLabelExportSource(CLabelProxy& label) : m_label(label)
{
    // Built once, before any question can be asked; the later calls do not build the rows again.
    m_label.RebuildNutrientRows();
}

bool CLabelExportSource::IsLabelNutrient(int nutrientKey) const
{
    return m_label.IsMandatoryNutrient(nutrientKey) || m_label.IsVoluntaryNutrient(nutrientKey);
}

bool CLabelExportSource::GetLabelTexts(int nutrientKey, std::string& value, std::string& percent) const
{
    // What the recipe's panel prints for it, so that a report's Label
    // column never holds a figure the label does not.
    return m_label.GetDeclaredNutrientTexts(nutrientKey, 0, value, percent);
}

int CLabelExportSource::GetCountry() const
{
    return m_label.GetCountry();
}

std::string CLabelExportSource::GetServingWeightText() const
{
    // The proxy fills a text passed to it, while the interface returns one, so a local text stands
    // between the two.
    std::string text;
    m_label.GetServingGramWeightText(text, false);
    return text;
}

std::string CLabelExportSource::GetServingSizeText(int language) const
{
    return m_label.GetServingSizeText(language);
}

std::string CLabelExportSource::GetServingsPerContainerText(int language) const
{
    return m_label.GetServingsPerContainerText(language);
}

std::string CLabelExportSource::GetFoodUserCode() const
{
    return m_label.GetUserCode();
}

int CLabelExportSource::GetFoodKey() const
{
    return m_label.GetKey();
}

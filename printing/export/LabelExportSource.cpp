#include "printing/export/LabelExportSource.h"

#include "labelgen/core/LabelProxy.h"

CLabelExportSource::CLabelExportSource(CLabelProxy& label) : m_label(label)
{
    m_label.RebuildNutrientRows();
}

bool CLabelExportSource::IsLabelNutrient(int nutrientKey) const
{
    return m_label.IsMandatoryNutrient(nutrientKey) || m_label.IsVoluntaryNutrient(nutrientKey);
}

bool CLabelExportSource::GetLabelTexts(int nutrientKey, std::string& value, std::string& percent) const
{
    value.clear();
    percent.clear();
    if (!m_label.CanShowNutrient(nutrientKey))
        return false;
    m_label.FormatNutrient(nutrientKey, 0, value, percent, false);
    if (!m_label.DisplaysPercentDV(nutrientKey))
        percent.clear();
    return true;
}

int CLabelExportSource::GetCountry() const
{
    return m_label.GetCountry();
}

std::string CLabelExportSource::GetServingWeightText() const
{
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

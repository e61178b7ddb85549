#include "labelmodel/layout/LabelNutrientRow.h"

int CLabelNutrientRow::Slot(int language)
{
    switch (language) {
    case 1:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    default:
        return -1;
    }
}

std::string CLabelNutrientRow::GetName(int language) const
{
    const int slot = Slot(language);
    return slot < 0 ? std::string() : m_names[slot];
}

void CLabelNutrientRow::SetName(int language, const std::string& name)
{
    const int slot = Slot(language);
    if (slot >= 0)
        m_names[slot] = name;
}

std::string CLabelNutrientRow::GetSentenceName(int language) const
{
    const int slot = Slot(language);
    return slot < 0 ? std::string() : m_sentenceNames[slot];
}

void CLabelNutrientRow::SetSentenceName(int language, const std::string& name)
{
    const int slot = Slot(language);
    if (slot >= 0)
        m_sentenceNames[slot] = name;
}

std::string CLabelNutrientRow::GetDisplayName(bool bilingual) const
{
    std::string name = GetPrimaryName();
    if (bilingual)
        name += " / " + GetSecondaryName();
    return name;
}

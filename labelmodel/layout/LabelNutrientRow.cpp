#include "labelmodel/layout/LabelNutrientRow.h"

#include <cstddef>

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

namespace {

// A name of the row tables may end in a blank ("Potasio "); the panel puts
// its own blank or " / " after a name, and two blanks would read as a gap.
std::string WithoutEndBlanks(const std::string& name)
{
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string CLabelNutrientRow::GetDisplayName(bool bilingual) const
{
    std::string name = WithoutEndBlanks(GetPrimaryName());
    if (bilingual)
        name += " / " + WithoutEndBlanks(GetSecondaryName());
    return name;
}

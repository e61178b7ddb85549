#include "search/NutrientSearchCriterion.h"

#include "foundation/text/FractionText.h"
#include "foundation/text/NumberText.h"

#include <cstdlib>

namespace {

const char* const kOperatorTexts[] = {"=", ">", "<", ">=", "<="};

} // namespace

std::string CNutrientSearchCriterion::GetOperatorText() const
{
    if (m_operator < kEqual || m_operator > kLessOrEqual)
        return {};
    return kOperatorTexts[m_operator];
}

std::string CNutrientSearchCriterion::GetValueText() const
{
    std::string text;
    return FormatNumber(text, m_value, kPrecisionShort, "");
}

std::string CNutrientSearchCriterion::ToText() const
{
    return std::to_string(m_nutrientKey) + "," + GetOperatorText() + "," + GetValueText();
}

void CNutrientSearchCriterion::FromText(const std::string& text)
{
    if (text.empty())
        return;
    const std::size_t first = text.find(',');
    const std::size_t last = text.rfind(',');
    const std::string keyPart = text.substr(0, first);
    std::string operatorPart;
    std::string valuePart;
    if (first != std::string::npos && last != first) {
        operatorPart = text.substr(first + 1, last - first - 1);
        valuePart = text.substr(last + 1);
    } else {
        operatorPart = first == std::string::npos ? text : text.substr(first + 1);
        valuePart = last == std::string::npos ? text : text.substr(last + 1);
    }

    m_nutrientKey = static_cast<int>(std::strtol(keyPart.c_str(), nullptr, 10));
    double value = -1;
    ParseQuantityValue(valuePart, value);
    m_value = value;
    m_operator = kEqual;
    for (int code : {kGreater, kLess, kGreaterOrEqual, kLessOrEqual}) {
        if (operatorPart == kOperatorTexts[code]) {
            m_operator = code;
            break;
        }
    }
}

void CNutrientSearchCriterion::Reset()
{
    m_nutrientKey = -1;
    m_operator = kEqual;
    m_value = 0;
}

CNutrientSearchCriterion* CNutrientSearchCriterionList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_criteria[static_cast<std::size_t>(index)].get();
}

int CNutrientSearchCriterionList::GetNutrientKeyAt(int index) const
{
    const CNutrientSearchCriterion* criterion = GetAt(index);
    return criterion != nullptr ? criterion->GetNutrientKey() : -1;
}

CNutrientSearchCriterion* CNutrientSearchCriterionList::FindByNutrientKey(int key) const
{
    for (const auto& criterion : m_criteria) {
        if (criterion->GetNutrientKey() == key)
            return criterion.get();
    }
    return nullptr;
}

bool CNutrientSearchCriterionList::Add(const CNutrientSearchCriterion& criterion)
{
    return AddValues(criterion.GetNutrientKey(), criterion.GetOperator(), criterion.GetValue());
}

bool CNutrientSearchCriterionList::AddValues(int nutrientKey, int op, double value)
{
    if (m_keys.insert(nutrientKey).second)
        m_criteria.push_back(std::make_unique<CNutrientSearchCriterion>(nutrientKey, op, value));
    return true;
}

bool CNutrientSearchCriterionList::AddFromText(const std::string& text)
{
    return Add(CNutrientSearchCriterion(text));
}

void CNutrientSearchCriterionList::RemoveAll()
{
    m_criteria.clear();
    m_keys.clear();
}

bool CNutrientSearchCriterionList::CopyFrom(const CNutrientSearchCriterionList& other)
{
    if (&other == this)
        return true;
    RemoveAll();
    for (const auto& criterion : other.m_criteria) {
        if (!Add(*criterion))
            return false;
    }
    return true;
}

std::string CNutrientSearchCriterionList::ToText() const
{
    std::string text;
    for (std::size_t i = 0; i < m_criteria.size(); ++i)
        text += m_criteria[i]->ToText() + (i + 1 < m_criteria.size() ? ":" : ";");
    return text;
}

bool CNutrientSearchCriterionList::FromText(const std::string& text)
{
    if (!text.empty())
        ParseText(text);
    return true;
}

void CNutrientSearchCriterionList::ParseText(const std::string& text)
{
    RemoveAll();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(":;", start);
        AddFromText(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos || text[end] == ';')
            break;
        start = end + 1;
    }
}

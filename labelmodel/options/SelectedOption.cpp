#include "labelmodel/options/SelectedOption.h"

#include "labelmodel/options/DisplayRules.h"

#include <algorithm>

// ---- CSelectedOption ----

std::unique_ptr<CSelectedOption> CSelectedOption::Clone() const
{
    std::unique_ptr<CSelectedOption> copy = CreateSelectedOption(GetRuleKey(), nullptr);
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

bool CSelectedOption::IsValid() const
{
    return std::all_of(m_values.begin(), m_values.end(), [this](const auto& value) {
        return value->IsValid() && IsOptionKeyInRuleSet(GetRuleKey(), value->GetOptionKey());
    });
}

CLOInterface* CSelectedOption::Find(int optionKey) const
{
    for (const auto& value : m_values) {
        if (value->GetOptionKey() == optionKey)
            return value.get();
    }
    return nullptr;
}

bool CSelectedOption::SetValueBytes(int optionKey, const CLOTypedValue& value)
{
    CLOInterface* target = Find(optionKey);
    return target != nullptr && target->SetValueBytes(value);
}

CLOInterface* CSelectedOption::GetAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return m_values[static_cast<std::size_t>(position)].get();
}

bool CSelectedOption::Add(std::unique_ptr<CLOInterface>& value)
{
    if (!value || !value->IsValid() || Find(value->GetOptionKey()) != nullptr)
        return false;
    m_values.push_back(std::move(value));
    return true;
}

void CSelectedOption::CopyFrom(const CSelectedOption& other)
{
    if (&other == this)
        return;
    Clear();
    for (const auto& value : other.m_values) {
        std::unique_ptr<CLOInterface> copy = value->Clone();
        Add(copy);
    }
}

void CSelectedOption::FillWithDefaults(const CLabelDisplayRules& rules)
{
    for (int i = 0; i < rules.GetOptionCount(); ++i) {
        const CLabelDisplayOption* option = rules.GetOptionAt(i);
        if (option->GetOptionKey() == 513 || option->GetOptionKey() == 514)
            continue;
        std::string text;
        option->GetDefaultValueText(text);
        std::unique_ptr<CLOInterface> value = CreateLabelOptionValue(
            option->GetOptionKey(), option->GetDataType(), option->GetNutrientKey(), text);
        if (value)
            Add(value);
    }
}

CSelectedOptionUS::CSelectedOptionUS(const CLabelDisplayRules* rules)
{
    if (rules != nullptr)
        FillWithDefaults(*rules);
}

CSelectedOptionCA::CSelectedOptionCA(const CLabelDisplayRules* rules)
{
    if (rules != nullptr)
        FillWithDefaults(*rules);
}

CSelectedOptionCO::CSelectedOptionCO(const CLabelDisplayRules* rules)
{
    if (rules != nullptr)
        FillWithDefaults(*rules);
}

CSelectedOptionMX::CSelectedOptionMX(const CLabelDisplayRules* rules)
{
    if (rules != nullptr)
        FillWithDefaults(*rules);
}

std::unique_ptr<CSelectedOption> CreateSelectedOption(int ruleKey, const CLabelDisplayRules* rules)
{
    switch (ruleKey) {
    case kRuleKeyUS:
        return std::make_unique<CSelectedOptionUS>(rules);
    case kRuleKeyCanada:
        return std::make_unique<CSelectedOptionCA>(rules);
    case kRuleKeyCommon:
        return std::make_unique<CSelectedOptionCO>(rules);
    case kRuleKeyMexico:
        return std::make_unique<CSelectedOptionMX>(rules);
    default:
        return nullptr;
    }
}

// ---- CSelectedOptionAll ----

CSelectedOptionAll::CSelectedOptionAll(const CAllDisplayRules* registry)
{
    if (registry == nullptr)
        return;
    for (int i = 0; i < registry->GetCount(); ++i) {
        const CLabelDisplayRules* rules = registry->GetAt(i);
        Add(CreateSelectedOption(rules->GetRuleKey(), rules));
    }
}

CSelectedOption* CSelectedOptionAll::GetAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return m_sets[static_cast<std::size_t>(position)].get();
}

CSelectedOption* CSelectedOptionAll::Find(int ruleKey) const
{
    for (const auto& set : m_sets) {
        if (set->GetRuleKey() == ruleKey)
            return set.get();
    }
    return nullptr;
}

bool CSelectedOptionAll::Add(std::unique_ptr<CSelectedOption> set)
{
    if (!set)
        return false;
    m_sets.push_back(std::move(set));
    return true;
}

void CSelectedOptionAll::CopyFrom(const CSelectedOptionAll& other)
{
    if (&other == this)
        return;
    Clear();
    for (const auto& set : other.m_sets)
        Add(set->Clone());
}

std::unique_ptr<CSelectedOptionAll> CSelectedOptionAll::Clone() const
{
    auto copy = std::make_unique<CSelectedOptionAll>();
    copy->CopyFrom(*this);
    return copy;
}

bool CSelectedOptionAll::IsValid() const
{
    return std::all_of(m_sets.begin(), m_sets.end(), [](const auto& set) { return set->IsValid(); });
}

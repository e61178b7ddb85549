#include "labelmodel/options/DisplayRules.h"

#include <algorithm>

int GetRuleKeyOfOption(int optionKey)
{
    if (optionKey < 0 || optionKey > 9999)
        return -1;
    if (optionKey < 1000)
        return kRuleKeyCommon;
    if (optionKey < 4000)
        return kRuleKeyUS;
    if (optionKey < 7000)
        return kRuleKeyCanada;
    return kRuleKeyMexico;
}

bool IsOptionKeyInRuleSet(int ruleKey, int optionKey)
{
    return GetRuleKeyOfOption(optionKey) == ruleKey;
}

std::string GetDisplayDefaultValueText(int dataType, int optionKey)
{
    switch (dataType) {
    case 1:
        return (optionKey == 4021 || optionKey == 4023) ? "2" : "0";
    case 2:
        return "0";
    case 3:
        switch (optionKey) {
        case 506:
            return "1";
        case 507:
            return "2.0";
        case 508:
        case 509:
        case 510:
            return "1.0";
        case 3011:
            return "0";
        default:
            return "-1";
        }
    case 4:
        switch (optionKey) {
        case 506:
        case 3009:
        case 3010:
        case 3035:
        case 6000:
        case 9002:
        case 9003:
            return "1";
        default:
            return "0";
        }
    case 5:
        switch (optionKey) {
        case 514:
        case 3012:
        case 6001:
        case 9001:
            return "1";
        case 6002:
            return "2";
        case 3013:
        case 9000:
            return "3";
        default:
            return "0";
        }
    default:
        return std::string();
    }
}

// ---- CLabelDisplayEnum ----

CLabelDisplayEnum::CLabelDisplayEnum(int enumKey, std::string description)
    : m_description(std::move(description)), m_enumKey(enumKey)
{
}

// ---- CLabelDisplayOption ----

CLabelDisplayOption::CLabelDisplayOption(int optionKey, int nutrientKey, std::string description)
    : m_optionKey(optionKey), m_nutrientKey(nutrientKey), m_description(std::move(description))
{
}

void CLabelDisplayOption::GetDefaultValueText(std::string& text) const
{
    text = GetDisplayDefaultValueText(GetDataType(), m_optionKey);
}

void CLabelDisplayOption::SetExtendedDescription(const std::string& text)
{
    m_extendedDescription = text.find("<NEED ") != std::string::npos ? std::string("...") : text;
}

const CLabelDisplayEnum* CLabelDisplayOptionEnum::GetEnumAt(int position) const
{
    if (position < 0 || position >= GetEnumCount())
        return nullptr;
    return m_enums[static_cast<std::size_t>(position)].get();
}

const CLabelDisplayEnum* CLabelDisplayOptionEnum::FindEnum(int enumKey) const
{
    for (const auto& choice : m_enums) {
        if (choice->GetEnumKey() == enumKey)
            return choice.get();
    }
    return nullptr;
}

void CLabelDisplayOptionEnum::AddEnum(std::unique_ptr<CLabelDisplayEnum> choice)
{
    if (choice)
        m_enums.push_back(std::move(choice));
}

// ---- CLabelDisplayRules ----

CLabelDisplayRules::CLabelDisplayRules(std::string description) : m_description(std::move(description)) {}

bool CLabelDisplayRules::IsValid() const
{
    return std::all_of(m_options.begin(), m_options.end(), [this](const auto& option) {
        return IsOptionKeyInRuleSet(GetRuleKey(), option->GetOptionKey());
    });
}

const CLabelDisplayOption* CLabelDisplayRules::GetOptionAt(int position) const
{
    if (position < 0 || position >= GetOptionCount())
        return nullptr;
    return m_options[static_cast<std::size_t>(position)].get();
}

const CLabelDisplayOption* CLabelDisplayRules::FindOption(int optionKey) const
{
    for (const auto& option : m_options) {
        if (option->GetOptionKey() == optionKey)
            return option.get();
    }
    return nullptr;
}

void CLabelDisplayRules::GetOptionKeysForNutrient(int nutrientKey, CLongVector& keys) const
{
    for (const auto& option : m_options) {
        if (option->GetNutrientKey() == nutrientKey)
            keys.Add(option->GetOptionKey());
    }
}

void CLabelDisplayRules::GetOptionKeysOfType(int dataType, CLongVector& keys) const
{
    for (const auto& option : m_options) {
        if (option->GetDataType() == dataType)
            keys.Add(option->GetOptionKey());
    }
}

void CLabelDisplayRules::AddOption(std::unique_ptr<CLabelDisplayOption> option)
{
    if (option)
        m_options.push_back(std::move(option));
}

// ---- CAllDisplayRules ----

const CLabelDisplayRules* CAllDisplayRules::GetAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return m_rules[static_cast<std::size_t>(position)].get();
}

const CLabelDisplayRules* CAllDisplayRules::FindRules(int ruleKey) const
{
    for (const auto& rules : m_rules) {
        if (rules->GetRuleKey() == ruleKey)
            return rules.get();
    }
    return nullptr;
}

const CLabelDisplayOption* CAllDisplayRules::FindOption(int ruleKey, int optionKey) const
{
    const CLabelDisplayRules* rules = FindRules(ruleKey);
    return rules != nullptr ? rules->FindOption(optionKey) : nullptr;
}

const CLabelDisplayOption* CAllDisplayRules::FindDisplayOption(int optionKey) const
{
    for (const auto& rules : m_rules) {
        if (const CLabelDisplayOption* option = rules->FindOption(optionKey))
            return option;
    }
    return nullptr;
}

const CLabelDisplayEnum* CAllDisplayRules::FindEnum(int ruleKey, int optionKey, int enumKey) const
{
    const CLabelDisplayOption* option = FindOption(ruleKey, optionKey);
    if (option == nullptr || (option->GetDataType() != 1 && option->GetDataType() != 2))
        return nullptr;
    return option->FindEnum(enumKey);
}

int CAllDisplayRules::GetOptionDataType(int optionKey) const
{
    const CLabelDisplayOption* option = FindDisplayOption(optionKey);
    return option != nullptr ? option->GetDataType() : 0;
}

void CAllDisplayRules::Add(std::unique_ptr<CLabelDisplayRules> rules)
{
    if (rules)
        m_rules.push_back(std::move(rules));
}

CAllDisplayRules& GetAllDisplayRules()
{
    static CAllDisplayRules registry;
    return registry;
}

// ---- factories ----

std::unique_ptr<CLabelDisplayRules> CreateDisplayRules(int ruleKey, const std::string& description)
{
    switch (ruleKey) {
    case kRuleKeyUS:
        return std::make_unique<CLabelDisplayRulesUS>(description);
    case kRuleKeyCanada:
        return std::make_unique<CLabelDisplayRulesCA>(description);
    case kRuleKeyCommon:
        return std::make_unique<CLabelDisplayRulesCO>(description);
    case kRuleKeyMexico:
        return std::make_unique<CLabelDisplayRulesMX>(description);
    default:
        return nullptr;
    }
}

std::unique_ptr<CLabelDisplayOption> CreateDisplayOption(int optionKey, int dataType, int nutrientKey,
                                                         const std::string& description)
{
    switch (dataType) {
    case 1:
        return std::make_unique<CLabelDisplayOptionEnumRule>(optionKey, nutrientKey, description);
    case 2:
        return std::make_unique<CLabelDisplayOptionRounding>(optionKey, nutrientKey, description);
    case 3:
        return std::make_unique<CLabelDisplayOptionDouble>(optionKey, nutrientKey, description);
    case 4:
        return std::make_unique<CLabelDisplayOptionBoolean>(optionKey, nutrientKey, description);
    case 5:
        return std::make_unique<CLabelDisplayOptionInteger>(optionKey, nutrientKey, description);
    case 6:
        return std::make_unique<CLabelDisplayOptionString>(optionKey, nutrientKey, description);
    default:
        return nullptr;
    }
}

std::unique_ptr<CLabelDisplayEnum> CreateDisplayEnum(int enumKey, const std::string& description)
{
    return std::make_unique<CLabelDisplayEnum>(enumKey, description);
}

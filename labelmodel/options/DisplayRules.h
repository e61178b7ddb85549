#pragma once
// What the label settings are: every option key with its data type, the
// nutrient it concerns, its descriptions, its enumeration choices and its
// default, grouped in four rule sets (United States, Canada, common, Mexico).
// The rules are reference data read once at start-up into one program-wide
// registry (GetAllDisplayRules) that labels only read afterwards.

#include "foundation/types/LongVector.h"

#include <memory>
#include <string>
#include <vector>

// Rule keys of the four rule sets.
enum ELabelRuleKey
{
    kRuleKeyUS = 0,
    kRuleKeyCanada = 1,
    kRuleKeyCommon = 2,
    kRuleKeyMexico = 3,
};

// The rule key whose key range holds the option key (United States 1000-3999,
// Canada 4000-6999, common 0-999, Mexico 7000-9999); -1 outside 0 to 9999.
int GetRuleKeyOfOption(int optionKey);
// Whether the option key lies in the range of the rule set.
bool IsOptionKeyInRuleSet(int ruleKey, int optionKey);

// The text a new label's value of the option starts from, fixed by data type
// and key; the empty text for a data type outside 1 to 6.
std::string GetDisplayDefaultValueText(int dataType, int optionKey);

class CLabelDisplayEnum
{
public:
    CLabelDisplayEnum(int enumKey, std::string description);
    virtual ~CLabelDisplayEnum() = default;

    int GetEnumKey() const { return m_enumKey; }
    std::string GetEnumDescription() const { return m_description; }

private:
    std::string m_description;
    int m_enumKey;
};

class CLabelDisplayOption
{
public:
    CLabelDisplayOption(int optionKey, int nutrientKey, std::string description);
    virtual ~CLabelDisplayOption() = default;
    CLabelDisplayOption(const CLabelDisplayOption&) = delete;
    CLabelDisplayOption& operator=(const CLabelDisplayOption&) = delete;

    virtual int GetDataType() const = 0;
    virtual void GetDefaultValueText(std::string& text) const;

    int GetOptionKey() const { return m_optionKey; }
    int GetNutrientKey() const { return m_nutrientKey; }
    std::string GetDescription() const { return m_description; }
    std::string GetExtendedDescription() const { return m_extendedDescription; }
    // A text still waiting for its wording (it holds "<NEED ") is kept as "...".
    void SetExtendedDescription(const std::string& text);

    // Enumeration choices; the options of data types 3 to 6 have none.
    virtual int GetEnumCount() const { return 0; }
    virtual const CLabelDisplayEnum* GetEnumAt(int /*position*/) const { return nullptr; }
    virtual const CLabelDisplayEnum* FindEnum(int /*enumKey*/) const { return nullptr; }

private:
    int m_optionKey;
    int m_nutrientKey;
    std::string m_description;
    std::string m_extendedDescription = "no extended description";
};

class CLabelDisplayOptionEnum : public CLabelDisplayOption
{
public:
    using CLabelDisplayOption::CLabelDisplayOption;

    int GetEnumCount() const override { return static_cast<int>(m_enums.size()); }
    // Null outside the list.
    const CLabelDisplayEnum* GetEnumAt(int position) const override;
    // The first choice with the key, or null.
    const CLabelDisplayEnum* FindEnum(int enumKey) const override;
    void AddEnum(std::unique_ptr<CLabelDisplayEnum> choice);
    void ClearEnums() { m_enums.clear(); }

private:
    std::vector<std::unique_ptr<CLabelDisplayEnum>> m_enums;
};

class CLabelDisplayOptionEnumRule : public CLabelDisplayOptionEnum
{
public:
    using CLabelDisplayOptionEnum::CLabelDisplayOptionEnum;
    int GetDataType() const override { return 1; }
};

class CLabelDisplayOptionRounding : public CLabelDisplayOptionEnum
{
public:
    using CLabelDisplayOptionEnum::CLabelDisplayOptionEnum;
    int GetDataType() const override { return 2; }
};

class CLabelDisplayOptionDouble : public CLabelDisplayOption
{
public:
    using CLabelDisplayOption::CLabelDisplayOption;
    int GetDataType() const override { return 3; }
};

class CLabelDisplayOptionBoolean : public CLabelDisplayOption
{
public:
    using CLabelDisplayOption::CLabelDisplayOption;
    int GetDataType() const override { return 4; }
};

class CLabelDisplayOptionInteger : public CLabelDisplayOption
{
public:
    using CLabelDisplayOption::CLabelDisplayOption;
    int GetDataType() const override { return 5; }
};

class CLabelDisplayOptionString : public CLabelDisplayOption
{
public:
    using CLabelDisplayOption::CLabelDisplayOption;
    int GetDataType() const override { return 6; }
};

class CLabelDisplayRules
{
public:
    explicit CLabelDisplayRules(std::string description);
    virtual ~CLabelDisplayRules() = default;
    CLabelDisplayRules(const CLabelDisplayRules&) = delete;
    CLabelDisplayRules& operator=(const CLabelDisplayRules&) = delete;

    virtual int GetRuleKey() const = 0;
    // Every option's key lies in the rule set's range.
    virtual bool IsValid() const;

    std::string GetDescription() const { return m_description; }
    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    // Null outside the list.
    const CLabelDisplayOption* GetOptionAt(int position) const;
    // The first option with the key, or null.
    const CLabelDisplayOption* FindOption(int optionKey) const;
    // Appends the keys of the options of that nutrient key, in order.
    void GetOptionKeysForNutrient(int nutrientKey, CLongVector& keys) const;
    // Appends the keys of the options of that data type, in order.
    void GetOptionKeysOfType(int dataType, CLongVector& keys) const;
    void AddOption(std::unique_ptr<CLabelDisplayOption> option);
    void ClearOptions() { m_options.clear(); }

private:
    std::vector<std::unique_ptr<CLabelDisplayOption>> m_options;
    std::string m_description;
};

class CLabelDisplayRulesUS : public CLabelDisplayRules
{
public:
    using CLabelDisplayRules::CLabelDisplayRules;
    int GetRuleKey() const override { return kRuleKeyUS; }
};

class CLabelDisplayRulesCA : public CLabelDisplayRules
{
public:
    using CLabelDisplayRules::CLabelDisplayRules;
    int GetRuleKey() const override { return kRuleKeyCanada; }
};

class CLabelDisplayRulesCO : public CLabelDisplayRules
{
public:
    using CLabelDisplayRules::CLabelDisplayRules;
    int GetRuleKey() const override { return kRuleKeyCommon; }
};

class CLabelDisplayRulesMX : public CLabelDisplayRules
{
public:
    using CLabelDisplayRules::CLabelDisplayRules;
    int GetRuleKey() const override { return kRuleKeyMexico; }
};

class CAllDisplayRules
{
public:
    CAllDisplayRules() = default;
    virtual ~CAllDisplayRules() = default;
    CAllDisplayRules(const CAllDisplayRules&) = delete;
    CAllDisplayRules& operator=(const CAllDisplayRules&) = delete;

    int GetCount() const { return static_cast<int>(m_rules.size()); }
    // Null outside the list.
    const CLabelDisplayRules* GetAt(int position) const;
    // The first rule set of the key, or null.
    const CLabelDisplayRules* FindRules(int ruleKey) const;
    // That rule set's option, or null when the set or the option is missing.
    const CLabelDisplayOption* FindOption(int ruleKey, int optionKey) const;
    // The first option of the key in any rule set, in registry order.
    const CLabelDisplayOption* FindDisplayOption(int optionKey) const;
    // The choice of an enumeration or rounding option, or null.
    const CLabelDisplayEnum* FindEnum(int ruleKey, int optionKey, int enumKey) const;
    // The data type of the first option of the key; 0 when no rule set has it.
    int GetOptionDataType(int optionKey) const;
    // Appends the rule set (a second set of a key already present as well).
    void Add(std::unique_ptr<CLabelDisplayRules> rules);
    void Clear() { m_rules.clear(); }

private:
    std::vector<std::unique_ptr<CLabelDisplayRules>> m_rules;
};

// The program-wide registry: empty until the start-up loading fills it.
CAllDisplayRules& GetAllDisplayRules();

// The rule set of a key 0 to 3; null for any other key.
std::unique_ptr<CLabelDisplayRules> CreateDisplayRules(int ruleKey, const std::string& description);
// The option of a data type 1 to 6; null for any other data type.
std::unique_ptr<CLabelDisplayOption> CreateDisplayOption(int optionKey, int dataType, int nutrientKey,
                                                         const std::string& description);
std::unique_ptr<CLabelDisplayEnum> CreateDisplayEnum(int enumKey, const std::string& description);

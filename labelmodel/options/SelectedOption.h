#pragma once
// The typed option values of a label, grouped by rule set: one selected-option
// set per rule set (at most one value per option key), and CSelectedOptionAll
// holding a label's sets. A set made from a display rule set starts with the
// display default of every option of that set.

#include "labelmodel/options/LabelOptionValue.h"

#include <memory>
#include <vector>

class CAllDisplayRules;
class CLabelDisplayRules;

class CSelectedOption
{
public:
    CSelectedOption() = default;
    virtual ~CSelectedOption() = default;
    CSelectedOption(const CSelectedOption&) = delete;
    CSelectedOption& operator=(const CSelectedOption&) = delete;

    virtual int GetRuleKey() const = 0;
    // A new set of the same class holding clones of the values.
    virtual std::unique_ptr<CSelectedOption> Clone() const;
    // Every value valid and every option key in the class's range.
    virtual bool IsValid() const;

    // The first value of the key, whatever its nutrient key, or null.
    CLOInterface* Find(int optionKey) const;
    // Writes the typed value into the value of the key; false when the set
    // has none or the value is of another type.
    bool SetValueBytes(int optionKey, const CLOTypedValue& value);
    int GetCount() const { return static_cast<int>(m_values.size()); }
    // Null outside the list.
    CLOInterface* GetAt(int position) const;
    // Takes the value when it is valid and its key is not present yet; answers
    // false otherwise and hands the value back untouched in `value`.
    bool Add(std::unique_ptr<CLOInterface>& value);
    void Clear() { m_values.clear(); }
    // Clears, then adds a clone of each of the other set's values in order.
    void CopyFrom(const CSelectedOption& other);

protected:
    // One value per display option of the rule set, from its default text;
    // 513 and 514 are left out.
    void FillWithDefaults(const CLabelDisplayRules& rules);

private:
    std::vector<std::unique_ptr<CLOInterface>> m_values;
};

class CSelectedOptionUS : public CSelectedOption
{
public:
    explicit CSelectedOptionUS(const CLabelDisplayRules* rules = nullptr);
    int GetRuleKey() const override { return 0; }
};

class CSelectedOptionCA : public CSelectedOption
{
public:
    explicit CSelectedOptionCA(const CLabelDisplayRules* rules = nullptr);
    int GetRuleKey() const override { return 1; }
};

class CSelectedOptionCO : public CSelectedOption
{
public:
    explicit CSelectedOptionCO(const CLabelDisplayRules* rules = nullptr);
    int GetRuleKey() const override { return 2; }
};

class CSelectedOptionMX : public CSelectedOption
{
public:
    explicit CSelectedOptionMX(const CLabelDisplayRules* rules = nullptr);
    int GetRuleKey() const override { return 3; }
};

// The set of a rule key 0 to 3, with the rule set's defaults when one is
// given; null for any other rule key.
std::unique_ptr<CSelectedOption> CreateSelectedOption(int ruleKey, const CLabelDisplayRules* rules);

class CSelectedOptionAll
{
public:
    // With the registry: one set with defaults per rule set, in registry
    // order. Without: no sets.
    explicit CSelectedOptionAll(const CAllDisplayRules* registry = nullptr);
    virtual ~CSelectedOptionAll() = default;
    CSelectedOptionAll(const CSelectedOptionAll&) = delete;
    CSelectedOptionAll& operator=(const CSelectedOptionAll&) = delete;

    int GetCount() const { return static_cast<int>(m_sets.size()); }
    // Null outside the list.
    CSelectedOption* GetAt(int position) const;
    // The first set of the rule key, or null.
    CSelectedOption* Find(int ruleKey) const;
    // Appends the set; false for null.
    bool Add(std::unique_ptr<CSelectedOption> set);
    void Clear() { m_sets.clear(); }
    void CopyFrom(const CSelectedOptionAll& other);
    std::unique_ptr<CSelectedOptionAll> Clone() const;
    // Every set valid (true without sets).
    bool IsValid() const;

private:
    std::vector<std::unique_ptr<CSelectedOption>> m_sets;
};

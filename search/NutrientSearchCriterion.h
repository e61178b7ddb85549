#pragma once
// Conditions on nutrient values for a nutrient-range search ("fat > 10"),
// and the same record carrying one nutrient value of a search result. The
// text form of a condition is "key,operator,value" (1,>,10); a list writes
// its conditions separated by ":" and ended by ";" (1,>,10:60,<=,2.5;).

#include <memory>
#include <set>
#include <string>
#include <vector>

class CNutrientSearchCriterion
{
public:
    // Operator codes.
    static constexpr int kEqual = 0;
    static constexpr int kGreater = 1;
    static constexpr int kLess = 2;
    static constexpr int kGreaterOrEqual = 3;
    static constexpr int kLessOrEqual = 4;

    CNutrientSearchCriterion() = default;
    explicit CNutrientSearchCriterion(int nutrientKey) : m_nutrientKey(nutrientKey) {}
    CNutrientSearchCriterion(int nutrientKey, int op, double value)
        : m_nutrientKey(nutrientKey), m_operator(op), m_value(value)
    {
    }
    explicit CNutrientSearchCriterion(const std::string& text) { FromText(text); }

    int GetNutrientKey() const { return m_nutrientKey; }
    void SetNutrientKey(int key) { m_nutrientKey = key; }
    int GetOperator() const { return m_operator; }
    void SetOperator(int op) { m_operator = op; }
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    // "=", ">", "<", ">=", "<=" for codes 0 to 4; empty for any other code.
    std::string GetOperatorText() const;
    // The value as the text form and the search procedures carry it: at most
    // seven characters where decimals allow, "0" for zero, empty when negative.
    std::string GetValueText() const;
    std::string ToText() const;
    // Reads a text form; the empty text changes nothing. The key is the
    // leading number before the first ",", the operator the text between the
    // first and the last "," (compared exactly, so " >" is "="), the value the
    // text after the last "," (fractions such as 1/2 allowed).
    void FromText(const std::string& text);
    void Reset();

private:
    int m_nutrientKey = -1;
    int m_operator = kEqual;
    double m_value = 0;
};

// An ordered list of conditions, at most one per nutrient key.
class CNutrientSearchCriterionList
{
public:
    CNutrientSearchCriterionList() = default;
    CNutrientSearchCriterionList(const CNutrientSearchCriterionList&) = delete;
    CNutrientSearchCriterionList& operator=(const CNutrientSearchCriterionList&) = delete;
    ~CNutrientSearchCriterionList() = default;

    int GetCount() const { return static_cast<int>(m_criteria.size()); }
    // Null outside 0 .. count - 1.
    CNutrientSearchCriterion* GetAt(int index) const;
    // -1 outside the list.
    int GetNutrientKeyAt(int index) const;
    CNutrientSearchCriterion* FindByNutrientKey(int key) const;

    // A copy of the criterion, unless the list holds its key already (the
    // first one stays); true in both cases.
    bool Add(const CNutrientSearchCriterion& criterion);
    bool AddValues(int nutrientKey, int op, double value);
    bool AddFromText(const std::string& text);
    void RemoveAll();
    bool CopyFrom(const CNutrientSearchCriterionList& other);

    std::string ToText() const;
    // The empty text leaves the list as it is; any other text replaces it.
    bool FromText(const std::string& text);
    // Replaces the list by the entries of the text: each runs up to the next
    // ":" or ";", and a ";" ends the text.
    void ParseText(const std::string& text);

private:
    std::set<int> m_keys;
    std::vector<std::unique_ptr<CNutrientSearchCriterion>> m_criteria;
};

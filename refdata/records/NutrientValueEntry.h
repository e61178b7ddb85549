#pragma once
// One (nutrient key, value) pair of a nutrient value list. A value of -1
// means "missing"; 0 is a real value. Every assignment goes through one rule:
// a negative value (or one that is not a number) is stored as -1.

#include <cstdio>

class CNutrientValueEntry
{
public:
    static constexpr double kMissing = -1.0;

    explicit CNutrientValueEntry(int key) : m_key(key) {}
    CNutrientValueEntry(int key, double value) : m_key(key) { SetValue(value); }

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    double GetValue() const { return m_value; }
    void SetValue(double value);

    bool IsMissing() const { return m_value == kMissing; }
    // A missing value stays missing; any other becomes factor x value.
    void ScaleUnlessMissing(double factor);
    // Adds another entry's value when it is 0 or more: a missing value takes
    // it, a present one is summed with it.
    void Accumulate(const CNutrientValueEntry& other);
    // Whether the nutrient of this key is computed from others (the nutrient map decides).
    bool IsCalculated() const;
    // "%d\t%.4f\n" with the key and the value.
    void Dump(std::FILE* file) const;

private:
    int m_key;
    double m_value = kMissing;
};

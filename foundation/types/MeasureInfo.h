#pragma once
// The record of one measure (a unit in which a quantity is given): one row of
// the measure table. It lives here, beside the quantities that carry a copy of
// it; the program-wide measure table is loaded by the reference data.

#include <cstdio>
#include <string>

class CMeasureInfo
{
public:
    // Measure types.
    static constexpr int kWeight = 1;
    static constexpr int kVolume = 2;
    static constexpr int kOther = 3;

    CMeasureInfo() = default;
    CMeasureInfo(int key, int type, double conversionFactor, std::string name, std::string abbreviatedName);

    int GetKey() const { return m_key; }
    int GetType() const { return m_type; }
    std::string GetName() const { return m_name; }
    std::string GetAbbreviatedName() const { return m_abbreviatedName; }
    // Grams in one unit for weight measures; -1 when unknown.
    double GetConversionFactor() const { return m_conversionFactor; }

    void SetKey(int key) { m_key = key; }
    void SetType(int type) { m_type = type; }
    void SetName(const std::string& name) { m_name = name; }
    void SetAbbreviatedName(const std::string& name) { m_abbreviatedName = name; }
    void SetConversionFactor(double factor) { m_conversionFactor = factor; }

    void SetAll(int key, int type, double conversionFactor, const std::string& name,
                const std::string& abbreviatedName);
    // Key 0, type 0, factor -1, empty names.
    void Clear();

    bool IsWeightMeasure() const { return m_type == kWeight; }
    bool IsOtherMeasure() const { return m_type == kOther; }
    bool HasKey() const { return m_key > 0; }
    // Key 1 or more, type 1 or more, conversion factor above 0 (names not looked at).
    bool IsValid() const { return m_key >= 1 && m_type >= 1 && m_conversionFactor > 0; }

    // 0 for the keys 1, 2, 3, 6, 7, 10, 13, 14, 15; 1 for 8, 9, 11, 12, 16, 17;
    // -1 for every other key.
    int GetMeasureGroup() const;
    bool IsMeasureGroup0() const { return GetMeasureGroup() == 0; }
    bool IsMeasureGroup1() const { return GetMeasureGroup() == 1; }

    // Writes "Measure: " and the key (no line end).
    void Dump(std::FILE* file) const;

private:
    int m_key = 0;
    int m_type = 0;
    std::string m_name;
    std::string m_abbreviatedName;
    double m_conversionFactor = -1;
};

#pragma once
// The split of food energy in whole percentages: carbohydrate, fat,
// monounsaturated, polyunsaturated and saturated fat, protein (in that order,
// also in the text form "%d %d %d %d %d %d"). Valid when each is 0..100,
// carbohydrate + fat + protein = 100 and the three fats add up to fat.

#include <string>

class CEnergyDistribution
{
public:
    // 55 28 10 9 9 17.
    CEnergyDistribution() { SetDefaults(); }

    void Clear();
    void SetDefaults();
    void Set(int carbohydrate, int fat, int monounsaturated, int polyunsaturated, int saturated, int protein);
    void Copy(const CEnergyDistribution& other) { *this = other; }
    // One share at a time, without a validity test (loading a stored split).
    void SetProteinPercent(int percent) { m_protein = percent; }
    void SetCarbPercent(int percent) { m_carbohydrate = percent; }
    void SetFatPercent(int percent) { m_fat = percent; }
    void SetSatPercent(int percent) { m_saturated = percent; }
    void SetMonoPercent(int percent) { m_monounsaturated = percent; }
    void SetPolyPercent(int percent) { m_polyunsaturated = percent; }

    bool IsValid() const;

    // Six integers separated by white space; fewer than six set the defaults.
    void SetFromText(const std::string& text);
    // Resets an invalid split to the defaults first (so the object changes),
    // then writes the six values.
    std::string GetText();

    int GetCarbohydrate() const { return m_carbohydrate; }
    int GetFat() const { return m_fat; }
    int GetMonounsaturatedFat() const { return m_monounsaturated; }
    int GetPolyunsaturatedFat() const { return m_polyunsaturated; }
    int GetSaturatedFat() const { return m_saturated; }
    int GetProtein() const { return m_protein; }

private:
    int m_carbohydrate = -1;
    int m_fat = -1;
    int m_monounsaturated = -1;
    int m_polyunsaturated = -1;
    int m_saturated = -1;
    int m_protein = -1;
};

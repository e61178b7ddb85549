#pragma once
// Estimated average requirements: the intake that meets the needs of half the
// people of a life stage, beside the recommended intake of the calculator.
// Protein and nineteen vitamins and minerals have one; every other nutrient
// key answers -1.

#include "persons/PersonProfile.h"

class CRecommendationsEAR
{
public:
    // The profile must outlive the object.
    explicit CRecommendationsEAR(const CPersonProfile& profile) : m_profile(&profile) {}
    virtual ~CRecommendationsEAR() = default;

    double GetEAR(int nutrientKey) const;

private:
    double GetProteinEAR() const;
    double AdjustForPregnancyLactation(int nutrientKey, double value, int years, int gender) const;

    const CPersonProfile* m_profile;
};

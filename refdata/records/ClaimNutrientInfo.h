#pragma once
// A nutrient that nutrient content claims can name, with the forms of its
// name the claim texts need ("Vitamins" / "Vitamin"). The claim-nutrient map
// keeps it under its nutrient key; the record does not hold the key.

#include <string>

class CClaimNutrientInfo
{
public:
    CClaimNutrientInfo() = default;
    CClaimNutrientInfo(const CClaimNutrientInfo&) = default;
    CClaimNutrientInfo& operator=(const CClaimNutrientInfo&) = default;
    virtual ~CClaimNutrientInfo() = default;

    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsNamePlural() const { return m_nameIsPlural; }
    void SetNameIsPlural(bool plural) { m_nameIsPlural = plural; }
    std::string GetSingularName() const { return m_singularName; }
    void SetSingularName(const std::string& name) { m_singularName = name; }

private:
    std::string m_name;
    bool m_nameIsPlural = false;
    std::string m_singularName;
};

#pragma once
// The option classes of each country and label type, as far as the store
// itself needs them: country, label type, nutrient-row table, languages and
// which table rows a panel displays. The country rules (rounding, wording,
// formats) are added to these classes by their countries.

#include "labelmodel/options/LabelOptionStore.h"

// ---- United States (country 0) ----

class CLabelOptionUS : public CLabelOptionStore
{
public:
    int GetCountry() const override { return 0; }
    int GetPrimaryLanguage() const override { return GetLanguage(1, 0); }
    int GetSecondaryLanguage() const override { return GetLanguage(2, 0); }
    bool EncloseGramWeightInParentheses() const override { return true; }
    bool HasLinearSeparator() const override { return true; }
};

class CLabelOptionUSAdult : public CLabelOptionUS
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 1; }
    int GetNutrientRowTableType() const override { return kRowTableUSAdult; }
};

class CLabelOptionUSDual : public CLabelOptionUSAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 6; }
};

class CLabelOptionUSAggregate : public CLabelOptionUSAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 5; }
};

class CLabelOptionUSSupplement : public CLabelOptionUSAdult
{
};

class CLabelOptionUSSupplementStandard : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 7; }
};

// Answers the table of the column being built: 0 adults, 1 children 1 to 4
// years, 2 infants.
class CLabelOptionUSSupplementDualRecommendation : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override;
    int GetLabelType() const override { return 8; }
    int GetNutrientRowTableType() const override { return m_tableType; }
    int GetTableType() const { return m_tableType; }
    void SetTableType(int tableType) { m_tableType = tableType; }

private:
    int m_tableType = kRowTableUSAdult;
};

class CLabelOptionUSSupplementAggregate : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 9; }
};

class CLabelOptionUSSupplementSplit : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 10; }
};

class CLabelOptionUSSupplementLinear : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 11; }
};

class CLabelOptionUSChild : public CLabelOptionUS
{
};

class CLabelOptionUSChildToddlers : public CLabelOptionUSChild
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 2; }
    int GetNutrientRowTableType() const override { return kRowTableUSChildToddlers; }
};

class CLabelOptionUSChildInfants : public CLabelOptionUSChild
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 3; }
    int GetNutrientRowTableType() const override { return kRowTableUSChildInfants; }
};

// One option object for both columns: the generator switches the table
// between 1 (children 1 to 4 years) and 2 (infants). A clone starts at 2.
class CLabelOptionUSChildCombined : public CLabelOptionUSChild
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 4; }
    int GetNutrientRowTableType() const override { return m_tableType; }
    int GetTableType() const { return m_tableType; }
    void SetTableType(int tableType) { m_tableType = tableType; }

private:
    int m_tableType = kRowTableUSChildInfants;
};

// ---- Canada (country 1) ----

class CLabelOptionCanada : public CLabelOptionStore
{
public:
    int GetCountry() const override { return 1; }
    int GetNutrientRowTableType() const override { return kRowTableCanada; }
    int GetPrimaryLanguage() const override { return GetLanguage(1, 1); }
    int GetSecondaryLanguage() const override { return GetLanguage(2, 1); }
    bool EncloseGramWeightInParentheses() const override { return true; }
    bool HasLinearSeparator() const override { return false; }
};

class CLabelOptionCanadaAdult : public CLabelOptionCanada
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 1; }
};

class CLabelOptionCanadaAggregate : public CLabelOptionCanada
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 5; }
};

class CLabelOptionCanadaDual : public CLabelOptionCanada
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 6; }
};

// ---- Mexico (country 3) ----

class CLabelOptionMX : public CLabelOptionStore
{
public:
    int GetCountry() const override { return 3; }
    int GetNutrientRowTableType() const override { return kRowTableMexico; }
    int GetPrimaryLanguage() const override { return GetLanguage(1, 3); }
    int GetSecondaryLanguage() const override { return GetLanguage(2, 3); }
    bool EncloseGramWeightInParentheses() const override { return false; }
    bool HasLinearSeparator() const override { return true; }

protected:
    // Always-declared rows are displayed as well.
    bool KeepsRow(const SNutrientRow& row) const override;
};

class CLabelOptionMXAdult : public CLabelOptionMX
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 1; }
};

class CLabelOptionMXDual : public CLabelOptionMXAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 6; }
};

class CLabelOptionMXAggregate : public CLabelOptionMXAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return 5; }
};

// ---- the factory and kind helpers ----

// The option class of a country and label type. Canada has no children's
// classes and uses the United States supplement classes (country 0); every
// Mexican type gives the Mexico adult class; any other country the United
// States adult class. Null when memory runs out.
std::unique_ptr<CLabelOptionStore> CreateLabelOption(int country, int labelType);
// Gives the food model the way to make a recipe's or label's option when it
// loads one (LoadLabelOptionRules, then CreateLabelOption). Called once at
// start-up; answers the maker held before.
CLabelOption::Maker InstallLabelOptionMaker();
// Country 0 and label type 7 to 11.
bool IsSupplementLabelKind(int country, int labelType);
// Label types 2, 3 and 4.
bool IsChildLabelType(int labelType);
// The keys the label-settings grid leaves out: 1018 to 1023, 3009, 3010, 3017,
// 3018 and 3025 to 3035.
bool IsOptionHiddenInSettingsGrid(int optionKey);

#pragma once
// Daily-value sets: the reference daily value of a nutrient for one audience,
// read from one of the nutrient-row tables. Small value objects for the
// nutrient page of the food editors and the recommendations of persons; the
// panels read their daily values through the label options instead.

#include "labelmodel/options/NutrientRowTable.h"

#include <memory>

class CLabelDV
{
public:
    virtual ~CLabelDV() = default;

    // Takes the other set's table; always true.
    virtual bool CopyFrom(const CLabelDV& other);
    // A new set of the same kind; null when it cannot be made.
    virtual std::unique_ptr<CLabelDV> Clone() const = 0;
    // 1 United States adults, 2 children 1 to 4 years, 3 Canada adults,
    // 4 Canada children, 5 infants.
    virtual int GetId() const = 0;

    // The row at the position; the caller keeps within the table.
    SNutrientRow GetRow(int position) const { return m_table[position]; }
    // The first row of the nutrient, or the end row.
    SNutrientRow FindRow(int nutrientKey) const { return FindNutrientRow(m_table, nutrientKey); }
    // -1 when the nutrient has no row or its row no daily value.
    double GetDailyValue(int nutrientKey) const { return FindNutrientRow(m_table, nutrientKey).dailyValue; }

protected:
    explicit CLabelDV(const SNutrientRow* table) : m_table(table) {}
    CLabelDV(const CLabelDV&) = default;
    CLabelDV& operator=(const CLabelDV&) = default;

private:
    // Shared with every other set of the table; never freed.
    const SNutrientRow* m_table;
};

class CLabelDVUSAdult : public CLabelDV
{
public:
    CLabelDVUSAdult() : CLabelDV(GetNutrientRowTable(kRowTableUSAdult)) {}
    std::unique_ptr<CLabelDV> Clone() const override;
    int GetId() const override { return 1; }
};

class CLabelDVUSChildToddlers : public CLabelDV
{
public:
    CLabelDVUSChildToddlers() : CLabelDV(GetNutrientRowTable(kRowTableUSChildToddlers)) {}
    std::unique_ptr<CLabelDV> Clone() const override;
    int GetId() const override { return 2; }
};

class CLabelDVCanadaAdult : public CLabelDV
{
public:
    CLabelDVCanadaAdult() : CLabelDV(GetNutrientRowTable(kRowTableCanada)) {}
    std::unique_ptr<CLabelDV> Clone() const override;
    int GetId() const override { return 3; }
};

// No daily values are kept for Canadian children: every lookup fails.
class CLabelDVCanadaChild : public CLabelDV
{
public:
    CLabelDVCanadaChild() : CLabelDV(GetEmptyNutrientRowTable()) {}
    std::unique_ptr<CLabelDV> Clone() const override;
    int GetId() const override { return 4; }
};

class CLabelDVUSChildInfants : public CLabelDV
{
public:
    CLabelDVUSChildInfants() : CLabelDV(GetNutrientRowTable(kRowTableUSChildInfants)) {}
    std::unique_ptr<CLabelDV> Clone() const override;
    int GetId() const override { return 5; }
};

// The set of an id 1 to 5; null for any other id.
std::unique_ptr<CLabelDV> CreateLabelDV(int id);

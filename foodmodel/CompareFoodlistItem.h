#pragma once
// The orders in which a foodlist can put its items: display order, creation
// day of the food, value of one nutrient, meal type. A comparer answers
// Compare (-1, 0, 1); its call operator is the sort predicate for the chosen
// direction. The foodlist sorts stably, so items that compare equal keep their
// order (labels and reports must not change between runs).

class CFoodlistItem;

class CCompareFoodlistItemBase
{
public:
    CCompareFoodlistItemBase() = default;
    CCompareFoodlistItemBase(const CCompareFoodlistItemBase&) = default;
    CCompareFoodlistItemBase& operator=(const CCompareFoodlistItemBase&) = default;
    virtual ~CCompareFoodlistItemBase() = default;

    virtual int Compare(CFoodlistItem& a, CFoodlistItem& b) = 0;

    // Ascending: Compare < 0; descending: Compare > 0.
    bool operator()(CFoodlistItem& a, CFoodlistItem& b);

    bool IsAscending() const { return m_ascending; }
    void SetAscending(bool ascending) { m_ascending = ascending; }

private:
    bool m_ascending = true;
};

class CCompareFoodlistItemDisplayOrder : public CCompareFoodlistItemBase
{
public:
    int Compare(CFoodlistItem& a, CFoodlistItem& b) override;
};

// By the day of the foods' creation dates (as stored); the time of day does
// not count.
class CCompareFoodlistItemCreateDate : public CCompareFoodlistItemBase
{
public:
    int Compare(CFoodlistItem& a, CFoodlistItem& b) override;
};

// By the value of the nutrient for each item's own amount (flags 6, value
// source 1); a missing value is -1.
class CCompareFoodlistItemNutrientValue : public CCompareFoodlistItemBase
{
public:
    int Compare(CFoodlistItem& a, CFoodlistItem& b) override;

    int GetNutrientKey() const { return m_nutrientKey; }
    void SetNutrientKey(int key) { m_nutrientKey = key; }

private:
    int m_nutrientKey = -1;
};

// 1 when a's meal type is less than b's, otherwise 0: only the descending
// predicate ever holds, and it orders by increasing meal type (intakes rely
// on this).
class CCompareFoodlistItemMealType : public CCompareFoodlistItemBase
{
public:
    int Compare(CFoodlistItem& a, CFoodlistItem& b) override;
};

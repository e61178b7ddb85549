#pragma once
// Foodlist columns of one nutrient: its amount in each item (optionally as
// the item's label would round it), its share of a total, or a bar of that
// share. Bar cells stay alive after the fill, held by their column, so that
// the report's bar drawer can read them back from the record item.

#include "reports/framework/FoodlistColumns.h"

#include <memory>
#include <utility>
#include <vector>

// The view of a cell that a bar drawer paints.
class IBarGraphColumnItemProperties
{
public:
    virtual ~IBarGraphColumnItemProperties() = default;
    // The bar's length in percent of the column's scale.
    virtual double GetBarPercent() const = 0;
    // The bar's fill colour and a style number.
    virtual std::pair<ReportColor, int> GetBarColor() const = 0;
    virtual int GetNutrientKey() const = 0;
};

// Reads the bar cell a bar-graph fill left in a record item; null for another cell.
IBarGraphColumnItemProperties* GetBarItem(const CXTPReportRecordItem* item);

// The bar cells a bar-graph column keeps until it is destroyed.
class CBarGraphColumnProperties
{
public:
    CBarGraphColumnProperties() = default;
    CBarGraphColumnProperties(const CBarGraphColumnProperties&) = delete;
    CBarGraphColumnProperties& operator=(const CBarGraphColumnProperties&) = delete;
    virtual ~CBarGraphColumnProperties() = default;
    void AddBarItem(IBarGraphColumnItemProperties* bar) { m_bars.emplace_back(bar); }
    int GetBarCount() const { return static_cast<int>(m_bars.size()); }

private:
    std::vector<std::unique_ptr<IBarGraphColumnItemProperties>> m_bars;
};

class CFoodlistNutrientColumnItemProperties : public CFoodlistColumnItemProperties
{
public:
    CFoodlistNutrientColumnItemProperties(CFoodlistItem& item, int nutrientKey)
        : CFoodlistColumnItemProperties(item), m_nutrientKey(nutrientKey)
    {
    }
    int GetNutrientKey() const { return m_nutrientKey; }
    // The row colour, or the flagged colour for a missing or stored value.
    ReportColor GetTextColor() const override;

private:
    int m_nutrientKey;
};

class CFoodlistNutrientColumnProperties : public CFoodlistColumnProperties
{
public:
    explicit CFoodlistNutrientColumnProperties(int nutrientKey) : m_nutrientKey(nutrientKey) {}
    int GetNutrientKey() const { return m_nutrientKey; }

private:
    int m_nutrientKey;
};

class CFoodlistNutrientAmtColumnItemProperties : public CFoodlistNutrientColumnItemProperties
{
public:
    CFoodlistNutrientAmtColumnItemProperties(CFoodlistItem& item, int nutrientKey, bool labelRounding,
                                             CBaseFoodInterface* labelFood)
        : CFoodlistNutrientColumnItemProperties(item, nutrientKey), m_labelRounding(labelRounding),
          m_labelFood(labelFood)
    {
    }
    std::string GetText() const override;

private:
    bool m_labelRounding;
    CBaseFoodInterface* m_labelFood;
};

class CFoodlistNutrientAmtColumnProperties : public CFoodlistNutrientColumnProperties
{
public:
    CFoodlistNutrientAmtColumnProperties(int nutrientKey, bool labelRounding, bool onLabel)
        : CFoodlistNutrientColumnProperties(nutrientKey), m_labelRounding(labelRounding), m_onLabel(onLabel)
    {
    }
    std::string GetCaption() const override;
    int GetWidth() const override { return 70; }
    int GetAlignment() const override { return 2; }
    // The food whose label rounds an item whose own food has no label option.
    void SetLabelFood(CBaseFoodInterface* food) { m_labelFood = food; }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CFoodlistNutrientAmtColumnItemProperties(item, GetNutrientKey(), m_labelRounding,
                                                            m_labelFood);
    }

private:
    bool m_labelRounding;
    bool m_onLabel;
    CBaseFoodInterface* m_labelFood = nullptr;
};

class CFoodlistNutrientPercentColumnItemProperties : public CFoodlistNutrientColumnItemProperties
{
public:
    CFoodlistNutrientPercentColumnItemProperties(CFoodlistItem& item, int nutrientKey, double total,
                                                 bool decimals)
        : CFoodlistNutrientColumnItemProperties(item, nutrientKey), m_total(total), m_decimals(decimals)
    {
    }
    std::string GetText() const override;

private:
    double m_total;
    bool m_decimals;
};

class CFoodlistNutrientPercentColumnProperties : public CFoodlistNutrientColumnProperties
{
public:
    CFoodlistNutrientPercentColumnProperties(int nutrientKey, double total, bool decimals)
        : CFoodlistNutrientColumnProperties(nutrientKey), m_total(total), m_decimals(decimals)
    {
    }
    std::string GetCaption() const override { return "Percent"; }
    int GetWidth() const override { return 70; }
    int GetAlignment() const override { return 2; }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CFoodlistNutrientPercentColumnItemProperties(item, GetNutrientKey(), m_total, m_decimals);
    }

private:
    double m_total;
    bool m_decimals;
};

// A foodlist column whose cells are bars: the fill keeps each bar cell.
class CFoodlistNutrientBarGraphColumnProperties : public CFoodlistNutrientColumnProperties
{
public:
    using CFoodlistNutrientColumnProperties::CFoodlistNutrientColumnProperties;
    void FillRecordItem(CFoodlistItem& item, CXTPReportRecordItemText* recordItem,
                        bool keepCaptions) override;
    const CBarGraphColumnProperties& GetBars() const { return m_bars; }

private:
    CBarGraphColumnProperties m_bars;
};

// A red bar of the item's value as a percent of the column's total.
class CFoodlistNutrientPercentBarGraphColumnItemProperties : public CFoodlistColumnItemProperties,
                                                             public IBarGraphColumnItemProperties
{
public:
    CFoodlistNutrientPercentBarGraphColumnItemProperties(CFoodlistItem& item, int nutrientKey, double total);
    std::string GetText() const override { return {}; }
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }
    double GetBarPercent() const override;
    std::pair<ReportColor, int> GetBarColor() const override { return {0x0000FF, 5}; }
    int GetNutrientKey() const override { return m_nutrientKey; }
    // The amount the bar is the share of (below 0 when the row has none).
    double GetValue() const { return m_value; }
    // Puts the row on another basis: its amount times the factor.
    void ScaleValue(double factor)
    {
        if (m_value >= 0)
            m_value *= factor;
    }
    double GetTotal() const { return m_total; }

private:
    int m_nutrientKey;
    double m_value;
    double m_total;
};

class CFoodlistNutrientPercentBarGraphColumnProperties : public CFoodlistNutrientBarGraphColumnProperties
{
public:
    CFoodlistNutrientPercentBarGraphColumnProperties(int nutrientKey, double total)
        : CFoodlistNutrientBarGraphColumnProperties(nutrientKey), m_total(total)
    {
    }
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 300; }
    int GetAlignment() const override { return -1; }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CFoodlistNutrientPercentBarGraphColumnItemProperties(item, GetNutrientKey(), m_total);
    }

private:
    double m_total;
};

/*
 * Pairs the column classes of nutrient reports with the cell classes they create. A column that
 * needs figures borrows the report through one of three interfaces and hands the same reference to
 * each cell, which calls back for its numbers; the report must therefore outlive both. Text cells
 * and bar cells branch separately from CColumnItemProperties, the bar cells adding the interface
 * the drawer works with. The total-calories and calories-from-fat variants share their classes and
 * differ by a flag, or by a caption and the name of one row.
 */
#pragma once
// Columns of nutrient reports: one row per nutrient key, or a nutrient
// category heading (keys 60001 to 60014). The report that owns the columns
// provides the values; bar cells stay with their column for the bar drawer.

#include "reports/framework/FoodlistNutrientColumns.h"

#include <string>
#include <utility>

class CBaseFoodInterface;

// The values a nutrient report gives its columns.
class INutrientListRecommendationReport
{
public:
    virtual ~INutrientListRecommendationReport() = default;
    // The row's value on the report's basis, -1 when missing; the marks say the
    // value came from the food's own stored list, or that an item lacked it.
    virtual double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) = 0;
    // The value for the food's default measure; the flag is the stored-value mark.
    virtual double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) = 0;
    // The recommended amount; -1 when the report has none.
    virtual double GetRecommendation(int nutrientKey) = 0;
};

// A bar-graph report as its bar cells ask it.
class INutrientListBarGraphReport
{
public:
    virtual ~INutrientListBarGraphReport() = default;
    // Bars take value and recommendation from this provider and only the adequacy amount from the
    // bar report itself.
    virtual INutrientListRecommendationReport& GetValueProvider() = 0;
    // Person reports show diet adequacy; food reports never do.
    virtual bool ShowsDietAdequacy() const = 0;
    // The diet's adequacy amount of the nutrient; negative when none.
    virtual double GetDietAdequacyValue(int nutrientKey) = 0;
};

// The source-of-calories report as its percent and bar cells ask it.
class ISourceOfCaloriesReport
{
public:
    virtual ~ISourceOfCaloriesReport() = default;
    // The share in percent of total calories (keys 1, 2, 17, 111) or of
    // calories from fat (keys 17 to 21); negative when unknown.
    virtual double GetSourceOfTotalCaloriesPercent(int nutrientKey) = 0;
    // Key 17 is valid on both sides but measured against a different total, so a cell must keep to
    // the side its from-fat flag names.
    virtual double GetSourceOfCaloriesFromFatPercent(int nutrientKey) = 0;
    // The source's colour and its index.
    virtual std::pair<ReportColor, int> GetSourceOfTotalCaloriesColor(int nutrientKey) = 0;
    // Must be asked on the same side as the percentage, or a bar would carry the colour of the
    // other breakdown.
    virtual std::pair<ReportColor, int> GetSourceOfCaloriesFromFatColor(int nutrientKey) = 0;
};

// Base of the text cells: it keeps the key and supplies plain defaults, black on white and not
// flagged, which derived cells override as needed.
class CNutrientListColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CNutrientListColumnItemProperties(int nutrientKey) : m_nutrientKey(nutrientKey) {}
    int GetNutrientKey() const { return m_nutrientKey; }
    // Stays false unless a cell has a provider to ask for the stored-value mark.
    virtual bool IsFlagged() const { return false; }
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }

protected:
    // Open to derived cells because some need more than the two-way choice of RowColor; the value
    // cell, for one, adds a flagged colour.
    bool IsHeading() const;
    // The heading colours on a category row, else the given ones.
    ReportColor RowColor(ReportColor heading, ReportColor other) const
    {
        return IsHeading() ? heading : other;
    }

private:
    // A nutrient key, a category heading key, or -1 for a row without a nutrient.
    int m_nutrientKey;
};

// Kept apart from CColumnProperties, so that making cells per nutrient key is a separate duty from
// describing the column.
class INutrientListColumnProperties
{
public:
    virtual ~INutrientListColumnProperties() = default;
    // Returns a new object that the caller owns. The fill methods take it into a unique_ptr at
    // once and accept null, which leaves the record item unfilled.
    virtual IColumnItemProperties* CreateItemProperties(int nutrientKey) = 0;
};

// Joins the column's description (caption, width, alignment) with the making of its cells.
// FillRecordItem is virtual because bar columns must keep the cell that text columns throw away.
class CNutrientListColumnProperties : public CColumnProperties, public INutrientListColumnProperties
{
public:
    // The cell's text and colours; the item data is left alone.
    virtual void FillRecordItem(int nutrientKey, CXTPReportRecordItemText* recordItem, bool keepCaptions);
};

// ---------------------------------------------------------------- cells

class CNutrientListNameColumnItemProperties : public CNutrientListColumnItemProperties
{
public:
    // The option comes unchanged from the column, so all names in one column are written the same
    // way.
    CNutrientListNameColumnItemProperties(int nutrientKey, int unitOption)
        : CNutrientListColumnItemProperties(nutrientKey), m_unitOption(unitOption)
    {
    }
    std::string GetText() const override;
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;

private:
    int m_unitOption;
};

// The cells that ask the report for values.
class CNutrientListProviderColumnItemProperties : public CNutrientListColumnItemProperties
{
public:
    // Only stores the reference; the provider is first called when a text, colour or flag is asked
    // for.
    CNutrientListProviderColumnItemProperties(int nutrientKey, INutrientListRecommendationReport& provider)
        : CNutrientListColumnItemProperties(nutrientKey), m_provider(provider)
    {
    }
    // The stored-value mark of the default value.
    bool IsFlagged() const override;

protected:
    // Hands out a non-const reference from a const method because the report's getters are not
    // const, while the cells' own getters are.
    INutrientListRecommendationReport& Provider() const { return m_provider; }

private:
    INutrientListRecommendationReport& m_provider;
};

// Shows the value on the report's basis. The text is requested for category rows too, so the
// provider must be able to answer for heading keys.
class CNutrientListValueColumnItemProperties : public CNutrientListProviderColumnItemProperties
{
public:
    using CNutrientListProviderColumnItemProperties::CNutrientListProviderColumnItemProperties;
    std::string GetText() const override;
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;
};

// Shows the recommended amount. Its colours depend on the row kind alone, so a stored-value mark
// does not change them.
class CNutrientListRecommendationColumnItemProperties : public CNutrientListProviderColumnItemProperties
{
public:
    using CNutrientListProviderColumnItemProperties::CNutrientListProviderColumnItemProperties;
    std::string GetText() const override;
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;
};

// Divides the default-measure value, not the value on the report's basis, by the recommendation.
// The cell is empty when either of them is missing.
class CNutrientListPercentRecommendationColumnItemProperties
    : public CNutrientListProviderColumnItemProperties
{
public:
    using CNutrientListProviderColumnItemProperties::CNutrientListProviderColumnItemProperties;
    std::string GetText() const override;
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;
};

// Carries its own value, since the provider has no per-100g figure to give. The provider is passed
// along only for the inherited IsFlagged.
class CNutrientListPer100gColumnItemProperties : public CNutrientListProviderColumnItemProperties
{
public:
    // The column computes both figures beforehand; the constructor does no lookup.
    CNutrientListPer100gColumnItemProperties(int nutrientKey, INutrientListRecommendationReport& provider,
                                             double value, bool incomplete)
        : CNutrientListProviderColumnItemProperties(nutrientKey, provider), m_value(value),
          m_incomplete(incomplete)
    {
    }
    std::string GetText() const override;
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;

private:
    // The amount for 100 grams, -1 when missing or when the column has no food.
    double m_value;
    // Affects the text only while the preference for flagging missing values is on.
    bool m_incomplete;
};

// Derives from the plain cell because its report is not a recommendation provider. It overrides
// only the text, so its rows keep the default black on white.
class CNutrientListSourceOfCalsPercentColumnItemProperties : public CNutrientListColumnItemProperties
{
public:
    CNutrientListSourceOfCalsPercentColumnItemProperties(int nutrientKey, ISourceOfCaloriesReport& report,
                                                         bool fromFat)
        : CNutrientListColumnItemProperties(nutrientKey), m_report(report), m_fromFat(fromFat)
    {
    }
    // Empty for key -1 and for a share the report does not know.
    std::string GetText() const override;

private:
    ISourceOfCaloriesReport& m_report;
    // True reads shares of calories from fat, false shares of total calories.
    bool m_fromFat;
};
using CNutrientListSourceOfTotalCalsPercentColumnItemProperties =
    CNutrientListSourceOfCalsPercentColumnItemProperties;
using CNutrientListSourceOfCalsFromFatPercentColumnItemProperties =
    CNutrientListSourceOfCalsPercentColumnItemProperties;

// ---------------------------------------------------------------- columns

class CNutrientListNameColumnProperties : public CNutrientListColumnProperties
{
public:
    // With unit option 1 the names carry their units.
    explicit CNutrientListNameColumnProperties(int unitOption) : m_unitOption(unitOption) {}
    std::string GetCaption() const override;
    int GetWidth() const override { return 150; }
    int GetAlignment() const override { return 0; }
    // A new cell on each call, owned by the caller.
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CNutrientListNameColumnItemProperties(nutrientKey, m_unitOption);
    }

protected:
    // Lets a derived column build its own kind of name cell with the same unit option.
    int GetUnitOption() const { return m_unitOption; }

private:
    int m_unitOption;
};

// Differs from the plain name column in its caption only; the cells are the same.
class CNutrientListSourceOfTotalCalsNameColumnProperties : public CNutrientListNameColumnProperties
{
public:
    using CNutrientListNameColumnProperties::CNutrientListNameColumnProperties;
    std::string GetCaption() const override { return "Source of Total Calories"; }
};

// The fat side's names: its row of key 17 holds the fat left after the
// saturated, mono-, polyunsaturated and trans rows above it, not all the fat,
// and is named so.
class CSourceOfCalsFromFatNameColumnItemProperties : public CNutrientListNameColumnItemProperties
{
public:
    using CNutrientListNameColumnItemProperties::CNutrientListNameColumnItemProperties;
    std::string GetText() const override;
};

// Replaces the cell type as well as the caption, since the row of key 17 needs another name here
// than on the total-calories side.
class CNutrientListSourceOfCalsFromFatNameColumnProperties : public CNutrientListNameColumnProperties
{
public:
    using CNutrientListNameColumnProperties::CNutrientListNameColumnProperties;
    std::string GetCaption() const override { return "Source of Calories from Fat"; }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CSourceOfCalsFromFatNameColumnItemProperties(nutrientKey, GetUnitOption());
    }
};

// Common base of the number columns: it fixes width and alignment and holds the borrowed provider
// that their cells share.
class CNutrientListProviderColumnProperties : public CNutrientListColumnProperties
{
public:
    explicit CNutrientListProviderColumnProperties(INutrientListRecommendationReport& provider)
        : m_provider(provider)
    {
    }
    int GetWidth() const override { return 70; }
    int GetAlignment() const override { return 2; }

protected:
    INutrientListRecommendationReport& Provider() const { return m_provider; }

private:
    INutrientListRecommendationReport& m_provider;
};

class CNutrientListValueColumnProperties : public CNutrientListProviderColumnProperties
{
public:
    using CNutrientListProviderColumnProperties::CNutrientListProviderColumnProperties;
    std::string GetCaption() const override;
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CNutrientListValueColumnItemProperties(nutrientKey, Provider());
    }
};

// Changes the caption only. The figures are whatever basis the provider uses, so this column
// belongs with a report that answers per serving.
class CNutrientListPerServingColumnProperties : public CNutrientListValueColumnProperties
{
public:
    using CNutrientListValueColumnProperties::CNutrientListValueColumnProperties;
    std::string GetCaption() const override { return "Per Serving"; }
};

// Its cells read the recommendation alone, so the column does not depend on the food's values.
class CNutrientListRecommendationColumnProperties : public CNutrientListProviderColumnProperties
{
public:
    using CNutrientListProviderColumnProperties::CNutrientListProviderColumnProperties;
    std::string GetCaption() const override;
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CNutrientListRecommendationColumnItemProperties(nutrientKey, Provider());
    }
};

// Needs a provider that answers both for the recommendation and for the default-measure value, as
// the percentage is made from the two.
class CNutrientListPercentRecommendationColumnProperties : public CNutrientListProviderColumnProperties
{
public:
    using CNutrientListProviderColumnProperties::CNutrientListProviderColumnProperties;
    std::string GetCaption() const override;
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CNutrientListPercentRecommendationColumnItemProperties(nutrientKey, Provider());
    }
};

class CNutrientListPer100gColumnProperties : public CNutrientListProviderColumnProperties
{
public:
    // The food is the one the report analyses (borrowed).
    CNutrientListPer100gColumnProperties(CBaseFoodInterface* food,
                                         INutrientListRecommendationReport& provider)
        : CNutrientListProviderColumnProperties(provider), m_food(food)
    {
    }
    std::string GetCaption() const override { return "Per 100g"; }
    // Unlike its siblings it does the lookup here, while the row is filled, so a later change of
    // the food shows only after a refill.
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override;

private:
    // May be null; the cells then hold the missing value -1.
    CBaseFoodInterface* m_food;
};

// Serves both calorie breakdowns. The two derived columns only fix the flag, so a change here
// affects both.
class CNutrientListSourceOfCalsPercentColumnProperties : public CNutrientListColumnProperties
{
public:
    CNutrientListSourceOfCalsPercentColumnProperties(ISourceOfCaloriesReport& report, bool fromFat)
        : m_report(report), m_fromFat(fromFat)
    {
    }
    // No caption of its own; the captions of the calorie breakdowns are on their name columns.
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 70; }
    int GetAlignment() const override { return 2; }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CNutrientListSourceOfCalsPercentColumnItemProperties(nutrientKey, m_report, m_fromFat);
    }

private:
    ISourceOfCaloriesReport& m_report;
    bool m_fromFat;
};

// Fixes the flag to shares of total calories.
class CNutrientListSourceOfTotalCalsPercentColumnProperties
    : public CNutrientListSourceOfCalsPercentColumnProperties
{
public:
    explicit CNutrientListSourceOfTotalCalsPercentColumnProperties(ISourceOfCaloriesReport& report)
        : CNutrientListSourceOfCalsPercentColumnProperties(report, false)
    {
    }
};

// Fixes the flag to shares of calories from fat.
class CNutrientListSourceOfCalsFromFatPercentColumnProperties
    : public CNutrientListSourceOfCalsPercentColumnProperties
{
public:
    explicit CNutrientListSourceOfCalsFromFatPercentColumnProperties(ISourceOfCaloriesReport& report)
        : CNutrientListSourceOfCalsPercentColumnProperties(report, true)
    {
    }
};

// ---------------------------------------------------------------- bars

class CNutrientListBarGraphColumnItemProperties : public CColumnItemProperties,
                                                  public IBarGraphColumnItemProperties
{
public:
    // The key is held here again because bar cells do not derive from the text cells' base.
    explicit CNutrientListBarGraphColumnItemProperties(int nutrientKey) : m_nutrientKey(nutrientKey) {}
    // Empty, so that no text is set where the bar is drawn.
    std::string GetText() const override { return {}; }
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }
    // Part of the bar interface, so a bar can be matched to its nutrient without knowing the
    // cell's class.
    int GetNutrientKey() const override { return m_nutrientKey; }

private:
    int m_nutrientKey;
};

// A bar of the value against its recommendation, coloured by diet adequacy
// in person reports.
class CBarGraphReportBarGraphColumnItemProperties : public CNutrientListBarGraphColumnItemProperties
{
public:
    CBarGraphReportBarGraphColumnItemProperties(int nutrientKey, INutrientListBarGraphReport& report)
        : CNutrientListBarGraphColumnItemProperties(nutrientKey), m_report(report)
    {
    }
    double GetBarPercent() const override;
    std::pair<ReportColor, int> GetBarColor() const override;
    // True only when the report offers adequacy and the preference is 1. Both the bar's colour and
    // the adequacy percentage depend on it.
    bool ShowsAdequacy() const;
    // On the same scale as GetBarPercent, percent of the recommendation; 0 when adequacy is hidden
    // or unknown.
    double GetAdequacyPercent() const;
    ReportColor GetAdequacyMarkerColor() const { return kReportBlack; }

private:
    INutrientListBarGraphReport& m_report;
};

// Draws a source's share as a bar. Percentage and colour both come from the report, picked by the
// same flag, so they describe the same breakdown.
class CSourceOfCalsPercentBarGraphColumnItemProperties : public CNutrientListBarGraphColumnItemProperties
{
public:
    CSourceOfCalsPercentBarGraphColumnItemProperties(int nutrientKey, ISourceOfCaloriesReport& report,
                                                     bool fromFat)
        : CNutrientListBarGraphColumnItemProperties(nutrientKey), m_report(report), m_fromFat(fromFat)
    {
    }
    double GetBarPercent() const override;
    std::pair<ReportColor, int> GetBarColor() const override;

private:
    ISourceOfCaloriesReport& m_report;
    bool m_fromFat;
};
using CSourceOfTotalCalsPercentBarGraphColumnItemProperties =
    CSourceOfCalsPercentBarGraphColumnItemProperties;
using CSourceOfCalsFromFatPercentBarGraphColumnItemProperties =
    CSourceOfCalsPercentBarGraphColumnItemProperties;

// Leaves CreateItemProperties to its derived columns. What they create must also implement
// IBarGraphColumnItemProperties, otherwise FillRecordItem drops the cell and leaves the record
// item as it was.
class CNutrientListBarGraphColumnProperties : public CNutrientListColumnProperties
{
public:
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 150; }
    int GetAlignment() const override { return 2; }
    // The cell's colours and its bar as item data; the bar stays with the column.
    void FillRecordItem(int nutrientKey, CXTPReportRecordItemText* recordItem, bool keepCaptions) override;
    // Read-only access to the kept bars; new ones enter through FillRecordItem.
    const CBarGraphColumnProperties& GetBars() const { return m_bars; }

private:
    // Holds the bars that the record items point to through their item data, so the column must
    // live as long as those items are in use.
    CBarGraphColumnProperties m_bars;
};

// Its bars measure values against recommendations. They work without adequacy too and then use one
// fixed colour.
class CDietAdequacyBarGraphColumnProperties : public CNutrientListBarGraphColumnProperties
{
public:
    explicit CDietAdequacyBarGraphColumnProperties(INutrientListBarGraphReport& report) : m_report(report) {}
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CBarGraphReportBarGraphColumnItemProperties(nutrientKey, m_report);
    }

private:
    INutrientListBarGraphReport& m_report;
};

// Passes report and flag to each bar, just as the matching percent column does for its texts, so
// both read the same figures.
class CSourceOfCalsPercentBarGraphColumnProperties : public CNutrientListBarGraphColumnProperties
{
public:
    CSourceOfCalsPercentBarGraphColumnProperties(ISourceOfCaloriesReport& report, bool fromFat)
        : m_report(report), m_fromFat(fromFat)
    {
    }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CSourceOfCalsPercentBarGraphColumnItemProperties(nutrientKey, m_report, m_fromFat);
    }

private:
    ISourceOfCaloriesReport& m_report;
    bool m_fromFat;
};

// Bar counterpart of the total-calories percent column; the flag is fixed to false.
class CSourceOfTotalCalsPercentBarGraphColumnProperties : public CSourceOfCalsPercentBarGraphColumnProperties
{
public:
    explicit CSourceOfTotalCalsPercentBarGraphColumnProperties(ISourceOfCaloriesReport& report)
        : CSourceOfCalsPercentBarGraphColumnProperties(report, false)
    {
    }
};

// Bar counterpart of the calories-from-fat percent column; the flag is fixed to true.
class CSourceOfCalsFromFatPercentBarGraphColumnProperties
    : public CSourceOfCalsPercentBarGraphColumnProperties
{
public:
    explicit CSourceOfCalsFromFatPercentBarGraphColumnProperties(ISourceOfCaloriesReport& report)
        : CSourceOfCalsPercentBarGraphColumnProperties(report, true)
    {
    }
};

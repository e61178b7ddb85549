#pragma once
// The United States aggregate panel: a variety pack or several serving sizes
// side by side. The nutrient names stand once in the first column; every
// displayed label item gets a column of its own with its heading, serving
// size, servings per container, amounts and percentages.
//
// The panel is built in horizontal bands (header, serving size, servings per
// container, amount per serving, calories, daily-value heading, nutrients,
// vitamins with the footnote). Each band is one row holding the first column
// and, per item, a gap and the item's column, so that the lines of every
// column in a band line up.

#include "labelgen/us/USCompositeLabel.h"

#include <string>
#include <vector>

class CUSAggregate : public CUSCompositeLabel
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    // One inch per item beside a 2-inch name column (1.5 beside 4.4 when
    // bilingual), widened for the voluntary lines that need it and for the
    // widest value of an item's column.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;

    void WriteHeaderBand(CElement* body);
    void WriteItemHeading(CElement* column, int itemIndex);
    void WriteServingSizeBand(CElement* body);
    void WriteItemServingSize(CElement* column, int itemIndex);
    // The item's serving-size text in the label's languages and, unless the
    // item hides it, its gram weight in parentheses.
    std::string BuildItemServingSizeText(int itemIndex);
    void WriteServingsPerContainerBand(CElement* body);
    void WriteItemServingsPerContainer(CElement* column, int itemIndex);
    void WriteAmountPerServingBand(CElement* body);
    void WriteItemAmountPerServing(CElement* column);
    void WriteCaloriesBand(CElement* body);
    void WriteCalorieNames(CElement* column);
    void WriteItemCalories(CElement* column, int itemIndex);
    void WriteDailyValueBand(CElement* body);
    void WriteItemDailyValueHeading(CElement* column);
    void WriteNutrientsBand(CElement* body);
    void WriteNutrientNames(CElement* column);
    void WriteItemNutrients(CElement* column, int itemIndex);
    // The vitamins and minerals in the item columns (their names in the
    // first item's column) and the footnote in the first column.
    void WriteVitaminBand(CElement* body);
    void WriteItemVitamins(CElement* column, int itemIndex, int nameCellWidth);

    // Omit flags of WriteValueCell: leave out the amount, the %DV.
    static constexpr int kOmitAmount = 1;
    static constexpr int kOmitPercentDV = 2;

    void WriteNameRow(CElement* parent, const CLabelNutrientRow& displayed);
    void WriteValueCell(CElement* column, const CLabelNutrientRow& displayed, int itemIndex, int omitFlags);
    void WriteVitaminCell(CElement* column, const CLabelNutrientRow& displayed, int itemIndex,
                          int nameCellWidth);
    // The row's name as the first item's cell of that width shows it: broken
    // where it would run into the item's %DV.
    std::string FitVitaminName(const CLabelNutrientRow& displayed, int cellWidth);
    int GetAggregateFootnoteFlags() const;

private:
    // The width in inches an item's column asks for: its amounts with their
    // units beside their %DV, its calories and, in the first item's column,
    // the longest word of a vitamin's name beside its %DV.
    double MeasureItemColumnInches();
    // Adds a band row of the width to the body: the first column (answered)
    // and, per displayed item, a gap column and the item's column.
    CElement* AddBand(CElement* body, int width, std::vector<CElement*>& itemColumns);
    int ItemCount() const;
};

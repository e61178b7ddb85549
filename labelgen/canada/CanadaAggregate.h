#pragma once
// The Canadian aggregate panel: several products (the label's items) side by
// side. A name column lists the nutrients once and each item has a value
// column with its heading, serving texts, column headings, amounts and
// percentages. Every band of the panel is a row holding the name column and,
// per item, a margin-wide gap and the item's value column.

#include "labelgen/canada/CanadaCompositeLabel.h"

#include <map>
#include <vector>

class CCanadaAggregate : public CCanadaCompositeLabel
{
public:
    // Mode bits of WriteValueCell.
    static constexpr int kNoAmount = 1;
    static constexpr int kNoPercent = 2;
    static constexpr int kSatPlusTransPercent = 4;
    static constexpr int kAmountAndPercent = 8;

    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;

    CElement* WriteTitle(CElement* body);
    void WriteItemHeadings(CElement* body);
    void WriteServingSizeLine(CElement* body);
    void WriteServingsPerContainerLine(CElement* body);
    void WriteColumnHeadings(CElement* body);
    void WriteNutrientGrid(CElement* body);
    void WriteFootnote(CElement* body);

    void WriteItemHeading(CElement* column, int itemIndex);
    void WriteItemServingSize(CElement* column, int itemIndex);
    // The item's serving size in one or both languages (" / " only between
    // two texts) and its gram weight unless the item hides it.
    CLabelTextBuilder BuildItemServingSizeText(int itemIndex);
    void WriteItemServingsPerContainer(CElement* column, int itemIndex);
    void WriteItemColumnHeading(CElement* column);
    void WriteNameColumn(CElement* column);
    void WriteValueColumn(CElement* column, int itemIndex);
    CElement* WriteNameCell(CElement* column, const CLabelNutrientRow& row);
    CElement* WriteValueCell(CElement* column, const CLabelNutrientRow& row, int itemIndex, int mode);
    void WriteFatPairNames(CElement* column);
    void WriteFatPairValues(CElement* column, int itemIndex);

protected:
    // Adds a band to the body: the name column and the items' value columns.
    CElement* AddBand(CElement* body, int width, std::vector<CElement*>& valueColumns);
    // The shown rows of every group, kilojoules left out (they are on no
    // line of this panel).
    std::vector<CLabelNutrientRow> CollectGridRows();
    // The rules between the grid's rows: before the first vitamin or mineral
    // a 1-point rule, otherwise a separator (name column) or a hairline
    // across the column (value columns).
    void WriteGridColumn(CElement* column, int itemIndex, bool names);

private:
    // The height of each name cell of the grid by nutrient key, which the
    // items' cells of its row take.
    std::map<int, int> m_nameCellHeights;
};

class CCanadaAggregateMultiProduct : public CCanadaAggregate
{
public:
    void WriteBody(CElement* body) override;
};

// The same panel without the serving-size and servings-per-container lines.
class CCanadaAggregateMultiAmount : public CCanadaAggregate
{
public:
    void WriteBody(CElement* body) override;
};

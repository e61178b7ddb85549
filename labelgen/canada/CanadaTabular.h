#pragma once
// The tabular (landscape) Canadian panel, full and simplified: on the left
// the title, serving texts and calorie lines; to their right two value
// columns (full) or one (simplified) with the nutrient lines and then the
// vitamins and minerals. The full form splits the nutrient lines at a
// top-level nutrient near the middle and deals the vitamins and minerals
// alternately to its two columns; the simplified form keeps everything in
// one column and ends with the not-a-significant-source sentences.

#include "labelgen/canada/CanadaCompositeLabel.h"

#include <vector>

class CCanadaTabular : public CCanadaCompositeLabel
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    int GetValueColumnCount() const override = 0;

    // Fills the list with the shown nutrient rows (kilojoules left out) and
    // sets the split index.
    virtual void CollectNutrientRows(std::vector<CLabelNutrientRow>& rows);
    // Fills the two vitamin and mineral lists.
    virtual void DealVitaminMineralRows();

    // The number of rows of the first value column for rows of these indent
    // levels: all of them below 7 rows; otherwise the first top-level row
    // found searching alternately below and above the middle, or all of them
    // when the search runs off the end.
    static int FindSplitIndex(const std::vector<int>& indentLevels);
    // Alternating: one row to each list in turn; else all to list 0.
    void SplitVitaminMineralRows(bool alternate);

    CElement* WriteCalorieRows(gdi::CDC& dc, CElement* column);
    // The nutrient lines of value column 0 or 1, the shorter column padded
    // so that both end level; null for an empty range.
    CElement* WriteNutrientColumn(CElement* column, int index);
    // layout 0 one per line, 1 in half-width pairs.
    void WriteVitaminMineralColumn(CElement* column, int layout, int index);
    CElement* WriteColumnHeading(CElement* column);
    CElement* WriteDailyValueLegend(CElement* column);
    void WriteValueColumn(CElement* column, int index);
    void WriteLeftColumn(CElement* column);

    const std::vector<CLabelNutrientRow>& GetNutrientRowList() const { return m_nutrientRows; }
    const std::vector<CLabelNutrientRow>& GetVitaminMineralList(int index) const
    {
        return m_vitaminMineralRows[index == 0 ? 0 : 1];
    }
    int GetSplitIndex() const { return m_splitIndex; }

protected:
    // The build shared by both forms; the simplified one also refreshes the
    // label's insignificant nutrients.
    void GeneratePanel(gdi::CDC& dc, const CPrinterPageMetrics& metrics, bool simplified);

    std::vector<CLabelNutrientRow> m_nutrientRows;
    std::vector<CLabelNutrientRow> m_vitaminMineralRows[2];
    int m_splitIndex = 0;
};

class CCanadaTabularFull : public CCanadaTabular
{
public:
    void WriteBody(CElement* body) override;
    int GetValueColumnCount() const override { return 2; }
};

class CCanadaTabularSimplified : public CCanadaTabular
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteBody(CElement* body) override;
    int GetValueColumnCount() const override { return 1; }
    // Every row in the one value column.
    void CollectNutrientRows(std::vector<CLabelNutrientRow>& rows) override;
    void DealVitaminMineralRows() override;

    void WriteValueColumn(CElement* column);
    CElement* WriteColumnHeadings(gdi::CDC& dc, CElement* column);
    void WriteVitaminMineralRows(CElement* column);
    void WriteStatement(CElement* column, int language);
};

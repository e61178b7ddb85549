#pragma once
// The Canadian dual panel: one food in two states side by side, the second
// as prepared. Names and the first item's amounts run down the left; each
// item column carries its percentages (and, on the calorie lines, its
// amounts). An asterisk footnote names the first item and a dagger footnote
// lists what the second item adds.

#include "labelgen/canada/CanadaCompositeLabel.h"

class CCanadaDual : public CCanadaCompositeLabel
{
public:
    ~CCanadaDual() override;
};

class CCanadaDualPrepared : public CCanadaDual
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;

    int GetBodyWidth() const;
    int GetNameColumnWidth() const;
    // Zero for a label without display items.
    int GetItemColumnWidth() const;

    CElement* WriteTitle(CElement* body);
    void WriteColumnHeadings(CElement* body, int language);
    void WriteCalorieRows(gdi::CDC& dc, CElement* body);
    CElement* WriteCalorieRow(CElement* body, int nutrientKey);
    void WriteNutrientRows(CElement* body);
    // Answers the last element written, null without vitamin or mineral rows.
    CElement* WriteVitaminMineralRows(CElement* body);
    CElement* WriteAmountInFootnote(CElement* body);
    CElement* WriteAddsFootnote(CElement* body);

    CElement* WriteNameLine(CElement* body, const CLabelNutrientRow& row, bool withAmount);
    void WritePercentCells(CElement* line, const CLabelNutrientRow& row, bool bold,
                           const CElementPoint& nudge);
    CElement* WriteNutrientRow(CElement* body, const CLabelNutrientRow& row, bool bold);
    void WriteFatPairRows(CElement* body);

    // The item's heading and what it adds over the first item, in the
    // language; empty with option 515, without the item or when nothing is
    // added.
    std::string BuildAddsText(int language, int itemIndex);

private:
    // At most two items.
    int ItemCount() const;
    // Placement of item i's cell: the last item at the right edge, each
    // earlier one left of the cell placed before it.
    int CellCode(int itemIndex, bool bottomAligned) const;
    int CellWidth(int itemIndex) const;
    // The widest percentage of a later item's column, with its sign and a
    // blank before it; set as the panel is generated.
    void MeasureWidestPercentage(gdi::CDC& dc);
    // The width in inches the facts ask for: every line's name, first
    // amount and percentages apart.
    double MeasureFactsInches();

    int m_widestPercentage = 0;
};

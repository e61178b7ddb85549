#pragma once
// The United States dual panel: a food as packaged and as prepared. The first
// two label items give two percentage columns, the nutrient lines show the
// first item's amount, and a footnote tells what the second item adds.

#include "labelgen/us/USCompositeLabel.h"

class CUSDual : public CUSCompositeLabel
{
public:
    ~CUSDual() override;
};

class CUSDualPrepared : public CUSDual
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;

    int GetNameColumnWidth() const;
    // Zero for a label without display items.
    int GetItemColumnWidth() const;
    void WriteColumnHeadings(CElement* body, int language);
    void WriteDualCalories(CElement* body);
    void WriteDualCalorieLine(CElement* body, int nutrientKey);
    void WriteDualNutrients(CElement* body);
    void WriteDualNutrientRow(CElement* body, const CLabelNutrientRow& row, bool bold);
    CElement* WriteDualNameLine(CElement* body, const CLabelNutrientRow& row, bool withAmount);
    void WriteDualPercentColumns(CElement* row, const CLabelNutrientRow& displayed, bool bold,
                                 const CElementPoint& nudge);
    // Answers the last element written, null without vitamin rows.
    CElement* WriteDualVitamins(CElement* body);
    // "*", the amount-in text and the first item's heading, then what the
    // second item adds; the secondary language on a line of its own.
    std::string BuildAmountInFootnoteText();
    void WriteAmountInFootnote(CElement* body);
    int GetDualFootnoteFlags() const;

private:
    int ItemCount() const;
    // Item i's %DV box: the item's column, widened to the left for its
    // widest percentage; item 0's as wide as its text.
    int CellWidth(int itemIndex) const;
    // The widest percentage of a later item's column (with its sign and a
    // blank before it) in layout units of the generation's context, or in
    // inches of the size's.
    int MeasureWidestPercentage(gdi::CDC& dc);
    // The width in inches the facts ask for: every line's name, first
    // amount and percentages apart.
    double MeasureFactsInches();

    int m_widestPercentage = 0;
};

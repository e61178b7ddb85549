#pragma once
// The standard (vertical) Canadian panel, full and simplified: title,
// serving texts, the calories block with its kilojoules, the nutrient lines
// with the saturated/trans pair, the vitamins and minerals and, in the full
// form, the footnote in each language; the simplified form sets the
// insignificant nutrients aside and ends with the not-a-significant-source
// sentence in each language instead.

#include "labelgen/canada/CanadaCompositeLabel.h"

class CCanadaStandard : public CCanadaCompositeLabel
{
public:
    ~CCanadaStandard() override;

    CElement* WriteTitle(CElement* parent);
    // The amount and %DV headings side by side, one line per language.
    CElement* WriteAmountAndDailyValueHeading(gdi::CDC& dc, CElement* parent, bool withSymbol, int width);
    CElement* WriteBilingualCalorieRows(gdi::CDC& dc, CElement* parent);
    // At most one row of the calorie group is displayed.
    bool HasSingleCalorieRow();
    // The nutrient lines; the kilojoule row is never among them (it is on
    // the calories line). Answers the last element written.
    CElement* WriteNutrientRows(CElement* parent);
    CElement* WriteCaloriesFromSatPlusTransRow(gdi::CDC& dc, CElement* parent, int width,
                                               const CPrinterPageMetrics& metrics);

protected:
    // The panel's columns: a margin, the body of the width and a margin.
    void GenerateColumns(gdi::CDC& dc, const CPrinterPageMetrics& metrics, bool simplified);
    // Title, serving texts and the calories block down to the nutrient
    // lines, vitamins and minerals; answers whether a vitamin or mineral line
    // was written.
    bool WriteFacts(CElement* body, bool simplified);
};

class CCanadaStandardFull : public CCanadaStandard
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;
    // Printed with its daily-value table when the standard footnote is shown.
    int GetFootnoteFlags() const;
};

class CCanadaStandardSimplified : public CCanadaStandard
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;
};

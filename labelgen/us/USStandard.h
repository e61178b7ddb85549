#pragma once
// The United States standard (vertical) nutrition-facts panels for adults,
// full and simplified.

#include "labelgen/us/USCompositeLabel.h"

class CUSStandard : public CUSCompositeLabel
{
public:
    // The calories-from-fat line, when the label displays it.
    CElement* WriteCaloriesFromNutrient1005(CElement* parent);
    // The panel from the title down to the footnote with the given footnote
    // flags; the full and the simplified panels differ only in those.
    void WriteStandardBody(CElement* body, int footnoteFlags);
};

class CUSStandardAdultFull : public CUSStandard
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    // 2.0 inches, 3.5 bilingual; with the standard footnote beside the facts
    // 4.0 or 6.8 inches, the facts keeping their width.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;
    // The footnote area only (option 3019); else the full footnote when the
    // standard footnote is shown, the short one otherwise.
    int GetFootnoteFlags() const;
};

class CUSStandardAdultSimplified : public CUSStandard
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    // 2.0 inches, 3.0 bilingual.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;
};

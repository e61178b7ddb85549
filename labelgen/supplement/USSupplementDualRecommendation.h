#pragma once
// The supplement-facts panel of label type 8: two "% Daily Value" columns,
// each computed against the daily values of the audience its enumeration
// option chooses (1020 left, 1021 right: 0 adults and children 4 or more
// years, 1 infants, 2 children under 4 years).

#include "labelgen/supplement/USSupplement.h"

class CUSSupplementDualRecommendation : public CUSSupplement
{
public:
    double GetFirstColumnShare() const override { return 0.4; }
    double GetDefaultPanelWidth() const override { return 3.75; }
    double GetBilingualPanelWidth() const override { return 4.0; }
    int GetPercentDVColumnCount() const override { return 2; }
    void WriteBody(CElement* body) override;
    // The two audiences' headings side by side.
    void WritePercentDVHeading(CElement* row, int language, int cellWidth) override;
    // The right cell, then the left one, each against its audience.
    void WritePercentDVCell(CElement* row, const CSupplementElement& element, int itemIndex,
                            bool inOtherSection) override;

    // The nutrient-row table of an audience value: 1 infants (2), 2 children
    // 1 to 4 years (1), any other adults (0).
    static int TableTypeForAudience(int audience);

private:
    void SetTableType(int tableType);
    int GetTableType() const;
};

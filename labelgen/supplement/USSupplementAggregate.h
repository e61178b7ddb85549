#pragma once
// The supplement-facts panel of label type 9: one name column and, side by
// side, a group of amount and %DV cells for every displayed label item, each
// headed by its item's heading. Option 3034 draws the bars as a grid broken
// at the gaps between the groups; option 3035 puts bars under the headings.
// A label without items shows the name column alone.

#include "labelgen/supplement/USSupplement.h"

class CUSSupplementAggregate : public CUSSupplement
{
public:
    double GetFirstColumnShare() const override { return 0.4; }
    double GetDefaultPanelWidth() const override { return 3.5; }
    double GetBilingualPanelWidth() const override { return 4.0; }
    // The format's width, widened so that every item's group holds its widest
    // amount and %DV apart; the name column keeps its width.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;
    // Amounts appear in their column only (option 3009).
    void AppendAmountToName(std::string&, const CSupplementElement&, const CLabelNutrientRow&, int) override
    {
    }
    bool MarksAmountsWithoutDV() const override { return false; }
    void WriteElementDetails(CElement* parent, CElement* row, const CSupplementElement& element,
                             bool inOtherSection, bool separator, bool afterHeavyBar) override;
    void WriteValueColumn(CElement* column, const CSupplementElement& element, int itemIndex,
                          bool inOtherSection) override;
    void AddHeavyRule(CElement* parent) override;
    CElement* AddElementRow(CElement* parent, int indentLevel, bool separator, bool afterHeavyBar,
                            CElement*& nameColumn) override;
    void AddClosingRule(CElement* parent) override;

    // A bar under the name column and under every item group, broken at the
    // gaps.
    void AddGridBar(CElement* parent, double thickness);

private:
    bool IsGrid() const;
    int GetItemCount() const;
    void WriteItemHeadings(CElement* body);
    void WriteAggregateColumnHeadings(CElement* body);
    void WriteAggregateBlendIngredients(CElement* parent, const CSupplementBlend& blend);
};

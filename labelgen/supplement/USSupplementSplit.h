#pragma once
// The supplement-facts panel of label type 10 with other than exactly one
// element: the element list laid out in two halves side by side, blend
// ingredients as rows of their own so that a blend may continue in the
// other half.

#include "labelgen/supplement/USSupplement.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"

class CUSSupplementSplit : public CUSSupplement
{
public:
    // The whole inner width while the full-width flag is set, else the width
    // of one half.
    int GetInnerWidth() const override;
    double GetFirstColumnShare() const override { return 0.6; }
    double GetDefaultPanelWidth() const override { return 5.25; }
    double GetBilingualPanelWidth() const override { return 5.75; }
    void WriteBody(CElement* body) override;
    // Of the current half.
    int GetElementCount() const override;
    const CSupplementElement* GetElementAt(int index) const override;
    // The ingredients are rows of the working list.
    void WriteBlendIngredients(CElement*, const CSupplementBlend&) override {}
    // The left half ends with a separator when the list runs on into the
    // right half with the same kind of row.
    void AddClosingRule(CElement* parent) override;
    void WriteElementRows(CElement* parent) override;

    // The valid, listed elements with the ingredients of each blend after it.
    void BuildWorkingList();
    // How many elements of the working list the left half takes.
    int GetFirstHalfCount() const;
    const CSupplementNutrientArray& GetWorkingList() const { return m_working; }

private:
    // The lines the title takes at the width.
    int TitleLineCount(int width) const;

    bool m_fullWidth = true;
    CSupplementNutrientArray m_working;
    int m_half = -1;
};

#pragma once
// The United States tabular panels: the wide, low panel cut into columns side
// by side. On the left the title, serving size, servings and calories; in the
// middle the nutrient lines, in two columns when the format has two value
// columns, each followed by its share of the vitamin and mineral lines; on
// the far right the full footnote when the label shows it.

#include "labelgen/us/USCompositeLabel.h"

#include <vector>

class CUSTabular : public CUSCompositeLabel
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;

    // Whether "Calories from Fat" (1004) and "Calories from Saturated Fat"
    // (1005) are written in the left column.
    virtual bool ShowsCalorieSubRows() const;
    // Fills the rows with the label's shown nutrient rows and sets the split
    // index.
    virtual void SplitNutrientRows(std::vector<CLabelNutrientRow>& rows);
    // Fills the two vitamin and mineral lists.
    virtual void DistributeVitaminMineralRows();
    // As the user's option to hide the lines between them says.
    bool RulesBetweenVitaminMineralLines() const override;

    // The index of the first row of the second column among rows of these
    // indent levels: a top-level row near the middle, the later candidate
    // winning a tie, so that a nutrient and its sub-nutrients stay in one
    // column. The number of rows means no second column; fewer than two rows
    // never split.
    static int FindSplitIndex(const std::vector<int>& indentLevels, int valueColumnCount);
    // Which of the two lists the k-th vitamin or mineral goes to when split in
    // pairs: rows 0 and 1 to list 0, 2 and 3 to list 1, 4 and 5 to list 0...
    static int PairListIndex(int k) { return (k / 2) % 2; }

    void FillVitaminMineralLists(bool splitInPairs);
    CElement* WriteCalorieRows(gdi::CDC& dc, CElement* parent);
    CElement* WriteColumnHeading(CElement* column, bool withDailyValue);
    CElement* WriteNutrientColumn(CElement* column, int index);
    CElement* WriteNutrientColumnBlock(CElement* column, int index, bool childStyle);
    // Pads the shorter nutrient column to the height of the other (40 more
    // when column 1 is the shorter).
    void EqualizeColumns(CElement* column0, CElement* column1);

    const std::vector<CLabelNutrientRow>& GetNutrientRowList() const { return m_nutrientRows; }
    const std::vector<CLabelNutrientRow>& GetVitaminMineralList(int index) const
    {
        return m_vitaminMineralRows[index == 0 ? 0 : 1];
    }
    int GetSplitIndex() const { return m_splitIndex; }
    int GetColumnHeight(int index) const { return m_columnHeights[index == 0 ? 0 : 1]; }

protected:
    // The left column's content shared by the formats: spacer, title, serving
    // size, servings per container and calorie lines.
    void WriteLeftColumn(CElement* left);
    // Adds to the body the main row with the left, gap and right columns and
    // the right row; answers the main row.
    CElement* AddMainRow(CElement* body, CElement*& left, CElement*& right, CElement*& rightRow);

    std::vector<CLabelNutrientRow> m_nutrientRows;
    std::vector<CLabelNutrientRow> m_vitaminMineralRows[2];
    int m_splitIndex = 0;
    int m_columnHeights[2] = {0, 0};
};

class CUSTabularAdult : public CUSTabular
{
public:
    // The vitamin and mineral lines of list 0 or 1; answers the last element
    // written (null for an empty list).
    CElement* WriteVitaminMineralColumn(CElement* column, int index);
};

class CUSTabularAdultFull : public CUSTabularAdult
{
public:
    void WriteBody(CElement* body) override;
    int GetValueColumnCount() const override { return 2; }
};

class CUSTabularAdultSimplified : public CUSTabularAdult
{
public:
    void WriteBody(CElement* body) override;
    int GetValueColumnCount() const override { return 1; }
    void DistributeVitaminMineralRows() override;
};

// The children's tabular panels: no calorie sub-rows, nutrient lines without
// percentages, and protein, vitamins and minerals flowed into one
// percentage line under the columns.
class CUSTabularChild : public CUSTabular
{
public:
    void WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed, int width,
                           const std::string& amountText, const std::string& percentDVText) override;
    // False for the children's label types 2 to 4.
    bool ShowsCalorieSubRows() const override;
};

class CUSTabularChildFull : public CUSTabularChild
{
public:
    void WriteBody(CElement* body) override;
    int GetValueColumnCount() const override { return 2; }

    // Appends the element to the flowing line, after the separator "     •     "
    // when asked and the line is not empty, starting a new line when it does
    // not fit; answers the current line.
    CElement* FlowIntoLine(CElement* parent, CElement* line, std::unique_ptr<CElement> element,
                           int placementCode, bool withSeparator, int& usedWidth);
    bool DoesNotFit(CElement* line, CElement* element, int usedWidth);
    CElement* WriteProteinVitaminItems(CElement* parent, CElement* line, int language, int& usedWidth);
    CElement* WriteFlowItem(CElement* parent, CElement* line, const CLabelNutrientRow& row, int language,
                            int& usedWidth);
    bool FillFlowItem(CElement* container, const CLabelNutrientRow& row, int language);
};

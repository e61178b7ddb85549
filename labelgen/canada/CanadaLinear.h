#pragma once
// The linear Canadian panel, full and simplified: the panel of one language
// is a flow of short pieces (the bold title, the serving texts, the calories,
// then every nutrient with its amount and percentage, separated by commas
// and ended by a full stop) that wraps onto new lines; a bilingual label gets
// one such block per language. The simplified form sets the insignificant
// nutrients aside, puts the %DV legend on the first line and ends each block
// with the not-a-significant-source sentence.

#include "labelgen/canada/CanadaCompositeLabel.h"

class CCanadaLinear : public CCanadaCompositeLabel
{
public:
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;

    // Appends the piece at the code; a piece that does not fit starts a new
    // line (a line that holds nothing yet is kept), and a blank separates it
    // from the piece before it on the same line only. Answers the current
    // line.
    CElement* AppendToLine(CElement* column, CElement* line, std::unique_ptr<CElement> piece,
                           int placementCode, int& used);
    bool NeedsNewLine(CElement* line, CElement* piece, int taken);

    CElement* AppendTitle(CElement* column, CElement* line, int language, int& used);
    CElement* AppendServingSize(CElement* column, CElement* line, int language, int& used);
    CElement* AppendServingsPerContainer(CElement* column, CElement* line, int language, int& used);
    CElement* AppendCalories(CElement* column, CElement* line, int language, int& used);
    CElement* AppendNutrientEntries(CElement* column, CElement* line, int language, int& used);
    CElement* AppendDailyValueLegend(CElement* column, CElement* line, int language, int& used);
    CElement* AppendNutrientEntry(CElement* column, CElement* line, const CLabelNutrientRow& row,
                                  int language, int& used, const std::string& trailing);
    void FillNutrientEntry(CElement* entry, const CLabelNutrientRow& row, int language,
                           const std::string& trailing);
    // The text of an entry after the nutrient's name.
    std::string BuildNutrientEntryText(const CLabelNutrientRow& row, const std::string& trailing);

protected:
    // The width of a flow line.
    int GetLineWidth() const { return GetFirstColumnWidthLessHalfMargin(); }
    void GeneratePanel(gdi::CDC& dc, const CPrinterPageMetrics& metrics, bool simplified);
    // The block of the primary language, and of the secondary one after an
    // empty row when bilingual.
    void WriteBlocks(CElement* body);
    virtual void WriteLanguageBlock(CElement* parent, int language) = 0;
    // The block's column and its first line; answers the column.
    CElement* BeginBlock(CElement* parent, CElement*& line);
    // Title, serving size, servings per container and calories.
    CElement* AppendHeader(CElement* column, CElement* line, int language, int& used);
};

class CCanadaLinearFull : public CCanadaLinear
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteBody(CElement* body) override;
    void WriteLanguageBlock(CElement* parent, int language) override;
};

class CCanadaLinearSimplified : public CCanadaLinear
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteBody(CElement* body) override;
    void WriteLanguageBlock(CElement* parent, int language) override;
};

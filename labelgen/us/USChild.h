#pragma once
// The United States panels for foods meant for young children: nutrients
// without a children's daily value show their amount and no percentage,
// protein and the vitamins and minerals are listed together in the
// percentage part, and there is no calorie-diet footnote.

#include "labelgen/us/USLinear.h"
#include "labelgen/us/USStandard.h"

class CUSLinearChild : public CUSLinear
{
public:
    // False for total carbohydrate, dietary fiber, total fat, saturated fat,
    // cholesterol, potassium and sodium.
    bool ShowsPercentDailyValue(int nutrientKey) const override;
};

class CUSLinearChildFull : public CUSLinearChild
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteBody(CElement* body) override;
    // The linear panel of one language without its calorie-diet sentence.
    void WriteLanguagePanel(CElement* body, int language);
};

class CUSStandardChild : public CUSStandard
{
public:
    // The amount at the right end of the line, the name before it broken
    // where they would meet; no percentage.
    void WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed, int width,
                           const std::string& amountText, const std::string& percentDVText) override;
    // Protein first, then the vitamins and minerals.
    CElement* WriteVitaminMineralRows(gdi::CDC& dc, CElement* parent, const std::string* symbol,
                                      const CPrinterPageMetrics& metrics, CElement* currentRow) override;

protected:
    // Calories, and without infant rules the calorie sub-rows.
    void WriteChildCalories(CElement* body);
};

class CUSStandardChildFull : public CUSStandardChild
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    void WriteBody(CElement* body) override;
};

// The combined children's panel: the percentages of infants and of children
// 1 to 4 side by side.
class CUSStandardChildCombined : public CUSStandardChild
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    // The base values and a first-column ratio of 0.33.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;

    int GetNameColumnWidth() const;
    int GetAgeColumnWidth() const;
    void WriteAgeGroupHeading(CElement* parent, int language);
    // Answers the row of the last line written, null when none.
    CElement* WriteAgeGroupRows(CElement* parent);
    void WriteAgeGroupValues(CElement* row, const CLabelNutrientRow& displayed, bool bold,
                             const CElementPoint& nudge);
};

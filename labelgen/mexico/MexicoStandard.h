#pragma once
// The Mexican nutrition panel ("Información Nutrimental"): energy in
// kilojoules and kilocalories, protein, the fats with their sub-rows, the
// carbohydrates with sugars, sugar alcohols and starch, dietary fiber and
// sodium as amounts without percentages; then, when any is significant, the
// vitamins and minerals with their percentages and the line naming the
// recommended intakes they refer to. A bilingual label joins both names of
// every line with " / ".

#include "labelgen/mexico/MexicoCompositeLabel.h"

#include <string>
#include <vector>

// The standard (vertical) Mexican panels.
class CMexicoStandard : public CMexicoCompositeLabel
{
};

// The Mexican panel; every Mexican standard adult label gets it, whatever its
// element type and style format.
class CMexicoStandardAdultFull : public CMexicoStandard
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    // The base ratios; 3.5 inches wide when bilingual, else 2.2.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;

    // The sub-row prefix of the language ("de la cual", "from which"; empty
    // for other languages); false, and nothing written, when the flag is set.
    static bool GetSubRowPrefix(bool flag, int language, std::string& text);

    // "Contenido Energético" with "<kJ> kJ (<kcal> kcal)" at the right end;
    // nothing without a displayed energy row.
    CElement* WriteEnergyLine(gdi::CDC& dc, CElement* parent, int size);
    // The nutrient's name (after the primary language's sub-row prefix when
    // asked) and amount with its unit, under a hairline; nothing unless the
    // nutrient is mandatory or voluntary on the label.
    CElement* WriteMexicanRow(gdi::CDC& dc, CElement* parent, int nutrientKey, int size, bool withPrefix);
    // Total fat, then either the fat group (when a monounsaturated,
    // polyunsaturated or trans fat or the cholesterol is voluntary) or the
    // saturated fat with the sub-row prefix.
    void WriteFatBlock(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics, int width);
    CElement* WriteFatLine(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                           const std::string& prefix, const CPrinterPageMetrics& metrics, int width);
    // A heading of the prefix and ":" followed by every shown row from
    // saturated fat to cholesterol.
    void WriteFatGroup(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics, int width);
    CElement* WriteSaturatedFatLine(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                                    int width);

    bool HasSignificantVitaminMineral();
    // Every significant vitamin and mineral on a line of its own, a hairline
    // between consecutive lines; answers the last line.
    CElement* WriteMexicanVitaminMinerals(gdi::CDC& dc, CElement* parent);
    // The recommended-intake line of the primary language and, when
    // bilingual, of the secondary; nothing for options of another country.
    void WriteIntakeDescription(CElement* parent, int size);

private:
    // Walks the shown rows from the start of the label's rows, the first with
    // the first flag, the rest with the second; answers the rows whose
    // nutrient lies in [low, high].
    std::vector<CLabelNutrientRow> CollectShownRows(int firstFlag, int restFlag, int low, int high);
};

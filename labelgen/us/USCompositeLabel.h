#pragma once
// The base of every United States generator: the paired vitamin and mineral
// lines, the protein line of a low-quality protein, the calories-per-gram
// footnote, the servings-per-container line and the footnote area with its
// %DV reference table.

#include "labelgen/core/CompositeLabel.h"

class CUSCompositeLabel : public CCompositeLabel
{
public:
    // Footnote flags: the panel has a footnote area; the short footnote (the
    // calorie-diet sentence only); the full footnote (sentence, %DV table and
    // calories per gram).
    static constexpr int kFootnoteArea = 1;
    static constexpr int kShortFootnote = 2;
    static constexpr int kFullFootnote = 4;

    CElement* WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int language) override;
    void WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed, int width,
                           const std::string& amountText, const std::string& percentDVText) override;
    CElement* WriteNutrientLine(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                                CElement* currentRow, int& pairCounter, const std::string* symbol,
                                const CPrinterPageMetrics& metrics) override;
    // Whether a rule separates the lines of paired vitamins and minerals.
    virtual bool RulesBetweenVitaminMineralLines() const;
    std::unique_ptr<CElement> WriteFootnoteBlock(gdi::CDC& dc, int width, const std::string& symbol,
                                                 int footnoteFlags, bool useAbbreviations, int orientation,
                                                 const CPrinterPageMetrics& metrics,
                                                 bool ruleBetweenLanguages) override;
    bool UseAbbreviations() const override;
    bool UsesAbbreviatedFootnote() const override;

    std::string BuildServingSizeText(int language, int itemIndex);
    // The title (stretched and sized as the options say), the serving-size
    // line and, unless hidden, the servings-per-container line.
    void WriteTitleAndServingLines(CElement* body, int width);

    void WriteFootnote(CElement* parent, int footnoteFlags, const std::string& symbol, bool ruleBefore);
    void WriteFootnoteArea(CElement* parent, int footnoteFlags, const std::string& symbol, bool ruleBefore);
    bool WriteInsignificantNotes(CElement* parent, bool ruleBefore);
    void WriteFootnoteTexts(gdi::CDC& dc, CElement* column, const std::string& symbol, int footnoteFlags,
                            bool useAbbreviations, const CPrinterPageMetrics& metrics);
    void WriteDailyValueTable(gdi::CDC& dc, CElement* column, const CPrinterPageMetrics& metrics);
};

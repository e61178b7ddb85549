#pragma once
// The base of every Canadian generator. A Canadian panel differs from a
// United States one in a few places that every format shares: the percent
// sign stands after a blank (" %"), the calories figure carries the energy
// in kilojoules in parentheses, vitamins and minerals stand two to a line
// with two half-width hairlines between full pairs, saturated and trans fat
// share one percentage printed once between their two lines, and the
// footnote is printed once per label language, each with its own daily-value
// table and calories-per-gram lines.

#include "labelgen/core/CompositeLabel.h"

#include <string>
#include <vector>

// One line of the daily-value table of the Canadian footnote. Positions are
// percentages of the footnote width: the name's is its indent, the others'
// where their column starts at the least (further right when the column
// before it is wider than its share).
struct SCanadaDailyValueLine
{
    int nutrientKey; // -1 ends the table
    int namePosition;
    int qualifierPosition;
    int firstValuePosition;
    int secondValuePosition;
    const char* englishName;
    const char* englishQualifier;
    const char* frenchName;
    const char* frenchQualifier;
    const char* valueAt2000; // at 2,000 Calories
    const char* valueAt2500; // at 2,500 Calories
};

extern const SCanadaDailyValueLine CanadaDailyValueFootnoteTable[];

class CCanadaCompositeLabel : public CCompositeLabel
{
public:
    // Footnote flags: printed at all; handed on to the basis sentence; the
    // daily-value table.
    static constexpr int kFootnotePrinted = 1;
    static constexpr int kFootnoteChoice = 2;
    static constexpr int kFootnoteTable = 4;

    ~CCanadaCompositeLabel() override;

    CElement* WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int language) override;
    std::string GetPercentSign() const override;
    // The calories amount followed, when the label shows kilojoules, by the
    // kilojoule amount and unit in parentheses.
    std::string JoinAmountAndUnit(const std::string& text) const override;
    // Two half-width hairlines between two full vitamin and mineral pairs.
    CElement* AddRowSeparator(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                              int indentLevel) override;
    // One vitamin or mineral into the current pair line: currentRow is the
    // pair's right cell (null before the first pair), pairCounter the number
    // of halves taken. Answers the right cell the next call is to fill.
    CElement* WriteNutrientLine(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                                CElement* currentRow, int& pairCounter, const std::string* symbol,
                                const CPrinterPageMetrics& metrics) override;
    // One footnote per label language, a hairline between them when asked.
    std::unique_ptr<CElement> WriteFootnoteBlock(gdi::CDC& dc, int width, const std::string& symbol,
                                                 int footnoteFlags, bool useAbbreviations, int orientation,
                                                 const CPrinterPageMetrics& metrics,
                                                 bool ruleBetweenLanguages) override;

    // ---- shared by the Canadian formats ----

    // Places the footnote below the body or beside the panel.
    void WriteFootnote(CElement* parent, int footnoteFlags, const std::string& symbol, bool ruleBefore);
    // The footnote of one language; answers its last element.
    CElement* WriteLanguageFootnote(gdi::CDC& dc, CElement* column, const std::string& symbol,
                                    int footnoteFlags, bool useAbbreviations, int language,
                                    const CPrinterPageMetrics& metrics);
    // The daily-value table of one language: English names for language 1,
    // the French ones otherwise; in French the thousands read "2 000".
    CElement* WriteDailyValueTable(gdi::CDC& dc, CElement* parent, int language,
                                   const CPrinterPageMetrics& metrics);
    // The table's value text in the language.
    static std::string DailyValueText(const char* value, int language);

    std::string BuildServingSizeText(int language, int itemIndex);
    // The number before or after the words, as option 4001 says.
    std::string BuildServingsPerContainerText(int language, int itemIndex);
    CLabelTextBuilder BuildBilingualServingsPerContainerText(int itemIndex);
    CElement* WriteServingsPerContainer(CElement* parent, int width, int itemIndex, int size, int weight);
    // "+ " and the trans-fat row's display name.
    std::string GetTransFatName() const;
    // The saturated-fat (18) or trans-fat (21) line; the trans line carries
    // the one saturated-plus-trans percentage, raised half a line so that it
    // stands between the two lines. Nothing when the label has no such row.
    CElement* WriteFatPairRow(CElement* parent, int nutrientKey);
    // An empty row of no height, so that the next line starts below without
    // a separator.
    CElement* AddLineBreak(CElement* parent);
    // A row of the width with the panel heading in 13-point black, broken to
    // the width. Kept apart from the United States title: no title-size or
    // stretch option applies to a Canadian heading.
    CElement* WriteNutritionFactsHeading(CElement* parent, int width);

protected:
    static constexpr int kSaturatedFat = 18;
    static constexpr int kTransFat = 21;
    static constexpr int kKilojoules = 129;

    // The shown nutrient rows less the kilojoules: they stand on the
    // calories line, so they take no line and no separator of their own.
    std::vector<CLabelNutrientRow> CollectShownRowsWithoutKilojoules();
};

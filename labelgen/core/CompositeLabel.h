#pragma once
// The generator base that builds a whole panel: the build sequence
// (Generate), the panel size a format asks for, the horizontal measures every
// format shares (margin, inner, area, column and wrap widths) and the
// headings, calorie lines, paragraphs and footnote area of the formats.
//
// When the label lets the program calculate its size, the generation works
// with the width and ratios its format asks for (ComputeLabelSize) without
// writing them into the label's options: drawing never changes what is
// stored. The panel object sizes its root from GetComputedSize.

#include "labelgen/core/Generator.h"

#include <memory>
#include <string>
#include <vector>

class CSupplementElement;

class CCompositeLabel : public CGenerator
{
public:
    // What a format asks for: the panel width in inches and the wrap,
    // first-column and nutrition-facts-area ratios.
    struct SizeRatios
    {
        double widthInches = 2.0;
        double wrapRatio = 1.0;
        double firstColumnRatio = 1.0;
        double areaRatio = 1.0;
    };

    CCompositeLabel();

    // Builds the panel into the root; every format overrides it.
    virtual void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics);
    // The format's size: the label's width and ratios for this generation
    // become those of GetSizeRatios. Answers them.
    virtual SizeRatios ComputeLabelSize();
    virtual bool HasValueColumns() const { return false; }
    virtual bool UseAbbreviations() const { return false; }
    virtual bool UsesAbbreviatedFootnote() const { return false; }
    // 2.25 inches for a bilingual label, else 2.0; ratios 1.
    virtual void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                               double& areaRatio);
    virtual void WriteBody(CElement* body) = 0;
    // The label's number of displayed items.
    virtual int GetValueColumnCount() const;
    virtual int GetInnerWidth() const;
    virtual int GetAreaWidth() const;
    virtual int GetAreaWidthLessMargin() const;
    virtual int GetRemainingWidth() const;
    virtual bool IsLayoutValid() const;

    // The size a calculated-size generation uses; false when the label's own
    // options give the size.
    bool GetComputedSize(SizeRatios& size) const;

    // ---- widths (layout units) ----

    // One sixteenth of an inch.
    int GetMargin() const;
    int GetRootWidth() const;
    int GetFirstColumnWidth() const;
    // The body column of single-column formats.
    int GetFirstColumnWidthLessHalfMargin() const;
    int GetRemainingWidthLessMargins() const;
    int GetValueColumnWidth() const;
    // The width headings and nutrient names are fitted to.
    int GetWrapWidth() const;
    // The space beside the facts where a side footnote goes.
    int GetSideAreaWidth() const;
    int GetSideAreaWidthLessMargin() const;

    // ---- shared writers ----

    // Stores the device context and metrics, clears the marker flags, takes
    // the calculated size when the label asks for it and empties the root.
    void BeginGenerate(gdi::CDC& dc, const CPrinterPageMetrics& metrics);
    CElement* WriteTitle(gdi::CDC& dc, CElement* parent, bool stretched, int size);
    CElement* WriteTitleText(gdi::CDC& dc, CElement* parent, int size);
    CElement* WriteStretchedTitle(gdi::CDC& dc, CElement* parent, int size);
    std::unique_ptr<CElement> CreateStretchedTitle(gdi::CDC& dc, const std::string& text, int width,
                                                   int height, int size);
    CElement* WriteAmountPerServing(gdi::CDC& dc, CElement* parent, int width, bool abbreviated);
    CElement* WriteDailyValueHeading(gdi::CDC& dc, CElement* parent, int width, bool abbreviated,
                                     bool rightAligned, const std::string& suffix);
    // Calories in bold with their amount; nutrient 1004 at the right end when
    // asked and shown, or at the right end of a line of its own below when
    // the calories line cannot hold it apart. Answers the last line written.
    CElement* WriteCaloriesLine(gdi::CDC& dc, CElement* parent, bool withSecondCalorieValue);
    std::string GetFootnoteSymbol() const;
    std::string GetVitaminMineralSymbol() const;
    bool IsNutrientDisplayed(int nutrientKey);

    // Paragraphs: 6 points, weight 500, as wide as the parent.
    std::unique_ptr<CElement> CreateParagraph(CElement* parent, const std::string& text);
    CElement* WriteParagraphRow(gdi::CDC& dc, CElement* parent, const std::string& text,
                                const CPrinterPageMetrics& metrics);
    CElement* WriteParagraphInRow(gdi::CDC& dc, CElement* parent, const std::string& text);
    // The less-than-2-percent footnote of the language after the prefix.
    std::unique_ptr<CElement> CreateFootnoteParagraph(CElement* parent, int language, bool shortForm,
                                                      const std::string& prefix);
    CElement* WriteFootnoteParagraphRow(gdi::CDC& dc, CElement* parent, int language, bool shortForm,
                                        const std::string& prefix, const CPrinterPageMetrics& metrics);
    // The calorie-diet sentence of the language after the prefix.
    std::unique_ptr<CElement> CreateBasisParagraph(CElement* parent, int language, bool shortForm,
                                                   bool secondShortForm, const std::string& prefix);
    CElement* WriteBasisParagraphRow(gdi::CDC& dc, CElement* parent, int language, bool shortForm,
                                     bool secondShortForm, const std::string& prefix,
                                     const CPrinterPageMetrics& metrics);
    // The not-a-significant-source sentence (simplified formats) and the
    // marker footnote; answers whether anything was written.
    bool WriteNotSignificantSourceNotes(gdi::CDC& dc, CElement* parent, const std::string& prefix,
                                        int language, const CPrinterPageMetrics& metrics, bool ruleBefore);
    // Builds the footnote block and puts it into the column; records the
    // footnote box of a full footnote in the label.
    CElement* AttachFootnoteBlock(gdi::CDC& dc, CElement* parent, CElement* column, int margin, int width,
                                  const std::string& symbol, int footnoteFlags, bool useAbbreviations,
                                  int orientation, const CPrinterPageMetrics& metrics,
                                  bool ruleBetweenLanguages);

    // The displayed row that names a supplement element: a blend or blend
    // ingredient by its override or its food's name, any other kind by the
    // label's row of its nutrient or, without one, the nutrient's own name
    // and unit (labelgen/supplement/SupplementTexts.cpp).
    CLabelNutrientRow BuildSupplementRow(const CSupplementElement& element);

    std::string BuildBilingualServingLine(int itemIndex, bool withCaption);
    std::string BuildServingsPerContainerLine(int language, int itemIndex);
    std::string BuildBilingualServingsPerContainerLine(int itemIndex);

    // ---- what the prepared item of a dual panel adds ----

    // The item's heading, the "contributes an additional" text of the
    // language and the list of added amounts; empty when option 515 is set,
    // there is no such item or nothing is added.
    std::string BuildAddedNutrientsSentence(int language, int itemIndex);
    // The prefix and the amounts by which the item exceeds item 0 (more than
    // 0.001 after rounding), ending with a full stop; empty when nothing is
    // added. A nutrient stands in parentheses after the listed nutrient it is
    // a part of, and by itself when that one added nothing. Vitamins and
    // minerals are never listed.
    std::string BuildAddedNutrientsList(const std::string& prefix, int language, int itemIndex);

    // The servings-per-container line: the caption and the label's own count
    // of the language, else the item's; both languages joined by " / " with a
    // break marked before it when bilingual.
    CElement* WriteServingsPerContainer(CElement* parent, int width, int itemIndex, int size, int weight);
    std::string BuildServingsPerContainerText(int language, int itemIndex);
    CLabelTextBuilder BuildBilingualServingsPerContainerText(int itemIndex);
    // The English or Spanish calories-per-gram caption and values lines (the
    // other language added when bilingual); nothing for other languages.
    CElement* WriteEnglishSpanishCaloriesPerGram(gdi::CDC& dc, CElement* parent, int language);

protected:
    // The smallest panel widths in inches that lines the label may show ask
    // for; 0 asks for none.
    struct SMinimumWidths
    {
        double standardFootnote = 0; // the standard footnote is shown
        double voluntary1004 = 0;
        double voluntary1005 = 0;
        double voluntary19Or20 = 0;
        double vitaminsNotInColumn = 0; // vitamin and mineral percentages in the lines
    };

    // The panel's columns: a margin, the body and a margin, all in a row of
    // the root; answers the body.
    CElement* AddSingleColumnBody(gdi::CDC& dc);
    CElement* AddSingleColumnBody(gdi::CDC& dc, int bodyWidth);
    // A band of the width across the body for panels with a column per item:
    // the name column, then per item a margin-wide gap and the item's value
    // column (filled into itemColumns). Answers the name column.
    CElement* AddItemBand(CElement* body, int width, int itemCount, std::vector<CElement*>& itemColumns);
    // A row of the area width less the margin with the caption at its left
    // end; the column headings are put on it after.
    CElement* AddColumnHeadingRow(CElement* parent, const std::string& caption, int weight, int size);
    // A rule of the thickness opening a column of such a band.
    void AddColumnRule(CElement* column, double thickness);
    // The width, widened to the minimum of every such line the label shows.
    double WidenToMinimumWidths(double widthInches, const SMinimumWidths& minimums) const;
    // The width in inches of the facts of a dual panel whose lines put a
    // lead (a name, the first item's amount and its %DV cell) beside the
    // cells of the later items, each as wide as its share of what the name
    // column leaves or its widest cell: the lines hold their lead and cells
    // apart. The indent is that of one level.
    static double DualFactsInches(double widestLead, double widestLaterCell, int items,
                                  double firstColumnShare);
    static constexpr double kIndentInches = 0.125;
    // The widest line in inches of the shown rows of the group written as a
    // nutrient line: indent, name, amount with its unit (a blank between
    // them on Canadian labels), a blank and the %DV with its sign.
    double WidestNutrientLineInches(int groupFlags);
    // A full footnote beside the facts widens the panel by its width; the
    // facts keep the base width.
    void AddSideFootnoteWidth(double& widthInches, double& areaRatio, double baseInches,
                              double footnoteInches) const;
    double WrapRatio() const;
    double FirstColumnRatio() const;
    double AreaRatio() const;
    // The first-column ratio of a generation at the user's size: the label's
    // share (option 509).
    virtual double GetUserFirstColumnRatio() const;

    // A device context in which the format measures the values its columns
    // must hold when it asks for its size, before the panel has one: the same
    // one for every generation of the label, so that the size asked for does
    // not depend on the output. Widths are in layout units, kSizeUnitsPerInch
    // to the inch.
    static constexpr int kSizeUnitsPerInch = 1440;
    gdi::CDC& GetSizeDC();
    // The text's width in inches as GetSizeDC measures it, with room for the
    // coarser widths of the resolutions the panel is drawn at.
    double MeasureInches(const std::string& text, int size, int weight);
    // The width in inches a cell of %DV texts asks for: the widest of the
    // texts (bold) and the sign after them, and one blank before.
    double WidestPercentInches(const std::vector<std::string>& percentages, const std::string& sign,
                               int weight);

    gdi::CDC* m_dc = nullptr;
    const CPrinterPageMetrics* m_metrics = nullptr;

private:
    bool m_computed = false;
    SizeRatios m_computedSize;
    std::unique_ptr<gdi::CDC> m_sizeDC;
};

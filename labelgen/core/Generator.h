#pragma once
// The base of every panel generator: it reads a label through its label
// interface and writes layout elements into a root element that the panel
// object owns. It holds the operations that write one kind of panel line
// (serving size, nutrient rows, vitamin and mineral rows, separators) and the
// element helpers every format uses. Generators do no rounding and choose no
// wording: amounts, %DV texts, names and headings come from the label.
//
// Sizes are layout units (1440 to the inch); rule thicknesses are device
// pixels of the page metrics passed to the generation.

#include "labelgen/layout/Element.h"
#include "labelmodel/label/LabelTextBuilder.h"
#include "labelmodel/layout/LabelNutrientRow.h"

#include <memory>
#include <string>
#include <vector>

class CLabelInterface;
class CPrinterPageMetrics;

class CGenerator
{
public:
    CGenerator();
    CGenerator(const CGenerator&) = delete;
    CGenerator& operator=(const CGenerator&) = delete;
    virtual ~CGenerator();

    // The root the panel is built into and the label it shows; neither is owned.
    void SetRoot(CElement* root) { m_root = root; }
    CElement* GetRoot() const { return m_root; }
    void SetLabel(CLabelInterface* label) { m_label = label; }
    CLabelInterface* GetLabel() const { return m_label; }

    // ---- the lines of a panel (formats override single ones) ----

    // The calories-per-gram footnote in the language; none in the base.
    virtual CElement* WriteCaloriesPerGramFootnote(gdi::CDC& dc, CElement* parent, int language);
    virtual std::string GetPercentSign() const;
    // The serving-size line of item 0.
    virtual CElement* WriteServingSize(gdi::CDC& dc, CElement* parent, int width);
    // One blank and the text.
    virtual std::string JoinAmountAndUnit(const std::string& text) const;
    // The no-data text stands alone on a panel: a unit or a "%" glued to it
    // ("n/ag", "--%") would read as a malformed figure. Whether the amount or
    // %DV text is the no-data text; the suffix to follow it, none after it.
    static bool IsNoDataText(const std::string& text);
    static std::string SuffixAfter(const std::string& text, const std::string& suffix);
    std::string PercentSignAfter(const std::string& percentDVText) const;
    // A %DV the options leave empty that the panel prints as the no-data
    // text: the text, noted with the label so that the check names it.
    std::string NoDataPercentDV(int nutrientKey, int itemIndex) const;
    virtual CElement* AddRowSeparator(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                                      int indentLevel);
    // A row one 8-point line high, indented for the level.
    virtual CElement* AddIndentedRow(gdi::CDC& dc, CElement* parent, int indentLevel,
                                     const CPrinterPageMetrics& metrics);
    // The amount and, when the label shows one, the %DV of a nutrient line.
    virtual void WriteNutrientText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed, int width,
                                   const std::string& amountText, const std::string& percentDVText);
    // Every shown row of the nutrient group, a separator between lines;
    // answers the last line's row element (null without rows).
    virtual CElement* WriteNutrientRows(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                                        int width);
    // One vitamin or mineral in the paired layout; the caller keeps the row
    // being filled and the pair counter.
    virtual CElement* WriteNutrientLine(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                                        CElement* currentRow, int& pairCounter, const std::string* symbol,
                                        const CPrinterPageMetrics& metrics) = 0;
    // Every shown vitamin and mineral row; answers the last element written
    // (null without rows).
    virtual CElement* WriteVitaminMineralRows(gdi::CDC& dc, CElement* parent, const std::string* symbol,
                                              const CPrinterPageMetrics& metrics, CElement* currentRow);
    // A hairline under a nutrient line, indented for the level, with spacing.
    virtual CElement* AddSeparatorRule(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                                       int indentLevel);
    // The footnote block, not yet in the tree.
    virtual std::unique_ptr<CElement> WriteFootnoteBlock(gdi::CDC& dc, int width, const std::string& symbol,
                                                         int footnoteFlags, bool useAbbreviations,
                                                         int orientation, const CPrinterPageMetrics& metrics,
                                                         bool ruleBetweenLanguages) = 0;
    // The serving-size text of one language: the caption when asked, then the
    // item's text and gram weight (item 0 or more) or the label's own text
    // (item -1).
    virtual std::string BuildServingLine(int language, int itemIndex, bool withCaption);

    // ---- element helpers ----

    static std::unique_ptr<CElement> CreateElement(const CElementStyle& style, int kind);
    // A text element with the text, fixed size, format, weight and size in
    // points.
    static std::unique_ptr<CElement> CreateTextElement(const std::string& text, int width, int height,
                                                       UINT format, int weight, int size);
    // An element of the kind with only the fixed size set.
    static std::unique_ptr<CElement> CreateSizedElement(int width, int height, int kind);
    static std::unique_ptr<CElement> CreateLine(int width, int height);
    // A text element inserted into row with the code and nudge.
    static CElement* AddTextElement(gdi::CDC& dc, int width, int height, CElement* row, int placementCode,
                                    const std::string& text, UINT format, int weight, int size,
                                    const CElementPoint* nudge);
    // An empty row of the parent's fixed width, stacked below the previous child.
    static CElement* AddSpacer(gdi::CDC& dc, CElement* parent, int height);
    // A row of the parent's fixed width and the thickness holding a line.
    static CElement* AddBar(gdi::CDC& dc, CElement* parent, int thickness);
    // Spacing, a bar of the thickness in device pixels, spacing again.
    static CElement* AddRule(gdi::CDC& dc, CElement* parent, const CPrinterPageMetrics& metrics,
                             double thickness, double spacing);
    // A thickness in device pixels in layout units (truncated).
    static int PointsToUnits(double points, const CPrinterPageMetrics& metrics);
    static int IndentForLevel(int level, const CPrinterPageMetrics& metrics);
    // The height of one line of text of the weight and size, with 13 percent
    // leading.
    static int GetLineHeight(gdi::CDC& dc, int weight, int size);
    // The height of one 8-point nutrient line.
    static int GetTextLineHeight(gdi::CDC& dc);
    // A row of the width holding the text, fitted to the width, vertically
    // centred; answers the row.
    static CElement* AddTextRow(gdi::CDC& dc, CElement* parent, const std::string& text, int width,
                                int height, int size, int weight);
    static CElement* AddTextRowUnforced(gdi::CDC& dc, CElement* parent, const CLabelTextBuilder& text,
                                        int width, int height, int size, int weight);
    // As AddTextRow, the text right-aligned at the row's right edge.
    static CElement* AddRightTextRow(gdi::CDC& dc, CElement* parent, const std::string& text, int width,
                                     int height, int size, int weight);

    // Breaks the text with line feeds so that each line fits the width: a
    // bilingual text first at its language slash (a slash between digits, as
    // in 1/2, is no split point), then each part at blanks; a word wider than
    // the width stands alone on its line. Unless forced, a text that already
    // holds a line feed is left as it is. Answers whether a break was made.
    static bool FitTextToWidth(gdi::CDC& dc, int width, std::string& text, int size, int weight, bool force,
                               const std::string& face);
    // The same for a bilingual text whose break position marks the " / "
    // before its secondary language; never forced.
    static bool FitTextToWidthUnforced(gdi::CDC& dc, int width, CLabelTextBuilder& text, int size, int weight,
                                       const std::string& face);
    // The width of the text's longest line in "Arial" of the size and weight.
    static int MeasureTextWidth(gdi::CDC& dc, const std::string& text, int size, int weight);
    // The least room between two texts side by side on one line so that they
    // read apart in every picture and on paper: two blanks of the size. The
    // panel is measured on a screen of 96 dots per inch, where small type is
    // set a little narrower than at the resolutions it is printed at.
    static int GetTextSeparation(gdi::CDC& dc, int size);
    // Breaks the text of the name element where it is wider than the room, as
    // FitTextToWidth does, in the element's size and weight. Answers whether
    // it broke (the values beside the name then stand on its last line).
    static bool BreakNameToRoom(gdi::CDC& dc, CElement& name, int room);
    // Inserts the text right-aligned at the right end of the row, after the
    // name element the row already holds at its left: a name that would come
    // closer to the text than the separation (a bilingual name on a narrow
    // panel) is broken, at its language slash first, and the text then stands
    // at the right end of the name's last line. Answers the text's element.
    static CElement* AddRightTextAfterName(gdi::CDC& dc, CElement* row, CElement* name,
                                           const std::string& text, int weight, int size);
    // The supplement-facts variant: carriage returns are dropped first and
    // lines break at blanks only (never at a slash). When forced, a line feed
    // already in a line ends that line there. outWidth, when given, receives
    // the measured width of the last line that fitted; when it holds -1 on
    // entry only the first line is broken off and the rest stays as it is.
    static bool FitSupplementText(gdi::CDC& dc, int width, std::string& text, int size, int weight,
                                  bool force, const std::string& face, int* outWidth = nullptr);

    // ---- row builders shared by the formats ----

    // The calorie line of the key as a sub-row: name and amount, bold for
    // calories.
    CElement* WriteCalorieSubRow(gdi::CDC& dc, CElement* parent, int nutrientKey, int width, bool bilingual,
                                 const CPrinterPageMetrics& metrics);
    // One nutrient line: name, amount, %DV.
    CElement* WriteNutrientRow(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                               const CPrinterPageMetrics& metrics, int width);
    // The display name (bilingual when the label is) inserted into the row.
    CElement* WriteNameText(gdi::CDC& dc, CElement* row, const CLabelNutrientRow& displayed, int weight);
    // One blank, the amount, one more blank when asked, the unit.
    static std::string BuildAmountText(const CLabelNutrientRow& displayed, const std::string& amount,
                                       bool withBlank);
    // The percent sign at the row's right end and the bold number left of it.
    void WritePercentDV(gdi::CDC& dc, CElement* row, const std::string& percentDVText, bool blankBeforeSign);
    // A vitamin or mineral on a line of its own: name and %DV.
    CElement* WriteVitaminMineralRow(gdi::CDC& dc, CElement* parent, const CLabelNutrientRow& displayed,
                                     const CPrinterPageMetrics& metrics, const std::string* symbol);
    // 0 one vitamin or mineral per line (bilingual labels, or the
    // percentages in the %DV column), 1 two per line.
    int GetVitaminMineralLayout() const;

protected:
    // The text formats and the spacing around rules every format writes with.
    static constexpr UINT kLeft = 0;
    static constexpr UINT kRight = 2;
    static constexpr UINT kVerticalCenter = 4;
    static constexpr double kSpacing = 20.0;

    // The label's shown rows of a group, collected before anything is
    // written: writing a line moves the label's row cursor too.
    // The groups are kRowFlag... group flags, 0 every group.
    std::vector<CLabelNutrientRow> CollectShownRows(int groupFlags);
    std::vector<int> CollectShownCalorieKeys();
    // Every row the label displays, in its order, shown or not.
    std::vector<CLabelNutrientRow> CollectDisplayedRows();
    // Puts the piece at the end of a flowing line, after the separator when
    // one is given, both standing on the bottom of what the line holds; adds
    // their widths to used.
    static void AppendToFlowLine(gdi::CDC& dc, CElement* line, std::unique_ptr<CElement> piece,
                                 std::unique_ptr<CElement> separator, int placementCode, int& used);

    // The label's answer for item 0 of the nutrient, with the abbreviation
    // option as flag.
    void FormatNutrient(int nutrientKey, std::string& amountText, std::string& percentDVText,
                        const std::string* marker);
    bool IsBilingual() const;

    CElement* m_root = nullptr;
    CLabelInterface* m_label = nullptr;
};

#pragma once
// The United States "Supplement Facts" panel: title, serving lines, column
// headings, one row per listed supplement element (nutrients with a daily
// value, other dietary ingredients, proprietary blends and their
// ingredients), the closing bar and the footnotes. A panel that lists only
// ingredients without a daily value has no "% Daily Value" column; their
// amounts carry the daily-value-not-established mark instead.
//
// The panel reads the elements and never adds to them: a blend ingredient the
// options lack is written from a temporary element (AddMissingSupplementBlendItems
// is the model update that stores them).

#include "foundation/types/LongVector.h"
#include "labelgen/us/USStandard.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class CSupplementElement;
class CSupplementBlend;
class CSupplementBlendItem;

class CUSSupplement : public CUSStandard
{
public:
    void Generate(gdi::CDC& dc, const CPrinterPageMetrics& metrics) override;
    // The default or bilingual panel width and the first-column share.
    void GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                       double& areaRatio) override;
    void WriteBody(CElement* body) override;
    int GetValueColumnCount() const override { return 1; }
    // A supplement panel has no side area.
    int GetAreaWidth() const override { return GetInnerWidth(); }
    int GetAreaWidthLessMargin() const override { return GetAreaWidth(); }

    // At the user's width the label's first-column share, unless it leaves
    // the value cells no room (a label that never stored a share has 1): then
    // the format's own share, so the columns spread over any width.
    double GetUserFirstColumnRatio() const override;

    virtual double GetFirstColumnShare() const { return 0.55; }
    virtual double GetDefaultPanelWidth() const { return 2.5; }
    virtual double GetBilingualPanelWidth() const { return 3.0; }
    // The "% Daily Value" heading at the bottom right of the row.
    virtual void WritePercentDVHeading(CElement* row, int language, int cellWidth);
    virtual int GetPercentDVColumnCount() const { return 1; }
    // One heading row for one language.
    virtual void WriteColumnHeadings(CElement* parent, int language);
    // Two blanks and the amount, after the name, when amounts have no
    // column of their own.
    virtual void AppendAmountToName(std::string& text, const CSupplementElement& element,
                                    const CLabelNutrientRow& row, int indentLevel);
    // Whether amounts without a daily value carry the mark (single-item
    // panels).
    virtual bool MarksAmountsWithoutDV() const { return true; }
    virtual void WritePercentDVCell(CElement* row, const CSupplementElement& element, int itemIndex,
                                    bool inOtherSection);
    // The value column, then a blend's ingredients or spanning linear text.
    virtual void WriteElementDetails(CElement* parent, CElement* row, const CSupplementElement& element,
                                     bool inOtherSection, bool separator, bool afterHeavyBar);
    virtual void WriteValueColumn(CElement* row, const CSupplementElement& element, int itemIndex,
                                  bool inOtherSection);
    virtual int GetElementCount() const;
    virtual const CSupplementElement* GetElementAt(int index) const;
    virtual void AddHeavyRule(CElement* parent);
    // The element's row below the previous content, with a separator rule
    // above it when asked; answers the row and its name column.
    virtual CElement* AddElementRow(CElement* parent, int indentLevel, bool separator, bool afterHeavyBar,
                                    CElement*& nameColumn);
    virtual void WriteBlendIngredients(CElement* parent, const CSupplementBlend& blend);
    virtual void AddClosingRule(CElement* parent);
    virtual void WriteElementRows(CElement* parent);

    // ---- shared steps ----

    // Decides whether the panel has a "% Daily Value" column and lets the
    // options recompute their macronutrient flag.
    void DecidePercentDVColumn();
    bool HasPercentDVColumn() const { return m_percentDVColumn; }
    void WriteTitle(CElement* body, int width);
    void WriteElementRow(CElement* parent, const CSupplementElement& element, bool inOtherSection,
                         bool separator, bool afterHeavyBar);
    void WriteNameCell(CElement* nameColumn, const CSupplementElement& element, const CLabelNutrientRow& row,
                       int indentLevel, int width);
    // The calorie-diet footnote and the daily-value-not-established note.
    void WriteFootnotes(CElement* parent);
    // The width of the name column and of one value cell (amounts forced to
    // a column of their own when asked).
    int GetNameColumnWidth() const;
    int GetValueCellWidth(bool forceAmountColumn) const;
    // The mark of the daily-value-not-established note.
    std::string GetNotEstablishedSymbol() const;
    // A standard nutrient dropped as insignificant (option 3018 off).
    bool IsSkippedNutrient(const CSupplementElement& element);
    // The blend's ingredients in the order of its sub-recipe: the stored
    // element of each recipe item, or a temporary one when it has none (the
    // stored ones alone without a sub-recipe). Clones; the caller owns them.
    std::vector<std::unique_ptr<CSupplementBlendItem>> CollectBlendIngredients(const CSupplementBlend& blend);
    // The text's width at the size and weight (its widest line).
    int MeasureText(const std::string& text, int size, int weight) const;
    // Two blanks of the amounts' type: what keeps an amount apart from the
    // cells right of it (one blank as the screen measures it may be a pixel
    // short of one on a coarser device).
    int AmountGap() const;
    // The width of one label item's cells: the value column shared by the
    // displayed items (at least one), a margin before each.
    int GetItemWidth() const;
    // The element's description in the primary language, with the secondary
    // one after " / " on a bilingual label.
    std::string GetElementDescription(const CSupplementElement& element) const;
    // The amount heading: option 3033, else the amount-per-serving text.
    std::string GetAmountHeading(int language) const;

protected:
    // The element rows: insignificant standard nutrients dropped when asked;
    // the heavy bar before the first element of another kind after at least
    // one written row, or (whenBarNotFirst) whenever that element is not the
    // first of the list.
    void WriteElementList(CElement* parent, bool skipInsignificant, bool whenBarNotFirst);
    // The amount and %DV cells of one item into the row one line high.
    void WriteValueCells(CElement* cellRow, const CSupplementElement& element, int itemIndex,
                         bool inOtherSection, bool forceAmountColumn);
    // The %DV cell: the calorie-diet symbol cell placed with the code, the
    // percentage or mark left of it; answers the width of both.
    int WritePercentDVCellPlaced(CElement* row, const CSupplementElement& element, int itemIndex,
                                 bool inOtherSection, int placementCode);
    void WriteSpanningLinearText(CElement* parent, const CSupplementBlend& blend);
    // The daily-value-not-established mark, flagging the note as used.
    std::string UseNotEstablishedMark();
    // The %DV cells of an element whose amount the row shows (or not).
    void WritePercentDVCells(CElement* cellRow, const CSupplementElement& element, int itemIndex,
                             bool inOtherSection, bool hasAmount);
    // Remembers the amount's lead and how far it may reach: the amount and
    // two blanks must end where the cells right of it (child amountIndex + 1
    // on) begin, on a value column of any width.
    void NoteAmountRoom(gdi::CDC& dc, CElement* lead, CElement* cellRow, int amountIndex, int amountWidth);
    // Narrows every remembered lead to the room of the tightest row.
    void AlignAmountLeads();
    // The width the value cells of the widest element ask for (an amount,
    // blanks and a %DV cell); 0 when the amounts follow the names.
    void MeasureValueCellsNeed();
    int MeasureValueCells(const std::function<int(const std::string&, int, int)>& measure, int margin);
    // The same in inches, as the format measures it for the panel's size.
    double MeasureValueCellsInches();

    bool m_percentDVColumn = true;
    bool m_blendFlag = false;
    // Whether the last element list ended among the other ingredients.
    bool m_endedInOtherSection = false;
    CLongVector m_blendList;
    std::vector<CElement*> m_amountLeads;
    int m_amountLeadRoom = std::numeric_limits<int>::max();
    int m_valueCellsNeed = 0;
};

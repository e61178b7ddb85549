/*
 * Supplies the shared base for label layouts: size ratios, the widths derived from them, and
 * builders for titles, headings, footnotes and serving texts. BeginGenerate starts a build by
 * storing the dc and metrics, clearing the label's marker flags, computing the ratios if the label
 * wants that, and emptying the root. From then on every width is worked out on demand from the
 * root width and the ratios, so that columns, margins and fitted texts agree with each other.
 * Derived classes shape the result by overriding GetSizeRatios, GetValueColumnCount and WriteBody.
 * The elements built are owned by the tree, and the raw pointers returned are good only until the
 * root's children are deleted.
 */
#include "labelgen/core/CompositeLabel.h"

#include "foundation/text/StringHelpers.h"
#include "foundation/types/Codes.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>

namespace {

constexpr int kDefaultUnitsPerInch = 1440;
constexpr int kEnglishLanguage = 1;
constexpr int kSpanishLanguage = 3;

// A null element counts as 0 wide, which also makes the width chain 0 when there is no root.
int FixedWidth(const CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedWidth() : 0;
}

} // namespace

CCompositeLabel::CCompositeLabel() = default;

// The base builds nothing; derived labels supply the panel.
void CCompositeLabel::Generate(gdi::CDC&, const CPrinterPageMetrics&) {}

// Asks the virtual GetSizeRatios for the label's proportions, limits them and keeps the result.
// Setting m_computed last makes WrapRatio, FirstColumnRatio and AreaRatio answer with these values
// in place of the label's stored ones.
CCompositeLabel::SizeRatios CCompositeLabel::ComputeLabelSize()
{
    SizeRatios size;
    GetSizeRatios(size.widthInches, size.wrapRatio, size.firstColumnRatio, size.areaRatio);
    // The limits the options apply to stored values.
    size.wrapRatio = std::clamp(size.wrapRatio, 0.49, 1.0);
    size.firstColumnRatio = std::clamp(size.firstColumnRatio, 0.2, 1.0);
    // Unlike the other two, an area ratio out of range is not moved to the nearest limit: 0.15
    // becomes 1.0, which gives the whole inner width to the area and leaves no side area.
    if (size.areaRatio < 0.2 || size.areaRatio > 1.0)
        size.areaRatio = 1.0;
    m_computedSize = size;
    m_computed = true;
    return size;
}

// Default for a label of a single column: the first column takes all the width, so nothing remains
// for value columns.
void CCompositeLabel::GetSizeRatios(double& widthInches, double& wrapRatio, double& firstColumnRatio,
                                    double& areaRatio)
{
    widthInches = IsBilingual() ? 2.25 : 2.0;
    wrapRatio = 1.0;
    firstColumnRatio = 1.0;
    areaRatio = 1.0;
}

// One column for each displayed item, unless a derived label has a fixed number.
// GetValueColumnWidth divides by this.
int CCompositeLabel::GetValueColumnCount() const
{
    return m_label != nullptr ? m_label->GetDisplayItemCount() : 0;
}

// When nothing has been computed, the caller's size is left as it was.
bool CCompositeLabel::GetComputedSize(SizeRatios& size) const
{
    if (!m_computed)
        return false;
    size = m_computedSize;
    return true;
}

// A computed ratio wins over the one stored in the label; with neither, the text may use the full
// width. The first column and area ratios follow the same order.
double CCompositeLabel::WrapRatio() const
{
    if (m_computed)
        return m_computedSize.wrapRatio;
    return m_label != nullptr ? m_label->GetWrapTextPercent() : 1.0;
}

double CCompositeLabel::FirstColumnRatio() const
{
    if (m_computed)
        return m_computedSize.firstColumnRatio;
    return GetUserFirstColumnRatio();
}

// The label's own choice, even when a computed ratio is in force.
double CCompositeLabel::GetUserFirstColumnRatio() const
{
    return m_label != nullptr ? m_label->GetFirstColumnPercent() : 1.0;
}

double CCompositeLabel::AreaRatio() const
{
    if (m_computed)
        return m_computedSize.areaRatio;
    return m_label != nullptr ? m_label->GetNutritionFactsAreaPercent() : 1.0;
}

// ---- widths -----------------------------------------------------------------

int CCompositeLabel::GetMargin() const
{
    const int perInch = m_metrics != nullptr ? m_metrics->GetUnitsPerInchX() : kDefaultUnitsPerInch;
    return perInch / 16;
}

int CCompositeLabel::GetRootWidth() const
{
    return FixedWidth(m_root);
}

// A root no wider than its two margins gives 0, not a negative width. At 1440 units per inch a
// root of 3000 leaves 2820.
int CCompositeLabel::GetInnerWidth() const
{
    const int root = GetRootWidth();
    const int margins = 2 * GetMargin();
    return margins < root ? root - margins : 0;
}

// The part of the inner width that holds the nutrition facts; GetSideAreaWidth is what it leaves
// over.
int CCompositeLabel::GetAreaWidth() const
{
    return std::max(0, static_cast<int>(AreaRatio() * GetInnerWidth()));
}

int CCompositeLabel::GetAreaWidthLessMargin() const
{
    int width = GetAreaWidth();
    // The margin towards the side area is taken off only if there is a side area.
    if (AreaRatio() < 1.0)
        width -= GetMargin();
    return std::max(0, width);
}

int CCompositeLabel::GetFirstColumnWidth() const
{
    return static_cast<int>(FirstColumnRatio() * GetAreaWidth());
}

int CCompositeLabel::GetFirstColumnWidthLessHalfMargin() const
{
    int width = GetFirstColumnWidth();
    // The gap between the first column and the values is one margin, half taken here and half from
    // the remaining width. With no value columns the first column keeps its full width. A very
    // narrow column can turn negative, which IsLayoutValid rejects.
    if (FirstColumnRatio() < 1.0)
        width -= GetMargin() / 2;
    return width;
}

int CCompositeLabel::GetRemainingWidth() const
{
    return std::max(0, GetAreaWidth() - GetFirstColumnWidth());
}

// The result may go below zero when the remaining width is smaller than the margins, as with 40
// units and a half margin of 45. IsLayoutValid relies on seeing that -5.
int CCompositeLabel::GetRemainingWidthLessMargins() const
{
    int width = GetRemainingWidth();
    if (width <= 0)
        return width;
    width -= GetMargin() / 2;
    if (m_label != nullptr && m_label->ShowsFullFootnote())
        width -= GetMargin();
    return width;
}

// Takes off half a margin towards the first column, one more for a full footnote, and one between
// neighbouring columns, then divides evenly. With 5400 units remaining, margins of 90, two columns
// and no full footnote, 5400 - 45 - 90 = 5265 gives 2632 for each. Integer division can leave a
// few units unused at the right.
int CCompositeLabel::GetValueColumnWidth() const
{
    int width = GetRemainingWidth();
    if (width <= 0)
        return 0;
    // A label without items still gets one column, never a division by zero.
    const int columns = std::max(1, GetValueColumnCount());
    width -= GetMargin() / 2;
    if (m_label != nullptr && m_label->ShowsFullFootnote())
        width -= GetMargin();
    width -= (columns - 1) * GetMargin();
    return std::max(0, width / columns);
}

// The wrap ratio applies to the first column after its half margin is gone, so wrapped text never
// exceeds the column.
int CCompositeLabel::GetWrapWidth() const
{
    return static_cast<int>(WrapRatio() * GetFirstColumnWidthLessHalfMargin());
}

int CCompositeLabel::GetSideAreaWidth() const
{
    return std::max(0, GetInnerWidth() - GetAreaWidth());
}

int CCompositeLabel::GetSideAreaWidthLessMargin() const
{
    return std::max(0, GetSideAreaWidth() - GetMargin());
}

// Checks that the widths nest: root, inner, area, first column, body and wrap are each at least 1
// and no wider than the one before. The value columns are tested only if the label has them, and
// there a width of 0 still passes.
bool CCompositeLabel::IsLayoutValid() const
{
    const int root = GetRootWidth();
    const int margin = GetMargin();
    const int inner = GetInnerWidth();
    const int area = GetAreaWidth();
    const int first = GetFirstColumnWidth();
    const int body = GetFirstColumnWidthLessHalfMargin();
    const int wrap = GetWrapWidth();
    const int side = GetSideAreaWidth();
    const int sideLess = GetSideAreaWidthLessMargin();
    bool valid = root >= 1 && margin >= 1 && inner >= 1 && inner <= root && area >= 1 && area <= inner &&
                 first >= 1 && first <= area && body >= 1 && body <= first && wrap >= 1 && wrap <= body &&
                 side >= 0 && side <= root && sideLess >= 0 && sideLess <= root;
    if (valid && HasValueColumns()) {
        const int remaining = GetRemainingWidth();
        const int remainingLess = GetRemainingWidthLessMargins();
        const int column = GetValueColumnWidth();
        valid = remaining >= 0 && remaining <= area && remainingLess >= 0 && remainingLess <= remaining &&
                column >= 0 && column <= remaining;
    }
    return valid;
}

// ---- build ------------------------------------------------------------------

void CCompositeLabel::BeginGenerate(gdi::CDC& dc, const CPrinterPageMetrics& metrics)
{
    m_dc = &dc;
    m_metrics = &metrics;
    if (m_label != nullptr) {
        // Flags left from an earlier build would otherwise bring back its footnotes:
        // WriteNotSignificantSourceNotes and CreateFootnoteParagraph read them.
        m_label->SetSecondMarkerFlag(false);
        m_label->SetMarkerFlag(false);
        // If the label does not calculate its size, no new ratios are computed here.
        if (m_label->GetProgramCalculatesLabelSize())
            ComputeLabelSize();
    }
    // Without this a second build would be appended to the first. It also ends the life of element
    // pointers handed out before.
    if (m_root != nullptr)
        m_root->DeleteChildren();
}

CElement* CCompositeLabel::AddSingleColumnBody(gdi::CDC& dc)
{
    return AddSingleColumnBody(dc, GetFirstColumnWidthLessHalfMargin());
}

// The body is attached to the root before WriteBody fills it, and the right margin is added only
// after that, because children stand in the order they are added.
CElement* CCompositeLabel::AddSingleColumnBody(gdi::CDC& dc, int bodyWidth)
{
    if (m_root == nullptr)
        return nullptr;
    m_root->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    CElement* body = m_root->AddChild(dc, bodyWidth, 0, kElementCompositeColumn, 5, nullptr);
    WriteBody(body);
    m_root->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
    return body;
}

// A column for the names, then a margin and a value column for each item. The value width comes
// from GetValueColumnCount(), not from itemCount, so a larger itemCount makes the band wider than
// the space planned for it.
CElement* CCompositeLabel::AddItemBand(CElement* body, int width, int itemCount,
                                       std::vector<CElement*>& itemColumns)
{
    // Emptied even when nothing can be built, so the caller never keeps columns of an earlier
    // band.
    itemColumns.clear();
    if (m_dc == nullptr || body == nullptr)
        return nullptr;
    gdi::CDC& dc = *m_dc;
    CElement* band = body->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    CElement* names =
        band->AddChild(dc, GetFirstColumnWidthLessHalfMargin(), 0, kElementCompositeColumn, 5, nullptr);
    const int valueWidth = GetValueColumnWidth();
    for (int i = 0; i < itemCount; ++i) {
        band->AddChild(dc, GetMargin(), 0, kElementCompositeColumn, 5, nullptr);
        itemColumns.push_back(band->AddChild(dc, valueWidth, 0, kElementCompositeColumn, 5, nullptr));
    }
    return names;
}

// Spans the whole area less its margin, not just the first column.
CElement* CCompositeLabel::AddColumnHeadingRow(CElement* parent, const std::string& caption, int weight,
                                               int size)
{
    if (m_dc == nullptr || parent == nullptr)
        return nullptr;
    CElement* row = parent->AddChild(*m_dc, GetAreaWidthLessMargin(), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(*m_dc, 0, 0, row, 15, caption, kLeft, weight, size, nullptr);
    return row;
}

void CCompositeLabel::AddColumnRule(CElement* column, double thickness)
{
    if (m_dc != nullptr && m_metrics != nullptr && column != nullptr)
        AddRule(*m_dc, column, *m_metrics, thickness, kSpacing);
}

// Sizes are measured on a memory dc made on first use and kept. CreateCompatibleDC with null
// matches the screen, so the inches do not depend on the dc passed to Generate.
gdi::CDC& CCompositeLabel::GetSizeDC()
{
    if (!m_sizeDC) {
        m_sizeDC = std::make_unique<gdi::CDC>();
        m_sizeDC->CreateCompatibleDC(nullptr);
    }
    return *m_sizeDC;
}

double CCompositeLabel::MeasureInches(const std::string& text, int size, int weight)
{
    if (text.empty())
        return 0;
    // Glyph widths rounded to the pixels of a coarse output add up along a
    // text: a twentieth more keeps it within the width asked for.
    return 1.05 * MeasureTextWidth(GetSizeDC(), text, size, weight) / kSizeUnitsPerInch;
}

// Room for the widest percentage, one sign in normal weight and the gap before it. If every
// percentage is empty the result is 0, so no space is reserved for a sign standing alone.
double CCompositeLabel::WidestPercentInches(const std::vector<std::string>& percentages,
                                            const std::string& sign, int weight)
{
    double widest = 0;
    for (const std::string& percentage : percentages)
        if (!percentage.empty())
            widest = std::max(widest, MeasureInches(percentage, 8, weight));
    if (widest <= 0)
        return 0;
    return widest + MeasureInches(sign, 8, 400) +
           static_cast<double>(GetTextSeparation(GetSizeDC(), 8)) / kSizeUnitsPerInch;
}

// The total must satisfy two needs: the lead plus the later cells side by side, and a lead that
// fits once the even split gives the later columns their share. With a lead of 2.0, a cell of 0.5,
// two items and a first column share of 0.5, the later share is 0.25, so the result is max(2.5,
// 2.0 / 0.75) = 2.67. The first column and first value column then hold 1.33 + 0.67 = 2.0.
double CCompositeLabel::DualFactsInches(double widestLead, double widestLaterCell, int items,
                                        double firstColumnShare)
{
    if (items <= 1 || widestLead <= 0)
        return widestLead;
    const int later = items - 1;
    // For a first column share from 0 to 1 this stays below 1, so the division that follows has a
    // positive divisor.
    const double laterShare = later * (1.0 - firstColumnShare) / items;
    return std::max(widestLead + later * widestLaterCell, widestLead / (1.0 - laterShare));
}

// Finds the longest line as it would stand at size 8: indent, name, amount and, where a percentage
// is displayed, the gaps and the percentage in bold. CCanadaTabular::GetSizeRatios uses it to keep
// long lines inside a value column.
double CCompositeLabel::WidestNutrientLineInches(int groupFlags)
{
    if (m_label == nullptr)
        return 0;
    const double separation = static_cast<double>(GetTextSeparation(GetSizeDC(), 8)) / kSizeUnitsPerInch;
    const bool canada = m_label->GetCountry() == ulvo::kCountryCanada;
    double widest = 0;
    for (const CLabelNutrientRow& row : CollectShownRows(groupFlags)) {
        std::string amount;
        std::string percentDV;
        FormatNutrient(row.nutrientKey, amount, percentDV, nullptr);
        double width = row.GetIndentLevel() * kIndentInches +
                       MeasureInches(row.GetDisplayName(IsBilingual()), 8, row.fontWeight) +
                       MeasureInches(BuildAmountText(row, amount, canada), 8, 400);
        // A row without a percentage reserves no room for one.
        if (m_label->DisplaysPercentDV(row.nutrientKey) && !percentDV.empty())
            width += separation + WidestPercentInches({percentDV}, " " + GetPercentSign(), 700);
        widest = std::max(widest, width);
    }
    return widest;
}

// Only ever widens. Every minimum whose condition holds is applied in turn and the largest wins:
// 2.0 inches with minimums of 2.25 and 2.5 become 2.5. A minimum of 0 or less means there is none.
double CCompositeLabel::WidenToMinimumWidths(double widthInches, const SMinimumWidths& minimums) const
{
    if (m_label == nullptr)
        return widthInches;
    const auto widen = [&](double minimum, bool shown) {
        if (minimum > 0 && shown)
            widthInches = std::max(widthInches, minimum);
    };
    widen(minimums.standardFootnote, m_label->GetShowStandardFootnote());
    widen(minimums.voluntary1004, m_label->IsVoluntaryNutrient(1004));
    widen(minimums.voluntary1005, m_label->IsVoluntaryNutrient(1005));
    widen(minimums.voluntary19Or20, m_label->IsVoluntaryNutrient(19) || m_label->IsVoluntaryNutrient(20));
    widen(minimums.vitaminsNotInColumn, !m_label->GetVitMinPercentInColumn());
    return widthInches;
}

void CCompositeLabel::AddSideFootnoteWidth(double& widthInches, double& areaRatio, double baseInches,
                                           double footnoteInches) const
{
    if (m_label == nullptr || !m_label->ShowsFullFootnote())
        return;
    widthInches += footnoteInches;
    areaRatio = baseInches / widthInches;
}

// The plain title is a text row; the stretched one is an element of its own kind inside a row.
CElement* CCompositeLabel::WriteTitle(gdi::CDC& dc, CElement* parent, bool stretched, int size)
{
    return stretched ? WriteStretchedTitle(dc, parent, size) : WriteTitleText(dc, parent, size);
}

CElement* CCompositeLabel::WriteTitleText(gdi::CDC& dc, CElement* parent, int size)
{
    if (m_label == nullptr || parent == nullptr)
        return nullptr;
    const int width = FixedWidth(parent);
    std::string heading = m_label->GetNutritionFactsHeading();
    // Fitting changes the heading in place, with the same size and weight the row is then written
    // in. The parent must have its fixed width by now, as that is the limit.
    FitTextToWidth(dc, width, heading, size, 900, false, "Arial");
    return AddTextRow(dc, parent, heading, width, 0, size, 900);
}

CElement* CCompositeLabel::WriteStretchedTitle(gdi::CDC& dc, CElement* parent, int size)
{
    if (m_label == nullptr || parent == nullptr)
        return nullptr;
    const int width = FixedWidth(parent);
    CElement* row = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    // The text is passed on unfitted, because CreateStretchedTitle fits it to the same width.
    if (row != nullptr)
        row->InsertChild(dc, CreateStretchedTitle(dc, m_label->GetNutritionFactsHeading(), width, 0, size), 5,
                         nullptr);
    return row;
}

std::unique_ptr<CElement> CCompositeLabel::CreateStretchedTitle(gdi::CDC& dc, const std::string& text,
                                                                int width, int height, int size)
{
    CElementStyle style;
    style.format = 8;
    style.size = size;
    style.weight = 900;
    std::string fitted = text;
    FitTextToWidth(dc, width, fitted, size, 900, false, "Arial");
    style.SetText(fitted);
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    // The fixed size is left out only if the options exist and 3038 is set; without options the
    // title takes the given width.
    if (options == nullptr || !options->GetOption3038())
        style.SetFixedSize(width, height);
    return CreateLayoutElement(style, kElementCenteredNutritionFacts);
}

CElement* CCompositeLabel::WriteAmountPerServing(gdi::CDC& dc, CElement* parent, int width, bool abbreviated)
{
    if (m_label == nullptr)
        return nullptr;
    // The text is set at size 6, but the height passed is that of a normal line of size 8, so the
    // row is taller than its text.
    return AddTextRow(dc, parent, m_label->GetAmountPerServingHeading(abbreviated), width,
                      GetLineHeight(dc, 400, 8), 6, 700);
}

CElement* CCompositeLabel::WriteDailyValueHeading(gdi::CDC& dc, CElement* parent, int width, bool abbreviated,
                                                  bool rightAligned, const std::string& suffix)
{
    if (m_label == nullptr)
        return nullptr;
    // The suffix is joined on before the row is made, so it is aligned together with the heading.
    const std::string text = m_label->GetPercentDailyValueHeading(abbreviated) + suffix;
    return rightAligned ? AddRightTextRow(dc, parent, text, width, 0, 6, 700)
                        : AddTextRow(dc, parent, text, width, 0, 6, 700);
}

// Writes the calories and, on request, the row of key 1004 at the right end. Returns the last line
// written, which is the second one if the value did not fit.
CElement* CCompositeLabel::WriteCaloriesLine(gdi::CDC& dc, CElement* parent, bool withSecondCalorieValue)
{
    CLabelNutrientRow calories;
    if (m_label == nullptr || parent == nullptr || !m_label->GetNutrientRow(calories, 0))
        return nullptr;
    const bool bilingual = IsBilingual();
    CElement* row = parent->AddChild(dc, FixedWidth(parent), 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, row, 5, calories.GetDisplayName(bilingual), 0, 700, 8, nullptr);
    std::string amount;
    std::string percentDV;
    FormatNutrient(0, amount, percentDV, nullptr);
    AddTextElement(dc, 0, 0, row, 5, JoinAmountAndUnit(amount), 0, 400, 8, nullptr);
    CLabelNutrientRow second;
    if (withSecondCalorieValue && m_label->IsNutrientRowShown(1004) &&
        m_label->GetNutrientRow(second, 1004)) {
        FormatNutrient(1004, amount, percentDV, nullptr);
        std::string text = second.GetDisplayName(bilingual) + " " + amount;
        // At the right end of the calories line; where the line cannot hold
        // it apart from the calories (a bilingual panel), at the right end of
        // a line of its own below.
        int used = 0;
        for (int i = 0; i < row->GetChildCount(); ++i)
            used += row->GetChild(i)->GetWidth(dc);
        CElement* line = row;
        if (used + GetTextSeparation(dc, 8) + MeasureTextWidth(dc, text, 8, 400) > FixedWidth(row)) {
            line = parent->AddChild(dc, FixedWidth(parent), 0, kElementCompositeRow, 11, nullptr);
            FitTextToWidth(dc, FixedWidth(line), text, 8, 400, false, "Arial");
        }
        AddTextElement(dc, 0, 0, line, 17, text, 2, 400, 8, nullptr);
        row = line;
    }
    return row;
}

// Symbol 0 of the options, with a plain asterisk if there are none. Headings and their legend both
// come here, which keeps them matched.
std::string CCompositeLabel::GetFootnoteSymbol() const
{
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    return options != nullptr ? options->GetFootnoteSymbol(0) : std::string("*");
}

// Symbol 1, kept apart from the first so that vitamin and mineral notes can have a mark of their
// own.
std::string CCompositeLabel::GetVitaminMineralSymbol() const
{
    const CLabelOptionStore* options = m_label != nullptr ? m_label->GetLabelOption() : nullptr;
    return options != nullptr ? options->GetFootnoteSymbol(1) : std::string("**");
}

// Mandatory nutrients always count. A voluntary one counts too, except when the style format is 1
// and its amount is insignificant. GetSizeRatios relies on this to widen only for rows that count.
bool CCompositeLabel::IsNutrientDisplayed(int nutrientKey)
{
    if (m_label == nullptr)
        return false;
    if (m_label->IsMandatoryNutrient(nutrientKey))
        return true;
    return m_label->IsVoluntaryNutrient(nutrientKey) &&
           (m_label->GetStyleFormat() != 1 || !m_label->IsInsignificant(nutrientKey));
}

// ---- paragraphs -------------------------------------------------------------

std::unique_ptr<CElement> CCompositeLabel::CreateParagraph(CElement* parent, const std::string& text)
{
    CElementStyle style;
    style.SetText(text);
    style.size = 6;
    style.weight = 500;
    style.format = 0;
    style.SetFixedSize(FixedWidth(parent), 0);
    return CreateLayoutElement(style, kElementParagraph);
}

CElement* CCompositeLabel::WriteParagraphRow(gdi::CDC& dc, CElement* parent, const std::string& text,
                                             const CPrinterPageMetrics& metrics)
{
    CElement* row = AddIndentedRow(dc, parent, 0, metrics);
    // The new row is passed as the parent, so the paragraph takes the row's width.
    if (row != nullptr)
        row->InsertChild(dc, CreateParagraph(row, text), 5, nullptr);
    return row;
}

CElement* CCompositeLabel::WriteParagraphInRow(gdi::CDC& dc, CElement* parent, const std::string& text)
{
    if (parent == nullptr)
        return nullptr;
    CElement* row = parent->AddChild(dc, 0, 0, kElementCompositeRow, 11, nullptr);
    // The row itself is created with width 0, so the paragraph is measured against the outer
    // parent instead. Passing the row here would give it no width to wrap in.
    if (row != nullptr)
        row->InsertChild(dc, CreateParagraph(parent, text), 5, nullptr);
    return row;
}

std::unique_ptr<CElement> CCompositeLabel::CreateFootnoteParagraph(CElement* parent, int language,
                                                                   bool shortForm, const std::string& prefix)
{
    std::string text = prefix;
    if (m_label != nullptr)
        text +=
            m_label->GetPercentDailyValuesFootnoteText(language, m_label->GetSecondMarkerFlag(), shortForm);
    return CreateParagraph(parent, text);
}

CElement* CCompositeLabel::WriteFootnoteParagraphRow(gdi::CDC& dc, CElement* parent, int language,
                                                     bool shortForm, const std::string& prefix,
                                                     const CPrinterPageMetrics& metrics)
{
    CElement* row = AddIndentedRow(dc, parent, 0, metrics);
    if (row != nullptr)
        row->InsertChild(dc, CreateFootnoteParagraph(row, language, shortForm, prefix), 5, nullptr);
    return row;
}

std::unique_ptr<CElement> CCompositeLabel::CreateBasisParagraph(CElement* parent, int language,
                                                                bool shortForm, bool secondShortForm,
                                                                const std::string& prefix)
{
    std::string text = prefix;
    if (m_label != nullptr)
        text += m_label->GetDailyValueBasisFootnoteText(language, shortForm, secondShortForm);
    return CreateParagraph(parent, text);
}

CElement* CCompositeLabel::WriteBasisParagraphRow(gdi::CDC& dc, CElement* parent, int language,
                                                  bool shortForm, bool secondShortForm,
                                                  const std::string& prefix,
                                                  const CPrinterPageMetrics& metrics)
{
    CElement* row = AddIndentedRow(dc, parent, 0, metrics);
    // The paragraph is built from the new row, which supplies its width, and the row then takes
    // ownership of it.
    if (row != nullptr)
        row->InsertChild(dc, CreateBasisParagraph(row, language, shortForm, secondShortForm, prefix), 5,
                         nullptr);
    return row;
}

// Two independent notes may follow each other: the sentence on insignificant nutrients for styles
// 1 and 2, and the footnote if the marker flag was raised during the build. The result tells
// whether either was written.
bool CCompositeLabel::WriteNotSignificantSourceNotes(gdi::CDC& dc, CElement* parent,
                                                     const std::string& prefix, int language,
                                                     const CPrinterPageMetrics& metrics, bool ruleBefore)
{
    if (m_label == nullptr)
        return false;
    bool written = false;
    const int style = m_label->GetStyleFormat();
    if ((style == 1 || style == 2) && !m_label->GetHideInsignificantFootnote()) {
        const std::string text = m_label->BuildNotASignificantSourceText(language);
        if (!text.empty()) {
            if (ruleBefore)
                AddRule(dc, parent, metrics, 0.5, 20.0);
            WriteParagraphRow(dc, parent, text, metrics);
            written = true;
        }
    }
    if (m_label->GetMarkerFlag()) {
        // This rule is drawn whatever ruleBefore says, so the footnote is parted from the sentence
        // above it or from the panel.
        AddRule(dc, parent, metrics, 0.5, 20.0);
        WriteFootnoteParagraphRow(dc, parent, language, false, prefix, metrics);
        written = true;
    }
    return written;
}

// Builds the footnote, records its measured size in the label and moves it into the column. If the
// block or column is missing, the recorded sizes stay unchanged and null is returned.
CElement* CCompositeLabel::AttachFootnoteBlock(gdi::CDC& dc, CElement* parent, CElement* column, int margin,
                                               int width, const std::string& symbol, int footnoteFlags,
                                               bool useAbbreviations, int orientation,
                                               const CPrinterPageMetrics& metrics, bool ruleBetweenLanguages)
{
    std::unique_ptr<CElement> block = WriteFootnoteBlock(dc, width, symbol, footnoteFlags, useAbbreviations,
                                                         orientation, metrics, ruleBetweenLanguages);
    if (!block || column == nullptr || m_label == nullptr)
        return nullptr;
    if (m_label->ShowsFullFootnote()) {
        RECT r;
        block->Measure(dc, r);
        const int height = r.bottom - r.top;
        m_label->SetFootnoteBoxWidth(r.right - r.left + 2 * margin);
        m_label->SetFootnoteBoxHeight(height);
        // For this orientation the block is pushed down to end level with the parent: a parent
        // 5000 high and a block of 3200 get a spacer of 1800. The parent must already hold its
        // content, and the spacer must go in before the block.
        if (orientation == 3 && parent != nullptr) {
            const int gap = parent->GetSize(dc).cy - height;
            if (gap > 0)
                AddSpacer(dc, column, gap);
        }
    } else {
        // Zero tells readers of these values that no separate footnote box is in use.
        m_label->SetFootnoteBoxWidth(0);
        m_label->SetFootnoteBoxHeight(0);
    }
    // Taken before the move, which leaves the local pointer null; the block lives on in the
    // column.
    CElement* added = block.get();
    column->InsertChild(dc, std::move(block), 11, nullptr);
    return added;
}

// ---- serving texts ----------------------------------------------------------

std::string CCompositeLabel::BuildBilingualServingLine(int itemIndex, bool withCaption)
{
    if (m_label == nullptr)
        return std::string();
    std::string text = BuildServingLine(m_label->GetPrimaryLanguage(), itemIndex, withCaption);
    if (IsBilingual())
        text += " / " + BuildServingLine(m_label->GetSecondaryLanguage(), itemIndex, withCaption);
    return text;
}

// A negative index asks for the label's own count, any other for the count of that item. The hide
// option drops only the caption here, so a count can stand alone; an item that is not found leaves
// just the caption.
std::string CCompositeLabel::BuildServingsPerContainerLine(int language, int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    std::string text;
    if (!m_label->GetHideServingsPerContainer())
        text = m_label->GetServingsPerContainerText(language);
    std::string value;
    if (itemIndex >= 0) {
        if (const CLabelItemInterface* item = m_label->GetLabelItem(itemIndex))
            value = item->GetServingsPerContainerText(language);
    } else {
        value = m_label->GetServingsPerContainer(language);
    }
    // A count of only blanks is no count.
    if (IsWhiteSpaceText(value))
        value.clear();
    // No blank before an empty count or after an empty caption.
    if (!text.empty() && !value.empty())
        text += ' ';
    return text + value;
}

std::string CCompositeLabel::BuildBilingualServingsPerContainerLine(int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    std::string text = BuildServingsPerContainerLine(m_label->GetPrimaryLanguage(), itemIndex);
    if (IsBilingual())
        text += " / " + BuildServingsPerContainerLine(m_label->GetSecondaryLanguage(), itemIndex);
    return text;
}

// Only languages 1 and 3 have texts, and the one asked for comes first in a bilingual line. Any
// other language still adds both rows, with empty texts, and the second row is returned.
CElement* CCompositeLabel::WriteEnglishSpanishCaloriesPerGram(gdi::CDC& dc, CElement* parent, int language)
{
    if (parent == nullptr)
        return nullptr;
    const bool bilingual = IsBilingual();
    const std::string english = "Calories per gram:";
    const std::string spanish = "Calorías por gramo:";
    std::string caption;
    std::string values;
    if (language == kEnglishLanguage) {
        caption = bilingual ? english + " / " + spanish : english;
        values = bilingual ? "Fat/Grasa 9   •   Carbohydrate/Carbohidrato 4   •   Protein/Proteína 4"
                           : "Fat 9   •   Carbohydrate 4   •   Protein 4";
    } else if (language == kSpanishLanguage) {
        caption = bilingual ? spanish + " / " + english : spanish;
        values = bilingual ? "Grasa/Fat 9   •   Carbohidrato/Carbohydrate 4   •   Proteína/Protein 4"
                           : "Grasa 9   •   Carbohidrato 4   •   Proteína 4";
    }
    const int width = FixedWidth(parent);
    CElement* captionRow = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, captionRow, 5, caption, 0, 400, 6, nullptr);
    CElement* valuesRow = parent->AddChild(dc, width, 0, kElementCompositeRow, 11, nullptr);
    AddTextElement(dc, 0, 0, valuesRow, 18, values, 1, 400, 6, nullptr);
    return valuesRow;
}

CElement* CCompositeLabel::WriteServingsPerContainer(CElement* parent, int width, int itemIndex, int size,
                                                     int weight)
{
    if (m_dc == nullptr)
        return nullptr;
    CLabelTextBuilder text = BuildBilingualServingsPerContainerText(itemIndex);
    // The text is fitted before the row is made, at the same size and weight. The hide option is
    // not tested here or in the builders below, so callers test it first, as the tabular panels
    // do.
    FitTextToWidthUnforced(*m_dc, width, text, size, weight, "Arial");
    return AddTextRowUnforced(*m_dc, parent, text, width, 0, size, weight);
}

// The label's own count comes first and the item's is used only when that is blank, the reverse of
// choosing by index in BuildServingsPerContainerLine.
std::string CCompositeLabel::BuildServingsPerContainerText(int language, int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    std::string value = m_label->GetServingsPerContainer(language);
    if (IsWhiteSpaceText(value) && m_label->GetDisplayItemCount() >= 1) {
        // A negative index falls back to the first item.
        if (const CLabelItemInterface* item = m_label->GetLabelItem(std::max(0, itemIndex)))
            value = item->GetServingsPerContainerText(language);
    }
    const std::string caption = m_label->GetServingsPerContainerText(language);
    return IsWhiteSpaceText(value) ? caption : caption + " " + value;
}

CLabelTextBuilder CCompositeLabel::BuildBilingualServingsPerContainerText(int itemIndex)
{
    CLabelTextBuilder text;
    if (m_label == nullptr)
        return text;
    text.SetText(BuildServingsPerContainerText(m_label->GetPrimaryLanguage(), itemIndex));
    if (IsBilingual()) {
        // The break is marked before the second language is appended, so it lies between the two
        // languages and not inside either.
        text.MarkBreak();
        text.Append(" / " + BuildServingsPerContainerText(m_label->GetSecondaryLanguage(), itemIndex));
    }
    return text;
}

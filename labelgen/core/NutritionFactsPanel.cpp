/*
 * Turns a label into a tree of layout elements and draws that tree with its frame. Build runs a
 * fixed sequence: it clears the previous result, has a factory-chosen generator fill a new root,
 * lets the generator judge the layout, pads the bottom edge and then measures or renders. When no
 * generator exists or the layout is refused, a placeholder tree takes the root's place and no
 * generator is kept, which is how the other methods recognise that case. Drawing, extent and
 * layout checks all work on the tree left by the last Build.
 */
#include "labelgen/core/NutritionFactsPanel.h"

#include "foodmodel/Foodlist.h"
#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/core/PanelGeometry.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/PrinterPageMetrics.h"

#include <algorithm>
#include <climits>

const char* const CNutritionFactsPanel::kNoPanelText = "no panel for this label kind";
const char* const CNutritionFactsPanel::kInvalidLayoutText = "the panel's size cannot hold its layout";

CNutritionFactsPanel::CNutritionFactsPanel() = default;

CNutritionFactsPanel::~CNutritionFactsPanel()
{
    // Members are destroyed in reverse order of declaration, which would free the tree before the
    // generator that was given a raw pointer to it. The explicit resets turn that order round.
    m_generator.reset();
    m_root.reset();
}

// The label is kept by address, not copied: DrawFrame reads it again on later draws, so it must
// outlive the panel's use or be replaced by another Build.
bool CNutritionFactsPanel::Build(gdi::CDC* viewDC, CLabelInterface& label, double zoom, bool withPicture)
{
    gdi::CDC memoryDC;
    if (viewDC == nullptr)
        memoryDC.CreateCompatibleDC(nullptr);
    gdi::CDC& dc = viewDC != nullptr ? *viewDC : memoryDC;

    CPrinterPageMetrics metrics;
    metrics.PrepareDC(dc, zoom);
    const int unitsPerInch = metrics.GetUnitsPerInchX();

    m_root.reset();
    m_generator.reset();
    m_layoutFaults.clear();
    m_printedValues.clear();
    m_noDataPercentDVs.clear();
    m_label = &label;
    m_problem = EProblem::None;
    // A panel asks each item many values and changes no food while it is
    // built: the recipes keep their sums and weights until it is done.
    CFoodlistAnalysisScope analysis;
    std::unique_ptr<CCompositeLabel> generator = CLabelGeneratorFactory::CreateLabelGenerator(label);

    double widthInches = label.GetSpacingWidth();
    if (generator && label.GetProgramCalculatesLabelSize()) {
        // The format's own width, without storing it in the label.
        generator->SetLabel(&label);
        widthInches = generator->ComputeLabelSize().widthInches;
    }
    // The cast drops any fraction of a unit: at 1000 units per inch, 2.0625 inches gives 2062.
    const int width = static_cast<int>(widthInches * unitsPerInch);
    if (!generator) {
        BuildPlaceholder(dc, width, kNoPanelText);
        m_problem = EProblem::NoGenerator;
        Finish(withPicture);
        return false;
    }

    CElementStyle style;
    style.SetStretch(true);
    // Height 0 leaves the height to the content; PadBottom may later replace it with a fixed one.
    style.SetFixedSize(width, 0);
    m_root = CreateLayoutElement(style, kElementTable);
    if (!m_root)
        return false;
    m_generator = std::move(generator);
    m_generator->SetRoot(m_root.get());
    m_generator->SetLabel(&label);
    // The values the panel prints are those it formats while it is written.
    label.StartNotingFormattedValues();
    // Noting must enclose this call exactly, since values formatted before or after it are not
    // part of the panel.
    m_generator->Generate(dc, metrics);
    m_printedValues = label.StopNotingFormattedValues();
    m_noDataPercentDVs = label.TakeNoDataPercentDVs();
    if (!m_generator->IsLayoutValid()) {
        // Margins and columns that do not fit the width would draw texts
        // over each other or outside the frame: the panel is refused.
        m_generator.reset();
        m_printedValues.clear();
        m_noDataPercentDVs.clear();
        // The refused width may be too narrow for the message, so the placeholder is at least
        // three inches wide, whatever the label asked for.
        BuildPlaceholder(dc, std::max(width, 3 * unitsPerInch), kInvalidLayoutText);
        m_problem = EProblem::LayoutInvalid;
        Finish(withPicture);
        return false;
    }
    // Padding can change the root's height, so it must come before Finish takes the extent or
    // renders the picture.
    PadBottom(dc);
    Finish(withPicture);
    return true;
}

void CNutritionFactsPanel::Finish(bool withPicture)
{
    if (withPicture)
        RenderBitmap(true);
    else
        MeasureExtent();
}

namespace {

// The lowest bottom edge of the texts and rules under the element, whose
// origin is at (x, y); INT_MIN when it has none.
int LowestLeafBottom(const CElement& element, int x, int y)
{
    // A negative count marks a leaf; a container without children answers 0 and falls through to
    // INT_MIN, which never wins the max.
    const int count = element.GetChildCount();
    if (count < 0) {
        RECT r;
        element.GetRect(r);
        const bool empty = r.bottom <= r.top || r.right <= r.left;
        return empty ? INT_MIN : element.GetDrawRect(x, y).bottom;
    }
    const CElementPoint offset = element.GetStyle().GetOffset();
    int lowest = INT_MIN;
    for (int i = 0; i < count; ++i)
        if (const CElement* child = element.GetChild(i))
            lowest = std::max(lowest, LowestLeafBottom(*child, x + offset.x, y + offset.y));
    return lowest;
}

} // namespace

void CNutritionFactsPanel::PadBottom(gdi::CDC& dc)
{
    if (!m_root)
        return;
    RECT extent;
    m_root->Measure(dc, extent);
    const CElementPoint offset = m_root->GetStyle().GetOffset();
    // Starting at minus the root's offset cancels the offset the walk adds, so the children are
    // placed from 0, 0.
    const int lowest = LowestLeafBottom(*m_root, -offset.x, -offset.y);
    if (lowest == INT_MIN || extent.bottom - lowest >= kBottomPadding)
        return;
    CElementStyle& style = m_root->GetStyle();
    // With extent 0 to 3000 and the lowest leaf at 2980, only 20 units remain, so the height
    // becomes 2980 + 50 - 0 = 3030. The width is kept.
    style.SetFixedSize(style.GetFixedWidth(), lowest + kBottomPadding - extent.top);
}

void CNutritionFactsPanel::BuildPlaceholder(gdi::CDC& dc, int width, const char* message)
{
    CElementStyle style;
    style.SetStretch(true);
    style.SetFixedSize(width, 0);
    m_root = CreateLayoutElement(style, kElementTable);
    const int margin = 90;
    m_root->AddChild(dc, margin, 0, kElementCompositeColumn, 5, nullptr);
    // The body takes what the two margins leave: 2160 wide gives 1980. Below 180 it is held at 0
    // rather than going negative.
    CElement* body =
        m_root->AddChild(dc, std::max(0, width - 2 * margin), 0, kElementCompositeColumn, 5, nullptr);
    CGenerator::AddSpacer(dc, body, margin);
    CElementStyle text;
    text.SetText(message);
    text.size = 8;
    text.weight = 700;
    text.SetFixedSize(body->GetStyle().GetFixedWidth(), 0);
    body->InsertChild(dc, CreateLayoutElement(text, kElementParagraph), 11, nullptr);
    CGenerator::AddSpacer(dc, body, margin);
    m_root->AddChild(dc, margin, 0, kElementCompositeColumn, 5, nullptr);
}

const std::vector<std::string>& CNutritionFactsPanel::CheckLayout(int dpi)
{
    const auto found = m_layoutFaults.find(dpi);
    if (found != m_layoutFaults.end())
        return found->second;
    // The entry is created before the check, so a placeholder's empty answer is cached too. Adding
    // other resolutions to the map does not move it, but the next Build clears the map and ends
    // the returned reference.
    std::vector<std::string>& faults = m_layoutFaults[dpi];
    if (m_root && m_generator)
        faults = CheckPanelGeometry(*m_root, GetExtentWidth(), GetExtentHeight(), dpi, kFramePadding,
                                    kBottomPadding);
    return faults;
}

void CNutritionFactsPanel::DrawPanel(gdi::CDC& dc, const RECT& rect, bool)
{
    Render(dc, rect, m_directDraw != 0, true);
}

CLabelInterface* CNutritionFactsPanel::GetGeneratorLabel() const
{
    return m_generator ? m_generator->GetLabel() : nullptr;
}

void CNutritionFactsPanel::GetExtent(gdi::CDC& dc, RECT& rect)
{
    rect = RECT();
    if (m_root)
        m_root->Measure(dc, rect);
}

void CNutritionFactsPanel::Draw(gdi::CDC& dc, const RECT& rect)
{
    if (m_root)
        m_root->Draw(dc, rect.left, rect.top, 0);
}

void CNutritionFactsPanel::DrawFrame(gdi::CDC& dc, int left, int top, int right, int bottom)
{
    gdi::CPen pen(gdi::PS_SOLID, 15, RGB(0, 0, 0));
    gdi::CPen* previous = dc.SelectObject(&pen);
    dc.MoveTo(left, top);
    // Without a full footnote, a generator or a suitable element type, orientation 1 and a zero
    // box give the plain rectangle.
    const bool shaped = m_label != nullptr && m_generator && m_label->ShowsFullFootnote() &&
                        m_label->GetLabelElementType() != 1;
    const int orientation = shaped ? m_label->GetFootnoteOrientation() : 1;
    const int w = shaped ? m_label->GetFootnoteBoxWidth() : 0;
    const int h = shaped ? m_label->GetFootnoteBoxHeight() : 0;
    // The footnote box sits at the top right. For a frame of 4000 by 3000 with a 1500 by 1000 box,
    // the pen goes to (4000, 0), (4000, 1000), (2500, 1000), up to (2500, 0) and down to (2500,
    // 3000), so x = 2500 also divides box and facts.
    if (orientation == 2) {
        dc.LineTo(right, top);
        dc.LineTo(right, top + h);
        dc.LineTo(right - w, top + h);
        dc.LineTo(right - w, top);
        dc.LineTo(right - w, bottom);
    } else if (orientation == 3) {
        // Here the box sits at the bottom right: with the same numbers it spans y 2000 to 3000,
        // and the pen returns to (2500, 3000) for the shared closing lines.
        dc.LineTo(right - w, top);
        dc.LineTo(right - w, bottom);
        dc.LineTo(right, bottom);
        dc.LineTo(right, bottom - h);
        dc.LineTo(right - w, bottom - h);
        dc.LineTo(right - w, bottom);
    } else {
        dc.LineTo(right, top);
        dc.LineTo(right, bottom);
    }
    dc.LineTo(left, bottom);
    dc.LineTo(left, top);
    // The pen is local, so it must be deselected before its destructor deletes it.
    dc.SelectObject(previous);
}

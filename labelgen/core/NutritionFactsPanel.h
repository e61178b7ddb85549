#pragma once
// The panel object: builds the element tree of a label's nutrition-facts (or
// supplement-facts) panel with the generator the factory chooses, keeps a
// picture of it at 720 pixels per inch, and draws the picture or the tree
// itself into any device context.
//
// A label kind without a generator gets a visible placeholder panel saying
// so, and Build answers false.

#include "labelgen/LabelBitmapDisplayObject.h"
#include "labelgen/core/CompositeLabel.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CLabelInterface;

class CNutritionFactsPanel : public CLabelBitmapDisplayObject
{
public:
    // The placeholders' texts.
    static const char* const kNoPanelText;
    static const char* const kInvalidLayoutText;

    CNutritionFactsPanel();
    ~CNutritionFactsPanel() override;

    void SetDirectDraw(int flag) { m_directDraw = flag; }
    int GetDirectDraw() const { return m_directDraw; }

    // Why the last Build answered false.
    enum class EProblem
    {
        None,
        // The label's kind has no generator.
        NoGenerator,
        // The panel's size cannot hold the format's columns and margins.
        LayoutInvalid,
    };
    // Texts and rules keep this much room above the panel's bottom edge
    // (layout units): the frame is drawn centred on the edge.
    static constexpr int kBottomPadding = 50;
    // Texts keep clear of the frame's pen (15 units, centred on the edge).
    static constexpr int kFramePadding = 8;
    // The resolution of the panel's picture.
    static constexpr int kPictureDpi = 720;

    // Builds the panel of the label and, unless withPicture is false (output
    // drawn directly needs none), its picture. dc is the view's device
    // context, or null for a context compatible with the screen; zoom scales
    // the layout units. Answers false, with a placeholder panel saying why,
    // when the label's kind has no generator or the panel's size cannot hold
    // its layout (GetProblem tells which).
    bool Build(gdi::CDC* dc, CLabelInterface& label, double zoom, bool withPicture = true);
    EProblem GetProblem() const { return m_problem; }
    // Draws the panel (the tree when direct drawing is on, else the picture)
    // with its frame into the rectangle.
    void DrawPanel(gdi::CDC& dc, const RECT& rect, bool frameFlag);
    // The label the current generator was given; null without one.
    CLabelInterface* GetGeneratorLabel() const;
    const CCompositeLabel* GetGenerator() const { return m_generator.get(); }
    CElement* GetRoot() const { return m_root.get(); }
    // The faults of the built panel drawn at dpi dots per inch within its
    // frame (CheckPanelGeometry), one sentence each; empty when it has none.
    // Kept until the panel is built again.
    const std::vector<std::string>& CheckLayout(int dpi);
    // The values the built panel prints, as (nutrient key, item index), in
    // the order it prints them; empty for a placeholder.
    const std::vector<std::pair<int, int>>& GetPrintedValues() const { return m_printedValues; }
    // The %DVs it prints as the no-data text though their item has the
    // amount (nutrient key, item index).
    const std::vector<std::pair<int, int>>& GetNoDataPercentDVs() const { return m_noDataPercentDVs; }

    // The root's measured rectangle.
    void GetExtent(gdi::CDC& dc, RECT& rect) override;
    // The tree at the rectangle's top-left corner, without frames.
    void Draw(gdi::CDC& dc, const RECT& rect) override;
    // The panel's black frame, shaped round a full footnote beside the facts.
    void DrawFrame(gdi::CDC& dc, int left, int top, int right, int bottom) override;

private:
    void BuildPlaceholder(gdi::CDC& dc, int width, const char* text);
    // Raises the root's height so that the lowest text or rule keeps
    // kBottomPadding above the bottom edge.
    void PadBottom(gdi::CDC& dc);
    void Finish(bool withPicture);

    int m_directDraw = 0;
    std::unique_ptr<CCompositeLabel> m_generator;
    std::unique_ptr<CElement> m_root;
    CLabelInterface* m_label = nullptr;
    EProblem m_problem = EProblem::None;
    std::map<int, std::vector<std::string>> m_layoutFaults;
    std::vector<std::pair<int, int>> m_printedValues;
    std::vector<std::pair<int, int>> m_noDataPercentDVs;
};

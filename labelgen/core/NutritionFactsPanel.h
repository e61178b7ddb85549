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

#include <memory>

class CLabelInterface;

class CNutritionFactsPanel : public CLabelBitmapDisplayObject
{
public:
    // The placeholder's text.
    static const char* const kNoPanelText;

    CNutritionFactsPanel();
    ~CNutritionFactsPanel() override;

    void SetDirectDraw(int flag) { m_directDraw = flag; }
    int GetDirectDraw() const { return m_directDraw; }

    // Builds the panel of the label and its picture. dc is the view's device
    // context, or null for a context compatible with the screen; zoom scales
    // the layout units. Answers false when the label's kind has no generator
    // (the placeholder is built instead).
    bool Build(gdi::CDC* dc, CLabelInterface& label, double zoom);
    // Draws the panel (the tree when direct drawing is on, else the picture)
    // with its frame into the rectangle.
    void DrawPanel(gdi::CDC& dc, const RECT& rect, bool frameFlag);
    // The label the current generator was given; null without one.
    CLabelInterface* GetGeneratorLabel() const;
    const CCompositeLabel* GetGenerator() const { return m_generator.get(); }
    CElement* GetRoot() const { return m_root.get(); }

    // The root's measured rectangle.
    void GetExtent(gdi::CDC& dc, RECT& rect) override;
    // The tree at the rectangle's top-left corner, without frames.
    void Draw(gdi::CDC& dc, const RECT& rect) override;
    // The panel's black frame, shaped round a full footnote beside the facts.
    void DrawFrame(gdi::CDC& dc, int left, int top, int right, int bottom) override;

private:
    void BuildPlaceholder(gdi::CDC& dc, int width);

    int m_directDraw = 0;
    std::unique_ptr<CCompositeLabel> m_generator;
    std::unique_ptr<CElement> m_root;
    CLabelInterface* m_label = nullptr;
};

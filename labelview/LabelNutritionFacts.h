#pragma once
// The nutrition-facts panel as a layout object: the panel the label's
// generator builds, kept as a picture at 720 pixels per inch and stretched
// into the object's rectangle (drawing mode 0), or drawn as vectors (mode 1,
// "Print as Vector"). With option 506 on the panel's page size is the size
// the generator gave it; otherwise the size the user dragged it to. Its text
// export writes the panel's rows tab-separated in the form of its label kind.

#include "labelgen/core/NutritionFactsPanel.h"
#include "labelview/LabelViewObjects.h"

class CLabelNutrientRow;

class CLabelNutritionFacts : public CLabelViewObject
{
public:
    explicit CLabelNutritionFacts(CLabelViewBaseReportHandler* handler)
        : CLabelViewObject(handler, kLabelObjectLabel)
    {
    }

    void DrawContents(gdi::CDC& dc, const RECT& rect, bool forBitmap) override;
    void Draw(gdi::CDC& dc, RECT& rect) override;
    double GetWidth() const override;
    double GetHeight() const override;
    bool IsEmpty() override { return false; }
    std::string GetText() override;
    bool Update() override;

    // Builds the panel of the label; 1 on success, 0 when no panel could be
    // made (the panel then shows why). Without its picture (withPicture
    // false) the panel is measured but cannot be shown on screen: for a
    // build that another one follows at once.
    int UpdatePanel(gdi::CDC* dc, CLabelInterface& label, double zoom, bool withPicture = true);
    // The panel stretched into an export picture of the object's size at the
    // export resolution.
    bool RenderPanelToBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap);
    void SetDrawingMode(int mode) { m_panel.SetDirectDraw(mode); }
    int GetDrawingMode() const { return m_panel.GetDirectDraw(); }
    // Left, top, width and height into the layout entry.
    void WriteBackPosition();
    CNutritionFactsPanel& GetPanel() { return m_panel; }

    // The text forms of the label kinds, for a label face.
    static std::string BuildPanelText(CLabelInterface& label);

private:
    // The panel's picture scaled once to the size it has on screen, so that
    // redrawing the page (every step of a drag) copies it rather than scaling
    // the 720-dpi picture again.
    void DrawScreenPicture(gdi::CDC& dc, const RECT& rect);

    CNutritionFactsPanel m_panel;
    gdi::CBitmap m_screenPicture;
    qint64 m_screenSource = 0;
};

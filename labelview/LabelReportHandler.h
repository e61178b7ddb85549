#pragma once
// What a label view delegates: the layout objects of the label's page, the
// page metrics of the current printer, the mapping of 1440 logical units per
// inch at the zoom, drawing of the page and its objects on screen and on
// printers, updates after the label changed, and pictures of single objects
// for files and the clipboard.

#include "labelpage/PrinterPageMetrics.h"
#include "labelview/LabelViewObjects.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CLabelNutritionFacts;

// The label view's plain message boxes with their literal texts.
void ShowLabelMessage(const std::string& text, bool errorIcon = true);
// What a printed label page could not hold, one fault a line; empty when it
// held everything.
std::string PrintedPageFaultsText(const std::vector<std::string>& faults);

class CLabelViewBaseReportHandler
{
public:
    static constexpr const char* kFailedToUpdateLabel = "Failed to update label";
    static constexpr const char* kFailedToCreateLabel = "Failed to create label";
    static constexpr const char* kFailedToUpdateBarcode = "Failed to update barcode";

    CLabelViewBaseReportHandler();
    virtual ~CLabelViewBaseReportHandler();
    CLabelViewBaseReportHandler(const CLabelViewBaseReportHandler&) = delete;
    CLabelViewBaseReportHandler& operator=(const CLabelViewBaseReportHandler&) = delete;

    // Owner and view kind (1 label document, 2 recipe document); the objects
    // at the first call; the zoom back to 1 and the metrics for the current
    // printer on dc.
    void Initialize(gdi::CDC& dc, ILabelDisplayObj* owner, int viewKind);
    // Every object of the item's page layout, hidden and empty ones included.
    void CreateObjects(gdi::CDC* dc);
    // After a change of the label: every object but the panel made again,
    // kept only when neither empty nor hidden.
    void RecreateObjects(gdi::CDC* dc);
    void SetupMapping(gdi::CDC& dc, double zoom);
    // The paper and its printable area (screen only).
    void DrawPage(gdi::CDC& dc);
    // The page (screen) and every shown object but skip; the last rectangle.
    // Empty objects draw nothing; pictures, the bar code and the panel are
    // drawn before the text objects, so that no text is ever painted over.
    RECT DrawAll(gdi::CDC& dc, CLabelViewObject* skip);
    // Lays the page out as it prints: an object whose content makes it
    // taller than its entry (a statement sized to its text, a panel sized by
    // the program) pushes the objects planned below it down as far as they
    // would otherwise be covered; texts the panel grows into stay beside it,
    // narrower, while the width left there holds a readable column, and
    // stand below it otherwise or where below it the page holds them all.
    // Answers what the page cannot hold, one sentence each (objects
    // overlapping, text outside its frame, objects off the printable area,
    // and the panel's own faults: its texts running into each other or out
    // of its frame); empty when the page is whole. The mapping of dc must be
    // set.
    std::vector<std::string> ArrangePage(gdi::CDC& dc);
    // The faults of the last arrangement.
    const std::vector<std::string>& GetPageFaults() const { return m_faults; }
    // What the shown panel prints without the value it introduces (a
    // "Servings Per Container" caption with no number), one sentence each
    // that ends with where the value is typed or the line hidden; empty when
    // the panel says all it introduces.
    std::vector<std::string> CheckPanelCaptions();
    // What the shown panel prints without a recipe behind it (a label with no
    // recipe, or an item whose recipe is gone: blank serving lines and "--"
    // for every value), one sentence each that ends with where a recipe is
    // added; empty when every item the panel shows has its recipe.
    std::vector<std::string> CheckPanelRecipes();
    // The recipes on the label's list that its kind does not show (a
    // standard panel shows the first, a dual one two): neither their panel
    // nor their statements print. One sentence naming them and where the
    // kind that shows each is chosen; empty when every recipe shows.
    std::vector<std::string> CheckUnshownRecipes();
    // What the shown panel prints that its foods' data does not hold (a line
    // without a value, a sum that left out a food without the value), one
    // sentence each naming the lines and the foods, ending with where the
    // values are typed; empty when every line it prints is a whole value.
    std::vector<std::string> CheckPanelValues();
    // What the shown ingredient statement prints that no food gives in its
    // language (a database description, or another language's text, where
    // the food has no statement name of its own), one sentence a language
    // naming the foods, ending with where the statement is typed; empty when
    // the statement is hidden or every food has its names.
    std::vector<std::string> CheckStatementNames();
    // What the shown allergen statements print that does not say what the
    // recipes' allergens give, whoever wrote it (a stored sentence of other
    // allergens, none, one that leaves out a group the recipe declares or is
    // in another language), one sentence each ending with where the
    // statement is typed; empty when they are hidden or print what they give.
    std::vector<std::string> CheckAllergenStatements();
    // The recipes whose shown allergen statements print the allergens of
    // shipped foods nobody decided (a food of unstated make-up keeps all
    // thirteen), one sentence each naming the foods and where their
    // allergens are set; empty when the statements are hidden or none does.
    std::vector<std::string> CheckUndecidedAllergens();
    // The question asked before the shown statement of the type (ingredient,
    // allergen or additional allergen statement) is exported or copied while
    // it prints such texts; empty when it prints none.
    std::string StatementQuestion(const std::string& question, int objectType = 3);
    // The question asked before the page prints: what the panel and the
    // statement say, in one question; empty when neither says anything.
    std::string PageQuestion(const std::string& question);
    // The question asked before the shown panel is printed, exported or
    // copied while it prints without a recipe, a caption without its value or
    // a value its foods do not hold: every fault and the question (for example "Print anyway?"); empty when
    // there are none.
    std::string PanelQuestion(const std::string& question);
    // How far (logical units) the last arrangement pushed an object down.
    int GetPushDown(int objectType) const;
    // How far (logical units) the last arrangement moved an object's left
    // edge, keeping its right edge (negative: to the left): a text planned
    // beside the panel that the panel grew into.
    int GetLeftMove(int objectType) const;
    // The page on a printer or PDF device context, at its resolution.
    void PrintPage(gdi::CDC& dc);
    // What the page would not hold on that device context, found without
    // drawing it (so that it can be said before the page prints).
    std::vector<std::string> CheckPrintedPage(gdi::CDC& dc);

    void UpdatePanel(gdi::CDC* dc);
    void UpdateBarcode(gdi::CDC* dc);
    // After a change: the panel generated again (its height stored when the
    // program sizes it or the user has just dragged a side), bar code and
    // pictures. dragHit is the tracker hit of a drag that caused the change
    // (-1 none).
    void UpdateAll(gdi::CDC* dc, int dragHit);

    bool RenderObjectToBitmap(gdi::CDC& dc, CLabelViewObject& object, gdi::CBitmap& bitmap);
    // The object's picture into the file, in the format of its extension (the
    // default BMP when it has none); false when it could not be written (an
    // old file there then keeps its bytes, and error, when given, says why).
    bool ExportObjectImage(gdi::CDC& dc, CLabelViewObject& object, const std::string& path,
                           std::string* error = nullptr);
    // The object's picture on the clipboard, with the export resolution.
    bool CopyObjectImageToClipboard(gdi::CDC& dc, CLabelViewObject& object);

    CLabelInterface* GetLabelInterface() const;
    CBaseFoodInterface* GetDocumentItem() const;
    std::string GetDocumentItemName() const;
    mfc::CDocument* GetDocument() const;
    CLabelViewObject* FindObject(int objectType) const;
    CLabelNutritionFacts* FindPanel() const;
    int GetObjectCount() const { return m_objects ? m_objects->GetCount() : 0; }
    CLabelViewObject* GetObjectAt(int index) const { return m_objects ? m_objects->GetAt(index) : nullptr; }
    const CPrinterPageMetrics* GetPageMetrics() const { return m_metrics.get(); }
    // Page plus the margin on both sides, zoomed device pixels.
    SIZE GetPageSizeWithMargins() const;
    RECT GetPrintableRect() const;
    // Arrow-key bounds for an object of the size: left and top ranges in
    // inches from the paper's corner.
    void GetMoveBounds(double width, double height, double& leftMin, double& leftMax, double& topMin,
                       double& topMax) const;
    // Printable width and height in inches.
    double GetPrintableWidthInches() const;
    double GetPrintableHeightInches() const;
    void DeviceRectToInches(const RECT& rect, double& left, double& top, double& width, double& height) const;

    double GetZoom() const { return m_zoom; }
    void SetZoom(double zoom) { m_zoom = zoom; }
    int GetViewKind() const { return m_viewKind; }
    const CLabelViewSettings& GetSettings() const { return m_settings; }
    // Read again from the preferences (after the settings changed).
    void ReloadSettings() { m_settings = CLabelViewSettings::FromPreferences(); }

private:
    std::unique_ptr<CLabelViewObjectList> m_objects;
    std::unique_ptr<CPrinterPageMetrics> m_metrics;
    double m_zoom = 1.0;
    ILabelDisplayObj* m_owner = nullptr;
    int m_viewKind = 0;
    CLabelViewSettings m_settings;
    std::map<int, int> m_pushDown;
    std::map<int, int> m_leftMove;
    std::vector<std::string> m_faults;
};

// The handler of the label document's view.
class CLabelReportHandler : public CLabelViewBaseReportHandler
{
public:
    static constexpr int kDocumentType = 18;
    int GetDocumentType() const { return kDocumentType; }
};

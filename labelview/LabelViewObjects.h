#pragma once
// The layout objects of a label page: the title, the statements, notes, date
// and claims (text objects), the two pictures, the UPC-A bar code and (in
// LabelNutritionFacts.h) the nutrition-facts panel. Each object finds its
// rectangle and flags in the label's page-layout entry of its type, in inches
// from the paper's corner; it turns them into logical units of 1/1440 inch
// through the page metrics of its report handler, draws itself into any
// device context (screen, printer, PDF, export bitmap) and gives its text for
// text export. The factory makes the object of a type; the list owns them.

#include "app/LabelDisplayObj.h"
#include "labelpage/LabelPageLayout.h"
#include "platform/gdi/DC.h"

#include <QImage>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodInterface;
class CLabelInterface;
class CPrinterPageMetrics;
class CUPCABarcodeHandler;
class CLabelViewBaseReportHandler;

namespace mfc {
class CDocument;
}

// The user settings the label page reads, with a new user's values; taken
// from the application's preferences when it has installed them.
struct CLabelViewSettings
{
    bool useCommonName = false;
    bool ingredientUpperCase = false;
    bool ingredientLessThan2Percent = false;
    bool allergenUpperCase = false;
    bool additionalAllergenUpperCase = false;
    // Logical units (1/1440 inch) between a shown frame and its text.
    int insetFromFrame = 20;
    // Dots per inch of exported pictures.
    int exportDpiX = 600;
    int exportDpiY = 600;
    std::string bitmapPath1;
    std::string bitmapPath2;
    std::string dateFormat = "%m/%d/%Y";
    std::string defaultBarcodeText;
    // The fonts of the user's default layout objects by object type.
    std::map<int, LOGFONT> defaultFonts;

    static CLabelViewSettings FromPreferences();
};

class CLabelViewObject
{
public:
    CLabelViewObject(CLabelViewBaseReportHandler* handler, int objectType);
    CLabelViewObject(const CLabelViewObject&) = delete;
    CLabelViewObject& operator=(const CLabelViewObject&) = delete;
    virtual ~CLabelViewObject();

    // Draws the content into the rectangle (logical units); forBitmap is set
    // when the drawing goes into an export picture.
    virtual void DrawContents(gdi::CDC& dc, const RECT& rect, bool forBitmap) = 0;
    virtual double GetMinimumWidth() const { return 0; }
    virtual double GetMinimumHeight() const { return 0; }
    // The rectangle the object occupies in dc (it draws nothing).
    virtual void Draw(gdi::CDC& dc, RECT& rect);
    virtual void SetWidth(double inches);
    virtual double GetWidth() const;
    virtual void SetHeight(double inches);
    virtual double GetHeight() const;
    virtual void Initialize() {}
    virtual bool IsEmpty() = 0;
    // The object's text, as text export writes it.
    virtual std::string GetText() = 0;
    virtual bool Update() { return true; }

    int GetObjectType() const { return m_objectType; }
    CLabelViewBaseReportHandler* GetReportHandler() const { return m_handler; }
    const CPrinterPageMetrics* GetPageMetrics() const;
    // The label's page-layout entry of the object's type; null without one.
    CLabelPageLayout* GetPageLayout() const;

    // Negative values are stored as 0.
    void SetLeft(double inches);
    void SetTop(double inches);
    double GetLeft() const;
    double GetTop() const;
    void SetPosition(double left, double top, double width, double height);
    void GetPosition(double& left, double& top, double& width, double& height) const;
    bool IsHidden() const;
    bool IsFrameHidden() const;
    // Stores true exactly for 1.
    void SetHidden(int hide);
    void SetFrameHidden(int hide);
    void SetSelected(int selected) { m_selected = selected; }
    int IsSelected() const { return m_selected; }

    // Draws the object into the bitmap through a memory device context: the
    // rectangle filled white, then DrawContents.
    bool RenderToBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap, const RECT& rect, bool forBitmap);

protected:
    // The document's item; null without one.
    CBaseFoodInterface* GetItem() const;
    CLabelInterface* GetLabel() const;
    const CLabelViewSettings& GetSettings() const;

private:
    CLabelViewBaseReportHandler* m_handler;
    int m_objectType;
    int m_selected = 0;
};

// The seven text objects: their text in the font of their layout entry, word
// wrapped, framed when the frame is shown, their height following the text
// when the entry sizes it automatically.
class CTextLabelObject : public CLabelViewObject
{
public:
    using CLabelViewObject::CLabelViewObject;

    void DrawContents(gdi::CDC& dc, const RECT& rect, bool forBitmap) override;
    double GetMinimumWidth() const override { return 1.0; }
    double GetMinimumHeight() const override { return 0.5; }
    void Draw(gdi::CDC& dc, RECT& rect) override;
    bool IsEmpty() override { return GetText().empty(); }

    // The font of the object's own entry, else the user's default object of
    // the type, else Arial 12 points.
    LOGFONT GetFontDescription() const;
    // The font in logical units of 1/1440 inch.
    bool CreateTextFont(gdi::CFont& font) const;
    // The outer rectangle (the object's rectangle, its bottom following the
    // text when auto-sized) and the text rectangle (inset inside a shown
    // frame) of an object rectangle. The font must be selected.
    void CalcTextRects(gdi::CDC& dc, const RECT& rect, RECT& outer, RECT& text);
    // The extent of the text laid out in the text rectangle of an object
    // rectangle (its right and bottom where the text ends), in dc's font
    // of the object.
    RECT MeasureText(gdi::CDC& dc, const RECT& rect);
};

class CLabelTitle : public CTextLabelObject
{
public:
    explicit CLabelTitle(CLabelViewBaseReportHandler* handler) : CTextLabelObject(handler, kLabelObjectTitle)
    {
    }
    double GetMinimumHeight() const override { return 0.25; }
    std::string GetText() override;
};

class CLabelIngredientStmt : public CTextLabelObject
{
public:
    explicit CLabelIngredientStmt(CLabelViewBaseReportHandler* handler)
        : CTextLabelObject(handler, kLabelObjectIngredientStatement)
    {
    }
    std::string GetText() override;
};

class CLabelNotes : public CTextLabelObject
{
public:
    explicit CLabelNotes(CLabelViewBaseReportHandler* handler) : CTextLabelObject(handler, kLabelObjectNotes)
    {
    }
    std::string GetText() override;
};

class CLabelDate : public CTextLabelObject
{
public:
    explicit CLabelDate(CLabelViewBaseReportHandler* handler) : CTextLabelObject(handler, kLabelObjectDate) {}
    double GetMinimumHeight() const override { return 0.25; }
    // Today's local date in the user's date format.
    std::string GetText() override;
};

class CLabelAllergenInfo : public CTextLabelObject
{
public:
    explicit CLabelAllergenInfo(CLabelViewBaseReportHandler* handler, bool additional = false)
        : CTextLabelObject(handler, additional ? kLabelObjectAdditionalAllergenStatement
                                               : kLabelObjectAllergenStatement)
    {
    }
    std::string GetText() override;
};

class CLabelAdditionalAllergenInfo : public CLabelAllergenInfo
{
public:
    explicit CLabelAdditionalAllergenInfo(CLabelViewBaseReportHandler* handler)
        : CLabelAllergenInfo(handler, true)
    {
    }
};

class CLabelNutrientClaimInfo : public CTextLabelObject
{
public:
    explicit CLabelNutrientClaimInfo(CLabelViewBaseReportHandler* handler)
        : CTextLabelObject(handler, kLabelObjectNutrientContentClaim)
    {
    }
    std::string GetText() override;
};

class CLabelBitmap : public CLabelViewObject
{
public:
    using CLabelViewObject::CLabelViewObject;
    double GetMinimumWidth() const override { return 1.0; }
    double GetMinimumHeight() const override { return 0.5; }
};

// A picture file of the user's settings (picture 1 or 2), stretched into its
// rectangle.
class CGenericLabelBitmap : public CLabelBitmap
{
public:
    using CLabelBitmap::CLabelBitmap;

    // Loads the settings' file when it differs from the one loaded; the new
    // path is kept only when the file loads.
    bool LoadPicture(gdi::CDC* dc);
    // The picture's own size in inches (its resolution, else 96 dots per
    // inch); false without a picture.
    bool GetNaturalSize(double& width, double& height) const;
    const std::string& GetLoadedPath() const { return m_path; }

    void DrawContents(gdi::CDC& dc, const RECT& rect, bool forBitmap) override;
    bool IsEmpty() override { return m_path.empty(); }
    std::string GetText() override { return {}; }

private:
    std::string m_path;
    gdi::CBitmap m_picture;
};

class CLabelBitmap1 : public CGenericLabelBitmap
{
public:
    explicit CLabelBitmap1(CLabelViewBaseReportHandler* handler)
        : CGenericLabelBitmap(handler, kLabelObjectBitmap1)
    {
    }
};

class CLabelBitmap2 : public CGenericLabelBitmap
{
public:
    explicit CLabelBitmap2(CLabelViewBaseReportHandler* handler)
        : CGenericLabelBitmap(handler, kLabelObjectBitmap2)
    {
    }
};

// The item's UPC-A bar code, drawn as vectors; its layout entry takes the
// symbol's real size at every update.
class CLabelBarcode : public CLabelBitmap
{
public:
    static constexpr const char* kNoHandlerMessage = "Barcode handler is not allocated. Cannot draw barcode.";

    explicit CLabelBarcode(CLabelViewBaseReportHandler* handler);
    ~CLabelBarcode() override;

    // Makes a new drawer from the item's settings, measures the symbol and
    // stores its size; 1 on success.
    int UpdateBarcode(gdi::CDC* dc);
    bool RenderToBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap);
    CUPCABarcodeHandler* GetHandler() const { return m_drawer.get(); }

    void DrawContents(gdi::CDC& dc, const RECT& rect, bool forBitmap) override;
    bool IsEmpty() override;
    // Product type, manufacturer code, product code and check digit.
    std::string GetText() override;

private:
    std::unique_ptr<CUPCABarcodeHandler> m_drawer;
};

class CLabelObjectFactory
{
public:
    // The object of the type (1 to 11), null for any other; pictures load at
    // once.
    static std::unique_ptr<CLabelViewObject> CreateLabelObject(gdi::CDC* dc, int objectType,
                                                               CLabelViewBaseReportHandler* handler);
};

// The objects of a page in creation order: later ones are drawn over earlier
// ones; hit tests take the first that contains the point.
class CLabelViewObjectList
{
public:
    void Add(std::unique_ptr<CLabelViewObject> object) { m_objects.push_back(std::move(object)); }
    int GetCount() const { return static_cast<int>(m_objects.size()); }
    CLabelViewObject* GetAt(int index) const;
    CLabelViewObject* FindByType(int objectType) const;
    bool RemoveAt(int index);
    bool RemoveByType(int objectType);
    void RemoveAll() { m_objects.clear(); }

private:
    std::vector<std::unique_ptr<CLabelViewObject>> m_objects;
};

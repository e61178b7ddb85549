/*
 * Gives the parts of a label page (text blocks, pictures and the bar code) their content, place
 * and drawing. Position, size, hiding and framing are not kept in the objects: they are read from
 * and written to the entry for the object's type in the label's page layout list, reached through
 * the report handler. For text, Draw only works out the rectangle, grown to fit where asked, and
 * DrawContents then paints into it. Texts are put together afresh from the food items, label
 * options and settings, whereas pictures need LoadPicture and the bar code needs UpdateBarcode
 * before they paint.
 */
#include "labelview/LabelViewObjects.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/LabelPageLayoutList.h"
#include "labelview/LabelReportHandler.h"
#include "labelview/UPCABarcodeHandler.h"
#include "settings/Preferences.h"

#include <QDate>
#include <QImageReader>

#include <algorithm>
#include <utility>

namespace {

// A language's statement text of every displayed item, "\n\n" between items.
template <typename TextOf>
std::string JoinItemTexts(CLabelInterface& label, TextOf textOf)
{
    std::string joined;
    // The count may include places without an item; these are skipped, so they leave no separator
    // behind.
    const int count = label.GetDisplayItemCount();
    for (int i = 0; i < count; ++i) {
        CBaseFoodInterface* item = label.GetLabelItem(i);
        if (item == nullptr)
            continue;
        // The test is on the text gathered so far, so leading empty statements add no blank lines:
        // "" followed by "B" gives "B".
        if (!joined.empty())
            joined += "\n\n";
        joined += textOf(*item);
    }
    return joined;
}

// Primary-language text, then for a bilingual label "\n\n" and the second
// language's. A language without text adds nothing: two empty texts must
// leave the object empty, or it would print as a blank box over its
// neighbours.
template <typename TextIn>
std::string BothLanguages(CLabelInterface& label, TextIn textIn)
{
    std::string text = textIn(label.GetPrimaryLanguage());
    if (label.IsBilingual()) {
        const std::string second = textIn(label.GetSecondaryLanguage());
        // The separator goes in only between two texts that both exist: "A" and "B" give "A\n\nB",
        // while "A" with an empty second text stays "A".
        if (!text.empty() && !second.empty())
            text += "\n\n";
        text += second;
    }
    return text;
}

// The part of an allergen text before its first vertical bar, or after it.
} // namespace

// Takes a snapshot of the preferences in the form the label objects use; later changes of the
// preferences show only after it is taken again. When the service offers no CPreferences, the
// settings keep their initial values.
CLabelViewSettings CLabelViewSettings::FromPreferences()
{
    CLabelViewSettings settings;
    const auto* preferences = dynamic_cast<const CPreferences*>(GetApplicationServices().GetPreferences());
    if (preferences == nullptr)
        return settings;
    // The switches are stored as numbers, and exactly 1 means on; any other value counts as off.
    settings.useCommonName = preferences->UseCommonName == 1;
    settings.ingredientUpperCase = preferences->IngredientStmtForceUpperCase == 1;
    settings.ingredientLessThan2Percent = preferences->IngredientStmtLessThan2Pct == 1;
    settings.allergenUpperCase = preferences->AllergenStmtForceUpperCase == 1;
    settings.additionalAllergenUpperCase = preferences->AdditionalAllergenStmtForceUpperCase == 1;
    // The inset is used in logical units of 1/1440 inch, so it is held between nothing and one
    // inch: a stored 2000 becomes 1440, and -5 becomes 0.
    settings.insetFromFrame = std::clamp(preferences->InsetFromLabelObjectFrame, 0, 1440);
    // A resolution outside what a picture can sensibly have would make empty
    // or enormous pictures: it is held to 72 to 2400 dots per inch.
    settings.exportDpiX = std::clamp(preferences->HorizontalExportResolution, 72, 2400);
    settings.exportDpiY = std::clamp(preferences->VerticalExportResolution, 72, 2400);
    settings.bitmapPath1 = preferences->BitmaPath1;
    settings.bitmapPath2 = preferences->BitmaPath2;
    settings.dateFormat = preferences->GetDateFormat();
    settings.defaultBarcodeText = preferences->DefaultUPCABarcodeDataString;
    // The default layout serves here as the list of object types; the font of each is then looked
    // up by that type, which is also the key GetFontDescription searches with.
    for (const auto& entry : preferences->GetDefaultLabelLayout())
        settings.defaultFonts[entry.first] = preferences->GetLayoutObjectFont(entry.first);
    return settings;
}

// ---- CLabelViewObject --------------------------------------------------------

CLabelViewObject::CLabelViewObject(CLabelViewBaseReportHandler* handler, int objectType)
    : m_handler(handler), m_objectType(objectType)
{
}

CLabelViewObject::~CLabelViewObject() = default;

// Null without a handler, or when the handler has no metrics; Draw then leaves its rectangle
// untouched.
const CPrinterPageMetrics* CLabelViewObject::GetPageMetrics() const
{
    return m_handler != nullptr ? m_handler->GetPageMetrics() : nullptr;
}

// Looks the entry up on each call instead of keeping a pointer, so a replaced entry or label is
// noticed at once. The result is null when the handler, the label, its list or an entry for this
// type is lacking, and every caller has to allow for that.
CLabelPageLayout* CLabelViewObject::GetPageLayout() const
{
    CLabelInterface* label = GetLabel();
    CLabelPageLayoutList* list = label != nullptr ? label->GetPageLayoutList() : nullptr;
    return list != nullptr ? list->FindByType(m_objectType) : nullptr;
}

CBaseFoodInterface* CLabelViewObject::GetItem() const
{
    return m_handler != nullptr ? m_handler->GetDocumentItem() : nullptr;
}

// A label that is not null also proves that there is a handler; the text methods rely on this when
// they ask the handler for its view kind without another test.
CLabelInterface* CLabelViewObject::GetLabel() const
{
    return m_handler != nullptr ? m_handler->GetLabelInterface() : nullptr;
}

const CLabelViewSettings& CLabelViewObject::GetSettings() const
{
    // Static, because a reference is returned: it has to outlive the call when there is no handler
    // to own the settings.
    static const CLabelViewSettings defaults;
    return m_handler != nullptr ? m_handler->GetSettings() : defaults;
}

// Paints nothing: it turns the layout's inches into logical units in rect, for screen or printer
// as the context tells. Without metrics rect stays as the caller passed it.
void CLabelViewObject::Draw(gdi::CDC& dc, RECT& rect)
{
    const CPrinterPageMetrics* metrics = GetPageMetrics();
    if (metrics == nullptr)
        return;
    metrics->InchesToLogical(dc.IsPrinting(), GetLeft(), GetTop(), GetWidth(), GetHeight(), rect);
    // Where an object above grew into this one's place, it stands lower or
    // narrower beside it.
    const int pushed = m_handler->GetPushDown(m_objectType);
    // A push moves top and bottom alike and so keeps the height, but the left move shifts one edge
    // only. With left 0, top 1440, right 1440, bottom 2880, a push of 300 and a left move of 200
    // give 200, 1740, 1440, 3180: the width falls to 1240. Metrics were found above, so the
    // handler is not null here.
    rect.top += pushed;
    rect.bottom += pushed;
    rect.left += m_handler->GetLeftMove(m_objectType);
}

void CLabelViewObject::SetWidth(double inches)
{
    if (CLabelPageLayout* entry = GetPageLayout())
        entry->SetWidth(inches);
}

// Zero stands for a missing layout entry as well as for a width of zero; the other position
// getters do the same.
double CLabelViewObject::GetWidth() const
{
    const CLabelPageLayout* entry = GetPageLayout();
    return entry != nullptr ? entry->GetWidth() : 0;
}

void CLabelViewObject::SetHeight(double inches)
{
    if (CLabelPageLayout* entry = GetPageLayout())
        entry->SetHeight(inches);
}

double CLabelViewObject::GetHeight() const
{
    const CLabelPageLayout* entry = GetPageLayout();
    return entry != nullptr ? entry->GetHeight() : 0;
}

// Left and top are held at the page's edge: -0.2 is stored as 0. Width and height are stored as
// given.
void CLabelViewObject::SetLeft(double inches)
{
    if (CLabelPageLayout* entry = GetPageLayout())
        entry->SetLeft(std::max(0.0, inches));
}

void CLabelViewObject::SetTop(double inches)
{
    if (CLabelPageLayout* entry = GetPageLayout())
        entry->SetTop(std::max(0.0, inches));
}

double CLabelViewObject::GetLeft() const
{
    const CLabelPageLayout* entry = GetPageLayout();
    return entry != nullptr ? entry->GetLeft() : 0;
}

double CLabelViewObject::GetTop() const
{
    const CLabelPageLayout* entry = GetPageLayout();
    return entry != nullptr ? entry->GetTop() : 0;
}

// Each value is written on its own into the layout entry, so left and top get their lower limit of
// 0 here too.
void CLabelViewObject::SetPosition(double left, double top, double width, double height)
{
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

void CLabelViewObject::GetPosition(double& left, double& top, double& width, double& height) const
{
    left = GetLeft();
    top = GetTop();
    width = GetWidth();
    height = GetHeight();
}

bool CLabelViewObject::IsHidden() const
{
    const CLabelPageLayout* entry = GetPageLayout();
    return entry != nullptr && entry->GetHideLabelObject();
}

// A missing entry counts as a hidden frame, though IsHidden takes it as a visible object: without
// layout data the content may show, but no box is drawn round it.
bool CLabelViewObject::IsFrameHidden() const
{
    const CLabelPageLayout* entry = GetPageLayout();
    return entry == nullptr || entry->GetHideLabelObjectFrame();
}

// Exactly 1 hides the object; 0 and all other values show it. SetFrameHidden reads its argument
// the same way.
void CLabelViewObject::SetHidden(int hide)
{
    if (CLabelPageLayout* entry = GetPageLayout())
        entry->SetHideLabelObject(hide == 1);
}

void CLabelViewObject::SetFrameHidden(int hide)
{
    if (CLabelPageLayout* entry = GetPageLayout())
        entry->SetHideLabelObjectFrame(hide == 1);
}

// Paints the object into the given bitmap through dc. The caller sets up dc's mapping and the
// bitmap's size beforehand, since rect is taken in dc's logical units.
bool CLabelViewObject::RenderToBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap, const RECT& rect, bool forBitmap)
{
    gdi::CBitmap* previous = dc.GetCurrentBitmap();
    dc.SelectObject(&bitmap);
    // The selection is checked by reading it back; if the bitmap did not go in, drawing would land
    // on whatever dc held before.
    if (dc.GetCurrentBitmap() != &bitmap)
        return false;
    // The rectangle is in logical units of dc's mapping: white first, so that
    // the picture has no black of a fresh bitmap around the content.
    dc.FillSolidRect(rect, RGB(255, 255, 255));
    DrawContents(dc, rect, forBitmap);
    // The bitmap belongs to the caller, so it must be out of dc again before the caller uses or
    // deletes it.
    dc.SelectObject(previous);
    return true;
}

// ---- CTextLabelObject ----------------------------------------------------------

LOGFONT CTextLabelObject::GetFontDescription() const
{
    LOGFONT font;
    if (CLabelViewBaseReportHandler* handler = GetReportHandler()) {
        // The layout entry is taken from the handler's object of this type, which need not be this
        // very object. An entry whose font text cannot be read falls through to the next source.
        if (CLabelViewObject* own = handler->FindObject(GetObjectType())) {
            if (const CLabelPageLayout* entry = own->GetPageLayout();
                entry != nullptr && LabelFontFromText(entry->GetFont(), font))
                return font;
        }
    }
    // Second choice is the preferences' font for this object type, and last comes the built-in
    // default, so a description is returned in every case.
    const auto& fonts = GetSettings().defaultFonts;
    const auto found = fonts.find(GetObjectType());
    if (found != fonts.end())
        return found->second;
    LabelFontFromText(CLabelPageLayout::kDefaultFont, font);
    return font;
}

bool CTextLabelObject::CreateTextFont(gdi::CFont& font) const
{
    // The height is the point size in logical units of 1/1440 inch, so a text
    // prints at its size whatever the screen's resolution; export pictures
    // are drawn in the same logical units (see the report handler).
    const LOGFONT logFont = GetFontDescription();
    return font.CreateFontIndirect(&logFont);
}

// Splits rect into the outer box and the text area inside it, and lets the box grow or shrink when
// automatic height is on. The text font must already be selected into dc, because the height is
// measured with it.
void CTextLabelObject::CalcTextRects(gdi::CDC& dc, const RECT& rect, RECT& outer, RECT& text)
{
    outer = text = rect;
    // However small the user's inset, the text keeps clear of the frame's
    // pen (15 units wide, half of it inside): letters touching the line read
    // as cut off.
    constexpr int kMinimumPadding = 60;
    // A setting of 20 gives an inset of 60, while 100 stays 100. It applies only to framed
    // objects; without a frame the text fills the whole rectangle.
    const int inset = std::max(GetSettings().insetFromFrame, kMinimumPadding);
    const bool framed = !IsFrameHidden();
    if (framed) {
        text.left += inset;
        text.top += inset;
        text.right -= inset;
        text.bottom -= inset;
    }
    const CLabelPageLayout* entry = GetPageLayout();
    if (entry == nullptr || !entry->GetAutoSizeHeight())
        return;
    // Measuring with word breaks keeps the width and moves the bottom to the end of the text. With
    // a framed box from top 1000 and an inset of 60, the text starts at 1060; if it is 500 high it
    // ends at 1560, and the box ends at 1620.
    RECT measured = text;
    dc.DrawText(GetText(), &measured, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    outer.bottom = measured.bottom + (framed ? inset : 0);
}

// Gives the area the words themselves take up, without inset or frame, unlike Draw, which gives
// the whole box.
RECT CTextLabelObject::MeasureText(gdi::CDC& dc, const RECT& rect)
{
    gdi::CFont font;
    CreateTextFont(font);
    gdi::CFont* previous = dc.SelectObject(&font);
    RECT outer;
    RECT text;
    CalcTextRects(dc, rect, outer, text);
    RECT measured = text;
    const std::string content = GetText();
    // Empty text is given no size at the text area's top left corner, so nothing has to be asked
    // of DrawText for it.
    if (content.empty())
        measured.right = measured.left, measured.bottom = measured.top;
    else
        dc.DrawText(content, &measured, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    // The font is a local object, so dc must get its former font back before this method ends.
    dc.SelectObject(previous);
    return measured;
}

// The base class places the rectangle first, pushes included; its height is then fitted to the
// text. The caller passes the resulting rect on to DrawContents.
void CTextLabelObject::Draw(gdi::CDC& dc, RECT& rect)
{
    CLabelViewObject::Draw(dc, rect);
    gdi::CFont font;
    CreateTextFont(font);
    gdi::CFont* previous = dc.SelectObject(&font);
    RECT outer;
    RECT text;
    CalcTextRects(dc, rect, outer, text);
    dc.SelectObject(previous);
    rect = outer;
}

void CTextLabelObject::DrawContents(gdi::CDC& dc, const RECT& rect, bool)
{
    gdi::CFont font;
    CreateTextFont(font);
    gdi::CPen pen(gdi::PS_SOLID, 15, RGB(0, 0, 0));
    // Rectangle fills its inside with the current brush; the null brush leaves just the frame
    // line.
    gdi::CBrush brush;
    brush.CreateStockObject(gdi::NULL_BRUSH);
    gdi::CFont* oldFont = dc.SelectObject(&font);
    gdi::CPen* oldPen = dc.SelectObject(&pen);
    gdi::CBrush* oldBrush = dc.SelectObject(&brush);
    const COLORREF oldBk = dc.SetBkColor(RGB(255, 255, 255));
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    RECT outer;
    RECT text;
    // Worked out again for the text area. With automatic height, rect already carries the fitted
    // height from Draw, so the same text area results; the frame follows rect, not outer.
    CalcTextRects(dc, rect, outer, text);
    // The text is drawn on what lies beneath it: a white box would wipe out
    // the text of any object it overlaps. An export picture starts white.
    if (!IsFrameHidden())
        dc.Rectangle(rect);
    const int oldMode = dc.SetBkMode(gdi::TRANSPARENT);
    dc.DrawText(GetText(), &text, gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBk);
    // Font, pen and brush are local and die at the end of this method; dc must not still hold them
    // then.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

std::string CLabelTitle::GetText()
{
    CLabelViewBaseReportHandler* handler = GetReportHandler();
    if (handler == nullptr)
        return {};
    // The common name needs an item; without one the title falls back to the document's name.
    if (GetSettings().useCommonName) {
        if (CBaseFoodInterface* item = GetItem())
            return item->GetNameOfKind(1);
    }
    return handler->GetDocumentItemName();
}

std::string CLabelIngredientStmt::GetText()
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr)
        return {};
    const bool upper = GetSettings().ingredientUpperCase;
    const bool minor = GetSettings().ingredientLessThan2Percent;
    // "Recipe Name in Ingredient Statement" of the label's options puts each
    // recipe's name in front of its statement.
    const CLabelOptionStore* options = label->GetLabelOption();
    const bool withName = options != nullptr && options->GetIncludeRecipeNameIngredientStmt();
    const auto textOf = [&](CBaseFoodInterface& food, int language) {
        std::string text;
        food.GetIngredientStatementText(text, language, upper, minor, withName, true);
        return text;
    };
    // In view kind 2 the statement is that of the document's own item; otherwise the statements of
    // all the label's displayed items are joined. The choice is made inside the language callback,
    // so both languages follow it.
    const bool proxy = GetReportHandler()->GetViewKind() == 2;
    return BothLanguages(*label, [&](int language) {
        if (proxy) {
            CBaseFoodInterface* item = GetItem();
            return item != nullptr ? textOf(*item, language) : std::string();
        }
        return JoinItemTexts(*label, [&](CBaseFoodInterface& food) { return textOf(food, language); });
    });
}

std::string CLabelNotes::GetText()
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr)
        return {};
    // As with the ingredients, view kind 2 takes the notes of the document's item alone.
    if (GetReportHandler()->GetViewKind() == 2) {
        CBaseFoodInterface* item = GetItem();
        return item != nullptr ? item->GetNotes() : std::string();
    }
    std::string notes;
    for (int i = 0; i < label->GetDisplayItemCount(); ++i) {
        if (CBaseFoodInterface* item = label->GetLabelItem(i))
            notes += item->GetNotes();
    }
    return notes;
}

std::string CLabelDate::GetText()
{
    // Today as the user's clock shows it: a label dated in universal time
    // would show tomorrow's or yesterday's date near midnight.
    const QDate today = QDate::currentDate();
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(today.year());
    date.wMonth = static_cast<WORD>(today.month());
    date.wDay = static_cast<WORD>(today.day());
    // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME Sunday as 0 to Saturday as 6: the remainder
    // turns 7 into 0 and leaves the others alone.
    date.wDayOfWeek = static_cast<WORD>(today.dayOfWeek() % 7);
    return FormatDate(date, GetSettings().dateFormat);
}

// Serves two object types with one method: the type decides which half of the statement, which
// upper-case setting and which prefix option are used.
std::string CLabelAllergenInfo::GetText()
{
    CLabelInterface* label = GetLabel();
    if (label == nullptr)
        return {};
    const bool additional = GetObjectType() == kLabelObjectAdditionalAllergenStatement;
    const bool upper =
        additional ? GetSettings().additionalAllergenUpperCase : GetSettings().allergenUpperCase;
    const CLabelOptionStore* options = label->GetLabelOption();
    const bool lowerPrefix =
        options != nullptr && (additional ? options->GetAdditionalAllergenPrefixLowerCase()
                                          : options->GetAllergenPrefixLowerCase());
    const auto partOf = [&](CBaseFoodInterface& food, int language) {
        // Apart from the item: with the name in front, a "|" in the name
        // would split the joined text in the wrong place.
        CAllergenStatementParts parts = food.GetAllergenStatementParts(language, upper, lowerPrefix);
        return additional ? std::move(parts.mayContain) : std::move(parts.contains);
    };
    const bool proxy = GetReportHandler()->GetViewKind() == 2;
    return BothLanguages(*label, [&](int language) {
        if (proxy) {
            CBaseFoodInterface* item = GetItem();
            return item != nullptr ? partOf(*item, language) : std::string();
        }
        std::string joined;
        for (int i = 0; i < label->GetDisplayItemCount(); ++i) {
            CBaseFoodInterface* item = label->GetLabelItem(i);
            const std::string part = item != nullptr ? partOf(*item, language) : std::string();
            // Items without this part are passed over before the separator is added, so "A", ""
            // and "B" give "A\nB" with no empty line.
            if (part.empty())
                continue;
            if (!joined.empty())
                joined += "\n";
            joined += part;
        }
        return joined;
    });
}

std::string CLabelNutrientClaimInfo::GetText()
{
    // A label of its own declares no claims; a recipe's label shows the
    // recipe's claims in the primary language.
    if (GetReportHandler() == nullptr || GetReportHandler()->GetViewKind() != 2)
        return {};
    CBaseFoodInterface* item = GetItem();
    if (item == nullptr)
        return {};
    std::string text;
    item->GetNutrientContentClaimsText(text);
    return text;
}

// ---- pictures --------------------------------------------------------------

bool CGenericLabelBitmap::LoadPicture(gdi::CDC*)
{
    // One class serves both picture objects; the object type chooses the path.
    const std::string& path =
        GetObjectType() == kLabelObjectBitmap1 ? GetSettings().bitmapPath1 : GetSettings().bitmapPath2;
    // The same path is not read again, so repeated calls are cheap, but a file changed under the
    // same name is not noticed by this object. An empty path with nothing loaded reports failure.
    if (path == m_path)
        return !m_path.empty();
    QImageReader reader(QString::fromStdString(path));
    // Applies the orientation stored in the picture, so a photo taken sideways stands upright;
    // width and height below are those of the turned image.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // Checked before the old picture is deleted: an unreadable file leaves the former picture and
    // path in place.
    if (path.empty() || image.isNull())
        return false;
    m_picture.DeleteObject();
    if (!m_picture.CreateBitmap(image.width(), image.height(), 1, 32))
        return false;
    m_picture.GetImage() = image.convertToFormat(QImage::Format_RGB32);
    // GetNaturalSize reads the resolution from the stored image, so it has to be carried over from
    // the file's image.
    m_picture.GetImage().setDotsPerMeterX(image.dotsPerMeterX());
    m_picture.GetImage().setDotsPerMeterY(image.dotsPerMeterY());
    // Set last, because GetNaturalSize and DrawContents take a non-empty path as the sign that a
    // picture is held.
    m_path = path;
    return true;
}

// Gives the size in inches, from pixels and dots per inch. At 11811 dots per metre the resolution
// is about 300 dots per inch, so 600 pixels make about 2 inches. Both arguments stay untouched
// when no picture is loaded.
bool CGenericLabelBitmap::GetNaturalSize(double& width, double& height) const
{
    if (m_path.empty())
        return false;
    const QImage& image = m_picture.GetImage();
    // A picture that states no resolution is taken at the screen's usual 96.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
    width = image.width() / dpiX;
    height = image.height() / dpiY;
    return true;
}

void CGenericLabelBitmap::DrawContents(gdi::CDC& dc, const RECT& rect, bool)
{
    if (m_path.empty())
        return;
    gdi::CDC source;
    if (!source.CreateCompatibleDC(&dc))
        return;
    gdi::CBitmap* previous = source.SelectObject(&m_picture);
    const QImage& image = m_picture.GetImage();
    const int oldMode = dc.SetStretchBltMode(gdi::HALFTONE);
    // The whole picture is stretched to rect, so its proportions are kept only if the layout's
    // width and height have them.
    dc.StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &source, 0, 0,
                  image.width(), image.height(), gdi::SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    source.SelectObject(previous);
}

// ---- bar code --------------------------------------------------------------

CLabelBarcode::CLabelBarcode(CLabelViewBaseReportHandler* handler)
    : CLabelBitmap(handler, kLabelObjectBarcode)
{
}

CLabelBarcode::~CLabelBarcode() = default;

namespace {

// The shared source of bar code data for the methods below: the item's own data, or blank data
// without an item, completed with the preferences' default text.
CBarcodeData ReadBarcodeData(CBaseFoodInterface* item, const std::string& defaults)
{
    CBarcodeData data = item != nullptr ? item->GetBarcodeData() : CBarcodeData();
    data.SetDefaults(defaults);
    return data;
}

} // namespace

// Judged after the defaults are applied, so an item with incomplete data of its own is not empty
// if the defaults complete it.
bool CLabelBarcode::IsEmpty()
{
    return !ReadBarcodeData(GetItem(), GetSettings().defaultBarcodeText).IsComplete();
}

std::string CLabelBarcode::GetText()
{
    const CBarcodeData data = ReadBarcodeData(GetItem(), GetSettings().defaultBarcodeText);
    return data.GetProductType() + " " + data.GetManufacturerCode() + " " + data.GetProductCode() + " " +
           data.GetCheckDigit();
}

// Builds a new drawer from the current data, measures the bars, and writes the measured size back
// into the page layout. It must run again after the data or the position changes, since
// DrawContents and RenderToBitmap use the drawer made here.
int CLabelBarcode::UpdateBarcode(gdi::CDC* dc)
{
    const CBarcodeData data = ReadBarcodeData(GetItem(), GetSettings().defaultBarcodeText);
    m_drawer = std::make_unique<CUPCABarcodeHandler>(data);
    gdi::CDC screen;
    gdi::CDC* target = dc;
    // Without a context from the caller, a screen-compatible one stands in for the measuring; it
    // lives until the end of the method.
    if (target == nullptr) {
        screen.CreateCompatibleDC(nullptr);
        target = &screen;
    }
    CPrinterPageMetrics metrics;
    metrics.PrepareDC(*target, m_drawer->GetScalingFactor());
    const int perInchX = metrics.GetUnitsPerInchX();
    const int perInchY = metrics.GetUnitsPerInchY();
    RECT rect;
    // The casts cut off fractions: at 1440 units per inch, a width of 1.469 inches is 2115.36
    // units and becomes 2115.
    rect.left = static_cast<int>(GetLeft() * perInchX);
    rect.top = static_cast<int>(GetTop() * perInchY);
    rect.right = rect.left + static_cast<int>(GetWidth() * perInchX);
    rect.bottom = rect.top + static_cast<int>(GetHeight() * perInchY);
    gdi::CDC memory;
    memory.CreateCompatibleDC(target);
    memory.SetMapMode(gdi::MM_ANISOTROPIC);
    memory.SetWindowExt(1440, 1440);
    // Maps 1440 logical units to one inch of the device: at 96 pixels per inch, 15 units make one
    // pixel.
    memory.SetViewportExt(memory.GetDeviceCaps(gdi::LOGPIXELSX), memory.GetDeviceCaps(gdi::LOGPIXELSY));
    // Drawn into a memory context for the sake of the size: rect is read back afterwards, so this
    // call has to come before the layout and the bounds are set.
    m_drawer->DrawBars(memory, rect);
    // Guards the divisions that turn units back into inches; without a usable scale the layout
    // keeps its size.
    if (perInchX > 0 && perInchY > 0) {
        SetWidth(static_cast<double>(rect.right - rect.left) / perInchX);
        SetHeight(static_cast<double>(rect.bottom - rect.top) / perInchY);
    }
    m_drawer->SetBounds(rect.left, rect.top, rect.right, rect.bottom);
    m_drawer->RenderBitmap(!IsFrameHidden());
    return 1;
}

void CLabelBarcode::DrawContents(gdi::CDC& dc, const RECT& rect, bool)
{
    if (!m_drawer)
        return;
    // DrawBars may change the rectangle it gets, so it works on a copy and the frame keeps to the
    // rectangle asked for.
    RECT drawn = rect;
    m_drawer->DrawBars(dc, drawn);
    if (!IsFrameHidden())
        m_drawer->DrawFrame(dc, rect.left, rect.top, rect.right, rect.bottom);
}

// Leaves the picture to the drawer, at the export resolution from the settings; false until
// UpdateBarcode has made a drawer.
bool CLabelBarcode::RenderToBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap)
{
    return m_drawer &&
           m_drawer->CreateExportBitmap(dc, bitmap, GetSettings().exportDpiX, GetSettings().exportDpiY);
}

// ---- factory and list ----------------------------------------------------------

CLabelViewObject* CLabelViewObjectList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_objects[static_cast<std::size_t>(index)].get();
}

// Returns the first object of the type, or null. The list keeps ownership, so the pointer must not
// be used once the object is removed.
CLabelViewObject* CLabelViewObjectList::FindByType(int objectType) const
{
    for (const auto& object : m_objects) {
        if (object->GetObjectType() == objectType)
            return object.get();
    }
    return nullptr;
}

bool CLabelViewObjectList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    // Objects behind the removed one move down by one index, which a caller that removes while
    // counting upwards has to allow for.
    m_objects.erase(m_objects.begin() + index);
    return true;
}

bool CLabelViewObjectList::RemoveByType(int objectType)
{
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if ((*it)->GetObjectType() == objectType) {
            // Erasing makes the iterator invalid, so the method returns at once; a further object
            // of the same type would stay in the list.
            m_objects.erase(it);
            return true;
        }
    }
    return false;
}

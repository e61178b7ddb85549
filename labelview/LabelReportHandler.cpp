/*
 * Lays out a label page, draws it on screen and paper, exports its objects as pictures and puts
 * its faults into words. Initialize sets the owner, through which the label is reached, and makes
 * the objects and the page metrics. DrawAll sets the mapping, has ArrangePage settle the positions
 * and then paints the objects in passes. ArrangePage leaves its results in tables by object type,
 * read through GetPushDown and GetLeftMove, and in the fault list. The Check methods return lists
 * of sentences, which the question methods join in front of a question; an empty text from these
 * means there is nothing to ask.
 */
#include "labelview/LabelReportHandler.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelgen/core/PanelValues.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/statements/AllergenStatementCheck.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "labelpage/LabelPageLayoutList.h"
#include "labelview/LabelNutritionFacts.h"
#include "platform/mfc/Clipboard.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kUnitsPerInch = 1440;

void SetResolution(QImage& image, int dpiX, int dpiY)
{
    // There are 39.3700787 inches to the metre, and adding 0.5 before floor rounds to the nearest
    // whole number: 300 dots per inch give 11811.02, stored as 11811.
    image.setDotsPerMeterX(static_cast<int>(std::floor(dpiX * 39.3700787 + 0.5)));
    image.setDotsPerMeterY(static_cast<int>(std::floor(dpiY * 39.3700787 + 0.5)));
}

} // namespace

void ShowLabelMessage(const std::string& text, bool errorIcon)
{
    mfc::AfxMessageBox(text, errorIcon ? mfc::MB_ICONERROR : mfc::MB_OK);
}

std::string PrintedPageFaultsText(const std::vector<std::string>& faults)
{
    if (faults.empty())
        return std::string();
    std::string text = "The printed label page does not hold everything:";
    for (const std::string& fault : faults)
        text += "\n" + fault;
    return text;
}

CLabelViewBaseReportHandler::CLabelViewBaseReportHandler() : m_settings(CLabelViewSettings::FromPreferences())
{
}

CLabelViewBaseReportHandler::~CLabelViewBaseReportHandler() = default;

void CLabelViewBaseReportHandler::Initialize(gdi::CDC& dc, ILabelDisplayObj* owner, int viewKind)
{
    m_owner = owner;
    m_viewKind = viewKind;
    // The preferences are read again here, so a change made since the handler was constructed
    // takes effect.
    m_settings = CLabelViewSettings::FromPreferences();
    // Objects are made on the first call alone. Later calls keep them and renew the owner,
    // settings, metrics and mapping, and set the zoom back to 1.
    if (!m_objects) {
        m_objects = std::make_unique<CLabelViewObjectList>();
        CreateObjects(&dc);
    }
    if (!m_metrics)
        m_metrics = std::make_unique<CPrinterPageMetrics>();
    m_zoom = 1.0;
    // The metrics are measured for the device first, because SetupMapping then converts them to
    // logical units.
    m_metrics->InitForDevice(dc.GetDeviceCaps(gdi::LOGPIXELSX), dc.GetDeviceCaps(gdi::LOGPIXELSY));
    SetupMapping(dc, m_zoom);
}

void CLabelViewBaseReportHandler::CreateObjects(gdi::CDC* dc)
{
    if (!m_objects)
        m_objects = std::make_unique<CLabelViewObjectList>();
    // The list is emptied before the label is looked at, so a handler without a label or layout
    // list ends with no objects rather than the old ones.
    m_objects->RemoveAll();
    CLabelInterface* label = GetLabelInterface();
    const CLabelPageLayoutList* list = label != nullptr ? label->GetPageLayoutList() : nullptr;
    if (list == nullptr)
        return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CLabelPageLayout* entry = list->GetAt(i);
        if (entry == nullptr)
            continue;
        auto object = CLabelObjectFactory::CreateLabelObject(dc, entry->GetObjectType(), this);
        if (object)
            m_objects->Add(std::move(object));
    }
}

void CLabelViewBaseReportHandler::RecreateObjects(gdi::CDC* dc)
{
    CLabelInterface* label = GetLabelInterface();
    const CLabelPageLayoutList* list = label != nullptr ? label->GetPageLayoutList() : nullptr;
    if (list == nullptr || !m_objects)
        return;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CLabelPageLayout* entry = list->GetAt(i);
        // The panel is left as it is: a new one would have no built content until UpdatePanel ran
        // again.
        if (entry == nullptr || entry->GetObjectType() == kLabelObjectLabel)
            continue;
        m_objects->RemoveByType(entry->GetObjectType());
        auto object = CLabelObjectFactory::CreateLabelObject(dc, entry->GetObjectType(), this);
        // Hidden and empty objects are left out here, while CreateObjects adds them. Code that
        // looks for an object after this call must therefore expect null.
        if (object && !object->IsEmpty() && !object->IsHidden())
            m_objects->Add(std::move(object));
    }
}

void CLabelViewBaseReportHandler::SetupMapping(gdi::CDC& dc, double zoom)
{
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    // 1440 logical units are one inch, and the viewport gives that inch its pixels: at 96 pixels
    // per inch and zoom 1.5 it takes 144. The rest of the page code can so work in units that do
    // not depend on device or zoom.
    dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    dc.SetViewportExt(static_cast<int>(dc.GetDeviceCaps(gdi::LOGPIXELSX) * zoom),
                      static_cast<int>(dc.GetDeviceCaps(gdi::LOGPIXELSY) * zoom));
    // The metrics are converted once the context has its new extents, and the zoomed values follow
    // from the logical ones.
    if (m_metrics) {
        m_metrics->ToLogical(dc);
        m_metrics->ApplyZoom(dc, zoom);
    }
}

void CLabelViewBaseReportHandler::DrawPage(gdi::CDC& dc)
{
    if (!m_metrics)
        return;
    const CPrinterPageMetrics::Values& page = m_metrics->GetZoomedLogical();
    gdi::CBrush white(RGB(255, 255, 255));
    // A pen of width 0 is one pixel wide at whatever zoom the page is shown.
    gdi::CPen black(gdi::PS_SOLID, 0, RGB(0, 0, 0));
    gdi::CBrush* oldBrush = dc.SelectObject(&white);
    gdi::CPen* oldPen = dc.SelectObject(&black);
    dc.Rectangle(page.pageMargin.cx, page.pageMargin.cy, page.pageMargin.cx + page.pageSize.cx,
                 page.pageMargin.cy + page.pageSize.cy);
    gdi::CPen grey(gdi::PS_SOLID, 0, RGB(192, 192, 192));
    // The pen this call gives back is the black one and is not kept; oldPen still holds the pen to
    // restore at the end.
    dc.SelectObject(&grey);
    const RECT& printable = m_metrics->GetLogicalPrintableRect();
    // Drawn as four lines and not as a rectangle, so the brush does not fill the area.
    dc.MoveTo(printable.left, printable.top);
    dc.LineTo(printable.right, printable.top);
    dc.LineTo(printable.right, printable.bottom);
    dc.LineTo(printable.left, printable.bottom);
    dc.LineTo(printable.left, printable.top);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

namespace {

// Pictures first, then the bar code and the panel, text last: whatever
// overlaps, no text is painted over.
int DrawingPass(int objectType)
{
    // DrawAll runs the passes 0 to 3. A further pass number needs its loop extended as well, or
    // the objects of that pass would not be drawn.
    switch (objectType) {
    case kLabelObjectBitmap1:
    case kLabelObjectBitmap2:
        return 0;
    case kLabelObjectBarcode:
        return 1;
    case kLabelObjectLabel:
        return 2;
    default:
        return 3;
    }
}

// Two objects whose boxes meet: their frames are drawn one over the other
// (a panel whose edge is the statement's edge runs into its box), which is
// as much a fault as an overlap.
bool Meet(const RECT& a, const RECT& b)
{
    // Equal edges count as meeting: a right edge at 3600 meets a left edge at 3600, but not one at
    // 3601.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

std::string Inches(int units)
{
    char text[32];
    // Two decimals: 1800 units give "1.25".
    std::snprintf(text, sizeof text, "%.2f", units / static_cast<double>(kUnitsPerInch));
    return text;
}

// Gap kept between an object that grew and one it pushes down.
constexpr int kPushGap = kUnitsPerInch / 8;
// The narrowest a text planned beside the panel may become to stay beside it.
constexpr int kMinBesideWidth = kUnitsPerInch * 5 / 2;

} // namespace

// The distance the last ArrangePage pushed this type of object down, in logical units; 0 for an
// object that stays where it was planned.
int CLabelViewBaseReportHandler::GetPushDown(int objectType) const
{
    const auto found = m_pushDown.find(objectType);
    return found != m_pushDown.end() ? found->second : 0;
}

// The sideways distance from the same arrangement: positive moves to the right, negative to the
// left, and 0 stands for no move.
int CLabelViewBaseReportHandler::GetLeftMove(int objectType) const
{
    const auto found = m_leftMove.find(objectType);
    return found != m_leftMove.end() ? found->second : 0;
}

namespace {

// One shown object while the page is arranged. The pointer is borrowed from the handler's object
// list, so that list must not change meanwhile.
struct SPlacedObject
{
    CLabelViewObject* object;
    RECT planned; // the entry's rectangle
    RECT drawn;   // as its content makes it, then where it is pushed
    bool grows;   // its content sets its height
};

} // namespace

// Measures the shown objects, moves texts clear of the panel, pushes down what lies below a grown
// object, and then lists what still does not fit. The tables it leaves behind and the returned
// faults describe the same arrangement.
std::vector<std::string> CLabelViewBaseReportHandler::ArrangePage(gdi::CDC& dc)
{
    m_faults.clear();
    using Placed = SPlacedObject;
    // The page laid out with the texts the panel grows into beside it (true),
    // below it (false) or beside it where the width left there allows
    // (none); answers the objects where they stand and the choice made.
    const auto arrange = [&](std::optional<bool> besidePanel) {
        // Both tables start empty, so a second arrangement does not build on the moves of the
        // first.
        m_pushDown.clear();
        m_leftMove.clear();
        std::vector<Placed> placed;
        for (int i = 0; i < GetObjectCount(); ++i) {
            CLabelViewObject* object = GetObjectAt(i);
            if (object == nullptr || object->IsHidden() || object->IsEmpty())
                continue;
            const CLabelPageLayout* entry = object->GetPageLayout();
            // The panel counts as growing, and so does a text whose layout entry sizes its height
            // by the content.
            const bool grows = object->GetObjectType() == kLabelObjectLabel ||
                               (dynamic_cast<CTextLabelObject*>(object) != nullptr && entry != nullptr &&
                                entry->GetAutoSizeHeight());
            Placed p{object, {}, {}, grows};
            // The qualified call goes past the derived class and gives the planned rectangle; the
            // virtual call on the next line gives the one the content needs.
            object->CLabelViewObject::Draw(dc, p.planned);
            object->Draw(dc, p.drawn);
            placed.push_back(p);
        }
        // Top to bottom, and left to right along one top: an object planned
        // beside another comes after it.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            // Objects planned at the very same place keep the order of the object list, as the
            // sort is stable; the result is then the same on each call.
            return a.planned.top != b.planned.top ? a.planned.top < b.planned.top
                                                  : a.planned.left < b.planned.left;
        });
        // Works from the top down, so whatever stands before index i already has its final
        // rectangle when object i is measured against it.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            Placed& lower = placed[i];
            // The panel takes the size its columns need, which may reach into
            // the column planned beside it (a bilingual, dual or aggregate panel
            // is wider than the left column). The texts there keep beside the
            // panel, narrower, where the width left beside it holds a readable
            // column; only where it does not do they stand below the panel from
            // its left edge, wider. Whatever the page then cannot hold is said.
            // The column keeps one choice, so its texts stay aligned.
            if (dynamic_cast<CTextLabelObject*>(lower.object) != nullptr) {
                for (std::size_t j = 0; j < i; ++j) {
                    const Placed& upper = placed[j];
                    // A text the panel reaches, or comes closer to than the
                    // gap kept between objects, moves away from it.
                    if (upper.object->GetObjectType() != kLabelObjectLabel ||
                        lower.planned.top < upper.planned.top ||
                        upper.drawn.right + kPushGap <= lower.drawn.left ||
                        lower.drawn.right <= upper.drawn.left || lower.drawn.top >= upper.drawn.bottom)
                        continue;
                    const int type = lower.object->GetObjectType();
                    // The text moves to one gap right of the panel, and the move is taken off its
                    // width. With the panel ending at 5000 and the text starting at 4800, the gap
                    // of 180 makes the move 380. A text 4200 wide keeps 3820, at least the 3600
                    // required, and stays beside; one of 3900 would keep 3520 and go below.
                    const int besideMove = static_cast<int>(upper.drawn.right) + kPushGap - lower.drawn.left;
                    // Lines the text up with the panel's left edge: a panel at 720 and a text at
                    // 4800 give -4080.
                    const int belowMove = static_cast<int>(upper.drawn.left - lower.drawn.left);
                    // The first text that the panel reaches decides, and the texts after it
                    // follow. When the caller passed a choice, no width is tested.
                    if (!besidePanel)
                        besidePanel = lower.drawn.right - lower.drawn.left - besideMove >= kMinBesideWidth;
                    // The move is entered before the text is asked for its rectangle again, so
                    // that the new rectangle can take it into account: another width may wrap the
                    // text differently and change its height.
                    m_leftMove[type] = *besidePanel ? besideMove : belowMove;
                    lower.object->Draw(dc, lower.drawn);
                    break;
                }
            }
            // The largest push asked for by an object above wins; starting at 0, it can not move
            // anything up.
            int push = 0;
            for (std::size_t j = 0; j < i; ++j) {
                const Placed& upper = placed[j];
                // Judged by the rectangles as drawn, so a text just moved beside the panel is not
                // pushed down by it as well. Edges that touch count as side by side here.
                const bool sideBySide =
                    upper.drawn.right <= lower.drawn.left || lower.drawn.right <= upper.drawn.left;
                // What was planned below moves: below the box of a fixed object,
                // below the top of one whose content sets its height, below the
                // panel whatever its size reaches. Fixed objects the user made
                // overlap stay where they are and are reported.
                const bool below = upper.grows ? lower.planned.top > upper.planned.top
                                               : lower.planned.top >= upper.planned.bottom;
                const bool underPanel = upper.object->GetObjectType() == kLabelObjectLabel &&
                                        lower.planned.top >= upper.planned.top;
                if (sideBySide || !(below || underPanel))
                    continue;
                // The planned distance is kept up to one gap: objects planned 100 units apart stay
                // 100 apart, objects 500 apart may close up to 180. Where the plan had them
                // overlap, the full gap is used.
                const int gap =
                    lower.planned.top >= upper.planned.bottom
                        ? std::min(kPushGap, static_cast<int>(lower.planned.top - upper.planned.bottom))
                        : kPushGap;
                // With the upper object now ending at 6000, a gap of 180 and the lower one
                // starting at 5760, the push is 420.
                push = std::max(push, static_cast<int>(upper.drawn.bottom + gap - lower.drawn.top));
            }
            if (push > 0) {
                // Height and width do not change, so the rectangle is shifted here without
                // measuring again, and the distance is noted for GetPushDown.
                lower.drawn.top += push;
                lower.drawn.bottom += push;
                m_pushDown[lower.object->GetObjectType()] = push;
            }
        }

        // The choice comes back empty when the panel reached no text; there is then no other
        // arrangement to try.
        return std::make_pair(std::move(placed), besidePanel);
    };

    // The printable area in the logical units of dc.
    std::optional<RECT> printable;
    // Without metrics the printable area stays unknown, and the tests against the page edges are
    // left out.
    if (m_metrics) {
        RECT origin{};
        // Converts the page corner at 0, 0 inches; the printable offsets are added to it. An
        // offset of 0.25 inch adds 360 units.
        m_metrics->InchesToLogical(dc.IsPrinting(), 0, 0, 0, 0, origin);
        const double offsetX = m_metrics->GetOffsetInchesX();
        const double offsetY = m_metrics->GetOffsetInchesY();
        printable =
            RECT{origin.left + static_cast<int>(offsetX * kUnitsPerInch),
                 origin.top + static_cast<int>(offsetY * kUnitsPerInch),
                 origin.left + static_cast<int>((offsetX + GetPrintableWidthInches()) * kUnitsPerInch),
                 origin.top + static_cast<int>((offsetY + GetPrintableHeightInches()) * kUnitsPerInch)};
    }
    const auto pastBottom = [&](const std::vector<Placed>& objects) {
        return printable && std::any_of(objects.begin(), objects.end(),
                                        [&](const Placed& p) { return p.drawn.bottom > printable->bottom; });
    };
    auto [placed, beside] = arrange(std::nullopt);
    // Beside the panel the column may run off the page where below it, wider,
    // it would not: then it stands below.
    if (beside.value_or(false) && pastBottom(placed)) {
        // A new arrangement overwrites both tables, so those of the first are kept. If the page
        // overflows below the panel too, they are put back and placed is still the first result;
        // otherwise placed is replaced to match the new tables. Mixing the two would report faults
        // for positions that are not the drawn ones.
        const std::map<int, int> pushDown = m_pushDown;
        const std::map<int, int> leftMove = m_leftMove;
        auto below = arrange(false);
        if (pastBottom(below.first)) {
            m_pushDown = pushDown;
            m_leftMove = leftMove;
        } else {
            placed = std::move(below.first);
        }
    }

    const auto name = [](const CLabelViewObject* object) {
        return GetObjectTypeName(object->GetObjectType());
    };
    // The second index starts after the first, so a pair is reported once and no object is
    // compared with itself.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            if (Meet(placed[i].drawn, placed[j].drawn))
                m_faults.push_back("The " + name(placed[i].object) + " and the " + name(placed[j].object) +
                                   " overlap.");
    if (printable) {
        for (const Placed& p : placed) {
            const RECT& r = p.drawn;
            // The tests are independent of one another: an object that runs past the bottom and
            // the right edge gives two sentences.
            if (r.bottom > printable->bottom)
                m_faults.push_back("The " + name(p.object) + " runs " + Inches(r.bottom - printable->bottom) +
                                   " in past the bottom of the printable page.");
            if (r.right > printable->right)
                m_faults.push_back("The " + name(p.object) + " runs " + Inches(r.right - printable->right) +
                                   " in past the right edge of the printable page.");
            if (r.left < printable->left || r.top < printable->top)
                m_faults.push_back("The " + name(p.object) + " starts outside the printable page.");
        }
    }
    for (const Placed& p : placed) {
        // The panel's own texts, as its picture shows them and as it prints.
        if (auto* panel = dynamic_cast<CLabelNutritionFacts*>(p.object)) {
            // CheckLayout answers bare phrases; the object's name and the full stop are added
            // here.
            for (const std::string& fault : panel->GetPanel().CheckLayout(CNutritionFactsPanel::kPictureDpi))
                m_faults.push_back("In the " + name(p.object) + ", " + fault + ".");
            continue;
        }
        auto* text = dynamic_cast<CTextLabelObject*>(p.object);
        if (text == nullptr)
            continue;
        RECT frame = p.drawn;
        RECT outer;
        RECT inner;
        {
            // The inner block ends the font's life right after the context has its previous font
            // back; a font must not be destroyed while it is selected.
            gdi::CFont font;
            text->CreateTextFont(font);
            gdi::CFont* previous = dc.SelectObject(&font);
            text->CalcTextRects(dc, frame, outer, inner);
            dc.SelectObject(previous);
        }
        // Auto-sized, the frame follows the text; otherwise the text must fit.
        const RECT measured = text->MeasureText(dc, frame);
        // Both figures count from the top of the inner rectangle: text 1800 units high in a frame
        // that holds 1440 is said to need 1.25 in where the frame holds 1.00 in.
        if (measured.bottom > inner.bottom)
            m_faults.push_back("The " + name(p.object) + " needs " + Inches(measured.bottom - inner.top) +
                               " in for its text; its frame holds " + Inches(inner.bottom - inner.top) +
                               " in.");
        // Wrapped text passes the right edge just where a single word is too long to break.
        if (measured.right > inner.right)
            m_faults.push_back("A word of the " + name(p.object) + " is wider than its frame.");
    }
    return m_faults;
}

std::vector<std::string> CLabelViewBaseReportHandler::CheckPanelCaptions()
{
    std::vector<std::string> faults;
    CLabelInterface* label = GetLabelInterface();
    CLabelNutritionFacts* panel = FindPanel();
    const CElement* root = panel != nullptr ? panel->GetPanel().GetRoot() : nullptr;
    // A missing panel leaves root null as well, and root is tested before panel is used, so the
    // last test can not meet a null pointer. A panel that has not been built has no captions to
    // check.
    if (label == nullptr || root == nullptr || panel->IsHidden())
        return faults;
    // The label tool's check finds these; the program says them where the
    // user can mend them.
    return ServingCaptionFaultsToMend(*label, *root);
}

std::vector<std::string> CLabelViewBaseReportHandler::CheckPanelRecipes()
{
    std::vector<std::string> faults;
    CLabelInterface* label = GetLabelInterface();
    CLabelNutritionFacts* panel = FindPanel();
    if (label == nullptr || panel == nullptr || panel->IsHidden())
        return faults;
    // One plain sentence: what is missing, what the panel then prints, and
    // where the user adds a recipe.
    const std::string prints = ", so its panel prints the serving lines blank and every value as \"" +
                               GetNoDataText() +
                               "\". Add a recipe with Label > Settings...: on the "
                               "General page, Add... beside the Recipe List.";
    // Only the items that the label's kind displays are looked at; those beyond them are left to
    // CheckUnshownRecipes.
    const int shown = label->GetDisplayItemCount();
    if (shown == 0) {
        faults.push_back("The label has no recipe" + prints);
        return faults;
    }
    std::vector<std::string> missing;
    for (int i = 0; i < shown; ++i) {
        const CLabelItemInterface* item = label->GetLabelItem(i);
        // Items are numbered from 1 for the user. An item the label answers as null is passed over
        // and not counted as missing.
        if (item != nullptr && !item->HasData())
            missing.push_back(std::to_string(i + 1));
    }
    if (missing.empty())
        return faults;
    // Joins the numbers as a sentence would: 1, 3 and 4 become "1, 3 and 4", and two numbers are
    // joined by "and" alone.
    std::string items = missing.front();
    for (std::size_t i = 1; i < missing.size(); ++i)
        items += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
    faults.push_back(missing.size() == 1 ? "Item " + items + " of the label has no recipe" + prints
                                         : "Items " + items + " of the label have no recipe" + prints);
    return faults;
}

std::vector<std::string> CLabelViewBaseReportHandler::CheckUnshownRecipes()
{
    std::vector<std::string> faults;
    CLabelInterface* label = GetLabelInterface();
    if (label == nullptr)
        return faults;
    const int listed = label->GetLabelItemCount();
    const int shown = label->GetDisplayItemCount();
    // A label showing no item is already reported by CheckPanelRecipes, and where each listed
    // recipe is shown there is nothing to say.
    if (shown <= 0 || listed <= shown)
        return faults;
    std::string names;
    for (int i = shown; i < listed; ++i) {
        const CLabelItemInterface* item = label->GetLabelItem(i);
        const CBaseFoodInterface* food = item != nullptr ? item->GetFood() : nullptr;
        // A recipe is named in quotes; an item without a food is called by its number, counted
        // from 1.
        const std::string name =
            food != nullptr ? "\"" + food->GetNameOfKind(0) + "\"" : "item " + std::to_string(i + 1);
        // The first name is tested for before the last one, so a single name gets no "and" in
        // front. With four recipes listed and one shown, the three names are joined by a comma and
        // then by "and".
        names += (i == shown ? "" : i + 1 == listed ? " and " : ", ") + name;
    }
    const bool one = listed - shown == 1;
    faults.push_back(
        "The label's kind shows " +
        (shown == 1 ? std::string("the first") : "the first " + std::to_string(shown)) + " of its " +
        std::to_string(listed) + " recipes: " + names + (one ? " is" : " are") +
        " not printed, neither panel nor statements. Choose Label > Settings..., General, Label: "
        "Aggregate to print a column for each, or print the label as it is.");
    return faults;
}

std::vector<std::string> CLabelViewBaseReportHandler::CheckPanelValues()
{
    CLabelInterface* label = GetLabelInterface();
    CLabelNutritionFacts* panel = FindPanel();
    // The values are read from the built panel, so a panel without a tree gives no faults.
    if (label == nullptr || panel == nullptr || panel->IsHidden() || panel->GetPanel().GetRoot() == nullptr)
        return {};
    return PanelValueFaultsToMend(*label, panel->GetPanel());
}

std::vector<std::string> CLabelViewBaseReportHandler::CheckStatementNames()
{
    std::vector<std::string> faults;
    CLabelInterface* label = GetLabelInterface();
    CLabelViewObject* statement = FindObject(kLabelObjectIngredientStatement);
    // A statement that is not on the page is not printed, so its names are not checked.
    if (label == nullptr || statement == nullptr || statement->IsHidden())
        return faults;
    // Where the user types it: the recipe's window has the Recipe menu; an
    // advanced label's window has none, the recipe is opened from File.
    const std::string where =
        GetViewKind() == 2
            ? ". Type the statement in Recipe > Ingredient Statement..., or print the label as it is."
            : ". Open the recipe with File > Open > Recipe... and type the statement in Recipe > "
              "Ingredient Statement..., or print the label as it is.";
    // The faults arrive without a full stop: the added text begins with one, followed by what the
    // user can do.
    for (const std::string& fault : CheckIngredientStatementNames(*label))
        faults.push_back(fault + where);
    return faults;
}

std::vector<std::string> CLabelViewBaseReportHandler::CheckAllergenStatements()
{
    std::vector<std::string> faults;
    CLabelInterface* label = GetLabelInterface();
    const auto shown = [this](int type) {
        CLabelViewObject* object = FindObject(type);
        return object != nullptr && !object->IsHidden();
    };
    // The two statements are separate objects, and the flags tell the check which of them this
    // page prints. With neither on the page there is nothing to check.
    const bool contains = shown(kLabelObjectAllergenStatement);
    const bool mayContain = shown(kLabelObjectAdditionalAllergenStatement);
    if (label == nullptr || (!contains && !mayContain))
        return faults;
    const std::string where =
        GetViewKind() == 2
            ? ". Type the statement in Recipe > Allergen Statement..., or print the label as it is."
            : ". Open the recipe with File > Open > Recipe... and type the statement in Recipe > "
              "Allergen Statement..., or print the label as it is.";
    for (const std::string& fault : CheckAllergenStatementTexts(*label, contains, mayContain))
        faults.push_back(fault + where);
    return faults;
}

std::vector<std::string> CLabelViewBaseReportHandler::CheckUndecidedAllergens()
{
    std::vector<std::string> faults;
    CLabelInterface* label = GetLabelInterface();
    const auto shown = [this](int type) {
        CLabelViewObject* object = FindObject(type);
        return object != nullptr && !object->IsHidden();
    };
    // One shown statement of either kind is enough here, as the question is about the foods and
    // not about the wording of one statement.
    if (label == nullptr ||
        (!shown(kLabelObjectAllergenStatement) && !shown(kLabelObjectAdditionalAllergenStatement)))
        return faults;
    // The leading colons are needed: the member function of the same name takes no argument and
    // would hide the free function that takes the label.
    for (const std::string& fault : ::CheckUndecidedAllergens(*label))
        faults.push_back(fault + ", or print the label as it is.");
    return faults;
}

namespace {

std::string StatementNamesText(const std::vector<std::string>& faults)
{
    std::string text = "The label's ingredient statement prints names its foods do not give:";
    for (const std::string& fault : faults)
        text += "\n" + fault;
    return text;
}

std::string AllergenStatementsText(const std::vector<std::string>& faults)
{
    std::string text = "The label's allergen statement prints what the recipe's allergens do not give now:";
    for (const std::string& fault : faults)
        text += "\n" + fault;
    return text;
}

// The statement's faults, then the undecided foods', each under its heading.
std::string AllergenFaultsText(const std::vector<std::string>& faults,
                               const std::vector<std::string>& undecided)
{
    std::string text = faults.empty() ? std::string() : AllergenStatementsText(faults);
    if (!undecided.empty()) {
        // The blank line is put in only when statement faults stand above; otherwise the heading
        // begins the text.
        text += (text.empty() ? "" : "\n\n") + UndecidedAllergensHeading();
        for (const std::string& fault : undecided)
            text += "\n" + fault;
    }
    return text;
}

} // namespace

std::string CLabelViewBaseReportHandler::StatementQuestion(const std::string& question, int objectType)
{
    // The ingredient statement goes through the page's own check, so a hidden or missing one gives
    // no question. The allergen branch below reads the label directly and does not ask whether the
    // object is on the page.
    if (objectType == kLabelObjectIngredientStatement) {
        const std::vector<std::string> faults = CheckStatementNames();
        return faults.empty() ? std::string() : StatementNamesText(faults) + "\n\n" + question;
    }
    CLabelInterface* label = GetLabelInterface();
    if (label == nullptr)
        return std::string();
    // An object type other than the first allergen statement is taken as the additional one, so
    // exactly one of the two texts is checked.
    const bool contains = objectType == kLabelObjectAllergenStatement;
    std::vector<std::string> faults;
    const std::string where = ". Type the statement in Recipe > Allergen Statement..., or go on as it is.";
    for (const std::string& fault : CheckAllergenStatementTexts(*label, contains, !contains))
        faults.push_back(fault + where);
    std::vector<std::string> undecided;
    for (const std::string& fault : ::CheckUndecidedAllergens(*label))
        undecided.push_back(fault + ", or go on as it is.");
    // An empty answer tells the caller that it can go on without asking.
    return faults.empty() && undecided.empty() ? std::string()
                                               : AllergenFaultsText(faults, undecided) + "\n\n" + question;
}

std::string CLabelViewBaseReportHandler::PageQuestion(const std::string& question)
{
    // This text, unless empty, already ends with the question; the statements' faults have to be
    // fitted in before it.
    const std::string panel = PanelQuestion(question);
    const std::vector<std::string> statements = CheckStatementNames();
    const std::vector<std::string> allergens = CheckAllergenStatements();
    const std::vector<std::string> undecided = CheckUndecidedAllergens();
    if (statements.empty() && allergens.empty() && undecided.empty())
        return panel;
    std::string said;
    if (!statements.empty())
        said = StatementNamesText(statements);
    if (!allergens.empty() || !undecided.empty())
        said += (said.empty() ? "" : "\n\n") + AllergenFaultsText(allergens, undecided);
    if (panel.empty())
        return said + "\n\n" + question;
    // The statements' faults stand before the question that ends the panel's.
    return panel.substr(0, panel.size() - question.size()) + said + "\n\n" + question;
}

std::string CLabelViewBaseReportHandler::PanelQuestion(const std::string& question)
{
    std::vector<std::string> recipes = CheckPanelRecipes();
    // The faults of unshown recipes are moved onto the end of the same list, so both kinds are
    // written as one block.
    for (std::string& fault : CheckUnshownRecipes())
        recipes.push_back(std::move(fault));
    const std::string captions = PanelFaultsQuestion(CheckPanelCaptions(), CheckPanelValues(), question);
    if (recipes.empty())
        return captions;
    std::string text;
    for (const std::string& fault : recipes)
        text += (text.empty() ? "" : "\n") + fault;
    // The captions' text brings the question along when it is not empty; adding it here as well
    // would ask twice.
    return text + "\n\n" + (captions.empty() ? question : captions);
}

// Paints the page and answers the rectangle of the object painted last, or an empty one when
// nothing was painted. The object in skip is left out of the painting but still takes part in
// ArrangePage, so the others keep their places as if it were there.
RECT CLabelViewBaseReportHandler::DrawAll(gdi::CDC& dc, CLabelViewObject* skip)
{
    RECT last{};
    if (dc.IsPrinting()) {
        // Paper is drawn at its real size whatever the zoom on screen, and without the white page
        // and its grey outline.
        SetupMapping(dc, 1.0);
    } else {
        SetupMapping(dc, m_zoom);
        DrawPage(dc);
    }
    // Comes before the painting, because the positions it settles are the ones the objects are to
    // be drawn at, and after the mapping, because it measures in the page's units.
    ArrangePage(dc);
    for (int pass = 0; pass < 4; ++pass) {
        for (int i = 0; i < GetObjectCount(); ++i) {
            CLabelViewObject* object = GetObjectAt(i);
            if (object == nullptr || object == skip || object->IsHidden() ||
                DrawingPass(object->GetObjectType()) != pass)
                continue;
            // An object with nothing to show leaves no box on the page.
            if (object->IsEmpty())
                continue;
            // Draw settles the rectangle and DrawContents paints into it, so the order of the two
            // calls matters.
            object->Draw(dc, last);
            object->DrawContents(dc, last, false);
        }
    }
    return last;
}

void CLabelViewBaseReportHandler::PrintPage(gdi::CDC& dc)
{
    if (!m_metrics)
        return;
    // The metrics of the view stay as they are; the page is measured for the
    // printer's resolution for this page only.
    const CPrinterPageMetrics screen = *m_metrics;
    m_metrics->InitForDevice(dc.GetDeviceCaps(gdi::LOGPIXELSX), dc.GetDeviceCaps(gdi::LOGPIXELSY));
    // Printing uses black on white; the context's former colours are put back afterwards, as the
    // context belongs to the caller.
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBk = dc.SetBkColor(RGB(255, 255, 255));
    DrawAll(dc, nullptr);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBk);
    *m_metrics = screen;
}

// Arranges the page for the printer without painting it. The metrics are put back at the end, but
// the tables of moves and the fault list keep the printer's arrangement until the next
// ArrangePage, which DrawAll runs before it paints.
std::vector<std::string> CLabelViewBaseReportHandler::CheckPrintedPage(gdi::CDC& dc)
{
    if (!m_metrics)
        return {};
    const CPrinterPageMetrics screen = *m_metrics;
    m_metrics->InitForDevice(dc.GetDeviceCaps(gdi::LOGPIXELSX), dc.GetDeviceCaps(gdi::LOGPIXELSY));
    std::vector<std::string> faults = ArrangePage(dc);
    *m_metrics = screen;
    return faults;
}

void CLabelViewBaseReportHandler::UpdatePanel(gdi::CDC* dc)
{
    CLabelNutritionFacts* panel = FindPanel();
    CLabelInterface* label = GetLabelInterface();
    // Without a panel or a label there is nothing to build, and the message differs from the one
    // for a build that failed.
    if (panel == nullptr || label == nullptr) {
        ShowLabelMessage(kFailedToCreateLabel);
        return;
    }
    if (panel->UpdatePanel(dc, *label, m_zoom) == 0)
        ShowLabelMessage(kFailedToUpdateLabel);
}

void CLabelViewBaseReportHandler::UpdateBarcode(gdi::CDC* dc)
{
    auto* barcode = dynamic_cast<CLabelBarcode*>(FindObject(kLabelObjectBarcode));
    // A page without a bar code is no failure and gives no message.
    if (barcode != nullptr && barcode->UpdateBarcode(dc) == 0)
        ShowLabelMessage(kFailedToUpdateBarcode);
}

void CLabelViewBaseReportHandler::UpdateAll(gdi::CDC* dc, int dragHit)
{
    CLabelInterface* label = GetLabelInterface();
    // A page without its panel skips this part but still renews the bar code and the pictures
    // below.
    if (CLabelNutritionFacts* panel = FindPanel(); panel != nullptr && label != nullptr) {
        // The second run lays the panel out with what the first one learned
        // (the footnote's box); one failure is reported once. Only the
        // second run's picture is shown: the first draws none, a picture of
        // a large panel at its 720 dots per inch being most of a run's work.
        const int first = panel->UpdatePanel(dc, *label, m_zoom, false);
        const int second = panel->UpdatePanel(dc, *label, m_zoom);
        if (first == 0 || second == 0)
            ShowLabelMessage(kFailedToCreateLabel);
        const bool programSized = label->GetProgramCalculatesLabelSize();
        // The height is stored when the program sizes the label or when the drag code is 5 or 7;
        // otherwise the label keeps the height it has. After such a drag it comes from the built
        // extent: 7200 units are stored as 5 inches.
        if (programSized || dragHit == 5 || dragHit == 7) {
            label->SetPanelHeight(programSized ? panel->GetHeight()
                                               : panel->GetPanel().GetExtentHeight() /
                                                     static_cast<double>(kUnitsPerInch));
        }
        // Must follow SetPanelHeight: for a panel sized by the user, GetHeight answers the label's
        // stored height, and the layout entry would otherwise receive the old one.
        panel->WriteBackPosition();
    }
    UpdateBarcode(dc);
    for (int type : {kLabelObjectBitmap1, kLabelObjectBitmap2}) {
        if (auto* picture = dynamic_cast<CGenericLabelBitmap*>(FindObject(type)))
            picture->LoadPicture(dc);
    }
}

bool CLabelViewBaseReportHandler::RenderObjectToBitmap(gdi::CDC& dc, CLabelViewObject& object,
                                                       gdi::CBitmap& bitmap)
{
    // The panel and the bar code make their export pictures themselves, by stretching what they
    // have drawn; other objects are drawn afresh further down.
    if (object.GetObjectType() == kLabelObjectLabel) {
        CLabelNutritionFacts* panel = FindPanel();
        if (panel == nullptr) {
            ShowLabelMessage("Error drawing label", false);
            return false;
        }
        return panel->RenderPanelToBitmap(dc, bitmap);
    }
    if (object.GetObjectType() == kLabelObjectBarcode) {
        auto* barcode = dynamic_cast<CLabelBarcode*>(FindObject(kLabelObjectBarcode));
        if (barcode == nullptr) {
            ShowLabelMessage("Error drawing bar code", false);
            return false;
        }
        return barcode->RenderToBitmap(dc, bitmap);
    }
    // The size in inches times the export resolution, with the fraction dropped. An object without
    // width or height gives no picture.
    const int width = static_cast<int>(object.GetWidth() * m_settings.exportDpiX);
    const int height = static_cast<int>(object.GetHeight() * m_settings.exportDpiY);
    if (width <= 0 || height <= 0 || !bitmap.CreateCompatibleBitmap(&dc, width, height))
        return false;
    gdi::CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return false;
    // The picture is drawn in the page's logical units mapped to the export
    // resolution, so that fonts, insets and frames keep their sizes in inches.
    memory.SetMapMode(gdi::MM_ANISOTROPIC);
    memory.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    memory.SetViewportExt(m_settings.exportDpiX, m_settings.exportDpiY);
    // The rectangle is in units of 1440 to the inch and fills the bitmap through the mapping
    // above: 3 inches are 4320 units, which at 300 dots per inch cover 900 pixels.
    const RECT rect{0, 0, static_cast<int>(object.GetWidth() * kUnitsPerInch),
                    static_cast<int>(object.GetHeight() * kUnitsPerInch)};
    const bool drawn = object.RenderToBitmap(memory, bitmap, rect, true);
    memory.DeleteDC();
    return drawn;
}

bool CLabelViewBaseReportHandler::ExportObjectImage(gdi::CDC& dc, CLabelViewObject& object,
                                                    const std::string& path, std::string* error)
{
    gdi::CBitmap bitmap;
    // When no picture can be made, error is left as it was; a caller must not count on a text
    // after each false.
    if (!RenderObjectToBitmap(dc, object, bitmap))
        return false;
    QImage image = bitmap.GetImage();
    SetResolution(image, m_settings.exportDpiX, m_settings.exportDpiY);
    QString file = QString::fromStdString(path);
    QString format = QFileInfo(file).suffix().toLower();
    // A name without an extension gets the dialog's default one rather than
    // writing nothing.
    if (format.isEmpty()) {
        format = QStringLiteral("bmp");
        file += QStringLiteral(".bmp");
    }
    // The short extension is turned into the format name given to the writer, while the file keeps
    // the name the user chose: "label.JPG" is written as jpeg under that name.
    if (format == QStringLiteral("tif"))
        format = QStringLiteral("tiff");
    if (format == QStringLiteral("jpg"))
        format = QStringLiteral("jpeg");
    // Encoded first, then written whole in the old file's place.
    QByteArray bytes;
    // The buffer writes into bytes, so an encoding that fails stops before the file on disk is
    // touched.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLatin1());
    if (!writer.canWrite() || !writer.write(image)) {
        if (error != nullptr)
            *error = writer.errorString().toStdString();
        return false;
    }
    std::string failure;
    // The writer's name is the one with the default extension added, which can differ from path.
    if (!win::WriteWholeFile(file.toStdString(), bytes, failure)) {
        if (error != nullptr)
            *error = failure;
        return false;
    }
    return true;
}

bool CLabelViewBaseReportHandler::CopyObjectImageToClipboard(gdi::CDC& dc, CLabelViewObject& object)
{
    gdi::CBitmap bitmap;
    if (!RenderObjectToBitmap(dc, object, bitmap))
        return false;
    QImage image = bitmap.GetImage();
    // The export resolution is stored in the image as for a file, so the picture carries its size
    // in inches along with its pixels.
    SetResolution(image, m_settings.exportDpiX, m_settings.exportDpiY);
    return mfc::SetClipboardImage(image, 0);
}

CLabelInterface* CLabelViewBaseReportHandler::GetLabelInterface() const
{
    // Without an owner the answer is null, which is why the methods above test the label before
    // they use it.
    return m_owner != nullptr ? m_owner->GetLabelInterface() : nullptr;
}

CBaseFoodInterface* CLabelViewBaseReportHandler::GetDocumentItem() const
{
    return m_owner != nullptr ? m_owner->GetDisplayItem() : nullptr;
}

std::string CLabelViewBaseReportHandler::GetDocumentItemName() const
{
    return m_owner != nullptr ? m_owner->GetDisplayItemName() : std::string();
}

mfc::CDocument* CLabelViewBaseReportHandler::GetDocument() const
{
    return m_owner != nullptr ? m_owner->GetDisplayOwner() : nullptr;
}

CLabelViewObject* CLabelViewBaseReportHandler::FindObject(int objectType) const
{
    return m_objects ? m_objects->FindByType(objectType) : nullptr;
}

CLabelNutritionFacts* CLabelViewBaseReportHandler::FindPanel() const
{
    // The cast passes null through, so a page without a panel needs no test of its own.
    return dynamic_cast<CLabelNutritionFacts*>(FindObject(kLabelObjectLabel));
}

SIZE CLabelViewBaseReportHandler::GetPageSizeWithMargins() const
{
    if (!m_metrics)
        return SIZE{0, 0};
    const CPrinterPageMetrics::Values& device = m_metrics->GetZoomedDevice();
    // In device pixels, with the margin on both sides: a page 800 wide with a margin of 20 gives
    // 840.
    return SIZE{device.pageSize.cx + 2 * device.pageMargin.cx, device.pageSize.cy + 2 * device.pageMargin.cy};
}

RECT CLabelViewBaseReportHandler::GetPrintableRect() const
{
    return m_metrics ? m_metrics->GetDevicePrintableRect() : RECT{};
}

double CLabelViewBaseReportHandler::GetPrintableWidthInches() const
{
    if (!m_metrics)
        return 0;
    const CPrinterPageMetrics::Values& logical = m_metrics->GetZoomedLogical();
    // Size and resolution are both the zoomed logical values, so the zoom cancels out: 12240 units
    // at 1440 to the inch are 8.5 inches. A resolution of 0 gives 0 instead of a division by zero.
    return logical.resolution.cx > 0 ? static_cast<double>(logical.printableSize.cx) / logical.resolution.cx
                                     : 0;
}

double CLabelViewBaseReportHandler::GetPrintableHeightInches() const
{
    if (!m_metrics)
        return 0;
    const CPrinterPageMetrics::Values& logical = m_metrics->GetZoomedLogical();
    return logical.resolution.cy > 0 ? static_cast<double>(logical.printableSize.cy) / logical.resolution.cy
                                     : 0;
}

// Gives the range in inches in which the left and top of an object of this size may lie for it to
// stay on the printable area.
void CLabelViewBaseReportHandler::GetMoveBounds(double width, double height, double& leftMin, double& leftMax,
                                                double& topMin, double& topMax) const
{
    const double offsetX = m_metrics ? m_metrics->GetOffsetInchesX() : 0;
    const double offsetY = m_metrics ? m_metrics->GetOffsetInchesY() : 0;
    // The small allowance lets an object lying exactly on the edge pass in spite of rounding.
    leftMin = offsetX - 0.00001;
    topMin = offsetY - 0.00001;
    // With an offset of 0.25, a printable width of 8 and an object 3 wide, the left edge may go up
    // to 5.25. An object wider than the area gives a maximum below the minimum.
    leftMax = offsetX + GetPrintableWidthInches() - width;
    topMax = offsetY + GetPrintableHeightInches() - height;
    // The metrics have the last word on the four limits; without metrics the values computed above
    // stand.
    if (m_metrics)
        m_metrics->BoundsToPage(leftMin, leftMax, topMin, topMax);
}

void CLabelViewBaseReportHandler::DeviceRectToInches(const RECT& rect, double& left, double& top,
                                                     double& width, double& height) const
{
    // Without metrics there is no scale to convert by, and the four results are set to 0 so that
    // none is left unset.
    if (m_metrics)
        m_metrics->DeviceToInches(rect, left, top, width, height);
    else
        left = top = width = height = 0;
}

/*
 * Writes a label's panel as tab-separated or running text, draws the built panel on screen and on
 * paper, and creates the objects of a label page. BuildPanelText picks one text form by the
 * label's type; the forms walk the label's rows with a cursor that the label itself keeps, so each
 * walk resets it first. For drawing, Draw settles the rectangle and DrawContents then chooses
 * between a cached picture, the panel's own drawing and a scaled vector drawing. UpdatePanel has
 * to build the panel before there is a picture or an extent to work with.
 */
#include "labelview/LabelNutritionFacts.h"

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelmodel/supplement/SupplementItemKey.h"
#include "labelpage/LabelPageLayoutList.h"
#include "labelview/LabelReportHandler.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double kUnitsPerInch = 1440.0;
constexpr const char* kLineEnd = "\r\n";
// Rows of the calorie group print no unit and no percent daily value; rows of
// the vitamin and mineral group print no amount.
constexpr int kNoUnitRow = kRowFlagCalorieGroup;
constexpr int kNoAmountRow = kRowFlagVitaminMineralGroup;
// Nutrient keys whose percent daily value the text never writes (protein
// only when the label shows it).
constexpr int kProteinKey = 1;
constexpr int kTransFatKey = 6;
constexpr int kSugarsKey = 21;

// The calorie flag is tested before the key, so a calorie row gets no percent whatever its key is.
// Protein is the one key that the label's own setting decides.
bool WritesPercent(CLabelInterface& label, const CLabelNutrientRow& row, int key)
{
    if ((row.rowFlags & kNoUnitRow) != 0)
        return false;
    if (key == kProteinKey)
        return label.ShowsProteinPercentDV();
    return key != kTransFatKey && key != kSugarsKey;
}

// One nutrient's columns of the standard form; false when the label shows
// no row for the key.
bool StandardLine(CLabelInterface& label, int key, bool withName, bool withAmount, std::string& out)
{
    CLabelNutrientRow row;
    // A key without a row leaves out untouched, so callers can test the result and skip the whole
    // line, its line end included.
    if (!label.GetNutrientRow(row, key))
        return false;
    std::string amount;
    std::string percent;
    label.FormatNutrient(key, 0, amount, percent);
    if (withName)
        out += row.GetDisplayName(label.IsBilingual()) + "\t";
    // The tabs of the missing amount and unit are still written, which keeps the percent in its
    // column: name, amount, unit, percent are columns 0 to 3, and a vitamin row writes its name
    // and three tabs before the percent.
    if ((row.rowFlags & kNoAmountRow) != 0) {
        out += withName ? "\t\t" : "\t";
    } else if (withAmount) {
        out += amount + "\t";
        if ((row.rowFlags & kNoUnitRow) == 0)
            out += row.unitText + "\t";
    } else {
        out += "\t";
    }
    // A row that may show a percent but has none formatted adds nothing here; a row that does not
    // write one gets the two tabs of the empty columns.
    if (WritesPercent(label, row, key)) {
        if (!percent.empty())
            out += percent + "\t%\t";
    } else {
        out += "\t\t";
    }
    return true;
}

// Appends one entry of the running text, with the unit set directly after the amount: a row named
// X with amount 5, unit g and percent 6 gives "X 5g(6% DV)". Returns false and appends nothing
// when the label has no row for the key.
bool LinearEntry(CLabelInterface& label, int key, bool withAmount, std::string& out)
{
    CLabelNutrientRow row;
    if (!label.GetNutrientRow(row, key))
        return false;
    std::string amount;
    std::string percent;
    label.FormatNutrient(key, 0, amount, percent);
    out += row.GetDisplayName(label.IsBilingual()) + " ";
    if (withAmount && (row.rowFlags & kNoAmountRow) == 0) {
        out += amount;
        if ((row.rowFlags & kNoUnitRow) == 0)
            out += row.unitText;
    }
    if (WritesPercent(label, row, key) && !percent.empty())
        out += "(" + percent + "%" + " DV)";
    return true;
}

// Empty when the label hides the line. The callers test the same setting themselves, because they
// must also leave out the line end or comma that goes with it.
std::string ServingsLine(CLabelInterface& label, int item)
{
    return label.GetHideServingsPerContainer() ? std::string() : label.BuildServingsPerContainerText(item);
}

std::string AmountPiece(CLabelInterface& label, const CLabelNutrientRow& row, int item, bool withUnit)
{
    std::string amount;
    std::string percent;
    label.FormatNutrient(row.nutrientKey, item, amount, percent);
    if (withUnit)
        amount += "\t" + row.unitText;
    return amount;
}

std::string PercentPiece(CLabelInterface& label, const CLabelNutrientRow& row, int item)
{
    std::string amount;
    std::string percent;
    label.FormatNutrient(row.nutrientKey, item, amount, percent);
    return percent.empty() ? percent : percent + "\t%";
}

// A negative count is raised to 0 first; cast to an unsigned size as it is, it would become a huge
// length.
std::string Tabs(int n)
{
    return std::string(static_cast<std::size_t>(std::max(0, n)), '\t');
}

std::string StandardText(CLabelInterface& label)
{
    const bool abbreviated = label.GetUseAbbreviations();
    std::string text = label.GetName() + kLineEnd + kLineEnd;
    text += label.GetNutritionFactsHeading() + kLineEnd;
    text += label.BuildServingSizeText(0).GetText() + kLineEnd;
    if (!label.GetHideServingsPerContainer())
        text += ServingsLine(label, 0) + kLineEnd;
    text += kLineEnd;
    text += label.GetAmountPerServingHeading(abbreviated) + kLineEnd;
    // These two rows are fetched by key, not by the cursor, and stand above the percent heading. A
    // label without one of them simply gets no line for it.
    for (int key : {0, 1004}) {
        std::string line;
        if (StandardLine(label, key, true, true, line))
            text += line + kLineEnd;
    }
    text += label.GetPercentDailyValueHeading(abbreviated) + kLineEnd;
    CLabelNutrientRow row;
    // The cursor lives in the label and not in this function, so a walk begins with a reset;
    // otherwise it would go on from wherever an earlier walk stopped. The vitamin walk below needs
    // its own reset for the same reason.
    label.ResetNutrientRowCursor();
    while (label.GetNextNutrientRow(row, CLabelInterface::kShownRow)) {
        std::string line;
        if (StandardLine(label, row.nutrientKey, true, true, line))
            text += line + kLineEnd;
    }
    text += kLineEnd;
    label.ResetNutrientRowCursor();
    while (label.GetNextVitaminMineralRow(row, CLabelInterface::kShownRow)) {
        std::string line;
        if (StandardLine(label, row.nutrientKey, true, false, line))
            text += line + kLineEnd;
    }
    return text;
}

// Writes the panel as one run of entries: the serving size and the servings share a line, joined
// by a comma, and the nutrients follow the amount heading, separated by commas.
std::string LinearText(CLabelInterface& label)
{
    const bool abbreviated = label.GetUseAbbreviations();
    std::string text = label.GetName() + kLineEnd + kLineEnd;
    text += label.GetNutritionFactsHeading() + kLineEnd;
    text += label.BuildServingSizeText(0).GetText();
    if (!label.GetHideServingsPerContainer())
        text += "," + ServingsLine(label, 0);
    text += kLineEnd;
    std::string entries = label.GetAmountPerServingHeading(abbreviated) + ": ";
    // The comma is added only after an entry was really written, so a key without a row leaves no
    // double comma behind.
    const auto add = [&](int key, bool withAmount) {
        if (LinearEntry(label, key, withAmount, entries))
            entries += ",";
    };
    add(0, true);
    add(1004, true);
    CLabelNutrientRow row;
    label.ResetNutrientRowCursor();
    while (label.GetNextNutrientRow(row, CLabelInterface::kShownRow))
        add(row.nutrientKey, true);
    label.ResetNutrientRowCursor();
    while (label.GetNextVitaminMineralRow(row, CLabelInterface::kShownRow))
        add(row.nutrientKey, false);
    // Takes off the comma after the last entry: "A 1g,B 2g," becomes "A 1g,B 2g". With no entries
    // at all the heading and its colon remain.
    while (!entries.empty() && entries.back() == ',')
        entries.pop_back();
    return text + entries;
}

std::string ItemHeading(CLabelInterface& label, int item)
{
    return label.GetItemHeading(item).GetText();
}

// A key without a row gives an empty name; the callers still write the tabs after it, so the other
// columns keep their places.
std::string NamePiece(CLabelInterface& label, int key)
{
    CLabelNutrientRow row;
    return label.GetNutrientRow(row, key) ? row.GetDisplayName(label.IsBilingual()) : std::string();
}

// The calorie rows of the multi-column forms: each item's amount after the
// name, the items the given number of tabs apart.
std::string CalorieRows(CLabelInterface& label, int columns, int tabsBetween)
{
    std::string text;
    CLabelNutrientRow row;
    label.ResetNutrientRowCursor();
    while (label.GetNextCalorieRow(row, CLabelInterface::kShownRow)) {
        // Three tabs put the first amount in column 3, counting the name as column 0. With two
        // tabs between items the second amount falls in column 5, with four in column 7, which is
        // where the headings of the dual and the aggregate form stand.
        text += NamePiece(label, row.nutrientKey) + Tabs(3);
        for (int i = 0; i < columns; ++i)
            text += (i > 0 ? Tabs(tabsBetween) : std::string()) + AmountPiece(label, row, i, false);
        text += kLineEnd;
    }
    return text;
}

std::string DualText(CLabelInterface& label)
{
    const bool abbreviated = label.GetUseAbbreviations();
    // At most two items are written here, however many the label lists; a label with one item gets
    // one column.
    const int columns = std::min(2, label.GetLabelItemCount());
    std::string text = label.GetName() + kLineEnd + kLineEnd + label.GetNutritionFactsHeading() + kLineEnd;
    text += label.BuildServingSizeText(0).GetText() + kLineEnd;
    if (!label.GetHideServingsPerContainer())
        text += ServingsLine(label, 0) + kLineEnd;
    text += kLineEnd;
    text += label.GetAmountPerServingHeading(abbreviated);
    // The item headings fall in columns 3 and 5. A nutrient row meets them there: name 0, amount
    // 1, unit 2, first percent 3, its sign 4, second percent 5.
    for (int i = 0; i < columns; ++i)
        text += Tabs(i == 0 ? 3 : 2) + ItemHeading(label, i);
    text += std::string(kLineEnd) + kLineEnd;
    text += CalorieRows(label, columns, 2);
    CLabelNutrientRow row;
    text += kLineEnd + label.GetPercentDailyValueHeading(abbreviated) + kLineEnd;
    label.ResetNutrientRowCursor();
    while (label.GetNextNutrientRow(row, CLabelInterface::kShownRow)) {
        // The amount and unit are those of item 0; the second item adds just its percent.
        text += NamePiece(label, row.nutrientKey) + "\t" + AmountPiece(label, row, 0, true) + "\t";
        for (int i = 0; i < columns; ++i)
            text += (i > 0 ? "\t" : "") + PercentPiece(label, row, i);
        text += kLineEnd;
    }
    text += kLineEnd;
    label.ResetNutrientRowCursor();
    while (label.GetNextVitaminMineralRow(row, CLabelInterface::kShownRow)) {
        text += NamePiece(label, row.nutrientKey) + Tabs(3);
        for (int i = 0; i < columns; ++i)
            text += (i > 0 ? "\t" : "") + PercentPiece(label, row, i);
        text += kLineEnd;
    }
    return text;
}

std::string AggregateText(CLabelInterface& label)
{
    const bool abbreviated = label.GetUseAbbreviations();
    // Unlike the dual form this one has no upper limit: each item of the label gets its columns.
    const int columns = label.GetLabelItemCount();
    const int language = label.GetPrimaryLanguage();
    std::string text = label.GetName() + kLineEnd + kLineEnd + label.GetNutritionFactsHeading();
    // Four columns belong to an item here (amount, unit, percent, sign), so the headings stand in
    // columns 3, 7, 11 and so on, over the items' percents. The serving lines below use the same
    // tabs; changing one count means changing the others.
    for (int i = 0; i < columns; ++i)
        text += Tabs(i == 0 ? 3 : 4) + ItemHeading(label, i);
    text += kLineEnd;
    text += label.GetServingSizeText(language);
    for (int i = 0; i < columns; ++i)
        text += Tabs(i == 0 ? 3 : 4) + label.GetItemServingSizeText(language, i);
    text += kLineEnd;
    if (!label.GetHideServingsPerContainer()) {
        text += label.GetServingsPerContainerText(language);
        for (int i = 0; i < columns; ++i)
            text += Tabs(i == 0 ? 3 : 4) + label.BuildServingsPerContainerText(i);
        text += kLineEnd;
    }
    text += kLineEnd + label.GetAmountPerServingHeading(abbreviated) + kLineEnd;
    text += CalorieRows(label, columns, 4);
    CLabelNutrientRow row;
    text += kLineEnd + label.GetPercentDailyValueHeading(abbreviated) + kLineEnd;
    label.ResetNutrientRowCursor();
    while (label.GetNextNutrientRow(row, CLabelInterface::kShownRow)) {
        text += NamePiece(label, row.nutrientKey) + "\t";
        for (int i = 0; i < columns; ++i)
            text +=
                (i > 0 ? "\t" : "") + AmountPiece(label, row, i, true) + "\t" + PercentPiece(label, row, i);
        text += kLineEnd;
    }
    text += kLineEnd;
    label.ResetNutrientRowCursor();
    while (label.GetNextVitaminMineralRow(row, CLabelInterface::kShownRow)) {
        text += NamePiece(label, row.nutrientKey) + Tabs(3);
        // Three tabs are enough between items although the headings use four, because PercentPiece
        // brings one tab of its own before the percent sign.
        for (int i = 0; i < columns; ++i)
            text += (i > 0 ? Tabs(3) : std::string()) + PercentPiece(label, row, i);
        text += kLineEnd;
    }
    return text;
}

std::string SupplementText(CLabelInterface& label)
{
    const bool abbreviated = label.GetUseAbbreviations();
    std::string text = label.GetName() + kLineEnd + kLineEnd + label.GetSupplementFactsHeading() + kLineEnd;
    text += label.BuildServingSizeText(0).GetText() + kLineEnd;
    if (!label.GetHideServingsPerContainer())
        text += ServingsLine(label, 0) + kLineEnd;
    text += kLineEnd + label.GetAmountPerServingHeading(abbreviated) + kLineEnd;
    // Without an option store there are no elements to list, and the text ends after its headings.
    const CLabelOptionStore* options = label.GetLabelOption();
    if (options == nullptr)
        return text;
    int previousKind = 0;
    for (int i = 0; i < options->GetSupplementElementCount(); ++i) {
        const CSupplementElement* element = options->GetSupplementElement(i);
        if (element == nullptr)
            continue;
        const int kind = element->GetSupplementTypeFlag();
        const bool nutrient = kind == kSupplementStandard;
        // Sets the standard nutrients apart with one blank line. For the kinds standard, standard,
        // other, other it is written once, before the third element, as previousKind is no longer
        // standard at the fourth. The test on i keeps the first element from getting one.
        if (!nutrient && previousKind == kSupplementStandard && i > 0)
            text += kLineEnd;
        previousKind = kind;
        const int key = element->GetItemKey().GetNutrientKey();
        std::string line;
        if (nutrient) {
            if (StandardLine(label, key, true, true, line))
                text += line + kLineEnd;
            continue;
        }
        // Any other element: its description, then its amount, unit and
        // percent daily value as the label formats its nutrient.
        line = element->GetDescriptionText() + "\t";
        std::string amount;
        std::string percent;
        CLabelNutrientRow row;
        // An element with a negative key, or one whose row the label does not show, writes two
        // tabs in place of amount and unit.
        if (key >= 0 && label.GetNutrientRow(row, key)) {
            label.FormatNutrient(key, 0, amount, percent);
            line += amount + "\t" + row.unitText + "\t";
        } else {
            line += "\t\t";
        }
        // The percent is written whenever the label formats one; WritesPercent is not asked for
        // these elements.
        if (!percent.empty())
            line += percent + "\t%\t";
        text += line + kLineEnd;
    }
    return text;
}

} // namespace

std::string CLabelNutritionFacts::BuildPanelText(CLabelInterface& label)
{
    // Types 1 to 4 give the running text only when the element type is 2: type 3 with element type
    // 2 is linear, type 3 with another one standard. Types not named here also end in the standard
    // form.
    const int type = label.GetLabelType();
    if (type == 5)
        return AggregateText(label);
    if (type == 6)
        return DualText(label);
    if (type >= 7 && type <= 11)
        return SupplementText(label);
    if (type >= 1 && type <= 4 && label.GetLabelElementType() == 2)
        return LinearText(label);
    return StandardText(label);
}

std::string CLabelNutritionFacts::GetText()
{
    CLabelInterface* label =
        GetReportHandler() != nullptr ? GetReportHandler()->GetLabelInterface() : nullptr;
    return label != nullptr ? BuildPanelText(*label) : std::string();
}

double CLabelNutritionFacts::GetWidth() const
{
    CLabelInterface* label =
        GetReportHandler() != nullptr ? GetReportHandler()->GetLabelInterface() : nullptr;
    if (label == nullptr)
        return CLabelViewObject::GetWidth();
    // The generated picture has 720 pixels to the inch, so a pixel is 2 units of 1440. A picture
    // 2160 pixels wide is 4320 units, or 3 inches.
    if (label->GetProgramCalculatesLabelSize())
        return m_panel.GetBitmapSize().cx * 2 / kUnitsPerInch;
    return label->GetPanelWidth();
}

double CLabelNutritionFacts::GetHeight() const
{
    CLabelInterface* label =
        GetReportHandler() != nullptr ? GetReportHandler()->GetLabelInterface() : nullptr;
    if (label == nullptr)
        return CLabelViewObject::GetHeight();
    // The same choice as in GetWidth must be made here, or width and height would come from
    // different sources and the panel would be distorted.
    if (label->GetProgramCalculatesLabelSize())
        return m_panel.GetBitmapSize().cy * 2 / kUnitsPerInch;
    return label->GetPanelHeight();
}

bool CLabelNutritionFacts::Update()
{
    if (CLabelInterface* label = GetReportHandler()->GetLabelInterface()) {
        (void)label->GetPanelWidth();
        (void)label->GetPanelHeight();
        (void)label->GetSpacingWidth();
    }
    return true;
}

void CLabelNutritionFacts::Draw(gdi::CDC& dc, RECT& rect)
{
    CLabelViewObject::Draw(dc, rect);
    // As vectors the panel is drawn at its own extent. The rectangle keeps its left and top and
    // takes the extent's size, so the caller learns what room the panel really fills.
    if (m_panel.GetDirectDraw() == 1) {
        RECT extent;
        m_panel.GetExtent(dc, extent);
        rect.right = rect.left + (extent.right - extent.left);
        rect.bottom = rect.top + (extent.bottom - extent.top);
    }
}

void CLabelNutritionFacts::DrawContents(gdi::CDC& dc, const RECT& rect, bool frameFlag)
{
    const int width = m_panel.GetExtentWidth();
    const int height = m_panel.GetExtentHeight();
    if (!dc.IsPrinting() && m_panel.GetDirectDraw() == 0) {
        DrawScreenPicture(dc, rect);
        return;
    }
    // The panel draws itself in mode 1, and also when it has no tree or no extent: a width or
    // height of 0 could not serve as the window extent set further down.
    if (m_panel.GetDirectDraw() == 1 || width <= 0 || height <= 0 || m_panel.GetRoot() == nullptr) {
        m_panel.DrawPanel(dc, rect, frameFlag);
        return;
    }
    // On paper the panel is drawn as vectors, scaled from its generated
    // extent into the rectangle as the picture would be stretched: it prints
    // sharp at the printer's resolution and its texts stay texts in a PDF.
    RECT device = rect;
    // Must come before the mapping changes: the rectangle is converted to pixels by the page's
    // mapping, and the viewport below is set from these pixels.
    dc.LPtoDP(&device);
    const int saved = dc.SaveDC();
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    // The window is the generated size and the viewport the pixels of the object's rectangle. A
    // panel generated 4320 units wide for a rectangle of 2160 is thus drawn at half size, its
    // texts and lines included.
    dc.SetWindowOrg(rect.left, rect.top);
    dc.SetWindowExt(width, height);
    dc.SetViewportOrg(device.left, device.top);
    dc.SetViewportExt(device.right - device.left, device.bottom - device.top);
    const RECT extent{rect.left, rect.top, rect.left + width, rect.top + height};
    m_panel.Draw(dc, extent);
    m_panel.DrawFrame(dc, extent.left, extent.top, extent.right, extent.bottom);
    // Brings back the page's mapping, which the objects drawn after this one depend on.
    dc.RestoreDC(saved);
}

void CLabelNutritionFacts::DrawScreenPicture(gdi::CDC& dc, const RECT& rect)
{
    const QImage& source = m_panel.GetBitmap().GetImage();
    RECT device = rect;
    dc.LPtoDP(&device);
    // The absolute value is taken because a mapping may turn an axis round, which would give a
    // negative size.
    const QSize size(std::abs(device.right - device.left), std::abs(device.bottom - device.top));
    // A panel built without its picture, or a rectangle smaller than a pixel, has nothing to
    // scale; the panel then draws itself.
    if (source.isNull() || size.isEmpty()) {
        m_panel.DrawPanel(dc, rect, true);
        return;
    }
    const QImage& cached = m_screenPicture.GetImage();
    // The copy holds as long as the source picture and the size in pixels are the same. A rebuilt
    // panel changes the cache key and a zoom changes the size, and either makes a new copy.
    if (m_screenSource != source.cacheKey() || cached.size() != size) {
        m_screenPicture.DeleteObject();
        if (!m_screenPicture.CreateBitmap(size.width(), size.height(), 1, 32)) {
            m_panel.DrawPanel(dc, rect, true);
            return;
        }
        m_screenPicture.GetImage() = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                         .convertToFormat(QImage::Format_RGB32);
        m_screenSource = source.cacheKey();
    }
    gdi::CDC picture;
    picture.CreateCompatibleDC(&dc);
    picture.SelectObject(&m_screenPicture);
    const int mode = dc.SetStretchBltMode(gdi::COLORONCOLOR);
    // Source and target cover the same number of pixels, so this is a plain copy; the costly
    // smooth scaling was done when the cache was filled.
    dc.StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &picture, 0, 0,
                  size.width(), size.height(), gdi::SRCCOPY);
    dc.SetStretchBltMode(mode);
    // Takes the cached bitmap out of the local context before that context ends, so that the next
    // call can delete or select it again.
    picture.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
}

int CLabelNutritionFacts::UpdatePanel(gdi::CDC* dc, CLabelInterface& label, double zoom, bool withPicture)
{
    return m_panel.Build(dc, label, zoom, withPicture) ? 1 : 0;
}

bool CLabelNutritionFacts::RenderPanelToBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap)
{
    const CLabelViewSettings& settings = GetReportHandler()->GetSettings();
    // GetWidth already answers the generator's or the user's size, whichever counts, so 3 inches
    // at 300 dots per inch give 900 pixels.
    const int width = static_cast<int>(GetWidth() * settings.exportDpiX);
    const int height = static_cast<int>(GetHeight() * settings.exportDpiY);
    if (width <= 0 || height <= 0)
        return false;
    return m_panel.CreateScaledBitmap(dc, bitmap, width, height);
}

// GetWidth and GetHeight are this class's own, so a panel sized by the program writes its
// generated size into the entry. Without an entry nothing is written.
void CLabelNutritionFacts::WriteBackPosition()
{
    if (CLabelPageLayout* entry = GetPageLayout()) {
        entry->SetLeft(GetLeft());
        entry->SetTop(GetTop());
        entry->SetWidth(GetWidth());
        entry->SetHeight(GetHeight());
    }
}

std::unique_ptr<CLabelViewObject> CLabelObjectFactory::CreateLabelObject(gdi::CDC* dc, int objectType,
                                                                         CLabelViewBaseReportHandler* handler)
{
    switch (objectType) {
    case kLabelObjectTitle:
        return std::make_unique<CLabelTitle>(handler);
    case kLabelObjectLabel:
        return std::make_unique<CLabelNutritionFacts>(handler);
    case kLabelObjectIngredientStatement:
        return std::make_unique<CLabelIngredientStmt>(handler);
    case kLabelObjectNotes:
        return std::make_unique<CLabelNotes>(handler);
    case kLabelObjectDate:
        return std::make_unique<CLabelDate>(handler);
    case kLabelObjectBitmap1:
    case kLabelObjectBitmap2: {
        std::unique_ptr<CGenericLabelBitmap> picture;
        if (objectType == kLabelObjectBitmap1)
            picture = std::make_unique<CLabelBitmap1>(handler);
        else
            picture = std::make_unique<CLabelBitmap2>(handler);
        // Pictures are loaded as soon as they are made; UpdateAll loads them again on a later
        // update.
        picture->LoadPicture(dc);
        return picture;
    }
    case kLabelObjectAllergenStatement:
        return std::make_unique<CLabelAllergenInfo>(handler);
    case kLabelObjectNutrientContentClaim:
        return std::make_unique<CLabelNutrientClaimInfo>(handler);
    case kLabelObjectBarcode:
        return std::make_unique<CLabelBarcode>(handler);
    case kLabelObjectAdditionalAllergenStatement:
        return std::make_unique<CLabelAdditionalAllergenInfo>(handler);
    default:
        // An unknown type gives null, which both callers that fill the object list test before
        // adding.
        return nullptr;
    }
}

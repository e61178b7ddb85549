/*
 * Turns a label object's layout entry into property-grid rows and later reads those rows back.
 * Building and saving are tied together by the row ids: the builders stamp an id on each row and
 * sub-category they create, and the Apply functions switch on that id to choose the setter. An
 * Apply function walks a category in grid order, offers a row to ApplyCommonObjectRow where it can
 * belong to the layout entry, and hands sub-categories to the matching helper. In between, the
 * notification handler repeats the read-only rules the builders set at the start. A new row
 * therefore needs an id, a builder call and a case in the function that walks its category.
 */
#include "settingsui/ObjectPropertyRows.h"

#include "foundation/text/DisplayText.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelpage/LabelPageLayout.h"
#include "settings/BarcodeData.h"
#include "settings/Preferences.h"
#include "settingsui/PreferenceGridItems.h"
#include "settingsui/PropertyGridItems.h"

#include <cmath>
#include <cstdio>

using namespace objectrows;
using toolkit::GridNotification;

// ---- fonts ------------------------------------------------------------------------

QFont LayoutFontFromText(const std::string& text)
{
    LOGFONT logFont;
    // A text that does not parse is replaced by the page layout's default font. The result of the
    // second call is not checked, so kDefaultFont has to remain a text that LabelFontFromText
    // accepts.
    if (!LabelFontFromText(text, logFont))
        LabelFontFromText(CLabelPageLayout::kDefaultFont, logFont);
    QFont font(QString::fromUtf8(logFont.lfFaceName));
    // lfHeight counts twentieths of a point and may be negative, so the sign is dropped before
    // dividing: -240 gives 240 / 20 = 12 points.
    font.setPointSize(static_cast<int>(std::abs(logFont.lfHeight) / 20));
    // The weight number passes through unscaled, here and in LayoutFontToText, so a 400 in the
    // stored text is a 400 in the QFont.
    font.setWeight(static_cast<QFont::Weight>(logFont.lfWeight));
    font.setItalic(logFont.lfItalic != 0);
    return font;
}

// The way back from LayoutFontFromText, used when a font row is saved. The same units apply, so a
// 12 point font becomes an lfHeight of -240 before LabelFontToText writes the text.
std::string LayoutFontToText(const QFont& font)
{
    LOGFONT logFont;
    // The family name goes into a fixed array, so snprintf limits it to the array's size and keeps
    // the terminating zero. The temporary from toUtf8 lives until the end of this statement, long
    // enough for the copy.
    std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", font.family().toUtf8().constData());
    // Qt answers -1 for the point size of a font whose size was set in pixels. Such a font is
    // stored as 10 points, an lfHeight of -200.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    logFont.lfHeight = -static_cast<LONG>(std::lround(points * 20));
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    return LabelFontToText(logFont);
}

// ---- builders -------------------------------------------------------------------

namespace {

// Shared last step of the row builders: attach, number, describe. It returns the row with its own
// type so that a caller can go on configuring it, as the SetReadOnly calls chained to AddInches
// do. A null entry is allowed and leaves the object's name out of the description.
template <typename Row>
Row* AddRow(CXTPPropertyGridItem& parent, Row* row, int id, const CLabelPageLayout* entry, int textKey)
{
    parent.AddChildItem(row);
    row->SetID(id);
    SetLayoutObjectItemDescription(row, entry, textKey);
    return row;
}

// The row is given the entry as well as the value, but the edit is still written back through the
// row's id by ApplyCommonObjectRow or one of the switches after it.
CCustomBoolGridItem* AddCheck(CXTPPropertyGridItem& parent, const char* caption, bool value, int id,
                              CLabelPageLayout& entry, int textKey)
{
    auto* row = new CCustomBoolGridItem(QString::fromUtf8(caption), value, &entry);
    row->SetCheckBoxStyle(true);
    return AddRow(parent, row, id, &entry, textKey);
}

// For sizes that belong to the label or its layout entry. Bar code sizes use AddBarcodeInches
// instead, whose row type takes no entry.
CCustomDoubleGridItem* AddInches(CXTPPropertyGridItem& parent, const char* caption, double value, int id,
                                 CLabelPageLayout& entry, int textKey)
{
    return AddRow(parent, new CCustomDoubleGridItem(QString::fromUtf8(caption), value, &entry), id, &entry,
                  textKey);
}

// Shows two decimals and passes no entry on, because these values live in CBarcodeData. The
// description is therefore filled with an empty object name.
CXTPCustomItemDouble* AddBarcodeInches(CXTPPropertyGridItem& parent, const char* caption, double value,
                                       int id, int textKey)
{
    return AddRow(parent,
                  new CXTPCustomItemDouble(QString::fromUtf8(caption), value, QStringLiteral("%0.2f")), id,
                  nullptr, textKey);
}

// Shares are stored as fractions and edited as whole percents: 0.5 is shown as 50, and
// ApplySizeRows divides by 100 to get 0.5 back. The caller passes the lower bound that belongs to
// the setter, 49 for the wrap text share and 20 for the two column shares.
CCustomNumberGridItem* AddPercent(CXTPPropertyGridItem& parent, const char* caption, double share, int id,
                                  CLabelPageLayout& entry, int textKey, int minimum)
{
    // The setters hold each share to its own lower bound; the spin range
    // starts there, so the row never shows what will not be stored.
    auto* row =
        new CCustomNumberGridItem(QString::fromUtf8(caption), static_cast<long>(share * 100.0), &entry);
    row->AddSpinButton(minimum, 100);
    return AddRow(parent, row, id, &entry, textKey);
}

// A sub-category needs an id just as a value row does, since the Apply functions recognise it in
// their switch and descend into it.
CXTPPropertyGridItem* AddSubCategory(CXTPPropertyGridItem& parent, const char* caption, int id)
{
    auto* category = new CXTPPropertyGridItem(QString::fromUtf8(caption));
    parent.AddChildItem(category);
    category->SetID(id);
    return category;
}

// Used for flags held in the preferences rather than in the layout entry, hence the null entry
// given to AddRow.
CXTPPropertyGridItemBool* AddYesNo(CXTPPropertyGridItem& parent, const char* caption, bool value, int id,
                                   int textKey)
{
    return AddRow(parent, new CXTPPropertyGridItemBool(QString::fromUtf8(caption), value), id, nullptr,
                  textKey);
}

// Reads a row through its real type. A row that is not a bool row counts as false, so an id placed
// on the wrong kind of row stores "off" without any error.
bool RowBool(const CXTPPropertyGridItem& row)
{
    const auto* check = dynamic_cast<const CXTPPropertyGridItemBool*>(&row);
    return check != nullptr && check->GetBool();
}

// A row of another type reads as 0.0, which the caller then stores like a typed zero.
double RowDouble(const CXTPPropertyGridItem& row)
{
    const auto* number = dynamic_cast<const CXTPPropertyGridItemDouble*>(&row);
    return number != nullptr ? number->GetDouble() : 0.0;
}

// Covers both number rows and choice lists. The bar code scale is a list whose enum value is the
// percentage itself, so choosing 120% answers 120. Other row types answer 0.
long RowNumber(const CXTPPropertyGridItem& row)
{
    if (const auto* number = dynamic_cast<const CXTPPropertyGridItemNumber*>(&row))
        return number->GetNumber();
    if (const auto* choice = dynamic_cast<const CXTPPropertyGridItemEnum*>(&row))
        return static_cast<long>(choice->GetEnum());
    return 0;
}

// The rows of the same parent with one of the ids.
template <typename Ids>
void SetSiblingsReadOnly(CXTPPropertyGridItem& row, const Ids& ids, bool readOnly)
{
    // A row at the top of the grid has no parent and so no siblings to change.
    CXTPPropertyGridItem* parent = row.GetParentItem();
    if (parent == nullptr)
        return;
    // One level is searched, without descending, so coupled rows must sit in the same sub-category
    // as the switch that controls them.
    for (int i = 0; i < parent->GetChilds()->GetCount(); ++i) {
        CXTPPropertyGridItem* sibling = parent->GetChilds()->GetAt(i);
        for (const int id : ids)
            if (sibling->GetID() == id)
                sibling->SetReadOnly(readOnly);
    }
}

// The first row noted wins. When a nested Apply function has already recorded the exact row, the
// outer function's later call leaves it in place instead of overwriting it with the sub-category.
// A null failed means the caller does not want the row.
void NoteFailure(CXTPPropertyGridItem& row, CXTPPropertyGridItem** failed)
{
    if (failed != nullptr && *failed == nullptr)
        *failed = &row;
}

} // namespace

// The entry stores "hidden" flags while the rows ask the positive question, so both values are
// inverted here and inverted back in ApplyCommonObjectRow. A hide flag of false gives a checked
// Show box.
void AddShowAndFrameRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, bool frame)
{
    AddCheck(category, "Show", !entry.GetHideLabelObject(), kRowShow, entry, 2);
    if (frame)
        AddCheck(category, "Draw Frame", !entry.GetHideLabelObjectFrame(), kRowDrawFrame, entry, 3);
}

CXTPPropertyGridItem* AddObjectSizeRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry,
                                        bool autoSizeHeight)
{
    CXTPPropertyGridItem* size = AddSubCategory(category, "Size", kCategorySize);
    AddInches(*size, "Width (inches)", entry.GetWidth(), kRowWidth, entry, 4);
    CXTPPropertyGridItem* height =
        AddInches(*size, "Height (inches)", entry.GetHeight(), kRowHeight, entry, 5);
    // The height is locked while it is computed automatically. This covers the state at opening;
    // HandleObjectGridNotify does the same when the box is toggled, which works because both rows
    // share the Size parent.
    if (autoSizeHeight) {
        AddCheck(*size, "Auto Size Height", entry.GetAutoSizeHeight(), kRowAutoSizeHeight, entry, 6);
        height->SetReadOnly(entry.GetAutoSizeHeight());
    }
    return size;
}

// Top and left are kept in their own sub-category so that ApplyCategoryRows, which accepts nothing
// but common rows, can save it.
void AddObjectLocationRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry)
{
    CXTPPropertyGridItem* location = AddSubCategory(category, "Location", kCategoryLocation);
    AddInches(*location, "Top (inches)", entry.GetTop(), kRowTop, entry, 7);
    AddInches(*location, "Left (inches)", entry.GetLeft(), kRowLeft, entry, 8);
}

// Without a label the label-owned rows are left out, and width and height of the entry remain
// editable because automatic is then false.
void AddNutritionFactsRows(CXTPPropertyGridItem& category, CLabelInterface* label, CLabelPageLayout& entry)
{
    AddShowAndFrameRows(category, entry, false);
    if (label != nullptr) {
        auto* fontSize = new CXTPPropertyGridItemNumber(QStringLiteral("Nutrition Facts Font Size"),
                                                        label->GetIntegerOption(kPanelFontSizeOption));
        fontSize->AddSpinButton(kPanelFontSizeMinimum, kPanelFontSizeMaximum);
        AddRow(category, fontSize, kRowPanelFontSize, &entry, 10107);
    }
    CXTPPropertyGridItem* size = AddSubCategory(category, "Size", kCategorySize);
    // While the program calculates the label size, the sizes and shares below are shown but
    // locked. The rows locked here must match the id list in HandleObjectGridNotify, or a toggle
    // would leave some of them in the old state.
    const bool automatic = label != nullptr && label->GetProgramCalculatesLabelSize();
    if (label != nullptr)
        AddCheck(*size, "Automatically Calculate the Size", automatic, kRowAutoCalculateSize, entry, 6);
    AddInches(*size, "Width (inches)", entry.GetWidth(), kRowWidth, entry, 4)->SetReadOnly(automatic);
    if (label != nullptr)
        AddInches(*size, "Logical Width (inches)", label->GetSpacingWidth(), kRowLogicalWidth, entry, 10084)
            ->SetReadOnly(automatic);
    AddInches(*size, "Height (inches)", entry.GetHeight(), kRowHeight, entry, 5)->SetReadOnly(automatic);
    if (label != nullptr) {
        AddPercent(*size, "Wrap Text Percent", label->GetWrapTextPercent(), kRowWrapTextPercent, entry, 10085,
                   49)
            ->SetReadOnly(automatic);
        AddPercent(*size, "Main Column % of Nutrition Facts", label->GetFirstColumnPercent(),
                   kRowMainColumnPercent, entry, 10086, 20)
            ->SetReadOnly(automatic);
        AddPercent(*size, "Nutrition Facts Area % of Total Width", label->GetNutritionFactsAreaPercent(),
                   kRowAreaPercent, entry, 10087, 20)
            ->SetReadOnly(automatic);
    }
    AddObjectLocationRows(category, entry);
}

void AddTextObjectRows(CXTPPropertyGridItem& category, CLabelInterface* /*label*/, CLabelPageLayout& entry,
                       bool preferencesVariant, const CPreferences* preferences)
{
    AddRow(category,
           new CCustomFontGridItem(QStringLiteral("Font"), LayoutFontFromText(entry.GetFont()), &entry),
           kRowFont, &entry, 1);
    AddShowAndFrameRows(category, entry, true);
    // The extra rows appear for three object types and need both the variant flag and the
    // preferences. They write application-wide settings, so two objects of the same type share one
    // value.
    if (preferencesVariant && preferences != nullptr) {
        switch (entry.GetObjectType()) {
        case kLabelObjectIngredientStatement:
            AddYesNo(category, "Insert \"Contains less than 2%\"",
                     preferences->IngredientStmtLessThan2Pct == 1, kRowLessThan2Percent, 10108);
            AddYesNo(category, "Always upper case ingredient statement",
                     preferences->IngredientStmtForceUpperCase == 1, kRowIngredientUpperCase, 10067);
            break;
        case kLabelObjectAllergenStatement:
            AddYesNo(category, "Always upper case allergen statement",
                     preferences->AllergenStmtForceUpperCase == 1, kRowAllergenUpperCase, 10104);
            break;
        case kLabelObjectAdditionalAllergenStatement:
            AddYesNo(category, "Always upper case allergen statement",
                     preferences->AdditionalAllergenStmtForceUpperCase == 1, kRowAdditionalAllergenUpperCase,
                     10104);
            break;
        default:
            break;
        }
    }
    AddObjectSizeRows(category, entry, true);
    AddObjectLocationRows(category, entry);
}

void AddBitmapObjectRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, bool preferencesVariant,
                         const CPreferences* preferences)
{
    AddShowAndFrameRows(category, entry, false);
    if (preferencesVariant) {
        // With no preferences at hand the file row is still built, with an empty path; on saving,
        // a null preferences pointer makes ApplyObjectCategory skip it.
        const std::string path =
            preferences != nullptr ? preferences->GetBitmapPath(entry.GetObjectType()) : "";
        AddRow(category,
               new CCustomItemFileItem(QStringLiteral("Bitmap file"), QString::fromStdString(path),
                                       QString::fromStdString(GetFileFilter(kFileTypeBitmap, 1))),
               kRowBitmapFile, &entry, 10);
    }
    AddObjectSizeRows(category, entry, false);
    AddObjectLocationRows(category, entry);
}

// The Size sub-category has an id of its own, kCategoryBarcodeSize, so that saving routes it to
// ApplyBarcodeSizeRows and the bar code data rather than to the entry's width and height.
void AddBarcodeRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, const CBarcodeData& barcode)
{
    AddShowAndFrameRows(category, entry, true);
    CXTPPropertyGridItem* size = AddSubCategory(category, "Size", kCategoryBarcodeSize);
    const double scale = barcode.GetScalingFactor();
    // A starting width of -1 stands for "none" and drops both width rows; the height below follows
    // the same rule. The actual size is derived, for example 1.5 inches at a scale of 1.2 gives
    // 1.8, so it is read-only and is not saved.
    if (barcode.GetStartingWidth() != -1) {
        AddBarcodeInches(*size, "Starting Width (inches)", barcode.GetStartingWidth(), kRowStartingWidth,
                         10088);
        AddBarcodeInches(*size, "Actual Width (inches)", barcode.GetStartingWidth() * scale, kRowActualWidth,
                         10089)
            ->SetReadOnly(true);
    }
    if (barcode.GetStartingHeight() != -1) {
        AddBarcodeInches(*size, "Starting Height (inches)", barcode.GetStartingHeight(), kRowStartingHeight,
                         10090);
        AddBarcodeInches(*size, "Actual Height (inches)", barcode.GetStartingHeight() * scale,
                         kRowActualHeight, 10091)
            ->SetReadOnly(true);
    }
    // The list offers 80% to 200% in steps of 10, and the percentage serves as the enum value, so
    // a scale of 1.2 selects the entry 120.
    auto* list = new CCustomPropertyGridItemEnum(QStringLiteral("Scale"), static_cast<long>(scale * 100.0));
    for (int percent = 80; percent <= 200; percent += 10)
        list->GetConstraints()->AddConstraint(QStringLiteral("%1%").arg(percent), percent);
    list->SetEnum(static_cast<long>(scale * 100.0));
    AddRow(*size, list, kRowScale, nullptr, 10092);
    CXTPPropertyGridItem* margins = AddSubCategory(category, "Margins", kCategoryMargins);
    AddBarcodeInches(*margins, "Left (inches)", barcode.GetLeftMargin(), kRowMarginLeft, 10093);
    AddBarcodeInches(*margins, "Right (inches)", barcode.GetRightMargin(), kRowMarginRight, 10094);
    AddBarcodeInches(*margins, "Top (inches)", barcode.GetTopMargin(), kRowMarginTop, 10095);
    AddBarcodeInches(*margins, "Bottom (inches)", barcode.GetBottomMargin(), kRowMarginBottom, 10096);
    AddObjectLocationRows(category, entry);
}

// ---- write-back ---------------------------------------------------------------

bool ApplyCommonObjectRow(CXTPPropertyGridItem& row, CLabelPageLayout& entry)
{
    // True means the row was recognised and written, false that it belongs to someone else; false
    // is no error. The callers then try their own ids and check the entry's validity themselves,
    // as nothing is validated here.
    switch (row.GetID()) {
    case kRowShow:
        entry.SetHideLabelObject(!RowBool(row));
        return true;
    case kRowDrawFrame:
        entry.SetHideLabelObjectFrame(!RowBool(row));
        return true;
    case kRowTop:
        entry.SetTop(RowDouble(row));
        return true;
    case kRowLeft:
        entry.SetLeft(RowDouble(row));
        return true;
    case kRowWidth:
        entry.SetWidth(RowDouble(row));
        return true;
    case kRowHeight:
        entry.SetHeight(RowDouble(row));
        return true;
    case kRowAutoSizeHeight:
        entry.SetAutoSizeHeight(RowBool(row));
        return true;
    case kRowFont:
        // The font is converted only when the row really is a font row. Otherwise the entry keeps
        // its font and the row is reported as not handled.
        if (const auto* font = dynamic_cast<const CXTPPropertyGridItemFont*>(&row)) {
            entry.SetFont(LayoutFontToText(font->GetFont()));
            return true;
        }
        return false;
    default:
        return false;
    }
}

namespace {

// The default layout of the preferences takes the entry: every object type
// the preferences do not hold yet gets its preset, so that new labels keep
// all their objects when the defaults replace the presets.
void CopyIntoDefaultLayout(const CLabelPageLayout& entry, CPreferences& preferences)
{
    for (int type = kLabelObjectTitle; type <= kLabelObjectAdditionalAllergenStatement; ++type) {
        const auto held = preferences.GetDefaultLabelLayout().find(type);
        CLabelObjectRect rect;
        if (held != preferences.GetDefaultLabelLayout().end())
            rect.FromText(held->second.Size);
        // A held layout counts only if its rectangle is set and has no negative part. A type that
        // is absent or has an unusable rectangle is filled from the preset.
        if (held != preferences.GetDefaultLabelLayout().end() && !rect.IsUnset() && rect.IsNonNegative())
            continue;
        const CLabelPageLayout preset(type);
        preferences.SetDefaultLabelLayout(type,
                                          {preset.ToText(), preset.GetRect().ToText(), preset.GetFont()});
    }
    // Written after the loop so that the entry's own values replace whatever was held, or was just
    // filled in, for its type.
    preferences.SetDefaultLabelLayout(entry.GetObjectType(),
                                      {entry.ToText(), entry.GetRect().ToText(), entry.GetFont()});
}

} // namespace

// Rows are applied whether or not they are read-only, in grid order, so the automatic switch is
// stored before the sizes that follow it. A null label skips the label's rows but still saves
// width, height and auto-size of the entry.
bool ApplySizeRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, CLabelInterface* label,
                   CXTPPropertyGridItem** failed)
{
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPPropertyGridItem& row = *rows->GetAt(i);
        if (!ApplyCommonObjectRow(row, entry)) {
            switch (row.GetID()) {
            case kRowAutoCalculateSize:
                if (label != nullptr)
                    label->SetProgramCalculatesLabelSize(RowBool(row));
                break;
            case kRowLogicalWidth:
                if (label != nullptr)
                    label->SetSpacingWidth(RowDouble(row));
                break;
            case kRowWrapTextPercent:
                if (label != nullptr)
                    label->SetWrapTextPercent(static_cast<double>(RowNumber(row)) / 100.0);
                break;
            case kRowMainColumnPercent:
                if (label != nullptr)
                    label->SetFirstColumnPercent(static_cast<double>(RowNumber(row)) / 100.0);
                break;
            case kRowAreaPercent:
                if (label != nullptr)
                    label->SetNutritionFactsAreaPercent(static_cast<double>(RowNumber(row)) / 100.0);
                break;
            default:
                break;
            }
        }
        // Checked after each row, so the row noted is the one whose value made the entry invalid.
        if (!entry.IsValid()) {
            NoteFailure(row, failed);
            return false;
        }
    }
    return true;
}

// Stricter than the other walks: a row unknown to ApplyCommonObjectRow ends it with false and
// leaves failed untouched. A false answer therefore does not prove that failed was set.
bool ApplyCategoryRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, CXTPPropertyGridItem** failed)
{
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPPropertyGridItem& row = *rows->GetAt(i);
        if (!ApplyCommonObjectRow(row, entry))
            return false;
        if (!entry.IsValid()) {
            NoteFailure(row, failed);
            return false;
        }
    }
    return true;
}

bool ApplyObjectCategory(CXTPPropertyGridItem& category, CLabelPageLayout& entry, CLabelInterface* label,
                         CPreferences* preferences, CXTPPropertyGridItem** failed)
{
    if (entry.GetMakeDefault() && preferences != nullptr)
        CopyIntoDefaultLayout(entry, *preferences);
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPPropertyGridItem& row = *rows->GetAt(i);
        if (!ApplyCommonObjectRow(row, entry)) {
            switch (row.GetID()) {
            case kRowPanelFontSize:
                if (label != nullptr)
                    label->SetIntegerOption(kPanelFontSizeOption, static_cast<std::int32_t>(RowNumber(row)));
                break;
            case kCategorySize:
                // The answer of the nested walk is not needed. If it stopped on an invalid entry,
                // the IsValid check below sees the same entry and stops this walk too, with failed
                // still naming the inner row.
                ApplySizeRows(row, entry, label, failed);
                break;
            case kCategoryLocation:
                ApplyCategoryRows(row, entry, failed);
                break;
            case kRowBitmapFile:
                if (preferences != nullptr)
                    preferences->SetBitmapPath(entry.GetObjectType(), row.GetValue().toStdString());
                break;
            case kRowIngredientUpperCase:
                if (preferences != nullptr)
                    preferences->IngredientStmtForceUpperCase = RowBool(row) ? 1 : 0;
                break;
            case kRowAllergenUpperCase:
                if (preferences != nullptr)
                    preferences->AllergenStmtForceUpperCase = RowBool(row) ? 1 : 0;
                break;
            case kRowAdditionalAllergenUpperCase:
                if (preferences != nullptr)
                    preferences->AdditionalAllergenStmtForceUpperCase = RowBool(row) ? 1 : 0;
                break;
            case kRowLessThan2Percent:
                if (preferences != nullptr)
                    preferences->IngredientStmtLessThan2Pct = RowBool(row) ? 1 : 0;
                break;
            default:
                break;
            }
        }
        if (!entry.IsValid()) {
            NoteFailure(row, failed);
            return false;
        }
    }
    return true;
}

// Answers whether every row was recognised, not whether the values are acceptable. An unknown id
// does not stop the walk, so the rows after it are still stored.
bool ApplyBarcodeSizeRows(CXTPPropertyGridItem& category, CBarcodeData& barcode)
{
    bool known = true;
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        const CXTPPropertyGridItem& row = *rows->GetAt(i);
        switch (row.GetID()) {
        case kRowStartingWidth:
            barcode.SetStartingWidth(RowDouble(row));
            break;
        case kRowStartingHeight:
            barcode.SetStartingHeight(RowDouble(row));
            break;
        case kRowScale:
            barcode.SetScalingFactor(static_cast<double>(RowNumber(row)) / 100.0);
            break;
        // Derived from the starting size and the scale, so there is nothing to store; listing them
        // keeps them from counting as unknown.
        case kRowActualWidth:
        case kRowActualHeight:
            break;
        default:
            known = false;
            break;
        }
    }
    return known;
}

// Works like ApplyBarcodeSizeRows: an unknown row turns the answer to false, and the other margins
// are saved all the same.
bool ApplyBarcodeMarginRows(CXTPPropertyGridItem& category, CBarcodeData& barcode)
{
    bool known = true;
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        const CXTPPropertyGridItem& row = *rows->GetAt(i);
        switch (row.GetID()) {
        case kRowMarginLeft:
            barcode.SetLeftMargin(RowDouble(row));
            break;
        case kRowMarginRight:
            barcode.SetRightMargin(RowDouble(row));
            break;
        case kRowMarginTop:
            barcode.SetTopMargin(RowDouble(row));
            break;
        case kRowMarginBottom:
            barcode.SetBottomMargin(RowDouble(row));
            break;
        default:
            known = false;
            break;
        }
    }
    return known;
}

// Splits one category over two targets: the common rows and Location go to the layout entry, the
// size and margin sub-categories to the bar code data. Only the entry is checked for validity, so
// the results of the two bar code helpers play no part in the answer.
bool ApplyBarcodeCategory(CXTPPropertyGridItem& category, CLabelPageLayout& entry, CBarcodeData& barcode,
                          CXTPPropertyGridItem** failed)
{
    CXTPPropertyGridItems* rows = category.GetChilds();
    for (int i = 0; i < rows->GetCount(); ++i) {
        CXTPPropertyGridItem& row = *rows->GetAt(i);
        if (!ApplyCommonObjectRow(row, entry)) {
            switch (row.GetID()) {
            case kCategoryLocation:
                ApplyCategoryRows(row, entry, failed);
                break;
            case kCategoryBarcodeSize:
                ApplyBarcodeSizeRows(row, barcode);
                break;
            case kCategoryMargins:
                ApplyBarcodeMarginRows(row, barcode);
                break;
            default:
                break;
            }
        }
        if (!entry.IsValid()) {
            NoteFailure(row, failed);
            return false;
        }
    }
    return true;
}

// ---- notifications ----------------------------------------------------------------

long HandleObjectGridNotify(GridNotification code, CXTPPropertyGridItem* item)
{
    if (item == nullptr)
        return 0;
    // Opening is passed on to the rows below; closing is not, so they keep their own expanded
    // state.
    if (code == GridNotification::ItemExpandChanged) {
        if (item->IsExpanded() && item->HasChilds())
            ExpandCollapseAllItems(item->GetChilds(), true);
        return 0;
    }
    if (code != GridNotification::ValueChanged)
        return 0;
    if (item->GetID() == kRowAutoSizeHeight) {
        SetSiblingsReadOnly(*item, std::initializer_list<int>{kRowHeight}, RowBool(*item));
    } else if (item->GetID() == kRowAutoCalculateSize) {
        // The same six rows that AddNutritionFactsRows locks at the start. By the time
        // ValueChanged arrives the item holds its new value, so RowBool can serve directly as the
        // read-only flag.
        SetSiblingsReadOnly(*item,
                            std::initializer_list<int>{kRowWidth, kRowHeight, kRowLogicalWidth,
                                                       kRowWrapTextPercent, kRowMainColumnPercent,
                                                       kRowAreaPercent},
                            RowBool(*item));
    }
    return 0;
}

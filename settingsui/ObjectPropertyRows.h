#pragma once
// The rows of a label object's category in the object properties grid: what
// each row shows, when it is read-only, and how a save writes it back into
// the object's layout entry, the label's options, the user's preferences or
// the food's bar code settings. The grid pages build the categories with
// these builders and save them with the Apply functions; HandleObjectGridNotify
// keeps the read-only couplings while the user edits.

#include "platform/toolkit/PropertyGrid.h"

#include <QFont>

#include <string>

class CBarcodeData;
class CLabelInterface;
class CLabelPageLayout;
class CPreferences;

namespace objectrows {

// Row and sub-category ids.
constexpr int kRowShow = 0;
constexpr int kRowDrawFrame = 1;
constexpr int kRowAutoCalculateSize = 2;
constexpr int kRowTop = 3;
constexpr int kRowLeft = 4;
constexpr int kRowWidth = 5;
constexpr int kRowHeight = 6;
constexpr int kRowAutoSizeHeight = 7;
constexpr int kRowFont = 8;
constexpr int kRowPanelFontSize = 9;
constexpr int kRowLogicalWidth = 10;
constexpr int kRowWrapTextPercent = 11;
constexpr int kRowMainColumnPercent = 12;
constexpr int kRowAreaPercent = 13;
constexpr int kCategorySize = 14;
constexpr int kCategoryLocation = 15;
constexpr int kRowBitmapFile = 16;
constexpr int kRowStartingWidth = 17;
constexpr int kRowStartingHeight = 18;
constexpr int kRowActualWidth = 19;
constexpr int kRowActualHeight = 20;
constexpr int kRowScale = 21;
constexpr int kRowMarginLeft = 22;
constexpr int kRowMarginRight = 23;
constexpr int kRowMarginTop = 24;
constexpr int kRowMarginBottom = 25;
constexpr int kCategoryBarcodeSize = 26;
constexpr int kCategoryMargins = 27;
constexpr int kRowIngredientUpperCase = 29;
constexpr int kRowAllergenUpperCase = 30;
constexpr int kRowAdditionalAllergenUpperCase = 31;
constexpr int kRowLessThan2Percent = 32;
constexpr int kRowApplyOne = 33;
constexpr int kRowMakeDefault = 34;

// The panel's font size option and its range.
constexpr int kPanelFontSizeOption = 3036;
constexpr int kPanelFontSizeMinimum = 13;
constexpr int kPanelFontSizeMaximum = 18;

} // namespace objectrows

// An entry's font text ("Arial,12,400") as a font, and back.
QFont LayoutFontFromText(const std::string& text);
std::string LayoutFontToText(const QFont& font);

// The rows of each kind of object; a null label builds the rows that need
// none. The preference rows (16, 29 to 32) read the preferences given.
void AddNutritionFactsRows(CXTPPropertyGridItem& category, CLabelInterface* label, CLabelPageLayout& entry);
void AddTextObjectRows(CXTPPropertyGridItem& category, CLabelInterface* label, CLabelPageLayout& entry,
                       bool preferencesVariant, const CPreferences* preferences);
void AddBitmapObjectRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, bool preferencesVariant,
                         const CPreferences* preferences);
void AddBarcodeRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, const CBarcodeData& barcode);

void AddShowAndFrameRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, bool frame);
CXTPPropertyGridItem* AddObjectSizeRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry,
                                        bool autoSizeHeight);
void AddObjectLocationRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry);

// Write-back. Each stops at the first row after which the entry is no longer
// valid and answers false; what was written up to then stays.
bool ApplyCommonObjectRow(CXTPPropertyGridItem& row, CLabelPageLayout& entry);
// The category of an object of type 1 to 9 or 11. A make-default mark on the
// entry first copies the entry, as it was before this save, into the default
// layout of the preferences.
// failed, when given, receives the row after which the entry became invalid.
bool ApplyObjectCategory(CXTPPropertyGridItem& category, CLabelPageLayout& entry, CLabelInterface* label,
                         CPreferences* preferences, CXTPPropertyGridItem** failed = nullptr);
bool ApplySizeRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry, CLabelInterface* label,
                   CXTPPropertyGridItem** failed = nullptr);
bool ApplyCategoryRows(CXTPPropertyGridItem& category, CLabelPageLayout& entry,
                       CXTPPropertyGridItem** failed = nullptr);
bool ApplyBarcodeCategory(CXTPPropertyGridItem& category, CLabelPageLayout& entry, CBarcodeData& barcode,
                          CXTPPropertyGridItem** failed = nullptr);
bool ApplyBarcodeSizeRows(CXTPPropertyGridItem& category, CBarcodeData& barcode);
bool ApplyBarcodeMarginRows(CXTPPropertyGridItem& category, CBarcodeData& barcode);

// Expanding a row opens everything below it; the auto-size switches make
// the sizes they compute read-only. Answers 0.
long HandleObjectGridNotify(toolkit::GridNotification code, CXTPPropertyGridItem* item);

#pragma once
// The general rows of a label's settings: name, country, category, label
// type, style, format, footnote, the serving texts and alternate heading by
// language, the language order of each country and Canada's display choices.
// The pages that show them build them here, refill the lists that depend on
// the country and category here, and write them back into the label here.

#include <QString>

class CLabelInterface;
class CSupplementElement;
class CXTPPropertyGrid;
class CXTPPropertyGridItem;

namespace labelsettings {

// Row ids of the general grid.
constexpr int kRowName = 1;
constexpr int kRowCountry = 2;
constexpr int kRowLabelType = 3;
constexpr int kRowCategory = 4;
constexpr int kRowStyle = 5;
constexpr int kRowFormat = 6;
constexpr int kRowFootnote = 7;
constexpr int kRowServingSize = 17;
constexpr int kRowServingsPerContainer = 21;
constexpr int kRowAlternateHeading = 25;

// What an unnamed label shows in its Name row.
QString EnterNameText();

} // namespace labelsettings

// Builds the categories "General", "U.S.", "Canada" and "Mexico" with their
// rows from the label, then expands "General". Nothing is built for a label
// whose country is not 0, 1 or 3.
void AddGeneralLabelSettings(CXTPPropertyGrid& grid, CLabelInterface& label);

// The list rows; an empty caption takes the row's own.
CXTPPropertyGridItem* CreateCountryItem(int country, const QString& caption = {});
CXTPPropertyGridItem* CreateCategoryItem(int country, int labelType, const QString& caption = {});
CXTPPropertyGridItem* CreateLabelTypeItem(int labelType, const QString& caption = {});
CXTPPropertyGridItem* CreateStyleItem(int value, const QString& caption = {});
CXTPPropertyGridItem* CreateFormatItem(int value, const QString& caption = {});
CXTPPropertyGridItem* CreateFootnoteItem(int value, const QString& caption = {});

// "Nutrition Facts" (0) and, for the United States (0), "Supplement Facts" (1).
void FillCategoryList(int country, CXTPPropertyGridItem& row);
// Why a country other than the United States offers no Supplement Facts
// category, in words the Category row shows.
QString SupplementFactsNotOfferedText(int country);

// Refills the Label, Style, Format and Footnote rows from the Country and
// Category rows; multi allows the label types of several items. Nothing
// happens when the Country, Category or Label row is missing.
void RefreshLabelTypeLists(CXTPPropertyGrid& grid, bool multi);

// Writes the item's rows into the label. Style, format and footnote go to the
// options the label has before a changed country or label type replaces them.
bool ApplyGeneralLabelSettings(CXTPPropertyGridItem& item, CLabelInterface& label);
bool ApplyAllGeneralLabelSettings(CXTPPropertyGrid& grid, CLabelInterface& label);
// "Unit of Measure": the abbreviations of the measures 8, 16 and 17 with
// their keys; id 501.
CXTPPropertyGridItem* CreateUnitOfMeasureItem(int unitKey);
// The unit row of a supplement element: none for an item of a blend; a
// blend's own unit; the element's unit when its nutrient is measured by
// weight, else its nutrient's unit alone and disabled. Null without a row.
CXTPPropertyGridItem* CreateSupplementUnitItem(const CSupplementElement* element);

// SetCountryAndLabelType; a label that becomes Canadian becomes bilingual.
void ChangeCountryAndLabelType(CLabelInterface& label, int country, int labelType);

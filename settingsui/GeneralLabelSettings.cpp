/*
 * Shows a label's general settings as rows of a property grid and writes the edited rows back into
 * the label. AddGeneralLabelSettings builds the rows from the label, but its Label, Style, Format
 * and Footnote rows start with empty lists; RefreshLabelTypeLists fills those from the chosen
 * country and category, so it has to run after the build and after a change of either.
 * ApplyAllGeneralLabelSettings then walks the categories and picks a setter by row id, which makes
 * the ids the only link between building and applying. The Label row's item data carries one more
 * piece of state, the nutrition facts kind to return to from Supplement Facts.
 */
#include "settingsui/GeneralLabelSettings.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/types/Codes.h"
#include "foundation/types/KeyNameList.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "platform/toolkit/PropertyGrid.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "refdata/records/NutrientInfo.h"
#include "settings/Preferences.h"
#include "settingsui/PropertyGridItems.h"

#include <optional>
#include <string>

using namespace labelsettings;

namespace {

// A key without an entry gives an empty string, so the callers pass the result on as a description
// without checking it.
QString ApplicationText(int key)
{
    const auto* entry = vdk::GetApplicationTexts().FindOrAdd(key);
    return entry != nullptr ? QString::fromStdString(entry->GetName()) : QString();
}

// Creates a list row with no entries yet. The value is handed over before there is an entry to
// match it, so callers that fill the list themselves set it again afterwards. The row belongs to
// nobody until the caller adds it to a parent.
CCustomPropertyGridItemEnum* NewList(const QString& caption, const QString& fallback, int id, int value)
{
    auto* item = new CCustomPropertyGridItemEnum(caption.isEmpty() ? fallback : caption, value);
    item->SetID(id);
    item->SetFlags(toolkit::kGridItemHasComboButton);
    item->SetConstraintEdit(false);
    return item;
}

// The search gives an index, negative when nothing matches, so a match on the very first entry
// (index 0) counts as found.
bool HasEntry(CXTPPropertyGridItem& row, std::intptr_t value)
{
    return row.GetConstraints()->FindConstraintByData(value) >= 0;
}

// Keeps the row's value when it is still one of its entries, else takes the fallback.
void KeepOrSet(CXTPPropertyGridItem& row, std::intptr_t previous, std::intptr_t fallback)
{
    // The cast is unchecked: the row must be a list row, as those from NewList are. The fallback
    // is set without a check too, so the caller has to pass one that suits the list.
    auto& list = static_cast<CXTPPropertyGridItemEnum&>(row);
    list.SetEnum(HasEntry(row, previous) ? previous : fallback);
}

// Gives 0 for a null row and for a row that is not a list. As 0 is also a real value (the United
// States, the first style), a caller that must tell the two apart has to check the row itself.
std::intptr_t EnumOf(CXTPPropertyGridItem* row)
{
    auto* list = dynamic_cast<CXTPPropertyGridItemEnum*>(row);
    return list != nullptr ? list->GetEnum() : 0;
}

// Relies on the supplement codes forming one unbroken run; a supplement type numbered outside it
// would be handled as nutrition facts here and in the lists.
bool IsSupplementType(std::intptr_t type)
{
    return type >= ulvo::kLabelSupplementFacts && type <= ulvo::kLabelSupplementLinear;
}

// One choice of the Label list together with the conditions under which it is offered.
struct LabelTypeEntry
{
    // Stored as the entry's data, so this is the number that EnumOf reads back and that finally
    // reaches SetCountryAndLabelType.
    int value;
    const char* caption;
    int category; // 0 nutrition facts, 1 supplement facts
    bool multiOnly;
    bool usOnly;
};

// The order here is the order on screen, not that of the codes. For a US label of one item,
// category 0 leaves 1, 3, 2 and 4; with several items 6 and 5 join them. Outside the United States
// the same category leaves only 1, or 1, 6 and 5 with several items. No entry uses 0, which lets
// ApplyGeneralLabelSettings take 0 as "no type".
constexpr LabelTypeEntry kLabelTypes[] = {
    {1, "Adult (Standard Nutrition Facts Panel)", 0, false, false},
    {6, "Dual Declaration", 0, true, false},
    {5, "Aggregate", 0, true, false},
    {3, "US Child Infants 0 to < 12 mons", 0, false, true},
    {2, "US Child Toddlers 1 to < 4 yrs", 0, false, true},
    {4, "US Child Combined, Infants and Toddlers", 0, false, true},
    {7, "US Supplement Facts - Standard", 1, false, true},
    {10, "US Supplement Facts - Split", 1, false, true},
    {8, "US Supplement Facts - Dual Recommendation", 1, false, true},
    {11, "US Supplement Facts - Linear", 1, false, true},
    {9, "US Supplement Facts - Aggregate", 1, true, true},
};

// Null when the application's preferences are of another class, so the result needs a check before
// use.
const CPreferences* Preferences()
{
    return dynamic_cast<const CPreferences*>(GetApplicationServices().GetPreferences());
}

// Takes four ids in a row: the parent gets id, and English, French and Spanish get id + 1 to id +
// 3, matching the languages 1 to 3 of the getter. Serving Size with id 17 thus owns 18, 19 and 20,
// and ApplyGeneralLabelSettings finds the language again as row id minus 17. The three
// descriptions must have consecutive text keys as well.
void AddMultiLanguageRow(CXTPPropertyGridItem& category, const QString& caption, int id,
                         CLabelInterface& label, std::string (CLabelInterface::*getter)(int) const,
                         int firstDescription)
{
    auto* row = new CCustomMultiLanguageParentTextItem(caption, QString::fromStdString((label.*getter)(1)),
                                                       QString::fromStdString((label.*getter)(2)),
                                                       QString::fromStdString((label.*getter)(3)));
    row->SetID(id);
    category.AddChildItem(row);
    row->SetEnglishItemID(id + 1);
    row->SetFrenchItemID(id + 2);
    row->SetSpanishItemID(id + 3);
    row->SetEnglishItemDescription(ApplicationText(firstDescription));
    row->SetFrenchItemDescription(ApplicationText(firstDescription + 1));
    row->SetSpanishItemDescription(ApplicationText(firstDescription + 2));
    // Without preferences the French and Spanish rows keep the visibility they were created with.
    // Hiding does not take a row out of the tree, so its text is still written back on apply.
    const CPreferences* preferences = Preferences();
    if (preferences != nullptr) {
        row->GetFrenchItem()->SetHidden(preferences->ShowFrench == 0);
        row->GetSpanishItem()->SetHidden(preferences->ShowSpanish == 0);
    }
}

// Takes three ids in a row: the parent, then the primary and the secondary language. With id 11
// for Canada the children are 12 and 13, which ApplyGeneralLabelSettings turns into positions 1
// and 2 by subtracting 11.
void AddLanguageOrder(CXTPPropertyGridItem& category, CLabelInterface& label, int country, int id)
{
    auto* row =
        new CCustomLanguageOrderEnumItem(QStringLiteral("Language Order"), label.GetLabelOption(), country);
    row->SetID(id);
    category.AddChildItem(row);
    row->SetPrimaryItemID(id + 1);
    row->SetSecondaryItemID(id + 2);
    row->SetPrimaryItemDescription(ApplicationText(10079));
    row->SetSecondaryItemDescription(ApplicationText(10080));
}

void AddCanadaDisplayChoice(CXTPPropertyGridItem& category, CLabelInterface& label, const QString& caption,
                            int optionKey, int description)
{
    auto* parent = new CXTPPropertyGridItem(caption);
    // The heading carries the option's key as its id. Once the choice sits beneath it, applying
    // descends into the heading instead of reading it as a setting.
    parent->SetID(optionKey);
    parent->SetFlags(0);
    parent->SetReadOnly(true);
    category.AddChildItem(parent);
    if (label.GetLabelOption() == nullptr)
        return;
    if (CCustomPropertyGridItemEnum* choice =
            CreateLabelOptionEnumItem(*label.GetLabelOption(), optionKey, "Display as")) {
        choice->SetDescription(ApplicationText(description));
        parent->AddChildItem(choice);
    }
}

} // namespace

// Doubles as a marker: ApplyGeneralLabelSettings compares the Name row with this text and stores
// an empty name on a match. Both directions must use this one function, or the placeholder would
// be saved as a real name.
QString labelsettings::EnterNameText()
{
    return QStringLiteral("<Enter Name Here>");
}

CXTPPropertyGridItem* CreateCountryItem(int country, const QString& caption)
{
    auto* item = NewList(caption, QStringLiteral("Country"), kRowCountry, country);
    // The rule sets in their registry order without the shared one, each
    // with its country code (0 United States, 1 Canada, 3 Mexico).
    const CAllDisplayRules& rules = GetAllDisplayRules();
    for (int i = 0; i < rules.GetCount(); ++i) {
        const CLabelDisplayRules* set = rules.GetAt(i);
        if (set == nullptr || set->GetRuleKey() == kRuleKeyCommon)
            continue;
        item->GetConstraints()->AddConstraint(QString::fromStdString(set->GetDescription()),
                                              set->GetRuleKey());
    }
    // Set again now that the entries exist; at construction the list was still empty.
    item->SetEnum(country);
    item->SetDescription(ApplicationText(10062));
    return item;
}

// Works on a new row and on one already shown. It replaces the entries but leaves the row's value
// alone, so the caller has to set a value that the new list holds.
void FillCategoryList(int country, CXTPPropertyGridItem& row)
{
    row.GetConstraints()->RemoveAll();
    row.GetConstraints()->AddConstraint(QStringLiteral("Nutrition Facts"), 0);
    if (country == ulvo::kCountryUnitedStates) {
        row.GetConstraints()->AddConstraint(QStringLiteral("Supplement Facts"), 1);
        row.SetDescription(ApplicationText(10058));
        // Clears the explanation that an earlier fill for another country may have left.
        row.SetTooltip(QString());
        return;
    }
    // The list alone would leave the user wondering where the other
    // category went: the row says why there is none.
    const QString why = SupplementFactsNotOfferedText(country);
    row.SetDescription(ApplicationText(10058) + QStringLiteral("\n") + why);
    row.SetTooltip(why);
}

QString SupplementFactsNotOfferedText(int country)
{
    const QString name = country == ulvo::kCountryCanada   ? QStringLiteral("Canada")
                         : country == ulvo::kCountryMexico ? QStringLiteral("Mexico")
                                                           : QStringLiteral("This country");
    // The single arg call fills both %1 places, since QString::arg replaces every occurrence of
    // the lowest-numbered marker.
    return QStringLiteral("No Supplement Facts here: the Supplement Facts panel is the United States' panel "
                          "for dietary supplements (21 CFR 101.36). %1's labelling rules give no such panel, "
                          "so a label for %1 is Nutrition Facts; choose the United States to make a "
                          "Supplement Facts label.")
        .arg(name);
}

CXTPPropertyGridItem* CreateCategoryItem(int country, int labelType, const QString& caption)
{
    // The category is worked out from country and type rather than read from the label. A
    // supplement type on a US label gives 1; the same type on a Canadian label gives 0, because
    // that list has no entry 1.
    const int value = country == ulvo::kCountryUnitedStates && IsSupplementType(labelType) ? 1 : 0;
    auto* item = NewList(caption, QStringLiteral("Category"), kRowCategory, value);
    FillCategoryList(country, *item);
    item->SetEnum(value);
    return item;
}

// The entries depend on country, category and the number of items, so the list stays empty until
// RefreshLabelTypeLists fills it.
CXTPPropertyGridItem* CreateLabelTypeItem(int labelType, const QString& caption)
{
    auto* item = NewList(caption, QStringLiteral("Label"), kRowLabelType, labelType);
    item->SetDescription(ApplicationText(10058));
    return item;
}

// Filled later as well: which styles are offered depends on the label type.
CXTPPropertyGridItem* CreateStyleItem(int value, const QString& caption)
{
    auto* item = NewList(caption, QStringLiteral("Style"), kRowStyle, value);
    item->SetDescription(ApplicationText(10068));
    return item;
}

// Filled later, because "Simplified" is offered for the standard adult type alone.
CXTPPropertyGridItem* CreateFormatItem(int value, const QString& caption)
{
    auto* item = NewList(caption, QStringLiteral("Format"), kRowFormat, value);
    item->SetDescription(ApplicationText(10059));
    return item;
}

// Filled later with values that start at 1, unlike Style and Format, which start at 0.
CXTPPropertyGridItem* CreateFootnoteItem(int value, const QString& caption)
{
    auto* item = NewList(caption, QStringLiteral("Footnote"), kRowFootnote, value);
    item->SetDescription(ApplicationText(10069));
    return item;
}

void AddGeneralLabelSettings(CXTPPropertyGrid& grid, CLabelInterface& label)
{
    const int country = label.GetCountry();
    if (country != ulvo::kCountryUnitedStates && country != ulvo::kCountryCanada &&
        country != ulvo::kCountryMexico)
        return;
    const int labelType = label.GetLabelType();

    CXTPPropertyGridItem* general = grid.AddCategory(QStringLiteral("General"));
    const QString name = QString::fromStdString(label.GetName());
    auto* nameRow = new CXTPPropertyGridItem(QStringLiteral("Name"), name.isEmpty() ? EnterNameText() : name);
    nameRow->SetID(kRowName);
    nameRow->SetFlags(toolkit::kGridItemHasEdit);
    general->AddChildItem(nameRow);
    // Hidden rather than left out, so the name is still written back on apply; the placeholder
    // turns into an empty name again and nothing changes.
    nameRow->SetHidden(!label.IsLabel());
    general->AddChildItem(CreateCountryItem(country));
    general->AddChildItem(CreateCategoryItem(country, labelType));
    CXTPPropertyGridItem* typeRow = CreateLabelTypeItem(labelType);
    // Back from Supplement Facts, the kind the label left.
    typeRow->SetItemData(label.GetNutritionFactsKindLeft());
    general->AddChildItem(typeRow);
    general->AddChildItem(CreateStyleItem(label.GetLabelElementType()));
    general->AddChildItem(CreateFormatItem(label.GetStyleFormat()));
    general->AddChildItem(CreateFootnoteItem(label.GetFootnoteOrientation()));
    // The ids 17, 21 and 25 lie four apart because each of these rows also uses the three ids
    // after its own.
    AddMultiLanguageRow(*general, QStringLiteral("Serving Size"), kRowServingSize, label,
                        &CLabelInterface::GetServingSize, 10070);
    AddMultiLanguageRow(*general, QStringLiteral("Servings Per Container"), kRowServingsPerContainer, label,
                        &CLabelInterface::GetServingsPerContainer, 10073);
    AddMultiLanguageRow(*general, QStringLiteral("Alternate Heading"), kRowAlternateHeading, label,
                        &CLabelInterface::GetAlternateHeading, 10076);

    CXTPPropertyGridItem* us = grid.AddCategory(QStringLiteral("U.S."));
    // The language orders of all three countries are built whatever the label's country is. They
    // use the ids 8 to 10, 11 to 13 and 14 to 16, which fills the gap between Footnote (7) and
    // Serving Size (17); a new row needs an id outside these ranges.
    AddLanguageOrder(*us, label, 0, 8);

    CXTPPropertyGridItem* canada = grid.AddCategory(QStringLiteral("Canada"));
    AddCanadaDisplayChoice(*canada, label, QStringLiteral("Serving Size / Portion"), 4000, 10081);
    AddCanadaDisplayChoice(*canada, label, QStringLiteral("Servings Per Container / Portions par contenant"),
                           4001, 10082);
    AddLanguageOrder(*canada, label, 1, 11);

    CXTPPropertyGridItem* mexico = grid.AddCategory(QStringLiteral("Mexico"));
    AddLanguageOrder(*mexico, label, 3, 14);

    general->Expand();
    grid.Refresh();
}

// Each dependent row goes through the same steps: remember the value, empty the list, fill it,
// then keep the value or fall back. The Label row comes first because the resulting type decides
// the Style and Format entries.
void RefreshLabelTypeLists(CXTPPropertyGrid& grid, bool multi)
{
    CXTPPropertyGridItem* countryRow = grid.FindItem(kRowCountry);
    CXTPPropertyGridItem* categoryRow = grid.FindItem(kRowCategory);
    CXTPPropertyGridItem* typeRow = grid.FindItem(kRowLabelType);
    if (countryRow == nullptr || categoryRow == nullptr || typeRow == nullptr)
        return;
    const std::intptr_t country = EnumOf(countryRow);
    const std::intptr_t category = EnumOf(categoryRow);
    // Has to be read before the list is emptied, as it decides below whether the selection
    // survives.
    const std::intptr_t previousType = EnumOf(typeRow);
    typeRow->GetConstraints()->RemoveAll();
    for (const LabelTypeEntry& entry : kLabelTypes) {
        if (entry.category != (category != 0 ? 1 : 0))
            continue;
        if (entry.multiOnly && !multi)
            continue;
        if (entry.usOnly && country != ulvo::kCountryUnitedStates)
            continue;
        typeRow->GetConstraints()->AddConstraint(QString::fromLatin1(entry.caption), entry.value);
    }
    // A change of category remembers the nutrition facts kind it left, so
    // that coming back gives that kind again (a toddler label stays a toddler
    // label after a look at Supplement Facts), not the adult one.
    if (category != 0 && previousType > 0 && !IsSupplementType(previousType))
        typeRow->SetItemData(previousType);
    // Example: a US toddler label (2) moves to Supplement Facts. The 2 is stored here, is missing
    // from the new list, and the row falls back to the standard supplement type. Moving back, that
    // supplement type is missing in turn and the stored 2 is chosen. Had the country become Canada
    // meanwhile, 2 would not be listed and the adult type would be taken.
    const std::intptr_t left = typeRow->GetItemData();
    const std::intptr_t fallback = category != 0              ? std::intptr_t{ulvo::kLabelSupplementFacts}
                                   : HasEntry(*typeRow, left) ? left
                                                              : std::intptr_t{ulvo::kLabelStandardAdult};
    KeepOrSet(*typeRow, previousType, fallback);
    const std::intptr_t type = EnumOf(typeRow);

    CXTPPropertyGridItem* style = grid.FindItem(kRowStyle);
    CXTPPropertyGridItem* format = grid.FindItem(kRowFormat);
    CXTPPropertyGridItem* footnote = grid.FindItem(kRowFootnote);
    // Falls back to 0, the first entry of both Style and Format. Footnote has no entry 0 and is
    // therefore handled separately.
    const auto refill = [](CXTPPropertyGridItem* row, const auto& fill) {
        if (row == nullptr)
            return;
        const std::intptr_t previous = EnumOf(row);
        row->GetConstraints()->RemoveAll();
        fill(*row->GetConstraints());
        KeepOrSet(*row, previous, 0);
    };
    if (category != 0) {
        // With one entry left, any other style becomes 0. Unlike the label type, the earlier style
        // is not remembered, so a Linear label comes back from Supplement Facts as
        // Standard/Vertical.
        refill(style, [type](CXTPPropertyGridItemConstraints& list) {
            if (IsSupplementType(type))
                list.AddConstraint(QStringLiteral("Standard/Vertical"), 0);
        });
        refill(format, [type](CXTPPropertyGridItemConstraints& list) {
            if (IsSupplementType(type))
                list.AddConstraint(QStringLiteral("Full"), 0);
        });
        if (footnote != nullptr) {
            // A supplement panel has its footnote at the bottom; the value
            // stays as it was.
            const std::intptr_t previous = EnumOf(footnote);
            footnote->GetConstraints()->RemoveAll();
            footnote->GetConstraints()->AddConstraint(QStringLiteral("Bottom"), 1);
            // Goes around KeepOrSet on purpose of keeping an unlisted value: a 3 stays 3 although
            // only 1 is offered, and is found again when the nutrition facts list returns.
            static_cast<CXTPPropertyGridItemEnum*>(footnote)->SetEnum(previous);
            footnote->SetReadOnly(true);
        }
        return;
    }
    refill(style, [type](CXTPPropertyGridItemConstraints& list) {
        list.AddConstraint(QStringLiteral("Standard/Vertical"), 0);
        // Types outside this run, such as Dual Declaration, get the vertical style alone; a label
        // set to Linear (2) that becomes one of them drops to 0.
        if (type >= ulvo::kLabelStandardAdult && type <= ulvo::kLabelChildrenCombined) {
            list.AddConstraint(QStringLiteral("Tabular/Horizontal "), 1);
            list.AddConstraint(QStringLiteral("Linear"), 2);
        }
    });
    refill(format, [type](CXTPPropertyGridItemConstraints& list) {
        list.AddConstraint(QStringLiteral("Full"), 0);
        if (type == ulvo::kLabelStandardAdult)
            list.AddConstraint(QStringLiteral("Simplified"), 1);
    });
    if (footnote != nullptr) {
        const std::intptr_t previous = EnumOf(footnote);
        footnote->GetConstraints()->RemoveAll();
        footnote->GetConstraints()->AddConstraint(QStringLiteral("Bottom"), 1);
        footnote->GetConstraints()->AddConstraint(QStringLiteral("Top Right"), 2);
        footnote->GetConstraints()->AddConstraint(QStringLiteral("Bottom Right"), 3);
        // The fallback is 1, "Bottom", because this list has no entry 0.
        KeepOrSet(*footnote, previous, 1);
        // Set on every refill, which also unlocks the row for a US label after Supplement Facts
        // had made it read-only.
        footnote->SetReadOnly(country != ulvo::kCountryUnitedStates);
    }
}

namespace {

// The recipes of an advanced label take the label's texts when they are
// added, into rows of their own: a text changed here changes those copies
// too, so that the items' rows,
// and every output that reads them, say what this page shows. A text the
// user gave an item of its own stays.
void FollowLabelText(CLabelInterface& label, int language, const std::string& old, const std::string& text,
                     std::string (CLabelItemInterface::*get)(int) const,
                     void (CLabelItemInterface::*set)(const std::string&, int))
{
    if (old == text)
        return;
    for (int i = 0; i < label.GetLabelItemCount(); ++i) {
        CLabelItemInterface* item = label.GetLabelItem(i);
        if (item == nullptr)
            continue;
        // An empty old text counts like any other: items whose own text is empty then receive the
        // new one.
        if ((item->*get)(language) == old)
            (item->*set)(text, language);
    }
}

} // namespace

// Walks the rows depth first. A category or a row with children is only descended into; a row
// without children is written by its id. Country and label type are collected per call, so they
// take effect only when both rows share one parent, as they do under "General". The result is true
// in every case.
bool ApplyGeneralLabelSettings(CXTPPropertyGridItem& item, CLabelInterface& label)
{
    // Optional because 0 is a real country, the United States. The label type needs no such
    // wrapper, since its codes start at 1.
    std::optional<int> country;
    int labelType = 0;
    CXTPPropertyGridItems* children = item.GetChilds();
    for (int i = 0; i < children->GetCount(); ++i) {
        CXTPPropertyGridItem* child = children->GetAt(i);
        if (child->IsCategory() || child->HasChilds()) {
            ApplyGeneralLabelSettings(*child, label);
            continue;
        }
        // Both readings are taken for each childless row and the case uses the one that fits; for
        // a plain text row the number is just 0.
        const int value = static_cast<int>(EnumOf(child));
        const std::string text = child->GetValue().toStdString();
        switch (const int id = child->GetID()) {
        case kRowName:
            label.SetName(child->GetValue() == EnterNameText() ? std::string() : text);
            break;
        case kRowCountry:
            country = value;
            break;
        case kRowLabelType:
            labelType = value;
            break;
        case 4000:
        case 4001:
            // The row id is itself the option key.
            label.SetEnumOption(id, value);
            break;
        case kRowStyle:
            // Compared first so that applying an untouched row does not switch the label to a
            // calculated size. Format and Footnote follow the same rule.
            if (label.GetLabelElementType() != value) {
                label.SetLabelElementType(value);
                label.SetProgramCalculatesLabelSize(true);
            }
            break;
        case kRowFormat:
            if (label.GetStyleFormat() != value) {
                label.SetStyleFormat(value);
                label.SetProgramCalculatesLabelSize(true);
            }
            break;
        case kRowFootnote:
            if (label.GetFootnoteOrientation() != value) {
                label.SetFootnoteOrientation(value);
                label.SetProgramCalculatesLabelSize(true);
            }
            break;
        case 9:
        case 10:
            // The second argument is the position, 1 for primary (9 - 8) and 2 for secondary (10 -
            // 8); the third is the country code, here the United States.
            label.SetLanguage(value, id - 8, 0);
            break;
        case 12:
        case 13:
            label.SetLanguage(value, id - 11, 1);
            break;
        case 15:
        case 16:
            label.SetLanguage(value, id - 14, 3);
            break;
        case 18:
        case 19:
        case 20:
            // Must come before the label's own setter: the items are matched against the old text,
            // which the label no longer has once the new one is stored. Row 19, for example, is
            // language 2, French. The two groups of texts below need the same order.
            FollowLabelText(label, id - 17, label.GetServingSize(id - 17), text,
                            &CLabelItemInterface::GetServingSize, &CLabelItemInterface::SetServingSize);
            label.SetServingSize(text, id - 17);
            break;
        case 22:
        case 23:
        case 24:
            FollowLabelText(label, id - 21, label.GetServingsPerContainer(id - 21), text,
                            &CLabelItemInterface::GetServingsPerContainer,
                            &CLabelItemInterface::SetServingsPerContainer);
            label.SetServingsPerContainer(text, id - 21);
            break;
        case 26:
        case 27:
        case 28:
            FollowLabelText(label, id - 25, label.GetAlternateHeading(id - 25), text,
                            &CLabelItemInterface::GetAlternateHeading,
                            &CLabelItemInterface::SetAlternateHeading);
            label.SetAlternateHeading(text, id - 25);
            break;
        // The Category row ends here without being written; its effect reaches the label through
        // the label type, whose list it limits.
        default:
            break;
        }
    }
    // Rows 5 to 7 went to the options of the old country and type; the
    // change of either makes the new options from those.
    if (country.has_value() && labelType != 0)
        ChangeCountryAndLabelType(label, *country, labelType);
    return true;
}

void ChangeCountryAndLabelType(CLabelInterface& label, int country, int labelType)
{
    // Read before the change, since afterwards the label only knows its new country. Applying
    // calls this even when nothing changed, and the comparison keeps a label that was already
    // Canadian from being made bilingual again each time.
    const int previous = label.GetCountry();
    label.SetCountryAndLabelType(country, labelType);
    // The new options copy the old ones, a US label's single language among
    // them; a label that becomes Canadian is printed in both its languages.
    if (country == ulvo::kCountryCanada && previous != ulvo::kCountryCanada)
        label.SetBilingual(true);
}

bool ApplyAllGeneralLabelSettings(CXTPPropertyGrid& grid, CLabelInterface& label)
{
    bool result = true;
    CXTPPropertyGridItems* categories = grid.GetCategories();
    // The call stands left of the &&, so a false result from one category would not stop the later
    // ones from being written. A country change found in one category is made before the next
    // category is applied.
    for (int i = 0; i < categories->GetCount(); ++i)
        result = ApplyGeneralLabelSettings(*categories->GetAt(i), label) && result;
    return result;
}

// A key other than 8, 16 or 17 has no entry to match in this list. The id 501 is shared with the
// row built in CreateSupplementUnitItem, so a page can find either by the same id.
CXTPPropertyGridItem* CreateUnitOfMeasureItem(int unitKey)
{
    auto* item = NewList(QString(), QStringLiteral("Unit of Measure"), 501, unitKey);
    for (int key : {8, 16, 17})
        item->GetConstraints()->AddConstraint(
            QString::fromStdString(vdk::GetMeasureInfo(key).GetAbbreviatedName()), key);
    item->SetEnum(unitKey);
    return item;
}

CXTPPropertyGridItem* CreateSupplementUnitItem(const CSupplementElement* element)
{
    // Blends and their items are settled before the nutrient lookup, which is made only for the
    // remaining elements. The caller has to expect null.
    if (element == nullptr || element->GetSupplementTypeFlag() == kSupplementBlendItem)
        return nullptr;
    if (element->GetSupplementTypeFlag() == kSupplementBlend)
        return CreateUnitOfMeasureItem(element->GetUnitOfMeasureOverride());
    const CNutrientInfo nutrient = vdk::GetNutrientInfo(element->GetItemKey().GetNutrientKey());
    CMeasureInfo measure;
    // The measure is filled by the first call, so the weight test must stay to the right of the
    // &&.
    if (nutrient.GetUnitMeasure(measure) && measure.IsWeightMeasure())
        return CreateUnitOfMeasureItem(element->GetUnitOfMeasureOverride());
    auto* item = NewList(QString(), QStringLiteral("Unit of Measure"), 501, 0);
    // The 0 here only ties the entry to the row's value and is not one of the measure keys offered
    // above. Disabling the entry leaves the unit readable without offering it as a choice.
    item->GetConstraints()
        ->AddConstraint(QString::fromStdString(nutrient.GetUnitOfMeasure()), 0)
        ->SetEnabled(false);
    item->SetEnum(0);
    return item;
}

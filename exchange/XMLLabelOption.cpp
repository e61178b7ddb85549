// The "labelOption" element of recipes and labels, with its voluntary
// nutrients and language texts, and the "labelPageLayout" elements.
//
// Every option travels as one attribute; the attribute-to-option table below
// is the one place that pairs them, and both directions walk it, so an option
// written is an option read. Files of older programs stay readable: they may
// lack any attribute (the option then keeps the value copied from the item's
// current options) or carry the older labelDVStandard code.

#include "exchange/XMLBaseFood.h"

#include "foodmodel/BaseFood.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/LabelPageLayout.h"
#include "labelpage/LabelPageLayoutList.h"

#include <algorithm>
#include <string>

namespace {

// How an attribute's value reaches its option.
enum class EOptionAccess
{
    // The first four kinds use the store's general getter and setter for that type, called with
    // the row's key.
    Boolean,
    Integer,
    Double,
    String,
    // Rounding options have their own getter and setter in the store but travel as plain integers.
    Rounding,
    // The enumeration value travels as its integer, so renumbering an enumeration would change
    // what existing files mean.
    Display,
    // Option 507: written as 2.0 when negative.
    SpacingWidth,
    // Option 508: the setter limits the share to 0.49-1.
    WrapTextPercent,
    // Option 510: written as the class answers it; the setter turns a share
    // outside 0.2-1 into 1.
    NutritionFactsAreaPercent,
    // Option 509: written as the class answers it; the setter limits it to 0.2-1.
    FirstColumnPercent,
    // Option 505: written as the class answers it.
    Bilingual,
    // Option 516 negated: true means the standard footnote is shown.
    ShowStandardFootnote,
    // Option 3011 as a plain integer, without the 1-3 limit.
    FootnotePosition,
};

// One row pairs an attribute with its option. A new option of a plain kind needs just a new row;
// one with its own accessor also needs a kind above and a case in both WriteOption and ReadOption.
struct SOptionAttribute
{
    // Points at a string literal, so it stays valid for the whole run. It is the name stored in
    // files, and changing it would cut the link to files already written.
    const char* name;
    EOptionAccess access;
    // Several special kinds, such as SpacingWidth and Bilingual, call accessors that take no key.
    // For them the key does not steer reading or writing, but GetLabelOptionAttributes still
    // reports it.
    int key;
};

// In the order the reader applies them: where two attributes carry one option
// (labelFootnoteOrientation and voUSFootnotePosition, the language attributes
// and the vo language settings) the later one wins.
constexpr SOptionAttribute kOptionAttributes[] = {
    {"autoCalcSize", EOptionAccess::Boolean, 506},
    {"spacingWidth", EOptionAccess::SpacingWidth, 507},
    {"wrapTextPercent", EOptionAccess::WrapTextPercent, 508},
    {"nutrFactsAreaPercent", EOptionAccess::NutritionFactsAreaPercent, 510},
    {"mainColPercent", EOptionAccess::FirstColumnPercent, 509},
    {"hideGramWeight", EOptionAccess::Boolean, 501},
    {"hideInsigFootnote", EOptionAccess::Boolean, 3004},
    {"voUSHideVitACCI", EOptionAccess::Boolean, 3002},
    {"showProteinPercentDV", EOptionAccess::Boolean, 3008},
    {"voUSSupplementShowInsignificant", EOptionAccess::Boolean, 3018},
    {"voUSPutAmtPerServInCol", EOptionAccess::Boolean, 3009},
    {"voUSPutAmtPerServOverCol", EOptionAccess::Boolean, 3010},
    {"voUSSupplementAmountPrecision", EOptionAccess::Integer, 3017},
    {"voUSShowEvenIfInsigTransFat", EOptionAccess::Boolean, 3005},
    {"voUSShowEvenIfInsigSugar", EOptionAccess::Boolean, 3020},
    {"voUSShowEvenIfInsigCalFromFat", EOptionAccess::Boolean, 3021},
    {"voUSShowEvenIfInsigCalFromSatFat", EOptionAccess::Boolean, 3022},
    {"voUSShowEvenIfInsigSatFat", EOptionAccess::Boolean, 3023},
    {"voUSShowEvenIfInsigCholesterol", EOptionAccess::Boolean, 3024},
    {"voUSFootnotePosition", EOptionAccess::FootnotePosition, 3011},
    {"voUSLanguagePrimary", EOptionAccess::Integer, 3012},
    {"voUSLanguageSecondary", EOptionAccess::Integer, 3013},
    {"isBilingual", EOptionAccess::Bilingual, 505},
    {"noBoldLinear", EOptionAccess::Boolean, 3007},
    {"calcDVRaw", EOptionAccess::Boolean, 500},
    {"hideServings", EOptionAccess::Boolean, 503},
    {"vitaminMineralColumn", EOptionAccess::Boolean, 504},
    {"hide449Footnote", EOptionAccess::Boolean, 3006},
    {"useAbbrev", EOptionAccess::Boolean, 502},
    {"showStandardFootnote", EOptionAccess::ShowStandardFootnote, 516},
    {"voUSProteinPDCAA", EOptionAccess::Double, 3000},
    {"voUSProteinPER", EOptionAccess::Double, 3001},
    {"includeRecipeNameAllergenStmt", EOptionAccess::Boolean, 517},
    {"includeRecipeNameAdditionalAllergenStmt", EOptionAccess::Boolean, 518},
    {"includeRecipeNameIngredientStmt", EOptionAccess::Boolean, 519},
    {"hideContributesAdditionalFootnote", EOptionAccess::Boolean, 515},
    {"voCAShowPercentCholesterol", EOptionAccess::Boolean, 6000},
    {"voCAOverrideAndRoundToZero", EOptionAccess::Boolean, 6003},
    {"voCALanguagePrimary", EOptionAccess::Integer, 6001},
    {"voCALanguageSecondary", EOptionAccess::Integer, 6002},
    {"voUSSupplement1stDualRcmdHeadingEnglish", EOptionAccess::String, 3027},
    {"voUSSupplement2ndDualRcmdHeadingEnglish", EOptionAccess::String, 3030},
    {"voUSSupplement1stDualRcmdHeadingSpanish", EOptionAccess::String, 3028},
    {"voUSSupplement2ndDualRcmdHeadingSpanish", EOptionAccess::String, 3031},
    {"voUSSupplement1stDualRcmdHeadingFrench", EOptionAccess::String, 3029},
    {"voUSSupplement2ndDualRcmdHeadingFrench", EOptionAccess::String, 3032},
    {"voUSSupplementAmountPerServingHeadingOverride", EOptionAccess::String, 3033},
    {"voUSSupplementSolidThickLinesAcrossColumns", EOptionAccess::Boolean, 3034},
    {"voUSSupplementShowLineAfterNameRow", EOptionAccess::Boolean, 3035},
    {"voUSHideLinesBetweenVitaminMineral", EOptionAccess::Boolean, 3037},
    {"voUSLeftJustifyNutritionFacts", EOptionAccess::Boolean, 3038},
    {"rrUSCalories", EOptionAccess::Rounding, 2000},
    {"rrUSCaloriesFat", EOptionAccess::Rounding, 2001},
    {"rrUSCholesterol", EOptionAccess::Rounding, 2002},
    {"rrUSCarbs", EOptionAccess::Rounding, 2003},
    {"rrUSOtherCarbs", EOptionAccess::Rounding, 2004},
    {"rrUSSugars", EOptionAccess::Rounding, 2005},
    {"rrUSProtein", EOptionAccess::Rounding, 2006},
    {"rrUSVitMin", EOptionAccess::Rounding, 2007},
    {"rrUSFiberDietary", EOptionAccess::Rounding, 2008},
    {"rrUSFiberSoluble", EOptionAccess::Rounding, 2009},
    {"rrUSFiberInsoluble", EOptionAccess::Rounding, 2010},
    {"rrCanadaCalories", EOptionAccess::Rounding, 5000},
    {"rrCanadaCaloriesFromFat", EOptionAccess::Rounding, 5007},
    {"rrCanadaCaloriesFromSatPlusTrans", EOptionAccess::Rounding, 5008},
    {"rrCanadaFat", EOptionAccess::Rounding, 5001},
    {"rrCanadaFatTrans", EOptionAccess::Rounding, 5003},
    {"rrCanadaFatSaturated", EOptionAccess::Rounding, 5002},
    {"rrCanadaCholesterol", EOptionAccess::Rounding, 5004},
    {"rrCanadaPotassium", EOptionAccess::Rounding, 5006},
    {"rrCanadaSodium", EOptionAccess::Rounding, 5005},
    {"rrCanadaVitaminMineral", EOptionAccess::Rounding, 5009},
    {"doUSCalories", EOptionAccess::Display, 1000},
    {"doUSCalsFromSatFat", EOptionAccess::Display, 1007},
    {"doUSFolate", EOptionAccess::Display, 1006},
    {"doUSSupplementLessThanOneDV", EOptionAccess::Display, 1018},
    {"doUSSupplementSecondaryFootnoteSymbol", EOptionAccess::Display, 1023},
    {"doUSSupplementPercentDVHeading", EOptionAccess::Display, 1024},
    {"doUSSupplement1stDualRecommendation", EOptionAccess::Display, 1020},
    {"doUSSupplement2ndDualRecommendation", EOptionAccess::Display, 1021},
    {"doUSCarbohydrates", EOptionAccess::Display, 1001},
    {"doUSFat", EOptionAccess::Display, 1002},
    {"doUSSatFat", EOptionAccess::Display, 1003},
    {"doUSPolyUnsatFat", EOptionAccess::Display, 1004},
    {"doUSMonoUnsatFat", EOptionAccess::Display, 1005},
    {"doUSVitaminCAscorbic", EOptionAccess::Display, 1008},
    {"doUSThiaminVitB1", EOptionAccess::Display, 1009},
    {"doUSRiboflavinVitB2", EOptionAccess::Display, 1010},
    {"doCanServings", EOptionAccess::Display, 4001},
    {"doCanKilijoules", EOptionAccess::Display, 4003},
    {"doCanCalories", EOptionAccess::Display, 4002},
    {"doCanCaloriesFat", EOptionAccess::Display, 4004},
    {"doCanSatFatTransFat", EOptionAccess::Display, 4022},
    {"doCanPolyunsat", EOptionAccess::Display, 4007},
    {"doCanOmega6", EOptionAccess::Display, 4008},
    {"doCanOmega3", EOptionAccess::Display, 4009},
    {"doCanMonounsat", EOptionAccess::Display, 4010},
    {"doCanFibre", EOptionAccess::Display, 4012},
    {"doCanSolubleFibre", EOptionAccess::Display, 4013},
    {"doCanInsolubleFibre", EOptionAccess::Display, 4014},
    {"doCanSugarAlcohols", EOptionAccess::Display, 4015},
    {"doCanPercentDVFootnote", EOptionAccess::Display, 4020},
    {"doCanServingSize", EOptionAccess::Display, 4000},
    {"doCanFat", EOptionAccess::Display, 4005},
    {"doCanVitamin", EOptionAccess::Display, 4016},
    {"doCanThiamine", EOptionAccess::Display, 4017},
    {"doCanRiboflavin", EOptionAccess::Display, 4018},
    {"doCanPantothenic", EOptionAccess::Display, 4019},
    {"doCanTransFat", EOptionAccess::Display, 4021},
    {"doCanSatFat", EOptionAccess::Display, 4023},
    {"doCanSatFatPlusTrans", EOptionAccess::Display, 4006},
    {"doMXAdditionalInfoHeader", EOptionAccess::Display, 7000},
    {"voMXLanguagePrimary", EOptionAccess::Integer, 9000},
    {"voMXLanguageSecondary", EOptionAccess::Integer, 9001},
    {"voMXUseNetCarbohydrates", EOptionAccess::Boolean, 9002},
    {"voMXBoldNutrients", EOptionAccess::Boolean, 9003},
    {"voUSHideTransFat", EOptionAccess::Boolean, 3014},
    {"voUSSupplement1stDualRcmdHeading", EOptionAccess::String, 3025},
    {"voUSSupplement2ndDualRcmdHeading", EOptionAccess::String, 3026},
};

// Writes the attribute whatever the option's value is, defaults included, so the reader need not
// know the defaults of the writing program. The switch has no default branch: a kind without a
// case would write nothing.
void WriteOption(CXMLDataNode& element, const SOptionAttribute& row, const CLabelOptionStore& option)
{
    switch (row.access) {
    case EOptionAccess::Boolean:
        element.SetAttribute(row.name, option.GetBooleanOption(row.key));
        break;
    case EOptionAccess::Integer:
        // The cast makes the attribute an int, the type ReadOption asks for under the same name.
        element.SetAttribute(row.name, static_cast<int>(option.GetIntegerOption(row.key)));
        break;
    case EOptionAccess::Double:
        element.SetAttribute(row.name, option.GetDoubleOption(row.key));
        break;
    case EOptionAccess::String:
        element.SetAttribute(row.name, option.GetStringOption(row.key));
        break;
    case EOptionAccess::Rounding:
        element.SetAttribute(row.name, static_cast<int>(option.GetRoundingOption(row.key)));
        break;
    case EOptionAccess::Display:
        element.SetAttribute(row.name, static_cast<int>(option.GetEnumerationOption(row.key)));
        break;
    case EOptionAccess::SpacingWidth:
        // The replacement of a negative width happens inside this getter, so the file gets the
        // effective width and not the stored one.
        element.SetAttribute(row.name, option.GetSpacingWidth());
        break;
    case EOptionAccess::WrapTextPercent:
        // The stored share goes out as it is, and the limit is applied when it is read back. A
        // share of 0.3 is thus written as 0.3 and becomes 0.49 in the reading program.
        element.SetAttribute(row.name, option.GetDoubleOption(row.key));
        break;
    case EOptionAccess::NutritionFactsAreaPercent:
        element.SetAttribute(row.name, option.GetNutritionFactsAreaPercent());
        break;
    case EOptionAccess::FirstColumnPercent:
        element.SetAttribute(row.name, option.GetFirstColumnPercent());
        break;
    case EOptionAccess::Bilingual:
        element.SetAttribute(row.name, option.IsBilingual());
        break;
    case EOptionAccess::ShowStandardFootnote:
        // The accessor turns the sense round: with option 516 set to true the attribute is written
        // as false. Going through the general boolean getter here would invert the meaning in the
        // file.
        element.SetAttribute(row.name, option.GetShowStandardFootnote());
        break;
    case EOptionAccess::FootnotePosition:
        element.SetAttribute(row.name, static_cast<int>(option.GetIntegerOption(row.key)));
        break;
    }
}

// Applies the attribute when it is present.
void ReadOption(CXMLDataNode& element, const SOptionAttribute& row, CLabelOptionStore& option)
{
    // One variable for each value type. A setter is called only after GetAttribute has reported
    // success, so these starting values do not reach an option and an absent attribute changes
    // nothing.
    bool flag = false;
    int number = 0;
    double real = 0;
    std::string text;
    switch (row.access) {
    case EOptionAccess::Boolean:
        if (element.GetAttribute(row.name, flag))
            option.SetBooleanOption(row.key, flag);
        break;
    case EOptionAccess::Integer:
        if (element.GetAttribute(row.name, number))
            option.SetIntegerOption(row.key, number);
        break;
    case EOptionAccess::Double:
        if (element.GetAttribute(row.name, real))
            option.SetDoubleOption(row.key, real);
        break;
    case EOptionAccess::String:
        if (element.GetAttribute(row.name, text))
            option.SetStringOption(row.key, text);
        break;
    case EOptionAccess::Rounding:
        if (element.GetAttribute(row.name, number))
            option.SetRoundingOption(row.key, number);
        break;
    case EOptionAccess::Display:
        if (element.GetAttribute(row.name, number))
            option.SetEnumerationOption(row.key, number);
        break;
    case EOptionAccess::SpacingWidth:
        // From here on the named setters are used instead of the general ones, because they hold
        // the limits and conversions described at the kinds. Storing by key would let values
        // outside those limits into the option.
        if (element.GetAttribute(row.name, real))
            option.SetSpacingWidth(real);
        break;
    case EOptionAccess::WrapTextPercent:
        if (element.GetAttribute(row.name, real))
            option.SetWrapTextPercent(real);
        break;
    case EOptionAccess::NutritionFactsAreaPercent:
        if (element.GetAttribute(row.name, real))
            option.SetNutrFactsAreaPercent(real);
        break;
    case EOptionAccess::FirstColumnPercent:
        if (element.GetAttribute(row.name, real))
            option.SetFirstColPercent(real);
        break;
    case EOptionAccess::Bilingual:
        if (element.GetAttribute(row.name, flag))
            option.SetBilingual(flag);
        break;
    case EOptionAccess::ShowStandardFootnote:
        // The counterpart of the negated getter: an attribute of true leaves option 516 false.
        // Both sides must stay negated together, or an option would flip with each export and
        // import.
        if (element.GetAttribute(row.name, flag))
            option.SetShowStandardFootnote(flag);
        break;
    case EOptionAccess::FootnotePosition:
        // Differs from the SetFootnoteOrientation call in ReadLabelOption: the number from the
        // file is passed on without being brought into 1-3.
        if (element.GetAttribute(row.name, number))
            option.SetFootnoteOrientationValue(number);
        break;
    }
}

// Gives null when the item has no option or when its option is of another class, so callers need
// one test. The pointer is borrowed: the item keeps the object, and replacing the item's option
// may end its life.
CLabelOptionStore* StoreOf(const CBaseFood& item)
{
    return dynamic_cast<CLabelOptionStore*>(item.GetLabelOption());
}

} // namespace

// Lists the table's names and keys in table order, as copies the caller may keep. The attributes
// that WriteLabelOption sets by hand, such as labelStyleFormat, are not in it.
std::vector<std::pair<std::string, int>> CXMLBaseFood::GetLabelOptionAttributes()
{
    std::vector<std::pair<std::string, int>> rows;
    for (const SOptionAttribute& row : kOptionAttributes)
        rows.emplace_back(row.name, row.key);
    return rows;
}

// Builds the complete element first and attaches it at the end. Without an option store it returns
// false before anything is added, so the node stays as it was.
bool CXMLBaseFood::WriteLabelOption(CXMLDataNode& node, CBaseFood& item)
{
    CLabelOptionStore* option = StoreOf(item);
    if (option == nullptr)
        return false;
    auto element = std::make_unique<CXMLDataNode>("labelOption");
    // Brings the type into the range 0-2 for the file: -1 would be written as 0 and 5 as 2.
    element->SetAttribute("labelElementType",
                          std::clamp(static_cast<int>(option->GetLabelElementType()), 0, 2));
    element->SetAttribute("labelStyleFormat", static_cast<int>(option->GetStyleFormat()));
    // Limited to 1-3, so 0 goes out as 1 and 4 as 3. The table row voUSFootnotePosition carries
    // the orientation too, without this limit.
    element->SetAttribute("labelFootnoteOrientation",
                          std::clamp(static_cast<int>(option->GetFootnoteOrientation()), 1, 3));
    // The two rules hold the country and the label type. CreateLabelOptionFromNode needs them
    // before anything else, as they decide which option object is created.
    element->SetAttribute("labelPrimaryRule", option->GetCountry());
    element->SetAttribute("labelSecondaryRule", option->GetLabelType());
    element->SetAttribute("labelPrimaryLanguage", option->GetPrimaryLanguage());
    element->SetAttribute("labelSecondaryLanguage", option->GetSecondaryLanguage());
    for (const SOptionAttribute& row : kOptionAttributes)
        WriteOption(*element, row, *option);
    // The parts that can repeat follow as child elements, since one attribute holds just one
    // value.
    WriteVoluntaryNutrients(*element, *option);
    WriteLanguageOptions(*element, *option);
    WriteSupplements(*element, *option);
    node.AddChild(std::move(element));
    return true;
}

// Reads just the country and the label type and creates a matching option; the other attributes
// are left to ReadLabelOption. The result may be null, which the caller tests. When
// labelDVStandard is present it decides alone, and the two rule attributes are not looked at.
std::unique_ptr<CLabelOptionStore> CXMLBaseFood::CreateLabelOptionFromNode(CXMLDataNode& labelOptionElement)
{
    // Country 0 with label type 1 is the starting pair, the same one GiveNewItemLabelDefaults
    // uses. It holds wherever the file gives nothing else.
    int country = 0;
    int labelType = 1;
    int standard = 0;
    if (labelOptionElement.GetAttribute("labelDVStandard", standard)) {
        // The older files name country and label type by one code.
        switch (standard) {
        // As pairs of country and label type, code 2 gives 0 and 2, codes 3 and 4 both give 1 and
        // 1, code 5 gives 0 and 3, and code 6 gives 0 and 4.
        case 2:
            labelType = 2;
            break;
        case 3:
        case 4:
            country = 1;
            break;
        case 5:
            labelType = 3;
            break;
        case 6:
            labelType = 4;
            break;
        // Code 1 and unknown codes end here and keep the starting pair, so an odd code does not
        // stop the import.
        default:
            break;
        }
    } else {
        // The default is set again after a failed read, so the result does not depend on what the
        // call left in the variable. The attributes are handled separately: a file with just the
        // country still gets label type 1.
        if (!labelOptionElement.GetAttribute("labelPrimaryRule", country))
            country = 0;
        if (!labelOptionElement.GetAttribute("labelSecondaryRule", labelType))
            labelType = 1;
    }
    return CreateLabelOption(country, labelType);
}

// Replaces the item's option by a new one built from the file. The order matters: the old values
// are copied first, the file's values are laid over them, and validity is judged last. A false
// result from that last check does not bring the old option back, because the item already holds
// the new one.
bool CXMLBaseFood::ReadLabelOption(CXMLDataNode& node, CBaseFood& item, std::string& log)
{
    CLabelOptionStore* current = StoreOf(item);
    if (current == nullptr)
        return false;
    CXMLDataNode* element = node.FindFirstChild("labelOption");
    // An item without the element is no error; it keeps the option it has.
    if (element == nullptr)
        return true;
    // A new object is needed because the file may name another country or label type than the
    // current option has.
    std::unique_ptr<CLabelOptionStore> created = CreateLabelOptionFromNode(*element);
    if (!created)
        return false;
    // The copy supplies the values for attributes the file lacks, so it must come before any
    // attribute is applied. It must also come before the hand-over below, after which the current
    // option may no longer exist.
    created->CopyFrom(*current);
    // The reference is taken before release empties the smart pointer. From then on the item owns
    // the object, and the remaining steps fill it in place.
    CLabelOptionStore& option = *created;
    item.SetLabelOption(created.release());

    // Both languages are set for the new option's country. The second argument of SetLanguage
    // tells them apart: 1 for the primary language, 2 for the secondary.
    const int country = option.GetCountry();
    int language = 0;
    if (element->GetAttribute("labelPrimaryLanguage", language))
        option.SetLanguage(language, 1, country);
    if (element->GetAttribute("labelSecondaryLanguage", language))
        option.SetLanguage(language, 2, country);

    // A missing element type or style format keeps the copied value.
    int elementType = option.GetLabelElementType();
    int styleFormat = option.GetStyleFormat();
    int orientation = 0;
    element->GetAttribute("labelElementType", elementType);
    element->GetAttribute("labelStyleFormat", styleFormat);
    element->GetAttribute("labelFootnoteOrientation", orientation);
    // The rows are built before the format is applied and before the voluntary nutrients are read,
    // so those later steps meet rows that already exist.
    option.BuildNutrientRows();
    option.SetElementTypeAndStyleFormat(elementType, styleFormat);
    option.SetFootnoteOrientation(orientation);

    // Runs after the attributes above, so a row can overrule them. With labelFootnoteOrientation 1
    // and voUSFootnotePosition 3 in one file, the option ends at 3.
    for (const SOptionAttribute& row : kOptionAttributes)
        ReadOption(*element, row, option);
    ReadLanguageOptions(*element, option);
    ReadVoluntaryNutrients(*element, option);
    ReadSupplements(*element, &option, log);
    // Asked at the very end, because the table, the texts and the nutrients can all still change
    // the option.
    return option.IsValid();
}

// Writes one child for each key the option reports, in the order reported. With no voluntary
// nutrients it adds nothing.
void CXMLBaseFood::WriteVoluntaryNutrients(CXMLDataNode& labelOptionElement, const CLabelOptionStore& option)
{
    CLongVector keys;
    option.GetVoluntaryNutrients(keys);
    for (int i = 0; i < keys.GetCount(); ++i) {
        auto child = std::make_unique<CXMLDataNode>("voluntaryNutrient");
        child->SetAttribute("nutrientId", static_cast<int>(keys.GetAt(i)));
        labelOptionElement.AddChild(std::move(child));
    }
}

// The children can only switch nutrients on. One that is not listed keeps the state it has in the
// option: if 7 is on and the file lists 9, both are on afterwards.
void CXMLBaseFood::ReadVoluntaryNutrients(CXMLDataNode& labelOptionElement, CLabelOptionStore& option)
{
    // FindNextChild is given just the name, so the element itself keeps the place of the search.
    // Starting another search on the same element inside this loop could upset it.
    for (CXMLDataNode* child = labelOptionElement.FindFirstChild("voluntaryNutrient"); child != nullptr;
         child = labelOptionElement.FindNextChild("voluntaryNutrient")) {
        int key = 0;
        // A child without a readable id is passed over, so key 0 is not switched on by accident.
        if (child->GetAttribute("nutrientId", key))
            option.SetVoluntaryNutrient(key, true);
    }
}

// Writes a child for each of the languages 1 to 3, whether or not the label uses it and even when
// its texts are empty. Texts of a language not shown at present thus survive the transfer.
void CXMLBaseFood::WriteLanguageOptions(CXMLDataNode& labelOptionElement, const CLabelOptionStore& option)
{
    for (int language = 1; language <= 3; ++language) {
        auto child = std::make_unique<CXMLDataNode>("languageOption");
        child->SetAttribute("languageEnum", language);
        child->SetAttribute("servingSizeText", option.GetServingSize(language));
        child->SetAttribute("servingsContainerText", option.GetServingsPerContainer(language));
        child->SetAttribute("alternateHeading", option.GetAlternateHeading(language));
        labelOptionElement.AddChild(std::move(child));
    }
}

// The number in the child picks the language, not its position, so the children may come in any
// order. If two name the same language, the later one's texts win.
void CXMLBaseFood::ReadLanguageOptions(CXMLDataNode& labelOptionElement, CLabelOptionStore& option)
{
    for (CXMLDataNode* child = labelOptionElement.FindFirstChild("languageOption"); child != nullptr;
         child = labelOptionElement.FindNextChild("languageOption")) {
        int language = 0;
        // Without a number there is no telling which language the texts belong to, so the whole
        // child is skipped.
        if (!child->GetAttribute("languageEnum", language))
            continue;
        // Shared by the three reads. Each setter runs only when its own read succeeded, so a text
        // left from an earlier attribute is not stored under the wrong heading.
        std::string text;
        if (child->GetAttribute("servingSizeText", text))
            option.SetServingSize(text, language);
        if (child->GetAttribute("servingsContainerText", text))
            option.SetServingsPerContainer(text, language);
        if (child->GetAttribute("alternateHeading", text))
            option.SetAlternateHeading(text, language);
    }
}

// The layout elements go straight under the item's node, beside labelOption and not inside it. An
// empty list writes nothing and still counts as success; only a missing list gives false.
bool CXMLBaseFood::WritePageLayout(CXMLDataNode& node, CBaseFood& item)
{
    CLabelPageLayoutList* list = item.GetPageLayoutList();
    if (list == nullptr)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CLabelPageLayout* entry = list->GetAt(i);
        auto element = std::make_unique<CXMLDataNode>("labelPageLayout");
        element->SetAttribute("labelPageObjectType", entry->GetObjectType());
        element->SetAttribute("labelPageObjectTop", entry->GetTop());
        element->SetAttribute("labelPageObjectLeft", entry->GetLeft());
        element->SetAttribute("labelPageObjectWidth", entry->GetWidth());
        element->SetAttribute("labelPageObjectHeight", entry->GetHeight());
        element->SetAttribute("labelPageLayoutHideObject", entry->GetHideLabelObject());
        element->SetAttribute("labelPageLayoutHideFrame", entry->GetHideLabelObjectFrame());
        element->SetAttribute("labelPageLayoutAutoSize", entry->GetAutoSizeHeight());
        element->SetAttribute("labelPageLayoutFontDesc", entry->GetFont());
        node.AddChild(std::move(element));
    }
    return true;
}

// Updates the entries the list already holds and adds none. The object type links element and
// entry, so an entry the file does not mention keeps its position and settings, and the order of
// the elements does not matter.
bool CXMLBaseFood::ReadPageLayout(CXMLDataNode& node, CBaseFood& item)
{
    CLabelPageLayoutList* list = item.GetPageLayoutList();
    if (list == nullptr)
        return false;
    for (CXMLDataNode* element = node.FindFirstChild("labelPageLayout"); element != nullptr;
         element = node.FindNextChild("labelPageLayout")) {
        int type = 0;
        // An element without a type cannot be matched and is skipped; the null test below does the
        // same for a type this list does not have.
        if (!element->GetAttribute("labelPageObjectType", type))
            continue;
        CLabelPageLayout* entry = list->FindByType(type);
        if (entry == nullptr)
            continue;
        // Turns a missing number into -1, a value each test below rejects. One comparison thus
        // covers both an absent attribute and one out of range.
        const auto real = [element](const char* name) {
            double value = -1;
            return element->GetAttribute(name, value) ? value : -1.0;
        };
        // Zero is a valid position, the very edge, so only negative values are refused.
        if (const double top = real("labelPageObjectTop"); top >= 0)
            entry->SetTop(top);
        if (const double left = real("labelPageObjectLeft"); left >= 0)
            entry->SetLeft(left);
        // A size must be above zero, unlike a position. An element with top 0 and width 0 moves
        // the entry to the top but leaves its width alone.
        if (const double width = real("labelPageObjectWidth"); width > 0)
            entry->SetWidth(width);
        if (const double height = real("labelPageObjectHeight"); height > 0)
            entry->SetHeight(height);
        // Reused for the three switches and read only after a successful GetAttribute, so an
        // absent switch does not take over the value of the one before.
        bool flag = false;
        if (element->GetAttribute("labelPageLayoutHideObject", flag))
            entry->SetHideLabelObject(flag);
        if (element->GetAttribute("labelPageLayoutHideFrame", flag))
            entry->SetHideLabelObjectFrame(flag);
        if (element->GetAttribute("labelPageLayoutAutoSize", flag))
            entry->SetAutoSizeHeight(flag);
        std::string font;
        if (element->GetAttribute("labelPageLayoutFontDesc", font))
            entry->SetFont(font);
    }
    return true;
}

// Fills in just what the item lacks; an option or layout list already there is left alone, so a
// repeated call changes nothing. The option comes first because the default layout depends on its
// element type.
void CXMLBaseFood::GiveNewItemLabelDefaults(CBaseFood& item)
{
    if (!item.HasLabelOption())
        item.SetLabelOption(CreateLabelOption(0, 1).release());
    if (!item.HasPageLayoutList()) {
        auto list = std::make_unique<CLabelPageLayoutList>();
        // Element type 0 stands in when the item still has no option, for instance because
        // CreateLabelOption gave none.
        list->CreateDefaultLayout(item.GetLabelOption() ? item.GetLabelOption()->GetLabelElementType() : 0);
        // Release passes ownership to the item; keeping it in the smart pointer would destroy the
        // list at the end of this block.
        item.SetPageLayoutList(list.release());
    }
}

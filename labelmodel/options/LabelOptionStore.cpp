#include "labelmodel/options/LabelOptionStore.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/types/Codes.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelRounding.h"
#include "refdata/lookups/NutrientMap.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

struct SKeyRange
{
    int first;
    int last;
    int dataType;
};

// The keys each typed accessor accepts.
constexpr SKeyRange kStoreKeys[] = {
    {1000, 1018, kLODataTypeEnumeration}, {1020, 1021, kLODataTypeEnumeration},
    {1023, 1024, kLODataTypeEnumeration}, {4000, 4005, kLODataTypeEnumeration},
    {4007, 4023, kLODataTypeEnumeration}, {7000, 7000, kLODataTypeEnumeration},
    {2000, 2010, kLODataTypeRounding},    {5000, 5009, kLODataTypeRounding},
    {507, 510, kLODataTypeDouble},        {3000, 3001, kLODataTypeDouble},
    {500, 506, kLODataTypeBoolean},       {515, 519, kLODataTypeBoolean},
    {3002, 3002, kLODataTypeBoolean},     {3004, 3010, kLODataTypeBoolean},
    {3014, 3016, kLODataTypeBoolean},     {3018, 3024, kLODataTypeBoolean},
    {3034, 3035, kLODataTypeBoolean},     {3037, 3038, kLODataTypeBoolean},
    {6000, 6000, kLODataTypeBoolean},     {6003, 6003, kLODataTypeBoolean},
    {9002, 9003, kLODataTypeBoolean},     {511, 512, kLODataTypeInteger},
    {3011, 3013, kLODataTypeInteger},     {3017, 3017, kLODataTypeInteger},
    {3036, 3036, kLODataTypeInteger},     {6001, 6002, kLODataTypeInteger},
    {9000, 9001, kLODataTypeInteger},     {3025, 3033, kLODataTypeString},
};

struct SLanguageKeys
{
    int country;
    int primaryKey;
    int primaryDefault;
    int secondaryKey;
    int secondaryDefault;
};

constexpr SLanguageKeys kLanguageKeys[] = {
    {ulvo::kCountryUnitedStates, kOptUSPrimaryLanguage, 1, kOptUSSecondaryLanguage, 3},
    {ulvo::kCountryCanada, kOptCanadaPrimaryLanguage, 1, kOptCanadaSecondaryLanguage, 2},
    {ulvo::kCountryMexico, kOptMexicoPrimaryLanguage, 3, kOptMexicoSecondaryLanguage, 1},
};

const SLanguageKeys* LanguageKeysOf(int country)
{
    for (const SLanguageKeys& keys : kLanguageKeys) {
        if (keys.country == country)
            return &keys;
    }
    return nullptr;
}

// The value an integer option reads when it is absent.
std::int32_t IntegerDefault(int optionKey)
{
    for (const SLanguageKeys& keys : kLanguageKeys) {
        if (optionKey == keys.primaryKey)
            return keys.primaryDefault;
        if (optionKey == keys.secondaryKey)
            return keys.secondaryDefault;
    }
    switch (optionKey) {
    case kOptLabelElementType:
    case kOptStyleFormat:
    case kOptSupplementDecimalPlaces:
        return 0;
    case kOptFootnoteOrientation:
        return 1;
    case kOptTitleSize:
        return 18;
    default:
        return -1;
    }
}

constexpr std::size_t kStringOptionReadLimit = 200;

// Cuts after at most the limit's count of characters, never inside one.
std::string FirstCharacters(const std::string& text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == limit)
                return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

} // namespace

int GetStoreOptionDataType(int optionKey)
{
    for (const SKeyRange& range : kStoreKeys) {
        if (optionKey >= range.first && optionKey <= range.last)
            return range.dataType;
    }
    return 0;
}

// ---- construction ----

CLabelOptionStore::CLabelOptionStore()
    : m_selected(std::make_unique<CSelectedOptionAll>(&GetAllDisplayRules()))
{
}

CLabelOptionStore::~CLabelOptionStore() = default;

std::string CLabelOptionStore::GetFootnoteSymbol(int kind) const
{
    return kind == 1 ? "**" : "*";
}

bool CLabelOptionStore::IsNutrientExcluded(int /*nutrientKey*/) const
{
    return false;
}

bool CLabelOptionStore::CanShowNutrient(int /*nutrientKey*/) const
{
    return true;
}

void CLabelOptionStore::CopyFrom(const CLabelOptionStore& other)
{
    if (&other == this)
        return;
    m_comments = other.m_comments;
    m_selected->CopyFrom(*other.m_selected);
    m_voluntaryNutrients = other.m_voluntaryNutrients;
    m_supplementElements.CopyFrom(other.m_supplementElements);
    m_cursor = other.m_cursor;
    m_texts.CopyFrom(other.m_texts);
    m_markerFlag = other.m_markerFlag;
    m_secondMarkerFlag = other.m_secondMarkerFlag;
    m_nutritionFactsKindLeft = other.m_nutritionFactsKindLeft;
    BuildNutrientRows();
}

bool CLabelOptionStore::SupportsFormat(int styleFormat) const
{
    if (styleFormat == -1)
        styleFormat = GetStyleFormat();
    if (styleFormat != 1)
        return false;
    const std::int32_t elementType = GetLabelElementType();
    return elementType >= 0 && elementType <= 2;
}

SRoundedNutrient CLabelOptionStore::RoundNutrient(int nutrientKey, double amount) const
{
    SRoundedNutrient result;
    RoundNutrient(nutrientKey, amount, result.rounded, result.percentDV, result.amountText,
                  result.percentDVText);
    return result;
}

bool CLabelOptionStore::CalculateEnergy(CLabelInterface& /*label*/, int /*nutrientKey*/, int /*itemIndex*/,
                                        double& /*value*/) const
{
    return false;
}

bool CLabelOptionStore::CalculateEnergyFrom(int /*nutrientKey*/,
                                            const std::function<double(int)>& /*amountOf*/,
                                            double& /*value*/) const
{
    return false;
}

SRoundedNutrient CLabelOptionStore::RoundDeclaredNutrient(int nutrientKey,
                                                          const std::function<double(int)>& amountOf) const
{
    const int declared = GetDeclaredNutrientKey(nutrientKey);
    double value = amountOf(declared);
    CalculateEnergyFrom(declared, amountOf, value);
    return RoundNutrient(declared, value);
}

std::string CLabelOptionStore::GetPercentDailyValueWording() const
{
    const CLabelDisplayEnum* heading =
        GetAllDisplayRules().FindEnum(kRuleKeyUS, 1024, GetEnumerationOption(1024));
    return heading != nullptr ? heading->GetEnumDescription() : "% Daily Value";
}

bool CLabelOptionStore::IsValid() const
{
    return m_selected->IsValid() && m_texts.IsValid() && m_supplementElements.IsValid();
}

bool CLabelOptionStore::HasSupplementNutrient(int nutrientKey) const
{
    for (int i = 0; i < m_supplementElements.GetCount(); ++i) {
        if (m_supplementElements.GetAt(i)->GetItemKey().GetNutrientKey() == nutrientKey)
            return true;
    }
    return false;
}

void CLabelOptionStore::UpdateMacronutrientSupplementFlag()
{
    // Protein, total carbohydrate, dietary fibre, total fat, saturated fat.
    static constexpr int kMacronutrients[] = {1, 2, 3, 17, 18};
    m_macronutrientSupplement = false;
    for (int i = 0; i < m_supplementElements.GetCount(); ++i) {
        const CSupplementItemKey& key = m_supplementElements.GetAt(i)->GetItemKey();
        if (key.GetSupplementTypeFlag() != kSupplementStandard)
            return;
        if (std::find(std::begin(kMacronutrients), std::end(kMacronutrients), key.GetNutrientKey()) !=
            std::end(kMacronutrients))
            m_macronutrientSupplement = true;
    }
}

int CLabelOptionStore::GetSupplementFootnoteMarkCount() const
{
    return m_macronutrientSupplement ? GetEnumerationOption(1023) + 1 : 0;
}

void CLabelOptionStore::NormalizeStoredOptions()
{
    CLOTypedValue value = std::int32_t{0};
    if (GetOptionValue(kRuleKeyCommon, kOptStyleFormat, value) && std::get<std::int32_t>(value) == 2)
        SetStyleFormat(2);
}

// ---- generic typed access ----

void CLabelOptionStore::SetOptionValue(int ruleKey, int optionKey, int dataType, const CLOTypedValue& value)
{
    CSelectedOption* set = m_selected->Find(ruleKey);
    if (set == nullptr) {
        std::unique_ptr<CSelectedOption> created =
            CreateSelectedOption(ruleKey, GetAllDisplayRules().FindRules(ruleKey));
        if (!created)
            return;
        set = created.get();
        m_selected->Add(std::move(created));
    }
    if (CLOInterface* existing = set->Find(optionKey)) {
        existing->SetValueBytes(value);
        return;
    }
    const CLabelDisplayOption* displayOption = GetAllDisplayRules().FindDisplayOption(optionKey);
    std::unique_ptr<CLOInterface> created =
        CreateLabelOptionValue(optionKey, dataType, displayOption ? displayOption->GetNutrientKey() : -1, "");
    if (!created || !created->SetValueBytes(value))
        return;
    set->Add(created);
}

bool CLabelOptionStore::GetOptionValue(int ruleKey, int optionKey, CLOTypedValue& destination) const
{
    const CSelectedOption* set = m_selected->Find(ruleKey);
    const CLOInterface* value = set ? set->Find(optionKey) : nullptr;
    return value != nullptr && value->GetValueBytes(destination);
}

bool CLabelOptionStore::ReadTyped(int optionKey, int dataType, CLOTypedValue& value) const
{
    return GetStoreOptionDataType(optionKey) == dataType &&
           GetOptionValue(GetRuleKeyOfOption(optionKey), optionKey, value);
}

void CLabelOptionStore::WriteTyped(int optionKey, int dataType, const CLOTypedValue& value)
{
    if (GetStoreOptionDataType(optionKey) == dataType)
        SetOptionValue(GetRuleKeyOfOption(optionKey), optionKey, dataType, value);
}

std::int32_t CLabelOptionStore::GetEnumerationOption(int optionKey) const
{
    CLOTypedValue value = std::int32_t{0};
    return ReadTyped(optionKey, kLODataTypeEnumeration, value) ? std::get<std::int32_t>(value) : 0;
}

void CLabelOptionStore::SetEnumerationOption(int optionKey, std::int32_t value)
{
    WriteTyped(optionKey, kLODataTypeEnumeration, value);
}

std::int32_t CLabelOptionStore::GetRoundingOption(int optionKey) const
{
    CLOTypedValue value = std::int32_t{0};
    return ReadTyped(optionKey, kLODataTypeRounding, value) ? std::get<std::int32_t>(value) : 0;
}

void CLabelOptionStore::SetRoundingOption(int optionKey, std::int32_t value)
{
    WriteTyped(optionKey, kLODataTypeRounding, value);
}

double CLabelOptionStore::GetDoubleOption(int optionKey) const
{
    CLOTypedValue value = 0.0;
    return ReadTyped(optionKey, kLODataTypeDouble, value) ? std::get<double>(value) : -1.0;
}

void CLabelOptionStore::SetDoubleOption(int optionKey, double value)
{
    WriteTyped(optionKey, kLODataTypeDouble, value);
}

bool CLabelOptionStore::GetBooleanOption(int optionKey) const
{
    CLOTypedValue value = false;
    return ReadTyped(optionKey, kLODataTypeBoolean, value) && std::get<bool>(value);
}

void CLabelOptionStore::SetBooleanOption(int optionKey, bool value)
{
    WriteTyped(optionKey, kLODataTypeBoolean, value);
}

std::int32_t CLabelOptionStore::GetIntegerOption(int optionKey) const
{
    CLOTypedValue holder = std::int32_t{0};
    if (!ReadTyped(optionKey, kLODataTypeInteger, holder))
        return IntegerDefault(optionKey);
    const std::int32_t value = std::get<std::int32_t>(holder);
    switch (optionKey) {
    case kOptLabelElementType:
    case kOptStyleFormat:
        // A stored style format 2 is normalised on load; it reads as full.
        return value >= 0 && value <= (optionKey == kOptStyleFormat ? 1 : 2) ? value : 0;
    case kOptFootnoteOrientation:
        return value >= 1 && value <= 3 ? value : 1;
    case kOptSupplementDecimalPlaces:
        return std::clamp(value, 0, 4);
    case kOptTitleSize:
        return value > 0 ? value : 18;
    default:
        return value;
    }
}

void CLabelOptionStore::SetIntegerOption(int optionKey, std::int32_t value)
{
    WriteTyped(optionKey, kLODataTypeInteger, value);
}

std::string CLabelOptionStore::GetStringOption(int optionKey) const
{
    CLOTypedValue value = std::string();
    if (!ReadTyped(optionKey, kLODataTypeString, value))
        return std::string();
    return FirstCharacters(std::get<std::string>(value), kStringOptionReadLimit);
}

void CLabelOptionStore::SetStringOption(int optionKey, const std::string& value)
{
    WriteTyped(optionKey, kLODataTypeString, value);
}

// ---- named accessors with limits ----

double CLabelOptionStore::GetSpacingWidth() const
{
    const double width = GetDoubleOption(kOptSpacingWidth);
    return width < 0 ? 2.0 : width;
}

double CLabelOptionStore::GetWrapTextPercent() const
{
    const double share = GetDoubleOption(kOptWrapTextPercent);
    return share < 0.49 || share > 1.0 ? 1.0 : share;
}

void CLabelOptionStore::SetWrapTextPercent(double share)
{
    SetDoubleOption(kOptWrapTextPercent, std::clamp(share, 0.49, 1.0));
}

double CLabelOptionStore::GetFirstColPercent() const
{
    return std::clamp(GetDoubleOption(kOptFirstColPercent), 0.2, 1.0);
}

void CLabelOptionStore::SetFirstColPercent(double share)
{
    SetDoubleOption(kOptFirstColPercent, std::clamp(share, 0.2, 1.0));
}

void CLabelOptionStore::SetNutrFactsAreaPercent(double share)
{
    SetDoubleOption(kOptNutrFactsAreaPercent, share < 0.2 || share > 1.0 ? 1.0 : share);
}

void CLabelOptionStore::SetLabelElementType(std::int32_t type)
{
    if (type == 3)
        return;
    SetIntegerOption(kOptLabelElementType, type < 0 || type > 3 ? 0 : type);
}

void CLabelOptionStore::SetStyleFormat(std::int32_t format)
{
    if (format == 2) {
        SetShowStandardFootnote(false);
        SetOption3019(true);
        format = 0;
    } else if (format < 0 || format > 2) {
        format = 0;
    }
    SetIntegerOption(kOptStyleFormat, format);
}

void CLabelOptionStore::SetElementTypeAndStyleFormat(std::int32_t elementType, std::int32_t styleFormat)
{
    SetLabelElementType(elementType);
    SetStyleFormat(styleFormat);
}

void CLabelOptionStore::SetFootnoteOrientation(std::int32_t orientation)
{
    SetIntegerOption(kOptFootnoteOrientation, orientation >= 1 && orientation <= 3 ? orientation : 1);
}

void CLabelOptionStore::SetFootnoteOrientationValue(std::int32_t orientation)
{
    SetIntegerOption(kOptFootnoteOrientation, orientation);
}

// ---- voluntary nutrients, comments ----

void CLabelOptionStore::SetVoluntaryNutrient(int nutrientKey, bool on)
{
    const bool changed =
        on ? m_voluntaryNutrients.AddUnique(nutrientKey) : m_voluntaryNutrients.Remove(nutrientKey);
    if (changed)
        BuildNutrientRows();
}

bool CLabelOptionStore::SetNutrientComment(int nutrientKey, const std::string& comment)
{
    return m_comments.emplace(nutrientKey, comment).second;
}

bool CLabelOptionStore::GetNutrientComment(int nutrientKey, std::string& comment) const
{
    const auto found = m_comments.find(nutrientKey);
    if (found == m_comments.end())
        return false;
    comment = found->second;
    return true;
}

// ---- languages ----

int CLabelOptionStore::GetLanguage(int which, int country) const
{
    const SLanguageKeys* keys = LanguageKeysOf(country);
    if (keys == nullptr || (which != 1 && which != 2))
        return 1;
    return GetIntegerOption(which == 1 ? keys->primaryKey : keys->secondaryKey);
}

void CLabelOptionStore::SetLanguage(int language, int which, int country)
{
    const SLanguageKeys* keys = LanguageKeysOf(country);
    if (keys == nullptr)
        return;
    if (which == 1)
        SetIntegerOption(keys->primaryKey, language == 0 ? 1 : language);
    else if (which == 2)
        SetIntegerOption(keys->secondaryKey, language == 0 ? keys->secondaryDefault : language);
}

void CLabelOptionStore::SetLanguageChecked(int language, int which, int country)
{
    if (country == ulvo::kCountryUnitedStates || country == ulvo::kCountryCanada)
        SetLanguage(language, which, country);
}

// ---- table rows ----

const SNutrientRow* CLabelOptionStore::GetNutrientRowTable(int tableType)
{
    return ::GetNutrientRowTable(tableType);
}

SNutrientRow CLabelOptionStore::GetNutrientRowAt(int position) const
{
    const SNutrientRow* table = Table();
    if (table == nullptr || position < 0)
        return SNutrientRow{};
    for (int i = 0; i < position; ++i) {
        if (table[i].IsEndRow())
            return table[i];
    }
    return table[position];
}

SNutrientRow CLabelOptionStore::GetNutrientRow(int nutrientKey) const
{
    return FindNutrientRow(Table(), nutrientKey);
}

bool CLabelOptionStore::HasNutrientRow(int nutrientKey) const
{
    return !FindNutrientRow(Table(), nutrientKey).IsEndRow();
}

bool CLabelOptionStore::RowHasFlag(int nutrientKey, int flags) const
{
    const SNutrientRow& row = FindNutrientRow(Table(), nutrientKey);
    return !row.IsEndRow() && (row.flags & flags) != 0;
}

bool CLabelOptionStore::HasNutrientRowFlag(int nutrientKey, int mask) const
{
    for (const SNutrientRow* row = Table(); row != nullptr && !row->IsEndRow(); ++row) {
        if (row->nutrientKey == nutrientKey && (row->flags & mask) != 0)
            return true;
    }
    return false;
}

bool CLabelOptionStore::IsPlainNutrientRow(int nutrientKey) const
{
    for (const SNutrientRow* row = Table(); row != nullptr && !row->IsEndRow(); ++row) {
        if (row->nutrientKey == nutrientKey && (row->flags & kRowFlagMandatory) == 0)
            return true;
    }
    return false;
}

bool CLabelOptionStore::IsVoluntaryRow(int nutrientKey) const
{
    return HasNutrientRow(nutrientKey) && !IsMandatoryRow(nutrientKey);
}

double CLabelOptionStore::GetDailyValue(int nutrientKey) const
{
    return FindNutrientRow(Table(), nutrientKey).dailyValue;
}

int CLabelOptionStore::GetNutrientRowDepth(int nutrientKey) const
{
    return ::GetNutrientRowDepth(Table(), nutrientKey);
}

// ---- displayed rows ----

bool CLabelOptionStore::KeepsRow(const SNutrientRow& row) const
{
    return (row.flags & kRowFlagMandatory) != 0 || m_voluntaryNutrients.HasKey(row.nutrientKey);
}

namespace {

// The first letter of a UTF-8 text in upper case (the names begin with an
// ASCII letter).
std::string Capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

void CLabelOptionStore::FillFrenchNames(CLabelNutrientRow& row, const SNutrientRow& tableRow,
                                        bool abbreviated)
{
    // The tables of the other countries have no French names: a label in
    // French takes the Canadian table's, where it lists the nutrient (in the
    // unit Canada declares it in), and names its own rows otherwise, so that
    // no row prints an empty name.
    static const std::map<int, int> kCanadianKeyOf = {{25, 26}, {38, 39}, {41, 42}, {32, 33}};
    static const std::map<int, std::pair<const char*, const char*>> kOwn = {
        {71, {"Acide stéarique", "acide stéarique"}},
        {16, {"Autres glucides", "autres glucides"}},
        {1016, {"Glucides", "glucides"}},
        {135, {"Vitamine E", "vitamine E"}},
        {51, {"Fluorure", "fluorure"}},
    };
    std::string name;
    std::string sentence;
    const auto canadian = kCanadianKeyOf.find(tableRow.nutrientKey);
    const SNutrientRow& french =
        FindNutrientRow(GetNutrientRowTable(kRowTableCanada),
                        canadian != kCanadianKeyOf.end() ? canadian->second : tableRow.nutrientKey);
    if (!french.IsEndRow() && !french.secondName.empty()) {
        name = abbreviated ? french.secondAbbreviation : french.secondName;
        sentence = abbreviated ? french.lowerSecondAbbreviation : french.lowerSecondName;
        // Canada lists the kinds of fat under "Lipides" by their adjective
        // alone ("saturés"); a row of its own names the fat.
        if (french.parentKey == 17 && !name.empty() && name[0] >= 'a' && name[0] <= 'z') {
            sentence = "lipides " + name;
            name = "Lipides " + name;
        }
        name = Capitalised(name);
    } else if (const auto own = kOwn.find(tableRow.nutrientKey); own != kOwn.end()) {
        name = own->second.first;
        sentence = own->second.second;
    }
    if (name.empty())
        return;
    row.SetName(2, name);
    row.SetSentenceName(2, sentence.empty() ? name : sentence);
}

void CLabelOptionStore::FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const
{
    row.nutrientKey = tableRow.nutrientKey;
    row.rowFlags = tableRow.flags;
    if (vdk::IsNutrientKey(tableRow.nutrientKey))
        row.unitText = vdk::GetNutrientInfo(tableRow.nutrientKey).GetUnitOfMeasure();
    row.SetIndentLevel(GetNutrientRowDepth(tableRow.nutrientKey));
    row.primaryLanguage = GetPrimaryLanguage();
    row.secondaryLanguage = GetSecondaryLanguage();
    // The Canada table's second language is French, the others' Spanish.
    const int second = GetNutrientRowTableType() == kRowTableCanada ? 2 : 3;
    const bool abbreviated = GetUseAbbreviations();
    row.SetName(1, abbreviated ? tableRow.abbreviation : tableRow.name);
    row.SetName(second, abbreviated ? tableRow.secondAbbreviation : tableRow.secondName);
    row.SetSentenceName(1, abbreviated ? tableRow.lowerAbbreviation : tableRow.lowerName);
    row.SetSentenceName(second, abbreviated ? tableRow.lowerSecondAbbreviation : tableRow.lowerSecondName);
    if (second != 2)
        FillFrenchNames(row, tableRow, abbreviated);
    row.fontWeight = (tableRow.flags & kRowFlagBold) != 0 ? 700 : 400;
    std::string comment;
    if (GetNutrientComment(tableRow.nutrientKey, comment))
        row.SetComment(comment);
}

void CLabelOptionStore::BuildNutrientRows()
{
    ClearDisplayedRows();
    const SNutrientRow* table = Table();
    if (table == nullptr)
        return;
    for (const SNutrientRow* tableRow = table; !tableRow->IsEndRow(); ++tableRow) {
        if (!KeepsRow(*tableRow))
            continue;
        auto row = std::make_unique<CLabelNutrientRow>();
        FillNutrientRow(*row, *tableRow);
        AddDisplayedRow(std::move(row));
    }
}

void CLabelOptionStore::AddDisplayedRow(std::unique_ptr<CLabelNutrientRow> row)
{
    if (row)
        m_displayedRows.push_back(std::move(row));
}

bool CLabelOptionStore::GetDisplayedRowAt(int position, CLabelNutrientRow& row) const
{
    if (position < 0 || position >= GetDisplayedRowCount())
        return false;
    row = *m_displayedRows[static_cast<std::size_t>(position)];
    return true;
}

const CLabelNutrientRow* CLabelOptionStore::FindDisplayedRow(int nutrientKey) const
{
    for (const auto& row : m_displayedRows) {
        if (row->nutrientKey == nutrientKey)
            return row.get();
    }
    return nullptr;
}

bool CLabelOptionStore::CopyDisplayedRow(CLabelNutrientRow& row, int nutrientKey) const
{
    const CLabelNutrientRow* found = FindDisplayedRow(nutrientKey);
    if (found == nullptr)
        return false;
    row = *found;
    return true;
}

bool CLabelOptionStore::GetNextDisplayedRow(CLabelNutrientRow& row)
{
    if (m_cursor < 0 || m_cursor >= GetDisplayedRowCount())
        return false;
    row = *m_displayedRows[static_cast<std::size_t>(m_cursor++)];
    return true;
}

bool CLabelOptionStore::GetNextDisplayedRowWithFlag(CLabelNutrientRow& row, int flags)
{
    if (flags == 0)
        return GetNextDisplayedRow(row);
    while (m_cursor >= 0 && m_cursor < GetDisplayedRowCount()) {
        const CLabelNutrientRow& candidate = *m_displayedRows[static_cast<std::size_t>(m_cursor++)];
        if (RowHasFlag(candidate.nutrientKey, flags)) {
            row = candidate;
            return true;
        }
    }
    return false;
}

// ---- what the United States and Mexico print alike ----

bool CLabelOptionStore::IsInsignificantPair(double value, int nutrientKey, double /*secondValue*/,
                                            int /*secondNutrientKey*/) const
{
    return IsInsignificant(value, nutrientKey);
}

std::string CLabelOptionStore::FormatGramWeight(double grams, bool inParentheses) const
{
    using namespace labelrounding;
    if (IsBelow(grams, 2))
        return GramWeightText(grams, 0.1, 1, "g", inParentheses);
    if (IsAtMost(grams, 5))
        return GramWeightText(grams, 0.5, 1, "g", inParentheses);
    return GramWeightText(grams, 1, 0, "g", inParentheses);
}

double CLabelOptionStore::FirstColumnShare() const
{
    const double share = GetDoubleOption(kOptFirstColPercent);
    return share >= 0.2 && share <= 1 ? share : 1;
}

double CLabelOptionStore::GetNutritionFactsAreaPercent() const
{
    const double share = GetDoubleOption(kOptNutrFactsAreaPercent);
    return ShowsFullFootnote() && share >= 0.2 && share <= 1 ? share : 1;
}

std::string CLabelOptionStore::GetAmountInText(int language) const
{
    return ByLanguage(language, "Amount in", "Teneur de", "Cantidad de", "Undefined % Daily Value language");
}

std::string CLabelOptionStore::ByLanguage(int language, const char* english, const char* french,
                                          const char* spanish, const char* other)
{
    const char* text = language == 1 ? english : language == 2 ? french : language == 3 ? spanish : nullptr;
    return text != nullptr ? text : other;
}

std::vector<int> LabelPrintedLanguages(const CBaseFoodInterface& food)
{
    const auto* options =
        food.HasLabelOption() ? dynamic_cast<const CLabelOptionStore*>(food.GetLabelOption()) : nullptr;
    if (options == nullptr)
        return {1};
    std::vector<int> languages{options->GetPrimaryLanguage()};
    if (options->IsBilingual() && options->GetSecondaryLanguage() != languages.front())
        languages.push_back(options->GetSecondaryLanguage());
    return languages;
}

std::vector<int> ReportedStatementLanguages(const CBaseFoodInterface& food, const CPreferences& preferences)
{
    if (food.HasLabelOption())
        return LabelPrintedLanguages(food);
    std::vector<int> languages{1};
    if (preferences.ShowFrench != 0)
        languages.push_back(2);
    if (preferences.ShowSpanish != 0)
        languages.push_back(3);
    return languages;
}

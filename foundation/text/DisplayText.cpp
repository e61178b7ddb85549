#include "foundation/text/DisplayText.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/services/IPreferences.h"
#include "foundation/text/NumberText.h"
#include "platform/win/TextConversion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr int kDefaultNumberOfDecimals = 2;
constexpr const char* kDefaultNoDataString = "--";
constexpr int kDefaultWeightMeasureKey = 8;

// Measures the summaries name by key.
constexpr int kMeasureOunces = 6;
constexpr int kMeasureGrams = 8;

const IPreferences* Preferences()
{
    return GetApplicationServices().GetPreferences();
}

int SettingDecimals()
{
    const IPreferences* preferences = Preferences();
    return preferences != nullptr ? preferences->GetNumberOfDecimals() : kDefaultNumberOfDecimals;
}

int SettingWeightMeasureKey()
{
    const IPreferences* preferences = Preferences();
    return preferences != nullptr ? preferences->GetDefaultWeightMeasureKey() : kDefaultWeightMeasureKey;
}

std::string AsciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

std::string TrimWhiteSpace(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

const std::vector<int>& BaseSections(int kind)
{
    static const std::vector<int> ingredient{71, 72, 73, 74, 75, 76, 77, 78, 79};
    static const std::vector<int> recipe{31, 32, 34, 35, 36, 37, 39, 40, 41, 42, 43, 44, 45};
    static const std::vector<int> person{2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12};
    static const std::vector<int> none;
    switch (kind) {
    case kReportKindIngredient:
        return ingredient;
    case kReportKindRecipe:
        return recipe;
    case kReportKindPerson:
        return person;
    default:
        return none;
    }
}

const std::vector<int>& ExtendedSections(int kind)
{
    static const std::vector<int> recipe{46, 47, 48, 49, 50, 51, 52, 53, 56};
    static const std::vector<int> person{13, 14, 15, 16, 17, 18, 21};
    static const std::vector<int> none;
    switch (kind) {
    case kReportKindRecipe:
        return recipe;
    case kReportKindPerson:
        return person;
    default:
        return none;
    }
}

std::string YieldValueText(const CYieldLossValue& yield)
{
    if (yield.measureKey > 0) {
        return FormatNumberText(yield.value, -1, false) + " " + GetMeasureName(yield.measureKey);
    }
    if (yield.measureKey == -2) {
        return FormatNumberText(yield.value, -1, false) + "%";
    }
    return {};
}

} // namespace

// ---- File dialogs and text exports ------------------------------------------

std::string GetFileFilter(int typeBits, int closing)
{
    struct Piece
    {
        int bits;
        const char* text;
    };
    static const Piece pieces[] = {
        {kFileTypeData, "Ulvo Data Files (*.qvx)|*.qvx|"},
        {kFileTypeHtm | kFileTypeHtml, "HTML Files (*.htm,*.html)|*.htm;*.html|"},
        {kFileTypeXml, "XML Files(*.xml)|*.xml|"},
        {kFileTypeText, "Text Files(*.txt)|*.txt|"},
        {kFileTypeBitmap, "Bitmap Files (*.bmp)|*.bmp|"},
        {kFileTypeJpeg, "JPEG Files (*.jpg)|*.jpg|"},
        {kFileTypeGif, "GIF Files (*.gif)|*.gif|"},
        {kFileTypeTiff, "TIFF Files (*.tif, *.tiff)|*.tif;*.tiff|"},
        {kFileTypePng, "PNG Files (*.png)|*.png|"},
        {kFileTypePdf, "PDF Files (*.pdf)|*.pdf|"},
        {kFileTypeAll, "All Files (*.*)|*.*|"},
    };
    std::string filter;
    for (const Piece& piece : pieces) {
        if ((typeBits & piece.bits) != 0) {
            filter += piece.text;
        }
    }
    if (closing == 1 && !filter.empty()) {
        filter += "|";
    }
    return filter;
}

std::string GetDefaultFileExtension(int typeBits)
{
    struct Choice
    {
        int bit;
        const char* extension;
    };
    static const Choice choices[] = {
        {kFileTypeData, "qvx"},   {kFileTypeText, "txt"},  {kFileTypeXml, "xml"}, {kFileTypeHtm, "htm"},
        {kFileTypeBitmap, "bmp"}, {kFileTypeHtml, "html"}, {kFileTypePdf, "pdf"}};
    for (const Choice& choice : choices) {
        if ((typeBits & choice.bit) != 0) {
            return choice.extension;
        }
    }
    return {};
}

std::string ConvertFileFilterForQt(const std::string& filter)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        pieces.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    std::string out;
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        std::string description = pieces[i];
        if (description.empty()) {
            break;
        }
        if (const std::size_t open = description.rfind('(');
            open != std::string::npos && description.back() == ')') {
            description.erase(open);
        }
        description = TrimWhiteSpace(description);
        std::string patterns = pieces[i + 1];
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        if (!out.empty()) {
            out += ";;";
        }
        out += description + " (" + patterns + ")";
    }
    return out;
}

char GetExportDelimiter(int code)
{
    switch (code) {
    case 1:
        return ',';
    case 2:
        return '~';
    case 3:
        return '*';
    case 4:
        return '$';
    case 5:
        return '#';
    case 6:
    case 7:
        return '\'';
    case 8:
        return '|';
    default:
        return '\t';
    }
}

char GetExportTextQualifier(int code)
{
    switch (code) {
    case 0:
        return '|';
    case 1:
        return '~';
    case 2:
        return '*';
    case 3:
        return '$';
    case 4:
        return '#';
    case 5:
        return '\'';
    case 7:
        return '\0';
    default:
        return '"';
    }
}

// ---- Report sections, languages, access levels -------------------------------

CLongVector GetDefaultReportSections(int kind, bool extended)
{
    CLongVector sections;
    for (int key : BaseSections(kind)) {
        sections.Add(key);
    }
    if (extended) {
        for (int key : ExtendedSections(kind)) {
            sections.Add(key);
        }
    }
    return sections;
}

void FilterReportSections(CLongVector& sections, int kind)
{
    if (sections.GetCount() == 0) {
        sections = GetDefaultReportSections(kind, false);
        return;
    }
    const CLongVector defaults = GetDefaultReportSections(kind, true);
    CLongVector kept;
    for (int i = 0; i < sections.GetCount(); ++i) {
        if (defaults.HasKey(sections.GetAt(i))) {
            kept.Add(sections.GetAt(i));
        }
    }
    sections = kept;
}

void CompleteReportSections(CLongVector& sections, int kind)
{
    const CLongVector defaults = GetDefaultReportSections(kind, true);
    CLongVector completed;
    for (int i = 0; i < sections.GetCount(); ++i) {
        if (defaults.HasKey(sections.GetAt(i))) {
            completed.Add(sections.GetAt(i));
        }
    }
    for (int i = 0; i < defaults.GetCount(); ++i) {
        if (!completed.HasKey(defaults.GetAt(i))) {
            completed.Add(defaults.GetAt(i));
        }
    }
    sections = completed;
}

int AddSharedKeys(const CLongVector& list, const CLongVector& reference, CLongVector& target,
                  std::vector<bool>* marks)
{
    if (marks != nullptr && static_cast<int>(marks->size()) < reference.GetCount()) {
        marks->resize(static_cast<std::size_t>(reference.GetCount()), false);
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        const int position = reference.IndexOf(list.GetAt(i));
        if (position < 0) {
            continue;
        }
        target.Add(list.GetAt(i));
        if (marks != nullptr) {
            (*marks)[static_cast<std::size_t>(position)] = true;
        }
    }
    return list.GetCount();
}

std::string GetLanguageName(int language)
{
    switch (language) {
    case 1:
        return "English";
    case 2:
        return "French";
    case 3:
        return "Spanish";
    default:
        return {};
    }
}

int GetLanguageTextKeyA(int language)
{
    switch (language) {
    case 1:
        return 10075;
    case 2:
        return 10077;
    case 3:
        return 10076;
    default:
        return 10090;
    }
}

int GetLanguageTextKeyB(int language)
{
    return language >= 1 && language <= 3 ? 11003 + language : 10090;
}

int GetLanguageTextKeyC(int language)
{
    return language >= 1 && language <= 3 ? 11019 + language : 10090;
}

std::string GetAccessLevelText(int level)
{
    switch (level) {
    case 0:
        return "access blocked";
    case 1:
        return "read-only access";
    case 2:
        return "full access";
    default:
        return "Error";
    }
}

// ---- Numbers -----------------------------------------------------------------

std::string FormatNumberText(double value, int decimals, bool trim)
{
    if (!(value >= 0)) {
        return {};
    }
    std::string text;
    FormatNumber(text, value, decimals == -1 ? SettingDecimals() : decimals, "");
    return trim ? TrimTrailingDecimalZerosText(text) : text;
}

std::string GetNoDataText()
{
    const IPreferences* preferences = Preferences();
    return preferences != nullptr ? preferences->GetNoDataString() : kDefaultNoDataString;
}

std::string FormatNutrientValueText(double value, int decimals, bool trim)
{
    if (!(value >= 0)) {
        return GetNoDataText();
    }
    return FormatNumberText(value, decimals, trim);
}

std::string FormatPercentText(double part, double whole, int decimals, bool missingAsNoData, bool percentSign)
{
    const double percent = whole > 0 && part >= 0 ? part / whole * 100.0 : -1.0;
    std::string text = missingAsNoData ? FormatNutrientValueText(percent, decimals, false)
                                       : FormatNumberText(percent, decimals, false);
    if (percentSign) {
        text += "%";
    }
    return text;
}

bool IsUserAddedKey(long key)
{
    return key >= 2000000;
}

SIZE ScaleSize(double factor, int width, int height)
{
    return SIZE{static_cast<LONG>(width * factor), static_cast<LONG>(factor * height)};
}

// ---- Measures ----------------------------------------------------------------

std::string GetMeasureName(int measureKey)
{
    return GetApplicationServices().GetMeasureInfo(measureKey).GetName();
}

std::string GetMeasureNameText(int measureKey)
{
    return GetMeasureName(measureKey);
}

int FindMeasureKeyByText(std::string text)
{
    text = TrimWhiteSpace(text);
    const CMeasureList table = GetApplicationServices().GetMeasureTable();
    if (IsNumericText(text)) {
        // Only a key of an existing measure names a measure.
        const long key = std::strtol(text.c_str(), nullptr, 10);
        const bool known = std::any_of(table.begin(), table.end(), [key](const CMeasureInfo& measure) {
            return measure.GetKey() == key;
        });
        return known ? static_cast<int>(key) : 0;
    }
    const std::string lower = AsciiLower(text);
    std::string singular = lower;
    while (!singular.empty() && singular.back() == 's') {
        singular.pop_back();
    }
    for (const CMeasureInfo& measure : table) {
        const std::string name = AsciiLower(measure.GetName());
        const std::string abbreviation = AsciiLower(measure.GetAbbreviatedName());
        if (name == lower || abbreviation == lower) {
            return measure.GetKey();
        }
        if (!singular.empty() && (name == singular || abbreviation == singular)) {
            return measure.GetKey();
        }
    }
    return 0;
}

std::string GetMeasureText(double quantity, const std::string& measureName, double grams)
{
    return FormatNumberText(quantity, kPrecisionShort, false) + " " + measureName + " = " +
           FormatNumberText(grams, kPrecisionShort, false) + " g";
}

bool MeasureListContains(const CMeasureList& list, const CMeasureInfo& measure)
{
    return std::any_of(list.begin(), list.end(),
                       [&measure](const CMeasureInfo& entry) { return entry.GetKey() == measure.GetKey(); });
}

void AddMeasureToList(CMeasureList& list, const CMeasureInfo& measure)
{
    list.push_back(measure);
}

void AddMeasuresOfType(int type, CMeasureList& list)
{
    for (const CMeasureInfo& measure : GetApplicationServices().GetMeasureTable()) {
        if (type == 0 || measure.GetType() == type) {
            list.push_back(measure);
        }
    }
}

void GetMeasuresForFood(const CMeasureList* foodMeasures, CMeasureList& list)
{
    AddMeasuresOfType(CMeasureInfo::kWeight, list);
    if (foodMeasures != nullptr) {
        for (const CMeasureInfo& measure : *foodMeasures) {
            if (measure.GetType() == CMeasureInfo::kVolume) {
                AddMeasuresOfType(CMeasureInfo::kVolume, list);
            } else if (measure.GetType() != CMeasureInfo::kWeight) {
                list.push_back(measure);
            }
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const CMeasureInfo& a, const CMeasureInfo& b) { return a.GetKey() < b.GetKey(); });
}

CMeasureInfo GetDefaultWeightMeasure()
{
    return GetApplicationServices().GetMeasureInfo(SettingWeightMeasureKey());
}

double GramsToDefaultMeasure(double grams)
{
    const double factor = GetDefaultWeightMeasure().GetConversionFactor();
    if (grams < 0 || !(factor > 0)) {
        return -1;
    }
    return grams / factor;
}

std::string FormatAmountInMeasure(double grams, const CMeasureInfo& measure)
{
    const double factor = measure.GetConversionFactor();
    const double amount = grams >= 0 && factor > 0 ? grams / factor : -1;
    return FormatNumberText(amount, -1, false) + " " + measure.GetAbbreviatedName();
}

std::string FormatGramsInDefaultMeasure(double grams)
{
    return FormatAmountInMeasure(grams, GetDefaultWeightMeasure());
}

// ---- Recipe summaries --------------------------------------------------------

CAmountDisplayFormat GetSettingsAmountDisplayFormat(bool trim)
{
    CAmountDisplayFormat format;
    const IPreferences* preferences = Preferences();
    format.decimals = SettingDecimals();
    format.trim = trim;
    format.weightMeasure = GetDefaultWeightMeasure();
    format.weightMeasureGroup1 = format.weightMeasure.IsMeasureGroup1();
    format.standardOfMeasure = preferences != nullptr ? preferences->GetStandardOfMeasure() : 0;
    format.decimalSeparator = GetDecimalSeparator();
    return format;
}

std::string FormatDisplayAmount(double value, const CAmountDisplayFormat& format)
{
    if (!(value >= 0)) {
        return {};
    }
    const int decimals = format.decimals >= 0 && format.decimals <= 6 ? format.decimals : 0;
    std::string text;
    FormatNumber(text, value, decimals, "");
    // Amounts are written with "."; the user's separator is trimmed as well.
    return format.trim ? TrimTrailingDecimalZerosText(text) : text;
}

std::string FormatWeightInMeasure(double grams, const CMeasureInfo& measure,
                                  const CAmountDisplayFormat& format)
{
    const double factor = measure.GetConversionFactor();
    const double amount = grams >= 0 && factor > 0 ? grams / factor : -1;
    return FormatDisplayAmount(amount, format) + " " + measure.GetAbbreviatedName();
}

std::string GetServingsText(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format)
{
    return FormatDisplayAmount(recipe.servings, format);
}

std::string GetPerServingText(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format)
{
    if (!(recipe.weight >= 0 && recipe.servings > 0)) {
        return {};
    }
    CMeasureInfo measure = GetApplicationServices().GetMeasureInfo(kMeasureOunces);
    if (format.weightMeasureGroup1) {
        const int key = format.weightMeasure.GetKey();
        measure = key == 16 || key == 17 ? format.weightMeasure
                                         : GetApplicationServices().GetMeasureInfo(kMeasureGrams);
    }
    return FormatWeightInMeasure(recipe.weight / recipe.servings, measure, format);
}

std::string GetRecipeServingsLine(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format)
{
    const std::string servings = GetServingsText(recipe, format);
    if (servings.empty()) {
        return {};
    }
    std::string line = "Number of Servings: " + servings + " ";
    if (const std::string perServing = GetPerServingText(recipe, format); !perServing.empty()) {
        line += " (" + perServing + " per serving)";
    }
    return line;
}

std::string GetRecipeWeightLine(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format)
{
    // A weight that cannot be shown in the measure gives no line (rather than a
    // lone measure name).
    if (!(recipe.plainWeight >= 0 && format.weightMeasure.GetConversionFactor() > 0)) {
        return {};
    }
    std::string line =
        "Weight: " + FormatWeightInMeasure(recipe.plainWeight, format.weightMeasure, format) + " ";
    if (recipe.weight >= 0 && recipe.weight != recipe.plainWeight) {
        line += " (Yield: " + FormatWeightInMeasure(recipe.weight, format.weightMeasure, format) + ")";
    }
    return line;
}

std::string GetRecipeServingsText(const CRecipeSummaryValues& recipe)
{
    return GetRecipeServingsLine(recipe, GetSettingsAmountDisplayFormat(true));
}

std::string GetRecipeWeightText(const CRecipeSummaryValues& recipe)
{
    return GetRecipeWeightLine(recipe, GetSettingsAmountDisplayFormat(false));
}

std::string GetRecipeCostText(const CRecipeSummaryValues& recipe)
{
    const std::string total = FormatNumberText(recipe.cost, -1, false);
    if (total.empty()) {
        return {};
    }
    std::string text = "Cost: " + total;
    if (const std::string perServing = FormatNumberText(recipe.costPerServing, -1, false);
        !perServing.empty()) {
        text += " (" + perServing + " per serving)";
    }
    return text;
}

std::string GetServingsCountText(const CRecipeSummaryValues& recipe)
{
    return FormatNumberText(recipe.servings, -1, false);
}

std::string GetWeightPerServingText(const CRecipeSummaryValues& recipe)
{
    if (!(recipe.weight >= 0 && recipe.servings > 0)) {
        return {};
    }
    const int key = GetDefaultWeightMeasure().IsMeasureGroup1() ? kMeasureGrams : kMeasureOunces;
    return FormatAmountInMeasure(recipe.weight / recipe.servings,
                                 GetApplicationServices().GetMeasureInfo(key));
}

bool GetServingSizeText(const CServingSizeValues& serving, std::string& text, bool abbreviate)
{
    if (serving.hasServingMeasure) {
        text = "1 Serving =  " + serving.quantityText + " " +
               (abbreviate ? serving.measureAbbreviation : serving.measureName);
        return true;
    }
    if (serving.hasOneServingMeasure) {
        if (serving.servingGrams < 0) {
            return false;
        }
        text = "1 Serving =  " + FormatNumberText(serving.servingGrams, kPrecisionShort, false) + " " +
               (abbreviate ? "g" : "grams");
        return true;
    }
    return false;
}

std::string GetYieldLossText(bool hasYieldAdjustments, const CYieldLossValue& moisture,
                             const CYieldLossValue& fat, const CYieldLossValue& processing)
{
    if (!hasYieldAdjustments) {
        return {};
    }
    std::string text;
    if (moisture.applies) {
        text += std::string("Moisture ") + (moisture.target ? "Target: " : "Loss: ") +
                YieldValueText(moisture) + "\n";
    }
    if (fat.applies) {
        text += std::string("Fat ") + (fat.target ? "Target: " : "Loss: ") + YieldValueText(fat) + "\n";
    }
    if (processing.applies) {
        text += "Processing Loss " + YieldValueText(processing);
    }
    return text;
}

// ---- Other texts -------------------------------------------------------------

std::string GetGroupNamesText(const CLongVector& groupKeys)
{
    std::string text;
    for (int i = 0; i < groupKeys.GetCount(); ++i) {
        std::string name;
        if (!GetApplicationServices().FindGroupName(groupKeys.GetAt(i), name)) {
            break;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
    }
    return text;
}

std::string WrapText(std::string text, int width)
{
    if (width < 1) {
        return text;
    }
    // Widths count characters, not bytes.
    const std::wstring wide = win::Utf8ToWide(text);
    const std::size_t limit = static_cast<std::size_t>(width);
    std::wstring out;
    std::size_t position = 0;
    while (position < wide.size()) {
        const std::size_t remaining = wide.size() - position;
        if (remaining < limit) {
            out += wide.substr(position);
            break;
        }
        std::wstring line = wide.substr(position, limit);
        if (line.back() != L' ') {
            const std::size_t blank = line.rfind(L' ');
            if (blank != std::wstring::npos) {
                line.erase(blank + 1);
            }
            // Without a blank the word is cut at the width.
        }
        position += line.size();
        out += line;
        if (position < wide.size()) {
            out += L'\n';
        }
    }
    return win::WideToUtf8(out);
}

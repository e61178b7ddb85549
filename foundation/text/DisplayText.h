#pragma once
// The texts in which the user interface shows numbers, percents, nutrient
// values, measures, recipe summaries, yield losses, group lists and access
// levels, governed by the user's settings (read on every call through the
// application services); file-dialog filters and default extensions; the field
// delimiters and text qualifiers of text exports; the default report-section
// lists; a word wrapper.
//
// The recipe summaries work on the values asked of the recipe (servings,
// weights, costs, yield adjustments), so that the food model, which sits above
// this layer, hands them in.

#include "foundation/types/LongVector.h"
#include "foundation/types/MeasureInfo.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

// ---- File dialogs and text exports ------------------------------------------

// File-type bits of GetFileFilter and GetDefaultFileExtension.
constexpr int kFileTypeAll = 1;
constexpr int kFileTypeXml = 2;
constexpr int kFileTypeData = 4; // the program's own data files, *.qvx
constexpr int kFileTypeText = 8;
constexpr int kFileTypeHtm = 16;
constexpr int kFileTypeHtml = 32;
constexpr int kFileTypeBitmap = 64;
constexpr int kFileTypeJpeg = 128;
constexpr int kFileTypeGif = 256;
constexpr int kFileTypeTiff = 512;
constexpr int kFileTypePng = 1024;
constexpr int kFileTypePdf = 2048;

// The file-dialog filter of the set bits as "Description|patterns|" pieces (in
// the fixed order data, HTML, XML, text, bitmap, JPEG, GIF, TIFF, PNG, PDF, all
// files); with closing 1 a non-empty filter gets a final "|".
std::string GetFileFilter(int typeBits, int closing);
// The extension (without ".") a file dialog adds; empty when the bits name none.
std::string GetDefaultFileExtension(int typeBits);
// A filter of "Description|patterns|...|" pieces in the form of Qt's file
// dialogs: "Description (pattern pattern);;...". A description's own
// parenthesised pattern list is replaced by the pattern piece.
std::string ConvertFileFilterForQt(const std::string& filter);

// The export defaults: delimiter code 0 (tab) and qualifier code 6 (").
constexpr int kDefaultExportDelimiter = 0;
constexpr int kDefaultExportTextQualifier = 6;
// 1 ",", 2 "~", 3 "*", 4 "$", 5 "#", 6 and 7 "'", 8 "|", anything else tab.
char GetExportDelimiter(int code);
// 0 "|", 1 "~", 2 "*", 3 "$", 4 "#", 5 "'", 7 none (NUL), anything else '"'.
char GetExportTextQualifier(int code);

// ---- Report sections, languages, access levels -------------------------------

// Document kinds of the report-section lists.
constexpr int kReportKindIngredient = 1;
constexpr int kReportKindRecipe = 2;
constexpr int kReportKindPerson = 3;

// The default report sections of a document kind, with or without the extended
// ones; empty for another kind.
CLongVector GetDefaultReportSections(int kind, bool extended);
// An empty list becomes the default sections of the kind (without extended
// ones); otherwise only the list's keys that are default sections of the kind
// (extended ones included) are kept, in the list's order.
void FilterReportSections(CLongVector& sections, int kind);
// Keeps the list's default sections (extended included), then appends the
// default sections not yet present, in default order.
void CompleteReportSections(CLongVector& sections, int kind);
// For each key of the list that the reference list holds: adds it to the target
// and, when marks are given, marks the key's position in the reference list
// (marks grows to the reference list's size). Answers the list's count.
int AddSharedKeys(const CLongVector& list, const CLongVector& reference, CLongVector& target,
                  std::vector<bool>* marks = nullptr);

// Languages: 1 English, 2 French, 3 Spanish.
std::string GetLanguageName(int language);
// Keys of the language-dependent texts of the report data transfer; 10090 for
// an unknown language.
int GetLanguageTextKeyA(int language);
int GetLanguageTextKeyB(int language);
int GetLanguageTextKeyC(int language);

// 0 "access blocked", 1 "read-only access", 2 "full access", else "Error".
std::string GetAccessLevelText(int level);

// ---- Numbers -----------------------------------------------------------------

// Empty for a negative value; else FormatNumber with the decimals or precision
// code (-1: the NumberOfDecimals setting); with trim, trailing zeros and then a
// trailing decimal separator are removed.
std::string FormatNumberText(double value, int decimals, bool trim);
// The NoDataString setting ("--" when no settings are installed).
std::string GetNoDataText();
// GetNoDataText for a negative value, else FormatNumberText.
std::string FormatNutrientValueText(double value, int decimals, bool trim);
// part / whole × 100 (missing when whole is not above 0 or part is negative),
// as FormatNutrientValueText (missingAsNoData) or FormatNumberText, untrimmed;
// with percentSign a "%" is appended whatever the number's text.
std::string FormatPercentText(double part, double whole, int decimals, bool missingAsNoData,
                              bool percentSign);
// Keys of user-added records: 2,000,000 and above.
bool IsUserAddedKey(long key);
// (width × factor, factor × height), each truncated.
SIZE ScaleSize(double factor, int width, int height);

// ---- Measures ----------------------------------------------------------------

using CMeasureList = std::vector<CMeasureInfo>;

// The name of the measure of the key (empty for an unknown key).
std::string GetMeasureName(int measureKey);
std::string GetMeasureNameText(int measureKey);
// The key of the measure the text names: a numeric text is the key itself when
// the measure table holds it; otherwise the first measure whose name or
// abbreviation equals the text, ignoring case, and failing that the text
// without trailing "s" characters; 0 when none matches.
int FindMeasureKeyByText(std::string text);
// "quantity name = grams g", quantity and grams in their shortest text.
std::string GetMeasureText(double quantity, const std::string& measureName, double grams);

bool MeasureListContains(const CMeasureList& list, const CMeasureInfo& measure);
void AddMeasureToList(CMeasureList& list, const CMeasureInfo& measure);
// Appends every measure of the table (in table order) of the type; type 0: all.
void AddMeasuresOfType(int type, CMeasureList& list);
// The measures a food can be given in: all weight measures; for each of the
// food's own measures (none when foodMeasures is null), all volume measures for
// a volume measure, nothing more for a weight measure, the measure itself for
// any other; then sorted by key, keeping the order of equal keys.
void GetMeasuresForFood(const CMeasureList* foodMeasures, CMeasureList& list);

// The measure record of the default weight-measure setting.
CMeasureInfo GetDefaultWeightMeasure();
// Grams in the default weight measure; -1 for a negative amount.
double GramsToDefaultMeasure(double grams);
// The grams in the measure (setting decimals, untrimmed; empty for a negative
// amount), a blank and the measure's abbreviation.
std::string FormatAmountInMeasure(double grams, const CMeasureInfo& measure);
std::string FormatGramsInDefaultMeasure(double grams);

// ---- Recipe summaries --------------------------------------------------------

// How amounts of the recipe summaries are shown (the user's display settings).
struct CAmountDisplayFormat
{
    int decimals = 2; // 0 to 6; other values count as 0
    bool trim = true; // remove trailing zeros and then the separator
    bool weightMeasureGroup1 = false;
    int standardOfMeasure = 0;
    char decimalSeparator = '.';
    CMeasureInfo weightMeasure;
};

// The display format of the user's settings: decimals, the default weight
// measure and its group, StandardOfMeasure, the decimal separator.
CAmountDisplayFormat GetSettingsAmountDisplayFormat(bool trim);

// What the summaries ask of a recipe; -1 where the recipe has no answer.
struct CRecipeSummaryValues
{
    double servings = -1;       // number of servings (1 whole recipe, flags 6)
    double weight = -1;         // grams of the whole recipe, flags 6 (yield applied)
    double plainWeight = -1;    // grams of the whole recipe, flags 1
    double cost = -1;           // the recipe's cost
    double costPerServing = -1; // its cost per serving
};

// Empty for a negative value; else the value with the format's decimals,
// trimmed at the format's separator when asked.
std::string FormatDisplayAmount(double value, const CAmountDisplayFormat& format);
// The grams in the measure with FormatDisplayAmount, a blank and the measure's
// abbreviation.
std::string FormatWeightInMeasure(double grams, const CMeasureInfo& measure,
                                  const CAmountDisplayFormat& format);
std::string GetServingsText(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format);
// The weight of one serving in measure 8 (format's group-1 flag set; 16 or 17
// when that is the format's weight measure) or 6; empty without servings.
std::string GetPerServingText(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format);
// "Number of Servings: s " and " (p per serving)"; empty without servings.
std::string GetRecipeServingsLine(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format);
// "Weight: w " and " (Yield: y)" when the yield weight differs; empty without
// a weight.
std::string GetRecipeWeightLine(const CRecipeSummaryValues& recipe, const CAmountDisplayFormat& format);
// The two lines with the settings' format (servings trimmed, weight untrimmed).
std::string GetRecipeServingsText(const CRecipeSummaryValues& recipe);
std::string GetRecipeWeightText(const CRecipeSummaryValues& recipe);
// "Cost: total" and " (per per serving)"; empty without a cost.
std::string GetRecipeCostText(const CRecipeSummaryValues& recipe);
std::string GetServingsCountText(const CRecipeSummaryValues& recipe);
// Weight / servings in measure 8 (default weight measure in group 1) or 6;
// empty without weight or servings.
std::string GetWeightPerServingText(const CRecipeSummaryValues& recipe);

// A food's serving for the serving-size text.
struct CServingSizeValues
{
    bool hasServingMeasure = false; // the current yield carries a serving measure
    std::string quantityText;       // its quantity as typed
    std::string measureName;
    std::string measureAbbreviation;
    bool hasOneServingMeasure = false; // the yield has measure 31 (one serving)
    double servingGrams = -1;          // grams of one serving (measure 31, flags 6)
};
// "1 Serving =  quantity measure" or "1 Serving =  grams g|grams"; false when
// the food has neither serving measure nor a serving weight.
bool GetServingSizeText(const CServingSizeValues& serving, std::string& text, bool abbreviate);

// One yield adjustment of a food as the yield-loss text shows it.
struct CYieldLossValue
{
    bool applies = false; // active and applying to the food
    bool target = false;  // a target rather than a loss
    double value = -1;
    int measureKey = 0; // above 0 a measure, -2 percent
};
// Empty unless the food has yield adjustments; else the moisture and fat lines
// (each ending with a line feed) and the processing loss.
std::string GetYieldLossText(bool hasYieldAdjustments, const CYieldLossValue& moisture,
                             const CYieldLossValue& fat, const CYieldLossValue& processing);

// ---- Other texts -------------------------------------------------------------

// The names of the base-food groups of the keys joined by ", "; stops at the
// first key the group tree lacks.
std::string GetGroupNamesText(const CLongVector& groupKeys);
// Lines of at most width characters, broken behind the last blank of each
// (which stays on the line) and joined by line feeds; a piece without a blank
// is cut at the width. A width below 1 gives the text unchanged.
std::string WrapText(std::string text, int width);

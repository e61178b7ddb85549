// The user settings in UPreferences: one row per setting, read with its
// default and written back at exit. The plain settings are one table below;
// the ones with rules of their own follow it.

#include "settings/Preferences.h"

#include "foundation/persist/Frame.h"
#include "foundation/persist/Owners.h"
#include "foundation/persist/PreferenceRows.h"
#include "foundation/persist/SecurityGroups.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Connection.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QString>

#include <cstdio>
#include <variant>

namespace {

using Member = std::variant<int CPreferences::*, std::uint32_t CPreferences::*, double CPreferences::*,
                            std::string CPreferences::*, CLongVector CPreferences::*>;

// One row of the plain settings table: the stored key, the CPreferences member it fills and the
// default as text. ResetUserSettings, LoadUserSettings and GetUserSettingTexts each walk the table
// and pick the conversion from the member's type, so a setting with no rule of its own needs one
// table line and no further code.
struct PlainSetting
{
    // Names the stored row. Changing it makes the program look for another row, and what a user
    // saved under the old key is no longer read. Two table lines must not share a key, because
    // GetUserSettingTexts collects the rows in a map and the later one would replace the earlier.
    const char* key;
    // Points to the member inside whichever CPreferences object is being worked on, so one static
    // table serves each instance. The alternative held by the variant decides how the text is
    // parsed and written.
    Member member;
    // Has to be in the form that the conversion for the member's type reads back, since a reset
    // parses it exactly as a load parses a stored row.
    std::string defaultText; // the stored text form of the default
    bool written = true;     // false: read but never written
};

// The cast selects the 32-bit signed form of PreferenceText. The rules further down use this
// helper too, for their defaults and for the rows they write.
std::string Int(int value)
{
    return CPersist::PreferenceText(static_cast<std::int32_t>(value));
}
// Gives a floating-point default in the same text form that GetUserSettingTexts writes for double
// members.
std::string Real(double value)
{
    return CPersist::PreferenceText(value);
}
// Packs the three components with MakeColor first, so the stored default is one number and not
// three.
std::string Color(int r, int g, int b)
{
    return CPersist::PreferenceText(MakeColor(r, g, b));
}

using P = CPreferences;

// Returns the table shared by reset, load and save. A new setting goes here if its text converts
// directly to the member; one that needs checking, a default from the database or a link to
// another setting is handled by hand in those three methods.
const std::vector<PlainSetting>& PlainSettings()
{
    // Built once, on the first call, and constant afterwards, so callers can keep references into
    // it. Defaults that depend on the program folder or the country are not here, because they are
    // worked out at each reset or load. The lines ending in false take a value from the database
    // when a row exists, but the exit save does not create or change such rows.
    static const std::vector<PlainSetting> settings = {
        // Application and window.
        {"ShowAuditTrail", &P::ShowAuditTrail, Int(0)},
        {"ShowNotes", &P::ShowNotes, Int(1)},
        {"ShowCost", &P::ShowCost, Int(0)},
        {"ShowPersonDays", &P::ShowPersonDays, Int(1)},
        {"ShowPersonMeals", &P::ShowPersonMeals, Int(1)},
        {"ShowFunctionKeysLegend", &P::ShowFunctionKeysLegend, Int(0)},
        // Report printing.
        {"PrintOrExportEmptySections", &P::PrintOrExportEmptySections, Int(0)},
        {"PrintLeftMargin", &P::PrintLeftMargin, Real(0.5)},
        {"PrintRightMargin", &P::PrintRightMargin, Real(0.25)},
        {"PrintTopMargin", &P::PrintTopMargin, Real(0.75)},
        {"PrintBottomMargin", &P::PrintBottomMargin, Real(0.75)},
        {"PrintDate", &P::PrintDate, Int(0)},
        {"PrintPageNumbers", &P::PrintPageNumbers, Int(1)},
        {"PrintTitle", &P::PrintTitle, Int(1)},
        {"PrintSpreadsheetColumnCount", &P::PrintSpreadsheetColumnCount, Int(6)},
        {"PrintFoodlistColumnCount", &P::PrintFoodlistColumnCount, Int(6)},
        {"LabelRule", &P::LabelRule, Int(1)},
        {"HeaderText", &P::HeaderText, ""},
        {"FooterText", &P::FooterText, ""},
        {"BitmapFilepath", &P::BitmapFilepath, ""},
        {"BitmapPosCode", &P::BitmapPosCode, Int(0)},
        {"OverrideHeaderBitmapSize", &P::OverrideHeaderBitmapSize, Int(0)},
        {"OverrideHeaderBitmapInchWidth", &P::OverrideHeaderBitmapInchWidth, Real(1.0)},
        {"OverrideHeaderBitmapInchHeight", &P::OverrideHeaderBitmapInchHeight, Real(1.0)},
        {"HeaderTextPos", &P::HeaderTextPos, Int(1)},
        {"FooterTextPos", &P::FooterTextPos, Int(1)},
        {"PageNumbersPos", &P::PageNumbersPos, "Bottom Right"},
        {"DatePos", &P::DatePos, "Bottom Left"},
        {"ZoomedState", &P::ZoomedState, Int(0)},
        // Additional reports.
        {"AdditionalRptsHdrShowBitmap", &P::AdditionalRptsHdrShowBitmap, Int(1)},
        {"AdditionalRptsHdrBitmapInchTop", &P::AdditionalRptsHdrBitmapInchTop, Real(0.0)},
        {"AdditionalRptsHdrBitmapInchLeft", &P::AdditionalRptsHdrBitmapInchLeft, Real(0.0)},
        {"AdditionalRptsOverrideHeaderBitmapSize", &P::AdditionalRptsOverrideHeaderBitmapSize, Int(0)},
        {"AdditionalRptsOverrideHeaderBitmapInchWidth", &P::AdditionalRptsOverrideHeaderBitmapInchWidth,
         Real(1.0)},
        {"AdditionalRptsOverrideHeaderBitmapInchHeight", &P::AdditionalRptsOverrideHeaderBitmapInchHeight,
         Real(1.0)},
        {"AdditionalRptsHdrShowText", &P::AdditionalRptsHdrShowText, Int(0)},
        {"AdditionalRptsHdrText", &P::AdditionalRptsHdrText, ""},
        {"AdditionalRptsHdrTextInchTop", &P::AdditionalRptsHdrTextInchTop, Real(0.0)},
        {"AdditionalRptsHdrTextInchLeft", &P::AdditionalRptsHdrTextInchLeft, Real(2.0)},
        {"AdditionalRptsHdrTextInchHeight", &P::AdditionalRptsHdrTextInchHeight, Real(1.0)},
        {"AdditionalRptsHdrTextInchWidth", &P::AdditionalRptsHdrTextInchWidth, Real(3.0)},
        {"AdditionalRptsFooterShowDate", &P::AdditionalRptsFooterShowDate, Int(1)},
        {"AdditionalRptsFooterShowTime", &P::AdditionalRptsFooterShowTime, Int(1)},
        {"AdditionalRptsFooterShowPageNum", &P::AdditionalRptsFooterShowPageNum, Int(1)},
        // Analysis display.
        {"ShowPercentRDICol", &P::ShowPercentRDICol, Int(0)},
        {"ShowAnalysisOverrideCol", &P::ShowAnalysisOverrideCol, Int(1)},
        {"PercentOverrideTolerance", &P::PercentOverrideTolerance, Real(0.05)},
        {"NoDataString", &P::NoDataString, "--"},
        {"ShowAllNutrients", &P::ShowAllNutrients, Int(0)},
        {"HACCPHeadingLevel", &P::HACCPHeadingLevel, Int(1)},
        {"ShowDietAdequacy", &P::ShowDietAdequacy, Int(0)},
        {"ShowValueCol", &P::ShowValueCol, Int(1)},
        {"ShowRcmdCol", &P::ShowRcmdCol, Int(1)},
        {"ShowPercentRcmdCol", &P::ShowPercentRcmdCol, Int(1)},
        // Statements.
        {"IncludeIngredientStmtRecipeItems", &P::IncludeIngredientStmtRecipeItems, Int(1)},
        {"IncludeIngredientStmtIngredientsByWgt", &P::IncludeIngredientStmtIngredientsByWgt, Int(1)},
        {"IncludeIngredientStmtIngredientStmt", &P::IncludeIngredientStmtIngredientStmt, Int(1)},
        {"IngredientStmtExportMethod", &P::IngredientStmtExportMethod, Int(0)},
        {"IngredientStmtForceUpperCase", &P::IngredientStmtForceUpperCase, Int(0)},
        {"IngredientStmtLessThan2Pct", &P::IngredientStmtLessThan2Pct, Int(0)},
        {"AllergenStmtForceUpperCase", &P::AllergenStmtForceUpperCase, Int(0)},
        {"AdditionalAllergenStmtForceUpperCase", &P::AdditionalAllergenStmtForceUpperCase, Int(0)},
        {"IncludeAllergenStmtRecipeItems", &P::IncludeAllergenStmtRecipeItems, Int(1)},
        {"IncludeAllergenStmtAllergenStmt", &P::IncludeAllergenStmtAllergenStmt, Int(1)},
        // Search, groups and data checks.
        {"DefaultNewIngredientGroups", &P::DefaultNewIngredientGroups, ""},
        {"DefaultNewRecipeGroups", &P::DefaultNewRecipeGroups, ""},
        {"DefaultNewPersonGroups", &P::DefaultNewPersonGroups, ""},
        {"SearchLimit", &P::SearchLimit, Int(400)},
        {"CheckDataTolerence", &P::CheckDataTolerence, Int(5)},
        {"MissingDataIsZeroFat", &P::MissingDataIsZeroFat, Int(1)},
        {"MissingDataIsZeroCalories", &P::MissingDataIsZeroCalories, Int(1)},
        {"MissingDataIsZeroWeight", &P::MissingDataIsZeroWeight, Int(1)},
        {"CheckRecipeData", &P::CheckRecipeData, Int(0)},
        {"PriorityCeiling", &P::PriorityCeiling, Int(20)},
        {"FrequencyFloor", &P::FrequencyFloor, Int(1)},
        {"FrequencyLimit", &P::FrequencyLimit, Int(8)},
        {"PerformFrequencySearch", &P::PerformFrequencySearch, Int(1)},
        // Labels.
        {"HorizontalExportResolution", &P::HorizontalExportResolution, Int(600)},
        {"VerticalExportResolution", &P::VerticalExportResolution, Int(600)},
        {"LabelZoomSetting", &P::LabelZoomSetting, Real(1.0)},
        {"LabelFootnotePosition", &P::LabelFootnotePosition, Int(1)},
        {"LabelLogicalWidth", &P::LabelLogicalWidth, Real(2.0)},
        {"LabelProgramCalculatesSize", &P::LabelProgramCalculatesSize, Int(1)},
        {"WrapTextPecent", &P::WrapTextPecent, Real(1.0)},
        {"MainColumnPercent", &P::MainColumnPercent, Real(1.0)},
        {"NutritionFactsPercent", &P::NutritionFactsPercent, Real(1.0)},
        {"NutritionFactsFontSize", &P::NutritionFactsFontSize, Int(18)},
        {"DefaultSpacingWidthStartRange", &P::DefaultSpacingWidthStartRange, Real(-1.0), false},
        {"DefaultSpacingWidthEndRange", &P::DefaultSpacingWidthEndRange, Real(-1.0), false},
        {"SpacingWidthTickSize", &P::SpacingWidthTickSize, Real(0.125), false},
        {"WrapTextPercentStartRange", &P::WrapTextPercentStartRange, Int(10), false},
        {"WrapTextPercentEndRange", &P::WrapTextPercentEndRange, Int(100), false},
        {"NutrFactsAreaPercentOfTotalWidthStartRange", &P::NutrFactsAreaPercentOfTotalWidthStartRange,
         Int(10), false},
        {"NutrFactsAreaPercentOfTotalWidthEndRange", &P::NutrFactsAreaPercentOfTotalWidthEndRange, Int(100),
         false},
        {"MainColPercentOfNutrFactsAreaWidthStartRange", &P::MainColPercentOfNutrFactsAreaWidthStartRange,
         Int(10), false},
        {"MainColPercentOfNutrFactsAreaWidthEndRange", &P::MainColPercentOfNutrFactsAreaWidthEndRange,
         Int(100), false},
        {"InsetFromLabelObjectFrame", &P::InsetFromLabelObjectFrame, Int(20)},
        {"SecondaryFootnoteOverride", &P::SecondaryFootnoteOverride, ""},
        {"ShowUserCodeChecked", &P::ShowUserCodeChecked, Int(1)},
        {"ShowUlvoCodeChecked", &P::ShowUlvoCodeChecked, Int(1)},
        {"ShowUSDACodeChecked", &P::ShowUSDACodeChecked, Int(1)},
        {"ShowProductChecked", &P::ShowProductChecked, Int(1)},
        {"ShowSupplierChecked", &P::ShowSupplierChecked, Int(1)},
        // Colours.
        {"LastColor", &P::LastColor, Color(255, 255, 255)},
        {"HeaderColor", &P::HeaderColor, Color(0, 0, 0)},
        {"FooterColor", &P::FooterColor, Color(0, 0, 0)},
        {"TitleColor", &P::TitleColor, Color(0, 0, 0)},
        {"UserRecipeTextColor", &P::UserRecipeTextColor, Color(0, 0, 0)},
        {"UserRecipeBackgroundColor", &P::UserRecipeBackgroundColor, Color(190, 140, 190)},
        {"UlvoRecipeTextColor", &P::UlvoRecipeTextColor, Color(0, 0, 0)},
        {"UlvoRecipeBackgroundColor", &P::UlvoRecipeBackgroundColor, Color(220, 190, 220)},
        {"YieldAdjustmentTextColor", &P::YieldAdjustmentTextColor, Color(255, 0, 0)},
        {"YieldAdjustmentBackgroundColor", &P::YieldAdjustmentBackgroundColor, Color(255, 255, 255)},
        {"UserIngredientTextColor", &P::UserIngredientTextColor, Color(0, 0, 0)},
        {"UserIngredientBackgroundColor", &P::UserIngredientBackgroundColor, Color(140, 190, 140)},
        {"UlvoIngredientTextColor", &P::UlvoIngredientTextColor, Color(0, 0, 0)},
        {"UlvoIngredientBackgroundColor", &P::UlvoIngredientBackgroundColor, Color(190, 255, 190)},
        {"IntakeTextColor", &P::IntakeTextColor, Color(0, 0, 0)},
        {"IntakeBackgroundColor", &P::IntakeBackgroundColor, Color(190, 220, 255)},
        {"MealTextColor", &P::MealTextColor, Color(0, 0, 0)},
        {"MealBackgroundColor", &P::MealBackgroundColor, Color(139, 171, 224)},
        {"ActivityTextColor", &P::ActivityTextColor, Color(0, 0, 0)},
        {"ActivityBackgroundColor", &P::ActivityBackgroundColor, Color(139, 171, 224)},
        {"ExerciseDayTextColor", &P::ExerciseDayTextColor, Color(0, 0, 0)},
        {"ExerciseDayBackgroundColor", &P::ExerciseDayBackgroundColor, Color(190, 220, 255)},
        {"ProteinColor", &P::ProteinColor, Color(136, 199, 232)},
        {"CarbohydratesColor", &P::CarbohydratesColor, Color(71, 167, 218)},
        {"FatTotalColor", &P::FatTotalColor, Color(35, 128, 177)},
        {"AlcoholColor", &P::AlcoholColor, Color(23, 84, 117)},
        {"SatFatColor", &P::SatFatColor, Color(249, 6, 24)},
        {"MonoFatColor", &P::MonoFatColor, Color(255, 128, 0)},
        {"PolyFatColor", &P::PolyFatColor, Color(247, 203, 72)},
        {"TransFattyAcidsColor", &P::TransFattyAcidsColor, Color(179, 4, 17)},
        {"OtherColor", &P::OtherColor, Color(126, 3, 13)},
        {"MultiColCategoryHeadingTextColor", &P::MultiColCategoryHeadingTextColor, Color(0, 0, 0)},
        {"MultiColCategoryHeadingBkgrndColor", &P::MultiColCategoryHeadingBkgrndColor, Color(190, 220, 255)},
        {"MultiColNutrientTextColor", &P::MultiColNutrientTextColor, Color(0, 0, 0)},
        {"MultiColNutrientBkgrndColor", &P::MultiColNutrientBkgrndColor, Color(255, 255, 255)},
        {"MultiColPerSvgTextColor", &P::MultiColPerSvgTextColor, Color(0, 0, 0)},
        {"MultiColPerSvgBkgrndColor", &P::MultiColPerSvgBkgrndColor, Color(222, 235, 254)},
        {"MultiColPer100gTextColor", &P::MultiColPer100gTextColor, Color(0, 0, 0)},
        {"MultiColPer100gBkgrndColor", &P::MultiColPer100gBkgrndColor, Color(180, 209, 252)},
        {"MultiColRecommdValuesTextColor", &P::MultiColRecommdValuesTextColor, Color(0, 0, 0)},
        {"MultiColRecommdValuesBkgrndColor", &P::MultiColRecommdValuesBkgrndColor, Color(135, 183, 255)},
        {"MultiColRecommdPercentTextColor", &P::MultiColRecommdPercentTextColor, Color(0, 0, 0)},
        {"MultiColRecommdPercentBkgrndColor", &P::MultiColRecommdPercentBkgrndColor, Color(87, 154, 255)},
        // Import, report layout, languages shown.
        {"XMLImportOverwrite", &P::XMLImportOverwrite, Int(0)},
        {"XMLImportAllItems", &P::XMLImportAllItems, Int(0)},
        {"WordWrapText", &P::WordWrapText, Int(1)},
        {"VerticalLines", &P::VerticalLines, Int(0)},
        {"HorizontalLines", &P::HorizontalLines, Int(0)},
        {"PrintScale", &P::PrintScale, Int(3)},
        {"PrintDirection", &P::PrintDirection, Int(0)},
        {"ShowFrench", &P::ShowFrench, Int(1)},
        {"ShowSpanish", &P::ShowSpanish, Int(1)},
        {"ShowAdvancedLabel", &P::ShowAdvancedLabel, Int(0)},
        {"ExportReportFlags", &P::ExportReportFlags, CPersist::PreferenceText(std::uint32_t{1})},
        {"RoundWhenResizing", &P::RoundWhenResizing, Int(1)},
        {"DisableColor", &P::DisableColor, Int(0)},
        {"ShowPerServingCol", &P::ShowPerServingCol, Int(1)},
        {"ShowPer100gCol", &P::ShowPer100gCol, Int(1)},
        {"ShowRecommendationCol", &P::ShowRecommendationCol, Int(0)},
        {"ShowPercentRecommendationCol", &P::ShowPercentRecommendationCol, Int(0)},
        {"ShowLabelNutrientsOnly", &P::ShowLabelNutrientsOnly, Int(1)},
        {"ShowTotalRow", &P::ShowTotalRow, Int(0)},
        {"ShowPercentRecommendationRow", &P::ShowPercentRecommendationRow, Int(0)},
        {"SortIntakesAscending", &P::SortIntakesAscending, Int(1)},
        {"CalcProteinByWeight", &P::CalcProteinByWeight, Int(1)},
        {"ReportColCount", &P::ReportColCount, Int(2)},
        {"StandardOfMeasure", &P::StandardOfMeasure, Int(0)},
        {"ShowNutrientCategories", &P::ShowNutrientCategories, Int(1)},
        {"NutrientsToViewSortOrder", &P::NutrientsToViewSortOrder, Int(1)},
        {"AdjustSpreadsheetNumericColsToUniformWidth", &P::AdjustSpreadsheetNumericColsToUniformWidth,
         Int(0)},
        {"AdjustFoodlistNumericColsToUniformWidth", &P::AdjustFoodlistNumericColsToUniformWidth, Int(1)},
        {"FlagMissingValues", &P::FlagMissingValues, Int(0)},
        {"ToolBarIsVisible", &P::ToolBarIsVisible, Int(1)},
        {"DocumentBarIsVisible", &P::DocumentBarIsVisible, Int(1)},
        {"StatusBarIsVisible", &P::StatusBarIsVisible, Int(1)},
        {"IconBarIsVisible", &P::IconBarIsVisible, Int(1)},
        {"IconBarIsMinimized", &P::IconBarIsMinimized, Int(0)},
        {"IconBarPosIsLeft", &P::IconBarPosIsLeft, Int(1)},
        {"DisplayMeasure", &P::DisplayMeasure, Int(8)},
        {"NumberOfDecimals", &P::NumberOfDecimals, Int(2)},
        {"NutrientDecimals", &P::NutrientDecimals, Int(2)},
        {"ShowRecipeReportsOriginalListString", &P::ShowRecipeReportsOriginalListString, ""},
        {"ShowRecipeReportsPlusListString", &P::ShowRecipeReportsPlusListString, ""},
        {"ShowPersonReportsOriginalListString", &P::ShowPersonReportsOriginalListString, ""},
        {"ShowPersonReportsPlusListString", &P::ShowPersonReportsPlusListString, ""},
        {"ShowLabelReportsListString", &P::ShowLabelReportsListString, ""},
        {"DateFormat", &P::DateFormat, "%m/%d/%Y"},
        {"FatFormulatorMeatOrDairy", &P::FatFormulatorMeatOrDairy, Int(0)},
        {"DefaultUPCABarcodeDataString", &P::DefaultUPCABarcodeDataString, ""},
        {"DefaultRecipeAllergenListString", &P::DefaultRecipeAllergenListString, ""},
        {"SkinResourcePath", &P::SkinResourcePath, ""},
        {"SkinIniFilePath", &P::SkinIniFilePath, ""},
        {"Theme", &P::Theme, Int(-1)},
        {"LunaTheme", &P::LunaTheme, Int(6)},
        {"ApplyMetrics", &P::ApplyMetrics, Int(1)},
        {"ApplyFrame", &P::ApplyFrame, Int(1)},
        {"ApplyColors", &P::ApplyColors, Int(1)},
        {"BitmaPath1", &P::BitmaPath1, ""},
        {"BitmaPath2", &P::BitmaPath2, ""},
        {"UseCommonName", &P::UseCommonName, Int(0)},
    };
    // Hands out a reference to the static table, so walking it copies none of the strings.
    return settings;
}

// The position is part of the stored format: entry i is the default for the row CustomColorKey(i)
// and for CustomColors[i]. Reordering the entries would change which default belongs to which row.
constexpr std::uint32_t kCustomColorDefaults[16] = {
    MakeColor(107, 158, 231), MakeColor(255, 130, 130), MakeColor(190, 220, 255), MakeColor(255, 255, 130),
    MakeColor(220, 190, 220), MakeColor(190, 140, 190), MakeColor(190, 255, 190), MakeColor(140, 190, 140),
    MakeColor(198, 12, 33),   MakeColor(0, 0, 198),     MakeColor(24, 162, 57),   MakeColor(255, 255, 0),
    MakeColor(255, 113, 0),   MakeColor(0, 0, 0),       MakeColor(255, 255, 255), MakeColor(107, 8, 156),
};

// Six integers separated by spaces, the form that ScanEnergyDistribution accepts. It replaces a
// stored text that does not parse, and on writing also one with a number outside 0 to 100.
const char* const kDefaultEnergyDistribution = "55 28 10 9 9 17";

// Each pair is the row's key followed by the heading used when the row is missing or empty. The
// order adults, toddlers, infants is relied on by index in ResetUserSettings and LoadUserSettings.
const char* const kSupplementHeadings[3][2] = {
    {"SupplementDualRecommendationsAdultsHeading",
     "% Daily Value for Adults and Children 4 or More Years of Age"},
    {"SupplementDualRecommendationsToddlersHeading", "% Daily Value for Children Under 4 Years of Age"},
    {"SupplementDualRecommendationsInfantsHeading", "% Daily Value for Infants up to 12 Months of Age"},
};

// Ties one kind of report to its block of section ids and to the two rows that hold the user's
// choice: which sections are selected, and in what order all of them stand.
struct SectionPair
{
    // Also the index into ReportSections and WorkingReportSections, so both must have an element
    // for it.
    int type;
    // Together with end, passed to BuildDefaultReportSectionTexts to produce the default order and
    // selection for this kind.
    int first;
    int end;
    // Row with the ids the user has switched on. It is read and written apart from the order, so
    // that a section switched off keeps its place.
    const char* selectedKey;
    const char* orderedKey;
};
// Types 3, 2 and 1 are person, recipe and ingredient, as the keys show. The id blocks do not
// overlap, so an id belongs to one kind.
const SectionPair kSectionPairs[] = {
    {3, 1, 22, "ReportSectionSelectedPerson", "ReportSectionOrderedPerson"},
    {2, 30, 57, "ReportSectionSelectedRecipe", "ReportSectionOrderedRecipe"},
    {1, 70, 80, "ReportSectionSelectedIngredient", "ReportSectionOrderedIngredient"},
};

// The reports that open automatically: three kinds of 11 reports each (this
// product's report list), each flag " T" or " F".
constexpr int kReportInfoKinds = 3;
// Reports in each kind. The product of the two constants, 33, is the number of flags, and a flag's
// index is kind * 11 + i. Changing either constant shifts the meaning of the texts already stored.
constexpr int kReportInfoCount = 11;

// Writes the flags in the one form that is kept in ReportInfoList. The caller must pass at least
// 33 flags, because the index is not checked. Each kind takes 22 characters of flags, 10 commas
// and a semicolon, so the text is 99 characters long.
std::string ReportInfoText(const std::vector<bool>& flags)
{
    std::string text;
    for (int kind = 0; kind < kReportInfoKinds; ++kind) {
        for (int i = 0; i < kReportInfoCount; ++i) {
            // The comma goes before each flag but the first of a kind, so no kind ends in a comma.
            if (i > 0)
                text += ',';
            // For example, kind 1 and report 2 give index 1 * 11 + 2 = 13, the third flag of the
            // second group.
            text += flags[static_cast<std::size_t>(kind * kReportInfoCount + i)] ? " T" : " F";
        }
        // Closes each kind, the last one included. NormalizedReportInfo copes with that because it
        // stops after 33 flags and does not look for another entry behind the final semicolon.
        text += ';';
    }
    return text;
}

// Sets the flags entry by entry; a malformed entry or an early end stops the
// parse, leaving the entries before it set.
std::string NormalizedReportInfo(const std::string& text)
{
    // All flags start off, so whatever the text does not supply is written out as " F". An empty
    // text therefore gives 33 times " F".
    std::vector<bool> flags(kReportInfoKinds * kReportInfoCount, false);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // Reached with an empty text, or when the text ends in a separator before all the flags
        // are filled.
        if (pos >= text.size())
            break;
        // Comma and semicolon both just end an entry. A flag's index is its place in the whole
        // text, so the semicolon does not move on to the next kind by itself.
        const std::size_t end = text.find_first_of(",;", pos);
        // The last entry may have no separator behind it; it then runs to the end of the text.
        std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // Drops the leading space that ReportInfoText puts before each flag. Spaces after the
        // letter are not dropped, so "T " counts as malformed. An entry of spaces alone becomes
        // empty and ends the parse as well.
        const std::size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first);
        if (part != "T" && part != "F")
            break;
        // Example: " T, F,x, T" sets flag 0, clears flag 1 and stops at "x", so the last T is not
        // used and the result has one " T" followed by 32 times " F".
        flags[i] = part == "T";
        // Without this test, end + 1 would wrap round to 0 and the loop would read the text again
        // from its start.
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    // Writing the flags anew means that any input, even a damaged one, yields a complete text in
    // the standard form.
    return ReportInfoText(flags);
}

// True when six integers could be read from the start of the text. Extra spaces between them are
// accepted and anything after the sixth is ignored. After a false result some of the values may
// not have been set, so callers must test the result before using them. The range of the numbers
// is not checked here.
bool ScanEnergyDistribution(const std::string& text, int (&values)[6])
{
    return std::sscanf(text.c_str(), "%d %d %d %d %d %d", &values[0], &values[1], &values[2], &values[3],
                       &values[4], &values[5]) == 6;
}

// The counterpart of ScanEnergyDistribution, with single spaces. Scanning and writing again brings
// a loosely spaced text into one form, which matters because IsEqual compares settings as texts.
std::string EnergyDistributionText(const int (&values)[6])
{
    // Six 32-bit numbers of at most 11 characters, five spaces and the closing zero need 72 bytes,
    // so the text is not cut.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d", values[0], values[1], values[2], values[3],
                  values[4], values[5]);
    return buffer;
}

// The key has a space before the number, as in "Documents 0"; CustomColorKey has none. Both
// spellings are part of the stored format.
std::string DocumentsKey(int index)
{
    return "Documents " + std::to_string(index);
}

// Gives "CustomColors0" to "CustomColors15" for the indexes used here. Load and save share this
// helper so that their keys cannot drift apart.
std::string CustomColorKey(int index)
{
    return "CustomColors" + std::to_string(index);
}

} // namespace

// Puts the user settings in this object to their defaults without touching the database.
// LoadUserSettings calls it first and relies on it wherever a failed or missing row leaves a
// member alone. The set of unread keys is not cleared here, so after a reset by itself a save
// still skips the rows that the last load could not read.
void CPreferences::ResetUserSettings()
{
    // The defaults go through the same text conversions as stored rows, so a reset and a load from
    // an empty database give the same values for these settings.
    for (const PlainSetting& setting : PlainSettings()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                // Tested at compile time for each member type; the final branch is left for
                // CLongVector. A new type in Member needs a branch here, in LoadUserSettings and,
                // if PreferenceText does not take it, in GetUserSettingTexts.
                if constexpr (std::is_same_v<T, int>)
                    this->*member = CPersist::PreferenceToInt(setting.defaultText);
                else if constexpr (std::is_same_v<T, std::uint32_t>)
                    this->*member = CPersist::PreferenceToUnsigned(setting.defaultText);
                else if constexpr (std::is_same_v<T, double>)
                    this->*member = CPersist::PreferenceToDouble(setting.defaultText);
                else if constexpr (std::is_same_v<T, std::string>)
                    this->*member = setting.defaultText;
                else
                    (this->*member).FromString(setting.defaultText);
            },
            setting.member);
    }
    // The same font and size as the text "arial,10" that LoadUserSettings uses for an empty row.
    // The two have to be changed together.
    CFontSetting arial{"arial", 10, 0, 0};
    ReportFont = FooterFont = HeaderFont = TitleFont = arial;
    // The label type, format and language values from here on repeat the defaults that
    // LoadUserSettings passes for the same rows, so they too have to be changed in both places.
    LabelType = 0;
    LabelFormat = 0;
    LabelPrimaryLanguage = 1;
    LabelSecondaryLanguage = 3;
    LabelPrimaryLanguageCanada = 1;
    LabelSecondaryLanguageCanada = 2;
    SupplementDualRecommendationsAdultsHeading = kSupplementHeadings[0][1];
    SupplementDualRecommendationsToddlersHeading = kSupplementHeadings[1][1];
    SupplementDualRecommendationsInfantsHeading = kSupplementHeadings[2][1];
    SourceOfCalories = kDefaultEnergyDistribution;
    CompareToProfileObjectKey.SetEmpty();
    // Yields the full text with all 33 flags off and not an empty string, so the member has the
    // same form after a reset as after a load.
    ReportInfoList = NormalizedReportInfo("");
    // Copies all 16 entries, so CustomColors must hold at least that many.
    std::copy(std::begin(kCustomColorDefaults), std::end(kCustomColorDefaults), CustomColors.begin());
    StoppedMessages.clear();
    Texts = {};
    ExcludeGroups.RemoveAll();
    SelectedAllergens.RemoveAll();
    for (const SectionPair& pair : kSectionPairs) {
        std::string ordered, selected;
        // Fills both texts from the kind's id block. The selection is passed twice in the next
        // call because here the default is the choice as well as the fallback.
        BuildDefaultReportSectionTexts(pair.type, pair.first, pair.end, ordered, selected);
        LoadReportInfoList(pair.type, ordered, selected, selected);
        // The working copy starts equal to the saved choice. LoadUserSettings builds it
        // differently, entry by entry.
        WorkingReportSections[static_cast<std::size_t>(pair.type)] =
            ReportSections[static_cast<std::size_t>(pair.type)];
    }
    // These two paths must be in place before LoadUserSettings reads their rows, since it passes
    // the members' current values as the defaults.
    ApplyComputedDefaults();
}

// Defaults that depend on where the program is and on GetNutrientFileName, and so are worked out
// at each reset and not kept in the static table.
void CPreferences::ApplyComputedDefaults()
{
    // The file name is appended directly, so GetProgramFolder has to end with a separator. The
    // same holds for the folder on the next line.
    AdditionalRptsHdrBmpFilepath = GetProgramFolder() + "ulvoheader.bmp";
    SelectedNutrientsToViewFileName = GetProgramFolder() + "NutrientFiles/" + GetNutrientFileName();
}

// Reads the rows of one owner into this object. It returns 1 when all of them could be read and 0
// otherwise; after a 0 the members are still filled, with defaults in place of what failed, and
// error holds the messages. Order matters: the reset comes first, then the choice of owner, then
// the plain table, whose LabelRule the language rule near the end may overwrite.
int CPreferences::LoadUserSettings(_ConnectionPtr connection, long ownerId, std::string& error)
{
    // Start from the defaults, so that nothing of an earlier load (or of a
    // restore) survives that the rows do not hold.
    ResetUserSettings();
    // Cleared only now, so that the set describes this load. SaveUserSettings consults it to avoid
    // replacing a stored value it has not seen with a default.
    m_unreadKeys.clear();
    // Without a connection the object keeps the defaults just set and no key is marked as unread.
    if (!connection) {
        error += "No database connection. CPreferences::LoadUserSettings ";
        return 0;
    }

    // With shared settings on, the reads below use the id that the lookup leaves in ownerId, not
    // the one passed in. The parameter is a copy, so the caller's own id does not change. A
    // message from the lookup is dropped and does not affect the result.
    if (UseGlobalSettings != 0) {
        std::string ignored;
        CPersist::GetOwnerIdByFullName(connection, GlobalSettingsOwnerName, ownerId, false, ignored);
        // Kept for SaveUserSettings, which compares it with the saving user's id to decide whether
        // that user may write.
        GlobalSettingsOwnerId = static_cast<int>(ownerId);
    }

    // Goes to false on any failed read but does not stop the load, so one bad row costs one
    // setting and not all those after it.
    bool allRead = true;
    // One row as text; a row that cannot be read gives the default and is
    // remembered so that the exit save leaves it alone.
    const auto readText = [&](const std::string& key, const std::string& defaultText) {
        // Filled by GetPreference. On failure it is not used, and the default is returned in its
        // place.
        std::string value;
        if (CPersist::GetPreference(connection, ownerId, key, value, error, defaultText) != 0) {
            m_unreadKeys.insert(key);
            allRead = false;
            // The flag lets a caller tell a failed read from a row that really holds the default.
            // Most callers need the text alone and take .second. Both returns must have the same
            // pair type for the lambda's result to be deduced.
            return std::make_pair(false, defaultText);
        }
        return std::make_pair(true, value);
    };

    // Runs after the owner has been settled, so it reads from the same owner as the rest.
    LoadProductUserSettings(connection, ownerId, error);

    for (const PlainSetting& setting : PlainSettings()) {
        // A failed read needs no branch of its own here, since text is then the default and is
        // converted like any other.
        const auto [ok, text] = readText(setting.key, setting.defaultText);
        (void)ok;
        // The capture gives text a name of its own because not all compilers let a lambda capture
        // a structured binding directly.
        std::visit(
            [&, &text = text](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, int>)
                    this->*member = CPersist::PreferenceToInt(text);
                else if constexpr (std::is_same_v<T, std::uint32_t>)
                    this->*member = CPersist::PreferenceToUnsigned(text);
                else if constexpr (std::is_same_v<T, double>)
                    this->*member = CPersist::PreferenceToDouble(text);
                else if constexpr (std::is_same_v<T, std::string>)
                    this->*member = text;
                else
                    (this->*member).FromString(text);
            },
            setting.member);
    }

    // Report sections: person, recipe, ingredient.
    for (const SectionPair& pair : kSectionPairs) {
        // Built afresh for each kind, as they serve both as defaults for missing rows and as the
        // measure for the stored order.
        std::string orderedDefault, selectedDefault;
        BuildDefaultReportSectionTexts(pair.type, pair.first, pair.end, orderedDefault, selectedDefault);
        const std::string selected = readText(pair.selectedKey, selectedDefault).second;
        std::string ordered = readText(pair.orderedKey, orderedDefault).second;
        // A stored order that does not match the default in CountsMatch is given up as a whole and
        // not repaired. The stored selection is kept and goes to LoadReportInfoList with its own
        // default beside it.
        if (!CountsMatch(ordered, orderedDefault))
            ordered = orderedDefault;
        LoadReportInfoList(pair.type, ordered, selected, selectedDefault);
        const CReportSectionChoice& saved = ReportSections[static_cast<std::size_t>(pair.type)];
        CReportSectionChoice& working = WorkingReportSections[static_cast<std::size_t>(pair.type)];
        // Emptied first, because ResetUserSettings has already filled the working copy and the
        // loop below adds to it.
        working = CReportSectionChoice();
        // Keeps the saved order and lists the selected ids in that same order, whatever order the
        // selection row had. With the order 31, 30, 32 and the selection 30, 31 the working
        // selection becomes 31, 30.
        for (int i = 0; i < saved.Ordered.GetCount(); ++i) {
            const int id = saved.Ordered.GetAt(i);
            working.Ordered.Add(id);
            if (saved.Selected.HasKey(id))
                working.Selected.Add(id);
        }
        // Recipe reports must offer section 33 in the working list. If the saved order lacks it,
        // it is put at the end and left unselected; the saved choice itself is not changed.
        if (pair.type == 2 && !working.Ordered.HasKey(33))
            working.Ordered.Add(33);
    }

    // Fonts: a text that is not a valid font keeps the default.
    const std::pair<const char*, CFontSetting*> fonts[] = {{"ReportFont", &ReportFont},
                                                           {"FooterFont", &FooterFont},
                                                           {"HeaderFont", &HeaderFont},
                                                           {"TitleFont", &TitleFont}};
    for (const auto& [key, font] : fonts) {
        // The default passed is empty, so a missing row, an unreadable one and an empty one are
        // all treated alike just below.
        std::string text = readText(key, "").second;
        if (text.empty())
            text = "arial,10";
        // Parsed into a separate object so that a bad text cannot leave the member half changed.
        // The member still has the font from the reset at this point.
        CFontSetting parsed;
        parsed.FromString(text);
        if (parsed.IsValid())
            *font = parsed;
    }

    // Label rules: the default follows the user's country.
    int ruleDefault = 0;
    // Canada gives 1, Mexico 3 and any other country 0, whatever the case of the letters. Where
    // label documents are not supported the country is not asked for and 0 stays.
    if (SupportsLabelDocuments()) {
        const QString country = QString::fromStdString(GetUserCountryName());
        if (country.compare(QStringLiteral("Canada"), Qt::CaseInsensitive) == 0)
            ruleDefault = 1;
        else if (country.compare(QStringLiteral("Mexico"), Qt::CaseInsensitive) == 0)
            ruleDefault = 3;
    }
    // Both rules start from the same default but have rows of their own, so a user can set them
    // apart. The language rule below may still set the primary one to 1.
    LabelPrimaryRule = CPersist::PreferenceToInt(readText("LabelPrimaryRule", Int(ruleDefault)).second);
    LabelCategoryRule = CPersist::PreferenceToInt(readText("LabelCategoryRule", Int(ruleDefault)).second);
    // The read still has an effect: if it fails, the key is marked, the save leaves that row alone
    // and the load returns 0.
    readText("DefaultRDIStandard", Int(0)); // kept for older readers; the value is not used

    // Computed defaults.
    AdditionalRptsHdrBmpFilepath =
        readText("AdditionalRptsHdrBmpFilepath", AdditionalRptsHdrBmpFilepath).second;
    // The member holds the path from ApplyComputedDefaults here, and that path stays unless a row
    // names another.
    SelectedNutrientsToViewFileName =
        readText("SelectedNutrientsToViewFileName", SelectedNutrientsToViewFileName).second;

    // Numbered texts: read in order up to the first empty one.
    for (int i = 0; i < 5; ++i) {
        // A failed read also gives an empty text and so ends the loop; the keys after it are then
        // neither read nor marked. GetUserSettingTexts stops at the first empty text in the same
        // way.
        Texts[static_cast<std::size_t>(i)] = readText(DocumentsKey(i), "").second;
        if (Texts[static_cast<std::size_t>(i)].empty())
            break;
    }

    // Groups whose defaults come from the database.
    std::string retired;
    // The stored row is read only when its default is known. If the groups cannot be loaded,
    // ExcludeGroups stays empty from the reset, and marking the key keeps the save from writing
    // that empty list over the user's row.
    if (CPersist::LoadDefaultRetiredGroupsString(connection, retired, error) == 0) {
        ExcludeGroups.FromString(readText("ExcludeGroups", retired).second);
    } else {
        m_unreadKeys.insert("ExcludeGroups");
        allRead = false;
    }
    // An empty text here can mean no row or an empty row, and both lead to the default built from
    // the database. A failed read is different: the list stays empty and readText has already
    // marked the key.
    const auto allergens = readText("SelectedAllergens", "");
    if (allergens.first) {
        std::string text = allergens.second;
        if (text.empty()) {
            std::string buildError;
            text = BuildAllergenGroupsDefault(connection, buildError);
            // Errors are gathered apart so that a message already in error is not taken for a
            // failure of this step. Whatever text was built is still used for the session, but the
            // marked key keeps it from being saved.
            if (!buildError.empty()) {
                error += buildError;
                m_unreadKeys.insert("SelectedAllergens");
                allRead = false;
            }
        }
        SelectedAllergens.FromString(text);
    }

    // Label page-layout presets, type and format.
    if (!LoadDefaultLabelLayout(connection, ownerId, error))
        allRead = false;
    // These are set after the layout presets have been loaded, and through their setters, not by
    // plain assignment as in the reset.
    SetLabelType(CPersist::PreferenceToInt(readText("LabelType", Int(0)).second));
    SetLabelFormat(CPersist::PreferenceToInt(readText("LabelFormat", Int(0)).second));

    for (int i = 0; i < 3; ++i) {
        // Read with an empty default so that a stored empty heading also falls back to the
        // built-in one. A label therefore does not lose its heading because the row is blank.
        std::string text = readText(kSupplementHeadings[i][0], "").second;
        // The order follows kSupplementHeadings: 0 adults, 1 toddlers, 2 infants.
        std::string& target = i == 0   ? SupplementDualRecommendationsAdultsHeading
                              : i == 1 ? SupplementDualRecommendationsToddlersHeading
                                       : SupplementDualRecommendationsInfantsHeading;
        target = text.empty() ? kSupplementHeadings[i][1] : text;
    }

    // Label languages: a US language 2 (French) means Canadian labels, so the
    // two pairs change places.
    const int p = CPersist::PreferenceToInt(readText("LabelPrimaryLanguage", Int(1)).second);
    const int s = CPersist::PreferenceToInt(readText("LabelSecondaryLanguage", Int(3)).second);
    const int pc = CPersist::PreferenceToInt(readText("LabelPrimaryLanguageCanada", Int(1)).second);
    const int sc = CPersist::PreferenceToInt(readText("LabelSecondaryLanguageCanada", Int(2)).second);
    // Example: rows 1 and 2 for the US with 1 and 3 for Canada. The pair 1, 2 is set as Canadian
    // and the pair 1, 3 as US. In the calls the second argument is 1 for primary and 2 for
    // secondary, and the third is 1 for the Canadian pair and 0 for the US one.
    if (p == 2 || s == 2) {
        // Replaces what was read from the LabelPrimaryRule row above. The value is the one that
        // Canada gets as its default, and LabelRule follows it. LabelCategoryRule is left as read.
        LabelPrimaryRule = 1;
        LabelRule = 1;
        SetLabelLanguage(p, 1, 1);
        SetLabelLanguage(s, 2, 1);
        SetLabelLanguage(pc, 1, 0);
        SetLabelLanguage(sc, 2, 0);
    } else {
        // No exchange: each pair goes where its keys say.
        SetLabelLanguage(p, 1, 0);
        SetLabelLanguage(s, 2, 0);
        SetLabelLanguage(pc, 1, 1);
        SetLabelLanguage(sc, 2, 1);
    }

    // The list is empty from the reset, and an empty row leaves it so. The '~' parts the messages,
    // so a message text must not contain one.
    const std::string stopped = readText("StopShowMessageBoxes", "").second;
    if (!stopped.empty())
        SplitText('~', stopped, StoppedMessages);

    for (int i = 0; i < 16; ++i)
        CustomColors[static_cast<std::size_t>(i)] = CPersist::PreferenceToUnsigned(
            readText(CustomColorKey(i), CPersist::PreferenceText(kCustomColorDefaults[i])).second);

    // A missing or damaged row still gives a complete text of 33 flags, so code that uses the
    // member finds one form.
    ReportInfoList = NormalizedReportInfo(readText("ReportInfoList", "").second);

    int energy[6];
    const std::string calories = readText("SourceOfCalories", "").second;
    // Writing the scanned numbers again removes uneven spacing and anything after the sixth
    // number: "55  28 10 9 9 17 x" becomes "55 28 10 9 9 17". The range is checked on writing and
    // not here.
    SourceOfCalories = ScanEnergyDistribution(calories, energy) ? EnergyDistributionText(energy)
                                                                : std::string(kDefaultEnergyDistribution);

    // A text that cannot be parsed empties the key, in case the attempt left part of it set. With
    // a failed read or an empty row it keeps the empty state from the reset.
    const auto profile = readText("CompareToProfileObjectKey", "");
    if (profile.first && !profile.second.empty() && !CompareToProfileObjectKey.FromString(profile.second))
        CompareToProfileObjectKey.SetEmpty();
    // Keys 1 to 99 move up by 100, so 7 becomes 107, while 0 and keys from 100 up stay. The
    // results lie between 101 and 199, outside the tested range, so a key that is saved and loaded
    // again is not moved twice.
    if (CompareToProfileObjectKey.IsValid() && CompareToProfileObjectKey.GetKey() > 0 &&
        CompareToProfileObjectKey.GetKey() < 100)
        CompareToProfileObjectKey.SetKey(CompareToProfileObjectKey.GetKey() + 100);

    // A 0 does not mean that the object is unusable. The marked keys make a later save leave the
    // affected rows as they are.
    return allRead ? 1 : 0;
}

// Turns the current settings into the rows to be stored, without using the database.
// SaveUserSettings writes the result and IsEqual compares two of them, so a setting added here
// takes part in both. A setting with its own rule in LoadUserSettings needs its line here, under
// the same key.
std::map<std::string, std::string> CPreferences::GetUserSettingTexts() const
{
    std::map<std::string, std::string> rows;
    for (const PlainSetting& setting : PlainSettings()) {
        // Leaving the setting out of the map also leaves it out of IsEqual.
        if (!setting.written)
            continue;
        rows[setting.key] = std::visit(
            [&](auto member) -> std::string {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                // Strings are stored as they are and lists through ToString. The remaining types
                // are numbers, for which PreferenceText has matching overloads.
                if constexpr (std::is_same_v<T, std::string>)
                    return this->*member;
                else if constexpr (std::is_same_v<T, CLongVector>)
                    return (this->*member).ToString();
                else
                    return CPersist::PreferenceText(this->*member);
            },
            setting.member);
    }
    rows["LabelPrimaryRule"] = Int(LabelPrimaryRule);
    rows["LabelCategoryRule"] = Int(LabelCategoryRule);
    rows["LabelType"] = Int(LabelType);
    rows["LabelFormat"] = Int(LabelFormat);
    rows["LabelPrimaryLanguage"] = Int(LabelPrimaryLanguage);
    rows["LabelSecondaryLanguage"] = Int(LabelSecondaryLanguage);
    rows["LabelPrimaryLanguageCanada"] = Int(LabelPrimaryLanguageCanada);
    rows["LabelSecondaryLanguageCanada"] = Int(LabelSecondaryLanguageCanada);
    // Written as a constant, matching the load, which reads the row but does not keep its value.
    rows["DefaultRDIStandard"] = Int(0);
    rows["ReportFont"] = ReportFont.ToString();
    rows["FooterFont"] = FooterFont.ToString();
    rows["HeaderFont"] = HeaderFont.ToString();
    rows["TitleFont"] = TitleFont.ToString();
    rows["AdditionalRptsHdrBmpFilepath"] = AdditionalRptsHdrBmpFilepath;
    rows["SelectedNutrientsToViewFileName"] = SelectedNutrientsToViewFileName;
    rows["ExcludeGroups"] = ExcludeGroups.ToString();
    rows["SelectedAllergens"] = SelectedAllergens.ToString();
    rows["SupplementDualRecommendationsAdultsHeading"] = SupplementDualRecommendationsAdultsHeading;
    rows["SupplementDualRecommendationsToddlersHeading"] = SupplementDualRecommendationsToddlersHeading;
    rows["SupplementDualRecommendationsInfantsHeading"] = SupplementDualRecommendationsInfantsHeading;
    rows["ReportInfoList"] = ReportInfoList;
    rows["PrimaryDisplayColsInfo"] = PrimaryDisplayColsInfo.ToString();
    rows["ClinicalDisplayColsInfo"] = ClinicalDisplayColsInfo.ToString();
    rows["NutrientsDisplayColsInfo"] = NutrientsDisplayColsInfo.ToString();

    int energy[6];
    // The numbers are judged only if all six were read. One value below 0 or above 100 makes the
    // whole text invalid.
    bool energyValid = ScanEnergyDistribution(SourceOfCalories, energy);
    for (int value : energy)
        energyValid = energyValid && value >= 0 && value <= 100;
    // The default goes into the row, but the member itself is unchanged, as this method is const.
    // The object can therefore hold a text that differs from its row until the next load.
    rows["SourceOfCalories"] = energyValid ? EnergyDistributionText(energy) : kDefaultEnergyDistribution;
    rows["CompareToProfileObjectKey"] = CompareToProfileObjectKey.ToString();

    // Stops at the first empty text, as the load does, so a text that stands after a gap is not
    // put in the map.
    for (int i = 0; i < 5 && !Texts[static_cast<std::size_t>(i)].empty(); ++i)
        rows[DocumentsKey(i)] = Texts[static_cast<std::size_t>(i)];
    for (int i = 0; i < 16; ++i)
        rows[CustomColorKey(i)] = CPersist::PreferenceText(CustomColors[static_cast<std::size_t>(i)]);

    // Joins the messages with '~' between them and none at the ends: "a" and "b" give "a~b", and
    // an empty list gives an empty text, which the load reads back as an empty list.
    std::string stopped;
    for (std::size_t i = 0; i < StoppedMessages.size(); ++i)
        stopped += (i > 0 ? "~" : "") + StoppedMessages[i];
    rows["StopShowMessageBoxes"] = stopped;

    for (const SectionPair& pair : kSectionPairs) {
        // Without this feature the two person rows are not in the map, so the save does not touch
        // what is stored under them.
        if (pair.type == 3 && !IsFeatureAvailable(0))
            continue;
        // The saved choice is written, not the working one. Changes in WorkingReportSections reach
        // the database only after they have been taken over into ReportSections.
        const CReportSectionChoice& saved = ReportSections[static_cast<std::size_t>(pair.type)];
        rows[pair.selectedKey] = saved.Selected.ToString();
        rows[pair.orderedKey] = saved.Ordered.ToString();
    }
    return rows;
}

// Writes the label layouts and then the rows. It returns 1 on success, and also when the user
// shares another owner's settings and nothing is to be written; it returns 0 with a message in
// error when something failed. Call it on an object that has been loaded, since it relies on the
// unread keys and on GlobalSettingsOwnerId from there.
int CPreferences::SaveUserSettings(_ConnectionPtr connection, long ownerId, std::string& error)
{
    if (!connection) {
        error += "No database connection. CPreferences::SaveUserSettings ";
        return 0;
    }
    // Only the global owner itself saves the shared settings.
    if (UseGlobalSettings != 0 && GlobalSettingsOwnerId != ownerId)
        return 1;
    // Each row is written in a transaction of its own. On a database file
    // they are nested in one for the whole save, so that the rows reach the
    // disk together (the file has one writer at a time anyway). On a server
    // an outer transaction would hold every row's lock until the last row:
    // copies of one user that close together would then queue behind each
    // other's whole save and run out of their limit, where each row's own
    // commit keeps the wait to one statement's (the later writer still wins).
    const bool wholeSave = connection->GetProvider() == ado::Provider::SQLite;
    // If the transaction cannot be opened, nothing has been written yet and the save ends at once.
    try {
        if (wholeSave)
            connection->BeginTrans();
    } catch (...) {
        CPersist::detail::AppendFailure(error);
        error += " CPreferences::SaveUserSettings ";
        return 0;
    }
    // The first row that cannot be written gives up the rest (see
    // SaveDefaultLabelLayout): one failure, said once.
    int ok = SaveDefaultLabelLayout(connection, ownerId, error);
    // If the layouts failed, no row is tried. The map is ordered by key, so the rows are written
    // in the same order each time.
    if (ok != 0) {
        for (const auto& [key, text] : GetUserSettingTexts()) {
            // A row that could not be read holds a default in memory, and writing it would destroy
            // the user's real value. Skipping it does not count as a failure.
            if (m_unreadKeys.count(key) != 0)
                continue;
            // SavePreference returns 0 for success, the reverse of this method's own result.
            if (CPersist::SavePreference(connection, ownerId, key, text, error) != 0) {
                ok = 0;
                break;
            }
        }
    }
    // On other databases no outer transaction was opened, so there is nothing to commit.
    if (!wholeSave)
        return ok;
    try {
        // Reached after a failed row too: the transaction must be closed either way, and ok still
        // carries the 0 to the caller.
        connection->CommitTrans();
    } catch (...) {
        CPersist::detail::AppendFailure(error);
        error += " CPreferences::SaveUserSettings ";
        // An exception from the rollback must not leave this method, because callers learn of a
        // failure from the result and the error text.
        try {
            connection->RollbackTrans();
        } catch (...) {
            // The failure is reported above.
        }
        return 0;
    }
    return ok;
}

// Deletes the stored rows of one user and returns 1 on success. The members of this object keep
// their values, so a save afterwards would write the rows again; call ResetUserSettings or load
// again to see the defaults.
int CPreferences::DeleteUserSettings(_ConnectionPtr connection, long ownerId, std::string& error)
{
    // Owner 0 stands for the whole database, so an id that was left at 0 is refused before
    // anything is deleted.
    if (ownerId == 0) {
        error += "The settings of the whole database (owner 0) are not a user's settings. "
                 "CPreferences::DeleteUserSettings ";
        return 0;
    }
    // Framed reports success as 0, as the persistence functions here do, and the conditional turns
    // that into the 1 or 0 that this class returns.
    return CPersist::detail::Framed(connection, error, " CPreferences::DeleteUserSettings ",
                                    [&] {
                                        CPersist::DeleteOwnerPreferences(connection, ownerId);
                                        return 0;
                                    }) == 0
               ? 1
               : 0;
}

// Two objects are equal when they would store the same rows and also agree on the settings kept
// outside those rows, such as the connection and the label layouts. Values are compared in their
// stored text form, so a difference that the text does not show does not count. A new member that
// is not part of GetUserSettingTexts has to be added here by hand.
bool CPreferences::IsEqual(const CPreferences& other) const
{
    // The row texts hold just the saved report sections, so the working orders are compared
    // separately below, with the indexes 1 to 3 being the types of kSectionPairs. The map
    // comparison builds both maps in full and runs before the simple members.
    return GetUserSettingTexts() == other.GetUserSettingTexts() && DatabaseName == other.DatabaseName &&
           UsesUDLFileConnection == other.UsesUDLFileConnection &&
           UDLFilePathString == other.UDLFilePathString && CommandTimeout == other.CommandTimeout &&
           ServerName == other.ServerName && Provider == other.Provider &&
           CheckForUpdates == other.CheckForUpdates && UseGlobalSettings == other.UseGlobalSettings &&
           GlobalSettingsOwnerId == other.GlobalSettingsOwnerId &&
           GlobalSettingsOwnerName == other.GlobalSettingsOwnerName &&
           NutrientFilesFolderPath == other.NutrientFilesFolderPath &&
           NovaPdfPrinterName == other.NovaPdfPrinterName && DefaultLabelLayout == other.DefaultLabelLayout &&
           PrimaryDisplayColsInfo.IsEqual(other.PrimaryDisplayColsInfo) &&
           ClinicalDisplayColsInfo.IsEqual(other.ClinicalDisplayColsInfo) &&
           WorkingReportSections[1].Ordered.IsEqual(other.WorkingReportSections[1].Ordered) &&
           WorkingReportSections[2].Ordered.IsEqual(other.WorkingReportSections[2].Ordered) &&
           WorkingReportSections[3].Ordered.IsEqual(other.WorkingReportSections[3].Ordered);
}

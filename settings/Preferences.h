#pragma once
// The program-wide settings object: machine settings from the INI file and the
// user's settings from the database. The application creates one at start-up and
// installs it in the application services, through which the foundation reads it;
// the preference pages edit a Clone, copied into the installed object on OK.
// A member that stores a setting bears the setting's name (the names are the
// stored keys, spelled as they have always been stored: WrapTextPecent,
// CheckDataTolerence, BitmaPath1).
//
// Every user setting starts at the value a user without stored rows gets. A
// row that cannot be read leaves its setting at that default, is reported by
// LoadUserSettings and is not written back by SaveUserSettings, so a passing
// database fault never overwrites the user's stored values.

#include "foundation/services/IPreferences.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/LongVector.h"
#include "platform/win/WinTypes.h"
#include "settings/DisplayColsInfo.h"
#include "settings/PreferenceFile.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Windows colour reference: red + 256 * green + 65536 * blue.
constexpr std::uint32_t MakeColor(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

// The report sections of one document type: all of them in display order, and
// the selected ones.
struct CReportSectionChoice
{
    CLongVector Ordered;
    CLongVector Selected;
};

// The stored texts of one default label object: its layout text, its size
// text and its font text (interpreted by the label view).
struct CLabelLayoutTexts
{
    std::string Layout;
    std::string Size;
    std::string Font;
    bool operator==(const CLabelLayoutTexts&) const = default;
};

// A label object's font text, "face,points[,weight[,italic]]", read field by
// field: a field that is empty, 0 or no number keeps that field's default
// (10 points, normal weight, upright), so "Arial,12,0,1" stays italic. The
// height is the character height in logical units of 1/1440 inch (20 per
// point, negative), the same on every screen and printer. False (and the
// font as the defaults give it) without a face name.
bool LabelFontFromText(const std::string& text, LOGFONT& font);
// The text form of a label object's font: "face,points,weight,italic".
std::string LabelFontToText(const LOGFONT& font);

// Whether a product whose feature flags are these offers the feature (0 to 11):
// 0 and 7 need flag 2, 1 to 4, 6, 9 and 11 need flag 1, 5 and 8 are always
// offered.
bool IsFeatureOfProduct(int feature, int productFlags);

class CPreferences : public CPreferenceFile, public IPreferences
{
public:
    CPreferences();
    CPreferences(const CPreferences&) = default;
    CPreferences& operator=(const CPreferences&) = default;
    ~CPreferences() override = default;

    // --- IPreferences -------------------------------------------------------
    int GetSearchLimit() const override;
    CLongVector GetExcludeGroups() const override;
    int GetFrequencyFloor() const override;
    int GetPriorityCeiling() const override;
    int GetFrequencyLimit() const override;
    int GetPerformFrequencySearch() const override;
    int GetCommandTimeout() const override;
    std::string GetDateFormat() const override;
    void SetDateFormat(const std::string& format) override;
    int GetNumberOfDecimals() const override { return NumberOfDecimals; }
    std::string GetNoDataString() const override { return NoDataString; }
    int GetStandardOfMeasure() const override { return StandardOfMeasure; }
    int GetDefaultWeightMeasureKey() const override { return DisplayMeasure; }

    // --- Product hooks ------------------------------------------------------
    // 0 when a settings file is there but cannot be read as text
    // (GetSettingsFileProblem says why): its settings are then not known, and
    // the defaults read in their place must not be written over it.
    virtual int ReadMachineSettings();
    // 0 when a setting could not be written; GetWriteFailure then says why
    // the first could not, and GetNotKeptParts what was not kept.
    virtual int WriteMachineSettings();
    // What the last WriteMachineSettings could not keep, in the user's words
    // ("the database to use", ...), those written to the file only.
    const std::string& GetNotKeptParts() const { return m_notKeptParts; }
    const std::string& GetSettingsFileProblem() const { return m_settingsFileProblem; }
    // The seconds a database statement may take (CommandTimeout) are taken
    // from 1 to kMaxCommandTimeout; another value, or one that is no number,
    // leaves the default (kDefaultCommandTimeout), and this says so in a
    // sentence naming the file and the line. Empty when the value is taken.
    static constexpr int kDefaultCommandTimeout = 20;
    static constexpr int kMaxCommandTimeout = 3600;
    const std::string& GetCommandTimeoutProblem() const { return m_commandTimeoutProblem; }
    // The value as written when it was not taken; empty when it was.
    const std::string& GetRefusedCommandTimeout() const { return m_refusedCommandTimeout; }
    // Loads the settings that belong to the product (the display columns).
    virtual int LoadProductUserSettings(_ConnectionPtr connection, long ownerId, std::string& error);
    virtual std::string GetNutrientFileName() const { return {}; }
    virtual int GetLabelPrimaryRule() const { return LabelPrimaryRule; }
    virtual int GetLabelCategoryRule() const { return LabelCategoryRule; }
    virtual int GetLabelRule() const { return LabelRule; }
    virtual std::unique_ptr<CPreferences> Clone() const;
    virtual void CopyFrom(const CPreferences& other) { *this = other; }
    virtual std::string GetDefaultDatabaseName() const { return "ULVODATA"; }
    // What the product offers: label documents, and the features of the
    // product's feature flags (this product's flags are 1).
    virtual bool SupportsLabelDocuments() const { return true; }
    virtual bool IsFeatureAvailable(int feature) const;
    // The English name of the user's country (from the system locale).
    virtual std::string GetUserCountryName() const;

    // Settings compare equal when every stored value is equal.
    bool IsEqual(const CPreferences& other) const;

    // --- User settings in UPreferences ---------------------------------------
    // Reads every user setting of the owner (or, with UseGlobalSettings, of the
    // global owner). 1 when every row was read; 0 when some could not be (their
    // settings keep their defaults and the reasons are appended to error).
    int LoadUserSettings(_ConnectionPtr connection, long ownerId, std::string& error);
    // Writes every user setting. 1 on success (and when the global settings
    // belong to another owner: nothing is written); 0 for no connection or when
    // a row could not be written (the reasons appended to error).
    int SaveUserSettings(_ConnectionPtr connection, long ownerId, std::string& error);
    // Deletes every row of the owner; 1 on success.
    int DeleteUserSettings(_ConnectionPtr connection, long ownerId, std::string& error);
    // Every user setting back to the value a user without rows gets (the
    // settings read from the database at load, such as ExcludeGroups, excepted).
    void ResetUserSettings();
    // Keys whose rows could not be read by the last load.
    const std::set<std::string>& GetUnreadKeys() const { return m_unreadKeys; }

    // The keys of every user setting with the text stored for it.
    std::map<std::string, std::string> GetUserSettingTexts() const;

    // --- Accessors with rules -------------------------------------------------
    int GetLabelType();
    void SetLabelType(int type) { LabelType = (type >= 0 && type <= 2) ? type : 0; }
    int GetLabelFormat();
    bool SetLabelFormat(int format);
    int GetShowAdvancedLabel() const { return SupportsLabelDocuments() ? ShowAdvancedLabel : 0; }
    void SetDisplayMeasure(int value)
    {
        if (value > 0)
            DisplayMeasure = value;
    }
    void SetDefaultRDIStandard(int) {}

    int GetLabelLanguage(int country, int kind) const;
    void SetLabelLanguage(int value, int country, int kind);

    CLongVector GetDefaultGroups(int dataType) const;
    void SetDefaultGroups(int dataType, const CLongVector& groups);
    CLongVector GetSelectedAllergens(int dataType) const;
    void SetSelectedAllergens(int dataType, const CLongVector& allergens);

    std::string GetBitmapPath(int objectType) const;
    void SetBitmapPath(int objectType, const std::string& path);
    std::string GetSupplementDualRecommendationsHeading(int kind) const;
    void SetText(int index, const std::string& text);
    std::string GetText(int index) const;

    void SetCustomColors(const std::array<std::uint32_t, 16>& colors) { CustomColors = colors; }
    std::array<std::uint32_t, 16> GetCustomColors() const { return CustomColors; }

    static int DatePositionToIndex(const std::string& text);
    void SetDatePositionFromIndex(int index);
    static int PageNumbersPositionToIndex(const std::string& text) { return DatePositionToIndex(text); }
    void SetPageNumbersPositionFromIndex(int index);

    // Report sections of a document type (1 ingredient, 2 recipe, 3 person):
    // kind 0 the saved choice, kind 1 the working copy that reports change.
    CReportSectionChoice GetReportSectionList(int documentType, int kind) const;
    void SetReportSectionList(int documentType, int kind, const CReportSectionChoice& choice);
    CLongVector GetSelectedReportSectionIds(int documentType) const;
    // Rebuilds a saved choice from its stored texts (see the source).
    int LoadReportInfoList(int documentType, const std::string& orderedText, const std::string& selectedText,
                           const std::string& defaultSelectedText);
    static bool IsValidReportSectionId(int documentType, int id);
    static bool IsDefaultReportSection(int documentType, int id);
    static void BuildDefaultReportSectionTexts(int documentType, int first, int end, std::string& ordered,
                                               std::string& selected);
    static bool CountsMatch(const std::string& a, const std::string& b);

    // Default label object texts by label object type (1 to 11).
    const std::map<int, CLabelLayoutTexts>& GetDefaultLabelLayout() const { return DefaultLabelLayout; }
    void SetDefaultLabelLayout(int objectType, const CLabelLayoutTexts& texts);
    int LoadDefaultLabelLayout(_ConnectionPtr connection, long ownerId, std::string& error);
    // The font of the default label object of the type (its font text read by
    // LabelFontFromText; Arial 10 points when the type has none).
    LOGFONT GetLayoutObjectFont(int objectType) const;
    // Writes the font as text into the default label object of the type (1 to
    // 11; other types change nothing).
    void SetLayoutObjectFont(int objectType, const LOGFONT& font);
    int SaveDefaultLabelLayout(_ConnectionPtr connection, long ownerId, std::string& error);

    // The comma text of every allergen group below node 600000 that is not a
    // heading (headings are descended into), in tree order.
    static std::string BuildAllergenGroupsDefault(_ConnectionPtr connection, std::string& error);
    static std::string GetServerNameDefaultSuffix() { return "ULVO"; }

    // Default colours of the record, graph and multi-column colour settings.
    static std::uint32_t GetDefaultColor(const std::string& key);

    // --- Machine settings ([DatabaseConnection], [Application]) --------------
    std::string DatabaseName;
    int UsesUDLFileConnection = 0;
    std::string UDLFilePathString;
    int CommandTimeout = kDefaultCommandTimeout;
    std::string ServerName;
    std::string Provider = "SQLite";
    int CheckForUpdates = 1;
    int UseGlobalSettings = 0;
    int GlobalSettingsOwnerId = 0;
    std::string GlobalSettingsOwnerName;
    std::string NutrientFilesFolderPath;
    std::string NovaPdfPrinterName = "novaPDF";
    // The command that starts a stopped database server (PostgreSQL's
    // "pg_ctl start -D folder -w"); empty: the program cannot start one. Read
    // only: an administrator sets it in the INI file.
    std::string ServerStartCommand;

    // --- Display columns ------------------------------------------------------
    CPrimaryDisplayColsInfo PrimaryDisplayColsInfo;
    CClinicalDisplayColsInfo ClinicalDisplayColsInfo;
    CDisplayColsOrderList NutrientsDisplayColsInfo;
    CPrimaryDisplayColsInfo& GetPrimaryDisplayCols() { return PrimaryDisplayColsInfo; }
    const CPrimaryDisplayColsInfo& GetPrimaryDisplayCols() const { return PrimaryDisplayColsInfo; }
    CClinicalDisplayColsInfo& GetClinicalDisplayCols() { return ClinicalDisplayColsInfo; }
    const CClinicalDisplayColsInfo& GetClinicalDisplayCols() const { return ClinicalDisplayColsInfo; }
    // The nutrient keys the foodlist reports show as columns, category keys included.
    const std::vector<int>& GetFoodlistNutrientKeys() const { return NutrientsDisplayColsInfo.GetItems(); }

    // --- User settings ----------------------------------------------------------
    // Report printing.
    int PrintOrExportEmptySections, PrintDate, PrintPageNumbers, PrintTitle;
    double PrintLeftMargin, PrintRightMargin, PrintTopMargin, PrintBottomMargin;
    int PrintSpreadsheetColumnCount, PrintFoodlistColumnCount;
    CFontSetting ReportFont, FooterFont, HeaderFont, TitleFont;
    std::string HeaderText, FooterText, BitmapFilepath, PageNumbersPos, DatePos;
    int BitmapPosCode, OverrideHeaderBitmapSize, HeaderTextPos, FooterTextPos, ZoomedState;
    double OverrideHeaderBitmapInchWidth, OverrideHeaderBitmapInchHeight;
    std::uint32_t HeaderColor, FooterColor, TitleColor, ExportReportFlags;
    int WordWrapText, VerticalLines, HorizontalLines, PrintScale, PrintDirection, ReportColCount;
    // Additional reports.
    int AdditionalRptsHdrShowBitmap, AdditionalRptsOverrideHeaderBitmapSize, AdditionalRptsHdrShowText;
    int AdditionalRptsFooterShowDate, AdditionalRptsFooterShowTime, AdditionalRptsFooterShowPageNum;
    std::string AdditionalRptsHdrBmpFilepath, AdditionalRptsHdrText;
    double AdditionalRptsHdrBitmapInchTop, AdditionalRptsHdrBitmapInchLeft;
    double AdditionalRptsOverrideHeaderBitmapInchWidth, AdditionalRptsOverrideHeaderBitmapInchHeight;
    double AdditionalRptsHdrTextInchTop, AdditionalRptsHdrTextInchLeft, AdditionalRptsHdrTextInchHeight;
    double AdditionalRptsHdrTextInchWidth;
    // Report sections and report lists.
    std::array<CReportSectionChoice, 4> ReportSections;        // saved, by document type 1 to 3
    std::array<CReportSectionChoice, 4> WorkingReportSections; // working copies
    std::string ReportInfoList;
    std::string ShowRecipeReportsOriginalListString, ShowRecipeReportsPlusListString;
    std::string ShowPersonReportsOriginalListString, ShowPersonReportsPlusListString,
        ShowLabelReportsListString;
    // Analysis display.
    int ShowPercentRDICol, ShowAnalysisOverrideCol, ShowAllNutrients, HACCPHeadingLevel, ShowDietAdequacy;
    int ShowValueCol, ShowRcmdCol, ShowPercentRcmdCol, RoundWhenResizing, DisableColor, ShowPerServingCol;
    int ShowPer100gCol, ShowRecommendationCol, ShowPercentRecommendationCol, ShowLabelNutrientsOnly;
    int ShowTotalRow, ShowPercentRecommendationRow, SortIntakesAscending, CalcProteinByWeight;
    int StandardOfMeasure, ShowNutrientCategories, NutrientsToViewSortOrder;
    int AdjustSpreadsheetNumericColsToUniformWidth, AdjustFoodlistNumericColsToUniformWidth;
    int FlagMissingValues, DisplayMeasure, NumberOfDecimals, NutrientDecimals, UseCommonName;
    int ShowUserCodeChecked, ShowUlvoCodeChecked, ShowUSDACodeChecked, ShowProductChecked,
        ShowSupplierChecked;
    double PercentOverrideTolerance;
    std::string NoDataString;
    std::string SourceOfCalories; // six integers "%d %d %d %d %d %d"
    CItemKey CompareToProfileObjectKey;
    std::string SelectedNutrientsToViewFileName;
    std::string DateFormat = "%m/%d/%Y";
    // Statements.
    int IncludeIngredientStmtRecipeItems, IncludeIngredientStmtIngredientsByWgt;
    int IncludeIngredientStmtIngredientStmt, IngredientStmtExportMethod, IngredientStmtForceUpperCase;
    int IngredientStmtLessThan2Pct, AllergenStmtForceUpperCase, AdditionalAllergenStmtForceUpperCase;
    int IncludeAllergenStmtRecipeItems, IncludeAllergenStmtAllergenStmt;
    std::string DefaultUPCABarcodeDataString, DefaultRecipeAllergenListString;
    // Search, groups and data checks.
    CLongVector ExcludeGroups, DefaultNewIngredientGroups, DefaultNewRecipeGroups, DefaultNewPersonGroups;
    CLongVector DefaultNewLabelGroups; // data type 18; not stored
    CLongVector SelectedAllergens;
    int SearchLimit = 400, CheckDataTolerence, MissingDataIsZeroFat, MissingDataIsZeroCalories;
    int MissingDataIsZeroWeight, CheckRecipeData, PriorityCeiling = 20, FrequencyFloor = 1,
                                                  FrequencyLimit = 8;
    int PerformFrequencySearch = 1, XMLImportOverwrite, XMLImportAllItems;
    // Labels.
    int LabelPrimaryRule = 0, LabelCategoryRule = 0, LabelRule, HorizontalExportResolution;
    int VerticalExportResolution, LabelType, LabelFormat, LabelFootnotePosition, LabelProgramCalculatesSize;
    int NutritionFactsFontSize, WrapTextPercentStartRange, WrapTextPercentEndRange;
    int NutrFactsAreaPercentOfTotalWidthStartRange, NutrFactsAreaPercentOfTotalWidthEndRange;
    int MainColPercentOfNutrFactsAreaWidthStartRange, MainColPercentOfNutrFactsAreaWidthEndRange;
    int InsetFromLabelObjectFrame, ShowFrench, ShowSpanish, ShowAdvancedLabel, FatFormulatorMeatOrDairy;
    double LabelZoomSetting, LabelLogicalWidth, WrapTextPecent, MainColumnPercent, NutritionFactsPercent;
    double DefaultSpacingWidthStartRange, DefaultSpacingWidthEndRange, SpacingWidthTickSize;
    std::string SupplementDualRecommendationsAdultsHeading, SupplementDualRecommendationsToddlersHeading;
    std::string SupplementDualRecommendationsInfantsHeading;
    // The override of the supplement labels' secondary footnote, shared by all
    // supplement label options; the label model takes it from here.
    std::string SecondaryFootnoteOverride;
    int LabelPrimaryLanguage, LabelSecondaryLanguage, LabelPrimaryLanguageCanada,
        LabelSecondaryLanguageCanada;
    int LabelThirdLanguageCanada = 1; // language kind 3 of Canadian labels; not stored
    std::string BitmaPath1, BitmaPath2;
    std::map<int, CLabelLayoutTexts> DefaultLabelLayout; // empty until loaded
    // Colours.
    std::array<std::uint32_t, 16> CustomColors;
    std::uint32_t LastColor, UserRecipeTextColor, UserRecipeBackgroundColor, UlvoRecipeTextColor;
    std::uint32_t UlvoRecipeBackgroundColor, YieldAdjustmentTextColor, YieldAdjustmentBackgroundColor;
    std::uint32_t UserIngredientTextColor, UserIngredientBackgroundColor, UlvoIngredientTextColor;
    std::uint32_t UlvoIngredientBackgroundColor, IntakeTextColor, IntakeBackgroundColor, MealTextColor;
    std::uint32_t MealBackgroundColor, ActivityTextColor, ActivityBackgroundColor, ExerciseDayTextColor;
    std::uint32_t ExerciseDayBackgroundColor, ProteinColor, CarbohydratesColor, FatTotalColor, AlcoholColor;
    std::uint32_t SatFatColor, MonoFatColor, PolyFatColor, TransFattyAcidsColor, OtherColor;
    std::uint32_t MultiColCategoryHeadingTextColor, MultiColCategoryHeadingBkgrndColor;
    std::uint32_t MultiColNutrientTextColor, MultiColNutrientBkgrndColor, MultiColPerSvgTextColor;
    std::uint32_t MultiColPerSvgBkgrndColor, MultiColPer100gTextColor, MultiColPer100gBkgrndColor;
    std::uint32_t MultiColRecommdValuesTextColor, MultiColRecommdValuesBkgrndColor;
    std::uint32_t MultiColRecommdPercentTextColor, MultiColRecommdPercentBkgrndColor;
    // Application and window.
    int ShowAuditTrail, ShowNotes, ShowCost, ShowPersonDays, ShowPersonMeals, ShowFunctionKeysLegend;
    int ToolBarIsVisible, DocumentBarIsVisible, StatusBarIsVisible, IconBarIsVisible, IconBarIsMinimized;
    int IconBarPosIsLeft, Theme, LunaTheme, ApplyMetrics, ApplyFrame, ApplyColors;
    std::vector<std::string> StoppedMessages; // messages the user chose not to see again
    std::array<std::string, 5> Texts;         // stored as "Documents 0" to "Documents 4"
    std::string SkinResourcePath, SkinIniFilePath;

protected:
    // A row that could not be read: its setting keeps the default and the exit
    // save leaves the stored row alone.
    void MarkUnread(const std::string& key) { m_unreadKeys.insert(key); }

private:
    void ApplyComputedDefaults();

    std::set<std::string> m_unreadKeys;
    std::string m_settingsFileProblem;
    std::string m_commandTimeoutProblem;
    std::string m_refusedCommandTimeout;
    // CommandTimeout, from the files ReadMachineSettings reads.
    void ReadCommandTimeout(const std::string& program, const std::string& user);
    std::string m_notKeptParts;
};

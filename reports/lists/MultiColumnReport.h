#pragma once
// The multi-column report: the nutrients to view spread over side-by-side
// groups of columns so that a long list fits one screen or page width. Each
// group repeats the same columns: the nutrient, and by the kind of report
// and the user's switches the value per serving, per 100 g, the recommended
// amount and the percent of it. Category keys become heading rows. The
// number of groups (1 to 6) and the four switches are user settings, changed
// from an option pane docked above the report.

#include "reports/framework/NutrientListColumns.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSection.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFoodlist;
class CMultiColumnReportFormView;

// The sections the handlers stand for.
constexpr int kRecipeMultiColumnSection = 49;
constexpr int kRecipeNutrientsMultiColumnSection = 34;
constexpr int kPersonMultiColumnSection = 14;
constexpr int kPersonRecommendationsSection = 8;
// Construction flags: the four switches come from the user settings.
constexpr std::uint32_t kMultiColumnSwitchesFromPreferences = 0x10000000;
// Switch bits of other construction flags.
constexpr std::uint32_t kMultiColumnPerServing = 0x1;
constexpr std::uint32_t kMultiColumnPer100g = 0x2;
constexpr std::uint32_t kMultiColumnRecommendation = 0x4;
constexpr std::uint32_t kMultiColumnPercentRecommendation = 0x8;

// How n rows spread over the groups: G groups of R rows (nothing when n or
// the group setting is 0).
struct CMultiColumnLayout
{
    int groups = 0;
    int rowsPerGroup = 0;
};
CMultiColumnLayout GetMultiColumnLayout(int keyCount, int groupSetting);

class CReportControl;
class CReportControlHandler;
// A printed page has no header to drag and its captions do not wrap: each
// column of the handler's report (separators aside) is widened to its bold
// caption and its widest cell as a 1200-dpi printer lays them out (hinted
// screen metrics come out narrower), plus extraTenths tenths of that text
// width where the printed font's glyphs land wider still.
void FitColumnsToPrintedTexts(CReportControl& control, const CReportControlHandler& handler, int extraTenths);

class CMultiColumnReportHandler : public CReportControlHandler, public INutrientListRecommendationReport
{
public:
    explicit CMultiColumnReportHandler(std::uint32_t flags);

    void Attach(CXTPReportControl* control, void* document, void* view) override;
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;

    // The columns of the first group and its name column; printing breaks
    // pages between groups.
    int GetColumnsPerGroup() const { return m_columnsPerGroup; }
    bool IsPerServingShown() const { return IsShown(kMultiColumnPerServing); }
    bool IsPer100gShown() const { return IsShown(kMultiColumnPer100g); }
    bool IsRecommendationShown() const { return IsShown(kMultiColumnRecommendation); }
    bool IsPercentRecommendationShown() const { return IsShown(kMultiColumnPercentRecommendation); }

    // The foodlist whose nutrients are shown; none in the base.
    virtual CFoodlist* GetFoodlist() { return nullptr; }
    // The title, the captions and the rows, cells joined by the separator.
    virtual std::string GetExportText(char separator);
    virtual std::vector<int> GetExcludedNutrientKeys() const { return {}; }
    // The columns of one group, its name column included.
    virtual int GetGroupColumnCount(bool hasSource);
    // Appends one group's columns; false when one could not be added.
    virtual bool AddGroupColumns(CXTPReportControl* control);
    virtual CReportDocumentHandler* GetReportDocumentHandler() = 0;
    virtual bool HasRecommendationSource() = 0;
    // Makes sure recommendations exist before a recommendation column is
    // turned on (the column's name goes into the question).
    virtual bool EnsureRecommendationSource(const std::string& columnName) = 0;
    virtual std::string GetRecommendationSourceName() = 0;
    virtual bool ShowsServingColumns() const { return false; }
    virtual bool ShowsRecommendationControls() { return HasRecommendationSource(); }
    virtual int GetReportSectionId() const { return 0; }

    // The rows: the nutrients to view (by category with heading keys when
    // the setting says so), the excluded keys left out.
    std::vector<int> GetNutrientKeys() const;
    // Rows given in place of the nutrients to view (tests).
    void SetNutrientKeys(std::optional<std::vector<int>> keys) { m_keys = std::move(keys); }

protected:
    // Adds the column (taking it over) or says so; false when it failed.
    bool AddGroupColumn(CXTPReportControl* control, IColumnProperties* column, bool autoSize);
    // The recommendation and percent columns the switches ask for.
    bool AddRecommendationColumns(CXTPReportControl* control);
    virtual std::string GetExportTitle() const { return "Multi-Column"; }

private:
    bool IsShown(std::uint32_t bit) const;

    std::uint32_t m_flags;
    int m_columnsPerGroup = 0;
    std::optional<std::vector<int>> m_keys;
};

// The kinds whose document's item is a foodlist (recipe, person).
class CFoodlistDocumentMultiColumnReportHandler : public CMultiColumnReportHandler
{
public:
    using CMultiColumnReportHandler::CMultiColumnReportHandler;
    CFoodlist* GetFoodlist() override;
    CReportDocumentHandler* GetReportDocumentHandler() override { return GetFoodlistDocumentHandler(); }
    virtual CReportFoodlistDocumentHandler* GetFoodlistDocumentHandler() = 0;
};

// An ingredient's nutrients: one value column for the whole ingredient.
class CIngredientMultiColumnReportHandler : public CMultiColumnReportHandler
{
public:
    using CMultiColumnReportHandler::CMultiColumnReportHandler;
    CReportDocumentHandler* GetReportDocumentHandler() override { return &m_document; }
    bool AddGroupColumns(CXTPReportControl* control) override;
    bool HasRecommendationSource() override { return false; }
    bool EnsureRecommendationSource(const std::string&) override { return false; }
    std::string GetRecommendationSourceName() override { return {}; }
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;
    double GetRecommendation(int) override { return -1; }

private:
    CReportIngredientDocumentHandler m_document;
};

// A recipe's nutrients per serving and per 100 g, against its comparison.
class CRecipeMultiColumnReportHandler : public CFoodlistDocumentMultiColumnReportHandler
{
public:
    using CFoodlistDocumentMultiColumnReportHandler::CFoodlistDocumentMultiColumnReportHandler;
    CReportFoodlistDocumentHandler* GetFoodlistDocumentHandler() override { return &m_document; }
    CReportRecipeDocumentHandler& GetRecipeDocumentHandler() { return m_document; }
    bool AddGroupColumns(CXTPReportControl* control) override;
    // Whether the recipe is compared with a profile or a person.
    bool HasRecommendationSource() override;
    // Without a comparison the user is asked to choose one: the recipe's
    // sheet opens on Compare To. True when the recipe has one afterwards.
    bool EnsureRecommendationSource(const std::string& columnName) override;
    std::string GetRecommendationSourceName() override;
    bool ShowsServingColumns() const override { return true; }
    int GetReportSectionId() const override { return kRecipeMultiColumnSection; }
    // The recipe's value in one serving with yield and losses; -1 without one.
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;
    // The comparison's amount; -1 without a foodlist.
    double GetRecommendation(int nutrientKey) override;

private:
    CReportRecipeDocumentHandler m_document;
};

// The recipe report's Nutrients: the per-serving column only.
class CRecipeNutrientsReportHandler : public CRecipeMultiColumnReportHandler
{
public:
    CRecipeNutrientsReportHandler() : CRecipeMultiColumnReportHandler(kMultiColumnPerServing) {}
    int GetReportSectionId() const override { return kRecipeNutrientsMultiColumnSection; }
};

// A person's diet averaged over its days, against the person's own
// recommendations when the person's profile is complete.
class CPersonMultiColumnReportHandler : public CFoodlistDocumentMultiColumnReportHandler
{
public:
    using CFoodlistDocumentMultiColumnReportHandler::CFoodlistDocumentMultiColumnReportHandler;
    CReportFoodlistDocumentHandler* GetFoodlistDocumentHandler() override { return &m_document; }
    CReportPersonDocumentHandler& GetPersonDocumentHandler() { return m_document; }
    bool AddGroupColumns(CXTPReportControl* control) override;
    // The person exists and its profile validates.
    bool HasRecommendationSource() override;
    bool EnsureRecommendationSource(const std::string&) override { return true; }
    // The person's name.
    std::string GetRecommendationSourceName() override;
    int GetReportSectionId() const override { return kPersonMultiColumnSection; }
    // The diet's average over its days; -1 without days.
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;
    // The person's recommendation (an override, else the calculated one).
    double GetRecommendation(int nutrientKey) override;

private:
    CReportPersonDocumentHandler m_document;
};

// The person's recommendations alone: the nutrient and its recommended
// amount; the weight keys 1000 and 1001 are never rows.
class CRecommendationsReportHandler : public CPersonMultiColumnReportHandler
{
public:
    CRecommendationsReportHandler() : CPersonMultiColumnReportHandler(kMultiColumnRecommendation) {}
    std::vector<int> GetExcludedNutrientKeys() const override { return {1001, 1000}; }
    int GetGroupColumnCount(bool) override { return 2; }
    bool AddGroupColumns(CXTPReportControl* control) override;
    bool ShowsRecommendationControls() override { return false; }
    int GetReportSectionId() const override { return kPersonRecommendationsSection; }

protected:
    std::string GetExportTitle() const override { return "Recommendations"; }
};

// What the option pane asks its report view.
class IMultiColumnReportView
{
public:
    virtual ~IMultiColumnReportView() = default;
    virtual bool ShowsServingColumns() = 0;
    virtual bool ShowsRecommendationControls() = 0;
    virtual bool HasRecommendationSource() = 0;
    virtual std::string GetRecommendationSourceName() = 0;
    virtual bool EnsureRecommendationSource(const std::string& columnName) = 0;
    virtual CMultiColumnReportHandler* GetMultiColumnHandler() = 0;
    virtual void UpdateReport(long hint) = 0;
};

class CMultiColumnReportView : public CReportsReportControlView, public IMultiColumnReportView
{
    KORVANA_DECLARE_DYNAMIC(CMultiColumnReportView)
public:
    CMultiColumnReportView();
    void SetFormView(CMultiColumnReportFormView* form) { m_form = form; }
    CMultiColumnReportFormView* GetFormView() const { return m_form; }

    bool ShowsServingColumns() override;
    bool ShowsRecommendationControls() override;
    bool HasRecommendationSource() override;
    std::string GetRecommendationSourceName() override;
    bool EnsureRecommendationSource(const std::string& columnName) override;
    CMultiColumnReportHandler* GetMultiColumnHandler() override { return nullptr; }
    void UpdateReport(long hint) override { OnUpdate(nullptr, hint, nullptr); }

    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void SetupReportControl() override;
    void UpdateFrameTitle(mfc::CView* view) override;
    // Printed pages break only between groups.
    bool IsColumnBreak(int column, bool breakAllowed) override;
    std::string GetReportText(char separator) override;
    CBaseFoodInterface* GetAnalysisBaseFood() override;

private:
    CMultiColumnReportFormView* m_form = nullptr;
};

class CRecipeMultiColumnReportView : public CMultiColumnReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeMultiColumnReportView)
public:
    CRecipeMultiColumnReportView();
    CMultiColumnReportHandler* GetMultiColumnHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return kRecipeMultiColumnSection; }

private:
    CRecipeMultiColumnReportHandler m_handler;
};

// 49: the recipe's multi-column report as a section of its document report.
class CRecipeMultiColumnReportSection : public CReportControlSection
{
public:
    explicit CRecipeMultiColumnReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return m_handler.get(); }
    CRecipeMultiColumnReportHandler& GetMultiColumnHandler() { return *m_handler; }
    bool IsSelected(int) override;
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;

protected:
    // A section of another id and title over another recipe kind.
    CRecipeMultiColumnReportSection(CDocumentReportHandler* handler, int id, const std::string& title,
                                    std::unique_ptr<CRecipeMultiColumnReportHandler> multiColumn);

private:
    void AttachDocument();

    std::unique_ptr<CRecipeMultiColumnReportHandler> m_handler;
};

// 34: the recipe report's Nutrients, the nutrients to view with one value
// per serving, spread over the user's number of column groups. (The report
// framework's own recipe view keeps its plain nutrients table under the
// shorter name; the recipe report makes this one.)
class CRecipeNutrientsMultiColumnReportSection : public CRecipeMultiColumnReportSection
{
public:
    explicit CRecipeNutrientsMultiColumnReportSection(CDocumentReportHandler* handler);
    // The recipe exporter's Nutrients block of the rows' nutrients.
    std::string GetExportText(int flags) override;
};

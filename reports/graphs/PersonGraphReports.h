#pragma once
// The graph reports of a person: the diet log's average per counted day
// against the person's own recommendations. The bar graph can colour each bar
// by how the intake compares with the estimated average requirement (diet
// adequacy) and mark that requirement in the bar's track; the calories
// graphs, the single-nutrient tree and MyPlate read the diet log where the
// recipe kinds read the recipe.

#include "foodmodel/Foodlist.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/CaloriesAndFatsBarGraph.h"
#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/graphs/MyPlateReport.h"
#include "reports/graphs/SingleNutrientReport.h"

#include <string>
#include <utility>
#include <vector>

class CPerson;

namespace graphs {
constexpr int kPersonDocumentType = 3;
constexpr int kPersonSingleNutrientSection = 15;
constexpr int kPersonBarGraphSection = 16;
constexpr int kPersonPieChartSection = 17;
constexpr int kPersonCaloriesAndFatsSection = 18;
constexpr int kPersonSourceOfTotalCaloriesSection = 19;
constexpr int kPersonSourceOfCaloriesFromFatSection = 20;
constexpr int kPersonMyPlateSection = 21;
} // namespace graphs

// The legend codes of diet adequacy, as the bar-graph window's legend names them.
enum DietAdequacyCode
{
    kLikelyAdequate = 1,
    kProbablyNeedsImprovement = 3,
    kNoAssessment = 4,
    kNeedsImprovement = 5
};

// A bar's colour and legend code: the intake in percent of the
// recommendation against the requirement in percent of it (0 or less: the
// nutrient has no requirement). Energy and the carbohydrate totals are never
// assessed; the nutrients to limit (the fats, cholesterol, sodium) are
// adequate up to 100 percent and too much above it.
std::pair<ReportColor, int> DietAdequacyColor(int nutrientKey, double percent, double requirementPercent);

// The bar cells of a person's bar graph: blue without diet adequacy, else the
// colour of DietAdequacyColor.
class CPersonDietAdequacyBarGraphColumnItemProperties : public CBarGraphReportBarGraphColumnItemProperties
{
public:
    using CBarGraphReportBarGraphColumnItemProperties::CBarGraphReportBarGraphColumnItemProperties;
    std::pair<ReportColor, int> GetBarColor() const override;
};

class CPersonDietAdequacyBarGraphColumnProperties : public CDietAdequacyBarGraphColumnProperties
{
public:
    explicit CPersonDietAdequacyBarGraphColumnProperties(INutrientListBarGraphReport& report)
        : CDietAdequacyBarGraphColumnProperties(report), m_report(report)
    {
    }
    IColumnItemProperties* CreateItemProperties(int nutrientKey) override
    {
        return new CPersonDietAdequacyBarGraphColumnItemProperties(nutrientKey, m_report);
    }

private:
    INutrientListBarGraphReport& m_report;
};

// The person of a person document handler; null without one.
CPerson* PersonOf(CReportPersonDocumentHandler& handler);

// ---------------------------------------------------------------- bar graph

class CPersonBarGraphReportHandler : public CBarGraphReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CPerson* GetPerson() { return PersonOf(m_document); }
    // The diet log's average per counted day; -1 without a person or days.
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;
    // The person's recommendation (the user's override, else the calculated
    // amount); -1 without one.
    double GetRecommendation(int nutrientKey) override;
    // The estimated average requirement; -1 without one.
    double GetEARValue(int nutrientKey) override;
    bool SupportsDietAdequacy() const override { return true; }

protected:
    IColumnProperties* CreateValueColumn() override;
    IColumnProperties* CreateBarColumn() override;

private:
    CReportPersonDocumentHandler m_document;
};

class CPersonBarGraphReportView : public CBarGraphReportView
{
    KORVANA_DECLARE_DYNAMIC(CPersonBarGraphReportView)
public:
    CBarGraphReportHandler* GetReportHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return graphs::kPersonBarGraphSection; }
    // The person's name, or "Average of selected days" for two days or more.
    std::string GetSubjectText() override;
    std::string GetComparisonText() override;

private:
    CPersonBarGraphReportHandler m_handler;
};

// ---------------------------------------------------------------- calories and fats

// The shares are the diet log's, the analysed item the person.
template <typename Base>
class CPersonCaloriesKind : public Base
{
public:
    CBaseFoodInterface* GetItem() override { return m_document.GetPerson(); }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }

protected:
    CBaseFoodInterface* GetSourceItem() override { return m_document.GetFoodlist(); }

private:
    CReportPersonDocumentHandler m_document;
};

using CPersonCaloriesAndFatsBarGraphReportHandler =
    CPersonCaloriesKind<CCaloriesAndFatsBarGraphReportHandler>;
using CPersonSourceOfTotalCaloriesBarGraphReportHandler =
    CPersonCaloriesKind<CSourceOfTotalCaloriesBarGraphReportHandler>;
using CPersonSourceOfCaloriesFromFatBarGraphReportHandler =
    CPersonCaloriesKind<CSourceOfCaloriesFromFatBarGraphReportHandler>;

// Printed as its two halves, 19 and 20.
class CPersonCaloriesAndFatsBarGraphReportView : public CCaloriesAndFatsBarGraphReportView
{
    KORVANA_DECLARE_DYNAMIC(CPersonCaloriesAndFatsBarGraphReportView)
public:
    CCaloriesAndFatsBarGraphReportHandler* GetReportHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return graphs::kPersonCaloriesAndFatsSection; }
    void AddSectionIds(CLongVector& ids) override
    {
        ids.Add(graphs::kPersonSourceOfTotalCaloriesSection);
        ids.Add(graphs::kPersonSourceOfCaloriesFromFatSection);
    }

private:
    CPersonCaloriesAndFatsBarGraphReportHandler m_handler;
};

class CPersonCaloriesAndFatsPieChartView : public CRecipeCaloriesAndFatsPieChartView
{
    KORVANA_DECLARE_DYNAMIC(CPersonCaloriesAndFatsPieChartView)
public:
    int GetReportSectionId() const override { return graphs::kPersonPieChartSection; }

protected:
    // The diet log.
    CBaseFoodInterface* GetChartedItem() const override;
};

// ---------------------------------------------------------------- single nutrient

// Each food's share of the whole diet log; with two days or more counted an
// "Average" row gives the average per counted day.
class CPersonSingleNutrientReportHandler : public CSingleNutrientReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }

protected:
    std::unique_ptr<CFoodlistItem> CreateAnalysisItem(std::unique_ptr<CBaseFoodInterface>& copy) override;
    std::unique_ptr<CFoodlistItem> CreateTotalItem(std::unique_ptr<CBaseFoodInterface>& copy) override;
    void AddSummaryRows(CXTPReportControl* control, CFoodlistItem& analysisItem) override;

private:
    CReportPersonDocumentHandler m_document;
};

class CPersonSingleNutrientReportView : public CSingleNutrientReportView
{
    KORVANA_DECLARE_DYNAMIC(CPersonSingleNutrientReportView)
public:
    CSingleNutrientReportHandler* GetReportHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return graphs::kPersonSingleNutrientSection; }

private:
    CPersonSingleNutrientReportHandler m_handler;
};

// ---------------------------------------------------------------- MyPlate

// The person's diet against the pattern of the person's own recommended
// energy; the header shows the person's profile.
class CPersonMyPyramidReportHandler : public CMyPyramidReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    double GetCalorieLevel(std::vector<std::string>* profileLines) override;

protected:
    // The average per counted day of the group; 0 without one.
    double GetIntake(int nutrientKey) override;

private:
    CReportPersonDocumentHandler m_document;
};

// The profile's six header texts: gender, age, height, weight, activity
// level and body-mass index, in the preferences' units.
std::vector<std::string> BuildPersonProfileLines(const CPerson& person, bool metric, int decimals);

class CPersonMyPyramidReportView : public CMyPyramidReportView
{
    KORVANA_DECLARE_DYNAMIC(CPersonMyPyramidReportView)
public:
    CMyPyramidReportHandler* GetMyPyramidHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return graphs::kPersonMyPlateSection; }

private:
    CPersonMyPyramidReportHandler m_handler;
};

#pragma once
// The graph reports as sections of a person's document report: each holds
// the person kind of its graph handler and prints what the window shows;
// the pie charts and MyPlate take pages of their own.

#include "reports/graphs/GraphReportSections.h"
#include "reports/graphs/PersonGraphReports.h"

// 15: the nutrient of the person's open single-nutrient report across the
// diet log's days, meals and foods.
class CPersonSingleNutrientReportSection : public CSingleNutrientReportSection
{
public:
    explicit CPersonSingleNutrientReportSection(CDocumentReportHandler* handler);
    CSingleNutrientReportHandler& GetSingleNutrientHandler() override { return m_graph; }

private:
    CPersonSingleNutrientReportHandler m_graph;
};

// 16: the diet against the person's recommendations.
class CPersonBarGraphReportSection : public CBarGraphReportSectionOf<CPersonBarGraphReportHandler>
{
public:
    explicit CPersonBarGraphReportSection(CDocumentReportHandler* handler);
};

// 17: the diet log's calories.
class CPersonCaloriesAndFatsPieChartReportSection : public CCaloriesAndFatsPieChartReportSection
{
public:
    explicit CPersonCaloriesAndFatsPieChartReportSection(CDocumentReportHandler* handler);

protected:
    // The diet log of the document's person.
    CBaseFoodInterface* GetChartedItem(mfc::CDocument* document) override;
};

// 18.
class CPersonCaloriesAndFatsBarGraphReportSection
    : public CCaloriesAndFatsBarGraphReportSectionOf<CPersonCaloriesAndFatsBarGraphReportHandler>
{
public:
    explicit CPersonCaloriesAndFatsBarGraphReportSection(CDocumentReportHandler* handler);
};

// 19.
class CPersonSourceOfTotalCaloriesBarGraphReportSection
    : public CCaloriesHalfReportSection<CPersonSourceOfTotalCaloriesBarGraphReportHandler>
{
public:
    explicit CPersonSourceOfTotalCaloriesBarGraphReportSection(CDocumentReportHandler* handler);
};

// 20.
class CPersonSourceOfCaloriesFromFatBarGraphReportSection
    : public CCaloriesHalfReportSection<CPersonSourceOfCaloriesFromFatBarGraphReportHandler>
{
public:
    explicit CPersonSourceOfCaloriesFromFatBarGraphReportSection(CDocumentReportHandler* handler);
};

// 21.
class CPersonMyPyramidReportSection : public CMyPyramidReportSection
{
public:
    explicit CPersonMyPyramidReportSection(CDocumentReportHandler* handler);
    CMyPyramidReportHandler& GetMyPyramidHandler() override { return m_graph; }

private:
    CPersonMyPyramidReportHandler m_graph;
};

// The person section of a graph report (15 to 21), or null for other ids.
CReportSection* CreatePersonGraphReportSection(int sectionId, CDocumentReportHandler* handler);

/*
 * Builds the sections 15 to 21 of a person's document report. The constructors only pass a section
 * id, the person document type and, for the two calorie halves, a title to the shared graph
 * sections, which bring the behaviour. The pie chart alone adds a step, going from the document's
 * item to its diet log. CreatePersonGraphReportSection is the entry point that turns an id into a
 * section object.
 */
#include "reports/graphs/PersonGraphSections.h"

#include "app/ItemDocuments.h"

CPersonSingleNutrientReportSection::CPersonSingleNutrientReportSection(CDocumentReportHandler* handler)
    : CSingleNutrientReportSection(handler, graphs::kPersonSingleNutrientSection, graphs::kPersonDocumentType)
{
}

CPersonBarGraphReportSection::CPersonBarGraphReportSection(CDocumentReportHandler* handler)
    : CBarGraphReportSectionOf(handler, graphs::kPersonBarGraphSection, graphs::kPersonDocumentType)
{
}

CPersonCaloriesAndFatsPieChartReportSection::CPersonCaloriesAndFatsPieChartReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesAndFatsPieChartReportSection(handler, graphs::kPersonPieChartSection,
                                            graphs::kPersonDocumentType)
{
}

// The base class finds the document's item, and this override swaps it for that item's food list,
// so the pie shows the calories of what was eaten. Without an item the result is null, and
// GetFoodlist may be called only after that test.
CBaseFoodInterface* CPersonCaloriesAndFatsPieChartReportSection::GetChartedItem(mfc::CDocument* document)
{
    CBaseFoodInterface* person = CCaloriesAndFatsPieChartReportSection::GetChartedItem(document);
    return person != nullptr ? person->GetFoodlist() : nullptr;
}

CPersonCaloriesAndFatsBarGraphReportSection::CPersonCaloriesAndFatsBarGraphReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesAndFatsBarGraphReportSectionOf(handler, graphs::kPersonCaloriesAndFatsSection,
                                              graphs::kPersonDocumentType)
{
}

CPersonSourceOfTotalCaloriesBarGraphReportSection::CPersonSourceOfTotalCaloriesBarGraphReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesHalfReportSection(handler, graphs::kPersonSourceOfTotalCaloriesSection,
                                 "Source of Total Calories", graphs::kPersonDocumentType)
{
}

CPersonSourceOfCaloriesFromFatBarGraphReportSection::CPersonSourceOfCaloriesFromFatBarGraphReportSection(
    CDocumentReportHandler* handler)
    : CCaloriesHalfReportSection(handler, graphs::kPersonSourceOfCaloriesFromFatSection,
                                 "Source of Calories from Fat", graphs::kPersonDocumentType)
{
}

CPersonMyPyramidReportSection::CPersonMyPyramidReportSection(CDocumentReportHandler* handler)
    : CMyPyramidReportSection(handler, graphs::kPersonMyPlateSection, graphs::kPersonDocumentType)
{
}

// Each call makes a new object and keeps no pointer to it, so releasing it falls to the caller. An
// id outside 15 to 21 gives null, which callers must test for. A new person section needs its own
// case here, or its id ends in the default branch.
CReportSection* CreatePersonGraphReportSection(int sectionId, CDocumentReportHandler* handler)
{
    switch (sectionId) {
    case graphs::kPersonSingleNutrientSection:
        return new CPersonSingleNutrientReportSection(handler);
    case graphs::kPersonBarGraphSection:
        return new CPersonBarGraphReportSection(handler);
    case graphs::kPersonPieChartSection:
        return new CPersonCaloriesAndFatsPieChartReportSection(handler);
    case graphs::kPersonCaloriesAndFatsSection:
        return new CPersonCaloriesAndFatsBarGraphReportSection(handler);
    case graphs::kPersonSourceOfTotalCaloriesSection:
        return new CPersonSourceOfTotalCaloriesBarGraphReportSection(handler);
    case graphs::kPersonSourceOfCaloriesFromFatSection:
        return new CPersonSourceOfCaloriesFromFatBarGraphReportSection(handler);
    case graphs::kPersonMyPlateSection:
        return new CPersonMyPyramidReportSection(handler);
    default:
        return nullptr;
    }
}

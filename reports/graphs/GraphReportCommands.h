#pragma once
// The graph reports of the active recipe or person, opened from the task
// panel and the report commands in windows of their own beside the item's
// window.

#include "platform/mfc/CmdTarget.h"

#include <functional>

class CPersonDoc;
class CRecipeDoc;
class CPersonBarGraphReportView;
class CPersonCaloriesAndFatsBarGraphReportView;
class CPersonCaloriesAndFatsPieChartView;
class CPersonSingleNutrientReportView;
class CPersonMyPyramidReportView;
class CRecipeBarGraphReportView;
class CRecipeCaloriesAndFatsBarGraphReportView;
class CRecipeCaloriesAndFatsPieChartView;
class CRecipeSingleNutrientReportView;
class CRecipeMyPyramidReportView;

namespace graphs {
constexpr int ID_REPORT_BAR_GRAPH = 10057;
constexpr int ID_REPORT_CALORIES_AND_FATS_BAR_GRAPH = 10066;
constexpr int ID_REPORT_CALORIES_AND_FATS_PIE_CHART = 10064;
constexpr int ID_REPORT_SINGLE_NUTRIENT = 10059;
constexpr int ID_REPORT_MYPLATE = 10072;
} // namespace graphs

class CGraphReportCommands : public mfc::CCmdTarget
{
public:
    CGraphReportCommands();
    // The recipe's bar graph, opened or brought forward. Without a
    // comparison profile the user is told to choose one and nothing opens.
    static CRecipeBarGraphReportView* OpenRecipeBarGraph(CRecipeDoc& document);
    // The recipe's calories-and-fats bar graph, opened or brought forward.
    static CRecipeCaloriesAndFatsBarGraphReportView* OpenRecipeCaloriesAndFats(CRecipeDoc& document);
    // The recipe's calories-and-fats pie charts, opened or brought forward.
    static CRecipeCaloriesAndFatsPieChartView* OpenRecipePieCharts(CRecipeDoc& document);
    // The recipe's single-nutrient report, opened or brought forward.
    static CRecipeSingleNutrientReportView* OpenRecipeSingleNutrient(CRecipeDoc& document);
    // The recipe's MyPlate report, opened or brought forward. Without a
    // comparison profile the user is told to choose one and nothing opens.
    static CRecipeMyPyramidReportView* OpenRecipeMyPlate(CRecipeDoc& document);

    // The person's reports, each opened or brought forward; a person is
    // measured against its own recommendations, so none asks for a profile.
    static CPersonBarGraphReportView* OpenPersonBarGraph(CPersonDoc& document);
    static CPersonCaloriesAndFatsBarGraphReportView* OpenPersonCaloriesAndFats(CPersonDoc& document);
    static CPersonCaloriesAndFatsPieChartView* OpenPersonPieCharts(CPersonDoc& document);
    static CPersonSingleNutrientReportView* OpenPersonSingleNutrient(CPersonDoc& document);
    static CPersonMyPyramidReportView* OpenPersonMyPlate(CPersonDoc& document);

private:
    // The command opens its report for the active recipe or person, enabled
    // while one is in front.
    void AddReportCommand(int id, const std::function<void(CRecipeDoc&)>& openRecipe,
                          const std::function<void(CPersonDoc&)>& openPerson);
};

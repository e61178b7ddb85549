#pragma once
// The graph reports of the active recipe, opened from the task panel and the
// report commands in windows of their own beside the recipe's window.

#include "platform/mfc/CmdTarget.h"

#include <functional>

class CRecipeDoc;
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

private:
    // The command opens its report for the active recipe, enabled while one is in front.
    void AddRecipeReportCommand(int id, const std::function<void(CRecipeDoc&)>& open);
};

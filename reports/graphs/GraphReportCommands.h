#pragma once
// The graph reports of the active recipe, opened from the task panel and the
// report commands in windows of their own beside the recipe's window.

#include "platform/mfc/CmdTarget.h"

class CRecipeDoc;
class CRecipeBarGraphReportView;

namespace graphs {
constexpr int ID_REPORT_BAR_GRAPH = 10057;
} // namespace graphs

class CGraphReportCommands : public mfc::CCmdTarget
{
public:
    CGraphReportCommands();
    // The recipe's bar graph, opened or brought forward. Without a
    // comparison profile the user is told to choose one and nothing opens.
    static CRecipeBarGraphReportView* OpenRecipeBarGraph(CRecipeDoc& document);
};

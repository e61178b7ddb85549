#pragma once
// The list reports of the active recipe, opened from the task panel and the
// Reports menu in windows of their own beside the recipe's window.

#include "platform/mfc/CmdTarget.h"

class CRecipeDoc;
class CRecipeMultiColumnReportView;

class CListReportCommands : public mfc::CCmdTarget
{
public:
    CListReportCommands();
    // The recipe's multi-column report, opened or brought forward.
    static CRecipeMultiColumnReportView* OpenRecipeMultiColumn(CRecipeDoc& document);
};

#pragma once
// For journeys that start the program as its executable puts it together
// (InstallProgram): the runners that installation hands to windows of other
// folders are process-wide, so a journey that installed them takes them away
// when it ends, and the journeys after it meet those windows as they install
// them themselves.

#include "exchangeui/XMLImportInstructionsDlg.h"
#include "labeldialogs/StatementCommands.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/items/PersonReportView.h"

struct WholeProgramRunnersReset
{
    WholeProgramRunnersReset() = default;
    WholeProgramRunnersReset(const WholeProgramRunnersReset&) = delete;
    WholeProgramRunnersReset& operator=(const WholeProgramRunnersReset&) = delete;
    ~WholeProgramRunnersReset()
    {
        CStatementCommands::SetActiveRecipeSource({});
        CPersonReportView::SetPersonEditor({});
        CFoodlistDocumentReportHandler::SetItemPreviewer({});
        CPrintReportDialog::InstallProfileSelector({});
        CExportUserItemsDlg::InstallGroupChooser({});
    }
};

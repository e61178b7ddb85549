#pragma once
// The commands of the exchange windows, added to the application's command
// targets: Database > Import and Database > Export All. Both work on the
// program's open database; the windows they show are the file dialogs, the
// import or export instructions, the replace question, the progress window
// (with Cancel) and the import summary.
//
// The export instructions' "&Select..." opens the group choice that
// CExportUserItemsDlg::InstallGroupChooser installs (the group-selection
// dialog of the search windows); until one is installed the button is
// disabled.

#include "platform/mfc/CmdTarget.h"

#include <string>
#include <vector>

class CProxyBaseFoodList;

class CExchangeCommands : public mfc::CCmdTarget
{
public:
    CExchangeCommands();

    void OnImport();
    void OnExportAll();

    // Imports one file after asking its instructions; false when the user
    // cancelled the instructions or the file could not be imported.
    bool ImportFile(const std::string& path);

    // Writes the items the user selected (in a list or a search window) with
    // the foods they use to one exchange file the user names, with progress
    // and Cancel; the export's messages in message boxes. False when the user
    // cancelled or nothing was written.
    static bool ExportSelectedItems(const CProxyBaseFoodList& items);
};

#pragma once
// How the label view joins the program: the label document opens with its
// label view, the command "Label" of a recipe shows the recipe as its label
// in a window of its own (or brings that window forward), and the label page
// is measured for the default printer (US Letter when there is none).

#include "platform/mfc/CmdTarget.h"

class CRecipeDoc;
class CLabelProxyView;
class CUlvoApp;
struct PrinterPageInfo;

namespace labelview {
// The recipe's label view.
constexpr int ID_VIEW_RECIPE_LABEL = 10032;
} // namespace labelview

class CLabelViewCommands : public mfc::CCmdTarget
{
public:
    CLabelViewCommands();
    // The recipe's label view, opened or brought forward; null when it
    // cannot be made.
    static CLabelProxyView* OpenRecipeLabelView(CRecipeDoc& document);
};

// The paper labels are laid out on: the default printer's, or US Letter at
// 600 dots per inch with a quarter inch all round where no printer is set up.
PrinterPageInfo GetLabelPrinterPageInfo();

// Registers the label view with the application (before its start-up): the
// label template's view, the commands, the printer the page is measured for.
void InstallLabelView(CUlvoApp& application);

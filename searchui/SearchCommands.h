#pragma once
// The commands of the selection dialogs the main window offers: Database >
// Delete > Recipe, Ingredient and Advanced Labels, File > Open > Recipe,
// Ingredient and Advanced Labels, and Nutrients to View.

#include "platform/mfc/CmdTarget.h"

class CSearchCommands : public mfc::CCmdTarget
{
public:
    CSearchCommands();

private:
    bool m_openDialogShown = false;
};

class CUlvoApp;
class CNutrientsToViewDialog;

// What the program takes from a Nutrients to View dialog closed with OK: the
// category choice, the file (unless it is the temporary one) and the list
// read back from the file, which every open document then shows. False when
// the file could not be read (the old list stays; the user is told).
bool ApplyNutrientsToView(CUlvoApp& app, const CNutrientsToViewDialog& dialog);

/*
 * Passes its arguments unchanged to the general file dialog, then sets the caption and accept
 * button text itself, so callers cannot choose either here.
 */
#include "app/SelectUDLFileDialog.h"

CSelectUDLFileDialog::CSelectUDLFileDialog(bool openFileDialog, const std::string& defaultExt,
                                           const std::string& fileName, unsigned flags,
                                           const std::string& filter, QWidget* parent)
    : CFileDialog(openFileDialog, defaultExt, fileName, flags, filter, parent)
{
    m_ofn.lpstrTitle = "Select UDL File";
    SetOkButtonText("Select");
}

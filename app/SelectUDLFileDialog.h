#pragma once
// The open dialog in which the user picks a database connection file
// (".udl"): captioned "Select UDL File", its accept button "Select".

#include "app/FileDialog.h"

class CSelectUDLFileDialog : public CFileDialog
{
public:
    CSelectUDLFileDialog(bool openFileDialog, const std::string& defaultExt, const std::string& fileName,
                         unsigned flags, const std::string& filter, QWidget* parent = nullptr);
};

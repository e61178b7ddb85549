#pragma once
// The folders of the user's own files, beside the configuration folder of
// PreferenceFile.h: what the user saves goes there, not into the program's
// folder, which an installed program cannot write.

#include <string>

// $XDG_DATA_HOME/Korvana/ (~/.local/share/Korvana/ when the variable is not
// set), ending with "/".
std::string GetUserDataFolder();
// Where nutrient-list files (".nut") are saved and the file dialogs start:
// the folder the machine setting names, else "NutrientFiles" in the user's
// data folder.
std::string GetNutrientFilesFolder(const std::string& machineSetting);
// The list kept for this session when Nutrients to View is left without
// saving: "TempNutrientList.nut" in the folder the machine setting names,
// else in the user's data folder (beside, not among, the user's lists).
std::string GetTemporaryNutrientFilePath(const std::string& machineSetting);

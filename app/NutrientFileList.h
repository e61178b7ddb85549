#pragma once
// Nutrients to View > Files List: the nutrient files (".nut") the user can
// pick from, those of the folder the machine settings name first, then the
// program's own "NutrientFiles" folder, each on a command of its own. Picking
// one makes it the nutrients to view and refreshes every open document.

#include <string>
#include <vector>

class CXTPControls;
class CPreferences;

class CNutrientFileList
{
public:
    static constexpr int kFirstCommand = 56232;
    static constexpr int kLastCommand = 56432;

    struct Entry
    {
        std::string name; // the file's name without ".nut"
        std::string path;
        int command = 0;
    };

    // Empties the list and adds the ".nut" files of the extra folder (when
    // named) and of the program folder's "NutrientFiles" folder, each folder's
    // files by name; the number of entries.
    int Rebuild(const std::string& extraFolder, const std::string& programFolder);
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // The entry of the command; null when none has it.
    const Entry* FindByCommand(int command) const;

private:
    void AddFolder(const std::string& folder);
    std::vector<Entry> m_entries;
};

// The application's list.
CNutrientFileList& GetNutrientFileList();

// Rebuilds the application's list for the preferences and shows it in place
// of the "Files List" entry of the popup, when the popup holds it.
void FillNutrientFilesMenu(CXTPControls& controls, const CPreferences* preferences);

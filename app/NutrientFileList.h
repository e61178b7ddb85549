#pragma once
// Nutrients to View > Files List: the nutrient files (".nut") the user can
// pick from, those of the folder the machine settings name first, then the
// user's and the program's "NutrientFiles" folders, each on a command of its
// own. Picking one makes it the nutrients to view and refreshes every open
// document.

#include <string>
#include <vector>

class CXTPControls;
class CPreferences;

class CNutrientFileList
{
public:
    // The menu's "Files List" entry only marks where the files go; the files
    // take the commands after it.
    static constexpr int kPlaceholderCommand = 56232;
    static constexpr int kFirstCommand = 56233;
    static constexpr int kLastCommand = 56432;

    struct Entry
    {
        std::string name; // the file's name without ".nut"
        std::string path;
        int command = 0;
    };

    // Empties the list and adds the ".nut" files of the extra folder (when
    // named), of the user's and then of the program's "NutrientFiles"
    // folder (the user saves there; files of earlier versions stay beside
    // the program), each folder's files by name; the number of entries.
    int Rebuild(const std::string& extraFolder, const std::string& userFolder,
                const std::string& programFolder);
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // The entry of the command; null when none has it.
    const Entry* FindByCommand(int command) const;

private:
    void AddFolder(const std::string& folder);
    std::vector<Entry> m_entries;
};

// The application's list.
CNutrientFileList& GetNutrientFileList();

// Rebuilds the application's list for the preferences and, when the popup
// holds the "Files List" entry, hides that entry and puts the files after
// it as a group of their own, the current file checked; the files of the
// last filling are taken out first.
void FillNutrientFilesMenu(CXTPControls& controls, const CPreferences* preferences);

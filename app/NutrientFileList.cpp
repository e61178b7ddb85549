/*
 * Collects nutrient files from up to three folders and gives each a menu command by its position
 * in the list. Filling the menu rebuilds the shared list and then creates one button per entry, so
 * a command found later maps back to its file by subtraction. Entries and buttons agree only until
 * the next rebuild, which may number the files differently.
 */
#include "app/NutrientFileList.h"

// The command bars' header needs the tool button complete.
#include <QToolButton>

#include "platform/toolkit/CommandBars.h"
#include "settings/PreferenceFile.h"
#include "settings/Preferences.h"
#include "settings/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

int CNutrientFileList::Rebuild(const std::string& extraFolder, const std::string& userFolder,
                               const std::string& programFolder)
{
    m_entries.clear();
    QStringList listed;
    // A folder named twice (the machine setting naming the user's folder)
    // lists its files once.
    const auto add = [&](const std::string& folder) {
        // The canonical path resolves links and relative parts, so two spellings of one folder
        // compare equal. It is empty for a folder that does not exist, which is thereby skipped.
        const QString path = QDir(QString::fromStdString(folder)).canonicalPath();
        if (path.isEmpty() || listed.contains(path))
            return;
        listed << path;
        AddFolder(folder);
    };
    if (!extraFolder.empty())
        add(extraFolder);
    // The names are simply joined, so both base folders must end with a separator.
    add(userFolder + "NutrientFiles");
    add(programFolder + "NutrientFiles");
    return static_cast<int>(m_entries.size());
}

void CNutrientFileList::AddFolder(const std::string& folder)
{
    const QDir dir(QString::fromStdString(folder));
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.nut"), QStringLiteral("*.NUT")}, QDir::Files | QDir::Readable,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // Numbering runs on across the folders. The range 56233 to 56432 holds 200 files; the
        // 201st gets command 56433 and ends the listing, and later folders then add nothing.
        const int command = kFirstCommand + static_cast<int>(m_entries.size());
        if (command > kLastCommand)
            return;
        // Only the last suffix is cut off: "low.fat.nut" is listed as "low.fat".
        m_entries.push_back(
            {file.completeBaseName().toStdString(), file.absoluteFilePath().toStdString(), command});
    }
}

const CNutrientFileList::Entry* CNutrientFileList::FindByCommand(int command) const
{
    // Command 56235 gives index 2, the third entry, while the placeholder 56232 gives -1 and so
    // null. The pointer refers into the vector and must not be kept across a Rebuild.
    const int index = command - kFirstCommand;
    return index >= 0 && index < static_cast<int>(m_entries.size())
               ? &m_entries[static_cast<std::size_t>(index)]
               : nullptr;
}

CNutrientFileList& GetNutrientFileList()
{
    static CNutrientFileList list;
    return list;
}

void FillNutrientFilesMenu(CXTPControls& controls, const CPreferences* preferences)
{
    CXTPControl* placeholder = controls.FindControl(CNutrientFileList::kPlaceholderCommand);
    if (placeholder == nullptr)
        return;
    // The whole command range is cleared, not just the current entries, because the last filling
    // may have had more files than there are now.
    for (int id = CNutrientFileList::kFirstCommand; id <= CNutrientFileList::kLastCommand; ++id) {
        while (CXTPControl* old = controls.FindControl(id))
            controls.Remove(old);
    }
    placeholder->SetVisible(false);
    CNutrientFileList& list = GetNutrientFileList();
    list.Rebuild(preferences != nullptr ? preferences->NutrientFilesFolderPath : std::string(),
                 GetUserDataFolder(), GetProgramFolder());
    const std::string current =
        preferences != nullptr ? preferences->SelectedNutrientsToViewFileName : std::string();
    // The position is taken after the old buttons are gone, since removing them can shift it.
    // Counting it up with each insertion keeps the files in list order.
    int before = controls.IndexOf(placeholder) + 1;
    bool first = true;
    for (const CNutrientFileList::Entry& entry : list.GetEntries()) {
        CXTPControl* control = controls.Add(toolkit::xtpControlButton, entry.command,
                                            QString::fromStdString(entry.name), before++, true);
        control->SetBeginGroup(first);
        // The paths are compared as plain text, so the stored name must be spelled exactly like
        // the entry's absolute path to be checked.
        control->SetChecked(entry.path == current);
        first = false;
    }
}

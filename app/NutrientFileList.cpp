#include "app/NutrientFileList.h"

// The command bars' header needs the tool button complete.
#include <QToolButton>

#include "platform/toolkit/CommandBars.h"
#include "settings/PreferenceFile.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFileInfo>

int CNutrientFileList::Rebuild(const std::string& extraFolder, const std::string& programFolder)
{
    m_entries.clear();
    if (!extraFolder.empty())
        AddFolder(extraFolder);
    AddFolder(programFolder + "NutrientFiles");
    return static_cast<int>(m_entries.size());
}

void CNutrientFileList::AddFolder(const std::string& folder)
{
    const QDir dir(QString::fromStdString(folder));
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.nut"), QStringLiteral("*.NUT")}, QDir::Files | QDir::Readable,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const int command = kFirstCommand + static_cast<int>(m_entries.size());
        if (command > kLastCommand)
            return;
        m_entries.push_back(
            {file.completeBaseName().toStdString(), file.absoluteFilePath().toStdString(), command});
    }
}

const CNutrientFileList::Entry* CNutrientFileList::FindByCommand(int command) const
{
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
    CXTPControl* first = controls.FindControl(CNutrientFileList::kFirstCommand);
    if (first == nullptr)
        return;
    for (int id = CNutrientFileList::kFirstCommand + 1; id <= CNutrientFileList::kLastCommand; ++id) {
        while (CXTPControl* old = controls.FindControl(id))
            controls.Remove(old);
    }
    CNutrientFileList& list = GetNutrientFileList();
    list.Rebuild(preferences != nullptr ? preferences->NutrientFilesFolderPath : std::string(),
                 GetProgramFolder());
    const std::vector<CNutrientFileList::Entry>& entries = list.GetEntries();
    first->SetCaption(entries.empty() ? QStringLiteral("Files List")
                                      : QString::fromStdString(entries.front().name));
    int before = controls.IndexOf(first) + 1;
    for (std::size_t i = 1; i < entries.size(); ++i)
        controls.Add(toolkit::xtpControlButton, entries[i].command, QString::fromStdString(entries[i].name),
                     before++, true);
}

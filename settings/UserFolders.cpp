/*
 * Works out where user data and nutrient files go, preferring a non-empty machine setting over the
 * per-user data folder. The paths are only composed; no folder is created or checked here.
 */
#include "settings/UserFolders.h"

#include <QDir>
#include <QString>

namespace {

std::string WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder.toStdString();
}

} // namespace

std::string GetUserDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable and an empty one both lead to the home folder default.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return WithSlash(base + QStringLiteral("/Korvana"));
}

std::string GetNutrientFilesFolder(const std::string& machineSetting)
{
    return !machineSetting.empty() ? machineSetting : GetUserDataFolder() + "NutrientFiles";
}

std::string GetTemporaryNutrientFilePath(const std::string& machineSetting)
{
    // The slash is needed before the file name is appended: "/srv/nut" gives
    // "/srv/nut/TempNutrientList.nut".
    const std::string folder =
        !machineSetting.empty() ? WithSlash(QString::fromStdString(machineSetting)) : GetUserDataFolder();
    return folder + "TempNutrientList.nut";
}

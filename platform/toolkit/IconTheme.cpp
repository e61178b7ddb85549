#include "platform/toolkit/IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

#include <algorithm>

namespace toolkit {

bool InstallIconTheme()
{
    // Platforms without a desktop theme (offscreen, a bare X server) look in
    // Qt's resources only: the system's icon folders join the search.
    QStringList folders = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!folders.contains(icons) && QFileInfo(icons).isDir()) {
            folders << icons;
        }
    }
    const QString name = QString::fromLatin1(kIconThemeName);
    const bool found = std::any_of(folders.begin(), folders.end(), [&name](const QString& folder) {
        return QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral("/index.theme")));
    });
    if (!found) {
        return false;
    }
    QIcon::setThemeSearchPaths(folders);
    QIcon::setThemeName(name);
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    return true;
}

} // namespace toolkit

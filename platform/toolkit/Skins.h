#pragma once
// Skins: the look of the whole program, taken from a skin package. A package
// is a folder whose name ends in ".cjstyles" or ".msstyles" and holds:
//   Themes.ini   the package's themes: each [File.<name>] section names a
//                theme INI <name>.ini with its "ColorSchemes" and "Sizes";
//   Strings.ini  [Strings] 5000=<the package's display name>;
//   <name>.ini   one theme: [Palette] with colour roles (Window=#rrggbb, ...),
//                [Metrics] Style=<a Qt style> and FontSize=<points>,
//                [StyleSheet] File=<a style sheet beside it>.
// The four skins the program offers by number are built in: a package path
// whose folder does not exist but whose name is one of them loads the
// built-in one. System styles are Qt's own styles, named "qtstyle:<key>".
//
// Loading a skin applies, by the apply options, its metrics (style and font
// size), its colours (palette and style sheet) and its frame; window frames
// belong to the window manager here, so the frame option changes nothing
// that is drawn. Unloading gives back the look the program had before.

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace toolkit {

// Apply options of the skin manager.
constexpr int xtpSkinApplyMetrics = 1;
constexpr int xtpSkinApplyFrame = 2;
constexpr int xtpSkinApplyColors = 4;

// The string resource holding a package's display name.
constexpr int kSkinDisplayNameString = 5000;

// The prefix of a system style's path.
inline const QString kSystemStylePrefix = QStringLiteral("qtstyle:");

// One theme of a package's Themes.ini: its INI name and the texts of its
// colour schemes and sizes.
struct XTPSkinThemeEntry
{
    QString iniName;
    QString colorSchemes;
    QString sizes;
    bool operator==(const XTPSkinThemeEntry&) const = default;
};

// The theme entries of a Themes.ini text, line by line: a "[File<x>]" header
// opens a file section whose INI name is the header without its first five
// characters and its closing bracket, followed by ".ini"; any other header
// closes it; within a section the first "ColorSchemes=" and "Sizes=" lines
// make one entry; lines starting with ";" are comments.
std::vector<XTPSkinThemeEntry> ParseThemesIni(const QString& text);

// The system styles: Qt's style names.
QStringList GetSystemStyles();

// The colour an active window's title bar is drawn on under a skin whose
// highlight is the given one: the style writes the title in white on the
// highlight lightened, so a light highlight (a yellow) is darkened until
// white reads on it (a contrast of at least 4.5 to 1); a dark one is kept.
QColor TitleHighlightUnderWhite(const QColor& highlight);

} // namespace toolkit

// Reads a skin package (or a built-in skin or system style) by its path.
class CXTPSkinManagerResourceFile
{
public:
    // False when the path is no package (nor a built-in skin or system style).
    bool Open(const QString& path);
    QString GetPath() const { return path_; }
    // A string resource of the package; empty when it has none.
    QString LoadString(int id) const;
    // The Themes.ini text; false when the package has none.
    bool ReadThemesIni(QString& text) const;
    // The text of one theme INI; false when the package has no such file.
    bool ReadIni(const QString& iniName, QString& text) const;
    // The folder of the package on disk; empty for a built-in skin or style.
    QString GetFolder() const { return folder_; }
    bool IsSystemStyle() const { return !systemStyle_.isEmpty(); }
    QString GetSystemStyle() const { return systemStyle_; }

private:
    QString path_;
    QString folder_;
    QString systemStyle_;
    const struct BuiltInSkin* builtIn_ = nullptr;
};

// The system colour theme of the command bars and the task panel: 1 Blue,
// 2 Olive, 3 Metallic, 6 the current system colours.
class CXTPColorManager
{
public:
    int GetCurrentSystemTheme() const { return theme_; }
    // The command bars and the task panel draw in the theme's colours.
    void SetLunaTheme(int theme);

private:
    int theme_ = 6;
};
CXTPColorManager* XTPColorManager();

class CXTPSkinManager
{
public:
    CXTPSkinManager() = default;
    ~CXTPSkinManager();
    CXTPSkinManager(const CXTPSkinManager&) = delete;
    CXTPSkinManager& operator=(const CXTPSkinManager&) = delete;

    // Loads the theme INI of the package and applies it; an empty path
    // unloads the current skin. False (and the previous look kept) when the
    // package or its INI cannot be read.
    bool LoadSkin(const QString& path, const QString& iniName = {});
    void UnloadSkin();
    bool IsLoaded() const { return loaded_; }
    QString GetResourcePath() const { return path_; }
    QString GetIniFileName() const { return iniName_; }

    int GetApplyOptions() const { return options_; }
    // Applies the loaded skin again with the new options.
    void SetApplyOptions(int options);

    // The palette, font and style name the loaded skin applies (for checks).
    QPalette GetPalette() const { return palette_; }
    QString GetStyleName() const { return style_; }
    int GetFontSize() const { return fontSize_; }
    QString GetStyleSheet() const { return styleSheet_; }

private:
    void Apply();
    void SaveOriginal();
    void RestoreOriginal();

    bool loaded_ = false;
    QString path_;
    QString iniName_;
    int options_ = toolkit::xtpSkinApplyMetrics | toolkit::xtpSkinApplyFrame | toolkit::xtpSkinApplyColors;
    QPalette palette_;
    bool hasPalette_ = false;
    QString style_;
    int fontSize_ = 0;
    QString styleSheet_;

    bool savedOriginal_ = false;
    QPalette originalPalette_;
    QFont originalFont_;
    QString originalStyle_;
    QString originalStyleSheet_;
};

// The program's one skin manager.
CXTPSkinManager* XTPSkinManager();

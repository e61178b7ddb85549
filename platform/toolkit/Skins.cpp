/*
 * Loads a skin and applies its palette, style, font size and style sheet to the whole application.
 * A skin comes from a package folder, a built-in table or a Qt style, and
 * CXTPSkinManagerResourceFile gives all three the same INI texts. LoadSkin opens the package,
 * picks a theme, parses its INI into the manager's members and calls Apply. The look found before
 * the first skin is saved, so that UnloadSkin and SetApplyOptions can go back to it.
 */
#include "platform/toolkit/Skins.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

// ---------------------------------------------------------------- readable titles

namespace {

// Relative luminance as WCAG defines it: each channel is made linear, then weighted by how bright
// it looks. The weights add up to 1, so black gives 0 and white 1.
double Luminance(const QColor& colour)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The WCAG contrast ratio with white as the lighter colour: 1.05 is white's luminance of 1 plus
// the 0.05 added to both sides. White itself gives 1, black 21.
double ContrastWithWhite(const QColor& colour)
{
    return 1.05 / (Luminance(colour) + 0.05);
}

// The skins' look with the active title bar drawn on a colour its white
// title reads on (see TitleHighlightUnderWhite); everything else as the
// style draws it.
class ReadableTitleStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_TitleBar) {
            if (const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option)) {
                // The option is const and belongs to the caller, so the new highlight goes into a
                // copy. Just the active group changes; inactive title bars keep their colour.
                QStyleOptionTitleBar readable(*bar);
                readable.palette.setColor(QPalette::Active, QPalette::Highlight,
                                          toolkit::TitleHighlightUnderWhite(
                                              bar->palette.color(QPalette::Active, QPalette::Highlight)));
                QProxyStyle::drawComplexControl(control, &readable, painter, widget);
                return;
            }
        }
        // Other controls land here, and so does a title bar whose option is not of the title bar
        // type.
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

} // namespace

QColor toolkit::TitleHighlightUnderWhite(const QColor& highlight)
{
    // The style lightens the highlight by a fifth for the bar.
    QColor colour = highlight;
    // Tests the lightened colour, as that is what stands behind the title, but darkens and returns
    // the unlightened one. 4.5 is the WCAG minimum for normal text. Each step divides the
    // brightness by 1.1, so white ends as a mid grey after about ten steps; a highlight that
    // already passes comes back unchanged.
    for (int step = 0; step < 40 && ContrastWithWhite(colour.lighter(120)) < 4.5; ++step)
        colour = colour.darker(110);
    return colour;
}

// ---------------------------------------------------------------- built-in skins

struct BuiltInSkin
{
    // Compared with the last part of the requested path, ignoring case. No such file need exist on
    // disk.
    const char* fileName;
    const char* displayName;
    // In the format ParseThemesIni reads. Each [File.X] section here needs an X.ini entry in inis,
    // or loading that theme fails.
    const char* themesIni;
    // Theme INI name and text pairs.
    std::vector<std::pair<const char*, const char*>> inis;
};

namespace {

const std::vector<BuiltInSkin>& BuiltInSkins()
{
    // Built on the first call and not changed afterwards, so the pointers FindBuiltIn returns into
    // it stay valid while the program runs.
    static const std::vector<BuiltInSkin> skins = {
        {"Office2007.cjstyles",
         "Office 2007",
         "[File.NormalBlue]\nColorSchemes=Blue\nSizes=Normal\n",
         {{"NormalBlue.ini",
           "[Palette]\nWindow=#dfe9f5\nWindowText=#15428b\nBase=#ffffff\nAlternateBase=#eef3fa\n"
           "Button=#d6e4f5\nButtonText=#15428b\nHighlight=#ffd86b\nHighlightedText=#000000\n"
           "ToolTipBase=#ffffff\nToolTipText=#4c4c4c\nText=#000000\n"
           "[Metrics]\nStyle=Fusion\n"}}},
        {"WinXP.Luna.cjstyles",
         "Windows XP Luna",
         "[File.NormalBlue]\nColorSchemes=Blue\nSizes=Normal\n"
         "[File.NormalHomestead]\nColorSchemes=Olive Green\nSizes=Normal\n"
         "[File.NormalMetallic]\nColorSchemes=Silver\nSizes=Normal\n",
         {{"NormalBlue.ini", "[Palette]\nWindow=#ece9d8\nWindowText=#000000\nBase=#ffffff\nButton=#ece9d8\n"
                             "ButtonText=#000000\nHighlight=#316ac5\nHighlightedText=#ffffff\nText=#000000\n"
                             "[Metrics]\nStyle=Fusion\n"},
          {"NormalHomestead.ini",
           "[Palette]\nWindow=#ece9d8\nWindowText=#000000\nBase=#ffffff\nButton=#e5e4c9\n"
           "ButtonText=#000000\nHighlight=#93a070\nHighlightedText=#ffffff\nText=#000000\n"
           "[Metrics]\nStyle=Fusion\n"},
          {"NormalMetallic.ini",
           "[Palette]\nWindow=#e0dfe3\nWindowText=#000000\nBase=#ffffff\nButton=#e0dfe3\n"
           "ButtonText=#000000\nHighlight=#b2b4bf\nHighlightedText=#000000\nText=#000000\n"
           "[Metrics]\nStyle=Fusion\n"}}},
        {"WinXP.Royale.cjstyles",
         "Windows XP Royale",
         "[File.NormalRoyale]\nColorSchemes=Royale\nSizes=Normal\n",
         {{"NormalRoyale.ini",
           "[Palette]\nWindow=#ebe9ed\nWindowText=#000000\nBase=#ffffff\nButton=#ebe9ed\n"
           "ButtonText=#000000\nHighlight=#335ea8\nHighlightedText=#ffffff\nText=#000000\n"
           "[Metrics]\nStyle=Fusion\n"}}},
        {"Vista.cjstyles",
         "Vista",
         "[File.NormalBlack]\nColorSchemes=Black\nSizes=Normal\n",
         {{"NormalBlack.ini", "[Palette]\nWindow=#f0f0f0\nWindowText=#000000\nBase=#ffffff\nButton=#e9ecee\n"
                              "ButtonText=#000000\nHighlight=#3399ff\nHighlightedText=#ffffff\nText=#000000\n"
                              "ToolTipBase=#ffffff\nToolTipText=#575757\n[Metrics]\nStyle=Fusion\n"}}},
        // Qt's own look, in light and in dark colours.
        {"Fusion.cjstyles",
         "Fusion",
         "[File.NormalLight]\nColorSchemes=Light\nSizes=Normal\n"
         "[File.NormalDark]\nColorSchemes=Dark\nSizes=Normal\n",
         {{"NormalLight.ini",
           "[Palette]\nWindow=#efefef\nWindowText=#000000\nBase=#ffffff\nAlternateBase=#f7f7f7\n"
           "Button=#efefef\nButtonText=#000000\nHighlight=#308cc6\nHighlightedText=#ffffff\n"
           "ToolTipBase=#ffffdc\nToolTipText=#000000\nText=#000000\n[Metrics]\nStyle=Fusion\n"},
          {"NormalDark.ini",
           "[Palette]\nWindow=#353535\nWindowText=#f0f0f0\nBase=#2a2a2a\nAlternateBase=#424242\n"
           "Button=#353535\nButtonText=#f0f0f0\nHighlight=#2a82da\nHighlightedText=#ffffff\n"
           "ToolTipBase=#202020\nToolTipText=#f0f0f0\nText=#f0f0f0\nLight=#4a4a4a\n"
           "Midlight=#3c3c3c\nMid=#2c2c2c\nDark=#232323\nShadow=#141414\nBrightText=#ff5050\n"
           "PlaceholderText=#9a9a9a\nLink=#56a0e8\n[Metrics]\nStyle=Fusion\n"}}},
    };
    return skins;
}

// Returns a pointer into the static table, which the caller must not delete, or null when no name
// matches.
const BuiltInSkin* FindBuiltIn(const QString& fileName)
{
    for (const BuiltInSkin& skin : BuiltInSkins()) {
        if (fileName.compare(QLatin1String(skin.fileName), Qt::CaseInsensitive) == 0) {
            return &skin;
        }
    }
    return nullptr;
}

// The file in the folder with that name ignoring case; empty when none.
QString FindFileIgnoringCase(const QString& folder, const QString& name)
{
    // Package files may be spelled in any case, while the file system may tell cases apart, so the
    // folder is listed and compared by hand.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return QDir(folder).filePath(entry);
        }
    }
    return {};
}

// On failure the text is left as it was. An empty path counts as a failure, so the result of
// FindFileIgnoringCase can be passed in without a check.
bool ReadTextFile(const QString& path, QString& text)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// Accepts both line endings: the split is at the line feed, and one carriage return before it is
// dropped. Empty lines stay in the list.
QStringList SplitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

// Sections (lower case) of key (lower case) and value; blanks around both trimmed.
std::map<QString, std::map<QString, QString>> ParseIni(const QString& text)
{
    std::map<QString, std::map<QString, QString>> sections;
    // Keys ahead of the first section header are filed under an empty section name.
    QString section;
    for (QString line : SplitLines(text)) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines with no equals sign and lines with nothing before it.
        if (equals <= 0) {
            continue;
        }
        // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". A key
        // repeated in a section keeps its last value.
        sections[section][line.left(equals).trimmed().toLower()] = line.mid(equals + 1).trimmed();
    }
    return sections;
}

// Trailing blanks stay, unlike in ParseIni, which trims both ends.
QString LeftTrimmed(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) {
        ++start;
    }
    return text.mid(start);
}

// The largest difference in any one channel: (10, 20, 30) and (15, 60, 30) are 40 apart.
int Apart(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A share of 0 gives the first colour and 1 the second. Adding 0.5 rounds to the nearest value, so
// halfway from 0 to 255 is 128. Alpha is not carried over.
QColor Blend(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// The palette a skin applies: its colours over the program's own, with the
// disabled group made from the enabled one. A skin names the colours of
// enabled controls only; a disabled group left equal to them drew greyed
// menu items, buttons and fields as if they could be used. Disabled text
// stands halfway between its enabled colour and its background, so it reads
// as greyed on light and dark skins alike (where the two are too close for
// that, it is the text lightened or darkened); backgrounds stay as enabled,
// but for a field's: a disabled field cannot be typed into and stands on the
// window's colour, as a read-only one does (an empty one drawn white looked
// editable).
QPalette SkinPalette(const QPalette& skin, const QPalette& original)
{
    // Roles the skin sets come from the skin, the rest from the program's palette.
    QPalette palette = skin.resolve(original);
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (int i = 0; i < roles.keyCount(); ++i) {
        const auto role = static_cast<QPalette::ColorRole>(roles.value(i));
        // The enumeration also lists NColorRoles, which is a count and not a role, so it is passed
        // over. Roles the skin doesn't name keep the program's disabled colour here.
        if (role != QPalette::NColorRoles && skin.isBrushSet(QPalette::Active, role))
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    }
    // Each text role with the background it is drawn on. The loop below greys the text towards
    // that background.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> texts[] = {
        {QPalette::WindowText, QPalette::Window},    {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},    {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::PlaceholderText, QPalette::Base}, {QPalette::ToolTipText, QPalette::ToolTipBase}};
    for (const auto& [text, background] : texts) {
        // A pair the skin leaves alone keeps the program's own greyed text. If it sets just one
        // half, the grey is worked out anew from the combined colours.
        if (!skin.isBrushSet(QPalette::Active, text) && !skin.isBrushSet(QPalette::Active, background))
            continue;
        const QColor enabled = palette.color(QPalette::Active, text);
        QColor greyed = Blend(enabled, palette.color(QPalette::Active, background), 0.5);
        // Grey text of 100 on 150 blends to 125, just 25 from the enabled text. It is darker than
        // 128, so it goes two fifths of the way to white instead and becomes 162. Black on white
        // blends to 128 and is kept.
        if (Apart(greyed, enabled) < 48)
            greyed = Blend(enabled, enabled.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black), 0.4);
        palette.setColor(QPalette::Disabled, text, greyed);
    }
    // Must follow the copying loop, which would otherwise put the enabled Base back.
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Window));
    return palette;
}

// Judges by the ending alone; whether anything exists at the path is for Open to find out.
bool IsPackageName(const QString& name)
{
    return name.endsWith(QLatin1String(".cjstyles"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".msstyles"), Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- Themes.ini

std::vector<toolkit::XTPSkinThemeEntry> toolkit::ParseThemesIni(const QString& text)
{
    // Collects one section at a time in these variables. A non-empty iniName means the reader is
    // inside a file section still waiting for its keys.
    std::vector<XTPSkinThemeEntry> entries;
    QString iniName;
    QString schemes;
    QString sizes;
    bool haveSchemes = false;
    bool haveSizes = false;
    const auto clear = [&] {
        iniName.clear();
        schemes.clear();
        sizes.clear();
        haveSchemes = haveSizes = false;
    };
    for (const QString& raw : SplitLines(text)) {
        const QString line = LeftTrimmed(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.left(5).compare(QLatin1String("[file"), Qt::CaseInsensitive) == 0) {
            clear();
            // Cuts off the six characters of "[File." and the closing bracket: "[File.NormalBlue]"
            // has 17, so 10 are taken from position 6, giving "NormalBlue.ini".
            iniName = line.mid(6, line.size() - 7) + QStringLiteral(".ini");
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Any other section empties iniName, so its keys are skipped by the check below.
            clear();
            continue;
        }
        if (iniName.isEmpty()) {
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            continue;
        }
        const QString value = LeftTrimmed(line.mid(equals + 1));
        // Compares just the first 12 characters, so blanks between the key and the equals sign
        // don't matter.
        if (line.left(12).compare(QLatin1String("ColorSchemes"), Qt::CaseInsensitive) == 0) {
            schemes = value;
            haveSchemes = true;
        } else if (line.left(5).compare(QLatin1String("Sizes"), Qt::CaseInsensitive) == 0) {
            sizes = value;
            haveSizes = true;
        }
        // The two keys may come in either order. A section that has just one of them gives no
        // entry.
        if (haveSchemes && haveSizes) {
            entries.push_back({iniName, schemes, sizes});
            // One entry per file section.
            iniName.clear();
        }
    }
    return entries;
}

QStringList toolkit::GetSystemStyles()
{
    return QStyleFactory::keys();
}

// ---------------------------------------------------------------- resource file

bool CXTPSkinManagerResourceFile::Open(const QString& path)
{
    // Clears everything first, so a failed Open leaves nothing of an earlier package. After a
    // success exactly one of folder_, systemStyle_ and builtIn_ is set, and the readers below
    // choose their source by that.
    path_.clear();
    folder_.clear();
    systemStyle_.clear();
    builtIn_ = nullptr;
    if (path.startsWith(toolkit::kSystemStylePrefix)) {
        const QString key = path.mid(toolkit::kSystemStylePrefix.size());
        for (const QString& style : QStyleFactory::keys()) {
            if (style.compare(key, Qt::CaseInsensitive) == 0) {
                // Keeps the factory's spelling of the style, not the caller's.
                systemStyle_ = style;
                path_ = path;
                return true;
            }
        }
        return false;
    }
    const QFileInfo info(path);
    if (!IsPackageName(info.fileName())) {
        return false;
    }
    if (info.isDir()) {
        folder_ = info.absoluteFilePath();
        path_ = path;
        return true;
    }
    // A built-in skin stands in when nothing exists at the path, so a folder of the same name
    // takes precedence. A plain file there is refused.
    if (!info.exists()) {
        builtIn_ = FindBuiltIn(info.fileName());
        if (builtIn_ != nullptr) {
            path_ = path;
            return true;
        }
    }
    return false;
}

QString CXTPSkinManagerResourceFile::LoadString(int id) const
{
    // Built-in skins and Qt styles have a display name and no other strings; for other ids they
    // return an empty string, as folder_ is empty.
    if (id == toolkit::kSkinDisplayNameString) {
        if (builtIn_ != nullptr) {
            return QString::fromUtf8(builtIn_->displayName);
        }
        if (!systemStyle_.isEmpty()) {
            return systemStyle_;
        }
    }
    QString text;
    if (folder_.isEmpty() ||
        !ReadTextFile(FindFileIgnoringCase(folder_, QStringLiteral("Strings.ini")), text)) {
        return {};
    }
    const auto sections = ParseIni(text);
    const auto strings = sections.find(QStringLiteral("strings"));
    if (strings == sections.end()) {
        return {};
    }
    // The strings are keyed by the id in decimal digits: id 5 looks for "5=".
    const auto found = strings->second.find(QString::number(id));
    return found == strings->second.end() ? QString() : found->second;
}

bool CXTPSkinManagerResourceFile::ReadThemesIni(QString& text) const
{
    if (builtIn_ != nullptr) {
        text = QString::fromUtf8(builtIn_->themesIni);
        return true;
    }
    if (!systemStyle_.isEmpty()) {
        // A style has one look at the program's colours and sizes.
        text = QStringLiteral("[File.Normal]\nColorSchemes=Default\nSizes=Normal\n");
        return true;
    }
    return !folder_.isEmpty() &&
           ReadTextFile(FindFileIgnoringCase(folder_, QStringLiteral("Themes.ini")), text);
}

// Returns false when the package has no such theme. For a Qt style the name is not looked at,
// since it has a single theme.
bool CXTPSkinManagerResourceFile::ReadIni(const QString& iniName, QString& text) const
{
    if (builtIn_ != nullptr) {
        for (const auto& [name, ini] : builtIn_->inis) {
            if (iniName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                text = QString::fromUtf8(ini);
                return true;
            }
        }
        return false;
    }
    if (!systemStyle_.isEmpty()) {
        // Names a style and no colours, so LoadSkin finds no palette and Apply sets the style
        // without the title wrapper.
        text = QStringLiteral("[Metrics]\nStyle=") + systemStyle_ + QLatin1Char('\n');
        return true;
    }
    return !folder_.isEmpty() && ReadTextFile(FindFileIgnoringCase(folder_, iniName), text);
}

// ---------------------------------------------------------------- colour manager

CXTPColorManager* XTPColorManager()
{
    // One instance for the program, created on first use; callers must not delete the pointer.
    static CXTPColorManager manager;
    return &manager;
}

void CXTPColorManager::SetLunaTheme(int theme)
{
    theme_ = theme;
}

// ---------------------------------------------------------------- skin manager

CXTPSkinManager* XTPSkinManager()
{
    static CXTPSkinManager manager;
    return &manager;
}

CXTPSkinManager::~CXTPSkinManager() = default;

bool CXTPSkinManager::LoadSkin(const QString& path, const QString& iniName)
{
    // An empty path asks for no skin and succeeds even when none is loaded.
    if (path.isEmpty()) {
        UnloadSkin();
        return true;
    }
    CXTPSkinManagerResourceFile file;
    QString themes;
    // Up to the assignments near the end everything goes into local variables, so each return of
    // false leaves the current skin in place.
    if (!file.Open(path) || !file.ReadThemesIni(themes)) {
        return false;
    }
    QString name = iniName;
    if (name.isEmpty()) {
        // No INI named: the package's first theme.
        const std::vector<toolkit::XTPSkinThemeEntry> entries = toolkit::ParseThemesIni(themes);
        if (entries.empty()) {
            return false;
        }
        name = entries.front().iniName;
    }
    QString text;
    if (!file.ReadIni(name, text)) {
        return false;
    }
    const auto sections = ParseIni(text);
    QPalette palette;
    bool hasPalette = false;
    QString style;
    int fontSize = 0;
    QString styleSheet;
    if (const auto found = sections.find(QStringLiteral("palette")); found != sections.end()) {
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        for (int i = 0; i < roles.keyCount(); ++i) {
            // The palette keys are Qt's role names. ParseIni has put the keys in lower case, so
            // the role name is lowered too: "WindowText" is looked up as "windowtext".
            const auto value = found->second.find(QString::fromLatin1(roles.key(i)).toLower());
            // A missing or unreadable colour comes out invalid, and that role is left unset
            // instead of failing the load.
            const QColor color(value == found->second.end() ? QString() : value->second);
            if (color.isValid()) {
                // The INI gives the enabled colours; the disabled ones are
                // derived when the skin is applied.
                const auto role = static_cast<QPalette::ColorRole>(roles.value(i));
                palette.setColor(QPalette::Active, role, color);
                palette.setColor(QPalette::Inactive, role, color);
                hasPalette = true;
            }
        }
    }
    if (const auto found = sections.find(QStringLiteral("metrics")); found != sections.end()) {
        if (const auto value = found->second.find(QStringLiteral("style")); value != found->second.end()) {
            style = value->second;
        }
        if (const auto value = found->second.find(QStringLiteral("fontsize")); value != found->second.end()) {
            // Text that isn't a number gives 0, which Apply takes as no change of size.
            fontSize = value->second.toInt();
        }
    }
    if (const auto found = sections.find(QStringLiteral("stylesheet")); found != sections.end()) {
        if (const auto value = found->second.find(QStringLiteral("file")); value != found->second.end()) {
            // Only a file inside the package.
            const QString sheet = FindFileIgnoringCase(file.GetFolder(), QFileInfo(value->second).fileName());
            if (!ReadTextFile(sheet, styleSheet)) {
                return false;
            }
        }
    }
    // A style this Qt doesn't have is dropped, and the rest of the skin still loads.
    if (!style.isEmpty() && !QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
        style.clear();
    }
    // Saves just when going from no skin to a skin. Saving while one is loaded would record that
    // skin's look as the program's own.
    if (!loaded_) {
        SaveOriginal();
    }
    loaded_ = true;
    path_ = path;
    iniName_ = name;
    palette_ = palette;
    hasPalette_ = hasPalette;
    style_ = style;
    fontSize_ = fontSize;
    styleSheet_ = styleSheet;
    Apply();
    return true;
}

void CXTPSkinManager::UnloadSkin()
{
    if (!loaded_) {
        return;
    }
    // The flag is cleared so that a later SetApplyOptions doesn't bring the skin back, and so that
    // the next LoadSkin saves the look afresh.
    loaded_ = false;
    path_.clear();
    iniName_.clear();
    RestoreOriginal();
}

void CXTPSkinManager::SetApplyOptions(int options)
{
    options_ = options;
    if (loaded_) {
        // Apply sets the parts that are switched on and doesn't undo the others, so the original
        // look is put back first. Without that, a part just switched off would stay.
        RestoreOriginal();
        Apply();
    }
}

void CXTPSkinManager::SaveOriginal()
{
    // Without an application object there is nothing to save, and RestoreOriginal then does
    // nothing until a save has taken place.
    if (qApp == nullptr) {
        return;
    }
    savedOriginal_ = true;
    originalPalette_ = QApplication::palette();
    originalFont_ = QApplication::font();
    // Keeps the name and not the pointer, because QApplication deletes the old style when a new
    // one is set.
    originalStyle_ = QApplication::style() != nullptr ? QApplication::style()->name() : QString();
    originalStyleSheet_ = qApp->styleSheet();
}

void CXTPSkinManager::RestoreOriginal()
{
    if (!savedOriginal_ || qApp == nullptr) {
        return;
    }
    // Setting a style repolishes every widget, so it is skipped when the named style is already in
    // use.
    if (QApplication::style() != nullptr &&
        QApplication::style()->name().compare(originalStyle_, Qt::CaseInsensitive) != 0 &&
        !originalStyle_.isEmpty()) {
        QApplication::setStyle(originalStyle_);
    }
    // Follows the style, since changing the style can change the application's palette.
    QApplication::setPalette(originalPalette_);
    QApplication::setFont(originalFont_);
    qApp->setStyleSheet(originalStyleSheet_);
}

void CXTPSkinManager::Apply()
{
    if (qApp == nullptr) {
        return;
    }
    if ((options_ & toolkit::xtpSkinApplyMetrics) != 0) {
        // The title wrapper is for a skin that brings its own palette with colours switched on;
        // otherwise the style is set by name, unwrapped.
        if (!style_.isEmpty() && hasPalette_ && (options_ & toolkit::xtpSkinApplyColors) != 0) {
            // A skin's colours come with titles that read on them.
            if (QStyle* base = QStyleFactory::create(style_))
                QApplication::setStyle(new ReadableTitleStyle(base));
        } else if (!style_.isEmpty()) {
            QApplication::setStyle(style_);
        }
        if (fontSize_ > 0) {
            // Starts from the saved font, so family and weight stay the program's own and applying
            // again gives the same result.
            QFont font = originalFont_;
            font.setPointSize(fontSize_);
            QApplication::setFont(font);
        }
    }
    if ((options_ & toolkit::xtpSkinApplyColors) != 0) {
        if (hasPalette_) {
            // Built over the saved palette, not the current one, so roles this skin doesn't name
            // don't pick up colours from the skin before it.
            QApplication::setPalette(SkinPalette(palette_, originalPalette_));
        }
        // The sheet goes with the colours option and is set even when the skin has no palette. It
        // replaces the sheet in force.
        qApp->setStyleSheet(styleSheet_);
    }
}

#include "settings/PreferenceFile.h"

#include "foundation/persist/PreferenceRows.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/DisplayColsInfo.h"
#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

std::string g_programFolderOverride;

int ToInt(const std::string& text)
{
    return CPersist::PreferenceToInt(text);
}

std::string WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder.toStdString();
}

} // namespace

std::string CFontSetting::ToString() const
{
    return FaceName + "," + std::to_string(PointSize) + "," + std::to_string(Weight) + "," +
           std::to_string(Italic);
}

void CFontSetting::FromString(const std::string& text)
{
    std::vector<std::string> parts;
    SplitText(',', text, parts);
    *this = CFontSetting();
    if (parts.size() > 0)
        FaceName = parts[0];
    if (parts.size() > 1)
        PointSize = ToInt(parts[1]);
    if (parts.size() > 2)
        Weight = ToInt(parts[2]);
    if (parts.size() > 3)
        Italic = ToInt(parts[3]);
}

std::string GetProgramFolder()
{
    if (!g_programFolderOverride.empty())
        return WithSlash(QString::fromStdString(g_programFolderOverride));
    if (QCoreApplication::instance() != nullptr)
        return WithSlash(QCoreApplication::applicationDirPath());
    return WithSlash(QDir::currentPath());
}

std::string GetUserConfigFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return WithSlash(base + QStringLiteral("/Korvana"));
}

void SetProgramFolderOverride(const std::string& folder)
{
    g_programFolderOverride = folder;
}

int SplitText(char separator, const std::string& text, std::vector<std::string>& parts)
{
    if (text.empty())
        return 0;
    int count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        ++count;
        if (end == std::string::npos)
            return count;
        start = end + 1;
    }
}

std::string RectToText(const CWindowRect& rect)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d, %d, %d, %d", rect.left, rect.top, rect.right, rect.bottom);
    return buffer;
}

std::string PlacementToText(const CWindowPlacement& p)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d %d %d %d %d %d", p.flags, p.length, p.maxX,
                  p.maxY, p.minX, p.minY, p.normal.left, p.normal.top, p.normal.right, p.normal.bottom,
                  p.showCmd);
    return buffer;
}

bool PlacementFromText(const std::string& text, CWindowPlacement& p)
{
    int* fields[] = {&p.flags,       &p.length,     &p.maxX,         &p.maxY,          &p.minX,   &p.minY,
                     &p.normal.left, &p.normal.top, &p.normal.right, &p.normal.bottom, &p.showCmd};
    const char* cursor = text.c_str();
    for (int* field : fields) {
        char* end = nullptr;
        const long value = std::strtol(cursor, &end, 10);
        if (end == cursor)
            return false; // the fields read so far stay filled
        *field = static_cast<int>(value);
        cursor = end;
    }
    return true;
}

bool CPreferenceFile::ReadRaw(const std::string& section, const std::string& key, std::string& out) const
{
    auto value = ini::ReadValue(m_fileName, section, key);
    if (!value && !m_fallbackFileName.empty())
        value = ini::ReadValue(m_fallbackFileName, section, key);
    if (!value)
        return false;
    out = *value;
    return true;
}

int CPreferenceFile::WriteInt(const std::string& section, const std::string& key, int value) const
{
    return WriteString(section, key, std::to_string(value));
}

int CPreferenceFile::WriteLong(const std::string& section, const std::string& key, long value) const
{
    return WriteInt(section, key, static_cast<int>(value));
}

int CPreferenceFile::WriteDouble(const std::string& section, const std::string& key, double value) const
{
    return WriteString(section, key, CPersist::PreferenceText(value));
}

int CPreferenceFile::WriteString(const std::string& section, const std::string& key,
                                 const std::string& value) const
{
    m_writeFailure.clear();
    return ini::WriteValue(m_fileName, section, key, value, &m_writeFailure) ? 1 : 0;
}

int CPreferenceFile::WriteRect(const std::string& section, const std::string& key,
                               const CWindowRect& value) const
{
    return WriteString(section, key, RectToText(value));
}

int CPreferenceFile::WriteItemKey(const std::string& section, const std::string& key,
                                  const CItemKey& value) const
{
    return WriteString(section, key, value.ToString());
}

int CPreferenceFile::WriteLongVector(const std::string& section, const std::string& key,
                                     const CLongVector& value) const
{
    return WriteString(section, key, value.ToString()) ? 1 : 0;
}

int CPreferenceFile::WritePlacement(const std::string& section, const std::string& key,
                                    const CWindowPlacement& value) const
{
    return WriteString(section, key, PlacementToText(value)) ? 1 : 0;
}

int CPreferenceFile::ReadInt(const std::string& section, const std::string& key, int& out,
                             int defaultValue) const
{
    out = defaultValue;
    std::string text;
    if (ReadRaw(section, key, text) && !text.empty())
        out = ToInt(text);
    return 1;
}

int CPreferenceFile::ReadLong(const std::string& section, const std::string& key, long& out,
                              long defaultValue) const
{
    int value = 0;
    ReadInt(section, key, value, static_cast<int>(defaultValue));
    out = value;
    return 1;
}

int CPreferenceFile::ReadDouble(const std::string& section, const std::string& key, double& out,
                                double defaultValue) const
{
    out = defaultValue;
    std::string text;
    if (ReadRaw(section, key, text) && !text.empty())
        out = CPersist::PreferenceToDouble(text);
    return 1;
}

bool CPreferenceFile::ReadString(const std::string& section, const std::string& key, std::string& out,
                                 const std::string& defaultValue) const
{
    out = defaultValue;
    std::string text;
    if (ReadRaw(section, key, text) && !text.empty())
        out = text;
    return !out.empty();
}

int CPreferenceFile::ReadRect(const std::string& section, const std::string& key, CWindowRect& out,
                              const std::string& defaultValue) const
{
    std::string text = defaultValue;
    ReadString(section, key, text, defaultValue);
    text = text.substr(0, 49);
    int* fields[] = {&out.left, &out.top, &out.right, &out.bottom};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        if (i < 3 && comma == std::string::npos)
            break; // this field and the ones after it keep their values
        *fields[i] =
            ToInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return 1;
}

int CPreferenceFile::ReadLongVector(const std::string& section, const std::string& key,
                                    CLongVector& out) const
{
    std::string text;
    if (!ReadRaw(section, key, text) || text.empty())
        return 0;
    out.FromString(text);
    return 1;
}

int CPreferenceFile::ReadPlacement(const std::string& section, const std::string& key,
                                   CWindowPlacement& out) const
{
    std::string text;
    if (!ReadRaw(section, key, text))
        return 0;
    return PlacementFromText(text, out) ? 1 : 0;
}

int CPreferenceFile::ReadWordArray(const std::string& section, const std::string& key,
                                   std::vector<std::uint16_t>& out) const
{
    std::string text;
    if (!ReadRaw(section, key, text) || text.empty())
        return 0;
    std::vector<std::string> parts;
    SplitText(' ', text, parts);
    for (const std::string& part : parts)
        out.push_back(static_cast<std::uint16_t>(ToInt(part)));
    return out.empty() ? 0 : 1;
}

int CPreferenceFile::ReadItemKey(const std::string& section, const std::string& key, CItemKey& out) const
{
    std::string text;
    if (!ReadRaw(section, key, text) || text.empty())
        return 0;
    return out.FromString(text) ? 1 : 0;
}

int CPreferenceFile::ReadDisplayColsInfo(const std::string& section, const std::string& key,
                                         CDisplayColsInfoSet& out) const
{
    const std::string defaultText = LoadResourceString(IDS_DEFAULT_COLS_INFO_STRING);
    std::string text;
    if (!ReadString(section, key, text, defaultText))
        return 0;
    if (out.FromString(text))
        return 1;
    out = CDisplayColsInfoSet();
    return out.FromString(defaultText) ? 1 : 0;
}

int CPreferenceFile::SavePreferenceText(_ConnectionPtr connection, long ownerId, const std::string& name,
                                        const std::string& value, std::string& error)
{
    return CPersist::SavePreference(connection, ownerId, name, value, error) == 0 ? 1 : 0;
}

int CPreferenceFile::GetPreferenceText(_ConnectionPtr connection, long ownerId, const std::string& name,
                                       std::string& value, std::string& error)
{
    return CPersist::GetPreference(connection, ownerId, name, value, error, std::string()) == 0 ? 1 : 0;
}

int CPreferenceFile::SavePlacementPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                             const CWindowPlacement& value, std::string& error)
{
    return SavePreferenceText(connection, ownerId, name, PlacementToText(value), error);
}

int CPreferenceFile::GetPlacementPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                            CWindowPlacement& value, std::string& error)
{
    std::string text;
    if (!GetPreferenceText(connection, ownerId, name, text, error))
        return 0;
    return PlacementFromText(text, value) ? 1 : 0;
}

int CPreferenceFile::GetFontPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                       CFontSetting& value, std::string& error)
{
    std::string text;
    if (!GetPreferenceText(connection, ownerId, name, text, error))
        return 0;
    if (text.empty())
        text = "arial,10";
    CFontSetting font;
    font.FromString(text);
    if (!font.IsValid())
        return 0;
    value = font;
    return 1;
}

int CPreferenceFile::GetItemKeyPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                          CItemKey& value, std::string& error)
{
    std::string text;
    if (!GetPreferenceText(connection, ownerId, name, text, error))
        return 0;
    return value.FromString(text) ? 1 : 0;
}

int CPreferenceFile::GetDisplayColsInfoPreference(_ConnectionPtr connection, long ownerId,
                                                  CDisplayColsInfoSet& value, std::string& error)
{
    std::string text;
    if (!GetPreferenceText(connection, ownerId, "DisplayColsInfo", text, error))
        return 0;
    if (!value.FromString(text)) {
        value = CDisplayColsInfoSet();
        value.FromString(LoadResourceString(IDS_DEFAULT_COLS_INFO_STRING));
    }
    return 1;
}

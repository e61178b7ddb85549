/*
 * Takes paths apart by plain text search, lists folders by extension and maps extensions and
 * leading bytes to type numbers. The path functions never touch the disk; they build on one helper
 * that finds the last separator, and GetFileExtension and GetLastPathComponent both end in
 * GetFileNameFromPath. Comparisons that ignore case fold A to Z only. Questions and messages to
 * the user go through the application services.
 */
#include "foundation/util/FileHelpers.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/ado/ComError.h"
#include "platform/win/FileSearch.h"
#include "platform/win/TextConversion.h"

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

std::string AsciiLower(std::string text)
{
    // Only the bytes of A to Z change, so the bytes of multi-byte UTF-8 characters pass through
    // intact and the result doesn't depend on the locale.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

} // namespace

bool FileExists(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

bool OfferInstallMissingFile(const std::string& fileName, const std::string& commandLine)
{
    const std::string question =
        GetModuleBaseName() + " cannot load " + fileName + ". Would you like to install the missing file?";
    if (!GetApplicationServices().AskYesNo(question)) {
        return false;
    }
    QProcess process;
    process.startCommand(QString::fromStdString(commandLine));
    if (!process.waitForStarted()) {
        return false;
    }
    // Waits without a time limit, since QProcess would otherwise give up after its default 30
    // seconds and its destructor would kill a program still running. The exit code isn't looked
    // at, so true says only that the program started.
    process.waitForFinished(-1);
    return true;
}

std::string GetFileExtension(const std::string& path)
{
    // The folders are cut off first so that a dot in a folder name doesn't count: "v1.2/readme"
    // has no extension.
    const std::string name = GetFileNameFromPath(path, false);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string GetFileNameFromPath(const std::string& path, bool stripExtension)
{
    const std::size_t separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (stripExtension) {
        // Only the last dot counts: "label.v2.bmp" becomes "label.v2", and ".config" becomes
        // empty.
        if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
            name.erase(dot);
        }
    }
    return name;
}

std::string MakeValidFileName(const std::string& text, char replacement)
{
    return ReplaceInvalidFileNameChars(text, replacement);
}

std::string GetPathRoot(const std::string& path)
{
    // Must come before the single-separator test, which would also match a share and give just
    // "/". In "//server/share/docs" the search from 2 stops at 8 and the next one at 14, which
    // leaves "//server/share".
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // A share: the separators, the server and the share name.
        std::size_t end = path.find_first_of("/\\", 2);
        if (end == std::string::npos) {
            return path;
        }
        end = path.find_first_of("/\\", end + 1);
        return end == std::string::npos ? path : path.substr(0, end);
    }
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        // "C:\data" gives "C:\", but "C:data", which is relative to the drive's current folder,
        // gives "C:".
        return path.size() >= 3 && IsSeparator(path[2]) ? path.substr(0, 3) : path.substr(0, 2);
    }
    if (!path.empty() && IsSeparator(path[0])) {
        return path.substr(0, 1);
    }
    return {};
}

std::string GetLastPathComponent(const std::string& path)
{
    std::string trimmed = path;
    // A lone separator is kept, so "/" gives an empty last part, while "/data/labels/" gives
    // "labels".
    if (trimmed.size() > 1 && IsSeparator(trimmed.back())) {
        trimmed.pop_back();
    }
    return GetFileNameFromPath(trimmed, false);
}

bool IsSameLastPathComponent(const std::string& a, const std::string& b)
{
    return GetLastPathComponent(AsciiLower(a)) == GetLastPathComponent(AsciiLower(b));
}

int FindFilesByExtension(const std::string& folder, const std::vector<std::string>& extensions,
                         bool includeFolders, std::vector<CFoundFile>& found)
{
    std::vector<win::FoundEntry> entries;
    if (!win::ListFolder(folder, entries)) {
        return -1;
    }
    for (const win::FoundEntry& entry : entries) {
        if (entry.isFolder) {
            if (includeFolders) {
                found.push_back(CFoundFile{entry.name, entry.path, {}});
            }
            continue;
        }
        const std::size_t dot = entry.name.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : entry.name.substr(dot + 1);
        // List entries must be written without the dot and in the same case as on disk: "JPG"
        // doesn't match "jpg". With a list given, files without an extension are left out.
        if (!extensions.empty() && (extension.empty() || std::find(extensions.begin(), extensions.end(),
                                                                   extension) == extensions.end())) {
            continue;
        }
        found.push_back(CFoundFile{dot == std::string::npos ? entry.name : entry.name.substr(0, dot),
                                   entry.path, extension});
    }
    // Counts entries the caller had in the list before the call as well, since nothing is cleared
    // here.
    return static_cast<int>(found.size());
}

bool CompareFoundFiles(const CFoundFile& a, bool aFlagged, const CFoundFile& b, bool bFlagged)
{
    if (aFlagged != bFlagged) {
        return aFlagged;
    }
    // Equal titles compare as false in both directions, as std::sort requires of an ordering.
    return AsciiLower(a.title) < AsciiLower(b.title);
}

int GetImageTypeFromExtension(const std::string& extension)
{
    struct Entry
    {
        const char* extension;
        int type;
    };
    static const Entry table[] = {
        {"bmp", 1},  {"jpg", 3},  {"jpeg", 3}, {"gif", 2},  {"png", 4},  {"mng", 17},
        {"jng", 17}, {"ico", 5},  {"tiff", 6}, {"tif", 6},  {"tga", 7},  {"pcx", 8},
        {"wbmp", 9}, {"wmf", 10}, {"emf", 10}, {"jp2", 11}, {"j2k", 11}, {"jpc", 12},
        {"j2c", 12}, {"pgx", 13}, {"ras", 15}, {"pnm", 14}, {"pgm", 14}, {"ppm", 14},
    };
    // The table holds lower-case names without a dot, so the argument is folded first and ".bmp"
    // would give 0.
    const std::string lower = AsciiLower(extension);
    for (const Entry& entry : table) {
        if (lower == entry.extension) {
            return entry.type;
        }
    }
    return 0;
}

int GetTextEncodingFromBOM(const unsigned char* bytes, int count)
{
    if (bytes == nullptr || count < 3) {
        return -1;
    }
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return 3;
    }
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return 2;
    }
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return 1;
    }
    return 0;
}

void ShowComErrorDescription(const ado::ComError& error)
{
    if (error.Description().has_value()) {
        GetApplicationServices().ShowMessage(win::WideToUtf8(*error.Description()));
    }
}

#pragma once
// File names, file searches by extension, image types by extension, text
// encodings by byte-order mark, and offering to install a missing file.
//
// Paths may use "/" or "\" between their parts; both are separators here.

#include <string>
#include <vector>

namespace ado {
class ComError;
}

// One result of FindFilesByExtension.
struct CFoundFile
{
    std::string title;     // name without extension (folders: the whole name)
    std::string path;      // full path
    std::string extension; // empty for folders and files without extension
};

// The file exists and can be opened for reading.
bool FileExists(const std::string& path);
// Asks "<program> cannot load <file>. Would you like to install the missing
// file?"; on Yes runs the command line and waits for it to end. Answers whether
// it could be started (false on No).
bool OfferInstallMissingFile(const std::string& fileName, const std::string& commandLine);

// The text behind the last "." of the path's last part; empty when it has none.
std::string GetFileExtension(const std::string& path);
// The part behind the last separator; with strip, also cut at its last ".".
std::string GetFileNameFromPath(const std::string& path, bool stripExtension);
// Each of * \ / ? " < > | : replaced by the replacement character.
std::string MakeValidFileName(const std::string& text, char replacement);
// The root of the path: "/" of an absolute path, "X:\" of a drive path,
// "\\server\share" of a share; empty for a relative path.
std::string GetPathRoot(const std::string& path);
// The last part of the path (one separator at the very end ignored).
std::string GetLastPathComponent(const std::string& path);
// The last parts of both paths are equal, without regard to case.
bool IsSameLastPathComponent(const std::string& a, const std::string& b);

// Appends the folder's files whose extension is in the list (exact comparison;
// every file when the list is empty) and, with includeFolders, its folders.
// The process's current folder is left alone. Answers the out list's count, or
// -1 (list unchanged) when the folder cannot be read.
int FindFilesByExtension(const std::string& folder, const std::vector<std::string>& extensions,
                         bool includeFolders, std::vector<CFoundFile>& found);
// Ordering of found files: a flagged file comes first; otherwise by title,
// without regard to case.
bool CompareFoundFiles(const CFoundFile& a, bool aFlagged, const CFoundFile& b, bool bFlagged);

// The imaging kit's picture type of an extension (case ignored); 0 when unknown.
int GetImageTypeFromExtension(const std::string& extension);

// -1 for fewer than 3 bytes; 3 for FF FE (UTF-16 LE), 2 for FE FF (UTF-16 BE),
// 1 for EF BB BF (UTF-8), else 0.
int GetTextEncodingFromBOM(const unsigned char* bytes, int count);

// Shows the error's description, when it carries one, in a plain message box.
void ShowComErrorDescription(const ado::ComError& error);

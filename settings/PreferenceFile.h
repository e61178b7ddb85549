#pragma once
// The base of the preferences object: the path of the machine-settings file
// with typed reads and writes of its entries, and the same kinds of values as
// rows of UPreferences. Every composite value has one text form, the same in
// the file and in the table.
//
// Where the file lives: the program's folder holds it in a portable install,
// otherwise the user's configuration folder ($XDG_CONFIG_HOME/Korvana, else
// ~/.config/Korvana). Writes go to the program folder's file only when it
// exists and can be written; otherwise to the user's file, which later reads
// then consult first (the program folder's file supplying the entries the
// user's file lacks).

#include "foundation/types/ItemKey.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"

#include <cstdint>
#include <string>
#include <vector>

class CDisplayColsInfoSet;

// A rectangle in the text form "%d, %d, %d, %d".
struct CWindowRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CWindowRect&) const = default;
};

// A window placement: 11 integers in the text order flags, length, maximised
// position x and y, minimised position x and y, the normal rectangle (left,
// top, right, bottom) and the show command.
struct CWindowPlacement
{
    int flags = 0;
    int length = 0;
    int maxX = 0;
    int maxY = 0;
    int minX = 0;
    int minY = 0;
    CWindowRect normal;
    int showCmd = 0;
    bool operator==(const CWindowPlacement&) const = default;
};

// A font in the text form "face,points,weight,italic"; valid when it has a
// face name and a size.
struct CFontSetting
{
    std::string FaceName;
    int PointSize = 0;
    int Weight = 0;
    int Italic = 0;

    bool IsValid() const { return !FaceName.empty() && PointSize != 0; }
    std::string ToString() const;
    // Reads the fields present ("arial,10" leaves weight and italic 0).
    void FromString(const std::string& text);
    bool operator==(const CFontSetting&) const = default;
};

// Folders of the configuration, each ending with "/".
std::string GetProgramFolder();
std::string GetUserConfigFolder();
// Tests point the program folder elsewhere; an empty text restores the real one.
void SetProgramFolderOverride(const std::string& folder);

class CPreferenceFile
{
public:
    CPreferenceFile() = default;
    CPreferenceFile(const CPreferenceFile&) = default;
    CPreferenceFile& operator=(const CPreferenceFile&) = default;
    virtual ~CPreferenceFile() = default;

    // Reads try the file, then the fallback when one is given; writes go to
    // the file.
    void SetFileName(const std::string& path, const std::string& fallbackForReads = std::string())
    {
        m_fileName = path;
        m_fallbackFileName = fallbackForReads;
    }
    std::string GetFileName() const { return m_fileName; }
    bool HasFileName() const { return !m_fileName.empty(); }

    // Writes: nonzero on success. After a failed write, the sentence that
    // names the file and why (empty after one that succeeded).
    const std::string& GetWriteFailure() const { return m_writeFailure; }
    void SetWriteFailure(const std::string& failure) const { m_writeFailure = failure; }
    int WriteInt(const std::string& section, const std::string& key, int value) const;
    int WriteLong(const std::string& section, const std::string& key, long value) const;
    int WriteDouble(const std::string& section, const std::string& key, double value) const;
    int WriteString(const std::string& section, const std::string& key, const std::string& value) const;
    int WriteRect(const std::string& section, const std::string& key, const CWindowRect& value) const;
    int WriteItemKey(const std::string& section, const std::string& key, const CItemKey& value) const;
    int WriteLongVector(const std::string& section, const std::string& key, const CLongVector& value) const;
    int WritePlacement(const std::string& section, const std::string& key,
                       const CWindowPlacement& value) const;

    // Reads: the default unless the entry holds a non-empty text.
    int ReadInt(const std::string& section, const std::string& key, int& out, int defaultValue) const;
    int ReadLong(const std::string& section, const std::string& key, long& out, long defaultValue) const;
    int ReadDouble(const std::string& section, const std::string& key, double& out,
                   double defaultValue) const;
    // True when the result is not empty.
    bool ReadString(const std::string& section, const std::string& key, std::string& out,
                    const std::string& defaultValue) const;
    int ReadRect(const std::string& section, const std::string& key, CWindowRect& out,
                 const std::string& defaultValue) const;
    // 0 when nothing was read; else the list is replaced by the keys read.
    int ReadLongVector(const std::string& section, const std::string& key, CLongVector& out) const;
    // 1 only when all 11 integers read.
    int ReadPlacement(const std::string& section, const std::string& key, CWindowPlacement& out) const;
    // Appends every blank-separated number; 0 when nothing was read, else
    // whether the array is non-empty.
    int ReadWordArray(const std::string& section, const std::string& key,
                      std::vector<std::uint16_t>& out) const;
    int ReadItemKey(const std::string& section, const std::string& key, CItemKey& out) const;
    // The stored set, else the built-in default set; 0 when neither parses.
    int ReadDisplayColsInfo(const std::string& section, const std::string& key,
                            CDisplayColsInfoSet& out) const;

    // UPreferences rows of one owner. Reads return 1 on success, 0 on failure
    // (the reason appended to error).
    static int SavePreferenceText(_ConnectionPtr connection, long ownerId, const std::string& name,
                                  const std::string& value, std::string& error);
    static int GetPreferenceText(_ConnectionPtr connection, long ownerId, const std::string& name,
                                 std::string& value, std::string& error);
    static int SavePlacementPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                       const CWindowPlacement& value, std::string& error);
    static int GetPlacementPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                      CWindowPlacement& value, std::string& error);
    // A missing or empty row reads as "arial,10". 1 when the text is a valid
    // font (then copied out), else 0.
    static int GetFontPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                 CFontSetting& value, std::string& error);
    static int GetItemKeyPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                                    CItemKey& value, std::string& error);
    static int GetDisplayColsInfoPreference(_ConnectionPtr connection, long ownerId,
                                            CDisplayColsInfoSet& value, std::string& error);

private:
    bool ReadRaw(const std::string& section, const std::string& key, std::string& out) const;

    std::string m_fileName;
    std::string m_fallbackFileName;
    mutable std::string m_writeFailure;
};

// The text cut at every separator; every part (empty ones too) is appended.
// Returns the number of parts, 0 for an empty text.
int SplitText(char separator, const std::string& text, std::vector<std::string>& parts);

// The text forms shared by the file and the table.
std::string RectToText(const CWindowRect& rect);
std::string PlacementToText(const CWindowPlacement& placement);
bool PlacementFromText(const std::string& text, CWindowPlacement& placement);

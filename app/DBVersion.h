#pragma once
// The database's version record (the one row of UDatabaseVersion: the
// versions of its structure and of its nutrient data) and the dialog that
// tells the user, at start-up, that the structure version is not one this
// program was built for.

#include "database/DatabaseFileCheck.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

class CDBVersion
{
public:
    CDBVersion() = default;
    virtual ~CDBVersion() = default;

    // Reads the first row of UDatabaseVersion: 0 on success, 1 on any failure
    // (the fields read before it keep their new values). Never throws.
    int LoadFromDB(_ConnectionPtr connection);

    std::string GetStructureVersion() const { return m_structureVersion; }
    std::string GetNutrientVersion() const { return m_nutrientVersion; }
    const SYSTEMTIME& GetNutrientDate() const { return m_nutrientDate; }
    std::uint32_t GetStructureVersionNumber() const;
    std::uint32_t GetNutrientVersionNumber() const;
    // Whether the structure version is later than the text's version.
    bool IsStructureVersionAbove(const std::string& version) const;

    int CompareStructureVersion(const CDBVersion& other) const;
    int CompareStructureVersion(const std::string& version) const;
    int CompareNutrientVersion(const CDBVersion& other) const;
    int CompareNutrientVersion(const std::string& version) const;
    int GetStructureMajor() const { return GetMajorPart(m_structureVersion); }
    int GetStructureMinor() const { return GetMinorPart(m_structureVersion); }
    int GetStructurePatch() const { return GetPatchPart(m_structureVersion); }
    int GetNutrientMajor() const { return GetMajorPart(m_nutrientVersion); }
    int GetNutrientMinor() const { return GetMinorPart(m_nutrientVersion); }
    int GetNutrientPatch() const { return GetPatchPart(m_nutrientVersion); }

    // 1 when a is later, -1 when b is, 0 when equal: by major, minor and patch
    // part, each compared as a signed number.
    static int CompareVersionTexts(const std::string& a, const std::string& b);
    // The number before the first "."; the one after it (0 without a "."); the
    // one after the last "." (0 without a "."). "9.4" reads as 9, 4, 4 here:
    // the stored versions have three parts.
    static int GetMajorPart(const std::string& version);
    static int GetMinorPart(const std::string& version);
    static int GetPatchPart(const std::string& version);

private:
    SYSTEMTIME m_structureDate{};
    std::string m_structureVersion = "0";
    SYSTEMTIME m_nutrientDate{};
    std::string m_nutrientVersion = "0";
};

// "Incorrect Database Version": Yes (6) goes on with the database, No (7) and
// Escape (2) end the start-up.
class CIncorrectDatabaseVersion : public mfc::CDialog
{
public:
    explicit CIncorrectDatabaseVersion(QWidget* parent = nullptr);

    std::string m_database;
    std::string m_databaseVersion;
    std::string m_applicationVersion;
    std::string m_expectedVersion;

    bool OnInitDialog() override;

protected:
    void CreateControls() override;
};

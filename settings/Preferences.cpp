/*
 * Supplies program settings from two sources, an INI file and database rows, and converts stored
 * texts to fonts, positions, section lists and colours and back. The machine settings are read
 * from, and written to, a file in the program folder when it can be written and otherwise one in
 * the user's folder, both sides using the same test. The default label layouts come from the
 * database: the load notes keys it could not read in m_unreadKeys and the save skips those, so the
 * load has to run before the save. Report sections exist as a saved and a working copy, and the
 * load fills only the saved one.
 */
#include "settings/Preferences.h"

#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/PreferenceRows.h"
#include "foundation/types/Codes.h"
#include "platform/win/SettingsText.h"
#include "resources/StringTable.h"
#include "resources/resource.h"

#include <QDir>
#include <QFileInfo>

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// The place in this array is the index exchanged with the callers, while the text itself is what
// DatePos and PageNumbersPos hold. Changing the order shifts what an index means, and changing a
// text makes values held until now unknown to DatePositionToIndex.
const char* const kPositions[] = {"Bottom Center", "Bottom Left", "Bottom Right",
                                  "Top Center",    "Top Left",    "Top Right"};

const char* const kDatabaseSection = "DatabaseConnection";
const char* const kApplicationSection = "Application";

// Label object types 1 to 11 and their keys: layout, size, font.
struct LayoutKeys
{
    const char* layout;
    const char* size;
    const char* font;
};
// Indexed directly by object type, so row 0 is only a filler that keeps type 1 at row 1. The loops
// and setters below keep types within 1 to 11 to stay inside the array.
const LayoutKeys kLayoutKeys[12] = {
    {"NotUsed", "NotUsed", "NotUsed"},
    {"LPOTitle", "LPOTitleSize", "LPOTitleFont"},
    {"LPOLabel", "LPOLabelSize", "NotUsed"},
    {"LPOIngrStmt", "LPOIngrStmtSize", "LPOIngrStmtFont"},
    {"LPONotes", "LPONotesSize", "LPONotesFont"},
    {"LPODate", "LPODateSize", "LPODateFont"},
    {"LPOBitmap1", "LPOBitmap1Size", "NotUsed"},
    {"LPOBitmap2", "LPOBitmap2Size", "NotUsed"},
    {"LPOAllergen", "LPOAllergenSize", "LPOAllergenFont"},
    {"LPONutrientClaim", "LPONutrientClaimSize", "LPONutrientClaimFont"},
    {"LPOBarcode", "LPOBarcodeSize", "NOT_USED"},
    {"LPOAdditionalAllergen", "LPOAdditionalAllergenSize", "LPOAdditionalAllergenFont"},
};

struct DefaultColor
{
    const char* key;
    std::uint32_t color;
};
// Keys missing here get black from GetDefaultColor, so a setting needs a row only when its default
// is another colour. The first row, for example, is white, 255 in all three parts.
const DefaultColor kDefaultColors[] = {
    {"LastColor", MakeColor(255, 255, 255)},
    {"UserRecipeBackgroundColor", MakeColor(190, 140, 190)},
    {"UlvoRecipeBackgroundColor", MakeColor(220, 190, 220)},
    {"YieldAdjustmentTextColor", MakeColor(255, 0, 0)},
    {"YieldAdjustmentBackgroundColor", MakeColor(255, 255, 255)},
    {"UserIngredientBackgroundColor", MakeColor(140, 190, 140)},
    {"UlvoIngredientBackgroundColor", MakeColor(190, 255, 190)},
    {"IntakeBackgroundColor", MakeColor(190, 220, 255)},
    {"MealBackgroundColor", MakeColor(139, 171, 224)},
    {"ActivityBackgroundColor", MakeColor(139, 171, 224)},
    {"ExerciseDayBackgroundColor", MakeColor(190, 220, 255)},
    {"ProteinColor", MakeColor(136, 199, 232)},
    {"CarbohydratesColor", MakeColor(71, 167, 218)},
    {"FatTotalColor", MakeColor(35, 128, 177)},
    {"AlcoholColor", MakeColor(23, 84, 117)},
    {"SatFatColor", MakeColor(249, 6, 24)},
    {"MonoFatColor", MakeColor(255, 128, 0)},
    {"PolyFatColor", MakeColor(247, 203, 72)},
    {"TransFattyAcidsColor", MakeColor(179, 4, 17)},
    {"OtherColor", MakeColor(126, 3, 13)},
    {"MultiColCategoryHeadingBkgrndColor", MakeColor(190, 220, 255)},
    {"MultiColNutrientBkgrndColor", MakeColor(255, 255, 255)},
    {"MultiColPerSvgBkgrndColor", MakeColor(222, 235, 254)},
    {"MultiColPer100gBkgrndColor", MakeColor(180, 209, 252)},
    {"MultiColRecommdValuesBkgrndColor", MakeColor(135, 183, 255)},
    {"MultiColRecommdPercentBkgrndColor", MakeColor(87, 154, 255)},
};

// Follows the XDG rule for user data: an unset or empty XDG_DATA_HOME means .local/share under the
// home folder. With home /home/u the result is /home/u/.local/share/Korvana/Korvana.db. Only the
// path is built; no folder is created.
std::string DefaultSqliteDatabase()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return (data + QStringLiteral("/Korvana/Korvana.db")).toStdString();
}

// An empty host name is replaced by the text ERROR, so a server name built from it never starts
// with its backslash.
std::string ComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? std::string("ERROR") : name.toStdString();
}

// Whether the machine file is the program folder's: only when it is there and
// can be written; otherwise changes go to the user's file.
bool ProgramFileTakesWrites(const std::string& program)
{
    const QFileInfo info(QString::fromStdString(program));
    return info.exists() && info.isWritable();
}

// Has to use the same test as ReadMachineSettings. If the two chose differently, a saved change
// could land in a file that the next start reads second or not at all.
std::string MachineFileForWriting(const std::string& fileName)
{
    const std::string program = GetProgramFolder() + fileName;
    return ProgramFileTakesWrites(program) ? program : GetUserConfigFolder() + fileName;
}

} // namespace

CPreferences::CPreferences()
{
    // Runs before the assignments below so that these have the last word on the label rules.
    ResetUserSettings();
    // Before the user's settings are read the label rules do not follow the
    // locale yet.
    LabelPrimaryRule = 0;
    LabelCategoryRule = 0;
    DatabaseName = DefaultSqliteDatabase();
    // Same form as the default in ReadMachineSettings: on a machine called HOST this gives
    // HOST\ULVO.
    ServerName = ComputerName() + "\\" + GetServerNameDefaultSuffix();
}

int CPreferences::GetSearchLimit() const
{
    return SearchLimit;
}

CLongVector CPreferences::GetExcludeGroups() const
{
    return ExcludeGroups;
}

int CPreferences::GetFrequencyFloor() const
{
    return FrequencyFloor;
}

int CPreferences::GetPriorityCeiling() const
{
    return PriorityCeiling;
}

int CPreferences::GetFrequencyLimit() const
{
    return FrequencyLimit;
}

int CPreferences::GetPerformFrequencySearch() const
{
    return PerformFrequencySearch;
}

int CPreferences::GetCommandTimeout() const
{
    return CommandTimeout;
}

std::string CPreferences::GetDateFormat() const
{
    return DateFormat;
}

void CPreferences::SetDateFormat(const std::string& format)
{
    DateFormat = format;
}

// The copy is a plain CPreferences whatever the real type of this object, so a derived class with
// members or overrides of its own has to override Clone. The copy includes the unread keys, so a
// save from it skips the same rows.
std::unique_ptr<CPreferences> CPreferences::Clone() const
{
    return std::make_unique<CPreferences>(*this);
}

// The two flag bits are tested independently, so flags of 3 offer 0 to 9 and 11. Feature 10 and
// numbers outside the range have no case and are refused.
bool IsFeatureOfProduct(int feature, int productFlags)
{
    switch (feature) {
    case 0:
    case 7:
        return (productFlags & 2) != 0;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 9:
    case 11:
        return (productFlags & 1) != 0;
    case 5:
    case 8:
        return true;
    default:
        return false;
    }
}

// With flags fixed at 1, features 0 and 7 are refused here. LoadReportInfoList asks through this
// virtual method, so an override also changes which report sections survive a load.
bool CPreferences::IsFeatureAvailable(int feature) const
{
    return IsFeatureOfProduct(feature, 1);
}

// Depends on the region set in the system locale, not on where the machine is.
std::string CPreferences::GetUserCountryName() const
{
    return QLocale::territoryToString(QLocale::system().territory()).toStdString();
}

namespace {

// The line (from 1) of the file on which the section's key stands; 0 when
// the file does not hold it.
int LineOfSetting(const std::string& file, const std::string& section, const std::string& key)
{
    // A file that yields no text counts as one without the key, so the caller simply moves on to
    // the next file.
    const std::optional<std::string> text = win::ReadSettingsText(file);
    if (!text)
        return 0;
    const QStringList lines = QString::fromStdString(*text).split(u'\n');
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return that splitting on the line feed leaves at the
        // end of Windows lines.
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[')) {
            // Decided anew at each bracketed line, so a section that appears twice in the file is
            // searched in both places. Upper and lower case make no difference, for the section as
            // for the key.
            inSection = line.compare(u'[' + QString::fromStdString(section) + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        // Compares the text before the first equals sign. A line such as ;CommandTimeout=5 does
        // not match, because the semicolon stays part of the compared key.
        if (inSection &&
            line.section(u'=', 0, 0).trimmed().compare(QString::fromStdString(key), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i + 1);
    }
    return 0;
}

} // namespace

// Starts from the default and clears both problem texts, so a second read does not keep an earlier
// refusal. A missing setting leaves it at that, without a complaint. The file names must already
// be set, since ReadString works on the selected files.
void CPreferences::ReadCommandTimeout(const std::string& program, const std::string& user)
{
    CommandTimeout = kDefaultCommandTimeout;
    m_commandTimeoutProblem.clear();
    m_refusedCommandTimeout.clear();
    std::string text;
    if (!ReadString(kDatabaseSection, "CommandTimeout", text, ""))
        return;
    bool number = false;
    // Parsed as a 64-bit number so that a large value is seen as out of range before it is
    // narrowed to int. A text of 45 with blanks around it gives 45; 0, 3601, 45.5 and abc are
    // refused alike.
    const long long seconds = QString::fromStdString(text).trimmed().toLongLong(&number);
    if (number && seconds >= 1 && seconds <= kMaxCommandTimeout) {
        CommandTimeout = static_cast<int>(seconds);
        return;
    }
    // Named where it was read: the file that takes the changes first.
    std::string where;
    // The selected file may be the same as one of the other two; the second look costs a little
    // time but changes nothing, as the search stops at the first hit. When no file shows the key,
    // the message goes without a place.
    for (const std::string& file : {GetFileName(), program, user}) {
        if (const int line = LineOfSetting(file, kDatabaseSection, "CommandTimeout"); line > 0) {
            where = " (line " + std::to_string(line) + " of \"" + file + "\")";
            break;
        }
    }
    m_refusedCommandTimeout = text;
    m_commandTimeoutProblem = "The setting CommandTimeout=" + text + where +
                              " is not a number of seconds from 1 to " + std::to_string(kMaxCommandTimeout) +
                              ": each wait on the database is limited to the default, " +
                              std::to_string(kDefaultCommandTimeout) + " seconds.";
}

// The order of steps matters: the files are selected before anything is read, Provider is read
// before the database name whose default depends on it, and the user's file is selected only at
// the end. Even when the result is 0 the members have been filled, but then possibly with
// defaults.
int CPreferences::ReadMachineSettings()
{
    const std::string iniName = LoadResourceString(IDS_INI_FILE_NAME);
    // Reads follow writes: the file that takes the changes is read first; a
    // program folder file that cannot be written still supplies what the
    // user's file does not hold.
    const std::string program = GetProgramFolder() + iniName;
    const std::string user = GetUserConfigFolder() + iniName;
    // Three cases: a writable program file is used alone; one that exists but is read-only stands
    // behind the user's file; without one, only the user's file is used.
    if (ProgramFileTakesWrites(program))
        SetFileName(program);
    else if (QFileInfo::exists(QString::fromStdString(program)))
        SetFileName(user, program);
    else
        SetFileName(user);
    m_settingsFileProblem.clear();
    // Both files are examined, even if only one was selected above, and the first problem found is
    // kept, the program folder's before the user's. A failure that comes without a problem text is
    // passed over.
    for (const std::string& file : {program, user}) {
        std::string problem;
        if (!win::ReadSettingsText(file, &problem) && !problem.empty() && m_settingsFileProblem.empty())
            m_settingsFileProblem = problem;
    }
    ReadInt(kDatabaseSection, "UsesUDLFileConnection", UsesUDLFileConnection, 0);
    ReadString(kDatabaseSection, "UDLFilePathString", UDLFilePathString, "");
    ReadString(kDatabaseSection, "Provider", Provider, "SQLite");
    ReadCommandTimeout(program, user);
    // Selects the default for DatabaseName: a file path for SQLite, a database name such as
    // ULVODATA for a server. The spelling sqlite counts as well.
    const bool sqlite =
        QString::fromStdString(Provider).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0;
    ReadString(kDatabaseSection, "DatabaseName", DatabaseName,
               sqlite ? DefaultSqliteDatabase() : GetDefaultDatabaseName());
    ReadString(kDatabaseSection, "ServerName", ServerName,
               ComputerName() + "\\" + GetServerNameDefaultSuffix());
    // Drops leading backslashes, so \\HOST\ULVO becomes HOST\ULVO. A name made up of backslashes
    // alone becomes empty; without that case the erase would still need a count, as
    // find_first_not_of then returns npos.
    ServerName.erase(0, ServerName.find_first_not_of('\\') == std::string::npos
                            ? ServerName.size()
                            : ServerName.find_first_not_of('\\'));

    ReadInt(kApplicationSection, "CheckForUpdates", CheckForUpdates, 1);
    ReadInt(kApplicationSection, "UseGlobalSettings", UseGlobalSettings, 0);
    ReadString(kApplicationSection, "GlobalSettingsOwnerName", GlobalSettingsOwnerName, "");
    ReadInt(kApplicationSection, "GlobalSettingsOwnerId", GlobalSettingsOwnerId, 0);
    ReadString(kApplicationSection, "NutrientFilesFolderPath", NutrientFilesFolderPath, "");
    ReadString(kApplicationSection, "NovaPdfPrinterName", NovaPdfPrinterName, "novaPDF");
    ReadString(kDatabaseSection, "ServerStartCommand", ServerStartCommand, "");

    // The program's own profile entries (window placement, recent files) go
    // to the user's copy.
    SetFileName(GetUserConfigFolder() + iniName);
    return m_settingsFileProblem.empty() ? 1 : 0;
}

// Selects the target file again, because ReadMachineSettings ends with the user's file selected.
// CommandTimeout, ServerStartCommand and NutrientFilesFolderPath are read but not written here, so
// a refused timeout is not replaced in the file by the default that took its place in memory.
int CPreferences::WriteMachineSettings()
{
    SetFileName(MachineFileForWriting(LoadResourceString(IDS_INI_FILE_NAME)));
    std::string held;
    // Uses only the result of ReadString; the value read into held is ignored. The answers are
    // collected before the first write, so they describe the file as it was found.
    const auto holds = [&](const char* section, const char* key) {
        return ReadString(section, key, held, std::string());
    };
    // A server means nothing to an SQLite database, and Print to PDF needs
    // no printer driver here: a new install's file does not hold them, a
    // file that names them keeps them.
    const bool sqlite =
        QString::fromStdString(Provider).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0;
    // Through a connection file, that file names the provider, the database
    // and the server: the values read here are defaults nobody chose (a
    // PostgreSQL file's start wrote Provider=SQLite), written only where the
    // settings file holds them already.
    const bool throughFile = UsesUDLFileConnection != 0;
    // Without a connection file, provider and database are written in any case and the server only
    // for a provider other than SQLite or where the file names one already. With a connection
    // file, all three depend on what the settings file holds.
    const bool writeProvider = !throughFile || holds(kDatabaseSection, "Provider");
    const bool writeDatabase = !throughFile || holds(kDatabaseSection, "DatabaseName");
    const bool writeServer = throughFile ? holds(kDatabaseSection, "ServerName")
                                         : !sqlite || holds(kDatabaseSection, "ServerName");
    const bool writePdfPrinter = holds(kApplicationSection, "NovaPdfPrinterName");
    int ok = 1;
    std::string firstFailure;
    // A value the file holds already is not written again: only what
    // changed can fail, and only that is said not to be kept.
    bool databaseKept = true;
    bool programKept = true;
    // The write has already run when this is called, as its result is the argument. The reason is
    // therefore fetched at the first failure, while ok is still 1, and belongs to that write.
    // Later settings are still tried, so one failure does not hold back the rest.
    const auto kept = [&](int written, bool& part) {
        if (written == 0 && ok != 0)
            firstFailure = GetWriteFailure();
        ok &= written != 0 ? 1 : 0;
        part = part && written != 0;
    };
    kept(WriteInt(kDatabaseSection, "UsesUDLFileConnection", UsesUDLFileConnection), databaseKept);
    kept(WriteString(kDatabaseSection, "UDLFilePathString", UDLFilePathString), databaseKept);
    if (writeProvider)
        kept(WriteString(kDatabaseSection, "Provider", Provider), databaseKept);
    if (writeDatabase)
        kept(WriteString(kDatabaseSection, "DatabaseName", DatabaseName), databaseKept);
    if (writeServer)
        kept(WriteString(kDatabaseSection, "ServerName", ServerName), databaseKept);
    kept(WriteInt(kApplicationSection, "UseGlobalSettings", UseGlobalSettings), programKept);
    kept(WriteInt(kApplicationSection, "GlobalSettingsOwnerId", GlobalSettingsOwnerId), programKept);
    kept(WriteString(kApplicationSection, "GlobalSettingsOwnerName", GlobalSettingsOwnerName), programKept);
    kept(WriteInt(kApplicationSection, "CheckForUpdates", CheckForUpdates), programKept);
    if (writePdfPrinter)
        kept(WriteString(kApplicationSection, "NovaPdfPrinterName", NovaPdfPrinterName), programKept);
    // Set on each call, so a write that succeeds clears what an earlier one reported.
    m_notKeptParts = !databaseKept && !programKept
                         ? "the database to use and the settings shared by every user"
                     : !databaseKept ? "the database to use"
                     : !programKept  ? "the settings shared by every user"
                                     : "";
    // Puts the first reason back, since a later write may have left another one in its place.
    if (ok == 0)
        SetWriteFailure(firstFailure);
    return ok;
}

// The base class has no product settings to load, so it reports success without touching the
// connection.
int CPreferences::LoadProductUserSettings(_ConnectionPtr, long, std::string&)
{
    return 1;
}

// Not const, because a product without label documents has the member itself set to 0, not just
// the returned value. GetLabelFormat does the same.
int CPreferences::GetLabelType()
{
    if (!SupportsLabelDocuments())
        LabelType = 0;
    return LabelType;
}

int CPreferences::GetLabelFormat()
{
    if (!SupportsLabelDocuments())
        LabelFormat = 0;
    return LabelFormat;
}

// The result says whether the product has label documents, not whether the format is a known one;
// the number is stored without a range check.
bool CPreferences::SetLabelFormat(int format)
{
    LabelFormat = SupportsLabelDocuments() ? format : 0;
    return SupportsLabelDocuments();
}

// languageIndex 1 is the first label language, 2 the second; rules 0 are the
// United States rules, 1 the Canadian rules; rules 3 hold one more second
// language.
int CPreferences::GetLabelLanguage(int languageIndex, int rules) const
{
    if (languageIndex == 1 && rules == 0)
        return LabelPrimaryLanguage;
    if (languageIndex == 2 && rules == 0)
        return LabelSecondaryLanguage;
    if (languageIndex == 1 && rules == 1)
        return LabelPrimaryLanguageCanada;
    if (languageIndex == 2 && rules == 1)
        return LabelSecondaryLanguageCanada;
    return 1;
}

// A value of 0 stands for no choice and is replaced by the default of its slot: 1 for the first
// language, 3 for the second under rules 0, 2 for the second under rules 1, and 3 under rules 3.
// Other combinations change nothing.
void CPreferences::SetLabelLanguage(int value, int languageIndex, int rules)
{
    if (languageIndex == 1 && (rules == 0 || rules == 1)) {
        (rules == 0 ? LabelPrimaryLanguage : LabelPrimaryLanguageCanada) = value == 0 ? 1 : value;
    } else if (languageIndex == 2 && rules == 0) {
        LabelSecondaryLanguage = value == 0 ? 3 : value;
    } else if (languageIndex == 2 && rules == 1) {
        LabelSecondaryLanguageCanada = value == 0 ? 2 : value;
    } else if (languageIndex == 2 && rules == 3) {
        LabelThirdLanguageCanada = value == 0 ? 3 : value;
    }
}

// A type without a case gets the ingredient groups, whereas SetDefaultGroups ignores a type it
// does not know. The lists are returned as copies, so a change has to go back through the setter.
CLongVector CPreferences::GetDefaultGroups(int dataType) const
{
    switch (dataType) {
    case ulvo::kDataRecipe:
        return DefaultNewRecipeGroups;
    case ulvo::kDataPerson:
        return DefaultNewPersonGroups;
    case ulvo::kDataLabel:
        return DefaultNewLabelGroups;
    default:
        return DefaultNewIngredientGroups;
    }
}

void CPreferences::SetDefaultGroups(int dataType, const CLongVector& groups)
{
    if (dataType == ulvo::kDataIngredient)
        DefaultNewIngredientGroups = groups;
    else if (dataType == ulvo::kDataRecipe)
        DefaultNewRecipeGroups = groups;
    else if (dataType == ulvo::kDataPerson)
        DefaultNewPersonGroups = groups;
}

// Only data type 23 has a selection; for other types the getter gives an empty list and the setter
// does nothing.
CLongVector CPreferences::GetSelectedAllergens(int dataType) const
{
    return dataType == 23 ? SelectedAllergens : CLongVector();
}

void CPreferences::SetSelectedAllergens(int dataType, const CLongVector& allergens)
{
    if (dataType == 23)
        SelectedAllergens = allergens;
}

// Object types 6 and 7 are the two bitmap rows of kLayoutKeys. Other types have no path and give
// an empty text.
std::string CPreferences::GetBitmapPath(int objectType) const
{
    if (objectType == 6)
        return BitmaPath1;
    if (objectType == 7)
        return BitmaPath2;
    return {};
}

void CPreferences::SetBitmapPath(int objectType, const std::string& path)
{
    if (objectType == 6)
        BitmaPath1 = path;
    else if (objectType == 7)
        BitmaPath2 = path;
}

// Kinds other than 1 and 2 get the adults' heading, so an unexpected number still yields a
// heading.
std::string CPreferences::GetSupplementDualRecommendationsHeading(int kind) const
{
    if (kind == 1)
        return SupplementDualRecommendationsInfantsHeading;
    if (kind == 2)
        return SupplementDualRecommendationsToddlersHeading;
    return SupplementDualRecommendationsAdultsHeading;
}

// The bound 5 is the size of Texts. An index outside it is ignored here and reads as an empty text
// in GetText.
void CPreferences::SetText(int index, const std::string& text)
{
    if (index >= 0 && index < 5)
        Texts[static_cast<std::size_t>(index)] = text;
}

std::string CPreferences::GetText(int index) const
{
    if (index >= 0 && index < 5)
        return Texts[static_cast<std::size_t>(index)];
    return {};
}

// The match is exact, including case: Top Left gives 4, top left gives -1. The two setters below
// ignore -1, so passing an unknown position on leaves the present one in place.
int CPreferences::DatePositionToIndex(const std::string& text)
{
    for (int i = 0; i < 6; ++i)
        if (text == kPositions[i])
            return i;
    return -1;
}

void CPreferences::SetDatePositionFromIndex(int index)
{
    if (index >= 0 && index < 6)
        DatePos = kPositions[index];
}

void CPreferences::SetPageNumbersPositionFromIndex(int index)
{
    if (index >= 0 && index < 6)
        PageNumbersPos = kPositions[index];
}

// The arrays have four places so that types 1 to 3 index them directly, with place 0 unused; the
// range check protects that indexing. Kind 0 means the saved choice, and every other number the
// working copy.
CReportSectionChoice CPreferences::GetReportSectionList(int documentType, int kind) const
{
    if (documentType < ulvo::kDataIngredient || documentType > ulvo::kDataPerson)
        return {};
    return (kind == 0 ? ReportSections : WorkingReportSections)[static_cast<std::size_t>(documentType)];
}

void CPreferences::SetReportSectionList(int documentType, int kind, const CReportSectionChoice& choice)
{
    if (documentType < ulvo::kDataIngredient || documentType > ulvo::kDataPerson)
        return;
    (kind == 0 ? ReportSections : WorkingReportSections)[static_cast<std::size_t>(documentType)] = choice;
}

// Reads the working copy. A choice just loaded by LoadReportInfoList is not seen here until it has
// been stored with a kind other than 0.
CLongVector CPreferences::GetSelectedReportSectionIds(int documentType) const
{
    if (documentType < ulvo::kDataIngredient || documentType > ulvo::kDataPerson)
        return {};
    return WorkingReportSections[static_cast<std::size_t>(documentType)].Selected;
}

// The ranges of the three types do not overlap, so an id belongs to one type at most.
// LoadReportInfoList relies on this when it looks up the needed feature from the id alone.
bool CPreferences::IsValidReportSectionId(int documentType, int id)
{
    switch (documentType) {
    case ulvo::kDataPerson:
        return id >= 2 && id <= 21;
    case ulvo::kDataRecipe:
        return id >= 31 && id <= 56;
    case ulvo::kDataIngredient:
        return id >= 71 && id <= 79;
    default:
        return false;
    }
}

// Must stay within the ids accepted by IsValidReportSectionId, because
// BuildDefaultReportSectionTexts tests that first. Ingredient section 79 is valid but not selected
// by default.
bool CPreferences::IsDefaultReportSection(int documentType, int id)
{
    switch (documentType) {
    case ulvo::kDataPerson:
        return id == 4 || id == 5 || id == 6 || (id >= 8 && id <= 11);
    case ulvo::kDataRecipe:
        return id == 31 || id == 32 || id == 34 || id == 39;
    case ulvo::kDataIngredient:
        return id >= 71 && id <= 78;
    default:
        return false;
    }
}

// The end is exclusive: for ingredients, 71 and 80 put 71 to 79 into ordered and 71 to 78 into
// selected. Ids that are not valid for the type are skipped, so a wider range does no harm.
void CPreferences::BuildDefaultReportSectionTexts(int documentType, int first, int end, std::string& ordered,
                                                  std::string& selected)
{
    CLongVector all, chosen;
    for (int id = first; id < end; ++id) {
        if (!IsValidReportSectionId(documentType, id))
            continue;
        all.Add(id);
        if (IsDefaultReportSection(documentType, id))
            chosen.Add(id);
    }
    ordered = all.ToString();
    selected = chosen.ToString();
}

// Compares only how many ids the texts hold; two lists of equal length with different ids match.
bool CPreferences::CountsMatch(const std::string& a, const std::string& b)
{
    return CLongVector(a).GetCount() == CLongVector(b).GetCount();
}

// Rebuilds the saved choice from the stored texts, dropping ids the product or the document type
// does not have. For recipes, an order of 31, 44, 31, 90 becomes 31, 44 if feature 6 is offered.
// Returns 0 only for an unknown document type, and then nothing is changed.
int CPreferences::LoadReportInfoList(int documentType, const std::string& orderedText,
                                     const std::string& selectedText, const std::string& defaultSelectedText)
{
    if (documentType < ulvo::kDataIngredient || documentType > ulvo::kDataPerson)
        return 0;
    CLongVector selected(selectedText);
    for (int i = 0; i < selected.GetCount(); ++i) {
        // One id foreign to the document type discards the whole stored selection in favour of the
        // default, rather than just that id.
        if (!IsValidReportSectionId(documentType, selected.GetAt(i))) {
            selected.FromString(defaultSelectedText);
            break;
        }
    }
    const CLongVector ordered(orderedText);
    CReportSectionChoice& choice = ReportSections[static_cast<std::size_t>(documentType)];
    choice = CReportSectionChoice();
    for (int i = 0; i < ordered.GetCount(); ++i) {
        const int id = ordered.GetAt(i);
        // Stays -1 for a section that needs no particular feature.
        int feature = -1;
        if (id == 12 || id == 41 || id == 79)
            feature = 8;
        else if (id == 42 || id == 77)
            feature = 2;
        else if (id == 43 || id == 78)
            feature = 3;
        else if (id == 44)
            feature = 6;
        else if (id == 45)
            feature = 4;
        else if (id == 48)
            feature = 11;
        if (feature >= 0 && !IsFeatureAvailable(feature))
            continue;
        // Sections 2 to 21 need feature 0 as a group, in addition to the feature found above:
        // section 12 has to pass both tests.
        if (id >= 2 && id <= 21 && !IsFeatureAvailable(0))
            continue;
        // A repeated id keeps its first place in the order.
        if (!IsValidReportSectionId(documentType, id) || choice.Ordered.HasKey(id))
            continue;
        choice.Ordered.Add(id);
        // Selected follows the display order, not the order of the selected text, and a selected
        // id that is missing from the ordered text is lost. This keeps Selected a subset of
        // Ordered.
        if (selected.HasKey(id))
            choice.Selected.Add(id);
    }
    return 1;
}

// The range check keeps the keys of the map within the rows of kLayoutKeys, which
// SaveDefaultLabelLayout indexes without a check of its own.
void CPreferences::SetDefaultLabelLayout(int objectType, const CLabelLayoutTexts& texts)
{
    if (objectType >= 1 && objectType <= 11)
        DefaultLabelLayout[objectType] = texts;
}

// Without a face name the whole text is given up, not just the face: for ,14 the second call
// replaces the 14 points with Arial at 10.
LOGFONT CPreferences::GetLayoutObjectFont(int objectType) const
{
    LOGFONT font;
    const auto found = DefaultLabelLayout.find(objectType);
    if (found == DefaultLabelLayout.end() || !LabelFontFromText(found->second.Font, font))
        LabelFontFromText("Arial", font);
    return font;
}

// A type not yet in the map gets an entry here, with empty layout and size texts beside the font.
void CPreferences::SetLayoutObjectFont(int objectType, const LOGFONT& font)
{
    if (objectType >= 1 && objectType <= 11)
        DefaultLabelLayout[objectType].Font = LabelFontToText(font);
}

// The texts held before the call serve as defaults for missing rows, so product defaults have to
// be set first. The result is built in a map of its own and replaces the old one at the end, when
// it has an entry for each of the 11 types.
int CPreferences::LoadDefaultLabelLayout(_ConnectionPtr connection, long ownerId, std::string& error)
{
    int ok = 1;
    std::map<int, CLabelLayoutTexts> layouts;
    for (int type = 1; type <= 11; ++type) {
        const auto held = DefaultLabelLayout.find(type);
        CLabelLayoutTexts texts = held != DefaultLabelLayout.end() ? held->second : CLabelLayoutTexts();
        const CLabelLayoutTexts defaults = texts;
        const auto read = [&](const char* key, std::string& target, const std::string& defaultText) {
            // A result other than 0 is a failed read, not a missing row. The default is put back
            // in case the target was touched, and the key is noted so that the save leaves the
            // stored row alone.
            if (CPersist::GetPreference(connection, ownerId, key, target, error, defaultText) != 0) {
                target = defaultText;
                m_unreadKeys.insert(key);
                ok = 0;
            }
        };
        read(kLayoutKeys[type].layout, texts.Layout, defaults.Layout);
        read(kLayoutKeys[type].size, texts.Size, defaults.Size);
        // The fallback reads as Arial, 10 points, weight 400, upright, because LabelFontFromText
        // takes empty fields as defaults.
        read(kLayoutKeys[type].font, texts.Font, defaults.Font.empty() ? "Arial,10,,,," : defaults.Font);
        layouts[type] = texts;
    }
    DefaultLabelLayout = layouts;
    return ok;
}

// Before a load or a setter has filled the map there is nothing to write, and the result is 1.
// Rows written before a failure are not taken back here.
int CPreferences::SaveDefaultLabelLayout(_ConnectionPtr connection, long ownerId, std::string& error)
{
    int ok = 1;
    for (const auto& [type, texts] : DefaultLabelLayout) {
        const std::pair<const char*, const std::string*> rows[] = {{kLayoutKeys[type].layout, &texts.Layout},
                                                                   {kLayoutKeys[type].size, &texts.Size},
                                                                   {kLayoutKeys[type].font, &texts.Font}};
        for (const auto& [key, text] : rows) {
            if (m_unreadKeys.count(key) != 0)
                continue;
            // The first row that cannot be written gives up the rest: on a
            // server that stopped answering each would wait its limit again
            // and say the same failure once more.
            if (CPersist::SavePreference(connection, ownerId, key, *text, error) != 0)
                return 0;
        }
    }
    return ok;
}

// Walks the group tree depth first from node 600000, with the children of one parent sorted by
// name and then by key, and collects the leaves.
std::string CPreferences::BuildAllergenGroupsDefault(_ConnectionPtr connection, std::string& error)
{
    CLongVector keys;
    CPersist::detail::Framed(connection, error, " CPreferences::BuildAllergenGroupsDefault ", [&] {
        const std::function<void(long)> visit = [&](long parent) {
            _RecordsetPtr rs = connection->Query(
                L"SELECT g.GroupKey, g.IsHeading, (SELECT COUNT(*) FROM UBaseFoodGroupTree c "
                L"WHERE c.ParentKey = g.GroupKey) AS Children FROM UBaseFoodGroupTree t, UBaseFoodGroupInfo "
                L"g "
                L"WHERE t.ChildKey = g.GroupKey AND t.ParentKey = ? ORDER BY g.Name, g.GroupKey",
                {ado::Variant::FromI4(static_cast<std::int32_t>(parent))});
            // The rows of one parent are gathered first and followed afterwards, so the recordset
            // has been read to its end before the next level runs its own query.
            std::vector<std::pair<long, bool>> descend;
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                std::int64_t key = 0, children = 0;
                rs->GetValue(L"GroupKey").ToInt64(key);
                rs->GetValue(L"Children").ToInt64(children);
                bool heading = false;
                const ado::Variant flag = rs->GetValue(L"IsHeading");
                std::int64_t flagValue = 0;
                // A flag that is null or no number counts as not being a heading.
                if (!flag.IsNull() && flag.ToInt64(flagValue))
                    heading = flagValue != 0;
                // Headings are followed but not listed themselves, groups without children are
                // listed, and a group that is no heading but has children is left out together
                // with them.
                if (heading)
                    descend.emplace_back(static_cast<long>(key), true);
                else if (children == 0)
                    descend.emplace_back(static_cast<long>(key), false);
            }
            for (const auto& [key, heading] : descend) {
                if (heading)
                    visit(key);
                else
                    keys.Add(static_cast<int>(key));
            }
        };
        visit(600000);
        return 0;
    });
    return keys.ToString();
}

// The key must match exactly; an unknown one gives black, which is also how colours without a row
// get their default.
std::uint32_t CPreferences::GetDefaultColor(const std::string& key)
{
    for (const DefaultColor& entry : kDefaultColors)
        if (key == entry.key)
            return entry.color;
    return MakeColor(0, 0, 0);
}

namespace {

// Removes spaces and tabs only, at both ends. For a blank, Arial and a blank, first is 1 and the
// last letter is at 5, which gives a length of 5.
std::string TrimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A field's whole number (a decimal part is dropped); 0 for an empty field or
// one that is no number.
int FontField(const std::string& field)
{
    const std::string text = TrimBlanks(field);
    if (text.empty())
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole field must be a number, so 12pt gives 0. The negated comparison also turns away a
    // NaN, and the upper limit keeps the conversion to int within range. A value of 10.9 becomes
    // 10 and 0.5 becomes 0, which callers treat as not given.
    if (end == text.c_str() || *end != '\0' || !(value > 0) || value > 10000)
        return 0;
    return static_cast<int>(value);
}

} // namespace

// For Arial,12,0,1 the height is -240, the weight 0 becomes 400 and italic is 1. The font is
// filled in even when the result is false, so a caller has to check the result before using the
// face name.
bool LabelFontFromText(const std::string& text, LOGFONT& font)
{
    constexpr int kDefaultPoints = 10;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Adds at least one field even for an empty text, which is why fields[0] can be read below
    // without a check. Empty fields between commas are kept, so later ones stay in their places.
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    font = LOGFONT();
    const std::string face = TrimBlanks(fields[0]);
    // A face name too long for the structure is cut to fit and still ends with a zero.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    const int points = fields.size() > 1 && FontField(fields[1]) > 0 ? FontField(fields[1]) : kDefaultPoints;
    font.lfHeight = -points * 20;
    const int weight = fields.size() > 2 ? FontField(fields[2]) : 0;
    // Weights above 1000 are treated like a missing one and become 400.
    font.lfWeight = weight > 0 && weight <= 1000 ? weight : 400;
    font.lfItalic = static_cast<BYTE>(fields.size() > 3 && FontField(fields[3]) != 0 ? 1 : 0);
    return !face.empty();
}

// Writes the form that LabelFontFromText reads. Adding 10 before dividing by 20 rounds to the
// nearest point: 240 gives 12, 249 also 12, and 250 gives 13. The sign of the height does not
// matter, and a height of 0 is written as 0 points, which reads back as 10.
std::string LabelFontToText(const LOGFONT& font)
{
    const long height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s,%ld,%ld,%d", font.lfFaceName, (height + 10) / 20,
                  static_cast<long>(font.lfWeight > 0 ? font.lfWeight : 400), font.lfItalic != 0 ? 1 : 0);
    return buffer;
}

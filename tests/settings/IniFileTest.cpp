/*
 * Checks the settings file from the raw text up to the settings object built on it. The first
 * fixture points a CPreferenceFile and the ini functions at one path in a temporary folder, so a
 * test can write through one, read through the other and compare the file byte for byte. The
 * second fixture redirects the program folder and the user's configuration folder to temporary
 * ones and follows which of the two files CKorvanaPreferences reads and writes. That redirection
 * and the changed permissions and user ids outlive a single object, so each is undone when its
 * test ends.
 */
#include "settings/IniFile.h"
#include "settings/KorvanaPreferences.h"
#include "settings/PreferenceFile.h"
#include "tests/support/ChildTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QSysInfo>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The child that writes the keys and the test that looks for them both count to this number, so
// two writers leave 300 keys.
constexpr int kKeysPerWriter = 150;

// Opened without text mode, so \r\n comes back as the two bytes the file holds. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// Creates the folder first, because the user's settings file lies in a subfolder that a new
// temporary folder lacks. Opening for writing drops the former content, and the length comes from
// the string, so the zero bytes of UTF-16 text are written too.
void WriteAll(const std::string& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
}

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a path without a folder.
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.path().toStdString() + "/KorvanaSQL.ini";
        // No file exists at this path yet; a test that needs content writes it first.
        file_.SetFileName(path_);
    }
    QTemporaryDir dir_;
    std::string path_;
    CPreferenceFile file_;
};

TEST_F(IniFileTest, WritesKeepOtherSectionsCommentsAndUnknownKeys)
{
    WriteAll(path_,
             "; kept comment\r\n[Other]\r\nUnknown=42\r\n\r\n[DatabaseConnection]\r\nProvider=SQLite\r\n"
             "Extra = something\r\n");
    // The value is replaced on its own line, so the comment, the other section and the Extra line
    // keep their bytes and their order.
    ASSERT_TRUE(file_.WriteString("DatabaseConnection", "Provider", "PostgreSQL"));
    // The section is found although its case differs, and the new key goes after the section's
    // last line.
    ASSERT_TRUE(file_.WriteInt("databaseconnection", "CommandTimeout", 45));
    // A missing section is added at the end after an empty line. A double is written with six
    // decimals, so 0.125 becomes 0.125000.
    ASSERT_TRUE(file_.WriteDouble("Application", "Zoom", 0.125));

    EXPECT_EQ(ReadAll(path_),
              "; kept comment\r\n[Other]\r\nUnknown=42\r\n\r\n[DatabaseConnection]\r\nProvider=PostgreSQL\r\n"
              "Extra = something\r\nCommandTimeout=45\r\n\r\n[Application]\r\nZoom=0.125000\r\n")
        << "lines end as the file's did";
    std::string text;
    // Section and key match in any case here, and the blanks around the equals sign in "Extra =
    // something" are not part of the value.
    EXPECT_TRUE(file_.ReadString("DATABASECONNECTION", "extra", text, ""));
    EXPECT_EQ(text, "something");
    int timeout = 0;
    file_.ReadInt("DatabaseConnection", "CommandTimeout", timeout, 20);
    EXPECT_EQ(timeout, 45);
}

TEST_F(IniFileTest, TypedReadsApplyTheirDefaults)
{
    WriteAll(path_, "[S]\nEmpty=\nDigits=12abc\nPlacement10=1 2 3 4 5 6 7 8 9 10\nWords=3 14 15\n"
                    "Keys=5,7,9\nItem=12|3|2\nQuoted=\"a b\"\n");
    int value = 0;
    // The variable holds 0 before the call, so the 7 shows that the default was assigned.
    file_.ReadInt("S", "Empty", value, 7);
    EXPECT_EQ(value, 7) << "present but empty keeps the default";
    // Reading stops at the first character that is no digit: 12abc gives 12, not the default.
    file_.ReadInt("S", "Digits", value, 7);
    EXPECT_EQ(value, 12);
    file_.ReadInt("S", "Missing", value, 7);
    EXPECT_EQ(value, 7);

    std::string text;
    // True although the key is missing, since the default supplied a text. The empty value with an
    // empty default below gives false.
    EXPECT_TRUE(file_.ReadString("S", "Missing", text, "SQLOLEDB.1"));
    EXPECT_EQ(text, "SQLOLEDB.1");
    EXPECT_FALSE(file_.ReadString("S", "Empty", text, ""));
    // The pair of quotes around the whole value is taken off.
    file_.ReadString("S", "Quoted", text, "");
    EXPECT_EQ(text, "a b");

    CWindowPlacement placement;
    // A placement has eleven numbers and the text holds ten. The result is 0 for the missing last
    // one, but the first ten are already assigned, with the tenth in normal.bottom.
    EXPECT_EQ(file_.ReadPlacement("S", "Placement10", placement), 0);
    EXPECT_EQ(placement.normal.bottom, 10) << "the fields read stay filled";

    // The vector starts with one element to show that the words read are appended: 1 stays in
    // front of 3, 14 and 15.
    std::vector<std::uint16_t> words{1};
    EXPECT_EQ(file_.ReadWordArray("S", "Words", words), 1);
    EXPECT_EQ(words, (std::vector<std::uint16_t>{1, 3, 14, 15}));
    std::vector<std::uint16_t> none;
    EXPECT_EQ(file_.ReadWordArray("S", "Empty", none), 0);
    EXPECT_EQ(file_.ReadWordArray("S", "Missing", none), 0);

    CLongVector keys;
    EXPECT_EQ(file_.ReadLongVector("S", "Keys", keys), 1);
    EXPECT_EQ(keys.ToString(), "5,7,9");
    CItemKey item;
    EXPECT_EQ(file_.ReadItemKey("S", "Item", item), 1);
    EXPECT_EQ(item.ToString(), "12|3|2");
}

TEST_F(IniFileTest, CompositeValuesRoundTrip)
{
    const CWindowRect rect{-4, 10, 300, 200};
    ASSERT_TRUE(file_.WriteRect("S", "Rect", rect));
    CWindowRect back;
    file_.ReadRect("S", "Rect", back, "");
    EXPECT_EQ(back, rect);
    // The four numbers are joined by a comma and a blank, the form that the default texts of
    // ReadRect take as well.
    EXPECT_NE(ReadAll(path_).find("Rect=-4, 10, 300, 200"), std::string::npos);

    // A short text stops at the field that lacks its comma.
    CWindowRect partial{1, 2, 3, 4};
    // The key is missing, so the default text is parsed. The 7 has a comma after it and is taken;
    // the 8 has none, so the second field keeps its 2 and the last two are not reached.
    file_.ReadRect("S", "Missing", partial, "7, 8");
    EXPECT_EQ(partial, (CWindowRect{7, 2, 3, 4}));

    // Eleven numbers, with the rectangle as the seventh to tenth. The negative values check that
    // the signs survive the text form.
    CWindowPlacement placement{2, 44, -1, -1, -32000, -32000, {10, 20, 800, 600}, 3};
    ASSERT_EQ(file_.WritePlacement("S", "Placement", placement), 1);
    CWindowPlacement read;
    EXPECT_EQ(file_.ReadPlacement("S", "Placement", read), 1);
    EXPECT_EQ(read, placement);
}

// Reading strips enclosing quotes and outer blanks, so a value that has its own needs protection
// when it is written. Each pass replaces the value of the pass before under the same key.
TEST_F(IniFileTest, ValuesReadBackAsWritten)
{
    const char* values[] = {"\"quoted\"",     "\"", "\"\"", " padded ", "\tlead", "a \"middle\" quote",
                            "C:\\data\\x.db", ""};
    for (const char* value : values) {
        ASSERT_TRUE(ini::WriteValue(path_, "S", "Key", value)) << value;
        // ReadValue gives an optional, so the last case also shows that a key with an empty value
        // is distinct from a missing key.
        EXPECT_EQ(ini::ReadValue(path_, "S", "Key"), value);
    }
}

TEST_F(IniFileTest, ALineBreakCannotAddKeysOrSections)
{
    WriteAll(path_, "[DatabaseConnection]\nProvider=SQLite\n");
    // Written as they stand, the first two values would start a new line, the third key would
    // smuggle in a Provider line, and the fourth section name would close its bracket and open
    // another header. A key with an equals sign would be split at the wrong place on reading, and
    // a blank key has no name to find.
    const struct
    {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"DatabaseConnection", "DatabaseName", "x\nProvider=PostgreSQL"},
        {"DatabaseConnection", "DatabaseName", "x\r[Other]"},
        {"DatabaseConnection", "Name\nProvider", "PostgreSQL"},
        {"Other]\n[DatabaseConnection", "Provider", "PostgreSQL"},
        {"DatabaseConnection", "Provider=", "PostgreSQL"},
        {"DatabaseConnection", " ", "x"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(ini::WriteValue(path_, c.section, c.key, c.value)) << c.key << " " << c.value;
    // A refused write leaves the file byte for byte as it was, so Provider is still SQLite after
    // six attempts.
    EXPECT_EQ(ReadAll(path_), "[DatabaseConnection]\nProvider=SQLite\n");
}

TEST_F(IniFileTest, AByteOrderMarkReadsLikeNone)
{
    // The three mark bytes stand directly before the bracket. Unless they are skipped, the first
    // line does not begin with a bracket and its section is not found.
    WriteAll(path_, "\xEF\xBB\xBF[DatabaseConnection]\r\nProvider=PostgreSQL\r\n");
    EXPECT_EQ(ini::ReadValue(path_, "DatabaseConnection", "Provider"), "PostgreSQL");
    ASSERT_TRUE(ini::WriteValue(path_, "DatabaseConnection", "DatabaseName", "shared"));
    EXPECT_EQ(ReadAll(path_),
              "\xEF\xBB\xBF[DatabaseConnection]\r\nProvider=PostgreSQL\r\nDatabaseName=shared\r\n")
        << "the section is found, not added again";
}

// Builds the bytes a test expects in a file, mark included. A name that none of the comparisons
// match is encoded as UTF-16BE, so the callers must spell the names exactly.
QByteArray InEncoding(const QString& text, const char* encoding)
{
    const QByteArray name(encoding);
    if (name == "Windows-1252")
        return text.toLatin1(); // the texts here hold only characters the two share
    if (name == "UTF-8")
        return text.toUtf8();
    if (name == "UTF-8 BOM")
        return "\xEF\xBB\xBF" + text.toUtf8();
    // The encoder writes no mark by default, so the two bytes that tell the byte orders apart are
    // put in front by hand.
    QStringEncoder encoder(name == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return (name == "UTF-16LE" ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) +
           QByteArray(encoder.encode(text));
}

// As other programs write the file: a mark says UTF-16 or UTF-8, bytes that
// are no UTF-8 are Windows-1252. Changes are written in the file's encoding.
TEST_F(IniFileTest, EachEncodingIsReadAndWrittenBackInIt)
{
    // The è is what separates the encodings: two bytes in UTF-8 but the single byte E8 in
    // Windows-1252, which is no valid UTF-8 before an m.
    const QString text = QStringLiteral("[DatabaseConnection]\r\nDatabaseName=Crème.db\r\n");
    for (const char* encoding : {"UTF-8", "UTF-8 BOM", "UTF-16LE", "UTF-16BE", "Windows-1252"}) {
        SCOPED_TRACE(encoding);
        const QByteArray bytes = InEncoding(text, encoding);
        WriteAll(path_, bytes.toStdString());
        // Values are handed out as UTF-8 whatever the file's encoding is, so one expected text
        // serves all five.
        EXPECT_EQ(ini::ReadValue(path_, "DatabaseConnection", "DatabaseName"), "Crème.db");
        ASSERT_TRUE(ini::WriteValue(path_, "DatabaseConnection", "DatabaseName", "Crème.db"));
        EXPECT_EQ(QByteArray::fromStdString(ReadAll(path_)), bytes) << "the value it holds: nothing written";
        ASSERT_TRUE(ini::WriteValue(path_, "DatabaseConnection", "Provider", "SQLite"));
        ASSERT_TRUE(ini::WriteValue(path_, "Application", "Folder", "Bücher"));
        // The expected text is encoded as a whole, so a mark may stand only at the front and the
        // appended ü must be in the file's encoding as well.
        EXPECT_EQ(
            QByteArray::fromStdString(ReadAll(path_)),
            InEncoding(text + QStringLiteral("Provider=SQLite\r\n\r\n[Application]\r\nFolder=Bücher\r\n"),
                       encoding));
    }
}

// A file that is no text of the encoding its mark names is not understood:
// it reads as no file, and a write says so and leaves every byte.
TEST_F(IniFileTest, AFileThatIsNoTextOfItsEncodingIsLeftAlone)
{
    // Three ways to break a text: a single byte too many for UTF-16, half a surrogate pair, and a
    // UTF-8 lead byte C3 followed by a bracket instead of a continuation byte. The last file has a
    // UTF-8 mark, so it is not taken for Windows-1252.
    const QByteArray utf16 =
        InEncoding(QStringLiteral("[DatabaseConnection]\r\nProvider=SQLite\r\n"), "UTF-16LE");
    // In little endian this is D800, the first half of a pair, followed by the letter A instead of
    // a second half. The length is given because the first byte is zero and would end a C string.
    const QByteArray loneHalf("\x00\xD8\x41\x00", 4);
    for (const QByteArray& bytes :
         {utf16 + "x", utf16 + loneHalf, QByteArray("\xEF\xBB\xBF[DatabaseConnection]\nProvider=\xC3(\n")}) {
        // The cases have no names, so the last six bytes in hex, where the damage is, tell them
        // apart.
        SCOPED_TRACE(bytes.toHex().right(12).toStdString());
        WriteAll(path_, bytes.toStdString());
        EXPECT_EQ(ini::ReadValue(path_, "DatabaseConnection", "Provider"), std::nullopt);
        std::string error;
        EXPECT_FALSE(ini::WriteValue(path_, "DatabaseConnection", "Provider", "PostgreSQL", &error));
        EXPECT_NE(error.find("\"" + path_ + "\" cannot be read as text"), std::string::npos) << error;
        EXPECT_EQ(QByteArray::fromStdString(ReadAll(path_)), bytes);
    }
    // Windows-1252 holds the euro sign, but no Japanese.
    WriteAll(path_, "[A]\r\nName=Cr\xE8me\r\n");
    // The byte E8 before an m marks this file as Windows-1252. The euro sign comes in as three
    // UTF-8 bytes and is stored as the one byte 80.
    ASSERT_TRUE(ini::WriteValue(path_, "A", "Price", "5 €"));
    EXPECT_EQ(ReadAll(path_), "[A]\r\nName=Cr\xE8me\r\nPrice=5 \x80\r\n");
    std::string error;
    // A value the file's encoding cannot hold is refused with an error that names the encoding; it
    // is neither replaced by question marks nor does it switch the file to UTF-8.
    EXPECT_FALSE(ini::WriteValue(path_, "A", "Name", "日本", &error));
    EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path_), "[A]\r\nName=Cr\xE8me\r\nPrice=5 \x80\r\n");
}

// A last line without a line break: a change of it or before it keeps the
// file ending so; a line added after it ends it first.
TEST_F(IniFileTest, AFileEndingWithoutALineBreakKeepsItsEnd)
{
    struct Case
    {
        const char* file;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // The cases are a change of the last line, a line added before it, a line added after it, and
    // a new section. In the third, k=v first gets its line break and the new line ends with one
    // too. In the fourth, the new lines end in \r\n because the file's only line break does.
    for (const Case& c : std::initializer_list<Case>{
             {"[A]\nk=v", "A", "k", "w", "[A]\nk=w"},
             {"[A]\nk=v\n[B]\nj=1", "A", "n", "2", "[A]\nk=v\nn=2\n[B]\nj=1"},
             {"[A]\nk=v", "A", "n", "2", "[A]\nk=v\nn=2\n"},
             {"[A]\r\nk=v", "B", "n", "2", "[A]\r\nk=v\r\n\r\n[B]\r\nn=2\r\n"},
         }) {
        SCOPED_TRACE(c.file);
        WriteAll(path_, c.file);
        ASSERT_TRUE(ini::WriteValue(path_, c.section, c.key, c.value));
        EXPECT_EQ(ReadAll(path_), c.after);
    }
}

// One of the writers that ConcurrentWritersKeepEachOthersKeys starts.
KORVANA_CHILD_TEST(IniFileWriterChild, WritesItsKeys)
{
    // The parent passes the file and the writer's name in one variable, joined by a bar; the name
    // becomes the prefix of the keys, so the writers do not use the same key.
    const QStringList job = qEnvironmentVariable("KORVANA_INI_WRITER").split(QLatin1Char('|'));
    ASSERT_EQ(job.size(), 2) << "KORVANA_INI_WRITER names no file|writer";
    // Each key takes its own WriteValue call, so the writes of two processes can interleave
    // between any two keys.
    for (int i = 0; i < kKeysPerWriter; ++i)
        ASSERT_TRUE(ini::WriteValue(job[0].toStdString(), "Keys", job[1].toStdString() + std::to_string(i),
                                    std::to_string(i)));
}

TEST_F(IniFileTest, ConcurrentWritersKeepEachOthersKeys)
{
    const QString writers[] = {QStringLiteral("first"), QStringLiteral("second")};
    // Both children are started before the first result is asked for, so that they run at the same
    // time. They are processes, not threads, so a lock inside one process would not be enough to
    // pass.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& writer : writers)
        processes.push_back(
            korvana::test::StartChildTest(QStringLiteral("IniFileWriterChild.WritesItsKeys"),
                                          {{QStringLiteral("KORVANA_INI_WRITER"),
                                            QString::fromStdString(path_) + QLatin1Char('|') + writer}}));
    for (auto& process : processes) {
        QString output;
        EXPECT_TRUE(korvana::test::ChildTestPassed(*process, output)) << output.toStdString();
    }
    std::vector<std::string> missing;
    for (const QString& writer : writers)
        for (int i = 0; i < kKeysPerWriter; ++i) {
            const std::string key = writer.toStdString() + std::to_string(i);
            // An absent key gives an empty optional, which differs from the expected number, so
            // lost keys and wrong values are both collected.
            if (ini::ReadValue(path_, "Keys", key) != std::to_string(i))
                missing.push_back(key);
        }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys lost, the first " << missing.front();
}

TEST(SplitText, KeepsEmptyParts)
{
    std::vector<std::string> parts;
    // An empty text has no parts at all, while the separator at the end of "a~b~" adds an empty
    // third one.
    EXPECT_EQ(SplitText('~', "", parts), 0);
    EXPECT_EQ(SplitText('~', "a~b~", parts), 3);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", ""}));
}

class MachineSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program_.isValid() && config_.isValid());
        // qgetenv gives an empty array both for an unset variable and for an empty one, so whether
        // it was set is remembered separately for TearDown.
        hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        // Must come before the first settings object is made, or the test would work on the real
        // configuration folder of whoever runs it.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        SetProgramFolderOverride(program_.path().toStdString());
    }
    // The environment and the program folder belong to the whole process, so later tests would
    // otherwise see folders that are deleted with this fixture.
    void TearDown() override
    {
        SetProgramFolderOverride("");
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    std::string ProgramIni() const { return program_.path().toStdString() + "/KorvanaSQL.ini"; }
    std::string UserIni() const { return config_.path().toStdString() + "/Korvana/KorvanaSQL.ini"; }

    QTemporaryDir program_;
    QTemporaryDir config_;
    bool hadConfig_ = false;
    QByteArray oldConfig_;
};

// For its life the process acts as an ordinary user when the tests run as
// root, whom no file permission stops; the permissions it changes are put
// back first. Everything it touches must be open to every user.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        // An ordinary user is already bound by file permissions. Nothing is changed then, and
        // dropped_ stays false so that the destructor has nothing to undo.
        if (geteuid() != 0) {
            active_ = true;
            return;
        }
        constexpr uid_t kNobody = 65534;
        // The group goes first, since a process that has given up the root user may no longer
        // change it freely. The third id, the saved one, stays 0 so that the destructor can come
        // back.
        if (setresgid(kNobody, kNobody, 0) != 0)
            return;
        if (setresuid(kNobody, kNobody, 0) != 0) {
            // With only the group changed the object would be half active, so the group is put
            // back and Active stays false.
            setresgid(0, 0, 0);
            return;
        }
        active_ = dropped_ = true;
    }
    ~AsOrdinaryUser()
    {
        // The reverse order: the saved user id 0 lets the process become root again, and only root
        // may then restore the group. A destructor cannot use the ASSERT macros, so a failure is
        // added instead.
        if (dropped_ && (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0))
            ADD_FAILURE() << "could not return to the root user";
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
    // False means that root could not be given up. The tests assert it, because permissions would
    // not stop root and the results would mean nothing.
    bool Active() const { return active_; }

private:
    bool active_ = false;
    bool dropped_ = false;
};

// Sets a file's or folder's permissions and puts the old ones back.
class PermissionsFor
{
public:
    // The old permissions are read while the members are initialized, before the body changes
    // them.
    PermissionsFor(const QString& path, QFile::Permissions permissions)
        : path_(path), old_(QFile::permissions(path))
    {
        QFile::setPermissions(path_, permissions);
    }
    ~PermissionsFor() { QFile::setPermissions(path_, old_); }
    PermissionsFor(const PermissionsFor&) = delete;
    PermissionsFor& operator=(const PermissionsFor&) = delete;

private:
    QString path_;
    QFile::Permissions old_;
};

// The execute bits stay set so that a folder with these permissions can still be entered. Without
// write permission no entry can be created, renamed or removed in it.
constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup |
                                         QFile::ReadOther | QFile::ExeOwner | QFile::ExeUser |
                                         QFile::ExeGroup | QFile::ExeOther;
// A temporary folder is open to its owner alone, so the folders made as root need this before the
// user nobody can work in them.
constexpr QFile::Permissions kOpen =
    kReadOnly | QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;

TEST_F(MachineSettingsTest, WithoutAFileTheDefaultsApplyAndTheWriteGoesToTheUsersFolder)
{
    CKorvanaPreferences preferences;
    preferences.ReadMachineSettings();
    EXPECT_EQ(preferences.Provider, "SQLite");
    EXPECT_EQ(preferences.CommandTimeout, 20);
    EXPECT_NE(preferences.DatabaseName.find("Korvana/Korvana.db"), std::string::npos);
    EXPECT_EQ(preferences.ServerName, QSysInfo::machineHostName().toStdString() + "\\ULVO");
    EXPECT_EQ(preferences.CheckForUpdates, 1);
    EXPECT_EQ(preferences.UseGlobalSettings, 0);
    EXPECT_EQ(preferences.NovaPdfPrinterName, "novaPDF");
    // Neither file exists, and the user's one is chosen as the target already after reading.
    EXPECT_EQ(preferences.GetFileName(), UserIni());

    preferences.Provider = "PostgreSQL";
    preferences.CommandTimeout = 99;
    ASSERT_EQ(preferences.WriteMachineSettings(), 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ProgramIni())));
    const std::string written = ReadAll(UserIni());
    // The connection section starts with this key, and a new file gets plain \n line ends.
    EXPECT_NE(written.find("[DatabaseConnection]\nUsesUDLFileConnection=0\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("CommandTimeout"), std::string::npos) << "the timeout is read, never written";

    CKorvanaPreferences again;
    again.ReadMachineSettings();
    // A second object has no memory of the first, so PostgreSQL can only come from the file just
    // written.
    EXPECT_EQ(again.Provider, "PostgreSQL");
    EXPECT_EQ(again.DatabaseName, preferences.DatabaseName);
}

// A server and a PDF printer driver mean nothing to a new SQLite install:
// its file names neither; a server database names its server, and a file
// that holds them keeps them.
TEST_F(MachineSettingsTest, ANewSqliteInstallWritesNoServerAndNoPdfPrinter)
{
    // A null before means that no file exists; a null pdfPrinter means that its key must be
    // absent.
    const struct
    {
        const char* name;
        const char* before;
        const char* provider;
        bool server;
        const char* pdfPrinter;
    } cases[] = {
        {"new SQLite install", nullptr, "SQLite", false, nullptr},
        {"new PostgreSQL settings", nullptr, "PostgreSQL", true, nullptr},
        {"file naming both",
         "[DatabaseConnection]\nServerName=dbhost\n[Application]\nNovaPdfPrinterName=Office PDF\n", "SQLite",
         true, "Office PDF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file of the case before would otherwise count as an
        // existing one.
        QFile::remove(QString::fromStdString(UserIni()));
        if (c.before != nullptr)
            WriteAll(UserIni(), c.before);
        CKorvanaPreferences preferences;
        preferences.ReadMachineSettings();
        preferences.Provider = c.provider;
        ASSERT_EQ(preferences.WriteMachineSettings(), 1);
        const std::string written = ReadAll(UserIni());
        EXPECT_NE(written.find("Provider=" + std::string(c.provider) + "\n"), std::string::npos) << written;
        EXPECT_NE(written.find("DatabaseName="), std::string::npos) << written;
        EXPECT_EQ(written.find("ServerName=") != std::string::npos, c.server) << written;
        // ULVO is part of the default server name. It may appear only where a server is written
        // and no file named one: in the PostgreSQL case, not beside dbhost.
        EXPECT_EQ(written.find("ULVO") != std::string::npos, c.server && c.before == nullptr) << written;
        if (c.pdfPrinter != nullptr)
            EXPECT_NE(written.find("NovaPdfPrinterName=" + std::string(c.pdfPrinter) + "\n"),
                      std::string::npos)
                << written;
        else
            EXPECT_EQ(written.find("NovaPdfPrinterName"), std::string::npos) << written;
    }
}

// Through a connection file the provider, the database and its server are
// that file's: the settings file is given no connection key the user did not
// choose (before, a start wrote DatabaseName=kordata and the computer's
// ServerName beside the connection file, and Provider=SQLite beside a
// PostgreSQL one), and keys it holds already stay.
TEST_F(MachineSettingsTest, AConnectionFilesSettingsNameNoDatabaseOrServerOfTheirOwn)
{
    const struct
    {
        const char* provider;
        const char* before;
        bool names;
    } cases[] = {
        {"PostgreSQL", "[DatabaseConnection]\nUsesUDLFileConnection=1\nUDLFilePathString=/x/db.udl\n", false},
        {"SQLite", "[DatabaseConnection]\nUsesUDLFileConnection=1\nUDLFilePathString=/x/db.udl\n", false},
        {"PostgreSQL",
         "[DatabaseConnection]\nUsesUDLFileConnection=1\nUDLFilePathString=/x/db.udl\nDatabaseName=mine\n"
         "ServerName=dbhost\nProvider=PostgreSQL\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.provider) + (c.names ? ", names held" : ""));
        WriteAll(UserIni(), c.before);
        CKorvanaPreferences preferences;
        preferences.ReadMachineSettings();
        // Stands for the provider that the connection file brings; it differs from the default in
        // two cases and must not reach the file by itself.
        preferences.Provider = c.provider;
        // A change the user did choose. Finding it in the file shows that the save wrote, so the
        // missing connection keys are not just the result of a save that did nothing.
        preferences.UseGlobalSettings = 1;
        ASSERT_EQ(preferences.WriteMachineSettings(), 1);
        const std::string written = ReadAll(UserIni());
        EXPECT_NE(written.find("UDLFilePathString=/x/db.udl\n"), std::string::npos) << written;
        EXPECT_NE(written.find("UseGlobalSettings=1\n"), std::string::npos) << written;
        EXPECT_EQ(written.find("DatabaseName=mine\n") != std::string::npos, c.names) << written;
        EXPECT_EQ(written.find("ServerName=dbhost\n") != std::string::npos, c.names) << written;
        EXPECT_EQ(written.find("Provider=PostgreSQL\n") != std::string::npos, c.names) << written;
        // The checks above look for certain values; here the keys must be absent with any value,
        // defaults included.
        if (!c.names) {
            EXPECT_EQ(written.find("Provider="), std::string::npos) << written;
            EXPECT_EQ(written.find("DatabaseName="), std::string::npos) << written;
            EXPECT_EQ(written.find("ServerName="), std::string::npos) << written;
        }
    }
}

TEST_F(MachineSettingsTest, AProgramFolderFileIsReadAndKeepsItsOtherEntries)
{
    WriteAll(ProgramIni(), "[DatabaseConnection]\nServerName=\\\\dbhost\\INSTANCE\nCommandTimeout=60\n"
                           "Provider=PostgreSQL\nDatabaseName=shared\n[Custom]\nKeep=1\n");
    CKorvanaPreferences preferences;
    preferences.ReadMachineSettings();
    // The two backslashes in front of the stored server name are dropped on reading, while the one
    // before the instance stays.
    EXPECT_EQ(preferences.ServerName, "dbhost\\INSTANCE");
    EXPECT_EQ(preferences.CommandTimeout, 60);
    EXPECT_EQ(preferences.DatabaseName, "shared");

    preferences.UseGlobalSettings = 1;
    ASSERT_EQ(preferences.WriteMachineSettings(), 1);
    EXPECT_EQ(preferences.GetFileName(), ProgramIni()) << "a writable portable file is written in place";
    const std::string written = ReadAll(ProgramIni());
    EXPECT_NE(written.find("[Custom]\nKeep=1\n"), std::string::npos);
    // The timeout is not among the keys a save writes; the line survives because the file held it.
    EXPECT_NE(written.find("CommandTimeout=60"), std::string::npos);
    EXPECT_NE(written.find("UseGlobalSettings=1"), std::string::npos);
}

TEST_F(MachineSettingsTest, ReadsFollowWritesWhenTheProgramFolderFileIsReadOnly)
{
    WriteAll(ProgramIni(),
             "[DatabaseConnection]\nServerName=dbhost\nProvider=PostgreSQL\nDatabaseName=shared\n");
    // The order of these four objects matters. They are destroyed in reverse, so the process is
    // root again before the old permissions are put back.
    const PermissionsFor file(QString::fromStdString(ProgramIni()), kReadOnly);
    const PermissionsFor program(program_.path(), kOpen);
    const PermissionsFor config(config_.path(), kOpen);
    const AsOrdinaryUser user;
    ASSERT_TRUE(user.Active()) << "the superuser could not act as the user nobody (setresuid)";

    CKorvanaPreferences preferences;
    preferences.ReadMachineSettings();
    preferences.DatabaseName = "mine";
    ASSERT_EQ(preferences.WriteMachineSettings(), 1);
    // The write moved to the user's file because the program folder's file refused it, and the
    // object's file name follows.
    EXPECT_EQ(preferences.GetFileName(), UserIni());

    CKorvanaPreferences again;
    again.ReadMachineSettings();
    EXPECT_EQ(again.DatabaseName, "mine") << "the change is read back from the user's file";
    EXPECT_EQ(again.ServerName, "dbhost");
    EXPECT_EQ(ReadAll(ProgramIni()).find("mine"), std::string::npos);

    // What the user's file does not hold still comes from the program folder.
    WriteAll(UserIni(), "[Application]\nCheckForUpdates=0\n");
    CKorvanaPreferences third;
    third.ReadMachineSettings();
    // The two files are merged key by key: this is the program folder's value, not the built-in
    // default, although a user's file exists.
    EXPECT_EQ(third.DatabaseName, "shared");
    EXPECT_EQ(third.CheckForUpdates, 0);
}

TEST_F(MachineSettingsTest, AWritableFileInAReadOnlyFolderIsStillWritten)
{
    WriteAll(ProgramIni(), "[DatabaseConnection]\nProvider=PostgreSQL\n[Custom]\nKeep=1\n");
    const PermissionsFor file(QString::fromStdString(ProgramIni()), kOpen);
    // Nothing can be created or renamed in this folder, so a write that goes through a temporary
    // file beside the target cannot work; the existing file has to be written directly.
    const PermissionsFor program(program_.path(), kReadOnly);
    const PermissionsFor config(config_.path(), kOpen);
    const AsOrdinaryUser user;
    ASSERT_TRUE(user.Active()) << "the superuser could not act as the user nobody (setresuid)";

    CKorvanaPreferences preferences;
    preferences.ReadMachineSettings();
    preferences.DatabaseName = "changed";
    ASSERT_EQ(preferences.WriteMachineSettings(), 1);
    CKorvanaPreferences again;
    again.ReadMachineSettings();
    EXPECT_EQ(again.DatabaseName, "changed");
    EXPECT_EQ(again.Provider, "PostgreSQL");
    EXPECT_NE(ReadAll(ProgramIni()).find("[Custom]\nKeep=1\n"), std::string::npos);
}

} // namespace

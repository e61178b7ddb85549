// Starting on a database that cannot be used: one message that names the
// database and says what is wrong with it, then the start ends; the file is
// never created or changed by the attempt. SQLite files that are missing,
// empty, of random bytes, cut off, read-only, foreign or of another version;
// a PostgreSQL server that cannot be reached; the words for a refused login.

#include "tests/app/AppEnvironment.h"
#include "tests/app/UnusableDatabaseFiles.h"

#include "app/DBVersion.h"
#include "app/DatabaseFileCheck.h"
#include "app/FileDialog.h"
#include "app/KorvanaApp.h"
#include "resources/resource.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What a folder holds: every name with the checksum of its bytes.
QStringList FolderState(const QString& folder)
{
    QStringList state;
    // Hidden files are listed too, so a side file left by an attempt would show. Sorting by name
    // makes two snapshots comparable line by line.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(info.filePath());
        // This word stays when the file cannot be opened, so a file that becomes unreadable
        // between two snapshots still shows as a difference.
        QByteArray sum = "unreadable";
        if (file.open(QIODevice::ReadOnly))
            sum = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        // The permissions are part of the line, so clearing a read-only mark would be noticed even
        // with the bytes unchanged.
        state << info.fileName() + QLatin1Char(' ') + QString::fromLatin1(sum) + QLatin1Char(' ') +
                     QString::number(static_cast<int>(info.permissions()), 16);
    }
    return state;
}

class UnusableDatabase : public ::testing::Test
{
protected:
    // The start ends before the main window; the application shuts down.
    bool Start(CKorvanaApp& app)
    {
        // ExitInstance runs here only after a failed start. A caller whose start succeeds would
        // still have to shut the application down itself.
        const bool started = app.InitInstance();
        if (!started)
            app.ExitInstance();
        return started;
    }

    CAppEnvironment env;
};

// Runs the whole case list twice, first with the file named in the settings and then through a
// connection file. Each round makes the file, records the folder, starts and ends the application,
// checks what was shown, and compares the folder again.
TEST_F(UnusableDatabase, EachSqliteFileThatCannotBeUsedIsNamedOnceAndLeftAsItWas)
{
    // The good database and the connection file stay outside this folder, so writing them does not
    // alter the snapshots.
    const QString folder = QString::fromStdString(env.Path("cases"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::string error;
    const QByteArray good = unusable_db::MakeGoodDatabase(env.Path("good.db"), error);
    // More than 8192 bytes means more than two pages of 4096, so the second page and the last page
    // are different places to damage.
    ASSERT_GT(good.size(), 8192) << error;
    const std::vector<unusable_db::Case> cases = unusable_db::Cases(good);
    // The file named by the settings, or by a connection file the settings
    // name (kept outside the folder looked at).
    const std::string connectionFile = env.Path("database.udl");
    // Asked for another connection file, the user cancels.
    int choices = 0;
    // The answer is a cancel, so an unexpected dialog would not block the test; the counter is
    // what reveals it.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog&) {
        ++choices;
        return mfc::IDCANCEL;
    });
    for (const bool throughConnectionFile : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughConnectionFile ? " through a connection file" : ""));
            // The second round adds "-named" to each file name, so it does not meet the files the
            // first round left in the folder.
            const QString path =
                folder + QLatin1Char('/') + QString::fromLatin1(c.name) +
                (throughConnectionFile ? QStringLiteral("-named.db") : QStringLiteral(".db"));
            c.make(path);
            if (throughConnectionFile) {
                unusable_db::WriteBytes(QString::fromStdString(connectionFile),
                                        "Provider=SQLite\nData Source=" + path.toUtf8() + "\n");
                env.WriteIni({{"UsesUDLFileConnection", "1"}, {"UDLFilePathString", connectionFile}});
            } else {
                env.WriteIni({{"Provider", "SQLite"}, {"DatabaseName", path.toStdString()}});
            }
            // Taken after the case has made its file and before the start, so whatever the making
            // itself changed counts as the initial state.
            const QStringList before = FolderState(folder);
            // The environment is shared by all rounds, so its records are emptied before each
            // start; otherwise the count of one message would include earlier cases.
            choices = 0;
            env.messages.clear();
            env.messageDetails.clear();
            env.errors.clear();
            env.dialogs.clear();
            std::string versionDialogDatabase;
            env.dialogAction = [&](mfc::CDialog& dialog) {
                // The label is read before EndDialog, while the dialog is still open. If it is
                // missing, the string stays empty and the comparison with the path fails.
                if (auto* database = dialog.findChild<QLabel*>(QStringLiteral("DatabaseName")))
                    versionDialogDatabase = database->text().toStdString();
                dialog.EndDialog(mfc::IDNO);
            };
            {
                // The application lives in its own block, so it is destroyed before the folder is
                // compared.
                CKorvanaApp app;
                EXPECT_FALSE(Start(app));
                EXPECT_EQ(app.GetStartupExitCode(), 1);
                EXPECT_EQ(app.GetMainWindow(), nullptr);
            }
            // The action captures locals of this round by reference, so it is removed before they
            // go out of scope.
            env.dialogAction = {};
            EXPECT_EQ(choices, 0) << "a refused file ends the start; no other connection file is asked for";
            if (c.says != nullptr) {
                EXPECT_EQ(env.messages.size(), 1u);
                // The count above is only expected, not asserted, so that the remaining cases
                // still run. The empty fallback keeps a missing message from being indexed.
                const std::string message = env.messages.empty() ? std::string() : env.messages[0];
                // Searching backwards from position 0 can match only at the start, so this tests
                // the beginning of the message.
                EXPECT_EQ(message.rfind("The program cannot start.  ", 0), 0u) << message;
                EXPECT_NE(message.find("\"" + path.toStdString() + "\""), std::string::npos) << message;
                EXPECT_NE(message.find(c.says), std::string::npos) << message;
                // SQLite's own words ("Page 3: btreeInitPage() returns
                // error code 11") are behind Details, each once.
                EXPECT_EQ(message.find("btree"), std::string::npos) << message;
                EXPECT_EQ(message.find("Page "), std::string::npos) << message;
                if (std::string(c.says).find("pages inside it") != std::string::npos &&
                    !env.messageDetails.empty()) {
                    const QString details = QString::fromStdString(env.messageDetails[0]);
                    EXPECT_FALSE(details.isEmpty());
                    // Each finding is counted in the whole text: "A; B" gives 1 for both, "A; A"
                    // gives 2. A finding contained in a longer one would also count twice.
                    for (const QString& finding : details.split(QStringLiteral("; ")))
                        EXPECT_EQ(details.count(finding), 1) << details.toStdString();
                }
                EXPECT_TRUE(env.dialogs.empty());
            } else {
                // The streamed text is evaluated only when the expectation fails, that is, when
                // there is a first message to show.
                EXPECT_TRUE(env.messages.empty()) << env.messages.front();
                // For another version the only thing shown is the version question. It is answered
                // with No, which ends the start without a message.
                EXPECT_EQ(env.dialogs, std::vector<int>{IDD_INCORRECT_DATABASE_VERSION});
                EXPECT_EQ(versionDialogDatabase, path.toStdString());
            }
            EXPECT_TRUE(env.errors.empty())
                << env.errors.front().headline << " / " << env.errors.front().message;
            EXPECT_TRUE(env.incomplete.empty());
            // Joined into one string, so a failure prints both listings in full.
            EXPECT_EQ(FolderState(folder).join(QLatin1Char('\n')).toStdString(),
                      before.join(QLatin1Char('\n')).toStdString())
                << "trying to open it changed nothing";
            // Gives the owner write access again after the read-only case, once the comparison is
            // done, so the file does not hinder a later clean-up. For the missing file the call
            // merely fails.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    // The runner refers to the local counter and must not outlive this test.
    SetFileDialogRunner({});
}

// The throw-away PostgreSQL server of the tests trusts every local login, so
// a refused password is shown here by the words the server sends for it.
TEST(UnusableDatabaseWords, ServerFailuresAreSaidInWords)
{
    // Pairs of a raw server error and a part of the sentence expected for it. An empty second text
    // means the error is not recognised and nothing is said.
    const struct
    {
        const char* error;
        const char* says;
    } cases[] = {
        {"connection to server at \"db.example\" (10.0.0.5), port 5432 failed: FATAL:  password "
         "authentication "
         "failed for user \"anna\" QPSQL: Unable to connect",
         "refused the login: the user name or the password is wrong"},
        {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused Is the server running on "
         "that host and accepting TCP/IP connections?",
         "cannot be reached"},
        {"could not translate host name \"nowhere.invalid\" to address: Name or service not known",
         "cannot be reached"},
        {"FATAL:  database \"kordata\" does not exist", "does not hold the database"},
        {"FATAL:  permission denied for database \"kordata\"\nDETAIL:  User does not have CONNECT privilege.",
         "the login is not a user of it (an administrator of the database makes it one in Database > Users "
         "and Roles)."},
        {"connection to server on socket \"/tmp/pg-x/.s.PGSQL.5432\" failed: FATAL:  role \"x\" does not "
         "exist",
         "refused the login for the user \"x\""},
        {"server closed the connection unexpectedly", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string said = DescribeServerConnectionFailure("db.example:5432", c.error);
        if (*c.says == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find("\"db.example:5432\""), std::string::npos) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
    }
}

TEST_F(UnusableDatabase, AServerThatCannotBeReachedIsSaidSoOnce)
{
    // Port 1 on the local machine is expected to have no listener, so the connection is refused
    // without any outside server being involved.
    env.WriteIni({{"Provider", "PostgreSQL"}, {"ServerName", "127.0.0.1:1"}, {"DatabaseName", "kordata"}});
    CKorvanaApp app;
    EXPECT_FALSE(Start(app));
    // Asserted, because the next line reads the first message.
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_NE(env.messages[0].find("The database server \"127.0.0.1:1\" cannot be reached"),
              std::string::npos)
        << env.messages[0];
    EXPECT_TRUE(env.errors.empty());
    EXPECT_TRUE(env.incomplete.empty());
}

} // namespace

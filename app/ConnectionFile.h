#pragma once
// Connection files (".udl"): small text files of "Key=Value" lines naming a
// database the way the INI file's [DatabaseConnection] section does:
//   Provider=PostgreSQL
//   Data Source=dbhost             (the server; "Server" is read as well)
//   Port=5432                      (optional)
//   Initial Catalog=kordata        (the database; "Database" as well)
//   Integrated Security=SSPI       (log in as the operating-system user)
//   User ID=ann                    (or a login of its own)
// For SQLite the data source is the database file. Lines starting with ";"
// or "#", and "[section]" lines, are ignored. Each line is read as a
// connection string (several "key=value" parts on one line, a value in
// quotes when it holds ';'). A file that gives a password is refused: the
// password comes from the login Korvana asks for, PGPASSWORD or ~/.pgpass.

#include <string>

struct CConnectionFileSettings
{
    std::string Provider;
    std::string DataSource;
    std::string Port;
    std::string Catalog;
    bool Integrated = false;
    std::string UserId;
    std::string Password;

    // The connection string of these settings, every value quoted as needed,
    // so that no name or password can add keys of its own.
    std::wstring ComposeConnectionString() const;
};

// Reads the file; false (with the reason) when it cannot be read, names no
// provider or data source, holds what a connection string cannot (a part
// without "=", a key Korvana does not read) or gives a password.
bool LoadConnectionFile(const std::string& path, CConnectionFileSettings& settings, std::string& error);

// The connection string of the machine settings: SQLite names the database
// file; PostgreSQL the server, the database and the operating-system login.
std::wstring ComposeSettingsConnectionString(const std::string& provider, const std::string& serverName,
                                             const std::string& databaseName);
// Whether the provider text names SQLite.
bool IsSqliteProvider(const std::string& provider);
// Why the provider text names no database this program can open (an earlier
// version's server driver, an empty text); empty for SQLite and PostgreSQL.
std::string DescribeUnsupportedProvider(const std::string& provider);
// The message for machine settings whose provider cannot be opened: the
// settings file, the setting and what it names, and what to set instead;
// empty when the provider can be opened.
std::string DescribeUnsupportedSettings(const std::string& provider, const std::string& serverName,
                                        const std::string& databaseName, const std::string& settingsFile);

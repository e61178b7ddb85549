/*
 * Turns database settings, read from a small text file or passed in as plain strings, into
 * connection strings, and words the messages for settings that cannot be used. LoadConnectionFile
 * decodes the file, gathers its parts in a local CConnectionFileSettings and hands them to the
 * caller only once the last check has passed; ComposeConnectionString then turns the filled
 * structure into text. ComposeSettingsConnectionString goes the shorter way from three strings.
 * DescribeUnsupportedProvider decides which provider names are accepted, both for the file reader
 * and for DescribeUnsupportedSettings. No state is kept between calls.
 */
#include "app/ConnectionFile.h"

#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/SettingsText.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

// QString::fromStdString reads the bytes as UTF-8, so the narrow strings passed in must be UTF-8
// for accented file or server names to survive the widening.
std::wstring W(const std::string& text)
{
    return QString::fromStdString(text).toStdWString();
}

} // namespace

bool IsSqliteProvider(const std::string& provider)
{
    // The whole trimmed text is compared, so " sqlite " matches but "SQLite3" does not.
    return QString::fromStdString(provider).trimmed().compare(QStringLiteral("SQLite"),
                                                              Qt::CaseInsensitive) == 0;
}

std::string DescribeUnsupportedProvider(const std::string& provider)
{
    const QString named = QString::fromStdString(provider).trimmed();
    // The lower-case copy serves the comparisons only; the message quotes named, which keeps the
    // case the user wrote.
    const QString lower = named.toLower();
    for (const char* supported : {"sqlite", "qsqlite", "postgresql", "postgres", "qpsql"})
        if (lower == QLatin1String(supported))
            return {};
    if (named.isEmpty())
        return "Provider is empty: it names no database.";
    // What earlier versions of the program and their connection files name.
    const char* kind = nullptr;
    // The accepted names above must match in full, but these match by prefix or substring, so that
    // versioned names such as "SQLOLEDB.1" or "SQLNCLI11" are recognised too. A name that matches
    // none of them leaves kind null and gets the general wording.
    if (lower.startsWith(u"sqloledb") || lower.startsWith(u"sqlncli") || lower.startsWith(u"msoledbsql") ||
        lower.contains(u"sql server"))
        kind = "a Microsoft SQL Server driver, which earlier versions of Korvana used";
    else if (lower.contains(u"oracle") || lower.startsWith(u"msdaora"))
        kind = "an Oracle driver";
    return "Provider=" + named.toStdString() + " names " +
           (kind != nullptr ? std::string(kind) : std::string("a database driver Korvana does not know")) +
           ".";
}

std::string DescribeUnsupportedSettings(const std::string& provider, const std::string& serverName,
                                        const std::string& databaseName, const std::string& settingsFile)
{
    const std::string reason = DescribeUnsupportedProvider(provider);
    // An empty reason is the sign of an accepted provider, and it is passed on as an empty
    // message.
    if (reason.empty())
        return {};
    // Each piece begins with its own space because it follows "It names" directly. Server "a" and
    // database "b" give: It names the server "a" and the database "b". With both empty the
    // sentence is dropped.
    std::string named;
    if (!serverName.empty())
        named += " the server \"" + serverName + "\"";
    if (!databaseName.empty())
        named += (named.empty() ? " the database \"" : " and the database \"") + databaseName + "\"";
    return "The settings file \"" + settingsFile + "\" names a database Korvana cannot open: " + reason +
           (named.empty() ? std::string() : " It names" + named + ".") +
           "\n\nKorvana works on an SQLite database file or a PostgreSQL server. In the section "
           "[DatabaseConnection] of that file, set Provider=SQLite with DatabaseName the database file "
           "(or remove the section to use the default database), or Provider=PostgreSQL with ServerName "
           "and DatabaseName of your server.";
}

std::wstring CConnectionFileSettings::ComposeConnectionString() const
{
    // For SQLite the data source is the file itself, so the port, catalog and login fields are
    // ignored.
    if (IsSqliteProvider(Provider))
        return ado::ConnectionString::Compose({{L"Provider", L"SQLite"}, {L"Data Source", W(DataSource)}});
    std::vector<std::pair<std::wstring, std::wstring>> parts{
        {L"Provider", W(Provider)}, {L"Server", W(DataSource)}, {L"Database", W(Catalog)}};
    if (!Port.empty())
        parts.emplace_back(L"Port", W(Port));
    // One form of login is written, not both. With Integrated set, UserId and Password are
    // ignored; without it both parts are added even when they are empty.
    if (Integrated) {
        parts.emplace_back(L"Integrated Security", L"SSPI");
    } else {
        parts.emplace_back(L"User ID", W(UserId));
        parts.emplace_back(L"Password", W(Password));
    }
    return ado::ConnectionString::Compose(parts);
}

bool LoadConnectionFile(const std::string& path, CConnectionFileSettings& settings, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            "The connection file \"" + path + "\" cannot be read: " + file.errorString().toStdString() + ".";
        return false;
    }
    // Read as the settings file is, in whichever encoding the file is in
    // (UTF-16 with its mark as earlier versions wrote it, UTF-8, Windows-1252).
    std::string decoded;
    win::SettingsEncoding encoding = win::SettingsEncoding::Utf8;
    std::string problem;
    // At most 1 << 20 (1,048,576) bytes are taken from the file. The encoding variable is there
    // for the call; nothing below reads it.
    if (!win::DecodeSettingsBytes(file.read(1 << 20), decoded, encoding, problem)) {
        error = "The connection file \"" + path + "\" cannot be read as text: " + problem + ".";
        return false;
    }
    const QString text = QString::fromStdString(decoded);
    // The values go into a local structure first, so a refused file leaves the caller's settings
    // as they were.
    CConnectionFileSettings read;
    // Several spellings feed one field, and a later value replaces an earlier one: "Server=a"
    // followed on the next line by "Data Source=b" leaves DataSource as "b". Integrated becomes
    // true only for the value SSPI, in either case; another value sets it to false. A key that
    // matches no branch changes nothing here.
    const auto take = [&read](const QString& rawKey, const std::string& value) {
        const QString key = rawKey.trimmed().toLower();
        if (key == u"provider")
            read.Provider = value;
        else if (key == u"data source" || key == u"server" || key == u"host")
            read.DataSource = value;
        else if (key == u"port")
            read.Port = value;
        else if (key == u"initial catalog" || key == u"database")
            read.Catalog = value;
        else if (key == u"integrated security")
            read.Integrated = QString::fromStdString(value).compare(u"SSPI", Qt::CaseInsensitive) == 0;
        else if (key == u"user id" || key == u"uid" || key == u"user")
            read.UserId = value;
        else if (key == u"password" || key == u"pwd")
            read.Password = value;
    };
    // Every line is read as a connection string of one or more parts, by the
    // rules of one (quotes for a value holding ';'): a part the syntax does
    // not allow, a key the program does not read and a password refuse the
    // file, naming them.
    const std::string named = "The connection file \"" + path + "\"";
    // Only noted during the loop and refused after it, so that a missing or unsupported provider
    // is reported first.
    bool password = false;
    std::string unknown; // the first key the program does not read
    for (const QString& raw : text.split(u'\n')) {
        // Trimming also removes the carriage return that splitting at the line feed leaves on
        // files with Windows line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || line.startsWith(u'['))
            continue;
        // A line with no key at all, or that is no text (bytes that are no
        // characters, control characters), is no setting: a file of other
        // bytes is said to name no provider.
        const bool text = std::none_of(line.begin(), line.end(), [](QChar c) {
            // A tab belongs to the control category as well but is ordinary spacing in a text
            // file, so it is let through.
            return c == QChar::ReplacementCharacter || (c.category() == QChar::Other_Control && c != u'\t');
        });
        // A line is skipped only when it has no "=" anywhere. "Port=5432;abc" has one, so it goes
        // to Parse as a whole.
        if (!line.contains(u'=') || !text)
            continue;
        // Parse reports bad syntax by throwing. The first such line ends the reading at once,
        // before the checks below the loop are reached.
        try {
            const ado::ConnectionString parts = ado::ConnectionString::Parse(line.toStdWString());
            for (const std::wstring& key : parts.WrittenKeys())
                if (!ado::ConnectionString::IsKnownKey(key) && unknown.empty())
                    unknown = QString::fromStdWString(key).trimmed().toStdString();
            password = password || parts.Get(L"password").has_value();
            for (const auto& [key, value] : parts.Values())
                take(QString::fromStdWString(key), QString::fromStdWString(value).toStdString());
        } catch (const ado::ComError& e) {
            // "The connection string cannot be read: ...": what the line holds.
            std::string reason = e.what();
            // Cuts the text up to the first ": ", since named already supplies an opening of its
            // own. A later ": " stays, so "A: B: C" becomes "B: C"; a message without one is used
            // whole.
            if (const std::size_t colon = reason.find(": "); colon != std::string::npos)
                reason = reason.substr(colon + 2);
            error = named + " cannot be read: " + reason;
            return false;
        }
    }
    // Only these two are required. An empty Port or Catalog passes and is left to the composing
    // code.
    if (read.Provider.empty() || read.DataSource.empty()) {
        error = "The connection file \"" + path + "\" names no provider or no data source (Provider=SQLite " +
                "or Provider=PostgreSQL, and Data Source=).";
        return false;
    }
    // This needs a provider that is not empty, which the check above ensures. It also comes before
    // the password check, so a file for a foreign driver is refused for its provider and not for
    // its password.
    if (const std::string unsupported = DescribeUnsupportedProvider(read.Provider); !unsupported.empty()) {
        error =
            "The connection file \"" + path + "\" names a database Korvana cannot open: " + unsupported +
            " Korvana works on an SQLite database file or a PostgreSQL server: choose or write a connection "
            "file with Provider=SQLite or Provider=PostgreSQL.";
        return false;
    }
    // (The keys of a provider Korvana cannot open are not its to judge.)
    if (!unknown.empty()) {
        error = named + " cannot be read: the key \"" + unknown +
                "\" is not one Korvana reads (Provider, Data Source, Port, Initial Catalog, Integrated "
                "Security, User ID).";
        return false;
    }
    if (password) {
        error = QString::fromStdWString(ado::ConnectionString::RefuseWrittenPassword(
                                            QString::fromStdString(named).toStdWString(), true))
                    .toStdString();
        return false;
    }
    settings = read;
    return true;
}

std::wstring ComposeSettingsConnectionString(const std::string& provider, const std::string& serverName,
                                             const std::string& databaseName)
{
    // For SQLite databaseName is the path of the file and serverName is not used. The other branch
    // writes integrated login because these settings carry no user name or password.
    if (IsSqliteProvider(provider))
        return ado::ConnectionString::Compose({{L"Provider", L"SQLite"}, {L"Data Source", W(databaseName)}});
    return ado::ConnectionString::Compose({{L"Provider", W(provider)},
                                           {L"Server", W(serverName)},
                                           {L"Database", W(databaseName)},
                                           {L"Integrated Security", L"SSPI"}});
}

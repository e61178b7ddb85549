// korvana-db: creates Korvana databases from the schema and the shipped
// reference data.

#include "database/DatabaseBuilder.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/TextConversion.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "Usage:\n"
    "  korvana-db create PATH [--provider sqlite]\n"
    "      Creates an SQLite database in the file PATH (which must not exist).\n"
    "  korvana-db create NAME --provider postgresql [--server HOST[:PORT]] [--port PORT] [--user USER]\n"
    "      Creates the database NAME on a PostgreSQL server (which must not hold it yet).\n"
    "      Without --server the local server's socket is used, without --user the login name.\n"
    "      A password comes from PGPASSWORD or ~/.pgpass, never from the command line.\n"
    "  korvana-db create \"Provider=...;...\"\n"
    "      Creates the database a connection string names.\n"
    "  korvana-db default-path\n"
    "      Prints the path of the default database.\n";

int Usage(const char* problem)
{
    if (problem != nullptr)
        std::fprintf(stderr, "korvana-db: %s\n\n", problem);
    std::fputs(kUsage, problem != nullptr ? stderr : stdout);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the database drivers are plugins

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage("no command given");
    const std::string command = args[0];
    if (command == "help" || command == "--help" || command == "-h")
        return Usage(nullptr);
    if (command == "default-path") {
        std::printf("%s\n", korvana::db::DefaultDatabasePath().c_str());
        return 0;
    }
    if (command != "create")
        return Usage(("unknown command \"" + command + "\"").c_str());

    std::string target;
    std::string provider;
    std::string server;
    std::string port;
    std::string user;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        if (a == "--provider") {
            if (!value(provider))
                return Usage("--provider needs sqlite or postgresql");
        } else if (a == "--server") {
            if (!value(server))
                return Usage("--server needs a host name");
        } else if (a == "--port") {
            if (!value(port))
                return Usage("--port needs a number");
        } else if (a == "--user") {
            if (!value(user))
                return Usage("--user needs a name");
        } else if (a.rfind("--", 0) == 0) {
            return Usage(("unknown option " + a).c_str());
        } else if (target.empty()) {
            target = a;
        } else {
            return Usage("more than one database given");
        }
    }
    if (target.empty())
        return Usage("create needs the database to create");

    korvana::db::Provider chosen = korvana::db::Provider::SQLite;
    std::string connectionOrPath = target;
    if (korvana::db::IsConnectionString(target)) {
        if (!provider.empty() || !server.empty() || !port.empty() || !user.empty())
            return Usage("a connection string already says everything; leave out the options");
        try {
            chosen = ado::ConnectionString::Parse(win::Utf8ToWide(target)).GetProvider();
        } catch (const ado::ComError& e) {
            std::fprintf(stderr, "korvana-db: the connection string cannot be read: %s\n", e.what());
            return 1;
        }
    } else if (provider == "postgresql" || provider == "postgres") {
        chosen = korvana::db::Provider::PostgreSQL;
        // From parts: a value holding ';' or '=' stays one value.
        std::vector<std::pair<std::wstring, std::wstring>> parts{{L"Provider", L"PostgreSQL"}};
        if (!server.empty())
            parts.emplace_back(L"Server", win::Utf8ToWide(server));
        if (!port.empty())
            parts.emplace_back(L"Port", win::Utf8ToWide(port));
        if (!user.empty())
            parts.emplace_back(L"User ID", win::Utf8ToWide(user));
        parts.emplace_back(L"Database", win::Utf8ToWide(target));
        connectionOrPath = win::WideToUtf8(ado::ConnectionString::Compose(parts));
    } else if (provider.empty() || provider == "sqlite") {
        if (!server.empty() || !port.empty() || !user.empty())
            return Usage("--server, --port and --user belong to --provider postgresql");
    } else {
        return Usage(("unknown provider \"" + provider + "\" (sqlite or postgresql)").c_str());
    }

    // Ctrl-C or a kill leaves no half-built file behind.
    korvana::db::InstallInterruptCleanup();
    std::string error;
    const bool ok = korvana::db::CreateDatabase(
        connectionOrPath, chosen, [](const std::string& step) { std::printf("%s\n", step.c_str()); }, error);
    if (!ok) {
        std::fprintf(stderr, "korvana-db: %s\n", error.c_str());
        return 1;
    }
    std::printf("Created the database %s.\n", target.c_str());
    return 0;
}

// korvana-db: creates Korvana databases from the schema and the shipped
// reference data.

#include "database/DatabaseBuilder.h"

#include <QCoreApplication>

#include <cctype>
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

bool IsConnectionString(const std::string& text)
{
    return text.find('=') != std::string::npos && text.find(';') != std::string::npos;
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
    if (IsConnectionString(target)) {
        if (!provider.empty() || !server.empty() || !port.empty() || !user.empty())
            return Usage("a connection string already says everything; leave out the options");
        std::string lower = target;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("provider=postgresql") != std::string::npos)
            chosen = korvana::db::Provider::PostgreSQL;
    } else if (provider == "postgresql" || provider == "postgres") {
        chosen = korvana::db::Provider::PostgreSQL;
        connectionOrPath = "Provider=PostgreSQL;";
        if (!server.empty())
            connectionOrPath += "Server=" + server + ";";
        if (!port.empty())
            connectionOrPath += "Port=" + port + ";";
        if (!user.empty())
            connectionOrPath += "User ID=" + user + ";";
        connectionOrPath += "Database=" + target;
    } else if (provider.empty() || provider == "sqlite") {
        if (!server.empty() || !port.empty() || !user.empty())
            return Usage("--server, --port and --user belong to --provider postgresql");
    } else {
        return Usage(("unknown provider \"" + provider + "\" (sqlite or postgresql)").c_str());
    }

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

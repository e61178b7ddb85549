// korvana-db: creates Korvana databases from the schema and the shipped
// reference data.

#include "cli/korvana-db/ExchangeCommands.h"
#include "database/DatabaseBuilder.h"
#include "database/ToolDatabase.h"
#include "database/ToolEndSignals.h"
#include "database/UsdaFoodImport.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/TextConversion.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Turns a korvana-db command line into one call that creates, imports into or exports from a
// database. main first prepares the tool and parses the arguments, answering help, default-path
// and every misuse it finds before any database work. It then settles the provider and either a
// plain path or a connection string, and hands RunCommand to RunToolCommand as a callable, with a
// description of the database for messages. RunCommand passes import and export on to the exchange
// functions, and for create registers the cleanup and closing words before the build starts. Usage
// reports misuse for main, RunCommand and RunImport alike, so a wrong command line ends in status
// 2 and a failed build in status 1.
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
    "  create ... --rule-counts\n"
    "      Also prints how many USDA foods each allergen rule decided (by its line in\n"
    "      UsdaAllergenRules.csv); without it, create prints the allergens per food group.\n"
    "  korvana-db default-path\n"
    "      Prints the path of the default database.\n"
    "  korvana-db import FILE DATABASE [--policy replace|leave|recent|ask] [--answers-from-stdin]\n"
    "                    [recipes] [ingredients] [labels]\n"
    "      Imports the items of an exchange file (.xml, .qvx), each in a transaction of its own;\n"
    "      only the item types named (all when none). An item that matches a stored one is\n"
    "      resolved by the policy (default ask): replace it, leave it, keep the more recently\n"
    "      modified one, or ask for each: the question is printed and answered with a line\n"
    "      y(es), n(o), a(ll) (yes to all), none (no to all) or c(ancel); the end of the input\n"
    "      cancels. Asking needs a terminal, or --answers-from-stdin to read the answers from\n"
    "      the standard input. Prints the summary and the log; exit 0 when every item was\n"
    "      imported, skipped or updated, 1 when one failed or the import was stopped.\n"
    "  korvana-db import FILE.txt DATABASE [--policy replace|leave|recent|ask] [--answers-from-stdin]\n"
    "                    [--headings]\n"
    "      Imports the recipes of a text file, one line per recipe item, each recipe in a\n"
    "      transaction of its own; --headings skips the first line (field headings). The\n"
    "      policy, the question and the summary are as for exchange files.\n"
    "  korvana-db export DATABASE FILE [--all | --item KEY]\n"
    "      Writes every user recipe, ingredient and label (--all, the default), or the item of\n"
    "      the key with every food it uses, into an exchange file. A FILE that is there is\n"
    "      replaced only once the new one is whole.\n"
    "  DATABASE, for import and export: an SQLite file, a connection string, or a PostgreSQL\n"
    "  database name with --provider postgresql [--server --port --user] as for create.\n"
    "  Both check the database as Korvana does before anything can be written: import writes\n"
    "  only into a Korvana database of this program's structure version, export opens a\n"
    "  database file for reading only. A wait on a database server ends after the\n"
    "  CommandTimeout of Korvana's settings ([DatabaseConnection] in KorvanaSQL.ini; 1 to\n"
    "  3600 seconds; 20 when it is not set, and when it is set to another value, which is\n"
    "  said).\n"
    "  korvana-db help\n"
    "      This text.\n"
    "\n"
    "Exit status:\n"
    "  create        0 the database was created; 1 it could not be (the message says why).\n"
    "  default-path  0.\n"
    "  import        0 every item was imported, skipped or updated; 1 an item failed or was\n"
    "                not replaced because it was in use (the summary counts those), the\n"
    "                import was cancelled or stopped (a lost connection to the database), or\n"
    "                the file or the database was refused or could not be read.\n"
    "  export        0 the file was written; 1 no file was written: the database holds no\n"
    "                user items (or not the item of --item), it was refused or could not be\n"
    "                read, or the file could not be written.\n"
    "  help          0.\n"
    "  Every command: 2 the command line is wrong; 128 and the signal's number (143 SIGTERM,\n"
    "                129 SIGHUP, 130 SIGINT) when a signal ended it: within 3 seconds, one\n"
    "                line says what it did not finish (an import stops at its next item,\n"
    "                a create leaves nothing of its database file); a second signal ends it\n"
    "                at once.\n";

// A misuse is said in one line, with where the usage is.
int Usage(const char* problem)
{
    // A null problem means help was asked for: the text goes to standard output with status 0, so
    // it can be piped. A reason goes to the error stream with status 2.
    if (problem == nullptr) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fprintf(stderr, "korvana-db: %s\nRun \"korvana-db help\" for the usage.\n", problem);
    return 2;
}

// Declared ahead because main calls it and its body stands after main. Both unnamed namespace
// blocks are the same namespace within this source file, so the two parameter lists must stay
// identical; a difference would declare a second overload that has no body.
int RunCommand(const std::string& command, const std::string& target, const std::string& connectionOrPath,
               korvana::db::Provider chosen, const std::string& exchangeFile, const std::string& policy,
               const std::vector<std::string>& importTypes, bool answersFromStdin, bool firstLineIsHeadings,
               const std::string& itemKey, bool ruleCounts);

// What create made, as the user finds it: the file, or the database on its
// server; never the connection string (it may hold a password).
std::string DescribeCreated(const std::string& connectionOrPath, korvana::db::Provider provider)
{
    // A plain path needs no parsing: shop.db becomes file "shop.db", which callers put after the
    // words "the database".
    if (!korvana::db::IsConnectionString(connectionOrPath))
        return "file \"" + connectionOrPath + "\"";
    // Parsing can throw ComError, and main builds this description before the command runs, so the
    // error is caught here rather than ending the tool.
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(win::Utf8ToWide(connectionOrPath));
        if (provider == korvana::db::Provider::SQLite)
            return "file \"" + win::WideToUtf8(cs.GetOr(L"data source", L"")) + "\"";
        // Server and port are joined for reading: db1 with 5433 gives db1:5433, a port alone gives
        // "port 5433", and neither gives "local".
        std::string server = win::WideToUtf8(cs.GetOr(L"server", L""));
        if (const std::wstring port = cs.GetOr(L"port", L""); !port.empty())
            server += (server.empty() ? "port " : ":") + win::WideToUtf8(port);
        return "\"" + win::WideToUtf8(cs.GetOr(L"database", L"")) + "\" on the server \"" +
               (server.empty() ? std::string("local") : server) + "\"";
    } catch (const ado::ComError&) {
        // Fits the callers' sentences, as in "the database asked for was not created", and reveals
        // nothing of the string that could not be parsed.
        return "asked for";
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the database drivers are plugins
    korvana::db::PrepareTool();
    // The items it writes say so beside the login.
    CPersist::SetItemWriterName("korvana-db");

    // Copied after QCoreApplication is built, since it takes argc by reference and may remove
    // arguments that it handles itself. The program name is left out, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage("no command given");
    const std::string command = args[0];
    if (command == "help" || command == "--help" || command == "-h")
        return Usage(nullptr);
    // Answered before the options are parsed, so arguments after it are not looked at.
    if (command == "default-path") {
        std::printf("%s\n", korvana::db::DefaultDatabasePath().c_str());
        return 0;
    }
    const bool exchangeCommand = command == "import" || command == "export";
    if (command != "create" && !exchangeCommand)
        return Usage(("unknown command \"" + command + "\"").c_str());

    std::string target;
    // Kept apart from the text itself, so that create without a database and create with an empty
    // one get different messages. Import and export use the operands list instead and leave this
    // false.
    bool targetGiven = false;
    std::vector<std::string> operands;
    std::string policy = "ask";
    bool answersFromStdin = false;
    bool firstLineIsHeadings = false;
    bool all = false;
    bool ruleCounts = false;
    std::string itemKey;
    std::string provider;
    std::string server;
    std::string port;
    std::string user;
    // Help asked of a command, as korvana-label's commands give it.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--help" || args[i] == "-h")
            return Usage(nullptr);
    // Help has been looked for in a pass of its own, so it is answered even when an earlier
    // argument is wrong. This loop shares its index with the value helper, which moves it on.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value, whatever it looks like, and steps the
        // index over it so that the loop does not read it again. With "--port 5433" at positions 2
        // and 3, port becomes 5433 and the loop goes on at 4. It fails only when the option is the
        // last argument.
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
        } else if (exchangeCommand && a == "--policy" && command == "import") {
            if (!value(policy))
                return Usage("--policy needs replace, leave, recent or ask");
        } else if (exchangeCommand && a == "--answers-from-stdin" && command == "import") {
            answersFromStdin = true;
        } else if (exchangeCommand && a == "--headings" && command == "import") {
            firstLineIsHeadings = true;
        } else if (exchangeCommand && a == "--all" && command == "export") {
            all = true;
        } else if (exchangeCommand && a == "--item" && command == "export") {
            if (!value(itemKey))
                return Usage("--item needs the key of an item");
        } else if (command == "create" && a == "--rule-counts") {
            ruleCounts = true;
        } else if (a.rfind("--", 0) == 0) {
            // Options that belong to another command end here too: export with --policy is told
            // that the option is unknown. An argument with a single dash does not match and is
            // taken as an operand.
            return Usage(("unknown option " + a).c_str());
        } else if (exchangeCommand) {
            // Only collected here, because what an operand means depends on its position among the
            // operands; options may therefore stand before, between or after them.
            operands.push_back(a);
        } else if (!targetGiven) {
            target = a;
            targetGiven = true;
        } else {
            return Usage("more than one database given");
        }
    }
    std::string exchangeFile;
    std::vector<std::string> importTypes;
    if (exchangeCommand) {
        if (operands.size() < 2)
            return Usage(
                (command + (command == "import" ? " needs FILE and DATABASE" : " needs DATABASE and FILE"))
                    .c_str());
        // Import has no such upper limit, since its operands after the second are item types.
        if (command == "export" && operands.size() > 2)
            return Usage("export takes DATABASE and FILE only");
        // The two commands name their operands in opposite order, source first: import reads FILE
        // into DATABASE, export reads DATABASE into FILE.
        exchangeFile = command == "import" ? operands[0] : operands[1];
        target = command == "import" ? operands[1] : operands[0];
        // An empty operand (an unset shell variable) is named as the operand it is.
        if (exchangeFile.empty())
            return Usage((command + (command == "import" ? " needs the FILE to import: it is empty"
                                                         : " needs the FILE to write: it is empty"))
                             .c_str());
        if (target.empty())
            return Usage((command + " needs the DATABASE: it is empty").c_str());
        // The check for at least two operands above keeps this start within the list. For export
        // the result is empty; for import the names are checked later, by RunImport.
        importTypes.assign(operands.begin() + 2, operands.end());
        if (all && !itemKey.empty())
            return Usage("--all and --item exclude each other");
    }
    if (!targetGiven && !exchangeCommand)
        return Usage("create needs the database to create");
    // Only create can still have an empty target here, as import and export have already returned
    // for one.
    if (target.empty())
        return Usage("create needs the database to create: it is empty");

    korvana::db::Provider chosen = korvana::db::Provider::SQLite;
    // Stays the target as typed for an SQLite path or a connection string; only a PostgreSQL name
    // is replaced, by the string composed from its parts.
    std::string connectionOrPath = target;
    if (korvana::db::IsConnectionString(target)) {
        // The options are refused rather than merged, so there is no question of which of two
        // servers or users would win.
        if (!provider.empty() || !server.empty() || !port.empty() || !user.empty())
            return Usage("a connection string already says everything; leave out the options");
        const korvana::db::WrittenConnection written = korvana::db::ReadWrittenConnectionString(target);
        if (!written.problem.empty())
            return Usage(written.problem.c_str());
        chosen = written.provider;
    } else if (provider == "postgresql" || provider == "postgres") {
        chosen = korvana::db::Provider::PostgreSQL;
        // From parts: a value holding ';' or '=' stays one value.
        std::vector<std::pair<std::wstring, std::wstring>> parts{{L"Provider", L"PostgreSQL"}};
        // A part that was not given is left out instead of being written empty. For the name Shop
        // with server db1 and no port or user, the parts are Provider, Server and Database.
        if (!server.empty())
            parts.emplace_back(L"Server", win::Utf8ToWide(server));
        if (!port.empty())
            parts.emplace_back(L"Port", win::Utf8ToWide(port));
        if (!user.empty())
            parts.emplace_back(L"User ID", win::Utf8ToWide(user));
        parts.emplace_back(L"Database", win::Utf8ToWide(target));
        connectionOrPath = win::WideToUtf8(ado::ConnectionString::Compose(parts));
        // The composed string goes through the same reader as one typed by the user, so both forms
        // meet the same checks and fail as misuse, before a database is touched.
        if (const korvana::db::WrittenConnection written =
                korvana::db::ReadWrittenConnectionString(connectionOrPath);
            !written.problem.empty())
            return Usage(written.problem.c_str());
    } else if (provider.empty() || provider == "sqlite") {
        if (!server.empty() || !port.empty() || !user.empty())
            return Usage("--server, --port and --user belong to --provider postgresql");
    } else {
        return Usage(("unknown provider \"" + provider + "\" (sqlite or postgresql)").c_str());
    }

    // The callable captures main's variables by reference, so it may run only while this call is
    // under way. The description is passed by value, and the result becomes the exit status.
    return korvana::db::RunToolCommand(
        "korvana-db", command, 1,
        [&] {
            return RunCommand(command, target, connectionOrPath, chosen, exchangeFile, policy, importTypes,
                              answersFromStdin, firstLineIsHeadings, itemKey, ruleCounts);
        },
        DescribeCreated(connectionOrPath, chosen));
}

namespace {

int RunCommand(const std::string& command, const std::string& target, const std::string& connectionOrPath,
               korvana::db::Provider chosen, const std::string& exchangeFile, const std::string& policy,
               const std::vector<std::string>& importTypes, bool answersFromStdin, bool firstLineIsHeadings,
               const std::string& itemKey, bool ruleCounts)
{
    const bool exchangeCommand = command == "import" || command == "export";
    if (exchangeCommand) {
        std::string connectionString = connectionOrPath;
        // RunImport and RunExport take a connection string only, so a plain SQLite path is wrapped
        // in one here. Create skips this, because CreateDatabase accepts the path together with
        // the provider. A PostgreSQL name was already composed in main.
        if (chosen == korvana::db::Provider::SQLite && !korvana::db::IsConnectionString(target)) {
            connectionString = win::WideToUtf8(ado::ConnectionString::Compose(
                {{L"Provider", L"SQLite"}, {L"Data Source", win::Utf8ToWide(target)}}));
        }
        if (command == "import")
            return korvana::db::RunImport(exchangeFile, connectionString, policy, importTypes,
                                          answersFromStdin || korvana::db::StandardInputIsTerminal(), Usage,
                                          firstLineIsHeadings);
        // A negative key tells RunExport to write every user item, which is why --all needs no
        // argument of its own and a given key must be above 0.
        long key = -1;
        if (!itemKey.empty()) {
            char* end = nullptr;
            // The end pointer shows whether the whole text was a number: "12" passes, "12a" stops
            // at the letter, "abc" reads nothing, and "0" or "-3" fails the range test.
            key = std::strtol(itemKey.c_str(), &end, 10);
            if (end == itemKey.c_str() || *end != '\0' || key < 1)
                return Usage("--item needs the key of an item (a number above 0)");
        }
        return korvana::db::RunExport(connectionString, exchangeFile, key);
    }

    // Ctrl-C or a kill stops the build at its next step, or ends the tool
    // at once, and leaves no half-built file behind; a server's database is
    // dropped, or named with the command that drops it.
    const std::string created = DescribeCreated(connectionOrPath, chosen);
    // Shared with the closing words, which are registered before the build but need its error text
    // afterwards. They hold their own reference, so the text outlives this function.
    auto error = std::make_shared<std::string>();
    korvana::db::SetToolEndCleanup([] { korvana::db::RemoveUnfinishedBuild(); });
    // Empty for SQLite, and the closing words use that to choose between saying that nothing is
    // left and naming the command that drops the server's database.
    const std::string drop =
        chosen == korvana::db::Provider::PostgreSQL ? korvana::db::DropDatabaseCommand(connectionOrPath) : "";
    // Registered before the build starts, so that an end during it finds both cleanup and words in
    // place. The strings are captured by value because the words may be asked for after this
    // function has returned.
    korvana::db::SetToolEndWords([created, drop, error](bool atOnce, int status) -> std::string {
        if (!atOnce && status == 0)
            return "the database " + created + " was created whole before it came.";
        // Not at once and with a failing status, the build has returned, so the error text has
        // been filled in by then.
        if (!atOnce)
            return "the database " + created + " was not created: " + *error;
        if (drop.empty())
            return "the database " + created +
                   " was not created: it was being built, and nothing of it is left.";
        return "the database " + created +
               " was not created: it was being built; the server keeps what was made of it until it is "
               "dropped, with\n  " +
               drop;
    });
    std::string failure;
    const bool ok = korvana::db::CreateDatabase(
        connectionOrPath, chosen,
        [ruleCounts](const std::string& step) {
            // The callback returns nothing, so throwing is its way to stop the build. The signal
            // is looked at once per reported step, before the step is printed; a long step
            // therefore runs to its end first.
            if (const int signal = korvana::db::ToolEndSignal(); signal != 0)
                throw std::runtime_error("the build was stopped by " + korvana::db::ToolSignalName(signal) +
                                         ".");
            // The counts per rule are many: printed only when asked for.
            if (ruleCounts || !korvana::db::IsAllergenRuleDetail(step))
                std::printf("%s\n", step.c_str());
        },
        failure);
    *error = failure;
    // A request to end is said as the end's one line.
    if (!ok && korvana::db::ToolEndSignal() != 0)
        return 1;
    if (!ok) {
        // Said with the database it was about, as the success is.
        std::fprintf(stderr, "korvana-db: the database %s was not created: %s\n", created.c_str(),
                     failure.c_str());
        return 1;
    }
    // Reads, for example, Created the database file "shop.db". A password in a connection string
    // is not printed, since only the file, or the name and server, are taken from it.
    std::printf("Created the database %s.\n", DescribeCreated(connectionOrPath, chosen).c_str());
    return 0;
}

} // namespace

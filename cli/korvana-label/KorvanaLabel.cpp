// korvana-label: draws what the label view draws, without a window, for
// checks and batch work.

#include "cli/korvana-label/LabelToolCommand.h"
#include "database/ToolDatabase.h"
#include "database/ToolEndSignals.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace korvana::label {

namespace {

// The one list of commands: the usage text, the lookup by name and the hint in ReportMisuse all
// walk it, so a new row is enough to make a command known. "help" has no row because main answers
// it itself.
const LabelToolCommand kCommands[] = {
    {"barcode", "draws a UPC-A bar code with the default bar-code settings", kBarcodeUsage,
     RunBarcodeCommand},
    {"render", "builds a label's nutrition-facts panel and writes it as a picture, a PDF page or text",
     kRenderUsage, RunRenderCommand},
};

// Every command's exit statuses, printed with the tool's usage and with each
// command's.
const char kExitStatus[] =
    "\nExit status:\n"
    "  barcode  0 written; 2 the command line is wrong; 3 the code was refused (the message says\n"
    "           why); 4 the file could not be written.\n"
    "  render   0 done; 1 --check found a fault in the panel or page; 2 the command line is\n"
    "           wrong; 3 the input was refused (the message names the field; a key no item\n"
    "           holds or one of another kind); 4 a file, the database or the fonts could not be\n"
    "           read or written: the database was refused as Korvana refuses it, its server could not be\n"
    "           reached or stopped answering (after the CommandTimeout of Korvana's settings), or\n"
    "           the command stopped on a failure. An output file is replaced only once the new one\n"
    "           is whole; the database is only read.\n"
    "  help     0.\n"
    "  Every command: 128 and the signal's number (143 SIGTERM, 129 SIGHUP, 130 SIGINT) when a\n"
    "           signal ended it: within 3 seconds, one line says what it did not write.\n";

void PrintUsage(std::FILE* stream)
{
    std::fputs("Usage: korvana-label COMMAND [ARGUMENTS]\n\nCommands:\n", stream);
    // Names are padded to ten characters to line the summaries up: "barcode" has seven and gets
    // three blanks more. A longer name would push its summary to the right.
    for (const LabelToolCommand& command : kCommands)
        std::fprintf(stream, "  %-10s %s\n", command.name, command.summary);
    std::fputs("  help       this text; \"korvana-label help COMMAND\" or \"korvana-label COMMAND --help\"\n"
               "             describes one command\n",
               stream);
    std::fputs(kExitStatus, stream);
}

void PrintCommandUsage(const LabelToolCommand& command)
{
    std::fputs(command.usage, stdout);
    // A command whose usage does not give its exit statuses is shown them all.
    if (std::strstr(command.usage, "Exit status") == nullptr)
        std::fputs(kExitStatus, stdout);
}

// Compares the text of the names, exactly and with case. The pointer returned leads into the
// static table and stays valid; an unknown name gives nullptr, which callers must test.
const LabelToolCommand* FindCommand(const std::string& name)
{
    for (const LabelToolCommand& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace

// Returns the exit status, so that a command can report and leave in one return statement.
int ReportMisuse(const std::string& problem, const char* usage)
{
    // One line, and where the usage is: a page of usage would bury it.
    std::string help = "korvana-label help";
    // Compares addresses, not texts: a caller must pass the same array its table row holds. With
    // kBarcodeUsage the hint reads "korvana-label help barcode"; with a copy of the text it would
    // stay "korvana-label help".
    for (const LabelToolCommand& command : kCommands)
        if (command.usage == usage)
            help += std::string(" ") + command.name;
    std::fprintf(stderr, "korvana-label: %s\nRun \"%s\" for the usage.\n", problem.c_str(), help.c_str());
    return kExitMisuse;
}

// For input that was understood but not accepted. It gives no hint at the usage, since the command
// line itself was in order.
int ReportRefusal(const std::string& problem)
{
    std::fprintf(stderr, "korvana-label: %s\n", problem.c_str());
    return kExitRefused;
}

// The status is the same whether or not the line is printed.
int ReportFailure(const std::string& problem)
{
    // One that a request to end brought about (a wait it cut short) is said
    // by the end's one line instead.
    if (korvana::db::ToolEndSignal() == 0)
        std::fprintf(stderr, "korvana-label: %s\n", problem.c_str());
    return kExitFailed;
}

} // namespace korvana::label

int main(int argc, char** argv)
{
    using namespace korvana::label;
    // A tool without windows: fonts and pictures need the GUI library, not a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is built, so the variable has to be set before it.
    // A value the user has set is kept.
    QGuiApplication app(argc, argv);
    korvana::db::PrepareTool();

    // Copied after the application object is made, because Qt takes the options it knows out of
    // argc and argv. The program's own name is left out.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs("korvana-label: no command given\nRun \"korvana-label help\" for the usage.\n", stderr);
        return kExitMisuse;
    }
    const std::string name = args.front();
    if (name == "help" || name == "--help" || name == "-h") {
        // Only the first word after "help" is looked at; further ones are ignored.
        if (args.size() > 1) {
            if (const LabelToolCommand* command = FindCommand(args[1])) {
                PrintCommandUsage(*command);
                return 0;
            }
            std::fprintf(stderr,
                         "korvana-label: unknown command \"%s\"\nRun \"korvana-label help\" for the usage.\n",
                         args[1].c_str());
            return kExitMisuse;
        }
        PrintUsage(stdout);
        return 0;
    }
    const LabelToolCommand* command = FindCommand(name);
    if (command == nullptr) {
        std::fprintf(stderr,
                     "korvana-label: unknown command \"%s\"\nRun \"korvana-label help\" for the usage.\n",
                     name.c_str());
        return kExitMisuse;
    }
    // Removes the command's name, so that the command sees its own arguments alone.
    args.erase(args.begin());
    // Looks at every argument before the command starts, so a request for help wins wherever it
    // stands: "barcode --png --help" prints the usage and writes nothing.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintCommandUsage(*command);
            return 0;
        }
    }
    // Help and unknown commands have been answered by now, so only a real command runs inside
    // RunToolCommand.
    return korvana::db::RunToolCommand("korvana-label", command->name, kExitFailed,
                                       [&] { return command->run(args); });
}

// korvana-label: draws what the label view draws, without a window, for
// checks and batch work.

#include "cli/korvana-label/LabelToolCommand.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvana::label {

namespace {

const LabelToolCommand kCommands[] = {
    {"barcode", "draws a UPC-A bar code with the default bar-code settings", kBarcodeUsage,
     RunBarcodeCommand},
    {"render", "builds a label's nutrition-facts panel and writes it as a picture, a PDF page or text",
     kRenderUsage, RunRenderCommand},
};

void PrintUsage(std::FILE* stream)
{
    std::fputs("Usage: korvana-label COMMAND [ARGUMENTS]\n\nCommands:\n", stream);
    for (const LabelToolCommand& command : kCommands)
        std::fprintf(stream, "  %-10s %s\n", command.name, command.summary);
    std::fputs("  help       this text; \"korvana-label help COMMAND\" or \"korvana-label COMMAND --help\"\n"
               "             describes one command\n"
               "\nExit status: 0 done; 1 --check found a fault in the panel or page; 2 the command line is\n"
               "wrong; 3 the input was refused (the message names the field); 4 a file, the database or\n"
               "the fonts could not be read or written.\n",
               stream);
}

const LabelToolCommand* FindCommand(const std::string& name)
{
    for (const LabelToolCommand& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace

int ReportMisuse(const std::string& problem, const char* usage)
{
    std::fprintf(stderr, "korvana-label: %s\n\n%s", problem.c_str(), usage);
    return kExitMisuse;
}

int ReportRefusal(const std::string& problem)
{
    std::fprintf(stderr, "korvana-label: %s\n", problem.c_str());
    return kExitRefused;
}

int ReportFailure(const std::string& problem)
{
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
    QGuiApplication app(argc, argv);

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs("korvana-label: no command given\n\n", stderr);
        PrintUsage(stderr);
        return kExitMisuse;
    }
    const std::string name = args.front();
    if (name == "help" || name == "--help" || name == "-h") {
        if (args.size() > 1) {
            if (const LabelToolCommand* command = FindCommand(args[1])) {
                std::fputs(command->usage, stdout);
                return 0;
            }
            std::fprintf(stderr, "korvana-label: unknown command \"%s\"\n\n", args[1].c_str());
            PrintUsage(stderr);
            return kExitMisuse;
        }
        PrintUsage(stdout);
        return 0;
    }
    const LabelToolCommand* command = FindCommand(name);
    if (command == nullptr) {
        std::fprintf(stderr, "korvana-label: unknown command \"%s\"\n\n", name.c_str());
        PrintUsage(stderr);
        return kExitMisuse;
    }
    args.erase(args.begin());
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(command->usage, stdout);
            return 0;
        }
    }
    return command->run(args);
}

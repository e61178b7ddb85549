#pragma once
// The sub-commands of korvana-label. Each takes the arguments after its own
// name and answers the process's exit status (kExit...).

#include <string>
#include <vector>

namespace korvana::label {

// The exit statuses of the tool, so that a script can tell a panel that
// needs mending from input it must correct and from a machine that could not
// do the work.
constexpr int kExitDone = 0;
// --check found a fault in the panel or the page.
constexpr int kExitPanelFault = 1;
// The command line is wrong.
constexpr int kExitMisuse = 2;
// The input describes what the tool cannot draw (a label kind a country does
// not have, more items than the kind shows, a field out of range): refused,
// naming the field.
constexpr int kExitRefused = 3;
// A file, the database or the fonts could not be read or written.
constexpr int kExitFailed = 4;

struct LabelToolCommand
{
    const char* name;
    // One line for the tool's list of commands.
    const char* summary;
    // The command's own usage text.
    const char* usage;
    int (*run)(const std::vector<std::string>& args);
};

// korvana-label barcode DIGITS [--png OUT.png] [--pdf OUT.pdf] [--dpi N] [--scale PERCENT]
int RunBarcodeCommand(const std::vector<std::string>& args);
extern const char kBarcodeUsage[];

// korvana-label render FIXTURE.json | --database DB (--label KEY | --recipe KEY)
//   [--png OUT.png] [--pdf OUT.pdf] [--dpi N] [--text] [--rows]
int RunRenderCommand(const std::vector<std::string>& args);
extern const char kRenderUsage[];

// Prints "korvana-label: problem" and the usage text to the error stream;
// answers kExitMisuse.
int ReportMisuse(const std::string& problem, const char* usage);
// Prints "korvana-label: problem" to the error stream; answers kExitRefused.
int ReportRefusal(const std::string& problem);
// Prints "korvana-label: problem" to the error stream; answers kExitFailed.
int ReportFailure(const std::string& problem);

} // namespace korvana::label

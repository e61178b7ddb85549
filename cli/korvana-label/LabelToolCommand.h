#pragma once
// The sub-commands of korvana-label. Each takes the arguments after its own
// name and answers the process's exit status: 0 done, 1 failed, 2 misused.

#include <string>
#include <vector>

namespace korvana::label {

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
// answers 2.
int ReportMisuse(const std::string& problem, const char* usage);
// Prints "korvana-label: problem" to the error stream; answers 1.
int ReportFailure(const std::string& problem);

} // namespace korvana::label

#pragma once
// Where the tests find the source tree and the programs they start. The paths
// are this build's own, so they come from one generated source file: a
// literal in a header or a macro would make every includer's compile differ
// between two clones, and a second clone would find nothing in ccache.

#include <string>
#include <string_view>

namespace korvana::test {

// The source tree's folder followed by relative ("/tests/fixtures/...").
std::string SourcePath(std::string_view relative);

// The programs of this build: the command-line label tool, the database tool
// and the program itself.
std::string LabelToolPath();
std::string DbToolPath();
std::string ProgramPath();

} // namespace korvana::test

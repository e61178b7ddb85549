#pragma once
// Where the tests find the source tree, for the fixture headers many test
// files include. The path is this build's own, so it comes from one generated
// source file: a literal here would make every includer's compile differ
// between two clones, and a second clone would find nothing in ccache.

#include <string>
#include <string_view>

namespace korvana::test {

// The source tree's folder followed by relative ("/tests/fixtures/...").
std::string SourcePath(std::string_view relative);

// The command-line label tool of this build.
std::string LabelToolPath();

} // namespace korvana::test

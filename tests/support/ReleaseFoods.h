#pragma once
// A database source folder of the test fixture's foods with some foods of the
// full USDA release added (brown sugar, whose household measures are its
// own): the fixture's schema and reference data, its food files with the
// release's lines of those foods appended.

#include <QString>

#include <string>
#include <vector>

namespace korvana::test {

// Fills the (empty) folder; false with the reason when a file could not be
// read or written or a food is not in the release.
bool MakeFixtureFoodsWith(const QString& root, const std::vector<int>& codes, std::string& error);

} // namespace korvana::test

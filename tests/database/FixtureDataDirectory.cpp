// The database tests build from tests/fixtures/database: the program's schema
// and reference data with a handful of USDA foods, so that every build (and
// the korvana-db runs the tests start) takes a moment rather than the time of
// the full food data. KORVANA_DATABASE_DIR, when already set, is kept.

#include "tests/support/SourceTree.h"
#include <cstdlib>

namespace {

const bool kFixtureDirectorySet = [] {
    ::setenv("KORVANA_DATABASE_DIR", korvana::test::SourcePath("/tests/fixtures/database").c_str(), 0);
    return true;
}();

} // namespace

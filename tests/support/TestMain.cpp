// Test entry point: the program's own application object on the offscreen
// platform, so model code and widgets can be tested without a display, and
// what a handler throws meets the same catch as in the program. The journeys
// through the real windows ask for the xcb platform and need the X server
// tools/test starts.

#include "platform/mfc/GuardedApplication.h"
#include "tests/support/ChildTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Opening a file makes its folder the working one, as the program does; a
// test's file lives in a temporary folder that is removed at its end. Each
// test leaves the working folder as it found it, so that what the next one
// starts (a server's script, a tool) does not start in a folder that is gone.
class WorkingFolderKept : public ::testing::EmptyTestEventListener
{
public:
    WorkingFolderKept() : folder_(QDir::currentPath()) {}
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (QDir::currentPath() != folder_)
            QDir::setCurrent(folder_);
    }

private:
    QString folder_;
};

// A child test is the other half of its parent test, not a test of its own:
// the copy its parent starts runs it alone, and every other run leaves it
// out, so that it neither runs without its orders nor passes as a test.
void ChooseTheChildTests()
{
    const char* child = std::getenv(korvana::test::kChildTestVariable);
    if (child != nullptr && *child != '\0') {
        GTEST_FLAG_SET(filter, std::string(child));
        unsetenv(korvana::test::kChildTestVariable);
        return;
    }
    if (korvana::test::ChildTests().empty())
        return;
    std::string filter = GTEST_FLAG_GET(filter);
    std::string left = filter.find('-') == std::string::npos ? "-" : ":";
    for (const std::string& name : korvana::test::ChildTests()) {
        filter += left + name;
        left = ":";
    }
    GTEST_FLAG_SET(filter, filter);
}

} // namespace

int main(int argc, char** argv)
{
    // The tests are of a machine without a printer, as the ones they run on
    // are: a printer of the developer's would change the paper and the
    // dialogs they check. The print system is asked at a server that is not
    // there, so that it knows no printer wherever the tests run.
    setenv("CUPS_SERVER", "/nonexistent/korvana-tests/cups.sock", 1);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (std::strcmp(platform, "xcb") == 0 && std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "These tests run on a real X server and DISPLAY is not set: "
                             "run them through tools/test, which starts Xvfb.\n");
        return 2;
    }
    mfc::CGuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ChooseTheChildTests();
    ::testing::UnitTest::GetInstance()->listeners().Append(new WorkingFolderKept);
    return RUN_ALL_TESTS();
}

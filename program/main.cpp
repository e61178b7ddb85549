// Korvana's executable: the application object's start-up, its message loop
// and its shut-down.
//   --quit-after-start   closes the main window as soon as it is shown, the
//                        way the user would (settings written, connections
//                        closed), and exits 0: a check that the program
//                        starts and stops cleanly.
//   --unattended         nobody is at the screen: messages, reports and
//                        dialogs go to the standard error stream and are
//                        answered without changing anything (see
//                        CUnattendedRun).
// Once started, SIGTERM, SIGHUP and SIGINT end it as File > Exit does, asking
// nothing (see CUlvoApp::EndWithoutAsking), with the exit status 128 and the
// signal's number; a second one ends it at once.

#include "app/ErrorMessageDialog.h"
#include "app/KorvanaApp.h"
#include "app/ServerWaitWindow.h"
#include "app/StopShowDialogs.h"
#include "app/UlvoApp.h"
#include "database/ToolDatabase.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/DriverMessages.h"
#include "platform/mfc/GuardedApplication.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win/WholeFile.h"
#include "program/EndSignals.h"
#include "program/ProgramInstallation.h"
#include "program/UnattendedRun.h"
#include "program/WindowSystemOpening.h"

#include <QApplication>
#include <QGuiApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// What start-up or shut-down threw, told in the error dialog as a command's
// failure is: there is no event loop around them to catch it, and the
// runtime would end the program without a word.
void TellFailure(const std::string& action, const std::string& text, const std::string& failure)
{
    try {
        CErrorHandler& reporter = GetApplicationServices().GetErrorHandler();
        reporter.ClearAll();
        reporter.SetFailedAction(action);
        reporter.AddText(text);
        reporter.AddDetails(failure);
        reporter.DisplayError(1);
    } catch (...) {
        std::fprintf(stderr, "Korvana: %s %s\n", text.c_str(), failure.c_str());
    }
}

// What "korvana --help" prints: the options a user or a script may give.
const char kUsage[] =
    "Usage: korvana [OPTION]\n"
    "Starts Korvana with the database of its settings (KorvanaSQL.ini).\n"
    "  --quit-after-start  closes the main window as soon as it is shown, as the user would,\n"
    "                      and exits 0 (see the exit status): a check that the program starts\n"
    "                      and stops cleanly\n"
    "  --unattended        nobody is at the screen: messages and dialogs go to the standard\n"
    "                      error stream and are answered without changing anything\n"
    "  --help              prints this text and exits\n"
    "  --version           prints the program's version and exits\n"
    "The command-line tools beside it: korvana-db (databases, import and export) and\n"
    "korvana-label (labels and bar codes); \"korvana-db help\" and \"korvana-label help\" describe\n"
    "them.\n"
    "A logout or a kill (SIGTERM, SIGHUP, SIGINT) ends it as File > Exit does, asking nothing;\n"
    "a second one ends it at once.\n"
    "Exit status: 0 the program ended normally; 2 the command line is wrong; 3 (--unattended) it\n"
    "ran, but its close could not keep all it was to keep (the settings, the removal of its report\n"
    "data; the message says what and why); 128 and the signal's number when a signal ended it\n"
    "(143 SIGTERM, 129 SIGHUP, 130 SIGINT); another number: it could not start, or it ended on a\n"
    "failure (the message says why).\n";

// The toolkit's own options (the window system's), which it takes off the
// command line itself: those followed by a value, then those that stand alone.
constexpr const char* kToolkitOptionsWithValue[] = {"-platform",      "-platformpluginpath",
                                                    "-platformtheme", "-plugin",
                                                    "-style",         "-stylesheet",
                                                    "-session",       "-display",
                                                    "-geometry",      "-qwindowgeometry",
                                                    "-qwindowicon",   "-qwindowtitle",
                                                    "-name",          "-title",
                                                    "-qmljsdebugger"};
constexpr const char* kToolkitFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};

bool IsOneOf(const char* argument, const auto& options)
{
    for (const char* option : options)
        if (std::strcmp(argument, option) == 0)
            return true;
    return false;
}

// What on the command line the program does not take; empty when all of it is.
std::string DescribeMisuse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--quit-after-start") == 0 || std::strcmp(argument, "--unattended") == 0 ||
            std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
            std::strcmp(argument, "--version") == 0 || IsOneOf(argument, kToolkitFlags))
            continue;
        if (IsOneOf(argument, kToolkitOptionsWithValue)) {
            if (i + 1 >= argc)
                return std::string(argument) + " needs a value";
            ++i;
            continue;
        }
        if (argument[0] == '-')
            return "unknown option \"" + std::string(argument) + "\"";
        return "unexpected argument \"" + std::string(argument) + "\": korvana takes options only";
    }
    return {};
}

// The value of the toolkit's option (-platform, -display), or null.
const char* ToolkitOption(int argc, char** argv, const char* option)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
    return nullptr;
}

// Why the window system the program would open its windows on is not there;
// empty when it is, or when the platform chosen needs no display (offscreen,
// minimal). The toolkit would end the program with an abort when it found
// no display.
std::string DescribeMissingDisplay(int argc, char** argv)
{
    const char* chosen = ToolkitOption(argc, argv, "-platform");
    if (chosen == nullptr)
        chosen = std::getenv("QT_QPA_PLATFORM");
    std::string platform = chosen != nullptr ? chosen : "";
    platform = platform.substr(0, platform.find_first_of(":;"));
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    const bool x11 = set("DISPLAY") || ToolkitOption(argc, argv, "-display") != nullptr;
    if ((platform == "xcb" && !x11) || (platform.empty() && !x11 && !set("WAYLAND_DISPLAY")))
        return "there is no display to open its window on: DISPLAY is not set (as in a session over ssh "
               "without X forwarding). Start it in a desktop session, set DISPLAY to the display to use "
               "(DISPLAY=:0), or run it without a display with QT_QPA_PLATFORM=offscreen (tools/run "
               "--offscreen).";
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // A command line the program does not take is said before anything starts
    // (no window, no display needed, no database touched), whatever else it asks.
    if (const std::string misuse = DescribeMisuse(argc, argv); !misuse.empty()) {
        std::fprintf(stderr, "korvana: %s\nRun \"korvana --help\" for the usage.\n", misuse.c_str());
        return 2;
    }
    // Asked at a command line: answered there, without a window (and
    // without a display to show one on).
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Korvana %s\n", KORVANA_VERSION);
            return 0;
        }
    }
    if (const std::string display = DescribeMissingDisplay(argc, argv); !display.empty()) {
        std::fprintf(stderr, "korvana: %s\n", display.c_str());
        return 1;
    }
    // Before any other thread: the requests to end reach the program one at
    // a time, in the order the system hands them over.
    CEndSignals::ReceiveInOneThread();
    // A file-size limit the program was started under makes a write fail as
    // a full disk does: said, never the end of the program.
    win::FailWritesPastTheFileSizeLimit();
    // The database drivers' own warnings are not for the user: failures are
    // said once, in the program's words.
    ado::InstallDriverMessageFilter();
    // What an event handler throws is told to the user, not the end of the
    // program (see CKorvanaApp for what the user is told).
    // A display that is set but cannot be opened is said as one that is
    // not set, not ended in the toolkit's abort.
    std::optional<CWindowSystemOpening> opening(std::in_place, argc, argv);
    mfc::CGuardedApplication qtApplication(argc, argv);
    opening.reset();
    QApplication::setApplicationName(QStringLiteral("Korvana"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANA_VERSION));
    bool quitAfterStart = false;
    bool unattended = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            quitAfterStart = true;
        else if (std::strcmp(argv[i], "--unattended") == 0)
            unattended = true;
    }
    // Failures the model reports are shown in the error dialog, and the
    // messages the user can silence in the don't-show-again boxes, until the
    // application object is gone.
    const CErrorDisplayInstallation errorDisplay;
    const CStopShowDialogsInstallation stopShowDialogs;
    // A statement that waits on the database leaves the windows painting,
    // and says after a second what it waits for.
    const CServerWaitInstallation serverWait;
    std::optional<CUnattendedRun> unattendedRun;
    if (unattended)
        unattendedRun.emplace();

    CKorvanaApp application;
    // Without a screen (the offscreen or minimal platform) no window was
    // where a user could see it.
    const QString platform = QGuiApplication::platformName();
    application.SetWindowPlacementsKept(platform != u"offscreen" && platform != u"minimal");
    bool started = false;
    // A start that throws cannot go on: it ends as one that said it cannot start.
    int startCode = 1;
    std::string timeoutProblem;
    try {
        InstallProgram(application);
        // Every wait on the server gives up after the settings' command
        // timeout (and the data layer's grace), as in the tools.
        timeoutProblem = korvana::db::ApplyToolWaitLimits();
        started = application.InitInstance();
        // Said once the window is there to say it over.
        if (started && !timeoutProblem.empty())
            mfc::AfxMessageBox(timeoutProblem, mfc::MB_OK | mfc::MB_ICONWARNING);
        startCode = application.GetStartupExitCode();
    } catch (...) {
        TellFailure("start the program",
                    "The program cannot start: it met a failure it could not go on from. Nothing was "
                    "changed; start it again, and if this is said again, the details below tell the cause.",
                    CurrentExceptionText());
    }
    if (!started) {
        // The settings' wrong value is said though the start stopped: it may
        // be why (a limit the user meant to raise).
        if (!timeoutProblem.empty())
            mfc::AfxMessageBox(timeoutProblem, mfc::MB_OK | mfc::MB_ICONWARNING);
        try {
            application.ExitInstance();
        } catch (...) {
            // What the start said is the message; the rest of the closing is for the stream.
            std::fprintf(stderr, "Korvana: closing after the failed start: %s\n",
                         CurrentExceptionText().c_str());
        }
        return startCode;
    }
    // The system's request to end (a logout, a kill) ends the program as
    // File > Exit does, with nobody there to answer (see EndWithoutAsking).
    int endSignal = 0;
    const CEndSignals endSignals(
        [&application, &endSignal](int signal) {
            if (endSignal == 0)
                endSignal = signal;
            application.EndWithoutAsking();
        },
        [] {
            // At once, even inside a wait on the database (the close's
            // writes, a save): every wait gives up within the seconds an end
            // the system asks for may take, as EndWithoutAsking does once the
            // loop takes the request.
            ado::GiveUpLockWaits();
            ado::LimitEveryWaitUntil(std::chrono::steady_clock::now() + CUlvoApp::kSystemEndWaitLimit);
        });
    // A second request ends the program at once, from the handler, which can
    // build no text: the windows it leaves unsaved are named from words kept
    // ready while the program runs.
    QTimer unsavedWords;
    QObject::connect(&unsavedWords, &QTimer::timeout, &qtApplication, [&application] {
        const std::string unsaved = application.UnsavedWindowsSentence();
        CEndSignals::SetWordsForAnEndAtOnce(unsaved.empty() ? std::string() : unsaved + "\n");
    });
    unsavedWords.start(250);
    // Said only once a request to end is taken so: a script that ends the
    // program when it reads this must not meet the default ending.
    std::printf("Korvana %s started.\n", KORVANA_VERSION);
    std::fflush(stdout);
    if (quitAfterStart) {
        QTimer::singleShot(0, &qtApplication, [&application] {
            if (QWidget* window = application.GetMainWidget())
                window->close();
        });
    }
    // The main window ends the loop when it has closed.
    QApplication::setQuitOnLastWindowClosed(false);
    const int loop = QApplication::exec();
    // The close for the system names the windows itself, first of all.
    unsavedWords.stop();
    CEndSignals::SetWordsForAnEndAtOnce(std::string());
    int code = 1;
    try {
        // The system's request ended the loop: the windows close now, with
        // nothing of theirs on the stack any more.
        application.CloseForTheSystem();
        code = application.ExitInstance();
    } catch (...) {
        TellFailure("close the program",
                    "The program was closing when it met a failure: what was still to be put away at the "
                    "end (the settings of this session, temporary report data) may not all have been kept.",
                    CurrentExceptionText());
    }
    // A program the system ended did not end as its user ends it: said so
    // to whoever started it, whatever its close kept.
    if (endSignal == 0)
        endSignal = CEndSignals::FirstSignal();
    if (endSignal != 0)
        return CEndSignals::ExitStatusOf(endSignal);
    if (loop != 0)
        return loop;
    // A run with nobody at the screen tells whoever started it that its
    // close lost something (the message said what).
    if (code == 0 && unattended && application.CloseLostSomething())
        return CUlvoApp::kCloseLostSomethingExitCode;
    return code;
}

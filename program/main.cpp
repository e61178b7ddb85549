// Korvana's executable: the application object's start-up, its message loop
// and its shut-down.
//   --quit-after-start   closes the main window as soon as it is shown, the
//                        way the user would (settings written, connections
//                        closed), and exits 0: a check that the program
//                        starts and stops cleanly.

#include "app/ErrorMessageDialog.h"
#include "app/KorvanaApp.h"
#include "app/StopShowDialogs.h"
#include "platform/mfc/GuardedApplication.h"
#include "program/ProgramInstallation.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    // What an event handler throws is told to the user, not the end of the
    // program (see CKorvanaApp for what the user is told).
    mfc::CGuardedApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvana"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANA_VERSION));
    bool quitAfterStart = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            quitAfterStart = true;
    }
    // Failures the model reports are shown in the error dialog, and the
    // messages the user can silence in the don't-show-again boxes, until the
    // application object is gone.
    const CErrorDisplayInstallation errorDisplay;
    const CStopShowDialogsInstallation stopShowDialogs;

    CKorvanaApp application;
    InstallProgram(application);
    if (!application.InitInstance()) {
        const int code = application.GetStartupExitCode();
        application.ExitInstance();
        return code;
    }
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
    const int code = application.ExitInstance();
    return loop != 0 ? loop : code;
}

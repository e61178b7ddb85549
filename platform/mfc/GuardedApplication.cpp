#include "platform/mfc/GuardedApplication.h"

#include "platform/mfc/CmdTarget.h"

namespace mfc {

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The event counts as handled: delivering it elsewhere would run the
        // failed handler's work a second time.
        TellCurrentFailure();
        return true;
    }
}

} // namespace mfc

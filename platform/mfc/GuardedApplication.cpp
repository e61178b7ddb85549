#include "platform/mfc/GuardedApplication.h"

#include "platform/mfc/CmdTarget.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <utility>
#include <vector>

namespace mfc {

namespace {

// How many events the program's thread is handling, one inside the other.
int g_handling = 0;
// What waits for the outermost of them to end.
std::vector<QPointer<QObject>>& Retired()
{
    static std::vector<QPointer<QObject>> retired;
    return retired;
}

bool OnTheProgramsThread()
{
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

void DeleteTheRetired()
{
    // Their destructors handle events of their own: a list of its own
    // for each round.
    while (!Retired().empty()) {
        std::vector<QPointer<QObject>> now = std::exchange(Retired(), {});
        for (const QPointer<QObject>& object : now)
            delete object.data();
    }
}

} // namespace

void DeleteWhenNoEventIsHandled(QObject* object)
{
    if (object == nullptr)
        return;
    if (dynamic_cast<CGuardedApplication*>(QCoreApplication::instance()) == nullptr || g_handling == 0 ||
        object->thread() != QThread::currentThread() || !OnTheProgramsThread()) {
        object->deleteLater();
        return;
    }
    Retired().emplace_back(object);
}

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    const bool counted = OnTheProgramsThread();
    if (counted)
        ++g_handling;
    struct Handled
    {
        bool counted;
        ~Handled()
        {
            if (!counted)
                return;
            if (--g_handling == 0 && !Retired().empty()) {
                ++g_handling; // the deletes' own events wait for this round
                DeleteTheRetired();
                --g_handling;
            }
        }
    } handled{counted};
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

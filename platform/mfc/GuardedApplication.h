#pragma once
// The program's application object: Qt's, with one difference. What an
// event handler throws (a click, a key, a timer, a queued call) does not
// leave the event loop, which would end the program with every window and
// its unsaved changes: it goes to the failure handler (SetFailureHandler),
// which tells the user, and the loop goes on with the next event.
//
// It cannot catch what never passes through the event loop: a failure
// before the loop starts or after it ends, or in another thread; nor what
// leaves a destructor or another function that may not throw (the runtime
// ends the program there before any handler is asked).

#include <QApplication>

class QObject;

namespace mfc {

// Deletes the object once no event is being handled. A menu whose entry's
// command closes the last window of a kind is replaced with the menu bar
// while its own key or mouse handler is still on the stack; deleted by the
// next events a wait on the database lets through (a deferred delete), it
// was written to by that handler after its command returned. Without a
// CGuardedApplication, or outside every event, it is a deferred delete.
void DeleteWhenNoEventIsHandled(QObject* object);

class CGuardedApplication : public QApplication
{
public:
    CGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace mfc

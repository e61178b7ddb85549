#pragma once
// The system's requests to end the program (SIGTERM at a logout or from
// `kill`, SIGHUP when its terminal goes, SIGINT from Ctrl+C in it), taken as
// the event loop's work: the handler only writes a byte, and the loop calls
// back, where the program may close as its user would. A second request
// ends the process at once, from the handler.

#include <QObject>

#include <functional>
#include <string>
#include <thread>

class QSocketNotifier;

class CEndSignals : public QObject
{
public:
    // From here on the signals call ended (in the event loop) instead of
    // ending the process at once; the signals' earlier handling comes back
    // when the object goes.
    // atOnce, when given, is called on a thread of its own as soon as the
    // first request comes, whatever the program's thread is doing: a wait on
    // the database under way there (at the close, or in a command) takes no
    // events, and would keep the request from the loop until it ended.
    explicit CEndSignals(std::function<void(int signal)> ended, std::function<void()> atOnce = {});
    ~CEndSignals() override;
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

    // Called first in main, before any other thread is made: the requests to
    // end are received by one thread of their own, every other thread (this
    // one, and those made from it later) blocks them. Two requests sent
    // together then come one after the other, the lower number first as the
    // system hands them over; received by two threads at once, which one was
    // taken first was chance. Until a CEndSignals exists they end the
    // process as before; a child process starts with them open again.
    static void ReceiveInOneThread();

    // The exit status of a program a signal ended: 128 and the signal's
    // number, as a shell reports a process the signal killed (143 for
    // SIGTERM, 129 for SIGHUP, 130 for SIGINT).
    static constexpr int ExitStatusOf(int signal) { return 128 + signal; }
    // The first request's signal, taken by the handler even where no loop
    // ran to call ended (the close after the loop); 0 for none.
    static int FirstSignal();
    // What a second request's end at once says first (the windows whose
    // changes go unsaved): kept ready by the program while it runs, as the
    // handler can build no text. Empty says nothing; a longer text than the
    // handler holds is cut at its limit.
    static void SetWordsForAnEndAtOnce(const std::string& words);

private:
    std::function<void(int)> m_ended;
    std::function<void()> m_atOnce;
    QSocketNotifier* m_notifier = nullptr;
    std::thread m_watcher;
};

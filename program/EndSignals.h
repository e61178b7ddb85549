#pragma once
// The system's requests to end the program (SIGTERM at a logout or from
// `kill`, SIGHUP when its terminal goes, SIGINT from Ctrl+C in it), taken as
// the event loop's work: the handler only writes a byte, and the loop calls
// back, where the program may close as its user would. A second request
// ends the process at once, from the handler.

#include <QObject>

#include <functional>

class QSocketNotifier;

class CEndSignals : public QObject
{
public:
    // From here on the signals call ended (in the event loop) instead of
    // ending the process at once; the signals' earlier handling comes back
    // when the object goes.
    explicit CEndSignals(std::function<void(int signal)> ended);
    ~CEndSignals() override;
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

    // The exit status of a program a signal ended: 128 and the signal's
    // number, as a shell reports a process the signal killed (143 for
    // SIGTERM, 129 for SIGHUP, 130 for SIGINT).
    static constexpr int ExitStatusOf(int signal) { return 128 + signal; }

private:
    std::function<void(int)> m_ended;
    QSocketNotifier* m_notifier = nullptr;
};

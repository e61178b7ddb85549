#pragma once
// The toolkit opens the window system (an X display, Wayland) when the
// application object is made, and when it cannot, it ends the process with an
// abort and a core dump after its own words ("Reinstalling the application
// may fix this problem"). While an object of this class lives, that end is
// the program's: it says which display it tried, why it could not open it and
// what to set, on the error stream, and exits 1. The toolkit's own lines of
// the attempt are kept from the stream: the sentence says what they said.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>

class CWindowSystemOpening
{
public:
    CWindowSystemOpening(int argc, char** argv);
    ~CWindowSystemOpening();
    CWindowSystemOpening(const CWindowSystemOpening&) = delete;
    CWindowSystemOpening& operator=(const CWindowSystemOpening&) = delete;

    // The sentence for an attempt that failed: the toolkit's lines of the
    // attempt (its warnings, then its fatal line) and the environment's
    // settings. Public for its tests.
    struct Attempt
    {
        QStringList lines;
        QString requested;     // -platform or QT_QPA_PLATFORM, as given
        QString requestedFrom; // "QT_QPA_PLATFORM=..." or "-platform ..."
        QString display;       // DISPLAY (or -display)
        QString waylandDisplay;
    };
    static std::string Describe(const Attempt& attempt);

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler m_previous = nullptr;
};

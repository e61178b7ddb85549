/*
 * Turns the toolkit's failure to open a window system into one sentence that says what was tried
 * and what to set. The constructor records what the command line and the environment ask for, then
 * installs Handle as Qt's message handler. Handle gathers the platform lines silently, and at a
 * fatal message it has Describe build the sentence, prints it and ends the process. If the opening
 * succeeds, the destructor puts the earlier handler back and drops the gathered lines. The object
 * must therefore exist before the toolkit starts opening its platform.
 */
#include "program/WindowSystemOpening.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt calls a plain function with no object, so the current object and its record are kept here.
// That allows one object at a time.
CWindowSystemOpening* g_opening = nullptr;
CWindowSystemOpening::Attempt g_attempt;

QString Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? QString::fromLocal8Bit(value) : QString();
}

const char* Option(int argc, char** argv, const char* option)
{
    // Starts after the program's name and stops one short of the end, so an option that comes last
    // without a value counts as not given. The first of two equal options wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
    return nullptr;
}

} // namespace

CWindowSystemOpening::CWindowSystemOpening(int argc, char** argv)
{
    g_attempt = {};
    // The option goes before the variable, as it does in Qt. The source is kept with the value, so
    // that the sentence can quote what the user typed, such as "-platform wayland".
    if (const char* platform = Option(argc, argv, "-platform")) {
        g_attempt.requested = QString::fromLocal8Bit(platform);
        g_attempt.requestedFrom = QStringLiteral("-platform ") + g_attempt.requested;
    } else if (!Environment("QT_QPA_PLATFORM").isEmpty()) {
        g_attempt.requested = Environment("QT_QPA_PLATFORM");
        g_attempt.requestedFrom = QStringLiteral("QT_QPA_PLATFORM=") + g_attempt.requested;
    }
    const char* display = Option(argc, argv, "-display");
    g_attempt.display = display != nullptr ? QString::fromLocal8Bit(display) : Environment("DISPLAY");
    g_attempt.waylandDisplay = Environment("WAYLAND_DISPLAY");
    // Set before the handler is installed, and after the record is filled, so that the first
    // message already finds both.
    g_opening = this;
    m_previous = qInstallMessageHandler(&CWindowSystemOpening::Handle);
}

CWindowSystemOpening::~CWindowSystemOpening()
{
    qInstallMessageHandler(m_previous);
    g_opening = nullptr;
    g_attempt = {};
}

void CWindowSystemOpening::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Comparing six characters takes in the categories below qt.qpa too, such as qt.qpa.xcb.
    const bool platformLine = context.category != nullptr && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (type == QtFatalMsg && g_opening != nullptr) {
        // The fatal text is kept whatever its category, because it can carry the list of available
        // plugins that Describe looks for.
        g_attempt.lines << text;
        const std::string sentence = Describe(g_attempt);
        std::fprintf(stderr, "korvana: %s\n", sentence.c_str());
        // _Exit need not write out buffered streams, so the sentence has to be flushed first.
        std::fflush(stderr);
        // Nothing was opened yet that an ordinary exit would close; the
        // toolkit's own end would abort.
        std::_Exit(1);
    }
    if (platformLine && g_opening != nullptr) {
        // Held back, not printed: one window system may fail and the next one open, and then the
        // line is of no use to the user.
        g_attempt.lines << text;
        return;
    }
    if (g_opening != nullptr && g_opening->m_previous != nullptr)
        g_opening->m_previous(type, context, text);
    else
        qt_message_output(type, context, text);
}

// Works from the record alone, without the object or the environment. The sentence starts in lower
// case because Handle prints it after "korvana: ".
std::string CWindowSystemOpening::Describe(const Attempt& attempt)
{
    // What the toolkit tried, in its order: each window system it looked
    // for, and each X display it could not reach.
    static const QRegularExpression notFound(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression noDisplay(QStringLiteral("could not connect to display ?(.*)$"));
    static const QRegularExpression available(QStringLiteral("Available platform plugins are: ([^.\\n]*)"));
    QStringList tried;
    QString installed;
    // Each line that matches adds one reason, in the order the toolkit reported them. With no
    // platform requested, a missing Wayland plugin followed by an unreachable display :0 gives two
    // reasons, joined by a semicolon below.
    for (const QString& line : attempt.lines) {
        if (const QRegularExpressionMatch m = notFound.match(line); m.hasMatch()) {
            const QString name = m.captured(1);
            if (name == u"wayland")
                tried << (attempt.requested.isEmpty()
                              ? QStringLiteral(
                                    "Wayland (WAYLAND_DISPLAY=%1) cannot be used: this installation has "
                                    "no Wayland support (Qt's Wayland platform plugin is not installed)")
                                    .arg(attempt.waylandDisplay)
                              : QStringLiteral(
                                    "Wayland, which %1 asks for, cannot be used: this installation has "
                                    "no Wayland support (Qt's Wayland platform plugin is not installed)")
                                    .arg(attempt.requestedFrom));
            else
                tried << QStringLiteral(
                             "%1 names the window system \"%2\", which this installation does not have")
                             .arg(attempt.requestedFrom.isEmpty() ? QStringLiteral("the platform chosen")
                                                                  : attempt.requestedFrom,
                                  name);
        } else if (const QRegularExpressionMatch d = noDisplay.match(line.trimmed()); d.hasMatch()) {
            // A line ending in "display :99" gives ":99"; one with nothing after "display" gives
            // an empty name, which is read as DISPLAY not being set.
            const QString display = d.captured(1).trimmed();
            tried << (display.isEmpty()
                          ? QStringLiteral("the X window system needs DISPLAY, which is not set")
                          : QStringLiteral("no X server answers at DISPLAY=%1 (it may have ended, "
                                           "or the name may be wrong or unreachable)")
                                .arg(display));
        }
        // Tested apart from the reasons above, since a line may hold the list whether or not it
        // also gives a reason. The capture stops at the first full stop or line break.
        if (const QRegularExpressionMatch a = available.match(line); a.hasMatch())
            installed = a.captured(1).trimmed();
    }
    // Toolkit wording that none of the patterns knows still yields a reason, so the sentence never
    // has a gap after its colon.
    if (tried.isEmpty())
        tried << (attempt.requested.isEmpty() ? QStringLiteral("the window system could not be opened")
                                              : QStringLiteral("the window system of %1 could not be opened")
                                                    .arg(attempt.requestedFrom));
    QString sentence = QStringLiteral("there is no display to open its window on: ") +
                       tried.join(QStringLiteral("; ")) + QStringLiteral(". ");
    // What to set: a display that answers, on a window system it has.
    if (!attempt.requested.isEmpty() && !attempt.requested.startsWith(u"xcb"))
        sentence += QStringLiteral(
            "Unset QT_QPA_PLATFORM (or set QT_QPA_PLATFORM=xcb) and set DISPLAY to the display "
            "of a running X server (DISPLAY=:0 in a desktop session)");
    else
        sentence +=
            QStringLiteral("Start it in a desktop session, or set DISPLAY to the display of a running X "
                           "server (DISPLAY=:0)");
    sentence += QStringLiteral(
        ", or run it without a display with QT_QPA_PLATFORM=offscreen (tools/run --offscreen).");
    if (!installed.isEmpty())
        sentence += QStringLiteral(" The window systems it has: %1.").arg(installed);
    return sentence.toStdString();
}

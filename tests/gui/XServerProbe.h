#pragma once
// A client of its own of the X server the journeys run on, used from a
// thread of the test while the program's interface thread is busy: it asks
// the program's windows what a window manager asks them and takes pictures
// of the screen as the server shows it.

#include <QImage>
#include <QStringList>

namespace korvana::test {

class XServerProbe
{
public:
    XServerProbe();
    ~XServerProbe();
    XServerProbe(const XServerProbe&) = delete;
    XServerProbe& operator=(const XServerProbe&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // Sends the top-level window the window manager's ping (_NET_WM_PING)
    // and returns the seconds until the program answered it, or a negative
    // number when it did not within the timeout.
    double Ping(unsigned long window, double timeoutSeconds);
    // Resizes the window as a window manager does; the program must paint
    // what it newly shows.
    void Resize(unsigned long window, int width, int height);
    // The whole screen as the server shows it now.
    QImage GrabScreen();
    // Presses and releases the keys (X key names: "a", "Return") on the
    // window, as the server sends a user's keys to the window that has the
    // keyboard; false when a name is no key of the server's keyboard.
    bool SendKeys(unsigned long window, const QStringList& keys);

private:
    void* display_ = nullptr;
};

} // namespace korvana::test

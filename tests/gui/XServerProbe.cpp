// Compiled on its own: Xlib's header defines macros (None, Bool, KeyPress)
// that Qt's headers use as names.
#include "tests/gui/XServerProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace korvana::test {

namespace {

// Talks to the X server through plain Xlib over one connection, opened in the constructor, used by
// every method and closed in the destructor. Requests are queued on that connection and flushed,
// and Ping also reads the events that come back on it. The handle is kept as void* and cast back
// here, so that the header needs no Xlib names. Without a connection each method returns at once:
// a negative time, false, an empty image or no action.
Display* Of(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

XServerProbe::XServerProbe()
{
    // A null name makes Xlib take the server from the DISPLAY environment variable; null comes
    // back when it cannot be opened.
    display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr)
        // The program answers a ping on the root window, to the clients
        // that watch its structure (as a window manager does).
        XSelectInput(Of(display_), DefaultRootWindow(Of(display_)), StructureNotifyMask);
}

XServerProbe::~XServerProbe()
{
    if (display_ != nullptr)
        XCloseDisplay(Of(display_));
}

double XServerProbe::Ping(unsigned long window, double timeoutSeconds)
{
    if (display_ == nullptr)
        return -1;
    Display* display = Of(display_);
    const Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // A stamp no other ping carries, to know the answer by.
    const long stamp = 0x4b5a + static_cast<long>(window & 0xffff);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    // For window 0x2400007 the stamp is 0x4b5a + 0x0007 = 0x4b61, and the answer must carry it
    // back unchanged.
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    const auto start = std::chrono::steady_clock::now();
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    // The steady clock keeps changes of the system time out of the measurement. A timeout of zero
    // or less skips the loop and gives -1.
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < timeoutSeconds) {
        // XNextEvent blocks on an empty queue, so it is called only while events are pending;
        // otherwise the timeout could not end the wait. Events that are not the answer are
        // dropped.
        while (XPending(display) > 0) {
            XEvent answer;
            XNextEvent(display, &answer);
            // A program answers by sending the same message to the root window with the window
            // field changed to the root, so that field is compared with root, not with the pinged
            // window.
            if (answer.type == ClientMessage && answer.xclient.window == root &&
                answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp)
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void XServerProbe::Resize(unsigned long window, int width, int height)
{
    if (display_ == nullptr)
        return;
    XResizeWindow(Of(display_), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Xlib buffers requests; without the flush the resize could wait here until a later call on
    // this connection.
    XFlush(Of(display_));
}

bool XServerProbe::SendKeys(unsigned long window, const QStringList& keys)
{
    if (display_ == nullptr)
        return false;
    Display* display = Of(display_);
    for (const QString& name : keys) {
        const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
        // Zero is never a valid key code, so it covers both an unknown name and a symbol that no
        // key of this keyboard gives.
        const KeyCode code = symbol != NoSymbol ? XKeysymToKeycode(display, symbol) : 0;
        if (code == 0)
            return false;
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.subwindow = None;
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.keycode = code;
            // Propagation is on: if no client selected this event type on the window, the server
            // tries its ancestors.
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
    }
    XFlush(display);
    return true;
}

QImage XServerProbe::GrabScreen()
{
    if (display_ == nullptr)
        return {};
    Display* display = Of(display_);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, root, &attributes) == 0)
        return {};
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The shifts fit masks of 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives red 0x33,
            // green 0x66 and blue 0x99.
            line[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> 16),
                           static_cast<int>((pixel & image->green_mask) >> 8),
                           static_cast<int>(pixel & image->blue_mask));
        }
    }
    // Frees the pixel data along with the structure; the picture holds its own copy by now.
    XDestroyImage(image);
    return picture;
}

} // namespace korvana::test

/*
 * Plays the part of a user outside the program, over its own connection to an X display. Clicks
 * and keys are injected through the XTest extension and go wherever the pointer or keyboard focus
 * is, while the window queries pick out a process by the id its window carries. If the display
 * cannot be opened the connection stays null, and every call then does nothing or returns false,
 * so ready() comes first.
 */
#include "XHands.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace wf::test {

struct XHands::Connection {
    Display* dpy = nullptr;

    /// The viewable window under `w` that carries `pid`, or 0.
    Window windowOf(Window w, long pid, Atom pidAtom)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            // Xlib hands back 32-bit property items as an array of longs, whatever the size of
            // long, hence the cast. A window without the property yields a count of zero.
            const bool carries = count == 1 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid;
            XFree(data);
            XWindowAttributes a;
            if (carries && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
        Window found = 0;
        // Searches depth first and stops at the first match, since a window manager may have
        // wrapped the program's window in a frame of its own.
        for (unsigned int i = 0; i < n && !found; ++i) found = windowOf(children[i], pid, pidAtom);
        if (children) XFree(children);
        return found;
    }
    Window windowOf(long pid) { return windowOf(DefaultRootWindow(dpy), pid, XInternAtom(dpy, "_NET_WM_PID", False)); }
};

XHands::XHands(const std::string& display) : x_(std::make_unique<Connection>())
{
    x_->dpy = XOpenDisplay(display.c_str());
}

XHands::~XHands()
{
    if (x_->dpy) XCloseDisplay(x_->dpy);
}

bool XHands::ready() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    return x_->dpy && XTestQueryExtension(x_->dpy, &event, &error, &major, &minor);
}

void XHands::click(Vec2 screen)
{
    if (!x_->dpy) return;
    // Screen -1 means the one the pointer is already on. The move goes first because button events
    // take effect at the pointer's current position.
    XTestFakeMotionEvent(x_->dpy, -1, static_cast<int>(screen.x), static_cast<int>(screen.y), CurrentTime);
    XTestFakeButtonEvent(x_->dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_->dpy, 1, False, CurrentTime);
    // Requests wait in Xlib's buffer until flushed, and nothing here reads a reply that would push
    // them out.
    XFlush(x_->dpy);
}

void XHands::key(Key key, bool down)
{
    if (!x_->dpy) return;
    KeySym sym = NoSymbol;
    switch (key) {
    case Key::Escape: sym = XK_Escape; break;
    case Key::Space: sym = XK_space; break;
    case Key::Enter: sym = XK_Return; break;
    case Key::F11: sym = XK_F11; break;
    case Key::Left: sym = XK_Left; break;
    case Key::Right: sym = XK_Right; break;
    case Key::Up: sym = XK_Up; break;
    case Key::Down: sym = XK_Down; break;
    case Key::Count: return;
    }
    XTestFakeKeyEvent(x_->dpy, XKeysymToKeycode(x_->dpy, sym), down ? True : False, CurrentTime);
    XFlush(x_->dpy);
}

bool XHands::showsWindowOf(long pid) { return x_->dpy && x_->windowOf(pid) != 0; }

bool XHands::askToClose(long pid)
{
    const Window w = x_->dpy ? x_->windowOf(pid) : 0;
    if (!w) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x_->dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    // The standard polite close request: the program receives it as an event and decides itself
    // how to quit.
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_->dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_->dpy, w, False, NoEventMask, &e);
    XFlush(x_->dpy);
    // True means the request was sent, not that the window has closed.
    return true;
}

} // namespace wf::test

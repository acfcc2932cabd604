#include "XHands.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace wf::test {

struct XHands::Connection {
    Display* dpy = nullptr;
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
    XTestFakeMotionEvent(x_->dpy, -1, static_cast<int>(screen.x), static_cast<int>(screen.y), CurrentTime);
    XTestFakeButtonEvent(x_->dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_->dpy, 1, False, CurrentTime);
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

} // namespace wf::test

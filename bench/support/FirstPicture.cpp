#include "FirstPicture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

namespace wf::bench {

namespace {

int g_damageRequest = -1;
XErrorHandler g_previous = nullptr;

// The damage of a window that cannot hold one (the windowing library's input-only helper)
// or is already gone is refused; that is expected, anything else goes to Xlib's handler.
int ignoreRefusedDamage(Display* dpy, XErrorEvent* error)
{
    if (error->request_code == g_damageRequest) return 0;
    return g_previous ? g_previous(dpy, error) : 0;
}

} // namespace

struct FirstPicture::Connection {
    Display* dpy = nullptr;
    int damageEvent = 0;
};

FirstPicture::FirstPicture(const std::string& display) : x_(std::make_unique<Connection>())
{
    x_->dpy = XOpenDisplay(display.c_str());
    if (!x_->dpy) return;
    int error = 0, opcode = 0, event = 0, firstError = 0;
    if (!XDamageQueryExtension(x_->dpy, &x_->damageEvent, &error) ||
        !XQueryExtension(x_->dpy, "DAMAGE", &opcode, &event, &firstError)) {
        XCloseDisplay(x_->dpy);
        x_->dpy = nullptr;
        return;
    }
    g_damageRequest = opcode;
    g_previous = XSetErrorHandler(ignoreRefusedDamage);
}

FirstPicture::~FirstPicture()
{
    if (x_->dpy) XCloseDisplay(x_->dpy);
}

bool FirstPicture::ready() const { return x_->dpy != nullptr; }

void FirstPicture::arm()
{
    if (!x_->dpy) return;
    XSelectInput(x_->dpy, DefaultRootWindow(x_->dpy), SubstructureNotifyMask);
    XSync(x_->dpy, False);
    // What an earlier process left (its windows' ends, their damage) is not this one's.
    while (XPending(x_->dpy)) {
        XEvent e;
        XNextEvent(x_->dpy, &e);
    }
}

std::optional<FirstPicture::Clock::time_point> FirstPicture::wait(const std::function<bool()>& running,
                                                                  std::chrono::duration<double> timeout)
{
    if (!x_->dpy) return std::nullopt;
    const auto start = Clock::now();
    std::optional<Clock::time_point> seen;
    while (!seen && Clock::now() - start < timeout) {
        if (!XPending(x_->dpy)) {
            if (!running()) {
                // Its last drawing may still be on its way: a round trip brings every event
                // the server made before it.
                XSync(x_->dpy, False);
                if (!XPending(x_->dpy)) break;
                continue;
            }
            pollfd fd{ConnectionNumber(x_->dpy), POLLIN, 0};
            ::poll(&fd, 1, 2);
            continue;
        }
        XEvent e;
        XNextEvent(x_->dpy, &e);
        if (e.type == CreateNotify) {
            // Made as soon as the window exists: a GL window's first swap comes tens of
            // milliseconds after it is created (context, mapping), long after this arrives.
            XDamageCreate(x_->dpy, e.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(x_->dpy);
        } else if (e.type == x_->damageEvent + XDamageNotify) {
            seen = Clock::now();
        }
    }
    // Stop listening until the next arm(); damage objects die with their windows.
    XSelectInput(x_->dpy, DefaultRootWindow(x_->dpy), NoEventMask);
    XSync(x_->dpy, False);
    return seen;
}

} // namespace wf::bench

#pragma once

// Fingers on a virtual display's keyboard and mouse: real X events through the X server's test
// extension, so they pass through the window system and the windowing library as a person's
// presses do. Xlib stays inside the source file (its macros clash with everything).

#include "platform/input/Input.h"
#include "platform/ui/Vec2.h"

#include <memory>
#include <string>

namespace wf::test {

class XHands {
public:
    /// Connects to the display (":N"); ready() says whether it worked.
    explicit XHands(const std::string& display);
    ~XHands();
    XHands(const XHands&) = delete;
    XHands& operator=(const XHands&) = delete;

    /// Connected, and the server has the test extension.
    [[nodiscard]] bool ready() const;

    /// A left click at a point of the screen (screen pixels, origin top left).
    void click(Vec2 screen);
    /// Holds the key down, or lets it go.
    void key(Key key, bool down);
    void tap(Key key)
    {
        this->key(key, true);
        this->key(key, false);
    }

    /// The process `pid` has a window on view (found by the process id the window carries).
    [[nodiscard]] bool showsWindowOf(long pid);
    /// Asks that window to close, as a window manager does when its close button is
    /// clicked; false when the process shows none.
    bool askToClose(long pid);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

} // namespace wf::test

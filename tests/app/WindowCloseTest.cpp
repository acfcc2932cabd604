// The window's close button: the request a window manager sends ends the frame loop's wait
// for its frame rate at once, so a game asked to quit between frames does not sit the wait
// out first.

#include "platform/window/GlfwWindow.h"

#include "XHands.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace wf {
namespace {

TEST(WindowClose, AskingTheWindowToCloseEndsTheWaitForTheNextFrame)
{
    WF_REQUIRE_XVFB(display);
    display->useInThisProcess();
    std::string why;
    auto window = GlfwWindow::open(WindowSettings{.width = 320, .height = 180, .vsync = false}, why);
    ASSERT_NE(window, nullptr) << why;
    test::XHands hands(display->name());
    ASSERT_TRUE(hands.ready());
    for (int i = 0; i < 500 && !hands.showsWindowOf(::getpid()); ++i) (void)window->waitAndPoll(0.01);
    ASSERT_TRUE(hands.askToClose(::getpid())) << "the window is on view";

    window->sleep(20.0);
    // Woken by the request and having taken it in: the loop's next look sees it. A wait on
    // the clock would have slept the 20 s through without reading it.
    EXPECT_TRUE(window->closeRequested());
}

} // namespace
} // namespace wf

#include "platform/web/WebLinks.h"

#include <emscripten.h>

namespace {

EM_JS(int, wf_open_in_new_tab, (const char* address), {
    var url = UTF8ToString(address);
    // A second guard at the page's edge: only web addresses leave the game.
    if (!new RegExp("^https?:[/][/]", "i").test(url)) return 0;
    // With noopener the browser returns null even when the tab opened; only a throw fails.
    try {
        window.open(url, "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});

} // namespace

namespace wf {

Browser::Launcher newTabLauncher()
{
    return [](const std::string& address) { return wf_open_in_new_tab(address.c_str()) != 0; };
}

} // namespace wf

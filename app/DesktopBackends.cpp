// The desktop's backends (GameComposition.h); the web page has its own in web/WebBackends.cpp.

#include "app/ExitCode.h"
#include "app/GameComposition.h"
#include "app/HeadlessDemo.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"
#include "platform/audio/openal/WindowAudio.h"
#include "platform/store/SqliteStore.h"

#include <ostream>
#include <string>

namespace wf {
namespace {

constexpr const char* kStoreFile = "progress.db";

// A headless run returns before any window object is made. Otherwise the window is tried first,
// and the reason openWindow() leaves in `why` goes into the message. A screenshot run stops with
// kExitUnavailable, as headless play would draw nothing to save; other runs go on in
// playWithoutDisplay().
int runOnDesktop(RunOptions options, std::ostream& out, std::ostream& err)
{
    if (options.headless) return HeadlessRunner(std::move(options), out, err).run();

    WindowRunner window(options, out, err);
    std::string why;
    if (window.openWindow(why)) return window.run();
    if (options.screenshot) {
        err << "wakeflip: " << why << ": no screenshot can be taken" << std::endl;
        return kExitUnavailable;
    }
    err << "wakeflip: " << why << "; playing the headless game instead" << std::endl;
    return playWithoutDisplay(std::move(options), out, err);
}

} // namespace

const GameBackends& gameBackends()
{
    // Built on the first call and shared by every later one, so the returned reference stays
    // valid. eventFiles is not named here and keeps its default, true.
    static const GameBackends desktop{
        .openStore = [](const std::filesystem::path& dataDir,
                        Log& log) -> std::unique_ptr<KeyValueStore> { return SqliteStore::open(dataDir / kStoreFile, log); },
        .browserOpener = [](Log& log) { return Browser::desktopLauncher(log); },
        .openAudio = [](Engine& engine) { return std::make_unique<WindowAudio>(engine); },
        .run = runOnDesktop,
    };
    return desktop;
}

} // namespace wf

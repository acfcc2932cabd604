// The web page's backends: localStorage for progress, a new tab for links, OpenAL through the
// browser's audio, and the browser's animation frames as the loop host.

#include "app/ExitCode.h"
#include "app/GameComposition.h"
#include "app/HeadlessRunner.h"
#include "app/web/WebRunner.h"
#include "platform/audio/openal/WindowAudio.h"
#include "platform/web/BrowserStore.h"
#include "platform/web/WebLinks.h"

#include <emscripten.h>

#include <memory>
#include <ostream>

namespace wf {
namespace {

int runOnWeb(RunOptions options, std::ostream& out, std::ostream& err)
{
    // Under node (and in a page asked for it) the headless game runs to its end as natively.
    if (options.headless) return HeadlessRunner(std::move(options), out, err).run();
    // The page's runner outlives main(): the browser keeps calling it after main returns.
    static std::unique_ptr<WebRunner> runner;
    runner = std::make_unique<WebRunner>(std::move(options), out, err);
    return runner->start();
}

} // namespace

const GameBackends& gameBackends()
{
    static const GameBackends web{
        .openStore = [](const std::filesystem::path&, Log& log) -> std::unique_ptr<KeyValueStore> {
            return BrowserStore::open(log);
        },
        .browserOpener = [](Log&) { return newTabLauncher(); },
        .openAudio = [](Engine& engine) { return std::make_unique<WindowAudio>(engine); },
        .eventFiles = false,
        .run = runOnWeb,
    };
    return web;
}

} // namespace wf

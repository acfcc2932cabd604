// The wakeflip binary: reads the command line and runs the game.

#include "app/CommandLine.h"
#include "app/DataFolders.h"
#include "app/ExitCode.h"
#include "app/GameComposition.h"
#include "app/LevelReport.h"

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime of g++ 12 crashes at exit in its leak check when the GL driver has
// used dynamic thread-local storage; not intercepting __tls_get_addr avoids it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    wf::CommandLine line = wf::parseCommandLine(args);
    switch (line.action) {
    case wf::CommandLine::Action::Help:
        std::cout << wf::usageText() << std::flush;
        return wf::kExitOk;
    case wf::CommandLine::Action::Fail:
        std::cerr << "wakeflip: " << line.error << "\n\n" << wf::usageText() << std::flush;
        return wf::kExitUsage;
    case wf::CommandLine::Action::Run:
        break;
    }

    wf::RunOptions& options = line.options;
    if (options.dataRoot.empty()) {
        options.dataRoot = wf::defaultDataRoot(WF_DEFAULT_DATA_ROOT, wf::executablePath(argc > 0 ? argv[0] : nullptr));
    }
    if (options.dataDir.empty()) {
        options.dataDir = wf::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    }
    if (options.levelReport) return wf::runLevelReport(options, std::cout, std::cerr);
    return wf::gameBackends().run(std::move(options), std::cout, std::cerr);
}

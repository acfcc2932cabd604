#pragma once

// What the game is made of, in one place: each module's component types and the backends a
// run plugs in (progress store, browser opener, sound output, loop host). Another platform
// (the web build) chooses its backends here and changes nothing below.

#include "app/RunOptions.h"
#include "platform/core/Browser.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

namespace wf {

class ComponentRegistry;
class Engine;
class KeyValueStore;
class Log;
class WindowAudio;

/// Registers every module's component types, lowest layer first: physics, presentation
/// (interface, sound, effects, cameras), render, the gameplay scripts, the in-game panels,
/// advertising and consent, the front end. The engine core registers none of these itself.
void registerGameModules(ComponentRegistry& registry);

/// The pieces of the machine one build of the game runs on.
struct GameBackends {
    /// Opens the progress store in the per-user data folder.
    std::function<std::unique_ptr<KeyValueStore>(const std::filesystem::path& dataDir, Log& log)> openStore;
    /// Where a live run hands an accepted address (replays and headless runs hand it to nothing).
    std::function<Browser::Launcher(Log& log)> browserOpener;
    /// The sound output of a run that plays to the player.
    std::function<std::unique_ptr<WindowAudio>(Engine& engine)> openAudio;
    /// Whether analytics reports also go to event files in the data folder, written by a
    /// thread of their own (the web page has neither threads nor a lasting file system).
    bool eventFiles = true;
    /// Hosts the frame loop: plays a run in the mode its options ask for and returns the exit
    /// status (ExitCode.h). `options.dataRoot` and `options.dataDir` must be resolved.
    std::function<int(RunOptions options, std::ostream& out, std::ostream& err)> run;
};

/// The backends of this build. The desktop's (DesktopBackends.cpp): a SQLite file, the
/// desktop's address opener, OpenAL, and a window loop that falls back to headless play
/// without a display. The web page's (web/WebBackends.cpp): localStorage, a new tab, OpenAL
/// through the browser's audio, and the browser's animation frames.
[[nodiscard]] const GameBackends& gameBackends();

} // namespace wf

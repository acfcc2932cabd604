#pragma once

#include <cstdint>
#include <string_view>

namespace wf {

class AnalyticsSinks;
class KeyValueStore;

} // namespace wf

/// Every analytics report of the game, with its exact text. Callers say what happened; the
/// names are composed here and nowhere else. Each call is one report, sent at once.
namespace wf::analytics {

// Custom-event sink.

/// "Level Started : <level>"
void levelStarted(AnalyticsSinks& sinks, std::int32_t level);
/// "Level Completed : <level>"
void levelCompleted(AnalyticsSinks& sinks, std::int32_t level);
/// "Level Failed : <level> => Reason : <reason>", the reason exactly as given.
void levelFailed(AnalyticsSinks& sinks, std::int32_t level, std::string_view reason);
/// "Game Paused Level : <level>"
void gamePaused(AnalyticsSinks& sinks, std::int32_t level);
/// "MainMenu Splash"
void mainMenuSplash(AnalyticsSinks& sinks);
/// "Play Clicked"
void playClicked(AnalyticsSinks& sinks);
/// "<picked level> Selected"
void levelSelected(AnalyticsSinks& sinks, std::int32_t pickedLevel);
/// "RewardedVideo_Success Level <open levels>"
void rewardedVideoSuccess(AnalyticsSinks& sinks, std::int32_t openLevels);
/// "Rating Ingame : <stars>"
void ratingInGame(AnalyticsSinks& sinks, std::int32_t stars);
/// "Agrees To Rate On Store"
void agreesToRateOnStore(AnalyticsSinks& sinks);
/// "NOT Agrees To Rate On Store"
void notAgreesToRateOnStore(AnalyticsSinks& sinks);
/// "New Best : <level>"
void newBest(AnalyticsSinks& sinks, std::int32_t level);
/// "Stars Earned : <level> => <stars>"
void starsEarned(AnalyticsSinks& sinks, std::int32_t level, std::int32_t stars);
/// "Ghost Raced : <level>", when a ride starts against a saved ghost.
void ghostRaced(AnalyticsSinks& sinks, std::int32_t level);
/// "<option> : On" or "<option> : Off" for a riding option the player switched.
void optionSwitched(AnalyticsSinks& sinks, std::string_view option, bool on);

// Progression sink.

/// What happened to the level; the parameter name of a "LevelProgression" report.
enum class Progression { Started, Completed, Failed, Restart, Next };

/// "Started", "Completed", "Failed", "Restart" or "Next".
[[nodiscard]] std::string_view parameterName(Progression status);

/// Event "LevelProgression", parameter parameterName(status), value "Level" followed by the
/// stored "currentLevel" (0 when never written), read at the moment of the call.
void levelProgression(AnalyticsSinks& sinks, const KeyValueStore& store, Progression status);

} // namespace wf::analytics

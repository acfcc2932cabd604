/*
 * Turns game events into the exact text handed to the analytics sinks. Custom events that carry a
 * number or a word are formatted by reportCustom, while fixed names go to the sink directly.
 * Progression reports take a separate call with three texts, the last built from the level in the
 * store. No state is kept here between calls.
 */
#include "analytics/EventCatalogue.h"

#include "platform/analytics/AnalyticsSinks.h"
#include "save/ProgressKeys.h"

#include <fmt/format.h>

#include <iterator>

namespace wf::analytics {

namespace {

// Names are composed on the stack: fmt's inline buffer holds every name of the catalogue.
template <class... Args> void reportCustom(AnalyticsSinks& sinks, fmt::format_string<Args...> format, Args&&... args)
{
    // The view passed to custom points into this local buffer and is valid only until the function
    // returns, so a sink that keeps the name has to copy it.
    fmt::memory_buffer name;
    fmt::format_to(std::back_inserter(name), format, std::forward<Args>(args)...);
    sinks.custom(std::string_view(name.data(), name.size()));
}

} // namespace

void levelStarted(AnalyticsSinks& sinks, std::int32_t level)
{
    reportCustom(sinks, "Level Started : {}", level);
}

void levelCompleted(AnalyticsSinks& sinks, std::int32_t level)
{
    reportCustom(sinks, "Level Completed : {}", level);
}

void newBest(AnalyticsSinks& sinks, std::int32_t level)
{
    reportCustom(sinks, "New Best : {}", level);
}

// Level 3 with 2 stars gives "Stars Earned : 3 => 2". Both numbers have the same type, so swapped
// arguments would compile and report the wrong pair.
void starsEarned(AnalyticsSinks& sinks, std::int32_t level, std::int32_t stars)
{
    reportCustom(sinks, "Stars Earned : {} => {}", level, stars);
}

void ghostRaced(AnalyticsSinks& sinks, std::int32_t level)
{
    reportCustom(sinks, "Ghost Raced : {}", level);
}

void optionSwitched(AnalyticsSinks& sinks, std::string_view option, bool on)
{
    reportCustom(sinks, "{} : {}", option, on ? "On" : "Off");
}

void levelFailed(AnalyticsSinks& sinks, std::int32_t level, std::string_view reason)
{
    reportCustom(sinks, "Level Failed : {} => Reason : {}", level, reason);
}

void gamePaused(AnalyticsSinks& sinks, std::int32_t level)
{
    reportCustom(sinks, "Game Paused Level : {}", level);
}

void mainMenuSplash(AnalyticsSinks& sinks)
{
    sinks.custom("MainMenu Splash");
}

void playClicked(AnalyticsSinks& sinks)
{
    sinks.custom("Play Clicked");
}

void levelSelected(AnalyticsSinks& sinks, std::int32_t pickedLevel)
{
    reportCustom(sinks, "{} Selected", pickedLevel);
}

void rewardedVideoSuccess(AnalyticsSinks& sinks, std::int32_t openLevels)
{
    reportCustom(sinks, "RewardedVideo_Success Level {}", openLevels);
}

void ratingInGame(AnalyticsSinks& sinks, std::int32_t stars)
{
    reportCustom(sinks, "Rating Ingame : {}", stars);
}

void agreesToRateOnStore(AnalyticsSinks& sinks)
{
    sinks.custom("Agrees To Rate On Store");
}

void notAgreesToRateOnStore(AnalyticsSinks& sinks)
{
    sinks.custom("NOT Agrees To Rate On Store");
}

// The returned views refer to string literals, so they stay valid for the whole run.
std::string_view parameterName(Progression status)
{
    switch (status) {
    case Progression::Started:
        return "Started";
    case Progression::Completed:
        return "Completed";
    case Progression::Failed:
        return "Failed";
    case Progression::Restart:
        return "Restart";
    case Progression::Next:
        return "Next";
    }
    return "Started"; // unreachable for a valid enumerator
}

// The caller does not pass the level, so the store must already hold the intended one. With 7
// stored, Completed sends "LevelProgression", "Completed", "Level7".
void levelProgression(AnalyticsSinks& sinks, const KeyValueStore& store, Progression status)
{
    fmt::memory_buffer value;
    fmt::format_to(std::back_inserter(value), "Level{}", save::read(store, save::kCurrentLevel));
    sinks.progression("LevelProgression", parameterName(status), std::string_view(value.data(), value.size()));
}

} // namespace wf::analytics

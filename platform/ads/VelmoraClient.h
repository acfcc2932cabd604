#pragma once

#include "platform/ads/AdCall.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace wf {

class AdSimulation;

/// How a Velmora show ended.
enum class VelmoraShowResult : int { Finished, Skipped, Failed };
[[nodiscard]] std::string_view velmoraShowResultName(VelmoraShowResult result);

/// Options of one show: who hears its result. The handler also gets the shown ad's identity.
struct VelmoraShowOptions {
    std::function<void(VelmoraShowResult, AdShowId)> resultCallback;
};

/// The Velmora substitute: initialised once with a game identifier, then it keeps two
/// placements loaded by itself: the default placement (served as interstitials) and
/// "rewardedVideo" (rewarded videos). Any other placement is never ready.
///
/// A rewarded show ends with the configured outcome, or skipped when the player closes it
/// early; the default placement finishes unless closed early. A show that fails covers
/// nothing. Results always arrive from AdSimulation::advance().
class VelmoraClient {
public:
    static constexpr std::string_view kDefaultPlacement = "video";
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";

    explicit VelmoraClient(AdSimulation& sim) : sim_(sim) {}
    VelmoraClient(const VelmoraClient&) = delete;
    VelmoraClient& operator=(const VelmoraClient&) = delete;

    [[nodiscard]] bool isInitialized();
    /// Does nothing more than record the call when already initialised.
    void initialize(std::string gameId, bool testMode);
    /// An empty placement id means the default placement.
    [[nodiscard]] bool isReady(std::string_view placementId = {});
    void show(std::string_view placementId = {}, VelmoraShowOptions options = {});

    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] int initializeCount() const { return initializeCount_; }
    [[nodiscard]] const std::string& gameId() const { return gameId_; }
    [[nodiscard]] bool testMode() const { return testMode_; }

private:
    enum class Slot { Empty, Loading, Ready };

    [[nodiscard]] static AdKind kindOf(std::string_view placementId);
    [[nodiscard]] static std::string_view resolve(std::string_view placementId);
    void load(std::string placementId);

    AdSimulation& sim_;
    bool initialized_ = false;
    int initializeCount_ = 0;
    std::string gameId_;
    bool testMode_ = false;
    std::map<std::string, Slot, std::less<>> placements_;
};

} // namespace wf

#pragma once

#include "platform/registry/FieldCodec.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wf {

/// The numbered ad placements. A placement's record sits at this index of the table.
enum class AdScene : std::int32_t {
    Mainmenu = 0,
    Loading1 = 1,
    Loading2 = 2,
    Pause = 3,
    Complete = 4,
    Fail = 5,
    Rewarded = 6,
    AppExit = 7,
    SelectionScene = 8,
};

/// Networks of an interstitial rotation. Note Velmora and IronSource swap numbers between
/// this enumeration and RewardedAdNetwork.
enum class InterstitialAdNetwork : std::int32_t { None = 0, Admob = 1, Ironsource = 2, Velmora = 3, Applovin = 4 };

enum class RewardedAdNetwork : std::int32_t { None = 0, Admob = 1, Velmora = 2, Ironsource = 3, Applovin = 4 };

enum class BannerAdNetwork : std::int32_t { None = 0, Admob = 1 };

enum class BigBannerAdNetwork : std::int32_t { None = 0, Admob = 1 };

template <> struct EnumNames<AdScene> {
    static constexpr std::array<std::string_view, 9> names{
        "Mainmenu", "Loading1", "Loading2", "Pause", "Complete", "Fail", "Rewarded", "AppExit", "SelectionScene"};
};
template <> struct EnumNames<InterstitialAdNetwork> {
    static constexpr std::array<std::string_view, 5> names{"None", "Admob", "Ironsource", "Velmora", "Applovin"};
};
template <> struct EnumNames<RewardedAdNetwork> {
    static constexpr std::array<std::string_view, 5> names{"None", "Admob", "Velmora", "Ironsource", "Applovin"};
};
template <> struct EnumNames<BannerAdNetwork> {
    static constexpr std::array<std::string_view, 2> names{"None", "Admob"};
};
template <> struct EnumNames<BigBannerAdNetwork> {
    static constexpr std::array<std::string_view, 2> names{"None", "Admob"};
};

/// Number of placements, and so of records the table should hold.
inline constexpr std::int32_t kAdSceneCount = 9;

/// One placement's record of the ad table, configured in scene data. `adScene` only labels
/// the record: its placement is its position in the table.
struct AdPlaceholder {
    AdScene adScene = AdScene::Mainmenu;
    /// Tried one entry per request, in order; may be empty, repeats allowed.
    std::vector<InterstitialAdNetwork> interstitialAds;
    InterstitialAdNetwork interstitialFailAd = InterstitialAdNetwork::None;
    /// Position of the next interstitial request; in memory only, never stored.
    std::int32_t interstitialAdCallIndex = 0;
    std::vector<RewardedAdNetwork> rewardedAds;
    RewardedAdNetwork rewardedFailAd = RewardedAdNetwork::None;
    std::int32_t rewardedAdCallIndex = 0;
    BannerAdNetwork bannerAd = BannerAdNetwork::None;
    BigBannerAdNetwork bigBannerAd = BigBannerAdNetwork::None;

    static void describe(StructFields<AdPlaceholder>& f)
    {
        f.field("adScene", &AdPlaceholder::adScene)
            .field("interstitialAds", &AdPlaceholder::interstitialAds)
            .field("interstitialFailAd", &AdPlaceholder::interstitialFailAd)
            .field("interstitialAdCallIndex", &AdPlaceholder::interstitialAdCallIndex)
            .field("rewardedAds", &AdPlaceholder::rewardedAds)
            .field("rewardedFailAd", &AdPlaceholder::rewardedFailAd)
            .field("rewardedAdCallIndex", &AdPlaceholder::rewardedAdCallIndex)
            .field("bannerAd", &AdPlaceholder::bannerAd)
            .field("bigBannerAd", &AdPlaceholder::bigBannerAd);
    }
};

} // namespace wf

#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace wf {

class Log;

/// The front end's settings: the addresses its buttons open and the jet-ski prices. They are
/// game data, the same for every engine of the process, loaded once at start-up by the
/// application (and by tests that need them); main thread only.
///
/// Files, relative to the data root:
///   settings/links.json:    {"storePage": "https://...", "gameplayStorePage": "https://...",
///                            "developerPage": "https://...",
///                            "crossPromotion": {"Harbour Rush": "https://...", ...}}
///   settings/frontend.json: {"jetSkiPrices": [0, 5000, 12000]}
/// Every address must be one the browser accepts (Browser::refusalReason). The privacy
/// policy's address is not here: it is the one of settings/ads.json, which the consent dialog
/// opens too.
struct FrontendSettings {
    /// The game's store page, opened by the front end's rating links.
    std::string storePage;
    /// The game's store page for the gameplay scene's rate link.
    std::string gameplayStorePage;
    /// The maker's developer page ("More games").
    std::string developerPage;
    /// Cross-promotion pages by the name a button passes to OpenCross.
    std::map<std::string, std::string, std::less<>> crossPromotion;
    /// Coins that buy jet ski N, at entry N-1. Jet ski 1 is owned from the start.
    std::array<std::int32_t, 3> jetSkiPrices{0, 0, 0};
    /// False until settings were loaded or installed: links then open nothing and the buy
    /// buttons stay unbound.
    bool loaded = false;

    /// The process-wide settings the front end reads.
    [[nodiscard]] static FrontendSettings& shared();

    /// Price of jet ski `number` (1-based), or nothing outside 1..3.
    [[nodiscard]] std::optional<std::int32_t> priceOf(std::int32_t number) const;
    /// The address of a cross-promotion page by name, or nothing.
    [[nodiscard]] std::optional<std::string_view> crossPromotionAddress(std::string_view name) const;
};

inline constexpr const char* kLinksSettingsFile = "settings/links.json";
inline constexpr const char* kFrontendSettingsFile = "settings/frontend.json";

/// Reads the two documents into `out` (which is then marked loaded). On a fault returns false
/// with "<file>: <json pointer>: <reason>" in `error` and leaves `out` unchanged.
bool parseFrontendSettings(const nlohmann::json& links, const nlohmann::json& frontend, FrontendSettings& out,
                           std::string& error);

/// Reads both files under `dataRoot`; false with the file and the fault in `error`.
bool loadFrontendSettings(const std::filesystem::path& dataRoot, FrontendSettings& out, std::string& error);

/// Loads the files under `dataRoot` into FrontendSettings::shared(). A missing or broken file
/// is logged ("Front-end settings refused: <reason>") and the shared settings stay as they were.
bool installFrontendSettings(const std::filesystem::path& dataRoot, Log& log);

} // namespace wf

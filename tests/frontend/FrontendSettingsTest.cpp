// The front end's settings files: the real ones and the faults a broken one is refused for.

#include "frontend/FrontendSettings.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace wf::test {
namespace {

using nlohmann::json;

// Only the test of the shipped files reads this folder; the parsing tests build their JSON in
// memory.
const std::filesystem::path kDataRoot = WF_DATA_ROOT;

// Built anew on each call, so a test can spoil one entry of its own copy and know that the refusal
// comes from that entry.
json goodLinks()
{
    return json::parse(R"({"storePage": "https://store.example.com/wakeflip",
                           "gameplayStorePage": "https://store.example.com/wakeflip?from=game",
                           "developerPage": "https://store.example.com/dev",
                           "crossPromotion": {"Reef Diver": "https://store.example.com/reef"}})");
}
json goodPrices() { return json::parse(R"({"jetSkiPrices": [0, 100, 200]})"); }

// Checks the shape of the shipped data, not its exact values: the first jet ski is free and the
// next two cost more each time, so prices can be retuned without touching this test.
TEST(FrontendSettings, TheShippedFilesLoad)
{
    FrontendSettings s;
    std::string error;
    ASSERT_TRUE(loadFrontendSettings(kDataRoot, s, error)) << error;
    EXPECT_TRUE(s.loaded);
    EXPECT_FALSE(s.storePage.empty());
    EXPECT_FALSE(s.gameplayStorePage.empty());
    EXPECT_FALSE(s.developerPage.empty());
    EXPECT_TRUE(s.crossPromotionAddress("Harbour Rush").has_value()) << "the main menu's cross-promotion button names it";
    EXPECT_EQ(s.jetSkiPrices[0], 0);
    EXPECT_GT(s.jetSkiPrices[1], 0);
    EXPECT_GT(s.jetSkiPrices[2], s.jetSkiPrices[1]);
}

TEST(FrontendSettings, ReadsEveryValue)
{
    FrontendSettings s;
    std::string error;
    ASSERT_TRUE(parseFrontendSettings(goodLinks(), goodPrices(), s, error)) << error;
    EXPECT_EQ(s.storePage, "https://store.example.com/wakeflip");
    EXPECT_EQ(s.gameplayStorePage, "https://store.example.com/wakeflip?from=game");
    EXPECT_EQ(s.developerPage, "https://store.example.com/dev");
    EXPECT_EQ(s.crossPromotionAddress("Reef Diver"), "https://store.example.com/reef");
    EXPECT_FALSE(s.crossPromotionAddress("reef diver")) << "names are exact";
    // Jet skis are numbered from 1 while the array starts at 0: number 1 reads the first price, 0,
    // and number 3 the last, 200. Numbers 0 and 4 fall outside.
    EXPECT_EQ(s.priceOf(1), 0);
    EXPECT_EQ(s.priceOf(3), 200);
    EXPECT_FALSE(s.priceOf(0));
    EXPECT_FALSE(s.priceOf(4));
}

// Each case holds a single fault and pairs it with an otherwise good document. The whole message
// is compared, so rewording one in the parser means changing it here too.
TEST(FrontendSettings, ABrokenFileIsRefusedWithWhereAndWhy)
{
    struct Case {
        const char* name;
        json links;
        json prices;
        std::string error;
    };
    // Returns good links with one key set or removed. A key that is not there yet is added:
    // "storepage" stands beside the intact "storePage", which leaves the unknown name as the only
    // fault.
    auto links = [](const char* key, json value) {
        json j = goodLinks();
        if (value.is_discarded()) {
            j.erase(key);
        } else {
            j[key] = std::move(value);
        }
        return j;
    };
    // Marks a key for removal. A discarded value differs from JSON null, so null stays free to be
    // used as a setting's value.
    const json removed = json(json::value_t::discarded);
    // Paths in the messages count from 0, so the second price is /jetSkiPrices/1. The huge price,
    // 3000000000, is above the signed 32-bit maximum of 2147483647.
    const Case cases[] = {
        {"not an object", json::array(), goodPrices(), "settings/links.json: /: expected an object"},
        {"missing link", links("developerPage", removed), goodPrices(),
         "settings/links.json: /developerPage: missing"},
        {"link not text", links("storePage", 5), goodPrices(), "settings/links.json: /storePage: expected an address"},
        {"misspelt key", links("storepage", "https://a.example.com"), goodPrices(),
         "settings/links.json: /storepage: unknown setting"},
        {"cross-promotion not an object", links("crossPromotion", json::array()), goodPrices(),
         "settings/links.json: /crossPromotion: expected an object of names and addresses"},
        {"prices missing", goodLinks(), json::object(), "settings/frontend.json: /jetSkiPrices: missing"},
        {"two prices", goodLinks(), json::parse(R"({"jetSkiPrices": [0, 1]})"),
         "settings/frontend.json: /jetSkiPrices: expected 3 prices"},
        {"negative price", goodLinks(), json::parse(R"({"jetSkiPrices": [0, -1, 5]})"),
         "settings/frontend.json: /jetSkiPrices/1: price out of range"},
        {"huge price", goodLinks(), json::parse(R"({"jetSkiPrices": [0, 1, 3000000000]})"),
         "settings/frontend.json: /jetSkiPrices/2: price out of range"},
        {"fractional price", goodLinks(), json::parse(R"({"jetSkiPrices": [0, 1.5, 5]})"),
         "settings/frontend.json: /jetSkiPrices/1: expected a whole number of coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontendSettings s;
        // A marker that any early write would replace. In the price cases the links are all good,
        // so it also shows that nothing is stored until both documents have passed.
        s.storePage = "kept";
        std::string error;
        EXPECT_FALSE(parseFrontendSettings(c.links, c.prices, s, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(s.storePage, "kept") << "a refused file changes nothing";
        EXPECT_FALSE(s.loaded);
    }
}

TEST(FrontendSettings, AnAddressTheBrowserWouldRefuseIsAFault)
{
    // Two schemes that are refused, then an accepted scheme with a space in the host. Only the
    // place in the message is checked, not the reason.
    for (const char* address : {"javascript:alert(1)", "ftp://files.example.com", "https://bad host.example.com"}) {
        SCOPED_TRACE(address);
        json j = goodLinks();
        j["crossPromotion"]["Bad"] = address;
        FrontendSettings s;
        std::string error;
        EXPECT_FALSE(parseFrontendSettings(j, goodPrices(), s, error));
        EXPECT_TRUE(error.starts_with("settings/links.json: /crossPromotion/Bad: ")) << error;
    }
}

TEST(FrontendSettings, InstallingFromAFolderWithoutTheFilesKeepsTheSharedSettingsAndLogs)
{
    FrontendSettings& shared = FrontendSettings::shared();
    // A copy to compare with, since the shared settings belong to the whole process and an earlier
    // test may have filled them.
    const FrontendSettings before = shared;
    std::vector<std::string> lines;
    Log log;
    log.setSink([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(installFrontendSettings(std::filesystem::path(WF_TEST_FIXTURES) / "no-such-folder", log));
    // Stops here unless there is exactly one line, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Front-end settings refused: settings/links.json: cannot open")) << lines[0];
    EXPECT_EQ(shared.storePage, before.storePage);
    EXPECT_EQ(shared.loaded, before.loaded);
}

} // namespace
} // namespace wf::test

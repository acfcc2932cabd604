/*
 * Reads ad settings from JSON and checks the values taken, the defaults kept and the error texts.
 * parseAdNetworkSettings() takes parsed JSON and names a fault by its path in the document;
 * loadAdNetworkSettings() takes a file and puts the file's name before the fault. Both return
 * false on a fault and describe it in the string passed in, so the tests look at that string after
 * each refusal.
 */
#include "platform/ads/AdNetworkSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace wf::test {
namespace {

TEST(AdNetworkSettings, TheShippedFileReads)
{
    AdNetworkSettings settings;
    std::string error;
    // Loading has to succeed before the values count: the user id checked next equals the built-in
    // default, so it would match even in settings that were not filled.
    ASSERT_TRUE(loadAdNetworkSettings(std::filesystem::path(WF_DATA_ROOT) / kAdSettingsFile, settings, error)) << error;
    EXPECT_EQ(settings.identifiers.IronSourceUserId, "hitdFhbePqxznev");
    EXPECT_FALSE(settings.identifiers.AdmobInterstitialId.empty());
    EXPECT_FALSE(settings.identifiers.IronSourceappKey.empty());
    EXPECT_TRUE(settings.privacyPolicy.starts_with("https://")) << settings.privacyPolicy;
}

TEST(AdNetworkSettings, AbsentMembersKeepTheirDefaults)
{
    AdNetworkSettings settings;
    std::string error;
    const auto json =
        nlohmann::json::parse(R"({"velmora": {"rewarded": {"fillRate": 0}, "rewardedOutcome": "skipped"}})");
    ASSERT_TRUE(parseAdNetworkSettings(json, settings, error)) << error;
    EXPECT_EQ(settings.velmora.rewarded.fillRate, 0.0f);
    // `rewarded` is given with one member, and the others in the same object still keep their
    // defaults.
    EXPECT_EQ(settings.velmora.rewarded.loadSeconds, AdBehaviour{}.loadSeconds);
    EXPECT_EQ(settings.velmora.rewardedOutcome, RewardOutcome::Skipped);
    EXPECT_EQ(settings.admob.rewardedOutcome, RewardOutcome::Finished);
    EXPECT_EQ(settings.identifiers.IronSourceUserId, "hitdFhbePqxznev");
}

TEST(AdNetworkSettings, BrokenSettingsAreRefusedWithTheirPath)
{
    // `error` is matched as a part of the message, so a case may stop short, as with "seconds
    // cannot".
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"admob": {"interstitial": {"fill": 1}}})", "/admob/interstitial/fill: unknown member"},
        {R"({"admob": {"interstitial": {"fillRate": 1.5}}})", "/admob/interstitial/fillRate: a fill rate lies in 0..1"},
        {R"({"ironsource": {"rewarded": {"loadSeconds": -1}}})", "/ironsource/rewarded/loadSeconds: seconds cannot"},
        {R"({"velmora": {"bigBanner": {"adSeconds": -0.5}}})", "/velmora/bigBanner/adSeconds: seconds cannot"},
        {R"({"velmora": {"rewardedOutcome": "watched"}})", "/velmora/rewardedOutcome: unknown name \"watched\""},
        {R"({"identifiers": {"IronSourceUserId": 7}})", "/identifiers/IronSourceUserId: expected a string"},
        {R"({"seed": -1})", "/seed: integer out of range"},
        {R"([1, 2])", "/: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AdNetworkSettings settings;
        // This marker must survive: a refused parse does not overwrite the caller's policy, not
        // even with a default.
        settings.privacyPolicy = "kept";
        std::string error;
        EXPECT_FALSE(parseAdNetworkSettings(nlohmann::json::parse(c.json), settings, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(settings.privacyPolicy, "kept");
    }
}

TEST(AdNetworkSettings, FileFaultsNameTheFile)
{
    AdNetworkSettings settings;
    std::string error;
    // The three fixtures fail at successive stages: opening the file, parsing its text, and
    // checking a value, where the JSON path follows the file name.
    const auto fixtures = std::filesystem::path(WF_TEST_FIXTURES) / "ads" / "settings";
    EXPECT_FALSE(loadAdNetworkSettings(fixtures / "missing.json", settings, error));
    EXPECT_NE(error.find("missing.json: cannot open"), std::string::npos) << error;

    EXPECT_FALSE(loadAdNetworkSettings(fixtures / "broken.json", settings, error));
    EXPECT_NE(error.find("broken.json: parse error"), std::string::npos) << error;

    EXPECT_FALSE(loadAdNetworkSettings(fixtures / "bad_fill.json", settings, error));
    EXPECT_NE(error.find("bad_fill.json at /admob/rewarded/fillRate"), std::string::npos) << error;
}

} // namespace
} // namespace wf::test

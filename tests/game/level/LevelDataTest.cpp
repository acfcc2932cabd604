// The shipped level files read as courses that can be ridden and a progression that adds up:
// every gate within riding distance of the one before and clear of anything solid, rewards
// that rise, jet skis that a player who clears the levels in order can afford when the levels
// start recommending them.

#include "platform/data/JsonFile.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace wf {
namespace {

using nlohmann::json;

const std::filesystem::path kData = WF_DATA_ROOT;
constexpr int kLevels = 15;

json readData(const std::filesystem::path& file)
{
    json j;
    std::string error;
    EXPECT_TRUE(readJsonFile(kData / file, j, error)) << error;
    return j;
}

json levelFile(int level) { return readData(fmt::format("prefabs/levels/level{:02d}.json", level)); }

const json& levelFields(const json& level)
{
    for (const json& c : level["components"])
        if (c["type"] == "LevelManager") return c["fields"];
    static const json none = json::object();
    ADD_FAILURE() << "no LevelManager";
    return none;
}

struct Point {
    double x = 0.0;
    double z = 0.0;
};

Point at(const json& node) { return {node["position"][0].get<double>(), node["position"][2].get<double>()}; }

/// A solid thing's footprint on the water: a rectangle of half sizes along its own axes.
struct Solid {
    std::string name;
    Point centre;
    double yaw = 0.0; // degrees
    double halfX = 0.0;
    double halfZ = 0.0;

    [[nodiscard]] double distanceTo(Point p) const
    {
        const double a = yaw * M_PI / 180.0;
        const double dx = p.x - centre.x;
        const double dz = p.z - centre.z;
        const double lx = std::fabs(dx * std::cos(a) - dz * std::sin(a)) - halfX;
        const double lz = std::fabs(dx * std::sin(a) + dz * std::cos(a)) - halfZ;
        return std::hypot(std::max(lx, 0.0), std::max(lz, 0.0));
    }
};

/// Sizes of the solid prefabs, or of the instance's own collider where it sets one.
std::vector<Solid> solidsOf(const json& level)
{
    std::vector<Solid> out;
    for (const json& child : level["children"]) {
        const std::string prefab = child.value("prefab", "");
        Solid s{child["name"], at(child)};
        if (child.contains("rotation")) s.yaw = child["rotation"][1].get<double>();
        if (prefab == "rock") {
            s.halfX = s.halfZ = 1.3;
        } else if (prefab == "island") {
            s.halfX = s.halfZ = 12.5;
        } else if (prefab == "pier" || prefab == "cliff") {
            json size = prefab == "pier" ? json{4, 3, 30} : json{8, 16, 60};
            for (const json& c : child.value("components", json::array()))
                if (c["type"] == "BoxCollider") size = c["fields"]["size"];
            s.halfX = size[0].get<double>() / 2;
            s.halfZ = size[2].get<double>() / 2;
        } else {
            continue;
        }
        out.push_back(s);
    }
    return out;
}

TEST(LevelData, EveryGateIsWithinRidingDistanceOfTheLastAndClearOfRocks)
{
    // A gate is 16 m wide: its middle must leave a jet ski room on either side.
    constexpr double kGateClearance = 4.0;
    constexpr double kMaxLeg = 80.0;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(fmt::format("level {}", level));
        const json file = levelFile(level);
        const json& fields = levelFields(file);
        const std::vector<Solid> solids = solidsOf(file);
        Point previous{0.0, 0.0}; // the spawn
        for (int gate = 1; gate <= fields["TotalCheckPoint"].get<int>(); ++gate) {
            const std::string name = fmt::format("CheckPoint_{}", gate);
            const json* found = nullptr;
            for (const json& child : file["children"])
                if (child["name"] == name) found = &child;
            ASSERT_NE(found, nullptr) << name << " is missing from the chain";
            const Point p = at(*found);
            const double leg = std::hypot(p.x - previous.x, p.z - previous.z);
            EXPECT_GT(leg, 15.0) << name << " is on top of the one before";
            EXPECT_LT(leg, kMaxLeg) << name << " is too far from the one before";
            for (const Solid& s : solids)
                EXPECT_GT(s.distanceTo(p), kGateClearance) << name << " is inside or against " << s.name;
            previous = p;
        }
        EXPECT_EQ(fields["checkPointTask"].size(), fields["TotalCheckPoint"].get<std::size_t>() + 1)
            << "a hint per gate and one for the end";
    }
}

TEST(LevelData, RewardsRiseAndPayForEachJetSkiByTheTimeItIsRecommended)
{
    const json prices = readData("settings/frontend.json")["jetSkiPrices"];
    ASSERT_EQ(prices.size(), 3u);
    int earned = 0; // coins from first completions of the levels before this one
    int previousReward = 0;
    int costOfModels[4] = {0, 0, prices[1].get<int>(), prices[1].get<int>() + prices[2].get<int>()};
    std::vector<int> earnedAfter;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(fmt::format("level {}", level));
        const json file = levelFile(level);
        const json& fields = levelFields(file);
        const int reward = fields["LevelRewardCoins"];
        const int recommended = fields["RecommendedJetSki"];
        ASSERT_GE(recommended, 1);
        ASSERT_LE(recommended, 3);
        EXPECT_GE(earned, costOfModels[recommended])
            << "recommends jet ski " << recommended << " to a player who has earned " << earned;
        // The last level pays a replay's 250 even the first time, whatever it says.
        const int paid = level == kLevels ? 250 : reward;
        if (level < kLevels) {
            EXPECT_GT(reward, previousReward) << "rewards rise with the levels";
        }
        previousReward = reward;
        earned += paid;
        earnedAfter.push_back(earned);
    }
    EXPECT_GE(earnedAfter[4], costOfModels[2]) << "jet ski 2 is within reach after level 5";
    EXPECT_LT(earnedAfter[2], costOfModels[2]) << "but not handed out in the first levels";
    EXPECT_GE(earnedAfter[9], costOfModels[3]) << "both jet skis are paid for after level 10";
    EXPECT_LT(earnedAfter[7], costOfModels[3]);
}

} // namespace
} // namespace wf

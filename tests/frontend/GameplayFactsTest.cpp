// What the front end tells of the game behind it: the showroom card's name and figures of each
// jet ski and the level tiles' rewards, read from the gameplay scene's own data.

#include "FrontendRig.h"

#include "frontend/GameplayFacts.h"
#include "frontend/ShowroomCard.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "ui/ingame/HudReadouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wf::test {
namespace {

// Checks that what the front end tells the player about the game comes from the gameplay scene's
// own components. Two tests load that data into the rig, open the real showroom or level
// selection, and compare the widgets with a second gameplay scene read for the purpose, so the
// tests hold no copied figures that could go stale. The others try the payout rule on hand-made
// facts, the turn-rate label alone, and a rig whose gameplay data was never read.
constexpr const char* kCard = "Mainmenu/BSPanel/Card";
constexpr const char* kNext = "Mainmenu/BSPanel/SelectionButtons/Next";

// Both helpers use the component unchecked, so the path must name a node that carries it.
std::string text(FrontendRig& rig, const std::string& path) { return rig.node(path).getComponent<TextLabel>()->text(); }
float fill(FrontendRig& rig, const std::string& path) { return rig.node(path).getComponent<ImageWidget>()->fillAmount(); }

TEST(GameplayFacts, ACompletionPaysTheLevelsRewardTheFirstTimeAndTheReplayCoinsAfter)
{
    GameplayFacts facts;
    // Level n sits at index n - 1 with a reward unlike its neighbours' (107, 207, up to 1507), so
    // an answer taken from the wrong index shows.
    for (std::int32_t n = 1; n <= 15; ++n) facts.levelRewards.push_back(100 * n + 7);
    struct Case {
        std::int32_t level;
        std::int32_t unlocked;
        std::optional<std::int32_t> pays;
    };
    // The rule behind the cases: a level below the unlocked count pays replay coins, one at or
    // above it pays its own reward, and the last level pays replay coins regardless. Numbers
    // outside 1..15 have no answer rather than zero.
    const Case cases[] = {
        {1, 1, 107},   // the newest open level
        {1, 4, GameController::kReplayCoins},   // done before
        {4, 4, 407},   // the newest open level again
        {6, 4, 607},   // locked: what it will pay once it opens
        {15, 15, GameController::kReplayCoins}, // the last level opens nothing and pays the replay coins
        {0, 4, std::nullopt},
        {16, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " with " << c.unlocked << " open");
        EXPECT_EQ(facts.completionPays(c.level, c.unlocked), c.pays);
    }
}

TEST(GameplayFacts, TheShowroomCardShowsEachJetSkiAsTheGameplaySceneSetsItUp)
{
    FrontendRig rig;
    rig.readGameplayFromData();
    // Owns the nodes behind the raw pointers in models, so it has to live until the last
    // comparison.
    const std::unique_ptr<Scene> gameplay = rig.gameplayAsWritten();
    std::vector<const JetSkiController*> models;
    for (int n = 1; n <= 3; ++n) {
        const SceneNode* node = gameplay->findPath(fmt::format("JetSkis/JetSki{}", n));
        ASSERT_NE(node, nullptr);
        models.push_back(node->getComponent<JetSkiController>());
        ASSERT_NE(models.back(), nullptr);
    }
    // Takes a pointer to member and gives the greatest value of that field among the three models.
    // A bar is filled by the model's share of it, so the best jet ski of each figure has a full
    // bar.
    auto top = [&](auto field) {
        float best = 0.0f;
        for (const JetSkiController* m : models) best = std::max(best, m->*field);
        return best;
    };

    rig.openShowroom();
    const std::vector<std::string> names = rig.node(kCard).getComponent<ShowroomCard>()->names;
    ASSERT_EQ(names.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The showroom opens on jet ski 1 and each Next moves on by one. This stops the test if
        // the two fall out of step, since the lines below would then compare the card with the
        // wrong model.
        ASSERT_EQ(rig.menu().BoatSelected, n);
        const JetSkiController& m = *models[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(text(rig, fmt::format("{}/Name", kCard)), names[static_cast<std::size_t>(n - 1)]);
        EXPECT_FALSE(names[static_cast<std::size_t>(n - 1)].empty());
        EXPECT_FLOAT_EQ(fill(rig, fmt::format("{}/Speed/Bar/Fill", kCard)), m.topSpeed / top(&JetSkiController::topSpeed));
        EXPECT_FLOAT_EQ(fill(rig, fmt::format("{}/Handling/Bar/Fill", kCard)), m.turnRate / top(&JetSkiController::turnRate));
        EXPECT_FLOAT_EQ(fill(rig, fmt::format("{}/Health/Bar/Fill", kCard)), m.MaxHealth / top(&JetSkiController::MaxHealth));
        // Built with the HUD's own formatter, so the card and the in-game readout cannot drift
        // apart in unit or rounding unnoticed.
        EXPECT_EQ(text(rig, fmt::format("{}/Speed/Value", kCard)), HudReadouts::speedLabel(m.topSpeed));
        EXPECT_EQ(text(rig, fmt::format("{}/Health/Value", kCard)), std::to_string(std::lround(m.MaxHealth)));
        ASSERT_TRUE(rig.click(kNext));
    }
    // The models differ, so a card stuck on one jet ski would have failed above; the names too.
    EXPECT_NE(models[0]->topSpeed, models[2]->topSpeed);
    EXPECT_NE(names[0], names[1]);
}

TEST(GameplayFacts, TheTurnRateReadsInWholeDegreesASecond)
{
    // The rate is in radians a second: 1.8 * 180 / pi is about 103.1 and reads 103.
    const std::pair<float, const char*> cases[] = {{0.0f, "0\u00b0/s"}, {1.8f, "103\u00b0/s"}, {3.14159265f, "180\u00b0/s"}};
    for (const auto& [rate, shown] : cases) EXPECT_EQ(ShowroomCard::turnRateLabel(rate), shown);
}

TEST(GameplayFacts, EachLevelTileShowsWhatItsNextCompletionPays)
{
    FrontendRig rig;
    rig.readGameplayFromData();
    const std::unique_ptr<Scene> gameplay = rig.gameplayAsWritten();
    const auto* game = gameplay->findPath("GameManager")->getComponent<GameController>();
    ASSERT_NE(game, nullptr);
    // Guards the indexing below, where tile n reads entry n - 1.
    ASSERT_EQ(game->Levels.size(), 15u);
    rig.store("LevelsUnlocked", 4);
    rig.openLevelSelection();
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const std::string reward = fmt::format("Mainmenu/LSPanel/Levels/Level{}/Reward", n);
        ASSERT_TRUE(rig.active(reward));
        const std::int32_t own = game->Levels[static_cast<std::size_t>(n - 1)]->LevelRewardCoins;
        // With four levels open, tiles 1 to 3 expect replay coins and 4 to 14 their own reward,
        // locked or not. Tile 15 expects replay coins even while locked, because finishing it
        // opens nothing.
        const std::int32_t expected = n < 4 || n == 15 ? GameController::kReplayCoins : own;
        EXPECT_EQ(text(rig, reward + "/Amount"), std::to_string(expected));
        EXPECT_EQ(rig.node(reward + "/Coin").getComponent<ImageWidget>()->sprite(), "Coin");
    }

    // A watched video opens level 5: level 4 is then a replay and level 5 the newest.
    rig.menu().UnlockLevel_OnRewardedVideo();
    // No frame runs and the panel is not reopened after the reward, so the tiles have to be
    // rewritten within the call itself.
    EXPECT_EQ(text(rig, "Mainmenu/LSPanel/Levels/Level4/Reward/Amount"), std::to_string(GameController::kReplayCoins));
    EXPECT_EQ(text(rig, "Mainmenu/LSPanel/Levels/Level5/Reward/Amount"),
              std::to_string(game->Levels[4]->LevelRewardCoins));
}

TEST(GameplayFacts, WithoutTheGameplaySceneTheCardKeepsItsNameAndTheTilesShowNoReward)
{
    FrontendRig rig; // scene 1 is a stand-in without a GameController
    rig.openLevelSelection();
    EXPECT_EQ(rig.matching("log Scene 1 has no GameManager").size(), 1u);
    EXPECT_FALSE(rig.active("Mainmenu/LSPanel/Levels/Level1/Reward"));
    rig.menu().BoatSelected = 2;
    // Redraws the card directly, without opening the showroom; the name comes from the card's own
    // list, where jet ski 2 is entry 1.
    rig.menu().DisplaySelectedBoat();
    EXPECT_EQ(text(rig, fmt::format("{}/Name", kCard)), rig.node(kCard).getComponent<ShowroomCard>()->names[1]);
    // With no figures to show, the bar is empty and the value blank.
    EXPECT_EQ(fill(rig, fmt::format("{}/Speed/Bar/Fill", kCard)), 0.0f);
    EXPECT_EQ(text(rig, fmt::format("{}/Speed/Value", kCard)), "");
}

} // namespace
} // namespace wf::test

/*
 * Copies jet-ski and level figures out of a gameplay scene built just for reading, then answers
 * questions from those copies alone. The reader fills both lists, and the later queries touch
 * neither the engine nor the scene. List position carries the numbering, so an entry that cannot
 * be read is stored as zeros instead of being dropped.
 */
#include "frontend/GameplayFacts.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace wf {

std::optional<GameplayFacts> GameplayFacts::read(Engine& engine, int buildIndex)
{
    const std::unique_ptr<Scene> scene = engine.buildDetached(buildIndex);
    if (!scene) return std::nullopt;
    SceneNode* manager = scene->findPath("GameManager");
    const GameController* game = manager ? manager->getComponent<GameController>() : nullptr;
    if (!game) {
        engine.log().writef("Scene {} has no GameManager with a GameController: nothing to tell of its jet skis and levels",
                            buildIndex);
        return std::nullopt;
    }
    GameplayFacts facts;
    for (const Handle<SceneNode>& boat : game->PlayerBoats) {
        const SceneNode* node = boat.get();
        const auto* ride = node ? node->getComponent<JetSkiController>() : nullptr;
        // If boat 2 of 3 is empty, its zeros keep boat 3 at entry 2.
        facts.jetSkis.push_back(ride ? JetSkiFacts{ride->topSpeed, ride->turnRate, ride->MaxHealth} : JetSkiFacts{});
    }
    for (const Handle<LevelManager>& level : game->Levels) {
        facts.levelRewards.push_back(level ? level->LevelRewardCoins : 0);
    }
    return facts;
}

JetSkiFacts GameplayFacts::best() const
{
    // Each figure peaks on its own: speeds 20 and 30 with turn rates 2 and 1 give 30 and 2, a pair
    // neither model has.
    JetSkiFacts top;
    for (const JetSkiFacts& j : jetSkis) {
        top.topSpeed = std::max(top.topSpeed, j.topSpeed);
        top.turnRate = std::max(top.turnRate, j.turnRate);
        top.maxHealth = std::max(top.maxHealth, j.maxHealth);
    }
    return top;
}

std::optional<std::int32_t> GameplayFacts::completionPays(std::int32_t levelNo, std::int32_t unlocked) const
{
    // Tested first, so an unknown level yields nothing rather than replay coins; with 5 rewards,
    // level 5 reads entry 4, while 0 and 6 stop here.
    if (levelNo < 1 || levelNo > static_cast<std::int32_t>(levelRewards.size())) return std::nullopt;
    if (!GameController::isFirstCompletion(levelNo, unlocked)) return GameController::kReplayCoins;
    return levelRewards[static_cast<std::size_t>(levelNo - 1)];
}

} // namespace wf

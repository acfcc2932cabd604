/*
 * Enters four stunt boxes by hand, in chosen orders, and checks what the manager on the jet ski's
 * hull makes of it. StuntGroup builds the level, the manager and the boxes; a test then calls
 * enter() with box numbers and reads the manager's lists, the boxes' isTaken flags and the level's
 * stunt count. A flip box starts the tracking, the boxes passed after it shorten the list, and the
 * last one missing scores a stunt and returns the group to idle. That state carries over from
 * entry to entry.
 */
#include "game/level/GameplaySceneFixture.h"

#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "game/level/StuntBox.h"
#include "game/level/StuntManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/TextLabel.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace wf::test {
namespace {

using Type = StuntBox::Type;

/// A stunt-box group of four boxes whose types are given, the StuntManager on the chosen jet
/// ski's hull, on a level that requires `required` stunts.
class StuntGroup {
public:
    // The level must be loaded first, because the hull and the active scene are taken from it. The
    // default of 5 required stunts lies above the two that a test here scores at most, so the
    // level's total limits the count just where a test passes its own.
    explicit StuntGroup(std::array<Type, 4> types, int required = 5)
    {
        LevelData data;
        data.stuntTotal = required;
        scene.load({data});
        SceneNode& hull = *scene.gc().currentBoat->findChild("Hull");
        manager = &hull.addComponent<StuntManager>();
        manager->gc = scene.gc();
        Scene& s = scene.engine.activeScene();
        SceneNode& group = s.createNode("StuntBoxes");
        for (std::size_t i = 0; i < types.size(); ++i) {
            SceneNode& n = s.createNode(fmt::format("Box{}", i), &group);
            n.addComponent<BoxCollider>().setTrigger(true);
            boxes[i] = &n.addComponent<StuntBox>();
            boxes[i]->pointType = types[i];
            manager->allPoints.emplace_back(n);
        }
        scene.runFor(1.0f / 60.0f); // the boxes' first-frame setup finds the manager
    }

    // Calls the trigger handler directly, so a test fixes the order of entries without steering
    // the jet ski. The index is unchecked and must be below 4.
    void enter(std::size_t box) { boxes[box]->onTriggerEnter(scene.playerHull()); }
    [[nodiscard]] int stunts() { return scene.level(1).stuntCurrent; }
    [[nodiscard]] int taken() const
    {
        return static_cast<int>(std::count_if(boxes.begin(), boxes.end(), [](StuntBox* b) { return b->isTaken; }));
    }

    // The scene holds the nodes and components; `manager` and `boxes` are plain pointers into it
    // and own nothing.
    GameplayScene scene;
    StuntManager* manager = nullptr;
    std::array<StuntBox*, 4> boxes{};
};

TEST(StuntBoxes, BoxesFindTheScenesManager)
{
    StuntGroup g({Type::BackFlip, Type::General, Type::General, Type::General});
    for (StuntBox* box : g.boxes) EXPECT_EQ(box->sm.get(), g.manager);
}

TEST(StuntBoxes, AGeneralBoxDoesNothingWhileIdle)
{
    StuntGroup g({Type::BackFlip, Type::General, Type::General, Type::General});
    g.enter(1);
    g.enter(2);
    EXPECT_FALSE(g.manager->isStarted);
    EXPECT_EQ(g.taken(), 0);
    EXPECT_TRUE(g.manager->BF.empty());
}

TEST(StuntBoxes, EitherFlipTypeStartsTheTrackingAndCountsItself)
{
    for (Type starter : {Type::BackFlip, Type::FrontFlip}) {
        SCOPED_TRACE(static_cast<int>(starter));
        StuntGroup g({Type::General, Type::General, starter, Type::General});
        g.enter(2);
        EXPECT_TRUE(g.manager->isStarted);
        EXPECT_TRUE(g.manager->isBF) << "both flip types start as a back flip";
        EXPECT_FALSE(g.manager->isFF);
        // The list holds the boxes still to pass: the group's 4 less the starter, which is counted
        // by the same entry that starts the tracking.
        EXPECT_EQ(g.manager->BF.size(), 3u);
        EXPECT_TRUE(g.boxes[2]->isTaken);
    }
}

TEST(StuntBoxes, ABoxCountsOncePerStunt)
{
    StuntGroup g({Type::FrontFlip, Type::General, Type::General, Type::General});
    g.enter(0);
    g.enter(1);
    g.enter(1);
    // Box 0 is the starter, so entering it again must not begin a new stunt: a refilled list would
    // no longer hold 4 - 2 = 2 boxes.
    g.enter(0);
    EXPECT_EQ(g.manager->BF.size(), 2u);
    EXPECT_EQ(g.taken(), 2);
    EXPECT_EQ(g.stunts(), 0);
}

TEST(StuntBoxes, AllFourInAnyOrderMakeExactlyOneStunt)
{
    const std::array<std::array<std::size_t, 4>, 4> orders{{{0, 1, 2, 3}, {0, 3, 2, 1}, {0, 2, 1, 3}, {0, 3, 1, 2}}};
    for (const auto& order : orders) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(order, " ")));
        StuntGroup g({Type::BackFlip, Type::General, Type::General, Type::General});
        for (std::size_t box : order) g.enter(box);
        EXPECT_EQ(g.stunts(), 1);
        EXPECT_FALSE(g.manager->isStarted);
        EXPECT_FALSE(g.manager->isBF);
        EXPECT_TRUE(g.manager->BF.empty());
        EXPECT_EQ(g.taken(), 0) << "back to idle with every box cleared";

        // The group can track the next stunt at once.
        for (std::size_t box : order) g.enter(box);
        // A second stunt needs each isTaken flag cleared, since a box still marked as taken would
        // not count again and the new list would not run empty.
        EXPECT_EQ(g.stunts(), 2);
    }
}

TEST(StuntBoxes, AColliderWithoutTheManagerNeverCounts)
{
    StuntGroup g({Type::BackFlip, Type::FrontFlip, Type::General, Type::General});
    SceneNode& buoy = g.scene.engine.activeScene().createNode("Buoy");
    auto& stranger = buoy.addComponent<BoxCollider>();
    for (StuntBox* box : g.boxes) box->onTriggerEnter(stranger);
    EXPECT_FALSE(g.manager->isStarted);
    EXPECT_EQ(g.taken(), 0);

    // Nor does it disturb a stunt being tracked.
    g.enter(0);
    for (StuntBox* box : g.boxes) box->onTriggerEnter(stranger);
    EXPECT_EQ(g.manager->BF.size(), 3u);
    EXPECT_EQ(g.taken(), 1);
}

TEST(StuntBoxes, AnUnfinishedStuntIsCompletedLater)
{
    StuntGroup g({Type::BackFlip, Type::General, Type::General, Type::General});
    g.enter(0);
    g.enter(3);
    g.scene.runFor(5.0f); // landed long ago: nothing resets the tracking
    EXPECT_TRUE(g.manager->isStarted);
    EXPECT_EQ(g.taken(), 2);
    g.enter(2);
    g.enter(1);
    EXPECT_EQ(g.stunts(), 1);
}

TEST(StuntBoxes, AFrontFlipStartedFromSceneDataTracksItsOwnList)
{
    StuntGroup g({Type::General, Type::General, Type::General, Type::General});
    // Entering a flip box starts a back flip for both flip types, so the front-flip list is
    // reached by a direct call. No box has been entered yet, hence 4 in the list instead of 3.
    g.manager->InitializeFrontFlip();
    EXPECT_TRUE(g.manager->isFF);
    EXPECT_EQ(g.manager->FF.size(), 4u);
    for (std::size_t box = 0; box < 4; ++box) g.enter(box);
    EXPECT_EQ(g.stunts(), 1);
    EXPECT_TRUE(g.manager->FF.empty());
}

TEST(StuntBoxes, StuntsBeyondTheLevelsTotalAreNotCounted)
{
    StuntGroup g({Type::BackFlip, Type::General, Type::General, Type::General}, 1);
    // The second round passes all four boxes again, but the count stays at the level's total of 1.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t box = 0; box < 4; ++box) g.enter(box);
    }
    EXPECT_EQ(g.stunts(), 1);
    EXPECT_EQ(g.scene.label("UI/InGame/Stunts").text(), "1 / 1");
}

} // namespace
} // namespace wf::test

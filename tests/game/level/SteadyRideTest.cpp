// Once a level's first frame has run, riding it allocates nothing, neither our code nor the
// physics library, on the frames where something happens too: gates switching on and their task
// text, stunts, crashes into barrels, the failure and completion panels and the saved record.
//
// Two services are not ours to count, and the test says where they ran instead: the progress
// store (the game's is SQLite with its own page cache; here a store with room made ahead) and
// the ad networks, whose stand-ins record every call as a vendor's code would do its own work.

#include "app/GameComposition.h"
#include "game/level/GameController.h"
#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioClips.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/scene/SceneNode.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ButtonWidget.h"
#include "support/AllocationCounter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace wf::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
/// A ride that has not ended by then has gone wrong.
constexpr int kMaxFrames = 150 * 60;
/// Ridden on after the level ends: the result panels come up, the record card, the stars.
constexpr int kFramesAfterTheEnd = 6 * 60;

/// The heap traffic of one frame.
struct FrameCount {
    long ours = 0;              ///< our operator new (and, under the sanitizer, any malloc)
    std::uint64_t library = 0; ///< the physics library's own
    bool adCalls = false;       ///< an ad network was called
};

/// A progress store whose keys and values live in room made ahead.
class RoomyStore final : public KeyValueStore {
public:
    RoomyStore()
    {
        for (Entry& e : entries_) {
            e.key.reserve(64);
            e.bytes.reserve(kMaxBytes);
        }
    }

protected:
    [[nodiscard]] std::int32_t doGetInt(std::string_view key, std::int32_t defaultValue) const override
    {
        const Entry* e = find(key);
        return e && e->hasInt ? e->value : defaultValue;
    }
    void doSetInt(std::string_view key, std::int32_t value) override
    {
        if (Entry* e = slot(key)) {
            e->value = value;
            e->hasInt = true;
        }
    }
    [[nodiscard]] Bytes doGetBytes(std::string_view key) const override
    {
        const Entry* e = find(key);
        return e ? e->bytes : Bytes{};
    }
    void doSetBytes(std::string_view key, std::span<const std::uint8_t> value) override
    {
        if (Entry* e = slot(key)) e->bytes.assign(value.begin(), value.end());
    }

private:
    struct Entry {
        std::string key;
        bool used = false;
        bool hasInt = false;
        std::int32_t value = 0;
        Bytes bytes;
    };

    [[nodiscard]] const Entry* find(std::string_view key) const
    {
        for (const Entry& e : entries_) {
            if (e.used && e.key == key) return &e;
        }
        return nullptr;
    }
    Entry* slot(std::string_view key)
    {
        for (Entry& e : entries_) {
            if (e.used && e.key == key) return &e;
        }
        for (Entry& e : entries_) {
            if (!e.used) {
                e.used = true;
                e.key.assign(key);
                return &e;
            }
        }
        ADD_FAILURE() << "the test's store is full at " << key;
        return nullptr;
    }

    std::array<Entry, 48> entries_;
};

/// Counts the physics steps it sees.
class StepCount : public ScriptComponent {
public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

/// The shipped gameplay scene on one level, set up as the game sets it up, ridden from the
/// press of the brief panel's Start button until a while after the level ends.
class LevelRide {
public:
    LevelRide(int level, int jetSki, bool autopilot) : engine_(EngineOptions{.headless = true, .seed = 7, .autopilot = autopilot, .particles = false})
    {
        engine_.setStore(std::make_unique<RoomyStore>());
        engine_.log().setSink([](std::string_view) {});
        registerGameModules(engine_.registry());
        AudioClips::shared().loadFile(std::string(WF_DATA_ROOT) + "/audio/clips.json", engine_.log());
        engine_.setSceneBuilder(1, "gameplay", sceneFileBuilder(engine_, WF_DATA_ROOT, "scenes/gameplay.json"));
        engine_.store().setInt("LevelNo", level);
        engine_.store().setInt("SelectedBoat", jetSki);
        engine_.store().setInt(fmt::format("JetSki{}", jetSki), 0); // owned
        counts_.reserve(kMaxFrames);
    }

    /// Loads the level and presses Start; false when either never happens.
    bool start()
    {
        if (!engine_.loadSceneNow(1)) return false;
        steps_ = &engine_.persistentScene().createNode("Steps").addComponent<StepCount>();
        AdNetworks::obtain(engine_).simulation().addObserver([this](const AdCall&) { adCalled_ = true; });
        for (int i = 0; i < 10 * 60; ++i) {
            if (SceneNode* button = engine_.findPath("UI/BriefPanel/Start")) {
                auto* start = button->getComponent<ButtonWidget>();
                if (start && start->canPress() && start->press()) return true;
            }
            frame();
        }
        return false;
    }

    /// Rides on with the throttle held at `throttle` (the autopilot, when on, steers over it),
    /// counting every frame's allocations, until the level has been over for a while.
    void ride(float throttle)
    {
        const GameController* gc = controller();
        int after = -1;
        while (static_cast<int>(counts_.size()) < kMaxFrames && after < kFramesAfterTheEnd) {
            engine_.input().setAxis(Input::Axis::Vertical, throttle);
            const std::uint64_t library = engine_.physics().stats().libraryAllocations;
            const int steps = steps_->steps;
            adCalled_ = false;
            AllocationCounter::start();
            frame();
            FrameCount c;
            c.ours = AllocationCounter::stop();
            c.library = engine_.physics().stats().libraryAllocations - library;
            c.adCalls = adCalled_;
            // The level's first frame: Start switches its bodies on and its first-frame setups
            // run after that frame's physics step, so they join the world at the next step.
            if (firstFrame_ < 0 && counts_.size() >= 1 && steps_->steps > steps) firstFrame_ = static_cast<int>(counts_.size());
            if (AllocationCounter::seesEveryMalloc()) c.ours -= static_cast<long>(c.library);
            counts_.push_back(c);
            if (after >= 0) ++after;
            else if (gc && gc->hasLevelEnded()) after = 0;
        }
        ended_ = after >= 0;
    }

    [[nodiscard]] GameController* controller()
    {
        SceneNode* n = engine_.findPath("GameManager");
        return n ? n->getComponent<GameController>() : nullptr;
    }

    [[nodiscard]] bool ended() const { return ended_; }
    /// The frame (counted from Start) whose physics step built the level's bodies; -1 if none.
    [[nodiscard]] int firstFrame() const { return firstFrame_; }
    /// Frames in which an ad network was called, and of those how many allocated.
    [[nodiscard]] std::string adFrames() const
    {
        int called = 0;
        int allocated = 0;
        for (const FrameCount& c : counts_) {
            called += c.adCalls ? 1 : 0;
            allocated += c.adCalls && (c.ours > 0 || c.library > 0) ? 1 : 0;
        }
        return fmt::format("{} frames called an ad network, {} of them allocated", called, allocated);
    }
    [[nodiscard]] const std::vector<FrameCount>& counts() const { return counts_; }

    /// The frames after the level's first that allocated, but for those where an ad network
    /// was called, one line each (at most `limit`).
    [[nodiscard]] std::string framesThatAllocated(std::size_t limit = 40) const
    {
        std::ostringstream out;
        std::size_t listed = 0;
        for (std::size_t i = static_cast<std::size_t>(firstFrame_) + 1; i < counts_.size(); ++i) {
            const FrameCount& c = counts_[i];
            if ((c.ours == 0 && c.library == 0) || c.adCalls) continue;
            if (listed++ < limit) {
                out << "frame " << i << " (" << static_cast<double>(i) * kFrame << " s into the ride): " << c.ours
                    << " of ours, " << c.library << " of the physics library's\n";
            }
        }
        if (listed > limit) out << "... and " << listed - limit << " frames more\n";
        return out.str();
    }

private:
    void frame() { frameWithAds(engine_, AdNetworks::find(engine_), kFrame); }

    Engine engine_;
    StepCount* steps_ = nullptr;
    bool adCalled_ = false;
    std::vector<FrameCount> counts_;
    int firstFrame_ = -1;
    bool ended_ = false;
};

TEST(SteadyRideTest, NoFrameAfterTheFirstAllocatesOverAWholeRide)
{
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations cannot be counted in this build";
    struct Case {
        const char* name;
        int level;
        int jetSki;
        bool autopilot;
        float throttle;
        bool completes;
    } cases[] = {
        {"level 2 ridden by the autopilot: the ramp and its stunt gate", 2, 1, true, 0.0f, true},
        {"level 15 ridden by the autopilot: the busiest, riders and barrels", 15, 3, true, 0.0f, true},
        {"level 3 held straight into its barrels: the blast and the failure panel", 3, 1, false, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRide ride(c.level, c.jetSki, c.autopilot);
        ASSERT_TRUE(ride.start()) << "the level did not load or its Start button never came up";
        ride.ride(c.throttle);
        ASSERT_TRUE(ride.ended()) << "the level was still going after " << ride.counts().size() << " frames";
        EXPECT_EQ(ride.controller()->isCompleted(), c.completes);
        ASSERT_GE(ride.firstFrame(), 1);
        EXPECT_LE(ride.firstFrame(), 2) << "a physics step comes at least every other frame";
        EXPECT_EQ(ride.framesThatAllocated(), "");
        RecordProperty(fmt::format("level{}_ads", c.level), ride.adFrames());
    }
}

} // namespace
} // namespace wf::test

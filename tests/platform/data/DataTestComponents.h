/*
 * Supplies components and a nested struct for testing how scene data is read into fields and how
 * operations are called by name. A test registers the types, loads or builds a scene, and then
 * looks at the fields and at one shared journal. Lifecycle hooks and operations append to that
 * journal in the order they run, so it shows both what happened and when.
 */
#pragma once

// Small components used by the scene-data tests: one field of every kind the loader reads and
// a few operations that write to a shared journal.

#include "platform/registry/ComponentRegistry.h"
#include "platform/registry/SceneEvent.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/engine/Engine.h"

#include <array>
#include <string>
#include <vector>

namespace wf::datatest {

// Mode gets names through the EnumNames specialization below, while Raw has none and is known by
// number only. Its values 0 and 5 leave a gap, so a value cannot be mistaken for a position.
enum class Mode { Idle, Run, Jump };
enum class Raw : std::int16_t { A = 0, B = 5 };

} // namespace wf::datatest

// The names are in the order of the enumerators, so "Run" at index 1 matches Mode::Run. The
// specialization has to come before the first use that would instantiate the general template.
template <>
struct wf::EnumNames<wf::datatest::Mode> {
    static constexpr std::array names{"Idle", "Run", "Jump"};
};

namespace wf::datatest {

/// What the test components did, in order.
inline std::vector<std::string>& journal()
{
    // One list for the whole program, even when several test files include this header. Nothing
    // here empties it, so entries from an earlier test in the same process remain until a test
    // clears them.
    static std::vector<std::string> entries;
    return entries;
}

// A plain struct with its own field list, used by Probe both alone and in a vector, so that nested
// data with node handles inside is covered.
struct Level {
    int reward = 0;
    float time = 0.0f;
    std::vector<Handle<SceneNode>> checkpoints;

    static void describe(StructFields<Level>& f)
    {
        f.field("reward", &Level::reward).field("time", &Level::time).field("checkpoints", &Level::checkpoints);
    }
};

class Marker : public ScriptComponent {
public:
    int id = 0;

    // Uses the node's name, so hits on several markers can be told apart.
    void Hit() { journal().push_back(node().name() + ":Hit"); }

    static void describe(TypeBuilder<Marker>& t) { t.field("id", &Marker::id).operation("Hit", &Marker::Hit); }
};

class Probe : public ScriptComponent {
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    Vec3 offset{0.0f};
    Quat turn = kQuatIdentity;
    std::vector<int> numbers;
    std::array<float, 2> pair{};
    Mode mode = Mode::Idle;
    Raw raw = Raw::A;
    Handle<SceneNode> target;
    Handle<Probe> peer;
    Handle<Component> anything;
    std::vector<Handle<SceneNode>> route;
    Level level;
    std::vector<Level> levels;
    SceneEvent onClick;

    // Records the label as it is at this moment, so the entry shows whether the fields were filled
    // in before creation.
    void onCreate() override { journal().push_back("create:" + label); }
    void onStart() override { journal().push_back("start:" + label); }

    void Ping() { journal().push_back(label + ":Ping"); }
    void Add(int n)
    {
        count += n;
        journal().push_back(label + ":Add " + std::to_string(n));
    }
    void Say(std::string text) { journal().push_back(label + ":Say " + text); }
    void SelfDestruct()
    {
        // Written first, because destroying the node takes this component with it and label must
        // not be read afterwards.
        journal().push_back(label + ":SelfDestruct");
        engine().destroyImmediate(node());
    }
    // A coroutine that resumes after the wait and then reads label, so the component must still
    // exist by then.
    TimedSequence Blink(float seconds)
    {
        // fmt prints 0.5 as "0.5", where std::to_string would give "0.500000".
        journal().push_back(label + ":Blink " + fmt::format("{}", seconds));
        co_await wait::seconds(seconds);
        journal().push_back(label + ":Blink done");
    }

    // The strings are the names used to look up fields and operations, so renaming one breaks
    // scene data and calls that use it.
    static void describe(TypeBuilder<Probe>& t)
    {
        t.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("turn", &Probe::turn)
            .field("numbers", &Probe::numbers)
            .field("pair", &Probe::pair)
            .field("mode", &Probe::mode)
            .field("raw", &Probe::raw)
            .field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("anything", &Probe::anything)
            .field("route", &Probe::route)
            .field("level", &Probe::level)
            .field("levels", &Probe::levels)
            .field("onClick", &Probe::onClick)
            .operation("Ping", &Probe::Ping)
            .operation("Add", &Probe::Add)
            .operation("Say", &Probe::Say)
            .operation("SelfDestruct", &Probe::SelfDestruct)
            .operation("Blink", &Probe::Blink);
    }
};

// Has to run before the registry is asked for either type by name.
inline void registerDataTestTypes(ComponentRegistry& registry)
{
    registry.add<Probe>("Probe");
    registry.add<Marker>("Marker");
}

// Joined by the compiler, so the build must define WF_TEST_FIXTURES as a string literal.
inline const char* const kSceneFixtures = WF_TEST_FIXTURES "/scenes";

} // namespace wf::datatest

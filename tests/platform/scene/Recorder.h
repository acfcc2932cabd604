#pragma once

// Test kit for the engine core: a script that writes "Name:callback" to a shared log and can
// run a hook inside any of its callbacks, plus an engine fixture that owns the log.

#include "platform/engine/Engine.h"
#include "platform/scene/ScriptComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wf::test {

using CallLog = std::vector<std::string>;

class Recorder : public ScriptComponent {
public:
    using Hook = std::function<void(Recorder&)>;

    std::string label = "?";
    CallLog* log = nullptr;
    bool recordPhysics = false;

    /// Runs `fn` inside `callback` (after the line is written), every time it is called.
    Recorder& on(std::string_view callback, Hook fn)
    {
        hooks_[std::string(callback)] = std::move(fn);
        return *this;
    }

    void onCreate() override { note("onCreate"); }
    void onEnable() override { note("onEnable"); }
    void onStart() override { note("onStart"); }
    void onPhysicsStep() override
    {
        if (recordPhysics) note("onPhysicsStep");
        else hook("onPhysicsStep");
    }
    void onFrame() override { note("onFrame"); }
    void onAfterFrame() override { note("onAfterFrame"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onApplicationQuit() override { note("onApplicationQuit"); }

    void write(std::string_view what)
    {
        if (log) log->push_back(label + ":" + std::string(what));
    }

private:
    void note(std::string_view callback)
    {
        write(callback);
        hook(callback);
    }
    void hook(std::string_view callback)
    {
        auto it = hooks_.find(std::string(callback));
        if (it != hooks_.end()) {
            Hook fn = it->second; // the hook may replace itself
            fn(*this);
        }
    }

    std::map<std::string, Hook> hooks_;
};

/// An engine with a call log shared by every Recorder it makes.
struct World {
    static constexpr float kFrame = 1.0f / 60.0f;

    // The logs outlive the engine: its shutdown still calls onDisable and onDestroy.
    CallLog log;
    /// Lines written to the engine's debug log.
    CallLog engineLog;
    Engine engine;

    World()
    {
        engine.log().setSink([this](std::string_view line) { engineLog.emplace_back(line); });
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Whether some debug log line contains `text`.
    [[nodiscard]] bool logged(std::string_view text) const
    {
        for (const std::string& line : engineLog) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    SceneNode& node(std::string name, SceneNode* parent = nullptr, bool active = true)
    {
        SceneNode& n = engine.activeScene().createNode(std::move(name), parent);
        n.setActive(active);
        return n;
    }

    /// A Recorder (or a type made from it) on `n` labelled `label`, wired to the log.
    template <class R = Recorder>
    R& recorder(SceneNode& n, std::string label)
    {
        // Attach by hand so the label and log are set before any callback can run.
        auto made = detail::makeComponent<R>();
        made->label = std::move(label);
        made->log = &log;
        R& r = *made;
        n.attach(std::move(made));
        return r;
    }

    /// Runs frames of 1/60 s, writing "frame N" (the engine's frame count) before each.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            log.push_back("frame " + std::to_string(engine.time().frameCount() + 1));
            engine.frame(kFrame);
        }
    }

    /// The log, then cleared.
    CallLog take() { return std::exchange(log, {}); }
};

/// A fresh World per test.
class EngineFixture : public ::testing::Test, protected World {};

} // namespace wf::test

#pragma once

// Small components the in-process runs use to watch what the script does.

#include "platform/ads/AdNetworks.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/core/Browser.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/store/KeyValueStore.h"

#include <string>

namespace wf::test {

/// Counts, records input and offers one operation per kind of trace line.
class Probe : public ScriptComponent {
public:
    std::int32_t count = 0;
    float vertical = 0.0f;    ///< the Vertical axis as the last frame saw it
    std::int32_t escapes = 0; ///< frames in which Escape was down
    std::int32_t frames = 0;
    std::int32_t roll = 0; ///< the last random draw
    float yaw = 0.0f;      ///< the node's heading at the last frame
    std::string label;
    Handle<Probe> partner;  ///< followed by targets such as Probe:Probe.partner.count
    Handle<SceneNode> mark;

    static void describe(TypeBuilder<Probe>& t)
    {
        t.field("count", &Probe::count)
            .field("vertical", &Probe::vertical)
            .field("escapes", &Probe::escapes)
            .field("frames", &Probe::frames)
            .field("roll", &Probe::roll)
            .field("yaw", &Probe::yaw)
            .field("label", &Probe::label)
            .field("partner", &Probe::partner)
            .field("mark", &Probe::mark)
            .operation("Bump", &Probe::Bump)
            .operation("Add", &Probe::Add)
            .operation("SetLabel", &Probe::SetLabel)
            .operation("Countdown", &Probe::Countdown)
            .operation("SlowDown", &Probe::SlowDown)
            .operation("OpenLink", &Probe::OpenLink)
            .operation("Save", &Probe::Save)
            .operation("Say", &Probe::Say)
            .operation("Load", &Probe::Load)
            .operation("Quit", &Probe::Quit)
            .operation("ReportCustom", &Probe::ReportCustom)
            .operation("ReportProgress", &Probe::ReportProgress)
            .operation("ShowAd", &Probe::ShowAd)
            .describedAs([](const Probe& p) { return nlohmann::json(p.label); });
    }

    void onFrame() override
    {
        ++frames;
        vertical = engine().input().axis("Vertical");
        if (engine().input().keyDown(Key::Escape)) ++escapes;
        roll = engine().random().range(0, 1000000);
        yaw = node().eulerAngles().y;
    }
    void onApplicationQuit() override { engine().store().setInt("ProbeQuit", frames); }

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void SetLabel(const std::string& text) { label = text; }
    TimedSequence Countdown(int from)
    {
        for (int left = from; left > 0; --left) {
            label = std::to_string(left);
            co_await wait::seconds(1.0f);
        }
        label = "go";
    }
    void SlowDown() { engine().time().setTimeScale(0.5f); }
    void OpenLink() { engine().browser().open("https://example.com/wakeflip"); }
    void Save(int value) { engine().store().setInt("ProbeValue", value); }
    void Say(const std::string& text) { engine().log().write(text); }
    void Load(int index) { engine().loadScene(index); }
    void Quit() { engine().quit(); }
    void ReportCustom(const std::string& name) { engine().analytics().custom(name); }
    /// A 30-second full-screen ad covers the game at once.
    void ShowAd()
    {
        AdNetworkSettings settings;
        settings.velmora.interstitial = {.fillRate = 1.0f, .loadSeconds = 0.0f, .adSeconds = 30.0f};
        AdNetworks& ads = AdNetworks::install(engine(), settings);
        ads.velmora().initialize("probe", false);
        ads.advance(0.0);
        ads.velmora().show();
    }
    void ReportProgress(const std::string& status)
    {
        engine().analytics().progression("LevelProgression", status, "Level3");
    }
};

/// A button as the UI toolkit will offer it to the protocol: `press` plus `interactable`.
class ProbeButton : public Component {
public:
    bool interactable = true;
    std::int32_t presses = 0;

    static void describe(TypeBuilder<ProbeButton>& t)
    {
        t.field("interactable", &ProbeButton::interactable)
            .field("presses", &ProbeButton::presses)
            .operation("press", &ProbeButton::press)
            .describedAs([](const ProbeButton& b) { return nlohmann::json(b.interactable); });
    }

    void press() { ++presses; }
};

inline void registerProbes(Engine& engine)
{
    engine.registry().add<Probe>("Probe");
    engine.registry().add<ProbeButton>("ProbeButton");
}

} // namespace wf::test

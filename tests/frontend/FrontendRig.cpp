/*
 * Lets a test play the front end one frame at a time and ask afterwards what the game did. The
 * constructor hooks observers onto the engine, and they all end in note(), which stamps a line of
 * text with the time; only then does it set up types, settings, ad networks and scene builders. No
 * scene is loaded until loadFrontend() or one of the open helpers, each of which goes through the
 * one before it. Game time moves in run() and runUntil(), and the query methods scan the same
 * record. Static menu values outlive a rig, so they are reset at both ends of its life.
 */
#include "FrontendRig.h"

#include "ads/AdsManager.h"
#include "app/GameComposition.h"
#include "frontend/FrontendSettings.h"
#include "platform/ads/AdNetworks.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Browser.h"
#include "platform/data/SceneLoader.h"
#include "platform/registry/SceneEvent.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TweenPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace wf::test {
namespace {

const std::filesystem::path kDataRoot = WF_DATA_ROOT;

/// Networks that fill at once and show for a second, so requests never wait on a load.
AdNetworkSettings quickAds()
{
    AdNetworkSettings s;
    for (AdNetworkBehaviour* n : {&s.admob, &s.ironsource, &s.velmora}) {
        for (AdBehaviour* b : {&n->interstitial, &n->rewarded, &n->banner, &n->bigBanner}) {
            b->fillRate = 1.0f;
            b->loadSeconds = 0.1f;
            b->adSeconds = 1.0f;
        }
    }
    s.privacyPolicy = "https://wakeflip.example/privacy-policy";
    return s;
}

} // namespace

FrontendRig::FrontendRig(bool settleConsent)
{
    resetHandOver();
    // Static as well, but resetHandOver() leaves it alone, so a consent given in an earlier test
    // is withdrawn here.
    AdsManager::userConsent = false;

    // The observers capture this rig's address, which holds because the rig can be neither copied
    // nor moved.
    engine.log().setSink([this](std::string_view line) { note(fmt::format("log {}", line)); });
    engine.time().setTimeScaleObserver([this](float scale) { note(fmt::format("timescale {}", scale)); });
    engine.setSceneLoadObserver([this](int index) { note(fmt::format("scene {}", index)); });
    engine.browser().setOpenObserver([this](const std::string& address) { note("url " + address); });
    engine.analytics().addObserver([this](const AnalyticsEvent& e) {
        if (e.sink == AnalyticsSink::Custom) {
            note(fmt::format("custom {}", e.name));
        } else {
            note(fmt::format("progression {} {}={}", e.name, e.parameterName, e.parameterValue));
        }
    });
    engine.store().setWriteObserver(
        [this](std::string_view key, std::int32_t value) { note(fmt::format("store {}={}", key, value)); });

    ComponentRegistry& registry = engine.registry();
    registerGameModules(registry);
    AudioClips::shared().loadFile((kDataRoot / "audio" / "clips.json").string(), engine.log());
    EXPECT_TRUE(installFrontendSettings(kDataRoot, engine.log()));

    ads = &AdNetworks::install(engine, quickAds());
    ads->simulation().addObserver([this](const AdCall& c) {
        // One entry per request: a request queries its rotation's network and perhaps the fail
        // network, all within one call, so queries of one placement in one frame are one request.
        const bool query = c.action == "isLoaded" || c.action == "isReady" || c.action == "isAvailable";
        // Other ad calls, those without a placement and those of the service kind are not requests
        // and leave no entry.
        if (!query || !c.placement || c.kind == AdKind::Service) return;
        std::string what = fmt::format("{} {}", adKindName(c.kind), *c.placement);
        const auto frame = engine.time().frameCount();
        // Two networks asked for interstitial 8 in one frame leave a single "interstitial 8";
        // asked again a frame later, it is a second entry. Only the latest request is remembered,
        // so 8, 1, 8 within one frame gives three entries.
        if (what == lastAdRequest_ && frame == lastAdFrame_) return;
        lastAdRequest_ = what;
        lastAdFrame_ = frame;
        note(std::move(what));
    });

    engine.setSceneBuilder(0, "frontend", sceneFileBuilder(engine, kDataRoot, "scenes/frontend.json"));
    // The gameplay scene is another issue's: a stand-in shows that it was entered.
    engine.setSceneBuilder(1, "gameplay", [](Scene& scene) {
        scene.createNode("GameplayStandIn");
        return true;
    });

    if (settleConsent) {
        store("showConsent", 1);
        store("setConsent", 1);
    }
    // Drops what the set-up itself recorded, such as the two consent writes above, so a test
    // counts from an empty record.
    clear();
}

FrontendRig::~FrontendRig()
{
    // The hand-over values outlive the engine; leave the next test a fresh process.
    resetHandOver();
}

void FrontendRig::readGameplayFromData()
{
    engine.setSceneBuilder(1, "gameplay", sceneFileBuilder(engine, kDataRoot, "scenes/gameplay.json"));
}

std::unique_ptr<Scene> FrontendRig::gameplayAsWritten()
{
    // The scene is built on this rig's engine, so let go of it before the rig. A load error fails
    // the test without stopping it, and the scene is returned as far as it was built.
    auto scene = std::make_unique<Scene>(engine, 1, "gameplay as written");
    const auto error = SceneLoader(engine.registry(), kDataRoot).load(*scene, "scenes/gameplay.json");
    EXPECT_FALSE(error) << error->describe();
    return scene;
}

void FrontendRig::resetHandOver()
{
    MainMenuController::JSselection = false;
    MainMenuController::isLS = false;
    MainMenuController::enjoyingPannelNumber = 0;
}

void FrontendRig::loadFrontend()
{
    // A failed ASSERT returns from this helper alone: the open helpers that called it carry on,
    // and so does the test.
    ASSERT_TRUE(engine.loadSceneNow(0)) << fmt::format("{}", fmt::join(whats(), "\n"));
    ASSERT_NE(engine.findPath("Mainmenu"), nullptr) << "scene 0 did not load: " << fmt::format("{}", fmt::join(whats(), "\n"));
}

void FrontendRig::openMainMenu()
{
    // Has to be set before the load, so that the menu finds it when the scene starts.
    MainMenuController::isLS = true;
    loadFrontend();
    run(1.0);
    ASSERT_TRUE(active("Mainmenu/MMPanel"));
}

void FrontendRig::openShowroom()
{
    openMainMenu();
    ASSERT_TRUE(click("Mainmenu/MMPanel/Play"));
    run(1.1);
    ASSERT_TRUE(active("Mainmenu/BSPanel"));
}

void FrontendRig::openLevelSelection()
{
    openShowroom();
    ASSERT_TRUE(click("Mainmenu/BSPanel/Go"));
    run(1.1);
    ASSERT_TRUE(active("Mainmenu/LSPanel"));
}

void FrontendRig::run(double seconds)
{
    // Rounds to the nearest frame, since a product such as 1.1 * 60 need not come out as exactly
    // 66. Anything under 1/120 s runs no frame at all.
    const auto frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) engine.frame(kFrame);
}

bool FrontendRig::runUntil(const std::function<bool()>& done, double limit)
{
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame. A limit of 3 s allows 180 frames and 181 tests.
    const auto frames = static_cast<int>(std::lround(limit * 60.0));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        engine.frame(kFrame);
    }
    return done();
}

double FrontendRig::now() const { return engine.time().unscaledTime(); }

SceneNode& FrontendRig::node(std::string_view path) const
{
    SceneNode* n = engine.findPath(path);
    if (!n) {
        // A reference cannot say "nothing", so a wrong path is reported and then ends the whole
        // test process.
        ADD_FAILURE() << "no node " << path;
        std::abort();
    }
    return *n;
}

// False means the node exists but is inactive; a misspelt path aborts in node() and cannot pass
// for a hidden panel.
bool FrontendRig::active(std::string_view path) const { return node(path).activeInHierarchy(); }

MainMenuController& FrontendRig::menu() const
{
    auto* c = node("Mainmenu").getComponent<MainMenuController>();
    if (!c) std::abort();
    return *c;
}

ButtonWidget& FrontendRig::button(std::string_view path) const
{
    auto* b = node(path).getComponent<ButtonWidget>();
    if (!b) {
        ADD_FAILURE() << path << " has no button";
        std::abort();
    }
    return *b;
}

TweenPanel& FrontendRig::tween(std::string_view path) const
{
    auto* t = node(path).getComponent<TweenPanel>();
    if (!t) {
        ADD_FAILURE() << path << " has no tween";
        std::abort();
    }
    return *t;
}

// False is the button's own refusal; a path without a button aborts in button() instead.
bool FrontendRig::click(std::string_view path) const { return button(path).press(); }

bool FrontendRig::call(std::string_view operation, const Value& argument) const
{
    return callOperation(node("Mainmenu"), operation, argument, "MainMenuController");
}

// Rests on the node made by the constructor's builder for scene 1, which readGameplayFromData()
// replaces.
bool FrontendRig::inGameplay() const { return engine.findPath("GameplayStandIn") != nullptr; }

Strings FrontendRig::whats() const
{
    Strings out;
    for (const Happening& h : record_) out.push_back(h.what);
    return out;
}

Strings FrontendRig::matching(std::string_view prefix) const
{
    Strings out;
    for (const Happening& h : record_) {
        // A prefix also catches longer numbers: "interstitial 1" matches "interstitial 10" too.
        // count() and times() compare the whole text.
        if (std::string_view(h.what).starts_with(prefix)) out.push_back(h.what);
    }
    return out;
}

int FrontendRig::count(std::string_view what) const
{
    return static_cast<int>(std::count_if(record_.begin(), record_.end(), [&](const Happening& h) { return h.what == what; }));
}

std::vector<double> FrontendRig::times(std::string_view what) const
{
    std::vector<double> out;
    for (const Happening& h : record_) {
        if (h.what == what) out.push_back(h.t);
    }
    return out;
}

std::int32_t FrontendRig::stored(std::string_view key, std::int32_t fallback)
{
    return engine.store().getInt(key, fallback);
}

// Writes to the store that the observer watches, so a test's own write joins the record beside the
// game's; call clear() before counting.
void FrontendRig::store(std::string_view key, std::int32_t value) { engine.store().setInt(key, value); }

void FrontendRig::note(std::string what) { record_.push_back(Happening{now(), std::move(what)}); }

void walk(SceneNode& node, const std::function<void(SceneNode&)>& visit)
{
    visit(node);
    for (std::size_t i = 0; i < node.childCount(); ++i) walk(*node.child(i), visit);
}

void forEachNode(Engine& engine, const std::function<void(SceneNode&)>& visit)
{
    // Inactive nodes are visited too, so callers that want only what is on view must check
    // activeInHierarchy().
    for (Scene* scene : {&engine.persistentScene(), &engine.activeScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) walk(*scene->root(i), visit);
    }
}

void setWindowSize(Engine& engine, Vec2 pixels)
{
    // Reaches canvases on hidden panels as well, but not those of a scene loaded later: call it
    // again after a load.
    forEachNode(engine, [&](SceneNode& n) {
        if (auto* canvas = n.getComponent<Canvas>()) canvas->setWindowSize(pixels);
    });
}

} // namespace wf::test

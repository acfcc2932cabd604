// The shipped gameplay scene's interface and cameras: the file wires every piece the in-game
// scripts use, the buttons call what their captions say, and in a running scene the flip
// button flips a jet ski that shows it.

#include "ads/AdsManager.h"
#include "platform/ads/AdNetworks.h"
#include "app/GameComposition.h"
#include "game/camera/ActionCam.h"
#include "game/camera/LookAtTarget.h"
#include "game/camera/miniCameraScript.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/SmoothFollowCamera.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/registry/SceneEvent.h"
#include "platform/audio/SoundSource.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UILayout.h"
#include "game/level/Checkpoint.h"
#include "game/level/LevelManager.h"
#include "ui/ingame/BackButton.h"
#include "ui/ingame/HudReadouts.h"
#include "ui/ingame/OnScreenJoystick.h"
#include "ui/ingame/UIController.h"

#include "support/ScreenProjection.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>

#include <limits>
#include <string>
#include <vector>

namespace wf {
namespace {

// Climbs the parent chain, so a node counts as within itself. A null node gives false, which lets
// callers pass an unset handle and get a failed check.
bool isWithin(const SceneNode* node, const SceneNode& ancestor)
{
    for (; node; node = node->parent()) {
        if (node == &ancestor) return true;
    }
    return false;
}

/// The file as written: loaded into a scene that never goes live.
class GameplayInterfaceFile : public ::testing::Test {
protected:
    // No frame is run on this scene, so the tests read the wiring as the loader left it. A fatal
    // failure here makes GoogleTest skip the test body, which is why the bodies use ui without
    // checking it again.
    void SetUp() override
    {
        registerGameModules(engine.registry());
        SceneLoader loader(engine.registry(), WF_DATA_ROOT);
        const auto error = loader.load(scene, "scenes/gameplay.json");
        ASSERT_FALSE(error) << error->describe();
        ui = scene.findPath("UI")->getComponent<UIController>();
        ASSERT_NE(ui, nullptr);
    }

    // Returns a reference and so has no value for a missing node. The failure is recorded first,
    // so the path is printed before the abort ends the whole run.
    SceneNode& node(std::string_view path)
    {
        SceneNode* n = scene.findPath(path);
        if (!n) {
            ADD_FAILURE() << "no node " << path;
            std::abort();
        }
        return *n;
    }

    // The scene is built on the engine, so the engine has to be declared first. Members are
    // destroyed in reverse order, which also lets the scene go before the engine it refers to.
    Engine engine;
    Scene scene{engine, 1, "gameplay"};
    UIController* ui = nullptr;
};

TEST_F(GameplayInterfaceFile, EveryPieceOfTheControllerIsWired)
{
    EXPECT_EQ(ui->gm.get(), node("GameManager").getComponent<GameController>());
    for (const auto* handle : {&ui->LevelComplete, &ui->LevelFailed, &ui->InGame, &ui->PausePanel, &ui->BriefPanel,
                               &ui->ControlsUI, &ui->BF_button}) {
        EXPECT_TRUE(*handle);
    }
    for (const auto* panel : {&ui->LevelComplete, &ui->LevelFailed, &ui->PausePanel, &ui->BriefPanel}) {
        // Fatal, because the next line looks through the handle. These four are opened and closed
        // by tweening, so a node without a TweenPanel would not do.
        ASSERT_TRUE(*panel);
        EXPECT_NE((*panel)->getComponent<TweenPanel>(), nullptr) << (*panel)->path();
    }
    EXPECT_TRUE(ui->levelFailedText && ui->levelBriefText && ui->levelRewardText && ui->timerText && ui->CheckPoints &&
                ui->hintText && ui->stuntCountText);
    EXPECT_TRUE(ui->healthFiller);
    ASSERT_TRUE(ui->fadePanel);
    EXPECT_EQ(ui->fadePanel->kind(), TweenKind::Fade);
    EXPECT_TRUE(ui->fadePanel->isOpen()) << "the scene starts black";
    // Children are drawn in order, so the last index, childCount() - 1, is the top. A node added
    // to the interface after the fade panel would show through the black and fail here.
    EXPECT_EQ(&ui->fadePanel->node(), node("UI").child(node("UI").childCount() - 1)) << "drawn on top";

    ASSERT_EQ(ui->ActionBars.size(), 2u);
    // Stops the test before the lines below look through the bars and the flash.
    ASSERT_TRUE(ui->ActionBars[0] && ui->ActionBars[1] && ui->ActionFlash);
    EXPECT_TRUE(isWithin(&ui->ActionFlash->node(), ui->ActionBars[0]->node()))
        << "the flash leaves with the bars, whatever state three toggles leave it in";
    // Drawn in tree order: the flash goes down first, so both bars stay black over it (drawn
    // after the top bar, it washed that one grey and left the bottom one black).
    SceneNode& top = ui->ActionBars[0]->node();
    ASSERT_EQ(top.childCount(), 2u);
    EXPECT_EQ(top.child(0), &ui->ActionFlash->node());
    EXPECT_EQ(top.child(1)->name(), "Bar");
}

TEST_F(GameplayInterfaceFile, DrivingControlsSitInTheDisplayWithTheFlipButtonHidden)
{
    SceneNode& controls = *ui->ControlsUI;
    EXPECT_TRUE(isWithin(&controls, *ui->InGame));
    EXPECT_TRUE(isWithin(ui->BF_button.get(), controls));
    EXPECT_FALSE(ui->BF_button->activeSelf());

    // Axis names are gathered in child order, so the comparison below fixes the number of sticks
    // and their order as well as their names. A third stick or a swapped pair fails it.
    std::vector<std::string> axes;
    for (std::size_t i = 0; i < controls.childCount(); ++i) {
        if (const auto* stick = controls.child(i)->getComponent<OnScreenJoystick>()) {
            axes.push_back(stick->axis);
            EXPECT_TRUE(stick->knob) << controls.child(i)->path();
        }
    }
    EXPECT_EQ(axes, (std::vector<std::string>{"Horizontal", "Vertical"}));

    // Jet skis with the stunt feature show the button; pressing it asks for a front flip.
    const auto& calls = ui->BF_button->getComponent<ButtonWidget>()->onClick().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target.get(), &node("GameManager"));
    EXPECT_EQ(calls[0].operation, "XFlipStunt");
    EXPECT_EQ(calls[0].argument, Value{std::int32_t{1}});
}

TEST_F(GameplayInterfaceFile, ButtonsCallWhatTheirCaptionsSay)
{
    struct Binding {
        const char* button;
        const char* target;
        const char* operation;
        Value argument;
    };
    // An empty argument stands for a call that passes none. Pause and Resume share one operation
    // and differ only in the flag, so the argument is compared too. The Menu button on the failure
    // card calls a different operation from the other two Menu buttons.
    const Binding bindings[] = {
        {"UI/InGame/PauseButton", "UI", "GamePause", true},
        {"UI/PausePanel/Resume", "UI", "GamePause", false},
        {"UI/PausePanel/Restart", "UI", "RestartLevel", {}},
        {"UI/PausePanel/Menu", "UI", "GoToMM", {}},
        {"UI/LevelComplete/Next", "UI", "Nextlevel", {}},
        {"UI/LevelComplete/Restart", "UI", "RestartLevel", {}},
        {"UI/LevelComplete/Menu", "UI", "GoToMM", {}},
        {"UI/LevelComplete/Rate", "GameManager", "RateUs", {}},
        {"UI/LevelFailed/Retry", "UI", "RestartLevel", {}},
        {"UI/LevelFailed/Menu", "UI", "starting_MainManu", {}},
        {"BackButton/PanelBg/Yes", "BackButton", "Btn_Yes", {}},
        {"BackButton/PanelBg/No", "BackButton", "Btn_No", {}},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.button);
        const auto* button = node(b.button).getComponent<ButtonWidget>();
        ASSERT_NE(button, nullptr);
        const auto& calls = button->onClick().calls();
        // Exactly one call is allowed: a leftover second binding would run along with the right
        // one on the same press. The check also guards the index used below.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target.get(), &node(b.target));
        EXPECT_EQ(calls[0].operation, b.operation);
        EXPECT_EQ(calls[0].argument, b.argument);
        EXPECT_NE(canvasOf(node(b.button)), nullptr) << "laid out on a canvas";
    }
}

TEST_F(GameplayInterfaceFile, BackKeyObjectCarriesItsQuestionInItsOwnHierarchy)
{
    SceneNode& root = node("BackButton");
    // Only a root can be moved to the persistent scene with its whole hierarchy, and the panel has
    // to sit below it to travel along.
    EXPECT_EQ(root.parent(), nullptr) << "a root, so it can be kept across loads";
    const auto* key = root.getComponent<BackButton>();
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->PanelBg);
    EXPECT_TRUE(isWithin(key->PanelBg.get(), root));
    EXPECT_NE(key->PanelBg->getComponent<TweenPanel>(), nullptr);
    const auto* own = root.getComponent<Canvas>();
    const auto* game = node("UI").getComponent<Canvas>();
    ASSERT_TRUE(own && game);
    EXPECT_GT(own->sortOrder(), game->sortOrder()) << "the question draws over the game's interface";
}

TEST_F(GameplayInterfaceFile, CameraRigsAreWired)
{
    const auto* side = node("Cameras/CamPivot/SideCam").getComponent<LookAtTarget>();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->CamPivot.get(), &node("Cameras/CamPivot"));
    EXPECT_EQ(side->mTransCam.get(), &node("Cameras/CamPivot/SideCam"));
    EXPECT_EQ(node("GameManager").getComponent<GameController>()->SideCam.get(), side);

    const auto* mini = node("Cameras/MiniMap").getComponent<miniCameraScript>();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->gc.get(), node("GameManager").getComponent<GameController>());
    const auto* view = node("Cameras/MiniMap").getComponent<Camera>();
    ASSERT_NE(view, nullptr);
    // The camera with the greater depth draws later, so the minimap lands on top of the player's
    // view.
    EXPECT_GT(view->depth(), node("Cameras/PlayerCamera").getComponent<Camera>()->depth()) << "over the main view";
    EXPECT_LT(view->viewport().width, 0.5f);
}

TEST_F(GameplayInterfaceFile, ActionZonesAreTriggersWithEverythingTheirSequenceTouches)
{
    // Each level with a jump has its zone by its first ramp.
    SceneNode& levels = node("Levels");
    // Levels without a zone are passed over, so the list may be shorter than the number of levels.
    // The minimum of eight keeps the loop below from passing on an empty or nearly empty list.
    std::vector<SceneNode*> zones;
    for (std::size_t i = 0; i < levels.childCount(); ++i) {
        if (SceneNode* zone = levels.child(i)->findPath("ActionZone")) zones.push_back(zone);
    }
    ASSERT_GE(zones.size(), 8u);
    for (SceneNode* each : zones) {
        SceneNode& zone = *each;
        SCOPED_TRACE(zone.path());
        const auto* volume = zone.getComponent<Collider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger());
        const auto* cam = zone.getComponent<ActionCam>();
        ASSERT_NE(cam, nullptr);
        EXPECT_FALSE(cam->isActive);
        // One check covers the three handles together, so a failure names the zone through the
        // trace but not which handle is unset.
        EXPECT_TRUE(cam->Cam && cam->PlayMusic && cam->ActionFlash);
        EXPECT_EQ(cam->uicontroller.get(), ui);
        EXPECT_EQ(cam->gm.get(), node("GameManager").getComponent<GameController>());
    }
}

/// The real scene, running, with a stored choice.
class GameplayInterfaceLive : public ::testing::Test {
protected:
    // Both handles are static and outlast the engine of one test. Clearing them before the scene
    // loads keeps an object from an earlier test out of the way of this scene's own.
    void SetUp() override
    {
        AdsManager::Instance.reset();
        BackButton::instance.reset();
        registerGameModules(engine.registry());
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
    }

    // The choice goes into the store before the load, because the scene takes its jet ski and
    // level from there while it sets up. Levels count from one. A test may call this several
    // times, and each call replaces the scene, so nodes and components have to be looked up again
    // afterwards.
    void load(int jetSki, int level)
    {
        engine.store().setInt("SelectedBoat", jetSki);
        engine.store().setInt(fmt::format("JetSki{}", jetSki), 0);
        engine.store().setInt("LevelNo", level);
        engine.setSceneBuilder(1, "gameplay", sceneFileBuilder(engine, WF_DATA_ROOT, "scenes/gameplay.json"));
        ASSERT_TRUE(engine.loadSceneNow(1));
        engine.frame(1.0f / 60.0f);
    }

    UIController& ui() { return *engine.findPath("UI")->getComponent<UIController>(); }
    GameController& gc() { return *engine.findPath("GameManager")->getComponent<GameController>(); }

    Engine engine{EngineOptions{true, 5}};
    std::vector<std::string> log;
};

TEST_F(GameplayInterfaceLive, FlipButtonFlipsAJetSkiThatShowsItWhileInTheAir)
{
    load(2, 1);
    SceneNode& button = *ui().BF_button;
    ASSERT_TRUE(button.activeInHierarchy()) << "jet ski 2 has the stunt feature";
    JetSkiController* rider = gc().currentRider();
    ASSERT_NE(rider, nullptr);

    // The button accepts the press even on the water. It is the rider that declines to start a
    // stunt, so the check is on inStunt and not on the press.
    ASSERT_TRUE(button.getComponent<ButtonWidget>()->press());
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(rider->inStunt) << "on the water it starts nothing";

    // Lifted to a height of 6, clear of the water. The frame that follows lets the controller
    // notice that it is in the air, and a press before that would be judged as if still afloat.
    gc().currentBoat->setPosition({0.0f, 6.0f, 0.0f});
    engine.frame(1.0f / 60.0f);
    ASSERT_TRUE(rider->inAir);
    ASSERT_TRUE(button.getComponent<ButtonWidget>()->press());
    // Read with no frame in between: the press reaches the controller and starts the flip within
    // the same call.
    EXPECT_TRUE(rider->inStunt);
}

// A level that recommends jet ski 2, ridden on jet ski 1, opens the panel at set-up. Either
// its own close control or the level's start closes it, so it never covers the brief's end,
// the minimap or a failure panel; a close of a panel that never opened opens nothing.
TEST_F(GameplayInterfaceLive, RecommendationClosesByItsControlOrWhenTheLevelStarts)
{
    // This first load only makes the level list available for the search. The cases below load the
    // level that it finds.
    load(1, 1);
    int level = 0;
    for (std::size_t i = 0; i < gc().Levels.size() && level == 0; ++i) {
        // Empty slots are skipped and the first match ends the loop. Level numbers are one more
        // than the index, so a match at index 3 gives level 4, and zero is free to mean not found.
        if (gc().Levels[i] && gc().Levels[i]->RecommendedJetSki == 2) level = static_cast<int>(i) + 1;
    }
    ASSERT_GT(level, 0) << "no level recommends jet ski 2";
    struct Case {
        int jetSki;
        const char* press;
        bool openBefore;
    };
    // The first two cases close an open panel in its two ways. The third rides the recommended jet
    // ski, so the panel never opens, and starting the level must not toggle it open.
    const Case cases[] = {
        {1, "UI/BriefPanel/Start", true},
        {1, "UI/Recommended/Close", true},
        {2, "UI/BriefPanel/Start", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << level << ", jet ski " << c.jetSki << ", " << c.press);
        load(c.jetSki, level);
        // Two seconds at 60 frames a second, enough for the opening fade to pass and the brief to
        // come up, so its Start button can take a press.
        for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60.0f);
        // Looked up inside the loop because load() has just replaced the scene that held the
        // previous panel.
        const TweenPanel& panel = *engine.findPath("UI/Recommended")->getComponent<TweenPanel>();
        EXPECT_EQ(panel.isOpen(), c.openBefore);
        ASSERT_TRUE(engine.findPath(c.press)->getComponent<ButtonWidget>()->press());
        // A second for the closing tween to finish. isOpen() alone would not show where the panel
        // ended up, so its rectangle is measured after the slide.
        for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
        EXPECT_FALSE(panel.isOpen());
        const UIPlacement shown = placementOf(panel.node());
        ASSERT_NE(shown.canvas, nullptr);
        EXPECT_LE(shown.rect.max().x, 0.0f) << "a closed panel has slid off the screen";
    }
}

// The minimap is a camera of its own: it goes with the heads-up display, so the pause card
// stands alone.
TEST_F(GameplayInterfaceLive, MinimapGoesWithTheHeadsUpDisplay)
{
    load(1, 1);
    const Camera& minimap = *engine.findPath("Cameras/MiniMap")->getComponent<Camera>();
    EXPECT_TRUE(minimap.enabled());
    ui().GamePause(true);
    // The minimap follows the state of the display in its own update, so the camera is read after
    // a frame and not straight after the call.
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(minimap.enabled());
    ui().GamePause(false);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(minimap.enabled());
}

// A square on every shape, as big and where it always was on 16:9, clear of the display's
// buttons, sticks and readouts, and of what the player watches: the jet ski and the gate ahead
// (a fixed share of the window made it a tall strip upright; then, square in the upper
// corner, it covered the next gate's arch there).
TEST_F(GameplayInterfaceLive, TheMinimapIsASquareClearOfTheDisplayTheRiderAndTheGateAheadOnEveryShape)
{
    for (const Vec2 window : {Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1080, 1440}, Vec2{1080, 2400}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        // Loaded afresh for each window because every pass rides the level for six seconds and
        // takes gates on the way.
        load(1, 1);
        const Camera& minimap = *engine.findPath("Cameras/MiniMap")->getComponent<Camera>();
        const Camera& view = *engine.findPath("Cameras/PlayerCamera")->getComponent<Camera>();
        Canvas& canvas = *engine.findPath("UI")->getComponent<Canvas>();
        // Set before the two seconds of frames, so that the layout, the minimap's place and the
        // following camera have all settled for this window when they are measured.
        canvas.setWindowSize(window);
        for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60.0f);
        ASSERT_TRUE(engine.findPath("UI/BriefPanel/Start")->getComponent<ButtonWidget>()->press());

        const Rect px = minimap.pixelRect(window); // lower-left origin
        EXPECT_NEAR(px.width, px.height, 1.0f);
        // The exact place is fixed on 16:9 only: a side of 324 pixels, which is 0.3 of the height,
        // with the right edge at 1881.6 and the top at 864 from below. Other shapes need only meet
        // the general rules.
        if (window.x == 1920) {
            EXPECT_NEAR(px.width, 324.0f, 1.0f);
            EXPECT_NEAR(px.x + px.width, 0.98f * 1920.0f, 1.0f);
            EXPECT_NEAR(px.y + px.height, 0.8f * 1080.0f, 1.0f);
        }
        EXPECT_GE(px.width, 0.25f * std::min(window.x, window.y)) << "big enough to read";
        test::Box map;
        // Boxes count y from the top, so the camera's rectangle is turned over. On 1920 x 1080 it
        // spans 540 to 864 from below, which becomes 216 to 540 from above, with x from 1557.6 to
        // 1881.6.
        map.add({px.x, window.y - px.y - px.height});
        map.add({px.x + px.width, window.y - px.y});
        EXPECT_TRUE(map.inside(test::Box{0, 0, window.x, window.y})) << map;

        std::vector<SceneNode*> shown{&ui().timerText->node(), &ui().CheckPoints->node(), &ui().stuntCountText->node(),
                                      engine.findPath("UI/InGame/Hint")};
        // A std::function, so that the lambda can call itself by name. Buttons and sticks are
        // found by component, so one added under the display later is checked without a change
        // here.
        const std::function<void(SceneNode&)> controls = [&](SceneNode& n) {
            if ((n.getComponent<ButtonWidget>() || n.getComponent<OnScreenJoystick>()) && n.activeInHierarchy()) {
                shown.push_back(&n);
            }
            for (std::size_t i = 0; i < n.childCount(); ++i) controls(*n.child(i));
        };
        controls(*engine.findPath("UI/InGame"));
        for (SceneNode* n : shown) {
            const UIPlacement p = placementOf(*n);
            // A readout that this level does not show covers nothing, so it cannot clash with the
            // map.
            if (!p.canvas || p.hidden) continue;
            EXPECT_FALSE(test::windowBox(p).overlaps(map)) << n->path() << " lies under the minimap";
        }

        // Six seconds straight on at full throttle take the first gate; the gates ahead are
        // checked while they are still 25 m off or more, where the whole arch is in view.
        engine.input().setAxis(Input::Axis::Vertical, 1.0f);
        int gatesSeen = 0;
        // Six seconds of riding, sampled every 15 frames: four looks a second, 24 in all.
        // Projecting the models in every frame would add work and little else.
        for (int frame = 0; frame < 360; ++frame) {
            engine.frame(1.0f / 60.0f);
            if (frame % 15 != 0) continue;
            test::Box rider;
            test::addModels(rider, view, window, *gc().currentBoat.get());
            // An empty box overlaps nothing, so without this check a jet ski out of view would
            // pass the next line.
            ASSERT_FALSE(rider.empty());
            EXPECT_FALSE(rider.overlaps(map)) << "the jet ski " << rider << " at frame " << frame;
            const SceneNode& level = gc().activeLevel()->node();
            for (std::size_t i = 0; i < level.childCount(); ++i) {
                const SceneNode& gate = *level.child(i);
                if (!gate.getComponent<Checkpoint>() || !gate.activeInHierarchy()) continue;
                const Vec3 ahead = view.node().rotation() * Vec3(0.0f, 0.0f, 1.0f);
                // The dot product measures distance along the camera's view, not straight-line
                // distance. A gate 30 m ahead is checked, one 20 m ahead is skipped, and one
                // behind the camera gives a negative value and is skipped as well.
                if (glm::dot(gate.position() - view.node().position(), ahead) < 25.0f) continue;
                test::Box arch;
                test::addModels(arch, view, window, gate);
                ++gatesSeen;
                EXPECT_FALSE(arch.overlaps(map)) << gate.name() << " " << arch << " at frame " << frame;
            }
        }
        // Shows that the gate check ran at least once. With no gate in range, the loop would
        // otherwise pass without testing anything.
        EXPECT_GT(gatesSeen, 0);
    }
}

/// The element's box in the window where its layout puts it, open, whatever its panel's tween.
test::Box laidOut(const SceneNode& node)
{
    UIPlacement p = placementOf(node);
    // A closed panel's current rectangle lies off the screen, so the layout's rectangle takes its
    // place before the box is worked out. That lets cards be measured without opening each one in
    // turn.
    p.rect = p.layoutRect;
    return test::windowBox(p);
}

// Sideways screens, a tablet and tall phones held upright, and a phone's page size in a
// browser both ways. On each: the display's pieces lie in the window and apart, each card and
// everything on it in the window with its buttons apart, and the recommended card clear of the
// brief, the minimap, the sticks and the counters. Upright, every text is drawn as large as on
// the same screen held sideways (the sideways layout shrunk into the width drew it at 0.56 of
// that on 1080 x 2400).
TEST_F(GameplayInterfaceLive, TheDisplayAndTheCardsFitApartAndReadAsLargeUprightAsSideways)
{
    load(1, 1);
    // Found by the same search as in the recommendation test. The level is then loaded again with
    // jet ski 1, since riding the recommended one would leave the card closed.
    int recommending = 0;
    for (std::size_t i = 0; i < gc().Levels.size() && recommending == 0; ++i) {
        if (gc().Levels[i] && gc().Levels[i]->RecommendedJetSki == 2) recommending = static_cast<int>(i) + 1;
    }
    ASSERT_GT(recommending, 0);
    load(1, recommending);
    for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60.0f);
    ASSERT_TRUE(engine.findPath("UI/Recommended")->getComponent<TweenPanel>()->isOpen());
    // Shown on some levels and jet skis only: laid out as if shown.
    for (const char* path : {"UI/InGame/Timer", "UI/InGame/Stunts", "UI/InGame/Controls/FlipButton"}) {
        engine.findPath(path)->setActive(true);
    }
    const char* const display[] = {"UI/InGame/Timer", "UI/InGame/CheckPoints", "UI/InGame/Stunts",
                                   "UI/InGame/Speed", "UI/InGame/Health", "UI/InGame/Hint",
                                   "UI/InGame/PauseButton", "UI/InGame/Controls/JoystickLR",
                                   "UI/InGame/Controls/JoystickFB", "UI/InGame/Controls/FlipButton"};
    const char* const cards[] = {"UI/BriefPanel", "UI/Recommended", "UI/PausePanel", "UI/LevelComplete",
                                 "UI/LevelFailed", "BackButton/PanelBg"};
    Canvas& canvas = *engine.findPath("UI")->getComponent<Canvas>();
    // The exit question has a canvas of its own, so every window size below goes to both. Setting
    // only one would measure the question's card against the wrong window.
    Canvas& question = *engine.findPath("BackButton")->getComponent<Canvas>(); // the back key's
    const Camera& minimap = *engine.findPath("Cameras/MiniMap")->getComponent<Camera>();

    for (const Vec2 window : {Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{1280, 720}, Vec2{844, 390}, Vec2{1080, 1440},
                              Vec2{1080, 2400}, Vec2{390, 844}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        const bool upright = window.y > window.x;
        // Sideways windows leave the loop at once. For an upright one each canvas is first given
        // the swapped size, 2400 x 1080 for 1080 x 2400, to read the scale to compare with, and is
        // then put back. The small tolerance allows for rounding in the scale.
        for (Canvas* each : {&canvas, &question}) {
            if (!upright) break;
            each->setWindowSize({window.y, window.x});
            const float sideways = each->scaleFactor();
            each->setWindowSize(window);
            EXPECT_GE(each->scaleFactor(), sideways - 1e-4f)
                << each->node().name() << ": texts shrink when the screen is turned upright";
        }
        canvas.setWindowSize(window);
        question.setWindowSize(window);
        engine.frame(1.0f / 60.0f); // the minimap takes its place for the window
        const test::Box screen{0, 0, window.x, window.y};

        // One box is added for each path, so pieces[i] belongs to display[i] and the messages can
        // name the other piece. Each new box is held against the earlier ones, which covers every
        // pair once.
        std::vector<test::Box> pieces;
        for (const char* path : display) {
            const test::Box box = laidOut(*engine.findPath(path));
            EXPECT_TRUE(box.inside(screen)) << path << " " << box;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                EXPECT_FALSE(box.overlaps(pieces[i])) << path << " " << box << " overlaps " << display[i];
            }
            pieces.push_back(box);
        }

        for (const char* path : cards) {
            SceneNode& card = *engine.findPath(path);
            const test::Box box = laidOut(card);
            EXPECT_TRUE(box.inside(screen)) << path << " " << box;
            // Started empty for each card, since the cards need not keep clear of one another's
            // buttons. The recursion shares the list, so buttons at different depths of one card
            // are still compared.
            std::vector<std::pair<const SceneNode*, test::Box>> buttons;
            const std::function<void(const SceneNode&)> each = [&](const SceneNode& n) {
                for (std::size_t i = 0; i < n.childCount(); ++i) {
                    const SceneNode& child = *n.child(i);
                    const test::Box inner = laidOut(child);
                    // Labels and pictures have to fit the window too, but only buttons are kept
                    // apart, since a caption normally lies on its button.
                    EXPECT_TRUE(inner.inside(screen)) << child.path() << " " << inner;
                    if (child.getComponent<ButtonWidget>()) {
                        for (const auto& [other, at] : buttons) {
                            EXPECT_FALSE(inner.overlaps(at)) << child.path() << " overlaps " << other->path();
                        }
                        buttons.emplace_back(&child, inner);
                    }
                    each(child);
                }
            };
            each(card);
        }

        const test::Box recommended = laidOut(*engine.findPath("UI/Recommended"));
        EXPECT_FALSE(recommended.overlaps(laidOut(*engine.findPath("UI/BriefPanel")))) << "over the brief";
        // The card can be open while the display is showing, so it is held against every piece,
        // including the three switched on above.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_FALSE(recommended.overlaps(pieces[i])) << "over " << display[i];
        }
        const Rect px = minimap.pixelRect(window);
        test::Box map;
        // Turned over from the camera's lower-left origin to the boxes' top-left one before the
        // two are compared.
        map.add({px.x, window.y - px.y - px.height});
        map.add({px.x + px.width, window.y - px.y});
        EXPECT_FALSE(recommended.overlaps(map)) << recommended << " over the minimap " << map;
    }
}

TEST(HudReadouts, SpeedReadsInWholeKilometresPerHour)
{
    // The factor is 3.6, so 10 reads 36, and 4.2 gives 15.12 and reads 15. Negative speeds and NaN
    // read as zero, and huge ones stop at 9999, which bounds the width of the text. No case here
    // tells rounding from cutting off the fraction.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0 km/h"}, {10.0f, "36 km/h"}, {4.2f, "15 km/h"}, {-3.0f, "0 km/h"},
        {std::numeric_limits<float>::quiet_NaN(), "0 km/h"}, {1e9f, "9999 km/h"},
    };
    for (const auto& [speed, text] : cases) EXPECT_EQ(HudReadouts::speedLabel(speed), text) << speed;
}

TEST_F(GameplayInterfaceLive, TheSpeedReadsOutAndTheCountdownTurnsRedInItsLastTenSeconds)
{
    load(1, 1);
    for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60.0f);
    ASSERT_TRUE(engine.findPath("UI/BriefPanel/Start")->getComponent<ButtonWidget>()->press());
    LevelManager& level = *gc().activeLevel();
    // Shortened so that the last ten seconds come within a short run. After 60 frames one second
    // has gone and the text is still white. After 90 more, 2.5 s have gone and at most ten seconds
    // are left.
    level.TimeToDrop = 12;
    const TextLabel& timer = *ui().timerText;
    const TextLabel& speed = *engine.findPath("UI/InGame/Speed")->getComponent<TextLabel>();
    engine.input().setAxis(Input::Axis::Vertical, 1.0f);
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_EQ(timer.color(), (Color{1, 1, 1, 1})) << "11 s left";
    EXPECT_NE(speed.text(), "0 km/h") << "riding at full throttle";
    // Compared with the label made from the rider's present velocity, so the readout must keep up
    // with the ride and not show a value from an earlier frame.
    EXPECT_EQ(speed.text(), HudReadouts::speedLabel(gc().currentRider()->currentVelocity));
    for (int i = 0; i < 90; ++i) engine.frame(1.0f / 60.0f);
    ASSERT_LE(level.secondsLeft(), 10);
    // Bounds instead of an exact colour leave the shade free to change as long as it stays clearly
    // red.
    EXPECT_GT(timer.color().r, 0.9f);
    EXPECT_LT(timer.color().g, 0.5f) << "red from ten seconds left";
}

// The pause card brings the top banner (placement Pause) and the heads-up display moves down
// clear of it; resuming takes both back.
TEST_F(GameplayInterfaceLive, ThePausePanelShowsTheBannerAndTheDisplayKeepsClearOfIt)
{
    load(1, 1);
    for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60.0f);
    AdNetworks& ads = *AdNetworks::find(engine);
    // Searches the list again on each call and gives the first view of the banner kind, or null,
    // so every check sees the present state and not a pointer kept from before the pause.
    auto banner = [&]() -> const AdMobBannerView* {
        for (const auto& view : ads.admob().banners()) {
            if (view->kind() == AdKind::Banner) return view.get();
        }
        return nullptr;
    };
    ASSERT_NE(banner(), nullptr) << "the gameplay scene's manager set AdMob up";
    const SceneNode& pause = *engine.findPath("UI/InGame/PauseButton");
    // Measured before the pause as the reference for both later checks: moved down by the banner's
    // height, then back to this very place.
    const float topBefore = placementOf(pause).rect.max().y;

    ui().GamePause(true);
    for (int i = 0; i < 90; ++i) engine.frame(1.0f / 60.0f);
    ASSERT_TRUE(banner()->visible());
    EXPECT_EQ(banner()->shownFor(), 3);
    const Canvas& canvas = *placementOf(pause).canvas;
    // Turns the banner's 50 dp into canvas units: dp to pixels, then pixels to units through the
    // scale. With 3 pixels to a dp and a scale of 1.5, that is 50 x 3 / 1.5 = 100 units.
    const float bannerUnits = 50.0f * Canvas::pixelsPerDp(canvas.windowSize()) / canvas.scaleFactor();
    EXPECT_NEAR(placementOf(pause).rect.max().y, topBefore - bannerUnits, 0.01f);

    ui().GamePause(false);
    // Two frames are enough, so the banner has to go and the display has to return promptly,
    // without a slow slide back.
    for (int i = 0; i < 2; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(banner()->visible());
    EXPECT_NEAR(placementOf(pause).rect.max().y, topBefore, 0.01f);
}

TEST_F(GameplayInterfaceLive, JetSkiWithoutTheStuntFeatureKeepsTheButtonHidden)
{
    load(1, 1);
    // The counterpart to the flip test, which finds the button active on jet ski 2 in the same
    // level.
    EXPECT_FALSE(ui().BF_button->activeSelf());
}

TEST_F(GameplayInterfaceLive, SceneStartsBlackAndOpensTheBrief)
{
    load(1, 1);
    // Only the single frame inside load() has run so far, so the fade has not lifted and the brief
    // must still wait. The 100 frames below, about 1.7 s, cover both.
    EXPECT_TRUE(ui().fadePanel->isOpen());
    EXPECT_FALSE(ui().BriefPanel->getComponent<TweenPanel>()->isOpen());
    for (int i = 0; i < 100; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(ui().fadePanel->isOpen());
    EXPECT_TRUE(ui().BriefPanel->getComponent<TweenPanel>()->isOpen());
    EXPECT_EQ(BackButton::instance.get(), engine.findPath("BackButton")->getComponent<BackButton>())
        << "started directly, the scene's own back key is the one";
    // The file puts the key in the gameplay scene, so by now it has moved itself over. The lookup
    // above still finds it, because the engine's search by path reaches the persistent scene as
    // well.
    EXPECT_EQ(&BackButton::instance->node().scene(), &engine.persistentScene());
}

} // namespace
} // namespace wf

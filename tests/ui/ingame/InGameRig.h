#pragma once

// Two small scenes built in code, laid out as the real ones are where the in-game interface
// looks: scene 0 (front end) holds the advertising manager, a "Mainmenu" node and a back-key
// object; scene 1 (gameplay) holds "GameManager", the "UI" with its panels and a copy of the
// back-key object. The manager's Pause, Complete, Fail and AppExit rotations are all `None`,
// so each request just moves the rotation on: requests() counts them.

#include "ads/AdTypes.h"
#include "ads/AdsManager.h"
#include "app/GameComposition.h"
#include "frontend/MainMenuController.h"
#include "game/level/GameController.h"
#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/BackButton.h"
#include "ui/ingame/UIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace wf::test {

class InGameRig {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kRequestSlots = 50;

    InGameRig()
    {
        // Class-level state outlives an engine: each test starts a fresh run of the game.
        AdsManager::Instance.reset();
        BackButton::instance.reset();
        MainMenuController::JSselection = false;
        MainMenuController::isLS = false;
        MainMenuController::enjoyingPannelNumber = 0;

        registerGameModules(engine.registry());
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
        engine.analytics().addObserver([this](const AnalyticsEvent& e) {
            std::string text(e.name);
            if (!e.parameterName.empty()) text += " | " + std::string(e.parameterName) + " = " + std::string(e.parameterValue);
            events.push_back(text);
        });
        engine.setSceneBuilder(0, "frontend", [this](Scene& s) {
            buildFrontEnd(s);
            return true;
        });
        engine.setSceneBuilder(1, "gameplay", [this](Scene& s) {
            buildGameplay(s);
            return true;
        });
    }

    /// Loads a scene now and runs its first frame.
    void load(int index)
    {
        ASSERT_TRUE(engine.loadSceneNow(index));
        frames(1);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }
    void runFor(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }
    /// Escape goes down for the coming frame, which then runs.
    void pressBack()
    {
        engine.input().pressKey(Key::Escape);
        frames(1);
        engine.input().beginFrame();
    }

    [[nodiscard]] SceneNode& node(std::string_view path)
    {
        SceneNode* n = engine.findPath(path);
        if (!n) {
            ADD_FAILURE() << "no node " << path;
            std::abort();
        }
        return *n;
    }
    [[nodiscard]] TweenPanel& panel(std::string_view path) { return *node(path).getComponent<TweenPanel>(); }
    [[nodiscard]] UIController& ui() { return *node("UI").getComponent<UIController>(); }
    [[nodiscard]] GameController& gc() { return *node("GameManager").getComponent<GameController>(); }
    [[nodiscard]] BackButton& back() { return *BackButton::instance; }
    [[nodiscard]] float timeScale() const { return engine.time().timeScale(); }
    [[nodiscard]] int sceneIndex() { return engine.activeScene().buildIndex(); }

    /// Interstitial requests at a placement since the run started.
    [[nodiscard]] int requests(AdScene placement) const
    {
        const AdsManager* ads = AdsManager::Instance.get();
        if (!ads) return 0;
        return ads->adPlaceholdersList[static_cast<std::size_t>(placement)].interstitialAdCallIndex;
    }
    [[nodiscard]] int logged(std::string_view line) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
    /// Live BackButton components in both scenes.
    [[nodiscard]] int backButtons()
    {
        int count = 0;
        for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
            for (std::size_t i = 0; i < scene->rootCount(); ++i) {
                std::vector<BackButton*> found;
                scene->root(i)->getComponents(found);
                count += static_cast<int>(found.size());
            }
        }
        return count;
    }

    Engine engine{EngineOptions{true, 11}};
    std::vector<std::string> log;
    std::vector<std::string> events;

private:
    static SceneNode& panelNode(Scene& s, const char* name, SceneNode* parent)
    {
        SceneNode& n = s.createNode(name, parent);
        n.addComponent<TweenPanel>();
        return n;
    }

    void addBackKey(Scene& s)
    {
        SceneNode& root = s.createNode("BackKey");
        root.addComponent<Canvas>();
        auto& key = root.addComponent<BackButton>();
        SceneNode& exitPanel = panelNode(s, "ExitPanel", &root);
        key.PanelBg = exitPanel;
    }

    void buildFrontEnd(Scene& s)
    {
        SceneNode& adsNode = s.createNode("AdsManager");
        auto& ads = adsNode.addComponent<AdsManager>();
        ads.adPlaceholdersList.resize(kAdSceneCount);
        for (AdScene p : {AdScene::Pause, AdScene::Complete, AdScene::Fail, AdScene::AppExit}) {
            ads.adPlaceholdersList[static_cast<std::size_t>(p)].interstitialAds.assign(kRequestSlots,
                                                                                      InterstitialAdNetwork::None);
        }
        s.createNode("Mainmenu");
        addBackKey(s);
    }

    void buildGameplay(Scene& s)
    {
        SceneNode& manager = s.createNode("GameManager");
        auto& controller = manager.addComponent<GameController>();

        SceneNode& uiRoot = s.createNode("UI");
        uiRoot.addComponent<Canvas>();
        auto& ui = uiRoot.addComponent<UIController>();
        controller.uic = ui;
        ui.gm = controller;
        SceneNode& fade = s.createNode("Fade", &uiRoot);
        auto& fadeTween = fade.addComponent<TweenPanel>();
        fadeTween.setKind(TweenKind::Fade);
        ui.fadePanel = fadeTween;
        SceneNode& inGame = s.createNode("InGame", &uiRoot);
        ui.InGame = inGame;
        ui.ControlsUI = s.createNode("Controls", &inGame);
        ui.PausePanel = panelNode(s, "Pause", &uiRoot);
        ui.BriefPanel = panelNode(s, "Brief", &uiRoot);
        ui.LevelComplete = panelNode(s, "LevelComplete", &uiRoot);
        SceneNode& failed = panelNode(s, "LevelFailed", &uiRoot);
        ui.LevelFailed = failed;
        ui.levelFailedText = s.createNode("Reason", &failed).addComponent<TextLabel>();
        addBackKey(s);
    }
};

} // namespace wf::test

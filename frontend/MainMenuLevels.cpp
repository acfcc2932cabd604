// Level selection of MainMenuController: which level buttons are open, picking a level, and
// the level a watched rewarded video opens.

#include "frontend/MainMenuController.h"

#include "ads/AdTypes.h"
#include "ads/AdsManager.h"
#include "analytics/EventCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/TextLabel.h"
#include "save/ProgressKeys.h"

namespace wf {

void MainMenuController::CheckLevels()
{
    const auto count = static_cast<std::int32_t>(allLevels.size());
    for (std::int32_t i = 0; i < LevelsUnlocked && i < count; ++i) {
        if (ButtonWidget* b = allLevels[static_cast<std::size_t>(i)].get()) b->setInteractable(true);
    }
    // Opening a level changes what the one before it pays.
    showLevelRewards();
}

void MainMenuController::showLevelRewards()
{
    for (std::size_t i = 0; i < allLevels.size(); ++i) {
        ButtonWidget* tile = allLevels[i].get();
        SceneNode* reward = tile ? tile->node().findChild("Reward") : nullptr;
        SceneNode* amount = reward ? reward->findChild("Amount") : nullptr;
        auto* label = amount ? amount->getComponent<TextLabel>() : nullptr;
        if (!label) continue;
        const auto pays = facts_ ? facts_->completionPays(static_cast<std::int32_t>(i) + 1, LevelsUnlocked) : std::nullopt;
        reward->setActive(pays.has_value());
        if (pays) label->setText(std::to_string(*pays));
    }
}

void MainMenuController::LevelSelect(int levelno)
{
    Engine& e = engine();
    const auto count = static_cast<int>(allLevels.size());
    // Only open buttons call this, but a hand-made call must not store a level that is not there.
    if (levelno < 1 || levelno > count) {
        e.log().writef("LevelSelect refused: level {} is outside 1..{}", levelno, count);
        return;
    }
    KeyValueStore& store = e.store();
    LevelNo = levelno;
    save::write(store, save::kLevelNo, levelno);
    save::write(store, save::kCurrentLevel, levelno);
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(static_cast<int>(AdScene::Loading2));
    e.log().write("loddin 2");
    analytics::levelSelected(e.analytics(), levelno);
    // Takes effect after this frame, so the report below still belongs to the pick.
    e.loadScene(kGameplayScene);
    analytics::levelProgression(e.analytics(), store, analytics::Progression::Started);
}

void MainMenuController::UnlockLevel_OnRewardedVideo()
{
    Engine& e = engine();
    e.log().write("me asdasdassdd");
    const auto count = static_cast<std::int32_t>(allLevels.size());
    if (LevelsUnlocked >= count) return;
    KeyValueStore& store = e.store();
    save::write(store, save::kLevelsUnlocked, save::readClamped(store, save::kLevelsUnlocked, count, e.log()) + 1);
    LevelsUnlocked = save::readClamped(store, save::kLevelsUnlocked, count, e.log());
    CheckLevels();
    analytics::rewardedVideoSuccess(e.analytics(), LevelsUnlocked);
}

void MainMenuController::LoadDirectLevel(int val)
{
    engine().loadScene(val);
}

bool MainMenuController::levelSelectionShown() const
{
    // After LSToMM the level-selection panel stays up beneath the main menu: it only counts as
    // shown while neither the menu nor the showroom covers it.
    auto up = [](const Handle<SceneNode>& n) { return n.get() && n->activeInHierarchy(); };
    return up(LSPanel) && !up(MMPanel) && !up(BSPanel);
}

} // namespace wf

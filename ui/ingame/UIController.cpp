#include "ui/ingame/UIController.h"

#include "analytics/EventCatalogue.h"
#include "game/level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"

namespace wf {

namespace {

constexpr float kPanelDelaySeconds = 2.0f;
constexpr float kCompletionReportDelaySeconds = 0.5f;
constexpr float kFailureReportDelaySeconds = 1.0f;

void togglePanel(const Handle<SceneNode>& panel)
{
    if (SceneNode* node = panel.get()) {
        if (auto* tween = node->getComponent<TweenPanel>()) tween->toggle();
    }
}

void hide(const Handle<SceneNode>& node)
{
    if (SceneNode* n = node.get()) n->setActive(false);
}

} // namespace

void UIController::describe(TypeBuilder<UIController>& t)
{
    t.field("gm", &UIController::gm)
        .field("LevelComplete", &UIController::LevelComplete)
        .field("LevelFailed", &UIController::LevelFailed)
        .field("levelFailedText", &UIController::levelFailedText)
        .field("InGame", &UIController::InGame)
        .field("levelBriefText", &UIController::levelBriefText)
        .field("levelRewardText", &UIController::levelRewardText)
        .field("timerText", &UIController::timerText)
        .field("CheckPoints", &UIController::CheckPoints)
        .field("hintText", &UIController::hintText)
        .field("stuntCountText", &UIController::stuntCountText)
        .operation("LevelCompletePanel", &UIController::LevelCompletePanel)
        .operation("LevelFailedPanel", &UIController::LevelFailedPanel);
}

TimedSequence UIController::LevelCompletePanel()
{
    hide(InGame);
    co_await wait::seconds(kPanelDelaySeconds);
    togglePanel(LevelComplete);
    co_await wait::seconds(kCompletionReportDelaySeconds);
    analytics::levelProgression(engine().analytics(), engine().store(), analytics::Progression::Completed);
}

TimedSequence UIController::LevelFailedPanel(std::string s)
{
    hide(InGame);
    if (levelFailedText) levelFailedText->setText(s);
    co_await wait::seconds(kPanelDelaySeconds);
    togglePanel(LevelFailed);
    co_await wait::seconds(kFailureReportDelaySeconds);
    analytics::levelProgression(engine().analytics(), engine().store(), analytics::Progression::Failed);
}

} // namespace wf

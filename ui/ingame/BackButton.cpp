/*
 * Runs the exit question from key press to answer. onFrame() watches for Escape and hands over to
 * EscapePressed(), which starts the ad sequence, freezes time, hides the controls and opens the
 * panel. Btn_No() undoes these steps through ClosePanel(), while Btn_Yes() quits. PanelShowed_ and
 * gm_ carry the state from opening to closing.
 */
#include "ui/ingame/BackButton.h"

#include "ads/AdTypes.h"
#include "ads/AdsManager.h"
#include "game/level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/UIController.h"

namespace wf {

Handle<BackButton> BackButton::instance;

void BackButton::describe(TypeBuilder<BackButton>& t)
{
    t.field("PanelBg", &BackButton::PanelBg)
        .operation("EscapePressed", &BackButton::EscapePressed)
        .operation("Btn_Yes", &BackButton::Btn_Yes)
        .operation("Btn_No", &BackButton::Btn_No)
        .describedAs([](const BackButton& b) { return b.panelShowed(); });
}

void BackButton::onStart()
{
    // The return keeps a duplicate from overwriting `instance` or being kept across loads; a
    // second run on the live object passes through.
    if (BackButton* live = instance.get(); live && live != this) {
        engine().destroyImmediate(node());
        return;
    }
    instance = this;
    engine().keepAcrossLoads(node());
}

void BackButton::onFrame()
{
    // The open-question check sits here and not in EscapePressed(), so other callers reach the
    // panel's toggle without it.
    if (!PanelShowed_ && engine().input().keyDown(Key::Escape)) EscapePressed();
}

void BackButton::EscapePressed()
{
    Engine& e = engine();
    startSequence(ExitButtonAd());
    PanelShowed_ = true;
    e.time().setTimeScale(0.0f);
    if (SceneNode* manager = e.find(kGameManagerName)) gm_ = manager->getComponent<GameController>();
    if (gm_) {
        setControls(false);
        e.time().setTimeScale(0.0f);
    }
    if (SceneNode* panel = PanelBg.get()) {
        panel->setActive(true);
        if (auto* tween = panel->getComponent<TweenPanel>()) tween->toggle();
    } else {
        e.log().write("BackButton: no exit panel to open");
    }
}

void BackButton::Btn_Yes() { engine().quit(); }

void BackButton::Btn_No() { startSequence(ClosePanel()); }

TimedSequence BackButton::ExitButtonAd()
{
    // Even a zero wait suspends the sequence, so the request comes after the panel has been
    // opened.
    co_await wait::seconds(0.0f);
    engine().log().write(kExitAdsLog);
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(static_cast<int>(AdScene::AppExit));
}

TimedSequence BackButton::ClosePanel()
{
    PanelShowed_ = false;
    if (SceneNode* panel = PanelBg.get()) {
        if (auto* tween = panel->getComponent<TweenPanel>()) tween->toggle();
    }
    // The time scale is still 0 here, so a wait in scaled time would not end.
    co_await wait::realSeconds(kCloseSeconds);
    Engine& e = engine();
    e.time().setTimeScale(1.0f);
    if (gm_) {
        setControls(true);
        e.time().setTimeScale(1.0f);
    }
}

void BackButton::setControls(bool visible) const
{
    const GameController* controller = gm_.get();
    const UIController* ui = controller ? controller->uic.get() : nullptr;
    // Each link from controller to controls may be absent; the call then changes nothing.
    if (ui && ui->ControlsUI) ui->ControlsUI->setActive(visible);
}

} // namespace wf

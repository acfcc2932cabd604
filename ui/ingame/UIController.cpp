/*
 * Drives the gameplay scene's panels as timed sequences. Methods such as GamePause() and
 * RestartLevel() act at once and, where a delay is needed, start a sequence by name that waits,
 * toggles a panel or loads a scene. Panels and the fade are toggled rather than set, so each call
 * depends on the state the last one left. The two exits that choose a front-end entry write
 * MenuHandOver before their sequence starts.
 */
#include "ui/ingame/UIController.h"

#include "ads/AdTypes.h"
#include "ads/AdsManager.h"
#include "analytics/EventCatalogue.h"
#include "game/level/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/MenuHandOver.h"

namespace wf {

namespace {

// Flips the panel and does not look at its present state, so callers must keep their open and
// close calls paired.
void togglePanel(const Handle<SceneNode>& panel)
{
    if (SceneNode* node = panel.get()) {
        if (auto* tween = node->getComponent<TweenPanel>()) tween->toggle();
    }
}

void setActive(const Handle<SceneNode>& node, bool active)
{
    if (SceneNode* n = node.get()) n->setActive(active);
}

void requestInterstitial(AdScene placement)
{
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(static_cast<int>(placement));
}

} // namespace

// The strings given to startSequence() in this class equal operation names listed here; a renamed
// sequence has to change in both places.
void UIController::describe(TypeBuilder<UIController>& t)
{
    t.field("gm", &UIController::gm)
        .field("fadePanel", &UIController::fadePanel)
        .field("LevelComplete", &UIController::LevelComplete)
        .field("LevelFailed", &UIController::LevelFailed)
        .field("levelFailedText", &UIController::levelFailedText)
        .field("LevelFailedReason", &UIController::LevelFailedReason)
        .field("InGame", &UIController::InGame)
        .field("PausePanel", &UIController::PausePanel)
        .field("BriefPanel", &UIController::BriefPanel)
        .field("levelBriefText", &UIController::levelBriefText)
        .field("levelRewardText", &UIController::levelRewardText)
        .field("ControlsUI", &UIController::ControlsUI)
        .field("timerText", &UIController::timerText)
        .field("CheckPoints", &UIController::CheckPoints)
        .field("hintText", &UIController::hintText)
        .field("stuntCountText", &UIController::stuntCountText)
        .field("healthFiller", &UIController::healthFiller)
        .field("BF_button", &UIController::BF_button)
        .field("ActionFlash", &UIController::ActionFlash)
        .field("ActionBars", &UIController::ActionBars)
        .operation("GamePause", &UIController::GamePause)
        .operation("RestartLevel", &UIController::RestartLevel)
        .operation("GoToMM", &UIController::GoToMM)
        .operation("Nextlevel", &UIController::Nextlevel)
        .operation("starting_MainManu", &UIController::starting_MainManu)
        .operation("IntroPanel", &UIController::IntroPanel)
        .operation("LevelCompletePanel", &UIController::LevelCompletePanel)
        .operation("LevelFailedPanel", &UIController::LevelFailedPanel)
        .operation("RestartFade", &UIController::RestartFade)
        .operation("GoToMMAnim", &UIController::GoToMMAnim)
        .operation("GoToNextlevel", &UIController::GoToNextlevel)
        .operation("start_MMAnim", &UIController::start_MMAnim);
}

void UIController::onStart() { startSequence("IntroPanel"); }

// ---------------------------------------------------------------- pause

void UIController::GamePause(bool val)
{
    setActive(InGame, !val);
    // The same toggle serves pause and resume, so calls with true and false must alternate: two
    // pauses in a row would flip the panel twice.
    togglePanel(PausePanel);
    Engine& e = engine();
    // Resuming ends here, so the interstitial and the report belong to pausing alone.
    if (!val) {
        e.time().setTimeScale(1.0f);
        return;
    }
    e.time().setTimeScale(0.0f);
    requestInterstitial(AdScene::Pause);
    if (const GameController* controller = gm.get()) {
        analytics::gamePaused(e.analytics(), controller->LevelNo);
    } else {
        e.log().write("UIController: no gameplay controller, so the pause is not reported");
    }
}

// ---------------------------------------------------------------- panels

TimedSequence UIController::IntroPanel()
{
    co_await wait::seconds(kIntroFadeDelay);
    // The fade starts open, so this first toggle lifts it; the toggle in a later exit sequence
    // closes it again.
    toggleFade();
    co_await wait::seconds(kIntroBriefDelay);
    togglePanel(BriefPanel);
}

TimedSequence UIController::LevelCompletePanel()
{
    // Hidden before the first wait, so the display is already gone during the 2 s before the panel
    // opens.
    setActive(InGame, false);
    co_await wait::seconds(kEndPanelDelay);
    togglePanel(LevelComplete);
    co_await wait::seconds(kCompleteAdDelay);
    // Two requests on purpose: each moves the placement's rotation on by one.
    requestInterstitial(AdScene::Complete);
    requestInterstitial(AdScene::Complete);
    // Reached 2 + 0.5 = 2.5 s of scaled time after the start. Leaving the scene sooner ends the
    // sequence, and then neither the requests nor this report is made.
    analytics::levelProgression(engine().analytics(), engine().store(), analytics::Progression::Completed);
}

TimedSequence UIController::LevelFailedPanel(std::string_view s)
{
    setActive(InGame, false);
    // The sequence holds only a view of the reason, not its characters, so the text is set before
    // the first wait and not after it.
    if (TextLabel* reason = levelFailedText.get()) reason->setText(s);
    co_await wait::seconds(kEndPanelDelay);
    togglePanel(LevelFailed);
    co_await wait::seconds(kFailAdDelay);
    requestInterstitial(AdScene::Fail);
    // Comes 2 + 1 = 3 s of scaled time after the failure, under the same condition as the
    // completion report: the scene must last that long.
    analytics::levelProgression(engine().analytics(), engine().store(), analytics::Progression::Failed);
}

// ---------------------------------------------------------------- ways out

void UIController::RestartLevel()
{
    // The reload waits a real second inside the sequence, so the report below is made while this
    // scene is still loaded.
    startSequence("RestartFade");
    analytics::levelProgression(engine().analytics(), engine().store(), analytics::Progression::Restart);
}

void UIController::GoToMM()
{
    MenuHandOver::enjoyingPannelNumber += 1;
    MenuHandOver::isLS = true;
    // The front end does not clear this flag, so an earlier next-level exit would still be
    // standing and has to be undone here.
    MenuHandOver::JSselection = false;
    startSequence("GoToMMAnim");
}

void UIController::Nextlevel()
{
    MenuHandOver::enjoyingPannelNumber += 1;
    // Clears a main-menu entry that may still be set, so that just one of the two flags is true
    // when scene 0 reads them.
    MenuHandOver::isLS = false;
    MenuHandOver::JSselection = true;
    startSequence("GoToNextlevel");
    analytics::levelProgression(engine().analytics(), engine().store(), analytics::Progression::Next);
}

void UIController::starting_MainManu() { startSequence("start_MMAnim"); }

TimedSequence UIController::RestartFade()
{
    toggleFade();
    co_await wait::realSeconds(kRestartDelay);
    engine().loadScene(engine().activeScene().buildIndex());
}

TimedSequence UIController::GoToMMAnim()
{
    toggleFade();
    // Repeats the reset from GoToMM(), so the sequence also drops the showroom entry when started
    // directly by name. It leaves isLS as it is.
    MenuHandOver::JSselection = false;
    co_await wait::realSeconds(kExitDelay);
    engine().loadScene(kFrontEndScene);
}

TimedSequence UIController::GoToNextlevel()
{
    toggleFade();
    // Pausing leaves the time scale at 0, where a scaled wait would hold the exit back; real time
    // lets the load happen either way.
    co_await wait::realSeconds(kExitDelay);
    engine().loadScene(kFrontEndScene);
}

TimedSequence UIController::start_MMAnim()
{
    co_await wait::realSeconds(kExitDelay);
    engine().loadScene(kFrontEndScene);
}

// Flips the fade from whichever state it is in; without a fade panel the calling sequence keeps
// its waits and still loads its scene.
void UIController::toggleFade() const
{
    if (TweenPanel* fade = fadePanel.get()) fade->toggle();
}

} // namespace wf

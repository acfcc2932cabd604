// The transition sequences of MainMenuController. Each fades out, waits kFadeSeconds of
// scaled time, swaps the panels and fades back in; they share no state but the panels, so two
// running at once interleave their steps.

#include "frontend/MainMenuController.h"

#include "frontend/hintLoading.h"
#include "platform/engine/Engine.h"

namespace wf {

TimedSequence MainMenuController::MMToBS_Transition()
{
    scheduleMenuItems();
    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    toggleFade();
    setNodeActive(LSPanel, false);
    setNodeActive(MMPanel, false);
    DisplaySelectedBoat();
    setNodeActive(BSPanel, true);
    showShowroomCamera();
}

TimedSequence MainMenuController::BS_to_levelSelection_Transition()
{
    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    toggleFade();
    setNodeActive(MMPanel, false);
    setNodeActive(BSPanel, false);
    setNodeActive(LSPanel, true);
}

TimedSequence MainMenuController::Back_LSToBS_Transition()
{
    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    toggleFade();
    DisplaySelectedBoat();
    setNodeActive(LSPanel, false);
    setNodeActive(MMPanel, false);
    setNodeActive(BSPanel, true);
    showShowroomCamera();
}

TimedSequence MainMenuController::BSToMM()
{
    scheduleMenuItems();
    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    setNodeActive(BSPanel, false);
    if (SceneNode* first = model(1)) first->setActive(false);
    BoatSelected = 1;
    for (std::size_t i = 0; i < allJetSki.size(); ++i) {
        setNodeActive(allJetSki[i], true);
        if (i < JetSki_BuyButton.size()) setNodeActive(JetSki_BuyButton[i], false);
    }
    setNodeActive(MMPanel, true);
    toggleFade();
}

TimedSequence MainMenuController::LSToMM()
{
    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    // LSPanel stays up beneath the menu; the next way into the showroom hides it.
    setNodeActive(MMPanel, true);
    scheduleMenuItems();
    toggleFade();
}

TimedSequence MainMenuController::StartRaceTransition()
{
    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    toggleFade();
    setNodeActive(loading, true);
    // A hint shows with the panel and the next ones rotate while it is up.
    if (SceneNode* panel = loading.get()) {
        if (auto* hints = panel->getComponentInChildren<hintLoading>()) hints->ShowFirstHint();
    }
    setNodeActive(BSPanel, false);
    co_await wait::seconds(kLoadingSeconds);

    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    // The gameplay scene plays the level and jet ski already stored.
    engine().loadScene(kGameplayScene);
}

TimedSequence MainMenuController::MMToBS()
{
    scheduleMenuItems();
    toggleFade();
    co_await wait::seconds(kFadeSeconds);

    toggleFade();
    setNodeActive(MMPanel, false);
    GoToBS();
    setNodeActive(loading, false);
}

} // namespace wf

/*
 * Chooses how the front end opens as soon as its node is created, using static flags of
 * MainMenuController. The splash route runs as a timed sequence, while the two direct routes
 * finish within onCreate. All of them work the same fade layer by toggling, so the number of
 * toggles on each route matters.
 */
#include "frontend/loading.h"

#include "frontend/MainMenuController.h"
#include "frontend/PlayUIAnim.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ImageWidget.h"

namespace wf {

void loading::describe(TypeBuilder<loading>& t)
{
    t.field("Mainmenu", &loading::Mainmenu)
        .field("fadePanel", &loading::fadePanel)
        .field("disclaimer", &loading::disclaimer)
        .operation("st", &loading::st)
        .operation("DirectLS", &loading::DirectLS)
        .operation("Directboatselection", &loading::Directboatselection);
}

void loading::onCreate()
{
    // Resets a time scale left by an earlier scene; at 0 the scaled waits in st would not end.
    engine().time().setTimeScale(1.0f);
    engine().time().setTargetFrameRate(kTargetFrameRate);

    // Tested first, so the showroom wins when both flags are set.
    if (MainMenuController::JSselection) {
        Directboatselection();
    } else if (MainMenuController::isLS) {
        DirectLS();
    } else {
        startSequence("st");
    }
    // Second toggle on the direct routes, which already made one. On the splash route the toggle
    // in st follows 4 seconds later.
    toggleFade();
}

TimedSequence loading::st()
{
    co_await wait::seconds(kSplashSeconds);
    toggleFade();
    co_await wait::seconds(kAfterFadeSeconds);

    if (MainMenuController* menu = Mainmenu.get()) {
        // The main-menu panel is up before the controller's set-up runs.
        if (SceneNode* panel = menu->MMPanel.get()) panel->setActive(true);
        menu->node().setActive(true);
    } else {
        engine().log().write("loading: there is no main menu to open");
    }
    // Comes last, once the menu is open, since this node runs the sequence and carries the splash.
    // It also happens when there is no menu.
    node().setActive(false);
}

void loading::DirectLS()
{
    toggleFade();
    hideSplash();
    // Sets no panel itself; the menu appears with whichever panels are already active.
    if (MainMenuController* menu = Mainmenu.get()) menu->node().setActive(true);
}

void loading::Directboatselection()
{
    toggleFade();
    hideSplash();
    MainMenuController* menu = Mainmenu.get();
    if (!menu) {
        engine().log().write("loading: there is no showroom to open");
        return;
    }
    // The menu root goes active before its panels are set, so the panel states below are applied
    // on top of it.
    menu->node().setActive(true);
    for (auto [panel, active] : {std::pair{menu->BSPanel, true}, {menu->LSPanel, false}, {menu->MMPanel, false}}) {
        if (SceneNode* n = panel.get()) n->setActive(active);
    }
    // Follows the panel changes and picks the model and follow target before the showroom camera
    // is shown.
    menu->DisplaySelectedBoat();
    menu->showShowroomCamera();
}

void loading::toggleFade()
{
    if (PlayUIAnim* fade = fadePanel.get()) fade->PlayAnim();
}

void loading::hideSplash()
{
    if (SceneNode* d = disclaimer.get()) d->setActive(false);
    if (auto* image = node().getComponent<ImageWidget>()) image->setEnabled(false);
    // The count is checked first because the node may have no children.
    if (node().childCount() > 0) node().child(0)->setActive(false);
}

} // namespace wf

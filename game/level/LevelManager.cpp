/*
 * Runs one level from its first labels to its verdict. StartRace launches a countdown that ticks
 * once a second; meanwhile checkpoints and stunts arrive as separate calls that raise counters and
 * rewrite labels. The last checkpoint or a countdown that passes zero ends the level, and either
 * one reports to gc and then stops the rider's engine. Time is kept twice: a tick count drives the
 * label and the time-out, while raceStartTime_ gives raceTime its hundredths.
 */
#include "game/level/LevelManager.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/CountdownText.h"
#include "game/level/GameController.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/UIController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace wf {

namespace {

std::string countText(std::int32_t done, std::int32_t total) { return fmt::format("{} / {}", done, total); }

} // namespace

// The countdown is registered under the constant StartPasengerTimer starts it by.
// ShowRecommendation is a plain string here and in PasengerTimeCo, so a rename must touch both.
void LevelManager::describe(TypeBuilder<LevelManager>& t)
{
    t.field("SpawnPosition", &LevelManager::SpawnPosition)
        .field("isStraight", &LevelManager::isStraight)
        .field("TotalCheckPoint", &LevelManager::TotalCheckPoint)
        .field("currentCheckPoint", &LevelManager::currentCheckPoint)
        .field("stuntTotal", &LevelManager::stuntTotal)
        .field("stuntCurrent", &LevelManager::stuntCurrent)
        .field("RecommendedJetSki", &LevelManager::RecommendedJetSki)
        .field("RecommendedPanel", &LevelManager::RecommendedPanel)
        .field("RecommendedImage", &LevelManager::RecommendedImage)
        .field("recommendedSprite", &LevelManager::recommendedSprite)
        .field("checkPointTask", &LevelManager::checkPointTask)
        .field("levelBrief", &LevelManager::levelBrief)
        .field("LevelRewardCoins", &LevelManager::LevelRewardCoins)
        .field("uic", &LevelManager::uic)
        .field("gc", &LevelManager::gc)
        .field("TimeToDrop", &LevelManager::TimeToDrop)
        .field("b", &LevelManager::b)
        .field("GameStartEvents", &LevelManager::GameStartEvents)
        .field("isStarted", &LevelManager::isStarted)
        .field("hasCutscene", &LevelManager::hasCutscene)
        .field("ThreeStarsTimeLeft", &LevelManager::ThreeStarsTimeLeft)
        .field("TwoStarsTimeLeft", &LevelManager::TwoStarsTimeLeft)
        .operation("StartRace", &LevelManager::StartRace)
        .operation("CheckPointTaken", &LevelManager::CheckPointTaken)
        .operation("UpdateCheckPointText", &LevelManager::UpdateCheckPointText)
        .operation("StuntDone", &LevelManager::StuntDone)
        .operation("StartPasengerTimer", &LevelManager::StartPasengerTimer)
        .operation(std::string(kCountdownName), &LevelManager::PasengerTimeCo)
        .operation("ShowRecommendation", &LevelManager::ShowRecommendation);
}

// ---------------------------------------------------------------- setup

void LevelManager::onStart()
{
    if (!uic) engine().log().writef("{}: no UIController; the level's labels stay empty", node().path());
    // The hint shows each gate's task in turn: room for the longest now, not as a gate is taken.
    if (TextLabel* hint = uic ? uic->hintText.get() : nullptr) {
        std::size_t longest = 0;
        for (const std::string& task : checkPointTask) longest = std::max(longest, task.size());
        hint->reserveText(longest);
    }
    UpdateCheckPointText();
    setLabel(uic ? uic->stuntCountText : Handle<TextLabel>{}, countText(stuntCurrent, stuntTotal));
    setLabel(uic ? uic->levelBriefText : Handle<TextLabel>{}, levelBrief);
    if (stuntTotal > 0 && uic && uic->stuntCountText) uic->stuntCountText->node().setActive(true);

    // With model 2 selected and 3 recommended the panel toggles; an equal or higher model leaves
    // it alone.
    if (gc && gc->selectedBoat < RecommendedJetSki) {
        toggleRecommendation();
        if (RecommendedImage) RecommendedImage->setSprite(recommendedSprite);
    }
}

// ---------------------------------------------------------------- play

void LevelManager::StartRace()
{
    // The start actions run while isStarted is still false and before this call starts the
    // countdown.
    GameStartEvents.invoke();
    isStarted = true;
    StartPasengerTimer();
}

void LevelManager::StartPasengerTimer()
{
    if (uic && uic->timerText) uic->timerText->node().setActive(true);
    // A second countdown keeps the first start time, so raceTime goes on measuring from the first
    // start.
    if (raceStartTime_ < 0.0) raceStartTime_ = engine().time().time();
    startSequence(kCountdownName);
}

std::int32_t LevelManager::raceTime() const
{
    if (raceStartTime_ < 0.0) return 0;
    return static_cast<std::int32_t>(std::lround((engine().time().time() - raceStartTime_) * 100.0));
}

std::int32_t LevelManager::starsFor(std::int32_t timeUsed) const
{
    // With TimeToDrop 60 and both limits below 0, three stars need 3000 hundredths left and two
    // need 1500, so a ride of 4000 leaves 2000 and earns two. The max keeps the three-star limit
    // from falling below the two-star one when the level's values are the wrong way round.
    const std::int32_t allowed = TimeToDrop * 100;
    const std::int32_t three = ThreeStarsTimeLeft >= 0 ? ThreeStarsTimeLeft * 100 : allowed / 2;
    const std::int32_t two = TwoStarsTimeLeft >= 0 ? TwoStarsTimeLeft * 100 : allowed / 4;
    return starsForTimeLeft(allowed - timeUsed, two, std::max(two, three));
}

// Tests the higher limit first, so threeStars must not be below twoStars. Meeting a limit exactly
// is enough.
std::int32_t LevelManager::starsForTimeLeft(std::int32_t timeLeft, std::int32_t twoStars, std::int32_t threeStars)
{
    if (timeLeft >= threeStars) return 3;
    if (timeLeft >= twoStars) return 2;
    return 1;
}

void LevelManager::CheckPointTaken()
{
    ++currentCheckPoint;
    if (gc && gc->CheckPointSound) gc->CheckPointSound->play();
    UpdateCheckPointText();
    // Equality lets the level be decided once: a call beyond the last checkpoint raises the count
    // past the total and returns here.
    if (currentCheckPoint != TotalCheckPoint) return;

    if (gc) {
        // StuntDone stops counting at stuntTotal, so equality means all are done; a level without
        // stunts passes as 0 == 0.
        if (stuntCurrent == stuntTotal) {
            gc->LevelComplete();
        } else if (stuntCurrent < stuntTotal) {
            gc->LevelFailed(kStuntsMissing);
        }
    }
    stopRiderEngine();
}

void LevelManager::UpdateCheckPointText()
{
    if (!uic) return;
    setLabel(uic->CheckPoints, countText(currentCheckPoint, TotalCheckPoint));
    setLabel(uic->hintText, taskAt(currentCheckPoint));
}

void LevelManager::StuntDone()
{
    if (stuntCurrent >= stuntTotal) return;
    ++stuntCurrent;
    if (uic) setLabel(uic->stuntCountText, countText(stuntCurrent, stuntTotal));
}

TimedSequence LevelManager::PasengerTimeCo()
{
    for (;;) {
        co_await wait::seconds(1.0f);
        // The count is a member, not a local, so secondsLeft can read it and parallel runs share
        // it. With TimeToDrop 60, tick 60 leaves 0 and goes on; tick 61 leaves -1 and fails the
        // level.
        ++_f_timerofpassenger_;
        const std::int32_t remaining = TimeToDrop - _f_timerofpassenger_;
        if (uic) setLabel(uic->timerText, formatCountdown(remaining));
        if (remaining >= 0) continue;

        // Failing stops every run of this sequence by name; this pass still finishes.
        if (gc) gc->LevelFailed(kOutOfTime);
        stopRiderEngine();
        // Model 1 is not suggested after a time-out. Any other recommended model is, whether above
        // or below the selected one, which is wider than the test in onStart.
        if (gc && RecommendedJetSki > 1 && RecommendedJetSki != gc->selectedBoat) startSequence("ShowRecommendation");
    }
}

TimedSequence LevelManager::ShowRecommendation()
{
    // Real time lets the wait run out even while scaled time stands still.
    co_await wait::realSeconds(1.0f);
    toggleRecommendation();
}

// ---------------------------------------------------------------- helpers

std::string_view LevelManager::taskAt(std::int32_t taken) const
{
    // The returned view points into checkPointTask, so it must be used before that vector changes.
    // A missing entry is logged and gives empty text.
    const auto index = static_cast<std::size_t>(taken);
    if (taken >= 0 && index < checkPointTask.size()) return checkPointTask[index];
    engine().log().writef("{}: checkPointTask has no hint for {} checkpoints taken ({} entries)", node().path(), taken,
                          checkPointTask.size());
    return {};
}

void LevelManager::setLabel(const Handle<TextLabel>& label, std::string_view text) const
{
    if (TextLabel* l = label.get()) l->setText(text);
}

void LevelManager::toggleRecommendation() const
{
    SceneNode* panel = RecommendedPanel.get();
    TweenPanel* tween = panel ? panel->getComponent<TweenPanel>() : nullptr;
    if (tween) {
        tween->toggle();
    } else {
        engine().log().writef("{}: no recommendation panel to show", node().path());
    }
}

void LevelManager::stopRiderEngine() const
{
    // Without gc or a current rider there is no engine to stop, and the call does nothing.
    if (JetSkiController* rider = gc ? gc->currentRider() : nullptr) rider->JetSkiStopEngine();
}

} // namespace wf

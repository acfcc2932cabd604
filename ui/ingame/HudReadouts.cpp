/*
 * Refreshes two labels each frame from the game controller: the speed text from the current rider,
 * and the countdown's colour from the active level. Without a controller or rider the speed reads
 * 0.
 */
#include "ui/ingame/HudReadouts.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/ui/TextLabel.h"

#include <fmt/format.h>

#include <cmath>

namespace wf {

void HudReadouts::describe(TypeBuilder<HudReadouts>& t)
{
    t.field("gm", &HudReadouts::gm)
        .field("speedText", &HudReadouts::speedText)
        .field("timerText", &HudReadouts::timerText)
        .field("warningSeconds", &HudReadouts::warningSeconds)
        .field("warningColor", &HudReadouts::warningColor)
        .field("normalColor", &HudReadouts::normalColor);
}

std::string HudReadouts::speedLabel(float metresPerSecond)
{
    // Negative and non-finite speeds count as 0. 10 m/s gives 10 * 3.6 = 36, shown as "36 km/h".
    const float kmh = std::isfinite(metresPerSecond) ? std::max(metresPerSecond, 0.0f) * 3.6f : 0.0f;
    // The cap comes before rounding, so lround() gets a value that fits a long.
    return fmt::format("{} km/h", static_cast<long>(std::lround(std::min(kmh, 9999.0f))));
}

void HudReadouts::onFrame()
{
    const GameController* game = gm.get();
    if (TextLabel* speed = speedText.get()) {
        const JetSkiController* rider = game ? game->currentRider() : nullptr;
        speed->setText(speedLabel(rider ? rider->currentVelocity : 0.0f));
    }
    if (TextLabel* timer = timerText.get()) {
        const LevelManager* level = game ? game->activeLevel() : nullptr;
        const bool running = level && level->isStarted;
        // Before the level starts, one more than the threshold stands in for the time left: with
        // 10 that is 11, which picks the normal colour.
        const std::int32_t left = running ? level->secondsLeft() : warningSeconds + 1;
        timer->setColor(left <= warningSeconds ? warningColor : normalColor);
    }
}

} // namespace wf

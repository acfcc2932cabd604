#include "game/jetski/JetSkiController.h"

#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"

namespace wf {

void JetSkiController::describe(TypeBuilder<JetSkiController>& t)
{
    t.field("rb", &JetSkiController::rb)
        .field("Accelerate", &JetSkiController::Accelerate)
        .field("inAir", &JetSkiController::inAir)
        .field("inStunt", &JetSkiController::inStunt)
        .field("engineSound", &JetSkiController::engineSound)
        .field("particleEngine", &JetSkiController::particleEngine)
        .field("moveVertical", &JetSkiController::moveVertical)
        .field("moveHorizontal", &JetSkiController::moveHorizontal)
        .field("gc", &JetSkiController::gc)
        .field("isAI", &JetSkiController::isAI)
        .field("AI_Steer", &JetSkiController::AI_Steer)
        .field("Waypoint", &JetSkiController::Waypoint)
        .operation("JetSkiStopEngine", &JetSkiController::JetSkiStopEngine)
        .operation("XFlipStunt", &JetSkiController::XFlipStunt)
        .operation("YFlipStunt", &JetSkiController::YFlipStunt)
        .operation("ZFlipStunt", &JetSkiController::ZFlipStunt)
        .operation("StuntSuccessful", &JetSkiController::StuntSuccessful);
}

void JetSkiController::JetSkiStopEngine()
{
    moveVertical = 0.0f;
    moveHorizontal = 0.0f;
    if (engineSound) engineSound->setVolume(0.0f);
    Accelerate = false;
    if (particleEngine) {
        particleEngine->setMinEmission(kIdleEmission);
        particleEngine->setMaxEmission(kIdleEmission);
    }
    if (rb) rb->setDrag(kIdleDrag);
}

void JetSkiController::XFlipStunt(int /*val*/) {}

void JetSkiController::YFlipStunt(int /*val*/) {}

void JetSkiController::ZFlipStunt(int /*val*/) {}

void JetSkiController::StuntSuccessful()
{
    LevelManager* level = gc ? gc->activeLevel() : nullptr;
    if (!level) {
        engine().log().writef("{}: a stunt was performed but there is no active level to credit", node().path());
        return;
    }
    level->StuntDone();
}

} // namespace wf

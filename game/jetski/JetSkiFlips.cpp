// The 360-degree flips: an animation of the hull model alone, so the body flies on untouched
// and the crash test at splash-down never sees the flip.

#include "game/jetski/JetSkiController.h"

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/registry/Value.h"
#include "platform/scene/SceneNode.h"

#include <cstdint>

namespace wf {

void JetSkiController::XFlipStunt(int val) { startSequence("RotateX", Value{static_cast<std::int32_t>(val)}); }

void JetSkiController::YFlipStunt(int val) { startSequence("RotateY", Value{static_cast<std::int32_t>(val)}); }

void JetSkiController::ZFlipStunt(int val) { startSequence("RotateZ", Value{static_cast<std::int32_t>(val)}); }

TimedSequence JetSkiController::RotateX(int val) { return flip(kVecRight, val); }

TimedSequence JetSkiController::RotateY(int val) { return flip(kVecUp, val); }

TimedSequence JetSkiController::RotateZ(int val) { return flip(kVecForward, val); }

TimedSequence JetSkiController::flip(Vec3 axis, int val)
{
    if (!inAir) co_return;
    if (!MeshBody) {
        engine().log().writef("{}: no MeshBody to flip", node().path());
        co_return;
    }
    inStunt = true;
    // The turn is applied after the starting rotation: about the hull's own axis as it was.
    const Quat start = MeshBody->rotation();
    stuntAxis_ = start * axis;
    const float turns = static_cast<float>(val);
    float t = 0.0f;
    do {
        t += engine().time().deltaTime();
        if (SceneNode* mesh = MeshBody.get()) mesh->setRotation(start * angleAxis(t / kFlipSeconds * turns * 360.0f, axis));
        co_await wait::nextFrame();
    } while (t < kFlipSeconds);
    if (SceneNode* mesh = MeshBody.get()) mesh->setRotation(start);
    inStunt = false;
    StuntSuccessful();
}

} // namespace wf

// The chase camera's shot once a level ends: the jet ski and its rider whole in view, clear of
// the end card, on every shape of screen; and the turn that puts a point where the shot wants it.

#include "game/camera/LevelEndShot.h"
#include "game/jetski/RideRig.h"
#include "game/level/GameController.h"
#include "platform/camera/Camera.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "support/ScreenProjection.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace wf::test {
namespace {

// Checks the aim by projecting the point back by hand: the offset is taken into the camera's axes,
// divided by depth and by the half-extent of the view, then compared with the fraction of the
// picture that was asked for.
TEST(LevelEndShot, TheAimPutsThePointWhereAskedWithTheHorizonLevel)
{
    struct Case {
        const char* name;
        Vec3 from, at;
        // A fraction of the picture with y growing upward: {0.5, 0.5} is the centre, and 0.15 in y
        // lies near the bottom edge.
        Vec2 screenPoint;
        float fieldOfView, aspect;
    } cases[] = {
        {"centre", {0, 2, -5}, {0, 0.5f, 0}, {0.5f, 0.5f}, 58, 16.0f / 9.0f},
        {"left edge, wide", {-3, 1.5f, 10}, {0, 0.6f, 0}, {0.1f, 0.45f}, 58, 20.0f / 9.0f},
        {"low middle, upright", {-3, 4, 10}, {0, 0.6f, 0}, {0.5f, 0.15f}, 58, 9.0f / 19.5f},
        {"top right, looking up", {2, -1, 3}, {0, 3, 0}, {0.9f, 0.85f}, 70, 4.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat turn = LevelEndShot::aimRotation(c.from, c.at, c.screenPoint, c.fieldOfView, c.aspect);
        const Vec3 local = glm::inverse(turn) * (c.at - c.from);
        // The projection below divides by this depth, and a point behind the camera would come out
        // mirrored, so the case stops here if it is not positive.
        ASSERT_GT(local.z, 0.0f) << "the point is behind the camera";
        // The field of view is the full vertical angle in degrees. At 58 the half-height at depth
        // 1 is tan 29°, about 0.554, and the aspect ratio widens it to the half-width.
        const float tanHalf = std::tan(0.5f * c.fieldOfView * kDegToRad);
        EXPECT_NEAR(0.5f + 0.5f * local.x / (local.z * tanHalf * c.aspect), c.screenPoint.x, 1e-4f);
        EXPECT_NEAR(0.5f + 0.5f * local.y / (local.z * tanHalf), c.screenPoint.y, 1e-4f);
        // The screen point alone would allow the camera to roll; a right axis with no vertical
        // part rules that out.
        EXPECT_NEAR(rightOf(turn).y, 0.0f, 1e-5f) << "the horizon tilts";
    }
}

void walk(const SceneNode& node, const std::function<void(const SceneNode&)>& visit)
{
    visit(node);
    for (std::size_t i = 0; i < node.childCount(); ++i) walk(*node.child(i), visit);
}

TEST(LevelEndShot, TheJetSkiStandsWholeAndClearOfTheCompletionCardOnEveryShape)
{
    // Before, the camera came to rest just behind the hull, in the middle of the picture, and
    // the card stood over the jet ski on every shape.
    struct Shape {
        const char* name;
        Vec2 window;
    } shapes[] = {{"16:9", {1920, 1080}},        {"20:9 sideways", {2400, 1080}}, {"4:3 sideways", {1440, 1080}},
                  {"3:4 upright", {1080, 1440}}, {"9:19.5 upright", {1080, 2340}}, {"a phone's page upright", {390, 844}}};
    RideRig rig(1, 1, true);
    ASSERT_TRUE(rig.loaded());
    auto* game = rig.engine.find("GameManager")->getComponent<GameController>();
    game->GameStart();
    // Stops on the first completed frame, or after 1800 frames, which is the 30 s the message
    // names.
    for (int i = 0; i < 60 * 30 && !game->isCompleted(); ++i) rig.frame();
    ASSERT_TRUE(game->isCompleted()) << "level 1 not completed on autopilot within 30 s";
    rig.runFor(2.5f); // the card comes up

    const SceneNode& card = *rig.engine.findPath("UI/LevelComplete");
    ASSERT_TRUE(card.activeInHierarchy());
    auto* canvas = rig.engine.find("UI")->getComponent<Canvas>();
    const Camera& camera = *rig.engine.findPath("Cameras/PlayerCamera")->getComponent<Camera>();
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        canvas->setWindowSize(shape.window);
        // The card's layout and the camera get half a second to answer the new window size before
        // anything is measured.
        rig.runFor(0.5f);
        Box jetSki;
        addModels(jetSki, camera, shape.window, rig.root());
        ASSERT_FALSE(jetSki.empty());

        Box window;
        window.add({0.0f, 0.0f});
        window.add(shape.window);
        EXPECT_TRUE(jetSki.inside(window)) << "the jet ski at " << jetSki;
        const float shorter = std::min(shape.window.x, shape.window.y);
        // The longer side of the box has to pass the limit, so a long, low jet ski is accepted. At
        // 1920 by 1080 the limit is 162 pixels, at 390 by 844 it is 58.5.
        EXPECT_GT(std::max(jetSki.right - jetSki.left, jetSki.bottom - jetSki.top), 0.15f * shorter)
            << "the jet ski at " << jetSki << " is too small to make out";

        const Box cardBox = windowBox(placementOf(card));
        EXPECT_FALSE(jetSki.overlaps(cardBox)) << "the jet ski at " << jetSki << " behind the card at " << cardBox;
        int buttons = 0;
        walk(card, [&](const SceneNode& n) {
            // A hidden button covers nothing, so it is neither compared nor counted towards the
            // minimum below.
            if (!n.activeInHierarchy() || !n.getComponent<ButtonWidget>()) return;
            ++buttons;
            // Buttons are measured on their own because a child's rectangle need not lie inside
            // its parent's.
            const Box button = windowBox(placementOf(n));
            EXPECT_FALSE(jetSki.overlaps(button)) << "the jet ski at " << jetSki << " behind " << n.path() << " at " << button;
        });
        // With no buttons found, the overlap check inside the walk would not run at all and the
        // test would pass without having looked at one.
        EXPECT_GE(buttons, 4) << "the card's buttons were not found";
    }
}

} // namespace
} // namespace wf::test

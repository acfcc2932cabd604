/*
 * Runs particle sprays through simulated frames and checks two figures that must stay apart: the
 * running total of emitted particles and the list of those still alive. The total grows with each
 * burst and with the stream, while the list shrinks as particles age, is cut at a cap and is
 * emptied when the spray is disabled. Most tests give the spray one fixed rate so that the totals
 * can be worked out by hand; the test with two engines leaves the range open to bring in random
 * burst sizes. A last test covers the clamping of a sprite's tint.
 */
#include "platform/effects/ParticleSpray.h"
#include "platform/effects/TintedSprite.h"

#include "platform/ui/UITestKit.h"

namespace wf::test {
namespace {

class ParticleSprayTest : public PresentationTest {
protected:
    // Equal minimum and maximum leave nothing to chance: at 10 a burst is exactly 10 particles,
    // and at 30 two seconds of stream give 60. Each call adds another node, so one test can hold
    // several sprays; the node owns the component.
    ParticleSpray& spray(bool emitting, float rate)
    {
        ParticleSpray& s = node("Spray").addComponent<ParticleSpray>();
        s.setEmitting(emitting);
        s.setMinEmission(rate);
        s.setMaxEmission(rate);
        return s;
    }
};

TEST_F(ParticleSprayTest, BurstsAndTheStreamCountTheirParticles)
{
    ParticleSpray& sparks = spray(false, 10.0f);
    EXPECT_TRUE(sparks.emit(25));
    // An empty burst is refused and does not count: the two bursts below are emit(25) and
    // emitBurst(), and 25 + 10 = 35.
    EXPECT_FALSE(sparks.emit(0));
    sparks.emitBurst(); // min = max = 10
    EXPECT_EQ(sparks.emittedCount(), 35);
    EXPECT_EQ(sparks.burstCount(), 2);
    EXPECT_EQ(sparks.particles().size(), 35u);
    run(2.0f);
    EXPECT_EQ(sparks.emittedCount(), 35) << "no stream while not emitting";
    EXPECT_TRUE(sparks.particles().empty()) << "they lived their 1 s lifetime";

    ParticleSpray& wake = spray(true, 30.0f);
    run(2.0f);
    EXPECT_NEAR(static_cast<double>(wake.emittedCount()), 60.0, 1.0);
    wake.setMinEmission(-5.0f);
    wake.setMaxEmission(5.0f);
    // The minimum of -5 is raised to 0 before averaging: (0 + 5) / 2 = 2.5, where the raw values
    // would average to 0.
    EXPECT_FLOAT_EQ(wake.emissionRate(), 2.5f) << "a negative rate counts as 0";
}

TEST_F(ParticleSprayTest, StreamStandsStillWhilePausedAndStopsWhenDisabled)
{
    ParticleSpray& wake = spray(true, 60.0f);
    // Frames still run at time scale 0, but no scaled time passes, so the stream has nothing to
    // emit for.
    engine.time().setTimeScale(0.0f);
    run(1.0f);
    EXPECT_EQ(wake.emittedCount(), 0);

    engine.time().setTimeScale(1.0f);
    run(0.5f);
    EXPECT_GT(wake.emittedCount(), 0);
    wake.setEnabled(false); // in the air
    const auto before = wake.emittedCount();
    run(0.5f);
    EXPECT_EQ(wake.emittedCount(), before);
    EXPECT_FALSE(wake.emit(5));
    EXPECT_TRUE(wake.particles().empty());
}

TEST_F(ParticleSprayTest, LivingParticlesAreCappedAndMoveWithTheirVelocity)
{
    ParticleSpray& smoke = spray(false, 0.0f);
    smoke.emit(1000);
    // The total counts what was asked for, not what found room: the cap shortens only the list.
    EXPECT_EQ(smoke.emittedCount(), 1000);
    EXPECT_EQ(static_cast<int>(smoke.particles().size()), smoke.maxParticles());
    // Upward by 1 m/s with +-0.5 m/s of spread: after half a second every particle rose.
    run(0.5f);
    for (const auto& p : smoke.particles()) {
        EXPECT_GE(p.position.y, 0.25f - 1e-3f);
        EXPECT_LE(p.position.y, 0.75f + 1e-3f);
    }
}

TEST_F(ParticleSprayTest, AnIdleSprayComesBackForABurstAndForTheStream)
{
    ParticleSpray& sparks = spray(false, 30.0f);
    run(0.5f); // nothing to move and nothing to stream: it is left out of the frames
    // The burst has to bring the spray back into the frames by itself, as nothing else here wakes
    // it.
    ASSERT_TRUE(sparks.emit(10));
    run(0.5f);
    ASSERT_EQ(sparks.particles().size(), 10u);
    for (const auto& p : sparks.particles()) {
        // After half a second an age near 0.5 shows that the particles were moved from the start,
        // not merely stored.
        EXPECT_GT(p.age, 0.4f);
        EXPECT_GE(p.position.y, 0.25f - 1e-3f) << "risen at 1 +- 0.5 m/s";
    }
    run(1.0f);
    EXPECT_TRUE(sparks.particles().empty()) << "they lived their 1 s lifetime";
    run(0.5f);
    sparks.setEmitting(true);
    run(1.0f);
    EXPECT_NEAR(static_cast<double>(sparks.emittedCount()), 40.0, 1.0) << "the burst and a second of stream";
}

TEST(ParticleSprayWithoutParticlesTest, CountsWhatItEmitsAsASprayWithParticlesDoes)
{
    // Random burst sizes, a stream, a cap that drops particles: the counts of the headless
    // game must stay those of the window's, so the trace replays either way.
    struct Run {
        // Both engines use seed 3 and differ only in the particles option, so a draw made in just
        // one of them would shift its later burst sizes and split the totals.
        Engine engine;
        ParticleSpray* spray = nullptr;
        explicit Run(bool particles) : engine(EngineOptions{.headless = true, .seed = 3, .particles = particles})
        {
            registerPresentationComponents(engine.registry());
            spray = &engine.activeScene().createNode("Spray").addComponent<ParticleSpray>();
            spray->setMinEmission(40.0f);
            spray->setMaxEmission(400.0f);
        }
        void play()
        {
            for (int i = 0; i < 90; ++i) {
                // Bursts fall on frames 0, 15, 30, 45, 60 and 75, which makes six in 1.5 s.
                if (i % 15 == 0) spray->emitBurst();
                engine.frame(1.0f / 60.0f);
            }
        }
    };
    Run drawn(true);
    Run counted(false);
    drawn.play();
    counted.play();
    EXPECT_EQ(counted.spray->emittedCount(), drawn.spray->emittedCount());
    EXPECT_EQ(counted.spray->burstCount(), 6);
    EXPECT_GT(drawn.spray->emittedCount(), 6 * 40);
    EXPECT_EQ(static_cast<int>(drawn.spray->particles().size()), drawn.spray->maxParticles()) << "the cap dropped some";
    EXPECT_TRUE(counted.spray->particles().empty());
}

TEST_F(ParticleSprayTest, SpriteTintChannelsAreClamped)
{
    TintedSprite& drops = node("WaterDrops").addComponent<TintedSprite>();
    struct Case {
        Color set;
        Color expected;
    };
    const Case cases[] = {
        {{1, 1, 1, 0.4f}, {1, 1, 1, 0.4f}},
        {{1, 1, 1, 1.8f}, {1, 1, 1, 1}}, // speed above top speed: opaque
        {{-1, 2, 0.5f, -0.1f}, {0, 1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        // Each channel is clamped on its own: in the last case -1 becomes 0, 2 becomes 1, and 0.5
        // stays.
        drops.setColor(c.set.r, c.set.g, c.set.b, c.set.a);
        EXPECT_EQ(drops.color(), c.expected);
    }
}

} // namespace
} // namespace wf::test

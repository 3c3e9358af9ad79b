/*
 * Checks when a particle effect plays, emits and is alive, how many particles it holds, and how
 * they move and fade. Most tests take settings from Burst, build the effect with Make, call Play,
 * advance time with StepSeconds and read the state. Three states are kept apart: emitting ends
 * with a one-shot's cycle, playing goes on until its last particle dies unless it is stopped or
 * deactivated, and a stopped effect is still alive while particles remain. Time moves in steps, so
 * checks stay clear of exact deadlines or allow a tolerance.
 */
#include "engine/render/particle_effect.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

class ParticleTest : public WorldTest {
 protected:
  ParticleEffect& Make(ParticleSettings s, Transform* parent = nullptr) {
    auto& o = world.CreateObject("fx", parent);
    return *o.AddComponent<ParticleEffect>(std::move(s));
  }
  // Equal lower and upper lifetimes make every particle of the burst die at a known time, which
  // the step lengths in the tests rely on.
  static ParticleSettings Burst(int count, float lifetime, float duration = 1.0f) {
    ParticleSettings s;
    s.duration = duration;
    s.start_lifetime = {lifetime, lifetime};
    s.bursts = {{0.0f, count}};
    return s;
  }
};

TEST_F(ParticleTest, OneShotPlaysUntilItsLastParticleDiesThenStopsByItself) {
  // The cycle lasts 0.25 s and the particles 0.5 s, so the checks at 0.3, 0.45 and 0.55 s fall
  // after the cycle, just before the deaths and just after them.
  ParticleEffect& fx = Make(Burst(10, 0.5f, 0.25f));
  EXPECT_FALSE(fx.IsPlaying());
  fx.Play();
  EXPECT_TRUE(fx.IsPlaying());
  EXPECT_EQ(fx.ParticleCount(), 10);  // the time-0 burst is out inside Play
  StepSeconds(0.3);
  EXPECT_FALSE(fx.IsEmitting());  // cycle over
  EXPECT_TRUE(fx.IsPlaying());    // but particles still live
  StepSeconds(0.15);
  EXPECT_TRUE(fx.IsPlaying());
  StepSeconds(0.1);
  EXPECT_EQ(fx.ParticleCount(), 0);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_FALSE(fx.IsAlive());
}

// A spent effect costs its frames nothing, but whatever it is asked after a
// quiet spell runs as it would have: emitted particles age and die, and it
// plays a whole cycle again.
TEST_F(ParticleTest, ASpentEffectEmitsAndPlaysAgainAfterAQuietSpell) {
  ParticleEffect& fx = Make(Burst(4, 0.3f, 0.1f));
  fx.Play();
  StepSeconds(2.0);
  ASSERT_FALSE(fx.IsAlive());
  // Emit works without Play. The new particles live 0.3 s from now, so they are there after 0.2 s
  // and gone after 0.35 s.
  fx.Emit(2);
  EXPECT_EQ(fx.ParticleCount(), 2);
  StepSeconds(0.2);
  EXPECT_EQ(fx.ParticleCount(), 2);
  StepSeconds(0.15);
  EXPECT_EQ(fx.ParticleCount(), 0);
  StepSeconds(1.0);
  fx.Play();
  EXPECT_EQ(fx.ParticleCount(), 4);
  StepSeconds(0.2);
  EXPECT_TRUE(fx.IsPlaying());
  StepSeconds(0.15);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.ParticleCount(), 0);
}

TEST_F(ParticleTest, LongLifetimeOutlivesTheCycle) {
  ParticleEffect& fx = Make(Burst(3, 2.0f, 0.1f));
  fx.Play();
  StepSeconds(1.0);
  EXPECT_TRUE(fx.IsPlaying());
  StepSeconds(1.1);
  EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(ParticleTest, StopEndsPlayingAtOnceAndLetsParticlesFinish) {
  ParticleSettings s = Burst(5, 1.0f);
  s.looping = true;
  ParticleEffect& fx = Make(s);
  fx.Play();
  // No step has run since Play, so the burst is still complete; Stop ends the playing state but
  // leaves those five to age.
  fx.Stop();
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.ParticleCount(), 5);
  EXPECT_TRUE(fx.IsAlive());
  StepSeconds(1.1);
  EXPECT_EQ(fx.ParticleCount(), 0);
  EXPECT_FALSE(fx.IsAlive());

  fx.Play();
  fx.Stop(true, /*clear=*/true);
  EXPECT_EQ(fx.ParticleCount(), 0);
  fx.Play();
  fx.Clear();
  EXPECT_EQ(fx.ParticleCount(), 0);
  EXPECT_TRUE(fx.IsPlaying());  // Clear removes particles, not the playing state
}

TEST_F(ParticleTest, LoopingRepeatsBurstsAndRateEachCycle) {
  // The 10 s lifetime outlasts the run, so nothing dies and the count equals everything emitted.
  ParticleSettings s = Burst(4, 10.0f, 0.5f);
  s.looping = true;
  s.rate_over_time = 10.0f;
  s.max_particles = 1000;
  ParticleEffect& fx = Make(s);
  fx.Play();
  StepSeconds(2.1);  // bursts at 0, 0.5, 1.0, 1.5, 2.0 and 21 from the rate
  EXPECT_TRUE(fx.IsPlaying());
  // The total is 41; the margin of 1 allows for where a step falls against the emission rate.
  EXPECT_NEAR(fx.ParticleCount(), 5 * 4 + 21, 1);
}

TEST_F(ParticleTest, PlayingAgainWhilePlayingKeepsTheCycle) {
  ParticleEffect& fx = Make(Burst(2, 5.0f, 1.0f));
  fx.Play();
  StepSeconds(0.5);
  // A restart here would fire the burst again, giving 4 particles, and set the cycle time back to
  // 0.
  fx.Play();
  EXPECT_EQ(fx.ParticleCount(), 2);
  EXPECT_NEAR(fx.CycleTime(), 0.5f, 0.02f);
}

TEST_F(ParticleTest, CapacityLimitsParticles) {
  ParticleSettings s = Burst(50, 1.0f);
  s.max_particles = 8;
  ParticleEffect& fx = Make(s);
  fx.Play();
  EXPECT_EQ(fx.ParticleCount(), 8);
  // Raising the limit while playing takes effect for the next emissions.
  fx.Settings().max_particles = 20;
  // Eight places are taken, so only 12 of the 30 fit under the new limit.
  fx.Emit(30);
  EXPECT_EQ(fx.ParticleCount(), 20);
  s.max_particles = -3;
  ParticleEffect& bad = Make(s);
  bad.Play();
  EXPECT_EQ(bad.ParticleCount(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "max particles -3 treated as 0"));
  StepSeconds(1.1);
  EXPECT_FALSE(bad.IsPlaying());  // nothing to wait for once the cycle ends
}

TEST_F(ParticleTest, PlayAndStopReachActiveChildren) {
  ParticleEffect& root = Make(Burst(1, 1.0f));
  ParticleEffect& child = Make(Burst(2, 1.0f), &root.GetTransform());
  ParticleEffect& off = Make(Burst(2, 1.0f), &root.GetTransform());
  off.Object().SetActive(false);
  root.Play(/*with_children=*/false);
  EXPECT_FALSE(child.IsPlaying());
  // Play keeps the cycle of an effect that is already playing, so the root is stopped first to get
  // a fresh start.
  root.Stop();
  root.Play();
  EXPECT_TRUE(root.IsPlaying());
  EXPECT_TRUE(child.IsPlaying());
  EXPECT_FALSE(off.IsPlaying());
  root.Stop();
  EXPECT_FALSE(child.IsPlaying());
}

TEST_F(ParticleTest, DeactivationStopsAndClears) {
  ParticleEffect& fx = Make(Burst(5, 3.0f));
  fx.Play();
  // Takes effect without a step, and unlike a plain Stop it removes the particles too.
  fx.Object().SetActive(false);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.ParticleCount(), 0);
}

TEST_F(ParticleTest, ParticlesMoveUnderGravityAndFade) {
  ParticleSettings s = Burst(1, 2.0f);
  // Without a starting speed, gravity alone moves the particle.
  s.start_speed = {0.0f, 0.0f};
  s.gravity_modifier = 1.0f;
  s.start_color = {1, 0.5f, 0, 1};
  ParticleEffect& fx = Make(s);
  fx.GetTransform().SetPosition({0, 10, 0});
  fx.Play();
  StepSeconds(1.0);
  ASSERT_EQ(fx.ParticleCount(), 1);
  const Particle& p = fx.Particles()[0];
  // One second of free fall is 4.905, which puts it near 5.095; the tolerance leaves room for
  // stepwise integration.
  EXPECT_NEAR(p.position.y, 10.0f - 0.5f * 9.81f, 0.3f);
  const glm::vec4 c = fx.ColorOf(p);
  EXPECT_NEAR(c.a, 0.5f, 0.02f);  // halfway through its life
  // Green keeps its starting value, so the fade works through alpha and does not darken it.
  EXPECT_FLOAT_EQ(c.g, 0.5f);
}

TEST_F(ParticleTest, PlayOnEnableStartsWhenActivated) {
  ParticleSettings s = Burst(3, 1.0f);
  s.play_on_enable = true;
  auto& o = world.CreateObject("pooled");
  // Inactive before the component is added, so adding it must not start the effect; activation
  // then does, with the burst out at once.
  o.SetActive(false);
  auto* fx = o.AddComponent<ParticleEffect>(s);
  EXPECT_FALSE(fx->IsPlaying());
  o.SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_EQ(fx->ParticleCount(), 3);
}

}  // namespace
}  // namespace engine

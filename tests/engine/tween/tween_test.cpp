// Tweens against the frame loop: values, loops, time scale, callbacks,
// killing, handles and transform tweens.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "support/world_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;

// Runs tweens through the frame loop and checks what they write, when their callbacks fire and
// when their handles go inactive. Most tests create tweens, step a fixed number of frames and
// compare results with values worked out from the elapsed time and the ease. Table tests build a
// separate world for each case, so that frame counts and live tweens start from nothing. Timing
// rests on two rules checked here: a tween made before the tween phase advances in that same
// frame, and one made inside a tween callback waits for the next.
class Host final : public engine::Component {};

class TweenTest : public kesto_test::WorldTest {
 protected:
  // Sixteen frames a second: every frame time and sum of them is exact.
  void SetUp() override { frame_time = 1.0 / 16.0; }
  Tweens& tweens() { return Tweens::Of(world); }
  // Get and Set reach the same member, so a tween made with both starts from whatever value holds
  // when it reads its start.
  std::function<float()> Get() {
    return [this] { return value; };
  }
  std::function<void(float)> Set() {
    return [this](float v) { value = v; };
  }
  // Steps until `seconds` of frames have passed since the test began.
  void StepTo(double seconds) { Step(static_cast<int>(seconds * 16.0 + 0.5) - static_cast<int>(Frame())); }

  float value = 0.0f;
};

TEST_F(TweenTest, ValueTweenEasesAndEndsExactly) {
  value = 2.0f;
  int completions = 0;
  Tween t = tweens().To(Get(), Set(), 10.0f, 1.0f).SetEase(Ease::InQuad).OnComplete([&] { ++completions; });
  StepTo(0.5);
  EXPECT_FLOAT_EQ(value, 2.0f + 8.0f * 0.25f);
  EXPECT_TRUE(t.IsActive());
  StepTo(1.0);
  EXPECT_EQ(value, 10.0f);  // written exactly
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  // Further frames show that completion fires once and isn't repeated for a finished tween.
  Step(4);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadUntilChanged) {
  tweens().Value(0.0f, 1.0f, 1.0f, Set());
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75.
  StepTo(0.5);
  EXPECT_FLOAT_EQ(value, 0.75f);
  // Applies to tweens made from here on. The next one is 0.5 s old at 1.0 s and linear, so it
  // shows 0.5.
  tweens().SetDefaultEase(Ease::Linear);
  float other = 0.0f;
  tweens().Value(0.0f, 1.0f, 1.0f, [&](float v) { other = v; });
  StepTo(1.0);
  EXPECT_FLOAT_EQ(other, 0.5f);
}

struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  // Times have to rise, since step_to only moves forward.
  std::vector<std::pair<double, float>> samples;  // seconds since creation -> value
  double ends_at;                                 // negative: never
  float final_value;
};

// The delay runs once, before the first loop. At 1.75 s, 1.25 s have been played, a quarter into
// the second loop: restart gives 1 + 2.5 = 3.5, yoyo 11 - 2.5 = 8.5 and incremental 11 + 2.5 =
// 13.5. At 10.75 s the endless incremental case has ten loops behind it: 1 + 100 + 2.5 = 103.5.
TEST_F(TweenTest, DelayAndLoopsGiveTheValueAtChosenTimes) {
  // 1 -> 11 over 1 s, linear, after a 0.5 s delay; -5 means "not yet written".
  const std::vector<LoopCase> cases = {
      {"restart", LoopType::Restart, 3, {{0.25, -5}, {0.75, 3.5f}, {1.5, 1}, {1.75, 3.5f}, {2.75, 3.5f}}, 3.5, 11},
      {"yoyo odd", LoopType::Yoyo, 3, {{0.25, -5}, {0.75, 3.5f}, {1.5, 11}, {1.75, 8.5f}, {2.75, 3.5f}}, 3.5, 11},
      {"yoyo even", LoopType::Yoyo, 2, {{0.75, 3.5f}, {1.75, 8.5f}, {2.25, 3.5f}}, 2.5, 1},
      {"incremental", LoopType::Incremental, 3, {{0.75, 3.5f}, {1.75, 13.5f}, {2.75, 23.5f}}, 3.5, 31},
      {"endless yoyo", LoopType::Yoyo, -1, {{9.75, 8.5f}, {10.75, 3.5f}}, -1, 0},
      {"endless incremental", LoopType::Incremental, -1, {{10.75, 103.5f}}, -1, 0},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    float v = -5.0f;
    int completions = 0;
    int loop_calls = 0;
    Tween t = Tweens::Of(w)
                  .Value(1.0f, 11.0f, 1.0f, [&](float x) { v = x; })
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .SetLoops(c.loops, c.type)
                  .OnLoop([&] { ++loop_calls; })
                  .OnComplete([&] { ++completions; });
    long long frame = 0;
    auto step_to = [&](double s) {
      for (; frame < static_cast<long long>(s * 16.0 + 0.5); ++frame) w.Tick(1.0 / 16.0);
    };
    for (const auto& [time, expected] : c.samples) {
      step_to(time);
      EXPECT_NEAR(v, expected, 1e-4) << "at " << time;
    }
    // Endless cases have no final value to compare. By 10.75 s, less the 0.5 s delay, ten loops
    // have ended, which is the least number of loop calls expected.
    if (c.ends_at < 0) {
      EXPECT_TRUE(t.IsActive());
      EXPECT_EQ(completions, 0);
      EXPECT_GE(loop_calls, 10);
      continue;
    }
    // Checking one frame before the end pins the completion to its exact frame: for 3.5 s the
    // tween is active after frame 55 and gone after frame 56.
    step_to(c.ends_at - 1.0 / 16.0);
    EXPECT_TRUE(t.IsActive());
    step_to(c.ends_at);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(v, c.final_value);
    EXPECT_EQ(completions, 1);
    // The loop callback also fires for the last loop, so three loops give three calls.
    EXPECT_EQ(loop_calls, c.loops);
  }
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroAndUnscaledOnesRun) {
  float scaled = -1.0f, unscaled = -1.0f;
  int scaled_calls = 0, unscaled_calls = 0;
  tweens().Value(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  tweens().Value(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
  tweens().DelayedCall(0.25f, [&] { ++scaled_calls; });
  tweens().DelayedCall(
      0.25f, [&] { ++unscaled_calls; }, true);
  engine::Time::SetTimeScale(0.0f);
  // Eight frames are 0.5 s of unscaled time, enough for the unscaled call at 0.25 s and half of
  // the unscaled tween.
  Step(8);
  EXPECT_EQ(scaled, 0.0f);  // started (the start is shown) but not moving
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  EXPECT_EQ(scaled_calls, 0);
  EXPECT_EQ(unscaled_calls, 1);
  // At half speed the next eight frames add 0.25 s of scaled time. That is a quarter of the scaled
  // tween and just reaches the scaled call's delay.
  engine::Time::SetTimeScale(0.5f);
  Step(8);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_EQ(scaled_calls, 1);
  EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, ZeroLengthTweensCompleteOnTheNextUpdateAtAnyTimeScale) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine::World w;
    // Sets the scale on this case's own world, before any tween is made in it.
    w.GetTime().time_scale = scale;
    Tweens& tw = Tweens::Of(w);
    std::vector<std::string> done;
    float v = 0.0f;
    tw.To([&] { return v; }, [&](float x) { v = x; }, 5.0f, 0.0f).OnComplete([&] { done.push_back("to"); });
    tw.DelayedCall(0.0f, [&] { done.push_back("call"); });
    engine::Sequence s = tw.CreateSequence();
    s.AppendCallback([&] { done.push_back("seq item"); }).OnComplete([&] { done.push_back("seq"); });
    {
      // A capture with a narrow scope, so the warning found here comes from the negative delay
      // alone.
      engine::LogCapture log;
      // A negative delay acts like zero: the call is still made and runs on the next update.
      tw.DelayedCall(-1.0f, [&] { done.push_back("negative"); });
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not valid"));
    }
    // Never inside the creating call: callbacks can still be attached.
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(v, 0.0f);
    w.Tick(1.0 / 16.0);
    EXPECT_EQ(v, 5.0f);
    // Completions follow creation order, and a sequence's item reports before the sequence itself.
    EXPECT_EQ(done, (std::vector<std::string>{"to", "call", "seq item", "seq", "negative"}));
    EXPECT_EQ(tw.ActiveCount(), 0u);
  }
}

// Starts a tween from its per-frame hook in the first frame.
class Starter final : public engine::Component {
 public:
  void OnUpdate() override {
    // The flag is what keeps this to one tween: once the tween ends its handle goes inactive, and
    // without the flag another would be started.
    if (!made.IsActive() && !once) {
      made = Tweens::Of(GetWorld()).Value(0.0f, 1.0f, 1.0f, [](float) {});
      once = true;
    }
  }
  Tween made;
  bool once = false;
};

TEST_F(TweenTest, TweensStartedBeforeTheTweenPhaseRunThatFrameAndCallbackOnesTheNext) {
  auto* starter = world.CreateObject("starter").AddComponent<Starter>();
  Tween chained;
  // The delay is exactly one frame, so the chained tween is made inside the first tween update.
  tweens().DelayedCall(0.0625f, [&] { chained = tweens().Value(0.0f, 1.0f, 1.0f, [](float) {}); });
  Step();
  // The starter's hook ran before the tween phase, so its tween has already advanced by one frame.
  EXPECT_FLOAT_EQ(starter->made.Elapsed(), 0.0625f);
  ASSERT_TRUE(chained.IsActive());
  // The chained tween is live but untouched, since the update that created it doesn't advance it.
  EXPECT_EQ(chained.Elapsed(), 0.0f);
  Step();
  EXPECT_FLOAT_EQ(chained.Elapsed(), 0.0625f);
}

TEST_F(TweenTest, CompletionsCanStartAndKillTweensDuringTheUpdate) {
  float first = 0.0f, second = -1.0f, victim = -1.0f;
  int second_done = 0;
  int victim_token = 0;
  // Lasts a single frame, so its completion runs in the first step, before the victim created
  // after it has its turn.
  tweens().Value(0.0f, 1.0f, 0.0625f, [&](float v) { first = v; }).OnComplete([&] {
    // A new tween on the same value, and the kill of one that has not
    // been updated yet this frame.
    tweens().Value(1.0f, 2.0f, 0.125f, [&](float v) { second = v; }).SetEase(Ease::Linear).OnComplete([&] {
      ++second_done;
    });
    // Exactly one tween is killed, and it must be skipped for the rest of the running update even
    // though it was live when that update began.
    EXPECT_EQ(tweens().KillTarget(&victim_token), 1);
  });
  Tween v = tweens().Value(0.0f, 1.0f, 1.0f, [&](float x) { victim = x; }).SetTarget(&victim_token);
  Step();
  EXPECT_EQ(first, 1.0f);
  EXPECT_EQ(victim, -1.0f) << "killed before its update in the same frame";
  EXPECT_FALSE(v.IsActive());
  EXPECT_EQ(second, -1.0f) << "starts in the next frame";
  // Two frames are 0.125 s, the full length of the tween started from the completion.
  Step(2);
  EXPECT_EQ(second, 2.0f);
  EXPECT_EQ(second_done, 1);

  // A completion that kills (and completes) its own target's tweens does
  // not reach itself again.
  int own = 0, runs = 0;
  tweens()
      .DelayedCall(0.0625f,
                   [&] {
                     // Counting runs shows that a completing kill inside the completion doesn't
                     // call it a second time.
                     ++runs;
                     tweens().KillTarget(&own, true);
                   })
      .SetTarget(&own);
  Step();
  EXPECT_EQ(runs, 1);
}

struct KillCase {
  const char* name;
  // Returns the number of tweens killed, which has to match the number of true entries in killed.
  std::function<int(Tweens&, Host&, int& key)> kill;
  bool complete;
  // Indexed like the make calls below: 0 targets the component with id 7, 1 the transform with id
  // "fever", 2 a plain key with id 7.
  std::array<bool, 3> killed;
};

TEST_F(TweenTest, KillByTargetAndIdWithAndWithoutCompletion) {
  // Object, component and transform of one scene object count as the same target, so each of the
  // first three cases kills tweens 0 and 1 whichever of them was set. Number and text ids are
  // matched across targets: id 7 reaches 0 and 2.
  const std::vector<KillCase> cases = {
      {"object", [](Tweens& t, Host& h, int&) { return t.KillTarget(h.Object()); }, false, {true, true, false}},
      {"component, completing",
       [](Tweens& t, Host& h, int&) { return t.KillTarget(&h, true); },
       true,
       {true, true, false}},
      {"transform",
       [](Tweens& t, Host& h, int&) { return t.KillTarget(h.GetTransform()); },
       false,
       {true, true, false}},
      {"plain key", [](Tweens& t, Host&, int& key) { return t.KillTarget(&key); }, false, {false, false, true}},
      {"int id", [](Tweens& t, Host&, int&) { return t.KillId(7); }, false, {true, false, true}},
      {"text id, completing",
       [](Tweens& t, Host&, int&) { return t.KillId("fever", true); },
       true,
       {false, true, false}},
      {"unknown id", [](Tweens& t, Host&, int&) { return t.KillId(8, true); }, true, {false, false, false}},
      {"all, completing", [](Tweens& t, Host&, int&) { return t.KillAll(true); }, true, {true, true, true}},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    Tweens& tw = Tweens::Of(w);
    Host& host = *w.CreateObject("runner").AddComponent<Host>();
    int key = 0;
    std::array<float, 3> v{};
    std::array<int, 3> done{};
    auto make = [&](int i) {
      // The index is captured by value because it is a parameter that is gone once make returns;
      // the arrays are captured by reference so the test sees the writes.
      return tw.Value(0.0f, 10.0f, 1.0f, [&v, i](float x) { v[static_cast<std::size_t>(i)] = x; })
          .SetEase(Ease::Linear)
          .OnComplete([&done, i] { ++done[static_cast<std::size_t>(i)]; });
    };
    make(0).SetTarget(&host).SetId(7);
    make(1).SetTarget(host.GetTransform()).SetId("fever");
    make(2).SetTarget(&key).SetId(7);
    // Four frames are 0.25 s, so each tween stands at 10 * 0.25 = 2.5 when the kill comes.
    for (int f = 0; f < 4; ++f) w.Tick(1.0 / 16.0);
    const int expected_count = static_cast<int>(c.killed[0]) + c.killed[1] + c.killed[2];
    EXPECT_EQ(c.kill(tw, host, key), expected_count);
    for (std::size_t i = 0; i < 3; ++i) {
      if (c.killed[i]) {
        // A completing kill writes the end value and runs the completion within the call; a plain
        // kill leaves 2.5 and runs nothing.
        EXPECT_EQ(v[i], c.complete ? 10.0f : 2.5f) << i;
        EXPECT_EQ(done[i], c.complete ? 1 : 0) << i;
      }
    }
    // Twenty frames in total, past the 1 s length: survivors finish normally, and killed tweens
    // must show no later write or second completion.
    for (int f = 0; f < 16; ++f) w.Tick(1.0 / 16.0);
    for (std::size_t i = 0; i < 3; ++i) {
      // The condition is the whole of killed and not completed; each other tween ends at 10,
      // either by the kill or by running out.
      EXPECT_EQ(v[i], c.killed[i] && !c.complete ? 2.5f : 10.0f) << i;
      EXPECT_EQ(done[i], c.killed[i] && !c.complete ? 0 : 1) << i;
    }
  }
}

TEST_F(TweenTest, KillWithCompletionSparesTweensItsCompletionsStart) {
  // A time-scale dip: down, and from its completion the way back up.
  int controller = 0;
  float scale = 1.0f;
  auto get = [&] { return scale; };
  auto set = [&](float v) { scale = v; };
  // The completion starts a tween with the same target, so a kill that looked for matches again
  // after running it would also end the way back up.
  tweens().To(get, set, 0.35f, 0.5f).SetUnscaled().SetTarget(&controller).OnComplete([&] {
    tweens().To(get, set, 1.0f, 0.5f).SetDelay(0.25f).SetUnscaled().SetTarget(&controller);
  });
  Step(2);
  // Returns 1 for the way down alone; the count below shows the way up still alive.
  EXPECT_EQ(tweens().KillTarget(&controller, true), 1);
  EXPECT_EQ(scale, 0.35f);
  EXPECT_EQ(tweens().CountOf(&controller), 1);
  // Twelve frames are 0.75 s: the 0.25 s delay plus the 0.5 s tween.
  Step(12);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(tweens().CountOf(&controller), 0);
}

TEST_F(TweenTest, DelayedCallsAreKilledLikeTweens) {
  Host& boss = *world.CreateObject("boss").AddComponent<Host>();
  std::vector<std::string> calls;
  Tween timer = tweens().DelayedCall(1.0f, [&] { calls.push_back("timer"); }).SetId(3);
  tweens().DelayedCall(2.5f, [&] { calls.push_back("escape"); }).SetTarget(&boss);
  tweens()
      .DelayedCall(
          0.5f, [&] { calls.push_back("real"); }, true)
      .SetId("word status");
  Step(4);
  // The call is due at 1 s but only 0.25 s have passed, so it can have run only because of the
  // completing kill.
  EXPECT_EQ(tweens().KillId(3, true), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"timer"}) << "completing runs the call at once";
  EXPECT_FALSE(timer.IsActive());
  // The call was targeted at the component and is found through its object. Nothing is completed,
  // so "escape" stays out of the list.
  EXPECT_EQ(tweens().KillTarget(boss.Object()), 1);
  // Brings the total to 44 frames, or 2.75 s, beyond the 2.5 s at which the killed call would have
  // run.
  Step(40);
  EXPECT_EQ(calls, (std::vector<std::string>{"timer", "real"}));
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
  int completions = 0;
  Tween old = tweens().Value(0.0f, 1.0f, 0.0625f, Set()).OnComplete([&] { ++completions; });
  // Kept while the tween is live, because the handle's id reads as zero once the tween has ended.
  const auto old_id = old.Id();
  EXPECT_NE(old_id, 0u);
  Step();
  ASSERT_FALSE(old.IsActive());
  // The slot is reused by the next tween; the old handle must not reach it.
  Tween fresh = tweens().Value(5.0f, 6.0f, 1.0f, Set());
  old.Kill();
  old.Complete();
  old.Pause();
  old.Restart();
  // Setters on a stale handle still return something to chain on. Had the callback reached the new
  // tween, a completion would add 100 to the counter.
  old.SetDelay(3.0f).SetLoops(-1).OnComplete([&] { completions += 100; });
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_EQ(old.Id(), 0u);
  EXPECT_NE(fresh.Id(), old_id);
  EXPECT_FALSE(old == fresh);
  // A handle that never referred to a tween accepts calls in the same way as a stale one.
  Tween null_handle;
  null_handle.Kill(true);
  EXPECT_FALSE(null_handle.IsActive());
}

TEST_F(TweenTest, PausePlayAndRestart) {
  Tween t = tweens().Value(0.0f, 10.0f, 1.0f, Set()).SetEase(Ease::Linear).SetDelay(0.25f);
  // 0.25 s of delay and 0.25 s of play, hence 2.5.
  StepTo(0.5);
  EXPECT_FLOAT_EQ(value, 2.5f);
  t.Pause();
  // Half a second of frames passes without moving the value; Play later continues from 2.5, so
  // four more frames give 5.
  Step(8);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Step(4);
  EXPECT_FLOAT_EQ(value, 5.0f);
  t.Restart();
  EXPECT_EQ(value, 0.0f) << "the start is shown at once";
  Step(4);
  EXPECT_EQ(value, 0.0f) << "the delay runs again";
  Step(4);
  EXPECT_FLOAT_EQ(value, 2.5f);
}

TEST_F(TweenTest, StartUpdateAndLoopCallbacks) {
  int starts = 0, updates = 0, loops = 0;
  tweens()
      .Value(0.0f, 1.0f, 0.25f, Set())
      .SetDelay(0.25f)
      .SetLoops(2)
      .OnStart([&] { ++starts; })
      .OnUpdate([&] { ++updates; })
      .OnLoop([&] { ++loops; });
  // Three frames are 0.1875 s, still inside the 0.25 s delay. The fourth ends it and fires the
  // start callback.
  Step(3);
  EXPECT_EQ(starts, 0);
  Step();
  EXPECT_EQ(starts, 1);
  // Ends at frame 12, after the delay and two loops of four frames. Updates run on frames 4 to 12,
  // both included, which makes nine; the start callback isn't repeated for the second loop.
  Step(8);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(updates, 9);  // from the frame the delay ended to the end
  EXPECT_EQ(loops, 2);
}

TEST_F(TweenTest, FromAndRelativeEnds) {
  value = 2.0f;
  // From swaps the direction: the tween runs from the given 10 back to the 2 that value held,
  // passing 6 halfway.
  tweens().To(Get(), Set(), 10.0f, 1.0f).SetEase(Ease::Linear).From();
  EXPECT_EQ(value, 10.0f) << "From writes its start at once";
  StepTo(0.5);
  EXPECT_FLOAT_EQ(value, 6.0f);
  StepTo(1.0);
  EXPECT_EQ(value, 2.0f);

  // With a relative end the 3 is added to the start. The start is read as 4 on the first update,
  // so the tween ends at 7.
  tweens().To(Get(), Set(), 3.0f, 0.5f).SetRelative();
  value = 4.0f;  // read when the tween starts, not when it is made
  StepTo(1.5);
  EXPECT_EQ(value, 7.0f);

  // Passing true makes the start relative: 7 + 1 = 8 is written at once and the tween returns to
  // 7.
  tweens().To(Get(), Set(), 1.0f, 0.5f).From(true);
  EXPECT_EQ(value, 8.0f);
  StepTo(2.0);
  EXPECT_EQ(value, 7.0f);

  float plain = 0.0f;
  // For a tween with a given start, the relative end counts from that start: 1 + 2 = 3.
  tweens().Value(1.0f, 2.0f, 0.5f, [&](float v) { plain = v; }).SetRelative();
  StepTo(2.5);
  EXPECT_EQ(plain, 3.0f);
}

// Records are reused (the slot a tween leaves is the next one taken): the
// next tween keeps nothing of the one before, neither its callbacks nor its
// loops, delay and ease, nor an alpha tween's way of writing only the alpha.
TEST_F(TweenTest, AReusedRecordCarriesNothingOfTheTweenBefore) {
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  auto get_colour = [&] { return colour; };
  auto set_colour = [&](const glm::vec4& c) { colour = c; };
  int updates = 0, completions = 0, loops = 0;
  // Sets nearly everything a record can hold to something other than its default. It finishes at
  // 0.25 + 2 * 0.25 = 0.75 s, so its record is free by 1.0 s.
  tweens()
      .Alpha(get_colour, set_colour, 0.0f, 0.25f)
      .SetDelay(0.25f)
      .SetLoops(2, LoopType::Yoyo)
      .SetEase(Ease::InQuad)
      .OnUpdate([&] { ++updates; })
      .OnLoop([&] { ++loops; })
      .OnComplete([&] { ++completions; });
  StepTo(1.0);
  ASSERT_EQ(completions, 1);
  ASSERT_EQ(colour, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));  // out and back
  // The counters are kept here so that any later increase must come from the second tween calling
  // the first one's callbacks.
  const int updates_before = updates, loops_before = loops;
  ASSERT_EQ(tweens().ActiveCount(), 0u);

  tweens().SetDefaultEase(Ease::Linear);
  // Halfway, red goes from 1 to 0.5 and green from 1 to 0.75. A leftover delay, ease or alpha-only
  // write would each give a different colour.
  Tween next = tweens().To(get_colour, set_colour, glm::vec4(0.0f, 0.5f, 0.0f, 0.5f), 0.5f);
  StepTo(1.25);
  // Every channel moves, at once (no delay), linearly.
  EXPECT_EQ(colour, glm::vec4(0.5f, 0.75f, 0.5f, 0.75f));
  StepTo(1.5);
  EXPECT_EQ(colour, glm::vec4(0.0f, 0.5f, 0.0f, 0.5f));
  EXPECT_FALSE(next.IsActive()) << "one loop, not the two of the tween before";
  // Steps well past the end, where a leftover yoyo loop would have moved the colour back.
  StepTo(2.0);
  EXPECT_EQ(colour, glm::vec4(0.0f, 0.5f, 0.0f, 0.5f));
  EXPECT_EQ(updates, updates_before);
  EXPECT_EQ(loops, loops_before);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ColourAlphaFillAndIntTweens) {
  glm::vec4 colour{1.0f, 0.0f, 0.0f, 1.0f};
  auto get_colour = [&] { return colour; };
  auto set_colour = [&](const glm::vec4& c) { colour = c; };
  tweens().SetDefaultEase(Ease::Linear);
  // Two tweens share one colour. After four frames the 0.5 s colour tween is half done and the 1 s
  // alpha tween a quarter done, so red and blue are 0.5 while alpha is 0.75.
  tweens().Color(get_colour, set_colour, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), 0.5f);
  tweens().Alpha(get_colour, set_colour, 0.0f, 1.0f);
  float fill = 0.5f;
  // OutBack rises above its end before settling, so without a clamp the fill would pass 1 on the
  // way.
  tweens().Fill([&] { return fill; }, [&](float f) { fill = f; }, 1.0f, 0.5f).SetEase(Ease::OutBack);
  int count = 0;
  std::vector<int> shown;
  tweens().ToInt([&] { return count; },
                 [&](int c) {
                   count = c;
                   // Every written integer is kept, so the test can check that the count starts at
                   // 0 and never steps back.
                   shown.push_back(c);
                 },
                 3, 1.0f);
  float max_fill = 0.0f;
  for (int f = 1; f <= 16; ++f) {
    Step();
    // Sampled each frame, because the final fill alone wouldn't reveal an overshoot in between.
    max_fill = std::max(max_fill, fill);
    if (f == 4) {
      EXPECT_EQ(colour, glm::vec4(0.5f, 0.0f, 0.5f, 0.75f));
    }
    // Once the colour tween is done, the alpha tween keeps its red and blue.
    if (f == 12) {
      EXPECT_EQ(colour, glm::vec4(0.0f, 0.0f, 1.0f, 0.25f));
    }
  }
  EXPECT_EQ(colour, glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  EXPECT_EQ(max_fill, 1.0f) << "an overshooting ease is clamped";
  EXPECT_EQ(fill, 1.0f);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(shown.front(), 0);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
}

TEST_F(TweenTest, BadInputIsLoggedAndSafe) {
  // Without a setter no tween is made; the returned handle is inactive, yet the chain of calls on
  // it below still works.
  Tween none = tweens().To(Get(), nullptr, 1.0f, 1.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "getter and a setter"));
  EXPECT_FALSE(none.IsActive());
  none.SetEase(Ease::InQuad).OnComplete([] {}).Kill(true);

  // An unknown name leaves the ease already set in place, and the warning says which one is kept.
  Tween t = tweens().Value(0.0f, 1.0f, 1.0f, Set()).SetEase(Ease::Linear).SetEase("Wobbly");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Unknown ease \"Wobbly\"; keeping Linear"));
  // A known name takes effect, shown by InQuad's 0.25 at half time where Linear would give 0.5.
  t.SetEase("easeInQuad");
  StepTo(0.5);
  EXPECT_FLOAT_EQ(value, 0.25f);

  int done = 0;
  tweens().Value(0.0f, 1.0f, -2.0f, Set()).OnComplete([&] { ++done; });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "duration of -2 seconds is not valid"));
  // The refused negative duration is handled like zero, so the tween completes on the next update.
  Step();
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TheCurrentTweensAreTheCurrentWorlds) {
  // Made through the current world's tweens but counted through the fixture's, which shows that
  // both reach the same set.
  engine::Tweens::Current().Value(0.0f, 1.0f, 0.25f, Set()).SetId("free");
  EXPECT_EQ(tweens().ActiveCount(), 1u);
  EXPECT_EQ(engine::Tweens::Current().KillId("free"), 1);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// ------------------------------------------------------------------ transforms

float Angle(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
  // push the dot product of unit quaternions just above 1, where acos gives NaN, hence the cap.
  // The result of acos is half the angle between the rotations, so it is doubled.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST_F(TweenTest, MovesWorkInTheirOwnSpaceAndSingleAxesLeaveTheOthers) {
  engine::SceneObject& parent = world.CreateObject("parent");
  parent.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  engine::SceneObject& a = world.CreateObject("a", &parent.GetTransform());
  // With its parent at 10, a stands at 11 in the world. The world move to 13 therefore reads 12
  // halfway, which is 2 in local space.
  a.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  engine::SceneObject& b = world.CreateObject("b");
  b.GetTransform().SetLocalPosition({0.0f, 0.0f, 9.0f});
  tweens().SetDefaultEase(Ease::Linear);
  tweens().Move(a, {13.0f, 0.0f, 0.0f}, 1.0f);
  // Two single-axis tweens run on b at once, one given the object and one its transform. Neither
  // may write back the other's axis, and z has to stay 9.
  tweens().LocalMoveX(b, 4.0f, 1.0f);
  tweens().LocalMoveY(b.GetTransform(), 6.0f, 0.5f);
  StepTo(0.5);
  EXPECT_NEAR(a.GetTransform().Position().x, 12.0f, 1e-5);
  EXPECT_NEAR(a.GetTransform().LocalPosition().x, 2.0f, 1e-5);
  EXPECT_NEAR(b.GetTransform().LocalPosition().x, 2.0f, 1e-5);
  StepTo(1.0);
  EXPECT_EQ(b.GetTransform().LocalPosition(), glm::vec3(4.0f, 6.0f, 9.0f));
  tweens().LocalMove(a, {0.0f, 1.0f, 0.0f}, 0.5f);
  // b has no parent, so its world and local positions agree; x and y keep the values of the
  // earlier tweens.
  tweens().MoveAxis(b, engine::Axis::Z, 1.0f, 0.5f);
  StepTo(1.5);
  EXPECT_EQ(a.GetTransform().LocalPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(b.GetTransform().Position(), glm::vec3(4.0f, 6.0f, 1.0f));
}

TEST_F(TweenTest, ScaleTweens) {
  engine::SceneObject& o = world.CreateObject("o");
  tweens().SetDefaultEase(Ease::Linear);
  tweens().Scale(o, 2.0f, 1.0f);
  StepTo(0.5);
  EXPECT_NEAR(o.GetTransform().LocalScale().y, 1.5f, 1e-5);
  StepTo(1.0);
  // Starts from the uniform scale of 2 and changes x alone, so y and z remain 2.
  tweens().ScaleAxis(o, engine::Axis::X, 3.0f, 0.5f);
  StepTo(1.5);
  EXPECT_EQ(o.GetTransform().LocalScale(), glm::vec3(3.0f, 2.0f, 2.0f));
}

TEST_F(TweenTest, RotationTweens) {
  tweens().SetDefaultEase(Ease::Linear);
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  auto yaw = [&](float degrees) { return glm::angleAxis(glm::radians(degrees), up); };

  // Shorter arc: 270 degrees round is 90 the other way.
  engine::SceneObject& shortest = world.CreateObject("shortest");
  // Halfway along the shorter arc the yaw is -45, not 135; the end still equals 270 degrees.
  tweens().Rotate(shortest, glm::vec3(0.0f, 270.0f, 0.0f), 1.0f);
  // Euler angles one by one keep a full spin.
  engine::SceneObject& spin = world.CreateObject("spin");
  // Start and end are the same orientation, so a shortest-arc blend wouldn't move at all. The
  // check of 180 degrees at half time tells the two apart.
  tweens().LocalRotateEuler(spin, glm::vec3(0.0f, 360.0f, 0.0f), 1.0f);
  // About the object's own right axis, as it points at the start.
  engine::SceneObject& own = world.CreateObject("own");
  // Turned first so that the object's right axis differs from the world's. The expected rotation
  // has the start on the left, which applies the turn about the object's own axis.
  own.GetTransform().SetLocalRotation(yaw(90.0f));
  tweens().LocalRotateBy(own, {1.0f, 0.0f, 0.0f}, 90.0f, 1.0f);
  // Three incremental quarter turns about the world up.
  engine::SceneObject& steps = world.CreateObject("steps");
  // Each loop continues from the end of the last, giving 270 degrees after 0.75 s; restarting
  // loops would end at 90.
  tweens().RotateBy(steps, up, 90.0f, 0.25f).SetLoops(3, LoopType::Incremental);

  StepTo(0.5);
  EXPECT_LT(Angle(shortest.GetTransform().Rotation(), yaw(-45.0f)), 0.1f);
  EXPECT_LT(Angle(spin.GetTransform().LocalRotation(), yaw(180.0f)), 0.1f);
  EXPECT_LT(Angle(own.GetTransform().LocalRotation(),
                  yaw(90.0f) * glm::angleAxis(glm::radians(45.0f), glm::vec3(1.0f, 0.0f, 0.0f))),
            0.1f);
  StepTo(1.0);
  EXPECT_LT(Angle(shortest.GetTransform().Rotation(), yaw(270.0f)), 0.01f);
  EXPECT_LT(Angle(spin.GetTransform().LocalRotation(), yaw(0.0f)), 0.01f);
  EXPECT_LT(Angle(steps.GetTransform().Rotation(), yaw(270.0f)), 0.01f);
  EXPECT_LT(Angle(own.GetTransform().LocalRotation(),
                  yaw(90.0f) * glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f))),
            0.01f);
}

TEST_F(TweenTest, PunchReachesItsSizeThenSettlesExactlyOnTheStart) {
  // With elasticity 1 the scale must swing below its start, and with 0 it must never do so.
  for (float elasticity : {1.0f, 0.0f}) {
    SCOPED_TRACE(elasticity);
    engine::World w;
    engine::SceneObject& o = w.CreateObject("gauge");
    o.GetTransform().SetLocalScale(glm::vec3(2.0f));
    engine::SceneObject& r = w.CreateObject("mark");
    Tweens::Of(w).PunchScale(o, glm::vec3(0.3f), 1.0f, 2, elasticity);
    Tweens::Of(w).PunchRotation(r, glm::vec3(0.0f, 0.0f, 20.0f), 1.0f, 3, elasticity);
    // The lowest value starts far above any scale expected here, so the first frame replaces it.
    float low = 10.0f, at_peak = 0.0f;
    for (int f = 1; f <= 16; ++f) {
      w.Tick(1.0 / 16.0);
      low = std::min(low, o.GetTransform().LocalScale().x);
      if (f == 4) at_peak = o.GetTransform().LocalScale().x;  // first swing peaks at a quarter
    }
    // The first swing carries the full punch: 2 + 0.3 at frame 4 of 16.
    EXPECT_NEAR(at_peak, 2.3f, 1e-4);
    if (elasticity == 0.0f) {
      EXPECT_GE(low, 2.0f);
    } else {
      EXPECT_LT(low, 1.99f);
    }
    // Compared exactly, not within a tolerance: the last write has to be the start itself, with no
    // remainder of the swing.
    EXPECT_EQ(o.GetTransform().LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(r.GetTransform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndEndsOnTheStart) {
  engine::SceneObject& o = world.CreateObject("cam");
  o.GetTransform().SetLocalPosition({1.0f, 1.0f, 1.0f});
  // Strength is given per axis; zero on z means that axis must not move at all.
  tweens().ShakePosition(o, {0.5f, 2.0f, 0.0f}, 1.0f, 10, false);
  float widest = 0.0f;
  // Stops one frame short of the 1 s length, so the bounds are checked while the shake is running
  // and the last frame is checked on its own.
  for (int f = 0; f < 15; ++f) {
    Step();
    const glm::vec3 d = o.GetTransform().LocalPosition() - glm::vec3(1.0f);
    EXPECT_LE(std::abs(d.x), 0.5f + 1e-5f);
    EXPECT_LE(std::abs(d.y), 2.0f + 1e-5f);
    EXPECT_EQ(d.z, 0.0f);
    // Without this a shake that never moved would pass the bounds checks.
    widest = std::max(widest, std::abs(d.y));
  }
  EXPECT_GT(widest, 0.2f) << "it moved";
  Step();
  EXPECT_EQ(o.GetTransform().LocalPosition(), glm::vec3(1.0f));
}

TEST_F(TweenTest, TweensOfADestroyedObjectStopSilently) {
  engine::SceneObject& o = world.CreateObject("block");
  Host& host = *o.AddComponent<Host>();
  int done = 0;
  int writes = 0;
  Tween move = tweens().LocalMove(o, {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++done; });
  // This tween writes to a local counter and has no object of its own; the link is what ties its
  // life to the component.
  tweens().Value(0.0f, 1.0f, 1.0f, [&](float) { ++writes; }).SetLink(host).OnComplete([&] { ++done; });
  Step(4);
  world.Destroy(o);
  // Taken after the destroy call and before the next step, so even one write in the following
  // frame would be noticed.
  const int writes_before = writes;
  Step(20);  // the object's memory is gone after the first of these frames
  EXPECT_FALSE(move.IsActive());
  // Destruction ends both tweens without running their completions, unlike a completing kill.
  EXPECT_EQ(done, 0);
  EXPECT_EQ(writes, writes_before);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ThreeThousandTweensRunWithoutGrowingTheirStorage) {
  tweens().SetCapacity(3000);
  // Read after reserving, so the comparison at the end shows whether running the tweens enlarged
  // the storage.
  const std::size_t capacity = tweens().Capacity();
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(&world.CreateObject("o" + std::to_string(i)));
  int completions = 0;
  std::vector<float> values(1000, 0.0f);
  // Captures the counter by reference, so all the tweens add to the same total.
  auto count = [&] { ++completions; };
  for (int i = 0; i < 1000; ++i) {
    // Durations run from 0.25 to 1.249 s, so tweens end on many different frames while others are
    // still running.
    const float d = 0.25f + 0.001f * static_cast<float>(i);
    tweens().LocalMove(*objects[static_cast<std::size_t>(i)], {1.0f, 2.0f, 3.0f}, d).OnComplete(count);
    tweens()
        .Value(0.0f, 1.0f, d, [&values, i](float v) { values[static_cast<std::size_t>(i)] = v; })
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(count);
    tweens().DelayedCall(d, count).SetTarget(objects[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(tweens().ActiveCount(), 3000u);
  // Three frames are 0.1875 s, less than the shortest duration, so none may have ended yet.
  Step(3);
  EXPECT_EQ(tweens().ActiveCount(), 3000u);
  // The longest tweens are the yoyo ones, at 2 * 1.249 = 2.498 s, so 2.5 s more is enough for all
  // of them.
  StepSeconds(2.5);
  EXPECT_EQ(completions, 3000);
  EXPECT_EQ(tweens().ActiveCount(), 0u);
  EXPECT_EQ(tweens().Capacity(), capacity);
  for (auto* o : objects) EXPECT_EQ(o->GetTransform().LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
  // An even number of yoyo loops ends back at the start value, 0.
  for (float v : values) EXPECT_EQ(v, 0.0f);
}

}  // namespace

// Sequences: timeline placement, loops, nesting, killing and misuse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "support/world_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;

// Builds sequences on one scene object and steps the world to chosen times, comparing the object's
// transform, values written by setters and a log of callbacks with hand-computed results.
// Callbacks built by Mark store a name with the current frame in marks, so tests can check both
// order and timing. Every tween here is linear, so an expected value follows from the share of
// time that has passed. Sequences are filled before the first step, because a started sequence
// refuses more items.
class SequenceTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    frame_time = 1.0 / 16.0;
    tweens().SetDefaultEase(Ease::Linear);
    obj = &world.CreateObject("runner");
  }
  Tweens& tweens() { return Tweens::Of(world); }
  // Takes an absolute time, not a length: the frames already run are subtracted, so times have to
  // rise within a test. Adding 0.5 rounds to the nearest frame; 1.25 s is frame 20.
  void StepTo(double seconds) { Step(static_cast<int>(seconds * 16.0 + 0.5) - static_cast<int>(Frame())); }
  float X() const { return obj->GetTransform().LocalPosition().x; }
  // Records what happened in which frame.
  std::function<void()> Mark(std::string what) {
    // The name is held by value because the callback outlives this call; the frame is read when
    // the callback runs, not when it is made.
    return [this, what] { marks.emplace_back(what, Frame()); };
  }

  engine::SceneObject* obj = nullptr;
  std::vector<std::pair<std::string, long long>> marks;
};

TEST_F(SequenceTest, ItemsRunWhereTheTimelinePutsThem) {
  float extra = 0.0f;
  Sequence s = tweens().CreateSequence();
  // Only appended items lengthen the timeline here: 1 + 0.5 + 1 = 2.5 s. The joined and inserted
  // tweens end within that span, and callbacks take no time.
  s.Append(tweens().LocalMoveX(*obj, 1.0f, 1.0f))                                // 0 .. 1
      .AppendInterval(0.5f)                                                      // .. 1.5
      .Append(tweens().LocalMoveX(*obj, 3.0f, 1.0f).OnComplete(Mark("second")))  // 1.5 .. 2.5
      .Join(tweens().Scale(*obj, 2.0f, 0.5f))                                    // 1.5 .. 2
      .InsertCallback(0.25f, Mark("quarter"))
      .AppendCallback(Mark("last item"))
      .Insert(0.5f, tweens().Value(0.0f, 1.0f, 0.25f, [&](float v) { extra = v; }))  // .5 .. .75
      .OnComplete(Mark("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  StepTo(0.25);
  EXPECT_FLOAT_EQ(X(), 0.25f);
  StepTo(0.75);
  EXPECT_EQ(extra, 1.0f);
  StepTo(1.25);
  EXPECT_EQ(X(), 1.0f) << "waits through the interval";
  // A quarter of the way into the second move gives 1 + 2 * 0.25 = 1.5, while the joined scale is
  // halfway from 1 to 2.
  StepTo(1.75);
  // The second move reads its start when it begins, where the first ended.
  EXPECT_FLOAT_EQ(X(), 1.5f);
  EXPECT_FLOAT_EQ(obj->GetTransform().LocalScale().x, 1.5f);
  StepTo(2.5);
  EXPECT_EQ(X(), 3.0f);
  EXPECT_EQ(obj->GetTransform().LocalScale(), glm::vec3(2.0f));
  // Three marks share frame 40 (2.5 * 16), so their order matters: the item's own completion, then
  // the callback appended after it, then the completion of the whole sequence.
  const std::vector<std::pair<std::string, long long>> expected = {
      {"quarter", 4}, {"second", 40}, {"last item", 40}, {"sequence", 40}};
  EXPECT_EQ(marks, expected);
  EXPECT_FALSE(s.IsActive());
}

struct SequenceLoopCase {
  const char* name;
  LoopType type;
  // Pairs of seconds and expected x, in rising order because step_to can't go back.
  std::vector<std::pair<double, float>> samples;
  float final_x;
  // Runs of the callback at the end of the timeline, over both loops.
  int callback_runs;
};

TEST_F(SequenceTest, LoopsRestartOrPlayBackwards) {
  // One loop lasts 2 s and x equals the time within it. On the way back x is 4 - t, so yoyo shows
  // 1.5 at 2.5 s. A restart at exactly 2.0 s already shows the new loop's start, 0. The callback
  // sits on yoyo's turning point and counts once, not once per direction.
  const std::vector<SequenceLoopCase> cases = {
      {"restart", LoopType::Restart, {{0.5, 0.5f}, {1.5, 1.5f}, {2.0, 0.0f}, {2.5, 0.5f}, {3.5, 1.5f}}, 2.0f, 2},
      {"yoyo", LoopType::Yoyo, {{0.5, 0.5f}, {1.5, 1.5f}, {2.5, 1.5f}, {3.5, 0.5f}}, 0.0f, 1},
      // Incremental loops on a sequence run as restart loops.
      {"incremental", LoopType::Incremental, {{2.5, 0.5f}}, 2.0f, 2},
  };
  for (const SequenceLoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    Tweens& tw = Tweens::Of(w);
    tw.SetDefaultEase(Ease::Linear);
    engine::SceneObject& o = w.CreateObject("o");
    int runs = 0, done = 0;
    Sequence s = tw.CreateSequence();
    s.Append(tw.LocalMoveX(o, 1.0f, 1.0f))
        .Append(tw.LocalMoveX(o, 2.0f, 1.0f))
        .AppendCallback([&] { ++runs; })
        .SetLoops(2, c.type)
        .OnComplete([&] { ++done; });
    long long frame = 0;
    auto step_to = [&](double t) {
      for (; frame < static_cast<long long>(t * 16.0 + 0.5); ++frame) w.Tick(1.0 / 16.0);
    };
    for (const auto& [t, x] : c.samples) {
      step_to(t);
      EXPECT_NEAR(o.GetTransform().LocalPosition().x, x, 1e-5) << "at " << t;
    }
    step_to(4.0);
    EXPECT_EQ(o.GetTransform().LocalPosition().x, c.final_x);
    EXPECT_EQ(runs, c.callback_runs);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, ARestartShowsTheFirstItemsStartEvenDuringItsDelay) {
  Sequence s = tweens().CreateSequence();
  // The item's delay takes up room in the timeline, so one loop is 0.25 + 0.5 + 0.5 = 1.25 s.
  s.Append(tweens().LocalMoveX(*obj, 1.0f, 0.5f).SetDelay(0.25f))  // 0 .. .75
      .Append(tweens().LocalMoveX(*obj, 2.0f, 0.5f))               // .75 .. 1.25
      .SetLoops(2);
  // The second item is 0.375 s into its 0.5 s, hence 1 + 0.75.
  StepTo(1.125);
  EXPECT_FLOAT_EQ(X(), 1.75f);
  StepTo(1.375);  // the second loop, inside the first item's delay
  EXPECT_EQ(X(), 0.0f);
  StepTo(2.0);
  EXPECT_FLOAT_EQ(X(), 1.0f);
  // Restart writes the start without waiting for a step. The delay then runs again: 0.5 s later
  // only 0.25 s of movement has passed, giving 0.5.
  s.Restart();
  EXPECT_EQ(X(), 0.0f);
  StepTo(2.5);
  EXPECT_FLOAT_EQ(X(), 0.5f);
}

TEST_F(SequenceTest, NestedSequencesKeepTheirPlace) {
  float inner_value = 0.0f, after = 0.0f;
  Sequence inner = tweens().CreateSequence();
  inner.Append(tweens().Value(0.0f, 1.0f, 0.5f, [&](float v) { inner_value = v; })).AppendCallback(Mark("inner end"));
  Sequence outer = tweens().CreateSequence();
  // The inner sequence takes 0.5 s as a single item, so the outer one lasts 0.25 + 0.5 + 0.5 s.
  // Its inner callback falls at 0.75 s, which is frame 12.
  outer.AppendInterval(0.25f)
      .Append(inner)
      .Append(tweens().Value(0.0f, 1.0f, 0.5f, [&](float v) { after = v; }))
      .OnComplete(Mark("outer end"));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.25f);
  StepTo(0.5);
  EXPECT_FLOAT_EQ(inner_value, 0.5f);
  EXPECT_EQ(after, 0.0f);
  StepTo(1.0);
  EXPECT_FLOAT_EQ(after, 0.5f);
  StepTo(1.25);
  const std::vector<std::pair<std::string, long long>> expected = {{"inner end", 12}, {"outer end", 20}};
  EXPECT_EQ(marks, expected);
}

TEST_F(SequenceTest, KillStopsEverythingAndCompleteRunsWhatIsLeft) {
  auto make = [&] {
    Sequence s = tweens().CreateSequence();
    s.Append(tweens().LocalMoveX(*obj, 1.0f, 1.0f).OnComplete(Mark("move")))
        .AppendCallback(Mark("callback"))
        .Append(tweens().LocalMoveX(*obj, 4.0f, 1.0f))
        .OnComplete(Mark("sequence"));
    return s;
  };
  Sequence killed = make();
  StepTo(0.5);
  // A plain kill leaves x where it was and runs no callback, neither the items' nor the
  // sequence's.
  killed.Kill();
  StepTo(2.5);
  EXPECT_FLOAT_EQ(X(), 0.5f);
  EXPECT_TRUE(marks.empty());

  obj->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  Sequence completed = make();
  // The second sequence was made at 2.5 s, so it is halfway through its first move here.
  StepTo(3.0);
  // The sequence takes the target of its first item, so the object's kill
  // reaches it.
  EXPECT_EQ(tweens().KillTarget(*obj, true), 1);
  EXPECT_EQ(X(), 4.0f);
  // All marks carry frame 48 because completing runs the remaining items inside the kill call, in
  // timeline order.
  const std::vector<std::pair<std::string, long long>> expected = {{"move", 48}, {"callback", 48}, {"sequence", 48}};
  EXPECT_EQ(marks, expected);
  EXPECT_FALSE(completed.IsActive());
}

TEST_F(SequenceTest, HonoursItsDelayAndUnscaledTime) {
  Sequence s = tweens().CreateSequence();
  // Delay and unscaled time are set on the sequence and govern its item, which moves although the
  // time scale is zero.
  s.Append(tweens().LocalMoveX(*obj, 1.0f, 0.5f)).SetDelay(0.25f).SetUnscaled();
  engine::Time::SetTimeScale(0.0f);
  StepTo(0.25);
  EXPECT_EQ(X(), 0.0f);
  StepTo(0.5);
  EXPECT_FLOAT_EQ(X(), 0.5f);
  StepTo(0.75);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, MisuseIsLoggedAndIgnored) {
  Tween move = tweens().LocalMoveX(*obj, 1.0f, 1.0f);
  Sequence a = tweens().CreateSequence();
  Sequence b = tweens().CreateSequence();
  a.Append(move);
  // The refused item adds nothing, so b keeps a duration of zero while a still owns the move.
  b.Append(move);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "can be added once"));
  EXPECT_EQ(b.Duration(), 0.0f);

  move.Pause();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "belongs to a sequence"));
  move.SetLoops(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "before the tween joins a sequence"));

  // Adding a sequence to itself is ignored too; the duration checked below is still that of the
  // single move.
  a.Append(a);
  // One step starts the sequence and so closes it to further items.
  Step();
  float late = 0.0f;
  a.AppendInterval(5.0f).Append(tweens().Value(0.0f, 1.0f, 1.0f, [&](float v) { late = v; }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "only before the sequence starts"));
  EXPECT_EQ(a.Duration(), 1.0f);
  StepTo(1.0);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_FALSE(a.IsActive());
}

}  // namespace

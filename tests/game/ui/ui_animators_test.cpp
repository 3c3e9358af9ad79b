// The element animators and the button feedback: one-shot entries and
// their auto-return, looping idles in scaled and real time, the press
// shrink and the click sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_component_animator.h"
#include "game/ui/ui_component_enter_animator.h"
#include "support/world_fixture.h"

namespace {

using game::UIComponentAnimator;
using game::UIComponentEnterAnimator;

// Drives the enter animators, the looping animators and the button feedback frame by frame and
// reads the results from transforms, canvas groups and the sounds playing. The fixture supplies a
// canvas; a test puts elements on it, sets a component up and steps the world. Tests that listen
// for the end of an entry share one static event, so they register under their own fixture and
// remove themselves before returning, because the handlers capture locals. ButtonTest adds the
// audio side on top of the same canvas.
class AnimatorsTest : public kesto_test::WorldTest {
 protected:
  // Built by the member initializer, so the canvas is ready before a SetUp runs; it needs the base
  // fixture's world, which is constructed first.
  engine::SceneObject& canvas = [this]() -> engine::SceneObject& {
    auto& c = world.CreateObject("Canvas");
    game::ui::MakeCanvas(c, 0);
    return c;
  }();
  engine::SceneObject& Element(glm::vec2 at) { return game::ui::Element(canvas, "E", {0.5f, 0.5f}, at, {100, 100}); }
  // As a template builds it: the component's values are set before the
  // element first becomes active.
  template <typename T>
  T* Configure(engine::SceneObject& e, const std::function<void(T&)>& set) {
    // Switching the element off first keeps the component from starting with its default values;
    // it wakes only at SetActive(true), after set has run.
    e.SetActive(false);
    T* c = e.AddComponent<T>();
    set(*c);
    e.SetActive(true);
    return c;
  }
  static glm::vec2 Pos(engine::SceneObject& o) { return engine::RectTransform::Of(o).AnchoredPosition(); }
};

// One row per one-shot kind: where the element is and how visible, halfway
// and at the end (the Normal speed: 0.5 s for scale kinds, 1 s otherwise).
struct EnterCase {
  const char* name;
  UIComponentEnterAnimator::AnimType kind;
  double seconds;
  // Compared within 8 units, because the first frame has already moved the element: a 100-unit
  // move in 1 s covers a little of the way by then.
  glm::vec2 startPos;  // first frame
  float startAlpha;
  glm::vec2 endPos;
  float endAlpha;
  float endScale;
};

class EnterKindsTest : public AnimatorsTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKindsTest, RunsItsTweenAndReportsTheEnd) {
  const EnterCase& c = GetParam();
  auto& e = Element({10, 20});
  auto* g = e.AddComponent<engine::CanvasGroup>();
  auto* a = e.AddComponent<UIComponentEnterAnimator>();
  a->animType = c.kind;
  int ended = 0;
  // The event is static and names the element that ended, so the handler counts only this one; the
  // fixture pointer is the key RemoveAll uses later.
  UIComponentEnterAnimator::enterAnimComplete().Add(this, [&](engine::SceneObject* o) { ended += o == &e; });
  Step();  // the first frame already moves a little
  EXPECT_NEAR(Pos(e).x, c.startPos.x, 8.0f);
  EXPECT_NEAR(Pos(e).y, c.startPos.y, 8.0f);
  EXPECT_NEAR(g->Alpha(), c.startAlpha, 0.1f);
  StepSeconds(c.seconds * 0.5);
  EXPECT_EQ(ended, 0);
  // A 0.5 s kind stands just past 0.25 s before this and past 0.55 s after it, so the end falls in
  // between and is reported once.
  StepSeconds(c.seconds * 0.5 + 0.05);
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(Pos(e).x, c.endPos.x, 0.01f);
  EXPECT_NEAR(Pos(e).y, c.endPos.y, 0.01f);
  EXPECT_FLOAT_EQ(g->Alpha(), c.endAlpha);
  EXPECT_FLOAT_EQ(e.GetTransform().LocalScale().x, c.endScale);
  UIComponentEnterAnimator::enterAnimComplete().RemoveAll(this);
}

using K = UIComponentEnterAnimator::AnimType;
// The moving kinds travel 100 units from or to the place the element was given: FadeInFromUp
// starts at y 120 and settles at 20, while FadeOutMovingUp leaves 20 for 120.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EnterKindsTest,
    ::testing::Values(EnterCase{"BigToNormal", K::BigToNormal, 0.5, {10, 20}, 0.0f, {10, 20}, 1.0f, 1.0f},
                      EnterCase{"SmallToNormal", K::SmallToNormal, 0.5, {10, 20}, 0.0f, {10, 20}, 1.0f, 1.0f},
                      EnterCase{"FadeOutMovingUp", K::FadeOutMovingUp, 1.0, {10, 20}, 1.0f, {10, 120}, 0.0f, 1.0f},
                      EnterCase{"FadeInFromUp", K::FadeInFromUp, 1.0, {10, 120}, 0.0f, {10, 20}, 1.0f, 1.0f},
                      EnterCase{"FadeInFromDown", K::FadeInFromDown, 1.0, {10, -80}, 0.0f, {10, 20}, 1.0f, 1.0f},
                      EnterCase{"FadeInFromLeft", K::FadeInFromLeft, 1.0, {-90, 20}, 0.0f, {10, 20}, 1.0f, 1.0f},
                      EnterCase{"FadeInFromRight", K::FadeInFromRight, 1.0, {110, 20}, 0.0f, {10, 20}, 1.0f, 1.0f},
                      EnterCase{"FadeOut", K::FadeOut, 1.0, {10, 20}, 1.0f, {10, 20}, 0.0f, 1.0f},
                      EnterCase{"FadeOutMovingLeft", K::FadeOutMovingLeft, 1.0, {10, 20}, 1.0f, {-90, 20}, 0.0f, 1.0f},
                      EnterCase{
                          "FadeOutMovingRight", K::FadeOutMovingRight, 1.0, {10, 20}, 1.0f, {110, 20}, 0.0f, 1.0f},
                      EnterCase{"FadeOutMovingDown", K::FadeOutMovingDown, 1.0, {10, 20}, 1.0f, {10, -80}, 0.0f, 1.0f}),
    [](const ::testing::TestParamInfo<EnterCase>& i) { return std::string(i.param.name); });

TEST_F(AnimatorsTest, EntriesPlayAgainOnEachShowingAndRunWhileTheGameIsStopped) {
  engine::Time::SetTimeScale(0.0f);
  auto& e = Element({0, 0});
  auto* g = e.AddComponent<engine::CanvasGroup>();
  auto* a = e.AddComponent<UIComponentEnterAnimator>();
  a->animType = K::FadeInFromDown;
  a->animSpeed = UIComponentEnterAnimator::AnimSpeed::Fast;
  a->animDelay = 0.3f;
  Step();
  // About 0.25 s in, the 0.3 s delay is still running; 0.6 s later, near 0.85 s, both the delay
  // and the fast tween are over.
  StepSeconds(0.25);
  EXPECT_EQ(g->Alpha(), 0.0f) << "still waiting out its delay";
  StepSeconds(0.6);
  EXPECT_EQ(g->Alpha(), 1.0f);
  e.SetActive(false);
  e.SetActive(true);
  // No Step comes between the switch and this check, so the restart must hide the element at once,
  // or it would flash at full strength for a frame.
  EXPECT_EQ(g->Alpha(), 0.0f) << "shown again: the entry starts over";
  StepSeconds(0.9);
  EXPECT_EQ(g->Alpha(), 1.0f);
  // The entry must remember its resting place: taking the lowered starting point as the new home
  // would shift the element by 100 units at a showing.
  EXPECT_EQ(Pos(e), glm::vec2(0, 0));
}

TEST_F(AnimatorsTest, FadeOutWithoutACanvasGroupNeverEnds) {
  auto& e = Element({0, 0});
  auto* a = e.AddComponent<UIComponentEnterAnimator>();
  a->animType = K::FadeOut;
  int ended = 0;
  UIComponentEnterAnimator::enterAnimComplete().Add(this, [&](engine::SceneObject*) { ++ended; });
  StepSeconds(2.0);
  EXPECT_EQ(ended, 0);
  UIComponentEnterAnimator::enterAnimComplete().RemoveAll(this);
}

TEST_F(AnimatorsTest, AnElementThatFadesAfterMovingGoesBackToThePoolOnlyOnceFaded) {
  world.RegisterTemplate("Prefabs/_UI/UI_Burst", [](engine::SceneObject& root) {
    root.SetTag("UI");
    engine::RectTransform::Of(root);
    root.AddComponent<engine::CanvasGroup>();
    auto* a = root.AddComponent<UIComponentEnterAnimator>();
    a->animType = K::FadeOutAfterMoving;
    a->animSpeed = UIComponentEnterAnimator::AnimSpeed::Fast;
    a->isAutoReturnToPoolAfterAnim = true;
  });
  auto* pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
  pool->assetPaths = {"Prefabs/_UI/UI_Burst"};
  pool->assetDetails = {{game::PoolItemSettings{}, "UI_Burst", "UI"}};
  pool->Init(nullptr);
  Step(2);
  engine::SceneObject* o = pool->GetItemFromPool("UI", "UI_Burst");
  int ended = 0;
  UIComponentEnterAnimator::enterAnimComplete().Add(this, [&](engine::SceneObject*) { ++ended; });
  StepSeconds(0.55);  // moved (0.5 s): reported, now fading
  EXPECT_EQ(ended, 1);
  // The event marks the end of the move, not of the whole animation; returning the element here
  // would cut its fade short.
  EXPECT_FALSE(pool->IsIdle(*o));
  EXPECT_EQ(Pos(*o), glm::vec2(100, 100));
  StepSeconds(0.3);
  EXPECT_TRUE(pool->IsIdle(*o));
  UIComponentEnterAnimator::enterAnimComplete().RemoveAll(this);
}

TEST_F(AnimatorsTest, LoopsInGameTimeStandStillWhenTheGameStopsAndRealTimeOnesDoNot) {
  auto& spin = Element({0, 0});
  Configure<UIComponentAnimator>(spin, [](UIComponentAnimator& r) {
    r.animType = UIComponentAnimator::AnimType::Continuous;
    r.contAnimType = UIComponentAnimator::ContinuousAnimType::RotateRight;
  });
  auto& pulse = Element({0, 0});
  Configure<UIComponentAnimator>(pulse, [](UIComponentAnimator& s) {
    s.animType = UIComponentAnimator::AnimType::Continuous;
    s.contAnimType = UIComponentAnimator::ContinuousAnimType::SinScale;
    s.animSpeed = UIComponentAnimator::AnimSpeed::Slow;
  });
  StepSeconds(0.5);
  // 0.5 s at 100 degrees a second gives -50; the 2.5 degree tolerance allows for 0.025 s of frame
  // timing.
  EXPECT_NEAR(spin.GetTransform().LocalEulerAngles().z, -50.0f, 2.5f) << "100 degrees a second, clockwise";
  engine::Time::SetTimeScale(0.0f);
  const float angle = spin.GetTransform().LocalEulerAngles().z;
  std::vector<float> scales;
  // One reading could fall anywhere on the wave, so thirty frames are sampled and their spread is
  // compared.
  for (int i = 0; i < 30; ++i) {
    Step();
    scales.push_back(pulse.GetTransform().LocalScale().x);
  }
  EXPECT_FLOAT_EQ(spin.GetTransform().LocalEulerAngles().z, angle);
  const auto [lo, hi] = std::minmax_element(scales.begin(), scales.end());
  EXPECT_GT(*hi - *lo, 0.02f) << "the pulse keeps going in real time";
  EXPECT_GE(*lo, 1.0f);
  EXPECT_LE(*hi, 1.2f + 1e-4f);
}

TEST_F(AnimatorsTest, AShakeLastsItsDurationAndRepeatsAfterItsInterval) {
  auto& e = Element({0, 0});
  auto* a = Configure<UIComponentAnimator>(e, [](UIComponentAnimator& c) {
    c.animType = UIComponentAnimator::AnimType::Continuous;
    c.contAnimType = UIComponentAnimator::ContinuousAnimType::IntervalShake;
    c.ShakeDuration = 0.5f;
    c.ShakeInterval = 0.5f;
  });
  Step();
  // The damper starts near 1 and falls to 0 over ShakeDuration, so one frame in it lies just under
  // 1.
  EXPECT_LT(a->shakeDamper, 1.0f) << "shaking, dying away";
  EXPECT_GT(a->shakeDamper, 0.9f);
  // Just over 0.6 s falls in the quiet stretch from 0.5 s to 1.0 s; another 0.5 s lands near 1.1
  // s, early in the second shake.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(a->shakeDamper, 0.0f) << "quiet between shakes";
  EXPECT_FLOAT_EQ(e.GetTransform().LocalEulerAngles().z, 0.0f);
  StepSeconds(0.5);
  EXPECT_GT(a->shakeDamper, 0.5f) << "shaking again";
}

class ButtonTest : public AnimatorsTest {
 protected:
  void SetUp() override {
    audio = &world.AddSystem(std::make_unique<engine::AudioSystem>());
    manager = world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
    manager->InitialPoolSize = 2;
    manager->Init(nullptr);
  }
  engine::AudioSystem* audio = nullptr;
  game::AudioManager* manager = nullptr;
};

TEST_F(ButtonTest, AButtonShrinksWhileHeldClicksAndStandsStillWithTheGame) {
  auto& b = Element({0, 0});
  // A scale of 2 shows that the press shrinks relative to the button's own size: 2 * 0.9 = 1.8,
  // not 0.9.
  b.GetTransform().SetLocalScale({2, 2, 2});
  auto* button = b.AddComponent<game::UIButton>();
  auto* click = b.AddComponent<game::UIPlayClickSound>();
  engine::PointerEventData e;
  button->OnPointerDown(e);
  click->OnPointerDown(e);
  ASSERT_EQ(audio->PlayingSounds().size(), 1u);
  EXPECT_EQ(audio->PlayingSounds()[0].clip, "UIClick");
  StepSeconds(0.15);
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, 1.8f);
  button->OnPointerUp(e);
  StepSeconds(0.15);
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, 2.0f);
  // With the game stopped the feedback stands still; leaving the button
  // puts it back at once.
  engine::Time::SetTimeScale(0.0f);
  // The press is taken while time stands still, but its tween advances only with game time; the
  // shrink begins once the scale is back at 1.
  button->OnPointerDown(e);
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, 2.0f);
  engine::Time::SetTimeScale(1.0f);
  Step(3);
  EXPECT_LT(b.GetTransform().LocalScale().x, 2.0f);
  // Leaving needs no Step: the size is restored inside the call, dropping the shrink that is under
  // way.
  button->OnPointerExit(e);
  EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, 2.0f);
}

}  // namespace

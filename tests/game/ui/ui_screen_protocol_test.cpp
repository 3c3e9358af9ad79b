// The screen protocol: screens borrowed from the pool enter with their
// animators, take input only once entered, and on return play their exit,
// reset, park, call back and report in that order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_object.h"
#include "game/core/object_pool.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_component_animator.h"
#include "game/ui/ui_component_enter_animator.h"
#include "support/world_fixture.h"

namespace {

using game::UIAnimator;

// Builds a few small screens from code, lends them from a real object pool and steps frames by
// hand to see when they open, take input and park. The panel template reads the fixture's settings
// when it runs, so a test changes them before Fill. Three sources write into one shared list: the
// Resets component, the tests' own callbacks and the static returned-back event; its sequence is
// the order under test. The timing suite takes one panel through a whole borrow and return per
// row, and the other tests pick out single cases such as repeated returns, lent children and the
// trace.
class Resets final : public engine::Component, public game::IResetToDefaults {
 public:
  // Borrowed from the fixture, which owns the vector; while it is null a reset goes unrecorded.
  std::vector<std::string>* order = nullptr;
  void ResetToDefaults() override {
    if (order) order->push_back("reset");
  }
};

// What a test may vary in the UI_Panel template. A fadeOut of 0 is the unset case, for which the
// Fade rows below expect 0.1 s.
struct PanelSettings {
  UIAnimator::OpenType open = UIAnimator::OpenType::Animate;
  UIAnimator::AnimationType kind = UIAnimator::AnimationType::FromBottom;
  float fadeIn = 0.25f;
  float fadeOut = 0.0f;
};

class ProtocolTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    // Captures the fixture and reads settings and order when a panel is built, not when the
    // template is registered.
    world.RegisterTemplate("Prefabs/_UI/UI_Panel", [this](engine::SceneObject& root) {
      root.SetTag("UI");
      game::ui::MakeCanvas(root, 10);
      root.AddComponent<engine::CanvasGroup>();
      auto& backdrop = game::ui::Stretched(root, "Backdrop");
      game::ui::AddImage(backdrop, {0, 0, 0, 0.6f});
      auto& box = game::ui::Element(root, "Container", {0.5f, 0.5f}, {0, 300}, {800, 600});
      game::ui::AddImage(box, {1, 1, 1, 1});
      auto& slide = game::ui::Element(box, "Slide", {0.5f, 0.5f}, {0, 100}, {200, 80});
      auto* s = slide.AddComponent<game::UIComponentAnimator>();
      s->animType = game::UIComponentAnimator::AnimType::SlideRight;
      // Repeats the anchored position given to the element above, so the slide ends where the
      // element was built.
      s->defaultPos = {0, 100, 0};
      s->animSpeed = game::UIComponentAnimator::AnimSpeed::Fast;
      // Sits on the container and not on the root, so "reset" in the list also shows that the
      // reset reaches the children.
      box.AddComponent<Resets>()->order = &order;
      auto* a = root.AddComponent<UIAnimator>();
      a->openType = settings.open;
      a->animType = settings.kind;
      a->fadeInSpeed = settings.fadeIn;
      a->fadeOutSpeed = settings.fadeOut;
      a->MainUIContainer = &engine::RectTransform::Of(box);
      a->focusBG = backdrop.GetComponent<engine::Image>();
    });
    // Has no UIAnimator, so no exit has to play before it can be parked.
    world.RegisterTemplate("Prefabs/_UI/UI_Plain", [](engine::SceneObject& root) {
      root.SetTag("UI");
      game::ui::MakeCanvas(root, 10);
    });
    // Has its own UIAnimator, so when lent into another screen it has an exit of its own to be
    // caught in.
    world.RegisterTemplate("Prefabs/_UI/UI_Text", [](engine::SceneObject& root) {
      root.SetTag("UI");
      engine::RectTransform::Of(root);
      auto* a = root.AddComponent<UIAnimator>();
      a->openType = UIAnimator::OpenType::Fade;
    });
    auto& o = world.CreateObject("pool");
    pool = o.AddComponent<game::ObjectPool>();
    // The two lists are filled in step, one path and one detail entry per name; tests ask for an
    // item by the group "UI" and this name.
    for (const char* name : {"UI_Panel", "UI_Plain", "UI_Text"}) {
      pool->assetPaths.push_back(std::string("Prefabs/_UI/") + name);
      pool->assetDetails.push_back({game::PoolItemSettings{1, false, false, false}, name, "UI"});
    }
    UIAnimator::uiElementReturnedBack().Add(
        this, [this](engine::SceneObject* s) { order.push_back("returnedBack:" + s->Name()); });
  }
  // The event is static and outlives the fixture; without this a later return would call a lambda
  // holding a destroyed fixture.
  void TearDown() override { UIAnimator::uiElementReturnedBack().RemoveAll(this); }

  // Gives the pool three frames after Init and checks that it is done. Settings changed after this
  // no longer reach the panels already built.
  void Fill() {
    pool->Init(nullptr);
    Step(3);
    ASSERT_TRUE(pool->FillFinished());
  }
  engine::SceneObject* Open(const char* name) { return pool->GetItemFromPool("UI", name); }
  // Dereferences without a check, so it is meant for UI_Panel, whose root carries the group.
  static engine::CanvasGroup& Group(engine::SceneObject* s) { return *s->GetComponent<engine::CanvasGroup>(); }
  // Needs a direct child named "Container", which of the three templates is found in UI_Panel.
  static engine::RectTransform& Container(engine::SceneObject* s) {
    return engine::RectTransform::Of(s->GetTransform().Find("Container")->Object());
  }
  // Steps frames until pred holds; the seconds it took (or -1).
  double SecondsUntil(const std::function<bool()>& pred, double limit = 3.0) {
    // The loop tests before it steps, so a condition that already holds gives 0. A timeout gives
    // -1, far enough from the times in the table to fail the comparison.
    const int frames = static_cast<int>(limit / frame_time);
    for (int i = 0; i <= frames; ++i) {
      if (pred()) return i * frame_time;
      Step();
    }
    return -1.0;
  }

  PanelSettings settings;
  game::ObjectPool* pool = nullptr;
  std::vector<std::string> order;
};

// One row per kind of panel: how long it takes from the borrow until it
// takes input, and from the return until it is parked; with the game's time
// stopped too, as when the quit dialog opens.
struct Timing {
  // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
  // underscores.
  const char* name;
  PanelSettings panel;
  // The stopped rows expect the same seconds as their running twins, so entry and exit must not
  // depend on scaled game time.
  float timeScale;
  double enterSeconds;  // until interactable (the first frame included)
  double exitSeconds;   // until parked
};

class ProtocolTimingTest : public ProtocolTest, public ::testing::WithParamInterface<Timing> {};

// Goes through one full use: borrow, wait for input, return, wait for parking. Both waits may be
// off by two and a half frames, since the animations end on whole frames.
TEST_P(ProtocolTimingTest, EntersThenTakesInputThenLeavesInItsTime) {
  settings = GetParam().panel;
  Fill();
  // Set after Fill, so a row with scale 0 does not touch the filling of the pool.
  engine::Time::SetTimeScale(GetParam().timeScale);
  engine::SceneObject* s = Open("UI_Panel");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Group(s).Alpha(), 0.0f) << "invisible until it enters";
  EXPECT_FALSE(Group(s).Interactable());
  const double entered = SecondsUntil([&] { return Group(s).Interactable(); });
  EXPECT_NEAR(entered, GetParam().enterSeconds, 2.5 * frame_time);
  EXPECT_EQ(Group(s).Alpha(), 1.0f);
  // The resting place is checked for sliding panels; the scaling and fading rows skip it.
  if (settings.open == UIAnimator::OpenType::Animate && settings.kind != UIAnimator::AnimationType::ScaleSmalToBig) {
    EXPECT_EQ(Container(s).AnchoredPosition(), glm::vec2(0, 300)) << "back at rest";
  }

  bool called = false;
  pool->ReturnItemToPool(s, [&] {
    called = true;
    order.push_back("callback");
  });
  EXPECT_FALSE(Group(s).Interactable()) << "deaf from the return on";
  // With an animator the return merely starts the exit; the object stays in use until that has
  // played.
  EXPECT_FALSE(pool->IsIdle(*s));
  const double parked = SecondsUntil([&] { return pool->IsIdle(*s); });
  EXPECT_NEAR(parked, GetParam().exitSeconds, 2.5 * frame_time);
  EXPECT_TRUE(called);
  EXPECT_FALSE(s->ActiveSelf());
  // Compares the whole list, so a step that is missing, doubled or out of place fails as well.
  EXPECT_EQ(order, (std::vector<std::string>{"reset", "callback", "returnedBack:UI_Panel"}));
}

constexpr PanelSettings kBottom{UIAnimator::OpenType::Animate, UIAnimator::AnimationType::FromBottom, 0.25f, 0.0f};
constexpr PanelSettings kScale{UIAnimator::OpenType::Animate, UIAnimator::AnimationType::ScaleSmalToBig, 0.25f, 0.0f};
constexpr PanelSettings kFade{UIAnimator::OpenType::Fade, UIAnimator::AnimationType::FromTop, 0.25f, 0.0f};
// Sets both speeds, so its first entry takes 1/60 + 0.3 + 0.5, about 0.82 s, and its exit 0.3 s;
// kFade, with fadeOut unset, takes 1/60 + 0.1 + 0.25, about 0.37 s.
constexpr PanelSettings kSlowFade{UIAnimator::OpenType::Fade, UIAnimator::AnimationType::FromTop, 0.5f, 0.3f};
// The entry starts in the first frame after the borrow (one frame), a Fade
// panel's first entry waits its fade-out time first (0.1 s when unset).
INSTANTIATE_TEST_SUITE_P(Panels, ProtocolTimingTest,
                         ::testing::Values(Timing{"FromBottom", kBottom, 1.0f, 1.0 / 60 + 0.4, 0.35},
                                           Timing{"ScaleUp", kScale, 1.0f, 1.0 / 60 + 0.4, 0.35},
                                           Timing{"Fade", kFade, 1.0f, 1.0 / 60 + 0.1 + 0.25, 0.1},
                                           Timing{"SlowFade", kSlowFade, 1.0f, 1.0 / 60 + 0.3 + 0.5, 0.3},
                                           Timing{"FromBottomGameStopped", kBottom, 0.0f, 1.0 / 60 + 0.4, 0.35},
                                           Timing{"FadeGameStopped", kFade, 0.0f, 1.0 / 60 + 0.1 + 0.25, 0.1}),
                         [](const ::testing::TestParamInfo<Timing>& i) { return std::string(i.param.name); });

TEST_F(ProtocolTest, PanelsStartFromTheirEdges) {
  settings.kind = UIAnimator::AnimationType::FromBottom;
  Fill();
  engine::SceneObject* s = Open("UI_Panel");
  // The entry starts in the first frame after the borrow, so one step is enough to find the parts
  // at their starting places.
  Step();
  // An absolute height below the screen, whatever its resting height.
  EXPECT_EQ(Container(s).AnchoredPosition(), glm::vec2(0, -200));
  auto* slide = s->GetTransform().Find("Container/Slide");
  ASSERT_NE(slide, nullptr);
  // The element is moved 600 to the left of its place at (0, 100); its height stays the same.
  EXPECT_EQ(engine::RectTransform::Of(slide->Object()).AnchoredPosition(), glm::vec2(-600, 100))
      << "a SlideRight element waits left of its place";
  StepSeconds(0.55);
  EXPECT_EQ(engine::RectTransform::Of(slide->Object()).AnchoredPosition(), glm::vec2(0, 100)) << "in after 0.5 s";
  pool->ReturnItemToPool(s);
  // Just past the element's 0.3 s but before the panel's own 0.35 s, so the element is read before
  // parking can reset it.
  StepSeconds(0.31);
  EXPECT_EQ(engine::RectTransform::Of(slide->Object()).AnchoredPosition(), glm::vec2(-600, 100))
      << "out again in 0.3 s";
  StepSeconds(0.1);
  ASSERT_TRUE(pool->IsIdle(*s));

  // A FromTop panel waits half the screen's height plus 200 above the origin
  // (the headless window is 960 pixels high).
  auto* a = s->GetComponent<UIAnimator>();
  a->animType = UIAnimator::AnimationType::FromTop;
  a->defContainerPos = {0, 300, 0};
  // Called by hand on the parked panel, after the fields it is to work from were changed.
  a->DecideOffScreenPos();
  // The resting height of 300 plays no part: 960 / 2 + 200 gives 680, not 980.
  EXPECT_EQ(a->offScreenPos, glm::vec3(0, 480 + 200, 0));
}

// No frame is stepped between the return and the checks, so the callback and the parking must both
// happen inside the call.
TEST_F(ProtocolTest, AScreenWithoutPanelAnimatorParksInTheCallAndReportsNothing) {
  Fill();
  engine::SceneObject* s = Open("UI_Plain");
  bool called = false;
  pool->ReturnItemToPool(s, [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_TRUE(pool->IsIdle(*s));
  EXPECT_TRUE(order.empty()) << "no returned-back event";
}

TEST_F(ProtocolTest, AReturnDuringTheExitIsIgnored) {
  Fill();
  engine::SceneObject* s = Open("UI_Panel");
  StepSeconds(0.5);
  int first = 0, second = 0;
  pool->ReturnItemToPool(s, [&] { ++first; });
  // Leaves the panel 0.2 s into its 0.35 s exit. If the sweep or the second return restarted it,
  // it would end at 0.55 s and miss the idle check at 0.4 s.
  StepSeconds(0.2);
  // A scene load's sweep while the exit plays.
  pool->DisablePoolItems();
  pool->ReturnItemToPool(s, [&] { ++second; });
  StepSeconds(0.2);
  ASSERT_TRUE(pool->IsIdle(*s));
  // Lent again at once: a replayed exit must not park the new use.
  engine::SceneObject* again = Open("UI_Panel");
  ASSERT_EQ(again, s);
  // Long enough for the new entry of about 0.42 s, and for a leftover exit to show itself by
  // parking the panel.
  StepSeconds(0.6);
  EXPECT_FALSE(pool->IsIdle(*s));
  EXPECT_TRUE(s->ActiveSelf());
  EXPECT_TRUE(Group(s).Interactable());
  EXPECT_EQ(first, 1);
  // The callback of an ignored return is dropped, not kept for later.
  EXPECT_EQ(second, 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), "returnedBack:UI_Panel"), 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), "reset"), 1);
}

// Borrow and return fall in the same frame, before the entry could start; 0.4 s then covers the
// exit of 0.35 s.
TEST_F(ProtocolTest, AScreenReturnedBeforeItsFirstFrameLeavesWithoutEntering) {
  Fill();
  engine::SceneObject* s = Open("UI_Panel");
  bool called = false;
  pool->ReturnItemToPool(s, [&] { called = true; });
  StepSeconds(0.4);
  EXPECT_TRUE(called);
  EXPECT_TRUE(pool->IsIdle(*s));
  EXPECT_FALSE(Group(s).Interactable());
}

TEST_F(ProtocolTest, LentChildrenGoBackBeforeTheScreenIsParked) {
  Fill();
  engine::SceneObject* screen = Open("UI_Panel");
  engine::SceneObject* text = Open("UI_Text");
  engine::SceneObject* plain = Open("UI_Plain");
  // The two children hang at different depths, the text in the container and the plain one on the
  // root, so both levels must be cleared.
  text->GetTransform().SetParent(&Container(screen).GetTransform(), false);
  plain->GetTransform().SetParent(&screen->GetTransform(), false);
  StepSeconds(0.5);
  // The text is on its way out (its own exit) when the screen goes.
  pool->ReturnItemToPool(text);
  pool->ReturnItemToPool(screen);
  // Early in the screen's exit, to show that the screen waits for its own exit although its
  // children are going back.
  StepSeconds(0.05);
  ASSERT_FALSE(pool->IsIdle(*screen));
  StepSeconds(0.35);
  ASSERT_TRUE(pool->IsIdle(*screen));
  for (engine::SceneObject* child : {text, plain}) {
    EXPECT_TRUE(pool->IsIdle(*child)) << child->Name();
    EXPECT_EQ(child->GetTransform().Parent(), &pool->GetTransform()) << child->Name();
  }
  // The text lent again: its first exit, long over, must not park it.
  engine::SceneObject* again = Open("UI_Text");
  ASSERT_EQ(again, text);
  StepSeconds(0.5);
  EXPECT_FALSE(pool->IsIdle(*text));
  // And the screen's next use starts without them.
  engine::SceneObject* next = Open("UI_Panel");
  ASSERT_EQ(next, screen);
  // The screen's own animator makes one; a text still hanging inside would make it two.
  EXPECT_TRUE(next->GetComponentsInChildren<UIAnimator>(true).size() == 1u);
}

TEST_F(ProtocolTest, TheTraceShowsOpenAndCloseInProtocolOrder) {
  // The process id keeps test processes running at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("kesto_ui_trace_" + std::to_string(::getpid()));
  ASSERT_TRUE(engine::Trace::Open(file));
  Fill();
  engine::SceneObject* s = Open("UI_Panel");
  StepSeconds(0.5);
  pool->ReturnItemToPool(s, [] { engine::Trace::Emit("callback"); });
  StepSeconds(0.2);
  // Marks a point 0.2 s into the exit. The close is expected after this mark, so it is traced when
  // the exit ends and not when the return is asked for.
  engine::Trace::Emit("halfway");
  StepSeconds(0.3);
  engine::Trace::Close();
  std::ifstream in(file);
  std::vector<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    // Keeps the screen events and the test's own two marks; other events in the trace do not
    // affect the comparison.
    if (j["ev"] == "ui") seen.push_back(j["name"].get<std::string>() + (j["open"].get<bool>() ? ":open" : ":close"));
    if (j["ev"] == "callback" || j["ev"] == "halfway") seen.push_back(j["ev"]);
  }
  std::filesystem::remove(file);
  EXPECT_EQ(seen, (std::vector<std::string>{"UI_Panel:open", "halfway", "UI_Panel:close", "callback"}));
}

}  // namespace

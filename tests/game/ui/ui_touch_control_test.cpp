// The in-run drag surface reports where a drag began and how it moves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/image.h"
#include "game/ui/ui_touch_control.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

// Presses, moves and releases a simulated pointer on a full-screen box and collects what the
// control's two static events send. The canvas, box and control are built by member initializers,
// each using the one before, so their order must stay.
class UITouchControlTest : public kesto_test::UiTest {
 protected:
  engine::Canvas& hud = MakeCanvas("HUD", 0);
  engine::RectTransform& surface = Box("Touch", hud, {540, 960}, {1080, 1920});
  game::UITouchControl& touch = *surface.Object().AddComponent<game::UITouchControl>();

  void SetUp() override { surface.Object().AddComponent<engine::Image>(); }
  // Both events are static, and the handlers refer to locals of a finished test.
  void TearDown() override {
    game::UITouchControl::onDragStart().RemoveAll(this);
    game::UITouchControl::uiSwipe().RemoveAll(this);
  }
};

TEST_F(UITouchControlTest, ADragReportsItsStartAndEachStep) {
  int starts = 0;
  struct Swipe {
    glm::vec2 pos, start, delta;
  };
  std::vector<Swipe> swipes;
  game::UITouchControl::onDragStart().Add(this, [&] { ++starts; });
  game::UITouchControl::uiSwipe().Add(this, [&](glm::vec2 p, glm::vec2 s, glm::vec2 d) {
    swipes.push_back({p, s, d});
  });
  Down({400, 900});
  Step();
  EXPECT_EQ(starts, 0);  // a press alone is no drag
  Move({600, 900});
  Step();
  Move({700, 900});
  Step();
  Up({700, 900});
  Step();
  EXPECT_EQ(starts, 1);
  ASSERT_GE(swipes.size(), 2u);
  EXPECT_NEAR(touch.startSwipe.x, 400, 1e-3f);
  for (const Swipe& s : swipes) EXPECT_NEAR(s.start.x, 400, 1e-3f);
  EXPECT_NEAR(swipes.back().pos.x, 700, 1e-3f);
  // The delta covers the last move alone: 700 - 600 is 100, while the way from the start would be
  // 300.
  EXPECT_NEAR(swipes.back().delta.x, 100, 1e-3f);
}

}  // namespace

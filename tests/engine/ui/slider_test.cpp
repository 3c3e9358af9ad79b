// Slider values: clamping, whole numbers, range changes, notifications, the
// driven fill and handle, and setting the value with the finger.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

// The track covers x 140 to 940 on the canvas, so 80 units of finger travel are a tenth of the
// range. The vector gathers the values passed to the change callback, in order.
class SliderTest : public kesto_test::UiTest {
 protected:
  engine::Canvas& screen = MakeCanvas("Screen", 0);
  engine::RectTransform& track = Box("Track", screen, {540, 960}, {800, 60});
  engine::Slider& slider = *track.Object().AddComponent<engine::Slider>();
  std::vector<float> changes;
  void SetUp() override {
    slider.onValueChanged.Add(this, [this](float v) { changes.push_back(v); });
  }
};

TEST_F(SliderTest, ValueIsClampedToTheRangeAndRoundedForWholeNumbers) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float expect;
  };
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, -3, 0},
      {0, 1, false, 7, 1},         {10, 20, false, 15.5f, 15.5f},
      {10, 20, true, 15.4f, 15},   {10, 20, true, 15.6f, 16},
      {10, 20, true, 25, 20},      {-5, 5, false, -6, -5},
      {5, 5, false, 9, 5},         {0, 100, false, std::numeric_limits<float>::infinity(), 100},
  };
  // One slider serves all rows, so every row starts from the previous range. The new minimum may
  // lie above the old maximum for a moment, as when 0..1 becomes 10..20, and the result must not
  // depend on that. The value is set last because it is clamped to the range in force.
  for (const Case& c : cases) {
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetWholeNumbers(c.whole);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.expect) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST_F(SliderTest, NotifiesOnlyRealChangesIncludingThoseARangeChangeCauses) {
  slider.SetValue(0.5f);
  slider.SetValue(0.5f);
  slider.SetValueWithoutNotify(0.7f);
  slider.SetMaxValue(0.6f);  // clamps 0.7 down
  slider.SetMaxValue(2.0f);  // value stays
  // The repeated 0.5 and the silent 0.7 are absent. Lowering the maximum to 0.6 changes the value
  // and so reports it. Raising it to 2 changes nothing but the fraction, which becomes 0.6 / 2 =
  // 0.3.
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 0.6f}));
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.3f);
}

TEST_F(SliderTest, NotANumberIsLoggedAndIgnored) {
  slider.SetValue(0.4f);
  // Comparisons with NaN are false, so clamping alone can let it pass through. It needs its own
  // check, for the value as well as for the limits.
  slider.SetValue(std::nanf(""));
  slider.SetMinValue(std::nanf(""));
  EXPECT_FLOAT_EQ(slider.Value(), 0.4f);
  EXPECT_FLOAT_EQ(slider.MinValue(), 0.0f);
  // One line per rejected call, and none for the valid 0.4.
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SliderTest, DrivesTheFillAndHandleAnchors) {
  engine::RectTransform& fill = engine::CreateUiObject(world, "Fill", &track.GetTransform());
  engine::RectTransform& handle = engine::CreateUiObject(world, "Handle", &track.GetTransform());
  // The slider drives the anchors along x. The 0 and 1 expected in y below are the ones set here.
  fill.SetAnchors({0, 0}, {1, 1});
  slider.SetFillRect(&fill);
  slider.SetHandleRect(&handle);
  slider.SetMaxValue(200);
  slider.SetValue(50);
  EXPECT_EQ(fill.AnchorMin(), glm::vec2(0, 0));
  // 50 of 200 is 0.25: the fill stretches from the start to that point, while both handle anchors
  // sit on it, which keeps the handle's width fixed.
  EXPECT_EQ(fill.AnchorMax(), glm::vec2(0.25f, 1));
  EXPECT_FLOAT_EQ(handle.AnchorMin().x, 0.25f);
  EXPECT_FLOAT_EQ(handle.AnchorMax().x, 0.25f);

  // Turning the direction round must update the anchors at once, without a new value or a step.
  // The filled quarter then runs from 0.75 to 1.
  slider.SetDirection(engine::Slider::Direction::RightToLeft);
  EXPECT_EQ(fill.AnchorMin(), glm::vec2(0.75f, 0));
  EXPECT_EQ(fill.AnchorMax(), glm::vec2(1, 1));
}

TEST_F(SliderTest, TheFingerSetsTheValueWhenInteractable) {
  slider.SetMaxValue(10);
  slider.SetWholeNumbers(true);
  // The track spans x 140..940.
  Down({340, 960});
  Step();
  // (340 - 140) / 800 x 10 = 2.5. Halves go up here, whereas rounding to the nearest even number
  // would give 2.
  EXPECT_FLOAT_EQ(slider.Value(), 3);  // 2.5 rounds to 3
  Move({740, 960});
  Step();
  EXPECT_FLOAT_EQ(slider.Value(), 8);  // drags at once, no threshold
  Move({2000, 960});
  Step();
  // The finger is far beyond the track's end at 940 but still holds the slider, so the value stops
  // at the maximum.
  EXPECT_FLOAT_EQ(slider.Value(), 10);
  Up({2000, 960});
  Step();

  slider.SetInteractable(false);
  // A tap at the track's left end would mean 0, so a value still at 10 shows that the touch was
  // ignored.
  Tap({140, 960});
  EXPECT_FLOAT_EQ(slider.Value(), 10);
}

}  // namespace

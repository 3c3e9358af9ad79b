// Haptics: game events vibrate through the bridge, spaced in game time and
// switched off by the player's setting.
#include "game/services/vibration_manager.h"

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/power_up_events.h"
#include "game/track/color_changer.h"
#include "game/track/multiplier_wall_events.h"
#include "game/ui/ui_screen_events.h"
#include "platform/bridge/desktop_host.h"
#include "support/world_fixture.h"

namespace {

using platform::bridge::DesktopHost;

class VibrationTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    // Stored settings and the host's vibration count are static and outlive a test, so both are
    // cleared first. A NoVibrateToggle of 1 left by one test would silence the next.
    engine::Prefs::DeleteAll();
    DesktopHost::Reset();
  }
  game::VibrationManager& Start() {
    auto* v = world.CreateObject("VibrationManager").AddComponent<game::VibrationManager>();
    v->Init(nullptr);
    return *v;
  }
  // Steps until the game time reaches t (frames of 1/100 s).
  void StepTo(double t) {
    // The 1e-6 keeps a rounding error in the summed frame times from adding one more frame. A t
    // that has already passed takes no step, so callers ask for rising times.
    frame_time = 0.01;
    while (engine::Time::TimeSinceStart() + 1e-6 < t) Step();
  }
  static int Vibrations() { return DesktopHost::VibrationCount(); }
};

TEST_F(VibrationTest, RequestsCloserThanTheGapMakeOneVibrationAndARefusalDoesNotMoveTheGap) {
  struct Case {
    std::vector<double> at;
    int vibrations;
  };
  // The cases put the gap between 0.08 s, which is refused, and 0.12 s, which passes. If the
  // refused 10.08 counted, 10.12 would come only 0.04 s after it and the third case would give 1.
  const Case cases[] = {
      {{1.0, 1.05}, 1},
      {{1.0, 1.15}, 2},
      {{10.0, 10.08, 10.12}, 2},  // 10 and 10.12: the refused 10.08 does not restart the gap
      {{3.0, 3.2, 3.4, 3.6}, 4},
  };
  game::VibrationManager& v = Start();
  double offset = 0.0;  // each case well clear of the one before
  for (const Case& c : cases) {
    // The host's count runs on through the cases, so each is judged by its difference.
    const int before = Vibrations();
    for (double t : c.at) {
      StepTo(offset + t);
      v.Vibrate();
    }
    EXPECT_EQ(Vibrations() - before, c.vibrations) << "first request at " << c.at.front();
    offset += 20.0;
  }
}

TEST_F(VibrationTest, TheOffSwitchHoldsUntilTheSettingsScreenTurnsItOn) {
  // Stored before Start, so the manager finds the switch off when Init runs.
  engine::Prefs::SetInt("NoVibrateToggle", 1);
  game::VibrationManager& v = Start();
  StepTo(1.0);
  v.Vibrate();
  game::GameManager::onGameStart().Raise();
  EXPECT_EQ(Vibrations(), 0);
  game::UISettingsMenuEvents::EventOnVibrationChange().Raise(true);
  // No frame has passed since the two silent requests at 1.0, so a request made while switched off
  // must not use up the gap.
  v.HapticVibrate(game::HapticTypes::Success);
  EXPECT_EQ(Vibrations(), 1);
  game::UISettingsMenuEvents::EventOnVibrationChange().Raise(false);
  // A second later the gap is long over, so silence here comes from the switch.
  StepTo(2.0);
  v.Vibrate();
  EXPECT_EQ(Vibrations(), 1);
  // The manager leaves the stored setting to the settings screen.
  EXPECT_EQ(engine::Prefs::GetInt("NoVibrateToggle", 0), 1);
}

TEST_F(VibrationTest, EveryGameEventOfTheTableVibrates) {
  Start();
  const std::vector<std::pair<const char*, std::function<void()>>> events = {
      {"wrong piece", [] { game::PlayerController::onWrongStackPieceHit().Raise(); }},
      {"gate", [] { game::ColorChanger::onChangeColor().Raise(game::BlockColor::Color2, 1); }},
      {"run start", [] { game::GameManager::onGameStart().Raise(); }},
      {"tap bar", [] { game::UITapTapSliderEvents::onTapTap().Raise(0.5f); }},
      {"wall", [] { game::MultiplierWallEvents::EventOnBreak().Raise(20); }},
      {"power-up", [] { game::PowerUpEvents::onPowerUpTaken().Raise(game::PowerUpData{}); }},
  };
  double t = 1.0;
  int expected = 0;
  for (const auto& [what, raise] : events) {
    StepTo(t);
    raise();
    EXPECT_EQ(Vibrations(), ++expected) << what;
    // Half a second is well past the gap, so no event can be swallowed by the one before it.
    t += 0.5;
  }
}

TEST_F(VibrationTest, StoppedTimeLetsNoSecondVibrationThrough) {
  game::VibrationManager& v = Start();
  StepTo(1.0);
  v.Vibrate();
  // With the scale at 0 frames still run but game time stands still, so the gap never ends.
  engine::Time::SetTimeScale(0.0f);
  for (int i = 0; i < 60; ++i) {
    Step();
    v.Vibrate();
  }
  EXPECT_EQ(Vibrations(), 1);
  // Needed before StepTo, whose loop waits for game time and would not end at scale 0.
  engine::Time::SetTimeScale(1.0f);
  StepTo(1.2);
  v.Vibrate();
  EXPECT_EQ(Vibrations(), 2);
}

}  // namespace

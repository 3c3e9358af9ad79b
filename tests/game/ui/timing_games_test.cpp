// The two timing games driven by scripted taps: the timing tap's three
// turns of a closing circle, its scores, texts, pace and camera, and the
// average it hands to the kick; the timing meter's swing and its stop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/ui/screen_fixture.h"
#include "game/ui/ui_templates.h"
#include "game/ui/ui_timing_meter.h"
#include "game/ui/ui_timing_tap.h"

namespace {

using game::UITimingMeter;
using game::UITimingTap;

// Plays the timing tap by stepping frames and calling OnTap at a chosen fill. FillTo and NextTurn
// watch m_CanFill, which is true while a circle is closing, so a test follows the game's own state
// and not fixed times.
class TimingTapTest : public kesto_test::ScreenTest {
 protected:
  void SetUp() override {
    game::RegisterUiTemplates(world);
    MakePool({"UI_TimingTap", "UI_TimingMeter"});
    gm = &game::GameManager::Instance();
    // The camera must exist and carry its tag before the game starts, because the game changes its
    // field of view. The expected angles in the tests belong to this starting value of 60.
    auto& cam = world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    camera = cam.AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    tap = OpenAs<UITimingTap>("UI_TimingTap");
    ASSERT_NE(tap, nullptr);
  }
  // The time scale is global and the game slows it, so it is put back for the tests that follow.
  void TearDown() override { engine::Time::SetTimeScale(1.0f); }

  // Frames until the turn's fill has reached at least the given value.
  void FillTo(float fill) {
    // Gives up when the turn ends or after 600 frames, and the assertions then tell which went
    // wrong. The fill usually lands a little above the target, so tests that need an exact value
    // write m_FillAmount afterwards.
    for (int i = 0; i < 600 && tap->m_CanFill && tap->m_FillAmount < fill; ++i) Step();
    ASSERT_TRUE(tap->m_CanFill);
    ASSERT_GE(tap->m_FillAmount, fill);
  }
  // Frames until the next turn has begun.
  void NextTurn() {
    for (int i = 0; i < 120 && !tap->m_CanFill; ++i) Step();
    ASSERT_TRUE(tap->m_CanFill);
  }
  std::string Rating() const { return tap->rewardText->GetText(); }

  game::GameManager* gm = nullptr;
  engine::Camera* camera = nullptr;
  UITimingTap* tap = nullptr;
};

TEST_F(TimingTapTest, ThreeTimelyTapsScoreFullEachSlowTheGameLessAndReportOne) {
  // Cleared first, so that the 1 expected at the end must come from this game.
  gm->currEndGameAmt = 0.0f;
  tap->Init();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.35f);
  EXPECT_TRUE(tap->m_CanFill);
  EXPECT_FLOAT_EQ(tap->m_OuterCircle->Size(), 520.0f);
  EXPECT_FLOAT_EQ(tap->m_OuterCircle->Thickness(), 15.0f);
  EXPECT_FALSE(tap->m_OuterCircle->Filled());
  StepSeconds(0.45);
  EXPECT_NEAR(camera->FieldOfView(), 48.0f, 0.01f) << "the camera closes in on real time, though the game is slowed";

  const float speed = tap->m_FillSpeed;
  const char* texts[] = {"GREAT!", "AWESOME!", "PERFECT!"};
  const float scales[] = {0.5f, 0.75f, 1.0f};
  const float fovs[] = {52.0f, 60.0f, 68.0f};
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    // Init has already begun the first turn; the later ones start by themselves after a pause.
    if (turn > 0) NextTurn();
    // Each turn is half as fast again as the one before: 1, 1.5 and 2.25 times the base speed.
    EXPECT_FLOAT_EQ(tap->m_currentSpeed, speed * std::pow(1.5f, static_cast<float>(turn)));
    // 0.8 lies past the perfect fill of 0.75, so the score is full and the tap also earns the
    // higher praise.
    FillTo(0.8f);
    const float fill = tap->m_FillAmount;
    EXPECT_NEAR(tap->m_OuterCircle->Size(), 520.0f * (1.0f - fill), 0.01f) << "the circle closes with the fill";
    tap->OnTap();
    EXPECT_FALSE(tap->m_CanFill);
    EXPECT_TRUE(tap->m_OuterCircle->Filled());
    EXPECT_EQ(Rating(), texts[turn]);
    EXPECT_TRUE(tap->rewardText->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), scales[turn]);
    tap->OnTap();  // a second tap on the same turn counts for nothing
    EXPECT_EQ(tap->m_FillScores.size(), static_cast<std::size_t>(turn + 1));
    StepSeconds(0.45);
    EXPECT_NEAR(camera->FieldOfView(), fovs[turn], 0.01f);
  }
  EXPECT_EQ(tap->m_FillScores, (std::vector<float>{1.0f, 1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(gm->currEndGameAmt, 1.0f) << "the kick's power";
  EXPECT_NEAR(tap->m_TotalPowerBar->FillAmount(), 1.0f, 1e-4f);
  // Long enough for another turn to have begun, as turns follow each other after a quarter of a
  // second.
  StepSeconds(1.0);
  EXPECT_FALSE(tap->m_CanFill) << "no fourth turn";
  EXPECT_FALSE(tap->m_TapObject->ActiveSelf());
}

TEST_F(TimingTapTest, AnUntappedTurnScoresNothingAndTheNextStartsAQuarterSecondLaterFaster) {
  tap->Init();
  const float speed = tap->m_currentSpeed;
  // No tap is made, so the loop ends when the circle has closed by itself.
  for (int i = 0; i < 600 && tap->m_CanFill; ++i) Step();
  ASSERT_FALSE(tap->m_CanFill);
  EXPECT_FLOAT_EQ(tap->m_FillAmount, 1.0f);
  // A missed turn still enters a score of 0, so it pulls the final average down.
  EXPECT_EQ(tap->m_FillScores, (std::vector<float>{0.0f}));
  EXPECT_FALSE(tap->m_TapObject->ActiveSelf());
  EXPECT_FLOAT_EQ(tap->m_OuterCircle->Size(), 0.0f);
  int frames = 0;
  while (frames < 60 && !tap->m_CanFill) {
    Step();
    ++frames;
  }
  // Frames are sixtieths of a second: a quarter second is 15 of them, with one and a half allowed
  // either way.
  EXPECT_NEAR(frames / 60.0, 0.25, 1.5 / 60) << "the next turn a quarter second later";
  EXPECT_TRUE(tap->m_CanFill);
  EXPECT_TRUE(tap->m_TapObject->ActiveSelf());
  EXPECT_FLOAT_EQ(tap->m_currentSpeed, speed * 1.5f);
  EXPECT_NEAR(tap->m_OuterCircle->Size(), 520.0f * (1.0f - tap->m_FillAmount), 0.01f) << "open again";
  EXPECT_LT(tap->m_FillAmount, 0.05f);
}

TEST_F(TimingTapTest, EarlyTapsScoreTheirShareOfThePerfectFillAndTheGaugeShowsTheTotal) {
  gm->currEndGameAmt = 0.0f;
  tap->Init();
  FillTo(0.3f);
  tap->m_FillAmount = 0.3f;  // the tap's moment, exactly
  tap->OnTap();
  // The score is the fill over the perfect fill: 0.3 / 0.75 = 0.4.
  EXPECT_FLOAT_EQ(tap->m_FillScores.back(), 0.4f);
  EXPECT_EQ(Rating(), "NICE");
  NextTurn();
  FillTo(0.2f);
  tap->m_FillAmount = 0.2f;
  tap->OnTap();
  EXPECT_EQ(Rating(), "") << "too early to praise";
  StepSeconds(0.35);
  // The gauge divides by all three turns from the start, counting those to come as 0: (0.4 +
  // 0.267) / 3 is about 0.22.
  EXPECT_NEAR(tap->m_TotalPowerBar->FillAmount(), (0.4f + 0.2f / 0.75f) / 3.0f, 1e-4f);
  NextTurn();
  FillTo(0.75f);
  // Exactly the perfect fill: the score reaches 1, but the better texts need a fill above 0.75.
  tap->m_FillAmount = 0.75f;
  tap->OnTap();
  EXPECT_EQ(Rating(), "NICE") << "a full score, but at the edge";
  EXPECT_NEAR(gm->currEndGameAmt, (0.4f + 0.2f / 0.75f + 1.0f) / 3.0f, 1e-5f);
}

TEST_F(TimingTapTest, TheGaugeAfterTurnsOfOneAndAHalfShowsHalf) {
  // No average of the scores can be -1, so any early report would show.
  gm->currEndGameAmt = -1.0f;
  tap->Init();
  FillTo(0.8f);
  tap->OnTap();
  NextTurn();
  FillTo(0.375f);
  // Half the perfect fill scores 0.5. With the 1 before it the total is 1.5 of 3, so the gauge
  // stands at a half.
  tap->m_FillAmount = 0.375f;
  tap->OnTap();
  StepSeconds(0.35);
  EXPECT_NEAR(tap->m_TotalPowerBar->FillAmount(), 0.75f * 2.0f / 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(gm->currEndGameAmt, -1.0f) << "nothing reported before the last turn";
}

TEST_F(TimingTapTest, RatingTexts) {
  struct Row {
    float fill;
    std::vector<float> scores;
    const char* text;
  };
  // A fill must be above 0.25 for any praise and above 0.75 for the stronger kind, whose word then
  // depends on how many turns have been scored. Three full scores give "PERFECT!" whatever the
  // last fill, as the row with 0.1 shows.
  const Row rows[] = {
      {0.25f, {1.0f / 3.0f}, ""},
      {0.26f, {0.26f / 0.75f}, "NICE"},
      {0.75f, {1.0f}, "NICE"},
      {0.76f, {1.0f}, "GREAT!"},
      {0.9f, {0.0f, 1.0f}, "AWESOME!"},
      {0.9f, {0.5f, 0.0f, 1.0f}, "FANTASTIC!"},
      {0.1f, {1.0f, 1.0f, 1.0f}, "PERFECT!"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fill);
    EXPECT_EQ(UITimingTap::RatingText(r.fill, r.scores, 0.75f), r.text);
  }
}

TEST_F(TimingTapTest, TheKickTakesItBackToThePoolAndStopsThePulse) {
  tap->Init();
  for (int turn = 0; turn < 3; ++turn) {
    if (turn > 0) NextTurn();
    FillTo(0.8f);
    tap->OnTap();
  }
  StepSeconds(0.5);
  ASSERT_TRUE(tap->m_bumpTween.IsActive()) << "the gauge pulses after a scoring game";
  // The kick is announced as an event, and the screen closes itself on hearing it.
  game::PlayerController::onStackKicked().Raise(3);
  Step(2);
  EXPECT_FALSE(tap->m_bumpTween.IsActive());
  EXPECT_EQ(Shown("UI_TimingTap"), 0);
  // The pulse can be stopped at any size, and the same copy is lent again later, so the scale must
  // be reset.
  EXPECT_EQ(tap->m_TotalPowerTransform->GetTransform().LocalScale(), glm::vec3(1.0f)) << "parked at its own size";
}

// ------------------------------------------------------------ Meter

class TimingMeterTest : public kesto_test::ScreenTest {
 protected:
  void SetUp() override {
    game::RegisterUiTemplates(world);
    MakePool({"UI_TimingMeter"});
    meter = OpenAs<UITimingMeter>("UI_TimingMeter");
    ASSERT_NE(meter, nullptr);
  }
  float X() const { return meter->slider->AnchoredPosition().x; }
  UITimingMeter* meter = nullptr;
};

TEST_F(TimingMeterTest, TheMarkSwingsBetweenItsSidesAndTheHintComesAfterThreeSeconds) {
  const float start = meter->defSliderPos.x;
  EXPECT_FLOAT_EQ(start, 145.0f);
  EXPECT_FLOAT_EQ(meter->stopTypeText->GetTransform().LocalScale().x, 0.0f);
  StepSeconds(UITimingMeter::kSwingSeconds / 2);
  EXPECT_NEAR(X(), 0.0f, 6.0f) << "the middle of the first swing";
  StepSeconds(UITimingMeter::kSwingSeconds / 2);
  EXPECT_NEAR(X(), -145.0f, 1.0f);
  StepSeconds(UITimingMeter::kSwingSeconds);
  EXPECT_NEAR(X(), 145.0f, 1.0f) << "and back";
  // Two swings have passed already; this brings the total to 2.9 seconds, just before the hint is
  // due.
  StepSeconds(2.9 - 2 * UITimingMeter::kSwingSeconds);
  EXPECT_FALSE(meter->TapHelper->ActiveSelf());
  StepSeconds(0.2);
  EXPECT_TRUE(meter->TapHelper->ActiveSelf());
}

TEST_F(TimingMeterTest, AStopHoldsTheMarkHelpedTowardsTheCentreAndRatesItPlain) {
  // The mark must still be outside the helped range of 40, or the stop would show no correction.
  StepSeconds(0.2);
  ASSERT_GT(X(), 40.0f);
  meter->OnSliderStop();
  EXPECT_FALSE(meter->canInput);
  EXPECT_FLOAT_EQ(X(), 40.0f) << "a first game's stop is kept near the centre";
  EXPECT_TRUE(meter->onStopFXAnim->IsTriggerSet("Normal"));
  EXPECT_FALSE(meter->onStopFXAnim->GetBool("Perfect"));
  EXPECT_FALSE(meter->TapHelper->ActiveSelf());
  // Well past the three seconds after which the hint would have come.
  StepSeconds(4.0);
  EXPECT_FLOAT_EQ(X(), 40.0f) << "stopped for good";
  EXPECT_FALSE(meter->TapHelper->ActiveSelf()) << "no hint after a stop";
  game::PlayerController::onStackKicked().Raise(1);
  Step(2);
  EXPECT_EQ(Shown("UI_TimingMeter"), 0);
  EXPECT_FLOAT_EQ(X(), 145.0f) << "parked where it starts";
}

TEST_F(TimingMeterTest, HelpRules) {
  struct Row {
    float x;
    int plays, perfects, lastPerfect;
    float helped;
  };
  // With at most one play, x is held within 40 of the centre and smaller values pass unchanged. In
  // the rows with more plays the mark is either put at 0 or left alone: at two plays, 2 perfects
  // give 0 and 3 leave 100; at five plays and 9 perfects, a lastPerfect of 2 gives 0 and 3 leaves
  // 100.
  const Row rows[] = {
      {100, 0, 0, 0, 40},  {-100, 1, 0, 0, -40}, {30, 1, 0, 0, 30},   {-30, 1, 0, 0, -30}, {100, 2, 2, 0, 0},
      {100, 2, 3, 0, 100}, {100, 5, 9, 2, 0},    {100, 5, 9, 3, 100}, {-120, 4, 0, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << " " << r.plays << " " << r.perfects << " " << r.lastPerfect);
    EXPECT_FLOAT_EQ(UITimingMeter::HelpedX(r.x, r.plays, r.perfects, r.lastPerfect), r.helped);
  }
}

}  // namespace

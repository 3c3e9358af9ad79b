/*
 * Runs a timing game in which a circle closes on a target and every turn yields a score from 0 to
 * 1. Init slows the game and narrows the camera's view, Replay opens a turn, and OnUpdate closes
 * the circle in unscaled time until a tap or a miss ends the turn through AddScore. After a tap
 * Flash leads on to the next Replay, after a miss a delayed call does, as long as turns remain.
 * m_CanFill marks the open turn, and the last AddScore hands the average to GameManager. Enabling
 * only subscribes, so a turn starts only once Init is called.
 */
#include "game/ui/ui_timing_tap.h"

#include <cmath>
#include <numeric>
#include <tuple>

#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

namespace {
constexpr glm::vec4 kPerfectGreen{0.24f, 0.86f, 0.30f, 1.0f};
constexpr glm::vec4 kFlashWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

// ----------------------------------------------------------------- Circle

void UICircleGraphic::SetSize(float size) {
  size_ = size;
  engine::RectTransform::Of(Object()).SetSizeDelta({size, size});
}

void UICircleGraphic::SetFilled(bool filled) {
  filled_ = filled;
  if (image) image->SetSprite(filled ? "circle" : "ring");
}

// The colour is kept here as well as on the image, since Flash reads it back through Color() to
// restore it.
void UICircleGraphic::SetColor(const glm::vec4& color) {
  color_ = color;
  if (image) image->SetColor(color);
}

void TimingInnerCircle::OnCreate() {
  if (!m_Image) m_Image = GetComponent<engine::Image>();
}

// ------------------------------------------------------------- Timing tap

std::string UITimingTap::RatingText(float fill, const std::vector<float>& scores, float perfectScore) {
  // OnTap adds this tap's score before asking, so the size is the turn just played. AddScore caps
  // a score at 1, so the average gets there only when all three are full; the check comes first to
  // win over FANTASTIC!.
  if (scores.size() == 3) {
    const float sum = std::accumulate(scores.begin(), scores.end(), 0.0f);
    if (sum / 3.0f >= 1.0f) return "PERFECT!";
  }
  // With a perfectScore of 0.75, a fill of 0.2 shows nothing, 0.6 shows NICE, and 0.8 on the
  // second turn shows AWESOME!.
  if (fill <= 0.25f) return "";
  if (fill <= perfectScore) return "NICE";
  switch (scores.size()) {
    case 1: return "GREAT!";
    case 2: return "AWESOME!";
    case 3: return "FANTASTIC!";
    default: return "";
  }
}

float UITimingTap::AverageScore() const {
  if (m_FillScores.empty()) return 0.0f;
  return std::accumulate(m_FillScores.begin(), m_FillScores.end(), 0.0f) / static_cast<float>(m_FillScores.size());
}

void UITimingTap::OnCreate() {
  // The authored scales are the base that later bumps start from and OnDisable restores. A
  // reference still null here leaves its base at 1.
  if (m_TotalPowerTransform) gaugeScale_ = m_TotalPowerTransform->GetTransform().LocalScale();
  if (m_objectiveZoneTransform) zoneScale_ = m_objectiveZoneTransform->GetTransform().LocalScale();
  m_TimingInnerCircle.clear();
  for (TimingInnerCircle* c : Object().GetComponentsInChildren<TimingInnerCircle>(true))
    m_TimingInnerCircle.emplace_back(c);
}

void UITimingTap::OnEnable() {
  subscriptions_.Add(PlayerController::onStackKicked(), this, [this](int) {
    // The kick ends the screen whatever turn it is in; ActiveSelf keeps an inactive object from
    // being returned again.
    m_bumpTween.Kill();
    if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
  });
  if (tapButton) subscriptions_.Add(tapButton->onClick, this, &UITimingTap::OnTap);
}

// The object is pooled, so it must go back as it was built: no open turn, no endless pulse, and
// both scales at their base however far a bump had got.
void UITimingTap::OnDisable() {
  subscriptions_.Clear();
  m_CanFill = false;
  m_bumpTween.Kill();
  engine::Tweens::Of(GetWorld()).KillTarget(Object());
  if (m_TotalPowerTransform) m_TotalPowerTransform->GetTransform().SetLocalScale(gaugeScale_);
  if (m_objectiveZoneTransform) m_objectiveZoneTransform->GetTransform().SetLocalScale(zoneScale_);
}

void UITimingTap::TweenFov(float to) {
  if (!m_mainCamera) return;
  // The lambdas hold their own handle and test it at each step, so a camera that goes away
  // mid-tween is skipped.
  engine::Ref<engine::Camera> camera = m_mainCamera;
  engine::Tweens::Of(GetWorld())
      .To([camera] { return camera ? camera->FieldOfView() : 0.0f; },
          [camera](float v) {
            if (camera) camera->SetFieldOfView(v);
          },
          to, kFovSeconds)
      .SetEase(engine::Ease::OutQuad)
      .SetUnscaled()
      .SetTarget(this);
}

void UITimingTap::Init() {
  m_mainCamera = engine::Camera::Main();
  if (m_mainCamera) {
    // Read before the first tween moves it. Later targets are all offsets from this value (-12,
    // -8, 0, +8), so the steps do not add up.
    m_initialFOV = m_mainCamera->FieldOfView();
    TweenFov(m_initialFOV - 12.0f);
  }
  engine::Time::SetTimeScale(0.35f);
  m_FillScores.clear();
  // AddScore multiplies the current speed turn by turn, so a new game has to start again from the
  // authored one.
  m_currentSpeed = m_FillSpeed;
  if (m_TotalPowerBar) m_TotalPowerBar->SetFillAmount(0.0f);
  Replay();
}

// Opens one turn and undoes what the last one left: the hidden tap area, the shown rating, the
// filled sprite and its colour. Scores and speed carry over, as only Init resets those.
void UITimingTap::Replay() {
  if (m_TapObject) m_TapObject->SetActive(true);
  m_CanFill = true;
  if (rewardText) rewardText->Object().SetActive(false);
  m_FillAmount = 0.0f;
  if (m_OuterCircle) {
    m_OuterCircle->SetSize(m_CircleSize);
    m_OuterCircle->SetThickness(m_CircleThickness);
    m_OuterCircle->SetFilled(false);
    m_OuterCircle->SetColor(m_CircleValueStartingColor);
  }
}

void UITimingTap::OnUpdate() {
  if (!m_CanFill) return;
  // Unscaled time keeps the circle's pace apart from the slowed game. At the template's speed of
  // 0.6 the first circle closes in about 1.67 s.
  m_FillAmount = std::clamp(m_FillAmount + engine::Time::UnscaledDeltaTime() * m_currentSpeed, 0.0f, 1.0f);
  if (m_OuterCircle) {
    const float blend = m_ColorAnimationCurve ? m_ColorAnimationCurve(m_FillAmount) : m_FillAmount;
    m_OuterCircle->SetColor(glm::mix(m_CircleValueStartingColor, m_CircleValueEndColor, blend));
    // The size falls in step with the fill: from 520, a fill of 0.75 leaves 130, the width of the
    // template's target zone.
    m_OuterCircle->SetSize(m_CircleSize * (1.0f - m_FillAmount));
  }
  if (m_FillAmount < 1.0f) return;
  // Missed: the circle closed before any tap.
  m_CanFill = false;
  if (m_TapObject) m_TapObject->SetActive(false);
  // A miss counts as a turn with score 0, so it lowers the average and can be the one that ends
  // the game.
  AddScore(0.0f);
  if (static_cast<int>(m_FillScores.size()) < m_Steps)
    engine::Tweens::Of(GetWorld())
        .DelayedCall(
            kReplayDelay, [this] { Replay(); }, true)
        .SetTarget(this);
}

// A tap counts only in an open turn; m_CanFill then stays false until Replay, so further taps
// during the flash do nothing.
void UITimingTap::OnTap() {
  if (!m_CanFill) return;
  const float fill = m_FillAmount;
  if (m_OuterCircle) m_OuterCircle->SetFilled(true);
  AddScore(fill);
  m_CanFill = false;
  if (rewardText) {
    rewardText->SetText(RatingText(fill, m_FillScores, m_perfectScore));
    rewardText->Object().SetActive(true);
  }
  if (fill >= m_perfectScore) {
    if (m_OuterCircle) m_OuterCircle->SetColor(kPerfectGreen);
    if (m_objectiveZoneTransform) {
      // Back to the base first, so a punch cut short by this one does not become the new resting
      // size.
      m_objectiveZoneTransform->GetTransform().SetLocalScale(zoneScale_);
      engine::Tweens::Of(GetWorld())
          .PunchScale(*m_objectiveZoneTransform, zoneScale_ * 0.15f, 0.3f)
          .SetUnscaled()
          .SetTarget(this);
    }
  }
  StopRoutine(flash_);
  flash_ = StartRoutine(Flash());
}

engine::Routine UITimingTap::Flash() {
  // Taken after OnTap has coloured the circle, so a perfect tap blinks between white and green.
  const glm::vec4 circleColor = m_OuterCircle ? m_OuterCircle->Color() : kFlashWhite;
  const glm::vec4 gaugeColor = m_TotalPowerBar ? m_TotalPowerBar->Color() : kFlashWhite;
  for (int i = 0; i < 6; ++i) {
    // Even steps are white and odd ones restore, so the sixth and last leaves the original
    // colours. The whole flash takes 6 x 0.06 = 0.36 s.
    const bool white = i % 2 == 0;
    if (m_OuterCircle) m_OuterCircle->SetColor(white ? kFlashWhite : circleColor);
    if (m_TotalPowerBar) m_TotalPowerBar->SetColor(white ? kFlashWhite : gaugeColor);
    co_await engine::RealSeconds{kFlashStep};
  }
  // AddScore has already counted this tap, so a size below m_Steps means a turn is left.
  if (static_cast<int>(m_FillScores.size()) < m_Steps)
    Replay();
  else if (m_TapObject)
    m_TapObject->SetActive(false);
}

// Bumps the gauge once or pulses it without end, from the base scale each time so that bumps do
// not build up.
void UITimingTap::ScaleGauge(float factor, bool forever) {
  if (!m_TotalPowerTransform) return;
  engine::Transform& t = m_TotalPowerTransform->GetTransform();
  t.SetLocalScale(gaugeScale_);
  // Out and back: two halves of 0.15 s, or the pulse for ever.
  engine::Tween tween = engine::Tweens::Of(GetWorld())
                            .Scale(t, gaugeScale_ * factor, forever ? 0.3f : 0.15f)
                            .SetLoops(forever ? -1 : 2, engine::LoopType::Yoyo)
                            .SetEase(engine::Ease::OutQuad)
                            .SetUnscaled()
                            .SetTarget(this);
  // Only the endless pulse is kept, because it never finishes by itself and has to be killed on
  // the kick or on disable.
  if (forever) m_bumpTween = tween;
}

void UITimingTap::AddScore(float amount) {
  // Full score from m_perfectScore up, in proportion below it: with 0.75, a fill of 0.6 scores
  // 0.8.
  const float score = amount >= m_perfectScore ? 1.0f : amount / m_perfectScore;
  m_FillScores.push_back(score);
  const int count = static_cast<int>(m_FillScores.size());
  // The slow motion and the zoom ease off as turns are used up, hit or missed.
  if (count == 1) {
    engine::Time::SetTimeScale(0.5f);
    TweenFov(m_initialFOV - 8.0f);
  } else if (count == 2) {
    engine::Time::SetTimeScale(0.75f);
    TweenFov(m_initialFOV);
  }
  const float average = AverageScore();
  // Average times count is the sum, so the bar shows the points won out of m_Steps: scores 1 and
  // 0.8 give 0.9 x 2 / 3 = 0.6. The tween holds its own handle to the bar.
  if (m_TotalPowerBar) {
    engine::Ref<engine::Image> bar = m_TotalPowerBar;
    engine::Tweens::Of(GetWorld())
        .Fill([bar] { return bar ? bar->FillAmount() : 0.0f; },
              [bar](float v) {
                if (bar) bar->SetFillAmount(v);
              },
              average * static_cast<float>(count) / static_cast<float>(m_Steps), 0.3f)
        .SetUnscaled()
        .SetTarget(this);
  }
  if (count < m_Steps) {
    // Each turn closes half as fast again: 0.6, 0.9, then 1.35 with the template's speed. The bump
    // grows too, 1.12 then 1.24, and a miss gets none.
    m_currentSpeed *= 1.5f;
    if (amount > 0.0f) ScaleGauge(1.0f + 0.12f * static_cast<float>(count), false);
    return;
  }
  TweenFov(m_initialFOV + 8.0f);
  // Reached once per game, when the last turn is scored; the average is in 0..1.
  GameManager::Instance().EnGameTimingTap(average);
  if (average > 0.0f) ScaleGauge(1.1f, true);
}

// ------------------------------------------------------------- Templates

void RegisterTimingTapTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_TimingTap", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 60);
    root.AddComponent<engine::CanvasGroup>();
    auto* tap = root.AddComponent<UITimingTap>();
    tap->m_FillSpeed = 0.6f;
    tap->m_CircleValueStartingColor = ui::colors::kWhite;
    tap->m_CircleValueEndColor = ui::colors::kRed;
    tap->m_ColorAnimationCurve = [](float f) { return f * f; };

    // The target zone: where the closing circle scores full.
    auto& zone = ui::Element(root, "ObjectiveZone", {0.5f, 0.5f}, {0, 120}, {520 * 0.25f, 520 * 0.25f});
    // The zone's 130 units are the circle's width at a fill of 0.75. They follow from m_CircleSize
    // and m_perfectScore, so a change to either has to be carried over here.
    ui::AddImage(zone, {ui::colors::kGreen.r, ui::colors::kGreen.g, ui::colors::kGreen.b, 0.55f}, "circle")
        .SetRaycastTarget(false);
    tap->m_objectiveZoneTransform = &zone;
    for (auto [name, lo, hi] : {std::tuple{"InnerGood", 0.25f, 0.75f}, std::tuple{"InnerPerfect", 0.75f, 1.0f}}) {
      // A mark is as wide as the circle is when its range begins: 390 for 0.25 and 130 for 0.75.
      const float size = 520.0f * (1.0f - lo);
      auto& mark = ui::Element(root, name, {0.5f, 0.5f}, {0, 120}, {size, size});
      ui::AddImage(mark, {1, 1, 1, 0.25f}, "ring").SetRaycastTarget(false);
      auto* inner = mark.AddComponent<TimingInnerCircle>();
      inner->m_MinAmount = lo;
      inner->m_MaxAmount = hi;
    }
    auto& circle = ui::Element(root, "OuterCircle", {0.5f, 0.5f}, {0, 120}, {520, 520});
    auto& circleImage = ui::AddImage(circle, ui::colors::kWhite, "ring");
    circleImage.SetRaycastTarget(false);
    auto* graphic = circle.AddComponent<UICircleGraphic>();
    graphic->image = &circleImage;
    tap->m_OuterCircle = graphic;

    auto& gauge = ui::Element(root, "TotalPower", {0.5f, 0.5f}, {0, -330}, {760, 70});
    ui::AddImage(gauge, {0.10f, 0.10f, 0.16f, 0.70f}, "rounded").SetType(engine::Image::Type::Sliced);
    tap->m_TotalPowerTransform = &gauge;
    auto& fill = ui::Element(gauge, "Fill", {0.5f, 0.5f}, {0, 0}, {730, 46});
    auto& fillImage = ui::AddImage(fill, ui::colors::kGold);
    fillImage.SetType(engine::Image::Type::Filled);
    fillImage.SetFillMethod(engine::Image::FillMethod::Horizontal);
    fillImage.SetFillAmount(0.0f);
    fillImage.SetRaycastTarget(false);
    tap->m_TotalPowerBar = &fillImage;

    auto& reward = ui::Element(root, "RewardText", {0.5f, 0.5f}, {0, 520}, {900, 200});
    tap->rewardText = &ui::OutlinedText(reward, "", 110, ui::colors::kGold);
    reward.SetActive(false);

    auto& area = ui::Stretched(root, "TapArea");
    // The image is fully transparent and carries the button. The same object is m_TapObject, so
    // hiding it between turns also takes the button away.
    ui::AddImage(area, {0.0f, 0.0f, 0.0f, 0.0f});
    tap->tapButton = area.AddComponent<engine::Button>();
    tap->m_TapObject = &area;
  });
}

}  // namespace game

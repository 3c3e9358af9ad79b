/*
 * Animates the arrows of the finish platform, watches who crosses it, and starts and stops the
 * confetti. Each lay goes through Initialize, which rearms the trigger, dims the arrows and starts
 * the light over. The player's entry raises a shared event, on which the enabled confetti
 * components stop their effects.
 */
#include "game/track/finish_block.h"

#include "engine/physics/collider.h"
#include "game/core/tags.h"
#include "game/services/ab_test_manager.h"
#include "game/track/platform_v2.h"

namespace game {

engine::Event<>& FinishBlock::onFinishLineCrossed() {
  static engine::Event<> e;
  return e;
}

engine::Event<>& FinishBlock::onBossFinishLineCrossed() {
  static engine::Event<> e;
  return e;
}

void FinishBlock::OnCreate() {
  if (!mainSpline) mainSpline = Object().GetComponentInChildren<SplineHelper>(true);
  ArrowsMR.clear();
  if (ArrowsParent)
    for (auto* mr : ArrowsParent->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      ArrowsMR.emplace_back(mr);
      // Each arrow dims and lights its own copy of the shared material; made
      // now (nothing changes the shared one) rather than on the platform's
      // first lay during a run.
      mr->MaterialInstance();
    }
}

// A platform may be laid again: the arrows are dimmed and the old routine stopped before a new one
// starts, so two lights never run along the row at once.
void FinishBlock::Initialize(const SplinePlatformDetails& details) {
  if (mainSpline) mainSpline->Init(this);
  entered = false;
  PrevSpline = details.prevSpline;
  for (std::size_t i = 0; i < ArrowsMR.size(); ++i) SetArrow(i, false);
  StopRoutine(arrows_);
  if (Object().ActiveInHierarchy()) arrows_ = StartRoutine(ArrowRoutine());
  platformNumber = details.platformNumber;
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.BackgroundArt() && details.artData) ProcessZoningArt(*this, *details.artData, 0.0f, artObjsList);
}

void FinishBlock::SetArrow(std::size_t i, bool lit) {
  engine::MeshRenderer* mr = ArrowsMR[i].Get();
  if (!mr) return;
  engine::Material& m = mr->MaterialInstance();
  glm::vec4 c = m.Color();
  c.a = lit ? kLitAlpha : kDimAlpha;
  m.SetColor(c);
}

// Asks HasMaterialInstance first so that a query never creates a material copy.
int FinishBlock::LitArrow() const {
  for (std::size_t i = 0; i < ArrowsMR.size(); ++i) {
    const engine::MeshRenderer* mr = ArrowsMR[i].Get();
    if (mr && mr->HasMaterialInstance() &&
        const_cast<engine::MeshRenderer*>(mr)->MaterialInstance().Color().a == kLitAlpha)
      return static_cast<int>(i);
  }
  return -1;
}

engine::Routine FinishBlock::ArrowRoutine() {
  // An empty row would make the modulo below divide by zero. With three arrows the light goes 0,
  // 1, 2, 0, a round taking 0.45 seconds.
  if (ArrowsMR.empty()) co_return;
  std::size_t i = 0;
  while (true) {
    SetArrow(i, true);
    co_await engine::Seconds{kArrowSeconds};
    SetArrow(i, false);
    i = (i + 1) % ArrowsMR.size();
  }
}

void FinishBlock::OnTriggerEnter(engine::Collider& other) {
  // Only the player's entry sets the flag; after it no entry raises anything, the boss's included,
  // until Initialize clears it.
  if (entered) return;
  if (other.Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Player))) {
    entered = true;
    onFinishLineCrossed().Raise();
  } else if (other.Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Boss))) {
    onBossFinishLineCrossed().Raise();
  }
}

void FinishBlock::ResetToDefaults() { ReturnZoningArt(artObjsList); }

void FinishLineConfetti::OnEnable() {
  StopBoth();
  // Crossing the finish line ends the effects the trigger below started. OnDisable drops the
  // subscription, so enabling again does not add a second.
  subscriptions_.Add(FinishBlock::onFinishLineCrossed(), this, &FinishLineConfetti::StopBoth);
}

void FinishLineConfetti::OnDisable() { subscriptions_.Clear(); }

void FinishLineConfetti::StopBoth() {
  if (LeftFX) LeftFX->Stop();
  if (RightFX) RightFX->Stop();
}

void FinishLineConfetti::OnTriggerEnter(engine::Collider& other) {
  if (!other.Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Player))) return;
  if (LeftFX) LeftFX->Play();
  if (RightFX) RightFX->Play();
}

}  // namespace game

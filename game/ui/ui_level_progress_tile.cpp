#include "game/ui/ui_level_progress_tile.h"

#include <string>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/constants.h"
#include "game/run/game_manager_events.h"
#include "game/services/ab_test_manager.h"
#include "game/ui/ui_build.h"

namespace game {

bool LevelBarStagesOn() {
  const ABTestManager* ab = ABTestManager::Existing();
  return ab && ab->Stages();
}

void UILevelProgressTile::OnEnable() {
  subscriptions_.Add(GameManagerEvents::onLevelFinished(), this, &UILevelProgressTile::OnLevelFinished);
}

void UILevelProgressTile::OnDisable() {
  subscriptions_.Clear();
  // A tile parked before its step came must not take it in its next use.
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
}

void UILevelProgressTile::Init(const LevelProgressTileDetails& details) {
  lptd = details;
  level = details.levelId;
  if (details.isEndTile) GetTransform().SetLocalScale(GetTransform().LocalScale() * kEndTileScale);
  const bool stages = LevelBarStagesOn();
  if (MainText) {
    if (stages) MainText->Object().SetActive(details.isEndTile);
    MainText->SetText(std::to_string(details.levelId));
  }
  SetTextColor();
  SetBackground();
  if (CurrLevelIndicator) CurrLevelIndicator->SetEnabled(details.isCurrent);
  // The boss step, then the bonus step: only a bonus tile hides its number.
  if (MainText) MainText->SetEnabled(!details.isBoss);
  if (BossLevelImg) BossLevelImg->SetEnabled(details.isBoss);
  if (MainText) MainText->SetEnabled(!details.isBonus);
  if (BonusLevelImg) BonusLevelImg->SetEnabled(details.isBonus);
}

void UILevelProgressTile::SetTextColor() {
  if (!MainText) return;
  const bool white = LevelBarStagesOn() || lptd.isCurrent || lptd.isComplete;
  MainText->SetColor(white ? glm::vec4(1.0f) : defTextColor);
}

void UILevelProgressTile::SetBackground() {
  if (LevelBarStagesOn()) {
    if (BG) BG->SetColor(lptd.isComplete ? m_BackgroundCompletedColor : m_BackgroundColor);
    if (m_ShadowBackground)
      m_ShadowBackground->SetEffectColor(lptd.isComplete ? m_BackgroundCompletedShadowColor : m_BackgroundShadowColor);
    return;
  }
  if (BG) BG->SetColor(lptd.isComplete ? completeBGColor : glm::vec4(1.0f));
}

void UILevelProgressTile::OnLevelFinished(int finished) {
  auto& tw = engine::Tweens::Of(GetWorld());
  engine::Ref<UILevelProgressTile> self(this);
  if (level == finished) {
    tw.DelayedCall(kCompleteDelay,
                   [self] {
                     if (!self) return;
                     self->lptd.isCurrent = false;
                     if (self->CurrLevelIndicator) self->CurrLevelIndicator->SetEnabled(false);
                     self->lptd.isComplete = true;
                     self->SetBackground();
                     if (self->LevelCompleteFX) self->LevelCompleteFX->Play(true);
                   })
        .SetTarget(&Object());
  } else if (level == finished + 1) {
    tw.DelayedCall(kNextCurrentDelay,
                   [self] {
                     if (!self) return;
                     self->lptd.isCurrent = true;
                     if (self->CurrLevelIndicator) self->CurrLevelIndicator->SetEnabled(true);
                     self->SetTextColor();
                   })
        .SetTarget(&Object());
  }
}

namespace {

// Plain bar: a white disc with the level's number, green once finished and
// amber while current; a boss tile carries its mark above the number, a
// bonus tile a gift in place of it. Stages bar: small slate stones with a
// drop shadow, amber once finished, a ring around the current one; the two
// end tiles (stages) are larger and show their number.
void BuildTile(engine::SceneObject& root, bool stagesLook) {
  root.SetTag("UI");
  const float size = stagesLook ? 60.0f : 84.0f;
  engine::RectTransform::Of(root).SetSizeDelta({size, size});
  auto* tile = root.AddComponent<UILevelProgressTile>();
  if (stagesLook) {
    tile->m_BackgroundColor = {0.52f, 0.58f, 0.76f, 1.0f};
    tile->m_BackgroundShadowColor = {0.30f, 0.34f, 0.50f, 1.0f};
    tile->m_BackgroundCompletedColor = {1.0f, 0.76f, 0.20f, 1.0f};
    tile->m_BackgroundCompletedShadowColor = {0.80f, 0.45f, 0.10f, 1.0f};
  }
  auto& bg = ui::Element(root, "BG", {0.5f, 0.5f}, {0, 0}, {size, size});
  auto& back = ui::AddImage(bg, stagesLook ? tile->m_BackgroundColor : glm::vec4(1.0f), stagesLook ? "rounded" : "circle");
  if (stagesLook) {
    back.SetType(engine::Image::Type::Sliced);
    auto* shadow = bg.AddComponent<engine::Shadow>();
    shadow->SetEffectDistance({0.0f, -6.0f});
    tile->m_ShadowBackground = shadow;
  }
  // The current level's mark, above the background and below the number
  // (the plain tile's number turns white then: the amber disc keeps it
  // readable).
  auto& indicator =
      ui::Element(root, "CurrLevelIndicator", {0.5f, 0.5f}, {0, 0}, glm::vec2(size * (stagesLook ? 1.36f : 1.12f)));
  auto& mark = ui::AddImage(indicator, {1.0f, 0.72f, 0.12f, 1.0f}, stagesLook ? "ring" : "circle");
  mark.SetRaycastTarget(false);
  if (stagesLook) indicator.GetTransform().SetSiblingIndex(0);
  auto& number = ui::Element(root, "MainText", {0.5f, 0.5f}, {0, 0}, {size, size});
  auto& text = ui::AddText(number, "1", stagesLook ? 34.0f : 40.0f, stagesLook ? glm::vec4(1.0f) : tile->defTextColor);
  text.SetStyle(engine::FontStyle::Bold);
  auto& boss = stagesLook ? ui::Element(root, "BossLevelImg", {0.5f, 0.5f}, {0, 0}, {40, 40})
                          : ui::Element(root, "BossLevelImg", {0.5f, 1.0f}, {0, 14}, {54, 54});
  auto& bossImg = ui::AddImage(boss, {0.90f, 0.22f, 0.22f, 1.0f}, "boss");
  bossImg.SetPreserveAspect(true);
  auto& bonus = ui::Element(root, "BonusLevelImg", {0.5f, 0.5f}, {0, 0}, glm::vec2(stagesLook ? 40.0f : 58.0f));
  auto& bonusImg = ui::AddImage(bonus, {0.95f, 0.62f, 0.12f, 1.0f}, "bonus");
  bonusImg.SetPreserveAspect(true);
  auto& fx = ui::Element(root, "LevelCompleteFX", {0.5f, 0.5f}, {0, 0}, {10, 10});
  UIBurstFX& burst = UIBurstFX::Build(fx, 10, "star", {1.0f, 0.95f, 0.55f, 1.0f}, 26);
  burst.radius = size * 1.1f;
  burst.lifetime = 0.7f;
  tile->BG = &back;
  tile->CurrLevelIndicator = &mark;
  tile->MainText = &text;
  tile->BossLevelImg = &bossImg;
  tile->BonusLevelImg = &bonusImg;
  tile->LevelCompleteFX = &burst;
}

}  // namespace

void RegisterLevelProgressTileTemplates(engine::World& world) {
  world.RegisterTemplate(std::string("Prefabs/_UI/") + Constants::Pooling::UI::c_LEVEL_PROGRESS_TILE,
                         [](engine::SceneObject& root) { BuildTile(root, false); });
  world.RegisterTemplate(std::string("Prefabs/_UI/") + Constants::Pooling::UI::c_STAGES_LEVEL_PROGRESS_TILE,
                         [](engine::SceneObject& root) { BuildTile(root, true); });
}

}  // namespace game

/*
 * Adds a celebration to the shared coins panel: the base class stores the details, then this one
 * starts the coin collection and, for a best score or a boss defeat, plays the burst and a cheer.
 * Both templates have the same layout, and only the details given to Init decide what is
 * celebrated.
 */
#include "game/ui/ui_score_coins.h"

#include <string>

#include "engine/ui/canvas_group.h"

#include "game/services/analytics_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

void UIScoreCoins::OnCreate() {
  UICoinsPanel::OnCreate();
  m_TrackingID = "ScoreCoins";
}

void UIScoreCoins::Init(std::shared_ptr<CoinDetails> cd) {
  // Stops a burst left from an earlier use, so a plain result does not open with it.
  if (NewHighScoreFX) NewHighScoreFX->Stop(true);
  // Must come before Details(), which is read right after it.
  UICoinsPanel::Init(cd);
  const auto& d = Details();
  if (!d) return;
  if (d->totalCoinsGained > 0) StartRoutine(ProcessCoinsCollect(0.75f, nullptr));
  // Details of another type make this cast null: the coins are still collected, but there is no
  // burst or cheer.
  const auto* score = dynamic_cast<const ScoreCoinsDetails*>(d.get());
  if (score && (score->isBest || score->isBossDefeat)) {
    if (NewHighScoreFX) NewHighScoreFX->Play(true);
    AudioManager::Instance().PlayAudioClip("cheer", 0.4f);
  }
}

// The panel only reports the offer; it never plays a video itself.
void UIScoreCoins::OnRVButtonShowed() { AnalyticsManager::Instance().OnRVButtonShowed(m_TrackingID); }

void RegisterScoreCoinsTemplates(engine::World& world) {
  for (const char* name : {"UI_ScoreCoins", "UI_BossDefeat"}) {
    world.RegisterTemplate(std::string("Prefabs/_UI/") + name, [](engine::SceneObject& root) {
      root.SetTag("UI");
      ui::MakeCanvas(root, 200);
      root.AddComponent<engine::CanvasGroup>();
      auto& backdrop = ui::Backdrop(root);
      auto* panel = root.AddComponent<UIScoreCoins>();
      UICoinsPanel::BuildLayout(root, *panel);
      auto& fx = ui::Element(root, "NewHighScoreFX", {0.5f, 0.5f}, {0, 250}, {10, 10});
      UIBurstFX& burst = UIBurstFX::Build(fx, 18, "star", {1.0f, 0.92f, 0.40f, 1.0f}, 70);
      burst.radius = 420.0f;
      panel->NewHighScoreFX = &burst;
      auto* anim = root.AddComponent<UIAnimator>();
      anim->openType = UIAnimator::OpenType::Fade;
      anim->focusBG = backdrop.GetComponent<engine::Image>();
    });
  }
}

}  // namespace game

#pragma once
// The score and coins panel of a won level ("UI_ScoreCoins", and
// "UI_BossDefeat" after a boss): the score line, the coins won flying to
// the balance and a cheer for a new best. The opener's callback runs 1.75 s
// after it opens; the panel stays until the next scene load.
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/ui/ui_burst_fx.h"
#include "game/ui/ui_coins_panel.h"

namespace game {

class UIScoreCoins final : public UICoinsPanel {
 public:
  engine::Ref<UIBurstFX> NewHighScoreFX;

  void Init(std::shared_ptr<CoinDetails> cd) override;
  void OnRVButtonShowed() override;
  void OnCreate() override;
};

void RegisterScoreCoinsTemplates(engine::World& world);

}  // namespace game

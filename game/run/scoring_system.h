#pragma once
// The run's score and the combo multiplier: every collected piece adds its
// value times the multiplier; a perfect row climbs the combo ladder.
#include <vector>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/run/combo_score_audio.h"

namespace game {

struct ComboScoreData {
  std::vector<ComboScoreValueData> m_ComboScoreValue;
  // config/combo_score.json; throws ConfigError. The ladder holds at least
  // one step.
  static ComboScoreData Load();
};

class ScoringSystem final : public KESTO_OSTREL_Singleton<ScoringSystem>, public IInitCallBack {
 public:
  ComboScoreData m_ComboScoreData;

  static engine::Event<>& onScoreUpdated();
  static engine::Event<int, bool>& onPerfectScore();
  static engine::Event<int, bool>& onNormalScore();

  void OnCreate() override;
  void OnDestroy() override;
  void Init(std::function<void()> callBack) override;

  void IncreaseScore(int amt, bool _Show, bool isPerfect);
  void DecreaseScore(int amt);
  void SetSessionScore(int score);
  void EndSession();
  // A wrong piece and the start of a run.
  void ResetCombo();
  // The X2 power-up switched on or off.
  void SetX2(bool status);

  int SessionScore() const { return sessionScore; }
  int GetCombo() const { return combo; }
  int CurrentMultiplier() const { return m_CurrentMultiplier; }
  int MaxValue() const;

 private:
  void OnWallBreak(int score);
  int LadderValue(int index) const;
  int sessionScore = 0;
  int combo = 0;
  int m_CurrentMultiplier = 1;
  bool x2PowerUpActive = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace game

#pragma once
// The letter-word screen: the current word with the letters collected so far
// lighting up one by one; a complete word pays 10 gems a letter on a tap on
// its reward. Nothing opens it yet; an opener hands it this run's letters.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/save_data.h"
#include "game/ui/ui_burst_fx.h"
#include "game/ui/ui_gem_fragments.h"

namespace game {

class UIPickupWordProcessor final : public engine::Component {
 public:
  static constexpr const char* kPoolName = "UI_PickupWordProcessor";
  static constexpr int kGemsPerLetter = 10;
  static constexpr float kGemsDelay = 1.5f;

  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Text> WordText;
  engine::Ref<engine::Image> RewardFillImage;
  engine::Ref<engine::Text> RewardAmtText;
  engine::Ref<engine::SceneObject> RewardObj;
  engine::Ref<engine::Button> rewardButton;
  engine::Ref<engine::SceneObject> RewardReadyShineFX;
  engine::Ref<engine::SceneObject> FingerTapHintObj;
  engine::Ref<UIGemFragments> GemsFragmentsScript;
  engine::Ref<engine::SceneObject> VCImg;
  engine::Ref<engine::SceneObject> GemsGainedObject;
  engine::Ref<engine::Text> GemsGainedText;
  engine::Ref<UIBurstFX> StarsFX;
  engine::Ref<UIBurstFX> BurstFX;
  engine::Ref<engine::SceneObject> WatchAdFor2XObj;
  PickupWordsData pwd;
  std::string currPickupWord;
  // The word's letters taken in this run, in order (the opener's).
  std::vector<int> sessionPickupLetterIndices;

  // The word as it shows with its first n letters collected.
  std::string WordTextFor(int n) const;
  bool WordComplete() const { return pwd.lastCompletedWordIndex == pwd.currentWordIndex; }

  void Initialize();
  // The tap on the reward: pays a complete word, once; otherwise nothing.
  void CollectReward();
  void CloseMenu();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine LetterRoutine();
  void ShowLetters(int n, float fill);
  bool collected_ = false;
  bool closing_ = false;
  engine::Subscriptions subscriptions_;
};

void RegisterPickupWordProcessorTemplate(engine::World& world);

}  // namespace game

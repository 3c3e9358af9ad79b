#pragma once
// What a coin reward screen shows, filled by the screen's opener; the
// opener grants the coins itself in onAnimCompleteCB.
#include <functional>
#include <string>

namespace game {

struct CoinDetails {
  virtual ~CoinDetails() = default;

  std::string ScoreText;
  std::string CoinsText;
  // Coins fly only when this is above 0.
  int totalCoinsGained = 0;
  // Run by the panel 1.75 s after its Init.
  std::function<void()> onAnimCompleteCB;
  // The total after a rewarded video; informative.
  int afterRVCoinsGained = 0;
  int RVCoinsGained = 0;
  // Seconds the video offer stays up.
  float RVTimer = 0.0f;
  bool canShowRV = false;
  std::string RVMsg;
  // True when the video was watched.
  std::function<void(bool)> onRVCB;
};

struct ScoreCoinsDetails : CoinDetails {
  bool isBest = false;
  bool isBossDefeat = false;
};

}  // namespace game

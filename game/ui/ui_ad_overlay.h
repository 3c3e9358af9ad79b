#pragma once
// The desktop's advertisement: a screen of its own over everything, with a
// countdown and a close button. It answers as the store application does,
// "name#true" once the countdown has run out and the player closes it,
// "name#false" when the player closes it before; the answer reaches the
// bridge as a host message in the next frame. The countdown runs on real
// time, so a game stopped by the time scale does not stop it.
#include <string>

#include "engine/core/object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace game {

class UIAdOverlay final : public engine::Component {
 public:
  static constexpr float kCountdownSeconds = 5.0f;
  static constexpr int kSortOrder = 30000;

  // Builds the overlay for one advertisement on its own persistent object.
  static UIAdOverlay& Open(engine::World& world, const std::string& adName);

  const std::string& AdName() const { return adName_; }
  float SecondsLeft() const { return secondsLeft_; }
  // The close button: answers and removes the overlay.
  void Close();

  void OnUpdate() override;

 private:
  void ShowTime();
  std::string adName_;
  float secondsLeft_ = kCountdownSeconds;
  bool answered_ = false;
  engine::Text* countdown_ = nullptr;
  engine::Text* closeLabel_ = nullptr;
  engine::Button* closeButton_ = nullptr;
};

}  // namespace game

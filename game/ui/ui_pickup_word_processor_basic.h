#pragma once
// The letter status shown for a moment on every letter pickup
// ("UI_PickupWordStatusDuringGame"): the word with its picked letters in
// green and the gems the whole word is worth.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class UIPickupWordProcessorBasic final : public engine::Component {
 public:
  static constexpr const char* kPickedColor = "<color=#00D60AFF>";

  engine::Ref<engine::Text> WordText;
  engine::Ref<engine::Text> RewardAmtText;
  engine::Ref<engine::Image> RewardFillImage;
  std::string currPickupWord;

  void ProcessWord();
  // Valid until the next call.
  const std::string& GetFormattedText(int lettersPicked) const;

  void OnCreate() override;
  void OnEnable() override;

 private:
  // The marked-up word, built in place: a letter taken in play allocates
  // nothing once it has the room.
  mutable std::string formatted_;
};

void RegisterPickupWordStatusTemplate(engine::World& world);

}  // namespace game

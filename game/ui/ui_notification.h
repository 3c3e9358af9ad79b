#pragma once
// The toast ("UI_InfoNotification" at the top of the screen,
// "UI_InfoNotificationMiddle" in the middle): a line of text that closes
// itself after its lifetime in game time.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

class UINotification final : public engine::Component {
 public:
  float defLifeTime = 2.5f;

  // Stops the running auto-close and starts one of the given length.
  void CloseNotificationAfterSeconds(float seconds);

  void OnEnable() override;

 private:
  engine::Routine CloseAfter(float seconds);
  engine::RoutineHandle close_;
};

class UIInfoNotification final : public engine::Component {
 public:
  engine::Ref<engine::Text> infoText;

  void Initialize(const std::string& info);
};

void RegisterNotificationTemplates(engine::World& world);

}  // namespace game

#pragma once
// Plays a named clip through the sound manager each time its object is
// enabled, after startDelay seconds of scaled time.
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class AudioHelper final : public engine::Component {
 public:
  std::string audioClipName;
  float startDelay = 0.0f;
  float volume = 1.0f;

  void OnEnable() override;

 private:
  engine::Routine PlayAfterDelay();
};

}  // namespace game

#pragma once
// A small effect drawn in the UI in place of a particle system: a burst that
// swells and fades once, or a glow that pulses until stopped.
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"

namespace game {

class UIEffect final : public engine::Component {
 public:
  enum class Kind { Burst, Pulse };
  Kind kind = Kind::Burst;
  float seconds = 0.6f;
  float scale = 2.2f;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }

  void OnCreate() override;

 private:
  engine::Ref<engine::CanvasGroup> group_;
  bool playing_ = false;
};

}  // namespace game

#pragma once
// Short-lived pooled effects that give themselves back to the pool: a
// particle effect once it has finished, a floating world text, and a
// decoration that fades with the runner's distance.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas_group.h"

namespace game {

class KESTO_FX final : public engine::Component {
 public:
  engine::Ref<engine::ParticleEffect> _ps;
  void OnCreate() override;
  // Plays the effect; it goes back to the pool once it no longer plays.
  void Initialize();

 private:
  engine::Routine ReturnWhenDone();
};

class Text3D final : public engine::Component {
 public:
  static constexpr float kSeconds = 0.75f;
  engine::Ref<engine::TextMesh> textMesh;
  void OnCreate() override;
  void Init(const std::string& msg, float fontSize, float yDelta);
};

class Rainbow final : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> cg;
  void OnCreate() override;
  void OnUpdate() override;
};

}  // namespace game

#pragma once
// One letter of the current pickup word lying on the track (tag Alphabet;
// the first character of its object's name is the letter). Touched by the
// runner it rises, fades and goes back to the pool.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/particle_effect.h"
#include "game/core/init_callback.h"
#include "game/core/spline_platform.h"
#include "game/run/pickup_events.h"

namespace game {

class AlphabetPickup final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr float kRiseTime = 1.5f;
  static constexpr float kRiseHeight = 1.5f;
  static constexpr float kBobHeight = 0.016f;

  static engine::Event<char>& onAlphabetPickup() { return PickupEvents::onAlphabetPickup(); }

  // The letter's own material (each copy has one: the fade is per letter).
  std::shared_ptr<engine::Material> mat;
  engine::Ref<engine::ParticleEffect> fx;

  // Ready to be collected, bobbing about its current height. Whoever
  // places a letter calls it.
  void Initialize();
  bool IsCollected() const { return _isCollected; }
  char Letter() const;

  void ResetToDefaults() override;
  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool _isCollected = false;
  float defY = 0.0f;
};

// A place on a track piece where the word's next letter may lie: each
// placing of the piece rolls for it and lays the letter the word waits for.
class LetterSpot final : public engine::Component, public IPickupGenerator {
 public:
  int spawnProbability = 25;  // percent

  // The letter the current word waits for; 0 once the word is complete.
  static char NextLetter();

  void Init() override;
  void ReturnPickupsToPool() override;
  AlphabetPickup* Letter() const;

  void OnCreate() override;

 private:
  engine::Ref<engine::SceneObject> letter_;
};

}  // namespace game

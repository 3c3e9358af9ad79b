#pragma once
// A simple particle system: bursts and a steady rate, straight-line motion
// under gravity, colour and size easing to an end value over each particle's
// life. It simulates in its per-frame hook whether or not anything draws it,
// so game code can rely on IsPlaying headless.
//
// Life cycle: Play starts a cycle of `duration` seconds (bursts at time 0
// fire inside Play). A looping system starts the next cycle at once; a
// non-looping one stops emitting at the end of its cycle and stops playing
// by itself once its last particle has died. Stop ends emission at once
// (IsPlaying turns false) and lets live particles finish; Clear removes
// them. Deactivating the object stops and clears it.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/registry.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
};

enum class ParticleShape {
  Point,   // all from the centre, in random directions
  Sphere,  // from inside a sphere of `shape_radius`, outward
  Cone,    // from a disc of `shape_radius` along +z, spread by `shape_angle`
  Box,     // from inside a box of `shape_box`, along +z
};

struct ParticleSettings {
  float duration = 1.0f;
  bool looping = false;
  bool play_on_enable = false;
  bool use_unscaled_time = false;
  int max_particles = 100;

  // Each start value is drawn uniformly from [min, max].
  glm::vec2 start_lifetime{1.0f, 1.0f};
  glm::vec2 start_speed{5.0f, 5.0f};
  glm::vec2 start_size{1.0f, 1.0f};
  glm::vec4 start_color{1.0f};
  // Colour and size at the end of a particle's life, as factors of its
  // start values (fades out by default).
  glm::vec4 end_color_factor{1.0f, 1.0f, 1.0f, 0.0f};
  float end_size_factor = 1.0f;
  // Multiplies the world gravity (9.81 downward).
  float gravity_modifier = 0.0f;

  float rate_over_time = 0.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;

  ParticleShape shape = ParticleShape::Cone;
  float shape_radius = 0.5f;
  float shape_angle = 25.0f;  // degrees
  glm::vec3 shape_box{1.0f};
  // World: particles stay where they were emitted when the object moves.
  bool world_space = true;

  BlendMode blend = BlendMode::Transparent;
};

struct Particle {
  glm::vec3 position;  // world space, or local when not world_space
  glm::vec3 velocity;
  glm::vec4 start_color;
  float start_size;
  float age;
  float lifetime;

  float Life01() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleEffect final : public Component {
 public:
  ParticleEffect();
  explicit ParticleEffect(ParticleSettings settings);
  ~ParticleEffect() override;

  ParticleSettings& Settings() { return settings_; }
  const ParticleSettings& Settings() const { return settings_; }

  void Play(bool with_children = true);
  void Stop(bool with_children = true, bool clear = false);
  void Clear(bool with_children = true);
  // Emits `count` particles now, outside the schedule.
  void Emit(int count);

  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Playing or still showing particles.
  bool IsAlive() const { return playing_ || live_ > 0; }
  int ParticleCount() const { return live_; }
  // Seconds into the current cycle.
  float CycleTime() const { return cycle_time_; }

  // Shortcuts for the settings game code changes most.
  const glm::vec4& StartColor() const { return settings_.start_color; }
  void SetStartColor(const glm::vec4& c) { settings_.start_color = c; }

  // Live particles in [0, ParticleCount()).
  const Particle* Particles() const { return particles_.data(); }
  // Colour and size of a live particle now.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // World position of a live particle.
  glm::vec3 WorldPositionOf(const Particle& p) const;

  // Advances by dt seconds (the per-frame hook calls it with the frame time).
  void Simulate(float dt);

  static const std::vector<ParticleEffect*>& AllEnabled() { return Registry<ParticleEffect>::All(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  // The list Play, Stop and Clear gather an effect's children in, kept
  // across calls; none of them runs inside another.
  static std::vector<ParticleEffect*>& Scratch();
  friend class Registry<ParticleEffect>;
  void PlaySelf();
  void StopSelf(bool clear);
  void EmitBurstsIn(float from, float to, bool include_from);
  void EmitOne();
  void EnsureCapacity();
  float Rand01();
  float RandRange(const glm::vec2& r) { return r.x + (r.y - r.x) * Rand01(); }
  glm::vec3 RandUnit();

  ParticleSettings settings_;
  std::vector<Particle> particles_;  // first live_ entries are alive
  int live_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  float cycle_time_ = 0.0f;
  float emit_debt_ = 0.0f;
  std::uint64_t rng_;
  bool warned_capacity_ = false;
  int registry_slot_ = -1;
};

}  // namespace engine

#include "engine/render/particle_effect.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinLoopDuration = 0.01f;

// Effects draw from generators of their own so that showing a spark never
// shifts the game's shared random sequence; seeds follow creation order, so
// runs stay reproducible.
std::uint64_t NextSeed() {
  static std::atomic<std::uint64_t> counter{0x9E3779B97F4A7C15ull};
  return counter.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
}

}  // namespace

ParticleEffect::ParticleEffect() : ParticleEffect(ParticleSettings{}) {}

ParticleEffect::ParticleEffect(ParticleSettings settings) : settings_(std::move(settings)), rng_(NextSeed()) {
  // Effects are made with their pooled copies at start-up: their particles
  // too, so the first burst in play allocates nothing.
  EnsureCapacity();
}

ParticleEffect::~ParticleEffect() { Registry<ParticleEffect>::Remove(registry_slot_); }

void ParticleEffect::OnEnable() {
  Registry<ParticleEffect>::Add(this, registry_slot_);
  if (settings_.play_on_enable) PlaySelf();
}

void ParticleEffect::OnDisable() {
  StopSelf(true);
  Registry<ParticleEffect>::Remove(registry_slot_);
}

void ParticleEffect::OnUpdate() {
  const TimeState& t = GetWorld().GetTime();
  Simulate(settings_.use_unscaled_time ? t.unscaled_delta_time : t.delta_time);
}

float ParticleEffect::Rand01() {
  // splitmix64
  std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return float(z >> 40) / float(1ull << 24);
}

glm::vec3 ParticleEffect::RandUnit() {
  const float z = Rand01() * 2.0f - 1.0f;
  const float a = Rand01() * glm::two_pi<float>();
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleEffect::Play(bool with_children) {
  if (!with_children) {
    PlaySelf();
    return;
  }
  // Gates play their bursts as the runner passes: one list kept for every
  // call rather than one made per call. Playing starts no other effect, so
  // no call runs inside another.
  std::vector<ParticleEffect*>& effects = Scratch();
  effects.clear();
  Object().GetComponentsInChildren<ParticleEffect>(effects);
  for (ParticleEffect* e : effects) e->PlaySelf();
  effects.clear();
}

std::vector<ParticleEffect*>& ParticleEffect::Scratch() {
  static std::vector<ParticleEffect*> effects;
  return effects;
}

void ParticleEffect::Stop(bool with_children, bool clear) {
  if (!with_children) {
    StopSelf(clear);
    return;
  }
  // Pickups stop theirs each time one is taken: the kept list again.
  std::vector<ParticleEffect*>& effects = Scratch();
  effects.clear();
  Object().GetComponentsInChildren<ParticleEffect>(effects, true);
  for (ParticleEffect* e : effects) e->StopSelf(clear);
  effects.clear();
}

void ParticleEffect::Clear(bool with_children) {
  if (!with_children) {
    live_ = 0;
    return;
  }
  std::vector<ParticleEffect*>& effects = Scratch();
  effects.clear();
  Object().GetComponentsInChildren<ParticleEffect>(effects, true);
  for (ParticleEffect* e : effects) e->live_ = 0;
  effects.clear();
}

void ParticleEffect::PlaySelf() {
  if (playing_) return;  // playing already: the running cycle goes on
  if (settings_.max_particles < 0) {
    Log::WarningF("ParticleEffect '{}': max particles {} treated as 0", Object().Name(), settings_.max_particles);
    settings_.max_particles = 0;
  }
  EnsureCapacity();
  SetFrameHooksIdle(false);
  playing_ = true;
  emitting_ = true;
  cycle_time_ = 0.0f;
  emit_debt_ = 0.0f;
  EmitBurstsIn(0.0f, 0.0f, true);
}

void ParticleEffect::StopSelf(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) live_ = 0;
}

void ParticleEffect::Emit(int count) {
  EnsureCapacity();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEffect::EnsureCapacity() {
  // Grows only when the limit was raised, so steady simulation never allocates.
  const auto want = std::size_t(std::max(0, settings_.max_particles));
  if (particles_.size() < want) particles_.resize(want);
}

void ParticleEffect::EmitBurstsIn(float from, float to, bool include_from) {
  for (const ParticleBurst& b : settings_.bursts) {
    const bool after_from = include_from ? b.time >= from : b.time > from;
    if (after_from && b.time <= to)
      for (int i = 0; i < b.count; ++i) EmitOne();
  }
}

void ParticleEffect::EmitOne() {
  const int cap = std::min<int>(settings_.max_particles, int(particles_.size()));
  if (live_ >= cap) {
    if (!warned_capacity_ && cap > 0) {
      // Once per effect: a full system is normal for fountains, so this is info.
      Log::InfoF("ParticleEffect '{}': at its {} particle limit; further particles are skipped", Object().Name(), cap);
      warned_capacity_ = true;
    }
    return;
  }
  const ParticleSettings& s = settings_;
  glm::vec3 pos{0.0f};
  glm::vec3 dir{0.0f, 0.0f, 1.0f};
  switch (s.shape) {
    case ParticleShape::Point: dir = RandUnit(); break;
    case ParticleShape::Sphere:
      dir = RandUnit();
      pos = dir * s.shape_radius * std::cbrt(Rand01());
      break;
    case ParticleShape::Cone: {
      const float a = Rand01() * glm::two_pi<float>();
      const float r = std::sqrt(Rand01());
      const glm::vec2 disc(std::cos(a) * r, std::sin(a) * r);
      pos = glm::vec3(disc * s.shape_radius, 0.0f);
      const float spread = std::tan(glm::radians(std::clamp(s.shape_angle, 0.0f, 89.0f)));
      dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
      break;
    }
    case ParticleShape::Box: pos = (glm::vec3(Rand01(), Rand01(), Rand01()) - 0.5f) * s.shape_box; break;
  }
  if (live_ == 0) SetFrameHooksIdle(false);
  Particle& p = particles_[std::size_t(live_++)];
  const float speed = RandRange(s.start_speed);
  if (s.world_space) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(pos);
    p.velocity = glm::normalize(t.TransformDirection(dir)) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.start_color = s.start_color;
  p.start_size = RandRange(s.start_size);
  p.age = 0.0f;
  p.lifetime = std::max(1e-4f, RandRange(s.start_lifetime));
}

void ParticleEffect::Simulate(float dt) {
  if (!(dt > 0.0f)) dt = 0.0f;
  if (emitting_) EnsureCapacity();  // the limit may be raised while playing
  if (live_ > int(particles_.size())) live_ = int(particles_.size());
  // Age, retire (swap with the last live one) and move.
  const glm::vec3 gravity(0.0f, -kGravity * settings_.gravity_modifier, 0.0f);
  for (int i = 0; i < live_;) {
    Particle& p = particles_[std::size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_[std::size_t(--live_)];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (emitting_) {
    const float duration =
        settings_.looping ? std::max(kMinLoopDuration, settings_.duration) : std::max(0.0f, settings_.duration);
    const float from = cycle_time_;
    cycle_time_ += dt;
    emit_debt_ += std::max(0.0f, settings_.rate_over_time) * dt;
    while (emit_debt_ >= 1.0f) {
      EmitOne();
      emit_debt_ -= 1.0f;
    }
    EmitBurstsIn(from, std::min(cycle_time_, duration), false);
    if (cycle_time_ >= duration) {
      if (settings_.looping) {
        // A long frame may span several cycles; their bursts all fire.
        while (cycle_time_ >= duration) {
          cycle_time_ -= duration;
          EmitBurstsIn(0.0f, cycle_time_ < duration ? cycle_time_ : duration, true);
        }
      } else {
        cycle_time_ = duration;
        emitting_ = false;
      }
    }
  }
  if (playing_ && !emitting_ && live_ == 0) playing_ = false;
  // Nothing emitting and nothing showing: the next update would do nothing,
  // so the effect leaves the update list until it plays or emits again (a
  // track holds dozens of gate and pickup effects that are spent).
  if (!emitting_ && live_ == 0) SetFrameHooksIdle(true);
}

glm::vec4 ParticleEffect::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.Life01(), 0.0f, 1.0f);
  return p.start_color * glm::mix(glm::vec4(1.0f), settings_.end_color_factor, t);
}

float ParticleEffect::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.Life01(), 0.0f, 1.0f);
  return p.start_size * glm::mix(1.0f, settings_.end_size_factor, t);
}

glm::vec3 ParticleEffect::WorldPositionOf(const Particle& p) const {
  return settings_.world_space ? p.position : GetTransform().TransformPoint(p.position);
}

}  // namespace engine

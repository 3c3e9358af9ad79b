/*
 * Registers three named templates, each a builder that dresses a new root object with a tag, a
 * visual component and the component that handles it as a pooled effect. The two particle
 * templates get their settings from Burst; the text one carries a TextMesh instead.
 */
#include "game/core/effect_templates.h"

#include "engine/core/world.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "game/core/pooled_effects.h"

namespace game {
namespace {

// Lifetime, speed and size run from 60% to 100% of the value given: a speed of 5 starts particles
// between 3 and 5. The single burst at time 0 spends the whole particle budget.
engine::ParticleSettings Burst(int count, glm::vec4 colour, float speed, float size, float gravity, float life) {
  engine::ParticleSettings s;
  s.duration = life;
  s.looping = false;
  s.max_particles = count;
  s.bursts = {{0.0f, count}};
  s.start_lifetime = {life * 0.6f, life};
  s.start_speed = {speed * 0.6f, speed};
  s.start_size = {size * 0.6f, size};
  s.start_color = colour;
  s.gravity_modifier = gravity;
  s.shape = engine::ParticleShape::Sphere;
  s.shape_radius = 0.3f;
  return s;
}

}  // namespace

void RegisterEffectTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/FX/CollectFX", [](engine::SceneObject& root) {
    root.SetTag("FX");
    root.AddComponent<engine::ParticleEffect>(Burst(14, {1.0f, 0.85f, 0.2f, 1.0f}, 5.0f, 0.35f, 0.6f, 0.6f));
    root.AddComponent<KESTO_FX>();
  });
  world.RegisterTemplate("Prefabs/FX/WaterSurfaceSplashSmall", [](engine::SceneObject& root) {
    root.SetTag("Misc");
    root.AddComponent<engine::ParticleEffect>(Burst(30, {0.85f, 0.95f, 1.0f, 0.9f}, 7.0f, 0.5f, 1.5f, 1.0f));
    root.AddComponent<KESTO_FX>();
  });
  world.RegisterTemplate("Prefabs/Misc/3DText", [](engine::SceneObject& root) {
    root.SetTag("Misc");
    root.AddComponent<engine::TextMesh>();
    root.AddComponent<Text3D>();
  });
}

}  // namespace game

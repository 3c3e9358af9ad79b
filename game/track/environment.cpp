#include "game/track/environment.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/run/camera_follow.h"
#include "game/run/sky_manager.h"
#include "game/track/cloud_creator.h"
#include "game/track/waves.h"

namespace game {
namespace {

constexpr const char* kFile = "environment";

struct Look {
  glm::vec4 sky_top, sky_bottom, fog_color, ambient, water, deep, sun_color;
  float fog_start = 40, fog_end = 170, water_height = -4, water_size = 600, fov = 60, far_clip = 400;
  glm::vec3 sun_euler{0};
  float wave_scale = 1, wave_speed = 1, wave_resolution = 1;
  // The endless run's skies: the sky's top and bottom and the landscape's colour.
  struct Sky {
    glm::vec4 top, bottom, color;
  };
  std::vector<Sky> skies;
  bool loaded = false;
};

Look& TheLook() {
  static Look l;
  return l;
}

glm::vec4 Colour(const nlohmann::json& j, const std::string& field, const std::string& where = "") {
  return KESTO_Utilities::hexToColor(Config::Get<std::string>(j, kFile, field, where));
}

glm::vec3 Vec3(const nlohmann::json& j, const std::string& field, const std::string& where) {
  const auto v = Config::Get<std::vector<float>>(j, kFile, field, where);
  if (v.size() != 3) throw ConfigError(kFile, where + "." + field, "must have three numbers");
  return {v[0], v[1], v[2]};
}

}  // namespace

void LoadEnvironmentLook() {
  Look& l = TheLook();
  if (l.loaded) return;
  const nlohmann::json j = Config::Load(kFile);
  l.sky_top = Colour(j, "skyTop");
  l.sky_bottom = Colour(j, "skyBottom");
  l.ambient = Colour(j, "ambient");
  const auto fog = Config::Get<nlohmann::json>(j, kFile, "fog");
  l.fog_color = Colour(fog, "color", "fog");
  l.fog_start = Config::Get<float>(fog, kFile, "start", "fog");
  l.fog_end = Config::Get<float>(fog, kFile, "end", "fog");
  if (l.fog_end <= l.fog_start) throw ConfigError(kFile, "fog.end", "must be beyond fog.start");
  const auto water = Config::Get<nlohmann::json>(j, kFile, "water");
  l.water = Colour(water, "color", "water");
  l.deep = Colour(water, "deepColor", "water");
  l.water_height = Config::Get<float>(water, kFile, "height", "water");
  l.water_size = Config::Get<float>(water, kFile, "size", "water");
  const auto cam = Config::Get<nlohmann::json>(j, kFile, "camera");
  l.fov = Config::Get<float>(cam, kFile, "fieldOfView", "camera");
  l.far_clip = Config::Get<float>(cam, kFile, "far", "camera");
  const auto sun = Config::Get<nlohmann::json>(j, kFile, "sun");
  l.sun_euler = Vec3(sun, "euler", "sun");
  l.sun_color = Colour(sun, "color", "sun");
  const auto waves = Config::Get<nlohmann::json>(water, kFile, "waves", "water");
  l.wave_scale = Config::GetIn<float>(waves, kFile, "scale", 0.0f, 50.0f, "water.waves");
  l.wave_speed = Config::Get<float>(waves, kFile, "speed", "water.waves");
  l.wave_resolution = Config::GetIn<float>(waves, kFile, "resolution", 0.01f, 1000.0f, "water.waves");
  const auto skies = Config::Get<nlohmann::json>(j, kFile, "endlessSkies");
  if (!skies.is_array()) throw ConfigError(kFile, "endlessSkies", "must be a list");
  for (std::size_t i = 0; i < skies.size(); ++i) {
    const std::string w = "endlessSkies[" + std::to_string(i) + "]";
    l.skies.push_back({Colour(skies[i], "top", w), Colour(skies[i], "bottom", w), Colour(skies[i], "color", w)});
  }
  // A new sky always differs from the one showing.
  if (l.skies.size() < 2) throw ConfigError(kFile, "endlessSkies", "must hold at least two skies");
  l.loaded = true;
}

void BuildEnvironment(engine::World& world) {
  LoadEnvironmentLook();
  const Look& l = TheLook();
  engine::RenderSettings& rs = engine::RenderSettings::Current();
  rs.sky_top_color = l.sky_top;
  rs.sky_bottom_color = l.sky_bottom;
  rs.fog = true;
  rs.fog_color = l.fog_color;
  rs.fog_start = l.fog_start;
  rs.fog_end = l.fog_end;
  rs.ambient_light = l.ambient;
  // The sky material, when the library has one, wins over the plain gradient
  // (the game controller recolours its top by zone).
  if (engine::MaterialLibrary::Has("Materials/Sky")) rs.sky_material = engine::MaterialLibrary::Find("Materials/Sky");

  // The camera hangs below the rig that follows the runner; the rig sets
  // its pose and field of view for each phase of the level.
  engine::SceneObject& rig = world.CreateObject("CameraRig");
  engine::SceneObject& cam = world.CreateObject("Main Camera", &rig.GetTransform());
  cam.SetTag("MainCamera");
  auto* camera = cam.AddComponent<engine::Camera>();
  camera->SetFieldOfView(l.fov);
  camera->SetClipPlanes(0.3f, l.far_clip);
  camera->SetClear(engine::CameraClear::Sky);
  rig.AddComponent<CameraFollow>();
  rig.AddComponent<CameraShake>();

  engine::SceneObject& sun = world.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles(l.sun_euler);
  sun.AddComponent<engine::Light>()->color = l.sun_color;

  engine::SceneObject& water = world.CreateObject("Water");
  water.GetTransform().SetPosition({0.0f, l.water_height, l.water_size * 0.35f});
  // The shared water material: the game controller recolours it by zone.
  auto material = engine::MaterialLibrary::GetOrCreate("Materials/Water", engine::ShaderKind::Water);
  if (!material->HasColor("_Color")) {
    material->SetColor(l.water);
    material->SetColor("_DeepColor", l.deep);
  }
  water.AddComponent<engine::MeshRenderer>(engine::Mesh::MakePlane(glm::vec2(l.water_size), 20, 20), material);
  auto* waves = water.AddComponent<Waves>();
  waves->scale = l.wave_scale;
  waves->speed = l.wave_speed;
  waves->resolution = l.wave_resolution;

  // The endless run's skies, and a sun far ahead that only those runs show.
  engine::SceneObject& skyRoot = world.CreateObject("EndlessSky");
  // Enabled once it has its skies: enabling decides whether this run shows them.
  skyRoot.SetActive(false);
  auto* sky = skyRoot.AddComponent<SkyManager>();
  sky->Water = &water;
  for (std::size_t i = 0; i < l.skies.size(); ++i) {
    auto m = engine::MaterialLibrary::GetOrCreate("Materials/EndlessSky" + std::to_string(i + 1), engine::ShaderKind::Sky);
    m->SetColor("_TopColor", l.skies[i].top);
    m->SetColor("_BottomColor", l.skies[i].bottom);
    sky->allSky.push_back(m);
    sky->allColor.push_back(l.skies[i].color);
  }
  engine::SceneObject& decor = world.CreateObject("EndlessSkyDecor");
  auto sunMat = engine::MaterialLibrary::GetOrCreate("Materials/EndlessSun", engine::ShaderKind::Unlit);
  sunMat->SetColor({1.0f, 0.95f, 0.7f, 1.0f});
  engine::SceneObject& disc = world.CreateObject("Sun", &decor.GetTransform());
  disc.GetTransform().SetLocalPosition({0.0f, 70.0f, 220.0f});
  disc.GetTransform().SetLocalScale(glm::vec3(28.0f));
  disc.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Sphere), sunMat);
  decor.SetActive(false);
  sky->skyObj = &decor;
  skyRoot.SetActive(true);

  engine::SceneObject& clouds = world.CreateObject("Clouds");
  clouds.AddComponent<CloudCreator>();
}

}  // namespace game

/*
 * Reads the scene's look from the environment config into one shared record and builds the scene
 * from it. BuildEnvironment loads the record itself, so calling LoadEnvironmentLook beforehand
 * only moves the reading, and any config error, to an earlier moment. Sky, fog and ambient light
 * go into the current render settings, while the camera rig, sun and water become objects of the
 * world passed in.
 */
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

namespace game {
namespace {

constexpr const char* kFile = "environment";

// The numbers set here are only starting values; a successful load replaces them from the config.
struct Look {
  glm::vec4 sky_top, sky_bottom, fog_color, ambient, water, deep, sun_color;
  float fog_start = 40, fog_end = 170, water_height = -4, water_size = 600, fov = 60, far_clip = 400;
  glm::vec3 sun_euler{0};
  bool loaded = false;
};

Look& TheLook() {
  static Look l;
  return l;
}

glm::vec4 Colour(const nlohmann::json& j, const std::string& field, const std::string& where = "") {
  return KESTO_Utilities::hexToColor(Config::Get<std::string>(j, kFile, field, where));
}

// Exactly three numbers are accepted; a shorter or longer list throws with the full field path,
// such as sun.euler.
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
  // The fog range must have a positive length: start 40 with end 40 is refused, start 40 with end
  // 170 passes.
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
  // Set last, so a load that threw halfway is not taken for a finished one and the next call reads
  // the config again.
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
  // The camera is a child of the rig, so moving the rig carries it along.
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
  // The plane is pushed forward along the track by 0.35 of its size: a size of 600 puts its origin
  // at z 210.
  water.GetTransform().SetPosition({0.0f, l.water_height, l.water_size * 0.35f});
  // The shared water material: the game controller recolours it by zone.
  auto material = engine::MaterialLibrary::GetOrCreate("Materials/Water", engine::ShaderKind::Water);
  // The configured colours go in only while the material has no colour yet. Building the scene
  // again therefore keeps the colours that the shared material already carries.
  if (!material->HasColor("_Color")) {
    material->SetColor(l.water);
    material->SetColor("_DeepColor", l.deep);
  }
  water.AddComponent<engine::MeshRenderer>(engine::Mesh::MakePlane(glm::vec2(l.water_size), 20, 20), material);
}

}  // namespace game

#include "game/track/track_templates.h"

#include <functional>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/text_mesh.h"
#include "engine/spline/road_mesh.h"
#include "engine/spline/spline_path.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/core/game_layers.h"
#include "game/core/tags.h"
#include "game/core/spline_helper.h"
#include "game/track/color_changer.h"
#include "game/track/color_lane_generator.h"
#include "game/run/obstacle.h"
#include "game/track/finish_block.h"
#include "game/track/platform_v2.h"
#include "game/track/road_surface.h"

namespace game {
namespace {

constexpr const char* kFile = "track_pieces";

struct PieceShape {
  float length = 30.0f;
  float width = 12.0f;
  glm::vec4 color{0.9f, 0.9f, 0.9f, 1.0f};
};

PieceShape ReadShape(const nlohmann::json& j, const std::string& where) {
  PieceShape s;
  // Every piece is built as meshes and colliders along its length, and the
  // runner's follower and the bot plan across its width.
  s.length = Config::GetIn<float>(j, kFile, "length", 1.0f, 500.0f, where);
  s.width = Config::GetIn<float>(j, kFile, "width", 0.0f, 100.0f, where);
  if (s.length <= 1.0f) throw ConfigError(kFile, where + ".length", "must be more than 1");
  if (s.width <= 0.0f) throw ConfigError(kFile, where + ".width", "must be positive");
  s.color = KESTO_Utilities::hexToColor(Config::GetOr<std::string>(j, kFile, "color", "#E6E6E6", where));
  return s;
}

// A straight path along local +z from `from` to `to`, `width` wide.
engine::SplinePath* AddStraightPath(engine::SceneObject& obj, float from, float to, float width) {
  auto* spline = obj.AddComponent<engine::SplinePath>();
  const glm::vec3 handle(0.0f, 0.0f, (to - from) / 3.0f);
  spline->SetPoints({engine::SplinePoint::Smooth({0, 0, from}, handle, {0, 1, 0}, width),
                     engine::SplinePoint::Smooth({0, 0, to}, handle, {0, 1, 0}, width)},
                    engine::SplineSpace::Local);
  return spline;
}

// The drawn ribbon and the floor collider of a path on the same object.
void AddRoad(engine::SceneObject& obj, engine::SplinePath* spline, int resolution,
             const std::shared_ptr<engine::Material>& road) {
  auto* mesh = obj.AddComponent<engine::RoadMesh>();
  mesh->SetPath(spline);
  mesh->SetResolution(resolution);
  obj.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(road);
  obj.AddComponent<engine::MeshCollider>();
  obj.AddComponent<RoadSurface>();
}

// The path object below a platform: a straight path along local +z whose
// width is the road's, its road ribbon, and the floor collider built from it.
// Without `withRoad` the path is only the way the runner goes, and the piece
// lays its own decks.
engine::SceneObject& BuildPath(engine::SceneObject& root, const PieceShape& shape, int resolution,
                               const std::shared_ptr<engine::Material>& road, bool withRoad = true) {
  engine::SceneObject& path = root.GetWorld().CreateObject("Path", &root.GetTransform());
  path.SetTag(root.Tag());
  auto* spline = AddStraightPath(path, 0.0f, shape.length, shape.width);
  path.AddComponent<SplineHelper>()->spline = spline;
  if (withRoad) AddRoad(path, spline, resolution, road);
  return path;
}

// A stretch of road of its own width, apart from the runner's path.
struct Deck {
  float from = 0.0f;
  float to = 0.0f;
  float width = 0.0f;
};

void BuildDeck(engine::SceneObject& root, const std::string& name, const Deck& d, int resolution,
               const std::shared_ptr<engine::Material>& road) {
  engine::SceneObject& deck = root.GetWorld().CreateObject(name, &root.GetTransform());
  deck.SetTag(root.Tag());
  AddRoad(deck, AddStraightPath(deck, d.from, d.to, d.width), resolution, road);
}

// A box mesh moved off its centre by `offset`.
std::shared_ptr<engine::Mesh> OffsetBox(const glm::vec3& size, const glm::vec3& offset) {
  auto mesh = engine::Mesh::MakeBox(size);
  std::vector<glm::vec3> positions = mesh->Positions();
  for (glm::vec3& p : positions) p += offset;
  mesh->SetPositions(std::move(positions));
  return mesh;
}

// Standing on its origin (the bottom face at y 0), so an object folded by
// scaling its height sinks onto its base.
std::shared_ptr<engine::Mesh> StandingBox(const glm::vec3& size) {
  return OffsetBox(size, {0.0f, size.y * 0.5f, 0.0f});
}

// [from, to] with from below to.
std::array<float, 2> ReadSpan(const nlohmann::json& j, const std::string& field, const std::string& where) {
  const auto v = Config::Get<std::vector<float>>(j, kFile, field, where);
  if (v.size() != 2 || !(v[0] < v[1]))
    throw ConfigError(kFile, where + "." + field, "must be a pair [from, to] with from below to");
  return {v[0], v[1]};
}

// ------------------------------------------------------------ The runner
// Obstacle, bridge and gap layouts are checked against the runner they are
// built for: its body is a capsule 0.45 round and 1.8 tall standing on the
// road, and its follower keeps it 2 inside each edge of its path.
constexpr float kRunnerRadius = 0.45f;
constexpr float kRunnerHeight = 1.8f;
constexpr float kPathEdgeKeep = 2.0f;
// The narrowest opening between obstacles that counts as a way past.
constexpr float kLeastOpening = 0.1f;

float SidewaysReach(float pathWidth) { return std::max(pathWidth * 0.5f - kPathEdgeKeep, 0.0f); }

// ------------------------------------------------------------ Obstacles
struct ObstacleShape {
  std::string name;
  std::string tag;
  // Measured from the pivot at (x[0], y[0], z) before the turn by `yaw`.
  std::array<float, 2> x{};
  std::array<float, 2> y{};
  float z = 0.0f;
  float depth = 0.8f;
  float yaw = 0.0f;
  bool onTriggerClose = false;
  float triggerLead = 10.0f;
  bool fadeWhenClose = true;
  bool hideForFever = true;
  bool posts = false;
  // Shared by every copy of the piece; see-through so the camera can fade it.
  std::shared_ptr<engine::Material> material;

  glm::quat Turn() const { return glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)); }
  // The box's footprint on the road: min and max of (x, z).
  std::pair<glm::vec2, glm::vec2> Footprint() const {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const glm::quat q = Turn();
    for (const float cx : {0.0f, x[1] - x[0]})
      for (const float cz : {-depth * 0.5f, depth * 0.5f}) {
        const glm::vec3 p = q * glm::vec3(cx, 0.0f, cz);
        const glm::vec2 at(x[0] + p.x, z + p.z);
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
      }
    return {lo, hi};
  }
};

const std::string& ObstacleTag() { return Tags::GetTagFor(Tags::GameTags::Obstacle); }
const std::string& StackObstacleTag() { return Tags::GetTagFor(Tags::GameTags::StackObstacle); }

ObstacleShape ReadObstacle(const nlohmann::json& j, const std::string& w, const PieceShape& piece) {
  ObstacleShape o;
  o.tag = Config::Get<std::string>(j, kFile, "tag", w);
  if (o.tag != ObstacleTag() && o.tag != StackObstacleTag())
    throw ConfigError(kFile, w + ".tag", "must be \"Obstacle\" or \"StackObstacle\"");
  const bool stack = o.tag == StackObstacleTag();
  o.name = Config::GetOr<std::string>(j, kFile, "name", o.tag, w);
  o.x = ReadSpan(j, "x", w);
  o.y = ReadSpan(j, "y", w);
  if (o.y[0] < 0.0f) throw ConfigError(kFile, w + ".y", "must not reach below the road");
  // A stack obstacle the runner cannot pass under would stop its body
  // without ending the run; an obstacle above its head could never be hit.
  if (stack && o.y[0] <= kRunnerHeight)
    throw ConfigError(kFile, w + ".y", "must leave the runner (1.8 high) room to pass under");
  if (!stack && o.y[0] >= kRunnerHeight)
    throw ConfigError(kFile, w + ".y", "must reach down to the runner (1.8 high)");
  o.z = Config::Get<float>(j, kFile, "z", w);
  if (o.z < 0.0f || o.z > piece.length) throw ConfigError(kFile, w + ".z", "must lie on the platform");
  o.depth = Config::GetOr<float>(j, kFile, "depth", 0.8f, w);
  if (o.depth <= 0.0f) throw ConfigError(kFile, w + ".depth", "must be positive");
  o.yaw = Config::GetOr<float>(j, kFile, "yaw", 0.0f, w);
  if (o.yaw < -90.0f || o.yaw > 90.0f) throw ConfigError(kFile, w + ".yaw", "must be -90 to 90 degrees");
  o.onTriggerClose = Config::GetOr<bool>(j, kFile, "onTriggerClose", false, w);
  o.triggerLead = Config::GetOr<float>(j, kFile, "triggerLead", 10.0f, w);
  if (o.triggerLead <= 0.0f) throw ConfigError(kFile, w + ".triggerLead", "must be positive");
  o.fadeWhenClose = Config::GetOr<bool>(j, kFile, "fadeWhenClose", true, w);
  o.hideForFever = Config::GetOr<bool>(j, kFile, "hideForFever", true, w);
  o.posts = Config::GetOr<bool>(j, kFile, "posts", false, w);
  o.material = std::make_shared<engine::Material>(o.tag);
  o.material->SetColor(KESTO_Utilities::hexToColor(
      Config::GetOr<std::string>(j, kFile, "color", stack ? "#F29B30" : "#E5493A", w)));
  o.material->SetBlend(engine::BlendMode::Transparent);
  return o;
}

// Every solid obstacle must leave the runner a way past within the reach of
// its path: at the obstacle's stretch of road, the obstacles standing there
// (each widened by the runner's radius) may not cover the whole reach.
void CheckWayPast(const std::vector<ObstacleShape>& obstacles, float pathWidth, const std::string& where) {
  const float reach = SidewaysReach(pathWidth);
  const float r = kRunnerRadius;
  for (std::size_t i = 0; i < obstacles.size(); ++i) {
    if (obstacles[i].tag != ObstacleTag()) continue;
    const auto [lo, hi] = obstacles[i].Footprint();
    std::vector<std::pair<float, float>> closed;
    for (const ObstacleShape& other : obstacles) {
      if (other.tag != ObstacleTag()) continue;
      const auto [olo, ohi] = other.Footprint();
      if (olo.y - r < hi.y + r && ohi.y + r > lo.y - r) closed.emplace_back(olo.x - r, ohi.x + r);
    }
    std::sort(closed.begin(), closed.end());
    float free_from = -reach;
    bool open = false;
    for (const auto& [a, b] : closed) {
      if (a - free_from >= kLeastOpening) open = true;
      free_from = std::max(free_from, b);
    }
    if (reach - free_from >= kLeastOpening) open = true;
    if (!open)
      throw ConfigError(kFile, where + "[" + std::to_string(i) + "]",
                        "leaves the runner no way past within its reach of " + fmt::format("{:g}", reach) +
                            " either side");
  }
}

std::vector<ObstacleShape> ReadObstacles(const nlohmann::json& piece, const std::string& where,
                                         const PieceShape& shape) {
  const std::string w = where + ".obstacles";
  const auto list = Config::Get<nlohmann::json>(piece, kFile, "obstacles", where);
  if (!list.is_array() || list.empty()) throw ConfigError(kFile, w, "must list at least one obstacle");
  std::vector<ObstacleShape> out;
  for (std::size_t i = 0; i < list.size(); ++i)
    out.push_back(ReadObstacle(list[i], w + "[" + std::to_string(i) + "]", shape));
  CheckWayPast(out, shape.width, w);
  return out;
}

// The runner entering this much room ahead of a folding obstacle folds it.
constexpr float kCloseTriggerSideRoom = 1.0f;
constexpr float kCloseTriggerLeastHeight = 4.0f;

void BuildObstacle(engine::SceneObject& root, const ObstacleShape& o,
                   const std::shared_ptr<engine::Material>& postMaterial) {
  engine::World& world = root.GetWorld();
  const glm::vec3 size(o.x[1] - o.x[0], o.y[1] - o.y[0], o.depth);
  engine::SceneObject& obj = world.CreateObject(o.name, &root.GetTransform());
  obj.SetTag(o.tag);
  obj.GetTransform().SetLocalPosition({o.x[0], o.y[0], o.z});
  obj.GetTransform().SetLocalRotation(o.Turn());
  // The solid box first: the obstacle takes its object's own collider.
  auto* box = obj.AddComponent<engine::BoxCollider>(size);
  box->SetCenter({size.x * 0.5f, size.y * 0.5f, 0.0f});
  obj.AddComponent<engine::MeshRenderer>(OffsetBox(size, {size.x * 0.5f, size.y * 0.5f, 0.0f}), o.material);
  if (o.onTriggerClose) {
    // From the road up, a little wider than the obstacle, just ahead of it.
    engine::SceneObject& t = world.CreateObject("CloseTrigger", &obj.GetTransform());
    const float height = std::max(o.y[1], kCloseTriggerLeastHeight);
    auto* trigger = t.AddComponent<engine::BoxCollider>(
        glm::vec3(size.x + 2.0f * kCloseTriggerSideRoom, height, o.triggerLead));
    trigger->SetTrigger(true);
    trigger->SetCenter({size.x * 0.5f, height * 0.5f - o.y[0], -(o.depth + o.triggerLead) * 0.5f});
  }
  auto* obstacle = obj.AddComponent<Obstacle>();
  obstacle->OnTriggerClose = o.onTriggerClose;
  obstacle->fadeWhenClose = o.fadeWhenClose;
  obstacle->hideForFever = o.hideForFever;
  if (o.tag == StackObstacleTag()) obj.AddComponent<HeightObstacle>();
  if (o.posts) {
    // Uprights under both ends of an overhead bar: scenery, never in the
    // runner's way (the bar reaches past the road).
    const glm::vec3 postSize(0.4f, o.y[0], 0.4f);
    for (const float along : {0.0f, size.x}) {
      engine::SceneObject& post = world.CreateObject(o.name + "Post", &root.GetTransform());
      const glm::vec3 at = o.Turn() * glm::vec3(along, 0.0f, 0.0f);
      post.GetTransform().SetLocalPosition({o.x[0] + at.x, 0.0f, o.z + at.z});
      post.AddComponent<engine::MeshRenderer>(StandingBox(postSize), postMaterial);
    }
  }
}

// The lane component's template settings of one piece ("lanes"); a piece
// without the key carries no lanes.
struct LaneSettings {
  bool present = false;
  bool autoAdjustLength = false;
  bool ignorePadding = false;
  bool ignoreRotation = false;
  bool singleLaneMiddleOnly = false;
  bool forcePlatform = false;
  PlatformType forcedPlatformType = PlatformType::Default;
  bool forceHeight = false;
  ColorBlockHeight forcedTileHeight = ColorBlockHeight::Default;
  bool coinsPerTile = false;
  int horizontalCoins = 0;
  int verticalCoins = 0;
  // Marker points (x, z) for blocks laid on fixed places (big blocks).
  std::vector<glm::vec2> markers;
};

LaneSettings ReadLanes(const nlohmann::json& piece, const std::string& where) {
  LaneSettings l;
  if (!piece.contains("lanes")) return l;
  const auto& j = piece["lanes"];
  const std::string w = where + ".lanes";
  if (!j.is_object()) throw ConfigError(kFile, w, "must be an object");
  l.present = true;
  l.autoAdjustLength = Config::GetOr<bool>(j, kFile, "autoAdjustLength", false, w);
  l.ignorePadding = Config::GetOr<bool>(j, kFile, "ignorePadding", false, w);
  l.ignoreRotation = Config::GetOr<bool>(j, kFile, "ignoreRotation", false, w);
  l.singleLaneMiddleOnly = Config::GetOr<bool>(j, kFile, "singleLaneMiddleOnly", false, w);
  if (j.contains("forcePlatform")) {
    const auto name = Config::Get<std::string>(j, kFile, "forcePlatform", w);
    if (!PlatformTypeFromName(name, l.forcedPlatformType))
      throw ConfigError(kFile, w + ".forcePlatform", "names no platform kind \"" + name + "\"");
    l.forcePlatform = true;
  }
  if (j.contains("forceHeight")) {
    const auto h = Config::Get<std::string>(j, kFile, "forceHeight", w);
    if (h == "Large") {
      l.forcedTileHeight = ColorBlockHeight::Large;
    } else if (h != "Default") {
      throw ConfigError(kFile, w + ".forceHeight", "must be \"Default\" or \"Large\"");
    }
    l.forceHeight = true;
  }
  if (j.contains("coinsPerTile")) {
    const auto c = Config::Get<std::vector<int>>(j, kFile, "coinsPerTile", w);
    if (c.size() != 2 || c[0] < 0 || c[1] < 0 || c[0] > 16 || c[1] > 16)
      throw ConfigError(kFile, w + ".coinsPerTile", "must be two counts [across, up], each 0 to 16");
    l.coinsPerTile = true;
    l.horizontalCoins = c[0];
    l.verticalCoins = c[1];
  }
  if (j.contains("markers")) {
    const auto points = Config::Get<std::vector<std::vector<float>>>(j, kFile, "markers", w);
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i].size() != 2)
        throw ConfigError(kFile, w + ".markers[" + std::to_string(i) + "]", "must be a point [x, z]");
      l.markers.emplace_back(points[i][0], points[i][1]);
    }
    if (l.markers.empty()) throw ConfigError(kFile, w + ".markers", "must list at least one point");
  }
  return l;
}

void AddLanes(engine::SceneObject& root, const LaneSettings& l) {
  if (!l.present) return;
  auto* lanes = root.AddComponent<ColorLaneGenerator>();
  lanes->AutoAdjustLength = l.autoAdjustLength;
  lanes->IgnorePadding = l.ignorePadding;
  lanes->IgnoreRotation = l.ignoreRotation;
  lanes->SingleLaneMiddleOnly = l.singleLaneMiddleOnly;
  lanes->ForcePlatform = l.forcePlatform;
  lanes->ForcedPlatformType = l.forcedPlatformType;
  lanes->ForceHeight = l.forceHeight;
  lanes->ForcedTileHeight = l.forcedTileHeight;
  lanes->InitCoinsPerTile = l.coinsPerTile;
  lanes->HorizontalCoins = l.horizontalCoins;
  lanes->VerticalCoins = l.verticalCoins;
  if (!l.markers.empty()) {
    auto& parent = root.GetWorld().CreateObject("BlockMarkers", &root.GetTransform());
    for (std::size_t i = 0; i < l.markers.size(); ++i) {
      auto& m = root.GetWorld().CreateObject("Marker" + std::to_string(i), &parent.GetTransform());
      m.GetTransform().SetLocalPosition({l.markers[i].x, 0.0f, l.markers[i].y});
    }
    lanes->CustomPositionsParent = &parent;
  }
}

// A gate row: `gates` arches side by side across the road at `z`, each with
// its trigger, coloured bar, veil, burst and endless texts.
struct GateRowShape {
  int gates = 1;
  float z = 6.0f;
  float height = 4.5f;
};

GateRowShape ReadGateRow(const nlohmann::json& j, const std::string& where, float length) {
  GateRowShape g;
  g.gates = Config::Get<int>(j, kFile, "gates", where);
  g.z = Config::GetOr<float>(j, kFile, "gateZ", 6.0f, where);
  g.height = Config::GetOr<float>(j, kFile, "gateHeight", 4.5f, where);
  if (g.gates < 1 || g.gates > 4) throw ConfigError(kFile, where + ".gates", "must be 1 to 4");
  if (g.z < 0.0f || g.z > length) throw ConfigError(kFile, where + ".gateZ", "must lie on the platform");
  if (g.height <= 0.5f) throw ConfigError(kFile, where + ".gateHeight", "must be more than 0.5");
  return g;
}

struct GateLook {
  std::shared_ptr<engine::Mesh> bar, post, veil;
  std::shared_ptr<engine::Material> postMaterial, veilMaterial;
};

void BuildGateRow(engine::SceneObject& root, const GateRowShape& g, float width, const GateLook& look) {
  engine::World& world = root.GetWorld();
  auto& row = world.CreateObject("Gates", &root.GetTransform());
  row.GetTransform().SetLocalPosition({0.0f, 0.0f, g.z});
  auto* multi = row.AddComponent<MultiColorChanger>();
  const float gateWidth = width / static_cast<float>(g.gates);
  engine::ParticleSettings burst;
  burst.duration = 0.6f;
  burst.max_particles = 24;
  burst.bursts = {{0.0f, 24}};
  burst.start_lifetime = {0.35f, 0.6f};
  burst.start_speed = {4.0f, 7.0f};
  burst.start_size = {0.25f, 0.45f};
  burst.shape = engine::ParticleShape::Sphere;
  burst.shape_radius = 0.5f;
  for (int i = 0; i < g.gates; ++i) {
    auto& gate = world.CreateObject("Gate" + std::to_string(i), &row.GetTransform());
    gate.GetTransform().SetLocalPosition({-width * 0.5f + (static_cast<float>(i) + 0.5f) * gateWidth, 0.0f, 0.0f});
    auto* trigger = gate.AddComponent<engine::BoxCollider>(glm::vec3(gateWidth, g.height, 1.0f));
    trigger->SetCenter({0.0f, g.height * 0.5f, 0.0f});
    trigger->SetTrigger(true);

    auto& bar = world.CreateObject("Body", &gate.GetTransform());
    bar.GetTransform().SetLocalPosition({0.0f, g.height, 0.0f});
    bar.GetTransform().SetLocalScale({gateWidth - 0.2f, 1.0f, 1.0f});
    auto* body = bar.AddComponent<engine::MeshRenderer>(look.bar, nullptr);
    for (const float side : {-0.5f, 0.5f}) {
      auto& post = world.CreateObject("Post", &gate.GetTransform());
      post.GetTransform().SetLocalPosition({side * (gateWidth - 0.2f), g.height * 0.5f, 0.0f});
      post.GetTransform().SetLocalScale({1.0f, g.height, 1.0f});
      post.AddComponent<engine::MeshRenderer>(look.post, look.postMaterial);
    }
    auto& veil = world.CreateObject("Veil", &gate.GetTransform());
    veil.GetTransform().SetLocalPosition({0.0f, g.height * 0.5f, 0.0f});
    veil.GetTransform().SetLocalScale({gateWidth - 0.3f, g.height, 1.0f});
    auto* veilMR = veil.AddComponent<engine::MeshRenderer>(look.veil, look.veilMaterial);

    auto& fx = world.CreateObject("BurstFX", &gate.GetTransform());
    fx.GetTransform().SetLocalPosition({0.0f, g.height * 0.5f, 0.0f});
    auto* burstFx = fx.AddComponent<engine::ParticleEffect>(burst);

    auto& limit = world.CreateObject("EndlessText", &gate.GetTransform());
    limit.GetTransform().SetLocalPosition({0.0f, g.height + 1.2f, 0.0f});
    auto* limitTxt = limit.AddComponent<engine::TextMesh>();
    limitTxt->SetFontSize(48.0f);
    auto& lv = world.CreateObject("EndlessLevelText", &gate.GetTransform());
    lv.GetTransform().SetLocalPosition({0.0f, g.height + 2.4f, 0.0f});
    auto* lvTxt = lv.AddComponent<engine::TextMesh>();
    lvTxt->SetFontSize(36.0f);

    auto* changer = gate.AddComponent<ColorChanger>();
    changer->MainMR = body;
    changer->GradientMR = veilMR;
    changer->BurstFX = burstFx;
    changer->endlessTxt = limitTxt;
    changer->endlessLvTxt = lvTxt;
    multi->m_ColorChangers.emplace_back(changer);
  }
}

// ------------------------------------------------------------ Bridges
// A narrow deck over the water. The runner's path stays as wide as the
// road's, so the runner can steer off the deck; fall volumes on the
// "Bridge" layer line both edges and catch it when it does.
struct BridgeShape {
  float deckWidth = 5.0f;
  // Full-width road before the deck narrows, so a runner arriving off-centre
  // is not lost at the seam but sees the deck coming.
  float approach = 3.0f;
  // How far past the deck's edge the volumes begin: the runner falls once its
  // centre is about over the edge.
  float edgeMargin = 0.5f;
  float pierSpacing = 8.0f;
};

constexpr float kFallVolumeWidth = 5.0f;
constexpr float kFallVolumeBottom = -3.0f;
constexpr float kFallVolumeTop = 5.0f;

BridgeShape ReadBridge(const nlohmann::json& j, const std::string& w, const PieceShape& piece) {
  BridgeShape b;
  b.deckWidth = Config::Get<float>(j, kFile, "deckWidth", w);
  b.approach = Config::GetOr<float>(j, kFile, "approach", 3.0f, w);
  b.edgeMargin = Config::GetOr<float>(j, kFile, "edgeMargin", 0.5f, w);
  b.pierSpacing = Config::GetOrIn<float>(j, kFile, "pierSpacing", 8.0f, 1.0f, 500.0f, w);
  if (b.deckWidth <= 0.0f || b.deckWidth >= piece.width)
    throw ConfigError(kFile, w + ".deckWidth", "must be positive and narrower than the path");
  if (b.approach < 0.0f || b.approach > piece.length - 1.0f)
    throw ConfigError(kFile, w + ".approach", "must leave at least 1 of deck on the platform");
  if (b.edgeMargin < 0.0f) throw ConfigError(kFile, w + ".edgeMargin", "must not be negative");
  if (b.pierSpacing <= 0.0f) throw ConfigError(kFile, w + ".pierSpacing", "must be positive");
  // Falling off must be possible (the reach gets the runner into a volume)
  // and avoidable (the runner on the middle of the deck touches none).
  const float volumeFrom = b.deckWidth * 0.5f + b.edgeMargin;
  if (SidewaysReach(piece.width) <= volumeFrom - kRunnerRadius)
    throw ConfigError(kFile, w + ".width", "keeps the runner from ever reaching the fall volumes");
  if (volumeFrom <= kRunnerRadius)
    throw ConfigError(kFile, w + ".deckWidth", "leaves the runner no room between the fall volumes");
  return b;
}

void BuildBridge(engine::SceneObject& root, const PieceShape& piece, const BridgeShape& b, int resolution,
                 const std::shared_ptr<engine::Material>& road, const std::shared_ptr<engine::Material>& pier) {
  engine::World& world = root.GetWorld();
  if (b.approach > 0.0f) BuildDeck(root, "Approach", {0.0f, b.approach, piece.width}, resolution, road);
  BuildDeck(root, "Deck", {b.approach, piece.length, b.deckWidth}, resolution, road);
  const float from = b.deckWidth * 0.5f + b.edgeMargin;
  const float length = piece.length - b.approach;
  const glm::vec3 size(kFallVolumeWidth, kFallVolumeTop - kFallVolumeBottom, length);
  for (const float side : {-1.0f, 1.0f}) {
    engine::SceneObject& v = world.CreateObject(side < 0.0f ? "FallLeft" : "FallRight", &root.GetTransform());
    v.SetTag(root.Tag());
    v.SetLayer(GameLayers::Bridge);
    auto* box = v.AddComponent<engine::BoxCollider>(size);
    box->SetTrigger(true);
    box->SetCenter({side * (from + kFallVolumeWidth * 0.5f), (kFallVolumeTop + kFallVolumeBottom) * 0.5f,
                    b.approach + length * 0.5f});
  }
  // Piers down into the water under both edges of the deck: scenery only.
  const glm::vec3 pierSize(0.6f, 8.0f, 0.6f);
  auto pierMesh = OffsetBox(pierSize, {0.0f, -pierSize.y * 0.5f - 0.05f, 0.0f});
  for (float z = b.approach + b.pierSpacing * 0.5f; z < piece.length; z += b.pierSpacing)
    for (const float side : {-1.0f, 1.0f}) {
      engine::SceneObject& p = world.CreateObject("Pier", &root.GetTransform());
      p.GetTransform().SetLocalPosition({side * (b.deckWidth * 0.5f - pierSize.x * 0.5f), 0.0f, z});
      p.AddComponent<engine::MeshRenderer>(pierMesh, pier);
    }
}

// ------------------------------------------------------- Dynamic bridges
// A gap in the road that the runner bridges with its own stack. The path
// runs straight across; the road stops at the gap and starts again after
// it. A trigger across the road just before the gap starts the laying and
// one just after it stops it.
struct GapShape {
  std::array<float, 2> span{};
  float triggerLead = 1.0f;
};

constexpr float kBridgeTriggerDepth = 2.0f;
constexpr float kBridgeTriggerHeight = 12.0f;
// The runner looks for ground with a sphere of radius 1.5 cast down; a gap
// narrower than the sphere is never noticed.
constexpr float kLeastGap = 3.0f;

GapShape ReadGap(const nlohmann::json& j, const std::string& w, const PieceShape& piece) {
  GapShape g;
  g.span = ReadSpan(j, "gap", w);
  g.triggerLead = Config::GetOr<float>(j, kFile, "triggerLead", 1.0f, w);
  if (g.triggerLead < 0.0f) throw ConfigError(kFile, w + ".triggerLead", "must not be negative");
  const float half = kBridgeTriggerDepth * 0.5f;
  if (g.span[0] - g.triggerLead - half < 0.0f || g.span[1] + g.triggerLead + half > piece.length)
    throw ConfigError(kFile, w + ".gap", "must leave road for both triggers on the platform");
  if (g.span[1] - g.span[0] < kLeastGap) throw ConfigError(kFile, w + ".gap", "must be at least 3 long");
  return g;
}

void BuildGap(engine::SceneObject& root, const PieceShape& piece, const GapShape& g, int resolution,
              const std::shared_ptr<engine::Material>& road) {
  engine::World& world = root.GetWorld();
  BuildDeck(root, "DeckBefore", {0.0f, g.span[0], piece.width}, resolution, road);
  BuildDeck(root, "DeckAfter", {g.span[1], piece.length, piece.width}, resolution, road);
  const std::pair<const char*, float> ends[] = {{"DynamicBridgeEnter", g.span[0] - g.triggerLead},
                                                {"DynamicBridgeExit", g.span[1] + g.triggerLead}};
  for (const auto& [name, z] : ends) {
    engine::SceneObject& t = world.CreateObject(name, &root.GetTransform());
    auto* box = t.AddComponent<engine::BoxCollider>(glm::vec3(piece.width, kBridgeTriggerHeight, kBridgeTriggerDepth));
    box->SetTrigger(true);
    box->SetCenter({0.0f, kBridgeTriggerHeight * 0.5f, z});
    t.AddComponent<DynamicBridgeTrigger>()->Type =
        z < g.span[0] ? DynamicBridgeTrigger::TriggerType::Enter : DynamicBridgeTrigger::TriggerType::Exit;
  }
}

// Every segment's road shares the main path material, so one colour change
// recolours the whole track.
std::shared_ptr<engine::Material> MainPathMaterial(const PieceShape& shape) {
  // Every piece's road shares the main path material, so one colour change
  // recolours the whole track.
  auto road = engine::MaterialLibrary::GetOrCreate("Materials/MainPath");
  if (!road->HasColor("_Color")) road->SetColor(shape.color);
  return road;
}

// What a kind of piece adds to the platform after its path and lanes.
using PieceExtra = std::function<void(engine::SceneObject& root, const std::shared_ptr<engine::Material>& road)>;

// Registers one platform template: its path (with its road unless withRoad
// is off: the piece then lays its own), the platform, its lanes and extra.
void RegisterPlatform(engine::World& world, const std::string& name, const PieceShape& shape, const LaneSettings& lanes,
                      int resolution, bool withRoad, PieceExtra extra = nullptr) {
  auto road = MainPathMaterial(shape);
  const std::string envTag = Tags::GetTagFor(Tags::GameTags::EnvBlock);
  world.RegisterTemplate("Prefabs/Platforms/" + name, [=](engine::SceneObject& root) {
    root.SetTag(envTag);
    engine::SceneObject& path = BuildPath(root, shape, resolution, road, withRoad);
    root.AddComponent<PlatformV2>()->mainSpline = path.GetComponent<SplineHelper>();
    AddLanes(root, lanes);
    if (extra) extra(root, road);
  });
}

// Calls fn(name, value, where) for each piece of an optional section.
template <typename Fn>
void ForEachPiece(const nlohmann::json& j, const char* section, Fn fn) {
  if (!j.contains(section)) return;
  const auto& pieces = j[section];
  if (!pieces.is_object()) throw ConfigError(kFile, section, "must be an object");
  for (auto& [name, value] : pieces.items()) fn(name, value, std::string(section) + "." + name);
}

}  // namespace

namespace {

// Depth of the finish line's trigger along the road.
constexpr float kFinishLineDepth = 4.0f;

// One burst of confetti thrown up, falling back under gravity.
engine::ParticleSettings ConfettiBurst(const glm::vec4& colour) {
  engine::ParticleSettings s;
  s.duration = 2.5f;
  s.max_particles = 80;
  s.start_lifetime = {1.6f, 2.4f};
  s.start_speed = {9.0f, 15.0f};
  s.start_size = {0.18f, 0.32f};
  s.start_color = colour;
  s.end_color_factor = {1.0f, 1.0f, 1.0f, 0.2f};
  s.gravity_modifier = 0.8f;
  s.bursts = {{0.0f, 60}};
  s.shape = engine::ParticleShape::Cone;
  s.shape_radius = 0.4f;
  s.shape_angle = 30.0f;
  return s;
}

}  // namespace

std::map<std::string, int> GateRowSizes() {
  const nlohmann::json j = Config::Load(kFile);
  std::map<std::string, int> sizes;
  ForEachPiece(j, "gatePlatforms", [&](const std::string& name, const nlohmann::json& value, const std::string& where) {
    sizes[name] = ReadGateRow(value, where, ReadShape(value, where).length).gates;
  });
  return sizes;
}

void RegisterTrackTemplates(engine::World& world) {
  const nlohmann::json j = Config::Load(kFile);
  // Road meshes are cut into this many pieces per unit of length.
  const int resolution = Config::GetOrIn<int>(j, kFile, "roadResolution", 4, 1, 32);
  const auto segments = Config::Get<nlohmann::json>(j, kFile, "segments");
  if (!segments.is_object() || segments.empty()) throw ConfigError(kFile, "segments", "must name at least one piece");
  const std::string envTag = Tags::GetTagFor(Tags::GameTags::EnvBlock);

  for (auto& [name, value] : segments.items()) {
    const std::string where = "segments." + name;
    const PieceShape shape = ReadShape(value, where);
    RegisterPlatform(world, name, shape, ReadLanes(value, where), resolution, true);
  }

  // Gate platforms: a segment with a gate row across it.
  GateLook look;
  look.bar = engine::Mesh::MakeBox({1.0f, 0.5f, 0.5f});
  look.post = engine::Mesh::MakeBox({0.3f, 1.0f, 0.3f});
  look.veil = engine::Mesh::MakeQuad({1.0f, 1.0f});
  look.postMaterial = std::make_shared<engine::Material>("Gate post");
  look.postMaterial->SetColor({0.95f, 0.95f, 0.95f, 1.0f});
  look.veilMaterial = std::make_shared<engine::Material>("Gate veil", engine::ShaderKind::Gradient);
  look.veilMaterial->SetBlend(engine::BlendMode::Transparent);
  ForEachPiece(j, "gatePlatforms", [&](const std::string& name, const nlohmann::json& value, const std::string& where) {
    const PieceShape shape = ReadShape(value, where);
    const GateRowShape row = ReadGateRow(value, where, shape.length);
    RegisterPlatform(world, name, shape, ReadLanes(value, where), resolution, true,
                     [=](engine::SceneObject& root, const auto&) { BuildGateRow(root, row, shape.width, look); });
  });

  // Obstacle platforms: a segment with obstacles standing on it.
  auto postMaterial = std::make_shared<engine::Material>("Obstacle post");
  postMaterial->SetColor({0.92f, 0.92f, 0.92f, 1.0f});
  ForEachPiece(j, "obstaclePlatforms",
               [&](const std::string& name, const nlohmann::json& value, const std::string& where) {
                 const PieceShape shape = ReadShape(value, where);
                 const std::vector<ObstacleShape> obstacles = ReadObstacles(value, where, shape);
                 RegisterPlatform(world, name, shape, ReadLanes(value, where), resolution, true,
                                  [=](engine::SceneObject& root, const auto&) {
                                    for (const ObstacleShape& o : obstacles) BuildObstacle(root, o, postMaterial);
                                  });
               });

  // Bridges: a narrow deck with fall volumes along both edges.
  auto pier = std::make_shared<engine::Material>("Bridge pier");
  pier->SetColor({0.55f, 0.45f, 0.36f, 1.0f});
  ForEachPiece(j, "bridgePlatforms", [&](const std::string& name, const nlohmann::json& value, const std::string& where) {
    const PieceShape shape = ReadShape(value, where);
    const BridgeShape bridge = ReadBridge(value, where, shape);
    RegisterPlatform(world, name, shape, ReadLanes(value, where), resolution, false,
                     [=](engine::SceneObject& root, const std::shared_ptr<engine::Material>& road) {
                       BuildBridge(root, shape, bridge, resolution, road, pier);
                     });
  });

  // Dynamic bridges: a gap the runner lays its stack into.
  ForEachPiece(j, "dynamicBridgePlatforms",
               [&](const std::string& name, const nlohmann::json& value, const std::string& where) {
                 const PieceShape shape = ReadShape(value, where);
                 const GapShape gap = ReadGap(value, where, shape);
                 RegisterPlatform(world, name, shape, ReadLanes(value, where), resolution, false,
                                  [=](engine::SceneObject& root, const std::shared_ptr<engine::Material>& road) {
                                    BuildGap(root, shape, gap, resolution, road);
                                  });
               });

  const auto fin = Config::Get<nlohmann::json>(j, kFile, "finish");
  const PieceShape shape = ReadShape(fin, "finish");
  const int arrows = Config::GetOrIn<int>(fin, kFile, "arrows", 5, 0, 64, "finish");
  const float line_z = Config::GetOr<float>(fin, kFile, "lineZ", 4.0f, "finish");
  if (arrows < 0) throw ConfigError(kFile, "finish.arrows", "must not be negative");
  if (line_z < 0.0f || line_z > shape.length) throw ConfigError(kFile, "finish.lineZ", "must lie on the block");
  // Where the end game starts: a trigger across the road before the line.
  const float end_game_z = Config::GetOr<float>(fin, kFile, "endGameZ", 0.5f, "finish");
  if (end_game_z < 0.0f || end_game_z >= line_z) throw ConfigError(kFile, "finish.endGameZ", "must lie before lineZ");
  const float confetti_z = line_z + kFinishLineDepth + 2.0f;
  if (confetti_z + 0.5f > shape.length)
    throw ConfigError(kFile, "finish.lineZ", "leaves no room for the confetti trigger after the line");
  auto road = std::make_shared<engine::Material>("Road finish");
  road->SetColor(shape.color);
  auto arrow_material = std::make_shared<engine::Material>("Finish arrow", engine::ShaderKind::Unlit);
  arrow_material->SetColor({1.0f, 1.0f, 1.0f, FinishBlock::kDimAlpha});
  arrow_material->SetBlend(engine::BlendMode::Transparent);
  auto arrow_mesh = engine::Mesh::MakeBox({2.0f, 0.05f, 1.2f});
  world.RegisterTemplate("Prefabs/Platforms/PlatformFinish", [=](engine::SceneObject& root) {
    root.SetTag(envTag);
    engine::SceneObject& path = BuildPath(root, shape, resolution, road);
    // The finish line: a trigger across the whole road, tall enough for any stack.
    // Deep enough that a fast runner cannot step over it between two
    // physics steps.
    auto* line = root.AddComponent<engine::BoxCollider>();
    line->SetTrigger(true);
    line->SetSize({shape.width, 12.0f, kFinishLineDepth});
    line->SetCenter({0.0f, 6.0f, line_z + kFinishLineDepth * 0.5f});
    auto& arrows_parent = root.GetWorld().CreateObject("Arrows", &root.GetTransform());
    for (int i = 0; i < arrows; ++i) {
      auto& a = root.GetWorld().CreateObject("Arrow" + std::to_string(i), &arrows_parent.GetTransform());
      a.GetTransform().SetLocalPosition({0.0f, 0.03f, line_z + 2.0f + 2.0f * static_cast<float>(i)});
      a.AddComponent<engine::MeshRenderer>(arrow_mesh, arrow_material);
    }
    auto* block = root.AddComponent<FinishBlock>();
    block->mainSpline = path.GetComponent<SplineHelper>();
    block->ArrowsParent = &arrows_parent;
    auto& end_game = root.GetWorld().CreateObject("EndGameInit", &root.GetTransform());
    auto* end_trigger = end_game.AddComponent<engine::BoxCollider>();
    end_trigger->SetTrigger(true);
    end_trigger->SetSize({shape.width, 12.0f, 1.0f});
    end_trigger->SetCenter({0.0f, 6.0f, end_game_z});
    end_game.AddComponent<EndGameInit>();
    // The confetti's own trigger stands past the finish line's: crossing
    // the line stops the confetti, so it must be played after that.
    auto& confetti = root.GetWorld().CreateObject("Confetti", &root.GetTransform());
    auto* trigger = confetti.AddComponent<engine::BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({shape.width, 12.0f, 1.0f});
    trigger->SetCenter({0.0f, 6.0f, confetti_z});
    auto* c = confetti.AddComponent<FinishLineConfetti>();
    for (const float side : {-1.0f, 1.0f}) {
      auto& fx = root.GetWorld().CreateObject(side < 0.0f ? "LeftFX" : "RightFX", &confetti.GetTransform());
      fx.GetTransform().SetLocalPosition({side * shape.width * 0.5f, 0.5f, confetti_z});
      // Up and in over the road.
      const glm::vec3 up = glm::normalize(glm::vec3(-side * 0.45f, 1.0f, 0.2f));
      const glm::vec3 z(0.0f, 0.0f, 1.0f);
      fx.GetTransform().SetLocalRotation(glm::angleAxis(std::acos(glm::dot(z, up)), glm::normalize(glm::cross(z, up))));
      auto* effect = fx.AddComponent<engine::ParticleEffect>(ConfettiBurst(side < 0.0f ? glm::vec4(1.0f, 0.55f, 0.2f, 1.0f)
                                                                                  : glm::vec4(0.3f, 0.7f, 1.0f, 1.0f)));
      (side < 0.0f ? c->LeftFX : c->RightFX) = effect;
    }
  });
}

}  // namespace game

#include "game/track/pieces/piece_parts.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline/road_mesh.h"
#include "game/core/kesto_utilities.h"
#include "game/core/spline_helper.h"
#include "game/core/tags.h"
#include "game/track/color_lane_generator.h"
#include "game/track/platform_v2.h"
#include "game/track/road_surface.h"

namespace game::track_pieces {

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

namespace {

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

}  // namespace

// The path object below a platform: a straight path along local +z whose
// width is the road's, its road ribbon, and the floor collider built from it.
// Without `withRoad` the path is only the way the runner goes, and the piece
// lays its own decks.
engine::SceneObject& BuildPath(engine::SceneObject& root, const PieceShape& shape, int resolution,
                               const std::shared_ptr<engine::Material>& road, bool withRoad) {
  engine::SceneObject& path = root.GetWorld().CreateObject("Path", &root.GetTransform());
  path.SetTag(root.Tag());
  auto* spline = AddStraightPath(path, 0.0f, shape.length, shape.width);
  path.AddComponent<SplineHelper>()->spline = spline;
  if (withRoad) AddRoad(path, spline, resolution, road);
  return path;
}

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

float SidewaysReach(float pathWidth) { return std::max(pathWidth * 0.5f - kPathEdgeKeep, 0.0f); }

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

// Every segment's road shares the main path material, so one colour change
// recolours the whole track.
std::shared_ptr<engine::Material> MainPathMaterial(const PieceShape& shape) {
  // Every piece's road shares the main path material, so one colour change
  // recolours the whole track.
  auto road = engine::MaterialLibrary::GetOrCreate("Materials/MainPath");
  if (!road->HasColor("_Color")) road->SetColor(shape.color);
  return road;
}

// Registers one platform template: its path (with its road unless withRoad
// is off: the piece then lays its own), the platform, its lanes and extra.
void RegisterPlatform(engine::World& world, const std::string& name, const PieceShape& shape, const LaneSettings& lanes,
                      int resolution, bool withRoad, PieceExtra extra, const PickupSettings& pickups) {
  auto road = MainPathMaterial(shape);
  const std::string envTag = Tags::GetTagFor(Tags::GameTags::EnvBlock);
  world.RegisterTemplate("Prefabs/Platforms/" + name, [=](engine::SceneObject& root) {
    root.SetTag(envTag);
    engine::SceneObject& path = BuildPath(root, shape, resolution, road, withRoad);
    root.AddComponent<PlatformV2>()->mainSpline = path.GetComponent<SplineHelper>();
    AddLanes(root, lanes);
    if (extra) extra(root, road);
    AddPickups(root, pickups);
  });
}

}  // namespace game::track_pieces

#pragma once
// What every kind of track piece is made of: its shape, its path and road,
// its lanes, and the one registration of a platform template.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/spline/spline_path.h"
#include "game/core/color_lane_types.h"
#include "game/core/config.h"
#include "game/track/platform_type.h"

namespace game::track_pieces {

inline constexpr const char* kFile = "track_pieces";

struct PieceShape {
  float length = 30.0f;
  float width = 12.0f;
  glm::vec4 color{0.9f, 0.9f, 0.9f, 1.0f};
};

PieceShape ReadShape(const nlohmann::json& j, const std::string& where);

// A straight path along local +z from `from` to `to`, `width` wide.
engine::SplinePath* AddStraightPath(engine::SceneObject& obj, float from, float to, float width);
// The path object below a platform; without `withRoad` it lays no road.
engine::SceneObject& BuildPath(engine::SceneObject& root, const PieceShape& shape, int resolution,
                               const std::shared_ptr<engine::Material>& road, bool withRoad = true);

// A stretch of road of its own width, apart from the runner's path.
struct Deck {
  float from = 0.0f;
  float to = 0.0f;
  float width = 0.0f;
};

void BuildDeck(engine::SceneObject& root, const std::string& name, const Deck& d, int resolution,
               const std::shared_ptr<engine::Material>& road);
// A box mesh moved off its centre by `offset`.
std::shared_ptr<engine::Mesh> OffsetBox(const glm::vec3& size, const glm::vec3& offset);
// Standing on its origin (the bottom face at y 0).
std::shared_ptr<engine::Mesh> StandingBox(const glm::vec3& size);
// [from, to] with from below to.
std::array<float, 2> ReadSpan(const nlohmann::json& j, const std::string& field, const std::string& where);

// ------------------------------------------------------------ The runner
// Obstacle, bridge and gap layouts are checked against the runner they are
// built for: its body is a capsule 0.45 round and 1.8 tall standing on the
// road, and its follower keeps it 2 inside each edge of its path.
inline constexpr float kRunnerRadius = 0.45f;
inline constexpr float kRunnerHeight = 1.8f;
inline constexpr float kPathEdgeKeep = 2.0f;
// The narrowest opening between obstacles that counts as a way past.
inline constexpr float kLeastOpening = 0.1f;

float SidewaysReach(float pathWidth);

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

LaneSettings ReadLanes(const nlohmann::json& piece, const std::string& where);
void AddLanes(engine::SceneObject& root, const LaneSettings& l);

// The pickups a piece carries ("pickups"): a grid of coins or diamonds
// and a spot for the word's next letter, each a distance along the piece.
struct PickupSettings {
  bool grid = false;
  bool diamonds = false;
  int minRows = 1;
  int maxRows = 1;
  int amount = 1;
  int probability = 100;  // percent
  int columns = 1;
  int layers = 1;
  float gridAt = 0.0f;
  bool letter = false;
  int letterProbability = 0;
  float letterAt = 0.0f;
};

PickupSettings ReadPickups(const nlohmann::json& piece, const std::string& where, float length);
void AddPickups(engine::SceneObject& root, const PickupSettings& p);

// The shared road material of the main path.
std::shared_ptr<engine::Material> MainPathMaterial(const PieceShape& shape);

// What a kind of piece adds to the platform after its path and lanes.
using PieceExtra = std::function<void(engine::SceneObject& root, const std::shared_ptr<engine::Material>& road)>;

// Registers one platform template: its path (with its road unless withRoad
// is off: the piece then lays its own), the platform, its lanes and extra.
void RegisterPlatform(engine::World& world, const std::string& name, const PieceShape& shape, const LaneSettings& lanes,
                      int resolution, bool withRoad, PieceExtra extra = nullptr, const PickupSettings& pickups = {});

// Calls fn(name, value, where) for each piece of an optional section.
template <typename Fn>
void ForEachPiece(const nlohmann::json& j, const char* section, Fn fn) {
  if (!j.contains(section)) return;
  const auto& pieces = j[section];
  if (!pieces.is_object()) throw ConfigError(kFile, section, "must be an object");
  for (auto& [name, value] : pieces.items()) fn(name, value, std::string(section) + "." + name);
}

// One piece as its kind read it: everything its platform template needs.
struct PieceRecipe {
  PieceShape shape;
  LaneSettings lanes;
  // Off for the pieces that lay their own decks.
  bool withRoad = true;
  PieceExtra extra;
};

// A kind of piece laid on an ordinary platform: its section of
// config/track_pieces.json (an object of named pieces) and how one piece of
// it is read (throws ConfigError); the recipe's extra is the kind's builder.
struct PieceKind {
  const char* section;
  std::function<PieceRecipe(const nlohmann::json& value, const std::string& where)> read;
};

// The kinds, one file each; what they share between their pieces (meshes,
// materials) is made when the kind is.
PieceKind SegmentKind(int resolution);
PieceKind GatePlatformKind(int resolution);
PieceKind ObstaclePlatformKind(int resolution);
PieceKind BridgePlatformKind(int resolution);
PieceKind DynamicBridgePlatformKind(int resolution);

// The finish zone's pieces, shaped by config/multiplier_zone.json.
void RegisterMultiplierZoneTemplates(engine::World& world);

// The finish block: one piece of its own ("finish"), on its own road.
void RegisterFinishPlatform(engine::World& world, const nlohmann::json& j, int resolution);

}  // namespace game::track_pieces

#include "game/track/pieces/piece_parts.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_layers.h"

namespace game::track_pieces {
namespace {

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

}  // namespace

PieceKind BridgePlatformKind(int resolution) {
  // Bridges: a narrow deck with fall volumes along both edges.
  auto pier = std::make_shared<engine::Material>("Bridge pier");
  pier->SetColor({0.55f, 0.45f, 0.36f, 1.0f});
  return {"bridgePlatforms", [pier, resolution](const nlohmann::json& value, const std::string& where) {
            PieceRecipe p;
            const PieceShape shape = ReadShape(value, where);
            const BridgeShape bridge = ReadBridge(value, where, shape);
            p.shape = shape;
            p.lanes = ReadLanes(value, where);
            p.withRoad = false;
            p.extra = [=](engine::SceneObject& root, const std::shared_ptr<engine::Material>& road) {
              BuildBridge(root, shape, bridge, resolution, road, pier);
            };
            return p;
          }};
}

}  // namespace game::track_pieces

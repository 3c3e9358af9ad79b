#include "game/track/pieces/piece_parts.h"

#include "engine/physics/collider.h"
#include "game/run/obstacle.h"

namespace game::track_pieces {
namespace {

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

}  // namespace

PieceKind DynamicBridgePlatformKind(int resolution) {
  // Dynamic bridges: a gap the runner lays its stack into.
  return {"dynamicBridgePlatforms", [resolution](const nlohmann::json& value, const std::string& where) {
            PieceRecipe p;
            const PieceShape shape = ReadShape(value, where);
            const GapShape gap = ReadGap(value, where, shape);
            p.shape = shape;
            p.lanes = ReadLanes(value, where);
            p.withRoad = false;
            p.extra = [=](engine::SceneObject& root, const std::shared_ptr<engine::Material>& road) {
              BuildGap(root, shape, gap, resolution, road);
            };
            return p;
          }};
}

}  // namespace game::track_pieces

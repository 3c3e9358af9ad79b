#include "game/track/track_templates.h"

#include "engine/core/world.h"
#include "game/core/config.h"
#include "game/track/pieces/piece_parts.h"

namespace game {

void RegisterTrackTemplates(engine::World& world) {
  namespace tp = track_pieces;
  using tp::kFile;
  const nlohmann::json j = Config::Load(kFile);
  // Road meshes are cut into this many pieces per unit of length.
  const int resolution = Config::GetOrIn<int>(j, kFile, "roadResolution", 4, 1, 32);
  const auto segments = Config::Get<nlohmann::json>(j, kFile, "segments");
  if (!segments.is_object() || segments.empty()) throw ConfigError(kFile, "segments", "must name at least one piece");

  // Every kind laid on an ordinary platform, in the order their templates
  // are registered. A new kind is a file under pieces/ and a line here.
  for (tp::PieceKind (*kind_of)(int) : {&tp::SegmentKind, &tp::GatePlatformKind, &tp::ObstaclePlatformKind,
                                        &tp::BridgePlatformKind, &tp::DynamicBridgePlatformKind}) {
    const tp::PieceKind kind = kind_of(resolution);
    tp::ForEachPiece(j, kind.section,
                     [&](const std::string& name, const nlohmann::json& value, const std::string& where) {
                       const tp::PieceRecipe p = kind.read(value, where);
                       tp::RegisterPlatform(world, name, p.shape, p.lanes, resolution, p.withRoad, p.extra,
                                           tp::ReadPickups(value, where, p.shape.length));
                     });
  }
  tp::RegisterFinishPlatform(world, j, resolution);
  tp::RegisterMultiplierZoneTemplates(world);
}

}  // namespace game

#include "game/track/boss_lane_generator.h"
#include "game/track/pieces/piece_parts.h"

namespace game::track_pieces {

// A segment is a plain platform: its path, its road and its lanes, and on
// the straight ones ("bossLanes") the boss's lanes.
PieceKind SegmentKind(int /*resolution*/) {
  return {"segments", [](const nlohmann::json& value, const std::string& where) {
            PieceRecipe p;
            p.shape = ReadShape(value, where);
            p.lanes = ReadLanes(value, where);
            if (Config::GetOr<bool>(value, kFile, "bossLanes", false, where))
              p.extra = [](engine::SceneObject& root, const std::shared_ptr<engine::Material>&) {
                root.AddComponent<BossLaneGenerator>();
              };
            return p;
          }};
}

}  // namespace game::track_pieces

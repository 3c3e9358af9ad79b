#include "game/track/pieces/piece_parts.h"

namespace game::track_pieces {

// A segment is a plain platform: its path, its road and its lanes.
PieceKind SegmentKind(int /*resolution*/) {
  return {"segments", [](const nlohmann::json& value, const std::string& where) {
            PieceRecipe p;
            p.shape = ReadShape(value, where);
            p.lanes = ReadLanes(value, where);
            return p;
          }};
}

}  // namespace game::track_pieces

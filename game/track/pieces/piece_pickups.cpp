/*
 * Turns the optional "pickups" entry of a track piece into plain settings and then into scene
 * objects. ReadPickups does the checking and throws ConfigError on a bad value; AddPickups checks
 * nothing again and hangs child objects under the piece's root. The grid and letter flags link the
 * two steps: each is set only when its entry exists, and each decides whether its object is made.
 */
#include "game/core/config.h"
#include "game/run/alphabet_pickup.h"
#include "game/run/pickup_generator.h"
#include "game/track/pieces/piece_parts.h"

namespace game::track_pieces {

// Both "at" positions are bounded by length, so the caller must pass the length of this very
// piece. A piece without "pickups" is valid and gets the default settings.
PickupSettings ReadPickups(const nlohmann::json& piece, const std::string& where, float length) {
  PickupSettings p;
  if (!piece.contains("pickups")) return p;
  const auto& j = piece["pickups"];
  const std::string w = where + ".pickups";
  if (!j.is_object()) throw ConfigError(kFile, w, "must be an object");
  if (j.contains("grid")) {
    const auto& g = j["grid"];
    const std::string gw = w + ".grid";
    p.grid = true;
    const auto kind = Config::Get<std::string>(g, kFile, "kind", gw);
    if (kind != "Coin" && kind != "Diamond") throw ConfigError(kFile, gw + ".kind", "must be \"Coin\" or \"Diamond\"");
    p.diamonds = kind == "Diamond";
    const auto rows = Config::Get<std::vector<int>>(g, kFile, "rows", gw);
    // The size test stands first so that rows[0] and rows[1] exist when they are read. [2, 5]
    // passes, [3, 3] fixes the number of rows, and [5, 2] or [1, 17] throws.
    if (rows.size() != 2 || rows[0] < 1 || rows[1] < rows[0] || rows[1] > 16)
      throw ConfigError(kFile, gw + ".rows", "must be [least, most] rows, 1 to 16");
    p.minRows = rows[0];
    p.maxRows = rows[1];
    p.amount = Config::GetOrIn<int>(g, kFile, "amount", 1, 1, 1000, gw);
    p.probability = Config::GetIn<int>(g, kFile, "probability", 0, 100, gw);
    p.columns = Config::GetOrIn<int>(g, kFile, "columns", 1, 1, 5, gw);
    p.layers = Config::GetOrIn<int>(g, kFile, "layers", 1, 1, 5, gw);
    // On the piece: a grid past its end would lie over the next piece or a gap.
    p.gridAt = Config::GetIn<float>(g, kFile, "at", 0.0f, length, gw);
  }
  if (j.contains("letter")) {
    const auto& l = j["letter"];
    const std::string lw = w + ".letter";
    p.letter = true;
    p.letterProbability = Config::GetIn<int>(l, kFile, "probability", 0, 100, lw);
    p.letterAt = Config::GetIn<float>(l, kFile, "at", 0.0f, length, lw);
  }
  return p;
}

void AddPickups(engine::SceneObject& root, const PickupSettings& p) {
  engine::World& w = root.GetWorld();
  if (p.grid) {
    auto& o = w.CreateObject("Pickups", &root.GetTransform());
    // Relative to the root, so the grid moves with its piece and gridAt counts along the piece's
    // own z axis.
    o.GetTransform().SetLocalPosition({0.0f, 0.0f, p.gridAt});
    auto* g = o.AddComponent<PickupGenerator>();
    g->pickupType = p.diamonds ? PickupType::Diamond : PickupType::Coin;
    g->minCount = p.minRows;
    g->maxCount = p.maxRows;
    g->pickupAmt = p.amount;
    g->spawnProbability = p.probability;
    g->HorizontalRows = p.columns;
    g->VerticalRows = p.layers;
    // The defaults a pooled copy goes back to are these settings.
    g->KeepAsDefaults();
  }
  if (p.letter) {
    auto& o = w.CreateObject("LetterSpot", &root.GetTransform());
    o.GetTransform().SetLocalPosition({0.0f, 0.0f, p.letterAt});
    o.AddComponent<LetterSpot>()->spawnProbability = p.letterProbability;
  }
}

}  // namespace game::track_pieces

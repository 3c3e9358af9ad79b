/*
 * Loads the finish zone's settings and works out how many multiplier tiles a chunk has. Load reads
 * the upgrade and the named walls first, because ReadChunk copies them into the chunks it builds.
 * ReadList then makes the base list and any list a cohort has of its own, and one boss chunk is
 * shared by all of them. Unknown kinds and wall names throw ConfigError with their path in the
 * file. The GetScoreMultDetails methods turn the loaded numbers into tiles when they are called.
 */
#include "game/track/multiplier_chunk_data.h"

#include <map>

#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/data/game_data_manager.h"
#include "game/data/incremental_manager.h"

namespace game {
namespace {

constexpr const char* kFile = "multiplier_zone";

using Walls = std::map<std::string, BreakableWallData>;

MultiplierDetailsData ReadUpgrade(const nlohmann::json& j) {
  const std::string w = "maxScore";
  MultiplierDetailsData d;
  d.baseValue = Config::GetIn<float>(j, kFile, "baseValue", 0.0f, 1000.0f, w);
  d.incrementValue = Config::GetIn<float>(j, kFile, "incrementValue", 0.0f, 1000.0f, w);
  // At least 1, because GetScoreMultDetails divides the level by it to find where the tiles per
  // level grow.
  d.step = Config::GetIn<int>(j, kFile, "step", 1, 1000, w);
  d.levelFactorIncrement = Config::GetIn<int>(j, kFile, "levelFactorIncrement", 0, 100, w);
  d.platformLength = Config::GetIn<float>(j, kFile, "platformLength", 0.5f, 100.0f, w);
  d.scoreMultiplierBaseCount = Config::GetIn<int>(j, kFile, "scoreMultiplierBaseCount", 1, 1000, w);
  return d;
}

BreakableWallData ReadWall(const nlohmann::json& j, const std::string& where) {
  BreakableWallData d;
  const std::string colour = Config::Get<std::string>(j, kFile, "color", where);
  d.m_Material = KESTO_Utilities::hexToColor(colour);
  d.m_Health = Config::GetIn<int>(j, kFile, "health", 1, 1000000, where);
  // A resistance of 0 would divide every hit by nothing.
  d.m_Resistance = Config::GetIn<int>(j, kFile, "resistance", 1, 1000, where);
  d.score = Config::GetIn<int>(j, kFile, "score", 0, 1000000, where);
  d.m_Length = Config::GetIn<float>(j, kFile, "length", 0.1f, 100.0f, where);
  return d;
}

// Builds the chunk of the named kind first, then reads the end object that all kinds share.
// `where` is the path of the entry, such as "chunks.base[0]", and goes into the error texts.
std::shared_ptr<MultiplierChunkData> ReadChunk(const nlohmann::json& j, const std::string& where,
                                               const MultiplierDetailsData& upgrade, const Walls& walls) {
  const std::string kind = Config::Get<std::string>(j, kFile, "kind", where);
  std::shared_ptr<MultiplierChunkData> out;
  if (kind == "Incremental") {
    auto c = std::make_shared<IncrementalMultiplierChunkData>();
    // The chunk keeps its own copy of the upgrade, used when no IncrementalManager exists.
    c->upgrade = upgrade;
    out = c;
  } else if (kind == "Wall") {
    auto c = std::make_shared<MultiplierWallChunkData>();
    c->baseValue = Config::GetIn<float>(j, kFile, "baseValue", 0.0f, 1000.0f, where);
    c->incrementValue = Config::GetIn<float>(j, kFile, "incrementValue", 0.0f, 1000.0f, where);
    c->count = Config::GetIn<int>(j, kFile, "count", 0, 1000, where);
    c->platformLength = Config::GetIn<float>(j, kFile, "platformLength", 0.5f, 100.0f, where);
    const std::string wall = Config::Get<std::string>(j, kFile, "wall", where);
    auto it = walls.find(wall);
    if (it == walls.end()) throw ConfigError(kFile, where + ".wall", "names an unknown wall \"" + wall + "\"");
    // Copied by value, since the map of walls lives only as long as Load. Two chunks naming the
    // same wall each hold their own copy.
    c->m_BreakableWallData = it->second;
    out = c;
  } else if (kind == "Boss") {
    out = std::make_shared<BossChunkData>();
  } else {
    throw ConfigError(kFile, where + ".kind", "must be Incremental, Wall or Boss, not \"" + kind + "\"");
  }
  out->endObjectPoolId = Config::Get<std::string>(j, kFile, "endObject", where);
  if (out->endObjectPoolId.empty()) throw ConfigError(kFile, where + ".endObject", "is empty");
  // A wall end needs the wall's values, which only a wall chunk carries.
  if (out->endObjectPoolId == "MultiplierWall" && kind != "Wall")
    throw ConfigError(kFile, where + ".endObject", "is a wall, which needs a chunk of kind Wall");
  return out;
}

MultiplierChunkDatas ReadList(const nlohmann::json& j, const std::string& where, const MultiplierDetailsData& upgrade,
                              const Walls& walls) {
  // Refusing an empty list means that each loaded list has a chunk at index 0.
  if (!j.is_array() || j.empty()) throw ConfigError(kFile, where, "must list at least one chunk");
  MultiplierChunkDatas d;
  for (std::size_t i = 0; i < j.size(); ++i)
    d.m_MultiplerChunkDatas.push_back(ReadChunk(j[i], where + "[" + std::to_string(i) + "]", upgrade, walls));
  // The boss chunk is still null here; Load fills it in for each list.
  return d;
}

}  // namespace

// Each level adds f tiles, and f grows after every `step` levels. With a base of 9, a step of 25
// and an increment of 1, level 30 gives 9 + 25 * 1 + 5 * 2 = 44 tiles. Level 0 or below leaves the
// base count.
ScoreMultDetails MultiplierDetailsData::GetScoreMultDetails(int level) const {
  int total = scoreMultiplierBaseCount;
  int f = 1;
  for (int i = 1; i <= level; ++i) {
    total += f;
    // Tested after the level's tiles are added, so level 25 still adds the old amount and level 26
    // is the first to add more. The test for step > 0 guards values that did not come through
    // ReadUpgrade.
    if (step > 0 && i % step == 0) f += levelFactorIncrement;
  }
  ScoreMultDetails d;
  d.baseMult = baseValue;
  d.multIncrement = incrementValue;
  d.totalMults = total;
  // With an increment of 0.2 and 44 tiles this is 0.2 * 44 + 1 = 9.8; baseValue plays no part in
  // it.
  d.maxMult = incrementValue * static_cast<float>(total) + 1.0f;
  d.platformLength = platformLength;
  return d;
}

ScoreMultDetails IncrementalMultiplierChunkData::GetScoreMultDetails() const {
  // Asks only for a manager that already exists, so this call does not create one. Without it, the
  // level comes from the saved upgrades, or is 1 if there are none.
  if (const IncrementalManager* m = IncrementalManager::Existing()) return m->GetScoreMultDetails();
  const auto data = GameDataManager::Instance().GetGameUpgradesData();
  return upgrade.GetScoreMultDetails(data ? data->MaxScoreLevel : 1);
}

// A wall chunk has a fixed number of tiles, whatever the player's upgrades.
ScoreMultDetails MultiplierWallChunkData::GetScoreMultDetails() const {
  ScoreMultDetails d;
  d.baseMult = baseValue;
  d.multIncrement = incrementValue;
  d.totalMults = count;
  d.maxMult = 0.0f;
  d.platformLength = platformLength;
  return d;
}

// Returns null for an index outside the list, so callers must test the result. The list keeps
// ownership of the chunk.
const MultiplierChunkData* MultiplierChunkDatas::GetMultiplierChunkDataByIndex(int i) const {
  if (i < 0 || i >= ChunkCount()) return nullptr;
  return m_MultiplerChunkDatas[static_cast<std::size_t>(i)].get();
}

const MultiplierChunkDatas& WallABCohortParent::GetChunkDatas(const std::string& cohort) const {
  for (const WallABCohort& c : wallAbCohorts)
    if (c.cohort == cohort) return c.chunkDatas ? *c.chunkDatas : baseChunkDatas;
  return baseChunkDatas;
}

MultiplierZoneData MultiplierZoneData::Load() {
  const nlohmann::json j = Config::Load(kFile);
  MultiplierZoneData d;
  const MultiplierDetailsData upgrade = ReadUpgrade(Config::Get<nlohmann::json>(j, kFile, "maxScore"));
  d.maxScore = upgrade;
  Walls walls;
  // The section may be left out as long as no chunk names a wall. The test is needed, because
  // reading a missing key of a const json object is undefined behaviour.
  if (j.contains("walls")) {
    const auto& w = j["walls"];
    if (!w.is_object()) throw ConfigError(kFile, "walls", "must be an object of named walls");
    for (auto& [name, value] : w.items()) walls[name] = ReadWall(value, "walls." + name);
  }
  const auto chunks = Config::Get<nlohmann::json>(j, kFile, "chunks");
  d.chunks.baseChunkDatas =
      ReadList(Config::Get<nlohmann::json>(chunks, kFile, "base", "chunks"), "chunks.base", upgrade, walls);
  // Read once, and then the same object is handed to the base list and to each cohort that has
  // lists, so they all end boss levels alike.
  auto boss = ReadChunk(Config::Get<nlohmann::json>(chunks, kFile, "boss", "chunks"), "chunks.boss", upgrade, walls);
  d.chunks.baseChunkDatas.m_BossChunkDatas = boss;
  if (chunks.contains("cohorts")) {
    const auto& list = chunks["cohorts"];
    if (!list.is_array()) throw ConfigError(kFile, "chunks.cohorts", "must be a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = "chunks.cohorts[" + std::to_string(i) + "]";
      WallABCohort c;
      c.cohort = Config::Get<std::string>(list[i], kFile, "cohort", where);
      // Without "chunks" the pointer stays null, which GetChunkDatas takes to mean the base lists.
      if (list[i].contains("chunks")) {
        c.chunkDatas =
            std::make_shared<MultiplierChunkDatas>(ReadList(list[i]["chunks"], where + ".chunks", upgrade, walls));
        c.chunkDatas->m_BossChunkDatas = boss;
      }
      d.chunks.wallAbCohorts.push_back(std::move(c));
    }
  }
  const auto look = Config::Get<nlohmann::json>(j, kFile, "look");
  d.look.tileWidth = Config::GetIn<float>(look, kFile, "tileWidth", 1.0f, 100.0f, "look");
  d.look.paletteColors = Config::GetOr<bool>(look, kFile, "paletteColors", true, "look");
  d.look.endAreaLength = Config::GetIn<float>(look, kFile, "endAreaLength", 0.5f, 500.0f, "look");
  return d;
}

const MultiplierZoneData& MultiplierZoneData::Get() {
  // Initialised on the first call, even if several threads arrive together. If Load throws,
  // nothing is kept and the next call loads again; after a success, changes to the file are not
  // seen until a restart.
  static const MultiplierZoneData d = Load();
  return d;
}

}  // namespace game

#pragma once
// What the finish zone is made of: the chunk kinds (a row of multiplier
// tiles and the end object after it), the breakable walls' values, the
// maximum-multiplier upgrade that sizes the incremental chunk, and the
// chunk lists by A/B cohort, from config/multiplier_zone.json.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace game {

// The multiplier tiles of one chunk.
struct ScoreMultDetails {
  float baseMult = 0.0f;        // multiplier of the first tile
  float multIncrement = 0.0f;   // added per tile
  int totalMults = 0;           // number of tiles
  float maxMult = 0.0f;         // not used by the zone
  float platformLength = 0.0f;  // length of one tile along the track
};

// One kind of breakable wall.
struct BreakableWallData {
  glm::vec4 m_Material{0.8f, 0.8f, 0.85f, 1.0f};  // colour of the wall and its pieces
  int m_Health = 10;
  int m_Resistance = 1;
  int score = 0;
  float m_Length = 2.0f;

  const glm::vec4& Material() const { return m_Material; }
  int Health() const { return m_Health; }
  int Resistance() const { return m_Resistance; }
  int Score() const { return score; }
  float Length() const { return m_Length; }
};

class IBreakableWallData {
 public:
  virtual ~IBreakableWallData() = default;
  virtual const BreakableWallData& GetBreakableWallData() const = 0;
};

// The maximum-multiplier upgrade's asset: the tiles of the finish zone for
// an upgrade level.
struct MultiplierDetailsData {
  float baseValue = 1.0f;
  float incrementValue = 0.2f;
  int step = 25;
  int levelFactorIncrement = 0;
  float platformLength = 5.0f;
  int scoreMultiplierBaseCount = 9;

  ScoreMultDetails GetScoreMultDetails(int level) const;
};

class MultiplierChunkData {
 public:
  virtual ~MultiplierChunkData() = default;
  // The pool name (tag Misc) of the chunk's end object.
  std::string endObjectPoolId;
  const std::string& EndObjectPoolId() const { return endObjectPoolId; }
  virtual ScoreMultDetails GetScoreMultDetails() const = 0;
};

// Sized by the player's maximum-multiplier upgrade level, read at each call
// from the upgrade manager (this chunk's own copy of the layout serves only
// before the manager exists).
class IncrementalMultiplierChunkData final : public MultiplierChunkData {
 public:
  MultiplierDetailsData upgrade;
  ScoreMultDetails GetScoreMultDetails() const override;
};

class MultiplierWallChunkData final : public MultiplierChunkData, public IBreakableWallData {
 public:
  float baseValue = 1.0f;
  float incrementValue = 0.1f;
  int count = 5;
  float platformLength = 5.0f;
  BreakableWallData m_BreakableWallData;

  ScoreMultDetails GetScoreMultDetails() const override;
  const BreakableWallData& GetBreakableWallData() const override { return m_BreakableWallData; }
};

// Boss levels: no tiles, only the end piece.
class BossChunkData final : public MultiplierChunkData {
 public:
  ScoreMultDetails GetScoreMultDetails() const override { return {}; }
};

struct MultiplierChunkDatas {
  std::vector<std::shared_ptr<MultiplierChunkData>> m_MultiplerChunkDatas;
  std::shared_ptr<MultiplierChunkData> m_BossChunkDatas;

  int ChunkCount() const { return static_cast<int>(m_MultiplerChunkDatas.size()); }
  const MultiplierChunkData* GetMultiplierChunkDataByIndex(int i) const;
  const MultiplierChunkData* GetBossMultiplierChunkData() const { return m_BossChunkDatas.get(); }
};

struct WallABCohort {
  std::string cohort;
  std::shared_ptr<MultiplierChunkDatas> chunkDatas;  // none: the base lists
};

struct WallABCohortParent {
  MultiplierChunkDatas baseChunkDatas;
  std::vector<WallABCohort> wallAbCohorts;

  // The first entry of exactly that cohort name, its lists if it has them;
  // else the base lists.
  const MultiplierChunkDatas& GetChunkDatas(const std::string& cohort) const;
};

// The look of the zone that is the same for every chunk.
struct MultiplierZoneLook {
  float tileWidth = 12.0f;
  // The tiles take their colours from the level's palette; off, from the
  // chunk's four colour texts.
  bool paletteColors = true;
  float endAreaLength = 12.0f;
};

struct MultiplierZoneData {
  WallABCohortParent chunks;
  MultiplierZoneLook look;
  // The tiles the maximum-multiplier upgrade adds, level by level.
  MultiplierDetailsData maxScore;

  // Throws ConfigError naming the file and the field.
  static MultiplierZoneData Load();
  // Loaded once; start-up loads it first, so a bad file stops start-up.
  static const MultiplierZoneData& Get();
};

}  // namespace game

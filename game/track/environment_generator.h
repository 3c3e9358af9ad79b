#pragma once
// Builds each level's track while it is played: decides platform after
// platform, describes its lanes, places it at the end of the previous path
// and keeps ten queued ahead of the runner. Owns the runner's current
// colour and the colour services of the blocks.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/core/color_lane_types.h"
#include "game/core/game_records.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/track/color_lane_details.h"
#include "game/track/zoning_art_data.h"

namespace engine {
class Material;
}

namespace game {

class ISplinePlatform;
class SplineHelper;
class ColorBlock;
class Chunk;
struct MultiplierChunkDatas;

// One palette of the four block colours.
struct TileThemeData {
  glm::vec4 color1{1, 0, 0, 1}, color2{0, 1, 0, 1}, color3{0, 0, 1, 1}, color4{1, 1, 0, 1};
};
struct TileThemeSetData {
  std::vector<TileThemeData> ColorPalettes;
};

class EnvironmentGenerator final : public KESTO_OSTREL_Singleton<EnvironmentGenerator>, public IInitCallBack {
 public:
  static constexpr const char* kThemeMaterialFolder = "Materials/ThemeColors";
  static constexpr const char* kWhiteMaterial = "Materials/White";
  static constexpr int maxBlocksInQ = 10;
  static constexpr int minColorChangeStart = 4;
  static constexpr int artChangeFactor = 5;

  // ---- The runner's colour and the block colour services.
  BlockColor CurrentActiveColor = BlockColor::Color1;
  std::shared_ptr<engine::Material> GetMaterialForBlockColor(BlockColor c) const;
  glm::vec4 GetColorForBlockColor(BlockColor c) const;
  glm::vec4 GetCurrentColor() const { return GetColorForBlockColor(CurrentActiveColor); }
  static float GetPieceHeight(ColorBlockHeight h) { return h == ColorBlockHeight::Large ? 1.0f : 0.2f; }
  static int GetScoreForPieceHeight(ColorBlockHeight h) { return h == ColorBlockHeight::Large ? 5 : 1; }
  // `count` colours, each drawn excluding the ones before and `excluded`.
  std::vector<BlockColor> GetAvailaibleColors(int count, const std::vector<BlockColor>& excluded);
  // Loads a palette into the four theme materials.
  void LoadColorTheme(const TileThemeData& palette);

  // ---- Blocks outside any lane: the start tiles of the rewarded
  // start-with-a-stack offer (the blocks the boss lays use the same).
  static engine::Event<ColorBlock*>& EventOnStackRVPreviewTile();
  static engine::Event<ColorBlock*>& EventOnStackRVStartCreated();
  static engine::Event<>& EventOnStackRVStartFinished();
  ColorBlock* CreateNoLaneTiles(ColorBlockHeight height, BlockColor colour);
  // The offer's handlers (the offer screen raises them).
  void OnStackRVEnabled(int count, ColorBlockHeight height);
  void OnStackRVStart(int count, ColorBlockHeight height);
  void RemovePreviewTiles();
  std::size_t PreviewTileCount() const { return m_StackRVPreviewTiles.size(); }

  // ---- Lane geometry.
  int GetColumnCount(bool isBonus) const;
  // Lanes per platform on a level: 1 on bonus levels, 2 up to level 5 (3 in
  // endless runs), 3 up to level 10, then 4.
  static int ColumnCountFor(int level, bool isBonus, bool endless);
  static float GetColumnDistance(int lanes);
  static float GetTileWidth(int lanes);

  // ---- The level.
  void Init(std::function<void()> callBack) override;
  void StartEnvironmentGen(GameType type);
  void StartGame();
  void EndGame(bool resetBCol);
  void ReturnEnvBlock(engine::SceneObject& block);
  SplineHelper* InitialSpline() const;
  const ZoningArtData* GetCurrentArtData() const;

  // ---- The finish zone.
  static constexpr const char* kZonePoolName = "ScoreMultZone";
  int CurrentChunkIndex = 0;
  // The chunks of this level's zone, in track order.
  const std::vector<engine::Ref<Chunk>>& MultiplierChunks() const { return m_MultiplierChunks; }
  Chunk* CurrentChunk() const;
  bool ScoreMultsGenerated() const { return scoreMultsGenerated; }
  // The zone has all its chunks.
  bool ZoneLaid() const { return zoneLaid_; }
  // What the settling wait has left, in seconds.
  float EndGameWait() const { return endGameWait; }
  float EndGameExtraWait() const { return endGameExtraWait; }
  // Returns the chunks of the zone laid last to the pool and forgets them.
  void ResetChunks();
  // Seconds a kicked stack of this many pieces is given to settle.
  static float SettlingWaitFor(int kickedPieces);

  // ---- The boss level's finish: the chest where the boss fell, and its
  // multiplier once it has opened.
  static engine::Event<const glm::vec3&>& EventOnBossChestGeneration();
  void GenerateBossChest(const glm::vec3& position);
  void OnChestOpened(float mult);

  // For tests and the trace.
  std::size_t QueuedCount() const { return _envBlockQ.size(); }
  const std::deque<engine::Ref<engine::SceneObject>>& Queue() const { return _envBlockQ; }
  int blkCounter = 0;
  int TotalBlkCount() const { return totalBlkCounter; }
  bool FinishBlockShown() const { return finishBlockShown; }
  int CurrentSection() const { return m_SectionID; }
  BlockColor CurrentPrimaryColor() const { return currPrimaryColor; }
  const std::vector<BlockColor>& AvailableBlockColors() const { return availableBlockColors; }

  void OnDestroy() override;

 private:
  engine::Routine GenerationRoutine();
  engine::Routine BonusStartTiles(int count, ColorBlockHeight height);
  void OnGameStart();
  engine::Routine LayMultiplierZone();
  engine::Routine WaitForStackFallAndProcess(int kickedPieces);
  void OnStackKicked(int kickedPieces);
  void OnWallBreak(int score);
  void OnTileActivated(bool lit, engine::SceneObject* tile, bool isFinal);
  void OnEndAreaEntered();
  const MultiplierChunkDatas* m_MultiplierChunkDatas = nullptr;
  std::vector<engine::Ref<Chunk>> m_MultiplierChunks;
  std::vector<engine::Ref<Chunk>> resetChunks_;
  engine::Ref<Chunk> m_CurrentChunk;
  engine::Ref<engine::SceneObject> zoneRoot_;
  engine::RoutineHandle zoneLaying_;
  engine::RoutineHandle settling_;
  float endGameWait = 0.0f;
  float endGameExtraWait = 0.0f;
  bool zoneLaid_ = false;
  std::vector<engine::Ref<ColorBlock>> m_StackRVPreviewTiles;
  void DecideAndGenerateNextBlock();
  void DecideEndlessBlock();
  // Opens a colour section at platform n and draws its gate platform into obj.
  PlatformType StartColorSection(int n, bool endless, engine::SceneObject*& obj);
  // The classic platform in place of obj for the kinds laid on it, else obj.
  engine::SceneObject* SwapToClassic(PlatformType type, engine::SceneObject* obj);
  BlockColor GetRandomBlockColor();
  BlockColor GetRandomBlockColorExcluding(const std::vector<BlockColor>& excluded);
  void SetAvailableBlockColors(int count, const std::vector<BlockColor>& mustInclude);
  int NextGateInterval() const;
  void ScheduleSpecialSlot(int from);
  // Fills d (its colour list keeps its room) with platform n's lane details.
  void ProcessColorLaneDetails(int n, PlatformType type, bool white, ColorLaneDetails& d) const;
  void PlacePlatform(engine::SceneObject& obj, int n, PlatformType type, const ColorLaneDetails& lanes);
  void ResetParams();
  void OnChangeColor(BlockColor color, int section);
  // The obstacle names by level: read (and checked) at start-up, not used by
  // the track.
  void ReadObstacleNames(const std::string& xml);
  std::map<int, std::vector<std::string>> obstacleNamesByLevel;
  std::vector<std::string> allObstacleNames;

  std::vector<std::shared_ptr<engine::Material>> themeMaterials;
  std::shared_ptr<engine::Material> m_WhiteMaterial;
  TileThemeSetData m_ThemeSet;
  TileThemeSetData m_ColorCorrectionThemeSet;
  std::vector<ZoningArtData> ArtDataList;
  PlatformsDataSpiralRoll platformsDataSpiralRoll;

  std::deque<engine::Ref<engine::SceneObject>> _envBlockQ;
  // Platform objects on the track and their platform components: a short
  // list kept in its room, so placing a platform allocates nothing.
  std::vector<std::pair<const engine::SceneObject*, ISplinePlatform*>> _blkScriptsDict;
  // The platform laid for obj, from the laid list or its own components.
  ISplinePlatform* LaidPlatformOf(engine::SceneObject& obj) const;
  std::vector<IColorLane*> laneScratch_;
  engine::Ref<engine::SceneObject> _prevQObj;
  std::vector<BlockColor> BlockColorsList{BlockColor::Color1, BlockColor::Color2, BlockColor::Color3,
                                          BlockColor::Color4};
  bool canGen = false;
  bool isGameStarted = false;
  int totalBlkCounter = 0;
  int lastColorChangeBlkCount = 0;
  int nextColorChangeBlkCount = 0;
  BlockColor currPrimaryColor = BlockColor::Color1;
  std::vector<BlockColor> availableBlockColors;
  // Kept between platforms and sections, so that laying one allocates
  // nothing: the next platform's lane details and colour lists in the making.
  ColorLaneDetails laneDetailsScratch_;
  std::vector<BlockColor> exclusionScratch_, mustScratch_, oldScratch_;
  int currColumnCount = 2;
  int m_SectionID = 0;
  int m_CurrentColorChangerCount = 0;
  int nextSpecialBlock = 0;
  bool canShowSpecialBlock = false;
  bool osbtacleShown = false;
  int nextDeceivingLaneStartBlock = 0;
  bool canShowDeceiving = false;
  int deceivingLaneCounter = 0;
  float currMinBlockDistance = 0.0f;
  float currMaxBlockDistance = 0.0f;
  int currArtDataIndex = 0;
  int bcolIndex = 0;
  bool finishBlockShown = false;
  bool scoreMultsGenerated = false;
  engine::Ref<SplineHelper> initialSpline;
  const RowLanesGroupData* m_CurrentRowLaneGroupData = nullptr;
  engine::RoutineHandle generation_;
  engine::Subscriptions subscriptions_;
};

}  // namespace game

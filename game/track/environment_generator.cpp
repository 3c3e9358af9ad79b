/*
 * Decides what each platform of the run is and lays it at the end joint of the one before.
 * StartEnvironmentGen sets a level's counters and colours and starts a routine that asks for a
 * platform every frame; the decision fills the lane details and PlacePlatform poses, initializes
 * and queues the platform. The queue is limited, so laying goes on only as ReturnEnvBlock frees
 * places. After the finish a second routine lays the multiplier chunks, and the kicked stack or
 * the boss chest gives the final multiplier. Init must run before a level starts; EndGame clears
 * the level's state.
 */
#include "game/track/environment_generator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/tween/tweens.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/core/tags.h"
#include "game/core/track_links.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/run/color_block.h"
#include "game/run/game_difficulty_manager.h"
#include "game/run/boss_controller.h"
#include "game/run/boss_manager.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/services/ab_test_manager.h"
#include "game/services/brindle.h"
#include "game/track/boss_chest.h"
#include "game/track/chunk.h"
#include "game/track/color_changer.h"
#include "game/track/multiplier_chunk_data.h"
#include "game/track/multiplier_wall.h"
#include "game/track/obstacle_names.h"
#include "game/track/platform_manager.h"
#include "game/track/row_lane_data.h"
#include "game/track/special_platforms_manager.h"
#include "game/track/spline_platform_details.h"
#include "game/track/track_generator_data.h"

namespace game {
namespace {

const std::string kEnvTag = "EnvBlock";

int Lerp(float x, float x1, float y1, float x2, float y2, bool limit) {
  return static_cast<int>(KESTO_Utilities::GetLinearlyInterpolatedYForX(x, x1, y1, x2, y2, limit));
}

// ISplinePlatform is an interface, so the object's components are tried one by one with a cast and
// the first match wins. LaidPlatformOf avoids this search for platforms that are already placed.
ISplinePlatform* PlatformOf(engine::SceneObject& o) {
  for (auto& c : o.Components())
    if (auto* p = dynamic_cast<ISplinePlatform*>(c.get())) return p;
  return nullptr;
}

bool IsEndless() {
  GameManager& gm = GameManager::Instance();
  return gm.battleType == BattleType::endless;
}

// Levels below 1 count as 1, and so does missing player data, so the divisions and table lookups
// by level start from a valid number.
int PlayerLevel() {
  GameDataManager& data = GameDataManager::Instance();
  return data.GetPlayerData() ? std::max(1, data.GetPlayerData()->Level) : 1;
}

}  // namespace

// ------------------------------------------------------------- Colours

std::shared_ptr<engine::Material> EnvironmentGenerator::GetMaterialForBlockColor(BlockColor c) const {
  // White has its own material outside the theme list. A palette colour whose material was not
  // loaded falls back to the first theme material, or to white when the list is empty.
  const int i = static_cast<int>(c);
  if (c == BlockColor::Color5) return m_WhiteMaterial;
  if (i >= 0 && i < 4 && static_cast<std::size_t>(i) < themeMaterials.size())
    return themeMaterials[static_cast<std::size_t>(i)];
  return themeMaterials.empty() ? m_WhiteMaterial : themeMaterials[0];
}

glm::vec4 EnvironmentGenerator::GetColorForBlockColor(BlockColor c) const {
  auto m = GetMaterialForBlockColor(c);
  return m ? m->Color() : glm::vec4(1.0f);
}

void EnvironmentGenerator::LoadColorTheme(const TileThemeData& palette) {
  // All four materials are required before any is touched, so a short folder leaves the old
  // palette whole instead of mixing two. The colours are written into the shared materials, so
  // whatever uses them changes along.
  if (themeMaterials.size() < 4) {
    engine::Log::ErrorF("The palette cannot be loaded: {} needs four materials, found {}", kThemeMaterialFolder,
                        themeMaterials.size());
    return;
  }
  themeMaterials[0]->SetColor(palette.color1);
  themeMaterials[1]->SetColor(palette.color2);
  themeMaterials[2]->SetColor(palette.color3);
  themeMaterials[3]->SetColor(palette.color4);
}

BlockColor EnvironmentGenerator::GetRandomBlockColorExcluding(const std::vector<BlockColor>& excluded) {
  return KESTO_Utilities::GetRandomListValueExlcuding(BlockColorsList, excluded);
}

// Draws distinct colours by adding each pick to a copy of the exclusions. The result can be
// shorter than asked: with four colours listed, two of them excluded and three wanted, two come
// back.
std::vector<BlockColor> EnvironmentGenerator::GetAvailaibleColors(int count, const std::vector<BlockColor>& excluded) {
  std::vector<BlockColor> out;
  std::vector<BlockColor> exclusions = excluded;
  for (int i = 0; i < count; ++i) {
    if (exclusions.size() >= BlockColorsList.size()) {
      engine::Log::WarningF("Only {} other colours are left for {} lanes", out.size(), count);
      break;
    }
    const BlockColor c = GetRandomBlockColorExcluding(exclusions);
    out.push_back(c);
    exclusions.push_back(c);
  }
  return out;
}

// Chooses the colours for the lanes beside the primary one. The primary is excluded from the
// start, so currPrimaryColor must be up to date before this call. The colours in mustInclude go in
// first and the rest is drawn without repeats: with four colours listed, primary Color1, Color3
// required and a count of 3, the result is Color3 followed by Color2 and Color4 in random order.
void EnvironmentGenerator::SetAvailableBlockColors(int count, const std::vector<BlockColor>& mustInclude) {
  availableBlockColors.clear();
  std::vector<BlockColor>& exclusions = exclusionScratch_;
  exclusions.assign(1, currPrimaryColor);
  for (BlockColor c : mustInclude) {
    availableBlockColors.push_back(c);
    exclusions.push_back(c);
  }
  while (static_cast<int>(availableBlockColors.size()) < count) {
    if (exclusions.size() >= BlockColorsList.size()) {
      // More lanes than colours: the lanes repeat colours rather than stall.
      engine::Log::WarningF("{} lanes need more colours than the palette has; colours repeat", count + 1);
      break;
    }
    const BlockColor c = GetRandomBlockColorExcluding(exclusions);
    availableBlockColors.push_back(c);
    exclusions.push_back(c);
  }
}

BlockColor EnvironmentGenerator::GetRandomBlockColor() {
  // An endless run has one fixed starting colour and leaves bcolIndex alone. Elsewhere the first
  // four calls walk the list in order, which needs at least four entries, and later calls draw at
  // random. EndGame can start the walk over.
  if (IsEndless()) return BlockColor::Color2;
  if (bcolIndex < 4) return BlockColorsList[static_cast<std::size_t>(bcolIndex++)];
  return BlockColorsList[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(BlockColorsList.size())))];
}

void EnvironmentGenerator::OnChangeColor(BlockColor color, int) { CurrentActiveColor = color; }

// ----------------------------------------------------- Lane-free tiles

engine::Event<ColorBlock*>& EnvironmentGenerator::EventOnStackRVPreviewTile() {
  // The event is a local static, so it is created on first use and can be subscribed to before any
  // generator exists. It outlives the generator, which is why OnDestroy clears it.
  static engine::Event<ColorBlock*> e;
  return e;
}
engine::Event<ColorBlock*>& EnvironmentGenerator::EventOnStackRVStartCreated() {
  static engine::Event<ColorBlock*> e;
  return e;
}
engine::Event<>& EnvironmentGenerator::EventOnStackRVStartFinished() {
  static engine::Event<> e;
  return e;
}

// Makes a single block that belongs to no lane, used for the preview and bonus start tiles.
// Returns null when the pool has no block or the template lacks the component; callers skip that
// tile.
ColorBlock* EnvironmentGenerator::CreateNoLaneTiles(ColorBlockHeight height, BlockColor colour) {
  engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool("ColorBlock", "ColorBlock");
  if (!o) return nullptr;
  auto* block = o->GetComponent<ColorBlock>();
  if (!block) {
    engine::Log::Error("The \"ColorBlock\" template has no block component");
    ObjectPool::Instance().ReturnItemToPool(o);
    return nullptr;
  }
  // A pooled block may still carry the scale of its last use.
  o->GetTransform().SetLocalScale(glm::vec3(1.0f));
  ColorBlockDetails details;
  details.mainColor = colour;
  details.isPrimary = false;
  details.isHelper = false;
  details.pieceHeight = height;
  details.width = 2.25f;
  details.length = 2.0f;
  // The generator's own object stands in as the platform, since these blocks lie on none; it is
  // set before Init runs.
  block->platform = &Object();
  block->Init(details);
  return block;
}

void EnvironmentGenerator::OnStackRVEnabled(int count, ColorBlockHeight height) {
  for (int i = 0; i < count; ++i) {
    ColorBlock* b = CreateNoLaneTiles(height, CurrentActiveColor);
    if (!b) continue;
    m_StackRVPreviewTiles.emplace_back(b);
    EventOnStackRVPreviewTile().Raise(b);
  }
}

void EnvironmentGenerator::RemovePreviewTiles() {
  // The list is copied and emptied before the blocks go back, so a call that reaches this list
  // again during a return does not disturb the loop. References that have gone null are skipped.
  auto tiles = m_StackRVPreviewTiles;
  m_StackRVPreviewTiles.clear();
  for (auto& t : tiles)
    if (t) ObjectPool::Instance().ReturnItemToPool(&t->Object());
}

void EnvironmentGenerator::OnGameStart() { RemovePreviewTiles(); }

void EnvironmentGenerator::OnStackRVStart(int count, ColorBlockHeight height) {
  // The preview blocks go back to the pool before the real ones are taken out, so the two sets are
  // not shown together.
  RemovePreviewTiles();
  StartRoutine(BonusStartTiles(count, height));
}

// Hands out the blocks one at a time, 0.06 seconds apart, so ten take about 0.6 seconds. The
// finished event comes even when some blocks, or all of them, could not be made, so listeners are
// not left waiting.
engine::Routine EnvironmentGenerator::BonusStartTiles(int count, ColorBlockHeight height) {
  for (int i = 0; i < count; ++i) {
    if (ColorBlock* b = CreateNoLaneTiles(height, CurrentActiveColor)) EventOnStackRVStartCreated().Raise(b);
    co_await engine::Seconds{0.06};
  }
  EventOnStackRVStartFinished().Raise();
}

// ------------------------------------------------------------- Geometry

int EnvironmentGenerator::GetColumnCount(bool isBonus) const {
  return ColumnCountFor(CurrentGame::level, isBonus, IsEndless());
}

// Counts the lanes including the primary one, so callers ask for one fewer other colour. Levels up
// to 5 have two lanes, or three in an endless run, levels 6 to 10 have three, and later levels
// four. A bonus level has one lane whatever its number.
int EnvironmentGenerator::ColumnCountFor(int level, bool isBonus, bool endless) {
  if (isBonus) return 1;
  if (level <= 5) return endless ? 3 : 2;
  if (level <= 10) return 3;
  return 4;
}

float EnvironmentGenerator::GetColumnDistance(int lanes) {
  // Lanes move closer as their number grows: three or fewer stay 1.25 apart, four come to about
  // 1.04 and six to 0.625.
  const float v = KESTO_Utilities::GetLinearlyInterpolatedYForX(static_cast<float>(lanes), 3, 1.25f, 6, 0.625f, true);
  return std::min(1.25f, v);
}

float EnvironmentGenerator::GetTileWidth(int lanes) { return lanes <= 3 ? 3.0f : 2.25f; }

// ------------------------------------------------------------ Start-up

void EnvironmentGenerator::Init(std::function<void()> callBack) {
  // Platforms tell the generator when they went back to the pool.
  TrackLinks::returnEnvBlock = [](engine::SceneObject& block) {
    EnvironmentGenerator::Instance().ReturnEnvBlock(block);
  };
  // Subscribing only while the list is empty keeps a second Init from registering each handler
  // twice, which would, for instance, advance two chunks for one broken wall.
  if (subscriptions_.Empty()) {
    subscriptions_.Add(ColorChanger::onChangeColor(), this, &EnvironmentGenerator::OnChangeColor);
    subscriptions_.Add(GameManager::onGameStart(), this, &EnvironmentGenerator::OnGameStart);
    subscriptions_.Add(PlayerController::onStackKicked(), this, &EnvironmentGenerator::OnStackKicked);
    subscriptions_.Add(BossController::EventOnFallComplete(), this, &EnvironmentGenerator::GenerateBossChest);
    subscriptions_.Add(MultiplierWall::EventOnBreak(), this, &EnvironmentGenerator::OnWallBreak);
    subscriptions_.Add(ScoreMultiplierPlatform::onScoreMultPlatformAcitvated(), this,
                       &EnvironmentGenerator::OnTileActivated);
    subscriptions_.Add(ScoreMultiplierEnd::onScoreMultEndNewTileEntered(), this,
                       &EnvironmentGenerator::OnEndAreaEntered);
  }
  // The chunk table depends on the player's cohort and is held by pointer, so it is chosen once
  // here and not per level.
  m_MultiplierChunkDatas = &MultiplierZoneData::Get().chunks.GetChunkDatas(Brindle::GetPlayerCohort());
  themeMaterials = engine::MaterialLibrary::LoadAll(kThemeMaterialFolder);
  m_WhiteMaterial = engine::MaterialLibrary::GetOrCreate(kWhiteMaterial);
  const TrackGeneratorData& data = TrackGeneratorData::Get();
  m_ThemeSet = data.themeSet;
  m_ColorCorrectionThemeSet = data.colorCorrectionThemeSet;
  ArtDataList = data.artData;
  platformsDataSpiralRoll = data.spiralRoll;
  ReadObstacleNames(data.obstaclesXml);
  UISplashScreen::UnRegisterSingleton(Object());
  // The callback comes last, when materials, palettes and platform data are in place, so it may
  // start a level at once.
  if (callBack) callBack();
}

void EnvironmentGenerator::ReadObstacleNames(const std::string& xml) {
  ObstacleNames names;
  std::string error;
  // A name is known when the world can build that platform.
  const auto known = [this](const std::string& name) { return GetWorld().HasTemplate(name); };
  // The game:: prefix is needed: inside the class the plain name finds this member function and
  // hides the free one that does the parsing.
  if (!game::ReadObstacleNames(xml, Brindle::GetPlayerCohort(), known, names, error))
    // The names are not used by the track; a bad file must not stop the game.
    engine::Log::ErrorF("The obstacle data could not be read ({}); continuing without it", error);
  obstacleNamesByLevel = std::move(names.byLevel);
  allObstacleNames = std::move(names.all);
}

void EnvironmentGenerator::OnDestroy() {
  // The hook looks up the generator's instance when called, so it must be gone before the
  // generator is.
  TrackLinks::returnEnvBlock = nullptr;
  subscriptions_.Clear();
  EventOnStackRVPreviewTile().Clear();
  EventOnStackRVStartCreated().Clear();
  EventOnStackRVStartFinished().Clear();
  EventOnBossChestGeneration().Clear();
}

// ---------------------------------------------------------- Level set-up

int EnvironmentGenerator::NextGateInterval() const {
  GameDifficultyManager& d = GameDifficultyManager::Instance();
  const int L = CurrentGame::level;
  const int lo = d.GetColorChangeMinInterval(L);
  const int hi = d.GetColorChangeMaxInterval(L);
  // Range leaves out its upper bound, hence the + 1. A maximum below the minimum is raised to it:
  // 4 and 6 give 4, 5 or 6, while 5 and 3 always give 5.
  return engine::Random::Range(lo, std::max(lo, hi) + 1);
}

// Special platforms come closer together as levels rise. On level 2 the next one follows 6 to 10
// platforms after `from`, on level 11 after 4 to 8, and from level 20 on after 3 to 6. Fractions
// are cut off by the cast to int.
void EnvironmentGenerator::ScheduleSpecialSlot(int from) {
  const float L = static_cast<float>(CurrentGame::level);
  const int a = Lerp(L, 2, 6, 20, 3, true);
  const int b = Lerp(L, 2, 10, 20, 6, true);
  nextSpecialBlock = from + engine::Random::Range(a, std::max(a, b) + 1);
}

// Prepares a level and starts laying it. The order matters: the active colour is drawn first, then
// copied to the primary, and only then are the other lane colours chosen, because that choice
// excludes the primary.
void EnvironmentGenerator::StartEnvironmentGen(GameType) {
  // A level loaded without ending the last one (a platform picked in the
  // shop) must not find the old zone's chunks first in its list.
  ResetChunks();
  const int L = PlayerLevel();
  const bool endless = IsEndless();
  ABTestManager& ab = ABTestManager::Instance();
  const TrackGeneratorData& data = TrackGeneratorData::Get();
  const RowLaneCollections& lanes = data.rowLanes;
  m_CurrentRowLaneGroupData =
      &(ab.RowBehaviour() ? lanes.rowBehaviourCollection : lanes.defaultCollection).GetRowLanesGroupByLevel(L);
  blkCounter = totalBlkCounter = lastColorChangeBlkCount = 0;
  canGen = true;
  isGameStarted = false;
  // Only an endless run starts its section numbers over; other levels go on from the last number.
  if (endless) m_SectionID = 0;
  GameDifficultyManager& d = GameDifficultyManager::Instance();
  currMinBlockDistance = d.GetMinBlockDistance(L);
  currMaxBlockDistance = d.GetMaxBlockDistance(L);
  m_CurrentColorChangerCount = 0;

  const bool v2 = ab.ColorPaletteV2();
  const TileThemeSetData& set = v2 ? m_ColorCorrectionThemeSet : m_ThemeSet;
  if (!set.ColorPalettes.empty()) {
    const int n = static_cast<int>(set.ColorPalettes.size());
    // Without the second palette set the colours change every ten levels, with it every five.
    // Level 23 with that set and three palettes gives 23 / 5 = 4, and 4 % 3 = 1, the second
    // palette. The added n keeps a negative index in range.
    int index = endless ? 1 : (v2 ? L / 5 : L / 10);
    index = ((index % n) + n) % n;
    LoadColorTheme(set.ColorPalettes[static_cast<std::size_t>(index)]);
  } else {
    engine::Log::Error("No tile palettes: the blocks keep their last colours");
  }
  currArtDataIndex = ArtDataList.empty() ? 0 : ((L - 1) / artChangeFactor) % static_cast<int>(ArtDataList.size());

  CurrentActiveColor = GetRandomBlockColor();
  currPrimaryColor = CurrentActiveColor;
  currColumnCount = GetColumnCount(CurrentGame::isBonusLevel);
  SetAvailableBlockColors(currColumnCount - 1, {});
  // The platform counters are at zero here, so the interval is also the number of the first
  // platform that may be a gate.
  nextColorChangeBlkCount = NextGateInterval();

  if (L == 1 || CurrentGame::isBonusLevel) {
    canShowSpecialBlock = false;
  } else {
    canShowSpecialBlock = true;
    ScheduleSpecialSlot(blkCounter);
  }
  canShowDeceiving = false;
  deceivingLaneCounter = 0;
  // Deceiving lanes can appear only above level 25 and not on multiples of five. The chance rises
  // by about one point per level and is not capped by the interpolation: level 26 gives about 31,
  // level 76 about 81.
  if (L > 25 && L % 5 != 0 && KESTO_Utilities::GetChance(Lerp(static_cast<float>(L), 20, 25, 75, 80, false))) {
    canShowDeceiving = true;
    // The run of deceiving platforms starts no earlier than platform 5. With 20 platforms the
    // start is drawn from 5 to 19; very short levels always get 5.
    nextDeceivingLaneStartBlock = engine::Random::Range(5, std::max(5, CurrentGame::totalBlks - 1) + 1);
  }
  // The old routine is stopped before a new one starts, or both would draw platforms from the same
  // counters.
  StopRoutine(generation_);
  generation_ = StartRoutine(GenerationRoutine());
}

// The first pass fills the queue within one frame, so the track is there from the start; after
// that at most one platform is laid per frame. The loop ends when ResetParams clears canGen.
engine::Routine EnvironmentGenerator::GenerationRoutine() {
  while (canGen) {
    if (blkCounter == 0)
      for (int i = 0; i < maxBlocksInQ; ++i) IsEndless() ? DecideEndlessBlock() : DecideAndGenerateNextBlock();
    IsEndless() ? DecideEndlessBlock() : DecideAndGenerateNextBlock();
    co_await engine::EndOfFrame{};
  }
}

// ------------------------------------------------------------ Decisions

namespace {

// Back to a default ColorLaneDetails, keeping the room of its colour list.
void ResetKeepingRoom(ColorLaneDetails& d) {
  // The list is moved out and put back because assigning a fresh struct would replace it and drop
  // its memory. The details are refilled for each platform, so this saves an allocation every
  // time.
  std::vector<BlockColor> colors = std::move(d.otherColors);
  colors.clear();
  d = ColorLaneDetails{};
  d.otherColors = std::move(colors);
}

}  // namespace

// Turns a platform's number and type into the lane layout handed to its IColorLane components. It
// reads the current primary colour, lane colours and section number, so a gate must have switched
// those before this runs.
void EnvironmentGenerator::ProcessColorLaneDetails(int n, PlatformType T, bool white, ColorLaneDetails& d) const {
  ResetKeepingRoom(d);
  const int L = CurrentGame::level;
  const bool bonus = CurrentGame::isBonusLevel;
  d.platformNumber = n;
  d.platformType = T;
  if (T == PlatformType::SingleLaneMultiColor)
    d.rowCount = engine::Random::Range(10, 15);
  else if (T == PlatformType::ColorChanger)
    d.rowCount = engine::Random::Range(10, 12);
  else if (T == PlatformType::Default)
    d.rowCount = 6;
  else if (L == 1)
    d.rowCount = engine::Random::Range(8, 11);
  else if (bonus)
    d.rowCount = engine::Random::Range(10, 16);
  else
    d.rowCount = engine::Random::Range(6, 12);
  // These two types have one lane whatever the level's lane count is.
  const bool single = T == PlatformType::Default || T == PlatformType::SingleLaneMultiColor;
  d.columnCount = single ? 1 : currColumnCount;
  d.rowDistance = 3.0f;
  d.columnDistance = GetColumnDistance(d.columnCount);
  // The tests run from strongest to weakest: a bonus level's width of 6 wins over the type's own
  // width, and the width by lane count is used only when no case fits.
  if (bonus)
    d.columnWidth = 6.0f;
  else if (T == PlatformType::BigBlock)
    d.columnWidth = 4.5f;
  else if (T == PlatformType::SingleLaneMultiColor)
    d.columnWidth = 4.05f;
  else
    d.columnWidth = GetTileWidth(d.columnCount);
  d.rowLength = 2.0f;
  d.mandatoryBCol = currPrimaryColor;
  d.otherColors.assign(availableBlockColors.begin(), availableBlockColors.end());
  d.isTutorial = L == 1;
  d.isBonusPlatform = bonus;
  d.pieceHeight = T == PlatformType::BigBlock ? ColorBlockHeight::Large : ColorBlockHeight::Default;
  d.totalPadding = engine::Random::Range(currMinBlockDistance, currMaxBlockDistance);
  d.sectionID = m_SectionID;
  d.isWhite = white;
  d.platformsDataSpiralRoll = platformsDataSpiralRoll;
}

// Decides the next platform of a normal level. While platforms remain, the cases are tried in a
// fixed order: first platform, special slot, gate, deceiving lane, then PlatformManager's choice.
// Once they are used up, one call lays the finish and a later one starts the multiplier zone, each
// guarded by a flag so that it happens once.
void EnvironmentGenerator::DecideAndGenerateNextBlock() {
  // A full queue returns before any counter moves, so no platform number is used up by waiting.
  if (static_cast<int>(_envBlockQ.size()) >= maxBlocksInQ) return;
  const int L = CurrentGame::level;
  engine::SceneObject* obj = nullptr;
  PlatformType type = PlatformType::Default;
  ColorLaneDetails& lanes = laneDetailsScratch_;
  ResetKeepingRoom(lanes);
  int n = 0;
  if (blkCounter < CurrentGame::totalBlks) {
    ++blkCounter;
    ++totalBlkCounter;
    ++lastColorChangeBlkCount;
    n = blkCounter;
    if (canShowDeceiving && n >= nextDeceivingLaneStartBlock) {
      // Three deceiving platforms are owed from here on. The level grows by three to hold them, so
      // they do not take the place of others; a special slot or a gate may still come between
      // them.
      deceivingLaneCounter = 3;
      canShowDeceiving = false;
      CurrentGame::totalBlks += 3;
    }
    ObjectPool& pool = ObjectPool::Instance();
    if (n <= 1) {
      type = PlatformType::Default;
    } else if (n >= nextSpecialBlock && canShowSpecialBlock) {
      SpecialPlatformsManager& special = SpecialPlatformsManager::Instance();
      if (CurrentGame::isBossLevel) {
        type = PlatformType::Normal;  // a boss level's special slot holds nothing
      } else if (L <= 2 || osbtacleShown) {
        // From level 3 on, obstacles and big blocks take turns, beginning with an obstacle, since
        // the flag is cleared between levels. Levels 1 and 2 get big blocks only.
        type = PlatformType::BigBlock;
        osbtacleShown = false;
        obj = special.GetBigBlock();
      } else {
        type = PlatformType::Obstacle;
        osbtacleShown = true;
        obj = special.GetObstacle();
      }
      ScheduleSpecialSlot(n);
    } else if (lastColorChangeBlkCount >= nextColorChangeBlkCount && n > minColorChangeStart) {
      // lastColorChangeBlkCount rises with the platform number, so this compares the number with
      // the one planned for the next gate. If a special slot falls on the same platform, the gate
      // is not lost: the test still holds for the next one.
      type = StartColorSection(n, false, obj);
    } else if (deceivingLaneCounter > 0) {
      --deceivingLaneCounter;
      type = PlatformType::Deceiving;
      // Spelt once: built per platform, the names would allocate.
      static const std::string kClassic = "PlatformClassic";
      static const std::string kDeceiving[] = {"PlatformDeceiving1", "PlatformDeceiving2"};
      // About three in ten stay classic. Otherwise Range(1, 3) yields 1 or 2, so the subtraction
      // gives an index of 0 or 1 into the two names.
      const std::string& name = KESTO_Utilities::GetChance(30)
                                    ? kClassic
                                    : kDeceiving[static_cast<std::size_t>(engine::Random::Range(1, 3) - 1)];
      obj = pool.GetItemFromPool(kEnvTag, name);
    } else {
      type = PlatformManager::Instance().GetPlatform(obj, totalBlkCounter);
    }
    // Lanes are white while the last gate offered more than one colour, because the colour the
    // runner will pick is not known when they are laid. The gate platform itself is not white.
    const bool white = type != PlatformType::ColorChanger && m_CurrentColorChangerCount > 1;
    ProcessColorLaneDetails(n, type, white, lanes);
    obj = SwapToClassic(type, obj);
  } else if (!finishBlockShown) {
    ++blkCounter;
    ++totalBlkCounter;
    n = blkCounter;
    finishBlockShown = true;
    // The lane details keep their defaults here, since the finish gets no layout from
    // ProcessColorLaneDetails.
    type = PlatformType::Finish;
    obj = ObjectPool::Instance().GetItemFromPool(kEnvTag, "PlatformFinish");
  } else if (!scoreMultsGenerated) {
    scoreMultsGenerated = true;
    StopRoutine(zoneLaying_);
    zoneLaying_ = StartRoutine(LayMultiplierZone());
    // The zone's routine places its own root and chunks, so nothing goes through PlacePlatform or
    // into the queue.
    return;
  } else {
    return;
  }
  // Nothing to place, as for a boss level's special slot or an empty pool. The platform number
  // stays used and the next platform joins the last one that was placed.
  if (!obj) return;
  PlacePlatform(*obj, n, type, lanes);
}

// A new colour section from platform n on: a new primary colour (a normal
// level draws one other than the old; an endless run always turns to
// Color2), the lane colours around it with the old colour among them while
// at most one gate was shown, the next gate's platform number, and a gate
// platform into obj whose row offers the new colours.
PlatformType EnvironmentGenerator::StartColorSection(int n, bool endless, engine::SceneObject*& obj) {
  // The section number rises before the gate row and the lanes receive it, so this gate and the
  // platforms after it share one number.
  ++m_SectionID;
  const BlockColor old = currPrimaryColor;
  oldScratch_.assign(1, old);
  currPrimaryColor = endless ? BlockColor::Color2 : GetRandomBlockColorExcluding(oldScratch_);
  std::vector<BlockColor>& must = mustScratch_;
  // The gate count tested below is still that of the previous gate; the new row replaces it only
  // further down. Keeping the old colour among the lanes must therefore be decided before the row
  // is set up.
  must.clear();
  // An endless run may stay on Color2; then the old colour is the new one.
  if (m_CurrentColorChangerCount <= 1 && (!endless || old != currPrimaryColor)) must.push_back(old);
  SetAvailableBlockColors(currColumnCount - 1, must);
  lastColorChangeBlkCount = n;
  // This is an absolute platform number, not a distance: a gate at platform 9 with an interval of
  // 5 plans the next for platform 14. Endless runs use a fixed interval of 7.
  nextColorChangeBlkCount = n + (endless ? 7 : NextGateInterval());
  const PlatformType type = PlatformManager::Instance().GetColorChanger(obj);
  if (obj) {
    if (auto* row = obj->GetComponentInChildren<MultiColorChanger>(true)) {
      row->Init(currPrimaryColor, availableBlockColors, m_SectionID);
      // Read after the row's Init, when the row has its colours. The value decides whether the
      // following lanes are white and whether the next section keeps the old colour.
      m_CurrentColorChangerCount = row->ColorChangerCount();
    } else if (!endless) {
      engine::Log::ErrorF("Gate platform \"{}\" has no gate row", obj->Name());
    }
  }
  // Gates come on top of the level's planned platforms: a level of 20 with two gates lays 22
  // before its finish.
  CurrentGame::totalBlks += 1;
  return type;
}

// The kinds whose lanes are laid on the plain classic platform: whatever
// was drawn for them goes back to the pool.
engine::SceneObject* EnvironmentGenerator::SwapToClassic(PlatformType type, engine::SceneObject* obj) {
  // Other types keep the platform drawn for them. For these two the result may be null when the
  // pool has no classic platform, and callers check for that.
  if (type != PlatformType::Default && type != PlatformType::SingleLaneMultiColor) return obj;
  ObjectPool& pool = ObjectPool::Instance();
  if (obj) pool.ReturnItemToPool(obj);
  return pool.GetItemFromPool(kEnvTag, "PlatformClassic");
}

// The endless counterpart of DecideAndGenerateNextBlock: no special slots, deceiving lanes or
// finish, only gates and PlatformManager's choices.
void EnvironmentGenerator::DecideEndlessBlock() {
  if (static_cast<int>(_envBlockQ.size()) >= maxBlocksInQ) return;
  ++blkCounter;
  ++totalBlkCounter;
  ++lastColorChangeBlkCount;
  const int n = blkCounter;
  // The total is kept ahead of the current platform by at least a queue's length, so it is not
  // reached while the run lasts.
  if (CurrentGame::totalBlks < maxBlocksInQ + n) CurrentGame::totalBlks += maxBlocksInQ;
  engine::SceneObject* obj = nullptr;
  PlatformType type;
  // No gate comes before platform 7, even when the first drawn interval is shorter.
  if (lastColorChangeBlkCount >= nextColorChangeBlkCount && n >= 7) {
    type = StartColorSection(n, true, obj);
  } else {
    type = PlatformManager::Instance().GetPlatform(obj, totalBlkCounter);
  }
  const bool white = type != PlatformType::ColorChanger && m_CurrentColorChangerCount > 1;
  ColorLaneDetails& lanes = laneDetailsScratch_;
  ProcessColorLaneDetails(n, type, white, lanes);
  obj = SwapToClassic(type, obj);
  if (!obj) return;
  PlacePlatform(*obj, n, type, lanes);
}

// -------------------------------------------------------------- Placing

void EnvironmentGenerator::PlacePlatform(engine::SceneObject& obj, int n, PlatformType type,
                                         const ColorLaneDetails& lanes) {
  obj.GetTransform().SetParent(&GetTransform(), true);
  // Boss levels and endless runs get no lane layout here. Elsewhere the lanes are set up before
  // the platform is posed and initialized.
  if (!CurrentGame::isBossLevel && !IsEndless()) {
    std::vector<IColorLane*>& laneComponents = laneScratch_;
    laneComponents.clear();
    obj.GetComponentsInChildren<IColorLane>(laneComponents);
    for (IColorLane* l : laneComponents) l->Init(lanes, m_CurrentRowLaneGroupData);
    // The scratch list keeps its memory for the next platform but no pointers to this one's
    // components.
    laneComponents.clear();
  }
  ISplinePlatform* prev = nullptr;
  if (engine::SceneObject* p = _prevQObj.Get()) {
    prev = LaidPlatformOf(*p);
  }
  ISplinePlatform* plat = PlatformOf(obj);
  if (!plat) {
    engine::Log::ErrorF("Platform \"{}\" has no platform component; it is not placed", obj.Name());
    ObjectPool::Instance().ReturnItemToPool(&obj);
    return;
  }
  // The link forward is made on the previous platform and the link back goes into the details
  // below, so the two splines know each other before Initialize runs.
  if (prev) prev->SetNextSplne(plat->GetMainSpline());
  SplinePlatformDetails details;
  details.platformNumber = n;
  details.platformType = type;
  details.prevSpline = prev ? prev->GetMainSpline() : nullptr;
  details.artData = GetCurrentArtData();
  details.setDirty = IsEndless() || (type == PlatformType::Normal && CurrentGame::isBossLevel);
  if (prev && prev->GetMainSpline()) {
    // The new platform takes the position and rotation of the previous spline's end, which keeps
    // the path continuous through turns.
    const SplineJoint& j = prev->GetMainSpline()->GetEndJoint();
    obj.GetTransform().SetLocalPosition(j.Position);
    obj.GetTransform().SetRotation(j.Rotation);
  } else {
    // The first platform of a level: at the origin, unturned (not whatever
    // rotation the pooled copy had last).
    obj.GetTransform().SetLocalPosition({0, 0, 0});
    obj.GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
  // Initialize is called after the pose is set, so the platform can rely on its final place.
  plat->Initialize(details);
  _envBlockQ.emplace_back(&obj);
  if (auto it = std::find_if(_blkScriptsDict.begin(), _blkScriptsDict.end(),
                             [&obj](const auto& entry) { return entry.first == &obj; });
      it != _blkScriptsDict.end())
    it->second = plat;
  else
    _blkScriptsDict.emplace_back(&obj, plat);
  // This platform is now the tail that the next one, or the multiplier zone, is joined to.
  _prevQObj = &obj;
  // Only a level's first platform gets here, because ResetParams clears initialSpline. A classic
  // platform turned half round covers the ground behind the start; it is not queued, so it takes
  // no place from the track.
  if (n == 1 && !initialSpline) {
    initialSpline = plat->GetMainSpline();
    if (engine::SceneObject* behind = ObjectPool::Instance().GetItemFromPool(kEnvTag, "PlatformClassic")) {
      behind->GetTransform().SetParent(&GetTransform(), true);
      behind->GetTransform().SetLocalEulerAngles({0, 180, 0});
    }
  }
}

void EnvironmentGenerator::ReturnEnvBlock(engine::SceneObject& block) {
  // Wherever it sits: a platform returned out of order must not leave a
  // dead entry that blocks the queue for good.
  for (auto it = _envBlockQ.begin(); it != _envBlockQ.end(); ++it)
    if (it->Raw() == &block) {
      _envBlockQ.erase(it);
      break;
    }
  // The cached platform pointer goes with the queue entry. A later lookup of the same object falls
  // back to searching its components.
  std::erase_if(_blkScriptsDict, [&block](const auto& entry) { return entry.first == &block; });
}

SplineHelper* EnvironmentGenerator::InitialSpline() const { return initialSpline.Get(); }

// The result points into ArtDataList and is null when the list is empty, so callers must allow for
// levels without art data.
const ZoningArtData* EnvironmentGenerator::GetCurrentArtData() const {
  if (ArtDataList.empty()) return nullptr;
  return &ArtDataList[static_cast<std::size_t>(currArtDataIndex) % ArtDataList.size()];
}

void EnvironmentGenerator::StartGame() { isGameStarted = true; }

void EnvironmentGenerator::EndGame(bool resetBCol) {
  // All three routines are stopped before anything is taken down, or one of them could go on
  // laying chunks or report a multiplier for a level that has ended.
  StopRoutine(generation_);
  StopRoutine(zoneLaying_);
  StopRoutine(settling_);
  // Mended: the zone is taken down when its level ends, not at the next run
  // start, by when the next level may have laid its own zone (a short level
  // reaches its finish in the first pass) and would lose it.
  ResetChunks();
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(Object()), true);
  if (resetBCol) {
    bcolIndex = 0;
    // Sorting brings the list back to the enum's order, so the next four starting colours come in
    // the same order as on a first run.
    std::sort(BlockColorsList.begin(), BlockColorsList.end());
    CurrentActiveColor = GetRandomBlockColor();
  }
  ResetParams();
}

// Forgets the level's platforms without returning them to the pool. The primary colour is taken
// from the active one, so EndGame must choose a new active colour before calling this.
void EnvironmentGenerator::ResetParams() {
  _envBlockQ.clear();
  _blkScriptsDict.clear();
  _prevQObj.Reset();
  canGen = false;
  isGameStarted = false;
  blkCounter = totalBlkCounter = lastColorChangeBlkCount = 0;
  currPrimaryColor = CurrentActiveColor;
  nextColorChangeBlkCount = NextGateInterval();
  finishBlockShown = scoreMultsGenerated = canShowSpecialBlock = osbtacleShown = false;
  nextSpecialBlock = 0;
  initialSpline.Reset();
  SpecialPlatformsManager::Instance().ResetParams();
  // Comes after the primary colour was set above, which these two colours must exclude.
  SetAvailableBlockColors(2, {});
}

// ---------------------------------------------------------- Finish zone

Chunk* EnvironmentGenerator::CurrentChunk() const { return m_CurrentChunk.Get(); }

void EnvironmentGenerator::ResetChunks() {
  // Walked from a list of their own (a return may lay or reset more); both
  // lists keep their room for the next level's zone.
  std::vector<engine::Ref<Chunk>>& chunks = resetChunks_;
  chunks.clear();
  // The swap leaves the member list empty at once, so anything that reads it during the returns
  // below sees no chunks.
  chunks.swap(m_MultiplierChunks);
  ObjectPool& pool = ObjectPool::Instance();
  for (auto& c : chunks)
    if (c) {
      c->Reset();
      // A chunk the pool already counts as idle is not returned a second time.
      if (!pool.IsIdle(c->Object())) pool.ReturnItemToPool(&c->Object());
    }
  chunks.clear();
  m_CurrentChunk = nullptr;
  CurrentChunkIndex = 0;
  zoneLaid_ = false;
  if (engine::SceneObject* root = zoneRoot_.Get()) {
    // Chunks still being built when the level ended sit below the root.
    for (Chunk* c : root->GetComponentsInChildren<Chunk>(true)) {
      c->Reset();
      if (!pool.IsIdle(c->Object())) pool.ReturnItemToPool(&c->Object());
    }
    // The root goes back after its chunks, so none of them is still in use below it.
    if (!pool.IsIdle(*root)) pool.ReturnItemToPool(root);
  }
  zoneRoot_ = nullptr;
}

ISplinePlatform* EnvironmentGenerator::LaidPlatformOf(engine::SceneObject& obj) const {
  // The list holds one entry per placed object. An object that was already handed back has none,
  // though it may still be the tail of the track, so its components are searched instead.
  auto it = std::find_if(_blkScriptsDict.begin(), _blkScriptsDict.end(),
                         [&obj](const auto& entry) { return entry.first == &obj; });
  return it != _blkScriptsDict.end() ? it->second : PlatformOf(obj);
}

// Lays the chunks in a row below one root placed at the end of the last platform. The work is
// spread over many frames, and zoneLaid_ turns true only at the very end. Without a root object
// the routine ends and no zone exists.
engine::Routine EnvironmentGenerator::LayMultiplierZone() {
  co_await engine::EndOfFrame{};
  ObjectPool& pool = ObjectPool::Instance();
  engine::SceneObject* root = pool.GetItemFromPool(kEnvTag, kZonePoolName);
  if (!root) co_return;
  zoneRoot_ = root;
  root->GetTransform().SetParent(&GetTransform(), true);
  SplineHelper* last = nullptr;
  if (engine::SceneObject* p = _prevQObj.Get()) {
    ISplinePlatform* plat = LaidPlatformOf(*p);
    last = plat ? plat->GetMainSpline() : nullptr;
  }
  if (last) {
    const SplineJoint& j = last->GetEndJoint();
    root->GetTransform().SetLocalPosition(j.Position);
    root->GetTransform().SetRotation(j.Rotation);
  } else {
    engine::Log::Warning("The finish zone has no finish block to follow; it is laid at the track's origin");
    root->GetTransform().SetLocalPosition({0, 0, 0});
    root->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
  const MultiplierChunkDatas* datas = m_MultiplierChunkDatas;
  // With no chunk table the count is zero: the loop is skipped and the chunk list stays empty.
  const int count = datas ? datas->ChunkCount() : 0;
  const std::string misc = Tags::GetTagFor(Tags::GameTags::Misc);
  glm::vec3 p(0.0f);
  for (int i = 0; i < count; ++i) {
    // On a boss level every chunk is built from the same boss data, though the number of chunks
    // still comes from the table.
    const MultiplierChunkData* data =
        CurrentGame::isBossLevel ? datas->GetBossMultiplierChunkData() : datas->GetMultiplierChunkDataByIndex(i);
    engine::SceneObject* obj = data ? pool.GetItemFromPool(misc, Chunk::kPoolName) : nullptr;
    Chunk* chunk = obj ? obj->GetComponent<Chunk>() : nullptr;
    if (!chunk) {
      if (obj) {
        engine::Log::ErrorF("The \"{}\" template has no chunk component", Chunk::kPoolName);
        pool.ReturnItemToPool(obj);
      }
      // The offset p has not moved yet, so a chunk that could not be taken leaves no gap.
      continue;
    }
    obj->GetTransform().SetParent(&root->GetTransform(), false);
    obj->GetTransform().SetLocalPosition(p);
    obj->GetTransform().SetLocalEulerAngles({0, 0, 0});
    // Built over the next frames; a chunk taken back meanwhile ends it too.
    engine::Ref<Chunk> building(chunk);
    chunk->Init(*data, glm::vec3(0.0f), &obj->GetTransform(), nullptr);
    while (building && building->Building()) co_await engine::NextFrame{};
    const ScoreMultDetails d = data->GetScoreMultDetails();
    // The next chunk starts after all tiles and the end piece: ten tiles of length 4 and an end of
    // size 6 move it 46 further along z.
    p.z += d.platformLength * static_cast<float>(d.totalMults);
    if (IChunkEnd* end = chunk->GetChunkEnd()) p.z += end->GetSize();
    // The chunk joins the list only after the wait for its building, so wall breaks and the final
    // count do not pick it earlier.
    m_MultiplierChunks.emplace_back(chunk);
    co_await engine::NextFrame{};
  }
  CurrentChunkIndex = 0;
  if (!m_MultiplierChunks.empty()) {
    m_CurrentChunk = m_MultiplierChunks.front();
    if (m_CurrentChunk && !m_CurrentChunk->IsActive) m_CurrentChunk->Activate();
    // With walls the next chunk shows from the start: its tiles are what the
    // first wall hides.
    if (ABTestManager::Instance().MultiplierWall() && m_MultiplierChunks.size() >= 2)
      for (std::size_t i = 0; i < 2; ++i)
        if (Chunk* c = m_MultiplierChunks[i].Get()) c->Activate();
  }
  zoneLaid_ = true;
}

void EnvironmentGenerator::OnWallBreak(int) {
  if (m_MultiplierChunks.empty()) return;
  // The index stops at the last chunk: with three chunks, successive breaks give 1, 2 and then 2
  // again.
  CurrentChunkIndex = std::min(CurrentChunkIndex + 1, static_cast<int>(m_MultiplierChunks.size()) - 1);
  m_CurrentChunk = m_MultiplierChunks[static_cast<std::size_t>(CurrentChunkIndex)];
  if (Chunk* c = m_CurrentChunk.Get()) c->Activate();
}

// Sets the extra wait back to one second with each tile instead of adding to it. The wait ends one
// second after the last tile, provided the main wait is already over.
void EnvironmentGenerator::OnTileActivated(bool, engine::SceneObject*, bool) { endGameExtraWait = 1.0f; }

// Cuts the main wait short, while an extra wait set by a tile still runs out.
void EnvironmentGenerator::OnEndAreaEntered() { endGameWait = 0.0f; }

void EnvironmentGenerator::OnStackKicked(int kickedPieces) {
  // A boss level gets its multiplier from the chest, so the settling wait must not report one as
  // well.
  if (CurrentGame::isBossLevel) return;
  // A second kick starts the wait over, so only one routine reports the multiplier.
  StopRoutine(settling_);
  settling_ = StartRoutine(WaitForStackFallAndProcess(kickedPieces));
}

float EnvironmentGenerator::SettlingWaitFor(int kickedPieces) {
  // Gives 0.05 seconds per piece on top of 1.5: 50 pieces wait 4 seconds, 100 wait 6.5 and 150
  // wait 9. The line goes on beyond both points, so 10 pieces wait 2 seconds.
  return KESTO_Utilities::GetLinearlyInterpolatedYForX(static_cast<float>(kickedPieces), 50.0f, 4.0f, 150.0f, 9.0f,
                                                       false);
}

// Waits for the kicked stack to settle, then reports the best tile's multiplier. Both timers are
// members and not locals because the tile and end area handlers change them while this routine
// sleeps.
engine::Routine EnvironmentGenerator::WaitForStackFallAndProcess(int kickedPieces) {
  endGameWait = SettlingWaitFor(kickedPieces);
  endGameExtraWait = 0.0f;
  while (endGameWait > 0.0f) {
    co_await engine::NextFrame{};
    endGameWait -= static_cast<float>(GetWorld().GetTime().delta_time);
  }
  while (endGameExtraWait > 0.0f) {
    co_await engine::NextFrame{};
    endGameExtraWait -= static_cast<float>(GetWorld().GetTime().delta_time);
  }
  Chunk* chunk = m_CurrentChunk.Get();
  // When no current chunk is held, the first one in the list is used.
  if (!chunk && !m_MultiplierChunks.empty()) chunk = m_MultiplierChunks.front().Get();
  ScoreMultiplierPlatform* best = chunk ? chunk->GetBestMultiplierPlatform() : nullptr;
  if (!best) {
    // Mended: a kick with no zone laid, or into a chunk without tiles, would
    // have nothing to show; the level still ends, at the plain multiplier.
    engine::Log::WarningF("The kicked stack settled with no multiplier tile ({}); the multiplier is 1",
                          chunk ? "the chunk has no tiles" : "no finish zone was laid");
    GameManager::Instance().ProcessScoreMult(1.0f);
    co_return;
  }
  best->ShowFinalActivated();
  // The winning tile is shown for a second before the result is handed over and the level moves
  // on.
  co_await engine::RealSeconds{1.0};
  GameManager::Instance().ProcessScoreMult(best->GetMult());
}

// ------------------------------------------------------------- Boss chest

engine::Event<const glm::vec3&>& EnvironmentGenerator::EventOnBossChestGeneration() {
  static engine::Event<const glm::vec3&> e;
  return e;
}

// Runs when the boss has finished falling and puts the chest at the given position. The event is
// raised only when a chest was really placed; without one the level ends through OnChestOpened.
void EnvironmentGenerator::GenerateBossChest(const glm::vec3& position) {
  const std::string misc = Tags::GetTagFor(Tags::GameTags::Misc);
  engine::SceneObject* o = ObjectPool::Instance().GetItemFromPool(misc, BossChest::kPoolName);
  BossChest* chest = o ? o->GetComponent<BossChest>() : nullptr;
  BossManager* bosses = BossManager::Existing();
  BossController* boss = bosses ? bosses->CurrentBoss() : nullptr;
  if (!chest) {
    // The level still ends, at the plain multiplier.
    engine::Log::ErrorF("No \"{}\" chest in the pool; the boss level ends at the multiplier 1", BossChest::kPoolName);
    if (o) ObjectPool::Instance().ReturnItemToPool(o);
    OnChestOpened(1.0f);
    return;
  }
  // With no current boss the chest gets default data, so it can still be opened.
  chest->Init(position, boss ? boss->ChestData() : BossChestData{});
  EventOnBossChestGeneration().Raise(position);
}

void EnvironmentGenerator::OnChestOpened(float mult) {
  // The boss is given back before the score is processed. Existing may yield null, so no manager
  // is needed for the level to end.
  if (BossManager* bosses = BossManager::Existing()) bosses->ReturnCurrentBoss();
  GameManager::Instance().ProcessScoreMult(mult);
}

}  // namespace game

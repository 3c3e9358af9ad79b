#pragma once
// The level's flow: set-up at every load of the main scene (level, zone,
// landscape and path colours, track, runner, boss), the start of a run and
// the character change. Its state is a set of flags plus CurrentGame.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/battle_type.h"
#include "game/core/color_lane_types.h"
#include "game/core/current_game.h"
#include "game/core/game_records.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/core/track_links.h"
#include "game/data/in_game_item.h"

namespace engine {
class Material;
}

namespace game {

class PlayerController;

// How well the tap bar was filled at the finish line.
enum class SliderStopType { Normal = 0, Great = 1, Perfect = 2 };

class GameManager final : public KESTO_OSTREL_Singleton<GameManager>, public IInitCallBack {
 public:
  // Shared materials (paths in the material library).
  static constexpr const char* kSkyMaterial = "Materials/Sky";
  static constexpr const char* kWaterMaterial = "Materials/Water";
  static constexpr const char* kZoningMaterial = "Materials/Zoning";
  static constexpr const char* kMainPathMaterial = "Materials/MainPath";

  // ---- Static events.
  static engine::Event<>& onGameStart();
  static engine::Event<>& onGameEnd();
  static engine::Event<>& onApplicationQuit();
  static engine::Event<>& onCharacterChanged();
  static engine::Event<int>& onLevelFinished();
  static engine::Event<bool>& onFeverMode();
  static engine::Event<const ReviveDetails&>& onRevive();
  static engine::Event<>& EventOnPlayerSpawn();
  static engine::Event<>& EventOnRestartLevel();
  static engine::Event<>& onStackObstacleHit();
  static engine::Event<>& EventOnDefeat();
  // The kick begins: its rating and force.
  static engine::Event<SliderStopType, float>& onKickBegin();

  // ---- State read by others.
  BattleType battleType = BattleType::normal;
  bool InEndless = false;
  BattleType LastBattleType = BattleType::normal;
  bool isGameInProgress = false;
  bool isResuming = false;
  bool isQuitting = false;
  bool isFeverMode = false;
  bool isEndGame = false;
  bool finishLineCrossed = false;
  bool continueGameUsed = false;
  bool iswaitingForContinue = false;
  bool m_StackCollisionLock = false;
  // The ground layers of the dynamic bridge's tests.
  std::uint32_t DynamicBridgeMask = 0;
  float currFeverModeValue = 0.0f;
  float currEndGameAmt = 0.2f;
  int currPlayerLevel = 1;
  int colDecNum = 0;
  int loseScore = 0;
  int passLight = 0;
  bool AddFinalLv = false;
  double m_reviveSplinePercent = 0.0;
  glm::vec3 defaultPlayerPos{0.0f};
  glm::vec4 MainPathDefColor{0.36f, 0.33f, 0.30f, 1.0f};
  std::vector<ZoneColor> zoneColors;
  std::vector<std::string> PickupWordsList{"BONUS"};
  engine::Ref<engine::SceneObject> mainGameUI;

  engine::SceneObject* LocalPlayer() const { return TrackLinks::localPlayer.Get(); }
  PlayerController* LocalPlayerController() const;
  int PlayerLevel() const { return currPlayerLevel; }
  void SetPlayerLevel(int level) { currPlayerLevel = level; }
  double ReviveSplinePercent() const { return m_reviveSplinePercent; }
  void SetReviveSplinePercent(double p) { m_reviveSplinePercent = p; }

  // The seven default zones.
  static std::vector<ZoneColor> DefaultZoneColors();
  static FeverModeParams GetFeverModeParams();
  // The fever meter's fill, 0 to 1 (always 0 in an endless run).
  float GetCurrFeverModeProgress() const;
  // The word whose letters the run collects; an index past the list goes
  // back to the first word (and is saved).
  std::string GetCurrentPickupWord();

  void OnCreate() override;
  void OnDestroy() override;
  void Init(std::function<void()> callBack) override;

  void StartGame();
  // Gems for the player (the gem reward pop-up pays with it).
  static void GiveVirtualCurrency(int amt);
  void ChangePlayerCharacter(const std::string& newCharacterid);
  std::string GetLevelText() const;
  // Zone, landscape and path colours.
  void LoadZoneColor(int level);
  void ChangeLandscapeColor(const glm::vec4& c, bool instant);
  void ChangePathColor(const glm::vec4& c, bool instant);
  // The zone index a level uses.
  static int ZoneIndexForLevel(int level, int zones);
  void ResetParams();
  void SpawnPlayer();
  float GetPlayerStackHeight() const;
  // Floating text on the in-run display, when it is open.
  void ShowUIText(const std::string& msg, float fontSize, const glm::vec2& offset);
  // The same in the display's styled text (the multiplier wall's score).
  void ShowStyledUIText(const std::string& msg, float fontSize, const glm::vec2& offset);
  // The runner lost the run (after storing its restart point).
  void CheckForEndOrContinue(float delay);
  // Ends a lost run after the delay.
  void EndGame(float delay);
  // The kick landed: time runs at its normal pace again.
  void StackKicked();
  void StartEndGame();
  void FinishLineCrossed();
  // The kicked stack has settled in the finish zone on a tile of this
  // multiplier (the track generator calls it).
  void ProcessScoreMult(float mult);
  // The multiplier of the last settled kick, 0 before any.
  float LastScoreMult() const { return lastScoreMult_; }
  // A won level, once the results have been shown: ends the track, tells
  // the level's listeners (onLevelFinished, with the level just won) and
  // then advances the stage. The results screens call it.
  void LevelFinished();
  // A lost level is about to be reloaded: raises EventOnDefeat.
  void OnDefeat();

 private:
  void OnSceneLoaded(const std::string& scene);
  void OnBeforeLevelLoad(const std::string& scene);
  void OnChangeColor(BlockColor color, int section);
  // A Platform item reloads the level; a Character item changes the runner.
  void OnItemSelected(const std::string& id, InGameItem::ItemType type);
  void OnShopStateChanged(bool open);
  void OnChangeSky(const glm::vec4& color);
  void OnStackCollision(int stackNumber);
  void DecreaseSorceByCol();
  void OnBridgeTilePlaced();
  void OnWrongOrObstacle();
  void LostRunStep();
  // Runs fn after delay seconds of game time, at once for no delay.
  void After(float delay, std::function<void()> fn);
  void SetUpMainLevel();
  // Takes a runner from the pool and sets it up on the first path.
  void TakeRunner(const char* templateName, const std::string& characterId);

  engine::Ref<PlayerController> m_playerController;
  float lastScoreMult_ = 0.0f;
  engine::Subscriptions subscriptions_;
};

}  // namespace game

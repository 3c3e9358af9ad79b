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
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "game/core/battle_type.h"
#include "game/core/color_lane_types.h"
#include "game/core/current_game.h"
#include "game/core/game_records.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/core/track_links.h"
#include "game/data/in_game_item.h"
#include "game/data/virtual_storage.h"
#include "game/run/pickup.h"

namespace engine {
class Material;
}

namespace game {

class PlayerController;
struct StackPieceInfo;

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
  // How the tap bar was rated at the finish line.
  SliderStopType endGameKickPower = SliderStopType::Normal;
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
  // A currency for the player; nothing for an amount of 0 or less.
  static void GiveVirtualCurrency(CurrencyType type, int amt);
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
  // The boss of a boss level or an endless run, ahead on the first path.
  void SpawnBoss();
  // The mode's name in the trace ("normal", "boss", "endless").
  const char* BattleTypeName() const;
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

  // ---- Fever.
  void StartFeverMode();
  void StopFeverMode();
  // Seconds of game time a fever lasts on the current level.
  static float GetFeverModeTime();
  bool IsFeverMode() const { return isFeverMode; }
  // The fever-start video was watched: the run starts in fever.
  void OnFeverRVStart();

  // ---- End game.
  void StartEndGame();
  // The tap bar's button: fills the bar until the finish line.
  void EndGameTap();
  // The timing minigame's result sets the fill.
  void EnGameTimingTap(float value);
  float GetCurrEndGameAmt() const { return currEndGameAmt; }
  void FinishLineCrossed();
  // Rates a fill, kicks with its force and tells the kick's listeners.
  SliderStopType CalculateTapTapSliderVal(float fillAmt);
  // The kick force for a factor (0.5 at an empty bar, 1 at a full one).
  static float GetForceValueByFactor(float factor);
  // The kick-force upgrade's force for the saved level.
  static float GetKickForceData();

  // ---- Results of a won level.
  // The kicked stack has settled in the finish zone on a tile of this
  // multiplier (the track generator calls it): the display counts the
  // score up, then the score and coins panel opens.
  void ProcessScoreMult(float mult);
  // The multiplier of the last settled kick, 0 before any.
  float LastScoreMult() const { return lastScoreMult_; }
  void ProcessScoreAndReward(int score, bool levelSuccess, std::function<void()> oncomplete);
  // A won level, once the score panel has shown: ends the track, opens the
  // level-complete screen, tells the level's listeners (onLevelFinished,
  // with the level just won), advances the stage and closes the session.
  void LevelFinished();
  // The settle screen of a won (finish) or lost run.
  void ShowFinalSettle(bool finish, int score);
  // The next level loads behind the overlay.
  void LoadNextLevel();
  // The same level loads again behind the overlay (after a lost run).
  void ReloadCurrentLevel();
  // The level is built again from scratch (the cheat menu's level jump):
  // the track ends its level first, then the main scene reloads.
  void RefreshLevel();
  void OnUpdate() override;
  // A lost level is about to be reloaded: raises EventOnDefeat.
  void OnDefeat();

  // ---- Losing, the revive and endless mode.
  // The revive offer when the run may have one, else negCallback at once.
  void ContinueGame(std::function<void()> negCallback);
  // From the endless screen: the main scene reloads into an endless run.
  void IntoEndless();

  // ---- Currencies.
  static void GiveCoinCurrency(float amt);
  // Takes gems (a purchase) with the till's sound.
  static void ConsumeVirtualCurrency(int amt);
  static long GetGemsBalance();
  void AddSessionCurrency(CurrencyType type, long amount);
  int GetSessionCurrency(CurrencyType type) const;
  static std::string GetSpriteNameForVirtualItemID(const std::string& vid);
  // Coins of a run of coins wait this long after the last one.
  static constexpr float coinPickupWaitValue = 0.25f;
  bool CoinBatchOpen() const { return coinPickupNotifyWait; }

  // ---- Letter words.
  char GetCurrentCharacterToBePickedUp();
  int GetLastPickedLetterIndex() const;
  bool isCurrentWordComplete() const;
  // The word screens move on to the next word themselves.
  void ProcessWordPickupComplete() {}
  const std::vector<int>& SessionPickupLetterIndices() const { return sessionPickupLetterIndices; }

  // ---- Quitting and small services.
  void QuitApplication();
  void RegisterAppQuitListener(const void* obj);
  void UnregisterAppQuitListener(const void* obj);
  static bool canPlaySFX();
  void OpenObjectivesMenu();
  void CloseObjectivesMenu();

 private:
  void OnSceneLoaded(const std::string& scene);
  void OnBeforeLevelLoad(const std::string& scene);
  void OnChangeColor(BlockColor color, int section);
  // A Platform item reloads the level; a Character item changes the runner.
  void OnItemSelected(const std::string& id, InGameItem::ItemType type);
  void OnShopStateChanged(bool open);
  void OnChangeSky(const glm::vec4& color);
  void OnStackCollision(int stackNumber);
  void OnStackPieceAdded(const StackPieceInfo& info);
  void OnStackKicked(int pieces);
  // Tweens the game's time scale from where it is, in real time.
  void TweenTimeScale(float to, float seconds, engine::Ease ease, float delay, std::function<void()> done);
  void DecreaseSorceByCol();
  void OnBridgeTilePlaced();
  void OnWrongOrObstacle();
  void LostRunStep();
  // The revive video was watched: the runner goes on from its restart point.
  void OnContinueGame();
  void OnBossEscape();
  void OnPickup(PickupType type, int amount, glm::vec3 position);
  void OnAlphabetPickup(char letter);
  engine::Routine CoinBatch();
  // The letter status goes after 1.25 s of real time.
  engine::Routine ReturnWordStatus(engine::Ref<engine::SceneObject> status);
  engine::Routine WaitForQuitListeners();
  // Runs fn after delay seconds of game time, at once for no delay.
  void After(float delay, std::function<void()> fn);
  void SetUpMainLevel();
  // Takes a runner from the pool and sets it up on the first path.
  void TakeRunner(const char* templateName, const std::string& characterId);

  engine::Ref<PlayerController> m_playerController;
  long _sessionCash = 0;
  long _sessionGems = 0;
  long _sessionCoins = 0;
  float coinPickupWaitTimer = 0.0f;
  bool coinPickupNotifyWait = false;
  long coinPickupDelta = 0;
  std::vector<int> sessionPickupLetterIndices;
  std::vector<const void*> appQuitListeners;
  engine::Ref<engine::SceneObject> pickupWordStatusUI;
  engine::Ref<engine::SceneObject> objectivesMenu;
  float lastScoreMult_ = 0.0f;
  // The won level's results began (one multiplier, one reward per level).
  bool resultsStarted_ = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace game

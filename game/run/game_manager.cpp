#include "game/run/game_manager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/frame_rate.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/tween/tweens.h"
#include "game/core/game_layers.h"
#include "game/core/game_levels.h"
#include "game/core/kesto_utilities.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/data/virtual_storage.h"
#include "game/run/camera_follow.h"
#include "game/run/color_block.h"
#include "game/run/frame_rate.h"
#include "game/run/game_difficulty_manager.h"
#include "game/run/game_manager_events.h"
#include "game/run/obstacle.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"
#include "game/run/sky_manager.h"
#include "game/run/spline_follower_helper.h"
#include "game/services/ab_test_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/brindle.h"
#include "game/services/crash_reporter.h"
#include "game/services/ostrel_managers.h"
#include "game/services/vibration_manager.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"
#include "game/track/finish_block.h"
#include "game/track/platform_manager.h"
#include "game/track/stage_manager.h"
#include "game/ui/shop_button.h"
#include "game/ui/ui_in_game_item.h"
#include "game/ui/ui_main_game.h"

namespace game {
namespace {

glm::vec4 Scaled(const glm::vec4& c, float s_factor, float v_factor) {
  const glm::vec3 hsv = KESTO_Utilities::RGBToHSV(glm::vec3(c));
  return glm::vec4(KESTO_Utilities::HSVToRGB(hsv.x, hsv.y * s_factor, hsv.z * v_factor), 1.0f);
}

std::shared_ptr<engine::Material> Mat(const char* path, engine::ShaderKind kind = engine::ShaderKind::Lit) {
  return engine::MaterialLibrary::GetOrCreate(path, kind);
}

// Three tweens from a material's present colour to the target after a delay.
void TweenMaterialColour(engine::Component& owner, const std::shared_ptr<engine::Material>& m, const char* property,
                         const glm::vec4& target) {
  std::weak_ptr<engine::Material> weak = m;
  const std::string prop = property;
  engine::Tweens::Of(owner.GetWorld())
      .Color(
          [weak, prop] {
            auto s = weak.lock();
            return s ? s->GetColor(prop) : glm::vec4(0);
          },
          [weak, prop](const glm::vec4& c) {
            if (auto s = weak.lock()) s->SetColor(prop, c);
          },
          target, 0.4f)
      .SetDelay(0.15f)
      .SetTarget(engine::TargetKey(&owner));
}

}  // namespace

KESTO_STATIC_EVENT(GameManager, onGameStart)
KESTO_STATIC_EVENT(GameManager, onGameEnd)
KESTO_STATIC_EVENT(GameManager, onApplicationQuit)
KESTO_STATIC_EVENT(GameManager, onCharacterChanged)
KESTO_STATIC_EVENT(GameManager, onFeverMode, bool)
KESTO_STATIC_EVENT(GameManager, onRevive, const ReviveDetails&)
KESTO_STATIC_EVENT(GameManager, EventOnPlayerSpawn)
KESTO_STATIC_EVENT(GameManager, EventOnRestartLevel)
KESTO_STATIC_EVENT(GameManager, onStackObstacleHit)
KESTO_STATIC_EVENT(GameManager, EventOnDefeat)
KESTO_STATIC_EVENT(GameManager, onKickBegin, SliderStopType, float)

// Services built before the controller listen on GameManagerEvents; the
// controller's event is that one.
engine::Event<int>& GameManager::onLevelFinished() { return GameManagerEvents::onLevelFinished(); }

std::vector<ZoneColor> GameManager::DefaultZoneColors() {
  return {{"75D8FF", {0, 119, 180, 255}},  {"DEB1FF", {111, 70, 192, 255}}, {"FFD4B1", {176, 131, 75, 255}},
          {"97FFC6", {57, 154, 110, 255}}, {"FFBABC", {152, 78, 79, 255}},  {"9B9CFF", {70, 90, 197, 255}},
          {"DEFFA8", {113, 142, 65, 255}}};
}

FeverModeParams GameManager::GetFeverModeParams() { return FeverModeParams{}; }

float GameManager::GetCurrFeverModeProgress() const {
  if (battleType == BattleType::endless) return 0.0f;
  return currFeverModeValue / static_cast<float>(GetFeverModeParams().totalPiecesRequired);
}

std::string GameManager::GetCurrentPickupWord() {
  if (PickupWordsList.empty()) return "";
  GameDataManager& data = GameDataManager::Instance();
  auto words = data.GetPickupWordsData();
  if (!words) return PickupWordsList.front();
  if (words->currentWordIndex < 0 || words->currentWordIndex >= static_cast<int>(PickupWordsList.size())) {
    words->currentWordIndex = 0;
    data.SetPickUpWordsData(words);
  }
  return PickupWordsList[static_cast<std::size_t>(words->currentWordIndex)];
}

int GameManager::ZoneIndexForLevel(int level, int zones) {
  if (zones <= 0) return 0;
  const int z = (level - 1) / 5;
  return ((z % zones) + zones) % zones;
}

void GameManager::OnCreate() {
  SingletonCreationStep();
  if (zoneColors.empty()) zoneColors = DefaultZoneColors();
  if (DynamicBridgeMask == 0) DynamicBridgeMask = GameLayers::DynamicBridgeMask();
}

PlayerController* GameManager::LocalPlayerController() const { return m_playerController.Get(); }

void GameManager::OnDestroy() {
  EventOnPlayerSpawn().Clear();
  EventOnRestartLevel().Clear();
  EventOnDefeat().Clear();
  subscriptions_.Clear();
}

void GameManager::Init(std::function<void()> callBack) {
  engine::Tweens::Of(GetWorld()).SetCapacity(3000);
  if (engine::Prefs::GetInt("FirstBoot", 0) == 0) engine::Prefs::SetInt("FirstBoot", 1);
  isQuitting = false;
  const std::string cohort = Brindle::GetPlayerCohort();
  AnalyticsManager::Instance().SendEvent(cohort.empty() ? "Control" : cohort);
  engine::Application::SetTargetFrameRate(FrameRate::kTargetFrameRate);
  if (subscriptions_.Empty()) {
    subscriptions_.Add(GetWorld().sceneLoaded, this, &GameManager::OnSceneLoaded);
    subscriptions_.Add(LevelLoader::beforeLevelLoad(), this, &GameManager::OnBeforeLevelLoad);
    subscriptions_.Add(UIInGameItem::onItemSelected(), this, &GameManager::OnItemSelected);
    subscriptions_.Add(FinishBlock::onFinishLineCrossed(), this, &GameManager::FinishLineCrossed);
    subscriptions_.Add(EndGameInit::onEndGameStart(), this, &GameManager::StartEndGame);
    subscriptions_.Add(PlayerController::onWrongStackPieceHit(), this, &GameManager::OnWrongOrObstacle);
    subscriptions_.Add(PlayerController::onHitObstacle(), this, &GameManager::OnWrongOrObstacle);
    subscriptions_.Add(ColorChanger::onChangeColor(), this, &GameManager::OnChangeColor);
    subscriptions_.Add(ColorBlock::onCollideWithObstacle(), this, &GameManager::OnStackCollision);
    subscriptions_.Add(SkyManager::changeSky(), this, &GameManager::OnChangeSky);
    subscriptions_.Add(PlayerController::onBridgeTilePlaced(), this, &GameManager::OnBridgeTilePlaced);
    subscriptions_.Add(ShopButton::EventOnShopStateChanged(), this, &GameManager::OnShopStateChanged);
  }
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void GameManager::OnBeforeLevelLoad(const std::string&) {
  AudioManager::Instance().StopMusic([] {});
}

void GameManager::OnSceneLoaded(const std::string& scene) {
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(this), false);
  if (scene == GameLevelName(GameLevels::MainLevel)) SetUpMainLevel();
  // The skin selector only gets the haptic pulse (with the haptics).
  GameDataManager::Instance().Save();
}

void GameManager::SetUpMainLevel() {
  const bool endless = battleType == BattleType::endless;
  engine::RenderSettings::Current().fog = !endless;
  StageManager::Instance().Initialize(battleType);
  ResetParams();
  GameDataManager& data = GameDataManager::Instance();
  const int level = data.GetPlayerData() ? std::max(1, data.GetPlayerData()->Level) : 1;
  currPlayerLevel = CurrentGame::level = level;
  GameDifficultyManager& d = GameDifficultyManager::Instance();
  CurrentGame::totalBlks = d.GetTotalBlocksForLevel(level, CurrentGame::isBonusLevel);
  isFeverMode = false;
  LoadZoneColor(level);
  if (!endless)
    if (engine::SceneObject* menu = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainMenu"))
      (void)menu;  // the menu initialises itself with the screens
  PlatformManager::Instance().LoadDatas(battleType);
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  gen.StartEnvironmentGen(GameType::Highscore);
  if (endless) {
    // The endless landscape follows the sky, fading to it; before the first
    // sky is drawn it takes the track's colour.
    glm::vec4 sky = gen.GetCurrentColor();
    if (SkyManager* s = SkyManager::instance()) s->GetColor(sky);
    ChangeLandscapeColor(sky, false);
  } else {
    ChangeLandscapeColor(gen.GetCurrentColor(), true);
  }
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.ColorPaletteV2())
    ChangePathColor(gen.GetCurrentColor(), true);
  else
    Mat(kMainPathMaterial)->SetColor(MainPathDefColor);
  SpawnPlayer();
  // The boss joins with the boss fight.
  if (endless) AudioManager::Instance().PlayMusic("bgMusic", 0.75f, 1.0f, true);
}

void GameManager::LoadZoneColor(int level) {
  if (zoneColors.empty()) {
    engine::Log::Error("No zone colours: the sky and water keep their colours");
    return;
  }
  const ZoneColor& z =
      zoneColors[static_cast<std::size_t>(ZoneIndexForLevel(level, static_cast<int>(zoneColors.size())))];
  const glm::vec4 water(glm::vec3(z.waterColor) / 255.0f, 1.0f);
  Mat(kSkyMaterial, engine::ShaderKind::Sky)->SetColor("_TopColor", KESTO_Utilities::hexToColor(z.skyColor));
  auto w = Mat(kWaterMaterial, engine::ShaderKind::Water);
  w->SetColor("_Color", water);
  w->SetColor("_DeepColor", water);
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.BackgroundArt()) {
    const glm::vec3 hsv = KESTO_Utilities::RGBToHSV(glm::vec3(water));
    Mat(kZoningMaterial)->SetColor("_Color", glm::vec4(KESTO_Utilities::HSVToRGB(hsv.x, 1.0f, 1.0f), 1.0f));
  }
}

void GameManager::ChangeLandscapeColor(const glm::vec4& c, bool instant) {
  const glm::vec4 water = Scaled(c, 0.55f, 0.7f);
  const glm::vec4 sky = Scaled(c, 0.65f, 1.0f);
  auto skyMat = Mat(kSkyMaterial, engine::ShaderKind::Sky);
  auto w = Mat(kWaterMaterial, engine::ShaderKind::Water);
  if (instant) {
    skyMat->SetColor("_TopColor", sky);
    w->SetColor("_Color", water);
    w->SetColor("_DeepColor", water);
    return;
  }
  TweenMaterialColour(*this, skyMat, "_TopColor", sky);
  TweenMaterialColour(*this, w, "_Color", water);
  TweenMaterialColour(*this, w, "_DeepColor", water);
}

void GameManager::ChangePathColor(const glm::vec4& c, bool instant) {
  const glm::vec4 target = Scaled(c, 0.65f, 0.325f);
  auto path = Mat(kMainPathMaterial);
  if (instant)
    path->SetColor(target);
  else
    TweenMaterialColour(*this, path, "_Color", target);
}

void GameManager::OnChangeColor(BlockColor color, int) {
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  ChangeLandscapeColor(gen.GetColorForBlockColor(color), false);
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.ColorPaletteV2()) ChangePathColor(gen.GetColorForBlockColor(color), false);
}

void GameManager::ResetParams() {
  continueGameUsed = false;
  iswaitingForContinue = false;
  isEndGame = false;
  finishLineCrossed = false;
  m_StackCollisionLock = false;
  m_reviveSplinePercent = 0.0;
  currEndGameAmt = 0.2f;
  currFeverModeValue = 0.0f;
  colDecNum = 0;
  loseScore = 0;
  passLight = 0;
  AddFinalLv = false;
}

void GameManager::TakeRunner(const char* templateName, const std::string& characterId) {
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  engine::SceneObject* runner = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::Player, templateName);
  if (!runner) {
    engine::Log::ErrorF("No runner \"{}\" in the pool: the level cannot be played", templateName);
    m_playerController = nullptr;
    TrackLinks::localPlayer = nullptr;
    return;
  }
  runner->GetTransform().SetParent(&gen.GetTransform(), true);
  runner->GetTransform().SetLocalPosition(defaultPlayerPos);
  TrackLinks::localPlayer = runner;
  auto* controller = runner->GetComponent<PlayerController>();
  m_playerController = controller;
  if (!controller) {
    engine::Log::ErrorF("The runner \"{}\" has no controller", templateName);
    return;
  }
  controller->Initialize(characterId, gen.InitialSpline());
  if (SplineFollowerHelper* f = controller->Follower()) f->ForceUpdate();
}

namespace {
std::string SelectedCharacter() {
  GameDataManager& data = GameDataManager::Instance();
  auto chars = data.GetPlayerCharacterData();
  return chars ? chars->CurrSelected.value_or("") : std::string();
}
const char* RunnerTemplate() {
  ABTestManager& ab = ABTestManager::Instance();
  return ab.SpiralRollControl() ? "PlayerB" : "Player";
}
}  // namespace

void GameManager::SpawnPlayer() {
  TakeRunner(RunnerTemplate(), SelectedCharacter());
  EventOnPlayerSpawn().Raise();
}

float GameManager::GetPlayerStackHeight() const {
  const PlayerController* pc = LocalPlayerController();
  return pc ? pc->GetCurrentStackHeightValue() : 0.0f;
}

void GameManager::GiveVirtualCurrency(int amt) {
  KESTOVirtualStorage::VirtualStorage::GiveItem(KESTOVirtualStorage::VirtualAssets::GEMS_ITEM_ID, amt);
}

void GameManager::StartGame() {
  CrashReporter::SetKey("GameStarted", std::to_string(engine::Time::TimeSinceStart()));
  char padded[16];
  std::snprintf(padded, sizeof padded, "%05d", CurrentGame::level);
  Brindle::OnGameStarted(padded);
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->StartLevel(std::to_string(CurrentGame::level));
  EnvironmentGenerator::Instance().StartGame();
  if (PlayerController* pc = LocalPlayerController()) pc->StartGame();
  mainGameUI = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainGame");
  isGameInProgress = true;
  ResetParams();
  if (UIMainGame* display = mainGameUI ? mainGameUI->GetComponent<UIMainGame>() : nullptr) display->Initialize();
  engine::Trace::Emit("run", {{"event", "start"}, {"level", CurrentGame::level}});
  onGameStart().Raise();
}

void GameManager::ChangePlayerCharacter(const std::string& newCharacterid) {
  engine::SceneObject* old = TrackLinks::localPlayer.Get();
  if (!old) return;
  ObjectPool::Instance().ReturnItemToPool(old);
  // Mended: the new runner becomes the controller too (a stale one would be
  // the pooled copy), and it follows the same template rule as the spawn.
  TakeRunner(RunnerTemplate(), newCharacterid);
  GameDataManager& data = GameDataManager::Instance();
  auto chars = data.GetPlayerCharacterData();
  if (chars) {
    chars->CurrSelected = newCharacterid;
    data.SetPlayerCharacterData(chars);
  }
  data.Save();
  onCharacterChanged().Raise();
}

void GameManager::ShowUIText(const std::string& msg, float fontSize, const glm::vec2& offset) {
  UIMainGame* display = mainGameUI ? mainGameUI->GetComponent<UIMainGame>() : nullptr;
  if (!display) return;
  display->ShowGenericText(msg, fontSize, offset);
  if (engine::Trace::Enabled())
    engine::Trace::Emit("text", {{"text", msg}, {"fontSize", fontSize}, {"offset", {offset.x, offset.y}}});
}

void GameManager::ShowStyledUIText(const std::string& msg, float fontSize, const glm::vec2& offset) {
  UIMainGame* display = mainGameUI ? mainGameUI->GetComponent<UIMainGame>() : nullptr;
  if (!display) return;
  display->ShowStyledText(msg, fontSize, offset);
  if (engine::Trace::Enabled())
    engine::Trace::Emit("text",
                        {{"text", msg}, {"fontSize", fontSize}, {"offset", {offset.x, offset.y}}, {"style", "styled"}});
}

void GameManager::OnItemSelected(const std::string& id, InGameItem::ItemType type) {
  switch (type) {
    case InGameItem::ItemType::Platform: LevelLoader::Instance().LoadLevel(GameLevels::MainLevel, true, nullptr); break;
    case InGameItem::ItemType::Character: ChangePlayerCharacter(id); break;
  }
}

void GameManager::OnShopStateChanged(bool open) {
  // Back from the publisher's shop: the main menu comes up again as it was.
  if (!open) ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainMenu");
}

void GameManager::OnChangeSky(const glm::vec4& color) { ChangeLandscapeColor(color, false); }

void GameManager::CheckForEndOrContinue(float delay) {
  if (iswaitingForContinue) return;
  iswaitingForContinue = true;
  if (VibrationManager* v = VibrationManager::Existing()) v->HapticVibrate(HapticTypes::Failure);
  engine::Trace::Emit("run", {{"event", "lost"}, {"restartPercent", m_reviveSplinePercent}, {"delay", delay}});
  // The revive offer needs the rewarded video, which the game does not
  // have yet: the run ends as it does when no video is ready.
  engine::Ref<GameManager> self(this);
  After(delay, [self] {
    if (!self) return;
    self->iswaitingForContinue = false;
    self->EndGame(0.0f);
  });
}

void GameManager::After(float delay, std::function<void()> fn) {
  if (delay <= 0.0f) {
    fn();
    return;
  }
  engine::Tweens::Of(GetWorld()).DelayedCall(delay, std::move(fn)).SetTarget(engine::TargetKey(this)).SetLink(*this);
}

void GameManager::EndGame(float delay) {
  engine::Ref<GameManager> self(this);
  After(delay, [self] {
    if (self) self->LostRunStep();
  });
}

void GameManager::LostRunStep() {
  EnvironmentGenerator::Instance().EndGame(true);
  isGameInProgress = false;
  // A lost run counts as a play with no points and never sets the best.
  const int kept = ScoringSystem::Instance().SessionScore();
  ScoringSystem& s = ScoringSystem::Instance();
  s.SetSessionScore(0);
  s.EndSession();
  onGameEnd().Raise();
  if (engine::SceneObject* ui = mainGameUI.Get()) ObjectPool::Instance().ReturnItemToPool(ui);
  mainGameUI = nullptr;
  engine::Trace::Emit("run", {{"event", "ended"}, {"score", kept}, {"level", CurrentGame::level}});
  {
    char padded[16];
    std::snprintf(padded, sizeof padded, "%05d", CurrentGame::level);
    Brindle::OnGameFinished(false, static_cast<float>(kept), padded);
    if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance())
      tj->FailLevel(std::to_string(CurrentGame::level), std::to_string(kept));
  }
  engine::Log::InfoF("Run lost with {} points: the settle screen and the level reload are not built yet", kept);
}

void GameManager::StackKicked() {
  engine::Time::SetTimeScale(1.0f);
  if (VibrationManager* v = VibrationManager::Existing()) v->HapticVibrate(HapticTypes::Success);
}

void GameManager::StartEndGame() {
  currEndGameAmt = 0.2f;
  isEndGame = true;
  engine::Trace::Emit("run", {{"event", "endGame"}, {"level", CurrentGame::level}});
  // The tap slider that charges the kick comes with the end-game screens.
  engine::Log::Info("End game: the tap slider and the kick are not built yet");
}

void GameManager::FinishLineCrossed() {
  finishLineCrossed = true;
  engine::Trace::Emit("run", {{"event", "finishLine"}, {"level", CurrentGame::level}});
  // The kick rating, the multiplier tiles and the result screens take over
  // here once they exist; they close the session after the multiplier.
  // Until then the run's score is closed at the line.
  int score = 0;
  ScoringSystem& s = ScoringSystem::Instance();
  score = s.SessionScore();
  s.EndSession();
  engine::Log::InfoF("Finish line crossed with {} points: the kick rating and the results are not built yet", score);
}

void GameManager::LevelFinished() {
  EnvironmentGenerator::Instance().EndGame(true);
  isGameInProgress = false;
  if (engine::SceneObject* ui = mainGameUI.Get()) ObjectPool::Instance().ReturnItemToPool(ui);
  mainGameUI = nullptr;
  GameDataManager& data = GameDataManager::Instance();
  const int level = data.GetPlayerData() ? data.GetPlayerData()->Level : CurrentGame::level;
  const ScoringSystem* scoring = ScoringSystem::Existing();
  const int score = scoring ? scoring->SessionScore() : 0;
  CrashReporter::SetKey("GameFinished", std::to_string(engine::Time::TimeSinceStart()));
  char padded[16];
  std::snprintf(padded, sizeof padded, "%05d", level);
  Brindle::OnGameFinished(true, static_cast<float>(score), padded);
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance())
    tj->FinishLevel(std::to_string(level), std::to_string(score));
  // The listeners see the level just won; the stage moves on after them.
  onLevelFinished().Raise(level);
  StageManager::Instance().OnLevelComplete();
  // The level-complete screen and the unlocks join here once they exist;
  // the score session is closed at the finish line until then.
}

void GameManager::OnDefeat() { EventOnDefeat().Raise(); }

void GameManager::ProcessScoreMult(float mult) {
  lastScoreMult_ = mult;
  engine::Time::SetTimeScale(1.0f);
  engine::Trace::Emit("run", {{"event", "scoreMult"}, {"mult", mult}, {"level", CurrentGame::level}});
  // The score and coins panel and the level-complete screen take the
  // multiplier from here once they exist.
  engine::Log::InfoF("The kicked stack settled on multiplier {}", mult);
}

void GameManager::OnWrongOrObstacle() { currFeverModeValue = 0.0f; }

void GameManager::OnStackCollision(int) {
  if (m_StackCollisionLock) return;
  m_StackCollisionLock = true;
  currFeverModeValue = 0.0f;
  onStackObstacleHit().Raise();
  auto& tweens = engine::Tweens::Of(GetWorld());
  engine::Ref<GameManager> self(this);
  tweens
      .DelayedCall(0.1f,
                   [self] {
                     if (self) self->DecreaseSorceByCol();
                   })
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this);
  tweens
      .DelayedCall(1.5f,
                   [self] {
                     if (!self) return;
                     if (auto* rig = self->GetWorld().FindObjectOfType<CameraFollow>())
                       rig->RefreshHeightforStack(self->GetPlayerStackHeight());
                     self->m_StackCollisionLock = false;
                   })
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this);
}

void GameManager::DecreaseSorceByCol() {
  ScoringSystem::Instance().DecreaseScore(colDecNum);
  loseScore += colDecNum;
  colDecNum = 0;
}

void GameManager::OnBridgeTilePlaced() {
  ScoringSystem::Instance().IncreaseScore(1, true, false);
  AudioManager::Instance().PlayAudioClip("ColorChange", 0.5f);
}

std::string GameManager::GetLevelText() const {
  GameDataManager& data = GameDataManager::Instance();
  const int level = data.GetPlayerData() ? data.GetPlayerData()->Level : CurrentGame::level;
  return "关卡 " + std::to_string(level);
}

}  // namespace game

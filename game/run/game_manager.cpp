/*
 * Carries a run from scene load to results: it sets up the level, takes a runner from the pool,
 * turns events into fever, slow motion, coins and letters, and ends the run as lost or won. Init
 * subscribes the handlers, the loaded main scene leads to SetUpMainLevel, and StartGame opens the
 * run. A loss goes through CheckForEndOrContinue, ContinueGame and LostRunStep; a win through
 * StartEndGame, FinishLineCrossed, ProcessScoreMult and LevelFinished. The run's timers are tweens
 * filed under the manager's own key, so they can be completed or dropped together. State flags
 * keep late or repeated events from acting twice.
 */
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
#include "game/core/config.h"
#include "game/core/constants.h"
#include "game/core/game_layers.h"
#include "game/core/game_levels.h"
#include "game/core/kesto_utilities.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/character_data_manager.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/data/incremental_manager.h"
#include "game/data/unlockables_manager.h"
#include "game/data/virtual_storage.h"
#include "game/run/boss_events.h"
#include "game/run/boss_manager.h"
#include "game/run/camera_follow.h"
#include "game/run/color_block.h"
#include "game/run/frame_rate.h"
#include "game/run/game_difficulty_manager.h"
#include "game/run/game_manager_events.h"
#include "game/run/obstacle.h"
#include "game/run/pickup_events.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/run/sky_manager.h"
#include "game/run/spline_follower_helper.h"
#include "game/services/ab_test_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/brindle.h"
#include "game/services/crash_reporter.h"
#include "game/services/ostrel_video_str.h"
#include "game/services/ostrel_managers.h"
#include "game/services/vibration_manager.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"
#include "game/track/finish_block.h"
#include "game/track/platform_manager.h"
#include "game/track/stage_manager.h"
#include "game/ui/shop_button.h"
#include "game/ui/ui_continue_game_menu.h"
#include "game/ui/ui_in_game_item.h"
#include "game/ui/ui_level_complete.h"
#include "game/ui/ui_main_game.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_rv_button.h"
#include "game/ui/ui_score_coins.h"
#include "game/ui/ui_settle.h"
#include "game/ui/ui_tap_tap_slider.h"

namespace game {
namespace {

// Scales saturation and value in HSV and leaves the hue alone, so all the tints made from one
// colour stay related. Alpha comes out as 1 whatever the input had. With factors 0.55 and 0.7, a
// fully saturated, fully bright colour ends at saturation 0.55 and value 0.7.
glm::vec4 Scaled(const glm::vec4& c, float s_factor, float v_factor) {
  const glm::vec3 hsv = KESTO_Utilities::RGBToHSV(glm::vec3(c));
  return glm::vec4(KESTO_Utilities::HSVToRGB(hsv.x, hsv.y * s_factor, hsv.z * v_factor), 1.0f);
}

std::shared_ptr<engine::Material> Mat(const char* path, engine::ShaderKind kind = engine::ShaderKind::Lit) {
  return engine::MaterialLibrary::GetOrCreate(path, kind);
}

// The colour fades' own key: a lost run lets them go on (only the run's
// timers complete at once), the scene load and the end game stop them.
const char kColourFades = 0;
// The address of the constant is the identity here; its value plays no part. Being separate from
// the manager's own key, it lets CheckForEndOrContinue complete the run's timers without touching
// the fades.
engine::TargetKey ColourFades() { return engine::TargetKey(&kColourFades); }

// Three tweens from a material's present colour to the target after a delay.
// `slot` keeps the tweened material weakly, one slot for each of the
// landscape's colours (a new tween of the same colour reuses it): the
// getter and setter then capture two plain pointers, which std::function
// holds without a heap block, where a captured weak_ptr and string cost
// every gate a handful of allocations.
void TweenMaterialColour(engine::Component& owner, std::weak_ptr<engine::Material>& slot,
                         const std::shared_ptr<engine::Material>& m, const char* property, const glm::vec4& target) {
  // The slot must outlive the tween, because the lambdas below keep a plain pointer to it.
  // Refilling a slot while an older fade still runs makes that fade read and write the new
  // material too.
  slot = m;
  std::weak_ptr<engine::Material>* weak = &slot;
  // The fade waits 0.15 s and then takes 0.4 s, so the target colour is reached about 0.55 s after
  // the call.
  engine::Tweens::Of(owner.GetWorld())
      .Color(
          [weak, property] {
            // The tween does not keep the material alive. Once it is gone the getter answers a
            // zero colour and the setter writes nothing.
            auto s = weak->lock();
            return s ? s->GetColor(property) : glm::vec4(0);
          },
          [weak, property](const glm::vec4& c) {
            if (auto s = weak->lock()) s->SetColor(property, c);
          },
          target, 0.4f)
      .SetDelay(0.15f)
      .SetTarget(ColourFades());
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

// Each entry pairs a hex sky colour with a water colour in 0 to 255 steps, which LoadZoneColor
// divides by 255. The order is the order of play: with seven zones of five levels the cycle lasts
// 35 levels, and level 36 is back at the first entry.
std::vector<ZoneColor> GameManager::DefaultZoneColors() {
  return {{"75D8FF", {0, 119, 180, 255}},  {"DEB1FF", {111, 70, 192, 255}}, {"FFD4B1", {176, 131, 75, 255}},
          {"97FFC6", {57, 154, 110, 255}}, {"FFBABC", {152, 78, 79, 255}},  {"9B9CFF", {70, 90, 197, 255}},
          {"DEFFA8", {113, 142, 65, 255}}};
}

FeverModeParams GameManager::GetFeverModeParams() { return FeverModeParams{}; }

// Listeners of the fever-start event can read 1 or slightly more here, because OnStackPieceAdded
// clears the value only after StartFeverMode has returned. Endless runs do not fill the bar, so
// they report 0.
float GameManager::GetCurrFeverModeProgress() const {
  if (battleType == BattleType::endless) return 0.0f;
  return currFeverModeValue / static_cast<float>(GetFeverModeParams().totalPiecesRequired);
}

std::string GameManager::GetCurrentPickupWord() {
  if (PickupWordsList.empty()) return "";
  GameDataManager& data = GameDataManager::Instance();
  auto words = data.GetPickupWordsData();
  if (!words) return PickupWordsList.front();
  // A saved index may not fit the present word list, for example 12 with ten words. It is put back
  // to 0 and saved, so this getter can write to the player's data.
  if (words->currentWordIndex < 0 || words->currentWordIndex >= static_cast<int>(PickupWordsList.size())) {
    words->currentWordIndex = 0;
    data.SetPickUpWordsData(words);
  }
  return PickupWordsList[static_cast<std::size_t>(words->currentWordIndex)];
}

// Five levels share a zone: levels 1 to 5 give 0 and levels 6 to 10 give 1. The second modulo
// keeps the index in range for negative quotients, which C++ leaves negative: level -4 with seven
// zones gives -1, then 6.
int GameManager::ZoneIndexForLevel(int level, int zones) {
  if (zones <= 0) return 0;
  const int z = (level - 1) / 5;
  return ((z % zones) + zones) % zones;
}

void GameManager::OnCreate() {
  SingletonCreationStep();
  // Values present before creation win; the defaults fill only an empty colour list or a zero
  // mask.
  if (zoneColors.empty()) zoneColors = DefaultZoneColors();
  if (DynamicBridgeMask == 0) DynamicBridgeMask = GameLayers::DynamicBridgeMask();
  // Every run event says which kind of level it belongs to.
  engine::Trace::SetDecorator("run", [](nlohmann::json& line) {
    // Existing() may give null, and the trace line then goes out without a battleType.
    if (const GameManager* gm = GameManager::Existing()) line["battleType"] = gm->BattleTypeName();
  });
}

PlayerController* GameManager::LocalPlayerController() const { return m_playerController.Get(); }

void GameManager::OnDestroy() {
  // The decorator is registered under a name outside this object, so it is taken off here along
  // with the manager's subscriptions. The events are static and would otherwise carry these
  // listeners on past the manager.
  engine::Trace::SetDecorator("run", nullptr);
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
  // Init may run again on the same manager. Without this test each handler would be subscribed
  // twice, and a single coin pickup, for instance, would be counted and paid double.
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
    subscriptions_.Add(PlayerController::onStackPieceAdded(), this, &GameManager::OnStackPieceAdded);
    subscriptions_.Add(PlayerController::onStackKicked(), this, &GameManager::OnStackKicked);
    subscriptions_.Add(UIFeverRVStart::EventOnFeverRVStart(), this, &GameManager::OnFeverRVStart);
    subscriptions_.Add(Pickup::onPickup(), this, &GameManager::OnPickup);
    subscriptions_.Add(PickupEvents::onAlphabetPickup(), this, &GameManager::OnAlphabetPickup);
    subscriptions_.Add(UIContinueGameMenu::onContinueGame(), this, &GameManager::OnContinueGame);
    subscriptions_.Add(BossControllerEvents::EventOnEscapeComplete(), this, &GameManager::OnBossEscape);
  }
  // The subscriptions are in place before the callback runs, so a scene load it sets off already
  // reaches OnSceneLoaded.
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void GameManager::OnBeforeLevelLoad(const std::string&) {
  AudioManager::Instance().StopMusic([] {});
}

void GameManager::OnSceneLoaded(const std::string& scene) {
  // Both keys are killed without completing, so that timers of the level just left, such as a
  // pending fever end or tap bar, do not fire into the new one. This has to come before
  // SetUpMainLevel, which starts a new fade under the colour key in endless mode and writes
  // colours that an old fade would overwrite.
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(this), false);
  engine::Tweens::Of(GetWorld()).KillTarget(ColourFades(), false);
  if (scene == GameLevelName(GameLevels::MainLevel)) SetUpMainLevel();
  // The skin selector only gets the haptic pulse (with the haptics).
  GameDataManager::Instance().Save();
}

void GameManager::SetUpMainLevel() {
  const bool endless = battleType == BattleType::endless;
  engine::RenderSettings::Current().fog = !endless;
  StageManager::Instance().Initialize(battleType);
  ResetParams();
  // A freshly loaded level has no run yet, even when the last one was cut
  // short by a reload (the cheat menu's level jump): left set, the flag
  // would make the start screen refuse every tap.
  isGameInProgress = false;
  GameDataManager& data = GameDataManager::Instance();
  // A missing save and a saved level below 1 both play as level 1, which keeps the zone and the
  // difficulty curves on a valid level.
  const int level = data.GetPlayerData() ? std::max(1, data.GetPlayerData()->Level) : 1;
  currPlayerLevel = CurrentGame::level = level;
  GameDifficultyManager& d = GameDifficultyManager::Instance();
  // The platform count can be a random draw, so asking twice for the same level may give two
  // lengths. It is drawn once here and shared through CurrentGame.
  CurrentGame::totalBlks = d.GetTotalBlocksForLevel(level, CurrentGame::isBonusLevel);
  isFeverMode = false;
  // Has to run before ChangeLandscapeColor, which writes the same sky and water properties from
  // the track's colour. The zoning material's tint is not touched again below.
  LoadZoneColor(level);
  if (!endless)
    if (engine::SceneObject* menu = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainMenu"))
      if (UIMainMenu* m = menu->GetComponent<UIMainMenu>()) m->Initialize();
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
  // Needs the generator started above, since TakeRunner parents the runner to it and sets it on
  // its initial spline. It also has to come before SpawnBoss, which hands the runner's speed to
  // the boss and passes 0 when there is no runner.
  SpawnPlayer();
  if (CurrentGame::isBossLevel || endless) SpawnBoss();
  if (endless) AudioManager::Instance().PlayMusic("bgMusic", 0.75f, 1.0f, true);
}

void GameManager::LoadZoneColor(int level) {
  if (zoneColors.empty()) {
    engine::Log::Error("No zone colours: the sky and water keep their colours");
    return;
  }
  const ZoneColor& z =
      zoneColors[static_cast<std::size_t>(ZoneIndexForLevel(level, static_cast<int>(zoneColors.size())))];
  // The stored bytes become 0 to 1 components: the first default zone's water (0, 119, 180) turns
  // into about (0, 0.47, 0.71). The stored alpha is not used; the result is opaque.
  const glm::vec4 water(glm::vec3(z.waterColor) / 255.0f, 1.0f);
  Mat(kSkyMaterial, engine::ShaderKind::Sky)->SetColor("_TopColor", KESTO_Utilities::hexToColor(z.skyColor));
  auto w = Mat(kWaterMaterial, engine::ShaderKind::Water);
  w->SetColor("_Color", water);
  w->SetColor("_DeepColor", water);
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.BackgroundArt()) {
    // Only the water's hue is kept and saturation and value go to full, so water (0, 119, 180)
    // gives a tint of about (0, 0.66, 1).
    const glm::vec3 hsv = KESTO_Utilities::RGBToHSV(glm::vec3(water));
    Mat(kZoningMaterial)->SetColor("_Color", glm::vec4(KESTO_Utilities::HSVToRGB(hsv.x, 1.0f, 1.0f), 1.0f));
  }
}

// Derives sky and water from one colour, with the water less saturated and darker than the sky.
// The instant path does not stop a fade under way; SetUpMainLevel can use it because OnSceneLoaded
// has already dropped the fades.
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
  // Static slots last as long as the program, so the pointers the tweens hold stay valid even if
  // the manager goes first. The water needs two, as its two colours fade at the same time.
  static std::weak_ptr<engine::Material> skySlot, waterSlot, deepSlot;
  TweenMaterialColour(*this, skySlot, skyMat, "_TopColor", sky);
  TweenMaterialColour(*this, waterSlot, w, "_Color", water);
  TweenMaterialColour(*this, deepSlot, w, "_DeepColor", water);
}

// Keeps the hue but cuts the value to about a third, so the path stands out as darker than the sky
// made from the same colour. Callers ask for it only with the second colour palette on; otherwise
// the path keeps the default colour set at level set-up.
void GameManager::ChangePathColor(const glm::vec4& c, bool instant) {
  const glm::vec4 target = Scaled(c, 0.65f, 0.325f);
  auto path = Mat(kMainPathMaterial);
  if (instant) {
    path->SetColor(target);
  } else {
    static std::weak_ptr<engine::Material> pathSlot;
    TweenMaterialColour(*this, pathSlot, path, "_Color", target);
  }
}

void GameManager::OnChangeColor(BlockColor color, int) {
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  ChangeLandscapeColor(gen.GetColorForBlockColor(color), false);
  ABTestManager& ab = ABTestManager::Instance();
  if (ab.ColorPaletteV2()) ChangePathColor(gen.GetColorForBlockColor(color), false);
}

// Runs at level set-up and again from StartGame, so nothing gathered before the first tap leaks
// into the run. StartGame sets isGameInProgress just before calling it, so that flag must not be
// cleared here. The fever flag and the session currency totals are left alone as well.
void GameManager::ResetParams() {
  continueGameUsed = false;
  iswaitingForContinue = false;
  isEndGame = false;
  finishLineCrossed = false;
  m_StackCollisionLock = false;
  m_reviveSplinePercent = 0.0;
  // 0.2 is the floor of the end-game fill: OnUpdate drains towards it and never goes below.
  currEndGameAmt = 0.2f;
  currFeverModeValue = 0.0f;
  colDecNum = 0;
  loseScore = 0;
  passLight = 0;
  AddFinalLv = false;
  resultsStarted_ = false;
  if (ABTestManager::Instance().PowerUps()) PowerUpsManager::Instance().ResetParams();
  sessionPickupLetterIndices.clear();
  sessionPickupLetterIndices.reserve(32);  // a run's letters, without growing in play
}

// Puts a pooled runner on the track and publishes it in two places, m_playerController and
// TrackLinks::localPlayer. With no runner in the pool both become null; with a runner that lacks
// its controller only the first is null, so code that needs the controller has to test that one.
void GameManager::TakeRunner(const char* templateName, const std::string& characterId) {
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  engine::SceneObject* runner = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::Player, templateName);
  if (!runner) {
    engine::Log::ErrorF("No runner \"{}\" in the pool: the level cannot be played", templateName);
    m_playerController = nullptr;
    TrackLinks::localPlayer = nullptr;
    return;
  }
  // Parenting comes first because the start position is local and counts from the generator's
  // transform.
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
  std::string id = chars ? chars->CurrSelected.value_or("") : std::string();
  // A save from an older catalogue may name a skin that is gone: the runner
  // wears the first one, and the save keeps the name it had.
  const CharacterDataManager* catalogue = CharacterDataManager::Existing();
  // A save with nothing selected gives an empty id, which is replaced here too when the catalogue
  // has no entry for it. With no catalogue, or an empty one, the id passes on unchecked.
  if (catalogue && !catalogue->CharacterIDs().empty() && !catalogue->GetCharacterData(id)) {
    engine::Log::WarningF("The saved character \"{}\" is not in the catalogue: the runner wears \"{}\"", id,
                          catalogue->CharacterIDs().front());
    id = catalogue->CharacterIDs().front();
  }
  return id;
}
const char* RunnerTemplate() {
  ABTestManager& ab = ABTestManager::Instance();
  return ab.SpiralRollControl() ? "PlayerB" : "Player";
}
}  // namespace

void GameManager::SpawnBoss() {
  const PlayerController* pc = LocalPlayerController();
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  BossManager::Instance().GenerateBoss(pc ? pc->Speed() : 0.0f, gen.InitialSpline(), &gen.GetTransform(),
                                       gen.CurrentActiveColor);
}

const char* GameManager::BattleTypeName() const {
  // Endless is tested first, so an endless run is reported as such even while the boss flag is
  // set.
  if (battleType == BattleType::endless) return "endless";
  return CurrentGame::isBossLevel ? "boss" : "normal";
}

// The event goes out even when TakeRunner found nothing, so listeners have to allow for a null
// LocalPlayerController().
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

// Amounts of zero or less and types without an item id are dropped, so this overload cannot take
// currency away and a result of 0 pays nothing. The overload without a type pays gems and makes
// neither check.
void GameManager::GiveVirtualCurrency(CurrencyType type, int amt) {
  if (amt <= 0) return;
  const std::string id = CurrencyManager::ItemId(type);
  if (id.empty()) return;
  KESTOVirtualStorage::VirtualStorage::GiveItem(id, amt);
  if (engine::Trace::Enabled()) engine::Trace::Emit("coins", {{"currency", id}, {"amount", amt}});
}

void GameManager::StartGame() {
  CrashReporter::SetKey("GameStarted", std::to_string(engine::Time::TimeSinceStart()));
  char padded[16];
  // Pads the level to five digits, so level 7 is sent as "00007". Sixteen characters hold any
  // 32-bit int with its sign and terminator.
  std::snprintf(padded, sizeof padded, "%05d", CurrentGame::level);
  Brindle::OnGameStarted(padded);
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->StartLevel(std::to_string(CurrentGame::level));
  EnvironmentGenerator::Instance().StartGame();
  if (PlayerController* pc = LocalPlayerController()) pc->StartGame();
  mainGameUI = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainGame");
  isGameInProgress = true;
  // Comes before the display's Initialize, so the screen opens on cleared run values and an empty
  // fever bar.
  ResetParams();
  if (UIMainGame* display = mainGameUI ? mainGameUI->GetComponent<UIMainGame>() : nullptr) display->Initialize();
  if (engine::Trace::Enabled()) engine::Trace::Emit("run", {{"event", "start"}, {"level", CurrentGame::level}});
  // Raised last, so listeners find the runner started, the display up and the run's state reset.
  onGameStart().Raise();
}

// Swaps the runner in place. Without a current runner nothing happens, and the choice is not saved
// either. The old runner goes back to the pool before a new one is asked for, and the swap is
// announced by onCharacterChanged, not by EventOnPlayerSpawn.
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

// Text needs the in-run display, which exists from StartGame until the run's end. Outside that
// span the message is dropped without a log entry; ShowStyledUIText behaves the same way.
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

// Entry point of a lost run. The waiting flag is raised at once, so further hits from the same
// crash are ignored until OnContinueGame or a refused offer lowers it.
void GameManager::CheckForEndOrContinue(float delay) {
  if (iswaitingForContinue) return;
  iswaitingForContinue = true;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run", {{"event", "lost"},
                                {"restartPercent", m_reviveSplinePercent},
                                {"delay", delay},
                                {"score", ScoringSystem::Instance().SessionScore()},
                                {"level", CurrentGame::level}});
  // What was under way finishes now: a fever ends, a time dip goes back to
  // 1, a stack-obstacle lock opens, a pending tap bar opens.
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(this), true);
  engine::Ref<GameManager> self(this);
  // Has to follow the kill above: After files its call under the same key, and an earlier order
  // would complete it on the spot and skip the delay.
  After(delay, [self] {
    if (!self) return;
    engine::Ref<GameManager> gm = self;
    // The offer screen may hold this callback while the player decides, so it carries its own
    // reference and tests it again.
    self->ContinueGame([gm] {
      if (!gm) return;
      // Lowering the flag before ending the run closes the revive path: a late OnContinueGame then
      // returns at its first test.
      gm->iswaitingForContinue = false;
      gm->EndGame(0.0f);
    });
  });
}

// Offers one revive per run, and only in the normal battle type with an ad ready and a score of at
// least 15; a score of 14 ends the run. In every other case the negative callback runs before this
// returns.
void GameManager::ContinueGame(std::function<void()> negCallback) {
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  const bool ready = ads && ads->IsAdReady(OstrelVideoStr::game_fail_mfzs);
  const int score = ScoringSystem::Instance().SessionScore();
  if (score > 14 && ready && !continueGameUsed && battleType == BattleType::normal) {
    continueGameUsed = true;
    engine::SceneObject* screen = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_ContinueGameMenu");
    if (UIContinueGameMenu* offer = screen ? screen->GetComponent<UIContinueGameMenu>() : nullptr) {
      if (engine::Trace::Enabled())
        engine::Trace::Emit("run", {{"event", "reviveOffer"}, {"score", score}, {"level", CurrentGame::level}});
      // The callback now belongs to the offer screen. The return matters, since the call at the
      // end would otherwise use a function that has been moved from.
      offer->Init(std::move(negCallback));
      return;
    }
    engine::Log::Error("No \"UI_ContinueGameMenu\" screen: the lost run ends without its revive offer");
  }
  if (negCallback) negCallback();
}

void GameManager::OnContinueGame() {
  // The offer answers once; a late answer after the run ended revives nothing.
  if (!iswaitingForContinue || !isGameInProgress) return;
  // Lets the next crash enter CheckForEndOrContinue again. continueGameUsed stays set until
  // ResetParams, so that second crash gets no new offer.
  iswaitingForContinue = false;
  ReviveDetails rd;
  rd.distanceInvolved = 150.0f;
  rd.bufferTime = 1.65f;
  rd.splinePercent = m_reviveSplinePercent;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run",
                        {{"event", "revive"}, {"restartPercent", rd.splinePercent}, {"level", CurrentGame::level}});
  onRevive().Raise(rd);
}

// With no delay the function runs before this returns, so EndGame(0) has finished LostRunStep when
// it comes back. A delayed call sits under the manager's key: killing the key with completion runs
// it early, killing it without drops it.
void GameManager::After(float delay, std::function<void()> fn) {
  if (delay <= 0.0f) {
    fn();
    return;
  }
  engine::Tweens::Of(GetWorld()).DelayedCall(delay, std::move(fn)).SetTarget(engine::TargetKey(this)).SetLink(*this);
}

void GameManager::EndGame(float delay) {
  if (VibrationManager* v = VibrationManager::Existing()) v->HapticVibrate(HapticTypes::Failure);
  engine::Ref<GameManager> self(this);
  After(delay, [self] {
    if (self) self->LostRunStep();
  });
}

void GameManager::LostRunStep() {
  EnvironmentGenerator::Instance().EndGame(true);
  isGameInProgress = false;
  // A lost run counts as a play with no points and never sets the best.
  ScoringSystem& s = ScoringSystem::Instance();
  // The score is kept before the session is zeroed. A run lost at 40 closes its session with 0,
  // yet the settle screen still shows 40 and pays that many coins.
  const int kept = s.SessionScore();
  s.SetSessionScore(0);
  s.EndSession();
  // Raised while the in-run display is still out of the pool, so listeners can still reach it.
  onGameEnd().Raise();
  if (engine::SceneObject* ui = mainGameUI.Get()) ObjectPool::Instance().ReturnItemToPool(ui);
  mainGameUI = nullptr;
  if (Ostrel::ADManager* ads = Ostrel::ADManager::Instance()) ads->CloseAd(OstrelVideoStr::banner);
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run", {{"event", "ended"}, {"score", kept}, {"level", CurrentGame::level}});
  engine::Log::InfoF("Run lost with {} points", kept);
  engine::Ref<GameManager> self(this);
  Brindle::ShowInterstitial([self, kept] {
    // The run has already ended when the interstitial answers, and the manager may be gone by
    // then, so the reference is tested before the settle screen is opened.
    if (!self) return;
    self->ShowFinalSettle(false, kept);
    CrashReporter::SetKey("GameFinished", std::to_string(engine::Time::TimeSinceStart()));
    char padded[16];
    std::snprintf(padded, sizeof padded, "%05d", CurrentGame::level);
    Brindle::OnGameFinished(false, static_cast<float>(kept), padded);
  });
  // The tutorial video once, after the first lost normal run.
  if (engine::Prefs::GetInt("TutorialShown", 0) == 0 && battleType == BattleType::normal) {
    if (!ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_Tutorial"))
      engine::Log::Error("No \"UI_Tutorial\" screen: the tutorial is not shown");
    // Set even when the screen was missing, so a later loss does not look for it again.
    engine::Prefs::SetInt("TutorialShown", 1);
  }
}

// An escaped boss does not pass through LostRunStep: this handler pays no score and opens no
// settle screen. isGameInProgress stays set and is cleared by SetUpMainLevel when the level loads
// again.
void GameManager::OnBossEscape() {
  if (engine::SceneObject* ui = mainGameUI.Get()) ObjectPool::Instance().ReturnItemToPool(ui);
  mainGameUI = nullptr;
  if (engine::Trace::Enabled()) engine::Trace::Emit("run", {{"event", "bossEscaped"}, {"level", CurrentGame::level}});
  // The game-over screen's restart ends the track and reloads the level;
  // without the screen the level reloads at once, or the run would be stuck.
  if (!ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_GameOver")) {
    engine::Log::Error("No \"UI_GameOver\" screen: the level restarts at once");
    EnvironmentGenerator::Instance().EndGame(true);
    ReloadCurrentLevel();
  }
}

void GameManager::RefreshLevel() {
  EnvironmentGenerator::Instance().EndGame(true);
  LoadNextLevel();
}

// battleType must change before the load, because SetUpMainLevel picks its fog, track, boss and
// music from it. InEndless makes a second call do nothing.
void GameManager::IntoEndless() {
  if (InEndless) return;
  EnvironmentGenerator::Instance().EndGame(true);
  battleType = BattleType::endless;
  if (BossManager* boss = BossManager::Existing()) boss->blockCount = 0;
  if (engine::Trace::Enabled()) engine::Trace::Emit("run", {{"event", "intoEndless"}});
  LevelLoader::Instance().LoadLevel(GameLevels::MainLevel, true, nullptr);
  InEndless = true;
}

// ------------------------------------------------------------ Currencies

void GameManager::OnPickup(PickupType type, int amount, glm::vec3) {
  switch (type) {
    case PickupType::Diamond:
      _sessionGems += amount;
      // Diamonds reach the wallet at once, while coins are counted for the session now and paid
      // later as a batch.
      GiveVirtualCurrency(amount);
      break;
    case PickupType::Coin:
      _sessionCoins += amount;
      if (!coinPickupNotifyWait) coinPickupDelta = 0;
      coinPickupDelta += amount;
      // Every coin starts the wait afresh, so the batch closes one full wait after the last coin.
      // Ten single coins, each picked up within the wait of the one before, make one payment of
      // 10.
      coinPickupWaitTimer = coinPickupWaitValue;
      // One batch at a time: it pays when the coins stop coming.
      if (!coinPickupNotifyWait) {
        coinPickupNotifyWait = true;
        StartRoutine(CoinBatch());
      }
      break;
  }
}

engine::Routine GameManager::CoinBatch() {
  coinPickupNotifyWait = true;
  while (coinPickupWaitTimer > 0.0f) {
    coinPickupWaitTimer -= static_cast<float>(GetWorld().GetTime().delta_time);
    co_await engine::EndOfFrame{};
  }
  // The flag falls and the sum is paid without a suspension in between, so no pickup can slip in
  // unpaid. The next coin finds the flag down, zeroes the sum and starts a new batch.
  coinPickupNotifyWait = false;
  GiveVirtualCurrency(CurrencyType::Coins, static_cast<int>(coinPickupDelta));
}

// The fraction is cut off, not rounded: 2.9 pays 2 coins, and 0.9 becomes 0 and pays nothing.
void GameManager::GiveCoinCurrency(float amt) { GiveVirtualCurrency(CurrencyType::Coins, static_cast<int>(amt)); }

// The balance is not looked at here and the sound plays whatever TakeItem does, so the caller has
// to know beforehand that the gems are there.
void GameManager::ConsumeVirtualCurrency(int amt) {
  KESTOVirtualStorage::VirtualStorage::TakeItem(KESTOVirtualStorage::VirtualAssets::GEMS_ITEM_ID, amt);
  AudioManager::Instance().PlayAudioClip("ChaChing", 1.0f);
}

long GameManager::GetGemsBalance() {
  return static_cast<long>(
      KESTOVirtualStorage::VirtualStorage::GetItemBalance(KESTOVirtualStorage::VirtualAssets::GEMS_ITEM_ID));
}

// Changes only the session counters, not the wallet; paying the player is a separate call to
// GiveVirtualCurrency.
void GameManager::AddSessionCurrency(CurrencyType type, long amount) {
  switch (type) {
    case CurrencyType::Cash: _sessionCash += amount; break;
    case CurrencyType::Gems: _sessionGems += amount; break;
    case CurrencyType::Coins: _sessionCoins += amount; break;
  }
}

int GameManager::GetSessionCurrency(CurrencyType type) const {
  switch (type) {
    case CurrencyType::Cash: return static_cast<int>(_sessionCash);
    case CurrencyType::Gems: return static_cast<int>(_sessionGems);
    case CurrencyType::Coins: return static_cast<int>(_sessionCoins);
  }
  return 0;
}

std::string GameManager::GetSpriteNameForVirtualItemID(const std::string& vid) {
  return vid == KESTOVirtualStorage::VirtualAssets::GEMS_ITEM_ID ? "StarIcon" : vid;
}

// ------------------------------------------------------------ Letter words

void GameManager::OnAlphabetPickup(char) {
  GameDataManager& data = GameDataManager::Instance();
  auto words = data.GetPickupWordsData();
  if (!words) return;
  const std::string word = GetCurrentPickupWord();
  const int i = words->lastPickedLetterIndex;
  // Mended: once the word is complete a further letter would point past
  // the word's end, and the word screens would spell letters it does not
  // have. The word screens move on to the next word.
  if (i + 1 >= static_cast<int>(word.size())) {
    engine::Log::InfoF("A letter after the word \"{}\" was complete; ignored", word);
    return;
  }
  // The stored index is that of the last letter taken, so i + 1 is the one being added. In a word
  // of four letters, i = 2 gives 2 + 2 = 4: this pickup is the last letter and the word is marked
  // complete. With i = 3 the test above has already returned.
  if (static_cast<int>(word.size()) == i + 2) words->lastCompletedWordIndex = words->currentWordIndex;
  sessionPickupLetterIndices.push_back(i + 1);
  words->lastPickedLetterIndex = i + 1;
  data.SetPickUpWordsData(words);
  if (engine::Trace::Enabled()) engine::Trace::Emit("run", {{"event", "letter"}, {"index", i + 1}, {"word", word}});
  static const std::string kWordStatus = "UI_PickupWordStatusDuringGame";  // too long to build per letter
  pickupWordStatusUI = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, kWordStatus);
  if (engine::SceneObject* status = pickupWordStatusUI.Get()) StartRoutine(ReturnWordStatus(status));
}

engine::Routine GameManager::ReturnWordStatus(engine::Ref<engine::SceneObject> status) {
  co_await engine::RealSeconds{1.25f};
  // The screen may have been destroyed or sent back to the pool during the wait. The active test
  // keeps it from being returned a second time.
  if (engine::SceneObject* o = status.Get(); o && o->ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(o);
}

// Gives the letter the next pickup should show, or a null character when there is none: no saved
// words, an empty list or a finished word. Callers must treat that value as no letter.
char GameManager::GetCurrentCharacterToBePickedUp() {
  GameDataManager& data = GameDataManager::Instance();
  auto words = data.GetPickupWordsData();
  if (!words || PickupWordsList.empty() || PickupWordsList.front().empty()) return '\0';
  if (words->currentWordIndex < 0 || words->currentWordIndex >= static_cast<int>(PickupWordsList.size())) {
    words->currentWordIndex = 0;
    words->lastPickedLetterIndex = 0;
    data.SetPickUpWordsData(words);
    return PickupWordsList.front().front();
  }
  const std::string& word = PickupWordsList[static_cast<std::size_t>(words->currentWordIndex)];
  // An index of -1 stands for no letter taken yet and leads to the first one. In a word of four
  // letters, index 3 leads to 4, which is out of range and gives the null character.
  const int next = words->lastPickedLetterIndex + 1;
  // A complete word has no next letter; the word screens move on first.
  if (next < 0 || next >= static_cast<int>(word.size())) return '\0';
  return word[static_cast<std::size_t>(next)];
}

int GameManager::GetLastPickedLetterIndex() const {
  const GameDataManager* data = GameDataManager::Existing();
  auto words = data ? data->GetPickupWordsData() : nullptr;
  // Without saved words the answer is -1, the same value as before the first letter.
  return words ? words->lastPickedLetterIndex : -1;
}

bool GameManager::isCurrentWordComplete() const {
  const GameDataManager* data = GameDataManager::Existing();
  auto words = data ? data->GetPickupWordsData() : nullptr;
  // Compares word indices, not letters, so the answer turns false again as soon as the current
  // index moves to another word.
  return words && words->currentWordIndex == words->lastCompletedWordIndex;
}

// ------------------------------------------------------ Quitting, services

void GameManager::QuitApplication() {
  if (isQuitting) return;
  isQuitting = true;
  onApplicationQuit().Raise();
  StartRoutine(WaitForQuitListeners());
}

engine::Routine GameManager::WaitForQuitListeners() {
  // The first frame gives listeners of the quit event time to register. After that the game stays
  // open until the list is empty, so whoever registers has to unregister when its work is done.
  co_await engine::NextFrame{};
  while (!appQuitListeners.empty()) co_await engine::NextFrame{};
  GetWorld().Quit();
}

void GameManager::RegisterAppQuitListener(const void* obj) {
  // The pointer serves only as an identity and is never read through. Null and repeated
  // registrations are ignored, so a single unregister is enough.
  if (obj && std::find(appQuitListeners.begin(), appQuitListeners.end(), obj) == appQuitListeners.end())
    appQuitListeners.push_back(obj);
}

void GameManager::UnregisterAppQuitListener(const void* obj) {
  appQuitListeners.erase(std::remove(appQuitListeners.begin(), appQuitListeners.end(), obj), appQuitListeners.end());
}

bool GameManager::canPlaySFX() { return engine::Prefs::GetInt("MuteToggle", 0) == 0; }

void GameManager::OpenObjectivesMenu() {
  if (objectivesMenu) return;
  objectivesMenu = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_ObjectivesMenu");
  if (!objectivesMenu) engine::Log::Warning("No \"UI_ObjectivesMenu\" screen: the objectives stay closed");
}

void GameManager::CloseObjectivesMenu() {
  if (engine::SceneObject* menu = objectivesMenu.Get()) ObjectPool::Instance().ReturnItemToPool(menu);
  objectivesMenu = nullptr;
}

// Puts time back to full speed after the slow motion that FinishLineCrossed begins.
void GameManager::StackKicked() { engine::Time::SetTimeScale(1.0f); }

// The haptic follows the rating that CalculateTapTapSliderVal stored for this kick; the event's
// own argument is not used.
void GameManager::OnStackKicked(int) {
  VibrationManager* v = VibrationManager::Existing();
  if (!v) return;
  switch (endGameKickPower) {
    case SliderStopType::Perfect: v->Vibrate(); break;
    case SliderStopType::Great: v->HapticVibrate(HapticTypes::Success); break;
    case SliderStopType::Normal: v->HapticVibrate(HapticTypes::HeavyImpact); break;
  }
}

// The tween runs on unscaled time, since otherwise it would slow itself down as it lowers the time
// scale. It is filed under the manager's key, so a lost run completes it at its target and a scene
// load or the end game stops it midway.
void GameManager::TweenTimeScale(float to, float seconds, engine::Ease ease, float delay, std::function<void()> done) {
  auto t =
      engine::Tweens::Of(GetWorld())
          .To([] { return engine::Time::TimeScale(); }, [](float v) { engine::Time::SetTimeScale(v); }, to, seconds)
          .SetEase(ease)
          .SetUnscaled(true)
          .SetTarget(engine::TargetKey(this))
          .SetLink(*this);
  if (delay > 0.0f) t.SetDelay(delay);
  if (done) t.OnComplete(std::move(done));
}

// ------------------------------------------------------------------ Fever

float GameManager::GetFeverModeTime() {
  // The level picks a pace step that the interpolation below turns into the fever's length in
  // seconds. Level 12 falls in the 10 to 14 step and uses 1.25, and levels from 100 on use 1.6.
  // Bonus levels skip the ladder and keep 1.5.
  float x = 1.5f;
  if (!CurrentGame::isBonusLevel) {
    const int level = CurrentGame::level;
    if (level <= 5)
      x = 1.15f;
    else if (level <= 9)
      x = 1.2f;
    else if (level <= 14)
      x = 1.25f;
    else if (level <= 24)
      x = 1.3f;
    else if (level <= 34)
      x = 1.35f;
    else if (level <= 49)
      x = 1.4f;
    else if (level <= 99)
      x = 1.5f;
    else
      x = 1.6f;
  }
  return KESTO_Utilities::GetLinearlyInterpolatedYForX(x, 1.0f, 5.5f, 2.0f, 2.75f, false);
}

void GameManager::OnStackPieceAdded(const StackPieceInfo& info) {
  // The bar does not fill with power-ups on, during a fever, on level 1, on boss levels or in
  // endless runs.
  if (ABTestManager::Instance().PowerUps() || isFeverMode || CurrentGame::level < 2 || CurrentGame::isBossLevel ||
      battleType == BattleType::endless)
    return;
  // A large piece counts as two and a half others. The sum can therefore pass the threshold, and
  // the excess is lost when the value is cleared below.
  currFeverModeValue += info.height == ColorBlockHeight::Large ? 2.5f : 1.0f;
  if (currFeverModeValue >= static_cast<float>(GetFeverModeParams().totalPiecesRequired)) {
    StartFeverMode();
    currFeverModeValue = 0.0f;
  }
}

// A fever from the rewarded video skips the conditions of OnStackPieceAdded; only a started end
// game still blocks it. The bar is set to full first, so listeners see it full, and StopFeverMode
// empties it.
void GameManager::OnFeverRVStart() {
  currFeverModeValue = static_cast<float>(GetFeverModeParams().totalPiecesRequired);
  StartFeverMode();
}

void GameManager::StartFeverMode() {
  if (isEndGame) return;
  // The listeners still read the flag as it was.
  onFeverMode().Raise(true);
  isFeverMode = true;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run", {{"event", "fever"}, {"on", true}, {"level", CurrentGame::level}});
  engine::Ref<GameManager> self(this);
  // The time dip falls to 0.35 in half a second, holds for 0.75 s and climbs back in another half
  // second, about 1.75 s of unscaled time in all.
  TweenTimeScale(0.35f, 0.5f, engine::Ease::OutCubic, 0.0f, [self] {
    if (self) self->TweenTimeScale(1.0f, 0.5f, engine::Ease::InSine, 0.75f, nullptr);
  });
  engine::Tweens::Of(GetWorld())
      .DelayedCall(GetFeverModeTime(),
                   [self] {
                     if (self) self->StopFeverMode();
                   })
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this);
}

void GameManager::StopFeverMode() {
  // As at the start, the event goes out before the state changes, so listeners still read the
  // fever flag as set.
  onFeverMode().Raise(false);
  currFeverModeValue = 0.0f;
  isFeverMode = false;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run", {{"event", "fever"}, {"on", false}, {"level", CurrentGame::level}});
}

// --------------------------------------------------------------- End game

void GameManager::StartEndGame() {
  currEndGameAmt = 0.2f;
  isEndGame = true;
  if (engine::Trace::Enabled()) engine::Trace::Emit("run", {{"event", "endGame"}, {"level", CurrentGame::level}});
  // The fever timers, the time-scale dip, the stack-obstacle release and
  // the colour fades stop where they are.
  engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(this), false);
  engine::Tweens::Of(GetWorld()).KillTarget(ColourFades(), false);
  // The timer that would have ended the fever was dropped by the kill above, so the fever has to
  // be closed by hand or its flag would stay set through the end game.
  if (isFeverMode) StopFeverMode();
  // The tap bar's timer uses the key just killed, so it can only be set after the kill.
  engine::Ref<GameManager> self(this);
  engine::Tweens::Of(GetWorld())
      .DelayedCall(
          1.25f,
          [self] {
            if (!self) return;
            engine::SceneObject* bar = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_TapTapSlider");
            if (UITapTapSlider* slider = bar ? bar->GetComponent<UITapTapSlider>() : nullptr) slider->Init();
          },
          true)
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this);
}

void GameManager::OnUpdate() {
  // Mended: the fill stops at the finish line; the kick's effect and the
  // boss's force read it after the rating and must see the rated fill.
  if (!isEndGame || finishLineCrossed || currEndGameAmt >= 1.0f) return;
  const float dt = static_cast<float>(GetWorld().GetTime().delta_time);
  // The fill loses half of its present amount per second, so a high bar drains faster than a low
  // one: 0.8 with a frame of 0.02 s falls to 0.792. It stops at 0.2, and a full bar does not drain
  // at all because of the return above.
  currEndGameAmt = std::max(currEndGameAmt - dt * 0.5f * currEndGameAmt, 0.2f);
}

void GameManager::EndGameTap() {
  if (finishLineCrossed) return;
  // Killing the fever dip in StartEndGame can leave time slowed, and the first tap brings it back
  // to full speed.
  if (engine::Time::TimeScale() != 1.0f) engine::Time::SetTimeScale(1.0f);
  // Leaving the drain aside, six taps lift the fill from 0.2 to 0.89 and the seventh reaches the
  // cap of 1, where OnUpdate leaves it.
  currEndGameAmt = std::min(currEndGameAmt + 0.115f, 1.0f);
}

// Sets the fill outright instead of adding to it. The value is not clamped here, so the caller has
// to pass one between 0 and 1.
void GameManager::EnGameTimingTap(float value) {
  if (finishLineCrossed) return;
  engine::Time::SetTimeScale(1.0f);
  currEndGameAmt = value;
}

void GameManager::FinishLineCrossed() {
  if (finishLineCrossed) return;
  // Set before the rating, so neither the drain nor a late tap can change the fill that is about
  // to be judged. A second crossing returns above and cannot kick twice.
  finishLineCrossed = true;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run", {{"event", "finishLine"}, {"level", CurrentGame::level}, {"fill", currEndGameAmt}});
  CalculateTapTapSliderVal(currEndGameAmt);
  TweenTimeScale(0.2f, 0.5f, engine::Ease::OutCubic, 0.0f, nullptr);
}

// The kick-force upgrade; a fixed level on boss levels.
float GameManager::GetKickForceData() { return IncrementalManager::Instance().GetKickForceData(); }

float GameManager::GetForceValueByFactor(float factor) { return factor * GetKickForceData(); }

// The rating compares the raw fill, not the interpolated factor that sets the force: 0.9 and up is
// Perfect, 0.7 up to just under 0.9 is Great, the rest Normal. A fill of 0.89 is therefore still
// Great.
SliderStopType GameManager::CalculateTapTapSliderVal(float fillAmt) {
  const float factor = KESTO_Utilities::GetLinearlyInterpolatedYForX(fillAmt, 0.2f, 0.5f, 1.0f, 1.0f, false);
  const float force = GetForceValueByFactor(factor);
  Brindle::TrackCustomEvent("TapTap", {{"TapTapValue", fillAmt}});
  SliderStopType rating = SliderStopType::Normal;
  if (fillAmt >= 0.9f) {
    rating = SliderStopType::Perfect;
    GameStatistics& stats = GameStatistics::Instance();
    stats.LogIncreasingStat("STAT_PERFECT_SLIDER_STOPS", 1);
    stats.SetStatValue("STAT_LAST_PERFECT", stats.GetStatValue("STAT_PLAY_COUNT") + 1);
  } else if (fillAmt >= 0.7f) {
    rating = SliderStopType::Great;
  }
  if (PlayerController* pc = LocalPlayerController()) pc->StartKick(force);
  onKickBegin().Raise(rating, force);
  endGameKickPower = rating;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run", {{"event", "kick"}, {"rating", static_cast<int>(rating)}, {"force", force}});
  return rating;
}

// ---------------------------------------------------------------- Results

void GameManager::ProcessScoreMult(float mult) {
  lastScoreMult_ = mult;
  if (engine::Trace::Enabled())
    engine::Trace::Emit("run", {{"event", "scoreMult"}, {"mult", mult}, {"level", CurrentGame::level}});
  // One result per won level: a second settle (the boss chest after the
  // zone) must not pay again.
  if (resultsStarted_ || !isGameInProgress) {
    engine::Log::InfoF("A score multiplier of {} came with the results already shown; ignored", mult);
    return;
  }
  resultsStarted_ = true;
  ScoringSystem& scoring = ScoringSystem::Instance();
  // The multiplier goes only to the display and the trace. The score passed along the results
  // chain is the session score as it stands here.
  const int score = scoring.SessionScore();
  engine::Time::SetTimeScale(1.0f);
  if (Ostrel::ADManager* ads = Ostrel::ADManager::Instance()) ads->CloseAd("banner");
  scoring.SetSessionScore(score);
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance())
    tj->FinishLevel(std::to_string(CurrentGame::level), std::to_string(score));
  engine::Ref<GameManager> self(this);
  // The results chain runs in steps: the display's count, an interstitial, the score panel, then
  // LevelFinished. Each step may end long after the one before, so each tests the manager
  // reference again.
  auto next = [self, score] {
    if (!self) return;
    Brindle::ShowInterstitial([self, score] {
      if (!self) return;
      engine::Ref<GameManager> gm = self;
      self->ProcessScoreAndReward(score, true, [gm] {
        if (gm) gm->LevelFinished();
      });
    });
  };
  UIMainGame* display = mainGameUI ? mainGameUI->GetComponent<UIMainGame>() : nullptr;
  if (display) {
    display->ProcessFinalScoreMultUX(mult, score, next);
  } else {
    engine::Log::Warning("No in-run display for the final score; the results follow at once");
    next();
  }
}

void GameManager::ProcessScoreAndReward(int score, bool levelSuccess, std::function<void()> oncomplete) {
  const bool bossDefeat = CurrentGame::isBossLevel && levelSuccess;
  const char* screen = bossDefeat ? "UI_BossDefeat" : "UI_ScoreCoins";
  const GameDataManager* dm = GameDataManager::Existing();
  const int best = dm ? dm->GetHighscore() : 0;
  auto d = std::make_shared<ScoreCoinsDetails>();
  // Only a score above the stored best counts as a record; an equal one does not.
  const bool isBest = best < score;
  if (bossDefeat)
    d->ScoreText = "你击败了boss!";
  else
    d->ScoreText = (isBest ? "新纪录!\n" : "你的成绩\n") + std::to_string(score);
  d->CoinsText = "+" + std::to_string(score);
  d->isBest = isBest;
  d->isBossDefeat = bossDefeat;
  d->totalCoinsGained = score;
  const bool bonus = CurrentGame::isBonusLevel;
  // The video's coins come on top of the base payment. A bonus level's score of 20 pays 20 and
  // then 80 for the video, 100 in all, which matches the 5X label; a normal level pays 20 and 20
  // for 2X.
  d->RVCoinsGained = score * (bonus ? 4 : 1);
  d->afterRVCoinsGained = score * (bonus ? 5 : 2);
  d->RVMsg = std::string(bonus ? "5" : "2") + "X";
  d->RVTimer = 8.0f;
  d->canShowRV = levelSuccess && Brindle::IsRewardedVideoAvailable();
  d->onAnimCompleteCB = [oncomplete = std::move(oncomplete), score] {
    // The level is finished before its coins are paid, so LevelFinished and its listeners run with
    // the wallet still at its earlier balance.
    if (oncomplete) oncomplete();
    GiveVirtualCurrency(CurrencyType::Coins, score);
  };
  const int rvCoins = d->RVCoinsGained;
  d->onRVCB = [rvCoins](bool watched) {
    if (watched) GiveVirtualCurrency(CurrencyType::Coins, rvCoins);
  };
  // True for levels 1, 6, 11 and so on, which are the first levels of each colour zone.
  if (CurrentGame::level % 5 == 1) {
    AnalyticsManager& a = AnalyticsManager::Instance();
    a.AddNewEvent("CoinAmountValue", score);
    a.SendEvent("CoinAmount");
  }
  engine::SceneObject* panel = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, screen);
  UIScoreCoins* coins = panel ? panel->GetComponent<UIScoreCoins>() : nullptr;
  if (!coins) {
    // The chain must go on without its panel, or the level never ends.
    engine::Log::ErrorF("No \"{}\" panel: the score is paid without it", screen);
    if (d->onAnimCompleteCB) d->onAnimCompleteCB();
    return;
  }
  coins->Init(d);
}

void GameManager::LevelFinished() {
  EnvironmentGenerator::Instance().EndGame(true);
  isGameInProgress = false;
  if (engine::SceneObject* ui = mainGameUI.Get()) ObjectPool::Instance().ReturnItemToPool(ui);
  mainGameUI = nullptr;
  GameDataManager& data = GameDataManager::Instance();
  // Read before StageManager::OnLevelComplete, so the screen, the services and the listeners all
  // get the number of the level just won.
  const int level = data.GetPlayerData() ? data.GetPlayerData()->Level : CurrentGame::level;
  const ScoringSystem* scoring = ScoringSystem::Existing();
  const int score = scoring ? scoring->SessionScore() : 0;
  LevelFinishDetails lfd;
  lfd.levelNo = level;
  lfd.currScore = score;
  lfd.levelPassed = true;
  lfd.bestScore = data.GetHighscore();
  // Tests for equality with the stored high score, so a score that ties the best counts here,
  // unlike the isBest flag in ProcessScoreAndReward.
  lfd.isNewBest = score == lfd.bestScore;
  engine::SceneObject* screen = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_LevelComplete");
  if (UILevelComplete* complete = screen ? screen->GetComponent<UILevelComplete>() : nullptr)
    complete->Init(lfd);
  else
    engine::Log::Error("No \"UI_LevelComplete\" screen: the won level has no way on to the next");
  CrashReporter::SetKey("GameFinished", std::to_string(engine::Time::TimeSinceStart()));
  char padded[16];
  std::snprintf(padded, sizeof padded, "%05d", level);
  Brindle::OnGameFinished(true, static_cast<float>(score), padded);
  if (engine::Trace::Enabled()) engine::Trace::Emit("run", {{"event", "won"}, {"score", score}, {"level", level}});
  // The listeners see the level just won; the stage moves on after them.
  onLevelFinished().Raise(level);
  StageManager::Instance().OnLevelComplete();
  // Sees the advanced level: the scenes listed are those of the next one.
  if (!ABTestManager::Instance().CounterVersion()) UnlockablesManager::Instance().CheckForUnlocks();
  // The session closes last, so the listeners and the unlock check above still run while it is
  // open.
  ScoringSystem::Instance().EndSession();
}

void GameManager::ShowFinalSettle(bool finish, int score) {
  auto d = std::make_shared<CoinDetails>();
  d->ScoreText = d->CoinsText = "+" + std::to_string(score);
  d->totalCoinsGained = score;
  // The 3X label names the extra payment alone: a score of 20 pays 20 at the end of the animation
  // and 60 for the video, which adds up to the 80 shown afterwards. The score panel's label names
  // the total instead.
  d->RVCoinsGained = score * 3;
  d->afterRVCoinsGained = score * 4;
  d->RVMsg = "3X";
  d->RVTimer = 8.0f;
  d->canShowRV = Brindle::IsRewardedVideoAvailable();
  d->onAnimCompleteCB = [score] { GiveVirtualCurrency(CurrencyType::Coins, score); };
  d->onRVCB = [score](bool watched) {
    if (watched) GiveVirtualCurrency(CurrencyType::Coins, score * 3);
  };
  engine::SceneObject* screen = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_Settle");
  if (UISettle* settle = screen ? screen->GetComponent<UISettle>() : nullptr) {
    settle->Init(finish, d);
  } else {
    // Without the screen the run still has to lead somewhere.
    engine::Log::Error("No \"UI_Settle\" screen: the next level loads at once");
    if (finish) LoadNextLevel();
  }
  if (!finish)
    if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance())
      tj->FailLevel(std::to_string(CurrentGame::level), std::to_string(score));
}

// All levels share one scene. Which level is played follows from the saved player level that
// SetUpMainLevel reads, so the same call serves the next level and a retry.
void GameManager::LoadNextLevel() { LevelLoader::Instance().LoadLevel(GameLevels::MainLevel, true, nullptr); }

// Announces the defeat before asking for the load, so listeners act while the present level is
// still up. Unlike RefreshLevel it does not end the track itself; OnBossEscape does so just before
// calling it.
void GameManager::ReloadCurrentLevel() {
  if (engine::Trace::Enabled()) engine::Trace::Emit("run", {{"event", "retry"}, {"level", CurrentGame::level}});
  OnDefeat();
  LoadNextLevel();
}

void GameManager::OnDefeat() { EventOnDefeat().Raise(); }

// Empties the bar only; a fever already under way runs on to its timer.
void GameManager::OnWrongOrObstacle() { currFeverModeValue = 0.0f; }

void GameManager::OnStackCollision(int) {
  if (m_StackCollisionLock) return;
  // One hit opens a window of 1.5 s in which further collisions are ignored, so a stack scraping
  // along an obstacle is punished once. The score is taken after 0.1 s, for whatever colDecNum
  // holds by then. A lost run completes both calls early.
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
  // The scoring system counts the loss once, and the hit counts it again.
  ScoringSystem::Instance().DecreaseScore(colDecNum);
  // loseScore sums the losses of the whole run while colDecNum starts again from 0 for the next
  // hit: hits of 3 and then 5 leave loseScore at 8.
  loseScore += colDecNum;
  colDecNum = 0;
}

void GameManager::OnBridgeTilePlaced() {
  ScoringSystem::Instance().IncreaseScore(1, true, false);
  AudioManager::Instance().PlayAudioClip("ColorChange", 0.5f);
}

std::string GameManager::GetLevelText() const {
  GameDataManager& data = GameDataManager::Instance();
  // The saved level is used as it is, without the lower bound of 1 that SetUpMainLevel applies;
  // CurrentGame::level is the fallback when there is no player data.
  const int level = data.GetPlayerData() ? data.GetPlayerData()->Level : CurrentGame::level;
  return "关卡 " + std::to_string(level);
}

}  // namespace game

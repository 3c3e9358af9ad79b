/*
 * Reads and checks the start-up configuration, then registers with the world the templates and the
 * two scenes the game is built from. RegisterGame drives it: the manager order and the managers'
 * data are loaded first and bound into the manager template, then the other templates, assets and
 * patch types follow. The builders run later, when the world instantiates or loads them, so what
 * they need is captured by value or registered beforehand. The splash scene instantiates the
 * manager template, which makes one child per configured name. A ConfigError thrown on the way
 * leaves RegisterGame before either scene is registered.
 */
#include "game/game_setup.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/ui/slider.h"
#include "game/core/config.h"
#include "game/core/effect_templates.h"
#include "game/core/game_layers.h"
#include "game/core/kesto_local_notifications_manager.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/core/persistent_object.h"
#include "game/core/tags.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/character_data_manager.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/data/incremental_manager.h"
#include "game/data/unlockables_manager.h"
#include "game/data/virtual_storage.h"
#include "game/fabric/collectibles.h"
#include "game/fabric/data.h"
#include "game/fabric/fabric_tailor.h"
#include "game/fabric/shop.h"
#include "game/fabric/trade_center.h"
#include "game/run/boss_manager.h"
#include "game/run/boss_templates.h"
#include "game/run/color_block.h"
#include "game/run/frame_rate.h"
#include "game/run/game_difficulty_manager.h"
#include "game/run/game_manager.h"
#include "game/run/pickup_templates.h"
#include "game/run/power_ups_manager.h"
#include "game/run/runner_templates.h"
#include "game/run/scoring_system.h"
#include "game/services/ab_test_manager.h"
#include "game/services/achievements_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/kesto_ad_manager.h"
#include "game/services/ostrel_mgr.h"
#include "game/services/push_item.h"
#include "game/services/vibration_manager.h"
#include "game/track/boss_chest.h"
#include "game/track/scenery_templates.h"
#include "game/track/environment.h"
#include "game/track/environment_generator.h"
#include "game/track/gate_row_check.h"
#include "game/track/platform_manager.h"
#include "game/track/row_lane_data.h"
#include "game/track/special_platforms_manager.h"
#include "game/track/stage_manager.h"
#include "game/track/track_generator_data.h"
#include "game/track/track_templates.h"
#include "game/ui/sprites_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_system.h"
#include "game/ui/ui_templates.h"

namespace game {
namespace {

// Pairs a component type's name with a function that adds that component to an object. The name is
// the key config/managers.json has to spell: LoadManagerOrder and the manager template both
// compare it with plain equality, so case counts.
template <typename T>
ManagerFactory Factory() {
  return {FullTypeName<T>(), [](engine::SceneObject& o) { o.AddComponent<T>(); }};
}

// One line of the pool list. The path is also a template name: RegisterGame looks each one up in
// the world once the templates are registered.
struct PoolEntry {
  std::string path;
  AssetDetails details;
};

// Reads the pool list in file order and stops at the first bad entry. The "where" text carries the
// index into the message, so a missing name in the third entry is reported under items[2].
std::vector<PoolEntry> LoadPoolList() {
  const std::string file = "pool";
  const nlohmann::json j = Config::Load(file);
  const auto items = Config::Get<nlohmann::json>(j, file, "items");
  if (!items.is_array()) throw ConfigError(file, "items", "is not a list");
  std::vector<PoolEntry> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    const std::string where = "items[" + std::to_string(i) + "]";
    PoolEntry e;
    e.path = Config::Get<std::string>(it, file, "path", where);
    e.details.Name = Config::Get<std::string>(it, file, "name", where);
    e.details.Tag = Config::Get<std::string>(it, file, "tag", where);
    // The "pool" block is optional. Without it details.pi is left as AssetDetails made it, which
    // is not the same as assigning settings with minCount 1.
    if (it.contains("pool")) {
      const auto& p = it["pool"];
      PoolItemSettings s;
      const std::string pw = where + ".pool";
      // Copies made at start-up, before the first scene.
      s.minCount = Config::GetOrIn<int>(p, file, "minCount", 1, 0, 4096, pw);
      // Copies to have once the start screen has waited: the ones past
      // minCount are made a few a frame after the start-up.
      s.idleCount = Config::GetOrIn<int>(p, file, "idleCount", 0, 0, 4096, pw);
      s.isSingleUse = Config::GetOr<bool>(p, file, "isSingleUse", false, pw);
      s.isActiveAfterReturn = Config::GetOr<bool>(p, file, "isActiveAfterReturn", false, pw);
      s.forceReturnOnly = Config::GetOr<bool>(p, file, "forceReturnOnly", false, pw);
      if (s.minCount < 0) throw ConfigError(file, where + ".pool.minCount", "is negative");
      e.details.pi = s;
    }
    // Checked before the entry is added, so it is never compared with itself, and the error names
    // the later of the two equal paths.
    for (const auto& other : out)
      if (other.path == e.path) throw ConfigError(file, where + ".path", "repeats \"" + e.path + "\"");
    out.push_back(std::move(e));
  }
  return out;
}

// Managers without which the main level has no track, no runner or no save:
// the game would start and sit there saying nothing.
constexpr const char* kRequiredManagers[] = {"LevelLoader",     "ObjectPool",           "CharacterDataManager",
                                             "GameDataManager", "GameStatistics",       "StageManager",
                                             "PlatformManager", "EnvironmentGenerator", "GameManager"};
// Start-up dependencies: the fresh save's defaults come from the loaded
// character catalogue, and the statistics read the loaded save.
constexpr std::pair<const char*, const char*> kInitBefore[] = {{"CharacterDataManager", "GameDataManager"},
                                                               {"GameDataManager", "GameStatistics"}};

// Returns the order in which the manager template creates its children, after three checks: each
// name is known and appears once, the required managers are there, and the start-up dependencies
// hold. The last check relies on the one before it.
std::vector<std::string> LoadManagerOrder() {
  const std::string file = "managers";
  const nlohmann::json j = Config::Load(file);
  auto order = Config::Get<std::vector<std::string>>(j, file, "order");
  auto at = [](std::size_t i) { return "order[" + std::to_string(i) + "]"; };
  // The index of the first entry with that name, or order.size() when there is none. The checks
  // below use both meanings.
  auto position = [&order](const std::string& name) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), name) - order.begin());
  };
  for (std::size_t i = 0; i < order.size(); ++i) {
    bool known = false;
    for (const auto& f : ManagerFactories()) known |= f.name == order[i];
    if (!known) throw ConfigError(file, at(i), "names an unknown manager \"" + order[i] + "\"");
    // An earlier first position means a repeat: in A, B, A the entry at index 2 finds A at 0, and
    // 0 < 2 throws for order[2].
    if (position(order[i]) < i) throw ConfigError(file, at(i), "repeats \"" + order[i] + "\"");
  }
  for (const char* name : kRequiredManagers)
    if (position(name) == order.size())
      throw ConfigError(file, "order", "lacks the required manager \"" + std::string(name) + "\"");
  // Both names of each pair are also in kRequiredManagers, so they are known to be present here. A
  // pair with an optional manager would need its own check for absence, since a missing first name
  // gets the position order.size() and would be reported as coming too late. Example:
  // GameDataManager at 4 and CharacterDataManager at 7 give b = 4 < a = 7, which throws.
  for (const auto& [first, second] : kInitBefore) {
    const std::size_t a = position(first);
    const std::size_t b = position(second);
    if (b < a)
      throw ConfigError(file, "order",
                        "puts \"" + std::string(second) + "\" (" + at(b) + ") before \"" + first + "\" (" + at(a) +
                            "); \"" + first + "\" must start first");
  }
  return order;
}

// The managers' configuration assets, read and checked once before the
// first scene so a bad file stops start-up with its name and field.
struct ManagerData {
  std::vector<PoolEntry> pool;
  // This and the fields below each go to one manager through its SetData. They are loaded and
  // checked even if the configured order leaves that manager out.
  GameDifficultyData difficulty;
  StageCollections stages;
  PlatformCollections platforms;
  SpecialPlatformCollections specialPlatforms;
  BossDatas bosses;
};

// Takes both arguments by value and keeps them in the builder, which runs after RegisterGame has
// returned. The builder only reads them, so each instantiation starts from the same data.
void RegisterManagerTemplate(engine::World& world, std::vector<std::string> order, ManagerData data) {
  world.RegisterTemplate(kManagerTemplate, [order, data = std::move(data)](engine::SceneObject& root) {
    const auto& pool = data.pool;
    root.SetTag(Tags::GetTagFor(Tags::GameTags::PersistenObject));
    root.AddComponent<PersistentObject>();
    for (const std::string& name : order) {
      // Children are created in the configured order, each named after its manager; this loop is
      // what gives the order in managers.json its effect.
      engine::SceneObject& child = root.GetWorld().CreateObject(name, &root.GetTransform());
      // A name without a factory would leave an empty child and no message. LoadManagerOrder has
      // already refused such names.
      for (const auto& f : ManagerFactories())
        if (f.name == name) f.add(child);
      if (auto* p = child.GetComponent<ObjectPool>()) {
        // The two lists are filled in step: index i of assetDetails belongs to index i of
        // assetPaths.
        for (const auto& e : pool) {
          p->assetPaths.push_back(e.path);
          p->assetDetails.push_back(e.details);
        }
      }
      // Each child holds one manager, so these lookups find nothing on the other children. The
      // data is set before the next child is created, so managers later in the order come up after
      // it is in place.
      if (auto* d = child.GetComponent<GameDifficultyManager>()) d->SetData(data.difficulty);
      if (auto* s = child.GetComponent<StageManager>()) s->SetData(data.stages);
      if (auto* p = child.GetComponent<PlatformManager>()) p->SetData(data.platforms);
      if (auto* s = child.GetComponent<SpecialPlatformsManager>()) s->SetData(data.specialPlatforms);
      if (auto* b = child.GetComponent<BossManager>()) b->SetData(data.bosses);
    }
  });
}

// Builds the splash canvas by hand, then the stand-alone components, and the manager tree last, so
// the splash screen and its references are set before any manager is created.
void BuildSplashScene(engine::World& world) {
  engine::SceneObject& root = world.CreateObject("SplashCanvas");
  ui::MakeCanvas(root, 0);
  ui::AddImage(ui::Stretched(root, "Background"), {0.98f, 0.80f, 0.30f, 1.0f});
  auto& nor = ui::Element(root, "NormalLogo", {0.5f, 0.62f}, {0, 0}, {760, 420});
  ui::AddImage(nor, {0.93f, 0.42f, 0.16f, 1.0f});
  ui::AddText(ui::Element(nor, "Title", {0.5f, 0.6f}, {0, 0}, {740, 220}), "KESTO", 180, {1, 1, 1, 1});
  ui::AddText(ui::Element(nor, "Subtitle", {0.5f, 0.22f}, {0, 0}, {740, 100}), "叠叠方块跑", 72, {1, 0.95f, 0.85f, 1});
  // Takes the same place and size as the logo above. The splash component receives a reference to
  // each.
  auto& huawei = ui::Element(root, "HuaweiLogo", {0.5f, 0.62f}, {0, 0}, {760, 420});
  ui::AddImage(huawei, {0.80f, 0.10f, 0.16f, 1.0f});
  ui::AddText(ui::Element(huawei, "Title", {0.5f, 0.6f}, {0, 0}, {740, 220}), "KESTO", 180, {1, 1, 1, 1});
  ui::AddText(ui::Element(huawei, "Subtitle", {0.5f, 0.22f}, {0, 0}, {740, 100}), "叠叠方块跑", 72,
              {1, 0.95f, 0.85f, 1});
  auto& bar = ui::Element(root, "LoadingBar", {0.5f, 0.25f}, {0, 0}, {820, 44});
  ui::AddImage(bar, {0.25f, 0.18f, 0.10f, 0.6f});
  // Starts with zero width at the bar's left edge; the slider is given this rectangle as its fill.
  auto& fill = ui::Element(bar, "Fill", {0.0f, 0.5f}, {0, 0}, {0, 44});
  ui::AddImage(fill, {1.0f, 1.0f, 1.0f, 1.0f});
  auto* slider = bar.AddComponent<engine::Slider>();
  slider->SetFillRect(&engine::RectTransform::Of(fill));
  auto& pct = ui::Element(root, "Progress", {0.5f, 0.25f}, {0, -80}, {400, 80});
  auto& text = ui::AddText(pct, "0%", 48, {0.25f, 0.18f, 0.10f, 1.0f});
  auto* splash = root.AddComponent<UISplashScreen>();
  splash->LoadingBarSlider = slider;
  splash->progressTxt = &text;
  splash->norLogo = &nor;
  splash->huaweilogo = &huawei;
  // These three are created without a parent, outside the manager tree, so managers.json has no
  // say in their order.
  world.CreateObject("OSTRELMgr").AddComponent<OSTRELMgr>();
  world.CreateObject("FrameRate").AddComponent<FrameRate>();
  world.CreateObject("FabricTailor").AddComponent<FabricTailor>();
  world.Instantiate(kManagerTemplate);
}

// Does not instantiate the managers itself: it only gives the loader the name of their template.
void BuildMainScene(engine::World& world) {
  BuildEnvironment(world);
  engine::SceneObject& loader = world.CreateObject("MainSceneLoader");
  loader.AddComponent<MainSceneLoader>()->m_UnloadedObjects = {kManagerTemplate};
}

}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// sequence here does not decide start-up order, and a manager listed here is created only if
// managers.json names it. A new manager needs its entry here first, or LoadManagerOrder rejects
// its name as unknown.
const std::vector<ManagerFactory>& ManagerFactories() {
  static const std::vector<ManagerFactory> factories = {
      Factory<ABTestManager>(),
      Factory<LevelLoader>(),
      Factory<ObjectPool>(),
      Factory<UISystem>(),
      Factory<SpritesManager>(),
      Factory<AudioManager>(),
      Factory<KESTO_LocalNotificationsManager>(),
      Factory<CharacterDataManager>(),
      Factory<GameDataManager>(),
      Factory<GameStatistics>(),
      Factory<UnlockablesManager>(),
      Factory<Store>(),
      Factory<GameDifficultyManager>(),
      Factory<StageManager>(),
      Factory<PlatformManager>(),
      Factory<SpecialPlatformsManager>(),
      Factory<EnvironmentGenerator>(),
      Factory<BossManager>(),
      Factory<GameManager>(),
      Factory<ScoringSystem>(),
      Factory<PowerUpsManager>(),
      Factory<AnalyticsManager>(),
      Factory<KESTO_AdManager>(),
      Factory<VibrationManager>(),
      Factory<KESTO_AchievementsManager>(),
      Factory<SocialPlatformManager>(),
      Factory<IncrementalManager>(),
  };
  return factories;
}

// The sequence matters: configuration that the manager template captures is loaded before that
// template is registered, the pool's paths are checked after the templates, and the scenes come
// last.
void RegisterGame(engine::World& world) {
  // A world that already has a physics system keeps it; a second one is not added.
  if (!engine::PhysicsWorld::Of(world)) world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
  GameLayers::SetUp();
  auto order = LoadManagerOrder();
  // The initialisers follow the member order of ManagerData and run from left to right, so with
  // several bad files the leftmost one is reported. Moving a member means moving its load here
  // too.
  ManagerData data{LoadPoolList(), GameDifficultyManager::LoadData(), StageManager::LoadData(),
                   PlatformManager::LoadData(), SpecialPlatformsManager::LoadData(), BossManager::LoadData()};
  // A gate row wider than its level's lanes would repeat colours.
  CheckGateRowsFitLanes(data.platforms, GateRowSizes(), PlatformManager::kPlatformsFile);
  // The track generator reads the row lanes when it sets a level up; a bad
  // file stops start-up here rather than at the first level.
  RowLaneCollections::Load();
  {
    // The sound manager falls back to its built-in settings if the file goes
    // bad later; a bad value in the shipped file stops start-up here.
    int pool = 12;
    // These locals only receive what ReadSettings reads and are dropped at the end of the block;
    // the call is made for its checks.
    float fade_out = 0.25f, fade_in = 1.0f;
    AudioManager::ReadSettings(pool, fade_out, fade_in);
  }
  // Copied before data is moved into the template below, because the path check further down still
  // needs the list.
  const auto pool = data.pool;
  RegisterManagerTemplate(world, std::move(order), std::move(data));
  RegisterUiTemplates(world);
  PushItem::RegisterTemplate(world);
  engine::MaterialLibrary::LoadFromJson(Config::Load("materials"), "config/materials.json");
  RegisterTrackTemplates(world);
  RegisterSceneryTemplates(world);
  TrackGeneratorData::Load();  // checked now: a bad file stops start-up
  ComboScoreData::Load();
  UpgradeAssets::Load();  // the upgrades' prices and values, checked now
  RegisterRunnerTemplates(world);
  RegisterBossTemplates(world);
  RegisterBossChestTemplate(world);
  RegisterColorBlockTemplate(world);
  RegisterPickupTemplates(world);
  PowerUpsManager::Assets();  // checked now: a bad file stops start-up
  RegisterEffectTemplates(world);
  LoadEnvironmentLook();
  // Has to stay after the template registrations above: HasTemplate knows only what is registered
  // so far, so a pooled template registered below this loop would be reported as missing.
  for (const auto& e : pool)
    if (!world.HasTemplate(e.path))
      throw ConfigError("pool", "items.path", "names a template that does not exist: \"" + e.path + "\"");
  // The publisher modules: the data store's record classes and the patches
  // the boot component attaches once the store is read.
  RegisterGameDataTypes();
  FabricTailor::RegisterPatchType<ShopPatch>();
  FabricTailor::RegisterPatchType<CollectiblePatch>();
  FabricTailor::RegisterPatchType<TradePatch>();
  // Only the builders are stored here. By the time one runs, the manager template it names has
  // been registered.
  world.RegisterScene("SplashScreen", BuildSplashScene);
  world.RegisterScene("MainLevel", BuildMainScene);
}

}  // namespace game

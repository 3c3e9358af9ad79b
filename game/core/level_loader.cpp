/*
 * Runs a scene change as a chain of routines and callbacks. LoadLevel notifies listeners and
 * starts LoadingRoutine, which goes on to SceneLoad directly or once the overlay reports back. The
 * world's sceneLoaded event then leads to OnSceneLoaded, which tells the game, while OverlayWait
 * keeps the overlay up until the shared list of loading objects is empty. Init has to come first,
 * since it makes the overlay and the subscription.
 */
#include "game/core/level_loader.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/core/object_pool.h"
#include "game/core/ui_splash_screen.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_level_loading.h"

namespace game {

std::vector<engine::Ref<engine::SceneObject>>& LevelLoader::loadingObjects() {
  static std::vector<engine::Ref<engine::SceneObject>> list;
  return list;
}

engine::Event<const std::string&>& LevelLoader::beforeLevelLoad() {
  static engine::Event<const std::string&> e;
  return e;
}

engine::Event<const std::string&>& LevelLoader::afterLevelLoad() {
  static engine::Event<const std::string&> e;
  return e;
}

void LevelLoader::Init(std::function<void()> callBack) {
  if (engine::SceneObject* overlay = GetWorld().Instantiate(kLoadingCanvasPath, &GetTransform())) {
    overlay->GetTransform().SetLocalPosition({0, 0, 0});
    overlay->SetActive(false);
    levelLoadingScreen = overlay;
    levelLoadingScript = overlay->GetComponent<UILevelLoading>();
  } else {
    engine::Log::ErrorF("The loading overlay \"{}\" is missing; levels load without it", kLoadingCanvasPath);
  }
  // A repeated Init must not subscribe twice, or each scene load would be handled twice.
  if (subscriptions_.Empty()) subscriptions_.Add(GetWorld().sceneLoaded, this, &LevelLoader::OnSceneLoaded);
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

void LevelLoader::OnDestroy() { subscriptions_.Clear(); }

void LevelLoader::LoadLevel(GameLevels levelName, bool showLoading, std::function<void()> callback) {
  onLoadCallback_ = std::move(callback);
  // Raised before prevLevel changes, so handlers still see the previous value while the old scene
  // is active.
  beforeLevelLoad().Raise(GameLevelName(levelName));
  prevLevel = GetWorld().ActiveSceneName();
  engine::Time::SetTimeScale(1.0f);
  StartRoutine(LoadingRoutine(levelName, showLoading));
}

engine::Routine LevelLoader::LoadingRoutine(GameLevels level, bool showLoading) {
  AudioManager::Instance().StopAllAudio([] {});
  if (showLoading && levelLoadingScript) {
    // The overlay may call back after this loader is gone; the weak reference lets the lambda
    // notice that, where a captured this would dangle.
    engine::Ref<LevelLoader> self(this);
    levelLoadingScript->ShowLoading([self, level] {
      if (!self) return;
      ObjectPool::Instance().DisablePoolItems();
      self->StartRoutine(self->SceneLoad(level));
    });
  } else {
    // Without an overlay the pool is still emptied before the scene goes.
    if (showLoading) ObjectPool::Instance().DisablePoolItems();
    StartRoutine(SceneLoad(level));
  }
  co_await engine::NextFrame{};
}

engine::Routine LevelLoader::SceneLoad(GameLevels level) {
  GetWorld().LoadSceneAsync(GameLevelName(level));
  co_await engine::NextFrame{};
}

void LevelLoader::OnSceneLoaded(const std::string&) {
  StartRoutine(OverlayWait());
  afterLevelLoad().Raise(GetWorld().ActiveSceneName());
  if (onLoadCallback_) {
    // Emptied before the call, so a callback that starts another LoadLevel can store its own
    // without it being wiped afterwards.
    auto cb = std::move(onLoadCallback_);
    onLoadCallback_ = nullptr;
    cb();
  }
}

engine::Routine LevelLoader::OverlayWait() {
  // Leaves handlers and new objects the rest of this frame to register before the first check.
  co_await engine::EndOfFrame{};
  while (true) {
    // References to destroyed objects drop out here. With two registered, one unregistering and
    // the other being destroyed leaves none, and the overlay hides.
    std::erase_if(loadingObjects(), [](const engine::Ref<engine::SceneObject>& r) { return !r; });
    if (loadingObjects().empty()) {
      HideLoading();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void LevelLoader::HideLoading() {
  if (levelLoadingScript) levelLoadingScript->HideLoading();
}

void LevelLoader::RegisterLoadingObject(engine::SceneObject& object) {
  // An object is listed once however often it registers, so one unregister releases it.
  for (const auto& r : loadingObjects())
    if (r.Token() == object.LifeTokenPtr()) return;
  loadingObjects().emplace_back(&object);
}

void LevelLoader::UnregisterLoadingObject(engine::SceneObject& object) {
  std::erase_if(loadingObjects(),
                [&](const engine::Ref<engine::SceneObject>& r) { return r.Token() == object.LifeTokenPtr(); });
}

}  // namespace game

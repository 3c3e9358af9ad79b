/*
 * Declares the singleton that takes the game from scene to scene and lets objects hold the loading
 * overlay up by registering themselves. Without Init a load still replaces the scene, but neither
 * afterLevelLoad nor the load callback would follow.
 */
#pragma once
// Changes scenes: stops the sound, covers the screen, takes every lent pooled
// object back, replaces the scene and tells the game before and after.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/core/game_levels.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

class UILevelLoading;

class LevelLoader final : public KESTO_OSTREL_Singleton<LevelLoader>, public IInitCallBack {
 public:
  static constexpr const char* kLoadingCanvasPath = "Prefabs/_UI/UI_LoadingCanvas";

  engine::Ref<engine::SceneObject> levelLoadingScreen;
  // Empty when the prefab is missing or lacks this component; loads then go ahead uncovered.
  engine::Ref<UILevelLoading> levelLoadingScript;
  // The scene that was active at the latest LoadLevel call.
  std::string prevLevel;

  static std::vector<engine::Ref<engine::SceneObject>>& loadingObjects();
  static engine::Event<const std::string&>& beforeLevelLoad();
  static engine::Event<const std::string&>& afterLevelLoad();

  void Init(std::function<void()> callBack) override;
  void LoadLevel(GameLevels levelName, bool showLoading, std::function<void()> callback);
  void HideLoading();
  static void RegisterLoadingObject(engine::SceneObject& object);
  static void UnregisterLoadingObject(engine::SceneObject& object);

  void OnDestroy() override;

 private:
  engine::Routine LoadingRoutine(GameLevels level, bool showLoading);
  engine::Routine SceneLoad(GameLevels level);
  engine::Routine OverlayWait();
  void OnSceneLoaded(const std::string& scene);

  // One slot: a later LoadLevel replaces it. It runs once, after the afterLevelLoad handlers.
  std::function<void()> onLoadCallback_;
  engine::Subscriptions subscriptions_;
};

}  // namespace game

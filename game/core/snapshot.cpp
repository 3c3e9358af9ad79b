/*
 * Builds a JSON record of the run in which every key is present from the start, with the scene
 * name and time scale read from the engine on each call.
 */
#include "game/core/snapshot.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/track/stage_manager.h"

namespace game {

nlohmann::json RunSnapshot() {
  nlohmann::json s = {
      {"scene", engine::World::Current().ActiveSceneName()},
      {"level", 0},
      {"stage", 0},
      {"subLevel", 0},
      {"score", 0},
      {"coins", 0},
      {"gems", 0},
      {"stack", 0},
      {"color", nullptr},
      {"timeScale", engine::Time::TimeScale()},
      {"battleType", "normal"},
      {"isGameInProgress", false},
      {"isFeverMode", false},
      {"isEndGame", false},
      {"finishLineCrossed", false},
      {"platforms", nlohmann::json::array()},
      {"runner", nullptr},
  };
  // Both checks must pass before the stage manager is read; otherwise stage and subLevel keep
  // their 0.
  if (StageManager::WasCreated()) {
    if (const StageManager* stages = StageManager::Instance()) {
      s["stage"] = stages->CurrentStageLevel();
      s["subLevel"] = stages->CurrentSubLevel();
    }
  }
  return s;
}

}  // namespace game

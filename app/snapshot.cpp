/*
 * Builds one JSON object from neutral defaults, then overwrites groups of fields from whichever
 * managers exist at that moment. The top-level keys are therefore the same whether or not a run is
 * on, and a reader need not test for their presence. Later blocks depend on the defaults: a
 * missing manager simply leaves its fields as they were first set.
 */
#include "app/snapshot.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/render_queue.h"
#include "game/core/spline_platform.h"
#include "game/data/virtual_storage.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"
#include "game/run/spline_follower_helper.h"
#include "game/track/environment_generator.h"
#include "game/track/stage_manager.h"

namespace game {

nlohmann::json RunSnapshot() {
  // A score, stage or subLevel of 0 can also mean that its manager does not exist, while color and
  // runner use null for that.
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
      {"render", nullptr},
  };
  {
    const engine::RenderStats r = engine::FrameRenderStats(engine::World::Current());
    s["render"] = {{"drawCalls", r.draw_calls}, {"triangles", r.triangles}, {"instances", r.instances}};
  }
  auto vec = [](const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); };
  s["level"] = CurrentGame::level;
  // A snapshot only reads: it creates no manager that is not there.
  if (const ScoringSystem* scoring = ScoringSystem::Existing()) s["score"] = scoring->SessionScore();
  s["coins"] = KESTOVirtualStorage::VirtualStorage::GetItemBalance("Coins");
  s["gems"] = KESTOVirtualStorage::VirtualStorage::GetItemBalance("Gems");
  if (const GameManager* manager = GameManager::Existing()) {
    const GameManager& gm = *manager;
    // Any battle type other than endless is reported as "normal".
    s["battleType"] = gm.battleType == BattleType::endless ? "endless" : "normal";
    s["isGameInProgress"] = gm.isGameInProgress;
    s["isFeverMode"] = gm.isFeverMode;
    s["isEndGame"] = gm.isEndGame;
    s["finishLineCrossed"] = gm.finishLineCrossed;
    // Without a local player, runner stays null and stack stays 0, since the pieces are counted
    // only in here.
    if (engine::SceneObject* runner = gm.LocalPlayer()) {
      nlohmann::json r = {{"pos", vec(runner->GetTransform().Position())}};
      // The speed and offset keys exist only on a runner with this helper; a helper without a
      // follower reports speed 0.
      if (auto* f = runner->GetComponent<SplineFollowerHelper>()) {
        r["speed"] = f->follower ? f->follower->FollowSpeed() : 0.0f;
        r["offset"] = f->GetOffset().x;
      }
      if (const PlayerController* pc = gm.LocalPlayerController()) {
        // Counts live stack pieces, not list entries: five entries with one dead reference and one
        // non-stack piece give 3.
        int stacked = 0;
        for (const auto& p : pc->piecesList)
          if (const ColorBlock* b = p.Get(); b && b->IsStackPiece()) ++stacked;
        s["stack"] = stacked;
      }
      s["runner"] = r;
    }
  }
  if (const EnvironmentGenerator* generator = EnvironmentGenerator::Existing()) {
    const EnvironmentGenerator& gen = *generator;
    // Shifted by one, so enum value 0 is reported as 1.
    s["color"] = static_cast<int>(gen.CurrentActiveColor) + 1;
    for (const auto& ref : gen.Queue()) {
      engine::SceneObject* o = ref.Get();
      // A queued reference may have lost its object.
      if (!o) continue;
      for (const auto& c : o->Components())
        if (auto* p = dynamic_cast<const ISplinePlatform*>(c.get())) {
          s["platforms"].push_back(
              {{"number", p->GetPlatformNumber()}, {"type", o->Name()}, {"pos", vec(o->GetTransform().Position())}});
          // One entry per object, even if several of its components are platforms.
          break;
        }
    }
  }
  if (const StageManager* stages = StageManager::Existing()) {
    s["stage"] = stages->CurrentStageLevel();
    s["subLevel"] = stages->CurrentSubLevel();
  }
  return s;
}

}  // namespace game

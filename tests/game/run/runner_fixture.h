#pragma once
// A real runner on a long straight path over a floor, with the block pool
// and the colour services of the track: for the runner and stack tests.
#include <gtest/gtest.h>

#include <vector>

#include "../track/lane_fixture.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline_path.h"
#include "game/core/game_layers.h"
#include "game/core/spline_helper.h"
#include "game/core/track_links.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/runner_templates.h"
#include "game/run/spline_follower_helper.h"
#include "support/config_dir.h"

namespace kesto_test {

class RunnerTest : public LaneWorldTest {
 protected:
  static constexpr float kPathLength = 3000.0f;

  void SetUp() override {
    LaneWorldTest::SetUp();
    game::GameLayers::SetUp();
    game::RegisterRunnerTemplates(world);
    gm = &game::GameManager::Instance();

    auto& path = world.CreateObject("Path");
    auto* spline = path.AddComponent<engine::SplinePath>();
    const glm::vec3 handle(0.0f, 0.0f, kPathLength / 3.0f);
    spline->SetPoints({engine::SplinePoint::Smooth({0, 0, 0}, handle, {0, 1, 0}, 12.0f),
                       engine::SplinePoint::Smooth({0, 0, kPathLength}, handle, {0, 1, 0}, 12.0f)},
                      engine::SplineSpace::World);
    helper = path.AddComponent<game::SplineHelper>();
    helper->spline = spline;
    floor = &AddFloor(-100.0f, kPathLength);

    engine::Input::Of(world).SetWindow({1125, 2000}, {0.0f, 0.0f, 1125.0f, 2000.0f});
    runnerObj = world.Instantiate("Prefabs/Player/Player");
    ASSERT_NE(runnerObj, nullptr);
    pc = runnerObj->GetComponent<game::PlayerController>();
    ASSERT_NE(pc, nullptr);
    game::TrackLinks::localPlayer = runnerObj;
    pc->Initialize("", helper);
    pc->Follower()->ForceUpdate();
    Step();
  }

  // A solid floor under the path from z0 to z1.
  engine::SceneObject& AddFloor(float z0, float z1) {
    auto& floor = world.CreateObject("Floor");
    floor.SetTag("EnvBlock");
    auto* box = floor.AddComponent<engine::BoxCollider>(glm::vec3(40.0f, 1.0f, z1 - z0));
    box->SetCenter({0.0f, -0.5f, (z0 + z1) * 0.5f});
    return floor;
  }

  // A block from the pool, lying at (x, z) in the given colour.
  game::ColorBlock* Lay(game::BlockColor color, float x, float z,
                        game::ColorBlockHeight height = game::ColorBlockHeight::Default, int row = 1, int rows = 1) {
    engine::SceneObject* o = pool->GetItemFromPool(game::ColorBlock::kPoolTag, game::ColorBlock::kPoolName);
    EXPECT_NE(o, nullptr);
    auto* b = o->GetComponent<game::ColorBlock>();
    game::ColorBlockDetails d;
    d.mainColor = color;
    d.width = 3.0f;
    d.length = 2.0f;
    d.pieceHeight = height;
    d.currentRow = row;
    d.rowCount = rows;
    o->GetTransform().SetPositionAndRotation({x, 0.0f, z}, glm::quat(1, 0, 0, 0));
    b->Init(d);
    return b;
  }

  // Blocks put straight onto the stack, oldest first.
  std::vector<game::ColorBlock*> Stack(const std::vector<game::ColorBlockHeight>& heights) {
    std::vector<game::ColorBlock*> out;
    for (auto h : heights) {
      game::ColorBlock* b = Lay(pc->activeColor, 0.0f, runnerObj->GetTransform().Position().z + 1.5f, h);
      pc->AddToStack(b);
      out.push_back(b);
    }
    return out;
  }

  void Run() {
    gm->isGameInProgress = true;
    pc->StartGame();
    StepSeconds(1.1);  // past the start ramp
  }

  // Told to the game controller: waiting for the revive decision, or over.
  bool Lost() const { return gm->iswaitingForContinue || !gm->isGameInProgress; }

  void TearDown() override {
    game::TrackLinks::localPlayer.Reset();
    LaneWorldTest::TearDown();
  }

  // Saves and statistics of a lost run go to a private folder.
  ConfigDir config_;
  game::GameManager* gm = nullptr;
  game::SplineHelper* helper = nullptr;
  engine::SceneObject* runnerObj = nullptr;
  game::PlayerController* pc = nullptr;
  engine::SceneObject* floor = nullptr;
};

}  // namespace kesto_test

/*
 * Builds a small world in which a test can take a platform from the pool, fill it with colour
 * lanes and look at the blocks that result. SetUp prepares materials and templates before the
 * generator and pool that depend on them, then places the runner out of the way. A test usually
 * makes its input with Lanes and Group, alters what it cares about, passes both to LayPlatform and
 * reads the outcome through Blocks. The fixture keeps a copy of every group it hands out, because
 * the lane generator receives only a pointer to it.
 */
#pragma once
// A headless track for the block, lane and gate tests: physics, the track
// and block templates in a pool, the colour materials, the generator whose
// colour services the pieces use, and a runner object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"
#include "game/run/color_block.h"
#include "game/run/pickup_templates.h"
#include "game/services/ab_test_manager.h"
#include "game/track/color_lane_generator.h"
#include "game/track/environment_generator.h"
#include "game/track/platform_v2.h"
#include "game/track/row_lane_data.h"
#include "game/track/track_templates.h"
#include "support/world_fixture.h"

namespace kesto_test {

class LaneWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    // Must come before the generator's Init below, which loads these materials.
    PrepareColours();
    game::RegisterTrackTemplates(world);
    game::RegisterColorBlockTemplate(world);
    game::RegisterPickupTemplates(world);
    world.CreateObject("ab").AddComponent<game::ABTestManager>();
    generator = world.CreateObject("generator").AddComponent<game::EnvironmentGenerator>();
    generator->Init(nullptr);  // loads the colour materials
    pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
    // Every path is pushed together with its details, here and below, so the two lists keep the
    // same length and order. A new entry must add to both.
    for (const char* name : {"PlatformClassic", "PlatformDeceiving1", "PlatformColorChanger1", "PlatformColorChanger2",
                             "PlatformColorChanger4", "PlatformBigBlock2", "PlatformObstacleBarrier"}) {
      pool->assetPaths.push_back(std::string("Prefabs/Platforms/") + name);
      // LayPlatform asks the pool for this same "EnvBlock" tag, so a platform listed under another
      // tag would not be found by it.
      pool->assetDetails.push_back({game::PoolItemSettings{1}, name, "EnvBlock"});
    }
    pool->assetPaths.push_back(game::ColorBlock::kTemplatePath);
    pool->assetDetails.push_back({game::PoolItemSettings{4}, "ColorBlock", "ColorBlock"});
    // The platforms' and blocks' coins, and the letters of the word.
    for (const char* name : {"CoinPickup", "DiamondPickup"}) {
      pool->assetPaths.push_back(std::string("Prefabs/Pickups/") + name);
      pool->assetDetails.push_back({game::PoolItemSettings{4}, name, "Pickup"});
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
      // The one name serves both the path and the pool entry, so the two can't drift apart. The
      // loop adds 26 entries, A to Z.
      const std::string name = game::LetterPickupName(c);
      pool->assetPaths.push_back("Prefabs/Letters/" + name);
      pool->assetDetails.push_back({game::PoolItemSettings{0}, name, "Alphabet"});
    }
    pool->Init(nullptr);
    // The world runs for twelve steps after the pool's Init, before the runner exists and before a
    // test takes its first item.
    Step(12);
    runner = &world.CreateObject("runner");
    runner->SetTag("Player");
    runner->AddComponent<engine::RigidBody>()->SetKinematic(true);
    runner->AddComponent<engine::CapsuleCollider>(0.5f, 2.0f);
    // Far behind the default platform position at z = 0, so the runner touches nothing until a
    // test moves it.
    runner->GetTransform().SetPosition({0.0f, 0.0f, -500.0f});
    game::TrackLinks::localPlayer = runner;
  }
  // The link is static, so it has to be cleared before the next test builds a new world.
  void TearDown() override { game::TrackLinks::localPlayer.Reset(); }

  // Four distinct palette colours and white.
  static void PrepareColours() {
    const glm::vec4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // Names count from 1 while the array counts from 0: colours[0], red, becomes Color1 and
    // colours[3], yellow, becomes Color4.
    for (int i = 0; i < 4; ++i)
      engine::MaterialLibrary::GetOrCreate(std::string(game::EnvironmentGenerator::kThemeMaterialFolder) + "/Color" +
                                           std::to_string(i + 1))
          ->SetColor(colours[i]);
    engine::MaterialLibrary::GetOrCreate(game::EnvironmentGenerator::kWhiteMaterial)->SetColor({1, 1, 1, 1});
  }

  // A one-entry row-lane group.
  static game::RowLanesGroupData Group(game::ColorLaneColorType type, float minFactor = 1.0f, float maxFactor = 1.0f,
                                       int minTiles = 1, int maxTiles = 1,
                                       game::ColorBlockHeight height = game::ColorBlockHeight::Default) {
    auto d = std::make_shared<game::RowLaneData>();
    d->colorType = type;
    d->minRowCountFactor = minFactor;
    d->maxRowCountFactor = maxFactor;
    d->minTileCount = minTiles;
    d->maxTileCount = maxTiles;
    d->height = height;
    game::RowLanesGroupData g;
    // The total must match the sum of the entries' chances. With a single entry of 100 out of 100,
    // the draw has one possible result.
    g.totalChance = 100;
    g.chancedRowLanes.push_back({d, 100});
    // The fallback shares the same row data as the entry, so a test gets the row it asked for by
    // either route.
    g.fallbackRowLaneData = d;
    return g;
  }

  // Lane details as the generator fills them for an ordinary platform.
  static game::ColorLaneDetails Lanes(int number, game::PlatformType type, int lanes, int rows) {
    game::ColorLaneDetails d;
    d.platformNumber = number;
    d.platformType = type;
    d.rowCount = rows;
    d.columnCount = lanes;
    d.rowDistance = 3.0f;
    // More than three lanes get narrower columns set closer together: 3 lanes use a width of 3.0
    // and a distance of 1.25, while 4 lanes use 2.25 and 1.0.
    d.columnDistance = lanes > 3 ? 1.0f : 1.25f;
    d.columnWidth = lanes > 3 ? 2.25f : 3.0f;
    d.rowLength = 2.0f;
    d.mandatoryBCol = game::BlockColor::Color1;
    d.otherColors = {game::BlockColor::Color2, game::BlockColor::Color3, game::BlockColor::Color4};
    // Together with the mandatory colour this leaves one colour per lane: 3 lanes keep Color2 and
    // Color3, and 1 lane keeps none. The max stops 0 lanes from turning into a huge unsigned size.
    // Four lanes is the most the list can serve, since a larger resize would append zero-valued
    // entries.
    d.otherColors.resize(static_cast<std::size_t>(std::max(0, lanes - 1)));
    d.totalPadding = 20.0f;
    d.platformsDataSpiralRoll.ratio = 0.0f;  // no spiral unless a test asks
    return d;
  }

  // Takes a platform and hands it its lanes as the generator does: lanes
  // first, then the platform's own set-up at `z`.
  game::ColorLaneGenerator* LayPlatform(const std::string& name, const game::ColorLaneDetails& d,
                                        const game::RowLanesGroupData& group, float z = 0.0f) {
    engine::SceneObject* o = pool->GetItemFromPool("EnvBlock", name);
    // EXPECT and a plain return are used because ASSERT can't return a value. A missing platform
    // is recorded as a failure and gives the caller null, which it must check before using the
    // result.
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    o->GetTransform().SetPositionAndRotation({0.0f, 0.0f, z}, glm::quat(1, 0, 0, 0));
    auto* lanes = o->GetComponent<game::ColorLaneGenerator>();
    EXPECT_NE(lanes, nullptr);
    if (!lanes) return nullptr;
    // Init takes a raw pointer, while the caller's group may be a temporary. The copy lives on the
    // heap, so its address holds even when the vector grows with later platforms.
    groups_.push_back(std::make_unique<game::RowLanesGroupData>(group));
    lanes->Init(d, groups_.back().get());
    game::SplinePlatformDetails sd;
    // Number and type are taken from the lane details, so the platform and its lanes agree on
    // which platform this is.
    sd.platformNumber = d.platformNumber;
    sd.platformType = d.platformType;
    o->GetComponent<game::PlatformV2>()->Initialize(sd);
    return lanes;
  }

  // Skips handles that no longer point to a block, so the result can be shorter than Pieces; the
  // order is kept.
  static std::vector<game::ColorBlock*> Blocks(const game::ColorLaneGenerator& lanes) {
    std::vector<game::ColorBlock*> out;
    for (const auto& r : lanes.Pieces())
      if (r) out.push_back(r.Get());
    return out;
  }

  // Set by SetUp and not owned by the fixture; these objects belong to the world.
  game::EnvironmentGenerator* generator = nullptr;
  game::ObjectPool* pool = nullptr;
  engine::SceneObject* runner = nullptr;

 private:
  std::vector<std::unique_ptr<game::RowLanesGroupData>> groups_;
};

}  // namespace kesto_test

// Scene changes through the loader: event order, time scale, the overlay
// and the pool sweep.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/time.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_level_loading.h"
#include "support/world_fixture.h"

namespace {

using game::GameLevels;
using game::LevelLoader;
using kesto_test::WorldTest;

// Runs the loader with an audio manager, an object pool, an overlay and two tiny scenes. The
// managers hang under one persistent object, so they outlive the scene changes under test. Each
// test starts in SplashScreen with an empty event list.
class LoaderTest : public WorldTest {
 protected:
  void SetUp() override {
    // The loader's overlay comes from this template, so it has to be registered before the first
    // load with an overlay. The script's group is set by hand because no prefab data does it here.
    world.RegisterTemplate(LevelLoader::kLoadingCanvasPath, [](engine::SceneObject& root) {
      auto* group = root.AddComponent<engine::CanvasGroup>();
      root.AddComponent<game::UILevelLoading>()->group = group;
    });
    world.RegisterTemplate("Prefabs/Block", [](engine::SceneObject& r) { r.SetTag("EnvBlock"); });
    world.RegisterScene("SplashScreen", [](engine::World& w) { w.CreateObject("splash"); });
    world.RegisterScene("MainLevel", [](engine::World& w) { w.CreateObject("main"); });
    auto& managers = world.CreateObject("managers");
    managers.SetPersistent();
    loader = world.CreateObject("loader", &managers.GetTransform()).AddComponent<LevelLoader>();
    world.CreateObject("audio", &managers.GetTransform()).AddComponent<game::AudioManager>();
    pool = world.CreateObject("pool", &managers.GetTransform()).AddComponent<game::ObjectPool>();
    pool->assetPaths = {"Prefabs/Block"};
    // The tag must match the one the template sets, and the path above must be the registered one;
    // tests ask for the block by this tag and name.
    pool->assetDetails = {{game::PoolItemSettings{2}, "Block", "EnvBlock"}};
    pool->Init(nullptr);
    Step(3);
    // Loaded directly and before the listeners are added, so this change leaves no entry in the
    // events.
    world.LoadSceneNow("SplashScreen");
    loader->Init(nullptr);
    // Notes prevLevel as it stands while the event runs, which shows whether listeners still see
    // the old value.
    LevelLoader::beforeLevelLoad().Add(
        this, [this](const std::string& n) { events.push_back("before:" + n + ":" + loader->prevLevel); });
    LevelLoader::afterLevelLoad().Add(this, [this](const std::string& n) { events.push_back("after:" + n); });
  }

  void TearDown() override {
    // The events are static while the handlers hold this fixture. Left in place, they would be
    // called in the next test on an object that is gone.
    LevelLoader::beforeLevelLoad().RemoveAll(this);
    LevelLoader::afterLevelLoad().RemoveAll(this);
  }

  LevelLoader* loader = nullptr;
  game::ObjectPool* pool = nullptr;
  std::vector<std::string> events;
};

TEST_F(LoaderTest, EventsSeeThePreviousSceneThenTheNewOne) {
  // Stands for a paused game. LoadLevel must set the scale back to 1 at once, before any frame has
  // run.
  engine::Time::SetTimeScale(0.0f);
  int callbacks = 0;
  loader->LoadLevel(GameLevels::MainLevel, true, [&] {
    ++callbacks;
    events.push_back("callback");
  });
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(loader->prevLevel, "SplashScreen");
  StepSeconds(1);
  EXPECT_EQ(world.ActiveSceneName(), "MainLevel");
  loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  StepSeconds(1);
  // The first entry ends in an empty name because the event runs before prevLevel is updated,
  // though it already reads SplashScreen when LoadLevel returns. The second load passes no
  // callback, and the first one must not run again.
  EXPECT_EQ(events, (std::vector<std::string>{"before:MainLevel:", "after:MainLevel", "callback",
                                              "before:MainLevel:SplashScreen", "after:MainLevel"}));
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(loader->prevLevel, "MainLevel");
}

TEST_F(LoaderTest, NothingIsTakenBackOrLoadedBeforeTheOverlayCoversTheScreen) {
  auto* block = pool->GetItemFromPool("EnvBlock", "Block");
  loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  auto* overlay = loader->levelLoadingScript.Get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->Showing());
  // 0.1 s of fade-in: six frames at 60 a second.
  Step(5);
  // Five frames are about 0.083 s, so the fade-in is not done, and the player could still see the
  // block or the old scene vanish.
  EXPECT_TRUE(block->ActiveSelf());
  EXPECT_NE(world.Find("splash"), nullptr);
  EXPECT_LT(overlay->group->Alpha(), 1.0f);
  // The sixth frame completes the fade and takes the block back to the pool; the scene itself
  // changes one frame later.
  Step();
  EXPECT_FALSE(block->ActiveSelf());
  EXPECT_TRUE(pool->IsIdle(*block));
  EXPECT_FLOAT_EQ(overlay->group->Alpha(), 1.0f);
  Step();
  EXPECT_EQ(world.ActiveSceneName(), "MainLevel");
}

TEST_F(LoaderTest, OverlayFadesOutFromTheEndOfTheLoadFrame) {
  loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  auto* overlay = loader->levelLoadingScript.Get();
  // Stays at -1 until the load is reported, so the loop below stops right after the load frame. If
  // no load ever came, the test would hang there.
  long long loaded_frame = -1;
  world.sceneLoaded.Add(
      this, [&](const std::string&) { loaded_frame = world.GetTime().frame_count; }, 9);
  while (loaded_frame < 0) Step();
  // The fade-out began at the end of the load frame; one frame later it moved.
  EXPECT_FLOAT_EQ(overlay->group->Alpha(), 1.0f);
  Step();
  EXPECT_LT(overlay->group->Alpha(), 1.0f);
  StepSeconds(0.4);
  EXPECT_FALSE(overlay->Showing());
}

// A load asked for while another is still covering the screen, and one asked
// for from the after-load event (as retry and revive do), both reach the
// engine; neither cancels the other's overlay callback.
TEST_F(LoaderTest, OverlappingLoadsBothProceed) {
  int loads = 0;
  world.sceneLoaded.Add(this, [&](const std::string& s) { loads += s == "MainLevel"; });
  loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  // Two of the six fade-in frames have passed, so the second request arrives while the first still
  // waits for its overlay.
  Step(2);
  loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  StepSeconds(1);
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(loader->levelLoadingScript->Showing());

  // Lets only the first after-load event ask for another load. Without it each load would start
  // the next one and the test would never settle.
  bool again = true;
  LevelLoader::afterLevelLoad().Add(this, [&](const std::string&) {
    if (!std::exchange(again, false)) return;
    loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  });
  loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  StepSeconds(2);
  // Two loads from the first part, one requested directly and one from the event.
  EXPECT_EQ(loads, 4);
  EXPECT_FALSE(loader->levelLoadingScript->Showing());
  // The handler refers to the local counter, so it must be gone before the test returns.
  world.sceneLoaded.RemoveAll(this);
}

TEST_F(LoaderTest, LoadingObjectsHoldTheOverlayUp) {
  auto& holder = world.CreateObject("holder");
  // The holder has to survive the scene change to keep its claim on the overlay.
  holder.SetPersistent();
  LevelLoader::RegisterLoadingObject(holder);
  // Registering twice counts once, so the single call to unregister below is enough to release the
  // overlay.
  LevelLoader::RegisterLoadingObject(holder);
  EXPECT_EQ(LevelLoader::loadingObjects().size(), 1u);
  loader->LoadLevel(GameLevels::MainLevel, true, nullptr);
  // A second is far longer than the fades need, so an overlay still showing is being held by the
  // registered object.
  StepSeconds(1);
  EXPECT_TRUE(loader->levelLoadingScript->Showing());
  LevelLoader::UnregisterLoadingObject(holder);
  StepSeconds(0.5);
  EXPECT_FALSE(loader->levelLoadingScript->Showing());
}

TEST_F(LoaderTest, WithoutTheOverlayTheSceneLoadsAtOnce) {
  loader->LoadLevel(GameLevels::MainLevel, false, nullptr);
  // Two frames would not be enough with the overlay, whose fade-in alone takes six.
  Step(2);
  EXPECT_EQ(world.ActiveSceneName(), "MainLevel");
  loader->HideLoading();  // nothing showing: harmless
}

}  // namespace

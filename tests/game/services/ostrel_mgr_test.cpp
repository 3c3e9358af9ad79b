// The bridge manager's focus handling: time and sound stop together while
// the window is away and come back together.
#include "game/services/ostrel_mgr.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/services/audio_manager.h"
#include "support/world_fixture.h"

namespace {

class OstrelMgrTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    audio = &world.AddSystem(std::make_unique<engine::AudioSystem>());
    manager = world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
    manager->InitialPoolSize = 4;
    manager->Init(nullptr);
    world.CreateObject("OSTRELMgr").AddComponent<game::OSTRELMgr>();
  }
  engine::AudioSystem* audio = nullptr;
  game::AudioManager* manager = nullptr;
};

TEST_F(OstrelMgrTest, LosingFocusStopsTimeAndPausesEverySoundUntilItReturns) {
  engine::AudioSource* music = manager->PlayMusic("bgMusic");
  engine::AudioSource* click = manager->PlayAudioClip("UIClick");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(click, nullptr);
  Step();
  engine::Time::SetTimeScale(0.35f);  // fever's slow motion, say

  world.SetFocus(false);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(audio->PlayingSounds().empty());
  EXPECT_EQ(manager->PausedStateList().size(), 2u);
  Step(30);
  EXPECT_EQ(manager->PausedStateList().size(), 2u);

  world.SetFocus(true);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(manager->PausedStateList().empty());
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(OstrelMgrTest, LivesAcrossSceneLoads) {
  world.RegisterScene("MainLevel", [](engine::World& w) { w.CreateObject("main"); });
  world.LoadSceneNow("MainLevel");
  EXPECT_NE(world.FindObjectOfType<game::OSTRELMgr>(), nullptr);
}

}  // namespace

// The bridge manager: the focus pause, the back key and the channel.
#include "game/services/ostrel_mgr.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/file_io.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/ostrel_managers.h"
#include "platform/bridge/desktop_host.h"
#include "support/world_fixture.h"

namespace {

using platform::bridge::DesktopHost;

// Sets up a world with sound and the bridge manager, since losing focus acts on both time and the
// audio manager. The audio system has to be there before the audio manager's Init, which takes its
// mixer from it.
class OstrelMgrTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    DesktopHost::Reset();
    // Static, so it would carry over from the previous test's world.
    game::OSTRELMgr::showQuitGame = false;
    audio = &world.AddSystem(std::make_unique<engine::AudioSystem>());
    manager = world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
    manager->InitialPoolSize = 4;
    manager->Init(nullptr);
    mgr = world.CreateObject("OSTRELMgr").AddComponent<game::OSTRELMgr>();
  }
  // A pool lending a stand-in quit dialog (the real one is a screen).
  void WithQuitDialog() {
    // The template must be registered before the pool's Init creates copies from it. The UI tag
    // lets a test find the lent dialog again and return it.
    world.RegisterTemplate("Prefabs/_UI/UI_QuitGame", [](engine::SceneObject& r) { r.SetTag("UI"); });
    pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
    pool->assetPaths.push_back("Prefabs/_UI/UI_QuitGame");
    pool->assetDetails.push_back({game::PoolItemSettings{}, "UI_QuitGame", "UI"});
    pool->Init(nullptr);
    Step(3);
  }
  // Read from the pool's side: no idle copy left means the dialog is lent out. Without a pool the
  // answer is false.
  bool QuitDialogOpen() { return pool && pool->IdleCount("UI", "UI_QuitGame") == 0; }
  // Press and release each get a frame of their own, so every call is seen as one new press.
  void PressBack() {
    engine::Input::Of(world).PushKey(engine::Key::Back, true);
    Step();
    engine::Input::Of(world).PushKey(engine::Key::Back, false);
    Step();
  }
  engine::AudioSystem* audio = nullptr;
  game::AudioManager* manager = nullptr;
  game::OSTRELMgr* mgr = nullptr;
  game::ObjectPool* pool = nullptr;
};

TEST_F(OstrelMgrTest, LosingFocusStopsTimeAndPausesEverySoundUntilItReturns) {
  engine::AudioSource* music = manager->PlayMusic("bgMusic");
  engine::AudioSource* click = manager->PlayAudioClip("UIClick");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(click, nullptr);
  Step();

  world.SetFocus(false);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_TRUE(audio->PlayingSounds().empty());
  EXPECT_EQ(manager->PausedStateList().size(), 2u);
  // Frames that pass without focus neither add to the paused list nor drain it; both sounds must
  // still be there to resume.
  Step(30);
  EXPECT_EQ(manager->PausedStateList().size(), 2u);

  world.SetFocus(true);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(manager->PausedStateList().empty());
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(OstrelMgrTest, FocusReturnRestoresTheSpeedTheGameHadAndKeepsTheQuitDialogStopped) {
  WithQuitDialog();
  struct Case {
    const char* what;
    float scale;
    bool quitDialog;
    float after;
  };
  // In the first three rows the scale is what the game had set itself, and it must come back
  // exactly: 0.35 returns as 0.35, not as 1. The last row gets its zero from the dialog.
  const Case cases[] = {
      {"normal play", 1.0f, false, 1.0f},
      {"fever dip", 0.35f, false, 0.35f},
      {"finish slow motion", 0.2f, false, 0.2f},
      {"quit dialog open", 0.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::OSTRELMgr::showQuitGame = false;
    engine::Time::SetTimeScale(c.scale);
    if (c.quitDialog) {
      // Back to full speed first, so the zero asserted below comes from the back key and not from
      // the table's own scale.
      engine::Time::SetTimeScale(1.0f);
      PressBack();
      ASSERT_TRUE(game::OSTRELMgr::showQuitGame);
      ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    }
    world.SetFocus(false);
    // Time already stands still here. Storing the speed a second time would record 0, and the
    // fever row would return to 0 instead of 0.35.
    world.SetFocus(false);  // a second loss before the return changes nothing
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Step(5);
    world.SetFocus(true);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.after);
    const double before = engine::Time::TimeSinceStart();
    Step(5);
    // Behind the open quit dialog the game does not run.
    EXPECT_EQ(engine::Time::TimeSinceStart() > before, c.after > 0.0f);
  }
}

// Records the store calls the back key makes.
struct StoreLog {
  // A function static, because the factory creates the pay object and the test holds no pointer to
  // it.
  static int& ExitDialogs() {
    static int n = 0;
    return n;
  }
};
// Supports the exit dialog on every channel, so only the channel decides in the test whether it is
// used: common and huawei still get the game's own dialog.
class RecordingPay final : public game::Ostrel::PayBase {
 public:
  bool IsSupportExit() override { return true; }
  void OpenExitGame() override { ++StoreLog::ExitDialogs(); }
};

TEST_F(OstrelMgrTest, BackKeyOpensTheExitAdAboveLevelFourThenTheStoreDialogOrTheQuitDialog) {
  // Takes the place of the desktop pay object under its name, and is set before the first back
  // key.
  game::Ostrel::Implementations<game::Ostrel::PayBase>()["Ostrel.PayDesktop"] = [] {
    return std::make_unique<RecordingPay>();
  };
  engine::SetWritesOff(true);  // the level is set in memory only
  auto* data = world.CreateObject("GameDataManager").AddComponent<game::GameDataManager>();
  WithQuitDialog();
  struct Case {
    const char* channel;
    int level;
    bool exitAd;
    bool storeDialog;
  };
  // Two independent choices. The advert needs a level above 4, so 4 gives none and 5 does; oppo
  // and vivo use the store's dialog, the others the game's own. At level 5 oppo therefore gets
  // both the advert and the store dialog.
  const Case cases[] = {
      {"common", 4, false, false}, {"common", 5, true, false}, {"huawei", 5, true, false},
      {"oppo", 4, false, true},    {"oppo", 5, true, true},    {"vivo", 12, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " at level " + std::to_string(c.level));
    game::OSTRELMgr::setChannel(game::OSTRELMgr::ChannelFromText(c.channel));
    auto player = std::make_shared<game::PlayerData>();
    player->Level = c.level;
    data->SetPlayerData(player);
    StoreLog::ExitDialogs() = 0;
    game::OSTRELMgr::showQuitGame = false;
    engine::Time::SetTimeScale(1.0f);
    // The row before may have left its dialog lent out, which would make this row look open before
    // the key is pressed.
    if (pool->IdleCount("UI", "UI_QuitGame") == 0)
      for (auto* o : world.FindObjectsWithTag("UI")) pool->ReturnItemToPool(o);
    // Cleared last, so an exit_game line found below belongs to this row's key press.
    log.Clear();

    PressBack();
    EXPECT_EQ(log.Contains("ADManger OpenAd : exit_game"), c.exitAd);
    EXPECT_EQ(StoreLog::ExitDialogs(), c.storeDialog ? 1 : 0);
    EXPECT_EQ(QuitDialogOpen(), !c.storeDialog);
    EXPECT_EQ(game::OSTRELMgr::showQuitGame, !c.storeDialog);
    // The store's dialog leaves the game at full speed; only the game's own dialog stops time.
    EXPECT_EQ(engine::Time::TimeScale(), c.storeDialog ? 1.0f : 0.0f);
    if (!c.storeDialog) {
      // A second back key while the dialog is open opens no second one.
      const std::size_t copies = pool->CopyCount("UI", "UI_QuitGame");
      PressBack();
      EXPECT_EQ(pool->CopyCount("UI", "UI_QuitGame"), copies);
      EXPECT_TRUE(QuitDialogOpen());
    }
  }
}

TEST_F(OstrelMgrTest, BackKeyWithoutAQuitDialogTemplateLeavesTheGameRunning) {
  // No pool exists in this test, so there is no dialog to lend. Stopping time anyway would freeze
  // the game with nothing on screen to start it again.
  PressBack();
  EXPECT_FALSE(game::OSTRELMgr::showQuitGame);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No quit dialog to show; the game goes on"));
}

TEST_F(OstrelMgrTest, TheChannelIsTheHostsAnswerReadOnce) {
  DesktopHost::SetChannel("oppo");
  EXPECT_EQ(game::OSTRELMgr::channel(), game::OSTRELMgr::Channel::oppo);
  // The host's answer changes after the first read, and the manager must go on reporting the one
  // it kept.
  DesktopHost::SetChannel("vivo");
  EXPECT_EQ(game::OSTRELMgr::channel(), game::OSTRELMgr::Channel::oppo);
  // The match is exact: an empty text, an unknown store and even OPPO in capitals all fall back to
  // common.
  for (auto [text, c] :
       {std::pair{"huawei", game::OSTRELMgr::Channel::huawei}, std::pair{"vivo", game::OSTRELMgr::Channel::vivo},
        std::pair{"", game::OSTRELMgr::Channel::common}, std::pair{"taptap", game::OSTRELMgr::Channel::common},
        std::pair{"OPPO", game::OSTRELMgr::Channel::common}})
    EXPECT_EQ(game::OSTRELMgr::ChannelFromText(text), c) << text;
}

TEST_F(OstrelMgrTest, LivesAcrossSceneLoads) {
  world.RegisterScene("MainLevel", [](engine::World& w) { w.CreateObject("main"); });
  // The fixture never marks the manager's object persistent, so the component has to see to that
  // itself to survive the load.
  world.LoadSceneNow("MainLevel");
  EXPECT_NE(world.FindObjectOfType<game::OSTRELMgr>(), nullptr);
}

}  // namespace

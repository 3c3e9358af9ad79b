// The settings screen in the whole game: reached from the start screen by
// its button, its switches kept in the settings file across a restart, the
// start screen back when it closes; and the developer's cheat menu, which
// takes only whole numbers in range.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/host.h"
#include "engine/audio/audio_system.h"
#include "engine/core/build_info.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/input/input.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/data/save_file.h"
#include "game/data/virtual_storage.h"
#include "game/run/game_manager.h"
#include "game/services/ostrel_mgr.h"
#include "game/services/vibration_manager.h"
#include "game/track/stage_manager.h"
#include "game/ui/ui_info_overlay.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_settings_menu.h"
#include "platform/bridge/desktop_host.h"
#include "platform/sdk/publisher_sdk.h"

namespace {

namespace fs = std::filesystem;
using game::UISettingsMenu;

// Runs a headless game on a throwaway folder and drives it frame by frame at a fixed 1/60 s, so
// waits are counted in simulated time and not on the clock. SetUp only prepares the folder's path;
// each test calls Start itself, so it can set switches first. Restart keeps the folder, which is
// how a test sees what was really saved. Checks read the live objects, the bridge trace of the
// current start, and the event log in the data folder.
class SettingsScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the name, so the folder is cleared before each one as well as after it.
    dir = fs::temp_directory_path() / ("kesto_settings_" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    // Null when the test was skipped or never started the game; gtest runs TearDown in those cases
    // too.
    if (host) host->Shutdown();
    host.reset();
    // These two are static and outlive the host, so whatever a test set there would carry over
    // into the next test of the process.
    platform::bridge::DesktopHost::Reset();
    platform::sdk::PublisherSdk::SetGdprApplies(false);
    fs::remove_all(dir);
  }
  // Starts the game on the test's data folder, up to its start screen
  // shown in full.
  void Start() {
    app::Options o;
    o.headless = true;
    o.data_dir = (dir / "data").string();
    // Counted up before use, so the file's number equals `starts` until the next start: the first
    // run writes trace1.jsonl, a restart trace2.jsonl. BridgeCalls relies on this to read the
    // current run alone.
    o.trace = (dir / ("trace" + std::to_string(++starts) + ".jsonl")).string();
    fs::create_directories(dir);
    host = std::make_unique<app::Host>(o);
    ASSERT_TRUE(host->Start());
    // At most 600 frames, ten simulated seconds, so a start that hangs fails at the next check and
    // does not loop for ever.
    for (int i = 0; i < 600 && host->World().ActiveSceneName() != "MainLevel"; ++i) Step();
    ASSERT_EQ(host->World().ActiveSceneName(), "MainLevel");
    ASSERT_TRUE(StepUntil([&] { return MenuFullyShown(); }, 3.0));
  }
  // Every pointer taken from the old world is dead after this; callers must look up the menus
  // again.
  void Restart() {
    host->Shutdown();
    host.reset();
    Start();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) host->Frame(1.0 / 60.0);
  }
  // Steps until the condition holds or the time is used up; 3.0 seconds are 180 frames. The
  // condition is tested before each step, so nothing moves if it is true already, and once more at
  // the end for the result. It must therefore have no side effects.
  template <typename P>
  bool StepUntil(P pred, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Step();
    return pred();
  }
  // Counts rather than answering yes or no, so that a screen opened twice shows up as 2. Objects
  // are looked for among the pool's direct children; those lying idle there for reuse do not
  // count, nor do inactive ones.
  int Shown(const std::string& name) {
    game::ObjectPool& pool = game::ObjectPool::Instance();
    int n = 0;
    for (engine::Transform* t : pool.GetTransform().Children())
      n += t->Object().Name() == name && t->Object().ActiveSelf() && !pool.IsIdle(t->Object());
    return n;
  }
  game::UIMainMenu* Menu() { return host->World().FindObjectOfType<game::UIMainMenu>(); }
  // Compared with exactly 1, so a start screen still fading in is not yet shown in full. No menu
  // or no canvas group gives false.
  bool MenuFullyShown() {
    game::UIMainMenu* m = Menu();
    return m && m->canvasGroup && m->canvasGroup->Alpha() == 1.0f;
  }
  UISettingsMenu* Settings() { return host->World().FindObjectOfType<UISettingsMenu>(); }
  // Starts at 1 so that a failed read cannot pass for the 0 dB of an unmuted game.
  float MasterDb() {
    float db = 1.0f;
    EXPECT_TRUE(engine::AudioSystem::Of(host->World()).GetMixer().GetFloat("masterVol", db));
    return db;
  }
  // A real tap at a point of the 1080 x 1920 canvas (origin bottom-left),
  // on the 540 x 960 window of a headless run.
  void TapCanvas(glm::vec2 canvas) {
    // Halves both axes and turns y over, since the window counts from the top. The settings button
    // at canvas (970, 1810) becomes window (485, 55).
    const glm::vec2 window{canvas.x / 2.0f, (1920.0f - canvas.y) / 2.0f};
    auto& input = engine::Input::Of(host->World());
    // Down and up go into separate frames, so the press is processed before its release arrives.
    input.PushPointer({engine::PointerEvent::Type::Down, window});
    Step();
    input.PushPointer({engine::PointerEvent::Type::Up, window});
    Step();
  }
  // Opens the settings with the start screen's button, tapped where it is
  // drawn (top right).
  UISettingsMenu* OpenSettings() {
    TapCanvas({1080.0f - 110.0f, 1920.0f - 110.0f});
    // An EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. Callers
    // check the returned pointer for null instead.
    EXPECT_TRUE(StepUntil([&] { return Shown("UI_SettingsMenu") == 1 && Shown("UI_MainMenu") == 0; }, 2.0));
    Step(40);  // its entry
    return Settings();
  }
  // Calls across the bridge in this start's trace, by call and first argument.
  int BridgeCalls(const std::string& call, const std::string& name) {
    std::ifstream in(dir / ("trace" + std::to_string(starts) + ".jsonl"));
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      // Parsed with exceptions off: a line that is not whole JSON comes back as discarded and is
      // skipped.
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded() || j.value("ev", "") != "bridge" || j.value("call", "") != call) continue;
      const auto args = j.value("args", nlohmann::json::array());
      // The empty check comes first because a call without arguments has no args[0] to read.
      n += !args.empty() && args[0] == name;
    }
    return n;
  }
  // Unlike the trace, this log is one file in the data folder, so its counts run on across a
  // Restart.
  int EventLogCount(const std::string& event) {
    std::ifstream in(dir / "data" / platform::bridge::DesktopHost::kEventLogFile);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      n += !j.is_discarded() && j.value("event", "") == event;
    }
    return n;
  }

  fs::path dir;
  int starts = 0;
  std::unique_ptr<app::Host> host;
  engine::LogCapture log;
};

// Three starts: the first switches both off, the second finds them off and switches them on, the
// third finds them on. Both directions have to reach the disk.
TEST_F(SettingsScenario, MuteAndVibrationOffOutliveARestartAndSwitchBackOn) {
  Start();
  EXPECT_EQ(MasterDb(), 0.0f);
  // Start-up's own closes (the tutorial's copy closes it when it is made).
  const int closes = BridgeCalls("closeAd", "load_msg");
  UISettingsMenu* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(game::GameManager::Instance().isGameInProgress) << "the button's tap started no run";
  EXPECT_TRUE(settings->VolumeOn->ActiveSelf());
  EXPECT_FALSE(settings->VolumeOff->ActiveSelf());
  EXPECT_TRUE(settings->VibrateOn->ActiveSelf());

  // Press acts on the button directly and no frame is stepped before the checks, so the switches
  // must take effect within the call.
  settings->soundButton->Press();
  settings->vibrateButton->Press();
  EXPECT_EQ(MasterDb(), engine::Mixer::kSilentDb);
  EXPECT_TRUE(settings->VolumeOff->ActiveSelf());
  EXPECT_FALSE(settings->VolumeOn->ActiveSelf());
  EXPECT_TRUE(settings->VibrateOff->ActiveSelf());
  EXPECT_FALSE(game::VibrationManager::Instance().m_CanVibrate);
  // The count is taken just before the call, so only this Vibrate could change it.
  const int vibrations = platform::bridge::DesktopHost::VibrationCount();
  game::VibrationManager::Instance().Vibrate();
  EXPECT_EQ(platform::bridge::DesktopHost::VibrationCount(), vibrations) << "switched off";
  EXPECT_EQ(EventLogCount("SwitchOffVibrate"), 1);

  settings->closeButton->Press();
  settings->closeButton->Press();  // a second tap during the exit
  ASSERT_TRUE(StepUntil([&] { return Shown("UI_MainMenu") == 1 && Shown("UI_SettingsMenu") == 0; }, 2.0));
  // Another half second, in which a second start screen brought up by the double tap would appear.
  Step(30);
  EXPECT_EQ(Shown("UI_MainMenu"), 1) << "one start screen back";
  EXPECT_EQ(Menu()->LevelText->GetText(), "关卡 1") << "filled again";
  EXPECT_EQ(BridgeCalls("openYsAd", "load_msg"), 1);
  EXPECT_EQ(BridgeCalls("closeAd", "load_msg"), closes + 1);
  EXPECT_EQ(BridgeCalls("closeAd", "banner"), 1) << "the start screen's banner closed for the settings";

  Restart();
  // Checked before the settings are opened, so it is start-up that applies the saved switches and
  // not the menu.
  EXPECT_EQ(MasterDb(), engine::Mixer::kSilentDb) << "muted from the start";
  EXPECT_FALSE(game::VibrationManager::Instance().m_CanVibrate);
  settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->VolumeOff->ActiveSelf());
  EXPECT_TRUE(settings->VibrateOff->ActiveSelf());

  settings->soundButton->Press();
  settings->vibrateButton->Press();
  EXPECT_EQ(MasterDb(), 0.0f);
  // The stored keys are the negative of what the player sees: 0 means sound and vibration are on.
  EXPECT_EQ(engine::Prefs::GetInt("MuteToggle"), 0);
  EXPECT_EQ(engine::Prefs::GetInt("NoVibrateToggle"), 0);
  EXPECT_TRUE(game::VibrationManager::Instance().m_CanVibrate);
  EXPECT_EQ(EventLogCount("SwitchOffVibrate"), 1) << "switching on sends nothing";
  EXPECT_TRUE(settings->VolumeOn->ActiveSelf());
  EXPECT_TRUE(settings->VibrateOn->ActiveSelf());

  Restart();
  EXPECT_EQ(MasterDb(), 0.0f);
  EXPECT_TRUE(game::VibrationManager::Instance().m_CanVibrate);
}

TEST_F(SettingsScenario, ButtonsFollowTheChannelAndThePrivacyRulesAndDeveloperToolsStayHidden) {
  // Set ahead of Start so that the whole run, start-up included, sees the same answer.
  platform::sdk::PublisherSdk::SetGdprApplies(true);
  Start();
  UISettingsMenu* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->GPDRButtonObj->ActiveSelf()) << "the rules apply";
  EXPECT_FALSE(settings->feedBack->ActiveSelf()) << "common channel";
  EXPECT_FALSE(settings->CheatMenuObj->ActiveSelf());
  EXPECT_FALSE(settings->DebugCohortsObj->ActiveSelf());
  EXPECT_TRUE(settings->privacyButton->Object().ActiveSelf());
  // Height follows width: a box 1000 wide would have to be 560 high.
  EXPECT_FLOAT_EQ(settings->loadmsg->SizeDelta().y, settings->loadmsg->SizeDelta().x * 0.56f);

  // The privacy policy is the store's screen: an overlay on the desktop,
  // over the settings, gone when closed.
  settings->privacyButton->Press();
  auto* overlay = host->World().FindObjectOfType<game::UIInfoOverlay>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Title(), "隐私政策");
  overlay->Close();
  // The overlay is looked up again only after two frames, which gives its removal time to happen.
  Step(2);
  EXPECT_EQ(host->World().FindObjectOfType<game::UIInfoOverlay>(), nullptr);

  settings->closeButton->Press();
  // Waits for the full fade-in because OpenSettings taps the start screen's own button next.
  ASSERT_TRUE(StepUntil([&] { return MenuFullyShown() && Shown("UI_SettingsMenu") == 0; }, 3.0));
  // Changed between two openings: feedBack was hidden at the first and has to appear at the
  // second, so its state may not be kept from before.
  game::OSTRELMgr::setChannel(game::OSTRELMgr::Channel::vivo);
  settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->feedBack->ActiveSelf()) << "vivo's store";
  settings->feedbackButton->Press();
  ASSERT_TRUE(StepUntil([&] { return Shown("UI_Feedback") == 1; }, 1.0));
  Step(30);
  auto* feedback = host->World().FindObjectOfType<game::UIFeedback>();
  ASSERT_NE(feedback, nullptr);
  feedback->cancelButton->Press();
  EXPECT_TRUE(StepUntil([&] { return Shown("UI_Feedback") == 0; }, 1.0));
  EXPECT_EQ(Shown("UI_SettingsMenu"), 1) << "the settings stay under it";
}

// ------------------------------------------------------------ Cheat menu

// The cheat menu is a developer tool: an optimised build has none, so its
// tests only run in a debug build, and an optimised build checks that the
// menu stays shut.
class CheatMenuScenario : public SettingsScenario {
 protected:
  // The skip comes before the base SetUp, so no folder is prepared. The test body does not run,
  // and TearDown finds no host.
  void SetUp() override {
    if (!engine::kDebugBuild) GTEST_SKIP() << "the cheat menu is only in debug builds";
    SettingsScenario::SetUp();
  }
  // Calls LoadCheatMenu itself, since the menu's entry in the settings is hidden even here.
  // Returns null if either menu fails to open.
  game::UICheatMenu* OpenCheats() {
    UISettingsMenu* settings = OpenSettings();
    if (!settings) return nullptr;
    settings->LoadCheatMenu();
    EXPECT_TRUE(StepUntil([&] { return Shown("UI_CheatMenu") == 1; }, 1.0));
    return host->World().FindObjectOfType<game::UICheatMenu>();
  }
  static long long Coins() {
    return game::KESTOVirtualStorage::VirtualStorage::GetItemBalance(
        game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID);
  }
};

// Built on SettingsScenario because CheatMenuScenario would skip it in the very build it is meant
// for.
TEST_F(SettingsScenario, AnOptimisedBuildOpensNoCheatMenu) {
  if (engine::kDebugBuild) GTEST_SKIP() << "a debug build has the cheat menu";
  Start();
  UISettingsMenu* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  settings->LoadCheatMenu();
  // Gives a menu that opens a few frames late the chance to be caught.
  Step(10);
  EXPECT_EQ(Shown("UI_CheatMenu"), 0);
  EXPECT_EQ(host->World().FindObjectOfType<game::UICheatMenu>(), nullptr);
}

TEST_F(CheatMenuScenario, TextThatIsNotAWholeNumberInRangeChangesNothingAndSaysSo) {
  Start();
  game::UICheatMenu* cheats = OpenCheats();
  ASSERT_NE(cheats, nullptr);
  // Dereferenced to take a copy; keeping the pointer could end up comparing the live data with
  // itself.
  const auto upgrades = *game::GameDataManager::Instance().GetGameUpgradesData();
  const long long coins = Coins();
  const auto channel = game::OSTRELMgr::channel();
  const int endless = game::GameDataManager::Instance().GetEndlessTimes();
  // Pairs a member pointer with a text, so one loop can submit to different fields of the same
  // menu.
  struct Row {
    engine::Ref<engine::InputField> game::UICheatMenu::*field;
    const char* text;
  };
  // Several rows begin with a good number: a parser that stopped at the first bad character would
  // take "12x" as 12, "1e3" and "1.5" as 1, and "0x10" as 0. "99999999999" does not fit a 32-bit
  // int, and "- 2" has its space after the sign.
  const Row refused[] = {
      {&game::UICheatMenu::kickLevelField, ""},        {&game::UICheatMenu::kickLevelField, "abc"},
      {&game::UICheatMenu::kickLevelField, "0"},       {&game::UICheatMenu::kickLevelField, "12x"},
      {&game::UICheatMenu::maxScoreLevelField, "1.5"}, {&game::UICheatMenu::maxScoreLevelField, "10000"},
      {&game::UICheatMenu::coinsField, "1e3"},         {&game::UICheatMenu::coinsField, "99999999999"},
      {&game::UICheatMenu::coinsField, "+-3"},         {&game::UICheatMenu::coinsField, "0x10"},
      {&game::UICheatMenu::platformField, "5"},        {&game::UICheatMenu::platformField, "-1"},
      {&game::UICheatMenu::endlessTimesField, "100"},  {&game::UICheatMenu::endlessTimesField, "- 2"},
      {&game::UICheatMenu::levelField, "0"},           {&game::UICheatMenu::levelField, "七"},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.text);
    (cheats->*r.field)->SubmitText(r.text);
    // Only the opening words, "please enter", are matched, so each field may go on to name its own
    // limits.
    EXPECT_NE(cheats->LastMessage().find("请输入"), std::string::npos) << cheats->LastMessage();
    EXPECT_EQ(cheats->messageText->GetText(), cheats->LastMessage());
  }
  EXPECT_EQ(*game::GameDataManager::Instance().GetGameUpgradesData(), upgrades);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(game::OSTRELMgr::channel(), channel);
  EXPECT_EQ(game::GameDataManager::Instance().GetEndlessTimes(), endless);
  EXPECT_EQ(Shown("UI_CheatMenu"), 1) << "no level was loaded";
  EXPECT_EQ(host->World().ActiveSceneName(), "MainLevel");
}

TEST_F(CheatMenuScenario, WholeNumbersSetUpgradesCoinsChannelAttemptsAndTheLevel) {
  Start();
  const int closes = BridgeCalls("closeAd", "load_msg");
  game::UICheatMenu* cheats = OpenCheats();
  ASSERT_NE(cheats, nullptr);
  cheats->kickLevelField->SubmitText("5");
  // Spaces around the number are accepted, unlike the one inside "- 2" in the refused list.
  cheats->maxScoreLevelField->SubmitText(" 12 ");
  EXPECT_EQ(game::GameDataManager::Instance().GetGameUpgradesData()->KickForceLevel, 5);
  EXPECT_EQ(game::GameDataManager::Instance().GetGameUpgradesData()->MaxScoreLevel, 12);
  {
    // Reads the file back from disk and decodes it, because the getters above would show the new
    // levels even if nothing had been written.
    std::ifstream in(game::GameDataManager::Instance().FilePath(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto saved = game::DecodeSaveData(bytes.str());
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(saved->gameUpgradesData);
    EXPECT_EQ(saved->gameUpgradesData->KickForceLevel, 5) << "saved";
    EXPECT_EQ(saved->gameUpgradesData->MaxScoreLevel, 12);
  }
  cheats->coinsField->SubmitText("250");
  EXPECT_EQ(Coins(), 250);
  // Shows that the field sets the balance and does not add to it: adding would leave 250 - 5 =
  // 245, while setting -5 is held at 0.
  cheats->coinsField->SubmitText("-5");
  EXPECT_EQ(Coins(), 0) << "never below 0";
  cheats->platformField->SubmitText("3");
  EXPECT_EQ(game::OSTRELMgr::channel(), game::OSTRELMgr::Channel::vivo);
  cheats->endlessTimesField->SubmitText("+2");
  EXPECT_EQ(game::GameDataManager::Instance().GetEndlessTimes(), 2);

  cheats->levelField->SubmitText("7");
  bool loaded = false;
  // No frame runs between the submit and this Add, so a load that completes in a later frame is
  // noticed.
  host->World().sceneLoaded.Add(
      this, [&](const std::string&) { loaded = true; }, 91);
  ASSERT_TRUE(StepUntil([&] { return loaded; }, 3.0));
  // Taken off with the same owner and number it was added with, since the lambda writes to a local
  // of this test.
  host->World().sceneLoaded.Remove(this, 91);
  // The stage manager and the current game each hold the level, and both must have followed.
  EXPECT_EQ(game::StageManager::Instance().TotalLevel(), 7);
  EXPECT_EQ(game::CurrentGame::level, 7);
  EXPECT_TRUE(StepUntil([&] { return Shown("UI_CheatMenu") == 0 && Shown("UI_SettingsMenu") == 0; }, 1.0))
      << "the load took the menus back";
  EXPECT_EQ(BridgeCalls("closeAd", "load_msg"), closes + 1) << "the settings' native advertisement went with them";
  EXPECT_TRUE(StepUntil([&] { return MenuFullyShown(); }, 3.0)) << "the new level's start screen";
}

}  // namespace

// The advertisement bridge: calls out to the host, answers back by message,
// the callbacks they pay and the sound muted in between.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/core/messages.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "platform/bridge/desktop_host.h"
#include "support/world_fixture.h"

namespace {

using platform::bridge::AdAnswer;
using platform::bridge::AdPlan;
using platform::bridge::DesktopHost;

// Records the statistics calls the bridge makes.
struct StatsLog {
  // The bridge gets its recorder from a factory, so a test holds no pointer to it; this static
  // list is the meeting point. It outlives each test and therefore has to be cleared.
  static std::vector<std::pair<std::string, std::string>>& Calls() {
    static std::vector<std::pair<std::string, std::string>> calls;
    return calls;
  }
};
// Takes the place of the statistics implementation and forwards each custom event, id and label,
// to StatsLog.
class RecordingTj final : public game::Ostrel::TjBase {
 public:
  void TJCustomEvent(const std::string& id, const std::string& label) override {
    StatsLog::Calls().emplace_back(id, label);
  }
};

// Tests open ads through the manager and then either step frames, letting the planned host answer
// arrive, or call Answer to send a message by hand.
class AdBridgeTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    DesktopHost::Reset();
    StatsLog::Calls().clear();
    // Registered before the manager is asked for, so the recorder is already in place when the
    // bridge looks for a statistics implementation.
    game::Ostrel::Implementations<game::Ostrel::TjBase>()["Ostrel.TjDesktop"] = [] {
      return std::make_unique<RecordingTj>();
    };
    world.AddSystem(std::make_unique<engine::AudioSystem>());
    ads = game::Ostrel::ADManager::Instance();
    ASSERT_NE(ads, nullptr);
  }
  // Plans a placement: ready or not, who answers, after one frame.
  static void Plan(const std::string& name, bool ready, AdAnswer answer) {
    DesktopHost::SetAdPlan(name, AdPlan{ready, answer, 1});
  }
  // Uses the message route to ADManager with text of the form name#true or name#false. The effect
  // is immediate: the tests check callbacks and mute state on the next line without stepping a
  // frame.
  void Answer(const std::string& message) { engine::Messages::Of(world).Send("ADManager", "VideoCallBack", message); }
  engine::AudioSource* Source(const std::string& name) {
    return world.CreateObject(name).AddComponent<engine::AudioSource>();
  }

  game::Ostrel::ADManager* ads = nullptr;
};

TEST_F(AdBridgeTest, CallsAndAnswersPayAsTheHostAnswers) {
  struct Case {
    const char* what;
    bool ready;
    AdAnswer answer;
    std::vector<std::string> extra;  // further answers sent by hand after the host's
    std::vector<bool> paid;          // callback calls, in order
    std::vector<std::string> stats;  // statistics ids sent
    bool stillWaiting;
  };
  // A true answer records both statistics, a false one only onVideoFinish. The first valid answer
  // uses up the callback, so later ones pay nothing. Text without a hash or without a boolean
  // leaves the callback waiting, and a proper answer can still pay it.
  const std::vector<Case> cases = {
      {"watched", true, AdAnswer::True, {}, {true}, {"onVideoCompleted", "onVideoFinish"}, false},
      {"closed early", true, AdAnswer::False, {}, {false}, {"onVideoFinish"}, false},
      {"not ready", false, AdAnswer::True, {"#true"}, {}, {}, false},
      {"withheld", true, AdAnswer::Withheld, {}, {}, {}, true},
      {"answered twice",
       true,
       AdAnswer::True,
       {"#true", "#false"},
       {true},
       {"onVideoCompleted", "onVideoFinish"},
       false},
      {"no hash", true, AdAnswer::Withheld, {""}, {}, {}, true},
      {"not a boolean", true, AdAnswer::Withheld, {"#yes"}, {}, {}, true},
      {"answer in capitals", true, AdAnswer::Withheld, {"#TRUE"}, {true}, {"onVideoCompleted", "onVideoFinish"}, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // A name per case, such as case0_mfzs, keeps plans and waiting callbacks from mixing between
    // cases.
    const std::string name = "case" + std::to_string(i) + "_mfzs";
    Plan(name, c.ready, c.answer);
    // Needed in each round, because the closing answer of a case that was still waiting records a
    // statistic too.
    StatsLog::Calls().clear();
    std::vector<bool> paid;
    EXPECT_EQ(ads->IsAdReady(name), c.ready);
    ads->OpenAd(name, [&paid](bool ok) { paid.push_back(ok); });
    EXPECT_TRUE(paid.empty()) << "paid before any answer";
    // The plan answers after one frame, so the host's answer is in before the extra ones are sent.
    Step(3);
    // Each suffix completes a message: case4_mfzs with #false becomes case4_mfzs#false, while the
    // empty suffix sends the bare name.
    for (const std::string& suffix : c.extra) Answer(name + suffix);
    EXPECT_EQ(paid, c.paid);
    std::vector<std::string> ids;
    for (const auto& [id, label] : StatsLog::Calls()) {
      ids.push_back(id);
      EXPECT_EQ(label, "bz_AD_" + name);
    }
    EXPECT_EQ(ids, c.stats);
    // callFunDt holds waiting callbacks by placement name, so an entry here means the ad has not
    // been settled.
    EXPECT_EQ(ads->callFunDt.count(name) == 1, c.stillWaiting);
    if (c.stillWaiting) Answer(name + "#false");  // the next case starts with nothing waiting
  }
}

TEST_F(AdBridgeTest, AnAnswerForAPlacementNobodyOpenedIsLoggedAndPaysNothing) {
  bool paid = false;
  Plan("skin_mfzs", true, AdAnswer::Withheld);
  ads->OpenAd("skin_mfzs", [&paid](bool) { paid = true; });
  log.Clear();
  Answer("game_fail_mfzs#true");
  EXPECT_FALSE(paid);
  EXPECT_TRUE(StatsLog::Calls().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("game_fail_mfzs#true"));
  // The callback of the placement that was opened must survive an answer meant for another name.
  EXPECT_EQ(ads->callFunDt.count("skin_mfzs"), 1u);
}

// An interstitial opened without a callback ends with an answer too; that
// one is expected, a second one is not.
TEST_F(AdBridgeTest, TheAnswerToAnAdOpenedWithoutCallbackIsExpectedOnce) {
  Plan("level_win", true, AdAnswer::Withheld);
  ads->OpenAd("level_win", nullptr);
  log.Clear();
  Answer("level_win#true");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  Answer("level_win#true");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  // An ad without a callback leaves no entry here, so the bridge cannot tell the expected answer
  // from the stray one by this map alone.
  EXPECT_TRUE(ads->callFunDt.empty());
}

TEST_F(AdBridgeTest, OneAnswerPaysOnceAndAnAdThatNeverOpenedLeavesNothingToPay) {
  int paid = 0;
  Plan("level_up_mfzs", true, AdAnswer::Withheld);
  ads->OpenAd("level_up_mfzs", [&paid](bool) { ++paid; });
  Answer("level_up_mfzs#true");
  EXPECT_EQ(paid, 1);

  int late = 0;
  Plan("dj_mfzs", false, AdAnswer::Withheld);
  ads->OpenAd("dj_mfzs", [&late](bool) { ++late; });
  // An ad that is not ready drops its callback at once; if it were kept, the stray answer below
  // would pay for a video nobody saw.
  EXPECT_EQ(ads->callFunDt.count("dj_mfzs"), 0u);
  Answer("dj_mfzs#true");  // a stray answer, say once the ad got ready
  EXPECT_EQ(late, 0);
}

// Callbacks for one name queue up and are called in the order they were opened. The tens digit
// tells which open it was and the units digit the answer, so a false answer gives 10 and then 20.
TEST_F(AdBridgeTest, TwoOpensOfOneNameShareOneAnswer) {
  Plan("game_fail_mfzs", true, AdAnswer::False);
  std::vector<int> order;
  ads->OpenAd("game_fail_mfzs", [&order](bool ok) { order.push_back(ok ? 11 : 10); });
  ads->OpenAd("game_fail_mfzs", [&order](bool ok) { order.push_back(ok ? 21 : 20); });
  Step(2);
  EXPECT_EQ(order, (std::vector<int>{10, 20}));
  EXPECT_EQ(ads->callFunDt.count("game_fail_mfzs"), 0u);
}

// Muting spans the time from the first open to the last answer. Sources are restored to the state
// they had before, so one the game had muted itself is not switched on.
TEST_F(AdBridgeTest, SoundIsMutedWhileAnAdShowsAndComesBackWithTheLastAnswer) {
  engine::AudioSource* music = Source("music");
  engine::AudioSource* sfx = Source("sfx");
  engine::AudioSource* quiet = Source("quiet");
  quiet->SetMute(true);  // muted by the game itself: stays muted
  Plan("buff_mfzs", true, AdAnswer::Withheld);
  Plan("skin_mfzs", true, AdAnswer::Withheld);

  // One ad.
  ads->OpenAd("buff_mfzs", [](bool) {});
  EXPECT_TRUE(music->Mute());
  EXPECT_TRUE(sfx->Mute());
  Answer("buff_mfzs#true");
  EXPECT_FALSE(music->Mute());
  EXPECT_FALSE(sfx->Mute());
  EXPECT_TRUE(quiet->Mute());

  // Two overlapping ads: the second opens before the first is answered.
  ads->OpenAd("buff_mfzs", [](bool) {});
  engine::AudioSource* late = Source("late");  // lent while the first ad shows
  // The second open also has to pick up sources created since the first, or late would play
  // through the ad.
  ads->OpenAd("skin_mfzs", [](bool) {});
  EXPECT_TRUE(late->Mute());
  // One of two ads is settled here; restoring now would bring the sound back under the other one.
  Answer("buff_mfzs#false");
  EXPECT_TRUE(music->Mute()) << "the second ad is still showing";
  EXPECT_TRUE(late->Mute());
  Answer("skin_mfzs#true");
  EXPECT_FALSE(music->Mute());
  EXPECT_FALSE(sfx->Mute());
  EXPECT_FALSE(late->Mute());
  EXPECT_TRUE(quiet->Mute());

  // Two opens of one name: one answer ends both.
  ads->OpenAd("skin_mfzs", [](bool) {});
  ads->OpenAd("skin_mfzs", [](bool) {});
  // The single answer must undo both opens. If it undid one, the music would stay muted and
  // sources would remain remembered.
  Answer("skin_mfzs#true");
  EXPECT_FALSE(music->Mute());
  EXPECT_EQ(game::Ostrel::Extend::Sound::RememberedCount(), 0u);
}

// Muting is tied to a waiting callback: with none stored, no answer would come to lift it, so
// neither open may touch the sound.
TEST_F(AdBridgeTest, AnAdWithoutCallbackOrNotReadyMutesNothing) {
  engine::AudioSource* music = Source("music");
  Plan("exit_game", true, AdAnswer::Withheld);
  Plan("level_fail_mfzs", false, AdAnswer::Withheld);
  ads->OpenAd("exit_game", nullptr);
  ads->OpenAd("level_fail_mfzs", [](bool) {});
  EXPECT_FALSE(music->Mute());
  EXPECT_TRUE(ads->callFunDt.empty());
}

TEST_F(AdBridgeTest, TheFacadeShowsAReadyVideoAndOtherwiseSaysSoAndAnswersFalse) {
  Plan("skin_mfzs", true, AdAnswer::True);
  Plan("dj_mfzs", false, AdAnswer::True);
  // Optionals separate no answer yet from an answer of false, which a plain bool could not.
  std::optional<bool> watched, missing;
  EXPECT_TRUE(game::Brindle::IsRewardedVideoAvailable());
  game::Brindle::ShowRewardedVideo([&](bool ok) { watched = ok; }, "skin_mfzs");
  EXPECT_FALSE(watched.has_value());
  Step(2);
  EXPECT_EQ(watched, std::optional<bool>(true));

  game::Brindle::ShowRewardedVideo([&](bool ok) { missing = ok; }, "dj_mfzs");
  // The refusal comes inside the call, with no frame stepped, unlike the watched video above.
  EXPECT_EQ(missing, std::optional<bool>(false));
  EXPECT_TRUE(log.Contains("没有视频 dj_mfzs"));
  // No completion at all: the log line and the message only.
  game::Brindle::ShowRewardedVideo(nullptr, "dj_mfzs");
  EXPECT_TRUE(ads->callFunDt.empty());
}

// The host places a native ad in screen pixels from the top-left corner.
class PlacingAd final : public game::Ostrel::ADBase {
 public:
  // Borrowed from the test and not owned; the vector has to be alive whenever OpenNativeAd is
  // called.
  std::vector<int>* placed;
  explicit PlacingAd(std::vector<int>* p) : placed(p) {}
  // Stored as width, height, x, y, the same order as the expected values in the cases.
  void OpenNativeAd(const std::string&, int w, int h, int x, int y) override { *placed = {w, h, x, y}; }
};

TEST_F(AdBridgeTest, ANativeAdOverACanvasRectangleIsPlacedInScreenPixels) {
  std::vector<int> placed;
  // From here on the manager's native ad calls go to the recorder instead of the host.
  ads->mInterface = std::make_unique<PlacingAd>(&placed);
  engine::SceneObject& root = world.CreateObject("canvas");
  engine::RectTransform::Of(root);
  root.AddComponent<engine::Canvas>();
  struct Case {
    glm::vec2 anchorMin, anchorMax;
    std::vector<int> want;
  };
  // The screen is 540 x 960 for the 1080 x 1920 canvas.
  const Case cases[] = {
      {{0.0f, 0.5f}, {0.5f, 1.0f}, {270, 480, 0, 0}},      // top-left quarter
      {{0.5f, 0.0f}, {1.0f, 0.5f}, {270, 480, 270, 480}},  // lower-right quarter
      {{0.0f, 0.0f}, {1.0f, 0.25f}, {540, 240, 0, 720}},   // bottom strip
  };
  for (const Case& c : cases) {
    engine::SceneObject& panel = world.CreateObject("panel", &root.GetTransform());
    auto& rt = engine::RectTransform::Of(panel);
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    // With zero size delta and position the rectangle is exactly its anchor area. The bottom strip
    // covers a quarter of 960, so it is 240 high, and measured down from the top it starts at 960
    // - 240 = 720.
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    ads->OpenNativeAd(rt, "load_msg");
    EXPECT_EQ(placed, c.want);
  }
  // A rectangle outside any canvas places nothing.
  placed.clear();
  // The cleared vector matters: the last case's numbers would otherwise look like a placement.
  ads->OpenNativeAd(engine::RectTransform::Of(world.CreateObject("loose")), "load_msg");
  EXPECT_TRUE(placed.empty());
}

TEST_F(AdBridgeTest, TheHostsOtherMessagesReachTheirManagers) {
  std::vector<std::string> clicked;
  ads->adClickFun = [&clicked](const std::string& name) { clicked.push_back(name); };
  EXPECT_TRUE(engine::Messages::Of(world).Send("ADManager", "AdClicked", "banner"));
  EXPECT_EQ(clicked, std::vector<std::string>{"banner"});

  engine::SceneObject& canvas = world.CreateObject("Settle");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& panel = world.CreateObject("ExitPanel", &canvas.GetTransform());
  // Starts inactive, so being active afterwards proves the message had its effect, and that the
  // panel is found even while hidden.
  panel.SetActive(false);
  // Asked for before the message is sent, so that there is a PayManager to receive it.
  ASSERT_NE(game::Ostrel::PayManager::Instance(), nullptr);
  EXPECT_TRUE(engine::Messages::Of(world).Send("PayManager", "ShowExitPanel", ""));
  EXPECT_TRUE(panel.ActiveSelf());
  // A message nobody handles is a warning, nothing more.
  EXPECT_FALSE(engine::Messages::Of(world).Send("ADManager", "NoSuchCall", "x"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "nothing on ADManager handles NoSuchCall"));
}

}  // namespace

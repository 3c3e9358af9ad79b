// The outside services in the whole game, headless: scripted advertisement
// answers, the analytics and bridge calls of a level in the trace and the
// event log, and the cross-promotion item that goes to the network only for
// a push list that names a link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "app/host.h"
#include "engine/core/log.h"
#include "game/run/game_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_mgr.h"
#include "game/services/push_item.h"
#include "support/local_http_server.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole game headless in a folder of its own. SetUp makes only the folders and the host
// waits for Start, so a test can first put files into the data folder for the game to find.
class ServicesScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kesto_services_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override {
    // The host is null if a test stops before Start makes it. It is shut down before the removal
    // because its data and trace lie in this folder.
    if (host) host->Shutdown();
    fs::remove_all(dir);
  }
  void Start(const nlohmann::json& script) {
    std::ofstream(dir / "script.json") << script.dump();
    app::Options o;
    o.headless = true;
    o.data_dir = (dir / "data").string();
    o.script = (dir / "script.json").string();
    o.trace = (dir / "trace.jsonl").string();
    host = std::make_unique<app::Host>(o);
    ASSERT_TRUE(host->Start());
    // Gives the game up to 600 frames, ten seconds of game time, to reach the main scene; the
    // check after the loop tells arrival from running out of frames.
    for (int i = 0; i < 600 && host->World().ActiveSceneName() != "MainLevel"; ++i) Step();
    ASSERT_EQ(host->World().ActiveSceneName(), "MainLevel");
  }
  void Step(int n = 1) {
    // A fixed step ties game time to the number of frames, whatever the machine's speed.
    for (int i = 0; i < n; ++i) host->Frame(1.0 / 60.0);
  }
  static std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // A line that is not valid JSON throws here and fails the test instead of being skipped.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // The trace events of a kind, as {call or event, args or params}.
  std::vector<nlohmann::json> Trace(const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (auto& l : Lines(dir / "trace.jsonl"))
      if (l["ev"] == ev) out.push_back(l);
    return out;
  }
  // Null args compare the name alone. Otherwise the whole "args" or "params" value must be equal,
  // so an extra argument is a mismatch; an event lacking both fields yields null and can't match.
  static bool Has(const std::vector<nlohmann::json>& events, const std::string& field, const std::string& value,
                  const nlohmann::json& args = nullptr) {
    for (const auto& e : events)
      if (e.value(field, "") == value &&
          (args.is_null() || e.value("args", nlohmann::json()) == args || e.value("params", nlohmann::json()) == args))
        return true;
    return false;
  }

  fs::path dir;
  std::unique_ptr<app::Host> host;
  // Constructed with the fixture, so it exists before Start creates the host.
  engine::LogCapture log;
};

TEST_F(ServicesScenario, AScriptAnswersVideosHeadlessAndTheTraceShowsTheLevelsCalls) {
  Start({{"steps", nlohmann::json::array()},
         {"ads",
          {{"ready", true},
           {"answer", true},
           {"delay_frames", 5},
           {"placements", {{"dj_mfzs", {{"ready", false}}}, {"game_fail_mfzs", {{"answer", false}}}}}}}});
  game::GameManager::Instance().StartGame();
  std::optional<bool> skin, revive, endless;
  game::Brindle::ShowRewardedVideo([&](bool ok) { skin = ok; }, "skin_mfzs");
  game::Brindle::ShowRewardedVideo([&](bool ok) { revive = ok; }, "game_fail_mfzs");
  game::Brindle::ShowRewardedVideo([&](bool ok) { endless = ok; }, "dj_mfzs");
  // dj_mfzs is not ready, so its callback has already run with false before any frame is stepped;
  // the two other videos are still waiting.
  EXPECT_EQ(endless, std::optional<bool>(false));
  Step(4);
  // The delay is 5 frames: after 4 there is no answer yet, and the 2 that follow take the count
  // past it.
  EXPECT_FALSE(skin.has_value());
  Step(2);
  EXPECT_EQ(skin, std::optional<bool>(true));
  EXPECT_EQ(revive, std::optional<bool>(false));
  host->Finish();

  const auto analytics = Trace("analytics");
  EXPECT_TRUE(Has(analytics, "event", "Control"));
  EXPECT_TRUE(Has(analytics, "event", "GameStarted", {{"level", "00001"}}));
  const auto bridge = Trace("bridge");
  EXPECT_TRUE(Has(bridge, "call", "getChannel"));
  EXPECT_TRUE(Has(bridge, "call", "startLevel", {"1"}));
  EXPECT_TRUE(Has(bridge, "call", "openAd", {"skin_mfzs"}));
  // The placement that is not ready stops at this question, so no openAd may follow for it.
  EXPECT_TRUE(Has(bridge, "call", "isAdReady", {"dj_mfzs", "false"}));
  EXPECT_FALSE(Has(bridge, "call", "openAd", {"dj_mfzs"}));
  EXPECT_TRUE(Has(bridge, "call", "TJCustomEvent", {"onVideoCompleted", "bz_AD_skin_mfzs"}));
  // The declined video still reports onVideoFinish but not onVideoCompleted, while skin_mfzs,
  // answered true, reports both.
  EXPECT_TRUE(Has(bridge, "call", "TJCustomEvent", {"onVideoFinish", "bz_AD_game_fail_mfzs"}));
  EXPECT_FALSE(Has(bridge, "call", "TJCustomEvent", {"onVideoCompleted", "bz_AD_game_fail_mfzs"}));
  EXPECT_FALSE(Trace("haptic").empty()) << "the run start vibrates";

  // The same calls are kept in the data folder's event log.
  const auto kept = Lines(dir / "data" / "events.jsonl");
  // The kind is tested first because the lines are const, where [] must not be used on a missing
  // key; && keeps "event" and "args" from being read on lines of other kinds.
  bool started = false, finished = false;
  for (const auto& l : kept) {
    started |= l["kind"] == "analytics" && l["event"] == "GameStarted";
    finished |= l["kind"] == "statistics" && l["args"] == nlohmann::json{"onVideoFinish", "bz_AD_skin_mfzs"};
  }
  EXPECT_TRUE(started);
  EXPECT_TRUE(finished);
}

TEST_F(ServicesScenario, WithoutAPushListTheItemStaysHiddenAndNothingIsFetched) {
  Start({{"steps", nlohmann::json::array()}});
  game::PushItem* item = game::OSTRELMgr::pushItem.Get();
  ASSERT_NE(item, nullptr);
  Step(30);
  // With no push list in the data folder no entry is chosen, and the index stays at -1.
  EXPECT_EQ(item->dataIndex, -1);
  EXPECT_FALSE(item->Downloading());
  EXPECT_FALSE(item->bindObj->ActiveSelf());
  // Even an explicit request to show the item leaves it hidden while it has no entry.
  game::OSTRELMgr::ShowPushItem(true);
  EXPECT_FALSE(item->isVisible);
  for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find("www error"), std::string::npos) << l.text;
}

TEST_F(ServicesScenario, APushListNamingALinkIsFetchedOnceIntoTheCache) {
  kesto_test::LocalHttpServer server;
  server.Set("/promo.png", {200, "picture-bytes", 0});
  const std::string link = server.Url("/promo.png");
  // Written before Start so that the list is there when the game comes up, and built in code
  // because the server's address is known only at run time. The other addresses end in .invalid, a
  // reserved name that never resolves.
  std::ofstream(dir / "data" / "push_list.xml")
      << "<root><adlist><item icon=\"promo\" image=\"" << link
      << "\" linkUrl=\"https://example.invalid\" open=\"url\" param=\"\"/></adlist><videolist/>"
         "<extraparam><adShow>https://r.invalid/s</adShow><adClick>https://r.invalid/c</adClick></extraparam></root>";
  Start({{"steps", nlohmann::json::array()}});
  game::PushItem* item = game::OSTRELMgr::pushItem.Get();
  ASSERT_NE(item, nullptr);
  for (int i = 0; i < 300 && !item->isLoaded; ++i) {
    // The download takes real time, which stepping frames alone does not let pass. The sleeps
    // allow it at least 3 s, 300 rounds of 10 ms, and end early once the picture is loaded.
    usleep(10000);
    Step();
  }
  EXPECT_TRUE(item->isLoaded);
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_TRUE(fs::exists(game::PushItem::CacheFileFor(link)));
  // The cache lies inside the test's own folder, so TearDown removes it and a later run must fetch
  // the picture again, as the count of one request needs.
  EXPECT_EQ(game::PushItem::CacheFileFor(link).parent_path(), dir / "data" / "ImageCache");
}

}  // namespace

// The cross-promotion item: the host's push list, the rotation through it,
// and the pictures it downloads into its cache.
#include "game/services/push_item.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/file_io.h"
#include "game/core/config.h"
#include "game/services/ostrel_mgr.h"
#include "game/services/ostrel_xyx_manager.h"
#include "platform/bridge/desktop_host.h"
#include "support/local_http_server.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using game::Ostrel::XyxManager;

// The host's side for these tests: the push list it hands out and the
// reports it was asked to send.
struct Host {
  // Function statics, because the factory creates TestXyx and the fixture has no pointer to it.
  // SetUp clears the reports but not the list, so a test sets its own list before it first asks
  // for the manager.
  static std::string& Config() {
    static std::string text;
    return text;
  }
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> r;
    return r;
  }
};
class TestXyx final : public game::Ostrel::XyxBase {
 public:
  std::string NativeGetConfigString() override { return Host::Config(); }
  void Exposure(const std::string& url, const std::string& id) override { Host::Reports().push_back(url + " " + id); }
};

// The icon text doubles as the id in the reports: an item with icon "a" is reported as the address
// followed by "a".
std::string Item(const std::string& icon, const std::string& image, const std::string& open = "image") {
  return "<item icon=\"" + icon + "\" image=\"" + image + "\" linkUrl=\"https://example.invalid/app\" open=\"" + open +
         "\" param=\"p\"/>";
}
// The two report addresses stand once for the whole list; the parser copies them into every item.
std::string PushXml(const std::string& adItems, const std::string& videoItems) {
  return "<root><adlist>" + adItems + "</adlist><videolist>" + videoItems +
         "</videolist><extraparam><adShow>https://r.invalid/show</adShow><adClick>https://r.invalid/click</adClick>"
         "</extraparam></root>";
}

class PushItemTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kesto_push_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    game::Config::SetDataDir(dir);
    platform::bridge::DesktopHost::Reset();
    Host::Reports().clear();
    game::Ostrel::Implementations<game::Ostrel::XyxBase>()["Ostrel.XyxDesktop"] = [] {
      return std::make_unique<TestXyx>();
    };
  }
  void TearDown() override { fs::remove_all(dir); }

  // The limits must be set between Instantiate and the first Step, because the item's start
  // already begins a download with them. The defaults are 5 seconds and 1 << 20 = 1,048,576 bytes.
  game::PushItem& MakeItem(int timeoutMs = 5000, std::size_t maxBytes = 1 << 20) {
    game::PushItem::RegisterTemplate(world);
    engine::SceneObject* o = world.Instantiate(game::PushItem::kTemplate);
    auto* item = o->GetComponent<game::PushItem>();
    item->downloadLimits.timeoutMs = timeoutMs;
    item->downloadLimits.maxBytes = maxBytes;
    Step();  // its start shows the first item
    return *item;
  }
  // Sleeps in real time, as the server does not follow game time, and steps the world so the item
  // can pick up the result. 600 rounds of 10 ms make at least 6 s, longer than the default timeout
  // of 5 s, so a download that times out still ends within the loop.
  void WaitForDownload(game::PushItem& item) {
    for (int i = 0; i < 600 && item.Downloading(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Step();
    }
    ASSERT_FALSE(item.Downloading());
  }
  fs::path dir;
};

TEST_F(PushItemTest, APushListIsReadOrRefusedWhole) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    std::size_t icons, videos;
  };
  const std::string two = Item("a", "https://x.invalid/a.png") + Item("b", "https://x.invalid/b.png");
  // A text without the root or the adlist counts as an empty list and is accepted. Once an adlist
  // is there, the videolist and both report addresses are required, and one item lacking an
  // attribute refuses everything, so no half-read list comes out.
  const Case cases[] = {
      {"two icons, one video", PushXml(two, Item("v", "https://x.invalid/v.mp4")), true, 2, 1},
      {"empty text", "", true, 0, 0},
      {"no root", "<top><adlist/></top>", true, 0, 0},
      {"no adlist", "<root><videolist/><extraparam/></root>", true, 0, 0},
      {"no videolist", "<root><adlist/><extraparam><adShow/><adClick/></extraparam></root>", false, 0, 0},
      {"no extraparam", "<root><adlist/><videolist/></root>", false, 0, 0},
      {"no click report", "<root><adlist/><videolist/><extraparam><adShow/></extraparam></root>", false, 0, 0},
      {"an item without param", PushXml("<item icon=\"a\" image=\"i.png\" linkUrl=\"l\" open=\"url\"/>", ""), false, 0,
       0},
      {"not XML", "<root><adlist>", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::vector<game::Ostrel::XYXItem>> lists;
    std::string error;
    EXPECT_EQ(game::Ostrel::ParsePushData(c.text, lists, error), c.ok) << error;
    EXPECT_EQ(c.ok, error.empty());
    // Asks count first, since operator[] on a map would add the missing list.
    EXPECT_EQ(lists.count("adlist") ? lists["adlist"].size() : 0u, c.icons);
    EXPECT_EQ(lists.count("videolist") ? lists["videolist"].size() : 0u, c.videos);
  }
  std::map<std::string, std::vector<game::Ostrel::XYXItem>> lists;
  std::string error;
  ASSERT_TRUE(game::Ostrel::ParsePushData(PushXml(two, ""), lists, error));
  EXPECT_EQ(lists["adlist"][1].icon, "b");
  EXPECT_EQ(lists["adlist"][1].adShowUrl, "https://r.invalid/show");
  EXPECT_EQ(lists["adlist"][1].adClickUrl, "https://r.invalid/click");
}

TEST_F(PushItemTest, AnInvalidListFromTheHostIsLoggedAndShowsNothing) {
  // Has an adlist but neither videolist nor extraparam, so the parser refuses it and the one good
  // item is dropped as well.
  Host::Config() = "<root><adlist>" + Item("a", "a.png") + "</adlist></root>";
  XyxManager* xyx = XyxManager::Instance();
  ASSERT_NE(xyx, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "The cross-promotion list is not valid"));
  EXPECT_FALSE(xyx->IsHaveIconPushItem());
  EXPECT_EQ(xyx->GetEnablePushIndex("adlist"), -1);
  game::PushItem& item = MakeItem();
  EXPECT_EQ(item.dataIndex, -1);
  EXPECT_FALSE(item.bindObj->ActiveSelf());
  EXPECT_EQ(Host::Reports().size(), 0u);
}

TEST_F(PushItemTest, TheRotationTakesTheListInOrderThenNeverTheOneGivenBackLast) {
  // The first round hands out 0, 1 and 2 in order, then -1 because all three are taken.
  Host::Config() = PushXml("", Item("a", "a.mp4") + Item("b", "b.mp4") + Item("c", "c.mp4"));
  XyxManager* xyx = XyxManager::Instance();
  ASSERT_TRUE(xyx->IsHaveHotPushItem());
  EXPECT_EQ(xyx->GetEnablePushIndex("videolist"), 0);
  EXPECT_EQ(xyx->GetEnablePushIndex("videolist"), 1);
  EXPECT_EQ(xyx->GetEnablePushIndex("videolist"), 2);
  EXPECT_EQ(xyx->GetEnablePushIndex("videolist"), -1);
  // Index 1 stays out, so 2 and 0 are the ready ones and 0 came back last. Leaving that one out, a
  // random pick has a single candidate: 2, then 0, and so on. That is why the loop can expect
  // exact values.
  xyx->PushToEnablePushData(2, "videolist");
  xyx->PushToEnablePushData(0, "videolist");
  // Past the first round: at random among the ready ones but the last.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(xyx->GetEnablePushIndex("videolist"), 2);
    xyx->PushToEnablePushData(2, "videolist");
    EXPECT_EQ(xyx->GetEnablePushIndex("videolist"), 0);
    xyx->PushToEnablePushData(0, "videolist");
  }
  EXPECT_EQ(xyx->GetEnablePushIndex("nosuchlist"), -1);
  ASSERT_NE(xyx->GetPushData(1, "videolist"), nullptr);
  // Looking up an item does not depend on the rotation: index 1 is still taken, yet its data can
  // be read. An index outside the list gives null.
  EXPECT_EQ(xyx->GetPushData(1, "videolist")->icon, "b");
  EXPECT_EQ(xyx->GetPushData(3, "videolist"), nullptr);
  EXPECT_EQ(xyx->GetPushData(-1, "videolist"), nullptr);
}

TEST_F(PushItemTest, OnlyIndexesTakenComeBackSoNoneIsReadyTwice) {
  Host::Config() = PushXml(Item("a", "a.png") + Item("b", "b.png"), "");
  XyxManager* xyx = XyxManager::Instance();
  // -1 is what an item without an index holds, so giving it back must do nothing.
  xyx->PushToEnablePushData(-1, "adlist");
  xyx->PushToEnablePushData(0, "adlist");  // ready, never taken
  const int first = xyx->GetEnablePushIndex("adlist");
  xyx->PushToEnablePushData(first, "adlist");
  xyx->PushToEnablePushData(first, "adlist");  // given back twice
  const auto& d = xyx->pushDistributeDt.at("adlist");
  // Taking 0 left 1 ready, and the first return put 0 behind it. The second return finds 0 no
  // longer among the taken ones and is ignored; otherwise 0 would be ready twice and two items
  // could show it.
  EXPECT_EQ(d.enablePushList, (std::vector<int>{1, 0}));
  EXPECT_TRUE(d.unEnablePushList.empty());
}

TEST_F(PushItemTest, TheItemStartsWithNoIndexAndGivesBackOnlyWhatItTook) {
  // The file links are refused by the download, so no shown report mixes with the click report
  // checked below.
  Host::Config() = PushXml(Item("a", "file:///a.png") + Item("b", "file:///b.png") + Item("c", "file:///c.png"), "");
  game::PushItem& item = MakeItem();
  XyxManager* xyx = XyxManager::Existing();
  ASSERT_NE(xyx, nullptr);
  EXPECT_EQ(item.dataIndex, 0);
  EXPECT_EQ(xyx->pushDistributeDt.at("adlist").enablePushList, (std::vector<int>{1, 2}));
  // Item 0 goes to the back of the ready list and 1 is taken from its front: {1, 2} becomes {2,
  // 0}.
  item.OnClick();
  EXPECT_EQ(item.dataIndex, 1);
  EXPECT_EQ(xyx->pushDistributeDt.at("adlist").enablePushList, (std::vector<int>{2, 0}));
  // The click of an "image" item only reports it.
  EXPECT_EQ(Host::Reports(), std::vector<std::string>{"https://r.invalid/click a"});
  // A destroyed item must hand back the index it still holds, here 1, or the rotation would lose
  // that entry for good. The Step lets the destruction finish.
  world.Destroy(item.Object());
  Step();
  EXPECT_EQ(xyx->pushDistributeDt.at("adlist").enablePushList, (std::vector<int>{2, 0, 1}));
  EXPECT_TRUE(xyx->pushDistributeDt.at("adlist").unEnablePushList.empty());
}

TEST_F(PushItemTest, APictureIsDownloadedOnceIntoTheCacheAndReportedAsShown) {
  kesto_test::LocalHttpServer server;
  // Eight signature bytes and seven letters, 15 in all. This is no real picture, so the test is
  // about the bytes arriving unchanged in the cache.
  const std::string body("\x89PNG\r\n\x1a\npicture", 15);
  server.Set("/icon.png", {200, body, 0});
  const std::string link = server.Url("/icon.png");
  Host::Config() = PushXml(Item("a", link), "");
  game::PushItem& item = MakeItem();
  WaitForDownload(item);
  EXPECT_TRUE(item.isLoaded);
  std::string cached;
  ASSERT_TRUE(engine::ReadFile(game::PushItem::CacheFileFor(link), cached));
  EXPECT_EQ(cached, body);
  EXPECT_EQ(game::PushItem::CacheFileFor(link).parent_path(), dir / "ImageCache");
  EXPECT_EQ(Host::Reports(), std::vector<std::string>{"https://r.invalid/show a"});
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir / "ImageCache")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);

  // The next time round it comes from the cache.
  item.OnClick(false);
  // Checked straight after the click without waiting: a cached picture is ready at once, and the
  // server still counts only the first request.
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_TRUE(item.isLoaded);
  EXPECT_TRUE(log.Contains("PushItem OnClick : " + game::PushItem::CacheFileFor(link).string()));
}

TEST_F(PushItemTest, AFailedSlowOrOversizedDownloadIsOneLogLineAndNothingCached) {
  kesto_test::LocalHttpServer server;
  server.Set("/gone.png", {404, "no", 0});
  // The delay of 3000 is far beyond the 300 ms limit given to MakeItem below, as the 50000 bytes
  // of the next answer are beyond its limit of 10000.
  server.Set("/slow.png", {200, "late", 3000});
  server.Set("/huge.png", {200, std::string(50000, 'p'), 0});
  struct Case {
    const char* what;
    std::string link;
  };
  const Case cases[] = {
      {"not found", server.Url("/gone.png")},
      {"too slow", server.Url("/slow.png")},
      {"too large", server.Url("/huge.png")},
      {"not http", "file:///etc/hostname"},
  };
  std::string items;
  for (const Case& c : cases) items += Item("a", c.link);
  Host::Config() = PushXml(items, "");
  game::PushItem& item = MakeItem(300, 10000);  // shows the first case's item
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    if (i > 0) {
      // Cleared before the click, which may log its error at once. The first row is not cleared,
      // as its download began inside MakeItem.
      log.Clear();
      // Passing false moves on without a click report, so the reports can be expected to stay
      // empty through all rows.
      item.OnClick(false);  // the next item in the list
    }
    WaitForDownload(item);
    // All four items share the icon "a", so the index tells them apart; the first round runs in
    // list order, which ties row i to item i.
    EXPECT_EQ(item.dataIndex, static_cast<int>(i));
    int errors = 0;
    // rfind with position 0 tests for a prefix. Exactly one such line means a failure is neither
    // silent nor logged twice.
    for (const auto& l : log.Lines()) errors += l.text.rfind("www error  =>   ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(item.isLoaded);
    EXPECT_FALSE(fs::exists(game::PushItem::CacheFileFor(c.link)));
    EXPECT_TRUE(Host::Reports().empty());
  }
}

TEST_F(PushItemTest, TheItemShowsOnlyWhenTheHostHasVideosToPromote) {
  // The item has a picture entry to show, but its visibility hangs on the videolist, which is
  // empty here.
  Host::Config() = PushXml(Item("a", "file:///a.png"), "");
  game::PushItem& item = MakeItem();
  // ShowPushItem acts on this static pointer, so it has to be set first.
  game::OSTRELMgr::pushItem = &item;
  game::OSTRELMgr::ShowPushItem(true);
  EXPECT_FALSE(item.isVisible);
  EXPECT_EQ(item.bindObj->GetTransform().LocalScale(), glm::vec3(0.0f));
  // An entry without any content is enough: what counts is that the list is not empty.
  XyxManager::Existing()->pushList["videolist"].push_back({});
  game::OSTRELMgr::ShowPushItem(true);
  EXPECT_TRUE(item.isVisible);
  EXPECT_EQ(item.bindObj->GetTransform().LocalScale(), item.showScaleV3);
  game::OSTRELMgr::ShowPushItem(false);
  // Hiding sets the scale to zero; showing puts showScaleV3 back.
  EXPECT_EQ(item.bindObj->GetTransform().LocalScale(), glm::vec3(0.0f));
}

}  // namespace

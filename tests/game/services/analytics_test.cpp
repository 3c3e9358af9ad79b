// Analytics: parameters gathered for one event, events sent through the
// facade into the event log, and the fork report.
#include "game/services/analytics_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "game/core/spline_helper.h"
#include "game/run/spline_follower_helper.h"
#include "game/services/path_analytics.h"
#include "platform/bridge/desktop_host.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::bridge::DesktopHost;

// Gives each test an empty folder for the event log, named with the process id so test processes
// running side by side never read each other's lines. The tests send through the manager and check
// what reached the file, not the calls made on the way.
class AnalyticsTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kesto_analytics_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    DesktopHost::Reset();
    DesktopHost::SetDataDir(dir);
    analytics = &game::AnalyticsManager::Instance();
  }
  void TearDown() override { fs::remove_all(dir); }
  // Reads one JSON object per line, in the order sent. A file that is not there makes the first
  // getline fail, so the result is empty rather than an error; a broken line makes parse throw and
  // fails the test.
  std::vector<nlohmann::json> Logged() {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / DesktopHost::kEventLogFile);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  fs::path dir;
  game::AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsTest, AnEventCarriesTheParametersGatheredSinceTheLastOne) {
  analytics->AddNewEvent("ComboScoreValue", 3);
  analytics->AddNewEvent("RVType", "OfflineEarnings");
  analytics->SendEvent("RVOfflineOption");
  // Nothing was added since the first send, so this one proves that sending empties the gathered
  // parameters: its params are an empty object, not null and not a copy of the first event's.
  analytics->SendEvent("ComboScore");
  const auto lines = Logged();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "RVOfflineOption");
  EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"ComboScoreValue", 3}, {"RVType", "OfflineEarnings"}}));
  EXPECT_EQ(lines[0]["type"], "custom");
  EXPECT_EQ(lines[0]["providers"], (nlohmann::json{1, 2, 0}));
  EXPECT_EQ(lines[1]["params"], nlohmann::json::object());
}

TEST_F(AnalyticsTest, AKeyAddedTwiceKeepsItsFirstValueAndSaysSo) {
  analytics->AddNewEvent("CoinAmountValue", 10);
  analytics->AddNewEvent("CoinAmountValue", 99);
  analytics->SendEvent("CoinAmount");
  EXPECT_EQ(Logged().at(0)["params"]["CoinAmountValue"], 10);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CoinAmountValue"));
}

TEST_F(AnalyticsTest, NoDataFolderKeepsNoLogAndLosesNothingElse) {
  DesktopHost::SetDataDir({});
  analytics->SendEvent("Control");
  EXPECT_FALSE(fs::exists(dir / DesktopHost::kEventLogFile));
  EXPECT_TRUE(analytics->m_AnalyticsDict.empty());
}

TEST_F(AnalyticsTest, AForkReportsOnlyThePathItWatches) {
  auto* upper = world.CreateObject("upper").AddComponent<game::SplineHelper>();
  auto* lower = world.CreateObject("lower").AddComponent<game::SplineHelper>();
  auto* report = world.CreateObject("fork").AddComponent<game::PathAnalytics>();
  report->m_Spline = upper;
  report->m_pathType = game::SplinePathType::Upper;
  // The event is static, so the test raises it without a follower. Of the three raises only the
  // second counts: the first names another spline, and the third comes after the report is
  // disabled.
  game::SplineFollowerHelper::onSplineSwitched().Raise(lower);
  EXPECT_TRUE(Logged().empty());
  game::SplineFollowerHelper::onSplineSwitched().Raise(upper);
  report->SetEnabled(false);
  game::SplineFollowerHelper::onSplineSwitched().Raise(upper);
  const auto lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "VerticalityPathChosen-Upper");
}

}  // namespace

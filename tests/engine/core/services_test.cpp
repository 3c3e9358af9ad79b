// Settings, random numbers, the clock and the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("kesto_test_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(PrefsTest, ValuesKeepTheirTypesAcrossAReopen) {
  const fs::path file = TempDir("prefs") / "settings.json";
  engine::Prefs::Open(file);
  EXPECT_EQ(engine::Prefs::GetInt("MuteToggle", 7), 7);
  engine::Prefs::SetInt("MuteToggle", 1);
  engine::Prefs::SetFloat("MusicVolume", -12.5f);
  engine::Prefs::SetString("name", "小明");
  EXPECT_TRUE(engine::Prefs::Save());
  engine::Prefs::Open(file);
  EXPECT_EQ(engine::Prefs::GetInt("MuteToggle"), 1);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MusicVolume"), -12.5f);
  EXPECT_EQ(engine::Prefs::GetString("name"), "小明");
  // A key read as another type gives the fallback.
  EXPECT_EQ(engine::Prefs::GetInt("MusicVolume", 3), 3);
  engine::Prefs::DeleteKey("MuteToggle");
  EXPECT_FALSE(engine::Prefs::HasKey("MuteToggle"));
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(PrefsTest, MalformedFileIsKeptAsideAndFreshSettingsAreUsed) {
  const fs::path dir = TempDir("prefs_bad");
  const fs::path file = dir / "settings.json";
  for (const char* bad : {"{not json", "[1,2]", R"({"ints": {"a": "x"}})", R"({"ints": 5})"}) {
    { std::ofstream(file) << bad; }
    engine::LogCapture log;
    engine::Prefs::Open(file);
    EXPECT_FALSE(engine::Prefs::HasKey("a")) << bad;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << bad;
    EXPECT_TRUE(log.Contains("malformed")) << bad;
  }
  int copies = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".bad-") != std::string::npos) ++copies;
  EXPECT_GE(copies, 1);
  // The original bytes are still on disk until the next save.
  std::string text;
  ASSERT_TRUE(engine::ReadFile(file, text));
  EXPECT_EQ(text, R"({"ints": 5})");
}

TEST(RandomTest, RangesHaveTheDocumentedBounds) {
  engine::Random::Seed(42);
  std::set<int> ints;
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    ints.insert(engine::Random::Range(0, 3));
    const float f = engine::Random::Range(0.0f, 1.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));  // upper bound excluded
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  EXPECT_EQ(engine::Random::Range(5, 2), 5);
}

TEST(RandomTest, SameSeedSameSequence) {
  engine::Random::Seed(7);
  std::vector<int> a, b;
  for (int i = 0; i < 10; ++i) a.push_back(engine::Random::Range(0, 1000));
  engine::Random::Seed(7);
  for (int i = 0; i < 10; ++i) b.push_back(engine::Random::Range(0, 1000));
  EXPECT_EQ(a, b);
}

TEST(ClockTest, InjectedClockGivesLocalAndUtcDates) {
  using namespace std::chrono;
  // 2026-03-01 23:30:00 UTC, seen from UTC+8.
  const auto t = system_clock::time_point(seconds(engine::DaysFromCivil(2026, 3, 1) * 86400 + 23 * 3600 + 1800));
  engine::Clock::SetSource(std::make_unique<engine::FixedClock>(t, 8 * 3600));
  const auto local = engine::Clock::LocalNow();
  EXPECT_EQ(local.year, 2026);
  EXPECT_EQ(local.month, 3);
  EXPECT_EQ(local.day, 2);
  EXPECT_EQ(local.hour, 7);
  const auto utc = engine::Clock::ToUtc(engine::Clock::UtcNow());
  EXPECT_EQ(utc.day, 1);
  EXPECT_EQ(utc.hour, 23);
  int y, m, d;
  engine::CivilFromDays(engine::DaysFromCivil(2024, 2, 29), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
  engine::Clock::SetSource(nullptr);
}

}  // namespace

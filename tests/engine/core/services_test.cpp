// Settings, random numbers, the clock and the log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <limits>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test runs side by side out of each other's files. Whatever the directory
// held is deleted first, so a second call with the same name empties it.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("kesto_test_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(PrefsTest, ValuesKeepTheirTypesAcrossAReopen) {
  const fs::path file = TempDir("prefs") / "settings.json";
  engine::Prefs::Open(file);
  // The file does not exist yet, so the key is missing and the fallback comes back.
  EXPECT_EQ(engine::Prefs::GetInt("MuteToggle", 7), 7);
  engine::Prefs::SetInt("MuteToggle", 1);
  engine::Prefs::SetFloat("MusicVolume", -12.5f);
  engine::Prefs::SetString("name", "小明");
  EXPECT_TRUE(engine::Prefs::Save());
  // Prefs is one shared store. Opening the file again replaces what is in memory, so the values
  // below come from disk.
  engine::Prefs::Open(file);
  EXPECT_EQ(engine::Prefs::GetInt("MuteToggle"), 1);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MusicVolume"), -12.5f);
  EXPECT_EQ(engine::Prefs::GetString("name"), "小明");
  // A key read as another type gives the fallback.
  EXPECT_EQ(engine::Prefs::GetInt("MusicVolume", 3), 3);
  engine::Prefs::DeleteKey("MuteToggle");
  EXPECT_FALSE(engine::Prefs::HasKey("MuteToggle"));
  // A save goes through a neighbouring .tmp file, which must be gone once the save has succeeded.
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(PrefsTest, MalformedFileIsKeptAsideAndFreshSettingsAreUsed) {
  const fs::path dir = TempDir("prefs_bad");
  const fs::path file = dir / "settings.json";
  // Four ways to be malformed: broken syntax, a root that is no object, a text where an int
  // belongs, and a section that is no object. The last two are valid JSON, so parsing alone would
  // not catch them.
  for (const char* bad : {"{not json", "[1,2]", R"({"ints": {"a": "x"}})", R"({"ints": 5})"}) {
    { std::ofstream(file) << bad; }
    // A new capture for each file, so the count of one error holds per file and not for the whole
    // loop.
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
  // The last bad file of the loop is still in place: opening it made a copy and left the original
  // alone.
  ASSERT_TRUE(engine::ReadFile(file, text));
  EXPECT_EQ(text, R"({"ints": 5})");
}

// Only regular files of a sane size are read: a pipe must not hang
// start-up, a link to an endless device must not eat the memory, and the log
// says only what was done.
TEST(PrefsTest, OnlyRegularFilesOfASaneSizeAreRead) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    // True only for the oversized regular file. The pipe, the link and the directory stay where
    // they are.
    bool moved_aside;
  };
  // Opening a pipe for reading blocks until a writer comes, and /dev/zero has no end, so the kind
  // of file has to be known before reading. The large file holds 3 MiB of valid JSON with the key
  // "a", so a missing key shows that its size was the reason.
  const Case cases[] = {
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, false},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false},
      {"a directory", [](const fs::path& f) { fs::create_directories(f / "inside"); }, false},
      {"far too large",
       [](const fs::path& f) { std::ofstream(f) << "{\"texts\": {\"a\": \"" << std::string(3 << 20, 'x') << "\"}}"; },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = TempDir("prefs_kind");
    const fs::path file = dir / "settings.json";
    c.make(file);
    engine::LogCapture log;
    engine::Prefs::Open(file);
    EXPECT_FALSE(engine::Prefs::HasKey("a"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // Nothing was copied in these cases, and the log must not claim it was.
    EXPECT_FALSE(log.Contains("kept a copy"));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir))
      aside += e.path().filename().string().find(".bad-") != std::string::npos;
    EXPECT_EQ(aside, c.moved_aside ? 1 : 0);
    EXPECT_EQ(log.Contains("moved it aside"), c.moved_aside);
    fs::remove_all(dir);
  }
}

TEST(PrefsTest, AFailingSaveIsLoggedOnceAndTriedAgainOnTheNextChange) {
  const fs::path file = TempDir("prefs_fail") / "settings.json";
  engine::Prefs::Open(file);
  // The hook returns an errno value for the step that should fail and 0 to let a step proceed.
  // Failing at the rename means the new content never reaches the real file.
  engine::SetFileFaultHook(
      [](engine::FileStep step, const fs::path&) { return step == engine::FileStep::Rename ? EROFS : 0; });
  engine::LogCapture log;
  engine::Prefs::SetInt("a", 1);
  int tries = 0;
  // Stands in for a frame loop that saves whenever something is dirty. The failed try in frame 0
  // clears the dirty state, so the disk is not hit every frame. The change in frame 1000 comes
  // after that frame's check, so the second try falls in frame 1001.
  for (int frame = 0; frame < 2000; ++frame) {
    if (engine::Prefs::Dirty()) {
      ++tries;
      engine::Prefs::Save();
    }
    if (frame == 1000) engine::Prefs::SetInt("b", 2);  // a later change tries again
  }
  EXPECT_EQ(tries, 2);
  // Two tries failed but only the first was logged.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Read-only file system"));
  engine::SetFileFaultHook(nullptr);
  // Values from the failed saves stayed in memory, so this save writes a and b along with c.
  engine::Prefs::SetInt("c", 3);
  EXPECT_TRUE(engine::Prefs::Save());
  engine::Prefs::Open(file);
  EXPECT_EQ(engine::Prefs::GetInt("a"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("b"), 2);
  EXPECT_EQ(engine::Prefs::GetInt("c"), 3);
}

TEST(PrefsTest, ValuesTheFileCannotHoldAreRefused) {
  const fs::path file = TempDir("prefs_range") / "settings.json";
  engine::Prefs::Open(file);
  engine::Prefs::SetFloat("vol", 0.5f);
  engine::LogCapture log;
  // JSON has no notation for infinity or NaN. Each of the three writes is refused with its own
  // error, and the stored 0.5 is left untouched.
  for (const double v : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()})
    engine::Prefs::SetFloat("vol", static_cast<float>(v));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("vol"), 0.5f) << "the old value stays";
  ASSERT_TRUE(engine::Prefs::Save());
  // Drops the three errors from above, so the next count covers only the reopening.
  log.Clear();
  engine::Prefs::Open(file);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("vol"), 0.5f);

  // A file with values out of range keeps everything else.
  {
    // An int ends at 2147483647 and -2147483648, and a float near 3.4e38, so big, low and huge do
    // not fit, while null is no number at all. Each costs only its own key.
    std::ofstream(file) << R"({"ints": {"big": 99999999999999, "low": -3000000000, "ok": 7},
                                "floats": {"huge": 1e300, "gone": null, "f": 2.5}, "texts": {"t": "x"}})";
  }
  log.Clear();
  engine::Prefs::Open(file);
  EXPECT_EQ(engine::Prefs::GetInt("ok"), 7);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("f"), 2.5f);
  EXPECT_EQ(engine::Prefs::GetString("t"), "x");
  for (const char* key : {"big", "low", "huge", "gone"}) EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
  // One error for each dropped key, and the file as a whole is not called malformed.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
  EXPECT_FALSE(log.Contains("malformed"));
}

TEST(RandomTest, RangesHaveTheDocumentedBounds) {
  engine::Random::Seed(42);
  std::set<int> ints;
  // Both start at the opposite end of the range, so the first draw already replaces them or equals
  // them.
  float lo = 1, hi = 0;
  // So many draws make it practically certain that each of the three ints turns up, which the
  // comparison with the full set needs.
  for (int i = 0; i < 20000; ++i) {
    ints.insert(engine::Random::Range(0, 3));
    const float f = engine::Random::Range(0.0f, 1.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));  // upper bound excluded
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  // An empty or reversed int range gives its first argument, so a caller choosing an index from an
  // empty list gets 0, not an error.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  EXPECT_EQ(engine::Random::Range(5, 2), 5);
}

// The generator is shared state, so the first ten numbers are all drawn before seeding again.
// Mixing the two loops would make them eat into one sequence.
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
  // The offset is in seconds. 23:30 plus 8 hours is 31:30, which is 07:30 on the next day, so the
  // local date is March 2 while UTC still has March 1.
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
  // There and back over a leap day. Packing the parts as year * 10000 + month * 100 + day checks
  // all three in one comparison.
  engine::CivilFromDays(engine::DaysFromCivil(2024, 2, 29), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
  // The clock source is shared by the whole process, so the fixed one is taken out before other
  // tests read the time.
  engine::Clock::SetSource(nullptr);
}

}  // namespace

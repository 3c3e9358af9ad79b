// The data folder and the settings file as the player's machine offers them:
// the game says what is wrong, once, and plays on without losing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/host.h"
#include "app/options.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole game headless, or just its option parser, against data folders and settings it
// cannot use, then judges the outcome from the trace and from what lies on disk. Each scenario
// works in its own temporary folder, named with the process id and emptied first, so neither an
// earlier run nor a parallel one can change the counts. The trace is read only after the run has
// returned.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("kesto_datadir_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Every trace line has to be valid JSON, since parse throws on a broken one and fails the test. A
// trace that cannot be opened gives an empty list.
std::vector<nlohmann::json> Logs(const fs::path& trace) {
  std::vector<nlohmann::json> out;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] == "log") out.push_back(e);
  }
  return out;
}

// Counts entries, not occurrences: an entry holding the text twice still adds 1.
int Lines(const std::vector<nlohmann::json>& logs, const std::string& text) {
  int n = 0;
  for (const auto& l : logs) n += l["text"].get<std::string>().find(text) != std::string::npos;
  return n;
}

TEST(DataFolderScenario, AnUnusableFolderGivesOneErrorAndTheGamePlaysOnWithoutWriting) {
  const fs::path dir = TempDir("unusable");
  { std::ofstream(dir / "a_file") << "not a folder"; }
  const std::pair<const char*, fs::path> cases[] = {
      {"a file in the way", dir / "a_file" / "data"},
      {"a name longer than the system allows", dir / std::string(300, 'x')},
      {"a path longer than the system allows", dir / fs::path(std::string(5000, 'y'))},
  };
  for (const auto& [what, data] : cases) {
    SCOPED_TRACE(what);
    app::Options o;
    o.headless = true;
    o.frames = 240;
    o.data_dir = data.string();
    // The trace lies beside the data folder, not in it, so the error is recorded even when that
    // folder cannot be made. All cases share this name, so the count of 1 below needs each run to
    // start the trace afresh.
    o.trace = (dir / "t.jsonl").string();
    ASSERT_EQ(app::RunHeadless(o), 0);
    const auto logs = Logs(dir / "t.jsonl");
    EXPECT_EQ(Lines(logs, "cannot be used"), 1);
    EXPECT_EQ(Lines(logs, "Could not write"), 0) << "nothing else complains";
    EXPECT_EQ(Lines(logs, "Settings could not be saved"), 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the exact comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a_file", "t.jsonl"})) << "nothing was written";
  }
}

TEST(DataFolderScenario, AnEmptyDataFolderOptionIsRefused) {
  const char* argv[] = {"kesto", "--headless", "--data-dir", ""};
  int exit_code = 0;
  EXPECT_FALSE(app::ParseOptions(4, const_cast<char**>(argv), exit_code));
  EXPECT_NE(exit_code, 0);
  // Only the empty one: a named folder is taken as given.
  const char* named[] = {"kesto", "--headless", "--data-dir", "saves"};
  exit_code = 0;
  const auto o = app::ParseOptions(4, const_cast<char**>(named), exit_code);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->data_dir, "saves");
}

TEST(DataFolderScenario, SettingsProblemsReachTheTrace) {
  const fs::path dir = TempDir("settings");
  fs::create_directories(dir / "data");
  { std::ofstream(dir / "data" / "settings.json") << "{not json"; }
  app::Options o;
  o.headless = true;
  o.frames = 5;
  o.data_dir = (dir / "data").string();
  o.trace = (dir / "t.jsonl").string();
  ASSERT_EQ(app::RunHeadless(o), 0);
  const auto logs = Logs(dir / "t.jsonl");
  EXPECT_EQ(Lines(logs, "Settings file"), 1);
  EXPECT_EQ(Lines(logs, "kept a copy"), 1);
  // The bad bytes are kept for a look, whatever the game wrote since.
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(dir / "data")) {
    // The name must start with this prefix; whatever follows it is left open.
    if (e.path().filename().string().find("settings.json.bad-") != 0) continue;
    std::ifstream in(e.path());
    kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Comparing the whole list demands exactly one copy with unchanged bytes; a second or a
  // truncated copy fails.
  EXPECT_EQ(kept, (std::vector<std::string>{"{not json"}));
}

}  // namespace

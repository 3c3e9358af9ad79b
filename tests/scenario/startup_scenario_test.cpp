// The whole game headless: start-up through the splash screen into the main
// scene, read back from the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/host.h"
#include "game/core/config.h"
#include "game/core/object_pool.h"
#include "game/services/ab_test_manager.h"

namespace {

namespace fs = std::filesystem;

// Events stay in the order they were written, and Of keeps that order, so index 0 of a result is
// the earliest event of its kind.
struct Trace {
  std::vector<nlohmann::json> events;
  std::vector<nlohmann::json> Of(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["ev"] == ev) out.push_back(e);
    return out;
  }
};

// The process id keeps test processes running side by side out of each other's folders. Clearing
// the folder first means each run starts without a save file, which the first-start checks rely
// on.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("kesto_scenario_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Expects one JSON object per line. A line that doesn't parse throws and so fails the test; a file
// that can't be opened gives an empty trace.
Trace ReadTrace(const fs::path& file) {
  Trace r;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) r.events.push_back(nlohmann::json::parse(line));
  return r;
}

TEST(StartupScenario, SplashInitialisesEveryManagerInTreeOrderThenLoadsTheMainScene) {
  const fs::path dir = TempDir("startup");
  app::Options o;
  o.headless = true;
  o.frames = 300;
  o.data_dir = (dir / "data").string();
  o.trace = (dir / "t.jsonl").string();
  ASSERT_EQ(app::RunHeadless(o), 0);
  const Trace run = ReadTrace(dir / "t.jsonl");

  const auto scenes = run.Of("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["name"], "SplashScreen");
  EXPECT_EQ(scenes[1]["name"], "MainLevel");

  // Every manager of the tree reports, in the order of config/managers.json,
  // each in a later frame than the one before, all after the half-second wait.
  const auto order = game::Config::Load("managers")["order"];
  const auto inits = run.Of("init");
  // Stops here on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(inits.size(), order.size());
  // Holds the frame of the previous manager's report. The strict comparison rejects two reports in
  // one frame, and after the loop it holds the last manager's frame for the scene check.
  long long last = 0;
  for (std::size_t i = 0; i < inits.size(); ++i) {
    EXPECT_EQ(inits[i]["manager"], order[i]);
    EXPECT_GT(inits[i]["f"].get<long long>(), last);
    EXPECT_GE(inits[i]["t"].get<double>(), 0.5);
    last = inits[i]["f"];
  }
  EXPECT_GT(scenes[1]["f"].get<long long>(), last);

  const auto snapshots = run.Of("snapshot");
  // With no script, the one snapshot is that of the last frame, 300.
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(snapshots[0]["f"], 300);
  EXPECT_EQ(snapshots[0]["timeScale"], 1.0);
  // A first start only says that it writes a new save file.
  for (const auto& l : run.Of("log"))
    EXPECT_NE(l["text"].get<std::string>().find("SAVE FILE NOT FOUND"), std::string::npos) << l.dump();
  // The data folder was new, so this run must have written the file.
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.json"));
}

TEST(StartupScenario, ScriptedSnapshotAndFocusSteps) {
  const fs::path dir = TempDir("script");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the run reads it.
  std::ofstream(dir / "s.json") << R"({"steps": [{"frame": 100, "snapshot": true},
                                                 {"frame": 110, "focus": false},
                                                 {"frame": 111, "focus": true},
                                                 {"frame": 120, "tap": [540, 1500]}]})";
  app::Options o;
  o.headless = true;
  o.frames = 130;
  o.data_dir = (dir / "data").string();
  o.trace = (dir / "t.jsonl").string();
  o.script = (dir / "s.json").string();
  ASSERT_EQ(app::RunHeadless(o), 0);
  const auto snapshots = ReadTrace(dir / "t.jsonl").Of("snapshot");
  // One from the step at frame 100 and one from the end of the run; the focus and tap steps add
  // none.
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0]["f"], 100);
}

TEST(StartupScenario, MalformedScriptStopsTheRunWithAnError) {
  const fs::path dir = TempDir("badscript");
  // The frame is a string where a number belongs.
  std::ofstream(dir / "s.json") << R"({"steps": [{"frame": "soon", "tap": [1, 2]}]})";
  app::Options o;
  o.headless = true;
  o.frames = 10;
  o.data_dir = (dir / "data").string();
  o.script = (dir / "s.json").string();
  EXPECT_EQ(app::RunHeadless(o), 2);
}

TEST(StartupScenario, CohortFromTheCommandLineSetsItsFlag) {
  const fs::path dir = TempDir("cohort");
  app::Options o;
  o.headless = true;
  o.frames = 5;
  o.cohort = "SpiralRollControl3Lanes";
  o.data_dir = (dir / "data").string();
  // Driving the host directly keeps the managers alive after the frame, so their flags can be read
  // before Shutdown.
  app::Host host(o);
  ASSERT_TRUE(host.Start());
  host.Frame(1.0 / 60.0);
  auto* ab = &game::ABTestManager::Instance();
  ASSERT_NE(ab, nullptr);
  EXPECT_TRUE(ab->SpiralRollControl());
  EXPECT_FALSE(ab->ComboScore());
  host.Shutdown();
}

TEST(StartupScenario, MissingConfigurationStopsStartUpNamingTheFile) {
  const fs::path dir = TempDir("assets");
  // Works on a copy, so removing a file leaves the source tree's assets intact.
  fs::copy(KESTO_SOURCE_DIR "/assets", dir / "assets", fs::copy_options::recursive);
  fs::remove(dir / "assets" / "config" / "pool.json");
  app::Options o;
  o.headless = true;
  o.frames = 5;
  o.asset_dir = (dir / "assets").string();
  o.data_dir = (dir / "data").string();
  o.trace = (dir / "t.jsonl").string();
  EXPECT_EQ(app::RunHeadless(o), 2);
  // The trace has to be readable even though start-up failed, and its first log entry must be the
  // one that names the file.
  const auto logs = ReadTrace(dir / "t.jsonl").Of("log");
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs[0]["text"].get<std::string>().find("config/pool.json"), std::string::npos);
}

}  // namespace

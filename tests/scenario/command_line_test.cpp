// The command line and the input script: every value is checked when it is
// read, with a message of its own, and a run that cannot do what it was
// asked (leave a trace, take a screenshot) ends with a failing status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/options.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes running at the same time out of each other's
// folders. Whatever an earlier process with the same id left there is removed first, so the caller
// starts with an empty folder.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("kesto_cli_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Wraps a single step in a script of its own, which is why the expected messages name steps[0]. An
// accepted step gives the marker "(accepted)", so one string comparison tells acceptance from any
// refusal, even one that left its message empty.
std::string ParseError(const std::string& step) {
  app::Script script;
  std::string error;
  if (script.Parse(nlohmann::json::parse(R"({"steps": [)" + step + "]}"), error)) return "(accepted)";
  return error;
}

TEST(ScriptFields, EachBadFieldIsRefusedWithItsOwnMessage) {
  // Each pair is a step and a fragment its message must contain. The fragments stop before the
  // upper limit, so changing a limit does not break them. The large numbers probe integer widths:
  // 3000000000 does not fit a signed 32-bit int, 9223372036854775808 is one past the signed 64-bit
  // maximum, and 18446744073709551617 is 2^64 + 1, which would wrap to a valid frame 1.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"frame": 5, "drag": {"from": [1, 2], "to": [3, 4], "frames": "x"}})",
       "steps[0].drag.frames must be a whole number from 1 to"},
      {R"({"frame": 5, "drag": {"from": [1, 2], "to": [3, 4], "frames": 3e9}})",
       "steps[0].drag.frames must be a whole number from 1 to"},
      {R"({"frame": 5, "drag": {"from": [1, 2], "to": [3, 4], "frames": 3000000000}})",
       "steps[0].drag.frames must be a whole number"},
      {R"({"frame": 5, "drag": {"from": [1, 2], "to": [3, 4], "frames": 0}})",
       "steps[0].drag.frames must be a whole number"},
      {R"({"frame": 5, "drag": {"from": [1, 2], "to": [3]}})", "steps[0].drag.to must be [x, y]"},
      {R"({"frame": 5, "drag": {"to": [1, 2]}})", "steps[0].drag.from must be [x, y]"},
      {R"({"frame": 5, "drag": [1, 2]})", "steps[0].drag must be an object"},
      {R"({"frame": -10, "tap": [1, 2]})", "steps[0].frame must be a whole number from 1 to"},
      {R"({"frame": 0, "tap": [1, 2]})", "steps[0].frame must be a whole number from 1 to"},
      {R"({"frame": 9223372036854775808, "tap": [1, 2]})", "steps[0].frame must be a whole number from 1 to"},
      {R"({"frame": 18446744073709551617, "tap": [1, 2]})", "steps[0].frame must be a whole number from 1 to"},
      {R"({"frame": 2.5, "tap": [1, 2]})", "steps[0].frame must be a whole number from 1 to"},
      {R"({"tap": [1, 2]})", "steps[0].frame is missing"},
      {R"({"frame": 5, "tap": [1e308, 2]})", "steps[0].tap must be [x, y]"},
      {R"({"frame": 5, "tap": ["a", 2]})", "steps[0].tap must be [x, y]"},
      {R"({"frame": 5, "key": "home"})", "steps[0].key must be \"back\""},
      {R"({"frame": 5, "focus": 1})", "steps[0].focus must be true or false"},
      {R"({"frame": 5, "snapshot": "yes"})", "steps[0].snapshot must be true"},
      {R"({"frame": 5, "powerUp": "Rocket"})", "steps[0].powerUp must be \"Magnet\""},
      {R"({"frame": 5})", "steps[0] has no known action"},
  };
  for (const auto& [step, message] : cases)
    EXPECT_NE(ParseError(step).find(message), std::string::npos) << step << ": " << ParseError(step);
  // These mark the accepting side of the same checks: frame 1 is the lowest allowed, a drag may
  // leave out its frames, and a drag may end at a negative coordinate such as -50.
  for (const char* good : {R"({"frame": 1, "tap": [540, 1500]})",
                           R"({"frame": 200, "drag": {"from": [540, 1500], "to": [300, 1500], "frames": 20}})",
                           R"({"frame": 200, "drag": {"from": [540, 1500], "to": [-50, 1500]}})",
                           R"({"frame": 400, "key": "back"})", R"({"frame": 600, "snapshot": true})",
                           R"({"frame": 500, "powerUp": "Shield"})"})
    EXPECT_EQ(ParseError(good), "(accepted)") << good;
}

std::optional<app::Options> Parse(std::vector<std::string> args, int& code) {
  // Stands in for the program name in argv[0]. It must go in before the pointers are gathered,
  // because inserting moves the strings and would leave earlier pointers dangling.
  args.insert(args.begin(), "kesto");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  code = 0;
  return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), code);
}

TEST(CommandLine, NanAndOutOfRangeValuesAreRefused) {
  // Each row needs at least two entries, since the failure text reads args[1]. The last three rows
  // are about combinations: frame 0 even with a screenshot named, a screenshot at frame 100 of a
  // 50-frame run, and a screenshot frame with no screenshot.
  const std::vector<std::vector<std::string>> bad = {
      {"--frame-time", "nan"},
      {"--frame-time", "inf"},
      {"--frame-time", "0"},
      {"--frame-time", "-0.1"},
      {"--frame-time", "5"},
      {"--seconds", "nan"},
      {"--seconds", "inf"},
      {"--seconds", "-1"},
      {"--seconds", "1e300"},
      {"--frames", "18446744073709551617"},
      {"--frames", "-1"},
      {"--frames", "1e3"},
      {"--frames", "12x"},
      {"--at-frame", "0", "--screenshot", "a.png"},
      {"--screenshot", "a.png", "--at-frame", "100", "--frames", "50"},
      {"--at-frame", "10"},
  };
  for (const auto& args : bad) {
    int code = 0;
    EXPECT_FALSE(Parse(args, code)) << args[0] << " " << args[1];
    // Parse sets the code to 0 beforehand, so a nonzero value here was set by ParseOptions itself.
    EXPECT_NE(code, 0) << args[0] << " " << args[1];
  }
  int code = 0;
  // The screenshot frame equals the frame count, 120 of 120, so the last frame still counts as
  // inside the run.
  const auto good = Parse(
      {"--frames", "120", "--seconds", "2.5", "--frame-time", "0.02", "--screenshot", "a.png", "--at-frame", "120"},
      code);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good->frames, 120);
  EXPECT_DOUBLE_EQ(*good->seconds, 2.5);
  EXPECT_DOUBLE_EQ(good->frame_time, 0.02);
  EXPECT_EQ(good->screenshot_frame, 120);
}

// A launch without --seed must not replay the last one's tracks; a given
// seed is kept as it is.
TEST(CommandLine, EachLaunchWithoutASeedDrawsItsOwn) {
  int code = 0;
  const auto first = Parse({}, code);
  const auto second = Parse({}, code);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->seed_given);
  EXPECT_NE(first->seed, second->seed);
  const auto given = Parse({"--seed", "7"}, code);
  ASSERT_TRUE(given);
  EXPECT_TRUE(given->seed_given);
  EXPECT_EQ(given->seed, 7u);
}

TEST(CommandLine, ARunThatCannotDoWhatItWasAskedFails) {
  const fs::path dir = TempDir("asked");
  app::Options o;
  o.headless = true;
  o.frames = 3;
  o.data_dir = (dir / "data").string();
  // A folder cannot be opened as the trace file.
  o.trace = dir.string();
  EXPECT_NE(app::RunHeadless(o), 0);
  o.trace = (dir / "no such folder" / "t.jsonl").string();
  EXPECT_NE(app::RunHeadless(o), 0);
  // Headless runs draw nothing, so the screenshot is never written.
  o.trace.clear();
  o.screenshot = (dir / "s.png").string();
  // Frame 2 lies within the three frames, so the failure cannot come from the run ending too
  // early.
  o.screenshot_frame = 2;
  EXPECT_NE(app::RunHeadless(o), 0);
  o.screenshot.clear();
  // The control case: the same options without a trace or screenshot succeed, so the failures
  // above come from those requests and not from the setup.
  EXPECT_EQ(app::RunHeadless(o), 0);
  fs::remove_all(dir);
}

}  // namespace

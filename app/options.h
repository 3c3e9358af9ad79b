#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::optional<long long> frames;
  std::optional<double> seconds;
  std::uint64_t seed = 1;
  bool seed_given = false;
  std::string data_dir;
  std::string asset_dir;
  std::string cohort;
  std::string channel = "common";
  // The desktop host's advertisements: every placement ready or none, and
  // who answers ("player": the overlay; "true", "false"; "none": never),
  // after how many frames.
  bool ads_ready = true;
  std::string ads_answer = "player";
  int ads_delay_frames = 30;
  std::string script;
  std::string trace;
  bool autoplay = false;
  std::string screenshot;
  long long screenshot_frame = -1;
  double frame_time = 1.0 / 60.0;
  // --frame-time given: windowed runs use it too (reproducible screenshots).
  bool fixed_frame_time = false;
  int width = 540;
  int height = 960;
};

// Parses argv; on --help or an error prints and returns the exit code in
// exit_code (and nullopt).
std::optional<Options> ParseOptions(int argc, char** argv, int& exit_code);

}  // namespace app

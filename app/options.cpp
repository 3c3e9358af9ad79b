#include "app/options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<Options> ParseOptions(int argc, char** argv, int& exit_code) {
  Options o;
  CLI::App cli{"kesto: a one-finger 3D runner"};
  cli.add_flag("--headless", o.headless, "No window and no sound; fixed frame time");
  long long frames = -1;
  double seconds = -1;
  cli.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", seconds, "Stop after this many seconds of play")->check(CLI::NonNegativeNumber);
  auto* seed = cli.add_option("--seed", o.seed, "Seed of the game's random numbers");
  cli.add_option("--data-dir", o.data_dir, "Folder for saves and settings")
      ->check([](const std::string& dir) { return dir.empty() ? std::string("the data folder must not be empty") : std::string(); });
  cli.add_option("--assets", o.asset_dir, "Folder of the game's assets");
  cli.add_option("--cohort", o.cohort, "The player's A/B cohort name");
  cli.add_option("--channel", o.channel, "Store channel: common, huawei, oppo, vivo");
  cli.add_option("--script", o.script, "JSON file of timed inputs");
  cli.add_option("--trace", o.trace, "Write a JSON-lines trace of the run");
  cli.add_flag("--autoplay", o.autoplay, "Let a test bot play");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of frame --at-frame");
  cli.add_option("--at-frame", o.screenshot_frame, "Frame for --screenshot");
  auto* frame_time =
      cli.add_option("--frame-time", o.frame_time, "Fixed frame time in seconds (headless default 1/60)")
          ->check(CLI::PositiveNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exit_code = cli.exit(e);
    return std::nullopt;
  }
  if (frames >= 0) o.frames = frames;
  if (seconds >= 0) o.seconds = seconds;
  o.seed_given = seed->count() > 0;
  o.fixed_frame_time = frame_time->count() > 0;
  if (!o.screenshot.empty() && o.screenshot_frame < 0) o.screenshot_frame = 60;
  return o;
}

}  // namespace app

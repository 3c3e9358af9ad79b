#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

namespace app {
namespace {

// Frames the counter can reach in any run we make (some 500 years at 60
// frames a second), so "stop after" and "at frame" always mean a frame.
constexpr long long kLastFrame = 1'000'000'000'000LL;

// A whole number in [lo, hi]; out-of-range text is refused, never wrapped.
CLI::Validator WholeIn(long long lo, long long hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        long long v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
          return "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + text;
        return {};
      },
      "INT in [" + std::to_string(lo) + " - " + std::to_string(hi) + "]");
}

// A finite number in [lo, hi] (above lo when lo is open); "nan" and "inf"
// are refused.
CLI::Validator RealIn(double lo, double hi, bool open_lo) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        const bool ok = !text.empty() && end == text.c_str() + text.size() && std::isfinite(v) &&
                        (open_lo ? v > lo : v >= lo) && v <= hi;
        if (ok) return {};
        std::ostringstream out;
        out << "must be a finite number " << (open_lo ? "above " : "from ") << lo << " to " << hi << ", not " << text;
        return out.str();
      },
      "NUMBER");
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, int& exit_code) {
  Options o;
  CLI::App cli{"kesto: a one-finger 3D runner"};
  cli.add_flag("--headless", o.headless, "No window and no sound; fixed frame time");
  long long frames = -1;
  double seconds = -1;
  cli.add_option("--frames", frames, "Stop after this many frames")->check(WholeIn(0, kLastFrame));
  cli.add_option("--seconds", seconds, "Stop after this many seconds of play")
      ->check(RealIn(0.0, static_cast<double>(kLastFrame) / 60.0, false));
  auto* seed = cli.add_option("--seed", o.seed, "Seed of the game's random numbers");
  cli.add_option("--data-dir", o.data_dir, "Folder for saves and settings")->check([](const std::string& dir) {
    return dir.empty() ? std::string("the data folder must not be empty") : std::string();
  });
  cli.add_option("--assets", o.asset_dir, "Folder of the game's assets");
  cli.add_option("--cohort", o.cohort, "The player's A/B cohort name");
  cli.add_option("--channel", o.channel, "Store channel: common, huawei, oppo, vivo");
  cli.add_option("--ads-ready", o.ads_ready, "Advertisements are ready (true) or none is (false)");
  cli.add_option("--ads-answer", o.ads_answer, "Who answers an advertisement: player (the overlay), true, false, none")
      ->check(CLI::IsMember({"player", "true", "false", "none"}));
  cli.add_option("--ads-delay", o.ads_delay_frames, "Frames before a scripted advertisement answer")
      ->check(WholeIn(1, 100000));
  cli.add_option("--script", o.script, "JSON file of timed inputs");
  cli.add_option("--trace", o.trace, "Write a JSON-lines trace of the run");
  cli.add_flag("--autoplay", o.autoplay, "Let a test bot play");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of frame --at-frame");
  auto* at_frame =
      cli.add_option("--at-frame", o.screenshot_frame, "Frame for --screenshot")->check(WholeIn(1, kLastFrame));
  auto* frame_time = cli.add_option("--frame-time", o.frame_time, "Fixed frame time in seconds (headless default 1/60)")
                         ->check(RealIn(0.0, 1.0, true));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exit_code = cli.exit(e);
    return std::nullopt;
  }
  if (frames >= 0) o.frames = frames;
  if (seconds >= 0) o.seconds = seconds;
  o.seed_given = seed->count() > 0;
  // Without --seed every launch plays its own tracks; the host logs the seed
  // so that a run can still be replayed with --seed.
  if (!o.seed_given) o.seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  o.fixed_frame_time = frame_time->count() > 0;
  if (!o.screenshot.empty() && o.screenshot_frame < 0) o.screenshot_frame = 60;
  // A screenshot after the last frame would never be taken.
  if (!o.screenshot.empty() && o.frames && o.screenshot_frame > *o.frames) {
    exit_code = cli.exit(CLI::ValidationError(
        "--at-frame",
        std::to_string(o.screenshot_frame) + " is after the last frame (--frames " + std::to_string(*o.frames) + ")"));
    return std::nullopt;
  }
  if (at_frame->count() > 0 && o.screenshot.empty()) {
    exit_code = cli.exit(CLI::ValidationError("--at-frame", "needs --screenshot"));
    return std::nullopt;
  }
  return o;
}

}  // namespace app

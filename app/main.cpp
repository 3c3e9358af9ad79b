// kesto: start the game in a window, or headless with --headless.
#include "app/host.h"
#include "app/options.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  int exit_code = 0;
  auto options = app::ParseOptions(argc, argv, exit_code);
  if (!options) return exit_code;
  if (!options->headless) {
    // The window host is still to come; run the same game without one.
    engine::Log::Warning("This build has no window yet; running headless");
  }
  return app::RunHeadless(*options);
}

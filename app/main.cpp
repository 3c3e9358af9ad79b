// kesto: start the game in a window, or headless with --headless.
#include "app/host.h"
#include "app/options.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  int exit_code = 0;
  auto options = app::ParseOptions(argc, argv, exit_code);
  if (!options) return exit_code;
#ifdef KESTO_HAS_WINDOW
  // A screenshot needs something drawn, so asking for one opens a window even with --headless.
  if (!options->headless || !options->screenshot.empty()) {
    const int rc = app::RunWindowed(*options);
    // Zero and above are exit codes; a negative result falls through to the headless run.
    if (rc >= 0) return rc;
    engine::Log::Warning("No window could be opened; running headless");
  }
#else
  if (!options->headless) engine::Log::Warning("This build has no window; running headless");
#endif
  return app::RunHeadless(*options);
}

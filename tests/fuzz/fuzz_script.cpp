// libFuzzer target: the --script file of timed inputs, read and checked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) return 0;
  app::Script script;
  std::string error;
  if (!script.Parse(j, error) && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}

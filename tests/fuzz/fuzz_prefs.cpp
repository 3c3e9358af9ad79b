// libFuzzer target: the settings file as the game finds it at start-up.
// What was read must save, and what was saved must read back without a
// complaint and save to the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    // A memory-backed folder where there is one: every input saves twice,
    // and a flush to a real disk would make the short runs long.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    auto p = base / ("kesto_fuzz_prefs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    engine::Log::SetConsoleEnabled(false);
    return p;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = Folder() / "settings.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Prefs::Open(file);
  // Reading any key of any type must be safe whatever the file held.
  for (const char* key : {"a", "TimeManager_LastDay", "FirstUpgrade", ""}) {
    (void)engine::Prefs::GetInt(key, 1);
    (void)engine::Prefs::GetFloat(key, 1.0f);
    (void)engine::Prefs::GetString(key, "x");
  }
  // Save what was read, reopen, save again: the two files must be the same,
  // and the saved one must read cleanly.
  auto save_loaded = [&](std::string& bytes) {
    engine::Prefs::SetString("\x01fuzz", "");
    engine::Prefs::DeleteKey("\x01fuzz");  // marks the loaded values as changed
    if (!engine::Prefs::Save()) return false;
    return engine::ReadFile(file, bytes);
  };
  std::string first;
  if (save_loaded(first)) {
    std::string second;
    {
      engine::LogCapture log;
      engine::Prefs::Open(file);
      if (log.Count(engine::LogLevel::Error) != 0) std::abort();
    }
    if (!save_loaded(second) || second != first) std::abort();
  }
  // A malformed file is kept aside; clear those copies so runs stay small.
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    if (entry.path().filename() != "settings.json") std::filesystem::remove(entry.path());
  return 0;
}

// libFuzzer target: a configuration file as the one configuration reader
// loads it, then every value read as each type the readers ask for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/config.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto p = std::filesystem::temp_directory_path() / ("kesto_fuzz_config_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p / "config");
    engine::Log::SetConsoleEnabled(false);
    game::Config::SetAssetDir(p);
    return p;
  }();
  return folder;
}

template <typename T>
void Read(const nlohmann::json& parent, const std::string& field) {
  try {
    (void)game::Config::Get<T>(parent, "fuzz", field, "where");
  } catch (const game::ConfigError&) {
  }
}

template <typename T>
void ReadIn(const nlohmann::json& parent, const std::string& field, T lo, T hi) {
  try {
    const T v = game::Config::GetIn<T>(parent, "fuzz", field, lo, hi);
    if (v < lo || v > hi) __builtin_trap();  // the range is the reader's promise
  } catch (const game::ConfigError&) {
  }
}

// Every member of every object, however deep (the file is bounded, and
// nesting costs the JSON parser its own stack first).
void Walk(const nlohmann::json& j, int depth) {
  if (depth > 64) return;
  if (j.is_object()) {
    for (const auto& [field, value] : j.items()) {
      Read<int>(j, field);
      Read<unsigned>(j, field);
      Read<std::int64_t>(j, field);
      Read<std::uint64_t>(j, field);
      Read<std::int8_t>(j, field);
      Read<float>(j, field);
      Read<double>(j, field);
      Read<bool>(j, field);
      Read<std::string>(j, field);
      Read<std::vector<int>>(j, field);
      Read<std::vector<float>>(j, field);
      Read<std::vector<std::vector<float>>>(j, field);
      Read<std::vector<std::string>>(j, field);
      ReadIn<int>(j, field, 1, 64);
      ReadIn<float>(j, field, 0.0f, 1.0f);
      Walk(value, depth + 1);
    }
  } else if (j.is_array()) {
    for (const auto& value : j) Walk(value, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(Folder() / "config" / "fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    Walk(game::Config::Load("fuzz"), 0);
  } catch (const game::ConfigError&) {
  }
  return 0;
}

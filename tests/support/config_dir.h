#pragma once
// A private assets folder for tests of configuration files: starts as a
// copy of the shipped config/, lets a test rewrite one file, and points the
// loader at it while it lives. Saves go to a private data folder beside it.
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/config.h"

namespace kesto_test {

inline std::filesystem::path ShippedAssetDir() { return std::filesystem::path(KESTO_SOURCE_DIR) / "assets"; }

class ConfigDir {
 public:
  ConfigDir() : previous_(game::Config::AssetDir()), previousData_(game::Config::DataDir()) {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("kesto_config_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    // A test process killed before its clean-up (a timeout on a busy
    // machine) leaves its folder behind, and process ids come round again:
    // what it left must not leak into this test.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "config");
    for (const auto& e : std::filesystem::directory_iterator(ShippedAssetDir() / "config"))
      std::filesystem::copy_file(e.path(), dir_ / "config" / e.path().filename());
    std::filesystem::create_directories(dir_ / "data");
    game::Config::SetAssetDir(dir_);
    game::Config::SetDataDir(dir_ / "data");
  }
  ~ConfigDir() {
    game::Config::SetAssetDir(previous_);
    game::Config::SetDataDir(previousData_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ConfigDir(const ConfigDir&) = delete;
  ConfigDir& operator=(const ConfigDir&) = delete;

  // The shipped file, parsed (comments allowed, as the loader allows them).
  static nlohmann::json Shipped(const std::string& name) {
    std::ifstream in(ShippedAssetDir() / "config" / (name + ".json"));
    return nlohmann::json::parse(in, nullptr, true, true);
  }
  void Write(const std::string& name, const nlohmann::json& j) const { WriteText(name, j.dump(2)); }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / "config" / (name + ".json")) << text;
  }
  void Remove(const std::string& name) const { std::filesystem::remove(dir_ / "config" / (name + ".json")); }
  std::filesystem::path DataDir() const { return dir_ / "data"; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path previousData_;
  std::filesystem::path dir_;
};

}  // namespace kesto_test

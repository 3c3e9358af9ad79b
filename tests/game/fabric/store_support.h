#pragma once
// A data store of the test's own making: a private assets folder whose
// resources/ holds the store's description and built-in lists, and a
// private data folder for what the store writes.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/config.h"
#include "game/fabric/data.h"
#include "game/fabric/database.h"
#include "support/config_dir.h"
#include "support/world_fixture.h"

namespace kesto_test {

class StoreTest : public WorldTest {
 protected:
  void SetUp() override { game::RegisterGameDataTypes(); }

  std::filesystem::path Resources() const { return game::Config::AssetDir() / "resources"; }
  std::filesystem::path Data() const { return dir.DataDir(); }

  static nlohmann::json Registry(const std::string& base, const std::string& path, std::vector<int> reading,
                                 std::vector<int> writing, const std::vector<std::string>& classes) {
    nlohmann::json lists = nlohmann::json::array();
    for (const std::string& c : classes) lists.push_back({{"parsingName", c}, {"fullName", "game." + c}});
    return {
        {"baseFullname", base},
        {"parsingInfo", {{"path", path}, {"fileName", "All"}, {"readingParams", reading}, {"writingParams", writing}}},
        {"dataLists", lists}};
  }
  void WriteInfo(const std::vector<nlohmann::json>& registries) const {
    WriteResource("Database/DatabaseInfo.json", nlohmann::json{{"IdCounter", 0}, {"registryInfo", registries}});
  }
  // A built-in list: path inside resources/, the class, the records.
  void WriteBuiltInList(const std::string& path, const std::string& cls, const nlohmann::json& records) const {
    WriteResource(path + "Release/" + cls + ".json",
                  nlohmann::json{{"layout", 1}, {"fullName", "game." + cls}, {"data", records}});
  }
  void WriteResource(const std::string& rel, const nlohmann::json& j) const {
    const auto file = Resources() / rel;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << j.dump(2);
  }
  static std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Files of the folder moved aside after failing to load.
  static int AsideCount(const std::filesystem::path& folder, const std::string& name) {
    int n = 0;
    if (!std::filesystem::exists(folder)) return 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      n += e.path().filename().string().rfind(name + ".bad-", 0) == 0 ? 1 : 0;
    return n;
  }

  ConfigDir dir;
};

}  // namespace kesto_test

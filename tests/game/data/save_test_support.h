#pragma once
// A headless world with a data folder of its own, a fixed clock and a small
// skin catalogue, for the save data tests.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/prefs.h"
#include "game/core/config.h"
#include "game/data/character_data_manager.h"
#include "game/data/game_data_manager.h"
#include "support/world_fixture.h"

namespace kesto_test {

inline std::string Catalogue(const char* root, const std::vector<std::string>& items) {
  std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + root + ">\n";
  for (const std::string& item : items) xml += "  " + item + "\n";
  return xml + "</" + root + ">\n";
}

class SaveDataTest : public WorldTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kesto_save_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    game::Config::SetDataDir(dir_);
    game::Config::SetAssetDir(std::filesystem::path(KESTO_SOURCE_DIR) / "assets");
    SetDate(2026, 12, 26);
  }
  void TearDown() override {
    engine::Clock::SetSource(nullptr);
    std::filesystem::remove_all(dir_);
  }

  // Local noon of the given day, in a zone eight hours east of UTC.
  void SetDate(int y, int m, int d) {
    const auto days = engine::DaysFromCivil(y, m, d);
    const engine::SystemTime t{std::chrono::seconds(days * 86400 + 4 * 3600)};
    engine::Clock::SetSource(std::make_unique<engine::FixedClock>(t, 8 * 3600));
  }

  // The catalogue the game reads: characters A, B, C and platforms P, Q
  // unless a test gives others.
  void LoadCatalogue(const std::vector<std::string>& characters = {"<c id=\"A\" />", "<c id=\"B\"><Cost>10</Cost></c>",
                                                                   "<c id=\"C\"><Challenge /></c>"},
                     const std::vector<std::string>& platforms = {"<p id=\"P\" />", "<p id=\"Q\"><Cost>5</Cost></p>"}) {
    game::CharacterDataManager::Instance().LoadCatalogue(Catalogue("Characters", characters),
                                                         Catalogue("Platforms", platforms));
  }

  // Start-up of the save data manager (again, to read what is on disk).
  game::GameDataManager& Start() {
    game::GameDataManager* g = &game::GameDataManager::Instance();
    bool called = false;
    g->Init([&] { called = true; });
    EXPECT_TRUE(called);
    return *g;
  }

  std::filesystem::path SavePath() const { return dir_ / game::GameDataManager::kFileName; }
  std::string ReadBytes(const std::filesystem::path& p) const {
    std::string s;
    engine::ReadFile(p, s);
    return s;
  }
  void WriteBytes(const std::filesystem::path& p, const std::string& bytes) const {
    ASSERT_TRUE(engine::WriteFileAtomic(p, bytes));
  }
  // Files moved aside after failing to load.
  std::vector<std::filesystem::path> Aside(const std::string& name) const {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().rfind(name + ".bad-", 0) == 0) out.push_back(e.path());
    return out;
  }

  std::filesystem::path dir_;
};

}  // namespace kesto_test

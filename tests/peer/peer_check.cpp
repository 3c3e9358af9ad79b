// Our side of the peer test: writes the reference states with our encoder
// and prints files with our decoder, in the text form SavePeer.cs prints.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/host.h"
#include "engine/core/clock.h"
#include "engine/core/file_io.h"
#include "game/data/game_data_manager.h"
#include "game/data/virtual_storage.h"
#include "game/data/save_file.h"
#include "game/ui/ui_upgrade_button.h"
#include "tests/peer/peer_states.h"

namespace {

int Fail(const std::string& what) {
  std::cerr << what << "\n";
  return 1;
}

template <typename R>
int WriteResult(const R& bytes, const char* path) {
  if (!bytes) return Fail("encoding failed: " + bytes.error());
  std::ofstream(path, std::ios::binary) << *bytes;
  return 0;
}

// The game played headless in a scratch folder: coins given, upgrades
// bought through the start screen's buttons (kick force once, maximum
// multiplier once, offline earnings twice, speed three times), the game
// quit at 2026-12-26 07:00 UTC; its save file is copied to path.
int WriteBought(const char* path) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kesto_peer_bought_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  engine::Clock::SetSource(std::make_unique<engine::FixedClock>(
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 26} + std::chrono::hours(7), 0));
  app::Options o;
  o.headless = true;
  o.data_dir = (dir / "data").string();
  o.cohort = "IncrementalOfflineEarnings";
  app::Host host(o);
  if (!host.Start()) return Fail("the game did not start");
  for (int i = 0; i < 900 && host.World().ActiveSceneName() != "MainLevel"; ++i) host.Frame(1.0 / 60.0);
  for (int i = 0; i < 60; ++i) host.Frame(1.0 / 60.0);
  using game::KESTOVirtualStorage::VirtualStorage;
  VirtualStorage::SetItemBalance(game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID, 1'000'000, true);
  const std::pair<game::UpgradeType, int> buys[] = {{game::UpgradeType::KickForce, 1},
                                                    {game::UpgradeType::MaxScore, 1},
                                                    {game::UpgradeType::Offline, 2},
                                                    {game::UpgradeType::Speed, 3}};
  for (const auto& [type, times] : buys) {
    game::UIUpgradeButton* button = nullptr;
    for (game::UIUpgradeButton* b : host.World().FindObjectsOfType<game::UIUpgradeButton>())
      if (b->Type == type) button = b;
    if (!button) return Fail(std::string("no button for ") + game::UpgradeTypeName(type));
    for (int i = 0; i < times; ++i) {
      button->OnClickUpgrade();
      for (int f = 0; f < 30; ++f) host.Frame(1.0 / 60.0);
    }
  }
  const fs::path save = game::GameDataManager::Instance().FilePath();
  host.Shutdown();
  std::string bytes;
  if (!engine::ReadFile(save, bytes)) return Fail("no save file at " + save.string());
  std::ofstream(path, std::ios::binary) << bytes;
  fs::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return Fail("usage: kesto_peer_check write-full|write-fresh|write-storage|write-bought|print-save|print-storage FILE");
  const std::string mode = argv[1];
  if (mode == "write-full") return WriteResult(game::EncodeSaveData(peer::FullSave()), argv[2]);
  if (mode == "write-fresh") return WriteResult(game::EncodeSaveData(peer::FreshSave()), argv[2]);
  if (mode == "write-bought") return WriteBought(argv[2]);
  if (mode == "write-storage")
    return WriteResult(game::KESTOVirtualStorage::EncodeVirtualStorage(peer::Storage()), argv[2]);
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (mode == "print-save") {
    const auto s = game::DecodeSaveData(buffer.str());
    if (!s) return Fail("decoding failed: " + s.error());
    std::cout << peer::Print(*s);
    return 0;
  }
  if (mode == "print-storage") {
    const auto d = game::KESTOVirtualStorage::DecodeVirtualStorage(buffer.str());
    if (!d) return Fail("decoding failed: " + d.error());
    std::cout << peer::Print(*d);
    return 0;
  }
  return Fail("unknown mode " + mode);
}

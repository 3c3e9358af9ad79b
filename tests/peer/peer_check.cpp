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
#include "game/data/character_data_manager.h"
#include "game/data/game_data_manager.h"
#include "game/data/save_file.h"
#include "game/data/virtual_storage.h"
#include "game/run/game_manager.h"
#include "game/ui/ui_change_skin.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_upgrade_button.h"
#include "tests/peer/peer_states.h"

namespace {

// Hands back the exit status 1 along with the message on stderr, so a caller can report and leave
// in a single return; main passes that value on as the process status.
int Fail(const std::string& what) {
  std::cerr << what << "\n";
  return 1;
}

// R can be whatever tests as true on success, dereferences to the encoded bytes and offers error()
// as text, which lets both encoders share this. On failure the target is not opened, so a file
// already at path keeps its content.
template <typename R>
int WriteResult(const R& bytes, const char* path) {
  if (!bytes) return Fail("encoding failed: " + bytes.error());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement.
  // Binary mode keeps the encoded bytes free of newline translation.
  std::ofstream(path, std::ios::binary) << *bytes;
  return 0;
}

// The game played headless in a scratch folder: coins given, upgrades
// bought through the start screen's buttons (kick force once, maximum
// multiplier once, offline earnings twice, speed three times), the game
// quit at 2026-12-26 07:00 UTC; its save file is copied to path.
int WriteBought(const char* path) {
  namespace fs = std::filesystem;
  // The process id keeps two runs at the same time out of each other's folder; a leftover under
  // the same id is cleared next.
  const fs::path dir = fs::temp_directory_path() / ("kesto_peer_bought_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The clock has to be fixed before the Host is built, so that whatever the game reads while
  // starting already sees this instant. It is the same moment that FullSave stores as ticks.
  engine::Clock::SetSource(std::make_unique<engine::FixedClock>(
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 26} + std::chrono::hours(7), 0));
  app::Options o;
  o.headless = true;
  o.data_dir = (dir / "data").string();
  o.cohort = "IncrementalOfflineEarnings";
  app::Host host(o);
  if (!host.Start()) return Fail("the game did not start");
  // Gives loading at most 900 frames, 15 simulated seconds, then goes on either way; a start
  // screen that did not appear shows up below as a missing button.
  for (int i = 0; i < 900 && host.World().ActiveSceneName() != "MainLevel"; ++i) host.Frame(1.0 / 60.0);
  for (int i = 0; i < 60; ++i) host.Frame(1.0 / 60.0);
  using game::KESTOVirtualStorage::VirtualStorage;
  VirtualStorage::SetItemBalance(game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID, 1'000'000, true);
  const std::pair<game::UpgradeType, int> buys[] = {{game::UpgradeType::KickForce, 1},
                                                    {game::UpgradeType::MaxScore, 1},
                                                    {game::UpgradeType::Offline, 2},
                                                    {game::UpgradeType::Speed, 3}};
  // The order and the counts decide the levels in the save: 1 + 1 + 2 + 3 makes seven clicks, each
  // followed by 30 frames, or half a simulated second, before the next one.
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
  // The path is taken while the host is still up, but the file is read after Shutdown, so that it
  // holds what the game leaves on quitting.
  const fs::path save = game::GameDataManager::Instance().FilePath();
  host.Shutdown();
  std::string bytes;
  if (!engine::ReadFile(save, bytes)) return Fail("no save file at " + save.string());
  std::ofstream(path, std::ios::binary) << bytes;
  fs::remove_all(dir);
  return 0;
}

// Plays the game headless into DIR: earns coins, buys a skin in the shop
// (opened from the start screen, as a player does) and unlocks a challenge
// skin, then quits. The save and storage files it leaves are the game's own.
int WritePurchase(const std::string& dir) {
  // Unlike WriteBought, this runs on the caller's folder as it stands, leaves the clock source
  // alone and keeps the folder, because the files in it are the result.
  app::Options o;
  o.headless = true;
  o.data_dir = dir;
  app::Host host(o);
  if (!host.Start()) return Fail("the game did not start");
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) host.Frame(1.0 / 60.0);
  };
  for (int i = 0; i < 600 && host.World().ActiveSceneName() != "MainLevel"; ++i) step(1);
  // The loop above also ends after 600 frames, ten simulated seconds, so the scene is checked
  // again to tell arrival from running out of time.
  if (host.World().ActiveSceneName() != "MainLevel") return Fail("no main level");
  // The argument is a typed null pointer that only tells the lambda which T to look for; it is not
  // dereferenced. The first component whose object is active in the hierarchy wins, and null means
  // there is none.
  auto active = [&]<typename T>(T*) -> T* {
    for (T* c : host.World().FindObjectsOfType<T>(false))
      if (c->Object().ActiveInHierarchy()) return c;
    return nullptr;
  };
  game::UIMainMenu* menu = active(static_cast<game::UIMainMenu*>(nullptr));
  if (!menu || !menu->skinButton) return Fail("no start screen");
  // Waits up to two simulated seconds for the button to accept input before it is pressed.
  for (int i = 0; i < 120 && !menu->skinButton->IsInteractable(); ++i) step(1);
  game::GameManager::GiveVirtualCurrency(game::CurrencyType::Coins, 1000);
  menu->skinButton->Press();
  step(30);
  game::UIChangeSkin* shop = active(static_cast<game::UIChangeSkin*>(nullptr));
  if (!shop) return Fail("the skin shop did not open");
  // Null tiles and tiles without a UISkinItem are passed over. The tile has to be pressed first,
  // since the buy button is looked at and pressed only after a skin has been picked.
  for (auto& tile : shop->itemsList)
    if (auto* s = tile ? tile->GetComponent<game::UISkinItem>() : nullptr; s && s->item._ID == "StickmanNinja")
      s->button->Press();
  if (!shop->BuyBtn || !shop->BuyBtn->Object().ActiveInHierarchy()) return Fail("no buy button");
  shop->BuyBtn->Press();
  // This skin is unlocked directly in the data manager, not through the shop, so the files cover
  // both ways of gaining one.
  game::CharacterDataManager::Instance().SetItemUnlocked("StickmanPengke");
  step(10);
  host.Shutdown();
  return 0;
}

}  // namespace

// Write modes return before any input is opened, so their argument is purely a target: a folder
// for write-purchase, a file for the others. The print modes share the reading code below.
int main(int argc, char** argv) {
  if (argc != 3)
    return Fail(
        "usage: kesto_peer_check write-full|write-fresh|write-storage|write-bought|write-purchase|print-save|print-storage "
        "FILE");
  const std::string mode = argv[1];
  if (mode == "write-purchase") return WritePurchase(argv[2]);
  if (mode == "write-full") return WriteResult(game::EncodeSaveData(peer::FullSave()), argv[2]);
  if (mode == "write-fresh") return WriteResult(game::EncodeSaveData(peer::FreshSave()), argv[2]);
  if (mode == "write-bought") return WriteBought(argv[2]);
  if (mode == "write-storage")
    return WriteResult(game::KESTOVirtualStorage::EncodeVirtualStorage(peer::Storage()), argv[2]);
  // Read in binary and whole, because the decoders take the complete content as one string. A file
  // that cannot be opened leaves the buffer empty, and the decoder is then handed an empty string.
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

// libFuzzer target: the XML catalogues the game reads at start-up (the skin
// catalogues and the obstacle names by level) on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/log.h"
#include "game/data/catalogue_reader.h"
#include "game/track/obstacle_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto kind : {game::InGameItem::ItemType::Character, game::InGameItem::ItemType::Platform}) {
    game::CatalogueContents read;
    std::string error;
    const bool ok = game::ReadCatalogue(text, kind, "fuzz.xml", {"Taken"}, read, error);
    // What is read is a usable catalogue: items, unique ids, no free price
    // from a bad number, rewards among the items.
    if (ok == read.items.empty()) std::abort();
    std::unordered_set<std::string> ids;
    for (const auto& item : read.items) {
      if (item._ID.empty() || item._ID == "Taken" || !ids.insert(item._ID).second) std::abort();
      if (item._Cost < 0 && item._CostType != game::InGameItem::CostType::challenge) std::abort();
      if (item._ItemType != kind) std::abort();
    }
    for (const auto& id : read.endlessReward)
      if (ids.count(id) == 0 || kind != game::InGameItem::ItemType::Character) std::abort();
  }
  game::ObstacleNames names;
  std::string error;
  const auto known = [](const std::string& name) { return name.rfind("Platform", 0) == 0; };
  if (game::ReadObstacleNames(text, "CoherentObstacles", known, names, error)) {
    std::size_t listed = 0;
    for (const auto& [level, list] : names.byLevel) {
      if (level < 0 || list.empty()) std::abort();
      listed += list.size();
      for (const auto& name : list)
        if (!known(name)) std::abort();
    }
    if (listed != names.all.size()) std::abort();
  } else if (!names.all.empty() || !names.byLevel.empty()) {
    std::abort();
  }
  return 0;
}

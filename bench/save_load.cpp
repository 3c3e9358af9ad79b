// Save and load of a full save file: every map filled (a catalogue of a few
// hundred skins, all statistics) and of the storage file, per operation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/prefs.h"
#include "game/data/durable_file.h"
#include "game/data/save_file.h"
#include "game/data/virtual_storage_file.h"

namespace {

// Builds the save that the encode, decode and disk benchmarks share. Each skin number adds one
// entry to both unlock maps and two to the status map, so 150 skins give 150 characters, 150
// platforms and 300 statuses. The content depends on nothing but the count, so runs with the same
// count encode the same data.
game::SaveData FullSave(int skins) {
  game::SaveData s;
  s.Highscore = 98765;
  s.TimeData = "1226";
  s.GameStats = std::make_shared<game::GameStatMap>();
  for (const char* id : {"STAT_HIGHSCORE", "STAT_PLAY_COUNT", "STAT_AVG_SCORE", "STAT_CUMULATIVE_SCORE",
                         "STAT_PLAY_TIME", "STAT_WORDS_COLLECTED", "STAT_PERFECT_SLIDER_STOPS", "STAT_LAST_PERFECT"})
    s.GameStats->Set(id, game::GameStat(id, "A description", 1234, "", true));
  s.playerCharacterData = std::make_shared<game::PlayerCharacterData>();
  s.playerPlatformData = std::make_shared<game::PlayerPlatformData>();
  s.gameItemsNewStatusMap = std::make_shared<game::OrderedMap<game::NewItemStatus>>();
  for (int i = 0; i < skins; ++i) {
    const std::string c = "StickmanSkin" + std::to_string(i);
    const std::string p = "PlatformSkin" + std::to_string(i);
    // Mixes locked and unlocked entries: of 20 skins, 7 characters (0, 3, ... 18) and 10 platforms
    // are unlocked.
    s.playerCharacterData->UnlockDict.Set(c, i % 3 == 0);
    s.playerPlatformData->UnlockDict.Set(p, i % 2 == 0);
    s.gameItemsNewStatusMap->Set(c, game::NewItemStatus::Checked);
    s.gameItemsNewStatusMap->Set(p, game::NewItemStatus::Locked);
  }
  // Skin 0 passes both modulo tests above, so the selected character and platform are unlocked
  // ones whenever there is at least one skin.
  s.playerCharacterData->CurrSelected = "StickmanSkin0";
  s.playerPlatformData->CurrSelected = "PlatformSkin0";
  s.pickupWordsData = std::make_shared<game::PickupWordsData>();
  s.gameUpgradesData = std::make_shared<game::GameUpgradesData>(game::GameUpgradesData::FromFile{});
  s.playerData = std::make_shared<game::PlayerData>();
  return s;
}

void BM_EncodeSave(benchmark::State& state) {
  const game::SaveData s = FullSave(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = game::EncodeSaveData(s);
    // The size is kept outside the loop for the counter. The save does not change, so the last
    // pass stands for them all.
    bytes = out->size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSave)->Arg(20)->Arg(150);

void BM_DecodeSave(benchmark::State& state) {
  // Encoded once ahead of the loop, so the time covers decoding alone.
  const std::string bytes = *game::EncodeSaveData(FullSave(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto s = game::DecodeSaveData(bytes);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_DecodeSave)->Arg(20)->Arg(150);

// What one setter costs: encode, keep the backup, write, flush, rename.
void BM_SaveToDisk(benchmark::State& state) {
  // The process id keeps two runs at the same time out of each other's files. Both disk benchmarks
  // use this path, and each removes it at its end, so the next one starts with an empty directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kesto_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  game::DurableFile file(dir / "SARNICData.KESTO");
  const game::SaveData s = FullSave(150);
  // Encoding sits inside the timed loop, so this figure includes it; BM_EncodeSave with 150 skins
  // shows that share.
  for (auto _ : state) file.Write(*game::EncodeSaveData(s));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("kesto_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  game::DurableFile file(dir / "SARNICData.KESTO");
  // One write before timing gives each pass the same file to read back.
  file.Write(*game::EncodeSaveData(FullSave(150)));
  for (auto _ : state) {
    // A fresh string on each pass, so the cost of allocating the read buffer is counted too.
    std::string bytes;
    engine::ReadFile(file.Path(), bytes);
    auto s = game::DecodeSaveData(bytes);
    benchmark::DoNotOptimize(s);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

void BM_StorageRoundTrip(benchmark::State& state) {
  using game::KESTOVirtualStorage::VirtualItem;
  game::OrderedMap<std::shared_ptr<VirtualItem>> items;
  for (const char* id : {"XP", "Coins", "Gems"})
    items.Set(id, std::make_shared<VirtualItem>(id, id, id, VirtualItem::VirtualItemType::Consumable, 123456789, ""));
  // Each pass decodes the bytes it has just encoded, so the time is for both directions together.
  for (auto _ : state) {
    auto bytes = game::KESTOVirtualStorage::EncodeVirtualStorage(items);
    auto back = game::KESTOVirtualStorage::DecodeVirtualStorage(*bytes);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_StorageRoundTrip);

}  // namespace

BENCHMARK_MAIN();

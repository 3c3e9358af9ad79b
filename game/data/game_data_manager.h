#pragma once
// The player's saved game: scores, endless tries of the day, statistics,
// skins, words, upgrades, badge states and level progress, kept in memory
// and written whole to "SARNICData.KESTO" in the data folder after every
// change.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/data/durable_file.h"
#include "game/data/save_data.h"
#include "game/data/save_file.h"

namespace game {

class GameDataManager final : public KESTO_OSTREL_Singleton<GameDataManager>, public IInitCallBack {
 public:
  static constexpr const char* kFileName = "SARNICData.KESTO";
  static constexpr const char* kNotFoundWarning = "******* SAVE FILE NOT FOUND, SAVING A NEW FILE***********";
  static constexpr const char* kLoadError = "Error loading save file! Overwriting new one...";

  // Editor setting: every start is a fresh game.
  bool deleteFile = false;

  static engine::Event<>& gameSaved();
  static engine::Event<>& gameSaveUpdated();
  // Where a bought character is reported as a statistics event: the
  // bridge's statistics service by default; tests plug in their own.
  static std::function<void(const std::string&)>& CharacterBoughtSink();

  void Init(std::function<void()> callBack) override;
  void Save();
  void CheckAnotherDay();
  void OverWriteSaveData(const SaveData& data);

  int GetHighscore() const { return highscore_; }
  void SetHighscore(int score);
  int GetEndlessScore() const { return endlessScore_; }
  void SetEndlessScore(int score);
  void reSetEndlessScore();
  int GetEndlessTimes() const { return endlessTimes_; }
  void SetEndlessTimes(int times);

  std::shared_ptr<PlayerCharacterData> GetPlayerCharacterData() const { return playerCharacterData_; }
  std::shared_ptr<PlayerPlatformData> GetPlayerPlatformData() const { return playerPlatformData_; }
  void SetPlayerCharacterData(std::shared_ptr<PlayerCharacterData> data);
  void SetPlayerPlatformData(std::shared_ptr<PlayerPlatformData> data);
  std::string GetCurrentSelectedCharacter() const { return playerCharacterData_->CurrSelected.value_or(""); }
  std::string GetCurrentSelectedPlatform() const { return playerPlatformData_->CurrSelected.value_or(""); }
  void SetCurrentSelectedCharacter(const std::string& id);
  void SetCurrentSelectedPlatform(const std::string& id);
  void SetCharacterBought(const std::string& id);
  void SetPlatformBought(const std::string& id);

  std::shared_ptr<PickupWordsData> GetPickupWordsData() const { return pickupWordsData_; }
  void SetPickUpWordsData(std::shared_ptr<PickupWordsData> data);
  std::shared_ptr<GameUpgradesData> GetGameUpgradesData() const { return gameUpgradesData_; }
  void SetGameUpgradesData(std::shared_ptr<GameUpgradesData> data);
  std::shared_ptr<PlayerData> GetPlayerData() const { return playerData_; }
  void SetPlayerData(std::shared_ptr<PlayerData> data);
  int GetPlayerLevel() const { return playerData_->Level; }

  NewItemStatus GetGameItemStatus(const std::string& id) const;
  void SetGameItemStatus(const std::string& id, NewItemStatus status);

  // A copy of the statistics map, or null when there is none.
  std::shared_ptr<GameStatMap> GetGameStats() const;
  // Takes the given map as the one to save (the statistics manager's live
  // map); writes nothing.
  void SaveStats(std::shared_ptr<GameStatMap> stats) { gameStats_ = std::move(stats); }

  const std::optional<std::string>& GetTimeData() const { return timeData_; }
  int GetTodayGetEndless() const { return todayGetEndless_; }
  std::filesystem::path FilePath() const;
  // Today's stamp: the local month and day, two digits each.
  static std::string TodayStamp();
  // The twelve fields as a record (sharing the live objects).
  SaveData Snapshot() const;

 private:
  void FreshGame();
  void Load();
  // Merges a record into the fresh state; true when it must be saved.
  bool Merge(const SaveData& loaded);
  bool DayCheck();
  void Write();
  DurableFile& File() const;

  int highscore_ = 0;
  int endlessScore_ = 0;
  std::optional<std::string> timeData_;
  int endlessTimes_ = 2;
  int todayGetEndless_ = 0;
  std::shared_ptr<GameStatMap> gameStats_ = std::make_shared<GameStatMap>();
  std::shared_ptr<PlayerCharacterData> playerCharacterData_ = std::make_shared<PlayerCharacterData>();
  std::shared_ptr<PlayerPlatformData> playerPlatformData_ = std::make_shared<PlayerPlatformData>();
  std::shared_ptr<PickupWordsData> pickupWordsData_ = std::make_shared<PickupWordsData>();
  std::shared_ptr<GameUpgradesData> gameUpgradesData_ =
      std::make_shared<GameUpgradesData>(GameUpgradesData::FromFile{});
  std::shared_ptr<OrderedMap<NewItemStatus>> gameItemsNewStatusMap_ = std::make_shared<OrderedMap<NewItemStatus>>();
  std::shared_ptr<PlayerData> playerData_ = std::make_shared<PlayerData>();
  // The last write failed: the state in memory is the progress, whether or
  // not a file is on disk.
  bool held_ = false;
  // Start-up found no usable catalogue: nothing may be written.
  bool refused_ = false;
  // Kept between saves, so that a save during play allocates nothing.
  mutable FolderFile file_{kFileName};
  SaveDataWriter writer_;
};

}  // namespace game

/*
 * Keeps the player's progress in memory, merges a decoded save file into it and writes the whole
 * record back after changes. Init lays down a fresh game and then merges the file over it, so
 * whatever the file lacks keeps its fresh value. Setters change the state and call Save, which
 * checks that the file still exists and hands over to Write for encoding and storing. Two flags
 * steer this path: refused_ blocks writing after a start without a usable catalogue, and held_
 * records that memory is ahead of the disk. Skin and badge ids come from the catalogue, so it must
 * be filled before Init.
 */
#include "game/data/game_data_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/core/config.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/character_data_manager.h"
#include "game/data/save_file.h"
#include "game/services/ostrel_managers.h"

namespace game {
namespace {

using platform::nrbf::DateTime;

// DateTime ticks at the Unix epoch, used to convert between tick counts and system time.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// A stamp read from a file, as UTC. Local and unspecified stamps are moved by
// the device's offset at that moment; no stamp stays no stamp.
DateTime StampToUtc(DateTime d) {
  // Tested before the conversion, because shifting the marker by an offset would turn it into an
  // ordinary time.
  if (GameUpgradesData::IsNoStamp(d)) return GameUpgradesData::NoStamp();
  if (d.GetKind() == DateTime::Kind::Utc) return d;
  const std::int64_t local_seconds = (d.Ticks() - kUnixEpochTicks) / DateTime::kTicksPerSecond;
  const engine::SystemTime at = engine::SystemTime(std::chrono::seconds(local_seconds));
  const std::int64_t offset = engine::Clock::UtcOffsetSeconds(at);
  // Subtracting the offset turns local time into UTC: 12:00 at an offset of 7200 seconds becomes
  // 10:00. The clamp keeps a stamp near either end of the range valid after the shift.
  const std::int64_t ticks =
      std::clamp<std::int64_t>(d.Ticks() - offset * DateTime::kTicksPerSecond, 0, DateTime::kMaxTicks);
  return DateTime::From(ticks, DateTime::Kind::Utc);
}

// Gives a new player's skins: for ids a, b, c the selection is a, and the map holds a = true, b =
// false, c = false. Locked ids must be present too, since the setters ignore an id that is not in
// the map. An empty list leaves no selection and an empty map.
void FillSkins(SkinSelectionData& d, const std::vector<std::string>& ids) {
  d.UnlockDict.Clear();
  d.CurrSelected = ids.empty() ? std::optional<std::string>() : ids.front();
  for (std::size_t i = 0; i < ids.size(); ++i) d.UnlockDict.Set(ids[i], i == 0);
}

// Needs a map already filled by FillSkins. It walks the catalogue's ids, not the file's, so a skin
// new to the catalogue keeps its fresh value and an unlock entry for an id no longer listed is
// dropped.
void MergeSkins(SkinSelectionData& into, const SkinSelectionData& loaded, const std::vector<std::string>& ids) {
  // The selection is kept as saved even when the catalogue lost it.
  into.CurrSelected = loaded.CurrSelected;
  for (const std::string& id : ids)
    if (const bool* v = loaded.UnlockDict.Find(id)) into.UnlockDict.Set(id, *v);
}

}  // namespace

// Raised by Write after the bytes are stored, not when a write fails. The function-local static is
// built on first use, so a subscriber can ask for it at any point of start-up.
engine::Event<>& GameDataManager::gameSaved() {
  static engine::Event<> e;
  return e;
}

// Raised when OverWriteSaveData has replaced the state; GameStatistics listens to it to reload its
// counts.
engine::Event<>& GameDataManager::gameSaveUpdated() {
  static engine::Event<> e;
  return e;
}

// Returned by reference so that the function can be replaced. An empty function switches the
// report off, as SetCharacterBought tests it before the call.
std::function<void(const std::string&)>& GameDataManager::CharacterBoughtSink() {
  static std::function<void(const std::string&)> sink = [](const std::string& id) {
    if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->TJCustomEvent(id);
  };
  return sink;
}

std::filesystem::path GameDataManager::FilePath() const { return Config::DataDir() / kFileName; }

DurableFile& GameDataManager::File() const { return file_.In(Config::DataDir()); }

// 7 March gives "0307"; the padding keeps every stamp four characters long.
std::string GameDataManager::TodayStamp() {
  const engine::LocalDateTime now = engine::Clock::LocalNow();
  return fmt::format("{:02}{:02}", now.month, now.day);
}

// Clears both flags first, so a second Init starts without the outcome of an earlier one. A
// refused start returns without running callBack and without unregistering from the splash screen.
void GameDataManager::Init(std::function<void()> callBack) {
  const CharacterDataManager& catalogue = CharacterDataManager::Instance();
  refused_ = false;
  held_ = false;
  if (catalogue.CharacterIDs().empty() || catalogue.PlatformIDs().empty()) {
    // A merge would keep only the ids of an empty catalogue: every bought
    // skin would be gone with the next write. With a save on disk start-up
    // stops here, and nothing is written.
    const DurableFile file = File();
    // A backup without its main file also counts as a save on disk, so it stops the start just the
    // same.
    if (!file.Missing() || file.BackupExists()) {
      refused_ = true;
      engine::Log::Error(
          "The game cannot start: the skin catalogue lists no character or no platform; the save file is left as it "
          "is");
      return;
    }
    engine::Log::Error("The skin catalogue lists no character or no platform; the selection stays empty");
  }
  // Must come before Load: Merge replaces only what the record holds and relies on the skin and
  // badge maps being filled from the catalogue.
  FreshGame();
  Load();
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

// Statistics, words, upgrades and player data become new objects, so pointers taken from the
// getters earlier no longer lead to the live state. Skin data and the badge map are refilled in
// place, and their holders see the reset.
void GameDataManager::FreshGame() {
  highscore_ = 0;
  endlessScore_ = 0;
  timeData_ = TodayStamp();
  endlessTimes_ = 2;
  todayGetEndless_ = 0;
  gameStats_ = std::make_shared<GameStatMap>();
  pickupWordsData_ = std::make_shared<PickupWordsData>();
  gameUpgradesData_ = std::make_shared<GameUpgradesData>();  // raises the speed event
  playerData_ = std::make_shared<PlayerData>();

  const CharacterDataManager& catalogue = CharacterDataManager::Instance();
  const std::vector<std::string>& characters = catalogue.CharacterIDs();
  const std::vector<std::string>& platforms = catalogue.PlatformIDs();
  if (!playerCharacterData_) playerCharacterData_ = std::make_shared<PlayerCharacterData>();
  FillSkins(*playerCharacterData_, characters);
  if (!playerPlatformData_) playerPlatformData_ = std::make_shared<PlayerPlatformData>();
  FillSkins(*playerPlatformData_, platforms);

  // After this the map holds just the catalogue's ids, which matters because SetGameItemStatus
  // changes existing entries and adds none.
  gameItemsNewStatusMap_->Clear();
  for (const std::string& id : catalogue.GetAllItemIDS()) gameItemsNewStatusMap_->Set(id, NewItemStatus::Locked);
}

void GameDataManager::Load() {
  DurableFile file = File();
  if (deleteFile) file.Delete();
  if (file.Missing()) {
    engine::Log::Warning(kNotFoundWarning);
    Save();
    return;
  }
  bool needs_save = false;
  // Merge runs only after decoding succeeded, so unreadable bytes leave the fresh state untouched.
  // Returning false with the error text tells the file layer that these bytes are of no use.
  const auto outcome = file.Load(
      [&](const std::string& bytes, std::string& error) {
        const auto loaded = DecodeSaveData(bytes);
        if (!loaded) {
          error = loaded.error();
          return false;
        }
        needs_save = Merge(*loaded);
        return true;
      },
      kLoadError);
  // A backup that loaded becomes the file again (if that write fails, memory
  // holds it and the next change writes it); an unreadable file has been
  // moved aside, so Save starts a fresh game in its place.
  if (outcome == DurableFile::LoadOutcome::LoadedBackup) {
    // Write is called directly because Save would take a missing main file as a wish to start over
    // and wipe what the backup just gave.
    Write();
  } else if (outcome != DurableFile::LoadOutcome::Loaded || needs_save) {
    // Also reached when the file loaded well but Merge moved the day on, so the new stamp and
    // tries get stored.
    Save();
  }
}

// Expects the state FreshGame leaves. Plain values are taken as they are; objects are copied into
// the live state where the record has them, so the two do not share them afterwards.
bool GameDataManager::Merge(const SaveData& loaded) {
  const CharacterDataManager& catalogue = CharacterDataManager::Instance();
  highscore_ = loaded.Highscore;
  endlessScore_ = loaded.EndlessScore;
  timeData_ = loaded.TimeData;
  endlessTimes_ = loaded.EndlessTimes;
  todayGetEndless_ = loaded.TodayGetEndless;

  bool needs_save = false;
  // Without a stamp the day of the record is unknown, so the tries start anew under today's date.
  if (!timeData_) {
    timeData_ = TodayStamp();
    endlessTimes_ = 2;
    needs_save = true;
  } else {
    // Runs after the stamp and tries were taken from the record, or they would overwrite its
    // reset. A record with "0306" and 0 tries, loaded on 7 March, ends with "0307", 2 tries and a
    // save.
    needs_save = DayCheck();
  }

  if (loaded.playerData) playerData_ = std::make_shared<PlayerData>(*loaded.playerData);
  if (loaded.gameUpgradesData) {
    gameUpgradesData_ = std::make_shared<GameUpgradesData>(*loaded.gameUpgradesData);
    // A stored level of 0 becomes 1; other levels stay as read.
    if (gameUpgradesData_->m_SpeedLevel == 0) gameUpgradesData_->SetSpeedLevel(1);
    // IncrementalManager subtracts this stamp from a UTC one by raw ticks, so both must be in UTC.
    gameUpgradesData_->LastOfflineStamp = StampToUtc(gameUpgradesData_->LastOfflineStamp);
  }
  if (loaded.pickupWordsData) pickupWordsData_ = std::make_shared<PickupWordsData>(*loaded.pickupWordsData);
  if (loaded.playerCharacterData)
    MergeSkins(*playerCharacterData_, *loaded.playerCharacterData, catalogue.CharacterIDs());
  if (loaded.playerPlatformData) MergeSkins(*playerPlatformData_, *loaded.playerPlatformData, catalogue.PlatformIDs());
  if (loaded.gameItemsNewStatusMap)
    for (const std::string& id : catalogue.GetAllItemIDS())
      if (const NewItemStatus* s = loaded.gameItemsNewStatusMap->Find(id)) gameItemsNewStatusMap_->Set(id, *s);
  // Missing and empty statistics both become a new empty map, so the pointer is not null
  // afterwards. This also detaches the map GameStatistics handed over, which is why it must hand
  // over its own again after a merge.
  gameStats_ = loaded.GameStats && !loaded.GameStats->Empty() ? std::make_shared<GameStatMap>(*loaded.GameStats)
                                                              : std::make_shared<GameStatMap>();
  return needs_save;
}

// Reports a change instead of saving it, because Merge calls this halfway through and must finish
// before anything is written.
bool GameDataManager::DayCheck() {
  const std::string today = TodayStamp();
  if (timeData_ == today) return false;
  engine::Log::Error("过了一天");
  timeData_ = today;
  endlessTimes_ = 2;
  return true;
}

// Costs no disk write while the date stays the same, so it can be called often.
void GameDataManager::CheckAnotherDay() {
  if (DayCheck()) Save();
}

// The record follows later changes to the live objects; Write encodes it at once and is not
// affected.
SaveData GameDataManager::Snapshot() const {
  SaveData s;
  s.Highscore = highscore_;
  s.EndlessScore = endlessScore_;
  s.TimeData = timeData_;
  s.EndlessTimes = endlessTimes_;
  s.TodayGetEndless = todayGetEndless_;
  s.GameStats = gameStats_;
  s.playerCharacterData = playerCharacterData_;
  s.playerPlatformData = playerPlatformData_;
  s.pickupWordsData = pickupWordsData_;
  s.gameUpgradesData = gameUpgradesData_;
  s.gameItemsNewStatusMap = gameItemsNewStatusMap_;
  s.playerData = playerData_;
  return s;
}

// If the file was removed, the change the calling setter just made is reset with everything else:
// a new highscore of 50 is written as 0.
void GameDataManager::Save() {
  if (refused_) return;
  // A file removed behind our back means the progress is meant to go. A file
  // missing because our own write failed (or the folder takes no writes)
  // does not: memory holds the progress the disk lacks.
  if (!held_ && File().Missing()) FreshGame();
  Write();
}

void GameDataManager::Write() {
  // Checked here as well as in Save, since Load can call Write directly.
  if (refused_) return;
  DurableFile& file = File();
  const auto bytes = writer_.Encode(Snapshot());
  if (!bytes) {
    engine::Log::ErrorF("Could not encode the save file: {}", bytes.error());
    // Keeps the next Save from reading a file that was not written as a request for a fresh game.
    held_ = true;
    return;
  }
  if (!file.Write(*bytes)) {
    held_ = true;  // logged; memory keeps the change, the next write tries again
    return;
  }
  // Cleared before the event, so a listener that saves again meets the right state.
  held_ = false;
  if (engine::Trace::Enabled()) engine::Trace::Emit("save", {{"file", kFileName}});
  gameSaved().Raise();
}

// The record must own its skin and badge maps: FreshGame refills the live ones in place before
// Merge reads the record, and a Snapshot shares the live ones. Listeners are told last, when the
// new state is complete.
void GameDataManager::OverWriteSaveData(const SaveData& data) {
  FreshGame();
  Merge(data);
  Save();
  gameSaveUpdated().Raise();
}

// Only a higher score is taken; an equal or lower one causes no write.
void GameDataManager::SetHighscore(int score) {
  if (score <= highscore_) return;
  highscore_ = score;
  Save();
}

void GameDataManager::SetEndlessScore(int score) {
  if (score <= endlessScore_) return;
  endlessScore_ = score;
  Save();
}

// The way to lower the score, since SetEndlessScore refuses smaller values.
void GameDataManager::reSetEndlessScore() {
  endlessScore_ = 0;
  Save();
}

void GameDataManager::SetEndlessTimes(int times) {
  if (times == endlessTimes_) return;
  endlessTimes_ = times;
  Save();
}

// Null keeps the present object but still saves. A caller may therefore change the live object
// from the getter and pass it back here to have it stored.
void GameDataManager::SetPlayerCharacterData(std::shared_ptr<PlayerCharacterData> data) {
  if (data) playerCharacterData_ = std::move(data);
  Save();
}

void GameDataManager::SetPlayerPlatformData(std::shared_ptr<PlayerPlatformData> data) {
  if (data) playerPlatformData_ = std::move(data);
  Save();
}

// Checks that the id is known, not that it is unlocked; an unknown id changes and writes nothing.
void GameDataManager::SetCurrentSelectedCharacter(const std::string& id) {
  if (!playerCharacterData_->UnlockDict.Contains(id)) return;
  playerCharacterData_->CurrSelected = id;
  Save();
}

void GameDataManager::SetCurrentSelectedPlatform(const std::string& id) {
  if (!playerPlatformData_->UnlockDict.Contains(id)) return;
  playerPlatformData_->CurrSelected = id;
  Save();
}

void GameDataManager::SetCharacterBought(const std::string& id) {
  bool* unlocked = playerCharacterData_->UnlockDict.Find(id);
  if (unlocked == nullptr) return;
  *unlocked = true;
  // An unknown id has returned by now, so the report goes out for catalogue skins only.
  if (CharacterBoughtSink()) CharacterBoughtSink()(id);
  Save();
}

void GameDataManager::SetPlatformBought(const std::string& id) {
  bool* unlocked = playerPlatformData_->UnlockDict.Find(id);
  if (unlocked == nullptr) return;
  *unlocked = true;
  Save();
}

void GameDataManager::SetPickUpWordsData(std::shared_ptr<PickupWordsData> data) {
  if (data) pickupWordsData_ = std::move(data);
  Save();
}

void GameDataManager::SetGameUpgradesData(std::shared_ptr<GameUpgradesData> data) {
  if (data) gameUpgradesData_ = std::move(data);
  Save();
}

void GameDataManager::SetPlayerData(std::shared_ptr<PlayerData> data) {
  if (data) playerData_ = std::move(data);
  Save();
}

NewItemStatus GameDataManager::GetGameItemStatus(const std::string& id) const {
  const NewItemStatus* s = gameItemsNewStatusMap_->Find(id);
  return s ? *s : NewItemStatus::Locked;
}

// An unknown id is not added, though the save still runs.
void GameDataManager::SetGameItemStatus(const std::string& id, NewItemStatus status) {
  if (NewItemStatus* s = gameItemsNewStatusMap_->Find(id)) *s = status;
  Save();
}

// The copy lets GameStatistics read saved counts while it changes its own map.
std::shared_ptr<GameStatMap> GameDataManager::GetGameStats() const {
  return gameStats_ ? std::make_shared<GameStatMap>(*gameStats_) : nullptr;
}

}  // namespace game

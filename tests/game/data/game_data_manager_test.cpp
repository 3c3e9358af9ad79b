/*
 * Tests the save game from start-up through its setters: which file is loaded, how it is merged
 * with the current catalogue, and when something is written back. A test loads the catalogue, puts
 * a file in place if it needs one and then calls Start, since the merge and the check for a new
 * day happen there. The manager is shared, so a second Start stands in for starting the game
 * again. Getters show the state in memory, and OnDisk or the raw bytes show what was really saved.
 */
#include "game/data/game_data_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "engine/core/file_io.h"

#include "game/data/save_file.h"
#include "tests/game/data/save_test_support.h"

namespace game {
namespace {

using kesto_test::SaveDataTest;
using platform::nrbf::DateTime;

class GameDataManagerTest : public SaveDataTest {
 protected:
  // Decodes the file afresh, so that state in memory cannot satisfy a check on it. If the bytes do
  // not read, the test is marked as failed but goes on with an empty SaveData.
  SaveData OnDisk() {
    const auto s = DecodeSaveData(ReadBytes(SavePath()));
    EXPECT_TRUE(s) << s.error();
    return s ? *s : SaveData{};
  }
  int saves_ = 0;
  // Counting begins with this call. A test of the setters alone makes it after Start, and a test
  // of what start-up saves makes it before.
  void CountSaves() {
    GameDataManager::gameSaved().Add(this, [this] { ++saves_; });
  }
};

TEST_F(GameDataManagerTest, FirstStartWritesAFreshGame) {
  LoadCatalogue();
  int speed_events = 0;
  GameUpgradesData::EventOnSpeedChange().Add(this, [&] { ++speed_events; });
  Start();
  // The runner hears of the fresh speed level (the missing file makes the
  // save build the fresh state once more).
  EXPECT_GE(speed_events, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, GameDataManager::kNotFoundWarning));
  const SaveData s = OnDisk();
  EXPECT_EQ(s.Highscore, 0);
  EXPECT_EQ(s.EndlessTimes, 2);
  EXPECT_EQ(s.TimeData, "1226");
  EXPECT_EQ(s.playerCharacterData->CurrSelected, "A");
  EXPECT_EQ(s.playerCharacterData->UnlockDict.Entries(),
            (std::vector<std::pair<std::string, bool>>{{"A", true}, {"B", false}, {"C", false}}));
  EXPECT_EQ(s.playerPlatformData->CurrSelected, "P");
  // Characters and platforms share this one map: three of the first and two of the second make 5.
  EXPECT_EQ(s.gameItemsNewStatusMap->Size(), 5u);
  for (const auto& [id, status] : *s.gameItemsNewStatusMap) EXPECT_EQ(status, NewItemStatus::Locked) << id;
  EXPECT_EQ(*s.gameUpgradesData, GameUpgradesData());
  EXPECT_FALSE(s.gameUpgradesData->HasOfflineStamp());
  EXPECT_EQ(*s.playerData, PlayerData());
  EXPECT_TRUE(s.GameStats->Empty());
}

// A file from an older catalogue: characters A, Gone and B with a selected
// id the catalogue dropped, and a speed level of 0 or 3.
SaveData OldFile(int speed_level) {
  SaveData s;
  s.Highscore = 77;
  s.TimeData = "1226";
  s.GameStats = std::make_shared<GameStatMap>();
  s.playerCharacterData = std::make_shared<PlayerCharacterData>();
  s.playerCharacterData->CurrSelected = "Gone";
  s.playerCharacterData->UnlockDict.Set("A", false);
  // Gone sits between A and B, so the merge has to drop an entry from the middle and still keep
  // the saved value of B.
  s.playerCharacterData->UnlockDict.Set("Gone", true);
  s.playerCharacterData->UnlockDict.Set("B", true);
  s.playerPlatformData = std::make_shared<PlayerPlatformData>();
  s.playerPlatformData->CurrSelected = "Q";
  s.playerPlatformData->UnlockDict.Set("Q", true);
  s.gameUpgradesData = std::make_shared<GameUpgradesData>(GameUpgradesData::FromFile{});
  s.gameUpgradesData->m_SpeedLevel = speed_level;
  s.gameUpgradesData->KickForceLevel = 9;
  s.gameItemsNewStatusMap = std::make_shared<OrderedMap<NewItemStatus>>();
  s.gameItemsNewStatusMap->Set("Gone", NewItemStatus::New);
  s.gameItemsNewStatusMap->Set("B", NewItemStatus::Checked);
  s.playerData = std::make_shared<PlayerData>(PlayerData{42, 2, 3, 1, 0, 0});
  return s;
}

TEST_F(GameDataManagerTest, MergesAFileFromAnOlderCatalogue) {
  struct Case {
    int stored_speed;
    int loaded_speed;
    int speed_events;  // the fresh record raises one; a repaired 0 one more
  };
  for (const Case c : {Case{0, 1, 2}, Case{3, 3, 1}}) {
    SCOPED_TRACE(c.stored_speed);
    WriteBytes(SavePath(), *EncodeSaveData(OldFile(c.stored_speed)));
    LoadCatalogue();
    int speed_events = 0;
    GameUpgradesData::EventOnSpeedChange().Add(this, [&] { ++speed_events; });
    GameDataManager& g = Start();
    // The handler refers to a counter that ends with this pass of the loop. Left in place, it
    // would be called through a dead reference at the next Start.
    GameUpgradesData::EventOnSpeedChange().RemoveAll(this);
    EXPECT_EQ(speed_events, c.speed_events);
    EXPECT_EQ(g.GetGameUpgradesData()->SpeedLevel(), c.loaded_speed);
    EXPECT_EQ(g.GetGameUpgradesData()->KickForceLevel, 9);
    EXPECT_EQ(g.GetHighscore(), 77);
    EXPECT_EQ(g.GetPlayerLevel(), 42);
    EXPECT_EQ(g.GetCurrentSelectedCharacter(), "Gone") << "the selection is kept as saved";
    EXPECT_EQ(g.GetPlayerCharacterData()->UnlockDict.Entries(),
              (std::vector<std::pair<std::string, bool>>{{"A", false}, {"B", true}, {"C", false}}))
        << "catalogue order, saved values, new ids locked, dropped ids gone";
    // The file has no entry for P, yet it comes out unlocked, unlike the new character C, because
    // P is the first in its catalogue.
    EXPECT_EQ(g.GetPlayerPlatformData()->UnlockDict.Entries(),
              (std::vector<std::pair<std::string, bool>>{{"P", true}, {"Q", true}}));
    EXPECT_EQ(g.GetGameItemStatus("B"), NewItemStatus::Checked);
    EXPECT_EQ(g.GetGameItemStatus("C"), NewItemStatus::Locked);
    // Gone was saved as New, but the merge drops its entry, and an id without an entry reads as
    // Locked.
    EXPECT_EQ(g.GetGameItemStatus("Gone"), NewItemStatus::Locked);
    // The first character stays unlocked for the shop even when saved false.
    EXPECT_TRUE(CharacterDataManager::Instance().IsCharacterUnlocked("A"));
  }
}

TEST_F(GameDataManagerTest, AnUnreadableFileGivesAFreshGameAndIsKeptAside) {
  LoadCatalogue();
  Start();
  const std::string good = ReadBytes(SavePath());
  std::string flipped_header = good;
  flipped_header[0] = '\x07';
  std::string flipped_root = good;
  // Changing one letter keeps every length in the file right, so only the name is wrong.
  flipped_root[flipped_root.find("SaveData")] = 'X';
  const std::pair<const char*, std::string> cases[] = {
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"header byte flipped", flipped_header},
      {"root class renamed", flipped_root},
      {"empty", ""},
      {"text", "{\"Highscore\": 5}"},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // What the last case left behind has to go. The count of files kept aside must be 1 each time,
    // and a backup from an earlier Start would be loaded in place of the fresh game this test
    // expects.
    for (const auto& p : Aside(GameDataManager::kFileName)) std::filesystem::remove(p);
    std::filesystem::remove(dir_ / (std::string(GameDataManager::kFileName) + ".bak"));
    WriteBytes(SavePath(), bytes);
    log.Clear();
    GameDataManager& g = Start();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // An unreadable file must not be reported as a missing one, which is logged as a warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().text.rfind(GameDataManager::kLoadError, 0), 0u) << log.Lines().back().text;
    EXPECT_EQ(g.GetPlayerLevel(), 1);
    const auto aside = Aside(GameDataManager::kFileName);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes) << "the bad file is kept as it was";
    EXPECT_TRUE(DecodeSaveData(ReadBytes(SavePath()))) << "a fresh file replaced it";
  }
}

TEST_F(GameDataManagerTest, TheBackupIsTriedBeforeAFreshGame) {
  LoadCatalogue();
  GameDataManager& g = Start();
  g.SetHighscore(50);
  g.SetHighscore(60);  // the backup now holds 50
  std::string bytes = ReadBytes(SavePath());
  WriteBytes(SavePath(), bytes.substr(0, 40));
  log.Clear();
  Start();
  EXPECT_EQ(g.GetHighscore(), 50);
  // Only the torn file is an error; falling back to the backup does not log another.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(OnDisk().Highscore, 50) << "the backup became the file again";
}

TEST_F(GameDataManagerTest, ANewDayResetsTheEndlessTriesOnce) {
  LoadCatalogue();
  GameDataManager& g = Start();
  g.SetEndlessTimes(0);
  log.Clear();
  Start();  // same day
  EXPECT_FALSE(log.Contains("过了一天"));
  EXPECT_EQ(g.GetEndlessTimes(), 0);

  SetDate(2026, 12, 27);
  Start();
  // The new day itself is logged at error level, so this count of 1 is the day message and not a
  // failure.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "过了一天"));
  EXPECT_EQ(g.GetEndlessTimes(), 2);
  EXPECT_EQ(OnDisk().TimeData, "1227");
  EXPECT_EQ(OnDisk().EndlessTimes, 2);

  // A year later on the same day counts as the same day (the stamp has no year).
  g.SetEndlessTimes(1);
  SetDate(2027, 12, 27);
  log.Clear();
  g.CheckAnotherDay();
  EXPECT_FALSE(log.Contains("过了一天"));
  EXPECT_EQ(g.GetEndlessTimes(), 1);
}

TEST_F(GameDataManagerTest, AFileWithoutADayStampIsStampedAndSavedOnce) {
  SaveData old = OldFile(1);
  // An absent stamp counts as another day, so the tries go from 0 to 2. The new stamp and the
  // tries go out in a single save.
  old.TimeData.reset();
  old.EndlessTimes = 0;
  WriteBytes(SavePath(), *EncodeSaveData(old));
  LoadCatalogue();
  CountSaves();
  GameDataManager& g = Start();
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(g.GetEndlessTimes(), 2);
  EXPECT_EQ(OnDisk().TimeData, "1226");
}

TEST_F(GameDataManagerTest, EverySetterFollowsItsWriteRule) {
  LoadCatalogue();
  GameDataManager& g = Start();
  std::string bought;
  // Ids are appended, so a second report would show as "CC" and a platform would show as an extra
  // Q.
  GameDataManager::CharacterBoughtSink() = [&](const std::string& id) { bought += id; };
  // These give the rows below known values to compare with, and they come before CountSaves so
  // that they are not counted.
  g.SetHighscore(10);
  g.SetEndlessScore(10);
  g.SetEndlessTimes(1);
  CountSaves();
  struct Case {
    const char* what;
    std::function<void()> op;
    bool writes;
  };
  // The rows run in order on one game and build on each other: the high score is 10 until the
  // third row makes it 11, and the endless tries are 1 until a row sets them to 0. Moving a row
  // can change what it should expect. Selecting needs a known id but not an unlocked one, and
  // handing over statistics does not save by itself.
  const Case cases[] = {
      {"highscore equal", [&] { g.SetHighscore(10); }, false},
      {"highscore lower", [&] { g.SetHighscore(9); }, false},
      {"highscore higher", [&] { g.SetHighscore(11); }, true},
      {"endless score equal", [&] { g.SetEndlessScore(10); }, false},
      {"endless score higher", [&] { g.SetEndlessScore(12); }, true},
      {"endless score reset", [&] { g.reSetEndlessScore(); }, true},
      {"endless tries same", [&] { g.SetEndlessTimes(1); }, false},
      {"endless tries changed", [&] { g.SetEndlessTimes(0); }, true},
      {"select an unknown character", [&] { g.SetCurrentSelectedCharacter("Z"); }, false},
      {"select a locked character", [&] { g.SetCurrentSelectedCharacter("B"); }, true},
      {"select an unknown platform", [&] { g.SetCurrentSelectedPlatform("A"); }, false},
      {"select a platform", [&] { g.SetCurrentSelectedPlatform("Q"); }, true},
      {"buy an unknown character", [&] { g.SetCharacterBought("Q"); }, false},
      {"buy a character", [&] { g.SetCharacterBought("C"); }, true},
      {"buy an unknown platform", [&] { g.SetPlatformBought("C"); }, false},
      {"buy a platform", [&] { g.SetPlatformBought("Q"); }, true},
      {"status of an unknown id", [&] { g.SetGameItemStatus("Z", NewItemStatus::New); }, true},
      {"status of a known id", [&] { g.SetGameItemStatus("B", NewItemStatus::Checked); }, true},
      {"words", [&] { g.SetPickUpWordsData(g.GetPickupWordsData()); }, true},
      {"upgrades", [&] { g.SetGameUpgradesData(g.GetGameUpgradesData()); }, true},
      {"level", [&] { g.SetPlayerData(g.GetPlayerData()); }, true},
      {"stats hand-over", [&] { g.SaveStats(std::make_shared<GameStatMap>()); }, false},
  };
  for (const Case& c : cases) {
    const int before = saves_;
    c.op();
    EXPECT_EQ(saves_ - before, c.writes ? 1 : 0) << c.what;
  }
  const SaveData s = OnDisk();
  EXPECT_EQ(s.Highscore, 11);
  EXPECT_EQ(s.EndlessScore, 0);
  EXPECT_EQ(s.EndlessTimes, 0);
  EXPECT_EQ(s.playerCharacterData->CurrSelected, "B");
  EXPECT_TRUE(*s.playerCharacterData->UnlockDict.Find("C"));
  EXPECT_EQ(s.playerPlatformData->CurrSelected, "Q");
  // The call for Z did save, but it added no entry.
  EXPECT_FALSE(s.gameItemsNewStatusMap->Contains("Z"));
  EXPECT_EQ(*s.gameItemsNewStatusMap->Find("B"), NewItemStatus::Checked);
  EXPECT_EQ(bought, "C") << "only characters are reported, once";
}

TEST_F(GameDataManagerTest, DeletingTheFileWhileRunningResetsAtTheNextChange) {
  LoadCatalogue();
  GameDataManager& g = Start();
  g.SetHighscore(500);
  g.GetPlayerData()->Level = 9;
  g.SetPlayerData(g.GetPlayerData());
  std::filesystem::remove(SavePath());
  // This setter finds the file gone and the game starts over, so the score of 500 and the level of
  // 9 are not written back from memory.
  g.SetEndlessTimes(1);
  EXPECT_EQ(g.GetHighscore(), 0);
  EXPECT_EQ(g.GetPlayerLevel(), 1);
  EXPECT_EQ(OnDisk().Highscore, 0);
}

TEST_F(GameDataManagerTest, OfflineStampsReadAsUtcAndEarlyStampsAsNone) {
  const std::int64_t noon_local = 639'338'760'000'000'000;  // 2026-12-26 12:00
  struct Case {
    const char* what;
    DateTime stored;
    bool has_stamp;
    std::int64_t utc_ticks;
  };
  // Local time is eight hours ahead of UTC here, so a local stamp loses 288,000,000,000 ticks at
  // ten million a second. The local zero date is stored as exactly that number and comes out as 0.
  // The one shifted west is stored as 178,200,000,000 ticks, or 4 hours 57 minutes into the first
  // day, and also reads as no stamp.
  const Case cases[] = {
      {"utc stays", DateTime::From(noon_local, DateTime::Kind::Utc), true, noon_local},
      {"local moves by the offset", DateTime::From(noon_local, DateTime::Kind::Local), true,
       noon_local - 8 * 3600 * DateTime::kTicksPerSecond},
      {"zero", DateTime::From(0, DateTime::Kind::Unspecified), false, 0},
      {"zero date shifted west", DateTime::From(178'200'000'000, DateTime::Kind::Utc), false, 0},
      {"zero date shifted east, local", DateTime::From(8 * 3600 * DateTime::kTicksPerSecond, DateTime::Kind::Local),
       false, 0},
  };
  for (const Case& c : cases) {
    SaveData s = OldFile(1);
    s.gameUpgradesData->LastOfflineStamp = c.stored;
    WriteBytes(SavePath(), *EncodeSaveData(s));
    LoadCatalogue();
    GameDataManager& g = Start();
    EXPECT_EQ(g.GetGameUpgradesData()->HasOfflineStamp(), c.has_stamp) << c.what;
    EXPECT_EQ(g.GetGameUpgradesData()->LastOfflineStamp.Ticks(), c.utc_ticks) << c.what;
    EXPECT_EQ(g.GetGameUpgradesData()->LastOfflineStamp.GetKind(), DateTime::Kind::Utc) << c.what;
  }
}

TEST_F(GameDataManagerTest, OverWriteSaveDataMergesSavesAndTellsStatistics) {
  LoadCatalogue();
  GameDataManager& g = Start();
  int updated = 0;
  GameDataManager::gameSaveUpdated().Add(this, [&] { ++updated; });
  g.OverWriteSaveData(OldFile(1));
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(g.GetHighscore(), 77);
  EXPECT_EQ(OnDisk().Highscore, 77);
}

TEST_F(GameDataManagerTest, AMissingFileIsAFreshStartEvenWithABackupBeside) {
  LoadCatalogue();
  GameDataManager& g = Start();
  // Two scores make sure that a backup with 50 exists, so the 0 below shows that it was passed
  // over and not that there was none.
  g.SetHighscore(50);
  g.SetHighscore(60);
  std::filesystem::remove(SavePath());
  log.Clear();
  Start();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, GameDataManager::kNotFoundWarning));
  EXPECT_EQ(g.GetHighscore(), 0);
  EXPECT_EQ(OnDisk().Highscore, 0);
}

// The file is bad, its backup loads, and the disk refuses the writes for a
// while: the restored progress is never taken for "no save", and the good
// backup is never replaced by a fresh game.
TEST_F(GameDataManagerTest, ARestoredBackupSurvivesFailedWrites) {
  LoadCatalogue();
  GameDataManager& g = Start();
  g.SetHighscore(50);
  g.SetHighscore(60);  // the backup holds 50
  const std::filesystem::path bak = SavePath().string() + ".bak";
  const std::string good_backup = ReadBytes(bak);
  WriteBytes(SavePath(), "torn");
  for (const auto& [step, error] :
       {std::pair{engine::FileStep::Fsync, EIO}, std::pair{engine::FileStep::Write, ENOSPC}}) {
    SCOPED_TRACE(error);
    // The hook refuses this step for every path, the backup's included. The values are captured
    // with initialisers because a lambda could not capture structured bindings directly before
    // C++20.
    engine::SetFileFaultHook([step = step, error = error](engine::FileStep s, const std::filesystem::path&) {
      return s == step ? error : 0;
    });
    log.Clear();
    // In the second round memory still holds 70 from the first, so reading 50 shows that the state
    // was taken from the backup again.
    Start();
    EXPECT_EQ(g.GetHighscore(), 50) << "the backup loaded";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::strerror(error)));
    // A setter that finds no save file normally starts the game over. After a restored backup
    // whose write failed it must not, or the progress would be lost.
    g.SetHighscore(70);
    g.SetEndlessTimes(1);
    EXPECT_EQ(g.GetHighscore(), 70) << "memory keeps the change";
    EXPECT_EQ(g.GetEndlessTimes(), 1);
    EXPECT_EQ(ReadBytes(bak), good_backup) << "nothing on disk changed";
    engine::SetFileFaultHook(nullptr);
    // One write that works saves the whole state, so it also carries the 70 whose own write
    // failed.
    g.SetEndlessTimes(0);
    EXPECT_EQ(OnDisk().Highscore, 70) << "the next write that works carries the progress";
    EXPECT_EQ(OnDisk().EndlessTimes, 0);
    // The torn file must not become the backup through this write, so the copy with 50 is still
    // there.
    EXPECT_EQ(ReadBytes(bak), good_backup);
    WriteBytes(SavePath(), "torn");  // the same trouble again for the next case
  }
}

TEST_F(GameDataManagerTest, ADirectoryInPlaceOfTheSaveIsSaidSo) {
  LoadCatalogue();
  // A directory at this path can neither be read as a file nor be replaced by renaming a file over
  // it, so both the load and the write fail.
  std::filesystem::create_directories(SavePath());
  GameDataManager& g = Start();
  EXPECT_FALSE(log.Contains(GameDataManager::kNotFoundWarning));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "it is a directory"));
  // This is the system's answer to renaming a file over a directory, so it comes from the attempt
  // to write and not from the load.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "rename failed: Is a directory"));
  g.SetHighscore(5);
  EXPECT_EQ(g.GetHighscore(), 5) << "the game plays on";
  EXPECT_TRUE(std::filesystem::is_directory(SavePath())) << "what is in the way is left alone";
}

}  // namespace
}  // namespace game

#pragma once
// Where the stage manager keeps the player's progress between levels: the
// progress fields of the saved player record and the setter that writes
// the save file. The game uses the save-data manager's record; tests and
// tools can keep it in memory.
namespace game {

struct StageProgress {
  int Level = 1;       // running total level
  int SubLevel = 1;    // 1-based level within the stage
  int StageLevel = 1;  // 1-based stage number
  int GroupID = 0;     // id of the current stage, for the record
  int PoolIndex = 0;   // index of the current pool stage, for the record
  bool operator==(const StageProgress&) const = default;
};

class IStageProgressStore {
 public:
  virtual ~IStageProgressStore() = default;
  virtual StageProgress GetPlayerData() const = 0;
  // Replaces the progress fields and saves.
  virtual void SetPlayerData(const StageProgress& progress) = 0;
};

// The saved player record of GameDataManager. Writing changes the live
// record's progress fields (the palette index stays) and saves the file.
class GameDataProgressStore final : public IStageProgressStore {
 public:
  StageProgress GetPlayerData() const override;
  void SetPlayerData(const StageProgress& progress) override;
};

class MemoryStageProgressStore final : public IStageProgressStore {
 public:
  StageProgress GetPlayerData() const override { return progress_; }
  void SetPlayerData(const StageProgress& progress) override {
    progress_ = progress;
    ++saves_;
  }
  int Saves() const { return saves_; }

 private:
  StageProgress progress_;
  int saves_ = 0;
};

}  // namespace game

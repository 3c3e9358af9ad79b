#pragma once
// The records of the save file. Field names and order are those of the file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "game/data/ordered_map.h"
#include "platform/nrbf/graph.h"

namespace game {

enum class NewItemStatus : std::int32_t { Locked = 0, New = 1, Checked = 2 };

struct GameStat {
  std::optional<std::string> statID;
  std::optional<std::string> statDescr;
  std::int32_t statCount = 0;
  std::optional<std::string> statIconID;
  bool isVisible = false;

  GameStat() = default;
  GameStat(std::string id, std::string description, std::int32_t count, std::string icon, bool visible)
      : statID(std::move(id)),
        statDescr(std::move(description)),
        statCount(count),
        statIconID(std::move(icon)),
        isVisible(visible) {}

  const std::optional<std::string>& ID() const { return statID; }
  std::int32_t Count() const { return statCount; }
  bool IsVisible() const { return isVisible; }
  void IncreaseStatValue(std::int32_t n);
  void DecreaseStatValue(std::int32_t n);
  void SetCount(std::int32_t n) { statCount = n; }

  bool operator==(const GameStat&) const = default;
};

using GameStatMap = OrderedMap<GameStat>;

// Shared by the character and platform records.
struct SkinSelectionData {
  std::optional<std::string> CurrSelected;
  OrderedMap<bool> UnlockDict;
  bool operator==(const SkinSelectionData&) const = default;
};
struct PlayerCharacterData : SkinSelectionData {};
struct PlayerPlatformData : SkinSelectionData {};

struct PickupWordsData {
  std::int32_t currentWordIndex = 0;
  std::int32_t lastPickedLetterIndex = -1;
  std::int32_t lastCompletedWordIndex = -1;
  bool operator==(const PickupWordsData&) const = default;
};

struct GameUpgradesData {
  // Raised whenever the speed level is set through SpeedLevel (the runner
  // listens); a fresh record raises it once.
  static engine::Event<>& EventOnSpeedChange();

  std::int32_t KickForceLevel = 1;
  std::int32_t MaxScoreLevel = 1;
  std::int32_t OfflineEarningsLevel = 1;
  std::int32_t m_SpeedLevel = 1;
  platform::nrbf::DateTime LastOfflineStamp = NoStamp();

  GameUpgradesData() { SetSpeedLevel(1); }
  // A record read from a file: no event.
  struct FromFile {};
  explicit GameUpgradesData(FromFile) {}

  std::int32_t SpeedLevel() const { return m_SpeedLevel; }
  void SetSpeedLevel(std::int32_t level) {
    m_SpeedLevel = level;
    EventOnSpeedChange().Raise();
  }

  // No stamp is written as tick 0 marked UTC. Files from other devices may
  // hold a zone-shifted zero date, so anything before the second day of
  // year 1 reads as no stamp.
  static platform::nrbf::DateTime NoStamp() {
    return platform::nrbf::DateTime::From(0, platform::nrbf::DateTime::Kind::Utc);
  }
  static bool IsNoStamp(platform::nrbf::DateTime d) { return d.Ticks() < platform::nrbf::DateTime::kTicksPerDay; }
  bool HasOfflineStamp() const { return !IsNoStamp(LastOfflineStamp); }

  bool operator==(const GameUpgradesData& o) const {
    return KickForceLevel == o.KickForceLevel && MaxScoreLevel == o.MaxScoreLevel &&
           OfflineEarningsLevel == o.OfflineEarningsLevel && m_SpeedLevel == o.m_SpeedLevel &&
           LastOfflineStamp == o.LastOfflineStamp;
  }
};

struct PlayerData {
  std::int32_t Level = 1;
  std::int32_t SubLevel = 1;
  std::int32_t StageLevel = 1;
  std::int32_t GroupID = 0;
  std::int32_t PoolIndex = 0;
  std::int32_t CurrColorPaletteIndex = 0;
  bool operator==(const PlayerData&) const = default;
};

// The root record. Records are shared with the manager that owns them, as a
// save holds the live objects; a null pointer is a record the file lacks.
struct SaveData {
  std::int32_t Highscore = 0;
  std::int32_t EndlessScore = 0;
  std::optional<std::string> TimeData;
  std::int32_t EndlessTimes = 2;
  std::int32_t TodayGetEndless = 0;
  std::shared_ptr<GameStatMap> GameStats;
  std::shared_ptr<PlayerCharacterData> playerCharacterData;
  std::shared_ptr<PlayerPlatformData> playerPlatformData;
  std::shared_ptr<PickupWordsData> pickupWordsData;
  std::shared_ptr<GameUpgradesData> gameUpgradesData;
  std::shared_ptr<OrderedMap<NewItemStatus>> gameItemsNewStatusMap;
  std::shared_ptr<PlayerData> playerData;
};

// Field-by-field equality through the pointers (null equals null only).
bool SameContent(const SaveData& a, const SaveData& b);

}  // namespace game

/*
 * Implements the bounded statistic counters, the speed-change event shared by the upgrade records,
 * and the deep comparison of two saves.
 */
#include "game/data/save_data.h"

#include <algorithm>
#include <limits>

namespace game {

void GameStat::IncreaseStatValue(std::int32_t n) {
  // Counters saturate instead of wrapping: a wrapped play count would turn
  // averages and achievements negative.
  const std::int64_t v = static_cast<std::int64_t>(statCount) + n;
  statCount = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The floor is 0 here, unlike IncreaseStatValue: 3 minus 5 gives 0, and a count that was already
// negative is lifted to 0.
void GameStat::DecreaseStatValue(std::int32_t n) {
  const std::int64_t v = static_cast<std::int64_t>(statCount) - n;
  statCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

engine::Event<>& GameUpgradesData::EventOnSpeedChange() {
  // Built on the first call, so a GameUpgradesData constructed during static initialization
  // already finds the event ready to raise.
  static engine::Event<> event;
  return event;
}

namespace {
template <typename T>
bool SamePointee(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}
}  // namespace

// A field added to SaveData must be added here as well, or a change in it goes unnoticed. The
// dictionaries compare entry order too.
bool SameContent(const SaveData& a, const SaveData& b) {
  return a.Highscore == b.Highscore && a.EndlessScore == b.EndlessScore && a.TimeData == b.TimeData &&
         a.EndlessTimes == b.EndlessTimes && a.TodayGetEndless == b.TodayGetEndless &&
         SamePointee(a.GameStats, b.GameStats) && SamePointee(a.playerCharacterData, b.playerCharacterData) &&
         SamePointee(a.playerPlatformData, b.playerPlatformData) && SamePointee(a.pickupWordsData, b.pickupWordsData) &&
         SamePointee(a.gameUpgradesData, b.gameUpgradesData) &&
         SamePointee(a.gameItemsNewStatusMap, b.gameItemsNewStatusMap) && SamePointee(a.playerData, b.playerData);
}

}  // namespace game

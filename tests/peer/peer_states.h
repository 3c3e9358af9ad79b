/*
 * Builds fixed save and storage values in memory and turns decoded ones into lines of text, so
 * that two programs can be compared on the same data. The three builders supply the input of the
 * encoders, while the two Print overloads take what the decoders return. Values, key names, field
 * order and spacing all count as part of the reference: changing one of them here without the same
 * change on the other side makes the comparison fail.
 */
#pragma once
// The reference states that the peer program (SavePeer.cs) also builds, and
// the shared text form both sides print. Kept in step with SavePeer.cs by hand.
#include <memory>
#include <string>

#include "game/data/save_data.h"
#include "game/data/virtual_storage_file.h"

namespace peer {

// Fills the parts with mostly different numbers, so that two swapped fields show up in the printed
// text, and adds the awkward cases: a null string, a negative count and a skin that is listed but
// locked.
inline game::SaveData FullSave() {
  using game::NewItemStatus;
  game::SaveData s;
  s.Highscore = 1234;
  s.EndlessScore = 56;
  s.TimeData = "1226";
  s.EndlessTimes = 1;
  s.TodayGetEndless = 0;
  s.GameStats = std::make_shared<game::GameStatMap>();
  s.GameStats->Set("STAT_HIGHSCORE", game::GameStat("STAT_HIGHSCORE", "Highscore", 1234, "", true));
  s.GameStats->Set("STAT_PLAY_COUNT", game::GameStat("STAT_PLAY_COUNT", "Play Count", 9, "", true));
  s.GameStats->Set("STAT_PLAY_TIME", game::GameStat("STAT_PLAY_TIME", "Time Played", 3600, "", false));
  game::GameStat last("STAT_LAST_PERFECT", "Last Perfect", -1, "", false);
  // The constructor is given an empty string, so the null has to be set afterwards, and before Set
  // stores the entry. Print tells the two apart: the other entries show \"\" here, this one
  // <null>.
  last.statIconID.reset();
  s.GameStats->Set("STAT_LAST_PERFECT", last);
  s.playerCharacterData = std::make_shared<game::PlayerCharacterData>();
  s.playerCharacterData->CurrSelected = "StickmanPengke";
  s.playerCharacterData->UnlockDict.Set("StickmanDefault", true);
  s.playerCharacterData->UnlockDict.Set("StickmanPengke", true);
  // A key with the value false differs from a key that is absent, and the printed size of the
  // dictionary counts it: three entries, two of them unlocked.
  s.playerCharacterData->UnlockDict.Set("StickmanXiaochou", false);
  s.playerPlatformData = std::make_shared<game::PlayerPlatformData>();
  s.playerPlatformData->CurrSelected = "PlatformDefault";
  s.playerPlatformData->UnlockDict.Set("PlatformDefault", true);
  s.pickupWordsData = std::make_shared<game::PickupWordsData>(game::PickupWordsData{3, 2, 1});
  s.gameUpgradesData = std::make_shared<game::GameUpgradesData>(game::GameUpgradesData::FromFile{});
  *s.gameUpgradesData = game::GameUpgradesData(game::GameUpgradesData::FromFile{});
  // Four different levels make a mix-up visible; Print shows them in this order as 4 76 6 7.
  s.gameUpgradesData->KickForceLevel = 4;
  s.gameUpgradesData->MaxScoreLevel = 76;
  s.gameUpgradesData->OfflineEarningsLevel = 6;
  s.gameUpgradesData->m_SpeedLevel = 7;
  // 2026-12-26 07:00:00 UTC.
  s.gameUpgradesData->LastOfflineStamp =
      platform::nrbf::DateTime::From(639'338'652'000'000'000, platform::nrbf::DateTime::Kind::Utc);
  // Uses Checked, New and Locked, so each of these enum values passes through the encoder at least
  // once.
  s.gameItemsNewStatusMap = std::make_shared<game::OrderedMap<NewItemStatus>>();
  s.gameItemsNewStatusMap->Set("StickmanDefault", NewItemStatus::Checked);
  s.gameItemsNewStatusMap->Set("StickmanPengke", NewItemStatus::New);
  s.gameItemsNewStatusMap->Set("StickmanXiaochou", NewItemStatus::Locked);
  s.gameItemsNewStatusMap->Set("PlatformDefault", NewItemStatus::Checked);
  // The values are matched by position, so a reordering in PlayerData would shift them without a
  // compile error.
  s.playerData = std::make_shared<game::PlayerData>(game::PlayerData{12, 2, 3, 1, 0, 0});
  return s;
}

// Highscore, EndlessScore and TodayGetEndless are not set here and keep the defaults of SaveData,
// so a change to those defaults also changes this reference state.
inline game::SaveData FreshSave() {
  game::SaveData s;
  s.TimeData.reset();
  s.EndlessTimes = 2;
  // An empty map, not a null pointer. Print writes \"GameStats 0\" for both, so the text alone
  // does not tell them apart.
  s.GameStats = std::make_shared<game::GameStatMap>();
  s.playerCharacterData = std::make_shared<game::PlayerCharacterData>();
  s.playerCharacterData->CurrSelected = "StickmanDefault";
  s.playerCharacterData->UnlockDict.Set("StickmanDefault", true);
  s.playerPlatformData = std::make_shared<game::PlayerPlatformData>();
  s.playerPlatformData->CurrSelected = "PlatformDefault";
  s.playerPlatformData->UnlockDict.Set("PlatformDefault", true);
  s.pickupWordsData = std::make_shared<game::PickupWordsData>();
  s.gameUpgradesData = std::make_shared<game::GameUpgradesData>(game::GameUpgradesData::FromFile{});
  s.gameItemsNewStatusMap = std::make_shared<game::OrderedMap<game::NewItemStatus>>();
  // Both items are Locked here although the dictionaries above mark them as unlocked; the status
  // map is separate data, and the two need not agree.
  s.gameItemsNewStatusMap->Set("StickmanDefault", game::NewItemStatus::Locked);
  s.gameItemsNewStatusMap->Set("PlatformDefault", game::NewItemStatus::Locked);
  s.playerData = std::make_shared<game::PlayerData>();
  return s;
}

// Each id doubles as item id, name and description. The Coins balance of 12,345,678,901 is above
// the largest unsigned 32-bit value, 4,294,967,295, so it survives only if balances are carried in
// 64 bits.
inline game::OrderedMap<std::shared_ptr<game::KESTOVirtualStorage::VirtualItem>> Storage() {
  using game::KESTOVirtualStorage::VirtualItem;
  game::OrderedMap<std::shared_ptr<VirtualItem>> items;
  for (const auto& [id, balance] :
       {std::pair<const char*, std::int64_t>{"XP", 0}, {"Coins", 12'345'678'901}, {"Gems", 7}})
    items.Set(id, std::make_shared<VirtualItem>(id, id, id, VirtualItem::VirtualItemType::Consumable, balance, ""));
  return items;
}

// Null comes out without quotes, which keeps it distinct from an empty string and from the text
// \"<null>\". Quotes and line breaks inside the value are not escaped.
inline std::string Quote(const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : "<null>"; }
// Spelled out as words because std::to_string would turn a bool into 1 or 0.
inline const char* Bool(bool b) { return b ? "true" : "false"; }

// Only GameStats may be null, and it then counts as 0 entries. The other shared parts are
// dereferenced directly, so the caller must pass a save in which they are all set.
inline std::string Print(const game::SaveData& s) {
  std::string o;
  auto line = [&](const std::string& t) { o += t + "\n"; };
  line("Highscore " + std::to_string(s.Highscore));
  line("EndlessScore " + std::to_string(s.EndlessScore));
  line("TimeData " + Quote(s.TimeData));
  line("EndlessTimes " + std::to_string(s.EndlessTimes));
  line("TodayGetEndless " + std::to_string(s.TodayGetEndless));
  line("GameStats " + std::to_string(s.GameStats ? s.GameStats->Size() : 0));
  if (s.GameStats)
    for (const auto& [k, g] : *s.GameStats)
      line("  " + Quote(k) + " " + Quote(g.statID) + " " + Quote(g.statDescr) + " " + std::to_string(g.statCount) +
           " " + Quote(g.statIconID) + " " + Bool(g.isVisible));
  // Takes the type that skins and platforms have in common, so both print alike: a header with
  // selection and entry count, then a line for each entry. FullSave gives playerCharacterData
  // \"StickmanPengke\" 3 and three indented lines.
  auto skins = [&](const char* name, const game::SkinSelectionData& d) {
    line(std::string(name) + " " + Quote(d.CurrSelected) + " " + std::to_string(d.UnlockDict.Size()));
    for (const auto& [k, v] : d.UnlockDict) line("  " + Quote(k) + " " + Bool(v));
  };
  skins("playerCharacterData", *s.playerCharacterData);
  skins("playerPlatformData", *s.playerPlatformData);
  const auto& w = *s.pickupWordsData;
  line("pickupWordsData " + std::to_string(w.currentWordIndex) + " " + std::to_string(w.lastPickedLetterIndex) + " " +
       std::to_string(w.lastCompletedWordIndex));
  const auto& u = *s.gameUpgradesData;
  line("gameUpgradesData " + std::to_string(u.KickForceLevel) + " " + std::to_string(u.MaxScoreLevel) + " " +
       std::to_string(u.OfflineEarningsLevel) + " " + std::to_string(u.m_SpeedLevel) + " " +
       std::to_string(u.LastOfflineStamp.Ticks()) + " " +
       std::to_string(static_cast<int>(u.LastOfflineStamp.GetKind())));
  line("gameItemsNewStatusMap " + std::to_string(s.gameItemsNewStatusMap->Size()));
  // The status is printed as its number, so renaming an enumerator leaves the text as it is, while
  // renumbering changes it.
  for (const auto& [k, v] : *s.gameItemsNewStatusMap) line("  " + Quote(k) + " " + std::to_string(static_cast<int>(v)));
  const auto& p = *s.playerData;
  line("playerData " + std::to_string(p.Level) + " " + std::to_string(p.SubLevel) + " " + std::to_string(p.StageLevel) +
       " " + std::to_string(p.GroupID) + " " + std::to_string(p.PoolIndex) + " " +
       std::to_string(p.CurrColorPaletteIndex));
  return o;
}

// The map key and the item's own _itemID are printed side by side, so a decoder that let them
// drift apart would show it. The items must not be null.
inline std::string Print(const game::KESTOVirtualStorage::VirtualStorageData& d) {
  std::string o = "items " + std::to_string(d.items.Size()) + "\n";
  for (const auto& [k, i] : d.items)
    o += "  " + Quote(k) + " " + Quote(i->_itemID) + " " + std::to_string(i->_balance) + " " + Quote(i->Name) + " " +
         Quote(i->Description) + " " + std::to_string(static_cast<int>(i->ItemType)) + " " + Quote(i->OptionalIconID) +
         "\n";
  return o;
}

}  // namespace peer

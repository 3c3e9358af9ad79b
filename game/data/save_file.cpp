#include "game/data/save_file.h"

#include "platform/nrbf/objects.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace game {
namespace {

namespace nrbf = platform::nrbf;
using nrbf::MemberType;
using nrbf::Value;

const std::string kLib(kGameLibrary);

nrbf::DictionaryType StatsType() { return nrbf::DictionaryType::OfClass("GameStat", kLib); }
nrbf::DictionaryType StatusType() { return nrbf::DictionaryType::OfClass("NewItemStatus", kLib); }
nrbf::DictionaryType UnlockType() { return nrbf::DictionaryType::OfBool(); }

MemberType Cls(const char* name) { return MemberType::Class(name, kLib); }
MemberType Sys(const nrbf::DictionaryType& t) { return MemberType::SystemClass(t.DictionaryName()); }

Value Stats(nrbf::GraphBuilder& b, const GameStatMap* stats) {
  if (stats == nullptr) return Value::Null();
  std::vector<std::pair<std::string, Value>> pairs;
  for (const auto& [key, s] : *stats)
    pairs.emplace_back(key, b.Class("GameStat", kLib,
                                    {{"statID", MemberType::String(), b.OptionalText(s.statID)},
                                     {"statDescr", MemberType::String(), b.OptionalText(s.statDescr)},
                                     {"statCount", MemberType::Int32(), Value::Int(s.statCount)},
                                     {"statIconID", MemberType::String(), b.OptionalText(s.statIconID)},
                                     {"isVisible", MemberType::Bool(), Value::Bool(s.isVisible)}}));
  return b.Dictionary(StatsType(), pairs);
}

Value Skins(nrbf::GraphBuilder& b, const char* class_name, const SkinSelectionData* d) {
  if (d == nullptr) return Value::Null();
  std::vector<std::pair<std::string, Value>> pairs;
  for (const auto& [key, unlocked] : d->UnlockDict) pairs.emplace_back(key, Value::Bool(unlocked));
  const nrbf::DictionaryType t = UnlockType();
  return b.Class(class_name, kLib,
                 {{"CurrSelected", MemberType::String(), b.OptionalText(d->CurrSelected)},
                  {"UnlockDict", Sys(t), b.Dictionary(t, pairs)}});
}

Value Words(nrbf::GraphBuilder& b, const PickupWordsData* d) {
  if (d == nullptr) return Value::Null();
  return b.Class("PickupWordsData", kLib,
                 {{"currentWordIndex", MemberType::Int32(), Value::Int(d->currentWordIndex)},
                  {"lastPickedLetterIndex", MemberType::Int32(), Value::Int(d->lastPickedLetterIndex)},
                  {"lastCompletedWordIndex", MemberType::Int32(), Value::Int(d->lastCompletedWordIndex)}});
}

Value Upgrades(nrbf::GraphBuilder& b, const GameUpgradesData* d) {
  if (d == nullptr) return Value::Null();
  return b.Class("GameUpgradesData", kLib,
                 {{"KickForceLevel", MemberType::Int32(), Value::Int(d->KickForceLevel)},
                  {"MaxScoreLevel", MemberType::Int32(), Value::Int(d->MaxScoreLevel)},
                  {"OfflineEarningsLevel", MemberType::Int32(), Value::Int(d->OfflineEarningsLevel)},
                  {"m_SpeedLevel", MemberType::Int32(), Value::Int(d->m_SpeedLevel)},
                  {"LastOfflineStamp", MemberType::Date(), Value::Date(d->LastOfflineStamp)}});
}

Value Statuses(nrbf::GraphBuilder& b, const OrderedMap<NewItemStatus>* m) {
  if (m == nullptr) return Value::Null();
  std::vector<std::pair<std::string, Value>> pairs;
  for (const auto& [key, status] : *m)
    pairs.emplace_back(key, b.Enum("NewItemStatus", kLib, static_cast<std::int32_t>(status)));
  return b.Dictionary(StatusType(), pairs);
}

Value Player(nrbf::GraphBuilder& b, const PlayerData* d) {
  if (d == nullptr) return Value::Null();
  return b.Class("PlayerData", kLib,
                 {{"Level", MemberType::Int32(), Value::Int(d->Level)},
                  {"SubLevel", MemberType::Int32(), Value::Int(d->SubLevel)},
                  {"StageLevel", MemberType::Int32(), Value::Int(d->StageLevel)},
                  {"GroupID", MemberType::Int32(), Value::Int(d->GroupID)},
                  {"PoolIndex", MemberType::Int32(), Value::Int(d->PoolIndex)},
                  {"CurrColorPaletteIndex", MemberType::Int32(), Value::Int(d->CurrColorPaletteIndex)}});
}

template <typename T>
std::shared_ptr<T> ReadSkins(const nrbf::Graph& g, const Value& v, const char* class_name) {
  const auto view = nrbf::ClassView::ExpectOrNull(g, v, class_name);
  if (!view) return nullptr;
  auto d = std::make_shared<T>();
  d->CurrSelected = view->String("CurrSelected");
  const bool present = nrbf::ReadDictionary(
      g, view->Get("UnlockDict"), "System.Boolean",
      [&](const std::string& key, const Value& value) { d->UnlockDict.Set(key, nrbf::AsBool(value, "unlock flag")); });
  // The unlock map is walked on every load; a record without one cannot be
  // merged.
  if (!present) throw nrbf::FormatError(std::string(class_name) + ".UnlockDict is null");
  return d;
}

SaveData Decode(const nrbf::Graph& g) {
  const nrbf::ClassView root = nrbf::ClassView::Expect(g, Value::Ref(g.root), "SaveData");
  SaveData s;
  s.Highscore = root.Int32("Highscore");
  s.EndlessScore = root.Int32("EndlessScore");
  s.TimeData = root.String("TimeData");
  s.EndlessTimes = root.Int32("EndlessTimes");
  s.TodayGetEndless = root.Int32("TodayGetEndless");

  auto stats = std::make_shared<GameStatMap>();
  if (nrbf::ReadDictionary(g, root.Get("GameStats"), "GameStat", [&](const std::string& key, const Value& value) {
        const auto stat = nrbf::ClassView::ExpectOrNull(g, value, "GameStat");
        if (!stat) return;  // a null statistic carries nothing to keep
        stats->Set(key, GameStat{});
        GameStat& out = *stats->Find(key);
        out.statID = stat->String("statID");
        out.statDescr = stat->String("statDescr");
        out.statCount = stat->Int32("statCount");
        out.statIconID = stat->String("statIconID");
        out.isVisible = stat->Bool("isVisible");
      }))
    s.GameStats = std::move(stats);

  s.playerCharacterData = ReadSkins<PlayerCharacterData>(g, root.Get("playerCharacterData"), "PlayerCharacterData");
  s.playerPlatformData = ReadSkins<PlayerPlatformData>(g, root.Get("playerPlatformData"), "PlayerPlatformData");

  if (const auto w = nrbf::ClassView::ExpectOrNull(g, root.Get("pickupWordsData"), "PickupWordsData")) {
    s.pickupWordsData = std::make_shared<PickupWordsData>();
    s.pickupWordsData->currentWordIndex = w->Int32("currentWordIndex");
    s.pickupWordsData->lastPickedLetterIndex = w->Int32("lastPickedLetterIndex");
    s.pickupWordsData->lastCompletedWordIndex = w->Int32("lastCompletedWordIndex");
  }
  if (const auto u = nrbf::ClassView::ExpectOrNull(g, root.Get("gameUpgradesData"), "GameUpgradesData")) {
    s.gameUpgradesData = std::make_shared<GameUpgradesData>(GameUpgradesData::FromFile{});
    s.gameUpgradesData->KickForceLevel = u->Int32("KickForceLevel");
    s.gameUpgradesData->MaxScoreLevel = u->Int32("MaxScoreLevel");
    s.gameUpgradesData->OfflineEarningsLevel = u->Int32("OfflineEarningsLevel");
    s.gameUpgradesData->m_SpeedLevel = u->Int32("m_SpeedLevel");
    s.gameUpgradesData->LastOfflineStamp = u->Date("LastOfflineStamp");
  }
  auto statuses = std::make_shared<OrderedMap<NewItemStatus>>();
  if (nrbf::ReadDictionary(
          g, root.Get("gameItemsNewStatusMap"), "NewItemStatus", [&](const std::string& key, const Value& value) {
            // Any Int32 is a valid enum value to the runtime; unknown ones read
            // as Locked rather than failing the whole file.
            const std::int32_t v = nrbf::AsEnum(g, value, "NewItemStatus");
            statuses->Set(key, v >= 0 && v <= 2 ? static_cast<NewItemStatus>(v) : NewItemStatus::Locked);
          }))
    s.gameItemsNewStatusMap = std::move(statuses);
  if (const auto p = nrbf::ClassView::ExpectOrNull(g, root.Get("playerData"), "PlayerData")) {
    s.playerData = std::make_shared<PlayerData>();
    s.playerData->Level = p->Int32("Level");
    s.playerData->SubLevel = p->Int32("SubLevel");
    s.playerData->StageLevel = p->Int32("StageLevel");
    s.playerData->GroupID = p->Int32("GroupID");
    s.playerData->PoolIndex = p->Int32("PoolIndex");
    s.playerData->CurrColorPaletteIndex = p->Int32("CurrColorPaletteIndex");
  }
  return s;
}

}  // namespace

nrbf::Result<std::string> EncodeSaveData(const SaveData& d) {
  nrbf::GraphBuilder b;
  std::vector<nrbf::Member> members = {
      {"Highscore", MemberType::Int32(), Value::Int(d.Highscore)},
      {"EndlessScore", MemberType::Int32(), Value::Int(d.EndlessScore)},
      {"TimeData", MemberType::String(), b.OptionalText(d.TimeData)},
      {"EndlessTimes", MemberType::Int32(), Value::Int(d.EndlessTimes)},
      {"TodayGetEndless", MemberType::Int32(), Value::Int(d.TodayGetEndless)},
      {"GameStats", Sys(StatsType()), Stats(b, d.GameStats.get())},
      {"playerCharacterData", Cls("PlayerCharacterData"), Skins(b, "PlayerCharacterData", d.playerCharacterData.get())},
      {"playerPlatformData", Cls("PlayerPlatformData"), Skins(b, "PlayerPlatformData", d.playerPlatformData.get())},
      {"pickupWordsData", Cls("PickupWordsData"), Words(b, d.pickupWordsData.get())},
      {"gameUpgradesData", Cls("GameUpgradesData"), Upgrades(b, d.gameUpgradesData.get())},
      {"gameItemsNewStatusMap", Sys(StatusType()), Statuses(b, d.gameItemsNewStatusMap.get())},
      {"playerData", Cls("PlayerData"), Player(b, d.playerData.get())},
  };
  b.SetRoot(b.AddClass("SaveData", kLib, std::move(members)));
  return nrbf::Write(b.graph());
}

nrbf::Result<SaveData> DecodeSaveData(std::string_view bytes) {
  auto graph = nrbf::Read(bytes);
  if (!graph) return nrbf::Result<SaveData>::Fail(graph.error());
  try {
    return Decode(graph.value());
  } catch (const nrbf::FormatError& e) {
    return nrbf::Result<SaveData>::Fail(e.what());
  }
}

}  // namespace game

/*
 * Turns a SaveData into the save file's bytes and back. Encoding resets a graph builder, lets one
 * helper per record add its objects and return a Value for them, then adds the root that ties
 * those values together and hands the graph to the writer. Decoding parses the bytes into a graph
 * and walks it by class and member name into fresh records. A null record pointer is written as a
 * null member and read back as a null pointer. Names and types have to agree between the two
 * directions, so a member changed in one must be changed in the other.
 */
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

using nrbf::TypeRef;

// Built on first use and kept, so the reference handed to the builder stays valid and later saves
// don't build the type again.
const nrbf::DictionaryType& StatsType() {
  static const nrbf::DictionaryType t = nrbf::DictionaryType::OfClass("GameStat", kLib);
  return t;
}
const nrbf::DictionaryType& StatusType() {
  static const nrbf::DictionaryType t = nrbf::DictionaryType::OfClass("NewItemStatus", kLib);
  return t;
}
const nrbf::DictionaryType& UnlockType() {
  static const nrbf::DictionaryType t = nrbf::DictionaryType::OfBool();
  return t;
}

TypeRef Cls(std::string_view name) { return TypeRef::Class(name, kGameLibrary); }
// The dictionary classes' names, spelt out once.
TypeRef StatsDictionary() {
  // The static string outlives the returned TypeRef, and saves after the first one reuse it.
  static const std::string name = StatsType().DictionaryName();
  return TypeRef::SystemClass(name);
}
TypeRef StatusDictionary() {
  static const std::string name = StatusType().DictionaryName();
  return TypeRef::SystemClass(name);
}
TypeRef UnlockDictionary() {
  static const std::string name = UnlockType().DictionaryName();
  return TypeRef::SystemClass(name);
}

using Pairs = std::vector<std::pair<std::string_view, Value>>;

// A null map becomes a null value, an empty one a dictionary without entries, and Decode keeps the
// two apart. The pairs vector is scratch space shared with Skins and Statuses: it is cleared on
// entry and handed to the builder before returning, so the next helper may reuse it. Its keys are
// views into the map's own strings, so the map must not change while a save is being encoded.
Value Stats(nrbf::GraphBuilder& b, Pairs& pairs, const GameStatMap* stats) {
  if (stats == nullptr) return Value::Null();
  pairs.clear();
  for (const auto& [key, s] : *stats)
    pairs.emplace_back(key, b.Class("GameStat", kGameLibrary,
                                    {{"statID", TypeRef::String(), b.OptionalText(s.statID)},
                                     {"statDescr", TypeRef::String(), b.OptionalText(s.statDescr)},
                                     {"statCount", TypeRef::Int32(), Value::Int(s.statCount)},
                                     {"statIconID", TypeRef::String(), b.OptionalText(s.statIconID)},
                                     {"isVisible", TypeRef::Bool(), Value::Bool(s.isVisible)}}));
  return b.Dictionary(StatsType(), pairs);
}

Value Skins(nrbf::GraphBuilder& b, Pairs& pairs, const char* class_name, const SkinSelectionData* d) {
  if (d == nullptr) return Value::Null();
  pairs.clear();
  for (const auto& [key, unlocked] : d->UnlockDict) pairs.emplace_back(key, Value::Bool(unlocked));
  // The text and the dictionary are built ahead of the class that refers to them, in member order.
  // Changing this sequence would change the order in which objects enter the graph.
  const Value selected = b.OptionalText(d->CurrSelected);
  const Value unlocks = b.Dictionary(UnlockType(), pairs);
  return b.Class(class_name, kGameLibrary,
                 {{"CurrSelected", TypeRef::String(), selected}, {"UnlockDict", UnlockDictionary(), unlocks}});
}

Value Words(nrbf::GraphBuilder& b, const PickupWordsData* d) {
  if (d == nullptr) return Value::Null();
  return b.Class("PickupWordsData", kGameLibrary,
                 {{"currentWordIndex", TypeRef::Int32(), Value::Int(d->currentWordIndex)},
                  {"lastPickedLetterIndex", TypeRef::Int32(), Value::Int(d->lastPickedLetterIndex)},
                  {"lastCompletedWordIndex", TypeRef::Int32(), Value::Int(d->lastCompletedWordIndex)}});
}

// The speed level is taken from the field as it stands. LastOfflineStamp has no null form: a
// record without a stamp writes the tick 0 date from NoStamp, which HasOfflineStamp recognises
// after loading.
Value Upgrades(nrbf::GraphBuilder& b, const GameUpgradesData* d) {
  if (d == nullptr) return Value::Null();
  return b.Class("GameUpgradesData", kGameLibrary,
                 {{"KickForceLevel", TypeRef::Int32(), Value::Int(d->KickForceLevel)},
                  {"MaxScoreLevel", TypeRef::Int32(), Value::Int(d->MaxScoreLevel)},
                  {"OfflineEarningsLevel", TypeRef::Int32(), Value::Int(d->OfflineEarningsLevel)},
                  {"m_SpeedLevel", TypeRef::Int32(), Value::Int(d->m_SpeedLevel)},
                  {"LastOfflineStamp", TypeRef::Date(), Value::Date(d->LastOfflineStamp)}});
}

Value Statuses(nrbf::GraphBuilder& b, Pairs& pairs, const OrderedMap<NewItemStatus>* m) {
  if (m == nullptr) return Value::Null();
  pairs.clear();
  // The status goes out as its number, so New is written as 1; Decode maps the number back.
  for (const auto& [key, status] : *m)
    pairs.emplace_back(key, b.Enum("NewItemStatus", kGameLibrary, static_cast<std::int32_t>(status)));
  return b.Dictionary(StatusType(), pairs);
}

Value Player(nrbf::GraphBuilder& b, const PlayerData* d) {
  if (d == nullptr) return Value::Null();
  return b.Class("PlayerData", kGameLibrary,
                 {{"Level", TypeRef::Int32(), Value::Int(d->Level)},
                  {"SubLevel", TypeRef::Int32(), Value::Int(d->SubLevel)},
                  {"StageLevel", TypeRef::Int32(), Value::Int(d->StageLevel)},
                  {"GroupID", TypeRef::Int32(), Value::Int(d->GroupID)},
                  {"PoolIndex", TypeRef::Int32(), Value::Int(d->PoolIndex)},
                  {"CurrColorPaletteIndex", TypeRef::Int32(), Value::Int(d->CurrColorPaletteIndex)}});
}

// T is one of the two records derived from SkinSelectionData, and class_name must be the name that
// Skins wrote for it. A null record gives a null pointer, whereas a record that exists with a null
// unlock map fails the whole load.
template <typename T>
std::shared_ptr<T> ReadSkins(const nrbf::Graph& g, const Value& v, const char* class_name) {
  const auto view = nrbf::ClassView::ExpectOrNull(g, v, class_name);
  if (!view) return nullptr;
  auto d = std::make_shared<T>();
  d->CurrSelected = view->String("CurrSelected");
  // The result tells a missing dictionary from an empty one: an empty map passes the check below
  // and yields a record with nothing unlocked.
  const bool present = nrbf::ReadDictionary(
      g, view->Get("UnlockDict"), "System.Boolean",
      [&](const std::string& key, const Value& value) { d->UnlockDict.Set(key, nrbf::AsBool(value, "unlock flag")); });
  // The unlock map is walked on every load; a record without one cannot be
  // merged.
  if (!present) throw nrbf::FormatError(std::string(class_name) + ".UnlockDict is null");
  return d;
}

// Throws nrbf::FormatError when the graph doesn't have the expected shape; DecodeSaveData turns
// that into a failed result. The root must be a SaveData object, while its sub-records may be null
// and then stay null pointers.
SaveData Decode(const nrbf::Graph& g) {
  const nrbf::ClassView root = nrbf::ClassView::Expect(g, Value::Ref(g.root), "SaveData");
  SaveData s;
  s.Highscore = root.Int32("Highscore");
  s.EndlessScore = root.Int32("EndlessScore");
  s.TimeData = root.String("TimeData");
  s.EndlessTimes = root.Int32("EndlessTimes");
  s.TodayGetEndless = root.Int32("TodayGetEndless");

  // Filled on the side and moved into the save if the dictionary exists, so a null dictionary
  // remains a null pointer and an empty one becomes an empty map.
  auto stats = std::make_shared<GameStatMap>();
  if (nrbf::ReadDictionary(g, root.Get("GameStats"), "GameStat", [&](const std::string& key, const Value& value) {
        const auto stat = nrbf::ClassView::ExpectOrNull(g, value, "GameStat");
        if (!stat) return;  // a null statistic carries nothing to keep
        // The default entry goes in first and is then filled in place. Find cannot return null for
        // the key just set, and the reference holds because nothing else is added to the map until
        // the fields are read.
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
    // Written straight to the field: SetSpeedLevel would raise EventOnSpeedChange while the save
    // is still half decoded.
    s.gameUpgradesData->m_SpeedLevel = u->Int32("m_SpeedLevel");
    s.gameUpgradesData->LastOfflineStamp = u->Date("LastOfflineStamp");
  }
  auto statuses = std::make_shared<OrderedMap<NewItemStatus>>();
  if (nrbf::ReadDictionary(
          g, root.Get("gameItemsNewStatusMap"), "NewItemStatus", [&](const std::string& key, const Value& value) {
            // Any Int32 is a valid enum value to the runtime; unknown ones read
            // as Locked rather than failing the whole file.
            const std::int32_t v = nrbf::AsEnum(g, value, "NewItemStatus");
            // So 2 reads as Checked, while 3 and -1 both read as Locked; saving that record again
            // writes 0 in their place.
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

// For a single save. Encode returns a view that depends on the local writer, so the bytes are
// copied into a string before the writer is destroyed.
nrbf::Result<std::string> EncodeSaveData(const SaveData& d) {
  SaveDataWriter w;
  const auto bytes = w.Encode(d);
  if (!bytes) return nrbf::Result<std::string>::Fail(bytes.error());
  return std::string(*bytes);
}

SaveDataWriter::SaveDataWriter() = default;
SaveDataWriter::~SaveDataWriter() = default;

// Reset must come first, since otherwise the objects of the previous save would still be in the
// graph. The builder, the writer and pairs_ are members so that their buffers carry over from one
// save to the next.
nrbf::Result<std::string_view> SaveDataWriter::Encode(const SaveData& d) {
  nrbf::GraphBuilder& b = builder_;
  b.Reset();
  // The members' values are built in member order, as their objects were
  // always added.
  const Value timeData = b.OptionalText(d.TimeData);
  const Value stats = Stats(b, pairs_, d.GameStats.get());
  const Value characters = Skins(b, pairs_, "PlayerCharacterData", d.playerCharacterData.get());
  const Value platforms = Skins(b, pairs_, "PlayerPlatformData", d.playerPlatformData.get());
  const Value words = Words(b, d.pickupWordsData.get());
  const Value upgrades = Upgrades(b, d.gameUpgradesData.get());
  const Value statuses = Statuses(b, pairs_, d.gameItemsNewStatusMap.get());
  const Value player = Player(b, d.playerData.get());
  // The root comes last because it needs the values built above. Each member states its declared
  // type even when its value is null. A new member also needs a read in Decode and a comparison in
  // SameContent.
  b.SetRoot(b.AddClass("SaveData", kGameLibrary,
                       {{"Highscore", TypeRef::Int32(), Value::Int(d.Highscore)},
                        {"EndlessScore", TypeRef::Int32(), Value::Int(d.EndlessScore)},
                        {"TimeData", TypeRef::String(), timeData},
                        {"EndlessTimes", TypeRef::Int32(), Value::Int(d.EndlessTimes)},
                        {"TodayGetEndless", TypeRef::Int32(), Value::Int(d.TodayGetEndless)},
                        {"GameStats", StatsDictionary(), stats},
                        {"playerCharacterData", Cls("PlayerCharacterData"), characters},
                        {"playerPlatformData", Cls("PlayerPlatformData"), platforms},
                        {"pickupWordsData", Cls("PickupWordsData"), words},
                        {"gameUpgradesData", Cls("GameUpgradesData"), upgrades},
                        {"gameItemsNewStatusMap", StatusDictionary(), statuses},
                        {"playerData", Cls("PlayerData"), player}}));
  return writer_.Write(b.graph());
}

// Failures arrive in two ways: Read reports unparsable bytes through its result, and Decode throws
// when the graph isn't a valid save. Both leave here as a failed Result carrying the message, so a
// half-filled SaveData is not returned.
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

/*
 * Reads the platform tables from JSON, checks them, and makes the weighted draws on them. Parsing
 * first builds a table of named platform kinds; the fallback and the level groups then refer to it
 * by name and share its entries through shared pointers. Since chance totals are checked while
 * reading, the draws can be simple walks over the lists. A built-in set with the same structure
 * can be used without any file.
 */
#include "game/track/platform_data.h"

#include <map>

#include "engine/core/random.h"
#include "game/core/config.h"
#include "game/track/track_data_checks.h"

namespace game {

// The result is a reference, either into templates or to a static empty string, so it stays valid
// as long as this data does and costs no copy.
const std::string& PlatformData::GetRandomTemplateName() const {
  static const std::string kNone;
  int r = engine::Random::Range(0, 101);
  // Each entry passed over takes its chance off the roll. With chances 30 and 70, a roll of 30
  // stops at the first entry; a roll of 31 leaves 1 and stops at the second, and 100 leaves 70,
  // which still fits. The 101 possible rolls give the first entry one more than its chance: 0 to
  // 30 here.
  for (const ChancedTemplate& t : templates) {
    if (t.chance >= r) return t.templateName;
    r -= t.chance;
  }
  return kNone;
}

// The same walk as for templates, over platform kinds. A group totalling 60 gives null for rolls
// of 61 to 100, so a caller must be ready to put in a fallback.
PlatformDataRef PlatformGroupData::GetRandomPlatformData() const {
  int r = engine::Random::Range(0, 101);
  for (const ChancedPlatformData& p : platforms) {
    if (p.chance >= r) return p.platformData;
    r -= p.chance;
  }
  return nullptr;
}

namespace {

using Table = std::map<std::string, PlatformDataRef>;

// Which kinds a list may hold.
enum class Use { Ordinary, Gate };

// Builds one kind from its entry under "platformData" and stops at the first bad field. The where
// text grows with the depth, as in "platformData.X.templates[1]", so that an error points to the
// exact entry.
PlatformData ReadPlatformData(const nlohmann::json& j, const std::string& file, const std::string& name) {
  const std::string where = "platformData." + name;
  PlatformData d;
  d.name = name;
  const auto typeName = Config::Get<std::string>(j, file, "type", where);
  if (!PlatformTypeFromName(typeName, d.type))
    throw ConfigError(file, where + ".type", "names no platform kind \"" + typeName + "\"");
  // The finish block is placed by the track itself at the level's end; drawn
  // anywhere else it would end the level early.
  if (d.type == PlatformType::Finish) throw ConfigError(file, where + ".type", "may not be Finish");

  const auto& templates = track_data::NonEmptyList(j, file, "templates", where);
  int total = 0;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    const std::string tw = where + ".templates[" + std::to_string(i) + "]";
    ChancedTemplate t;
    t.templateName = Config::Get<std::string>(templates[i], file, "template", tw);
    if (t.templateName.empty()) throw ConfigError(file, tw + ".template", "is empty");
    // A template of chance 0 would take every free slot of the template
    // table but almost never win the gate walk; leave such entries out.
    t.chance = track_data::ReadChance(templates[i], file, tw, 1);
    total += t.chance;
    d.templates.push_back(std::move(t));
  }
  // The chances must total 100, as 60 and 40 do. Only then does the walk in GetRandomTemplateName
  // end on an entry for every roll; with less, high rolls would give an empty template name.
  track_data::CheckChanceTotal(file, where + ".templates", total);

  d.maxCount = Config::GetOrIn<int>(j, file, "maxCount", 0, 0, 1000, where);
  // Rules left out do not restrict the kind: the numbers default to 0, which switches them off,
  // and both level flags default to true.
  d.bonusLevel = Config::GetOr<bool>(j, file, "bonusLevel", true, where);
  d.normalLevel = Config::GetOr<bool>(j, file, "normalLevel", true, where);
  d.canShowAfterPlatforms = Config::GetOrIn<int>(j, file, "canShowAfterPlatforms", 0, 0, 1000, where);
  d.minInterval = Config::GetOrIn<int>(j, file, "minInterval", 0, 0, 1000, where);
  for (const auto& [field, value] : {std::pair<const char*, int>{"maxCount", d.maxCount},
                                     {"canShowAfterPlatforms", d.canShowAfterPlatforms},
                                     {"minInterval", d.minInterval}})
    if (value < 0) throw ConfigError(file, where + "." + field, "must not be negative");
  return d;
}

// The type alone decides what counts as a gate: ColorChanger is one, everything else is ordinary.
// The check works in both directions, so a name can't end up in the wrong kind of list.
void CheckUse(const PlatformData& d, Use use, const std::string& file, const std::string& field) {
  const bool gate = d.type == PlatformType::ColorChanger;
  if (use == Use::Gate && !gate)
    throw ConfigError(file, field, "names \"" + d.name + "\", which is not a ColorChanger platform");
  // A gate platform drawn as an ordinary one shows gates that change nothing.
  if (use == Use::Ordinary && gate)
    throw ConfigError(file, field, "names the gate platform \"" + d.name + "\" among ordinary platforms");
}

// Resolves a name to the shared entry in the table, then checks that the entry suits the list that
// names it. An empty where means a field at the top of the file, whose path must not begin with a
// dot.
PlatformDataRef ReadRef(const Table& table, const nlohmann::json& j, const std::string& file, const std::string& field,
                        const std::string& where, Use use) {
  PlatformDataRef d = track_data::Lookup(table, j, file, field, where);
  CheckUse(*d, use, file, where.empty() ? field : where + "." + field);
  return d;
}

// Ordinary and gate groups have the same layout, so one reader serves both and use tells them
// apart. Groups and their entries keep the order of the file.
std::vector<PlatformGroupData> ReadGroups(const Table& table, const nlohmann::json& j, const std::string& file,
                                          const std::string& field, const std::string& where, Use use) {
  const std::string listWhere = where + "." + field;
  const auto& list = track_data::NonEmptyList(j, file, field, where);
  std::vector<PlatformGroupData> groups;
  for (std::size_t g = 0; g < list.size(); ++g) {
    const std::string gw = listWhere + "[" + std::to_string(g) + "]";
    PlatformGroupData group;
    track_data::ReadLevelRange(list[g], file, gw, group.startLevel, group.endLevel);
    const auto& entries = track_data::NonEmptyList(list[g], file, "platforms", gw);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string ew = gw + ".platforms[" + std::to_string(i) + "]";
      ChancedPlatformData entry;
      entry.platformData = ReadRef(table, entries[i], file, "platformData", ew, use);
      entry.chance = track_data::ReadChance(entries[i], file, ew);
      // The sum is kept in the group as well as checked, so totalChance matches the entries just
      // read.
      group.totalChance += entry.chance;
      group.platforms.push_back(std::move(entry));
    }
    track_data::CheckChanceTotal(file, gw + ".platforms", group.totalChance);
    groups.push_back(std::move(group));
  }
  return groups;
}

PlatformCollectionData ReadCollection(const Table& table, const nlohmann::json& root, const std::string& file,
                                      const std::string& name) {
  const auto j = Config::Get<nlohmann::json>(root, file, name);
  PlatformCollectionData c;
  c.platformGroups = ReadGroups(table, j, file, "platformGroups", name, Use::Ordinary);
  const std::string gw = name + ".colorChangerPlatformCollection";
  const auto gates = Config::Get<nlohmann::json>(j, file, "colorChangerPlatformCollection", name);
  c.colorChangerPlatformCollection.colorChangerPlatformGroups =
      ReadGroups(table, gates, file, "colorChangerPlatformGroups", gw, Use::Gate);
  c.colorChangerPlatformCollection.fallbackPlatformData =
      ReadRef(table, gates, file, "fallbackPlatformData", gw, Use::Gate);
  return c;
}

}  // namespace

PlatformCollections ParsePlatformCollections(const nlohmann::json& j, const std::string& file) {
  const auto defs = Config::Get<nlohmann::json>(j, file, "platformData");
  if (!defs.is_object() || defs.empty()) throw ConfigError(file, "platformData", "must name at least one platform");
  // Filled completely before anything is looked up, because the fallback and the groups refer to
  // platforms by name. The table goes away on return; the shared pointers keep the referenced
  // entries alive.
  Table table;
  for (const auto& [name, value] : defs.items())
    table[name] = std::make_shared<const PlatformData>(ReadPlatformData(value, file, name));

  PlatformCollections c;
  c.fallbackPlatformData = ReadRef(table, j, file, "fallbackPlatformData", "", Use::Ordinary);
  c.taptap = ReadCollection(table, j, file, "taptapCollection");
  c.endless = ReadCollection(table, j, file, "endlessCollection");
  return c;
}

PlatformCollections BuiltInPlatformCollections() {
  auto classic = std::make_shared<PlatformData>();
  classic->name = "BuiltInClassic";
  classic->type = PlatformType::Normal;
  classic->templates = {{"PlatformClassic", 100}};
  // Copied before its name and type are changed, so the gate uses the same template list as the
  // classic platform and differs only in those two fields.
  auto gate = std::make_shared<PlatformData>(*classic);
  gate->name = "BuiltInGate";
  gate->type = PlatformType::ColorChanger;

  PlatformCollectionData collection;
  // The values follow the field order of PlatformGroupData: a total of 100, from level 1, with no
  // end, and one entry that holds the whole chance. Reordering those fields would change what this
  // means.
  collection.platformGroups = {PlatformGroupData{100, 1, -1, {{classic, 100}}}};
  collection.colorChangerPlatformCollection.colorChangerPlatformGroups = {PlatformGroupData{100, 1, -1, {{gate, 100}}}};
  collection.colorChangerPlatformCollection.fallbackPlatformData = gate;
  return PlatformCollections{collection, collection, classic};
}

}  // namespace game

/*
 * Builds the generator's data from JSON in one pass: palettes, scenery, spiral-roll settings, row
 * lanes, then the obstacle text. The small readers at the top check one value each and throw
 * ConfigError with its full path, so a bad field abandons the whole load. Get wraps Load, keeps
 * the first result for the life of the process and replaces a failed load with a minimal fallback.
 */
#include "game/track/track_generator_data.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"

namespace game {
namespace {

constexpr const char* kFile = "track_generator";

// The '#' is dropped only for counting: "#FFAA00" leaves 6 digits and passes, as do 8 digits,
// while "#FFF" leaves 3 and throws. The text itself is converted as written.
glm::vec4 Colour(const nlohmann::json& j, const std::string& field, const std::string& where) {
  const std::string text = Config::Get<std::string>(j, kFile, field, where);
  std::string digits;
  for (char c : text)
    if (c != '#') digits += c;
  if (digits.size() != 6 && digits.size() != 8) throw ConfigError(kFile, where + "." + field, "is not a colour");
  return KESTO_Utilities::hexToColor(text);
}

// An empty list throws, but a single palette is only logged, since the track can still be coloured
// with it.
TileThemeSetData ThemeSet(const nlohmann::json& j, const std::string& field) {
  TileThemeSetData set;
  const auto list = Config::Get<nlohmann::json>(j, kFile, field);
  if (!list.is_array() || list.empty()) throw ConfigError(kFile, field, "must list at least one palette");
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The index goes into the path, so an error in the second palette reads "themeSet[1].color3".
    const std::string where = field + "[" + std::to_string(i) + "]";
    TileThemeData t;
    t.color1 = Colour(list[i], "color1", where);
    t.color2 = Colour(list[i], "color2", where);
    t.color3 = Colour(list[i], "color3", where);
    t.color4 = Colour(list[i], "color4", where);
    set.ColorPalettes.push_back(t);
  }
  if (set.ColorPalettes.size() < 2)
    engine::Log::WarningF("config/{}.json: {} has a single palette; every level looks the same", kFile, field);
  return set;
}

// The exact length is required before indexing; a shorter list would be read past its end.
glm::vec2 V2(const nlohmann::json& j, const std::string& field, const std::string& where) {
  const auto v = Config::Get<std::vector<float>>(j, kFile, field, where);
  if (v.size() != 2) throw ConfigError(kFile, where + "." + field, "must have two numbers");
  return {v[0], v[1]};
}

glm::vec3 V3(const nlohmann::json& j, const std::string& field, const std::string& where) {
  const auto v = Config::Get<std::vector<float>>(j, kFile, field, where);
  if (v.size() != 3) throw ConfigError(kFile, where + "." + field, "must have three numbers");
  return {v[0], v[1], v[2]};
}

}  // namespace

TrackGeneratorData TrackGeneratorData::Load() {
  TrackGeneratorData d;
  const nlohmann::json j = Config::Load(kFile);
  d.themeSet = ThemeSet(j, "themeSet");
  d.colorCorrectionThemeSet = ThemeSet(j, "colorCorrectionThemeSet");
  const auto art = Config::Get<nlohmann::json>(j, kFile, "artData");
  if (!art.is_array()) throw ConfigError(kFile, "artData", "must be a list");
  // Unlike a value that is not a list, an empty one is accepted, and the loop below then adds
  // nothing.
  if (art.empty()) engine::Log::WarningF("config/{}.json: artData is empty; no scenery beside the track", kFile);
  for (std::size_t i = 0; i < art.size(); ++i) {
    const std::string where = "artData[" + std::to_string(i) + "]";
    ZoningArtData z;
    z.minOffset = V2(art[i], "minOffset", where);
    z.maxOffset = V2(art[i], "maxOffset", where);
    z.minRotationOffset = V3(art[i], "minRotationOffset", where);
    z.maxRotationOffset = V3(art[i], "maxRotationOffset", where);
    z.minScale = Config::Get<float>(art[i], kFile, "minScale", where);
    z.maxScale = Config::Get<float>(art[i], kFile, "maxScale", where);
    z.countPerPlatform = Config::GetOrIn<int>(art[i], kFile, "countPerPlatform", 1, 0, 64, where);
    // The templates list is optional: without it the loop has nothing to walk and the entry is
    // still kept, with no templates. An entry that is listed must have both tag and name.
    for (const auto& t : Config::GetOr<nlohmann::json>(art[i], kFile, "templates", nlohmann::json::array(), where))
      z.templates.push_back({Config::Get<std::string>(t, kFile, "tag", where + ".templates"),
                             Config::Get<std::string>(t, kFile, "name", where + ".templates")});
    d.artData.push_back(z);
  }
  const auto sr = Config::Get<nlohmann::json>(j, kFile, "spiralRoll");
  d.spiralRoll.stepLengthMin = Config::GetIn<int>(sr, kFile, "stepLengthMin", 1, 1000, "spiralRoll");
  d.spiralRoll.stepLengthMax = Config::GetIn<int>(sr, kFile, "stepLengthMax", 1, 1000, "spiralRoll");
  d.spiralRoll.ratio = Config::Get<float>(sr, kFile, "ratio", "spiralRoll");
  // The two limits are read separately, so their order has to be checked as a pair: 8 and 5 each
  // lie within 1 to 1000 but throw together, while 5 and 5 pass as a fixed step length.
  if (d.spiralRoll.stepLengthMin < 1 || d.spiralRoll.stepLengthMax < d.spiralRoll.stepLengthMin)
    throw ConfigError(kFile, "spiralRoll.stepLengthMax", "must be at least stepLengthMin (and that at least 1)");
  d.rowLanes = RowLaneCollections::Load();
  const std::string xml = Config::Get<std::string>(j, kFile, "obstaclesXml");
  if (xml.find("..") != std::string::npos) throw ConfigError(kFile, "obstaclesXml", "must stay inside the assets");
  // A file that cannot be read is logged and the load goes on, whereas a missing obstaclesXml
  // field throws above.
  if (!engine::ReadFile(Config::AssetDir() / xml, d.obstaclesXml))
    engine::Log::ErrorF("config/{}.json: the obstacle file {} is missing; continuing without it", kFile, xml);
  return d;
}

// The static is initialised by the first call, and a fallback is kept just like a good result, so
// a corrected file is not picked up until the next run. Only ConfigError is caught; another
// exception leaves the static unset, and the next call tries again.
const TrackGeneratorData& TrackGeneratorData::Get() {
  static const TrackGeneratorData data = [] {
    try {
      return Load();
    } catch (const ConfigError& e) {
      engine::Log::Error(e.what());
      TrackGeneratorData fallback;
      // One default palette keeps both theme sets non-empty, as Load guarantees for a good file.
      // The remaining fields stay at their defaults, so there is no scenery and no obstacle text.
      fallback.themeSet.ColorPalettes.push_back({});
      fallback.colorCorrectionThemeSet = fallback.themeSet;
      return fallback;
    }
  }();
  return data;
}

}  // namespace game

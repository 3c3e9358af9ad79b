/*
 * Reads the five lists of special platforms from JSON, keeping the order of the file. One template
 * does the work for obstacles and big blocks alike, and the first bad entry throws, so a caller
 * gets either the complete set or nothing.
 */
#include "game/track/platform_sequence_data.h"

#include "game/core/config.h"
#include "game/track/track_data_checks.h"

namespace game {
namespace {

// Both entry kinds share the shape.
template <typename Entry>
std::vector<Entry> ReadList(const nlohmann::json& root, const std::string& file, const std::string& collection,
                            const std::string& listField) {
  // A collection is passed over to Get without a default, so each of the five has to be present.
  const auto c = Config::Get<nlohmann::json>(root, file, collection);
  const auto& list = track_data::NonEmptyList(c, file, listField, collection);
  std::vector<Entry> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = collection + "." + listField + "[" + std::to_string(i) + "]";
    // A fresh entry each time round, so a tag set by one entry does not carry over to the next.
    Entry e;
    e.templateName = Config::Get<std::string>(list[i], file, "template", where);
    if (e.templateName.empty()) throw ConfigError(file, where + ".template", "is empty");
    // The default is the value the entry type already gives its tag, so it is written in one place
    // only. Leaving "tag" out is fine, but writing it as an empty string throws.
    e.tag = Config::GetOr<std::string>(list[i], file, "tag", e.tag, where);
    if (e.tag.empty()) throw ConfigError(file, where + ".tag", "is empty");
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

SpecialPlatformCollections ParseSpecialPlatformCollections(const nlohmann::json& j, const std::string& file) {
  SpecialPlatformCollections c;
  c.DefaultObstacleCollection.obstaclesList =
      ReadList<ObstacleData>(j, file, "DefaultObstacleCollection", "obstaclesList");
  c.CoherentObstaclesABCollection.obstaclesList =
      ReadList<ObstacleData>(j, file, "CoherentObstaclesABCollection", "obstaclesList");
  c.Counter2ABObstaclesCollection.obstaclesList =
      ReadList<ObstacleData>(j, file, "Counter2ABObstaclesCollection", "obstaclesList");
  c.DefaultBigBlocksCollection.dataList = ReadList<BigBlockData>(j, file, "DefaultBigBlocksCollection", "dataList");
  c.CoherentBigBlocksCollection.dataList = ReadList<BigBlockData>(j, file, "CoherentBigBlocksCollection", "dataList");
  return c;
}

}  // namespace game

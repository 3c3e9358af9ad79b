#pragma once
// The special platforms that the track places in its special slots: lists
// of obstacle platforms and of big-block platforms, handed out in order.
// Authored in config/platform_sequences.json.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game {

// A pooled template, fetched by its own tag and name.
struct ObstacleData {
  std::string templateName;
  std::string tag = "EnvBlock";
};

struct ObstacleCollectionData {
  std::vector<ObstacleData> obstaclesList;
};

struct BigBlockData {
  std::string templateName;
  std::string tag = "EnvBlock";
};

struct BigBlockCollectionData {
  std::vector<BigBlockData> dataList;
};

// Every list the special-platform manager chooses from.
struct SpecialPlatformCollections {
  ObstacleCollectionData DefaultObstacleCollection;
  ObstacleCollectionData CoherentObstaclesABCollection;
  ObstacleCollectionData Counter2ABObstaclesCollection;
  BigBlockCollectionData DefaultBigBlocksCollection;
  BigBlockCollectionData CoherentBigBlocksCollection;
};

// Reads config/platform_sequences.json: the five collections by those names,
// the obstacle ones as {"obstaclesList": [...]}, the big-block ones as
// {"dataList": [...]}, each entry {"template": name, "tag": text (default
// "EnvBlock")}. Throws ConfigError naming `file` and the field for a missing
// collection, an empty list or an empty name.
SpecialPlatformCollections ParseSpecialPlatformCollections(const nlohmann::json& j, const std::string& file);

}  // namespace game

#pragma once
// What the track may build next: platform kinds with their templates and
// per-kind rules, weighted per level range, for normal and endless runs,
// and the gate platforms with their own groups and fallback. Authored in
// config/platforms.json.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "game/track/platform_type.h"

namespace game {

// A pooled template (tag "EnvBlock") and its share among a kind's templates.
struct ChancedTemplate {
  std::string templateName;
  int chance = 0;
};

// One kind of platform and the rules for drawing it.
struct PlatformData {
  std::string name;  // the key in the file, for log lines
  PlatformType type = PlatformType::Normal;
  std::vector<ChancedTemplate> templates;
  int maxCount = 0;               // picks of this kind per level; 0: no limit
  bool bonusLevel = true;         // allowed on bonus levels
  bool normalLevel = true;        // allowed on levels that are neither bonus nor boss
  int canShowAfterPlatforms = 0;  // not before this platform number; 0: always
  int minInterval = 0;            // least distance to the last pick of the kind; 0: none

  // A walk over the templates with a roll of 0..100; the empty name when
  // the chances run out first (only when they total less than 100).
  // The name lives as long as this data (no copy: names of gates are too
  // long to be kept inside a string, and gates are drawn in play).
  const std::string& GetRandomTemplateName() const;
};

using PlatformDataRef = std::shared_ptr<const PlatformData>;

struct ChancedPlatformData {
  PlatformDataRef platformData;
  int chance = 0;
};

struct PlatformGroupData {
  int totalChance = 0;  // sum of the entries' chances
  int startLevel = 1;
  int endLevel = -1;  // -1: no end
  std::vector<ChancedPlatformData> platforms;

  // A walk over the entries with a roll of 0..100; none when the chances
  // run out first.
  PlatformDataRef GetRandomPlatformData() const;
};

struct PlatformColorChangerCollectionsData {
  std::vector<PlatformGroupData> colorChangerPlatformGroups;
  PlatformDataRef fallbackPlatformData;  // the gate platform when a draw finds none
};

struct PlatformCollectionData {
  std::vector<PlatformGroupData> platformGroups;
  PlatformColorChangerCollectionsData colorChangerPlatformCollection;
};

// Everything the platform manager is given.
struct PlatformCollections {
  PlatformCollectionData taptap;         // normal runs
  PlatformCollectionData endless;        // endless runs
  PlatformDataRef fallbackPlatformData;  // the ordinary platform when a draw or a rule fails
};

// Reads config/platforms.json's shape: "platformData" (name -> kind,
// templates and rules), "fallbackPlatformData" (a name), and the
// collections "taptapCollection" and "endlessCollection", each with
// "platformGroups" and "colorChangerPlatformCollection"
// ("colorChangerPlatformGroups", "fallbackPlatformData"); groups are
// "startLevel", "endLevel" and "platforms" [{"platformData": name,
// "chance"}]. Throws ConfigError naming `file` and the field for an
// unknown kind or name, an empty list, chances that do not total 100, a
// negative rule, a finish platform anywhere, a gate platform among the
// ordinary ones or an ordinary platform among the gates.
PlatformCollections ParsePlatformCollections(const nlohmann::json& j, const std::string& file);

// What a manager plays with when its file is unusable: every platform a
// "PlatformClassic", every gate one too.
PlatformCollections BuiltInPlatformCollections();

}  // namespace game

#pragma once
// Timed inputs from --script (positions in the 1080 x 1920 reference canvas,
// origin top-left). Reading and checking the script needs nothing of the
// engine; playing it (Apply) lives with the host.
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bridge/desktop_host.h"

namespace engine {
class World;
}

namespace app {

class Script {
 public:
  // Returns false (and logs) for a malformed script.
  bool Load(const std::string& path);
  bool Parse(const nlohmann::json& j, std::string& error);
  // Pushes this frame's inputs; returns whether a snapshot is asked for.
  bool Apply(engine::World& world, long long frame);

  // The script's "ads": what the desktop host does with advertisements,
  // for all of them and per placement name. A field left out keeps the
  // value from the command line (or, for a placement, from "ads").
  struct AdSettings {
    std::optional<bool> ready;
    std::optional<platform::bridge::AdAnswer> answer;
    std::optional<int> delayFrames;
    platform::bridge::AdPlan Over(platform::bridge::AdPlan base) const;
  };
  const AdSettings& Ads() const { return ads_; }
  const std::map<std::string, AdSettings>& PlacementAds() const { return placementAds_; }

  // The script's "bot": what the --autoplay bot does on purpose.
  struct BotSettings {
    // From this frame on it steers into the next obstacle or wrong colour,
    // once (tests of the lost run and the revive).
    std::optional<long long> loseAt;
    // Buys the cheapest affordable upgrade on the start screen before play.
    bool buyUpgrades = false;
  };
  const BotSettings& Bot() const { return bot_; }

 private:
  struct Step {
    long long frame = 0;
    std::string kind;  // tap, drag, key, focus, snapshot, powerUp
    glm::vec2 from{0}, to{0};
    int frames = 1;
    std::string key;
    bool flag = false;
  };
  std::vector<Step> steps_;
  AdSettings ads_;
  BotSettings bot_;
  std::map<std::string, AdSettings> placementAds_;
};

}  // namespace app

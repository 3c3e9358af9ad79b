#pragma once
// The obstacle names by level of the obstacle XML asset: one element per
// level with a whole-number attribute "id", holding one element per obstacle
// with an attribute "name" and an optional "cohort".
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ObstacleNames {
  std::map<int, std::vector<std::string>> byLevel;
  std::vector<std::string> all;
};

// Reads the text for the given cohort: an obstacle is taken when its cohort
// is missing, empty or the player's. A level whose id is not a whole number
// from 0 up, and an obstacle without a name or with a name `known` refuses,
// are logged and skipped. Returns false (with the reason) when the text is
// not XML or has no root element; `out` is then empty.
bool ReadObstacleNames(std::string_view xml, const std::string& cohort,
                       const std::function<bool(const std::string&)>& known, ObstacleNames& out, std::string& error);

}  // namespace game

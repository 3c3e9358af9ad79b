#pragma once
// The desktop's game-service screens: an overlay over everything listing
// what the local service holds (the best score of each leaderboard, or the
// reported achievements), with a close button.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "platform/social/game_service.h"

namespace game {

class UIGameServicesOverlay final : public engine::Component {
 public:
  static constexpr int kSortOrder = 29000;
  static constexpr const char* kTag = "GameServicesOverlay";

  static UIGameServicesOverlay& Open(engine::World& world, platform::social::GameService::Screen screen);
  // The lines the overlay lists, in order.
  static std::vector<std::string> Lines(platform::social::GameService::Screen screen);

  const std::vector<std::string>& Shown() const { return lines_; }
  void Close();

 private:
  std::vector<std::string> lines_;
};

}  // namespace game

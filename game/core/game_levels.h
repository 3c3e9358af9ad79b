#pragma once
#include <string>

namespace game {

// The game's scenes; a scene's name is the member's name.
enum class GameLevels { SplashScreen = 0, MainLevel = 1, SkinSelector = 2 };

inline std::string GameLevelName(GameLevels level) {
  switch (level) {
    case GameLevels::SplashScreen: return "SplashScreen";
    case GameLevels::MainLevel: return "MainLevel";
    case GameLevels::SkinSelector: return "SkinSelector";
  }
  return "MainLevel";
}

}  // namespace game

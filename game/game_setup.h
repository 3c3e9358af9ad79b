#pragma once
// Everything the game registers with the world before the first scene:
// templates (the manager tree, screens, track pieces), the pool's list and
// the scenes. Throws ConfigError when a configuration asset is bad.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace game {

void RegisterGame(engine::World& world);

// The managers that can sit below the persistent root, by type name. The
// order below the root comes from config/managers.json.
struct ManagerFactory {
  std::string name;
  std::function<void(engine::SceneObject&)> add;
};
const std::vector<ManagerFactory>& ManagerFactories();

inline constexpr const char* kManagerTemplate = "Prefabs/PersistentObject";

}  // namespace game

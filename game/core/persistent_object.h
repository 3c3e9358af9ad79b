#pragma once
// Root of the manager tree. Keeps the tree across scene loads and removes
// any second copy after a load.
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class PersistentObject final : public engine::Component {
 public:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const std::string& scene);
  engine::Subscriptions subscriptions_;
};

// In the main scene: when the scene was started without the start-up scene,
// creates what start-up would have made (the manager tree and the like).
class MainSceneLoader final : public engine::Component {
 public:
  // Template names, in order.
  std::vector<std::string> m_UnloadedObjects;

  // True when start-up has run: an ABTestManager exists.
  bool IsInitialized() const;
  void OnCreate() override;
};

}  // namespace game

#pragma once
// A headless world with the object pool holding the screens under test.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/core/object_pool.h"
#include "support/world_fixture.h"

namespace kesto_test {

class ScreenTest : public WorldTest {
 protected:
  // Pools the registered templates "Prefabs/_UI/<name>" (tag UI) and fills.
  void MakePool(const std::vector<std::string>& names, int copies = 1) {
    auto& o = world.CreateObject("pool");
    o.SetPersistent();
    pool = o.AddComponent<game::ObjectPool>();
    for (const std::string& name : names) {
      pool->assetPaths.push_back("Prefabs/_UI/" + name);
      pool->assetDetails.push_back({game::PoolItemSettings{copies, false, false, false}, name, "UI"});
    }
    pool->Init(nullptr);
    Step(2);
  }
  engine::SceneObject* Open(const std::string& name) { return pool->GetItemFromPool("UI", name); }
  template <typename T>
  T* OpenAs(const std::string& name) {
    engine::SceneObject* o = Open(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Active copies of a screen (lent, not parked).
  int Shown(const std::string& name) const {
    int n = 0;
    for (engine::Transform* t : pool->GetTransform().Children())
      n += t->Object().Name() == name && t->Object().ActiveSelf() && !pool->IsIdle(t->Object());
    return n;
  }

  game::ObjectPool* pool = nullptr;
};

}  // namespace kesto_test

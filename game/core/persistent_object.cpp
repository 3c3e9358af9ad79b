/*
 * Keeps the first root that carries the persistent tag after each scene load and destroys the
 * others, and lets the main scene create its listed templates only when no ABTestManager is found.
 */
#include "game/core/persistent_object.h"

#include "engine/core/world.h"
#include "game/core/tags.h"
#include "game/services/ab_test_manager.h"

namespace game {

void PersistentObject::OnCreate() {
  Object().SetPersistent();
  subscriptions_.Add(GetWorld().sceneLoaded, this, &PersistentObject::OnSceneLoaded);
}

void PersistentObject::OnDestroy() { subscriptions_.Clear(); }

void PersistentObject::OnSceneLoaded(const std::string&) {
  const auto roots = GetWorld().FindObjectsWithTag(Tags::GetTagFor(Tags::GameTags::PersistenObject));
  for (std::size_t i = 1; i < roots.size(); ++i) GetWorld().Destroy(*roots[i]);
}

bool MainSceneLoader::IsInitialized() const { return GetWorld().FindObjectOfType<ABTestManager>() != nullptr; }

void MainSceneLoader::OnCreate() {
  if (IsInitialized()) {
    GetWorld().Destroy(Object());
    // Without this return the templates would be instantiated beside the managers that already
    // exist.
    return;
  }
  for (const std::string& name : m_UnloadedObjects) GetWorld().Instantiate(name);
}

}  // namespace game

#include "game/run/sky_manager.h"

namespace game {
namespace {
SkyManager* g_sky = nullptr;
}  // namespace

SkyManager* SkyManager::instance() { return g_sky; }

engine::Event<const glm::vec4&>& SkyManager::changeSky() {
  static engine::Event<const glm::vec4&> e;
  return e;
}

bool SkyManager::GetColor(glm::vec4& out) const {
  if (lastIndex < 0 || lastIndex >= static_cast<int>(allColor.size())) return false;
  out = allColor[static_cast<std::size_t>(lastIndex)];
  return true;
}

void SkyManager::OnCreate() { g_sky = this; }

void SkyManager::OnDestroy() {
  if (g_sky == this) g_sky = nullptr;
}

}  // namespace game

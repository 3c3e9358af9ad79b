#include "game/ui/sprites_manager.h"

#include <algorithm>

#include "engine/ui/icon_atlas.h"
#include "game/core/ui_splash_screen.h"

namespace game {

void SpritesManager::OnCreate() {
  SingletonCreationStep();
  if (!allSprites.empty()) return;
  // The authored list: every icon of the atlas, its empty icon under the
  // name the screens ask for.
  for (std::string_view n : engine::IconAtlas::Names()) allSprites.emplace_back(n == "empty" ? kEmptyIcon : n);
}

void SpritesManager::Init(std::function<void()> callBack) {
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

std::string SpritesManager::GetUIIconFor(const std::string& name) const {
  if (std::find(allSprites.begin(), allSprites.end(), name) != allSprites.end()) return name;
  return GetEmptySprite();
}

std::string SpritesManager::GetEmptySprite() const {
  const bool has = std::find(allSprites.begin(), allSprites.end(), kEmptyIcon) != allSprites.end();
  return has ? kEmptyIcon : std::string();
}

}  // namespace game

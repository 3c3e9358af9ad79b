#pragma once
// Looks the screens' icons up by name. The list is authored (the icon
// atlas's icons); an unknown name gives the "EmptyIcon" sprite.
#include <string>
#include <vector>

#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

class SpritesManager final : public KESTO_OSTREL_Singleton<SpritesManager>, public IInitCallBack {
 public:
  static constexpr const char* kEmptyIcon = "EmptyIcon";

  // Sprite names; an empty name is no sprite.
  std::vector<std::string> allSprites;
  std::string SpriteSheetsPath = "SpriteSheets/LoadableSprites";

  void OnCreate() override;
  void Init(std::function<void()> callBack) override;

  // The first sprite of that exact name, else the empty icon.
  std::string GetUIIconFor(const std::string& name) const;
  // "EmptyIcon", or no sprite when the list lacks it.
  std::string GetEmptySprite() const;
};

}  // namespace game

#pragma once
// The pop-up that announces the scenes a won level unlocked
// ("UI_UnlockablesMenu"): a row of "UI_UnlockableItem" entries that glides
// from its end back to its start as it opens.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"
#include "game/data/unlockables_manager.h"

namespace game {

class UIUnlockableItem final : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> ItemNameText;
  // The painted scene behind the icon: sky, ground and sun.
  engine::Ref<engine::Image> Sky;
  engine::Ref<engine::Image> Ground;
  engine::Ref<engine::Image> Hill;
  engine::Ref<engine::Image> Sun;

  void Init(const UnlockableDetails& details);
  const UnlockableDetails& Details() const { return m_details; }

 private:
  UnlockableDetails m_details;
};

class UIUnlockablesMenu final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr const char* kHeader = "解锁新场景!";
  static constexpr float kScrollSeconds = 1.0f;

  engine::Ref<engine::SceneObject> content;
  engine::Ref<engine::Text> headerText;
  engine::Ref<engine::ScrollView> scroller;
  engine::Ref<engine::Button> closeButton;
  std::vector<engine::Ref<engine::SceneObject>> itemsList;

  void Init(const std::vector<UnlockableDetails>& items);
  void CloseMenu();
  void ResetToDefaults() override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::TweenHandle scroll_;
  engine::Subscriptions subscriptions_;
};

void RegisterUnlockablesMenuTemplates(engine::World& world);

}  // namespace game

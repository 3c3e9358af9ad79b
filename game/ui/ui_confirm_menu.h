/*
 * Init sets the texts and the callback, the click handlers answer and CloseMenu gives the object
 * back, so one instance can serve many questions.
 */
#pragma once
// The yes/no question pop-up ("UI_ConfirmMenu"): answers through a callback
// before it leaves.
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class UIConfirmMenu final : public engine::Component {
 public:
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::Text> MsgText;
  // May be empty: the handlers then only close the menu.
  std::function<void(bool)> clickCB;
  engine::Ref<engine::Button> yesButton;
  engine::Ref<engine::Button> noButton;

  void Init(const std::string& title, const std::string& message, std::function<void(bool)> onClickCallback);
  void OnClickYes();
  void OnClickNo();
  void CloseMenu();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Filled in OnEnable and cleared in OnDisable.
  engine::Subscriptions subscriptions_;
};

void RegisterConfirmMenuTemplate(engine::World& world);

}  // namespace game

/*
 * Asks a yes/no question and hands the answer to the callback given to Init. Either button calls
 * it with true or false and then returns the menu to the pool. The buttons are listened to only
 * while the menu is enabled.
 */
#include "game/ui/ui_confirm_menu.h"

#include "game/core/object_pool.h"
#include "game/ui/ui_style.h"

namespace game {

void UIConfirmMenu::Init(const std::string& title, const std::string& message,
                         std::function<void(bool)> onClickCallback) {
  if (Title) Title->SetText(title);
  if (MsgText) MsgText->SetText(message);
  // Replaces the callback of the previous question, which a reused menu still holds.
  clickCB = std::move(onClickCallback);
}

void UIConfirmMenu::OnEnable() {
  if (yesButton) subscriptions_.Add(yesButton->onClick, this, &UIConfirmMenu::OnClickYes);
  if (noButton) subscriptions_.Add(noButton->onClick, this, &UIConfirmMenu::OnClickNo);
}

// Without this, a reused menu would subscribe again in OnEnable and answer twice for one click.
void UIConfirmMenu::OnDisable() { subscriptions_.Clear(); }

void UIConfirmMenu::OnClickYes() {
  if (clickCB) clickCB(true);
  CloseMenu();
}

void UIConfirmMenu::OnClickNo() {
  if (clickCB) clickCB(false);
  CloseMenu();
}

void UIConfirmMenu::CloseMenu() { ObjectPool::Instance().ReturnItemToPool(&Object()); }

void RegisterConfirmMenuTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_ConfirmMenu", [](engine::SceneObject& root) {
    const ui::DialogParts parts =
        ui::BuildDialog(root, 600, "", "", "不用了", ui::colors::kGrey, "好的", ui::colors::kGreen);
    auto* menu = root.AddComponent<UIConfirmMenu>();
    menu->Title = &parts.title;
    menu->MsgText = &parts.message;
    // The right-hand button means yes, the left-hand one no.
    menu->yesButton = &parts.right;
    menu->noButton = &parts.left;
  });
}

}  // namespace game

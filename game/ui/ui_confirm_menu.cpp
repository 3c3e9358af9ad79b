#include "game/ui/ui_confirm_menu.h"

#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

void UIConfirmMenu::Init(const std::string& title, const std::string& message,
                         std::function<void(bool)> onClickCallback) {
  if (Title) Title->SetText(title);
  if (MsgText) MsgText->SetText(message);
  clickCB = std::move(onClickCallback);
}

void UIConfirmMenu::OnEnable() {
  if (yesButton) subscriptions_.Add(yesButton->onClick, this, &UIConfirmMenu::OnClickYes);
  if (noButton) subscriptions_.Add(noButton->onClick, this, &UIConfirmMenu::OnClickNo);
}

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
    root.SetTag("UI");
    ui::MakeCanvas(root, 600);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto& panel = ui::Panel(root, "Container", {0, 40}, {900, 760});
    auto& header = ui::Panel(panel, "Header", {0, 300}, {900, 160}, ui::colors::kPanelEdge);
    auto& title = ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {860, 140});
    auto& titleText = ui::OutlinedText(title, "", 72, ui::colors::kWhite);
    auto& msg = ui::Element(panel, "Message", {0.5f, 0.5f}, {0, 40}, {780, 300});
    auto& msgText = ui::AddText(msg, "", 56, ui::colors::kInk);
    auto& yes = ui::PressableButton(panel, "Yes", {190, -250}, {340, 140}, "好的", ui::colors::kGreen, 60);
    auto& no = ui::PressableButton(panel, "No", {-190, -250}, {340, 140}, "不用了", ui::colors::kGrey, 60);
    auto* menu = root.AddComponent<UIConfirmMenu>();
    menu->Title = &titleText;
    menu->MsgText = &msgText;
    menu->yesButton = &yes;
    menu->noButton = &no;
    auto* anim = root.AddComponent<UIAnimator>();
    anim->animType = UIAnimator::AnimationType::ScaleSmalToBig;
    anim->smoothingCurveType = engine::Ease::OutBack;
    anim->MainUIContainer = &engine::RectTransform::Of(panel);
    anim->focusBG = backdrop.GetComponent<engine::Image>();
  });
}

}  // namespace game

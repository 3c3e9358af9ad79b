#include "game/ui/ui_quit_game.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/core/object_pool.h"
#include "game/services/ostrel_mgr.h"
#include "game/ui/ui_style.h"

namespace game {

float& UIQuitGame::PendingScale() {
  static float scale = -1.0f;
  return scale;
}

bool UIQuitGame::OpenFromBackKey() {
  if (OSTRELMgr::showQuitGame) return true;
  const float before = engine::Time::TimeScale();
  PendingScale() = before;
  engine::Time::SetTimeScale(0.0f);
  OSTRELMgr::showQuitGame = true;
  if (ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_QuitGame")) return true;
  // No dialog to close again: a stopped game behind nothing would be stuck
  // for good.
  engine::Log::Warning("No quit dialog to show; the game goes on");
  PendingScale() = -1.0f;
  OSTRELMgr::showQuitGame = false;
  engine::Time::SetTimeScale(before);
  return false;
}

void UIQuitGame::OnEnable() {
  // The pace before the back key stopped the game: the fever dip or the
  // finish's slow motion goes on after a cancel. Opened some other way
  // with the game already stopped, it runs at normal pace again.
  const float pending = PendingScale();
  const float now = engine::Time::TimeScale();
  found_scale_ = pending >= 0.0f ? pending : (now > 0.0f ? now : 1.0f);
  if (found_scale_ <= 0.0f) found_scale_ = 1.0f;
  if (cancelButton) subscriptions_.Add(cancelButton->onClick, this, &UIQuitGame::Cancel);
  if (confirmButton) subscriptions_.Add(confirmButton->onClick, this, &UIQuitGame::Confirm);
}

void UIQuitGame::OnDisable() { subscriptions_.Clear(); }

void UIQuitGame::ResetToDefaults() {
  PendingScale() = -1.0f;
  OSTRELMgr::showQuitGame = false;
}

void UIQuitGame::Cancel() {
  engine::Time::SetTimeScale(found_scale_);
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

void UIQuitGame::Confirm() {
  engine::Time::SetTimeScale(1.0f);
  GetWorld().Quit();
}

void RegisterQuitGameTemplate(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_QuitGame", [](engine::SceneObject& root) {
    const ui::DialogParts parts = ui::BuildDialog(root, 700, "退出游戏", "确定要退出游戏吗?", "继续游戏",
                                                  ui::colors::kGreen, "退出", ui::colors::kRed);
    auto* dialog = root.AddComponent<UIQuitGame>();
    dialog->cancelButton = &parts.left;
    dialog->confirmButton = &parts.right;
  });
}

}  // namespace game

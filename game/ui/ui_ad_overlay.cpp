/*
 * Builds a full-screen overlay in code, counts down on unscaled time and posts one answer when its
 * button is pressed. Open wires the texts and the button to the component, OnUpdate lowers the
 * remaining seconds, and Close reads those same seconds to choose the answer before it destroys
 * the object.
 */
#include "game/ui/ui_ad_overlay.h"

#include <cmath>

#include "engine/core/messages.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/ui/ui_build.h"

namespace game {

UIAdOverlay& UIAdOverlay::Open(engine::World& world, const std::string& adName) {
  engine::SceneObject& root = world.CreateObject("AdOverlay_" + adName);
  root.SetPersistent();
  root.SetTag("AdOverlay");
  ui::MakeCanvas(root, kSortOrder);
  // Covers the whole game, so no tap reaches the screens below.
  ui::AddImage(ui::Stretched(root, "Shade"), {0.05f, 0.05f, 0.08f, 0.94f});
  auto& panel = ui::Element(root, "Video", {0.5f, 0.55f}, {0, 0}, {960, 540});
  ui::AddImage(panel, {0.16f, 0.22f, 0.36f, 1.0f});
  ui::AddText(ui::Element(panel, "Title", {0.5f, 0.65f}, {0, 0}, {900, 120}), "广告", 96, {1, 1, 1, 1});
  ui::AddText(ui::Element(panel, "Name", {0.5f, 0.35f}, {0, 0}, {900, 80}), adName, 44, {0.8f, 0.85f, 1, 1});
  auto& count = ui::Element(root, "Countdown", {0.5f, 0.28f}, {0, 0}, {900, 100});
  auto& close = ui::Element(root, "Close", {0.88f, 0.93f}, {0, 0}, {200, 110});
  ui::AddImage(close, {0.9f, 0.9f, 0.9f, 1.0f});
  auto& label =
      ui::AddText(ui::Element(close, "Label", {0.5f, 0.5f}, {0, 0}, {200, 110}), "", 44, {0.1f, 0.1f, 0.1f, 1});

  auto* overlay = root.AddComponent<UIAdOverlay>();
  overlay->adName_ = adName;
  overlay->countdown_ = &ui::AddText(count, "", 56, {1, 1, 1, 1});
  overlay->closeLabel_ = &label;
  overlay->closeButton_ = close.AddComponent<engine::Button>();
  overlay->closeButton_->onClick.Add(overlay, &UIAdOverlay::Close);
  // Both texts were created empty, so they are filled here without waiting for the first update.
  overlay->ShowTime();
  return *overlay;
}

void UIAdOverlay::ShowTime() {
  if (secondsLeft_ > 0.0f) {
    // Rounded up: 4.2 seconds left reads 5, and a 0 is not shown because the other branch takes
    // over there.
    countdown_->SetText(std::to_string(static_cast<int>(std::ceil(secondsLeft_))) + " 秒后可领取奖励");
    closeLabel_->SetText("跳过");
  } else {
    countdown_->SetText("奖励已获得");
    closeLabel_->SetText("关闭");
  }
}

void UIAdOverlay::OnUpdate() {
  if (answered_ || secondsLeft_ <= 0.0f) return;
  secondsLeft_ -= engine::Time::UnscaledDeltaTime();
  // Keeps SecondsLeft from going negative. The refresh below is then the last, as later updates
  // return early.
  if (secondsLeft_ < 0.0f) secondsLeft_ = 0.0f;
  ShowTime();
}

void UIAdOverlay::Close() {
  if (answered_) return;
  // Set before posting, so another press cannot send a second answer.
  answered_ = true;
  const bool watched = secondsLeft_ <= 0.0f;
  engine::Messages::Of(GetWorld()).Post("ADManager", "VideoCallBack", adName_ + (watched ? "#true" : "#false"));
  GetWorld().Destroy(Object());
}

}  // namespace game

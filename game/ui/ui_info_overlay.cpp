/*
 * Builds a fresh overlay object on every Open and removes the whole object on Close. The panel's
 * button and direct callers share that one Close path, which runs the opener's callback at most
 * once. InstallDesktopScreens routes the desktop host's screen requests into Open, in whichever
 * world is current when the request arrives.
 */
#include "game/ui/ui_info_overlay.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"
#include "platform/bridge/desktop_host.h"

namespace game {

UIInfoOverlay& UIInfoOverlay::Open(engine::World& world, const std::string& title, const std::string& body,
                                   std::function<void()> onClosed) {
  engine::SceneObject& root = world.CreateObject("InfoOverlay");
  // The store's screens outlive a scene load on the phone too.
  root.SetPersistent();
  root.SetTag("InfoOverlay");
  ui::MakeCanvas(root, kSortOrder);
  ui::Backdrop(root);
  auto& panel = ui::Panel(root, "Container", {0, 40}, {900, 1000});
  auto& header = ui::Panel(panel, "Header", {0, 420}, {900, 160}, ui::colors::kPanelEdge);
  ui::OutlinedText(ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {860, 140}), title, 74, ui::colors::kWhite);
  ui::AddText(ui::Element(panel, "Body", {0.5f, 0.5f}, {0, 40}, {780, 560}), body, 50, ui::colors::kInk);
  engine::Button& close = ui::PressableButton(panel, "Close", {0, -380}, {420, 140}, "关闭", ui::colors::kGreen, 58);
  auto* overlay = root.AddComponent<UIInfoOverlay>();
  overlay->title_ = title;
  overlay->onClosed_ = std::move(onClosed);
  close.onClick.Add(overlay, &UIInfoOverlay::Close);
  return *overlay;
}

void UIInfoOverlay::Close() {
  if (closed_) return;
  closed_ = true;
  // The callback is taken out before Destroy because the members go away with the object. Run
  // last, from a local, it no longer depends on this component and may open another overlay.
  auto done = std::move(onClosed_);
  GetWorld().Destroy(Object());
  if (done) done();
}

void UIInfoOverlay::InstallDesktopScreens() {
  platform::bridge::DesktopHost::SetScreenPresenter(
      [](const std::string& title, const std::string& body, std::function<void()> onClosed) {
        Open(engine::World::Current(), title, body, std::move(onClosed));
      });
}

}  // namespace game

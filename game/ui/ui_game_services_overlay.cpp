/*
 * Builds a persistent canvas that lists the local service's scores or achievements as rows of
 * text. Lines turns the service data into strings; Open stores them, draws the rows and wires the
 * close button, which destroys the whole object. The list is a snapshot taken on opening and is
 * not read again.
 */
#include "game/ui/ui_game_services_overlay.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

using platform::social::GameService;

std::vector<std::string> UIGameServicesOverlay::Lines(GameService::Screen screen) {
  const GameService& service = GameService::Get();
  std::vector<std::string> out;
  if (screen == GameService::Screen::Leaderboard) {
    for (const auto& [board, score] : service.Scores()) out.push_back(board + "  " + std::to_string(score));
    // A placeholder row keeps the result from ever being empty.
    if (out.empty()) out.push_back("暂无成绩");
  } else {
    // Percentages are rounded down, so 99.9 shows as 99% and 100% appears only when it is reached.
    for (const auto& [id, percent] : service.Achievements())
      out.push_back(id + "  " + std::to_string(static_cast<int>(std::floor(percent))) + "%");
    if (out.empty()) out.push_back("暂无成就");
  }
  return out;
}

UIGameServicesOverlay& UIGameServicesOverlay::Open(engine::World& world, GameService::Screen screen) {
  const bool board = screen == GameService::Screen::Leaderboard;
  engine::SceneObject& root = world.CreateObject(board ? "GameServicesLeaderboard" : "GameServicesAchievements");
  root.SetPersistent();
  root.SetTag(kTag);
  ui::MakeCanvas(root, kSortOrder);
  ui::Backdrop(root);
  auto& panel = ui::Panel(root, "Panel", {0, 0}, {900, 1200});
  ui::AddText(ui::Element(panel, "Title", {0.5f, 0.92f}, {0, 0}, {860, 120}), board ? "排行榜" : "成就", 80,
              ui::colors::kInk);
  auto* overlay = root.AddComponent<UIGameServicesOverlay>();
  overlay->lines_ = Lines(screen);
  float y = 0.80f;
  // At most twelve rows are drawn, from 0.80 down to 0.80 - 11 * 0.055 = 0.195 of the panel
  // height; lines_ still keeps the rest.
  for (std::size_t i = 0; i < overlay->lines_.size() && i < 12; ++i, y -= 0.055f)
    ui::AddText(ui::Element(panel, "Line" + std::to_string(i), {0.5f, y}, {0, 0}, {860, 64}), overlay->lines_[i], 40,
                ui::colors::kInk);
  auto& close = ui::PressableButton(panel, "Close", {0, -500}, {360, 120}, "关闭", ui::colors::kPanelEdge);
  close.onClick.Add(overlay, &UIGameServicesOverlay::Close);
  return *overlay;
}

void UIGameServicesOverlay::Close() { GetWorld().Destroy(Object()); }

}  // namespace game

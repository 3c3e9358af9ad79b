#pragma once
// The desktop's stand-in for the screens the publisher's SDK and the store
// application show over the game on a phone (the privacy policy, the
// privacy settings, the cohort debug screen): a panel with a title, a text
// and a close button over everything. Closing it removes it and tells the
// opener.
#include <functional>
#include <string>

#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace game {

class UIInfoOverlay final : public engine::Component {
 public:
  // Below the advertisement overlay: an advertisement opened from here
  // still shows on top.
  static constexpr int kSortOrder = 29000;

  static UIInfoOverlay& Open(engine::World& world, const std::string& title, const std::string& body,
                             std::function<void()> onClosed = nullptr);
  // The SDK stand-in's screens open as these overlays from now on.
  static void InstallDesktopScreens();

  const std::string& Title() const { return title_; }
  void Close();

 private:
  std::string title_;
  std::function<void()> onClosed_;
  bool closed_ = false;
};

}  // namespace game

#pragma once
// The bridge's behaviour in the first scene, kept across scene loads. It owns
// the store channel the bridge reports (until the bridge exists the channel
// comes from the command line, --channel, "common" by default) and is the one
// place that reacts to the window losing and regaining focus.
#include <string>

#include "engine/core/world.h"

namespace game {

class OSTRELMgr final : public engine::Component {
 public:
  enum class Channel { common = 0, huawei = 1, oppo = 2, vivo = 3, taptap = 4 };
  static Channel channel();
  static void setChannel(Channel c);
  // Maps the host's channel text: "oppo", "vivo", "huawei", else common.
  static Channel ChannelFromText(const std::string& text);

  // The quit dialog is open.
  static inline bool showQuitGame = false;

  void OnCreate() override;
  // The back key (Escape in the window) opens the quit dialog.
  void OnUpdate() override;
  // Away from the window the game stands still and is silent; back, it runs
  // at normal speed whatever the time scale was before.
  void OnFocus(bool has_focus) override;
};

}  // namespace game

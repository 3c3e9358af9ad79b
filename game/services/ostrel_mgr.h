#pragma once
// The bridge's behaviour in the first scene, kept across scene loads: the
// build switches and the store channel other screens read, the back key
// (the exit advertisement, the store's exit dialog or the game's quit
// dialog), time stopped while the window has lost focus, and the
// cross-promotion item.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game {

class PushItem;

struct OstrelChannel {
  static constexpr int common = 0, huawei = 1, oppo = 2, vivo = 3, taptap = 4;
};
struct OstrelState {
  static constexpr int test = 0, normal = 1;
};

class OSTRELMgr final : public engine::Component {
 public:
  enum class Channel { common = 0, huawei = 1, oppo = 2, vivo = 3, taptap = 4 };

  // A build without advertisements.
  static inline bool commonPackage = false;
  // Interstitials and the settle screen's video offer only above this level.
  static inline int showPlaque = 4;
  static inline int state = OstrelState::normal;
  // The quit dialog is open; cleared when the dialog goes back to the pool.
  static inline bool showQuitGame = false;
  static inline engine::Ref<PushItem> pushItem;

  // Editor value: the cross-promotion item's template.
  std::string pushItemTemp = "PushItem";

  // Asked of the bridge on the first read, then cached.
  static Channel channel();
  static void setChannel(Channel c);
  // Maps the host's channel text: "oppo", "vivo", "huawei", else common.
  static Channel ChannelFromText(const std::string& text);
  // Shows the item only when the host has videos to promote.
  static void ShowPushItem(bool visible);

  void OnCreate() override;
  // The back key (Escape in the window).
  void OnUpdate() override;
  // Away from the window the game stands still and is silent; back, it
  // runs at the speed it had (still stopped while the quit dialog is open).
  void OnFocus(bool has_focus) override;
  void OnBackKey();

 private:
  float scaleAtFocusLoss_ = 1.0f;
  bool focusLost_ = false;
};

}  // namespace game

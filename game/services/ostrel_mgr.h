#pragma once
// The store channel the bridge reports. Until the bridge manager exists the
// channel comes from the command line (--channel), "common" by default.
#include <string>

namespace game {

class OSTRELMgr {
 public:
  enum class Channel { common = 0, huawei = 1, oppo = 2, vivo = 3, taptap = 4 };
  static Channel channel();
  static void setChannel(Channel c);
  // Maps the host's channel text: "oppo", "vivo", "huawei", else common.
  static Channel ChannelFromText(const std::string& text);
};

}  // namespace game

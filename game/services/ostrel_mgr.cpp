#include "game/services/ostrel_mgr.h"

namespace game {
namespace {
OSTRELMgr::Channel& Stored() {
  static OSTRELMgr::Channel c = OSTRELMgr::Channel::common;
  return c;
}
}  // namespace

OSTRELMgr::Channel OSTRELMgr::channel() { return Stored(); }
void OSTRELMgr::setChannel(Channel c) { Stored() = c; }

OSTRELMgr::Channel OSTRELMgr::ChannelFromText(const std::string& text) {
  if (text == "oppo") return Channel::oppo;
  if (text == "vivo") return Channel::vivo;
  if (text == "huawei") return Channel::huawei;
  return Channel::common;
}

}  // namespace game

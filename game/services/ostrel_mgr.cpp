#include "game/services/ostrel_mgr.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_quit_game.h"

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

void OSTRELMgr::OnCreate() { Object().SetPersistent(); }

void OSTRELMgr::OnUpdate() {
  if (engine::Input::Of(GetWorld()).KeyDown(engine::Key::Back)) UIQuitGame::OpenFromBackKey();
}

void OSTRELMgr::OnFocus(bool has_focus) {
  engine::Time::SetTimeScale(has_focus ? 1.0f : 0.0f);
  if (has_focus)
    AudioManager::Instance().ResumeAllAudio();
  else
    AudioManager::Instance().PauseAllAudio();
}

}  // namespace game

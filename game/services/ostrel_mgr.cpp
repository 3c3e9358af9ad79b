/*
 * Turns back-key presses, focus changes and push-item requests into calls on the bridge's
 * managers. OnUpdate polls the back key and hands it to OnBackKey, which may open an advertisement
 * and then turns to the store's or the game's own exit dialog, depending on the channel. The
 * channel sits in one static cache, filled on the first read or by setChannel. OnFocus stops time
 * and audio and brings them back, with showQuitGame deciding whether time may run again.
 */
#include "game/services/ostrel_mgr.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/data/game_data_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/ostrel_managers.h"
#include "game/services/ostrel_video_str.h"
#include "game/services/ostrel_xyx_manager.h"
#include "game/services/push_item.h"
#include "game/ui/ui_quit_game.h"

namespace game {
namespace {
struct ChannelCache {
  OSTRELMgr::Channel value = OSTRELMgr::Channel::common;
  bool set = false;
};
ChannelCache& Cache() {
  static ChannelCache c;
  return c;
}
}  // namespace

OSTRELMgr::Channel OSTRELMgr::channel() {
  ChannelCache& c = Cache();
  if (!c.set) {
    Ostrel::CoreManager* core = Ostrel::CoreManager::Instance();
    // Without a core manager the text is empty and maps to common, and that answer is cached as
    // well.
    c.value = ChannelFromText(core ? core->GetChannel() : "");
    c.set = true;
  }
  return c.value;
}

void OSTRELMgr::setChannel(Channel c) {
  Cache().value = c;
  // Marking the cache as set keeps a later channel() from replacing this value with the bridge's
  // answer.
  Cache().set = true;
}

OSTRELMgr::Channel OSTRELMgr::ChannelFromText(const std::string& text) {
  if (text == "oppo") return Channel::oppo;
  if (text == "vivo") return Channel::vivo;
  if (text == "huawei") return Channel::huawei;
  return Channel::common;
}

void OSTRELMgr::ShowPushItem(bool visible) {
  PushItem* item = pushItem.Get();
  if (!item) return;
  Ostrel::XyxManager* xyx = Ostrel::XyxManager::Instance();
  item->SetVisible(visible && xyx && xyx->IsHaveHotPushItem());
}

void OSTRELMgr::OnCreate() {
  Object().SetPersistent();
  if (!pushItemTemp.empty() && GetWorld().HasTemplate(pushItemTemp)) {
    if (engine::SceneObject* copy = GetWorld().Instantiate(pushItemTemp, &GetTransform()))
      pushItem = copy->GetComponent<PushItem>();
  }
}

void OSTRELMgr::OnUpdate() {
  if (engine::Input::Of(GetWorld()).KeyDown(engine::Key::Back)) OnBackKey();
}

void OSTRELMgr::OnBackKey() {
  const GameDataManager* data = GameDataManager::Existing();
  const int level = data && data->GetPlayerData() ? data->GetPlayerData()->Level : 0;
  // With showPlaque at 4, level 5 opens the advertisement and level 4 does not; without player
  // data the level counts as 0.
  if (showPlaque < level)
    if (Ostrel::ADManager* ads = Ostrel::ADManager::Instance()) ads->OpenAd(OstrelVideoStr::exit_game, nullptr);
  const Channel c = channel();
  Ostrel::PayManager* pay = Ostrel::PayManager::Instance();
  if ((c == Channel::oppo || c == Channel::vivo) && pay && pay->IsSupportExit()) {
    pay->OpenExitGame();
    return;
  }
  if (showQuitGame) return;
  UIQuitGame::OpenFromBackKey();
}

void OSTRELMgr::OnFocus(bool has_focus) {
  if (!has_focus) {
    // A second loss without a return keeps the speed from before the first.
    if (!focusLost_) scaleAtFocusLoss_ = engine::Time::TimeScale();
    focusLost_ = true;
    engine::Time::SetTimeScale(0.0f);
    AudioManager::Instance().PauseAllAudio();
    return;
  }
  // The speed the game had: the fever dip and the finish slow motion go on,
  // and the quit dialog keeps the game stopped behind it.
  const float restore = focusLost_ ? scaleAtFocusLoss_ : engine::Time::TimeScale();
  focusLost_ = false;
  // Losing focus at speed 0.5 stores 0.5 and sets 0; the return restores 0.5, or 0 while the quit
  // dialog is open.
  engine::Time::SetTimeScale(showQuitGame ? 0.0f : restore);
  AudioManager::Instance().ResumeAllAudio();
}

}  // namespace game

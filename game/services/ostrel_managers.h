#pragma once
// The bridge's managers for advertisements, the core services, the store,
// statistics and the device tools. Each forwards to its platform
// implementation; advertisement answers come back as the message
// "VideoCallBack" ("name#true" or "name#false") to the object "ADManager".
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "game/services/ostrel_bases.h"
#include "game/services/ostrel_mono_singleton.h"

namespace game::Ostrel {

namespace Extend {
// The audio sources muted while advertisements play.
class Sound {
 public:
  // Mutes every sounding-capable source that is not muted yet and adds it
  // to the remembered set; what an earlier call remembered stays in it.
  static void SoundMute();
  // Unmutes every remembered source that still exists and forgets them.
  static void SoundOpen();
  static std::size_t RememberedCount();
};
}  // namespace Extend

class ADManager final : public Extend::MonoSingleton<ADManager, ADBase> {
 public:
  // Callbacks waiting for an answer, by advertisement name; one answer
  // calls all of a name's callbacks.
  std::map<std::string, std::vector<std::function<void(bool)>>> callFunDt;
  // Ads opened without a callback whose answer has not come yet.
  std::set<std::string> unanswered_;
  std::function<void(const std::string&)> adClickFun;

  bool IsAdReady(const std::string& name);
  // Without a callback nothing waits for the answer and nothing is muted.
  void OpenAd(const std::string& name, std::function<void(bool)> callback);
  void CloseAd(const std::string& name);
  // A native advertisement over a rectangle of the UI, placed by the host
  // in screen pixels from the top-left corner.
  void OpenNativeAd(engine::RectTransform& rect, const std::string& name);
  // Host messages.
  void VideoCallBack(const std::string& message);
  void AdClicked(const std::string& name);

  void init() override;
};

class CoreManager final : public Extend::MonoSingleton<CoreManager, CoreBase> {
 public:
  std::string GetChannel();
  void OpenPrivacyPolicy();
  void OpenInnerUrl(const std::string& url);
};

class PayManager final : public Extend::MonoSingleton<PayManager, PayBase> {
 public:
  bool IsSupportExit();
  void OpenExitGame();
  void OpenMoreGame();
  void OpenMarket(const std::string& packageName);
  // Host message: shows the canvas child "ExitPanel" where there is one.
  void ShowExitPanel(const std::string& arg);

  void init() override;
};

class TjManager final : public Extend::MonoSingleton<TjManager, TjBase> {
 public:
  void TJCustomEvent(const std::string& eventId);
  void TJCustomEvent(const std::string& eventId, const std::string& label);
  void StartLevel(const std::string& level);
  void FinishLevel(const std::string& level, const std::string& score);
  void FailLevel(const std::string& level, const std::string& score);
};

class ToolManager final : public Extend::MonoSingleton<ToolManager, ToolBase> {
 public:
  void ShockPhone();
};

}  // namespace game::Ostrel

/*
 * Registers a factory for each desktop service and carries the services' calls to DesktopHost,
 * which takes the trace and supplies the answers. An opened ad is looked up by name in the host's
 * plan, which leads to an overlay, a posted answer or silence. The posted text is parsed by
 * ADManager::VideoCallBack, so both sides must keep the form "name#true". Statistics go to the
 * event log as well as the trace. The service classes hold no fields, so what changes between
 * calls lives in the host.
 */
#include "game/services/ostrel_desktop.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/world.h"
#include "game/services/ostrel_mono_singleton.h"
#include "game/services/ostrel_video_str.h"
#include "game/ui/ui_ad_overlay.h"
#include "platform/bridge/desktop_host.h"

namespace game::Ostrel {

using platform::bridge::DesktopHost;

// The body runs once per process, and later calls return at once, so an entry removed afterwards
// is not put back. Only factories are stored: no service is built until its factory is called.
void RegisterDesktopImplementations() {
  static bool done = false;
  if (done) return;
  done = true;
  // Entries a test made first stay.
  Implementations<ADBase>().emplace("Ostrel.ADDesktop", [] { return std::make_unique<ADDesktop>(); });
  Implementations<CoreBase>().emplace("Ostrel.CoreDesktop", [] { return std::make_unique<CoreDesktop>(); });
  Implementations<PayBase>().emplace("Ostrel.PayDesktop", [] { return std::make_unique<PayDesktop>(); });
  Implementations<TjBase>().emplace("Ostrel.TjDesktop", [] { return std::make_unique<TjDesktop>(); });
  Implementations<ToolBase>().emplace("Ostrel.ToolDesktop", [] { return std::make_unique<ToolDesktop>(); });
  Implementations<XyxBase>().emplace("Ostrel.XyxDesktop", [] { return std::make_unique<XyxDesktop>(); });
}

// ------------------------------------------------------------------- AD

bool ADDesktop::IsAdReady(const std::string& name) {
  // The plan is read once, so the traced answer and the returned one cannot differ.
  const bool ready = DesktopHost::PlanFor(name).ready;
  DesktopHost::Record("ADManager", "isAdReady", {name, ready ? "true" : "false"});
  return ready;
}

void ADDesktop::OpenAd(const std::string& name) {
  // Recorded ahead of the banner check, so a banner still appears in the trace.
  DesktopHost::Record("ADManager", "openAd", {name});
  // A banner is a strip beside the game that answers nothing: no overlay
  // covers the start screen it is opened with.
  if (name == OstrelVideoStr::banner) return;
  const platform::bridge::AdPlan plan = DesktopHost::PlanFor(name);
  engine::World& world = engine::World::Current();
  using platform::bridge::AdAnswer;
  // Player hands the ad to the overlay, while True and False are answered by a message with no
  // overlay opened.
  switch (plan.answer) {
    case AdAnswer::Player: UIAdOverlay::Open(world, name); break;
    case AdAnswer::True:
    case AdAnswer::False:
      // Object and method are found by these strings, so renaming either side alone cuts off the
      // answer. For an ad "revive" with answer True and delayFrames 30, the text "revive#true" is
      // posted with a delay of 30 frames.
      engine::Messages::Of(world).Post("ADManager", "VideoCallBack",
                                       name + (plan.answer == AdAnswer::True ? "#true" : "#false"), plan.delayFrames);
      break;
    // Nothing is posted: a callback the manager stored stays in callFunDt, and the sources muted
    // for it stay muted meanwhile.
    case AdAnswer::Withheld: break;
  }
}

void ADDesktop::OpenNativeAd(const std::string& name, int width, int height, int x, int y) {
  // Traced as "openYsAd", not under the method's name. The numbers follow as decimal text in the
  // order width, height, x, y.
  DesktopHost::Record("ADManager", "openYsAd",
                      {name, std::to_string(width), std::to_string(height), std::to_string(x), std::to_string(y)});
}

void ADDesktop::CloseAd(const std::string& name) { DesktopHost::Record("ADManager", "closeAd", {name}); }

// ----------------------------------------------------------------- Core

std::string CoreDesktop::GetChannel() {
  // The channel is recorded as the argument, so the trace shows what the game was told.
  DesktopHost::Record("CoreManager", "getChannel", {DesktopHost::Channel()});
  return DesktopHost::Channel();
}
void CoreDesktop::OpenPrivacyPolicy() {
  DesktopHost::Record("CoreManager", "openPrivacyPolicy");
  DesktopHost::ShowScreen("隐私政策", "本游戏不收集、不上传\n任何个人信息。\n\n游戏进度与设置\n只保存在本机。");
}
void CoreDesktop::OpenInnerUrl(const std::string& url) {
  // A link from the host's data: named, never opened here.
  DesktopHost::Record("CoreManager", "openInnerUrl", {url});
}

// ------------------------------------------------------------------ Pay

bool PayDesktop::IsSupportExit() {
  const bool yes = DesktopHost::SupportsExit();
  DesktopHost::Record("PayManager", "isSupportExit", {yes ? "true" : "false"});
  return yes;
}
void PayDesktop::OpenExitGame() {
  DesktopHost::Record("PayManager", "openExitGame");
  // Only the trace entry and this log line result; nothing here ends the game.
  engine::Log::Info("The store's exit dialog is the store application's; the desktop shows none");
}
void PayDesktop::OpenMoreGame() { DesktopHost::Record("PayManager", "openMoreGame"); }
void PayDesktop::OpenMarket(const std::string& packageName) {
  DesktopHost::Record("PayManager", "openMarket", {packageName});
}

// ------------------------------------------------------------------- Tj

namespace {
// Writes each statistics call twice, to the trace and to the event log, with the same arguments in
// the same order. Both TJCustomEvent overloads share one call name, so the argument count tells
// them apart: one for an id alone, two for an id with a label.
void Statistic(const std::string& call, const std::vector<std::string>& args) {
  DesktopHost::Record("TjManager", call, args);
  DesktopHost::AppendEventLog({{"kind", "statistics"}, {"call", call}, {"args", args}});
}
}  // namespace

void TjDesktop::TJCustomEvent(const std::string& eventId) { Statistic("TJCustomEvent", {eventId}); }
void TjDesktop::TJCustomEvent(const std::string& eventId, const std::string& label) {
  Statistic("TJCustomEvent", {eventId, label});
}
void TjDesktop::StartLevel(const std::string& level) { Statistic("startLevel", {level}); }
void TjDesktop::FinishLevel(const std::string& level, const std::string& score) {
  Statistic("finishLevel", {level, score});
}
void TjDesktop::FailLevel(const std::string& level, const std::string& score) {
  Statistic("failLevel", {level, score});
}

// ----------------------------------------------------------------- Tool

void ToolDesktop::ShockPhone() {
  DesktopHost::Record("ToolManager", "shockPhone");
  DesktopHost::Vibrate();
}

// ------------------------------------------------------------------ Xyx

std::string XyxDesktop::NativeGetConfigString() {
  // The trace notes the request but not the text returned.
  DesktopHost::Record("XyxManager", "nativeGetConfigString");
  return DesktopHost::PushListText();
}
// Report links and click actions come from the host's data: the desktop
// names them and sends nothing.
void XyxDesktop::Exposure(const std::string& url, const std::string& id) {
  DesktopHost::Record("XyxManager", "exposure", {url, id});
}
void XyxDesktop::OpenMiniProgram(const std::string& userName, const std::string& path) {
  DesktopHost::Record("XyxManager", "openMiniProgram", {userName, path});
}
void XyxDesktop::DownloadApp(const std::string& url) { DesktopHost::Record("XyxManager", "downloadApp", {url}); }

}  // namespace game::Ostrel

/*
 * Puts the game's rules in front of the platform services, most of them for advertisements; the
 * other managers mainly forward. OpenAd stores the callback under the ad's name, mutes the sound
 * and then calls the platform. The answer returns later through VideoCallBack, which takes the
 * callbacks out, restores the sound once no callback is outstanding, runs them and reports
 * statistics. callFunDt, unanswered_ and the remembered audio sources are the state these steps
 * share, so their order matters. With commonPackage set, ads are neither ready nor opened.
 */
#include "game/services/ostrel_managers.h"

#include <algorithm>
#include <cctype>

#include "engine/core/messages.h"
#include "engine/core/world_serial.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/services/ostrel_mgr.h"

namespace game::Ostrel {

// ------------------------------------------------------------------ Sound

namespace Extend {
namespace {
// The list outlives a world, so a changed serial empties it before use, and sources of an earlier
// world are neither counted nor unmuted. It holds references because a source may be destroyed
// while an ad plays.
std::vector<engine::Ref<engine::AudioSource>>& Remembered() {
  static std::uint64_t world = 0;
  static std::vector<engine::Ref<engine::AudioSource>> list;
  if (world != engine::CurrentWorldSerial()) {
    world = engine::CurrentWorldSerial();
    list.clear();
  }
  return list;
}
}  // namespace

void Sound::SoundMute() {
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return;
  // Sources waiting in a pool count too: one lent while the ad shows must
  // not be heard over it.
  for (engine::AudioSource* s : world->FindObjectsOfType<engine::AudioSource>(true)) {
    // A source that was already muted is not remembered, so SoundOpen leaves it muted. This also
    // keeps a second SoundMute from adding the same source twice.
    if (s->Mute()) continue;
    s->SetMute(true);
    Remembered().emplace_back(s);
  }
}

void Sound::SoundOpen() {
  for (auto& s : Remembered())
    if (s) s->SetMute(false);
  Remembered().clear();
}

std::size_t Sound::RememberedCount() { return Remembered().size(); }
}  // namespace Extend

// -------------------------------------------------------------- ADManager

void ADManager::init() {
  MonoSingleton::init();
  // The host addresses its messages by these names, so they must match what it posts.
  engine::Messages::Register<ADManager>("VideoCallBack", &ADManager::VideoCallBack);
  engine::Messages::Register<ADManager>("AdClicked", &ADManager::AdClicked);
  engine::Messages::Of(GetWorld());
}

bool ADManager::IsAdReady(const std::string& name) {
  if (OSTRELMgr::commonPackage) return false;
  return Interface().IsAdReady(name);
}

void ADManager::OpenAd(const std::string& name, std::function<void(bool)> callback) {
  engine::Log::Info("ADManger OpenAd : " + name);
  if (OSTRELMgr::commonPackage) return;
  // The callback is stored once and only for an ad that will show: one
  // answer pays once, and an ad that never opened leaves nothing behind
  // for a later answer to run.
  if (!IsAdReady(name)) return;
  if (callback) {
    // Callbacks under one name add up: two opens before an answer are both run by that one answer.
    callFunDt[name].push_back(std::move(callback));
    Extend::Sound::SoundMute();
  } else {
    // An interstitial: its answer, when the platform sends one, pays nothing.
    unanswered_.insert(name);
  }
  // Called last, so an answer that came during this call would already find its callback or its
  // name in unanswered_.
  Interface().OpenAd(name);
}

void ADManager::CloseAd(const std::string& name) {
  if (OSTRELMgr::commonPackage) return;
  engine::Log::Info("ADManger CloseAd : " + name);
  Interface().CloseAd(name);
}

void ADManager::OpenNativeAd(engine::RectTransform& rect, const std::string& name) {
  if (OSTRELMgr::commonPackage) return;
  // The canvas supplies the size to scale by, so a rectangle outside any canvas opens nothing.
  engine::Canvas* canvas = rect.Object().GetComponentInParent<engine::Canvas>(true);
  if (!canvas) return;
  // Canvas space has its origin at the lower-left corner; the host measures
  // from the top-left one.
  const engine::UiRect target = rect.CanvasBounds();
  const glm::vec2 win = engine::CanvasRootRect(canvas->RootCanvas()).Size();
  const float width = target.Width(), height = target.Height();
  // The top edge is max.y, measured down from the canvas top: with a canvas 2000 high and max.y
  // 500, y is 1500.
  const float x = target.min.x, y = win.y - target.max.y;
  engine::Log::Info(
      fmt::format("width:{} height:{} x:{} y:{} winWidth:{} winHeight:{}", width, height, x, y, win.x, win.y));
  const glm::vec4 vp = engine::Input::Of(GetWorld()).Viewport();
  // Canvas units become viewport pixels, each axis with its own factor. A canvas of 1000 by 2000
  // in a viewport of 500 by 1000 gives 0.5 for both, so a width of 200 becomes 100 and y 1500
  // becomes 750. The casts drop fractions.
  const float fx = vp.z / win.x, fy = vp.w / win.y;
  engine::Log::Info(fmt::format("winSizeW:{} winSizeH:{}", vp.z, vp.w));
  const int w = static_cast<int>(width * fx), h = static_cast<int>(height * fy);
  const int px = static_cast<int>(x * fx), py = static_cast<int>(y * fy);
  engine::Log::Info(fmt::format(" w: {}  h:{}  x:{}  y:{}, {},{}", w, h, px, py, fx, fy));
  Interface().OpenNativeAd(name, w, h, px, py);
}

namespace {
// Text of nothing but blanks gives an empty string, which VideoCallBack then rejects as an answer.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

void ADManager::VideoCallBack(const std::string& message) {
  // The first "#" splits the message, and only the answer is trimmed and lowercased: "revive# True
  // " gives the name "revive" and true. The name must match the one given to OpenAd exactly.
  const auto hash = message.find('#');
  if (hash == std::string::npos) {
    engine::Log::WarningF("VideoCallBack \"{}\": no \"#\" between the ad name and the answer; ignored", message);
    return;
  }
  const std::string name = message.substr(0, hash);
  std::string flagText = Trimmed(message.substr(hash + 1));
  std::transform(flagText.begin(), flagText.end(), flagText.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (flagText != "true" && flagText != "false") {
    engine::Log::WarningF("VideoCallBack \"{}\": the answer is neither true nor false; ignored", message);
    return;
  }
  const bool flag = flagText == "true";
  auto it = callFunDt.find(name);
  // The name is erased from unanswered_ only when no callback waits under it, so waiting callbacks
  // take the answer first. This path reports no statistics.
  if (it == callFunDt.end() && unanswered_.erase(name) > 0) {
    engine::Log::InfoF("VideoCallBack \"{}\": an ad opened without a callback has ended", message);
    return;
  }
  if (it == callFunDt.end()) {
    engine::Log::WarningF("VideoCallBack \"{}\": no ad of that name waits for an answer; ignored", message);
    return;
  }
  // Moved out and erased before any callback runs, so a callback may open the same ad again
  // without disturbing this loop or being answered by this message.
  std::vector<std::function<void(bool)>> callbacks = std::move(it->second);
  callFunDt.erase(it);
  // Sound comes back with the last answer outstanding: an ad still showing
  // keeps the game quiet.
  if (callFunDt.empty()) Extend::Sound::SoundOpen();
  // Runs after the sound is restored; an ad opened from a callback therefore mutes the game again,
  // and that mute lasts.
  for (auto& cb : callbacks)
    if (cb) cb(flag);
  // A true answer sends both events, a false one only "onVideoFinish".
  if (TjManager* tj = TjManager::Instance()) {
    if (flag) tj->TJCustomEvent("onVideoCompleted", "bz_AD_" + name);
    tj->TJCustomEvent("onVideoFinish", "bz_AD_" + name);
  }
}

void ADManager::AdClicked(const std::string& name) {
  if (adClickFun) adClickFun(name);
}

// ---------------------------------------------------- the other services

std::string CoreManager::GetChannel() { return Interface().GetChannel(); }
void CoreManager::OpenPrivacyPolicy() { Interface().OpenPrivacyPolicy(); }
void CoreManager::OpenInnerUrl(const std::string& url) { Interface().OpenInnerUrl(url); }

void PayManager::init() {
  MonoSingleton::init();
  engine::Messages::Register<PayManager>("ShowExitPanel", &PayManager::ShowExitPanel);
  engine::Messages::Of(GetWorld());
}
bool PayManager::IsSupportExit() { return Interface().IsSupportExit(); }
void PayManager::OpenExitGame() { Interface().OpenExitGame(); }
void PayManager::OpenMoreGame() { Interface().OpenMoreGame(); }
void PayManager::OpenMarket(const std::string& packageName) { Interface().OpenMarket(packageName); }

void PayManager::ShowExitPanel(const std::string&) {
  // Inactive canvases are searched too, and the search stops at the first panel found. Without one
  // the message has no effect.
  for (engine::Canvas* canvas : GetWorld().FindObjectsOfType<engine::Canvas>(true)) {
    if (engine::Transform* panel = canvas->GetTransform().Find("ExitPanel")) {
      panel->Object().SetActive(true);
      return;
    }
  }
}

void TjManager::TJCustomEvent(const std::string& eventId) { Interface().TJCustomEvent(eventId); }
void TjManager::TJCustomEvent(const std::string& eventId, const std::string& label) {
  Interface().TJCustomEvent(eventId, label);
}
void TjManager::StartLevel(const std::string& level) { Interface().StartLevel(level); }
// The score travels as text and is passed on as the caller formatted it.
void TjManager::FinishLevel(const std::string& level, const std::string& score) {
  Interface().FinishLevel(level, score);
}
void TjManager::FailLevel(const std::string& level, const std::string& score) { Interface().FailLevel(level, score); }

void ToolManager::ShockPhone() { Interface().ShockPhone(); }

}  // namespace game::Ostrel

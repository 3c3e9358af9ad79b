/*
 * Funnels game start, game finish and custom events through Event, which emits each one to the
 * trace and then appends it to the desktop host's event log. The cohort and the privacy flag are
 * process-wide values held in function-local statics. The screen calls write a log line, and the
 * privacy settings and cohort debug calls also open a desktop host screen.
 */
#include "platform/sdk/publisher_sdk.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "platform/bridge/desktop_host.h"

namespace platform::sdk {
namespace {
std::string& CohortStore() {
  static std::string c;
  return c;
}
}  // namespace

const std::string& PublisherSdk::Cohort() { return CohortStore(); }
void PublisherSdk::SetCohort(std::string cohort) { CohortStore() = std::move(cohort); }

void PublisherSdk::Event(const std::string& name, nlohmann::json params, nlohmann::json extra) {
  // Comes first because it copies params, which the next statement moves from.
  engine::Trace::Emit("analytics", {{"event", name}, {"params", params}});
  nlohmann::json line = {{"kind", "analytics"}, {"event", name}, {"params", std::move(params)}};
  // Extra keys land at the top level beside "kind" and "params" and replace an entry of the same
  // name; the trace does not get them.
  for (auto& [k, v] : extra.items()) line[k] = v;
  bridge::DesktopHost::AppendEventLog(line);
}

void PublisherSdk::OnGameStarted(const std::string& level) { Event("GameStarted", {{"level", level}}); }

void PublisherSdk::OnGameFinished(bool levelComplete, float score, const std::string& level,
                                  const std::optional<nlohmann::json>& params) {
  nlohmann::json p = {{"success", levelComplete}, {"score", score}, {"level", level}};
  // The caller's entries win: a "score" in params replaces the score argument. Params that are not
  // an object are ignored.
  if (params && params->is_object())
    for (auto& [k, v] : params->items()) p[k] = v;
  Event("GameFinished", std::move(p));
}

void PublisherSdk::TrackCustomEvent(const std::string& name, const nlohmann::json& params,
                                    const std::optional<std::string>& type,
                                    const std::optional<std::vector<int>>& providers) {
  nlohmann::json extra = nlohmann::json::object();
  if (type) extra["type"] = *type;
  if (providers) extra["providers"] = *providers;
  Event(name, params.is_null() ? nlohmann::json::object() : params, std::move(extra));
}

void PublisherSdk::ShowCrossPromo() { engine::Log::Info("Publisher SDK: cross-promotion shown"); }
void PublisherSdk::HideCrossPromo() { engine::Log::Info("Publisher SDK: cross-promotion hidden"); }
void PublisherSdk::ShowGDPRBanner() { engine::Log::Info("Publisher SDK: privacy banner"); }
void PublisherSdk::ShowGDPRSettings(const std::function<void()>& onClosed) {
  engine::Log::Info("Publisher SDK: privacy settings");
  bridge::DesktopHost::ShowScreen("隐私设置", "本机不收集个人信息,\n无需设置广告偏好\n或数据授权。", onClosed);
}
namespace {
bool& GdprApplies() {
  static bool applies = false;
  return applies;
}
}  // namespace
void PublisherSdk::SetGdprApplies(bool applies) { GdprApplies() = applies; }
void PublisherSdk::RequestGdprApplicability(const std::function<void(bool)>& answer) {
  // Runs the callback before returning, so the caller must have its own state ready beforehand.
  if (answer) answer(GdprApplies());
}
void PublisherSdk::ShowCohortDebugMenu() {
  engine::Log::Info("Publisher SDK: cohort debug screen");
  bridge::DesktopHost::ShowScreen("分组调试", "当前分组: " + (Cohort().empty() ? std::string("(无)") : Cohort()));
}

}  // namespace platform::sdk

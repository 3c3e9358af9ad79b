/*
 * Gathers parameters in one JSON object, which SendEvent passes on with the event name and then
 * empties, so an event carries what was added since the last one.
 */
#include "game/services/analytics_manager.h"

#include "engine/core/log.h"
#include "game/core/ui_splash_screen.h"
#include "game/services/brindle.h"

namespace game::Zintaro::Analytics {

void AnalyticsManager::OnCreate() { Object().SetPersistent(); }

void AnalyticsManager::Init(std::function<void()> callBack) {
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void AnalyticsManager::AddNewEvent(const std::string& key, const nlohmann::json& value) {
  if (m_AnalyticsDict.contains(key)) {
    engine::Log::WarningF("Analytics parameter {} is already waiting for the next event; the new value is dropped",
                          key);
    return;
  }
  m_AnalyticsDict[key] = value;
}

void AnalyticsManager::SendEvent(const std::string& eventName) {
  Brindle::TrackCustomEvent(eventName, m_AnalyticsDict, "custom", providers);
  // Emptied only after the send; this also frees the keys for AddNewEvent.
  m_AnalyticsDict = nlohmann::json::object();
}

void AnalyticsManager::SetCrashReportKey(const std::string& key, const nlohmann::json& value) {
  // dump() would put quotes around a string, so strings go through unchanged; the number 3 becomes
  // "3".
  Brindle::SetCrashReportKey(key, value.is_string() ? value.get<std::string>() : value.dump());
}

}  // namespace game::Zintaro::Analytics

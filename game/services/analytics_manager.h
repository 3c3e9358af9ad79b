#pragma once
// Collects the parameters of the next custom event and sends it through the
// publisher SDK's facade to its three analytics providers.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game::Zintaro::Analytics {

class AnalyticsManager final : public KESTO_OSTREL_Singleton<AnalyticsManager>, public IInitCallBack {
 public:
  // Parameters waiting for the next event.
  nlohmann::json m_AnalyticsDict = nlohmann::json::object();
  // Two outside analytics services, then the publisher's own.
  static inline const std::vector<int> providers{1, 2, 0};

  // Only survives scene loads: it is never entered in the start-up
  // registry.
  void OnCreate() override;
  void Init(std::function<void()> callBack) override;

  // A key already waiting keeps its first value (and says so): the event
  // carries what was measured first.
  void AddNewEvent(const std::string& key, const nlohmann::json& value);
  void SendEvent(const std::string& eventName);
  void SetCrashReportKey(const std::string& key, const nlohmann::json& value);
  void OnRVButtonShowed(const std::string& /*placement*/) {}
};

}  // namespace game::Zintaro::Analytics

namespace game {
using Zintaro::Analytics::AnalyticsManager;
}

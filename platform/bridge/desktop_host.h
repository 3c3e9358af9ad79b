#pragma once
// The desktop stand-in for the store application the game runs inside on a
// phone: what the host answers (advertisement readiness and answers, the
// store channel, the store's exit dialog, the cross-promotion list) and
// where its calls go (the trace's "bridge" events and, for statistics, a
// log of JSON lines in the data folder).
//
// Advertisement answers are set per placement from the command line and the
// script; by default every placement is ready and the player answers in the
// overlay.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::bridge {

// Who answers an opened advertisement.
enum class AdAnswer {
  Player,    // the overlay: the player watches or closes it
  True,      // answered "name#true" after the delay
  False,     // answered "name#false" after the delay
  Withheld,  // never answered (a host that loses the answer)
};

struct AdPlan {
  bool ready = true;
  AdAnswer answer = AdAnswer::Player;
  int delayFrames = 30;
};

class DesktopHost {
 public:
  // Back to the defaults (tests).
  static void Reset();

  static void SetAdDefaults(const AdPlan& plan);
  static const AdPlan& AdDefaults();
  static void SetAdPlan(const std::string& placement, const AdPlan& plan);
  static AdPlan PlanFor(const std::string& placement);

  // The channel text "getChannel" answers ("" for none).
  static void SetChannel(std::string channel);
  static const std::string& Channel();
  // The stores of these channels have an exit dialog of their own.
  static bool SupportsExit();

  // The data folder holds the event log and the push list; empty: neither.
  static void SetDataDir(std::filesystem::path dir);
  static const std::filesystem::path& DataDir();
  static constexpr const char* kEventLogFile = "events.jsonl";
  static constexpr const char* kPushListFile = "push_list.xml";
  // The push list's text, "" when there is none.
  static std::string PushListText();

  // One call across the bridge: a "bridge" trace event.
  static void Record(const std::string& service, const std::string& call, const std::vector<std::string>& args = {});
  // Appends one JSON line to the event log (when there is a data folder).
  static void AppendEventLog(const nlohmann::json& line);

  // A short vibration: a "haptic" trace event and the rumble, when set.
  static void Vibrate();
  static void SetRumble(std::function<void()> rumble);
  static int VibrationCount();

  // The store's and the SDK's own screens (the privacy policy, the privacy
  // settings, the cohort debug screen): the game installs what draws them;
  // without it they are a log line and close at once. onClosed runs when
  // the player closes the screen.
  using ScreenPresenter =
      std::function<void(const std::string& title, const std::string& body, std::function<void()> onClosed)>;
  static void SetScreenPresenter(ScreenPresenter presenter);
  static void ShowScreen(const std::string& title, const std::string& body, std::function<void()> onClosed = nullptr);
};

}  // namespace platform::bridge

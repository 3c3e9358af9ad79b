#pragma once
// Buttons that play a rewarded video: the shared base (shown while a video
// is available, plays its placement on a tap and acts only on a watched
// one), the fever start and the stack start.
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/color_lane_types.h"

namespace game {
namespace Zintaro::Analytics {
class AnalyticsManager;
}

class UIRVButton : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  std::string m_TrackingID;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  // The tap: the video plays; the button takes no tap until its answer.
  void OnButtonClick();
  bool Pending() const { return pending_; }

 protected:
  virtual void OnRVButtonShowed() = 0;
  virtual void OnRVWatched() {}
  Zintaro::Analytics::AnalyticsManager* m_AnalyticsManager = nullptr;

 private:
  void OnAnswer(bool watched);
  bool pending_ = false;
  engine::Subscriptions subscriptions_;
};

// Starts the run in fever mode after a watched video.
class UIFeverRVStart final : public UIRVButton {
 public:
  static engine::Event<>& EventOnFeverRVStart();

  void OnCreate() override;
  void OnDestroy() override;

 protected:
  void OnRVButtonShowed() override;
  void OnRVWatched() override;
};

struct StackRVStartData {
  int count = 10;
  ColorBlockHeight colorBlockHeight = ColorBlockHeight::Default;
};

// The bonus start blocks for a video. No screen offers it yet: its events
// are what the track and the start screen follow once one does.
class UIStackRVStart final : public UIRVButton {
 public:
  StackRVStartData m_StackRVStartData;
  engine::Ref<engine::Text> m_StackRVText;

  static engine::Event<int, ColorBlockHeight>& EventOnStackRVStart();
  static engine::Event<int, ColorBlockHeight>& EventOnStackRVEnabled();

  void Init();
  void OnEnable() override;
  void OnDestroy() override;

 protected:
  void OnRVButtonShowed() override {}
  void OnRVWatched() override {}
};

}  // namespace game

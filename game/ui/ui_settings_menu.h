#pragma once
// The settings screen ("UI_SettingsMenu"), opened from the start screen in
// its place: sound and vibration switches kept in the stored settings, the
// privacy screens, the feedback pop-up ("UI_Feedback", vivo's store only)
// and a native advertisement below the panel. Closing it brings the start
// screen back.
//
// The cheat menu ("UI_CheatMenu") sets upgrade levels, coins, the store
// channel, the day's endless attempts and the level; it opens only in debug
// builds, and its button on the settings screen stays hidden.
#include <optional>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"

namespace game {

class UISettingsMenu final : public engine::Component, public IResetToDefaults {
 public:
  engine::Mixer* masterMixer = nullptr;
  engine::Ref<engine::SceneObject> VolumeOn;
  engine::Ref<engine::SceneObject> VolumeOff;
  engine::Ref<engine::SceneObject> VibrateOn;
  engine::Ref<engine::SceneObject> VibrateOff;
  engine::Ref<engine::SceneObject> GPDRButtonObj;
  engine::Ref<engine::SceneObject> DebugCohortsObj;
  engine::Ref<engine::SceneObject> CheatMenuObj;
  engine::Ref<engine::SceneObject> feedBack;
  engine::Ref<engine::RectTransform> loadmsg;

  // The template's buttons, bound while the screen is shown.
  engine::Ref<engine::Button> soundButton;
  engine::Ref<engine::Button> vibrateButton;
  engine::Ref<engine::Button> gdprButton;
  engine::Ref<engine::Button> privacyButton;
  engine::Ref<engine::Button> feedbackButton;
  engine::Ref<engine::Button> cheatButton;
  engine::Ref<engine::Button> cohortButton;
  engine::Ref<engine::Button> closeButton;

  // The vibration switch changed; true: vibration on. The haptics manager
  // follows it.
  static engine::Event<bool>& EventOnVibrationChange();

  void Initialize();
  void SetSoundOnOff();
  void ToggleVibrate();
  void EditGPDRSettings();
  void OnSercertClick();
  void OnFeedbackClick();
  void LoadCheatMenu();
  void ShowCohortDebugMenu();
  void CloseMenu();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  // However the screen goes back (its close, a scene load's sweep), the
  // native advertisement over it goes too.
  void ResetToDefaults() override;

 private:
  void RefreshLooks();
  bool closing_ = false;
  bool nativeAdOpen_ = false;
  engine::Subscriptions subscriptions_;
};

// The feedback pop-up: its content is on its template; cancel closes it.
class UIFeedback final : public engine::Component {
 public:
  engine::Ref<engine::Button> cancelButton;
  void Cancel();
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions subscriptions_;
};

class UICheatMenu final : public engine::Component {
 public:
  // The inputs, each ending its edit into its operation.
  engine::Ref<engine::InputField> kickLevelField;
  engine::Ref<engine::InputField> maxScoreLevelField;
  engine::Ref<engine::InputField> coinsField;
  engine::Ref<engine::InputField> platformField;
  engine::Ref<engine::InputField> endlessTimesField;
  engine::Ref<engine::InputField> levelField;
  engine::Ref<engine::Button> closeButton;
  // What the last input did, or why it was refused.
  engine::Ref<engine::Text> messageText;

  // The ranges the inputs accept. Levels start at 1; the store channels
  // are 0 (common) to 4 (taptap).
  static constexpr int kMaxUpgradeLevel = 9999;
  static constexpr int kMaxEndlessTimes = 99;
  static constexpr int kMaxLevel = 99999;

  // A decimal integer (spaces around it and a sign allowed) within
  // [min, max]; nothing otherwise.
  static std::optional<int> ParseInteger(const std::string& text, int min, int max);

  // Each returns whether the text was taken.
  bool SetKickLevel(const std::string& text);
  bool SetMaxScoreLevel(const std::string& text);
  bool SetCoins(const std::string& text);
  bool SetPlatform(const std::string& text);
  bool SetEndlessTimes(const std::string& text);
  bool LoadLevel(const std::string& text);
  void CloseMenu();

  const std::string& LastMessage() const { return lastMessage_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The parsed value, or a refusal shown with the accepted range.
  std::optional<int> Take(const std::string& what, const std::string& text, int min, int max);
  void Say(std::string message);
  std::string lastMessage_;
  engine::Subscriptions subscriptions_;
};

void RegisterSettingsMenuTemplates(engine::World& world);

}  // namespace game

/*
 * Builds and runs the settings screen, the feedback pop-up and the cheat menu, which live in the
 * object pool and are reused. Enabling a screen subscribes its buttons or fields and disabling it
 * clears those subscriptions, so every reuse starts from a clean set. The settings switches keep
 * their state in the stored preferences, and the on and off looks are redrawn from there after
 * each change. Cheat inputs go through one parser and range check before a value reaches the game
 * data, the store channel or the running level. The template builders at the end create the object
 * trees and fill in the references that the methods above work with.
 */
#include "game/ui/ui_settings_menu.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/audio/audio_system.h"
#include "engine/core/build_info.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/data/virtual_storage.h"
#include "game/run/game_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/services/ostrel_mgr.h"
#include "game/track/stage_manager.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_decorations.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_screen_events.h"
#include "game/ui/ui_style.h"

namespace game {

namespace {
// Both switch keys store the negative: 1 means sound or vibration is off. A key that was never
// written reads as 0, so both start out on.
constexpr const char* kMuteKey = "MuteToggle";
constexpr const char* kNoVibrateKey = "NoVibrateToggle";
// The advertisement is opened and closed by this name, so Initialize and ResetToDefaults must use
// the same one.
constexpr const char* kNativeAd = "load_msg";

// An object that the template left unset is skipped, so callers need no null test of their own.
void Show(const engine::Ref<engine::SceneObject>& object, bool on) {
  if (object) object->SetActive(on);
}
}  // namespace

// The haptics manager is built before the screens and listens on the shared
// screen event.
engine::Event<bool>& UISettingsMenu::EventOnVibrationChange() { return UISettingsMenuEvents::EventOnVibrationChange(); }

// A mixer assigned beforehand is kept; otherwise the one of this world's audio system is used.
void UISettingsMenu::OnCreate() {
  if (!masterMixer) masterMixer = &engine::AudioSystem::Of(GetWorld()).GetMixer();
}

// The object is reused, so closing_ still holds true from the last exit and has to be cleared
// here, or the close button would stay dead on the second visit.
void UISettingsMenu::OnEnable() {
  closing_ = false;
  // The template builds this button hidden, so this call is what reveals it, and it is decided
  // anew each time the screen is enabled.
  Show(feedBack, OSTRELMgr::channel() == OSTRELMgr::Channel::vivo);
  // A button missing from the template is passed over. The subscriptions are held in
  // subscriptions_, which OnDisable empties; without that a reused screen would answer one tap
  // several times, and a switch flipped twice would seem not to move.
  auto bind = [this](const engine::Ref<engine::Button>& button, void (UISettingsMenu::*method)()) {
    if (button) subscriptions_.Add(button->onClick, this, method);
  };
  bind(soundButton, &UISettingsMenu::SetSoundOnOff);
  bind(vibrateButton, &UISettingsMenu::ToggleVibrate);
  bind(gdprButton, &UISettingsMenu::EditGPDRSettings);
  bind(privacyButton, &UISettingsMenu::OnSercertClick);
  bind(feedbackButton, &UISettingsMenu::OnFeedbackClick);
  bind(cheatButton, &UISettingsMenu::LoadCheatMenu);
  bind(cohortButton, &UISettingsMenu::ShowCohortDebugMenu);
  bind(closeButton, &UISettingsMenu::CloseMenu);
}

void UISettingsMenu::OnDisable() { subscriptions_.Clear(); }

// Enabling only binds the buttons; this separate call brings the looks up to date and opens the
// advertisement, so whoever takes the screen from the pool has to call it too.
void UISettingsMenu::Initialize() {
  if (loadmsg) {
    const glm::vec2 size = loadmsg->SizeDelta();
    // The height follows from the width: the template's 900 wide slot becomes 900 x 504 in place
    // of 900 x 480. This comes before the slot is handed to OpenNativeAd below.
    loadmsg->SetSizeDelta({size.x, size.x * 0.56f});
  }
  // Both looks of each switch are built visible on top of one another; this leaves one of each
  // pair showing.
  RefreshLooks();
  // Hidden again on every opening, because an earlier visit may have left it shown. Only a
  // positive answer to the request below brings it back.
  Show(GPDRButtonObj, false);
  // The answer may come later; by then the screen may be parked or gone.
  engine::Ref<engine::SceneObject> gdpr = GPDRButtonObj;
  Brindle::RequestGdprApplicability([gdpr](bool applies) {
    if (applies && gdpr) gdpr->SetActive(true);
  });
  Show(DebugCohortsObj, engine::kDebugBuild);
  Show(CheatMenuObj, engine::kDebugBuild);
  // Developer tools are never offered on this screen, debug build or not.
  Show(DebugCohortsObj, false);
  Show(CheatMenuObj, false);
  // The flag is set only when the open call was really made, so ResetToDefaults does not close an
  // advertisement that this screen never opened. With no manager or no slot the screen works
  // without one.
  if (Ostrel::ADManager* ads = Ostrel::ADManager::Instance(); ads && loadmsg) {
    ads->OpenNativeAd(*loadmsg, kNativeAd);
    nativeAdOpen_ = true;
  }
}

// The flag drops before the close call, so a second reset without a new Initialize does nothing.
void UISettingsMenu::ResetToDefaults() {
  if (!nativeAdOpen_) return;
  nativeAdOpen_ = false;
  if (Ostrel::ADManager* ads = Ostrel::ADManager::Instance()) ads->CloseAd(kNativeAd);
}

// Reads the preferences rather than any member, so a switch must store its new value before
// calling this or the old look would stay.
void UISettingsMenu::RefreshLooks() {
  const bool muted = engine::Prefs::GetInt(kMuteKey, 0) == 1;
  Show(VolumeOff, muted);
  Show(VolumeOn, !muted);
  const bool noVibration = engine::Prefs::GetInt(kNoVibrateKey, 0) == 1;
  Show(VibrateOff, noVibration);
  Show(VibrateOn, !noVibration);
}

// The value read is the state before the tap, and everything after it applies the opposite. With 0
// stored the mixer goes to kSilentDb, 1 is stored and VolumeOff appears; the next tap undoes all
// three. Without a mixer the preference and the look still change.
void UISettingsMenu::SetSoundOnOff() {
  const bool muted = engine::Prefs::GetInt(kMuteKey, 0) == 1;
  // The level is in decibels, so 0.0f is full level and not silence.
  if (masterMixer) masterMixer->SetFloat("masterVol", muted ? 0.0f : engine::Mixer::kSilentDb);
  engine::Prefs::SetInt(kMuteKey, muted ? 0 : 1);
  RefreshLooks();
}

// The key says "no vibration" while the event says "vibration on", so the value is inverted on the
// way in and on the way out. With 0 stored, wasOn is true, the event carries false and 1 is
// stored.
void UISettingsMenu::ToggleVibrate() {
  const bool wasOn = engine::Prefs::GetInt(kNoVibrateKey, 0) == 0;
  // Only switching off is tracked, together with the level the player had reached; switching back
  // on sends nothing.
  if (wasOn) Brindle::TrackCustomEvent("SwitchOffVibrate", {{"Level", CurrentGame::level}});
  const bool enabled = !wasOn;
  // Raised before the preference is written, so a listener has to go by the value it is passed:
  // the stored key still holds the old state at this moment.
  EventOnVibrationChange().Raise(enabled);
  engine::Prefs::SetInt(kNoVibrateKey, enabled ? 0 : 1);
  RefreshLooks();
}

void UISettingsMenu::EditGPDRSettings() { Brindle::ShowGDPRSettings(); }

void UISettingsMenu::OnSercertClick() {
  if (Ostrel::CoreManager* core = Ostrel::CoreManager::Instance()) core->OpenPrivacyPolicy();
}

// The settings screen is not returned to the pool here; the pop-up comes on top of it, and
// cancelling leads back to it.
void UISettingsMenu::OnFeedbackClick() { ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_Feedback"); }

// Refuses before the pool is asked. UICheatMenu::OnEnable makes the same check for menus that were
// opened by another route.
void UISettingsMenu::LoadCheatMenu() {
  if (!engine::kDebugBuild) {
    engine::Log::Warning("The cheat menu is only in debug builds");
    return;
  }
  ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_CheatMenu");
}

void UISettingsMenu::ShowCohortDebugMenu() { Brindle::ShowCohortDebugMenu(); }

void UISettingsMenu::CloseMenu() {
  // A second tap during the exit would bring two start screens back.
  if (closing_) return;
  // Stays true until the next OnEnable.
  closing_ = true;
  // The start screen is fetched in the pool's callback and not straight after the call, so that it
  // follows this screen's exit. The callback captures nothing, so it does not depend on this
  // component, which is being parked.
  ObjectPool::Instance().ReturnItemToPool(&Object(), [] {
    engine::SceneObject* menu = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_MainMenu");
    // If the pool gives no object, or one without UIMainMenu, nothing is initialised and nothing
    // is dereferenced.
    if (UIMainMenu* main = menu ? menu->GetComponent<UIMainMenu>() : nullptr) main->Initialize();
  });
  // The native advertisement closes as the screen is parked (ResetToDefaults).
}

// ------------------------------------------------------------- Feedback

void UIFeedback::OnEnable() {
  if (cancelButton) subscriptions_.Add(cancelButton->onClick, this, &UIFeedback::Cancel);
}

void UIFeedback::OnDisable() { subscriptions_.Clear(); }

// A pop-up that is already inactive is left alone, so it is not returned to the pool twice.
void UIFeedback::Cancel() {
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

// ----------------------------------------------------------- Cheat menu

std::optional<int> UICheatMenu::ParseInteger(const std::string& text, int min, int max) {
  // Spaces and tabs are cut from both ends, and a text of nothing else is refused. For " +42 "
  // first is 1 and last is 3, begin then steps over the plus, and from_chars sees just "42".
  auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  auto last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // from_chars takes a minus but not a plus.
  if (*begin == '+') ++begin;
  // The first test catches a lone plus, which leaves nothing to read. The second catches a minus
  // behind a plus: in "+-5" begin has moved off the first character, while in "-5" it has not, so
  // that one passes.
  if (begin == end || (*begin == '-' && begin != text.data() + first)) return std::nullopt;
  // Wider than int, so that a number such as 3000000000 is still read and then refused by the
  // range test rather than wrapping round.
  long long value = 0;
  const auto [at, error] = std::from_chars(begin, end, value, 10);
  // Numbers too long even for long long come back as an error. Stopping before the end means stray
  // characters, so "12a" is refused and not taken as 12.
  if (error != std::errc() || at != end) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  // Nothing is lost in this cast, as min and max are themselves ints.
  return static_cast<int>(value);
}

// The message is kept even when the menu has no text element, so LastMessage can still report it.
void UICheatMenu::Say(std::string message) {
  lastMessage_ = std::move(message);
  if (messageText) messageText->SetText(lastMessage_);
}

// The common gate of the setters: either way the message is replaced, and an empty result tells
// the caller to change nothing.
std::optional<int> UICheatMenu::Take(const std::string& what, const std::string& text, int min, int max) {
  const std::optional<int> v = ParseInteger(text, min, max);
  if (!v) {
    // Mended: a text that is not a whole number in range changes nothing
    // and says so, rather than passing silently or setting a level, a
    // channel or a count the game has no use for.
    engine::Log::WarningF("Cheat menu: \"{}\" is not a whole number from {} to {} for {}", text, min, max, what);
    Say(fmt::format("{}: 请输入 {} 到 {} 之间的整数", what, min, max));
    return std::nullopt;
  }
  Say(fmt::format("{} = {}", what, *v));
  return v;
}

namespace {
// Sets one level of the upgrades record and saves it.
void SetUpgradeLevel(std::int32_t GameUpgradesData::*level, int value) {
  // The member pointer picks the field, so one routine serves both upgrades. The whole record is
  // fetched, changed in one place and handed back, which leaves its other levels as they were.
  GameDataManager& data = GameDataManager::Instance();
  auto upgrades = data.GetGameUpgradesData();
  (*upgrades).*level = value;
  data.SetGameUpgradesData(upgrades);
}
}  // namespace

// Like the other setters, it returns false for a refused text, with the stored data untouched and
// the reason already on screen.
bool UICheatMenu::SetKickLevel(const std::string& text) {
  const auto v = Take("踢力等级", text, 1, kMaxUpgradeLevel);
  if (v) SetUpgradeLevel(&GameUpgradesData::KickForceLevel, *v);
  return v.has_value();
}

bool UICheatMenu::SetMaxScoreLevel(const std::string& text) {
  const auto v = Take("倍数等级", text, 1, kMaxUpgradeLevel);
  if (v) SetUpgradeLevel(&GameUpgradesData::MaxScoreLevel, *v);
  return v.has_value();
}

bool UICheatMenu::SetCoins(const std::string& text) {
  // Any whole number is a balance to set; below 0 it is 0.
  const auto v = Take("金币", text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!v) return false;
  // The floor is applied here and not in the range, so "-5" is accepted and gives a balance of 0.
  // The explicit 64-bit type makes both arguments of max agree.
  KESTOVirtualStorage::VirtualStorage::SetItemBalance(KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID,
                                                      std::max<std::int64_t>(0, *v), true);
  return true;
}

bool UICheatMenu::SetPlatform(const std::string& text) {
  // The bounds are the first and last channel, which keeps the cast below within that range.
  const auto v = Take("渠道", text, OstrelChannel::common, OstrelChannel::taptap);
  if (!v) return false;
  OSTRELMgr::setChannel(static_cast<OSTRELMgr::Channel>(*v));
  return true;
}

bool UICheatMenu::SetEndlessTimes(const std::string& text) {
  // Zero is allowed here, unlike for the levels, so that having no attempts left can be tried out.
  const auto v = Take("无尽次数", text, 0, kMaxEndlessTimes);
  if (!v) return false;
  GameDataManager::Instance().SetEndlessTimes(*v);
  return true;
}

bool UICheatMenu::LoadLevel(const std::string& text) {
  const auto v = Take("关卡", text, 1, kMaxLevel);
  if (!v) return false;
  // The stage manager gets the new number first; the refresh that follows then works with it.
  StageManager::Instance().OnCheatLevelChange(*v);
  GameManager::Instance().RefreshLevel();
  return true;
}

void UICheatMenu::CloseMenu() {
  if (Object().ActiveSelf()) ObjectPool::Instance().ReturnItemToPool(&Object());
}

// The build check comes before any field is bound, so outside a debug build no cheat input ever
// reacts.
void UICheatMenu::OnEnable() {
  if (!engine::kDebugBuild) {
    // Opened some other way in an optimised build: it goes straight back.
    engine::Log::Warning("The cheat menu is only in debug builds");
    ObjectPool::Instance().ReturnItemToPool(&Object());
    return;
  }
  // Clears the result left over from the last time the pooled menu was open.
  Say("");
  auto bind = [this](const engine::Ref<engine::InputField>& field, bool (UICheatMenu::*op)(const std::string&)) {
    if (!field) return;
    // The field would otherwise still show what was typed on an earlier visit.
    field->SetText("");
    // The setter's bool is dropped because Take has already shown the outcome. Ending an edit with
    // an empty field counts as a refusal, since blank text does not parse.
    subscriptions_.Add(field->onEndEdit, this, [this, op](const std::string& text) { (this->*op)(text); });
  };
  bind(kickLevelField, &UICheatMenu::SetKickLevel);
  bind(maxScoreLevelField, &UICheatMenu::SetMaxScoreLevel);
  bind(coinsField, &UICheatMenu::SetCoins);
  bind(platformField, &UICheatMenu::SetPlatform);
  bind(endlessTimesField, &UICheatMenu::SetEndlessTimes);
  bind(levelField, &UICheatMenu::LoadLevel);
  if (closeButton) subscriptions_.Add(closeButton->onClick, this, &UICheatMenu::CloseMenu);
}

void UICheatMenu::OnDisable() { subscriptions_.Clear(); }

// ------------------------------------------------------------ Templates

namespace {

constexpr glm::vec4 kRowColor{0.95f, 0.91f, 0.84f, 1.0f};

// One switch row: its label on the left, on the right a button whose face
// shows the on or the off look.
engine::Button& SwitchRow(engine::SceneObject& panel, const std::string& name, float y, const std::string& label,
                          const std::string& onIcon, const std::string& offIcon, engine::Ref<engine::SceneObject>& on,
                          engine::Ref<engine::SceneObject>& off) {
  // The on and off references are the menu's own fields, filled in here, so that RefreshLooks can
  // later swap the two faces.
  auto& row = ui::Panel(panel, name, {0, y}, {760, 150}, kRowColor);
  ui::AddText(ui::Element(row, "Label", {0.0f, 0.5f}, {190, 0}, {320, 120}), label, 64, ui::colors::kInk);
  engine::Button& button = ui::PressableButton(row, "Toggle", {200, 0}, {280, 110}, "", ui::colors::kGrey, 50);
  // Each face covers the whole button. Its panel, icon and text all let taps through; if one of
  // them caught the tap, the button underneath would not get it.
  auto face = [&](const std::string& look, const std::string& icon, const glm::vec4& color, const std::string& text) {
    auto& f = ui::Panel(button.Object(), look, {0, 0}, {280, 110}, color);
    f.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto& image = ui::AddImage(ui::Element(f, "Icon", {0.5f, 0.5f}, {-70, 0}, {80, 80}), ui::colors::kWhite, icon);
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    ui::OutlinedText(ui::Element(f, "Text", {0.5f, 0.5f}, {45, 0}, {150, 100}), text, 52, ui::colors::kWhite)
        .SetRaycastTarget(false);
    return &f;
  };
  on = face("On", onIcon, ui::colors::kGreen, "开启");
  off = face("Off", offIcon, ui::colors::kGrey, "关闭");
  return button;
}

// The caller gets the field so that it can store it; the label and the box share the same y and so
// form one line.
engine::InputField& CheatInput(engine::SceneObject& panel, const std::string& name, float y, const std::string& label) {
  ui::AddText(ui::Element(panel, name + "Label", {0.5f, 0.5f}, {-200, y}, {380, 100}), label, 50, ui::colors::kInk,
              engine::TextAnchor::MiddleRight);
  auto& box = ui::Panel(panel, name, {180, y}, {320, 100}, ui::colors::kWhite);
  auto& text = ui::AddText(ui::Element(box, "Text", {0.5f, 0.5f}, {0, 0}, {300, 90}), "", 50, ui::colors::kInk);
  auto* field = box.AddComponent<engine::InputField>();
  // Ties the field to the text element inside its box, which was made empty for this purpose.
  field->textComponent = &text;
  return *field;
}

}  // namespace

// The last part of a path is the name the pool is asked for, as with UI_Feedback and UI_CheatMenu
// above, so renaming one side means renaming the other.
void RegisterSettingsMenuTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_SettingsMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 300);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* menu = root.AddComponent<UISettingsMenu>();
    // Clouds drift over the sky above the panel, three times their size
    // there: the small default clouds would be specks at this resolution.
    auto& sky = ui::Element(root, "Clouds", {0.0f, 1.0f}, {40, -170}, {10, 10});
    sky.GetTransform().SetLocalScale(glm::vec3(3.0f));
    auto* clouds = sky.AddComponent<UICloudCreator>();
    clouds->minMoveX = 250.0f;
    clouds->maxMoveX = 320.0f;
    clouds->minInterval = 4.0f;
    clouds->maxInterval = 7.0f;
    auto& panel = ui::Panel(root, "Container", {0, 140}, {880, 980});
    auto& header = ui::Panel(panel, "Header", {0, 410}, {880, 160}, ui::colors::kPanelEdge);
    ui::OutlinedText(ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {840, 140}), "设置", 80, ui::colors::kWhite);

    menu->soundButton =
        &SwitchRow(panel, "Sound", 200, "音效", "sound_on", "sound_off", menu->VolumeOn, menu->VolumeOff);
    menu->vibrateButton =
        &SwitchRow(panel, "Vibration", 20, "震动", "vibration_on", "vibration_off", menu->VibrateOn, menu->VibrateOff);

    // The links side by side; the hidden ones leave no gap.
    auto& links = ui::Element(panel, "Links", {0.5f, 0.5f}, {0, -160}, {820, 120});
    auto* row = links.AddComponent<engine::HorizontalLayout>();
    // Three links are the most that show together, since the two developer ones stay hidden: 3 x
    // 250 plus 2 x 24 is 798, which fits the 820 of the strip. A fourth visible link would not
    // fit.
    row->SetSpacing(24);
    row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    // The position is zero because the layout places the links.
    auto link = [&](const std::string& name, const std::string& caption) -> engine::Button& {
      return ui::PressableButton(links, name, {0, 0}, {250, 110}, caption, ui::colors::kPanelEdge, 46);
    };
    menu->privacyButton = &link("Privacy", "隐私政策");
    menu->gdprButton = &link("GDPR", "隐私设置");
    menu->GPDRButtonObj = &menu->gdprButton->Object();
    menu->feedbackButton = &link("Feedback", "意见反馈");
    menu->feedBack = &menu->feedbackButton->Object();
    menu->cheatButton = &link("CheatMenu", "作弊菜单");
    menu->CheatMenuObj = &menu->cheatButton->Object();
    menu->cohortButton = &link("DebugCohorts", "分组调试");
    menu->DebugCohortsObj = &menu->cohortButton->Object();
    // The four conditional links start hidden, so none flashes up before OnEnable or Initialize
    // has decided about it; the privacy link is always offered.
    menu->GPDRButtonObj->SetActive(false);
    menu->feedBack->SetActive(false);
    menu->CheatMenuObj->SetActive(false);
    menu->DebugCohortsObj->SetActive(false);

    menu->closeButton = &ui::PressableButton(panel, "Close", {0, -360}, {420, 140}, "返回", ui::colors::kGreen, 60);

    // The native advertisement's place, below the panel.
    auto& slot = ui::Element(root, "loadmsg", {0.5f, 0.0f}, {0, 290}, {900, 480});
    menu->loadmsg = &engine::RectTransform::Of(slot);
    ui::PopUpAnimator(root, panel, backdrop);
  });

  world.RegisterTemplate("Prefabs/_UI/UI_Feedback", [](engine::SceneObject& root) {
    root.SetTag("UI");
    // A higher number than the settings screen's 300, as this pop-up opens while that screen is
    // still out. The cheat menu takes 340 likewise.
    ui::MakeCanvas(root, 320);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* feedback = root.AddComponent<UIFeedback>();
    auto& panel = ui::Panel(root, "Container", {0, 40}, {880, 700});
    auto& header = ui::Panel(panel, "Header", {0, 270}, {880, 160}, ui::colors::kPanelEdge);
    ui::OutlinedText(ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {840, 140}), "意见反馈", 74,
                     ui::colors::kWhite);
    ui::AddText(ui::Element(panel, "Message", {0.5f, 0.5f}, {0, 40}, {780, 260}),
                "欢迎在应用商店的评论区\n留下您的意见和建议!", 54, ui::colors::kInk);
    feedback->cancelButton =
        &ui::PressableButton(panel, "Cancel", {0, -220}, {420, 140}, "关闭", ui::colors::kGreen, 58);
    ui::PopUpAnimator(root, panel, backdrop);
  });

  world.RegisterTemplate("Prefabs/_UI/UI_CheatMenu", [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 340);
    root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Backdrop(root);
    auto* cheat = root.AddComponent<UICheatMenu>();
    auto& panel = ui::Panel(root, "Container", {0, 40}, {900, 1240});
    auto& header = ui::Panel(panel, "Header", {0, 540}, {900, 160}, ui::colors::kPanelEdge);
    ui::OutlinedText(ui::Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {860, 140}), "作弊菜单", 74,
                     ui::colors::kWhite);
    // The six inputs stand 130 apart, from 370 down to -280, and are 100 high, leaving gaps of 30.
    // A seventh would land at -410, on top of the message at -390, so the message and the close
    // button would have to move down with it.
    cheat->kickLevelField = &CheatInput(panel, "KickLevel", 370, "踢力等级");
    cheat->maxScoreLevelField = &CheatInput(panel, "MaxScoreLevel", 240, "倍数等级");
    cheat->coinsField = &CheatInput(panel, "Coins", 110, "金币");
    cheat->platformField = &CheatInput(panel, "Platform", -20, "渠道");
    cheat->endlessTimesField = &CheatInput(panel, "EndlessTimes", -150, "无尽次数");
    cheat->levelField = &CheatInput(panel, "Level", -280, "关卡");
    cheat->messageText =
        &ui::AddText(ui::Element(panel, "Message", {0.5f, 0.5f}, {0, -390}, {820, 90}), "", 40, ui::colors::kRed);
    cheat->closeButton = &ui::PressableButton(panel, "Close", {0, -510}, {420, 130}, "关闭", ui::colors::kGreen, 58);
    ui::PopUpAnimator(root, panel, backdrop);
  });
}

}  // namespace game

/*
 * Links a button to a rewarded video and leaves the reward to subclasses. Enabling it either hides
 * the object, when no video is available, or calls the OnRVButtonShowed hook. A tap marks the
 * request as pending and starts the video; the answer comes back through OnAnswer, which calls
 * OnRVWatched only for a watched video.
 */
#include "game/ui/ui_rv_button.h"

#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/services/ostrel_video_str.h"

namespace game {

void UIRVButton::OnCreate() { m_AnalyticsManager = &AnalyticsManager::Instance(); }

void UIRVButton::OnEnable() {
  // Clears a press left over from the last showing; its late answer is then ignored as long as no
  // new tap was made.
  pending_ = false;
  if (button) {
    button->SetInteractable(true);
    subscriptions_.Add(button->onClick, this, &UIRVButton::OnButtonClick);
  }
  if (!Brindle::IsRewardedVideoAvailable()) {
    Object().SetActive(false);
    return;
  }
  OnRVButtonShowed();
}

void UIRVButton::OnDisable() { subscriptions_.Clear(); }

void UIRVButton::OnButtonClick() {
  // Mended: one video per press; a second tap while the answer is pending
  // would be answered too and pay twice.
  if (pending_) return;
  pending_ = true;
  if (button) button->SetInteractable(false);
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->TJCustomEvent("onVideoPlay", "bz_AD_" + m_TrackingID);
  // pending_ is already set, so an answer that arrives inside the call below is accepted too. The
  // Ref covers a button destroyed while the video plays.
  engine::Ref<UIRVButton> self(this);
  Brindle::ShowRewardedVideo(
      [self](bool watched) {
        if (self) self->OnAnswer(watched);
      },
      m_TrackingID);
}

void UIRVButton::OnAnswer(bool watched) {
  if (!pending_) return;
  pending_ = false;
  if (button) button->SetInteractable(true);
  if (watched) OnRVWatched();
}

// ---------------------------------------------------------------- Fever

KESTO_STATIC_EVENT(UIFeverRVStart, EventOnFeverRVStart)

void UIFeverRVStart::OnCreate() {
  // The base step fetches the analytics manager that OnRVButtonShowed uses.
  UIRVButton::OnCreate();
  m_TrackingID = OstrelVideoStr::buff_mfzs;
}

// The event is static and outlives the button, so its listeners are dropped here and must
// subscribe again to hear a later one.
void UIFeverRVStart::OnDestroy() { EventOnFeverRVStart().Clear(); }

void UIFeverRVStart::OnRVButtonShowed() {
  if (m_AnalyticsManager) m_AnalyticsManager->OnRVButtonShowed(m_TrackingID);
  if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->TJCustomEvent("onVideoShow", "bz_AD_" + m_TrackingID);
  Object().SetActive(true);
}

void UIFeverRVStart::OnRVWatched() {
  // The parent is looked up first and returned last, after the listeners have run and the run has
  // started. A button without a parent returns nothing.
  engine::SceneObject* panel = GetTransform().Parent() ? &GetTransform().Parent()->Object() : nullptr;
  Object().SetActive(false);
  EventOnFeverRVStart().Raise();
  GameManager::Instance().StartGame();
  if (panel) ObjectPool::Instance().ReturnItemToPool(panel);
}

// ---------------------------------------------------------------- Stack

KESTO_STATIC_EVENT(UIStackRVStart, EventOnStackRVStart, int, ColorBlockHeight)
KESTO_STATIC_EVENT(UIStackRVStart, EventOnStackRVEnabled, int, ColorBlockHeight)

void UIStackRVStart::Init() {
  EventOnStackRVEnabled().Raise(m_StackRVStartData.count, m_StackRVStartData.colorBlockHeight);
}

void UIStackRVStart::OnEnable() {
  UIRVButton::OnEnable();
  // Reads the count at enable time, so the data must be set before that; the default count shows
  // +10.
  if (m_StackRVText) m_StackRVText->SetText("+" + std::to_string(m_StackRVStartData.count));
}

void UIStackRVStart::OnDestroy() {
  EventOnStackRVStart().Clear();
  EventOnStackRVEnabled().Clear();
}

}  // namespace game

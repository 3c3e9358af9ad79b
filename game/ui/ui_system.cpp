/*
 * Queues toasts and shows them one by one. Each request becomes a queue item whose action takes a
 * toast from the object pool; the item stays at the head while its toast is on screen. When the
 * animator's event reports that toast as returned, the head is dropped and the next action runs.
 * The queue and notificationObjRefDict must therefore change together, and Init has to run first,
 * or no return is ever heard.
 */
#include "game/ui/ui_system.h"

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "game/core/object_pool.h"
#include "game/core/ui_splash_screen.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_notification.h"

namespace game {

void UISystem::Init(std::function<void()> callBack) {
  // Init may run again without subscribing twice; a second handler could drop the toast that the
  // first one had just started.
  if (subscriptions_.Empty())
    subscriptions_.Add(UIAnimator::uiElementReturnedBack(), this, &UISystem::OnElementReturnedBack);
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

void UISystem::OnDestroy() { subscriptions_.Clear(); }

void UISystem::ShowGenericUINotification(const std::string& message, NotificationLocation loc) {
  // A lifeTime of 0 means that the toast keeps its own closing time, because Show overrides it
  // only for values above 0.
  Enqueue(message, loc, 0.0f);
}

void UISystem::ShowGenericUINotification(const std::string& message, const std::string& /*iconName*/,
                                         NotificationLocation loc) {
  Enqueue(message, loc, 0.0f);
}

void UISystem::ShowGenericUINotification(const std::string& message, float lifeTime, NotificationLocation loc) {
  Enqueue(message, loc, lifeTime);
}

void UISystem::Enqueue(const std::string& message, NotificationLocation loc, float lifeTime) {
  // Toasts asked for within one second share an ID; the queue keeps them
  // apart by their order.
  const engine::LocalDateTime now = engine::Clock::LocalNow();
  const std::string id =
      fmt::format("{}/{}/{} {:02}:{:02}:{:02}", now.month, now.day, now.year, now.hour, now.minute, now.second);
  // The action may run long after this call, so it holds a Ref and does nothing once the system is
  // gone.
  engine::Ref<UISystem> self(this);
  notificationQ.push_back({id, [self, id, message, loc, lifeTime] {
                             if (self) self->Show(id, message, loc, lifeTime);
                           }});
  // A size of 1 means nothing was showing, so this toast starts at once. With 2 or more, the head
  // is still on screen and its return starts the next.
  if (notificationQ.size() == 1) notificationQ.front().action();
}

void UISystem::Show(const std::string& id, const std::string& message, NotificationLocation loc, float lifeTime) {
  engine::SceneObject* toast = ObjectPool::Instance().GetItemFromPool(
      Tags::GameTags::UI, loc == NotificationLocation::Top ? kTopToast : kMiddleToast);
  if (!toast) {
    // Without its template the toast is dropped, and the queue goes on.
    notificationQ.pop_front();
    if (!notificationQ.empty()) notificationQ.front().action();
    return;
  }
  if (auto* info = toast->GetComponent<UIInfoNotification>()) info->Initialize(message);
  if (lifeTime > 0.0f)
    if (auto* n = toast->GetComponent<UINotification>()) n->CloseNotificationAfterSeconds(lifeTime);
  notificationObjRefDict[id] = toast;
}

void UISystem::OnElementReturnedBack(engine::SceneObject* object) {
  if (notificationQ.empty() || !object) return;
  bool ours = false;
  // The event also reports elements that are not toasts, so only an object recorded by Show may
  // move the queue on.
  for (const auto& [id, ref] : notificationObjRefDict) ours |= ref.Get() == object;
  if (!ours) return;
  notificationObjRefDict.erase(notificationQ.front().ID);
  notificationQ.pop_front();
  if (!notificationQ.empty()) notificationQ.front().action();
}

}  // namespace game

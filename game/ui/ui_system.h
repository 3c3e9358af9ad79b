#pragma once
// The UI's start-up service: toasts shown one at a time, first in first
// out. A toast is shown when it reaches the head of the queue and the next
// one only once the pool has parked it.
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

struct NotificationQueueItem {
  std::string ID;
  std::function<void()> action;
};

class UISystem final : public KESTO_OSTREL_Singleton<UISystem>, public IInitCallBack {
 public:
  enum class NotificationLocation { Top = 0, Middle = 1 };
  enum class PopUpPosition { Above = 0, Below = 1 };

  static constexpr const char* kTopToast = "UI_InfoNotification";
  static constexpr const char* kMiddleToast = "UI_InfoNotificationMiddle";

  std::deque<NotificationQueueItem> notificationQ;
  std::map<std::string, engine::Ref<engine::SceneObject>> notificationObjRefDict;

  void Init(std::function<void()> callBack) override;
  void OnDestroy() override;

  void ShowGenericUINotification(const std::string& message, NotificationLocation loc);
  // The icon is not shown by the toast.
  void ShowGenericUINotification(const std::string& message, const std::string& iconName, NotificationLocation loc);
  // The toast closes itself after lifeTime seconds instead of its own.
  void ShowGenericUINotification(const std::string& message, float lifeTime, NotificationLocation loc);

 private:
  void Enqueue(const std::string& message, NotificationLocation loc, float lifeTime);
  void Show(const std::string& id, const std::string& message, NotificationLocation loc, float lifeTime);
  void OnElementReturnedBack(engine::SceneObject* object);

  engine::Subscriptions subscriptions_;
};

}  // namespace game

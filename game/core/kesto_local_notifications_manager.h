#pragma once
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

// Local notifications are not used beyond start-up.
class KESTO_LocalNotificationsManager final : public KESTO_OSTREL_Singleton<KESTO_LocalNotificationsManager>,
                                              public IInitCallBack {
 public:
  bool isInitComplete = false;
  void Init(std::function<void()> callBack) override;
};

}  // namespace game

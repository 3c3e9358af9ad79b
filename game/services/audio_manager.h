#pragma once
// Stand-in for the sound manager until audio lands: keeps the start-up and
// scene-load contract (a manager in the tree; StopAllAudio calls back).
#include <functional>

#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

class AudioManager final : public KESTO_OSTREL_Singleton<AudioManager>, public IInitCallBack {
 public:
  void Init(std::function<void()> callBack) override;
  // Stops every tracked sound; calls back when done. Re-entry while a stop
  // is running is ignored.
  void StopAllAudio(std::function<void()> callback);

 private:
  bool stopping_ = false;
};

}  // namespace game

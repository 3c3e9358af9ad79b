#pragma once
// Start-up contract of a persistent manager: Init prepares the manager and,
// when done, unregisters its object from the splash screen and calls back.
#include <functional>

namespace game {

class IInitCallBack {
 public:
  virtual ~IInitCallBack() = default;
  virtual void Init(std::function<void()> callBack) = 0;
};

// Contract of a pooled component: back to its fresh state before reuse.
class IResetToDefaults {
 public:
  virtual ~IResetToDefaults() = default;
  virtual void ResetToDefaults() = 0;
};

}  // namespace game

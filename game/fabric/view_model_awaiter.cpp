/*
 * Counts the view models that are missing or not yet ready and reports when none is left. The
 * owner calls Begin, then Wait for each type, then End. A missing type is watched for on the
 * retailer, then followed until it is ready, which lowers the count.
 */
#include "game/fabric/view_model_awaiter.h"

#include <algorithm>
#include <typeinfo>

#include "game/fabric/fabric_retailer.h"
#include "game/fabric/view_model.h"

namespace game {

void ViewModelAwaiter::Begin(std::function<void(IViewModel&)> arrived) {
  Reset();
  onArrived = std::move(arrived);
  onAllReady = nullptr;
}

bool ViewModelAwaiter::End(std::function<void()> allReady) {
  // onAllReady is stored only here, so models that turn ready between Begin and End lower the
  // count silently, and the caller acts on true.
  if (count_ == 0) return true;
  onAllReady = std::move(allReady);
  return false;
}

// With one type ready, one registered but not ready and one missing, the count reaches 2 and only
// the missing one returns null.
IViewModel* ViewModelAwaiter::Wait(FabricRetailer& retailer, std::type_index type) {
  IViewModel* vm = retailer.GetViewModel(type);
  if (!vm) {
    ++count_;
    missing_.push_back(type);
    // One subscription serves all missing types.
    if (!retailer_) {
      retailer_ = &retailer;
      retailer.viewModelAdded.Add(this, &ViewModelAwaiter::OnViewModelAdded);
    }
    return nullptr;
  }
  if (!vm->IsReady()) {
    ++count_;
    Follow(*vm);
  }
  return vm;
}

void ViewModelAwaiter::Reset() {
  for (auto& ref : following_)
    if (IViewModel* vm = ref.Get()) vm->readyStateChanged().Remove(this, &ViewModelAwaiter::OnReadyStateChanged);
  following_.clear();
  LeaveRetailer();
  missing_.clear();
  count_ = 0;
}

void ViewModelAwaiter::OnViewModelAdded(FabricRetailer&, IViewModel& vm) {
  // typeid gives the dynamic type, so a subclass of an awaited type does not match.
  const auto it = std::find(missing_.begin(), missing_.end(), std::type_index(typeid(vm)));
  if (it == missing_.end()) return;
  missing_.erase(it);
  if (missing_.empty()) LeaveRetailer();
  if (onArrived) onArrived(vm);
  if (vm.IsReady())
    CountDown();
  else
    Follow(vm);
}

void ViewModelAwaiter::OnReadyStateChanged(IViewModel& vm, bool ready) {
  if (!ready) return;
  // Unfollowed first, so a model that later drops out of ready and returns is not counted twice.
  Unfollow(vm);
  CountDown();
}

void ViewModelAwaiter::Follow(IViewModel& vm) {
  vm.readyStateChanged().Add(this, &ViewModelAwaiter::OnReadyStateChanged);
  following_.emplace_back(&vm);
}

void ViewModelAwaiter::Unfollow(IViewModel& vm) {
  vm.readyStateChanged().Remove(this, &ViewModelAwaiter::OnReadyStateChanged);
  const auto it = std::find_if(following_.begin(), following_.end(),
                               [&vm](const engine::Ref<IViewModel>& r) { return r.Get() == &vm; });
  if (it != following_.end()) following_.erase(it);
}

void ViewModelAwaiter::LeaveRetailer() {
  if (!retailer_) return;
  retailer_->viewModelAdded.Remove(this, &ViewModelAwaiter::OnViewModelAdded);
  retailer_ = nullptr;
}

void ViewModelAwaiter::CountDown() {
  if (count_ <= 0) return;
  if (--count_ == 0 && onAllReady) onAllReady();
}

}  // namespace game

#pragma once
// The waiting shared by services and views: counts the view models they
// asked for that are not registered or not ready yet, follows them until
// each is ready and reports when the count reaches 0.
#include <functional>
#include <typeindex>
#include <vector>

#include "engine/core/ref.h"

namespace game {

class FabricRetailer;
class IViewModel;

class ViewModelAwaiter final {
 public:
  ViewModelAwaiter() = default;
  ~ViewModelAwaiter() { Reset(); }
  ViewModelAwaiter(const ViewModelAwaiter&) = delete;
  ViewModelAwaiter& operator=(const ViewModelAwaiter&) = delete;

  // A view model of an awaited type was registered (before it is counted
  // as ready, so the owner can keep it first).
  std::function<void(IViewModel&)> onArrived;
  // The last awaited view model became ready.
  std::function<void()> onAllReady;

  // Before the owner asks for its view models: a fresh count.
  void Begin(std::function<void(IViewModel&)> arrived);
  // After it asked: true when nothing is awaited (the owner completes now);
  // otherwise allReady is called once the last awaited one is ready.
  bool End(std::function<void()> allReady);

  // The registered view model of exactly that type. None yet: counted and
  // null. Not ready: counted and followed. Ready: returned.
  IViewModel* Wait(FabricRetailer& retailer, std::type_index type);
  int Count() const { return count_; }
  // Leaves every event it follows and forgets the count.
  void Reset();

 private:
  void OnReadyStateChanged(IViewModel& vm, bool ready);
  void OnViewModelAdded(FabricRetailer& retailer, IViewModel& vm);
  void Follow(IViewModel& vm);
  void Unfollow(IViewModel& vm);
  void LeaveRetailer();
  void CountDown();

  FabricRetailer* retailer_ = nullptr;  // followed while a type is missing
  std::vector<std::type_index> missing_;
  std::vector<engine::Ref<IViewModel>> following_;
  int count_ = 0;
};

}  // namespace game

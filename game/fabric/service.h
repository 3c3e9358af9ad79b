#pragma once
// Services of the view framework: logic that starts once the view models
// it needs are ready and is updated after every frame while running.
#include <tuple>
#include <typeinfo>

#include "game/fabric/view_model_awaiter.h"

namespace game {

class FabricRetailer;
class IViewModel;

class IService {
 public:
  virtual ~IService() = default;
  virtual bool IsRunning() const = 0;
  virtual void SetIsRunning(bool running) = 0;
  virtual void Initialize(FabricRetailer& retailer) = 0;
  virtual void Update() = 0;
  virtual void Dispose() = 0;
};

class Service : public IService {
 public:
  bool IsRunning() const override { return isRunning; }
  // A change calls Paused with the opposite of the new state.
  void SetIsRunning(bool running) override;
  // Not disposed; OnInitialize asks for its view models; with none awaited
  // it completes at once, else when the last one is ready.
  void Initialize(FabricRetailer& retailer) override;
  void Dispose() override;
  void Update() override {}

  int AwaitedViewModelCount() const { return awaiter_.Count(); }
  bool IsDisposed() const { return disposed; }

 protected:
  virtual void OnInitialize(FabricRetailer& retailer) = 0;
  // A view model this service waits for was registered.
  virtual void OnViewModelAdded(FabricRetailer& retailer, IViewModel& vm) = 0;
  virtual void OnInitializationComplete() = 0;
  virtual void Paused(bool /*paused*/) {}
  virtual void DisposeManaged() {}
  virtual void DisposeUnmanaged() {}

  template <typename T>
  T* WaitViewModel(FabricRetailer& retailer) {
    return static_cast<T*>(awaiter_.Wait(retailer, typeid(T)));
  }

  bool disposed = false;
  // Services run from registration until the application loses focus.
  bool isRunning = true;

 private:
  ViewModelAwaiter awaiter_;
};

// A service over one, two or three view model classes, kept in viewModel.
template <typename... VMs>
class TypedService : public Service {
 protected:
  void OnInitialize(FabricRetailer& retailer) override {
    ((std::get<VMs*>(viewModel) = WaitViewModel<VMs>(retailer)), ...);
  }
  void OnViewModelAdded(FabricRetailer&, IViewModel& vm) override {
    (InitViewModel<VMs>(vm), ...);
  }
  void DisposeManaged() override { viewModel = {}; }

  template <typename T>
  T* Get() const {
    return std::get<T*>(viewModel);
  }

  std::tuple<VMs*...> viewModel{};

 private:
  template <typename T>
  void InitViewModel(IViewModel& vm) {
    if (typeid(vm) == typeid(T)) std::get<T*>(viewModel) = static_cast<T*>(&vm);
  }
};

}  // namespace game

#pragma once
// The registry of the view framework: every registered view model and
// service, at most one of each exact type.
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/event.h"
#include "game/fabric/service.h"
#include "game/fabric/view_model.h"

namespace game {

class FabricRetailer;

using ViewModelAdded = engine::Event<FabricRetailer&, IViewModel&>;
using ServiceAdded = engine::Event<FabricRetailer&, IService&>;

class FabricRetailer final {
 public:
  FabricRetailer() = default;
  FabricRetailer(const FabricRetailer&) = delete;
  FabricRetailer& operator=(const FabricRetailer&) = delete;

  ViewModelAdded viewModelAdded;
  ServiceAdded serviceAdded;

  // Nothing when one of the same exact type is held; else initialised,
  // appended and announced. Returns whether it was added.
  bool AddViewModel(IViewModel& vm);
  bool AddService(IService& service);

  // The first registered of exactly that type, else null.
  IViewModel* GetViewModel(std::type_index type) const;
  IViewModel* GetViewModel(const IViewModel& instance) const { return GetViewModel(typeid(instance)); }
  template <typename T>
  T* GetViewModel() const {
    return static_cast<T*>(GetViewModel(typeid(T)));
  }
  IService* GetService(std::type_index type) const;
  template <typename T>
  T* GetService() const {
    return static_cast<T*>(GetService(typeid(T)));
  }
  bool HasViewModel(const IViewModel& vm) const;
  bool HasService(const IService& service) const;

  // Drop one without disposing it (the fabric disposes first).
  void RemoveViewModel(const IViewModel& vm);
  void RemoveService(const IService& service);
  void Clear();

  const std::vector<IViewModel*>& ViewModels() const { return viewModels; }
  const std::vector<IService*>& Services() const { return services; }

 private:
  std::vector<IService*> services;
  std::vector<IViewModel*> viewModels;
};

}  // namespace game

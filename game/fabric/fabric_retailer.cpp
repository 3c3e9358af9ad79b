/*
 * Keeps plain pointers to view models and services and finds them by exact type, in registration
 * order. An add checks for the type, initialises the item, appends it and then raises the event,
 * so listeners get an item that is ready and can be looked up. Nothing here is owned, so an item
 * must be removed before its owner destroys it.
 */
#include "game/fabric/fabric_retailer.h"

#include <algorithm>

#include "game/fabric/service.h"
#include "game/fabric/view_model.h"

namespace game {

bool FabricRetailer::AddViewModel(IViewModel& vm) {
  if (GetViewModel(typeid(vm))) return false;
  // The item is not in the list yet, so looking up its own type from inside Initialize gives null.
  vm.Initialize();
  viewModels.push_back(&vm);
  viewModelAdded(*this, vm);
  return true;
}

bool FabricRetailer::AddService(IService& service) {
  if (GetService(typeid(service))) return false;
  service.Initialize(*this);
  services.push_back(&service);
  serviceAdded(*this, service);
  return true;
}

// The dynamic type has to match, so asking for a base class does not find a derived instance. The
// static_cast in the typed getter relies on this.
IViewModel* FabricRetailer::GetViewModel(std::type_index type) const {
  for (IViewModel* vm : viewModels)
    if (std::type_index(typeid(*vm)) == type) return vm;
  return nullptr;
}

IService* FabricRetailer::GetService(std::type_index type) const {
  for (IService* s : services)
    if (std::type_index(typeid(*s)) == type) return s;
  return nullptr;
}

bool FabricRetailer::HasViewModel(const IViewModel& vm) const {
  return std::find(viewModels.begin(), viewModels.end(), &vm) != viewModels.end();
}

bool FabricRetailer::HasService(const IService& service) const {
  return std::find(services.begin(), services.end(), &service) != services.end();
}

void FabricRetailer::RemoveViewModel(const IViewModel& vm) { std::erase(viewModels, &vm); }

void FabricRetailer::RemoveService(const IService& service) { std::erase(services, &service); }

void FabricRetailer::Clear() {
  services.clear();
  viewModels.clear();
}

}  // namespace game
